#pragma once
// The squad's special skills: at most one is current, lasting a number of level portals
// (count mode) or seconds of battle time (timer mode). The manager keeps the current skill in
// the protected preferences (so it outlives the battle and the app), counts it down, and shows
// its effects through the skill's data asset (TeJi.h). One manager object, kept across scene
// loads, made on first use. Main thread only.
//
//   XGame::TeJiMgr::AddTeJi(2, 1.0f, false);   // the curse for one portal
//   if (XGame::TeJiMgr::GetCurrentID() == 1) ...

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Role;
class TeJi;

class TeJiMgr : public GameBehaviour {
 public:
  // A skill was picked up (its id); raised by the pickups, not by the manager.
  using OnPickupTeJiEvent = engine::Event<std::int32_t>;
  static inline OnPickupTeJiEvent OnPickupTeJi;

  // The manager, made on first use (or after Release) with the warning "new TeJiMgr".
  static TeJiMgr* Ins();
  // Destroys the manager's object and forgets it.
  static void Release();
  // Forgets the stored skill (a new game).
  static void Reset();

  // Makes skill `id` current for `duration` (seconds in timer mode, else portals), replacing
  // any current one (which is removed first, with its event). Id 0, an id without a `teji`
  // row and a duration that is not a finite number do nothing.
  static void AddTeJi(std::int32_t id, float duration, bool timer);
  // Ends skill `id` if it is the current one: its effects go and AddSpecialSkillEvent is sent
  // with the stored mode (which stays stored).
  static void RemoveTeJi(std::int32_t id);
  // A continued battle: the stored skill again, with its stored duration and mode.
  static void ReAddTeJi();
  // Timer mode: `seconds` less, ending the skill at 0 or below (no event for the decrement).
  static void UpdateTeJiSeconds(float seconds);
  // Count mode: one portal less, ending the skill at 0 or below; then SpecialSkillChangeEvent.
  static void UpdateTeJiDuration();
  // Preloads the effects of every skill whose built-in asset exists (a battle scene's start).
  static void LoadTeJiEffects();
  // Shows (removes) the current skill's effects.
  static void AddTeJiEffects();
  static void RemoveTeJiEffects();
  // The current skill's lasting effect on a chick that joins the squad.
  static void AddNewChickEffects(Role* chick);

  static std::int32_t GetCurrentID();
  static float GetCurrentDuration();
  static bool IsTimer();

  // The current skill's asset; null when none or when it could not be loaded.
  const std::shared_ptr<TeJi>& teji() const { return m_teji; }

  void Awake() override;
  void OnDestroy() override;

 private:
  // Counting applies only while a battle runs on a battle stage and a skill is current.
  static bool Counting();
  // Drops the asset, with its start if that still runs (it refers to the asset).
  void Forget();
  static inline TeJiMgr* ins = nullptr;
  std::shared_ptr<TeJi> m_teji;
  engine::RoutineHandle effects;
};

}  // namespace XGame
