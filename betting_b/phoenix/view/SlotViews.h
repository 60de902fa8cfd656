#pragma once
// The game's classes of the reel, win counter and win-line items of package "Phoenix",
// registered after the package's bindings in place of their binding classes.

#include "betting_b/phoenix/view/SlotScroller.h"
#include "betting_b/phoenix/view/SlotWheel.h"
