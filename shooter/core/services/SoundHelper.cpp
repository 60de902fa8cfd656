#include "shooter/core/services/SoundHelper.h"

namespace XGame {
namespace {

std::vector<SoundHelper::Applied>& Recorded() {
  static std::vector<SoundHelper::Applied> applied;
  return applied;
}

}  // namespace

void SoundHelper::SetMusicVolume(float volume) { Recorded().push_back({Channel::Music, volume}); }
void SoundHelper::SetSoundVolume(float volume) { Recorded().push_back({Channel::Sound, volume}); }
const std::vector<SoundHelper::Applied>& SoundHelper::AppliedVolumes() { return Recorded(); }
void SoundHelper::Clear() { Recorded().clear(); }

}  // namespace XGame
