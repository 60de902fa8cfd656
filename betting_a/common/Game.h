#pragma once
// Everything one family-A game keeps: its profile and its own copy of the frame's state (log,
// event bus, frame timer, single instances, asset loader, ...). The three games share nothing
// in memory; each reaches its own Game through its namespace (teenpatti::GetGame() ...), and
// tests make games of their own.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "betting_a/common/Log.h"
#include "betting_a/common/Profile.h"
#include "betting_a/common/Singleton.h"
#include "engine/ui/Types.h"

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
class MainFrame;
class MainView;
struct AudioState;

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
  MainFrame& frame() { return *frame_; }
  AudioState& audio() { return *audio_; }
  // Every image a loader of the game obtained, by address; kept for the life of the process.
  std::map<std::string, engine::ui::TexturePtr>& textures() { return textures_; }

  // What the game's own code adds to the frame.
  struct Hooks {
    std::function<void()> bindAll;             // registers the generated UI classes
    std::function<void()> initUiExtensions;    // registers the round table's view classes
    std::function<void()> onRelease;           // after the login answer is forgotten
    std::function<void()> onResume;            // the app came back with login data (roulette)
    std::function<void(MainView&)> revealInit;  // the game's reveal controller, when the table shows
    std::function<void()> onBetPhase;           // the reveal's part of a new bet phase (dice, roulette)
    std::function<void(const std::vector<int32_t>&)> revealHighlight;  // lights these areas (roulette)
  } hooks;
  // The table's controllers, in the order the table screen initialises them.
  std::vector<std::function<void(MainView&)>> tableControllers();
  // Runs after every stored login answer (the round table takes its lists from it).
  std::function<void(const LoginData&)> onLogin;
  ContentSource& content() { return *content_; }
  // Replaces where assets come from (tests); the engine's content system by default.
  void SetContentSource(std::unique_ptr<ContentSource> source);
  Singletons& singletons() { return singletons_; }
  // The game session's token: expires when the session ends (the game's release, a new
  // start-up run) and when the game goes. Work that finishes later (an answer, a download, a
  // transition's end) checks it first, so that it writes into no later session.
  std::weak_ptr<void> aliveToken() const { return alive_; }
  // Ends the session: every token handed out so far expires.
  void EndSession() { alive_ = std::make_shared<int>(0); }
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
  std::unique_ptr<AudioState> audio_;
  std::map<std::string, engine::ui::TexturePtr> textures_;
  std::unique_ptr<MainFrame> frame_;
};

}  // namespace qel::betting_a
