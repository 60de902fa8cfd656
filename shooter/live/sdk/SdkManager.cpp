/*
 * Chooses the host SDK on first use and sends host calls and notice registrations through it.
 * getInstance also fills the core's empty hooks, and getSdkInstance, which the other operations go
 * through, creates the SDK when there is none. A development choice therefore has to be set before
 * the first such operation, or it waits for Reset. Callbacks are wrapped on the way down, so a
 * failing one is logged with its method name.
 */
#include "shooter/live/sdk/SdkManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/text/Format.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/sdk/GameCenterWrapper.h"

namespace XGame {
namespace {

// A function-local static is built on first use, so the choice can be set even while other globals
// are still being initialised.
SdkManager::DevelopmentChoice& developmentChoice() {
  static SdkManager::DevelopmentChoice choice;
  return choice;
}
SdkManager::DevelopmentNotice& developmentNotice() {
  static SdkManager::DevelopmentNotice notice;
  return notice;
}

// The core's operations reach the host layer through its hooks (unless something else has
// taken them): the release of the live room, and in a development build the simulated notices.
void BindCoreHooks() {
  // Only empty hooks are filled, and this runs on every getInstance, so a notice set after the
  // first call is still bound by a later one.
  if (!CoreHooks::sdkMock && developmentNotice()) CoreHooks::sdkMock = developmentNotice();
  if (!CoreHooks::releaseLiveRoom) CoreHooks::releaseLiveRoom = [] { GameCenterWrapper::UnInit(); };
}

}  // namespace

void Sdk_Base::init(const nlohmann::json& params) {
  if (is_init) return;
  init_sdk(params);
  // Set after init_sdk, so if that throws, the next init tries again.
  is_init = true;
}

SdkManager& SdkManager::getInstance() {
  static SdkManager instance;
  BindCoreHooks();
  return instance;
}

void SdkManager::SetDevelopmentChoice(DevelopmentChoice choice) { developmentChoice() = std::move(choice); }
void SdkManager::SetDevelopmentNotice(DevelopmentNotice notice) { developmentNotice() = std::move(notice); }

// The is_init flag goes with the old object, so init_sdk runs again on the next one. Notices
// registered through the bridge SDK live in GameCenterWrapper and stay.
void SdkManager::Reset() { getInstance().sdk_instance.reset(); }

Sdk_Base& SdkManager::getSdkInstance() {
  if (!sdk_instance) {
    const std::string& identifier = engine::Settings::application().identifier;
    engine::Log::Warning(engine::text::Format("bundleId {0}", identifier));
    if (developmentChoice()) sdk_instance = developmentChoice()(identifier);
    // Covers both no development choice and one that returned nullptr, so the dereference below
    // has an object.
    if (!sdk_instance) sdk_instance = std::make_unique<Sdk_Korvant>();
  }
  return *sdk_instance;
}

void SdkManager::init(const nlohmann::json& params) { getSdkInstance().init(params); }

void SdkManager::request(const std::string& name, const std::string& req, SdkCallback callback) {
  SdkCallback wrapper;
  if (callback) {
    // Name and callback are held by value because the answer may come after this call has
    // returned. Exceptions stop in the wrapper, so the bridge's dispatcher sees a normal return
    // and removes the entry. Without a callback the wrapper stays empty, which that dispatcher
    // accepts.
    wrapper = [name, callback = std::move(callback)](const std::string& json) {
      try {
        callback(json);
      } catch (const std::exception& e) {
        engine::Log::Error(engine::text::Format("<sdk> call {0} has exception {1}", name, e.what()));
      } catch (...) {
        engine::Log::Error(engine::text::Format("<sdk> call {0} has exception {1}", name, "unknown exception"));
      }
    };
  }
  getSdkInstance().request(name, req.empty() ? "{}" : req, std::move(wrapper));
}

void SdkManager::Register(std::shared_ptr<INotifyCmd> cmd) {
  if (!cmd) return;
  const std::string path = cmd->Path();
  // The handler shares ownership of the command, which keeps it alive as long as the registration.
  // The path is read beforehand because cmd is moved from here.
  getSdkInstance().Register(path, [cmd = std::move(cmd)](const std::string& json) { cmd->OnHandler(json); });
}

std::string SdkManager::getAppVer() { return getSdkInstance().getAppVer(); }
std::string SdkManager::getPlatForm() { return getSdkInstance().getPlatForm(); }
std::optional<std::string> SdkManager::getDunUserIp() { return getSdkInstance().getDunUserIp(); }

void Sdk_Korvant::request(const std::string& method, const std::string& params, SdkCallback callback) {
  engine::Log::Warning(engine::text::Format("Sdk_Korvant {0} args:{1}", method, MaskCredentials(params.empty() ? "{}" : params)));
  GameCenterWrapper::NativeProtocol(method, params, std::move(callback));
}

void Sdk_Korvant::Register(const std::string& name, SdkCallback callback) {
  GameCenterWrapper::Register(name, std::move(callback));
}

}  // namespace XGame
