#pragma once
// The Ludo game's audio player: background music on one channel, sound effects on a second
// (both added to the component's own object at first use), sound names resolved to content
// addresses, the music and effect volumes kept in the local store, the music and effect
// switches, and a default click sound for buttons without a sound of their own.
//
//   AudioManager::getInstance()->playMusic("bgm", "Ludo", true, nullptr);
//   AudioManager::getInstance()->playSound("roll", "", false, [](int code) { ... });  // -1: no such sound
//   AudioManager::getInstance()->switchMusic(false);
//
// Sound paths: with a bundle registered for the game (the shell's hooks) "Sound/" + name +
// ".mp3" inside that bundle; without a game "Common/Sound/" + name + ".mp3"; else "Games/" +
// game + "/Sound/" + name + ".mp3" through the resource loader. Silent mode
// ("cfg_audio_silent") starts nothing and makes the switches do nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame {

class AudioManager : public engine::Component {
 public:
  using Done = std::function<void(int)>;

  static constexpr const char* KEY_MUSIC_VOL = "cfg_music_vol";
  static constexpr const char* KEY_SOUND_VOL = "cfg_sound_vol";
  static constexpr const char* KEY_SILENT = "cfg_audio_silent";

  // The default click clip (assigned in the scene; none: no click sound is added).
  engine::AudioClipPtr mDefaultClickAudioClip;

  // The component that woke last; none when the content brought none, which is logged once
  // (callers then play nothing).
  static AudioManager* getInstance();
  // Playback and volumes stay as they are; the component lives on.
  static void delInstance();

  void Awake() override;
  void OnDestroy() override;

  void playMusic(const std::string& name, const std::string& game, bool isLoop, const Done& callback);
  void stopMusic();
  bool isMusicPlaying();
  std::int32_t getMusicVolume() const { return mBgmVolume; }
  std::int32_t getSoundVolume() const { return mSoundVolume; }
  void setMusicVolume(std::int32_t v);
  void switchMusic(bool on);
  void playSound(const std::string& name, const std::string& game, bool isLoop, const Done& callback);
  void stopAllSound();
  void setSoundVolume(std::int32_t v);
  void switchSound(bool on);
  bool isSilent() const { return mIsSilent; }

  // The resolved address of a sound and the bundle it loads from (empty: the resource loader).
  struct SoundPath {
    std::string path;
    std::string bundle;
  };
  static SoundPath resolve(const std::string& name, const std::string& game);

  // State for callers and tests.
  const std::optional<std::string>& bgmUrl() const { return mBgmUrl; }
  std::int32_t bgmAudioID() const { return mBgmAudioID; }
  engine::AudioSource* musicSource();
  engine::AudioSource* effectSource();

 private:
  void OnSceneLaunch(const Boxed& scene);
  void PlayClick();
  void Load(const SoundPath& where, std::function<void(engine::AudioClipPtr)> done);

  engine::Ref<engine::AudioSource> mMusicSource;
  engine::Ref<engine::AudioSource> mEffectSource;
  bool mIsSilent = false;
  std::int32_t mSoundVolume = 1;
  std::int32_t mOriSoundVolume = 1;
  std::optional<std::string> mBgmUrl;
  std::int32_t mBgmAudioID = -1;
  std::int32_t mBgmVolume = 1;
  std::int32_t mOriBgmVolume = 1;
  std::int32_t m_clipIds = 0;
  std::vector<engine::Connection> m_clicks;  // the default click listeners  // identities given to loaded music clips
};

}  // namespace Tessaro::TrevikGame
