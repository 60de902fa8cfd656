/*
 * Relays host calls to the phone and matches the answers to their callbacks by number. The socket,
 * the counter and the callback map are static, while the component on the kept host object is the
 * handler the socket reports to. StartClient opens the link, OnConnect sends the pairing text, and
 * from then on Send files a callback that OnMessage takes out again.
 */
#include "shooter/live/proxy/ProxyClient.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/records/ProxyRecords.h"

namespace XGame {
namespace {

constexpr const char* kHost = "XProxyClient";
constexpr std::int32_t kFirstIdBound = 50188;

ProxyClient* ClientComponent() {
  engine::GameObject* host = engine::GameObject::Find(kHost);
  if (!host) {
    host = engine::GameObject::Create(kHost);
    ShooterSession::KeepAcrossLoads(host);
  }
  if (auto* client = host->GetComponent<ProxyClient>()) return client;
  return host->AddComponent<ProxyClient>();
}

class Relay final : public IProxyRelay {
 public:
  void StartClient() override { ProxyClient::StartClient(); }
  void Send(const std::string& method, const std::string& params, SdkCallback callback) override {
    ProxyClient::Send(method, params, std::move(callback));
  }
};

}  // namespace

IProxyRelay& ProxyClient::Relay() {
  // The word class is needed: inside this method the plain name Relay means the method itself.
  static class Relay relay;
  return relay;
}

void ProxyClient::StartClient() {
  ProxyClient* handler = ClientComponent();
  // A socket that is not connected is replaced below; callbacks still waiting in the map are kept.
  if (clientSocket && clientSocket->IsConnected()) return;
  if (pairingText.empty()) engine::Log::Error("<proxyclient> no pairing text is set: the phone will refuse us");
  clientSocket = std::make_unique<ProxySocket>(MobileIP, port, handler);
}

void ProxyClient::Send(const std::string& name, const std::string& args, SdkCallback callback) {
  // 0 stands for no number drawn yet. After a draw of 700 the calls go out as 700, 701 and so on.
  if (proxyMsgID == 0) proxyMsgID = LiveHooks::Random().Range(0, kFirstIdBound);
  ReqProxyMsg msg;
  msg.id = proxyMsgID++;
  msg.name = name;
  msg.args = args;
  callbackMap[msg.id] = std::move(callback);
  if (clientSocket) clientSocket->Send(msg.ToJson());
}

void ProxyClient::Close() {
  if (clientSocket) clientSocket->Close();
}

void ProxyClient::OnStart(const std::string& text) {
  engine::Log::Warning(engine::text::Format("<proxyclient> start {0}", text));
}

void ProxyClient::OnConnect(const std::string& text) {
  engine::Log::Warning(engine::text::Format("<proxyclient> connect {0}", text));
  // Sent bare, not as a ReqProxyMsg, because the server compares the whole first message with its
  // own text.
  if (clientSocket) clientSocket->Send(pairingText);
}

void ProxyClient::OnMessage(const std::string& text) {
  RespProxyMsg msg;
  if (!msg.Unpack(text)) return;  // logged by the record layer
  const auto it = callbackMap.find(msg.id);
  if (it == callbackMap.end()) {
    engine::Log::Error(engine::text::Format("<proxyclient> resp {0} don't impl", MaskCredentials(text)));
    return;
  }
  // Taken out of the map before it runs, so the callback may call Send or clear the map, and a
  // second answer with this id finds no entry.
  const SdkCallback callback = std::move(it->second);
  callbackMap.erase(it);
  if (callback) callback(msg.resp);
}

void ProxyClient::OnDestroy() {
  // The static socket holds a raw pointer to its handler, so it must go with that component;
  // another instance leaves it alone.
  if (clientSocket && clientSocket->m_handler == this) clientSocket.reset();
}

void ProxyClient::ResetForTesting() {
  clientSocket.reset();
  proxyMsgID = 0;
  callbackMap.clear();
}

TREVIK_REGISTER_COMPONENT(ProxyClient, "XGame.ProxyClient");

}  // namespace XGame
