/*
 * Plays music, one-shot effects and loops, and keeps their volumes in step with the player's
 * settings in GameData. The effect methods look up a clip and pass it to Make, which builds an
 * object with its own source; DestroyAfter then sets its end, or Track enters it in the list of
 * loops. Update compares the settings with cached copies and passes changes on to the music source
 * and the tracked loops. Awake must have run on the live manager first, since it creates the music
 * source and sets what Ins returns.
 */
#include "shooter/core/services/AudioMgr.h"

#include <algorithm>

#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace {

engine::Ref<AudioMgr>& Live() {
  static engine::Ref<AudioMgr> live;
  return live;
}

constexpr float kFade = 0.5f;

// Ends a tracked looping sound with its carrier: when the sound's object goes off (its
// carrier switched off or given back to a pool) the sound stops and its object is destroyed;
// once destroyed (with its carrier or on its own) the manager forgets the source.
class LoopEnd : public engine::Component {
 public:
  // The id is copied here because OnDestroy needs it when the source itself may already be gone.
  LoopEnd(AudioMgr& manager, engine::AudioSource& source) : manager_(&manager), source_(&source), id_(source.GetInstanceID()) {}

  void OnDisable() override {
    if (engine::AudioSource* source = source_.get()) source->Stop();
    engine::World::Destroy(gameObject());
  }
  void OnDestroy() override {
    if (AudioMgr* manager = manager_.get()) manager->Untrack(id_);
  }

 private:
  engine::Ref<AudioMgr> manager_;
  engine::Ref<engine::AudioSource> source_;
  int id_;
};

}  // namespace

AudioMgr* AudioMgr::Ins() { return Live().get(); }

void AudioMgr::Awake() {
  // A second manager leaves before it touches the live one or creates a music source.
  if (Live() && Live().get() != this) {
    engine::World::Destroy(gameObject());
    return;
  }
  Live() = this;
  musicVolume = GameData::MusicVolume();
  effectVolume = GameData::EffectVolume();
  musicAudio = gameObject()->AddComponent<engine::AudioSource>();
  musicAudio->loop = true;
  musicAudio->spatialBlend = 0.0f;
  musicAudio->volume = musicVolume;
}

void AudioMgr::OnDestroy() {
  // The test keeps a surplus manager's destruction from clearing the live one.
  if (Live().get() == this) Live() = nullptr;
}

void AudioMgr::Update() {
  if (Ins() != this) return;
  float& listener = engine::Settings::audio().volume;
  if (listener != GameData::MainVolume()) listener = GameData::MainVolume();
  if (GameData::MusicVolume() != musicVolume) {
    // A running fade reads musicVolume again at each step, so it carries on toward the new value.
    musicVolume = GameData::MusicVolume();
    if (musicAudio) musicAudio->volume = musicVolume;
  }
  if (GameData::EffectVolume() != effectVolume) {
    effectVolume = GameData::EffectVolume();
    for (const auto& ref : loopAudios) {
      engine::AudioSource* source = ref.get();
      if (!source) continue;
      // At volume zero the loops are paused. On the way back the paused case is tested before
      // isPlaying, so a paused loop is resumed and Play is left for sources that are neither
      // paused nor playing.
      if (effectVolume == 0.0f) {
        source->Pause();
      } else if (source->paused()) {
        source->UnPause();
      } else if (!source->isPlaying()) {
        source->Play();
      }
      // The stored factor is the caller's own, without the player's volume: factor 0.5 at effect
      // volume 0.6 gives 0.3. Track writes the entry for each source it lists, so the lookup finds
      // it.
      source->volume = audioOriginVolumes[source->GetInstanceID()] * effectVolume;
    }
  }
  if (engine::Time::timeScale() == 0) {
    for (const auto& ref : loopAudios) {
      if (engine::AudioSource* source = ref.get()) source->mute = true;
    }
  }
}

engine::AudioClipPtr AudioMgr::getClip(const std::string& name) const { return XResources::LoadAudio("Audio/" + name); }

// A call that returns true counts as a start, so this is not a mere query. The window is fixed at
// its first start and does not slide: with sdt 0.1 and mxc 2, starts at 0.00 and 0.05 s pass, one
// at 0.08 is refused, and one at 0.11 opens a new window with a count of 1.
bool AudioMgr::canPlay(const std::string& effect) {
  double now = engine::Time::realtimeSinceStartup();
  auto at = soundAt.find(effect);
  if (at != soundAt.end() && now - at->second <= sdt) {
    int& count = soundCnt[effect];
    if (count >= mxc) return false;
    ++count;
    return true;
  }
  soundAt[effect] = now;
  soundCnt[effect] = 1;
  return true;
}

// Real time keeps this running while the time scale is 0. The test comes before the wait, so a
// `dur` of 0 calls `act` in the first step. `act` is taken by value because the routine outlives
// the call that made it.
engine::Routine AudioMgr::IDo(float dur, std::function<void()> act) {
  double start = engine::Time::realtimeSinceStartup();
  while (engine::Time::realtimeSinceStartup() - start < dur) co_await engine::NextFrame{};
  if (act) act();
}

void AudioMgr::PlayMusic(const std::string& music) { StartCoroutine(ChangeMusic(getClip(music))); }

void AudioMgr::StopMusic() {
  if (musicAudio) musicAudio->Stop();
  // This also ends the Untrack timers that Track started; LoopEnd still untracks those sources
  // when their objects are destroyed.
  StopAllCoroutines();
}

engine::Routine AudioMgr::ChangeMusic(engine::AudioClipPtr clip) {
  // Out from the volume of now, then in to the volume of now: each frame one step of the
  // frame's scaled time, the first volume set before the first wait.
  for (int phase = 0; phase < 2; ++phase) {
    float t = 0.0f;
    for (;;) {
      // With musicVolume 0.8 and t at 0.1 s, k is 0.2: the fade out stands at 0.64, the fade in at
      // 0.16. The clamp and the exit test after the volume is set make the last step land exactly
      // on silence or full volume, even when a long frame overshoots.
      float k = std::clamp(t / kFade, 0.0f, 1.0f);
      if (musicAudio) musicAudio->volume = phase == 0 ? musicVolume * (1.0f - k) : musicVolume * k;
      if (t >= kFade) break;
      co_await engine::NextFrame{};
      t += static_cast<float>(engine::Time::deltaTime());
    }
    // The clip is changed between the phases, when the volume has just reached 0.
    if (phase == 0 && musicAudio) {
      musicAudio->clip = clip;
      if (!musicAudio->isPlaying()) musicAudio->Play();
    }
  }
}

// The name in `effect` is a reference to the caller's string, so an Effect must not be kept beyond
// the call. With a parent the object sits at the parent's origin and `position` is ignored.
engine::GameObject* AudioMgr::Make(const Effect& effect, engine::AudioClipPtr clip) {
  engine::GameObject* go = engine::GameObject::Create(effect.name, effect.parent);
  if (effect.parent) {
    go->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  } else {
    go->transform().SetPosition(effect.position);
  }
  auto* source = go->AddComponent<engine::AudioSource>();
  source->clip = std::move(clip);
  source->loop = effect.loop;
  source->volume = effect.volume;
  if (effect.positioned) {
    source->spatialBlend = 1.0f;
    source->rolloffMode = engine::AudioRolloffMode::Linear;
    // Read once per effect: a later change of MinDis or MaxDis reaches only effects made after it.
    source->minDistance = MinDis;
    source->maxDistance = MaxDis;
  }
  source->Play();
  return go;
}

void AudioMgr::DestroyAfter(engine::GameObject* go, float seconds) {
  go->AddComponent<GameBehaviour>()->Destroy(engine::Ref<engine::GameObject>(go), seconds);
}

void AudioMgr::Track(engine::AudioSource* source, float factor, float duration) {
  loopAudios.emplace_back(source);
  const int id = source->GetInstanceID();
  audioOriginVolumes[id] = factor;
  source->gameObject()->AddComponent<LoopEnd>(*this, *source);
  // A duration of 0 sets no timer, and the loop lasts until its object is switched off or
  // destroyed.
  if (duration == 0) return;
  // Captures the id and not the source, which may be gone by then. LoopEnd may untrack the same id
  // too; a second Untrack finds nothing to remove.
  StartCoroutine(IDo(duration, [this, id] { Untrack(id); }));
  DestroyAfter(source->gameObject(), duration);
}

void AudioMgr::Untrack(int sourceId) {
  std::erase_if(loopAudios, [sourceId](const engine::Ref<engine::AudioSource>& r) {
    return !r || r->GetInstanceID() == sourceId;
  });
  audioOriginVolumes.erase(sourceId);
}

engine::GameObject* AudioMgr::PlayUIEffect(const std::string& effect, float volume) {
  // The limit is asked before the clip is looked up, so a missing clip uses up a start as well.
  if (!canPlay(effect)) return nullptr;
  auto clip = getClip(effect);
  if (!clip) return nullptr;
  double length = clip->length();
  engine::GameObject* go = Make({effect, nullptr, {}, GameData::UIVolume() * volume, false, false}, clip);
  DestroyAfter(go, static_cast<float>(length));
  return go;
}

engine::GameObject* AudioMgr::Play2DEffect(const std::string& effect, float volume) {
  if (!canPlay(effect)) return nullptr;
  auto clip = getClip(effect);
  if (!clip) return nullptr;
  double length = clip->length();
  // One-shots are not tracked, so they keep the volume worked out here when the player changes the
  // setting.
  engine::GameObject* go = Make({effect, nullptr, {}, GameData::EffectVolume() * volume, false, false}, clip);
  DestroyAfter(go, static_cast<float>(length));
  return go;
}

engine::GameObject* AudioMgr::PlayEffectAt(const std::string& effect, const glm::vec3& pos, float volume) {
  if (!canPlay(effect)) return nullptr;
  auto clip = getClip(effect);
  if (!clip) return nullptr;
  double length = clip->length();
  engine::GameObject* go = Make({effect, nullptr, pos, GameData::EffectVolume() * volume, false, true}, clip);
  DestroyAfter(go, static_cast<float>(length));
  return go;
}

// Neither limited by canPlay nor tracked, so its volume stays as it was at the start. With
// duration 0 no timer is set, and the returned object is the caller's means of ending it.
engine::GameObject* AudioMgr::PlayLoopUIEffect(const std::string& effect, engine::GameObject* tran, float duration,
                                               float volume) {
  auto clip = getClip(effect);
  if (!clip) return nullptr;
  engine::GameObject* go = Make({effect, tran, {}, GameData::UIVolume() * volume, true, false}, clip);
  if (duration != 0) DestroyAfter(go, duration);
  return go;
}

engine::GameObject* AudioMgr::Play2DLoopEffect(const std::string& effect, engine::GameObject* tran, float duration,
                                               float volume) {
  // Shares its limit window with one-shot plays of the same name.
  if (!canPlay(effect)) return nullptr;
  auto clip = getClip(effect);
  if (!clip) return nullptr;
  engine::GameObject* go = Make({effect, tran, {}, GameData::EffectVolume() * volume, true, false}, clip);
  Track(go->GetComponent<engine::AudioSource>(), volume, duration);
  return go;
}

engine::GameObject* AudioMgr::PlayLoopEffect(const std::string& effect, engine::GameObject* tran, float duration,
                                             float volume) {
  auto clip = getClip(effect);
  if (!clip) return nullptr;
  engine::GameObject* go = Make({effect, tran, {}, GameData::EffectVolume() * volume, true, true}, clip);
  // Passes the bare factor, not the product given to Make; Update multiplies by the effect volume
  // itself, which would otherwise count twice.
  Track(go->GetComponent<engine::AudioSource>(), volume, duration);
  return go;
}

}  // namespace XGame
