#pragma once
// The level portal: the one object that ends a cleared stage. The battle flow opens it with
// CreateTransporter; from then on it runs its sequence by itself: the squad stops and becomes
// invincible, the bread left in the scene is eaten, the gold reward and the transport effects
// show, the captain and his chicks disappear, and the battle moves on to the chapter's next
// stage, or, on the chapter's last stage, the room hears that the chapter was won. Only the
// streamer's client changes the stage. The portal is made once from "Props/Transporter",
// survives scene loads and is reused for every stage until Release. Main thread only.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Transporter : public GameBehaviour {
 public:
  static constexpr const char* kTemplate = "Props/Transporter";

  // The portal of the process, or null.
  static inline Transporter* _Ins = nullptr;

  // Waits, in seconds; the lua row's values replace them on every opening.
  float InvisibleTime = 1.0f;
  float NextSceneTime = 2.0f;
  engine::Ref<engine::GameObject> Fx;
  engine::Ref<engine::GameObject> GoldFx;
  float GoldTime = 2.0f;
  // Negative: no gold effect.
  float DelayDropGoldTime = 1.0f;
  // Leave to the fixed scene SceneName instead of the next stage.
  bool Overrider = false;
  std::string SceneName;
  engine::RoutineHandle coroutine;

  // Opens the portal at the captain (the position given is not used); made on first use.
  static void CreateTransporter(const glm::vec3& position);
  // Destroys the portal, if any.
  static void Release();
  // Openings asked for in this process.
  static int Requests() { return requests; }

  // Hides the portal and leaves the stage (the streamer's client, or any with Overrider).
  virtual void Transport();
  // The chapter's next stage, or the report of the chapter won.
  void NextScene();
  // The chapter has a stage after the current one.
  static bool HaveNextScene();
  void PlayDropGoldFx();
  void PlayTransportFx();
  // Hides the captain and every chick behind him, and the special skill's effects.
  void HideChick();
  void DelayActivated() { Transport(); }
  engine::Routine OnEnableCoroutine();

  void Awake() override;
  void OnEnable() override { Open(); }
  void OnDestroy() override {
    if (_Ins == this) _Ins = nullptr;
  }

 private:
  // The enable step of every opening.
  void Open();
  static glm::vec3 CaptainPos();
  static void Effect(const engine::Ref<engine::GameObject>& templ);

  static inline int requests = 0;
};

}  // namespace XGame
