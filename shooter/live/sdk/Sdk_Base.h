#pragma once
// The host SDK contract and the SDK that talks to the real host through the game-center
// bridge. The SDK is chosen once per process by SdkManager; development builds add the
// canned and the proxy SDKs (sdk/dev/). Main thread only.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace XGame {

// A host answer or notice: its JSON text.
using SdkCallback = std::function<void(const std::string& json)>;

class Sdk_Base {
 public:
  virtual ~Sdk_Base() = default;

  // init_sdk has run once.
  bool is_init = false;

  virtual void init_sdk(const nlohmann::json& /*params*/) {}
  // Calls host method `method` with the JSON text `params`; the answer's text goes to
  // `callback`.
  virtual void request(const std::string& /*method*/, const std::string& /*params*/, SdkCallback /*callback*/) {}
  // Every host notice of that name goes to `callback`, which replaces an earlier one.
  virtual void Register(const std::string& /*name*/, SdkCallback /*callback*/) {}
  // Delivers `json` under `name` as if the host had sent it: the development SDKs' simulated
  // notices (SdkManager::Mock, development builds only); nothing for the others.
  virtual void mock(const std::string& /*name*/, const std::string& /*json*/) {}

  // init_sdk once.
  void init(const nlohmann::json& params);
  std::string getAppVer() const { return "1.0.0"; }
  std::string getPlatForm() const { return ""; }
  std::optional<std::string> getDunUserIp() const { return std::nullopt; }
};

// The real host, through GameCenterWrapper.
class Sdk_Korvant : public Sdk_Base {
 public:
  void init_sdk(const nlohmann::json& params) override { m_trelkParams = params; }
  void request(const std::string& method, const std::string& params, SdkCallback callback) override;
  void Register(const std::string& name, SdkCallback callback) override;

  nlohmann::json m_trelkParams;
};

}  // namespace XGame
