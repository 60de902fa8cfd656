#pragma once
// The battle's sound: one music source with a fade between tracks, one-shot effects (flat or
// positioned in the world) with a limit on how often one clip may start, and looping effects
// that follow the player's effect volume. Clips are "Audio/" + name, loaded through
// XResources. One live manager (Ins); a second one destroys its own object.
//
//   go->AddComponent<XGame::AudioMgr>();
//   XGame::AudioMgr::Ins()->PlayMusic("BattleMusic1");
//   XGame::AudioMgr::Ins()->PlayEffectAt("Boom", hitPoint, 1.0f);
//
// Every effect object is destroyed on a timer of its own (clip length or duration), apart from
// the manager's routines, so StopMusic never leaves one behind. A looping effect also ends
// with its carrier: it stops and goes when the carrier is switched off or given back to a
// pool, and is no longer tracked once its object is gone. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class AudioMgr : public GameBehaviour {
 public:
  engine::AudioSource* musicAudio = nullptr;
  // The one live manager; null when there is none.
  static AudioMgr* Ins();
  float musicVolume = 0.0f;
  float effectVolume = 0.0f;
  std::vector<engine::Ref<engine::AudioSource>> loopAudios;
  // The volume factor each tracked source was started with, by its instance id.
  std::map<int, float> audioOriginVolumes;
  float MinDis = 10.0f;
  float MaxDis = 100.0f;
  // Per clip name: the start of its limit window (real seconds since start) and the plays
  // started in it.
  std::map<std::string, double> soundAt;
  std::map<std::string, int> soundCnt;
  float sdt = 0.1f;
  int mxc = 2;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Fades the music out over 0.5 s, changes to "Audio/" + music and fades it in over 0.5 s.
  void PlayMusic(const std::string& music);
  // Stops the music source and every routine of the manager (running fades included).
  void StopMusic();

  // The effect objects made; null when the limit refused or the clip is missing.
  engine::GameObject* PlayUIEffect(const std::string& effect, float volume);
  engine::GameObject* PlayLoopUIEffect(const std::string& effect, engine::GameObject* tran, float duration, float volume);
  engine::GameObject* Play2DEffect(const std::string& effect, float volume);
  engine::GameObject* Play2DLoopEffect(const std::string& effect, engine::GameObject* tran, float duration, float volume);
  engine::GameObject* PlayEffectAt(const std::string& effect, const glm::vec3& pos, float volume);
  engine::GameObject* PlayLoopEffect(const std::string& effect, engine::GameObject* tran, float duration, float volume);

  // The play limit: at most mxc starts of one clip within sdt seconds of its window's start.
  bool canPlay(const std::string& effect);
  engine::AudioClipPtr getClip(const std::string& name) const;
  // Invokes `act` once `dur` seconds of real time have passed since its first step.
  engine::Routine IDo(float dur, std::function<void()> act);
  // Forgets a tracked looping source (and the sources already gone).
  void Untrack(int sourceId);

 private:
  struct Effect {
    const std::string& name;
    engine::GameObject* parent = nullptr;
    glm::vec3 position{0.0f};
    float volume = 1.0f;
    bool loop = false;
    bool positioned = false;
  };
  engine::GameObject* Make(const Effect& effect, engine::AudioClipPtr clip);
  // Destroys the effect object after `seconds`, on a timer of the object's own.
  static void DestroyAfter(engine::GameObject* go, float seconds);
  void Track(engine::AudioSource* source, float factor, float duration);
  engine::Routine ChangeMusic(engine::AudioClipPtr clip);
};

}  // namespace XGame
