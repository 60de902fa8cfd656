#pragma once
// The level reward and daily windows' part of the start-up: the achievement, level-up,
// chapter-unlock, sign-in and energy windows opened by class name from other screens, the
// energy window of the energy check, and the achievement item bound by class. The binding
// serves its own names and hands the rest to the binding made before it. Main thread only.
//
//   BindRewardScreens();   // after the other screens' bindings of the same slots

namespace XGame {

void BindRewardScreens();

}  // namespace XGame
