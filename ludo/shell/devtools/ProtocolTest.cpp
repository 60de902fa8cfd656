#include "ludo/shell/devtools/ProtocolTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Settings.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/devtools/ProxyClient.h"
#include "ludo/shell/devtools/ProxyServer.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/director.h"

namespace Tessaro::TrevikGame {

std::string ProtocolTest::PROXYCLIENT_IP = TREVIK_LUDO_PROXY_SERVER;

namespace {

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

void Put(const engine::Ref<engine::CanvasTextInput>& field, std::string text) {
  if (field) field->SetText(std::move(text));
}

std::string TextOf(const engine::Ref<engine::CanvasTextInput>& field) { return field ? field->text() : std::string(); }

}  // namespace

ProtocolTest::ProtocolTest() {
  RegisterMessage("Send", [this](const std::string&) { Send(); });
  RegisterMessage("StartServer", [this](const std::string&) { StartServer(); });
  RegisterMessage("StartClient", [this](const std::string&) { StartClient(); });
  RegisterMessage("Back", [this](const std::string&) { Back(); });
}

void ProtocolTest::Awake() {
  Put(ui_method, "getCode");
  Put(ui_callback, "getCodeCallback");
  Put(ui_send, "{}");
  engine::Ref<ProtocolTest> self(this);
  m_events += GameCenterWrapper::NativeProtocolCallbackEvent().Connect(
      [self](const std::string& method, const std::string& parms) {
        if (!self) return;
        self->Later([self, method, parms] {
          Logger::info("NativeProtocolCallbackEvent " + method + " " + parms);
          Put(self->ui_recv, method + "\n" + parms);
        });
      });
  m_events += GameCenterWrapper::NativeProtocolCallEvent().Connect(
      [self](const std::string& method, const std::string& callback, const std::string& parms) {
        if (!self) return;
        self->Later([self, method, callback, parms] {
          Put(self->ui_method, method);
          Put(self->ui_callback, callback);
          Put(self->ui_send, parms);
        });
      });
  m_events += ProxyServer::OnStart().Connect([self](const std::string& address) {
    if (!self) return;
    self->Later([self, address] {
      Show(self->no_connect, false);
      Show(self->server_on, true);
      if (self->server_adr) self->server_adr->text = address;
    });
  });
  m_events += ProxyServer::OnConnect().Connect([self](const std::string& text) {
    if (!self) return;
    self->Later([self, text] {
      Show(self->no_connect, false);
      Show(self->server_on, true);
      if (self->server_adr) self->server_adr->text = text + "Connected";
    });
  });
  m_events += ProxyClient::OnConnect().Connect([self](const std::string&) {
    if (!self) return;
    self->Later([self] { Show(self->no_connect, false); });
  });
  Show(server_on, false);
  const bool android = engine::Settings::application().platform == engine::RuntimePlatform::Android;
  Show(btnServerStart, android);
  Show(btnClientConnect, !android);
}

void ProtocolTest::Update() {
  if (!lateAction) return;
  std::function<void()> action = std::move(lateAction);
  lateAction = nullptr;
  action();
}

void ProtocolTest::OnDestroy() { m_events.Clear(); }

void ProtocolTest::Send() {
  GameCenterWrapper::NativeProtocol(TextOf(ui_method), TextOf(ui_send), [](const JsonValue&) {});
}

void ProtocolTest::StartServer() { GameCenterWrapper::UseProxy(true); }

void ProtocolTest::StartClient() { GameCenterWrapper::UseProxy(false); }

void ProtocolTest::Back() { cc::director::loadScene("GameLaunch", nullptr); }

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::ProtocolTest, "Tessaro.TrevikGame.ProtocolTest",
                          .Field("ui_method", &Tessaro::TrevikGame::ProtocolTest::ui_method)
                          .Field("ui_callback", &Tessaro::TrevikGame::ProtocolTest::ui_callback)
                          .Field("ui_send", &Tessaro::TrevikGame::ProtocolTest::ui_send)
                          .Field("ui_recv", &Tessaro::TrevikGame::ProtocolTest::ui_recv)
                          .Field("no_connect", &Tessaro::TrevikGame::ProtocolTest::no_connect)
                          .Field("server_on", &Tessaro::TrevikGame::ProtocolTest::server_on)
                          .Field("btnServerStart", &Tessaro::TrevikGame::ProtocolTest::btnServerStart)
                          .Field("btnClientConnect", &Tessaro::TrevikGame::ProtocolTest::btnClientConnect)
                          .Field("server_adr", &Tessaro::TrevikGame::ProtocolTest::server_adr));
