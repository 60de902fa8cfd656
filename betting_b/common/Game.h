#pragma once
// The family-B game component: the entry point of a game's scene ("qel.greedy.Game",
// "lu.casino.greedy.Game", "qel.horse.Game", "qel.phoenix.Game" in scene documents). When its
// object starts it chooses the environment, reads "version.txt", adds the game's UI packages
// (every file of a package in memory first), asks the host for the viewer's configuration and
// room, runs the init chain (InitSequence.h), builds the main view, hands it to the game's
// main module and tells the host to dismiss its loading view; while the game runs it keeps
// the main view fitted to the stage. When its object is destroyed it empties what the next
// launch in the process must find empty, and removes the game's content locator.
//
//   GameHooks& hooks = qel::greedy::Context().hooks();      // filled by the game's own code
//   hooks.bindAll = [] { GreedyBinder::BindAll(); ... };
//   hooks.createMainView = [](ScreenType) { return Greedy::Main::CreateInstance(); };
//   hooks.startMain = [](const engine::ui::NodePtr& view, const std::string& version) { ... };
//
// What differs between the four games is in their profiles (StartupProfile, GameProfile.h)
// and in these hooks. Host requests wait for their answer without a time-out; a tear-down
// drops every pending one. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/QEGame.h"
#include "engine/content/AsyncOperationHandle.h"
#include "engine/content/ResourceLocation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Task.h"
#include "engine/ui/Node.h"
#include "engine/ui/Types.h"

namespace betting_b {

class SequenceInit;
class Signal;
class SoundManager;

// What only a game has, filled by its own code before its scene starts. Every hook may be
// left empty.
// The text form of a location list in the log: "[key, key, ...]".
std::string ListText(const std::vector<engine::ResourceLocation>& locations);

struct GameHooks {
  // Registers the game's UI classes once its packages are added (not the carnival edition).
  std::function<void()> bindAll;
  // The carnival edition: registers the classes of the layout of `type`.
  std::function<void(ScreenType type)> bindLayout;
  // Creates the main view (the carnival edition: of the layout `type`).
  std::function<engine::ui::NodePtr(ScreenType type)> createMainView;
  // Binds the main view and starts the game's main module (the phoenix slot: its slot view
  // controller) with the code version.
  std::function<void(const engine::ui::NodePtr& view, const std::string& codeVersion)> startMain;
  // Tears the main module down.
  std::function<void()> cleanMain;
  // Empties the system notice (the greedy editions).
  std::function<void()> clearNotice;
  // The swf asset manager's start, run to its end before the packages (horse race, phoenix).
  std::function<engine::Task<>()> initAddressables;
  // Frees the sprite-sheet assets (horse race, phoenix).
  std::function<void()> deleteAllSwf;
  // After the services were cleared (the horse race: the race is over).
  std::function<void()> afterServicesCleared;
  // The signals of the game's own that the tear-down empties first (the horse race's ten).
  std::function<std::vector<Signal*>()> ownSignals;
  // Clears the sprite-sheet animation ticker (horse race); may throw.
  std::function<void()> clearTicker;
  // Empties the swf player (phoenix).
  std::function<void()> clearSwfPlayer;
  // Clears the game's timer; the frame timer's clearAll when empty. May throw.
  std::function<void()> clearTimer;
};

// What the toolkit is told about a resource it asked for: the component never lets it
// destroy or unload what it hands out.
enum class DestroyMethod { None, Destroy, Unload };

// One completed load of a package file, kept until the tear-down.
struct PackageAsset {
  engine::AsyncOperationHandle<> handle;
  engine::ui::Resource resource;
};

class GameComponent : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;

  // The steps, public for the games' own code and tests.
  engine::Routine Init();
  engine::Routine DoAddPackages();
  engine::Routine Preload();
  engine::ui::Resource LoadFunc(const std::string& name, const std::string& extension, engine::ui::ResourceKind type,
                                DestroyMethod& destroyMethod) const;
  void getGameConfigs();
  void getGameAudioRoomInfo();
  // The init chain, then the scene step (a development start-up replaces both).
  virtual void init();
  void determinScene();
  void hideLoading();
  void UpdateUi();
  void InitUi();
  void releaseGame();

  const engine::ui::NodePtr& mainView() const { return mainView_; }
  const std::map<std::string, PackageAsset>& AssetsList() const { return AssetsList_; }
  // Package name -> its addresses, in the order the names first appeared.
  const std::vector<std::pair<std::string, std::vector<std::string>>>& KeyList() const { return KeyList_; }
  bool hasHideLoading() const { return hasHideLoading_; }
  bool isUiPackageLoaded() const { return isUiPackageLoaded_; }
  const std::string& codeVersion() const { return codeVersion_; }
  SequenceInit* initSequence() const { return _initSequence.get(); }
  GameContext& context() const { return context_; }

  // The UI package an address of the label "ui" belongs to.
  std::string PackageNameOf(const std::string& address) const;
  // The signals the tear-down empties, in order.
  std::vector<Signal*> teardownSignals() const;

 protected:
  using SoundInstance = SoundManager* (*)();
  GameComponent(GameContext& context, SoundInstance sound);
  ~GameComponent() override;
  // The main view's size: the screen in UI units, each side rounded up.
  std::pair<int, int> viewSize() const;

 private:
  const StartupProfile& startup() const { return context_.profile().startup; }
  bool carnival() const { return context_.profile().hasScreenType; }
  void request(const std::string& method, DynValue params, std::function<void(const DynValue&)> reply);
  void subscribeResize();
  void unsubscribeResize();
  void setContentScale();
  void onGameConfigs(const DynValue& reply);
  void readGameConfigs(const DynValue& reply);
  // The start-up cannot go on: the reason logged and the host told, once per launch.
  void loadFailed(const std::string& why);
  void onScreenChange(const DynValue& reply);
  void stopRunningGame();
  void guardedTweens();
  void guardedTimer();
  engine::Routine loadPackageAsset(std::string address);
  void addKey(const std::string& package, const std::string& address);
  std::vector<std::string>* keysOf(const std::string& package);
  void removeLocator();
  void log(const std::string& line) const { context_.log(line); }

  GameContext& context_;
  SoundInstance sound_;
  std::unique_ptr<SequenceInit> _initSequence;
  engine::ui::NodePtr mainView_;
  std::map<std::string, PackageAsset> AssetsList_;
  std::vector<std::pair<std::string, std::vector<std::string>>> KeyList_;
  std::string codeVersion_;
  bool hasHideLoading_ = false;
  bool loadFailed_ = false;
  bool isUiPackageLoaded_ = false;
  bool resizeSubscribed_ = false;
  engine::Connection releaseConnection_;
  Lifetime life_;
};

// The game's own part of a launch (its hooks, modules and data model), set by the game's
// library when it is loaded and run each time the game's component is made, before the
// component starts. Empty: the hooks are left as they are.
template <class Game>
inline void (*GameInstallerOf)() = nullptr;

// The component of the game `Game`.
template <class Game>
class GameOf final : public GameComponent {
 public:
  GameOf();
};

}  // namespace betting_b

#include "betting_b/common/GameSoundManager.h"

namespace betting_b {
template <class Game>
GameOf<Game>::GameOf() : GameComponent(ContextOf<Game>(), &GameSoundManager<Game>::getInstance) {
  if (GameInstallerOf<Game>) GameInstallerOf<Game>();
}
}  // namespace betting_b
