#include "engine/core/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <openssl/evp.h>
#include <openssl/hmac.h>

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

// What names this machine: its machine id, else its host name; empty when neither is known.
std::string MachineIdentity() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return host;
  return {};
}

}  // namespace

std::string ApplicationSettings::DefaultIdentifier() {
  if (const char* id = std::getenv("TREVIK_APP_IDENTIFIER")) return id;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string name;
  std::getline(in, name, '\0');
  return name;
}

std::string DeviceInfo::DefaultDeviceUniqueIdentifier() {
  // The machine id must not leave the machine as it is: what is shown is a hash of it under
  // a key of this module's own, 32 hexadecimal digits.
  static const std::string id = [] {
    static constexpr char kKey[] = "trevik device identifier";
    const std::string identity = MachineIdentity();
    if (identity.empty()) return std::string("headless");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), kKey, static_cast<int>(sizeof kKey - 1),
              reinterpret_cast<const unsigned char*>(identity.data()), identity.size(), digest, &size)) {
      return std::string("headless");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < std::min(size, 16u); ++i) {
      out += kDigits[digest[i] >> 4];
      out += kDigits[digest[i] & 15];
    }
    return out;
  }();
  return id;
}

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
