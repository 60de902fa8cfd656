/*
 * Brings a battle scene up and then runs the captain's life in it. Start settles the start
 * position and direction, builds the scene objects and HUD, creates the captain with its squad,
 * and only then sets up the session, buffs, drops and effects that rely on them. Later calls act
 * on the shared Leader reference, which can be empty, so they test it first. Death, rebirth and
 * gradual healing go on over several frames as coroutines.
 */
#include "shooter/battle/PVPMgr.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/BattleDropMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/XWorldMgr.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

void PVPMgr::Start() {
  // In a live room the streamer's state frames run from the start of the battle.
  if (XWorldMgr::Ins()) XAnchorFrameModel::EnableUpdate = true;
  // A ready frame state, when there is one, replaces just the position; rotation and direction
  // still come from the scene setting.
  if (const auto& setting = SceneMgr::BattleSceneSetting) {
    LeaderPos = setting->Leader.leaderPos;
    LeaderRotationY = setting->Leader.leaderRotationY;
    MoveDir = setting->Leader.moveDir;
  }
  if (XFrameModel::ReadyFrameState) LeaderPos = XFrameModel::ReadyFrameState->Leader().Position();
  // A zero direction is left as it is, since normalizing it would divide by zero. WalkIn then
  // starts the captain at LeaderPos itself.
  if (glm::length(MoveDir) > 0.0f) MoveDir = glm::normalize(MoveDir);
  if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) GameBehaviour::Destroy(engine::Ref(canvas));
  if (!AudioMgr::Ins()) gameObject()->AddComponent<AudioMgr>();
  // Set before the scene objects, HUD and captain are made, so that code running while they are
  // built can find this manager.
  ins = this;
  if (SceneMgr::BattleSceneSetting) SceneMgr::GenerateSceneObjects(SceneMgr::BattleSceneSetting.get());
  if (!HudHooks::Hud().HasFUI()) {
    if (BattleResources* res = BattleResources::Ins()) res->UIIns("Canvas");
  }
  CreateLeader();
  GameMgr* session = GameMgr::Ins();
  if (session) session->Init();
  // The captain 3's own buff.
  if (Leader && Leader->CfgID() == 3 && Leader->CfgRd()) {
    BuffMgr* buffs = BuffMgr::Ins();
    if (!buffs->HasBuff(Leader->CfgRd()->leader_skill())) buffs->AddBuff(Leader->CfgRd()->leader_skill());
  }
  // An id of 0 or less means there is no subscription buff to give. HasBuff keeps a buff already
  // held from being added twice.
  if (const std::int32_t subscription = ModelHelper::SubscriptionBuffId(); subscription > 0) {
    if (BuffMgr* buffs = BuffMgr::Existing(); buffs && !buffs->HasBuff(subscription)) buffs->AddBuff(subscription);
  }
  if (session && session->DropMgr) {
    // The drop setup is a coroutine owned by the session, and Start goes on without waiting for it
    // to finish.
    session->StartCoroutine(session->DropMgr->InitDrop(GameData::Chapter(), GameData::ChapterLv()));
  }
  if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayMusic("BattleMusic1");
  MainContainer::Instance().Bus().Publish<InitEnemyEndEvent>();
  TeJiMgr::LoadTeJiEffects();
  if (session) session->OnEnterNewScene();
  if (session && GameMgr::IsCurrentSceneBattle()) TeJiMgr::AddTeJiEffects();
}

void PVPMgr::Update() {
  // Effect time stands still while the squad is being transported.
  if (GameMgr::Ins() && !IsTransporting) TeJiMgr::UpdateTeJiSeconds(static_cast<float>(engine::Time::deltaTime()));
}

void PVPMgr::CreateLeader() {
  BattleResources* res = BattleResources::Ins();
  const std::int32_t id = GameData::Leader();
  // Missing resources and a missing template both end in the null check below. Leader then stays
  // unset, which Start allows for.
  engine::GameObject* go = res ? res->LeaderIns(id) : nullptr;
  if (!go) {
    engine::Log::Error("PVPMgr: no captain template for " + std::to_string(id));
    return;
  }
  go->transform().SetPosition(LeaderPos);
  go->transform().SetEulerAngles(glm::vec3(0.0f, LeaderRotationY, 0.0f));
  XGame::Leader* leader = go->GetComponent<XGame::Leader>();
  if (!leader) {
    engine::Log::Error("PVPMgr: the captain template " + std::to_string(id) + " has no captain");
    return;
  }
  Leader = leader;
  leader->Init(id);
  if (Mover* mover = leader->GetMover(); mover && leader->CfgRd()) mover->MoveSpeed = leader->CfgRd()->move_speed();
  // The squad must be complete before WalkIn, which works out its distance from the number of
  // roles.
  for (const int role : GameData::Roles()) leader->AddRole(role, false, 1);
  WalkIn();
}

// The squad walks into its start within the scene start: the captain goes back one team
// interval per member (and one for itself) and steps forward at its speed.
void PVPMgr::WalkIn() {
  XGame::Leader* leader = Leader.get();
  Mover* mover = leader ? leader->GetMover() : nullptr;
  if (!mover || !leader->CfgRd()) return;
  const auto n = static_cast<float>(leader->NowRoles.size());
  const float interval = leader->CfgRd()->team_interval();
  const float speed = leader->CfgRd()->move_speed();
  // With 3 roles and an interval of 2 the captain starts 2 * (3 + 1) = 8 units back. At speed 4
  // that is 2 seconds of walking, divided by kWalkInStep to get the step count.
  leader->transform().SetPosition(LeaderPos - MoveDir * interval * (n + 1.0f));
  const float steps = speed > 0.0f ? interval * (n + 1.0f) / speed / kWalkInStep : 0.0f;
  mover->SetMoveDir(MoveDir.x, MoveDir.z);
  if (steps > 0.0f) {
    // A part step counts as a whole one, so 6.67 becomes 7. The loop runs all steps inside this
    // call, with no frame in between.
    const auto count = static_cast<int>(std::ceil(steps));
    for (int i = 0; i < count; ++i) mover->Step(true, kWalkInStep);
  }
  // Clears the direction so that the squad stands still until the player steers it.
  mover->SetMoveDir(0.0f, 0.0f);
  engine::Log::Warning("移动次数：" + std::to_string(steps));
}

// Searches in list order, skips empty entries and returns null when no enemy has the id, so
// callers must test the result.
XEnemySync* PVPMgr::GetEnemySync(std::int64_t id) const {
  for (const auto& enemy : Enemys) {
    if (enemy && enemy->Sync()->id == id) return enemy->Sync();
  }
  return nullptr;
}

XPropSync* PVPMgr::GetPropSync(std::int64_t id) const {
  for (const auto& prop : Props) {
    if (prop && prop->Sync()->id == id) return prop->Sync();
  }
  return nullptr;
}

void PVPMgr::AddPropRole(PropRole* cage) {
  PRS.emplace_back(cage);
  PRIds.push_back(cage->RoleID);
}

void PVPMgr::RemovePropRole(PropRole* cage) {
  // Entries whose cage is already gone are dropped along with this one. The cage itself is still
  // read for the event below, so it must be alive when this is called.
  std::erase_if(PRS, [cage](const auto& p) { return !p || p.get() == cage; });
  OnPropRoleRemoved.Raise(cage->transform().position());
}

glm::vec3 PVPMgr::GetRoundPos() const { return Leader ? Leader->transform().position() : glm::vec3(0.0f); }

// Greys the screen and clears the saved roles at once, but calls OnLeaderDie only after the
// configured delay. The delay is in milliseconds, so 1500 waits 1.5 seconds; without the config
// row it is 0.
void PVPMgr::LeaderDie() {
  engine::Log::Warning("leader die");
  if (CameraCenter* camera = CameraCenter::Ins()) camera->Gray(true);
  const auto lua = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1);
  const float delay = lua ? static_cast<float>(lua->fuhuoyanchi()) / 1000.0f : 0.0f;
  // The handler is looked up when the wait ends, so one set or cleared in the meantime counts.
  StartCoroutine(ITimeDo(delay, [] {
    engine::Log::Info(std::string("死亡监听：") + (OnLeaderDie ? OnLeaderDie.target_type().name() : "null"));
    if (OnLeaderDie) OnLeaderDie();
  }));
  GameData::ClearRole();
}

void PVPMgr::ReBirth(float fraction) {
  HudHooks::Hud().AddRebirthTime();
  if (CameraCenter* camera = CameraCenter::Ins()) camera->Gray(false);
  XGame::Leader* leader = Leader.get();
  if (!leader) return;
  // Rounds up, so half of 101 gives 51 and a small positive fraction still leaves the captain with
  // at least 1 HP.
  leader->SetCurHp(static_cast<std::int64_t>(std::ceil(static_cast<float>(leader->MaxHP()) * fraction)));
  // Follows the Behind links from the captain to the last member and switches each one back on.
  for (Mover* m = leader->GetMover(); m; m = m->Behind.get()) m->gameObject()->SetActive(true);
  leader->Wudi(true);
  // The captain cannot be hurt for 3 seconds. The lambda holds its own reference and tests it,
  // because the captain may be gone by then.
  StartCoroutine(ITimeDo(3.0f, [ref = Leader] {
    if (ref) ref->Wudi(false);
  }));
}

void PVPMgr::PickRole(std::int32_t roleId, std::int32_t count) {
  if (Leader) Leader->AddRole(roleId, true, count);
}

void PVPMgr::AddHP(float percent, std::int64_t amount) { StartCoroutine(IAddHP(percent, amount)); }

// Heals in ticks of 0.2 seconds and then gives the flat amount as one Heal hit. Leader is tested
// again after each wait, since the captain can disappear while the coroutine is suspended.
engine::Routine PVPMgr::IAddHP(float percent, std::int64_t amount) {
  engine::IntervalClock tick;
  double left = 1.0;  // of the heal's length
  constexpr double kTick = 0.2;
  if (!Leader) co_return;
  double base = static_cast<double>(Leader->CurHP());
  bool first = true;
  while (Leader) {
    // The first pass skips the end test, so the clock is advanced at least once before its time is
    // compared.
    if (!first && tick.elapsed() >= left) break;
    first = false;
    if (tick.Advance(engine::Time::deltaTime(), kTick, 1) > 0) {
      left -= kTick;
      // The percent is cut to a whole number, so 12.5 counts as 12. With 1000 max HP and 20
      // percent a tick adds 0.2 * 200 = 40. The sum stays a double so that fractions carry over
      // between ticks.
      base += kTick * static_cast<double>(Leader->MaxHP() * static_cast<std::int64_t>(percent) / 100);
      Leader->SetCurHp(static_cast<std::int64_t>(base));
    }
    co_await engine::NextFrame{};
  }
  if (!Leader) co_return;
  if (XUserModel::IsAnchorClient()) XPlayerFrame5Cmd::Ins().Send(XPlayerFrame5Cmd::EType::MianBao);
  Leader->Hurt(amount, HurtType::Heal, 0);
}

// Both parameters are taken by value so that they live in the coroutine through the wait; a
// reference to a caller's temporary would dangle.
engine::Routine PVPMgr::ITimeDo(float seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds{seconds};
  if (action) action();
}

TREVIK_REGISTER_COMPONENT(PVPMgr, "XGame.PVPMgr");

}  // namespace XGame
