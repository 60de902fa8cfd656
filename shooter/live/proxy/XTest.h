#pragma once
// The phone's proxy scene: starts the proxy server and performs each relayed host call
// through the real host, sending the answer back. Development builds only; main thread.

#include <string>

#include "engine/canvas/CanvasLayoutGroup.h"
#include "engine/canvas/CanvasText.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/proxy/ProxySocket.h"

namespace XGame {

class XTest : public GameBehaviour, public IProxyHandler {
 public:
  static constexpr const char* kLauncherScene = "GameLauncher";

  engine::Ref<engine::CanvasText> m_logText;
  engine::Ref<engine::CanvasLayoutGroup> m_group;
  engine::Ref<engine::GameObject> m_hintPanel;

  void OnClick();
  void OnEnterGame();
  void OnEnterTest();
  // Logs "<proxy> {text}" and adds the text as a new line of m_logText.
  void RefreshText(const std::string& text);

  void OnStart(const std::string& text) override;
  void OnConnect(const std::string& text) override;
  void OnMessage(const std::string& text) override;
};

}  // namespace XGame
