#pragma once
// The characters the captain meets between fights: the fairy egg (an extra life), the blind
// box character, the merchant with one lucky draw per battle and stage, and the angel with
// one choice of buffs. They meet the player through the HUD: a character raises its event or
// publishes itself as an interaction, and the HUD reports back when the player is done. The
// merchant's and the angel's done state lives in the plain preferences, keyed by the battle
// id, chapter and stage, so it survives leaving and continuing a battle. Main thread only.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "shooter/battle/props/Interactable.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/EventData.h"

namespace XGame {

// A character that opens an HUD interaction: it publishes itself on the event bus and the
// HUD answers with FinishInteract.
class NPC : public GameBehaviour, public IInteractableObject, public engine::PhysicsReceiver {
 public:
  InteractableObjectType InteractType() const override { return InteractableObjectType::Default; }
  virtual void BeginInteraction();
  void FinishInteract(std::int32_t /*answer*/) override {}
};

// The fairy egg: the captain's contact offers the extra life once per battle.
class NPCXianDan : public NPC {
 public:
  static inline engine::Ref<NPCXianDan> Current;
  static inline engine::Event<> OnActivated;
  static void FinishInteraction(bool active);

  InteractableObjectType InteractType() const override { return InteractableObjectType::NPC_XianDan; }
  // 1: the extra life is taken. The egg hides in every case.
  void FinishInteract(std::int32_t answer) override;
  void OnTriggerEnter(engine::Collider& other) override;
};

// The blind-box character; the blind box itself is opened by the golden cage.
class NPCMangHe : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  static inline engine::Ref<NPCMangHe> Current;
  static inline engine::Event<> OnActivated;
  static void FinishInteraction(bool active);

  void OnTriggerEnter(engine::Collider& other) override;
};

// The merchant and its lucky draw of six prizes.
class NPCShangRen : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  // The lottery opens (the HUD spins to DrawIndex and pays the prize).
  static inline engine::Event<ChouJiangEventData&> OnActivated;
  static inline engine::Ref<NPCShangRen> Current;

  // The stage's lucky draw without a merchant (the battle flow, at the end of a stage).
  static void ChouJiang();
  // The lottery window ended (npc may be null): with `done`, the draw is done, the merchant
  // leaves, and with no enemy and no caged chick left the stage-clear chain goes on.
  static void FinishInteraction(NPCShangRen* npc, bool done);
  // The draw of this battle's current stage is done; setting true stores it, false does
  // nothing.
  static bool ChouJiangDone();
  static void ChouJiangDone(bool done);
  static const std::string& GameId();
  static void GameId(const std::string& value);
  static std::int32_t ShangRenChapter();
  static void ShangRenChapter(std::int32_t value);
  static std::int32_t ShangRenChapterLv();
  static void ShangRenChapterLv(std::int32_t value);
  // A merchant is registered; an active merchant is in the scene.
  static bool HasShangRen() { return static_cast<bool>(Current); }
  static bool HasActiveShangRen();
  // Places a merchant ("Props/NPCShangRen") at the captain, unless one is in the scene.
  static void CreateShangRen(const glm::vec3& position);

  // Template: the prizes' scenes key is `ID` instead of the current stage's.
  bool OverrideRecord = false;
  std::string ID;

  void Leave();
  void OnEnable() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  static inline std::string gameId;
  static inline std::int32_t shangrenChapter = 0;
  static inline std::int32_t shangrenChapterLv = 0;
};

// The angel: one choice of buffs, two (a fixed one and a drawn one) or three drawn ones.
class NPCTianShi : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  static inline engine::Event<ActiveTianShiEventData&> OnActivated;
  // The angel left (where).
  static inline engine::Event<const glm::vec3&> OnDeactivated;

  static bool HasActiveTianShi();
  static bool TianShiDone();
  static void TianShiDone(bool done);
  static const std::string& GameId();
  static void GameId(const std::string& value);
  static std::int32_t TianShiChapter();
  static void TianShiChapter(std::int32_t value);
  static std::int32_t TianShiChapterLv();
  static void TianShiChapterLv(std::int32_t value);

  // Template: three drawn buffs instead of the fixed one and a drawn one.
  bool ThreeOption = false;

  // The choice is over: done hides the angel for this battle and stage; not done lets the
  // captain meet it again.
  void Finish(bool done);
  void Leave();
  bool Activated() const { return activated; }
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  static inline std::string gameId;
  static inline std::int32_t tianshiChapter = 0;
  static inline std::int32_t tianshiChapterLv = 0;
  bool activated = false;
};

}  // namespace XGame
