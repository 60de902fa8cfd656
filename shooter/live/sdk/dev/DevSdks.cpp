/*
 * Start-up registration gives SdkManager its chooser, the proxy SDK its relay and the core a hook
 * for simulated notices. A simulated notice then enters through SdkManager::Mock, which passes it
 * to the native callback if the bridge SDK is current and otherwise to the current SDK's own mock.
 * The proxy SDK keeps its relay in one file-wide pointer, so SetRelay has to run before init_sdk
 * or request can reach a peer.
 */
#include "shooter/live/sdk/dev/DevSdks.h"

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/records/HostPayloads.h"
#include "shooter/live/proxy/ProxyClient.h"
#include "shooter/live/sdk/GameCenterWrapper.h"
#include "shooter/live/sdk/SdkManager.h"

namespace XGame {
namespace {

// Constant-initialised, so the value that kRegistered stores during start-up is not overwritten by
// a later initialiser. Not owned.
IProxyRelay* g_relay = nullptr;

// What the canned SDK answers.
std::string CannedAnswer(const std::string& method) {
  if (method == "getGameAudioRoomInfo") {
    RespGetGameAudioRoom room;
    room.roomId = "1253";
    return room.ToJson();
  }
  if (method == "getCode") return XServerData::SdkResp{}.ToJson();
  if (method == "getGameConfigs") {
    RespGameConfigs configs;
    configs.appName = "lumo";
    configs.env = 0;
    configs.language = "zh-CN";
    return configs.ToJson();
  }
  XServerData::SdkResp done;
  done.result = true;
  return done.ToJson();
}

const bool kRegistered = [] {
  SdkManager::SetDevelopmentChoice(&DevelopmentSdk);
  Sdk_Proxy::SetRelay(&ProxyClient::Relay());
  // The core's developer operations (the live-room stand-in's simulated notices) reach the host
  // layer through its hook.
  SdkManager::SetDevelopmentNotice(
      [](const std::string& name, const std::string& json) { SdkManager::getInstance().Mock(name, json); });
  return true;
}();

}  // namespace

std::unique_ptr<Sdk_Base> DevelopmentSdk(const std::string& identifier) {
  (void)kRegistered;
  // The longer name contains the shorter one, so it must be tested first; in the other order a
  // proxy identifier would get the canned SDK.
  if (identifier.find("korvant3dproxy") != std::string::npos) return std::make_unique<Sdk_Proxy>();
  if (identifier.find("korvant3d") != std::string::npos) return std::make_unique<Sdk_Mock>();
  return nullptr;
}

void SdkManager::Mock(const std::string& name, const std::string& json) {
  (void)kRegistered;
  engine::Log::Warning(engine::text::Format("mock json {0}", MaskCredentials(json)));
  Sdk_Base& sdk = getSdkInstance();
  if (dynamic_cast<Sdk_Korvant*>(&sdk)) {
    GameCenterWrapper::Mock(name, json);
  } else {
    sdk.mock(name, json);
  }
}

void GameCenterWrapper::Mock(const std::string& method, const std::string& json) {
  GameCenterBridge_NativeProtocolCallbackEvent(method, json);
}

void Sdk_Mock::init_sdk(const nlohmann::json&) { engine::Log::Info("SDK  mock init "); }

void Sdk_Mock::request(const std::string& method, const std::string&, SdkCallback callback) {
  engine::Log::Warning(engine::text::Format("<mock> {0}", method));
  // Runs before request returns: a command sent through XSdkCmd::Send already has HasResp true and
  // has run OnResponse when Send comes back.
  if (callback) callback(CannedAnswer(method));
}

void Sdk_Mock::Register(const std::string& name, SdkCallback callback) { m_handler[name] = std::move(callback); }

void Sdk_Mock::mock(const std::string& name, const std::string& json) {
  const auto it = m_handler.find(name);
  if (it == m_handler.end() || !it->second) {
    engine::Log::Error("<mock> err %v don't impl");
    return;
  }
  // Called through a copy, because the handler may register the same name again and would
  // otherwise replace the function that is running.
  const SdkCallback callback = it->second;
  callback(json);
}

void Sdk_Proxy::SetRelay(IProxyRelay* relay) { g_relay = relay; }

void Sdk_Proxy::init_sdk(const nlohmann::json&) {
  engine::Log::Warning("SDK proxy init");
  if (g_relay) {
    g_relay->StartClient();
  } else {
    engine::Log::Error("<proxy> no proxy client: host calls go nowhere");
  }
}

void Sdk_Proxy::request(const std::string& method, const std::string& params, SdkCallback callback) {
  engine::Log::Warning(engine::text::Format("<proxy> {0}", method));
  // The callback is dropped uncalled, so the command that sent this keeps HasResp false.
  if (!g_relay) {
    engine::Log::Error(engine::text::Format("<proxy> no proxy client: {0} dropped", method));
    return;
  }
  g_relay->Send(method, params, std::move(callback));
}

}  // namespace XGame
