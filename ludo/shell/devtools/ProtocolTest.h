#pragma once
// The component of the test scene "ProtocolTest", the developer's surface of the bridge
// proxy (reached from the stand-alone start window's "btn_sdk_test"): a method, a callback and
// a parameters field to send a host request with, a field that shows the last host callback,
// and buttons that make the wrapper run the proxy as server (on the device) or as client (on
// the desktop). Every wrapper and proxy event is shown in the next frame; a newer event
// replaces one not shown yet.
//
// The buttons send the messages "Send", "StartServer", "StartClient" and "Back" to the
// scene's "Canvas". Main thread only.

#include <functional>
#include <string>

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasTextInput.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace Tessaro::TrevikGame {

class ProtocolTest : public engine::Component {
 public:
  // The proxy server's address the client connects to (a build setting).
  static std::string PROXYCLIENT_IP;

  engine::Ref<engine::CanvasTextInput> ui_method, ui_callback, ui_send, ui_recv;
  engine::Ref<engine::GameObject> no_connect, server_on, btnServerStart, btnClientConnect;
  engine::Ref<engine::CanvasText> server_adr;

  ProtocolTest();
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The buttons.
  void Send();
  void StartServer();
  void StartClient();
  void Back();

 private:
  void Later(std::function<void()> action) { lateAction = std::move(action); }

  std::function<void()> lateAction;
  engine::Connections m_events;
};

}  // namespace Tessaro::TrevikGame
