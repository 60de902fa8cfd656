#include "engine/core/Settings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
  ApplicationSettings app;
  ScreenSettings screen;
  QualitySettingsState quality;
  AudioSettings audio;
  DeviceInfo device;
};
State& s() {
  static State st;
  return st;
}
}  // namespace

ApplicationSettings& Settings::application() { return s().app; }
ScreenSettings& Settings::screen() { return s().screen; }
QualitySettingsState& Settings::quality() { return s().quality; }
AudioSettings& Settings::audio() { return s().audio; }
DeviceInfo& Settings::device() { return s().device; }

void Settings::SetQualityLevel(int level) {
  auto& q = s().quality;
  int last = static_cast<int>(q.names.size()) - 1;
  int clamped = std::clamp(level, 0, std::max(0, last));
  if (clamped != level) {
    Log::Warning("quality level " + std::to_string(level) + " out of range, using " +
                 std::to_string(clamped));
  }
  q.level = clamped;
}

void Settings::Reset() {
  // Device facts are the machine's, not the session's: they survive a reset.
  DeviceInfo device = s().device;
  s() = State{};
  s().device = std::move(device);
}

}  // namespace engine
