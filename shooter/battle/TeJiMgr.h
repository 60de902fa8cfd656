#pragma once
// The special skills of a battle. Only the entries the captain, the battle session and the
// scene controller call are here so far; they act once the special skills exist. Main thread
// only.

namespace XGame {

class Role;

class TeJiMgr {
 public:
  // Forgets the stored skill (a new battle).
  static void Reset() {}
  // A continued battle: the stored skill again, with its stored duration and mode.
  static void ReAddTeJi() {}
  // Preloads every special skill's effects (each battle scene's start).
  static void LoadTeJiEffects() {}
  // Shows the current skill's effects (a combat stage's start).
  static void AddTeJiEffects() {}
  // Counts a timed skill down by `dt` seconds.
  static void UpdateTeJiSeconds(float /*dt*/) {}
  // The current special skill's effect on a chick that joins the squad.
  static void AddNewChickEffects(Role*) {}
};

}  // namespace XGame
