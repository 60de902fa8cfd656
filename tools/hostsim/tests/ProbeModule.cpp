// The module as the simulator's tests load it: libtrevik.so's libraries and a persistent
// object "HostSimProbe" that stands in for a game talking to the host: its string message
// "Ask" (a method name) makes a game-center request with a numbered callback name, and it
// logs every host callback as "probe received CALLBACK PARAMETERS"; "ShowClipboard" logs the
// clipboard's text as "probe clipboard TEXT". It also logs the touches of
// every frame that has any ("probe touches ID PHASE X,Y ..." at host points) and what a pinch,
// a one-finger pan and a two-finger pan report while they execute and when they end.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Clipboard.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/World.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace {

class HostSimProbe : public engine::Component {
 public:
  void Awake() override {
    RegisterMessage("Ask", [this](const std::string& method) {
      Norbrix::GameCenterBridge::NativeProtocol(method, "probe_" + std::to_string(++asked_), "{}", "Bridge");
    });
    RegisterMessage("ShowClipboard", [](const std::string&) {
      engine::Log::Info("probe clipboard " + engine::Clipboard::Get());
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

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

class HostSimTouchProbe : public engine::Component {
 public:
  void Awake() override {
    using namespace engine::input;
    one_.maximumTouches = 1;
    two_.minimumTouches = 2;
    Watch(pinch_, "pinch", [this] { return Number(pinch_.scaleMultiplier()); });
    Watch(one_, "pan", [this] { return Number(one_.deltaX()) + "," + Number(one_.deltaY()); });
    Watch(two_, "two-finger pan", [this] { return Number(two_.deltaX()) + "," + Number(two_.deltaY()); });
  }
  void Update() override {
    using namespace engine::input;
    static const char* const kPhases[] = {"began", "moved", "stationary", "ended"};
    if (Input::touchCount() == 0) return;
    std::string line = "probe touches";
    for (const Touch& t : Input::touches()) {
      const glm::vec2 at = Input::ScreenToHost(t.position);
      line += " " + std::to_string(t.fingerId) + " " + kPhases[static_cast<int>(t.phase)] + " " + Number(at.x) + "," +
              Number(at.y);
    }
    engine::Log::Info(line);
  }

 private:
  template <class F>
  void Watch(engine::input::GestureRecognizer& r, std::string name, F value) {
    using engine::input::GestureState;
    connections_ += r.stateUpdated().Connect([name, value](engine::input::GestureRecognizer& g) {
      if (g.state() == GestureState::Executing) engine::Log::Info("probe " + name + " executing " + value());
      if (g.state() == GestureState::Ended) engine::Log::Info("probe " + name + " ended");
    });
    engine::input::GestureService::Register(r);
  }

  engine::input::PinchGestureRecognizer pinch_;
  engine::input::PanGestureRecognizer one_, two_;
  engine::Connections connections_;
};

}  // namespace

TREVIK_BEFORE_SCENE_LOAD(HostSimProbeStartup, 100) {
  auto* go = engine::GameObject::Create("HostSimProbe");
  engine::World::DontDestroyOnLoad(go);
  go->AddComponent<HostSimProbe>();
  go->AddComponent<HostSimTouchProbe>();
}
