#pragma once
// The level objects the stage-clear chain talks to: the level portal (level/Transporter.h),
// the merchant and the angel (level/NPC.h). Main thread only.

#include "shooter/battle/level/NPC.h"
#include "shooter/battle/level/Transporter.h"
