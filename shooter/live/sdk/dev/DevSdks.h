#pragma once
// The host SDKs of development builds: canned answers without a host (Sdk_Mock), and the relay
// of every host call to a phone that runs the real host (Sdk_Proxy). This library is linked
// into the module only when TREVIK_DEV_SDK is on; it then registers its choice with
// SdkManager at start-up. Main thread only (the relay's answers are posted there).

#include <map>
#include <memory>
#include <string>

#include "shooter/live/sdk/Sdk_Base.h"

namespace XGame {

// Answers every host call at once, inside request, from canned data; notices go only to what
// mock hands it.
class Sdk_Mock : public Sdk_Base {
 public:
  void init_sdk(const nlohmann::json& params) override;
  void request(const std::string& method, const std::string& params, SdkCallback callback) override;
  void Register(const std::string& name, SdkCallback callback) override;
  void mock(const std::string& name, const std::string& json) override;

  std::map<std::string, SdkCallback> m_handler;
};

// The link to the developer proxy that Sdk_Proxy relays through.
class IProxyRelay {
 public:
  virtual ~IProxyRelay() = default;
  virtual void StartClient() = 0;
  // Sends the call; the peer's answer text goes to `callback`.
  virtual void Send(const std::string& method, const std::string& params, SdkCallback callback) = 0;
};

// Relays every host call to the developer proxy; takes no notices.
class Sdk_Proxy : public Sdk_Base {
 public:
  // The relay stays owned by the caller; nullptr: none (calls are then logged and dropped).
  static void SetRelay(IProxyRelay* relay);

  void init_sdk(const nlohmann::json& params) override;
  void request(const std::string& method, const std::string& params, SdkCallback callback) override;
};

// The development builds' choice: "korvant3dproxy" in the identifier gives the proxy SDK,
// else "korvant3d" the canned one, else nullptr (the bridge SDK).
std::unique_ptr<Sdk_Base> DevelopmentSdk(const std::string& identifier);

}  // namespace XGame
