// Extra parts of the module build that the simulator's tests load instead of libtrevik.so:
//
// - a persistent object "HostSimProbe" whose string message "Ask" (method name) makes a
//   game-center request with a numbered callback name, and which logs every host callback as
//   "probe received CALLBACK PARAMETERS";
// - stand-in game-scene and unload tasks for the loader: a game load reports progress 0.5
//   and 1 on two frames, then fails when its entry scene is "Fail" and completes otherwise;
//   an unload after a completed game load tells the host that the scene is unloaded.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/World.h"
#include "host/GameCenterBridgeDelegate.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/SceneLoadTaskBase.h"
#include "host/SceneLoaderManager.h"
#include "host/TrevikThread.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace {

class HostSimProbe : public engine::Component {
 public:
  void Awake() override {
    RegisterMessage("Ask", [this](const std::string& method) {
      Norbrix::GameCenterBridge::NativeProtocol(method, "probe_" + std::to_string(++asked_), "{}", "Bridge");
    });
    callbacks_ = Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
        [](const std::string& method, const std::string& parameters) {
          engine::Log::Info("probe received " + method + " " + parameters);
        });
  }
  void OnDestroy() override { callbacks_ = {}; }

 private:
  int asked_ = 0;
  engine::Connection callbacks_;
};

bool g_gameShown = false;

class ProbeGameTask : public Lumo::SceneLoadTaskBase {
 public:
  ProbeGameTask(int32_t sequence, std::string entryScene)
      : SceneLoadTaskBase(sequence), entryScene_(std::move(entryScene)) {
    SetContext("ProbeGameTask");
  }
  Lumo::SceneTaskKind Kind() const override { return Lumo::SceneTaskKind::GameScene; }
  void Start() override {
    SceneLoadTaskBase::Start();
    Step(0);
  }

 private:
  void Step(int step) {
    std::weak_ptr<SceneLoadTaskBase> weak = shared_from_this();
    TrevikThread::executeInUpdate([weak, step] {
      auto self = std::static_pointer_cast<ProbeGameTask>(weak.lock());
      if (!self || self->State() != Lumo::SceneLoadingState::Loading) return;
      if (step < 2) {
        Lumo::GameCenterBridgeDelegate::GameLoadProgress(step == 0 ? 0.5f : 1.0f);
        self->Step(step + 1);
      } else if (self->entryScene_ == "Fail") {
        Lumo::GameCenterBridgeDelegate::GameLoadFailed();
        self->Fail();
      } else {
        g_gameShown = true;
        Lumo::GameCenterBridgeDelegate::GameLoadCompleted();
        self->Done();
      }
    });
  }
  std::string entryScene_;
};

class ProbeUnloadTask : public Lumo::SceneLoadTaskBase {
 public:
  ProbeUnloadTask(int32_t sequence, bool forced) : SceneLoadTaskBase(sequence, forced) {
    SetContext("ProbeUnloadTask");
  }
  Lumo::SceneTaskKind Kind() const override { return Lumo::SceneTaskKind::Unload; }
  void Start() override {
    SceneLoadTaskBase::Start();
    if (g_gameShown) {
      g_gameShown = false;
      Lumo::LuAvatarBridgeDelegate::SceneUnloaded();
    }
    Done();
  }
};

}  // namespace

TREVIK_BEFORE_SCENE_LOAD(HostSimProbeStartup, 100) {
  auto* go = engine::GameObject::Create("HostSimProbe");
  engine::World::DontDestroyOnLoad(go);
  go->AddComponent<HostSimProbe>();

  auto& factory = Lumo::SceneLoaderManager::factory();
  factory.gameScene = [](int32_t sequence, const std::string&, const std::string&, const std::string& entryScene,
                         const std::optional<std::string>&) {
    return std::make_shared<ProbeGameTask>(sequence, entryScene);
  };
  factory.gameSceneType = std::type_index(typeid(ProbeGameTask));
  factory.unload = [](int32_t sequence, bool forced) { return std::make_shared<ProbeUnloadTask>(sequence, forced); };
  g_gameShown = false;
}
