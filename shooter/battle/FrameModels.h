#pragma once
// The battle's state-frame models; they live with the live-room world in
// shooter/battle/live/.

#include "shooter/battle/live/FrameModels.h"
