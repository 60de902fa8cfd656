#pragma once
// The special skills of a battle. Only the entries the captain calls are here so far; they
// act once the special skills exist. Main thread only.

namespace XGame {

class Role;

class TeJiMgr {
 public:
  static void Reset() {}
  // The current special skill's effect on a chick that joins the squad.
  static void AddNewChickEffects(Role*) {}
};

}  // namespace XGame
