#pragma once
// The one way to the host app: chooses the host SDK once per process by the application's
// identifier and passes host calls, notices and injected notices to it.
//
//   SdkManager::getInstance().init();
//   SdkManager::getInstance().request("getCode", "{}", [](const std::string& json) { ... });
//
// Release builds always talk to the host through the game-center bridge (Sdk_Korvant). A
// development build (TREVIK_DEV_SDK) registers its own choice (SetDevelopmentChoice): an
// identifier containing "korvant3dproxy" relays host calls through the developer proxy, one
// containing "korvant3d" answers them from canned data. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/sdk/Sdk_Base.h"

namespace XGame {

class SdkManager {
 public:
  // A development build's SDK for an application identifier; nullptr keeps the bridge SDK.
  using DevelopmentChoice = std::function<std::unique_ptr<Sdk_Base>(const std::string& identifier)>;

  static SdkManager& getInstance();
  // The development builds' choice (nullptr: none, as in a release build).
  static void SetDevelopmentChoice(DevelopmentChoice choice);
  // The development builds' simulated host notice (Mock), which the core's sdkMock hook is
  // bound to; none in a release build, whose core then has no such hook.
  using DevelopmentNotice = std::function<void(const std::string& name, const std::string& json)>;
  static void SetDevelopmentNotice(DevelopmentNotice notice);
  // Forgets the chosen SDK, so that the next operation chooses again (tests).
  static void Reset();

  // Chooses the SDK if none is chosen, then runs its init_sdk once.
  void init(const nlohmann::json& params = nlohmann::json::object());
  // Host method `name` with the JSON text `req` ("{}" when empty); `callback` gets the
  // answer's text, and an exception from it is logged.
  void request(const std::string& name, const std::string& req, SdkCallback callback);
  // Every host notice of the command's name goes to its OnHandler.
  void Register(std::shared_ptr<INotifyCmd> cmd);
  // Delivers (name, json) as if the host had sent it (to the bridge SDK's dispatcher, or the
  // development SDK's handlers). A developer aid: defined in the development SDK library only
  // (sdk/dev/DevSdks.cpp), which also binds the core's sdkMock hook to it.
  void Mock(const std::string& name, const std::string& json);

  std::string getAppVer();
  std::string getPlatForm();
  std::optional<std::string> getDunUserIp();
  Sdk_Base& getSdkInstance();

 private:
  std::unique_ptr<Sdk_Base> sdk_instance;
};

}  // namespace XGame
