#pragma once
// The game-wide layer between the game socket and the screens. `EventHandler` holds the
// listeners that live for the whole game and the count of consecutive connection failures;
// `NetData` the listeners bound to the scene (cleared at each scene change), the small shared
// state of the connection and the handling of server error codes.
//
//   EventHandler::addEventListener("lobby.signin", onSignin, "Account");
//   NetData::addErrorListener("audiopk.sitdown", onSitError, "AudioMainUI");
//
// Every received event passes `EventHandler::handleEvent` before it reaches the scene script;
// every error the scene script does not take ends in `EventHandler::handleError`, which turns
// connection failures into reconnects: the first sends "tel" to the same server, the second
// in a row moves to the next server, and out of servers the pop-up "29" leads back to the
// login check. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/TipPop.h"

namespace Tessaro::TrevikGame {

using NetEventListener = std::function<bool(const std::string& event, const JsonValue& args, std::int32_t id)>;
using NetErrorListener = std::function<bool(std::int32_t code, const std::string& event, const std::string& message)>;

// Listener lists by event name, the names in the order they were first registered.
template <class F>
struct ListenerTable {
  struct Entry {
    F callback;
    std::optional<std::string> tag;
  };
  std::vector<std::pair<std::string, std::vector<Entry>>> lists;

  void add(const std::string& event, F callback, std::optional<std::string> tag) {
    for (auto& [name, list] : lists) {
      if (name == event) return list.push_back({std::move(callback), std::move(tag)});
    }
    lists.push_back({event, {{std::move(callback), std::move(tag)}}});
  }
  std::vector<Entry>* find(const std::string& event) {
    for (auto& [name, list] : lists) {
      if (name == event) return &list;
    }
    return nullptr;
  }
  void drop(const std::string& event) {
    std::erase_if(lists, [&](const auto& l) { return l.first == event; });
  }
};

class EventHandler {
 public:
  static void addEventListener(const std::string& event, NetEventListener callback,
                               std::optional<std::string> tag = std::nullopt);
  static void addErrorListener(const std::string& event, NetErrorListener callback,
                               std::optional<std::string> tag = std::nullopt);
  // The scene-bound tables; with all also the game-wide ones.
  static void clearEventListener(bool all);
  static bool handleEvent(const std::string& event, const JsonValue& args, std::int32_t id);
  static bool handleError(std::int32_t code, const std::string& event, const std::string& message);
  static void setTelCount(std::int32_t inc);
  static void retry();
  // The app came back: a backlog of more than `keepCount` cached events is dropped for a resync.
  static void checkCache();
  static bool checkPlaying();
  static bool HttpResult(const std::string& event, const JsonValue& args, std::int32_t id);
  static bool HttpError(const std::string& event, const JsonValue& args, std::int32_t id);

  static std::int32_t telCount() { return mTelCount; }

 private:
  static inline ListenerTable<NetEventListener> mEventListeners;
  static inline ListenerTable<NetErrorListener> mErrorListeners;
  static inline std::int32_t mTelCount = 0;
};

class NetData {
 public:
  // What this layer asks of later parts of the shell, installed by them: the login check
  // (touchable or not), the game sign-in with an app entry's table, the wallet top-up of a
  // buy type with its answer, and the switch back to the login scene.
  struct Hooks {
    std::function<void(bool touchable)> loginCheck;
    std::function<void(const Hashtable& gamedata)> gameSignin;
    std::function<void(std::int32_t buyType, std::function<void(const JsonValue& answer)> done)> charge;
    std::function<void()> changeToLogin;
  };
  static inline Hooks hooks;

  static void addEventListener(const std::string& event, NetEventListener callback,
                               std::optional<std::string> tag = std::nullopt);
  static void addErrorListener(const std::string& event, NetErrorListener callback,
                               std::optional<std::string> tag = std::nullopt);
  static void removeEventListener(const std::string& event, const std::optional<std::string>& tag);
  static void removeErrorListener(const std::string& event, const std::optional<std::string>& tag);
  static bool handleEvent(const std::string& event, const JsonValue& args, std::int32_t id);
  static bool handleError(std::int32_t code, const std::string& event, const std::string& message);
  static bool checkPlaying();
  static void backToLogin(bool tag);
  static void ResetServer();
  static void delUserToken(const std::string& tag);
  // The user fields whose change makes the screens refresh the user's data.
  static const std::vector<std::string> INCR_NAME;
  static bool checkAudioNetError(const std::string& message, std::function<void()> callback);
  static void initAudioNetTimer();
  static void releaseAudioNetTimer();
  static void hideAudioNetDialog();

  static void setSyncFlag(std::int32_t flag) { mSyncFlag = flag; }
  static std::int32_t getSyncFlag() { return mSyncFlag; }
  static void setPlaying(const JsonValue& playing) { mPlaying = playing; }
  static const JsonValue& getPlaying() { return mPlaying; }
  static void setSigninGameName(const std::optional<std::string>& name);
  static const std::optional<std::string>& getSigninGameName() { return mSigninGameName; }
  static void setBackToLogin(bool tag) { mBackToLogin = tag; }
  static bool isBackToLogin() { return mBackToLogin; }
  static bool audioNetTipShown() { return mAudioNetDialog != nullptr; }
  // Everything back to the start (the release of the game).
  static void reset();

  static inline std::int32_t mSyncFlag = 0;

 private:
  friend class EventHandler;
  static bool OfferError(ListenerTable<NetErrorListener>& table, std::int32_t code, const std::string& event,
                         const std::string& message);
  static inline ListenerTable<NetEventListener> mEventListeners;
  static inline ListenerTable<NetErrorListener> mErrorListeners;
  static inline JsonValue mPlaying;
  static inline std::optional<std::string> mSigninGameName;
  static inline bool mBackToLogin = false;
  static inline std::int64_t mAudioNetTimer = 0;
  static inline std::shared_ptr<TipPop> mAudioNetDialog;
  static inline std::function<void()> mAudioNetCallback;
};

}  // namespace Tessaro::TrevikGame
