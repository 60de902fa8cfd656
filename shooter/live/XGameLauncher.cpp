/*
 * Drives the start of the shooter as one coroutine that spans many frames, while the component's
 * callbacks and static functions prepare it or signal to it. Awake settles isFirst before Start
 * begins the coroutine, so Launcher can rely on it. WorldDestory is the stop signal: ReleaseGame
 * sets it, and the coroutine polls it at its checkpoints. The window flag ties the loading mask to
 * this launcher, so its destruction takes the mask down.
 */
#include "shooter/live/XGameLauncher.h"

#include "engine/content/ContentSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/Root.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/live/cmd/XHttpCmd.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/XVersion.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/live/sdk/GameCenterWrapper.h"
#include "shooter/live/sdk/HostCmds.h"
#include "shooter/live/sdk/SdkManager.h"

namespace XGame {

void XGameLauncher::Awake() {
  engine::Log::Warning(engine::text::Format("[Korvant] ScriptVersion {0}", XVersion::version));
  SdkManager::getInstance().init();
  SdkManager::getInstance().Register(std::make_shared<XGameBarrageNotifyCmd>());
  ShooterSession::Begin();  // after the host SDK's release handler: the world goes first
  auto& world = LiveHooks::World();
  // The existence of a world tells a first start from a relaunch. Launcher reads the same flag
  // later to decide whether the UI packages are loaded.
  isFirst = !world.HasWorld();
  if (isFirst) return;
  world.DestroyWorld();
  if (engine::ui::Root::Exists()) {
    for (const auto& child : engine::ui::Root::Instance()->children()) child->SetVisible(false);
  }
  GameData::ClearRole();
}

void XGameLauncher::Start() { StartCoroutine(Launcher()); }

void XGameLauncher::OnDestroy() {
  if (!window) return;
  // Cleared before the call, so the mask is hidden once, and only by the launcher that showed it.
  window = false;
  LiveHooks::Ui().HideLoadingMask();
}

bool XGameLauncher::Destroyed() {
  // After a release the short circuit skips GameCenterWrapper::init. A false from init ends the
  // sequence in the same way as a release.
  if (!WorldDestory && GameCenterWrapper::init()) return false;
  engine::Log::Warning("[Korvant] world destroy.");
  return true;
}

engine::Routine XGameLauncher::Launcher() {
  if (isFirst) {
    engine::Log::Info("game launcher  load package--------");
    auto init = engine::ContentSystem::InitializeAsync(true);
    co_await init;
    co_await XResources::AddPackage("UI/Common", "Common");
    co_await XResources::AddPackage("UI/Menu", "Menu");
    co_await XResources::AddPackage("UI/Main", "Main");
    co_await XResources::AddPackage("UI/ChooseRole", "ChooseRole");
  }
  {
    auto version = engine::ContentSystem::LoadAssetAsync<std::string>(
        XResources::Address(XResources::Kind::Text, "ResVersion"));
    co_await version;
    // A failed load does not stop the start: resVersion keeps its previous value and the sequence
    // goes on.
    if (version.Status() == engine::AsyncOperationStatus::Succeeded) {
      XVersion::resVersion = version.Result();
    } else {
      engine::Log::Error("[Korvant] the text asset ResVersion is missing");
    }
  }
  engine::Log::Warning(engine::text::Format("[Korvant] ResVersion {0}", XVersion::resVersion));
  engine::Log::Info("add mgr --------");
  // A release during the waits above must stop here, before the managers are added to the world
  // object.
  if (WorldDestory) {
    engine::Log::Warning("[Korvant] world destroy.");
    co_return;
  }
  engine::GameObject* world = m_world ? m_world.get() : gameObject();
  LiveHooks::World().AddWorldMgr(*world);
  world->AddComponent<XNetSocketMgr>();
  world->AddComponent<MockMgr>();
  LiveHooks::Ui().ShowLoadingMask();
  window = true;
  // Both loads are started without being awaited, so they run alongside the rest of the sequence;
  // the members hold their handles.
  roles_ = XResources::LoadMouldAsync("Roles/1");
  monsters_ = XResources::LoadMouldAsync("Monsters/1");
  if (Destroyed()) co_return;
  // Cleared before the request goes out, so a Ready left over from an earlier session cannot end
  // the wait below at once.
  LiveHooks::Room().SetReady(false);
  std::make_shared<XGetGameConfigsSdkCmd>()->Send();
  // A release during the host chain ends the wait as well.
  while (!LiveHooks::Room().Ready() && !WorldDestory) co_await engine::NextFrame{};
  if (!WorldDestory) engine::Log::Warning("Game is Ready");
  if (Destroyed()) co_return;
  auto& hook = LiveHooks::World();
  if (!hook.HasWorld()) {
    engine::Log::Error("the worldMgr.Ins = null");
    LiveHooks::Ui().BackGameLauncher();
  } else if (LiveHooks::Room().Env() != 0) {
    hook.ConnectGame();
  } else {
    RoomSession::LoadScene("Scenes/test_room");
  }
}

std::string XGameLauncher::StartLanguage(const std::string& code) {
  if (code == "zh-CN") return "ChineseSimplified";
  if (code == "zh-TW") return "ChineseTraditional";
  return "English";
}

void XGameLauncher::configResult(const nlohmann::json& infos) {
  if (infos.is_null()) return;
  const auto it = infos.find("language");
  // A missing or non-string language becomes "", which StartLanguage turns into "English".
  const std::string language = it != infos.end() && it->is_string() ? it->get<std::string>() : std::string();
  engine::Log::Info("sdk 返回语言：" + language);
  startLanguage = StartLanguage(language);
}

void XGameLauncher::ReleaseGame() {
  XHttpCmdBase::EndSession();  // what the released session asked lands in no later one
  XGameLauncher* launcher = engine::World::FindObjectOfType<XGameLauncher>(true);
  // Set before the world is released, so a coroutine still waiting sees the stop at its next
  // check.
  if (launcher) launcher->WorldDestory = true;
  auto& world = LiveHooks::World();
  if (world.HasWorld()) {
    world.Release();
  } else if (launcher) {
    engine::World::Destroy(launcher);
  }
}

TREVIK_REGISTER_COMPONENT(XGameLauncher, "XGame.XGameLauncher", .Field("m_world", &XGameLauncher::m_world));

}  // namespace XGame
