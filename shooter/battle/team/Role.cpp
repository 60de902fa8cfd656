/*
 * Works out a chick's figures from its roles row and keeps its target up to date. Start takes the
 * cooldown and life from the row, so CfgID has to be set before it runs; Update then counts the
 * cooldown down and searches at a fixed interval. List reads go through At, with indexes such as
 * the level, the rank or the bond count. Damage is worked out afresh at each call, so a new bonus
 * counts from the next shot. A search result goes to Target and also to the chick's Mover, which
 * turns to face it.
 */
#include "shooter/battle/team/Role.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/live/model/XBuffModel.h"

namespace XGame {

namespace {

constexpr const char* kBond2 = "羁绊2_持续";
constexpr const char* kBond3 = "羁绊3_持续";

template <class T>
T* TakeOrAdd(engine::GameObject& object) {
  if (auto* c = object.GetComponent<T>()) return c;
  return object.AddComponent<T>();
}

template <class Table>
std::shared_ptr<const typename Table::Record> RowOf(std::int32_t id) {
  const auto table = CfgMgr::GetTable<Table>();
  return table ? CfgMgr::GetRecordById(table, id) : nullptr;
}

}  // namespace

std::int32_t Role::Range(std::int32_t value, std::int32_t min, std::int32_t max) {
  if (value >= min && value <= max) return value;
  engine::Log::Error("Role.range [" + std::to_string(min) + "-" + std::to_string(max) + "] v " +
                     std::to_string(value));
  return value < min ? min : max;
}

void Role::Warn(const char* column, std::int32_t index, std::size_t size) {
  if (!warned.insert(column).second) return;
  Range(index, 0, static_cast<std::int32_t>(size) - 1);
}

// The cached row is looked up again whenever CfgID no longer matches it. The shared empty row has
// empty lists, so At gives zeros for it and callers need no null test.
const Config::roles::Record& Role::Row() {
  if (!CfgRd || CfgRd->id() != CfgID) CfgRd = RowOf<Config::roles>(CfgID);
  if (CfgRd) return *CfgRd;
  static const Config::roles::Record empty;
  return empty;
}

std::int32_t Role::Rank() const { return GameData::GetRoleRank(CfgID); }

std::int32_t Role::Level() const {
  const auto& members = GameData::AllMember();
  const auto it = members.find(CfgID);
  if (it == members.end() || !static_cast<bool>(it->second.Owned)) return 1;
  return it->second.Lv;
}

bool Role::Blessed() {
  const auto* buffs = XBuffModel::Ins();
  return buffs && buffs->IsHaveBuff(EBuffType::ZhuFu);
}

// In this class entry 0 is a percentage for damage, 1 for range and 2 for cooldown; Role10 also
// takes entry 1 for its shot speed.
double Role::BlessValue(int i) {
  if (!trd) trd = RowOf<Config::teji>(1);
  if (!trd) return 0;
  return At(trd->add_value(), i, "add_value");
}

std::int32_t Role::teamCnt() const {
  if (!ModelHelper::YokeUnLock()) return 1;
  const auto* battle = PVPMgr::Ins();
  const auto* leader = battle ? battle->Leader.get() : nullptr;
  if (!leader) return 1;
  std::int32_t count = 0;
  bool self = false;
  for (const auto& r : leader->NowRoles) {
    if (!r || r->CfgID != CfgID) continue;
    ++count;
    self = self || r.get() == this;
  }
  // A chick not yet in NowRoles counts itself: with two others of its CfgID listed the result is
  // 3. The result stays in 1..4, so ByBond's index is 0..3.
  if (!self) ++count;
  return std::min(count, kMaxBond);
}

float Role::MaxCD() const {
  if (!Blessed()) return _maxCD;
  // BlessValue may fill the trd cache, hence the cast. With _maxCD 2 and entry 20 the result is
  // 1.6.
  auto* self = const_cast<Role*>(this);
  return static_cast<float>(_maxCD * (1.0 - self->BlessValue(2) / 100.0));
}

std::int32_t Role::AddCrit() { return ByBond(Row().add_crit(), "add_crit"); }

// The level itself is the index here, as in Damage, so level 1 reads the second entry.
std::int64_t Role::MaxHP() { return At(Row().max_hp(), Level(), "max_hp"); }

void Role::CurHP(std::int64_t value) {
  if (value < 1) {
    curHP = 0;
    Die();
    return;
  }
  curHP = std::min(value, MaxHP());
}

// The percentages are taken from base and their shares added, so they do not compound: base 200
// with dip 10 and a bond share of 20 gives 200 + 20 + 40 = 260.
std::int64_t Role::Damage() {
  const auto& row = Row();
  const std::int64_t base = At(row.damage(), std::max(Level(), 1), "damage");
  // This bonus is multiplied by the rank's cooldown before any bond cut, so a slower chick gets
  // more of it per shot.
  double sum = ModelHelper::GetTotalAddValue(ETotalAdd::AddAct) * ByRank(row.max_cd(), "max_cd");
  sum += static_cast<double>(base);
  if (const auto* attack = BuffMgr::Find(EStatusType::攻击力)) sum += static_cast<double>(base * attack->Value() / 100);
  const auto* battle = PVPMgr::Ins();
  const auto* leader = battle ? battle->Leader.get() : nullptr;
  if (leader && leader->Brd() && leader->Brd()->id() == 2 && leader->Brd()->args_size() > 0) {
    sum += static_cast<double>(base * leader->Brd()->args(0) / 100);
  }
  sum += dip * static_cast<double>(base) / 100.0;
  sum += ByBond(row.attack_per_self(), "attack_per_self") * static_cast<double>(base) / 100.0;
  // Integer arithmetic drops the fraction here: base 55 with entry 10 adds 5, not 5.5.
  if (Blessed()) sum += static_cast<double>(base * static_cast<std::int64_t>(BlessValue(0)) / 100);
  sum += ModelHelper::GetSkinAddValue(CfgID);
  return static_cast<std::int64_t>(std::trunc(sum));
}

void Role::JiBanLv(std::int32_t value) {
  jiBan = value;
  const auto show = [this](std::size_t i, bool on) {
    if (i < JiBanFx.size() && JiBanFx[i]) JiBanFx[i]->SetActive(on);
  };
  show(0, value == 1);
  show(1, value != 0 && value != 1);
}

void Role::AddAttackBuff(float percent, std::int32_t count) {
  dip = percent;
  auto* resources = BattleResources::Ins();
  if (resources) {
    if (aa) GameBehaviour::Destroy(aa);
    aa = resources->EffectIns(count <= 1 ? "AddAttack1" : "AddAttack2");
    if (aa) {
      aa->transform().SetPosition(transform().position());
      aa->transform().SetRotation(transform().rotation());
      auto* follow = TakeOrAdd<FxFollow>(*aa);
      follow->Target = gameObject();
      follow->Delay = 1;
    }
  }
  // Role8 draws only among chicks without this flag. It is set even when no effect could be made,
  // as dip already counts in Damage.
  AddedAttackBuff = true;
}

void Role::Die() {
  if (!mover || !mover->Front || !mover->Behind) return;
  // Joining the neighbours before the destroy keeps Step reaching the links behind, and the next
  // link now follows the trail of the one in front of the gap.
  mover->Front->Behind = mover->Behind;
  mover->Behind->Front = mover->Front;
  GameBehaviour::Destroy(engine::Ref<engine::GameObject>(gameObject()));
}

void Role::Awake() {
  ut = engine::IntervalClock(kSearchInterval);
  anim = gameObject()->GetComponentInChildren<engine::AnimationMachine>(true);
  mover = gameObject()->GetComponent<Mover>();
  // Chicks never collide.
  if (auto* body = gameObject()->GetComponent<engine::KinematicBody>()) engine::World::Destroy(body);
  if (auto* capsule = gameObject()->GetComponent<engine::CapsuleCollider>()) engine::World::Destroy(capsule);
  JiBanFx.clear();
  if (auto* resources = BattleResources::Ins()) {
    for (const char* name : {kBond2, kBond3}) {
      auto* fx = resources->EffectIns(name);
      if (fx) fx->transform().SetParent(&transform(), false);
      // An effect that could not be made still takes its slot, so the indexes in JiBanLv hold.
      JiBanFx.emplace_back(fx);
    }
  }
  JiBanLv(0);
  trd = RowOf<Config::teji>(1);
}

void Role::Start() {
  CfgRd = RowOf<Config::roles>(CfgID);
  if (!CfgRd) engine::Log::Error("Role " + std::to_string(CfgID) + ": no roles row");
  const auto& row = Row();
  _maxCD = ByRank(row.max_cd(), "max_cd") - ByBond(row.red_cd(), "red_cd");
  curCD = MaxCD();
  curHP = MaxHP();
}

void Role::Update() {
  const auto dt = static_cast<float>(engine::Time::deltaTime());
  // Stopping at exactly 0 matters: the firing kinds test curCD != 0 to see whether they must wait.
  curCD = std::max(0.0f, curCD - dt);
  if (ut.Advance(dt, kSearchInterval, 1) > 0) Search();
}

void Role::Search() {
  const auto* battle = PVPMgr::Ins();
  engine::GameObject* best = nullptr;
  if (battle) {
    const auto& row = Row();
    float bestDis = 0;
    const float range = ByRank(row.attack_range(), "attack_range") + ByBond(row.add_range(), "add_range");
    float rangeSqr = range * range;
    if (Blessed()) {
      // The range is already squared, so the percentage is squared too: entry 20 gives 120 * 120 /
      // 10000 = 1.44.
      const double p = BlessValue(1) + 100.0;
      rangeSqr = static_cast<float>(rangeSqr * p * p / 10000.0);
    }
    const glm::vec3 at = transform().position();
    // Both ends of the sight line are put at the same height, so it runs level whatever the height
    // of the enemy.
    const glm::vec3 from(at.x, kSightHeight, at.z);
    for (const auto& enemy : battle->Enemys) {
      if (!enemy || enemy->IsHide()) continue;
      const glm::vec3 to = enemy->transform().position();
      const glm::vec3 d = to - at;
      const float disSqr = d.x * d.x + d.y * d.y + d.z * d.z;
      if (!(rangeSqr > disSqr)) continue;
      // The cheap distance tests come before the line cast, and a tie keeps the enemy found first.
      if (best && !(disSqr < bestDis)) continue;
      if (!LineClear(from, glm::vec3(to.x, kSightHeight, to.z))) continue;
      best = enemy->gameObject();
      bestDis = disSqr;
    }
  }
  Target = best;
  if (mover) mover->Target = best;
}

bool Role::LineClear(const glm::vec3& from, const glm::vec3& to) const {
  return !engine::Physics::Linecast(from, to, ActStop);
}

// A search result can be up to half a second old and Fire may run after a delay, so the target can
// be hidden or about to be destroyed while the reference still holds.
bool Role::HasTarget() const { return Target && Target->activeInHierarchy() && !Target->IsDestroyPending(); }

engine::GameObject* Role::FireOrigin() {
  if (FirePoint) return FirePoint.get();
  if (!firePointWarned) {
    firePointWarned = true;
    engine::Log::Error("Role " + std::to_string(CfgID) + ": the template has no FirePoint");
  }
  return gameObject();
}

glm::vec3 Role::FirePosition() { return FireOrigin()->transform().position(); }

void Role::PlaceAtFirePoint(const engine::Ref<engine::GameObject>& templ, float seconds) {
  if (!templ) return;
  auto* fx = GameBehaviour::Instantiate(templ);
  if (!fx) return;
  auto* origin = FireOrigin();
  fx->transform().SetPosition(origin->transform().position());
  fx->transform().SetRotation(origin->transform().rotation());
  TakeOrAdd<AutoDestroy>(*fx)->Duration = seconds;
}

void Role::MuzzleFx() { PlaceAtFirePoint(FireFx, 1); }

void Role::PlaySound(const std::string& name) {
  if (name.empty()) return;
  if (auto* audio = AudioMgr::Ins()) audio->Play2DEffect(name, 1.0f);
}

// AddAttackBuff lets aa follow through FxFollow and does not make it a child, so it has to be
// shown and hidden along with the chick here.
void Role::OnEnable() {
  if (aa) aa->SetActive(true);
}

void Role::OnDisable() {
  if (aa) aa->SetActive(false);
}

TREVIK_REGISTER_COMPONENT(Role, "XGame.Role",
                          .Field("CfgID", &Role::CfgID)
                          .With([](auto& b) { Role::TemplateFields(b); }));

}  // namespace XGame
