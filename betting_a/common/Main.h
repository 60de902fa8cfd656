#pragma once
// The entry of a family-A game. Main is the component of the game's entry scene; when it
// starts it runs the game's start-up: engine and UI set-up, the preload of the game's assets,
// the start-up steps (host information, API, environment, texts, login, clear screen) beside
// the asset version, the main view and the host's loading screen. MainFrame, one per game,
// holds what outlives the scene: the release the host asks for after the scene is gone, and
// the relogin that releases and starts again.
//
// Every start-up run has a generation: a release or a newer run ends an older run at its next
// await, so a late answer never brings a second main view or a second poll.

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

class Game;
class GameAudioModel;

class MainFrame {
 public:
  explicit MainFrame(Game& game);
  ~MainFrame();

  // The asset version ("" until read, or when the game has none).
  std::string resVersion;
  engine::Ref<GameAudioModel> audioModel;

  // Starts a start-up run for the entry object (fire and forget).
  void Run(engine::GameObject* entry);
  void GameReleaseHandler();
  void ReloginHandler(const std::any& args);
  void EnterMain();
  engine::Task<> LoadVersion();
  void UpdateUi();
  void PlayEffect(const std::any& args);
  void PlayMusic();
  void InitUiExtensions();

  // The current run; true while `run` is it.
  uint64_t generation() const { return generation_; }
  bool Current(uint64_t run) const { return run == generation_; }
  // Runs that ended after their last step (not released, not replaced, no failure).
  int completedRuns() const { return completedRuns_; }

  // Debug logging for development builds (the build's setting; off by default).
  static bool& DebugLogging();

 private:
  engine::Task<> StartUp(uint64_t run, engine::Ref<engine::GameObject> entry);
  void BindSoundEvents();

  Game& game_;
  uint64_t generation_ = 0;
  int completedRuns_ = 0;
  engine::Connection release_;
  engine::Ref<engine::GameObject> entry_;
};

// The entry component; each game registers its own (qel.teenpatti.Main, ...).
class Main : public engine::Component {
 public:
  virtual Game& game() = 0;
  void Start() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace qel::betting_a
