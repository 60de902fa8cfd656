/*
 * Holds the one live App object and connects engine events to the game's session, saving and
 * login. Awake claims the live slot and connects the scene and GUI handlers; OnDestroy disconnects
 * them and frees the slot. Player data is saved when focus is lost and once more at quit. A login
 * result is either stored at once or, when a client exists, first bound to the account by a
 * coroutine that decides what to store.
 */
#include "shooter/core/App.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/imgui/Gui.h"
#include "engine/scene/SceneManager.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/StatisticalHelper.h"

namespace XGame {
namespace {

engine::Ref<App>& Live() {
  static engine::Ref<App> live;
  return live;
}

// Whether the frame ran in this process: its player data is saved at quit.
bool& FrameRan() {
  static bool ran = false;
  return ran;
}

// The hook is optional, and an empty value clears the stored account.
void ClearOtherAccount() {
  if (CoreHooks::setOtherAccountInfo) CoreHooks::setOtherAccountInfo(std::nullopt);
}

}  // namespace

TREVIK_ON_QUIT(ShooterAppQuit, 0) { App::SaveData(); }

void App::SaveData() {
  if (!FrameRan()) return;
  // Reset before saving, so a second call does nothing until Awake runs again.
  FrameRan() = false;
  GameData::Save();
}

App* App::Ins() { return Live().get(); }

// Every type other than "gamecenter" gets the "GP-" prefix: uid 42 becomes GC-42 or GP-42.
std::string App::AccountId(const SdkLoginInfo& info) {
  return (info.cur_login_type == "gamecenter" ? "GC-" : "GP-") + info.cur_uid;
}

void App::Awake() {
  fontStyle = FontStyle{false, glm::vec3(1.0f, 0.0f, 0.0f), 30};
  // A second App destroys its own object and leaves before it starts a session or connects
  // handlers.
  if (Live() && Live().get() != this) {
    engine::World::Destroy(gameObject());
    return;
  }
  Live() = this;
  FrameRan() = true;
  ShooterSession::Begin();
  DataPath = engine::Settings::application().persistentDataPath;
  LuaPath = DataPath + "/lua/";
  engine::Log::Info("LuaPath ：" + LuaPath);
  sceneLoaded_ = engine::SceneManager::sceneLoaded().Connect([](engine::Scene, engine::LoadSceneMode) {
    GameBehaviour::Clear();
    (void)engine::SceneManager::UnloadUnusedAssets();
  });
  guiPass_ = engine::imgui::GuiPass::Add(*this, [this] { OnGUI(); });
}

void App::OnGUI() {
  if (!IsDebug) return;
  // Adding 0.5 rounds to nearest: 0.5 gives 128 and 1.0 gives 255.
  const auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  engine::imgui::Style style;
  style.fontSize = fontStyle.fontSize;
  style.color = {channel(fontStyle.color.r), channel(fontStyle.color.g), channel(fontStyle.color.b)};
  style.box = fontStyle.background;
  engine::imgui::Gui::Label({0, 0, 80, 30}, "FPS:" + std::to_string(FPS), style);
}

void App::Start() { engine::Settings::screen().sleepTimeoutNever = true; }

void App::Update() {
  // Unscaled time keeps the count right when the game is slowed or paused.
  t += static_cast<float>(engine::Time::unscaledDeltaTime());
  frames += 1;
  if (t >= 1.0f) {
    FPS = frames;
    frames = 0;
    t = 0.0f;
  }
}

void App::OnApplicationFocus(bool focused) {
  if (Ins() != this) return;
  if (focused) {
    StatisticalHelper::IsShowAd() = false;
    OnGainFocus.Raise();
    return;
  }
  StatisticalHelper::Logout();
  OnLoseFocus.Raise();
  // Saved after the handlers have run, so their changes are included.
  GameData::Save();
}

void App::OnDestroy() {
  sceneLoaded_.Disconnect();
  guiPass_.Disconnect();
  // A destroyed duplicate must not clear the slot of the live App.
  if (Live().get() == this) Live() = nullptr;
}

bool App::OpenStoreURL(const std::string& url) {
  if (engine::Application::OpenURL(url)) return true;
  engine::Log::Warning("无法打开商店地址");
  return false;
}

bool App::CheckLua(const std::string&) const { return false; }

void App::LoginResult(const SdkLoginInfo& info) {
  if (!info.cur_is_succeed) {
    ClearOtherAccount();
    GameData::LastLoginID("");
    GameData::LastLoginName("");
    return;
  }
  if (!MainClient::Ins()) {
    GameData::LastLoginName(info.cur_name);
    GameData::LastLoginID(AccountId(info));
    ClearOtherAccount();
  } else {
    (void)LoginAsync(info);
  }
  // Set without waiting for the bind to be answered.
  GameData::HasLogin(true);
}

// Takes info by value, because the coroutine can outlive the caller's argument.
engine::Task<> App::LoginAsync(SdkLoginInfo info) {
  const std::string id = AccountId(info);
  MainClient* client = MainClient::Ins();
  if (!client) co_return;
  auto bind = client->IBind(id, true);
  const auto result = co_await bind;
  // Without an answer the previous login stays as it was.
  if (!result.answered) {
    engine::Log::Warning("绑定没有回复，保留上次登录");
    co_return;
  }
  // A true value leaves the last login alone and offers the account through the hook and the tips
  // event; false makes it the last login.
  if (result.value) {
    if (CoreHooks::setOtherAccountInfo) CoreHooks::setOtherAccountInfo(OtherAccountInfo{id, info.cur_name, false});
    MainContainer::Instance().Bus().Publish(ShowOtherAccountTips{});
    co_return;
  }
  GameData::LastLoginID(id);
  GameData::LastLoginName(info.cur_name);
}

}  // namespace XGame
