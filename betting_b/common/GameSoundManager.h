#pragma once
// The family-B sound manager: a component of the game's scene that plays one music track and
// short effects, each an audio clip the resource manager loads from the sound directory
// ("music/", the carnival edition "Assets/resources_moved/music/") by name + ".mp3". The
// scene loads it; other code reaches it through `getInstance` (none before the first game
// scene loaded it, and none once its scene object is gone).
//
//   auto* sound = betting_b::GameSoundManager<betting_b::GreedyGame>::getInstance();
//   sound->isSilent(!qeGame.bgMusicSwitch);
//   sound->playMusic("01", "", true);
//   sound->playSound("dianjianniu", "", false);
//
// Volumes are whole numbers (0 silent, 1 full). Music already requested (loading or playing)
// is not requested again. A failed load calls the callback with -1 (a play that worked never
// calls it). A music load that completes after another track was asked for is dropped. Main
// thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/GameContext.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace betting_b {

using SoundCallback = std::function<void(std::int32_t)>;

class SoundManager : public engine::Component {
 public:
  // The sound directory of the game, and a sound's address in it.
  static std::string dirPath(const GameContext& context);
  static std::string convertPath(const std::string& path, const std::string& url, std::int32_t asset = 0);

  // Made on first use on the manager's own object; none once the manager is gone.
  engine::AudioSource* music();
  engine::AudioSource* effect();

  void init();
  void playMusic(const std::string& name, const std::string& game, bool isLoop, SoundCallback callback = nullptr);
  void playSound(const std::string& name, const std::string& game, bool isLoop, SoundCallback callback = nullptr);
  void stopMusic();
  void stopAllSound();
  void setMusicVolume(std::int32_t v);
  void setSoundVolume(std::int32_t v);
  std::int32_t getMusicVolume() const { return mBgmVolume; }
  std::int32_t getSoundVolume() const { return mSoundVolume; }
  bool isMusicPlaying();
  bool isSilent() const { return mIsSilent; }
  void isSilent(bool value);
  void switchMusic(bool on);
  void switchSound(bool on);
  // Release nothing.
  void uninit() {}
  void Destroy() {}

  std::int32_t mOriBgmVolume = 1;
  std::int32_t mOriSoundVolume = 1;
  const std::optional<std::string>& bgmUrl() const { return mBgmUrl; }
  std::int32_t bgmAudioID() const { return mBgmAudioID; }

 protected:
  explicit SoundManager(GameContext& context) : context_(context) {}
  // Takes the game's instance slot, then init.
  void Register(engine::Ref<SoundManager>& instance);

 private:
  engine::AudioSource* source(engine::Ref<engine::AudioSource>& slot);
  std::int32_t clipId() { return ++clipIds_; }

  GameContext& context_;
  engine::Ref<engine::AudioSource> mMusicSource;
  engine::Ref<engine::AudioSource> mEffectSource;
  bool mIsSilent = false;
  std::int32_t mBgmVolume = 1;
  std::int32_t mSoundVolume = 1;
  std::optional<std::string> mBgmUrl;
  std::int32_t mBgmAudioID = -1;
  std::int32_t clipIds_ = 0;  // the identity of each clip loaded: 1, 2, ...
  Lifetime life_;
};

// The component "qel.greedy.manager.GameSoundManager" and its siblings.
template <class Game>
class GameSoundManager final : public SoundManager {
 public:
  GameSoundManager() : SoundManager(ContextOf<Game>()) {}
  void Awake() override { Register(mInstance()); }

  static SoundManager* getInstance() { return mInstance().get(); }
  static void delInstance() {}

 private:
  static engine::Ref<SoundManager>& mInstance() {
    static engine::Ref<SoundManager> instance;
    return instance;
  }
};

}  // namespace betting_b
