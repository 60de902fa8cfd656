#pragma once
// Audio as state: clips (the encoded bytes of a sound file) and sources that play them. Nothing
// sounds; what the code sets and starts is kept so that tests can read it. The listener (the
// output's master volume and pause) is Settings::audio().
//
//   auto* src = go->AddComponent<engine::AudioSource>();
//   src->clip = clip; src->loop = true; src->Play();
//   src->PlayDelayed(0.3);          // starts 0.3 s of game time later
//   src->PlayOneShot(clip);         // over whatever plays

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

struct AudioClip {
  std::string name;
  std::vector<uint8_t> data;
  // The bytes look like a sound file (RIFF/WAVE, Ogg, FLAC, MP3).
  static bool LooksLikeAudio(const std::vector<uint8_t>& bytes);
  // Seconds of sound: read from a WAV file's format and data chunks; 0 for other files and
  // for headers that do not add up.
  double length() const;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Where the listener stands: positioned sources are heard from here. (Its volume and pause
// are Settings::audio().)
struct AudioListener {
  static glm::vec3& position();
};

// How a positioned source fades with its distance from the listener.
enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;
  bool loop = false;
  bool mute = false;
  // 0: flat (heard alike everywhere); 1: fully positioned; between: a blend of the two.
  float spatialBlend = 0.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  // Full volume up to minDistance; silent from maxDistance (linear roll-off).
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  // The volume heard at the listener (AudioListener::position()), before the
  // listener's own volume: 0 when muted; the positioned part fades with the distance.
  float EffectiveVolume() const;

  // Starts the clip (from the beginning; a source that plays starts again).
  void Play();
  // Starts the clip after `delay` seconds of game time.
  void PlayDelayed(double delay);
  // Plays a clip once over whatever plays (the source's own clip stays).
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();

  // Playing or waiting for its delayed start.
  bool isPlaying() const { return playing_; }
  bool paused() const { return paused_; }
  // When the last Play starts sounding (game time; the play time plus its delay).
  double startTime() const { return startTime_; }
  // Plays started (Play, PlayDelayed) and one-shots played since the source was made.
  int playCount() const { return playCount_; }
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
  const std::vector<AudioClipPtr>& oneShots() const { return oneShots_; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  double startTime_ = 0;
  int playCount_ = 0;
  std::vector<AudioClipPtr> oneShots_;
};

}  // namespace engine
