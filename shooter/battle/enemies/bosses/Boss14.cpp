/*
 * Runs a boss that fires a fan of turning shots, dives out of sight, comes up elsewhere and splits
 * into smaller copies when it dies. Update starts the animation, whose message starts IFire, and
 * that routine holds attacking until the boss has come up again. The split level links the
 * generations: Die writes it into each copy's sync parameter, and the copy's Start reads it to
 * scale hit points and damage. Copies and new positions are made on the anchor client; the others
 * take positions from frames.
 */
#include <glm/geometric.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/Common.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

// The level k's element of a split list, or none (logged once) when the list is shorter.
template <class List>
bool SplitAt(const Boss& boss, const List& list, const char* column, std::int32_t k, double& value) {
  if (k >= 0 && k < list.size()) {
    value = list.Get(k);
    return true;
  }
  BossRules::LogOnce("Boss14 " + std::to_string(boss.CfgID) + " " + column + " " + std::to_string(k),
                     "Boss14: the row " + std::to_string(boss.CfgID) + " has no " + column + " for split level " +
                         std::to_string(k) + "; the level is not split");
  return false;
}

// Whether a boss of level `level` splits: the split counts and sizes reach the next level.
bool Splits(const Boss& boss, std::int32_t level) {
  const auto& row = *boss.CfgRd();
  double ignored = 0;
  const std::int32_t k = level + 1;
  return k < row.split_num1_size() && SplitAt(boss, row.split_size1(), "split_size1", k, ignored);
}

}  // namespace

void Boss14::Start() {
  RegisterMessage("FireKing", [this] { FireKing(); });
  RegisterMessage("Fire", [this] { Fire(); });
  // For a copy this is the level Die stored in the sync record.
  splitNum = Sync()->parameter;
  renderers.clear();
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderable>(true)) renderers.emplace_back(r);
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);
  const auto& row = *CfgRd();
  double percent = 0;
  if (splitNum > 0) {
    if (SplitAt(*this, row.split_hp1(), "split_hp1", splitNum, percent)) {
      // The percentage loses its fraction before the integer arithmetic: 1000 hit points at 40
      // become 400.
      MaxHP = MaxHP * static_cast<std::int64_t>(percent) / 100;
      // Hit points already between 1 and the reduced maximum are kept; others are set to full.
      if (curHP < 1 || curHP > MaxHP) curHP = MaxHP;
    }
    if (SplitAt(*this, row.split_damage1(), "split_damage1", splitNum, percent)) {
      damage1 = damage1 * static_cast<std::int64_t>(percent) / 100;
    }
  }
  // Set from the level on every client, whereas Die makes copies only on the anchor client.
  if (Splits(*this, splitNum)) waitDie = true;
}

void Boss14::Update() {
  if (!BossRules::Alive(*this, nma.get())) return;
  if (const auto at = BossRules::FramePosition(*this)) transform().SetPosition(*at);
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row || !Target) return;
  BossRules::Turn(*this);
  if (BossRules::Ready(*this, curCD1, "Boss14", "attack_range1", row->attack_range1())) {
    BossRules::Sound("BOSS青蛙：喷泡泡音效~1");
    attacking = true;
    // Both triggers have a matching message, and both messages start the same IFire; the level
    // decides the shot pattern there.
    if (anim) anim->SetTrigger(splitNum == 0 ? "fire_king" : "fire");
  }
}

void Boss14::FireKing() { StartCoroutine(IFire()); }
void Boss14::Fire() { StartCoroutine(IFire()); }

// Switches cc along with the renderers, so showing the boss also makes it collide again.
void Boss14::ShowRenderers(bool on) {
  for (auto& r : renderers) {
    if (r) r->SetEnabled(on);
  }
  if (cc) cc->SetEnabled(on);
}

// One full attack: the burst, a pause, the dive, the time hidden and the return. It must clear
// attacking on the way out, or Update's next attack would find it still set.
engine::Routine Boss14::IFire() {
  const auto row = CfgRd();
  if (!row) {
    attacking = false;
    co_return;
  }
  engine::GameObject* point = BossRules::Point(*this, "Boss14", "FirePoint", FirePoint);
  BossRules::Flash(FireFx, point);
  const std::int32_t k = splitNum;
  std::int32_t n = row->bullet_cnt1();
  float s = row->bullet_interval1();
  float a = row->bullet_angle1();
  if (k > 0) {
    // Split levels read their own columns. A missing count becomes 0, which skips the burst, but
    // the dive still follows.
    n = k < row->split_bullet_num1_size() ? row->split_bullet_num1(k) : 0;
    s = k < row->split_bullet_interval1_size() ? row->split_bullet_interval1(k) : 0.0f;
    a = k < row->split_bullet_angle1_size() ? row->split_bullet_angle1(k) : 0.0f;
  }
  glm::vec3 q = transform().position();
  // The target's place is taken once, so the whole fan is laid around this point even if the
  // target moves during the burst.
  if (Target) q = Target->transform().position();
  for (std::int32_t i = 0; i < n; ++i) {
    if (Died) {
      attacking = false;
      co_return;
    }
    BossRules::Sound(FireSound);
    // Spreads the shots evenly about the middle: 3 shots at 20 degrees give -20, 0 and 20, and 4
    // at 10 give -15, -5, 5 and 15.
    const float alpha = a * static_cast<float>(i) - a * static_cast<float>(n - 1) * 0.5f;
    if (point) {
      if (auto* shot = BossRules::Projectile<BulletTurn>(*this, 1)) {
        shot->Delay = 1.0f;
        // Without a target the shot does not home: it flies at the remembered point.
        shot->Init(gameObject(), point->transform().position(), Target.get(), damage1, row->bullet_speed1(),
                   BossRules::kTeam, row->bullet_rotate_speed1());
        const glm::vec3 v = Common::RotateRound(q, transform().position(), glm::vec3(0, 1, 0), alpha);
        // Set after Init, so this shot starts out along its own line of the fan, level at height
        // 1.
        shot->transform().LookAt(AtHeight(v, 1.0f));
      }
    }
    co_await engine::WaitForSeconds{s};
  }
  // Half the cooldown passes here in view and the other half is set after the return: a cooldown
  // of 6 gives 3 s and 3 s.
  co_await engine::WaitForSeconds{MaxCD1() * 0.5f};
  if (Died) {
    attacking = false;
    co_return;
  }
  // Stat 2 is held from before the dive until the appearing animation has had its 0.9 s.
  if (!HasStat(2)) stats.push_back(2);
  // Collision ends as the dive begins, while the renderers stay on for 0.95 s so that the
  // animation can be seen.
  if (cc) cc->SetEnabled(false);
  BossRules::FxAt(HideFx, transform().position(), 5.0f);
  BossRules::Sound("BOSS青蛙：跳下水音效~1");
  if (anim) anim->SetTrigger("disappear");
  co_await engine::WaitForSeconds{0.95f};
  ShowRenderers(false);
  if (cc) cc->SetEnabled(false);
  if (hpui) hpui->gameObject()->SetActive(false);
  co_await engine::WaitForSeconds{row->hide_dur1()};
  // There is no wait between this and the move below, so both happen in one step of the routine
  // and the boss is not left showing at its old place.
  ShowRenderers(true);
  PVPMgr* pvp = PVPMgr::Ins();
  if (pvp && pvp->Leader) {
    if (XUserModel::IsAnchorClient()) {
      transform().SetPosition(getNavPoint(pvp->Leader->gameObject()->transform().position(), row->show_dis1()));
    } else if (const auto at = BossRules::FramePosition(*this)) {
      transform().SetPosition(*at);
    }
  }
  if (hpui) hpui->gameObject()->SetActive(true);
  BossRules::FxAt(ShowFx, transform().position(), 5.0f);
  BossRules::Sound("BOSS青蛙：从水里出现音效~1");
  if (anim) anim->SetTrigger("appear");
  co_await engine::WaitForSeconds{0.9f};
  std::erase(stats, 2);
  attacking = false;
  curCD1 = MaxCD1() * 0.5f;
  if (anim) anim->SetTrigger("run");
}

// Tries up to 101 points around the centre, at least 3 units out, and stops at the first with a
// complete path. If none has one, the last candidate is returned, or the zero point if every draw
// was too close.
glm::vec3 Boss14::getNavPoint(const glm::vec3& centre, float range) {
  glm::vec3 result(0.0f);
  bool complete = false;
  for (int i = 0; !complete && i <= 100; ++i) {
    const glm::vec3 u = Random::insideUnitSphere();
    const glm::vec3 offset(u.x * range, 0.0f, u.z * range);
    if (glm::dot(offset, offset) < 9.0f) continue;
    result = centre + offset;
    engine::NavPath path;
    complete = nma && nma->ComputePath(result, path) && path.status() == engine::PathStatus::Complete;
  }
  return result;
}

// Makes the next generation before handing over to Enemy::Die, which runs whether or not the boss
// splits.
void Boss14::Die() {
  const std::int32_t k = splitNum + 1;
  BattleResources* resources = BattleResources::Ins();
  if (CfgRd() && Splits(*this, splitNum) && XUserModel::IsAnchorClient() && resources) {
    const auto& row = *CfgRd();
    XEnemySync* own = Sync();
    for (std::int32_t c = 0; c < row.split_num1(k); ++c) {
      engine::GameObject* copy = resources->BossIns(CfgID);
      if (!copy) break;
      const float x = Random::Range(-0.5f, 0.5f);
      const float z = Random::Range(-0.5f, 0.5f);
      copy->transform().SetPosition(transform().position() + glm::vec3(x, 0.0f, z));
      // A percentage of this boss's present scale, so generations multiply: 80 and then 50 leave
      // 0.4 of the first size.
      copy->transform().SetLocalScale(transform().localScale() * static_cast<float>(row.split_size1(k)) / 100.0f);
      auto* sync = copy->GetComponent<XEnemySync>();
      if (!sync) sync = copy->AddComponent<XEnemySync>();
      sync->pid = 0;
      sync->id = XEnv::NewEnemyId();
      sync->parameter = k;
      // Every generation keeps the first boss's id: if that is 70 with oid 0, its copies get 70,
      // and so do theirs.
      sync->oid = own->oid != 0 ? own->oid : static_cast<std::int32_t>(own->id);
      sync->cid = own->cid;
      sync->type = ESyncType::Boss;
      if (auto* frog = copy->GetComponentInChildren<Boss14>(true)) frog->splitNum = k;
    }
    BossRules::Sound("BOSS青蛙：死亡时分裂音效~1");
  }
  Enemy::Die();
}

TREVIK_REGISTER_COMPONENT(Boss14, "XGame.Boss14",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FirePoint", &Boss14::FirePoint)
                              .Field("FireFx", &Boss14::FireFx)
                              .Field("HideFx", &Boss14::HideFx)
                              .Field("ShowFx", &Boss14::ShowFx)
                              .Field("FireSound", &Boss14::FireSound));

}  // namespace XGame
