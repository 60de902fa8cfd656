#pragma once
// The main module of a family-B wheel or race game: it signs in through the login service,
// checks the game's code version against the server's minimum once the first login answer is
// there, creates the game's feature modules in the game's order, makes all of them redraw
// 50 ms after they were added and after every later login or sync answer, shows and hides the
// loading indicator ("com_loading" of the main UI component) and tears it all down.
//
//   ModuleMain& main = ModuleMainOf<GreedyGame>::Ins();     // one per game, for the process
//   main.moduleList = {{"History", [] { return ...; }}, ...};   // the game's list, in order
//   main.init(mainView, "1.0.8");                           // each launch
//   main.clean();                                           // each tear-down
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "engine/ui/Node.h"

namespace betting_b {

class ModServiceBase;

class IModuleMain {
 public:
  virtual ~IModuleMain() = default;
  virtual const engine::ui::NodePtr& view() const = 0;
  virtual void setView(engine::ui::NodePtr view) = 0;
  // Registers `mod` (null: logged, nothing kept); the module, or null.
  virtual IMod* add(std::unique_ptr<IMod> mod) = 0;
  virtual void clean() = 0;
};

class ModuleMainBase : public IModuleMain {
 public:
  static constexpr std::int32_t DelayUpdateModsInMs = 50;

  explicit ModuleMainBase(GameContext& context);
  ~ModuleMainBase() override;

  const engine::ui::NodePtr& view() const override { return _view; }
  void setView(engine::ui::NodePtr view) override { _view = std::move(view); }
  IMod* add(std::unique_ptr<IMod> mod) override;
  // (Re)starts the one delayed full redraw, unless one has run since the last onSync.
  void delayUpdateMods();
  // Takes the main UI component off its parent and disposes it, then destroys every module.
  void clean() override;

  const std::vector<std::unique_ptr<IMod>>& modules() const { return _modules; }
  bool modsUpdated() const { return _modsUpdated; }

 protected:
  GameContext& context_;
  engine::ui::NodePtr _view;
  std::vector<std::unique_ptr<IMod>> _modules;
  std::int64_t _delayTimeoutId = -1;
  bool _modsUpdated = false;
  Lifetime life_;
};

// What makes one feature module (null when the game cannot make it).
using ModuleFactory = std::function<std::unique_ptr<IMod>()>;

class ModuleMain final : public ModuleMainBase {
 public:
  static constexpr std::int32_t kDelayedLoadingMs = 2000;

  explicit ModuleMain(GameContext& context) : ModuleMainBase(context) {}

  // What the game gives: its modules in order, its outdated-version text key, whether the
  // minimum version is logged before the check, and where the minimum version is read.
  std::vector<std::pair<std::string, ModuleFactory>> moduleList;
  std::string oldVersionKey = "greedy_old_version";
  bool logsMinVersion = false;
  std::function<std::optional<std::string>()> minForceUpdateVersion;

  // Makes the module `name` of the list with `factory`; false when the list has no such module.
  bool setModule(std::string_view name, ModuleFactory factory);

  void init(engine::ui::NodePtr view, std::string codeVersion);
  void socketLogin();
  void connectServer();
  void loginSuccess(const DynValue& obj1, const DynValue& obj2, const std::string& str);
  void onViewAdded();
  void onSync(const DynValue& obj1, const DynValue& obj2, const std::string& str);
  void clean() override;
  void onViewRemoved() { clean(); }
  void hideLoading();
  void showLoading();

  // Whether `codeVersion` is at least `minimum` (dotted decimal parts, compared up to the
  // shorter length; absent or empty passes). A part that is not a decimal number counts as 0
  // and is reported through `onBadPart`.
  static bool VersionPasses(const std::optional<std::string>& minimum, std::string_view codeVersion,
                            const std::function<void(const std::string&)>& onBadPart = {});

  std::int32_t status = 1;
  std::string codeVersion;
  std::int64_t socketLoginTimer = -1;
  std::int64_t loginTime = 0;
  std::shared_ptr<ModServiceBase> loginService;

 private:
  engine::ui::NodePtr loadingIndicator() const;
};

// A game's one main module (`ModuleMain.Ins`), made on first use with the game's context.
template <class Game>
struct ModuleMainOf {
  static ModuleMain& Ins() {
    static ModuleMain& main = *std::make_unique<ModuleMain>(ContextOf<Game>()).release();
    return main;
  }
};

// Makes the module `name` of the game's list with `factory`; false when the list has no such
// module.
template <class Game>
bool SetModule(std::string_view name, ModuleFactory factory) {
  return ModuleMainOf<Game>::Ins().setModule(name, std::move(factory));
}

// The viewer's profile, filled from a "user" record.
struct UserProfile {
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
  std::int32_t expires_in = 0;
  std::optional<std::string> uid;
  std::optional<std::string> userToken;
  std::optional<std::string> username;
  std::optional<std::string> lumoCode;
  std::optional<std::string> avatar;
  std::int32_t gender = 0;
  std::int32_t grade = 0;
  std::int64_t diamond = 0;
  std::int32_t coin = 0;
  std::int32_t gameLevel = 0;
  std::int64_t loginTime = 0;
  std::int32_t taskCount = 0;
  bool taskStatus = false;
  std::int32_t tokenAmount = 0;
  std::int32_t totalTaskDiamond = 0;
  std::optional<std::string> lumoRoomId;
  std::int64_t updateTime = 0;
  std::optional<std::string> usingFrame;

  // The indexer write: sets the field named `key` from `value` (text fields take text or a
  // whole number, 32-bit fields the DynValue 32-bit rules, 64-bit fields whole numbers);
  // `taskStatus` and unknown names are left alone. DynValueError when `value` does not
  // convert; the field is then unchanged.
  void set(std::string_view key, const DynValue& value);
  // A profile from every member of `data`, in order; a member that does not convert is
  // skipped and reported through `onSkipped` (its name and why).
  static UserProfile FromJson(const DynValue& data,
                              const std::function<void(const std::string& key, const std::string& why)>& onSkipped = {});
};

// The JSON text of a value for a log line, credentials masked (TextCoding.h); the reason
// instead when the value cannot be written (too deep).
std::string MaskedDataText(const DynValue& value);

// Applies a "user" record of the wheel and race games to their profile: the first record ever
// makes it ("init profile : " and the balance); later ones change the balance, unless they
// name another user. A member that does not convert is logged and changes nothing. Every
// record is logged first, credentials masked.
void ApplyUserRecord(GameContext& context, std::optional<UserProfile>& profile, bool& hasInitUserProfile,
                     const DynValue& data);

}  // namespace betting_b

// The names the wheel and race games give the module framework, inside their `mod` (carnival
// edition `model`) namespace.
#define TREVIK_FAMB_MOD_NAMES(GAME)                                  \
  using IMod = betting_b::IMod;                                      \
  using ModBase = betting_b::ModBase;                                \
  using IModModel = betting_b::IModModel;                            \
  using ModModelBase = betting_b::ModModelBase;                      \
  using IModView = betting_b::IModView;                              \
  using ModViewBase = betting_b::ModViewBase;                        \
  using ViewUpdateActionEnum = betting_b::ViewUpdateActionEnum;      \
  using IModuleMain = betting_b::IModuleMain;                        \
  using ModuleMainBase = betting_b::ModuleMainBase;                  \
  using ModuleMain = betting_b::ModuleMainOf<betting_b::GAME>;       \
  using UserProfile = betting_b::UserProfile;
