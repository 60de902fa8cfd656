/*
 * Fires a beam after a warning line. Update sets the cooldown and starts IAttack, which grows the
 * line while tracking the target, then sets the trigger and schedules Fire. Fire launches a
 * BulletLine toward the last tpos, and IFollow keeps it on the turning unit if bullet_follow_dur
 * is above zero. tpos is shared: IAttack writes it and Fire reads it.
 */
#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {

namespace {
constexpr float kMarkHeight = 0.05f;
constexpr float kFireDelay = 0.2f;
}  // namespace

Monster8::Monster8() { RegisterMessage("Fire", [this] { Fire(); }); }

// The cooldown runs from the start: the cast and the beam are inside it.
void Monster8::Update() {
  if (Died || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  attacking = true;
  // With a MaxCD of 3, a cast of 1 and a beam of 2 seconds, curCD starts at 6.
  curCD = MaxCD() + CfgRd()->cast_dur() + CfgRd()->damage_dur();
  StartCoroutine(IAttack());
}

engine::Routine Monster8::IAttack() {
  if (MonsterFrame::Aborted(*this)) co_return;
  const auto row = CfgRd();
  tpos = AtHeight(Target->transform().position(), kMarkHeight);
  MonsterFrame::WarningMark line =
      MonsterFrame::WarningMark::Line(AtHeight(gameObject()->transform().position(), kMarkHeight), tpos, row->cast_dur());
  for (float t = 0;;) {
    t += static_cast<float>(engine::Time::deltaTime());
    // After lock_dur, or once the target is gone, tpos keeps its last value and the aim stands
    // still.
    if (t < row->lock_dur() && Target) tpos = AtHeight(Target->transform().position(), kMarkHeight);
    MonsterFrame::Face(*this, tpos);
    line.LookAt(tpos);
    line.Grow(MonsterFrame::CastProgress(*this, t, row->cast_dur()));
    if (t >= row->cast_dur()) break;
    co_await engine::NextFrame{};
    if (MonsterFrame::Aborted(*this)) co_return;
  }
  if (anim) anim->SetTrigger("fire");
  Invoke("Fire", kFireDelay);
  // Covers the delay before Fire as well as the beam, so attacking stays set until both have
  // passed.
  co_await engine::WaitForSeconds{row->damage_dur() + kFireDelay};
  if (anim && !Died && dizzyDur <= 0.0f) anim->SetTrigger("run");
  attacking = false;
}

void Monster8::Fire() {
  if (!Target || Died || dizzyDur > 0.0f) return;
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  if (!point) return;
  const auto row = CfgRd();
  MonsterFrame::Play(FireSound);
  MonsterFrame::MuzzleFlash(*this, point);
  auto* beam = MonsterFrame::Projectile<BulletLine>(*this, "BulletLine");
  if (!beam) return;
  // The product is cut toward zero: 2.9 becomes 2 and 0.9 becomes 0.
  const auto tick = static_cast<std::int64_t>(std::trunc(Enemy::TouchDelta() * static_cast<float>(damage)));
  beam->Init(gameObject(), point->transform().position(), tpos, tick, row->damage_dur(), 1);
  if (row->bullet_follow_dur() > 0.0f) StartCoroutine(IFollow(engine::Ref<BulletLine>(beam)));
}

// Keeps the beam on the unit while it turns toward the target at its turning rate.
engine::Routine Monster8::IFollow(engine::Ref<BulletLine> line) {
  while (enabled() && line && line->gameObject()->activeInHierarchy()) {
    if (MonsterFrame::Aborted(*this)) co_return;
    engine::Transform& self = gameObject()->transform();
    if (Target) {
      const glm::vec3 to = Target->transform().position() - self.position();
      const glm::vec3 fwd = self.forward();
      const float want = std::atan2(to.x, to.z);
      const float have = std::atan2(fwd.x, fwd.z);
      // The difference can exceed half a turn: from 170 to -170 degrees it is -340, which the
      // loops bring to 20, the short way round.
      float turn = glm::degrees(want - have);
      while (turn > 180.0f) turn -= 360.0f;
      while (turn < -180.0f) turn += 360.0f;
      // The most degrees for this frame: at 90 per second and 0.02 s it is 1.8.
      const float most = CfgRd()->bullet_rotate_speed() * static_cast<float>(engine::Time::deltaTime());
      turn = glm::clamp(turn, -most, most);
      // A target straight above or below gives no heading, so the rotation is kept.
      if (to.x != 0.0f || to.z != 0.0f) {
        self.SetRotation(glm::angleAxis(have + glm::radians(turn), glm::vec3(0.0f, 1.0f, 0.0f)));
      }
    }
    if (FirePoint) line->gameObject()->transform().SetPosition(FirePoint->transform().position());
    line->gameObject()->transform().SetRotation(self.rotation());
    co_await engine::NextFrame{};
  }
}

TREVIK_REGISTER_COMPONENT(Monster8, "XGame.Monster8",
                          .With([](auto& b) { Monster::TemplateFields(b); }).Field("FireSound", &Monster8::FireSound));

}  // namespace XGame
