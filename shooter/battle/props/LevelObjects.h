#pragma once
// The level objects the stage-clear chain talks to, as far as the battle flow needs them so
// far: the merchant and the angel (the level portal has its own header). Their objects
// register themselves (a merchant or angel in the scene, active or not); running the
// merchant's lottery is only counted until the merchant's lottery exists.
// Main thread only.

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "shooter/battle/level/Transporter.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/EventData.h"

namespace XGame {

// The merchant NPC: a stage with a merchant runs its lottery after the stage is clear.
class NPCShangRen : public GameBehaviour {
 public:
  // The merchant's lottery opens with its prizes (the HUD shows the lottery window).
  static inline engine::Event<ChouJiangEventData&> OnActivated;
  // A merchant object exists; one exists in the scene and is active.
  static bool HasShangRen() { return ins != nullptr; }
  static bool HasActiveShangRen() { return ins && ins->gameObject()->activeInHierarchy(); }
  // The stage's lottery. Counted only, until the merchant's lottery exists.
  static void ChouJiang();
  static int Lotteries() { return lotteries; }
  // The lottery is over: marks it done and, with no enemy and no caged chick left, hands the
  // chain back to the session.
  void FinishInteraction();
  bool ChouJiangDone = false;

  void Awake() override { ins = this; }
  void OnDestroy() override {
    if (ins == this) ins = nullptr;
  }

 private:
  static inline NPCShangRen* ins = nullptr;
  static inline int lotteries = 0;
};

// The angel NPC of the angel stages.
class NPCTianShi : public GameBehaviour {
 public:
  // The angel left (where).
  static inline engine::Event<const glm::vec3&> OnDeactivated;
  // The angel offers its buffs (the HUD shows the angel's window).
  static inline engine::Event<ActiveTianShiEventData&> OnActivated;
  static bool HasActiveTianShi() { return ins && ins->gameObject()->activeInHierarchy(); }

  void Awake() override { ins = this; }
  void OnDisable() override { OnDeactivated.Raise(transform().position()); }
  void OnDestroy() override {
    if (ins == this) ins = nullptr;
  }

 private:
  static inline NPCTianShi* ins = nullptr;
};

}  // namespace XGame
