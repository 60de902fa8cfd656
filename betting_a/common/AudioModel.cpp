/*
 * Finds a game's audio sources by scene path, loads their clips in turn and decides what may
 * sound. Awake fills the sources and records home as the active music, which Play compares against
 * to choose the switch it obeys. LoadClips needs those sources to be in place: it waits for one
 * clip after another and ends by starting the music through PlayMusic. Volume scaling shares one
 * remembered base per source instance.
 */
#include "betting_a/common/AudioModel.h"

#include <algorithm>
#include <cmath>

#include "betting_a/common/AddManager.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/Global.h"
#include "engine/core/GameObject.h"

namespace qel::betting_a {

bool AudioModel::Play(engine::AudioSource* src, float delay) {
  AudioState& state = game().audio();
  Global& global = game().global();
  // The active music obeys the music switch and anything else, a null source included, the effect
  // switch; 1 means on.
  const int on = src && src == state.activeMusic.get() ? global.musicIndex() : global.effectIndex();
  if (on != 1) return false;
  if (!src) return false;
  // Written as a negated comparison so that a NaN volume is refused along with zero and negative
  // ones.
  if (!state.audioEnabled || !(state.audioVolume > 0)) return false;
  if (game().profile().roulette()) applyBaseVolume(src, state.audioVolume);
  if (delay > 0) {
    src->PlayDelayed(delay);
  } else {
    src->Play();
  }
  return true;
}

void AudioModel::Stop(engine::AudioSource* src) {
  if (src) src->Stop();
}

float AudioModel::applyBaseVolume(engine::AudioSource* src, float pct) {
  if (!src) return 0;
  auto it = baseVolume.find(src->GetInstanceID());
  // Going back to the remembered base first keeps repeated calls from scaling an already scaled
  // volume.
  if (it != baseVolume.end()) {
    src->volume = it->second;
  } else {
    baseVolume[src->GetInstanceID()] = src->volume;
  }
  // With pct 0.6 the square is 0.36, the root of 0.64 is 0.8 and the factor 0.2, so a base of 0.5
  // becomes 0.1.
  const float factor = 1.0f - std::sqrt(1.0f - std::clamp(pct * pct, 0.0f, 1.0f));
  src->volume = factor * src->volume;
  return src->volume;
}

namespace {
engine::Ref<engine::AudioSource> Resolve(const std::string& path) {
  if (path.empty()) return nullptr;
  engine::GameObject* go = engine::GameObject::Find(path);
  return go ? go->GetComponent<engine::AudioSource>() : nullptr;
}
}  // namespace

void GameAudioModel::Awake() {
  home = Resolve(homePath);
  bet = Resolve(betPath);
  win = Resolve(winPath);
  own = Resolve(ownPath);
  game().audio().activeMusic = home;
}

void GameAudioModel::InitMusic() {
  engine::Task<> loading = LoadClips();
  (void)loading;
}

engine::Task<> GameAudioModel::LoadClips() {
  const Profile& p = game().profile();
  AddManager& assets = game().assets();
  engine::Ref<GameAudioModel> self(this);
  try {
    std::pair<engine::Ref<engine::AudioSource>*, std::string> order[] = {
        {&bet, p.assetName("drop_card")}, {&win, p.assetName("score2")}, {&own, p.assetName(p.ownEffectClip)}};
    for (auto& [slot, key] : order) {
      if (!self || !*slot) continue;
      engine::Task<engine::AudioClipPtr> load = assets.LoadAudiClipAsset(key);
      engine::AudioClipPtr clip = co_await load;
      // The component or the source may have gone during the wait, so both are tested again before
      // the clip is stored.
      if (!self) co_return;
      if (*slot) (*slot)->clip = clip;
    }
    if (!self || !home) co_return;
    engine::Task<engine::AudioClipPtr> music = assets.LoadAudiClipAsset(p.assetName(p.musicClip));
    engine::AudioClipPtr clip = co_await music;
    if (!self || !home) co_return;
    home->clip = clip;
    PlayMusic();
  } catch (const std::exception& e) {
    game().log().log("[AudioModel]", "InitMusic", e.what());
  }
}

void GameAudioModel::PlayMusic() {
  if (!home) return;
  if (game().global().musicIndex() == 1) {
    home->loop = true;
    Play(home.get(), 0);
  } else {
    Stop(home.get());
  }
}

void GameAudioModel::StopMusic() { Stop(home.get()); }

void GameAudioModel::PlayEffect(engine::AudioSource* src, bool isStop) {
  if (!src) return;
  if (isStop) {
    src->Stop();
    return;
  }
  applyBaseVolume(src, game().audio().audioVolume);
  src->PlayOneShot(src->clip);
}

void GameAudioModel::StopEffect(engine::AudioSource* src) {
  if (src) src->Stop();
}

engine::AudioSource* GameAudioModel::SourceFor(const std::string& musicName) {
  if (musicName == "drop_card") return bet.get();
  if (musicName == "score2") return win.get();
  if (musicName == game().profile().ownEffect) return own.get();
  return nullptr;
}

}  // namespace qel::betting_a
