#pragma once
// Everything one family-A game keeps: its profile and its own copy of the frame's state (log,
// event bus, frame timer, single instances, asset loader, ...). The three games share nothing
// in memory; each reaches its own Game through its namespace (teenpatti::GetGame() ...), and
// tests make games of their own.

#include <memory>

#include "betting_a/common/Log.h"
#include "betting_a/common/Profile.h"
#include "betting_a/common/Singleton.h"

namespace qel::betting_a {

class AddManager;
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
  ContentSource& content() { return *content_; }
  // Replaces where assets come from (tests); the engine's content system by default.
  void SetContentSource(std::unique_ptr<ContentSource> source);
  Singletons& singletons() { return singletons_; }
  // The game's single instance of T.
  template <class T>
  T& Instance() {
    return Singleton<T>::Instance(*this);
  }

 private:
  Profile profile_;
  Log log_;
  Singletons singletons_;
  std::unique_ptr<EventCenter> events_;
  std::unique_ptr<Heartbeat> heartbeat_;
  std::unique_ptr<ContentSource> content_;
  std::unique_ptr<AddManager> assets_;
  std::unique_ptr<LocaleManager> locale_;
  std::unique_ptr<Global> global_;
};

}  // namespace qel::betting_a
