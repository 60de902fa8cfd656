#pragma once
// The battle's windows and HUD controls, in one include for the HUD manager. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Component.h"
#include "shooter/core/data/EventData.h"
#include "shooter/ui/battle/BattleTopUIControl.h"
#include "shooter/ui/battle/ChangeSceneWindow.h"
#include "shooter/ui/battle/ChickenWindows.h"
#include "shooter/ui/battle/EventWindow.h"
#include "shooter/ui/battle/PauseWindow.h"
#include "shooter/ui/battle/ReviveWindows.h"
#include "shooter/ui/battle/XBarrageUI.h"
#include "shooter/ui/battle/XBuffHeadUI.h"
#include "shooter/ui/framework/WindowBase.h"
