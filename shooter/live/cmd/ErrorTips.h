#pragma once
// The one-button tip of a live-room error code (XErrorCode's table): its only button goes back
// to the launcher. Code -1 shows at most one tip at a time (the room model's NetErrorTipIsOn).

#include <cstdint>

#include "shooter/live/cmd/XErrorCode.h"

namespace XGame {

// Nothing for codes without a tip, and for -1 while a network tip is up.
void ShowErrorTip(std::int32_t code);
// The lost-connection tip: "dating_pub_tip_29" without the code; sets NetErrorTipIsOn.
void ShowLostConnectionTip();

}  // namespace XGame
