// The module as the simulator's tests load it: libtrevik.so's libraries and a persistent
// object "HostSimProbe" that stands in for a game talking to the host: its string message
// "Ask" (a method name) makes a game-center request with a numbered callback name, and it
// logs every host callback as "probe received CALLBACK PARAMETERS".

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/World.h"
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

}  // namespace

TREVIK_BEFORE_SCENE_LOAD(HostSimProbeStartup, 100) {
  auto* go = engine::GameObject::Create("HostSimProbe");
  engine::World::DontDestroyOnLoad(go);
  go->AddComponent<HostSimProbe>();
}
