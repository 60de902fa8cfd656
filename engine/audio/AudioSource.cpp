#include "engine/audio/AudioSource.h"

#include <cstring>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace engine {

bool AudioClip::LooksLikeAudio(const std::vector<uint8_t>& b) {
  auto starts = [&](const char* magic, size_t at = 0) {
    size_t n = std::strlen(magic);
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
  };
  if (starts("RIFF") && starts("WAVE", 8)) return true;
  if (starts("OggS") || starts("fLaC") || starts("ID3")) return true;
  return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;  // an MPEG audio frame
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(double delay) {
  playing_ = true;
  paused_ = false;
  startTime_ = Time::time() + (delay > 0 ? delay : 0);
  ++playCount_;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float /*volumeScale*/) {
  if (oneShot) oneShots_.push_back(oneShot);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

}  // namespace engine

TREVIK_REGISTER_COMPONENT(engine::AudioSource, "AudioSource", .Field("volume", &engine::AudioSource::volume)
                                                              .Field("loop", &engine::AudioSource::loop)
                                                              .Field("mute", &engine::AudioSource::mute));
