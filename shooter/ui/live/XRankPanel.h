#pragma once
// The live room's rank page at the end of a battle ("Battle"/"BattleRankUI"), made through
// UIFormMgr::AddUIForm under the UI root and shown with DoShow. Its rankings come later; for
// now it is the page frame with its designed component. Main thread only.

#include "shooter/ui/framework/UIFormBase.h"

namespace XGame {

class XRankPanel : public UIFormBase {};

}  // namespace XGame
