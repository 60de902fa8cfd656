#pragma once
// The roster screens' part of the start-up: the lobby's chick page (position 1) and captain
// page (position 3) and their components for the guides, the new-chick, new-captain and
// captain level-up windows opened by class name from other screens, and the captain-gained window. Each binding serves its
// own names and hands the rest to the binding made before it. Main thread only.
//
//   BindRosterScreens();   // after the other screens' bindings of the same slots

namespace XGame {

void BindRosterScreens();

}  // namespace XGame
