#include "shooter/core/ShooterSession.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "shooter/core/App.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/XResources.h"
#include "shooter/core/services/XSdkMgr.h"

namespace XGame {
namespace {

struct State {
  bool live = false;
  std::uint64_t ended = 0;
  // The roots kept across scene loads, in the order they were kept.
  std::vector<engine::Ref<engine::GameObject>> kept;
  engine::Connection release;
  engine::CancellationTokenSource cancel;
};

State& S() {
  static State state;
  return state;
}

// One step of the end; a failing one is logged and the next one runs.
void Step(const char* name, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("the shooter's session end, ") + name + ": " + e.what());
  } catch (...) {
    engine::Log::Error(std::string("the shooter's session end, ") + name + ": an unknown exception");
  }
}

}  // namespace

void ShooterSession::Begin() {
  State& s = S();
  if (s.live) return;
  s.live = true;
  s.release = Norbrix::GameCenterBridge::OnGameReleaseEvent().Connect([] { End(); });
  engine::Log::Info("the shooter's session begins");
}

std::uint64_t ShooterSession::Ended() { return S().ended; }

engine::CancellationToken ShooterSession::Token() { return S().cancel.Token(); }

void ShooterSession::KeepAcrossLoads(engine::GameObject* go) {
  if (!go) return;
  engine::World::DontDestroyOnLoad(go);  // the root moves to the scene that outlives loads
  engine::GameObject* root = go;
  while (root->parent()) root = root->parent();
  std::vector<engine::Ref<engine::GameObject>>& kept = S().kept;
  std::erase_if(kept, [root](const engine::Ref<engine::GameObject>& k) { return !k || k.get() == root; });
  kept.emplace_back(root);
}

void ShooterSession::End() {
  State& s = S();
  if (!s.live) return;
  s.live = false;
  ++s.ended;
  s.release.Disconnect();
  engine::Log::Warning("the shooter's session ends with the game's release");
  // The waits given the token end in the next frame; the next session has a token of its own.
  Step("the timed waits", [&s] { std::exchange(s.cancel, engine::CancellationTokenSource()).Cancel(); });
  const std::vector<engine::Ref<engine::GameObject>> kept = std::move(s.kept);
  s.kept.clear();
  Step("the main-server link", [] {
    if (MainClient* client = MainClient::Ins()) client->EndSession();
  });
  Step("the quit notice", [&kept] {
    for (const engine::Ref<engine::GameObject>& go : kept) engine::World::RunQuit(go.get());
  });
  // While the windows that wait for a purchase still live: each hears that it ended.
  Step("the purchases", [] { XSdkMgr::EndSession(); });
  Step("the screens", [] {
    if (CoreHooks::endSession) CoreHooks::endSession();
  });
  // No other game runs at the release: every tween left is one of the shooter's windows.
  Step("the tweens", [] { engine::Tweens::KillAll(); });
  Step("the UI packages", [] { XResources::RemovePackages(); });
  Step("the sounds", [] { SoundHelper::EndSession(); });
  Step("the kept objects", [&kept, &s] {
    // With those kept while the session ended (a quit notice may make a manager to save).
    std::vector<engine::Ref<engine::GameObject>> all = kept;
    all.insert(all.end(), s.kept.begin(), s.kept.end());
    s.kept.clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (*it) engine::World::DestroyImmediate(it->get());
    }
  });
  Step("the player data", [] { App::SaveData(); });
  // Another device's sign-in ended that session's account; the next session signs in anew.
  Step("the account", [] { GameData::OtherLogin() = false; });
}

}  // namespace XGame
