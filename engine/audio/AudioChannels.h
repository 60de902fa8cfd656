#pragma once
// Named playback channels over audio sources (music, sound, voice, ...). Each channel has an
// on/off switch and a volume; a play on it makes a player, heard at the channel's volume ×
// the player's own volume, with callbacks when it begins and when it ends. Clips come by
// address from the clip loader the app installs; retained clips are loaded once and kept.
//
//   engine::AudioChannels::SetClipLoader(load);
//   engine::AudioChannels::Retain("Audio/click");                // loaded now, kept
//   auto& music = engine::AudioChannels::Get("music");
//   music.SetExclusive(true);                                   // one player at a time
//   auto player = music.Play("Audio/theme", {.loop = true, .volume = 0.8f});
//   player->Stop();                                             // its end callback runs
//
// A player plays on an AudioSource of the channel's own object (kept across scene loads), so
// what it plays is the engine's recorded audio state. A player that does not loop ends once
// its clip's length (AudioClip::length) has played, in real time, counting the frames after
// the one it starts in; while the listener (Settings::audio().pause) or its source is paused
// its time stands. A player ends once: its clip is over, it is stopped, its channel is
// stopped, an exclusive channel starts another, or its source is destroyed; its end callback
// runs then.
// A switched-off channel plays nothing new and mutes its players until it is switched on.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// The clip at an address; none when there is none.
using AudioClipLoader = std::function<AudioClipPtr(const std::string& address)>;

struct AudioPlayOptions {
  bool loop = false;
  float volume = 1.0f;
  std::function<void()> onBegin;
  std::function<void()> onEnd;
};

class AudioChannel;

class AudioPlayer {
 public:
  const std::string& address() const { return address_; }
  const AudioClipPtr& clip() const { return clip_; }
  bool loop() const { return loop_; }
  // The player's own volume (the source is heard at the channel's volume × this).
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // From its start until it ends.
  bool isPlaying() const { return !ended_; }
  // Seconds of its clip played so far.
  double played() const { return played_; }
  // Ends the player now (its end callback runs); nothing once it has ended.
  void Stop();
  // The source it plays on; null once it has ended.
  AudioSource* source() const { return ended_ ? nullptr : source_.get(); }

 private:
  friend class AudioChannel;
  friend class AudioChannels;
  AudioChannel* channel_ = nullptr;
  std::string address_;
  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  std::function<void()> onEnd_;
  Ref<AudioSource> source_;
  double played_ = 0;
  long long startFrame_ = 0;
  bool ended_ = false;
};
using AudioPlayerPtr = std::shared_ptr<AudioPlayer>;

class AudioChannel {
 public:
  explicit AudioChannel(std::string name) : name_(std::move(name)) {}
  AudioChannel(const AudioChannel&) = delete;
  AudioChannel& operator=(const AudioChannel&) = delete;

  const std::string& name() const { return name_; }

  // The switch (on at first).
  bool on() const { return on_; }
  void SetOn(bool on);
  // The channel's volume (1 at first).
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // An exclusive channel keeps at most one player: a play ends the one before it.
  bool exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive) { exclusive_ = exclusive; }

  // Plays the clip at `address` (a retained one, else through the clip loader). None, and
  // nothing happens, when the channel is switched off; none with a warning when there is no
  // clip. The begin callback runs before this returns.
  AudioPlayerPtr Play(const std::string& address, AudioPlayOptions options = {});
  // Ends every player of the channel.
  void Stop();
  // The players that have not ended, oldest first.
  const std::vector<AudioPlayerPtr>& players() const { return players_; }

 private:
  friend class AudioPlayer;
  friend class AudioChannels;
  GameObject* Host();
  void Apply(AudioPlayer& player) const;
  // Takes the player out and runs its end callback.
  void End(const AudioPlayerPtr& player);
  void Advance();

  std::string name_;
  bool on_ = true;
  float volume_ = 1.0f;
  bool exclusive_ = false;
  Ref<GameObject> host_;
  std::vector<AudioPlayerPtr> players_;
};

class AudioChannels {
 public:
  // The channel of that name, made at its first use (switched on, volume 1, not exclusive).
  static AudioChannel& Get(std::string_view name);

  static void SetClipLoader(AudioClipLoader loader);
  // Loads the clip at `address` once and keeps it for every later play; true when it is held.
  static bool Retain(const std::string& address);
  static bool IsRetained(const std::string& address);

  // Drops every channel, player and retained clip and the clip loader, running no callback
  // (quit, tests).
  static void Reset();

 private:
  friend class AudioChannel;
  static AudioClipPtr Clip(const std::string& address);
};

}  // namespace engine
