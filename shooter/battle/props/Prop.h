#pragma once
// The battle's pickups. Every pickup carries its live-room identity (`Sync`), lists itself in
// the scene controller's `Props` while it is enabled, flies in to the captain once he comes
// near, and is picked on its first contact with the captain or a chick: on the streamer's
// client (the live room's authority, and every battle outside one) the pick takes effect and
// is reported to the frame model; a viewer's client only shows its immediate reaction and
// applies the pick when a state frame lists it (SyncPick).
//
// The simple pickups: bread (PropHP), gem (PropGem), stopwatch (PropTimer), and the lasting
// reward drops (PropEquipment, PropEquipAdd, PropSkinFragment). The caged chick (PropRole,
// also the golden cage) and the special-skill book (PropTeJi) decide at their first frame
// whether they show at all. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "shooter/battle/props/Interactable.h"
#include "shooter/battle/scene/SceneSetting.h"
#include "shooter/core/base/GameBehaviour.h"

namespace engine {
class AnimationMachine;
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace XGame {

class XPropSync;
class XChickTargetControl;

class Prop : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  // The pickup's identity, found on its object or the nearest parent once and kept; one with
  // id 0 is added (with the warning "PropSync = null") when there is none.
  XPropSync* Sync();
  void Sync(XPropSync* sync);
  // The pick: the pick effect for 3 seconds, the report to the frame model, then the
  // pickup's own callback.
  void Pick();
  // A viewer's replay of a pick the streamer's frame lists: the pick, and the pickup leaves
  // the controller's Props.
  virtual void SyncPick();

  bool picked = false;
  bool flying = false;
  glm::vec3 spos{0.0f};
  float t = 0.0f;
  float dur = 0.0f;
  // Seconds of stillness after the start, and the real time from which the fly-in may begin.
  float delay = 2.0f;
  double fa = 0.0;
  // The effect shown where the pickup is picked; none when empty.
  engine::Ref<engine::GameObject> Fx;

  float Speed() const { return speed; }
  float PickDis() const { return pickDis; }

  void Start() override { StartStillness(); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { FlyIn(); }
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void StartStillness();
  // Once the captain is within pickDis (after `fa`), the pickup moves onto him in
  // distance / speed seconds, following him.
  void FlyIn();

  float speed = 20.0f;
  float pickDis = 10.0f;
  std::function<void()> onPicked;
  std::function<void()> onPickedFake;

 private:
  engine::Ref<XPropSync> m_sync;
};

// Bread: heals `Per` percent of the captain's maximum HP. It flies in at once, from 1 unit.
class PropHP : public Prop {
 public:
  std::int32_t Per = 30;

  // The level portal's immediate pick: the heal at once, no talent bonus, no pick report.
  void AutoPick();
  engine::Routine IPick();
  engine::Routine IPickFake();

  void Start() override;

 private:
  // The heal effect following the captain and the eating sound.
  void EatEffects();
  void AddStatusBonus();
  // A viewer's bread leaves the streamer's pending count.
  void CountViewerBread();
};

class PropGem : public Prop {
 public:
  void Start() override;
};

class PropTimer : public Prop {
 public:
  float seconds = 10.0f;

  void Awake() override;
  void OnPick();
};

// A lasting-reward drop: the icon of what dropped floats up and down and faces the camera.
class PropEquipment : public Prop {
 public:
  engine::Ref<engine::SpriteRenderer> mIcon;
  float mIconStartHeight = 0.0f;
  float mMaxIconHeight = 0.0f;
  float mFloatAnimDuration = 1.0f;
  std::vector<engine::Ref<engine::GameObject>> mQualityFx;
  engine::SequencePtr mAnim;

  // The icon of equipment `id`; the quality effect of `quality` (1 and 0 the first; a quality
  // beyond the effects leaves them as they are).
  virtual void SetIcon(std::int32_t id, std::int32_t quality);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  void ShowSprite(const std::string& key);
};

class PropEquipAdd : public PropEquipment {
 public:
  // The upgrade item of equipment part `id`.
  void SetIcon(std::int32_t id, std::int32_t quality) override;
};

class PropSkinFragment : public PropEquipment {
 public:
  void SetIcon(std::int32_t id, std::int32_t quality) override;
};

// A chick cage. The layout writes the cage settings when it places the cage; at its first
// frame the cage decides whether it shows (from the stage, where the last chick was freed and
// the golden chance) and, shown, registers with the controller while enabled. Touching it
// frees a chick: chosen from three offers, fixed, random, from the chick pool, or offered for
// an advertisement; a golden cage opens the fairy egg or the blind box instead.
class PropRole : public Prop, public IInteractableObject {
 public:
  // How long the opened cage shows before it goes.
  static constexpr float kOpenSeconds = 0.44f;
  // The longest wait before the idle animation starts.
  static constexpr float kMaxIdleDelay = 3.833f;

  engine::Ref<engine::GameObject> idle;
  engine::Ref<engine::GameObject> pick;
  engine::Ref<engine::GameObject> unpick;
  PropRoleType RoleType = PropRoleType::Default;
  bool FixedRoleID = false;
  std::int32_t RoleID = 1;
  // The order in which the HUD's cage indicator points at cages, lowest first.
  std::int32_t FindIdx = 1;
  std::shared_ptr<XChickTargetControl> m_chickTargetUI;
  engine::Ref<engine::AudioSource> source;
  bool waitForChoose = false;
  InteractableObjectType interactType = InteractableObjectType::NPC_XianDan;
  bool awaken = false;
  std::vector<engine::Ref<engine::GameObject>> XianDanGos;
  std::vector<engine::Ref<engine::GameObject>> MangHeGos;

  // Writes the cage settings of the layout. A cage already registered has its registered
  // chick id follow.
  void SetCageSettings(PropRoleType type, bool fixedRoleId, std::int32_t roleId);

  void PickRole();
  void OnChooseXiaoJiOk(std::int32_t roleId, std::int32_t count);
  void SyncPick() override;
  InteractableObjectType InteractType() const override { return interactType; }
  void FinishInteract(std::int32_t ret) override;

  engine::Routine CoroutineChooseXiaoJiOk(std::int32_t roleId, std::int32_t count);
  engine::Routine CoroutineGoldOk(std::int32_t ret);
  engine::Routine IHD();
  engine::Routine IPick();

  // The golden chance holds (logged); the kind of golden cage, drawn and shown.
  static bool CanShowGold();
  void RandomGoldNPC();
  static void SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool active);
  static bool Jilongkaiguan();
  static std::vector<std::int32_t> Jilongsuiji();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Whether the cage shows on this stage (the golden chance added first).
  bool Decide();
  bool Registers() const;
  void EnableSteps();
  // Frees `roleId` (count times) through the freeing routine.
  void Free(std::int32_t roleId, std::int32_t count);
  void OfferChoice();
  // `part` shown, moved under the cage's parent and removed after kOpenSeconds.
  void ShowOpened(engine::GameObject* part);
  void PlayFreedSound();
  engine::Connection chooseConnection;
  // Where this cage's chick id sits in the controller's PRIds; -1 before it registered.
  std::ptrdiff_t registeredAt = -1;
  bool registered = false;
};

// The special-skill book: shown with the stage's accumulated chance, it grants special skill
// 1 or 2 when picked (or offers it for an advertisement once the player is far enough).
class PropTeJi : public Prop {
 public:
  bool is_timer = false;
  std::int32_t CfgId = 0;
  std::vector<engine::Ref<engine::GameObject>> gos;
  engine::Ref<engine::AnimationMachine> anim;
  std::string openState = "open";
  float openTime = 1.0f;
  std::string openAudio = "翻书";

  // A fresh draw against the accumulated chance at each call.
  static bool CanShow();
  static bool KanGuangGao();
  engine::Routine IPicked();
  // The grant (or the advertisement offer) and the book's end.
  void Picked();

  void Start() override;
};

}  // namespace XGame
