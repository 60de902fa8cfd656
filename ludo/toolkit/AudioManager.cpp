/*
 * Plays music on one audio source and effects on another, and keeps both volumes in LocalDB. Awake
 * restores the settings and subscribes to scene launches, which give buttons a click sound. Play
 * requests go through resolve and Load, and the clip starts in a completion handler that holds an
 * engine::Ref, so a load that outlives the component does nothing. mBgmUrl names the requested
 * track, while mBgmAudioID is positive only once a clip has started. Volume 0 means switched off,
 * and the mOri fields hold the level a switch brings back.
 */
#include "ludo/toolkit/AudioManager.h"

#include <algorithm>
#include <exception>

#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cc/resources.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {

namespace {

// Non-owning: Awake sets the pointer and OnDestroy clears it.
AudioManager*& Current() {
  static AudioManager* instance = nullptr;
  return instance;
}

// The absence of the audio component has been logged (until one wakes).
bool& MissingLogged() {
  static bool logged = false;
  return logged;
}

const char* FlagText(bool on) { return on ? "True" : "False"; }

}  // namespace

AudioManager* AudioManager::getInstance() {
  if (!Current() && !MissingLogged()) {
    MissingLogged() = true;
    Logger::info("AudioManager missing: the game runs silent");
  }
  return Current();
}

void AudioManager::delInstance() {}

void AudioManager::Awake() {
  Current() = this;
  MissingLogged() = false;
  Logger::info("AudioManager init start");
  mIsSilent = LocalDB::getBool(KEY_SILENT, false);
  mBgmVolume = mOriBgmVolume = LocalDB::getInt(KEY_MUSIC_VOL, 1);
  mSoundVolume = mOriSoundVolume = LocalDB::getInt(KEY_SOUND_VOL, 1);
  // A stored 0 means the channel was switched off. Without a nonzero fallback, switchMusic(true)
  // would restore 0 and stay mute; with it, a stored 0 gives mBgmVolume 0 and mOriBgmVolume 1, and
  // switching on gives 1.
  if (mOriBgmVolume == 0) mOriBgmVolume = 1;
  if (mOriSoundVolume == 0) mOriSoundVolume = 1;
  mBgmUrl.reset();
  mBgmAudioID = -1;
  // Runs after mBgmAudioID is set to -1, so applying the volume does not call Play. Both setters
  // also create their source and write the value back to the store.
  setMusicVolume(mBgmVolume);
  setSoundVolume(mSoundVolume);
  cc::director::on(cc::director::EVENT_AFTER_SCENE_LAUNCH,
                   cc::director::Listener::bind(this, &AudioManager::OnSceneLaunch));
}

void AudioManager::OnDestroy() {
  cc::director::off(cc::director::EVENT_AFTER_SCENE_LAUNCH,
                    cc::director::Listener::bind(this, &AudioManager::OnSceneLaunch));
  delInstance();
  // Another component may have woken since and taken the slot; it must stay current.
  if (Current() == this) Current() = nullptr;
}

engine::AudioSource* AudioManager::musicSource() {
  if (!mMusicSource) mMusicSource = gameObject()->AddComponent<engine::AudioSource>();
  return mMusicSource.get();
}

engine::AudioSource* AudioManager::effectSource() {
  if (!mEffectSource) mEffectSource = gameObject()->AddComponent<engine::AudioSource>();
  return mEffectSource.get();
}

// The hook is asked even for an empty game name, so it may supply a bundle for shared sounds too.
// Without a bundle, "roll" gives "Common/Sound/roll.mp3" for no game and
// "Games/Ludo/Sound/roll.mp3" for "Ludo".
AudioManager::SoundPath AudioManager::resolve(const std::string& name, const std::string& game) {
  std::string bundle = cc::ShellHooks::bundleOfGame ? cc::ShellHooks::bundleOfGame(game) : std::string();
  std::string folder;
  if (bundle.empty()) folder = game.empty() ? "Common" : "Games/" + game;
  return {folder.empty() ? "Sound/" + name + ".mp3" : folder + "/Sound/" + name + ".mp3", bundle};
}

// Folds a load error into a null clip, so callers have one failure case to test whichever loader
// ran.
void AudioManager::Load(const SoundPath& where, std::function<void(engine::AudioClipPtr)> done) {
  auto arrived = [done = std::move(done)](bool error, std::shared_ptr<const engine::AudioClip> clip) {
    done(error ? nullptr : clip);
  };
  if (!where.bundle.empty() && cc::ShellHooks::loadBundleClip) {
    cc::ShellHooks::loadBundleClip(where.bundle, where.path, arrived);
  } else {
    cc::resources::load<engine::AudioClip>(where.path, arrived);
  }
}

// The callback hears only of a failed load, as -1; a successful start and the early returns do not
// call it.
void AudioManager::playMusic(const std::string& name, const std::string& game, bool isLoop, const Done& callback) {
  SoundPath where = resolve(name, game);
  if (where.path.empty()) return;
  if (mIsSilent || mBgmVolume == 0) {
    musicSource()->Stop();
    return;
  }
  // The same track is already playing or loading, so it is not restarted.
  if (mBgmUrl && *mBgmUrl == where.path) return;
  cc::log(Boxed(where.path));
  // Recorded before the load so that a repeated request is caught by the check above while the
  // clip is still on its way.
  mBgmUrl = where.path;
  engine::Ref<AudioManager> self(this);
  Load(where, [self, isLoop, callback, path = where.path](engine::AudioClipPtr clip) {
    AudioManager* me = self.get();
    if (!me) return;
    if (!clip) {
      // Forgetting the failed path allows a retry. The comparison protects a newer request: if A
      // fails after B was asked for, mBgmUrl stays B.
      if (me->mBgmUrl && *me->mBgmUrl == path) me->mBgmUrl.reset();
      if (callback) callback(-1);
      return;
    }
    engine::AudioSource* src = me->musicSource();
    src->clip = clip;
    src->loop = isLoop;
    src->Play();
    // Identities count up from 1, so a started clip is told apart from the idle -1.
    me->mBgmAudioID = ++me->m_clipIds;
  });
}

void AudioManager::stopMusic() {
  Logger::info("AudioManager stopMusic");
  // Reads the field instead of calling musicSource(), so stopping before any music creates no
  // source.
  if (engine::AudioSource* src = mMusicSource.get()) {
    Logger::info(Boxed("AudioManager stopMusic music.volume==" + Boxed(src->volume).toText()));
    src->Stop();
  }
  mBgmAudioID = -1;
  mBgmUrl.reset();
}

bool AudioManager::isMusicPlaying() { return mMusicSource && mMusicSource->isPlaying(); }

// Leaves mOriBgmVolume alone, so after setting 0 here switchMusic(true) returns to the level
// remembered earlier.
void AudioManager::setMusicVolume(std::int32_t v) {
  engine::AudioSource* src = musicSource();
  if (mBgmAudioID > 0) {
    src->volume = static_cast<float>(v);
    src->Play();
  }
  mBgmVolume = v;
  src->volume = static_cast<float>(v);
  LocalDB::setInt(KEY_MUSIC_VOL, v);
}

// Switching off at volume 3 remembers 3, sets 0 and pauses; switching on restores 3 and plays. A
// call that changes nothing returns before the store is written.
void AudioManager::switchMusic(bool on) {
  if (mIsSilent) return;
  Logger::info(Boxed(std::string("switchMusic on:") + FlagText(on) + ",this.mBgmVolume:" + std::to_string(mBgmVolume) +
                     ",this.mBgmAudioID:" + std::to_string(mBgmAudioID) + ",this.mBgmUrl:" + mBgmUrl.value_or("")));
  engine::AudioSource* src = musicSource();
  if (on) {
    if (mBgmVolume != 0) return;
    mBgmVolume = mOriBgmVolume;
    src->volume = static_cast<float>(mBgmVolume);
    if (mBgmVolume > 0) {
      if (mBgmAudioID > 0) {
        // A positive identity means the source already holds its clip; with only mBgmUrl set, the
        // track was requested but has not started and is loaded here.
        src->Play();
      } else if (mBgmUrl) {
        Logger::info(Boxed("switchMusic resources.load this.mBgmUrl===" + *mBgmUrl));
        engine::Ref<AudioManager> self(this);
        cc::resources::load<engine::AudioClip>(*mBgmUrl, [self](bool error, std::shared_ptr<const engine::AudioClip> clip) {
          AudioManager* me = self.get();
          if (!me || error || !clip) return;
          engine::AudioSource* music = me->musicSource();
          music->clip = clip;
          music->loop = true;
          music->Play();
          me->mBgmAudioID = ++me->m_clipIds;
        });
      }
    }
  } else {
    // A second switch-off must stop here, or it would overwrite the remembered volume with 0.
    if (mBgmVolume < 1) return;
    mOriBgmVolume = mBgmVolume;
    mBgmVolume = 0;
    src->volume = 0;
    if (mBgmAudioID > 0) src->Pause();
  }
  LocalDB::setInt(KEY_MUSIC_VOL, mBgmVolume);
}

void AudioManager::playSound(const std::string& name, const std::string& game, bool isLoop, const Done& callback) {
  // Muted effects skip the load entirely, and the callback is not called.
  if (mIsSilent || mSoundVolume <= 0) return;
  SoundPath where = resolve(name, game);
  engine::Ref<AudioManager> self(this);
  Load(where, [self, isLoop, callback](engine::AudioClipPtr clip) {
    AudioManager* me = self.get();
    if (!me) return;
    if (!clip) {
      if (callback) callback(-1);
      return;
    }
    engine::AudioSource* src = me->effectSource();
    src->loop = isLoop;
    src->PlayOneShot(clip);
  });
}

void AudioManager::stopAllSound() { effectSource()->Stop(); }

void AudioManager::setSoundVolume(std::int32_t v) {
  mSoundVolume = v;
  effectSource()->volume = static_cast<float>(v);
  LocalDB::setInt(KEY_SOUND_VOL, v);
  // Effects already sounding are cut off as well, not just turned down.
  if (v == 0) stopAllSound();
}

void AudioManager::switchSound(bool on) {
  if (mIsSilent) return;
  engine::AudioSource* src = effectSource();
  if (on) {
    if (mSoundVolume != 0) return;
    mSoundVolume = mOriSoundVolume;
    src->volume = static_cast<float>(mSoundVolume);
    // Discards whatever switching off had paused, so old effects do not resume.
    src->Stop();
  } else {
    if (mSoundVolume < 1) return;
    mOriSoundVolume = mSoundVolume;
    mSoundVolume = 0;
    src->volume = 0;
    src->Pause();
  }
  LocalDB::setInt(KEY_SOUND_VOL, mSoundVolume);
}

void AudioManager::PlayClick() {
  // The volume needs no check: at 0 the source itself is silent.
  if (mIsSilent || !mDefaultClickAudioClip) return;
  effectSource()->PlayOneShot(mDefaultClickAudioClip);
}

void AudioManager::OnSceneLaunch(const Boxed& scene) {
  if (!mDefaultClickAudioClip) return;
  console::time("checkAddDefaultClickClip");
  engine::Scene found = engine::SceneManager::GetSceneByName(scene.toText());
  engine::GameObject* canvas = nullptr;
  if (found.IsValid()) {
    for (engine::GameObject* root : found.GetRootGameObjects()) {
      if (root->name() == "Canvas") {
        canvas = root;
        break;
      }
    }
  }
  if (canvas) {
    engine::Ref<AudioManager> self(this);
    for (engine::CanvasButton* button : canvas->GetComponentsInChildren<engine::CanvasButton>(true)) {
      // A button carrying its own AudioSource is taken to have its own sound and gets no default
      // click.
      if (button->gameObject()->GetComponent<engine::AudioSource>()) continue;
      m_clicks.push_back(button->onClick.Connect([self] {
        if (AudioManager* me = self.get()) me->PlayClick();
      }));
    }
  }
  console::timeEnd("checkAddDefaultClickClip");
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::AudioManager, "Tessaro.TrevikGame.AudioManager");
