#pragma once
// The pieces the boss attack routines are built from: the following effect, the charge (an
// aim, then a straight dash along the boss's forward axis), the ring of directions about the
// vertical, the growth of a warning circle and the sound holder. Main thread only.
//
//   bool died = false;
//   co_await BossBlocks::Aim(*this, row->charge_delay2(), BossBlocks::Facing::Direct, died);
//   if (died) co_return;
//   co_await BossBlocks::Dash(*this, row->charge_dis2(), row->charge_speed2(), died);
//   for (const glm::vec3& dir : BossBlocks::Ring(n, {1, 0, 0}, BossBlocks::Turns::Whole)) ...

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"

namespace XGame::BossBlocks {

// A copy of the effect template at the point's position and rotation (the boss's when the
// point is none) that follows the boss; null for an empty template.
engine::GameObject* Following(const engine::Ref<engine::GameObject>& fx, Boss& boss, const engine::GameObject* at);

// How the boss turns while it aims: straight at the target (about the vertical only) or a
// blend toward facing it by the frame's time x 5.
enum class Facing { Direct, Blend };
// Each frame while the aim time is below `delay` and the boss has its target: the turn, then
// the frame's time added. A death ends it with `died` set.
engine::Routine Aim(Boss& boss, float delay, Facing facing, bool& died);
// The dash of distance / speed seconds, each frame speed x the frame's time x slowPer / 100
// along the boss's forward axis. A death ends it with `died` set. The speed must be positive.
engine::Routine Dash(Boss& boss, float distance, float speed, bool& died);

// The angle of shot i of a ring of n: (360 x i) / n (Whole) or (360 / n) x i (QuotientFirst),
// in whole degrees with the quotient truncated.
enum class Turns { Whole, QuotientFirst };
std::int32_t RingAngle(std::int32_t i, std::int32_t n, Turns turns);
// The n directions of a ring: `first` turned about the vertical by each shot's angle (z toward
// x). n must be positive.
std::vector<glm::vec3> Ring(std::int32_t n, const glm::vec3& first, Turns turns);

// The growth of a warning circle whose cast is `cast` seconds: clamp(t / (cast - 0.5), 0, 1);
// full size when the cast is 0.5 s or shorter.
float Growth(float t, float cast);

// A looping sound holder, bound to the boss (gone with it) unless `bound` is false, playing
// every non-empty name of `sounds`; null when none is or there is no audio.
engine::GameObject* SoundHolder(Boss& boss, const std::vector<std::string>& sounds, bool bound);

// The row's count column is above 0; when it is not, one error line for the kind's row and
// the routine ends (`attacking` cleared).
bool Count(Boss& boss, const char* kind, const char* column, double value);

}  // namespace XGame::BossBlocks
