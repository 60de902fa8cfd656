#include "shooter/core/services/SoundHelper.h"

namespace XGame {
namespace {

// The record keeps the latest volumes only, so a long session does not grow it without end.
constexpr std::size_t kKept = 64;

std::vector<SoundHelper::Applied>& Recorded() {
  static std::vector<SoundHelper::Applied> applied;
  return applied;
}

void Record(SoundHelper::Channel channel, float volume) {
  auto& applied = Recorded();
  if (applied.size() >= kKept) applied.erase(applied.begin());
  applied.push_back({channel, volume});
}

}  // namespace

void SoundHelper::SetMusicVolume(float volume) { Record(Channel::Music, volume); }
void SoundHelper::SetSoundVolume(float volume) { Record(Channel::Sound, volume); }
const std::vector<SoundHelper::Applied>& SoundHelper::AppliedVolumes() { return Recorded(); }
void SoundHelper::Clear() { Recorded().clear(); }

}  // namespace XGame
