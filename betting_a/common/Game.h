#pragma once
// Everything one family-A game keeps: its profile and its own copy of the frame's state (log,
// event bus, frame timer, single instances, asset loader, ...). The three games share nothing
// in memory; each reaches its own Game through its namespace (teenpatti::GetGame() ...), and
// tests make games of their own.

#include <functional>
#include <memory>

#include "betting_a/common/Log.h"
#include "betting_a/common/Profile.h"
#include "betting_a/common/Singleton.h"

namespace qel::betting_a {

class AddManager;
class Api;
class Init;
struct LoginData;
struct ServerClock;
class ContentSource;
class EventCenter;
class Global;
class Heartbeat;
class LocaleManager;

class Game {
 public:
  explicit Game(Profile profile);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  const Profile& profile() const { return profile_; }
  Log& log() { return log_; }
  EventCenter& events() { return *events_; }
  Heartbeat& heartbeat() { return *heartbeat_; }
  AddManager& assets() { return *assets_; }
  Global& global() { return *global_; }
  LocaleManager& locale() { return *locale_; }
  Api& api() { return *api_; }
  Init& init() { return *init_; }
  ServerClock& serverClock() { return *clock_; }
  // Runs after every stored login answer (the round table takes its lists from it).
  std::function<void(const LoginData&)> onLogin;
  ContentSource& content() { return *content_; }
  // Replaces where assets come from (tests); the engine's content system by default.
  void SetContentSource(std::unique_ptr<ContentSource> source);
  Singletons& singletons() { return singletons_; }
  // Expires when the game goes (work that finishes later checks it first).
  std::weak_ptr<void> aliveToken() const { return alive_; }
  // The game's single instance of T.
  template <class T>
  T& Instance() {
    return Singleton<T>::Instance(*this);
  }

 private:
  Profile profile_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  Log log_;
  Singletons singletons_;
  std::unique_ptr<EventCenter> events_;
  std::unique_ptr<Heartbeat> heartbeat_;
  std::unique_ptr<ContentSource> content_;
  std::unique_ptr<AddManager> assets_;
  std::unique_ptr<LocaleManager> locale_;
  std::unique_ptr<Global> global_;
  std::unique_ptr<Api> api_;
  std::unique_ptr<Init> init_;
  std::unique_ptr<ServerClock> clock_;
};

}  // namespace qel::betting_a
