#pragma once
// The app interface: the lobby and match app objects that the shell's app factory makes, and
// that the facade's import hands out. Its operations in slot order; the reserved ones raise
// AppNotImplemented unless an app gives them. Apps are also reached by method name
// (cc/Methods.h): the bundle registry calls "clearData" that way.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class AppNotImplemented : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class IApp {
 public:
  virtual ~IApp() = default;

  // Forget the app's cached data and its single instance.
  virtual void clearData() = 0;
  // Prepare the app (its bundle name, its resource map); the app's getInstance calls it.
  virtual void initGame(const Hashtable& params) = 0;
  virtual Boxed getConfig() { throw AppNotImplemented("getConfig"); }
  // The app's message type for the scene data of an app switch.
  virtual Boxed getMsgType(const std::string& gameId) = 0;
  // Socket events the match event cache holds back for this app.
  virtual std::vector<std::string> getCacheEvents() = 0;
  virtual std::string getSpeakRes(std::int32_t /*sex*/, std::int32_t /*index*/) {
    throw AppNotImplemented("getSpeakRes");
  }
  virtual std::string getGameRule(const Boxed& /*states*/) { throw AppNotImplemented("getGameRule"); }
  virtual std::string getLangJsonName() { return {}; }
  virtual std::string getLangTableName() { return {}; }
  virtual std::string getBundleName() = 0;
  virtual void playSound(const std::string& /*name*/) { throw AppNotImplemented("playSound"); }
  virtual void playMusic(const std::string& /*name*/) { throw AppNotImplemented("playMusic"); }
};

}  // namespace Tessaro::TrevikGame
