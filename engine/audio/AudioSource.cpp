/*
 * Keeps the state of sounds rather than sounding them: recognises clip formats, works out a WAV
 * clip's length, computes the volume heard at the listener and records what was started. The play
 * calls change only the source's own flags, start time, count and one-shot list. EffectiveVolume
 * reads the source's settings afresh at each call, together with the one listener position that
 * all sources share.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

bool AudioClip::LooksLikeAudio(const std::vector<uint8_t>& b) {
  // The size is checked before the bytes are compared, so input shorter than the mark, even empty
  // input, simply does not match.
  auto starts = [&](const char* magic, size_t at = 0) {
    size_t n = std::strlen(magic);
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
  };
  if (starts("RIFF") && starts("WAVE", 8)) return true;
  if (starts("OggS") || starts("fLaC") || starts("ID3")) return true;
  return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;  // an MPEG audio frame
}

// Walks the chunks after the 12-byte RIFF/WAVE header until the data chunk, whose size divided by
// the format chunk's byte rate gives the seconds. A format chunk must therefore come before the
// data.
double AudioClip::length() const {
  const std::vector<uint8_t>& b = data;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return 0;
  uint32_t byteRate = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint32_t size = u32(at + 4);
    size_t body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > b.size()) return 0;
      byteRate = u32(body + 8);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      // Without a format chunk before it, or with a rate of 0, there is nothing to divide by.
      if (byteRate == 0) return 0;
      // A data chunk cut short (or streamed, with its size left open) counts what is there.
      uint64_t present = std::min<uint64_t>(size, b.size() - body);
      // With a rate of 1000, a declared size of 100000 and 100 bytes present, this gives 100 /
      // 1000 = 0.1 s.
      return static_cast<double>(present) / byteRate;
    }
    // Chunks are padded to an even size: one of 5 bytes is stepped over as 6.
    at = body + size + (size & 1);
  }
  return 0;
}

// Returns a reference to one shared value, so callers move the listener by assigning to it, and it
// stays there until assigned again.
glm::vec3& AudioListener::position() {
  static glm::vec3 where{0.0f, 0.0f, 0.0f};
  return where;
}

float AudioSource::EffectiveVolume() const {
  if (mute) return 0.0f;
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  if (blend == 0.0f) return volume;
  float distance = glm::distance(transform().position(), AudioListener::position());
  float near = std::max(minDistance, 0.0f);
  // Raised to at least near. When the two are equal, any distance beyond near is also at or past
  // far, so the linear branch never divides by zero.
  float far = std::max(maxDistance, near);
  float fade = 1.0f;
  if (distance > near) {
    if (rolloffMode == AudioRolloffMode::Linear) {
      fade = distance >= far ? 0.0f : 1.0f - (distance - near) / (far - near);
    } else {
      // Falls as near / distance: near 10 at distance 40 gives 0.25. maxDistance plays no part
      // here.
      fade = near > 0 ? near / distance : 0.0f;
    }
  }
  // Linear from 10 to 100 at distance 55 gives a fade of 0.5; with volume 0.8 and blend 0.5 the
  // result is 0.8 * (0.5 + 0.25) = 0.6.
  return volume * ((1.0f - blend) + blend * fade);
}

void AudioSource::Play() { PlayDelayed(0); }

// Restarts a source that already plays and lifts a pause. A negative delay counts as 0, so the
// start never lies in the past.
void AudioSource::PlayDelayed(double delay) {
  playing_ = true;
  paused_ = false;
  startTime_ = Time::time() + (delay > 0 ? delay : 0);
  ++playCount_;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float /*volumeScale*/) {
  if (oneShot) oneShots_.push_back(oneShot);
}

// The start time, play count and one-shots are kept, so they can still be read after a stop.
void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
}

// A source that is not playing cannot be paused; a paused one still reports isPlaying().
void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

}  // namespace engine

TREVIK_REGISTER_COMPONENT(engine::AudioSource, "AudioSource", .Field("volume", &engine::AudioSource::volume)
                                                              .Field("loop", &engine::AudioSource::loop)
                                                              .Field("mute", &engine::AudioSource::mute)
                                                              .Field("spatialBlend", &engine::AudioSource::spatialBlend)
                                                              .Field("minDistance", &engine::AudioSource::minDistance)
                                                              .Field("maxDistance", &engine::AudioSource::maxDistance));
