/*
 * Supplies shared pieces of monster attacks: hiding and showing a monster, choosing a position for
 * it, and two full attack routines. Lob warns with a circle at the target and then triggers the
 * fire animation; SpinningSprays warns around the monster, then holds a spray at each fire point
 * and steps them through SprayFrame. Both routines keep references to the monster and to caller
 * data across frames, so these must outlive them. A run that reaches its end clears attacking.
 */
#include "shooter/battle/attacks/AttackBlocks.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/config/config.pb.h"

namespace XGame::AttackBlocks {

namespace {

constexpr std::int32_t kHidden = 2;
constexpr float kLobPause = 0.25f;

float Dt() { return static_cast<float>(engine::Time::deltaTime()); }

void Show(const Renderers& renderers, bool on) {
  for (const auto& r : renderers) {
    if (r) r->SetEnabled(on);
  }
}

void ShowHpBar(Monster& m, bool on) {
  if (m.hpui) m.hpui->gameObject()->SetActive(on);
}

// A cast time that must be positive for the warning to mean anything: logged once when not.
void CheckCast(const Monster& m, float cast) {
  if (cast <= 0.0f) MonsterFrame::Positive(m, "cast_dur", cast);
}

}  // namespace

void Vanish(Monster& m, const Renderers& renderers, engine::GameObject* fx, const std::string& sound) {
  // Added at most once, so a repeated Vanish does not pile up entries; Reappear erases every copy.
  if (!m.HasStat(kHidden)) m.stats.push_back(kHidden);
  if (m.cc) m.cc->SetEnabled(false);
  MonsterFrame::FxAtSelf(m, fx);
  MonsterFrame::Play(sound);
  Show(renderers, false);
  ShowHpBar(m, false);
}

void Reappear(Monster& m, const Renderers& renderers, engine::GameObject* fx, const std::string& sound,
              const PointOf& point) {
  Show(renderers, true);
  if (m.cc) m.cc->SetEnabled(true);
  // Moved before the effect is requested, so that the request is made from the new place.
  MoveForShow(m, point);
  ShowHpBar(m, true);
  MonsterFrame::FxAtSelf(m, fx);
  MonsterFrame::Play(sound);
  m.stats.erase(std::remove(m.stats.begin(), m.stats.end(), kHidden), m.stats.end());
}

// Does nothing without a captain or a config row, even when the point function needs neither. An
// empty point leaves the monster where it is.
void MoveForShow(Monster& m, const PointOf& point) {
  const PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp || !pvp->Leader || !m.CfgRd()) return;
  const float radius = m.PatrolRadius;
  // The point function runs while PatrolRadius holds show_dis. With a radius of 3 and a show_dis
  // of 8 it would read 8, and the 3 is back before the move.
  m.PatrolRadius = m.CfgRd()->show_dis();
  const std::optional<glm::vec3> at = point();
  m.PatrolRadius = radius;
  if (at) m.gameObject()->transform().SetPosition(*at);
}

std::optional<glm::vec3> NearCaptain(Monster& m) {
  const PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp || !pvp->Leader) return std::nullopt;
  return m.getNavPoint(pvp->Leader->gameObject()->transform().position());
}

std::optional<glm::vec3> FramePosition(Monster& m) {
  const XPlayerFrameModel* viewer = XPlayerFrameModel::Ins();
  const XFrameModel::EnemyData* record = viewer ? viewer->GetEnemyData(m.Sync()->id) : nullptr;
  if (!record) return std::nullopt;
  return record->Position();
}

// Leaving range is tested first and counts as Over, so the caller finishes normally and not as an
// abort. The config row is read unchecked; the caller must have made sure of it.
Spraying SprayFrame(Monster& m, std::vector<MonsterFrame::HeldSpray>& sprays, float& held) {
  if (!MonsterFrame::InRange(m)) return Spraying::Over;
  if (MonsterFrame::Aborted(m)) return Spraying::Aborted;
  for (auto& spray : sprays) spray.Tick(Dt());
  held += Dt();
  // Strictly greater: with damage_dur 1 and frames of 0.25, the fourth call reaches 1.0 and goes
  // on, the fifth reaches 1.25 and ends.
  return held > m.CfgRd()->damage_dur() ? Spraying::Over : Spraying::Going;
}

// The aim is written through tpos, so the caller's variable holds the last tracked target
// position.
engine::Routine Lob(Monster& m, glm::vec3& tpos, bool frog) {
  if (MonsterFrame::Aborted(m)) co_return;
  const auto row = m.CfgRd();
  if (!m.Target || !row) {
    m.attacking = false;
    co_return;
  }
  const float cast = row->cast_dur();
  CheckCast(m, cast);
  tpos = m.Target->transform().position();
  MonsterFrame::WarningMark circle = MonsterFrame::WarningMark::Circle(tpos, cast, row->bomb_range());
  for (float t = 0; t < cast;) {
    if (MonsterFrame::Aborted(m)) co_return;
    // With a cast of 1.5 and a lock_dur of 1, the aim follows the target for about the first
    // second, then stays fixed.
    if (t < row->lock_dur() && m.Target) tpos = m.Target->transform().position();
    t += Dt();
    if (circle.object()) {
      MonsterFrame::Face(m, tpos);
      circle.MoveTo(tpos);
      circle.Grow(MonsterFrame::CastProgress(m, t, cast));
    }
    co_await engine::NextFrame{};
  }
  if (frog && MonsterFrame::Aborted(m)) co_return;
  if (m.anim) m.anim->SetTrigger(frog ? "fire1" : "fire");
  co_await engine::WaitForSeconds{kLobPause};
  // The circle stays until about the impact; without a speed there is no flight to wait for.
  if (MonsterFrame::Positive(m, "bullet_speed", row->bullet_speed())) {
    const glm::vec3 from = m.FirePoint ? m.FirePoint->transform().position() : m.gameObject()->transform().position();
    // Ten units at speed 4 are 2.5 seconds of flight, so 2.25 is passed on.
    circle.Extend(glm::distance(from, tpos) / row->bullet_speed() - kLobPause);
  }
  co_await engine::WaitForSeconds{kLobPause};
  // A frog that has Died set or dizzyDur left gets no run trigger and no new cooldown; attacking
  // is cleared either way.
  if (!frog || (!m.Died && m.dizzyDur <= 0.0f)) {
    if (frog && m.anim) m.anim->SetTrigger("run");
    m.curCD = m.MaxCD();
  }
  m.attacking = false;
}

engine::Routine SpinningSprays(Monster& m, std::vector<engine::Ref<engine::GameObject>> points, float circleSize,
                               const std::string& sound, engine::Routine spinner) {
  if (MonsterFrame::Aborted(m)) co_return;
  const auto row = m.CfgRd();
  if (!row) {
    m.attacking = false;
    co_return;
  }
  const float range = row->bomb_range();
  const float cast = row->cast_dur();
  CheckCast(m, cast);
  MonsterFrame::WarningMark circle = MonsterFrame::WarningMark::Circle(m.gameObject()->transform().position(), cast, circleSize);
  const engine::RoutineHandle spin = m.StartCoroutine(std::move(spinner));
  for (float t = 0; t < cast;) {
    if (MonsterFrame::Aborted(m)) co_return;
    t += Dt();
    circle.Grow(MonsterFrame::CastProgress(m, t, cast));
    co_await engine::NextFrame{};
  }
  if (m.anim) m.anim->SetTrigger("fire1");
  std::vector<MonsterFrame::HeldSpray> sprays;
  for (std::size_t i = 0; i < points.size(); ++i) {
    engine::GameObject* point = MonsterFrame::ShotPoint(m, points, i);
    if (!point) continue;
    auto* hold = MonsterFrame::Projectile<BulletHold>(m, "BulletHold");
    // A missing point skips only itself; failing to make a projectile ends the loop, and the
    // sprays already made are still used.
    if (!hold) break;
    hold->FollowTran = point;
    sprays.emplace_back(*hold, m.gameObject(), m.damage, range);
    engine::Transform& t = hold->gameObject()->transform();
    // The z scale is half the range: a bomb_range of 6 gives 3.
    t.SetLocalScale(glm::vec3(2.0f, 1.0f, range * 0.5f));
    t.SetLocalPosition(glm::vec3(t.localPosition().x, 1.0f, t.localPosition().z));
    MonsterFrame::MuzzleFlash(m, point);
  }
  engine::Ref<engine::GameObject> carrier(MonsterFrame::SoundCarrier(m, sound));
  for (float held = 0;;) {
    const Spraying state = SprayFrame(m, sprays, held);
    if (state == Spraying::Aborted) {
      MonsterFrame::DropCarrier(carrier);
      co_return;
    }
    // Over leads to the normal ending below, which stops the spinner and the sprays and restarts
    // the cooldown.
    if (state == Spraying::Over) break;
    co_await engine::NextFrame{};
  }
  m.StopCoroutine(spin);
  for (auto& spray : sprays) {
    if (BulletHold* s = spray.spray()) s->Stop();
  }
  if (m.anim) m.anim->SetTrigger("run");
  MonsterFrame::DropCarrier(carrier);
  m.curCD = m.MaxCD();
  m.attacking = false;
}

}  // namespace XGame::AttackBlocks
