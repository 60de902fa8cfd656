/*
 * Plays one music track and short effects through two audio sources, which are added to the
 * manager's own object on first use. Play requests load a clip by address and start it in the
 * load's completion, which first checks that the manager still lives. mBgmUrl names the track
 * wanted, and mBgmAudioID is above 0 once a track has started; the volume setters and switches use
 * both to decide whether to play, load or do nothing. Register must run first, since it fills the
 * instance slot and resets this state.
 */
#include "betting_b/common/GameSoundManager.h"

#include "betting_b/common/DynValue.h"
#include "betting_b/common/ResourceManager.h"
#include "engine/core/GameObject.h"

namespace betting_b {

std::string SoundManager::dirPath(const GameContext& context) {
  return std::string(context.profile().startup.assetPrefix) + "music/";
}

std::string SoundManager::convertPath(const std::string& path, const std::string& url, std::int32_t) {
  return path + url + ".mp3";
}

void SoundManager::Register(engine::Ref<SoundManager>& instance) {
  instance = this;
  init();
}

engine::AudioSource* SoundManager::source(engine::Ref<engine::AudioSource>& slot) {
  // No source is added while the component or its object is being destroyed, so the result can be
  // null and callers test it.
  if (!slot && !IsDestroyPending() && gameObject() && !gameObject()->IsDestroyPending()) slot = gameObject()->AddComponent<engine::AudioSource>();
  return slot.get();
}

engine::AudioSource* SoundManager::music() { return source(mMusicSource); }
engine::AudioSource* SoundManager::effect() { return source(mEffectSource); }

void SoundManager::init() {
  context_.log("GameSoundManager init start");
  mOriBgmVolume = 1;
  mSoundVolume = 1;
  mOriSoundVolume = 1;
  mBgmUrl.reset();
  // Must be cleared before setMusicVolume below, which calls Play for an id above 0.
  mBgmAudioID = -1;
  mBgmVolume = 1;
  setMusicVolume(mBgmVolume);
  setSoundVolume(mSoundVolume);
}

void SoundManager::playMusic(const std::string& name, const std::string&, bool isLoop, SoundCallback callback) {
  const std::string address = convertPath(dirPath(context_), name);
  // An unset mBgmUrl equals no string, so a first request passes. A repeat of the current track
  // returns without calling the callback.
  if (address.empty() || address == mBgmUrl) return;
  context_.log(address);
  // Recorded before the load starts, because the completion compares against it and a second
  // request during loading must see it.
  mBgmUrl = address;
  LifeToken alive = life_.token();
  context_.resources().load<engine::AudioClipPtr>(
      address, [this, alive, address, isLoop, callback](bool failed, const engine::AudioClipPtr& clip) {
        // The token is tested first, as mBgmUrl may only be read while the manager exists.
        // stopMusic clears mBgmUrl, so a stop during loading also drops the clip, without a
        // callback.
        if (!alive.alive() || mBgmUrl != address) return;  // gone, or another track was asked for since
        if (!failed) {
          if (engine::AudioSource* source = music()) {
            source->clip = clip;
            source->loop = isLoop;
            source->volume = mIsSilent ? 0.0f : static_cast<float>(mBgmVolume);
            source->Play();
            // Music and effects draw from one counter: music 1, an effect 2, the next music 3.
            const std::int32_t id = clipId();
            if (id >= 0) {
              mBgmAudioID = id;
              return;
            }
          }
        }
        // Forgetting the address lets the same track be requested again after a failure.
        mBgmUrl.reset();
        if (callback) callback(-1);
      });
}

void SoundManager::playSound(const std::string& name, const std::string&, bool isLoop, SoundCallback callback) {
  // With effects off nothing is loaded and the callback is not called.
  if (mSoundVolume < 1) return;
  LifeToken alive = life_.token();
  context_.resources().load<engine::AudioClipPtr>(
      convertPath(dirPath(context_), name), [this, alive, isLoop, callback](bool failed, const engine::AudioClipPtr& clip) {
        if (!alive.alive()) return;
        engine::AudioSource* source = failed ? nullptr : effect();
        if (source) {
          source->loop = isLoop;
          source->volume = mIsSilent ? 0.0f : static_cast<float>(mSoundVolume);
          source->PlayOneShot(clip);
          if (clipId() > 0) return;
        }
        if (callback) callback(-1);
      });
}

void SoundManager::stopMusic() {
  context_.log("GameSoundManager stopMusic");
  if (engine::AudioSource* source = music()) {
    context_.log("GameSoundManager stopMusic music.volume==" + DisplayText(DynValue(static_cast<double>(source->volume))));
    source->Stop();
  }
  mBgmAudioID = -1;
  // Without this reset, playMusic would take the same track for a repeat and return.
  mBgmUrl.reset();
}

void SoundManager::stopAllSound() {
  if (engine::AudioSource* source = effect()) source->Stop();
}

void SoundManager::setMusicVolume(std::int32_t v) {
  engine::AudioSource* source = music();
  // Sets the volume and calls Play if a track has started; with id -1 only the volume changes.
  if (mBgmAudioID > 0 && source) {
    source->volume = static_cast<float>(v);
    source->Play();
  }
  mBgmVolume = v;
  if (source) source->volume = static_cast<float>(v);
}

void SoundManager::setSoundVolume(std::int32_t v) {
  mSoundVolume = v;
  if (engine::AudioSource* source = effect()) source->volume = static_cast<float>(v);
  if (v == 0) stopAllSound();
}

bool SoundManager::isMusicPlaying() {
  engine::AudioSource* source = music();
  return source && source->isPlaying();
}

// Changes the sources' volumes only; playback goes on, and mBgmVolume and mSoundVolume keep their
// values. Unmuting takes the levels from mOriBgmVolume and mOriSoundVolume.
void SoundManager::isSilent(bool value) {
  mIsSilent = value;
  engine::AudioSource* m = music();
  engine::AudioSource* e = effect();
  if (m) m->volume = value ? 0.0f : static_cast<float>(mOriBgmVolume);
  if (e) e->volume = value ? 0.0f : static_cast<float>(mOriSoundVolume);
}

void SoundManager::switchMusic(bool on) {
  if (mIsSilent) return;
  context_.log(std::string("switchMusic on:") + (on ? "True" : "False") + ",this.mBgmVolume:" +
               std::to_string(mBgmVolume) + ",this.mBgmAudioID:" + std::to_string(mBgmAudioID) +
               ",this.mBgmUrl:" + mBgmUrl.value_or(""));
  engine::AudioSource* source = music();
  if (on) {
    // Only a volume of 0 counts as switched off, so switching on twice does nothing the second
    // time.
    if (mBgmVolume != 0) return;
    mBgmVolume = mOriBgmVolume;
    if (source) source->volume = static_cast<float>(mBgmVolume);
    if (mBgmVolume <= 0) return;
    // A started track still has its clip in the source, so Play is enough; otherwise the
    // remembered address is loaded again.
    if (mBgmAudioID >= 1) {
      if (source) source->Play();
      return;
    }
    if (!mBgmUrl || mBgmUrl->empty()) return;
    context_.log("switchMusic resources.load this.mBgmUrl===" + *mBgmUrl);
    LifeToken alive = life_.token();
    context_.resources().load<engine::AudioClipPtr>(*mBgmUrl, [this, alive](bool failed, const engine::AudioClipPtr& clip) {
      if (!alive.alive() || failed) return;
      if (engine::AudioSource* m = music()) {
        m->clip = clip;
        m->loop = true;
        m->Play();
      }
      mBgmAudioID = clipId();
    });
    return;
  }
  // A second switch-off stops here; otherwise it would save 0 as the volume to restore. Example:
  // volume 1 is saved, becomes 0, and switching on brings back 1.
  if (mBgmVolume < 1) return;
  mOriBgmVolume = mBgmVolume;
  mBgmVolume = 0;
  if (source) {
    source->volume = 0.0f;
    if (mBgmAudioID > 0) source->Pause();
  }
}

void SoundManager::switchSound(bool on) {
  if (mIsSilent) return;
  engine::AudioSource* source = effect();
  if (on) {
    if (mSoundVolume != 0) return;
    mSoundVolume = mOriSoundVolume;
    if (source) {
      source->volume = static_cast<float>(mSoundVolume);
      // Effects paused by switching off are ended here, not resumed.
      source->Stop();
    }
    return;
  }
  if (mSoundVolume <= 0) return;
  mOriSoundVolume = mSoundVolume;
  mSoundVolume = 0;
  if (source) {
    source->volume = 0.0f;
    source->Pause();
  }
}

}  // namespace betting_b
