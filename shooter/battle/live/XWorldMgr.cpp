/*
 * Runs the live-room world from creation to teardown and links the live-room layer to the battle
 * through three static hook objects. Awake installs the hooks and builds the models, Start
 * registers the notice handlers, and Update drives the models in a fixed order. ConnectGame opens
 * the link in a coroutine and signs in, with the world set as the socket's middleware for pings
 * and disconnects. ReleaseWorld closes the link first, then destroys the world object, and finally
 * clears battle state that is held outside it.
 */
#include "shooter/battle/live/XWorldMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Root.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/Transporter.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/cmd/XPoolFrameCmd.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/live/room/XRoomNotifyCmds.h"

namespace XGame {
namespace {

// The world's seeded generator.
class WorldRandom : public IRandomHook {
 public:
  std::int32_t Next() override { return Random::Next(); }
  int Range(int minInclusive, int maxExclusive) override { return Random::Range(minInclusive, maxExclusive); }
};

// The launcher's way to the world.
class WorldHook : public IWorldHook {
 public:
  void Release() override { XWorldMgr::ReleaseWorld(); }
  void ConnectGame() override {
    if (XWorldMgr* world = XWorldMgr::Ins()) {
      world->ConnectGame();
    } else {
      engine::Log::Error("the worldMgr.Ins = null");
    }
  }
  bool HasWorld() const override { return XWorldMgr::Ins() != nullptr; }
  void AddWorldMgr(engine::GameObject& world) override {
    // A repeated call on the same object keeps the existing world, so its models and link survive.
    if (!world.GetComponent<XWorldMgr>()) world.AddComponent<XWorldMgr>();
  }
  void DestroyWorld() override {
    // Destroys the object alone. The battle cleanup that follows the destruction in ReleaseWorld
    // does not run on this path.
    if (XWorldMgr* world = XWorldMgr::Ins()) engine::World::DestroyImmediate(world->gameObject());
  }
};

// An enemy of the battle as the viewer's "e1" shows it.
class FrameEnemy : public IFrameEnemy {
 public:
  // The reference is tested before each call, so damage, crit or kill commands do nothing once it
  // is empty.
  engine::Ref<Enemy> enemy;
  void ShowDamage(std::int64_t damage) override {
    if (enemy) enemy->ShowDamage(damage);
  }
  void ShowCrit(std::int64_t damage) override {
    if (enemy) enemy->ShowCrit(damage);
  }
  void SyncBeKilled() override {
    if (enemy) enemy->SyncBeKilled();
  }
};

// The live room's commands and queries reach the frame models here.
class FrameHook : public IFrameHook {
 public:
  bool HasAnchorModel() const override { return XAnchorFrameModel::Current() != nullptr; }
  // Takes ownership in both cases: the command is queued on the streamer's model or, without one,
  // handed back to the pool.
  void SendCmd(std::unique_ptr<XServerData::FrameCmd> cmd) override {
    if (XAnchorFrameModel* anchor = XAnchorFrameModel::Current()) {
      anchor->SendCmd(std::move(cmd));
    } else {
      XPoolFrameCmd::Ins().Recycle(std::move(cmd));
    }
  }
  void Sync() override {
    if (XAnchorFrameModel* anchor = XAnchorFrameModel::Current()) anchor->Sync();
  }
  void AddItems(const std::vector<QueryItem>& monsters, const std::vector<QueryItem>& mapitems) override {
    if (XAnchorFrameModel* anchor = XAnchorFrameModel::Current()) anchor->AddItems(monsters, mapitems);
  }
  void SetQueueLength(std::int32_t length) override { XFrameModel::QueueLength = length; }
  std::int32_t ViewerMonsterCount() const override { return XFrameModel::PMonsterNum; }
  std::int32_t ViewerPropCount() const override { return XFrameModel::PPropNum; }
  void OnFrame(const NotifyFrameSync& frame) override {
    // Uses Ins and not Current, so the frame is handed over whenever a viewer's model exists,
    // without asking which model is in use.
    if (XPlayerFrameModel* viewer = XPlayerFrameModel::Ins()) viewer->OnResp(frame);
  }
  // Each step may come up empty (no battle controller, no identity, no enemy component), and any
  // of them gives null. A hit returns the single m_enemy wrapper, which the next successful lookup
  // points at another enemy, so use the result before calling again.
  IFrameEnemy* GetEnemySync(std::int64_t syncId) override {
    PVPMgr* pvp = PVPMgr::Ins();
    XEnemySync* sync = pvp ? pvp->GetEnemySync(syncId) : nullptr;
    Enemy* enemy = sync ? sync->GetEnemy() : nullptr;
    if (!enemy) return nullptr;
    m_enemy.enemy = enemy;
    return &m_enemy;
  }
  void AddTeJi(std::int32_t id, float duration, bool isTimer) override { TeJiMgr::AddTeJi(id, duration, isTimer); }

 private:
  FrameEnemy m_enemy;
};

// The hooks hold plain pointers to these objects, which have static storage and therefore outlive
// each world.
WorldRandom g_random;
WorldHook g_world;
FrameHook g_frame;

}  // namespace

void XWorldMgr::InstallHooks() {
  LiveHooks::SetRandom(&g_random);
  LiveHooks::SetWorld(&g_world);
  LiveHooks::SetFrame(&g_frame);
}

// The launcher reaches the world factory from the start; the frame models' hooks come with
// the world.
TREVIK_BEFORE_SCENE_LOAD(InstallWorldHook, 0) { LiveHooks::SetWorld(&g_world); }

// Clears the frame and random hooks only while they are still the ones from here. The world hook
// stays installed, because the launcher needs it to add the next world. The models are members, so
// they are destroyed after this body, when Ins is already null.
XWorldMgr::~XWorldMgr() {
  if (ins != this) return;
  ins = nullptr;
  if (&LiveHooks::Frame() == &g_frame) LiveHooks::SetFrame(nullptr);
  if (&LiveHooks::Random() == &g_random) LiveHooks::SetRandom(nullptr);
}

// The order matters: Ins and the hooks are set before any model is constructed, and all six models
// exist before the first Init runs, so an Init can reach the world and its fellow models. The user
// model's routine starts last, once every model is initialised.
void XWorldMgr::Awake() {
  engine::Log::Warning("WorldMgr init");
  ins = this;
  InstallHooks();
  userModel = std::make_unique<XUserModel>();
  gameModel = std::make_unique<XGameModel>();
  anchorFrameModel = std::make_unique<XAnchorFrameModel>();
  playerFrameModel = std::make_unique<XPlayerFrameModel>();
  buffModel = std::make_unique<XBuffModel>();
  backPackageModel = std::make_unique<XBackPackageModel>();
  userModel->Init();
  gameModel->Init();
  anchorFrameModel->Init();
  playerFrameModel->Init();
  buffModel->Init();
  backPackageModel->Init();
  StartCoroutine(userModel->IUpdate());
}

void XWorldMgr::Start() {
  engine::Log::Warning("WorldMgr start");
  if (XNetSocketMgr* socket = XNetSocketMgr::Ins()) socket->Register(RoomNotifyCmds());
}

void XWorldMgr::Update() {
  userModel->Update();
  gameModel->Update();
  anchorFrameModel->Update();
  playerFrameModel->Update();
  buffModel->Update();
  backPackageModel->Update();
}

// Closes the link with the middleware still set, unlike DisconnectGame. OnDisconnected therefore
// checks whether the object is active.
void XWorldMgr::OnDisable() {
  if (XNetSocketMgr* socket = XNetSocketMgr::Ins()) socket->Disconnect(true);
}

void XWorldMgr::ConnectGame() {
  DisconnectGame();
  // DisconnectGame returns early while a link is not yet open, so a connection attempt still in
  // progress has to be stopped here. Otherwise two routines could run side by side and both sign
  // in.
  m_connect.Stop();
  m_connect = StartCoroutine(IConnect());
}

engine::Routine XWorldMgr::IConnect() {
  XNetSocketMgr* socket = XNetSocketMgr::Ins();
  if (!socket) {
    engine::Log::Error("no live-room socket manager: not connected");
    co_return;
  }
  // Set before the wait, so that the world already receives the socket's callbacks while the
  // connection is being made.
  socket->Middleware = this;
  co_await socket->IConnect();
  // The manager may have changed or gone while the routine was suspended, so it is fetched again.
  // Sign-in is sent only over a link that really opened.
  socket = XNetSocketMgr::Ins();
  if (socket && socket->Connected()) XLobbySigninCmd::New()->Send();
}

void XWorldMgr::DisconnectGame() {
  XNetSocketMgr* socket = XNetSocketMgr::Ins();
  if (!socket || !socket->Connected()) return;
  // Cleared before closing, so the close cannot come back through OnDisconnected, which would
  // finish the game and go to the home scene.
  socket->Middleware = nullptr;
  socket->Disconnect(true);
}

// Also works without a world: the link and object steps are skipped, and the rest of the cleanup
// still runs.
void XWorldMgr::ReleaseWorld() {
  XWorldMgr* world = ins;
  engine::Log::Warning("release world1");
  // Must come before the destruction, since an open link would otherwise keep a middleware pointer
  // to a destroyed world.
  if (world) world->DisconnectGame();
  engine::Log::Warning("release world1-1");
  // The models go with the object; nothing of the world is touched after this.
  if (world) engine::World::DestroyImmediate(world->gameObject());
  engine::Log::Warning("release world1-2");
  if (engine::ui::Root::Exists()) {
    // The screens are hidden, not destroyed. Exists is asked first, so that the root is used only
    // when there is one.
    for (const auto& child : engine::ui::Root::Instance()->children()) child->SetVisible(false);
  }
  engine::Log::Warning("release world2");
  GameData::ClearRole();
  if (PVPMgr* pvp = PVPMgr::Ins()) pvp->LeaderDie();
  if (CoreHooks::clearUIByChangeScene) CoreHooks::clearUIByChangeScene();
  engine::Log::Warning("release world3");
  ModelHelper::ClearBattleData();
  if (HudHooks::Hud().HasFUI()) HudHooks::Hud().ClearListeners();
  // The frame models went with the world: their shared counters are cleared here.
  XFrameModel::syncPropIds.clear();
  // These counts are static and would otherwise carry over into the next battle, as if its field
  // already held viewer units.
  XFrameModel::PMonsterNum = 0;
  XFrameModel::PPropNum = 0;
  engine::Log::Warning("release world4");
  GameMgr::FinishCurrentGame();
  engine::Log::Warning("release world5");
  BuffMgr::Release();
  TeJiMgr::Reset();
  Transporter::Release();
  engine::Log::Warning("release world6");
  // Guarantees a null Ins on return, even if the destructor has not cleared it.
  ins = nullptr;
}

// Tests before it waits, so an existing controller is handled without losing a frame. Otherwise it
// looks again each frame, with no time limit, for as long as the routine runs.
engine::Routine XWorldMgr::WaitPVPMgr() {
  while (!PVPMgr::Ins()) co_await engine::NextFrame{};
  PVPMgr::Ins()->LeaderDie();
}

void XWorldMgr::OnPing() { XPingCmd::SendPing(); }

void XWorldMgr::OnDisconnected() {
  // An inactive world ignores the event, so a disconnect caused by OnDisable does not end the game
  // or lead back to the home scene.
  if (!gameObject()->activeInHierarchy()) return;
  GameMgr::FinishCurrentGame();
  engine::Log::Warning("back game main ");
  // While the game model is the session, this reaches XGameModel::BackMain, which passes it to the
  // registered screens.
  LiveHooks::Session().BackMain();
}

}  // namespace XGame
