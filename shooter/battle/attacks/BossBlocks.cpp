/*
 * Supplies the timed stages, directions and checks that the boss attack routines share. Aim and
 * Dash suspend once per frame and report a death through the caller's flag, to be read after each
 * await; the other functions finish at once.
 */
#include "shooter/battle/attacks/BossBlocks.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame::BossBlocks {

namespace {
float Dt() { return static_cast<float>(engine::Time::deltaTime()); }
}  // namespace

engine::GameObject* Following(const engine::Ref<engine::GameObject>& fx, Boss& boss, const engine::GameObject* at) {
  engine::GameObject* copy = BossRules::Follow(fx, boss, 0.0f);
  if (copy && at) {
    copy->transform().SetPosition(at->transform().position());
    copy->transform().SetRotation(at->transform().rotation());
  }
  return copy;
}

// Losing the target ends the aim early but is no death: `died` then just repeats the boss's own
// state.
engine::Routine Aim(Boss& boss, float delay, Facing facing, bool& died) {
  for (float t = 0.0f; t < delay && boss.Target;) {
    if (boss.Died) {
      died = true;
      co_return;
    }
    if (facing == Facing::Direct) {
      MonsterFrame::Face(boss, boss.Target->transform().position());
    } else {
      BossRules::Turn(boss);
    }
    t += Dt();
    co_await engine::NextFrame{};
  }
  died = boss.Died;
}

// Distance over speed gives the time: 10 units at 20 take 0.5 seconds. A speed of zero or less
// gives no dash.
engine::Routine Dash(Boss& boss, float distance, float speed, bool& died) {
  const float dur = speed > 0.0f ? distance / speed : 0.0f;
  for (float t = 0.0f; t < dur;) {
    if (boss.Died) {
      died = true;
      co_return;
    }
    const float dt = Dt();
    MonsterFrame::ChargeStep(boss, speed, dt);
    t += dt;
    co_await engine::NextFrame{};
  }
  died = boss.Died;
}

// The order of the integer division matters: for i = 6 of 7, Whole gives 2160 / 7 = 308 degrees,
// the other 51 * 6 = 306.
std::int32_t RingAngle(std::int32_t i, std::int32_t n, Turns turns) {
  if (n <= 0) return 0;
  return turns == Turns::Whole ? (360 * i) / n : (360 / n) * i;
}

std::vector<glm::vec3> Ring(std::int32_t n, const glm::vec3& first, Turns turns) {
  std::vector<glm::vec3> out;
  for (std::int32_t i = 0; i < n; ++i) {
    const float a = glm::radians(static_cast<float>(RingAngle(i, n, turns)));
    out.push_back(glm::angleAxis(a, glm::vec3(0.0f, 1.0f, 0.0f)) * first);
  }
  return out;
}

// Full half a second before the cast ends: at 0.75 of a 2 second cast it is 0.5. Casts of 0.5 or
// less are full at once.
float Growth(float t, float cast) {
  const float span = cast - 0.5f;
  if (span <= 0.0f) return 1.0f;
  return std::clamp(t / span, 0.0f, 1.0f);
}

// Null without audio or with only empty names, so no silent holder is made.
engine::GameObject* SoundHolder(Boss& boss, const std::vector<std::string>& sounds, bool bound) {
  AudioMgr* audio = AudioMgr::Ins();
  if (!audio || std::all_of(sounds.begin(), sounds.end(), [](const std::string& s) { return s.empty(); })) {
    return nullptr;
  }
  engine::GameObject* holder = engine::GameObject::Create("SoundCarrier");
  if (bound) holder->AddComponent<BindDestroy>()->Bind = boss.gameObject();
  for (const std::string& sound : sounds) {
    if (!sound.empty()) audio->Play2DLoopEffect(sound, holder, 0.0f, 1.0f);
  }
  return holder;
}

// Clears `attacking` on failure, so callers can simply return.
bool Count(Boss& boss, const char* kind, const char* column, double value) {
  if (BossRules::Columns(boss, kind, column, value)) return true;
  boss.attacking = false;
  return false;
}

}  // namespace XGame::BossBlocks
