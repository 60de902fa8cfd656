#pragma once
// The pieces the monster attack routines are built from beyond the shared kind frame: the
// vanish and the reappearance (with the search for the point it happens at), the frame of a
// held spray's loop, the lobbed bomb under a growing warning circle and the pinned kinds'
// warning circle followed by spinning sprays. Main thread only.
//
//   Vanish(m, renderers, HideFx.get(), HideSound);
//   co_await MonsterFrame::Pause(row->hide_dur());
//   Reappear(m, renderers, ShowFx.get(), ShowSound, [&] { return NearCaptain(m); });

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderable.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"

namespace XGame::AttackBlocks {

using Renderers = std::vector<engine::Ref<engine::Renderable>>;
// Where a reappearing unit goes; none leaves it where it is.
using PointOf = std::function<std::optional<glm::vec3>()>;

// Hidden from targeting (status 2), its collider, renderers and HP bar off; the effect at its
// position and the sound.
void Vanish(Monster& m, const Renderers& renderers, engine::GameObject* fx, const std::string& sound);
// Renderers and collider on, moved (MoveForShow), the HP bar on, the effect at its new
// position, the sound, status 2 removed.
void Reappear(Monster& m, const Renderers& renderers, engine::GameObject* fx, const std::string& sound,
              const PointOf& point);
// Only while the stage has its controller and captain: `point` is asked with the unit's
// `PatrolRadius` set to the row's `show_dis` (restored after), and the unit is put there.
void MoveForShow(Monster& m, const PointOf& point);
// A navigable point near the captain (getNavPoint of his position).
std::optional<glm::vec3> NearCaptain(Monster& m);
// The unit's position in the viewer's latest state frame; none without its record.
std::optional<glm::vec3> FramePosition(Monster& m);

// One frame of a held spray's loop.
enum class Spraying { Going, Over, Aborted };
// Over once the target is gone or out of range, or after the frame that takes the spray time
// past `damage_dur`; Aborted (`attacking` cleared) when dead or stunned; otherwise every spray
// ticks and the time grows by the frame's.
Spraying SprayFrame(Monster& m, std::vector<MonsterFrame::HeldSpray>& sprays, float& held);

// The lob of kinds 2 and 21: the circle at the aim point `tpos` (following the target for
// `lock_dur`), at the end of the cast the fire trigger ("fire1" for the frog, whose clip event
// throws the bomb), the circle kept until about the impact, the cooldown. The frog ends at
// once when stunned or dead at the throw, and takes its cooldown and "run" only when neither.
engine::Routine Lob(Monster& m, glm::vec3& tpos, bool frog);

// The pinned sprayers: a circle of `circleSize` on the unit while it spins (`spinner`), then
// a spray from each fire point of `points` (following it, scale (2, 1, bomb_range x 0.5) at
// height 1) under the bound `sound` until the target leaves or `damage_dur` is over; then the
// spin and sprays stop, "run", the cooldown.
engine::Routine SpinningSprays(Monster& m, std::vector<engine::Ref<engine::GameObject>> points, float circleSize,
                               const std::string& sound, engine::Routine spinner);

}  // namespace XGame::AttackBlocks
