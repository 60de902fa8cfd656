// The attack routines of the monster kinds whose frame steps or clip events start them: the
// sprays (10, 16), the fans (3, 11), the egg (15), the blink and blast (17), the bursting shot
// (18), the lobs (2, 21), the pop-up turrets with their spins (30 to 42) and the spinning
// double spray (45). Each ends by clearing `attacking`, except where the kind says otherwise.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/attacks/AttackBlocks.h"
#include "shooter/battle/enemies/monsters/Attackers.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/battle/enemies/monsters/Turrets.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

namespace {

// Distance from the fire point to the goal of a straight shot. Only the direction matters to the
// aim: the goal lies this far along the point's forward axis.
constexpr float kStraightReach = 1000.0f;
constexpr float kFanWait = 0.3f;
constexpr float kBlinkAim = 1.7f;
constexpr float kTurretMove = 1.0f;
constexpr float kEggBurst = 1.0f;
// Zero-based index, so the marker is the egg's third child and an egg needs at least three
// children.
constexpr std::size_t kEggMarker = 2;

float Dt() { return static_cast<float>(engine::Time::deltaTime()); }

// One shot of a fan: the next angle from the middle out, about the fire point.
void FanShot(Monster& m, engine::GameObject* point, std::vector<float>& fan, const glm::vec3& aim) {
  // The angle is taken before the point is checked, so a monster with no fire point still uses up
  // its fan at the same pace, with nothing shot.
  const float angle = MonsterFrame::TakeMiddle(fan);
  if (point) {
    MonsterFrame::Shoot(m, point, MonsterFrame::TurnAim(aim, point->transform().position(), angle),
                        m.CfgRd()->bullet_speed());
  }
}

// The pop-up turrets: which shot each fire point releases.
enum class Volley { Fan, Straight, Weave, Spinning };

// The body of every turret's IFire: rise, group_batch batches of bullet_group groups of bullet_cnt
// shots, then the way down and the cooldown. With 2 batches, 3 groups and 4 bullets that is 24
// shots. The references and raw effect pointers are used after waits, so what they refer to must
// outlive the routine; `spinner` is taken by value and lives in the routine itself.
engine::Routine PopUp(Monster& m, const std::vector<engine::Ref<engine::GameObject>>& fps, Volley volley,
                      const std::string& upSound, const std::string& downSound, const std::string& fireSound,
                      engine::GameObject* upFx, engine::GameObject* downFx,
                      std::function<engine::Routine()> spinner) {
  const auto row = m.CfgRd();
  if (!m.Target || !row || MonsterFrame::Aborted(m)) {
    m.attacking = false;
    co_return;
  }
  MonsterFrame::Play(upSound);
  if (m.anim) m.anim->SetTrigger("up");
  MonsterFrame::FxAtSelf(m, upFx);
  // Read before the rise, so a Fan volley is spread about the place where the target stood when
  // the turret began to move. The other volleys ignore it.
  const glm::vec3 aim = m.Target->transform().position();
  co_await engine::WaitForSeconds{kTurretMove};
  if (MonsterFrame::Aborted(m)) co_return;
  std::vector<float> fan;
  engine::RoutineHandle spin;
  // The fan is worked out once and reused by each group. Its animation is also triggered once
  // here, while the other volleys trigger theirs at the start of each batch.
  if (volley == Volley::Fan) {
    fan = MonsterFrame::FanAngles(row->bullet_cnt(), row->bullet_angle());
    if (m.anim) m.anim->SetTrigger("fire1");
  }
  // The spin runs beside the firing loop as a routine of its own. The handle is kept so that the
  // way down can stop it.
  if (volley == Volley::Spinning && spinner) spin = m.StartCoroutine(spinner());
  bool warned = false;
  for (std::int32_t batch = 0; batch < row->group_batch(); ++batch) {
    if (volley != Volley::Fan && m.anim) m.anim->SetTrigger("fire1");
    for (std::int32_t group = 0; group < row->bullet_group(); ++group) {
      MonsterFrame::Play(fireSound);
      for (std::int32_t k = 0; k < row->bullet_cnt(); ++k) {
        if (MonsterFrame::Aborted(m)) co_return;
        // k picks both the fire point and, for a Fan, the angle, so it has to be inside both lists
        // before either is read.
        const auto at = static_cast<std::size_t>(k);
        if (at >= fps.size() || (volley == Volley::Fan && at >= fan.size())) {
          // One warning for the whole volley, not one per group. The break ends just this group:
          // with bullet_cnt 6 and 4 fire points, each group still releases shots 0 to 3 and the
          // loop goes on to its pause.
          if (!warned) {
            engine::Log::Warning("monster " + std::to_string(m.CfgID) + ": bullet_cnt " +
                                 std::to_string(row->bullet_cnt()) + " exceeds its " + std::to_string(fps.size()) +
                                 " fire points; the extra shots are skipped");
            warned = true;
          }
          break;
        }
        engine::GameObject* point = MonsterFrame::ShotPoint(m, fps, at);
        // A missing point costs its own shot; the rest of the group is still released.
        if (!point) continue;
        MonsterFrame::MuzzleFlash(m, point);
        const engine::Transform& t = point->transform();
        // The direction is read anew for each shot, so any turn of the fire point since the
        // previous group carries over into this one.
        const glm::vec3 ahead = t.position() + kStraightReach * t.forward();
        if (volley == Volley::Fan) {
          // The fan is turned about the monster's own position, not about the fire point as in
          // FanShot, because the shots leave from several points and share one centre.
          const glm::vec3 centre = m.gameObject()->transform().position();
          MonsterFrame::Shoot(m, point, MonsterFrame::TurnAim(aim, centre, fan[at]), row->bullet_speed());
        } else if (volley == Volley::Weave) {
          if (auto* shot = MonsterFrame::Projectile<BulletSin>(m, "BulletSin")) {
            // Neighbouring shots get different values: -3.14 for k = 0 and 2, 0 for k = 1 and 3.
            // It is set ahead of Init, as are the other per-shot fields in this file.
            shot->SSY = k % 2 == 0 ? -3.14f : 0.0f;
            shot->Init(m.gameObject(), t.position(), ahead, m.damage, row->bullet_speed(), 1);
          }
        } else {
          MonsterFrame::Shoot(m, point, ahead, row->bullet_speed());
        }
      }
      // This pause also follows the last group of a batch, so two batches are separated by
      // group_interval and batch_interval together.
      co_await MonsterFrame::Pause(row->group_interval());
    }
    co_await MonsterFrame::Pause(row->batch_interval());
  }
  if (MonsterFrame::Aborted(m)) co_return;
  if (m.anim) m.anim->SetTrigger("down");
  // Stopped before the wait below, so the turret doesn't go on spinning while it moves down.
  if (volley == Volley::Spinning) m.StopCoroutine(spin);
  MonsterFrame::Play(downSound);
  MonsterFrame::FxAtSelf(m, downFx);
  co_await engine::WaitForSeconds{kTurretMove};
  // The cooldown is set after the way down, not at the first shot, so a long volley doesn't eat
  // into it.
  m.curCD = m.MaxCD();
  m.attacking = false;
}

}  // namespace

// ----- held sprays

engine::Routine Monster10::IAttack() {
  MonsterFrame::Begin(*this, "Monster10.IAttack");
  if (MonsterFrame::Aborted(*this)) co_return;
  const auto row = CfgRd();
  if (anim) anim->SetTrigger("fire");
  auto* hold = MonsterFrame::Projectile<BulletHold>(*this, "BulletHold");
  // With no projectile there is nothing to hold, and `attacking` is cleared so that the monster
  // isn't left in its attack.
  if (!hold) {
    attacking = false;
    co_return;
  }
  // A list of one, because SprayFrame works on a list of sprays.
  std::vector<MonsterFrame::HeldSpray> sprays;
  sprays.emplace_back(*hold, gameObject(), damage, row->bomb_range());
  engine::Transform& t = hold->gameObject()->transform();
  // The z scale is the same bomb_range that the spray was given above, so the visible length and
  // the range change together with the row. The height below is set to 1 in world space, whatever
  // the height of the monster.
  t.SetLocalScale(glm::vec3(2.0f, 1.0f, row->bomb_range()));
  t.SetPosition(glm::vec3(t.position().x, 1.0f, t.position().z));
  MonsterFrame::MuzzleFlash(*this, FirePoint.get());
  engine::Ref<engine::GameObject> carrier(MonsterFrame::SoundCarrier(*this, FireSound));
  // `held` has no step in the loop header: it is handed to SprayFrame, and the state that comes
  // back decides whether the loop goes on. Both ways out must drop the sound carrier; an abort
  // does so at once and skips the cooldown.
  for (float held = 0;;) {
    const AttackBlocks::Spraying state = AttackBlocks::SprayFrame(*this, sprays, held);
    if (state == AttackBlocks::Spraying::Aborted) {
      MonsterFrame::DropCarrier(carrier);
      co_return;
    }
    if (state == AttackBlocks::Spraying::Over) break;
    co_await engine::NextFrame{};
  }
  // The projectile is asked for again through its holder and checked for null, rather than reached
  // through `hold`, which dates from before the waits.
  if (BulletHold* s = sprays[0].spray()) s->Stop();
  if (anim) anim->SetTrigger("run");
  MonsterFrame::DropCarrier(carrier);
  curCD = MaxCD();
  attacking = false;
}

// Holds one spray for damage_dur seconds, then stands dizzy for dizzy_dur before the cooldown is
// set and the run resumes. Unlike Monster10 it counts the time in its own loop and takes
// attack_range as the length.
engine::Routine Monster16::IFire() {
  MonsterFrame::Begin(*this, "Monster16.IFire");
  const auto row = CfgRd();
  auto* hold = MonsterFrame::Projectile<BulletHold>(*this, "BulletHold");
  if (!hold) {
    attacking = false;
    co_return;
  }
  MonsterFrame::HeldSpray spray(*hold, gameObject(), damage, row->attack_range());
  engine::Transform& t = hold->gameObject()->transform();
  t.SetLocalScale(glm::vec3(2.0f, t.localScale().y, row->attack_range()));
  MonsterFrame::MuzzleFlash(*this, FirePoint.get());
  engine::Ref<engine::GameObject> carrier(MonsterFrame::SoundCarrier(*this, BulletSound, false));
  // The time is tested before each frame, so the last tick can overrun: with damage_dur 1 and
  // frames of 0.4 s, `held` goes 0.4, 0.8, 1.2 and the spray gets three ticks. A damage_dur of 0
  // skips the loop and goes straight to the dizzy part.
  for (float held = 0; held < row->damage_dur();) {
    if (MonsterFrame::Aborted(*this)) {
      MonsterFrame::DropCarrier(carrier);
      co_return;
    }
    held += Dt();
    spray.Tick(Dt());
    co_await engine::NextFrame{};
  }
  if (BulletHold* s = spray.spray()) s->Stop();
  if (!Died && anim) anim->SetTrigger("dizzy");
  engine::Ref<engine::GameObject> tired;
  if (DizzyFx) {
    tired = engine::Instantiate(DizzyFx.get());
    tired->SetParent(gameObject());
    // Set in world space after the parenting: with HPOff 2 the effect hangs 3 units above the
    // monster's position, and as its child it moves along with it.
    tired->transform().SetPosition(gameObject()->transform().position() + glm::vec3(0.0f, HPOff + 1.0f, 0.0f));
  }
  MonsterFrame::DropCarrier(carrier);
  co_await MonsterFrame::Pause(row->dizzy_dur());
  // Checked after the pause too, as there may have been no DizzyFx to copy.
  if (tired) engine::World::Destroy(tired.get());
  curCD = MaxCD();
  if (anim) anim->SetTrigger("run");
  attacking = false;
}

engine::Routine Monster45::IRotate() { return MonsterFrame::Spin(*this, nullptr); }

// Not a coroutine itself: Begin and the size are done at the call, and the routine handed back
// does the rest. A bomb_range of 5 gives a size of 7, a missing row 0.
engine::Routine Monster45::IAttack() {
  MonsterFrame::Begin(*this, "Monster45.IAttack");
  const float size = CfgRd() ? CfgRd()->bomb_range() + 2.0f : 0.0f;
  return AttackBlocks::SpinningSprays(*this, {FirePoint, FirePoint2}, size, FireSound, IRotate());
}

// ----- fans

engine::Routine Monster3::IFire() {
  MonsterFrame::Begin(*this, "Monster3.IFire");
  if (!Target || Died) co_return;
  const auto row = CfgRd();
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  MonsterFrame::MuzzleFlash(*this, point);
  std::vector<float> fan = MonsterFrame::FanAngles(row->bullet_cnt(), row->bullet_angle());
  // This kind raises `attacking` itself, and does so past the guard, so the early return above
  // leaves the flag untouched. No cooldown is set here either.
  attacking = true;
  const glm::vec3 aim = Target->transform().position();
  // Fixed before the loop because each FanShot takes an angle out of `fan`. Tested against the
  // shrinking size, a fan of 5 would end after 3 shots.
  const std::size_t shots = fan.size();  // the table's count, within the row limit
  for (std::size_t i = 0; i < shots; ++i) {
    if (Died) co_return;  // `attacking` stays set: the unit is gone for good
    MonsterFrame::Play(FireSound);
    FanShot(*this, point, fan, aim);
    co_await MonsterFrame::Pause(row->bullet_interval());
  }
  attacking = false;
}

// Splits its cooldown around a blink: after the fan it waits half of MaxCD in view, hides for
// hide_dur, and leaves the other half in curCD. With MaxCD 4 that is 2 s of waiting and 2 s of
// cooldown.
engine::Routine Monster11::IFire() {
  MonsterFrame::Begin(*this, "Monster11.IFire");
  co_await engine::WaitForSeconds{kFanWait};
  const auto row = CfgRd();
  // Checked after the short wait, so a target lost or an abort during it is noticed before the
  // target is read.
  if (!Target || MonsterFrame::Aborted(*this)) {
    attacking = false;
    co_return;
  }
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  MonsterFrame::MuzzleFlash(*this, point);
  std::vector<float> fan = MonsterFrame::FanAngles(row->bullet_cnt(), row->bullet_angle());
  const glm::vec3 aim = Target->transform().position();
  const std::size_t shots = fan.size();  // the table's count, within the row limit
  for (std::size_t i = 0; i < shots; ++i) {
    if (MonsterFrame::Aborted(*this)) co_return;
    MonsterFrame::Play(FireSound);
    FanShot(*this, point, fan, aim);
    co_await MonsterFrame::Pause(row->bullet_interval());
  }
  co_await MonsterFrame::Pause(MaxCD() * 0.5f);
  if (MonsterFrame::Aborted(*this)) co_return;
  // No return lies between Vanish and Reappear, since leaving there would keep the monster hidden.
  AttackBlocks::Vanish(*this, renderers, HideFx.get(), HideSound);
  co_await MonsterFrame::Pause(row->hide_dur());
  // The anchor client picks a spot near the captain; the others take FramePosition instead of each
  // picking a spot of its own.
  AttackBlocks::Reappear(*this, renderers, ShowFx.get(), ShowSound, [this]() -> std::optional<glm::vec3> {
    return XUserModel::IsAnchorClient() ? AttackBlocks::NearCaptain(*this) : AttackBlocks::FramePosition(*this);
  });
  attacking = false;
  curCD = MaxCD() * 0.5f;
}

// ----- egg, blink, burst

engine::Routine Monster15::IAttack() {
  MonsterFrame::Begin(*this, "Monster15.IAttack");
  const auto row = CfgRd();
  auto* egg = MonsterFrame::Projectile<BulletEgg>(*this, "BulletEgg");
  if (egg && egg->transform().childCount() <= kEggMarker) {
    engine::Log::Error("monster " + std::to_string(CfgID) + ": its egg has no range marker (child 3); no egg laid");
    // The egg already exists at this point, so it is destroyed, and the null sends the routine
    // through the same exit as an egg that was never made.
    GameBehaviour::Destroy(engine::Ref<engine::GameObject>(egg->gameObject()));
    egg = nullptr;
  }
  if (!egg) {
    attacking = false;
    co_return;
  }
  // The marker gets the same bomb_range as Init below, so the shown circle follows the range of
  // the blast.
  egg->transform().GetChild(kEggMarker)->SetLocalScale(glm::vec3(row->bomb_range()));
  MonsterFrame::Play(FireSound);
  egg->Init(gameObject(), damage, 1, row->bomb_range(), row->bomb_delay());
  // Leaves one frame between laying the egg and Escape.
  co_await engine::NextFrame{};
  Escape();
  attacking = false;
}

// Hides, comes back near the captain, and 1.7 s later places a bomb where it stands. An abort is
// looked for before hiding and after the aim, but not while hidden, so that Reappear is reached.
engine::Routine Monster17::IFire() {
  MonsterFrame::Begin(*this, "Monster17.IFire");
  if (MonsterFrame::Aborted(*this)) co_return;
  const auto row = CfgRd();
  AttackBlocks::Vanish(*this, renderers, HideFx.get(), FlashSound);
  co_await MonsterFrame::Pause(row->hide_dur());
  AttackBlocks::Reappear(*this, renderers, ShowFx.get(), FlashSound, [this] { return AttackBlocks::NearCaptain(*this); });
  if (anim) anim->SetTrigger("fire");
  co_await engine::WaitForSeconds{kBlinkAim};
  if (MonsterFrame::Aborted(*this)) co_return;
  MonsterFrame::MuzzleFlash(*this, FirePoint.get());
  MonsterFrame::Play(FireSound);
  if (auto* bomb = MonsterFrame::Projectile<BulletBomb>(*this, "BulletBomb")) {
    const glm::vec3 at = gameObject()->transform().position();
    // Start and goal are the same point, the monster's own position after the aim, so the bomb has
    // no way to travel.
    bomb->Init(gameObject(), at, at, damage, 1, row->bomb_range());
    bomb->transform().SetPosition(at);
  }
  co_await MonsterFrame::Pause(MaxCD() * 0.5f);
  attacking = false;  // no cooldown: the wait was the pause
}

engine::Routine Monster18::IFire() {
  MonsterFrame::Begin(*this, "Monster18.IFire");
  if (!Target || Died) {
    attacking = false;
    co_return;
  }
  const auto row = CfgRd();
  MonsterFrame::Play(FireSound);
  MonsterFrame::MuzzleFlash(*this, FirePoint.get());
  tpos = Target->transform().position();
  // Without a point or a projectile the shot is left out, but the wait and the cooldown below
  // still run.
  if (engine::GameObject* point = MonsterFrame::FirePoint(*this)) {
    if (auto* shot = MonsterFrame::Projectile<Bullet2N>(*this, "Bullet2N")) {
      shot->DeadDur = row->bullet_split_dur();
      shot->N = row->bullet_n();
      // Multiplied before dividing, in 64 bits, so the percentage isn't lost to truncation: 250 at
      // 30 gives 75, and 33 at 50 gives 16.
      shot->CDamage = damage * static_cast<std::int64_t>(row->bullet_c_damage()) / 100;
      shot->CSpeed = row->bullet_c_speed();
      shot->Init(gameObject(), point->transform().position(), tpos, damage, row->bullet_speed(), 1);
    }
  }
  co_await engine::WaitForSeconds{kEggBurst};
  curCD = MaxCD();
  attacking = false;
}

// ----- lobs

engine::Routine Monster2::IAttack() {
  MonsterFrame::Begin(*this, "Monster2.IAttack");
  return AttackBlocks::Lob(*this, tpos, false);
}

// Differs from Monster2's lob in the last argument alone.
engine::Routine Monster21::IAttack() {
  MonsterFrame::Begin(*this, "Monster21.IAttack");
  return AttackBlocks::Lob(*this, tpos, true);
}

// ----- pop-up turrets

engine::Routine Monster30::IFire() {
  MonsterFrame::Begin(*this, "Monster30.IFire");
  return PopUp(*this, fps, Volley::Fan, UpSound, DownSound, FireSound, UpFx.get(), DownFx.get(), nullptr);
}
engine::Routine Monster33::IFire() {
  MonsterFrame::Begin(*this, "Monster33.IFire");
  return PopUp(*this, fps, Volley::Straight, UpSound, DownSound, FireSound, UpFx.get(), DownFx.get(), nullptr);
}
engine::Routine Monster36::IFire() {
  MonsterFrame::Begin(*this, "Monster36.IFire");
  return PopUp(*this, fps, Volley::Weave, UpSound, DownSound, FireSound, UpFx.get(), DownFx.get(), nullptr);
}
engine::Routine Monster39::IFire() {
  MonsterFrame::Begin(*this, "Monster39.IFire");
  // IRotate is passed as a callable and not called here, so the spin begins after the rise, and
  // not at all when the turret is aborted before that.
  return PopUp(*this, fps, Volley::Spinning, UpSound, DownSound, FireSound, UpFx.get(), DownFx.get(), [this] { return IRotate(); });
}
engine::Routine Monster42::IFire() {
  MonsterFrame::Begin(*this, "Monster42.IFire");
  return PopUp(*this, fps, Volley::Spinning, UpSound, DownSound, FireSound, UpFx.get(), DownFx.get(), [this] { return IRotate(); });
}
// Started by PopUp beside the volley and stopped by it before the way down.
engine::Routine Monster39::IRotate() {
  MonsterFrame::Begin(*this, "Monster39.IRotate");
  return MonsterFrame::Spin(*this, nullptr);
}
engine::Routine Monster42::IRotate() {
  MonsterFrame::Begin(*this, "Monster42.IRotate");
  return MonsterFrame::Spin(*this, nullptr);
}

}  // namespace XGame
