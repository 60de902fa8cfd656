/*
 * Takes a game from sign-in to tear-down: `init` leads through `socketLogin` to `connectServer`,
 * the login receipt calls `loginSuccess`, and a version that passes lets `onViewAdded` build the
 * modules. `status` is 1 until that answer and 2 after it, which decides how soon the loading
 * indicator shows. Redraws share one timer, guarded by `_modsUpdated`; a timer id of -1 means that
 * none is pending. The rest reads the viewer's record into a `UserProfile`, one member at a time,
 * so that a bad value costs only its own field.
 */
#include "betting_b/common/ModuleMain.h"

#include <charconv>
#include <vector>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/PopupArgs.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/TextCoding.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "engine/ui/Component.h"

namespace betting_b {

ModuleMainBase::ModuleMainBase(GameContext& context) : context_(context) {}

// Ended before the base's members are destroyed, so a tokened call made while the modules go down
// finds its owner gone.
ModuleMainBase::~ModuleMainBase() { life_.end(); }

IMod* ModuleMainBase::add(std::unique_ptr<IMod> mod) {
  if (!mod) {
    context_.log("[BaseModuleMain初始化时提供了错误的模块类");
    return nullptr;
  }
  IMod* added = mod.get();
  // The module gets its main and its place in the list before `init` runs, so `init` can already
  // use both.
  added->setMain(this);
  _modules.push_back(std::move(mod));
  added->init();
  delayUpdateMods();
  return added;
}

// Restarting the timer merges a burst of calls into one redraw: modules added at 0, 20 and 30 ms
// are synced once, at 80 ms. After that redraw, calls do nothing until `onSync` clears the flag.
void ModuleMainBase::delayUpdateMods() {
  if (_modsUpdated) return;
  if (_delayTimeoutId != -1) TimerComponent::ClearHandle(context_.timer(), _delayTimeoutId);
  // The timer may fire after this object is gone, so the callback asks the token before it touches
  // `this`.
  const LifeToken alive = life_.token();
  _delayTimeoutId = TimerComponent::SetTimeout(
      context_.timer(),
      [this, alive](double) {
        if (!alive.alive()) return;
        TimerComponent::ClearHandle(context_.timer(), _delayTimeoutId);
        _delayTimeoutId = -1;
        // Set before the loop, so that a module added from within a `sync` starts no second timer.
        // The loop goes by index because such an add may move the vector's storage; the new module
        // is then synced in the same pass.
        _modsUpdated = true;
        for (std::size_t i = 0; i < _modules.size(); ++i) _modules[i]->sync();
      },
      DelayUpdateModsInMs);
}

void ModuleMainBase::clean() {
  if (_view) {
    _view->RemoveFromParent();
    _view->Dispose();
  }
  _view = nullptr;
  // Each module leaves the list before its `destroy` runs, first added first, so `destroy` does
  // not find it there. The object itself lives to the end of the pass.
  while (!_modules.empty()) {
    std::unique_ptr<IMod> first = std::move(_modules.front());
    _modules.erase(_modules.begin());
    first->destroy();
  }
}

void ModuleMain::init(engine::ui::NodePtr view, std::string version) {
  setView(std::move(view));
  // The same object serves one launch after another, so the login state is set back here. The view
  // is set first because the loading calls look the indicator up in it.
  status = 1;
  socketLoginTimer = -1;
  codeVersion = std::move(version);
  socketLogin();
}

void ModuleMain::socketLogin() {
  GameEvents& events = context_.events();
  if (events.has(GameEventId::HIDE_LOADING))
    events.signal(GameEventId::HIDE_LOADING).add(SignalListener(this, &ModuleMain::hideLoading), 0, life_.token());
  if (events.has(GameEventId::SHOW_LOADING))
    events.signal(GameEventId::SHOW_LOADING).add(SignalListener(this, &ModuleMain::showLoading), 0, life_.token());
  loginTime = TimerComponent::Now();
  QEGame& game = context_.qeGame();
  // In the "dev" environment the user id and token come from the game object, and they are in the
  // data model before the login starts.
  if (game.env.value_or("") == "dev") {
    context_.log("[SocketLogin]" + game.userId.value_or(""));
    context_.dataModel().setUid(game.userId.value_or(""));
    context_.dataModel().userToken = game.userToken.value_or("");
  } else {
    context_.log("[SocketLogin]");
  }
  connectServer();
}

void ModuleMain::connectServer() {
  loginService = ModServiceBase::getService(context_, ServiceDef::LOGIN);
  if (loginService) {
    context_.log("login service not null");
    // The receipt is in place before the login below begins, so its answer cannot be missed. The
    // member `loginService` is the route's service; `context_.loginService()` is a different
    // object that starts the sign-in.
    loginService->receive(DataHandler(this, &ModuleMain::loginSuccess), life_.token());
  }
  context_.loginService().init();
}

void ModuleMain::loginSuccess(const DynValue&, const DynValue&, const std::string&) {
  context_.log("[SocketLogin] success!");
  // This receipt is meant for one answer. If it stayed, a later login answer would build the
  // modules again.
  loginService->off(DataHandler(this, &ModuleMain::loginSuccess));
  status = 2;
  context_.log("socket login use time : " + std::to_string(TimerComponent::Now() - loginTime));  // local clock
  // With no source for the minimum there is no minimum, and the check passes.
  const std::optional<std::string> minimum = minForceUpdateVersion ? minForceUpdateVersion() : std::nullopt;
  if (logsMinVersion) context_.log("Data.Ins.minForceUpdateVersion: " + minimum.value_or(""));
  const bool passes = VersionPasses(minimum, codeVersion, [this](const std::string& part) {
    context_.log("version part is not a number, read as 0: \"" + part + "\"", engine::LogType::Warning);
  });
  // A version that is too old ends the start here: the player gets the message, and no module is
  // created.
  if (!passes) {
    context_.uiLayer().popup(std::make_shared<NotificationPopup>(context_),
                             PopupArgs{context_.locale().getString(oldVersionKey)});
    hideLoading();
    return;
  }
  onViewAdded();
}

void ModuleMain::onViewAdded() {
  // An empty factory passes null to `add`, which logs it, and the list goes on with the next
  // entry.
  for (const auto& [name, make] : moduleList) add(make ? make() : nullptr);
  ModServiceBase::getService(context_, ServiceDef::LOGIN)->receive(DataHandler(this, &ModuleMain::onSync), life_.token());
  ModServiceBase::getService(context_, ServiceDef::SYNC)->receive(DataHandler(this, &ModuleMain::onSync), life_.token());
}

void ModuleMain::onSync(const DynValue&, const DynValue&, const std::string&) {
  // Without clearing the flag, `delayUpdateMods` would return at once after the first redraw.
  _modsUpdated = false;
  delayUpdateMods();
}

void ModuleMain::clean() {
  ModuleMainBase::clean();
  // Clears both routes for everyone who listens there, including a `loginSuccess` receipt that is
  // still waiting for its answer.
  ModServiceBase::getService(context_, ServiceDef::LOGIN)->offAll();
  ModServiceBase::getService(context_, ServiceDef::SYNC)->offAll();
}

// Looked up at each use, since a launch brings a new view. Null when there is no view, it is not a
// component or it lacks the child.
engine::ui::NodePtr ModuleMain::loadingIndicator() const {
  auto* main = dynamic_cast<engine::ui::Component*>(_view.get());
  return main ? main->GetChild("com_loading") : nullptr;
}

void ModuleMain::hideLoading() {
  if (const engine::ui::NodePtr loading = loadingIndicator()) loading->SetVisible(false);
  // A delayed show that is still waiting must go too, or the indicator would appear after it was
  // hidden.
  if (socketLoginTimer != -1) {
    TimerComponent::ClearHandle(context_.timer(), socketLoginTimer);
    socketLoginTimer = -1;
  }
}

// Before the login answer the indicator shows at once; later it waits 2000 ms, so that short waits
// show nothing. A show at 0 ms and a hide at 1500 ms leave it unseen; a second show at 1500 ms
// moves it to 3500 ms.
void ModuleMain::showLoading() {
  const engine::ui::NodePtr loading = loadingIndicator();
  if (loading && loading->visible()) return;
  if (status == 1) {
    if (loading) loading->SetVisible(true);
    return;
  }
  // Only one delayed show is pending: a newer request replaces the older one.
  if (socketLoginTimer != -1) TimerComponent::ClearHandle(context_.timer(), socketLoginTimer);
  const LifeToken alive = life_.token();
  socketLoginTimer = TimerComponent::SetTimeout(
      context_.timer(),
      [this, alive](double) {
        if (!alive.alive()) return;
        if (const engine::ui::NodePtr shown = loadingIndicator()) shown->SetVisible(true);
        socketLoginTimer = -1;
      },
      kDelayedLoadingMs);
}

namespace {

// Empty parts are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty part. The
// parts are views into `text`, which must outlive them.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::int64_t VersionPart(std::string_view part, const std::function<void(const std::string&)>& onBadPart) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The whole part must be digits: "8a" stops early, a number too large for 64 bits sets the
  // error, and "-1" parses but is below 0. All three count as 0 and are reported.
  if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) {
    if (onBadPart) onBadPart(std::string(part));
    return 0;
  }
  return value;
}

}  // namespace

bool ModuleMain::VersionPasses(const std::optional<std::string>& minimum, std::string_view version,
                               const std::function<void(const std::string&)>& onBadPart) {
  if (!minimum || minimum->empty()) return true;
  const std::vector<std::string_view> least = SplitDots(*minimum);
  const std::vector<std::string_view> code = SplitDots(version);
  const std::size_t count = std::min(least.size(), code.size());
  // Parts compare as numbers, and the first difference decides: "1.0.10" passes a minimum of
  // "1.0.9" because 10 > 9. "1.0" passes "1.0.8" because the two shared parts are equal. Parts
  // after the deciding one are not read, so they are not reported either.
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t c = VersionPart(code[i], onBadPart);
    const std::int64_t m = VersionPart(least[i], onBadPart);
    if (c > m) return true;
    if (c < m) return false;
  }
  return true;
}

// The converters throw before they assign, which is what leaves a field unchanged when its value
// is refused.
void UserProfile::set(std::string_view key, const DynValue& value) {
  auto text = [&](std::optional<std::string>& field) { field = value.AsText(); };
  auto int32 = [&](std::int32_t& field) { field = value.AsInt32(); };
  auto int64 = [&](std::int64_t& field) { field = value.AsInt64(); };
  // What the player holds is never below 0: a 64-bit amount (AsAmount), or a 32-bit field by
  // the 32-bit rules from 0 up.
  auto amount = [&](std::int64_t& field) { field = value.AsAmount(); };
  auto amount32 = [&](std::int32_t& field) {
    const std::int32_t n = value.AsInt32();
    if (n < 0) throw DynValueError("amount wanted, a number below 0 found");
    field = n;
  };
  if (key == "access_token") text(access_token);
  else if (key == "refresh_token") text(refresh_token);
  else if (key == "expires_in") int32(expires_in);
  else if (key == "uid") text(uid);
  else if (key == "userToken") text(userToken);
  else if (key == "username") text(username);
  else if (key == "lumoCode") text(lumoCode);
  else if (key == "avatar") text(avatar);
  else if (key == "gender") int32(gender);
  else if (key == "grade") int32(grade);
  else if (key == "diamond") amount(diamond);
  else if (key == "coin") amount32(coin);
  else if (key == "gameLevel") int32(gameLevel);
  else if (key == "loginTime") int64(loginTime);
  else if (key == "taskCount") int32(taskCount);
  else if (key == "tokenAmount") amount32(tokenAmount);
  else if (key == "totalTaskDiamond") amount32(totalTaskDiamond);
  else if (key == "lumoRoomId") text(lumoRoomId);
  else if (key == "updateTime") int64(updateTime);
  else if (key == "usingFrame") text(usingFrame);
}

UserProfile UserProfile::FromJson(const DynValue& data,
                                  const std::function<void(const std::string& key, const std::string& why)>& onSkipped) {
  UserProfile profile;
  for (std::size_t i = 0; i < data.Size() && data.IsObject(); ++i) {
    // The try is inside the loop, so a refused member keeps its default and the next ones are
    // still read. Data that is not an object gives a profile of defaults.
    try {
      profile.set(data.KeyAt(i), data.At(i));
    } catch (const DynValueError& e) {
      if (onSkipped) onSkipped(data.KeyAt(i), e.what());
    }
  }
  return profile;
}

// `ApplyUserRecord` calls this outside its own try, so a value that cannot be written must come
// back as text and not as an exception.
std::string MaskedDataText(const DynValue& value) {
  try {
    return MaskedLogText(value.ToValue());
  } catch (const DynValueError& e) {
    return e.what();
  }
}

bool ModuleMain::setModule(std::string_view name, ModuleFactory factory) {
  for (auto& [kept, make] : moduleList) {
    if (kept == name) {
      // The entry keeps its place, and so the creation order. The new factory is used the next
      // time `onViewAdded` runs; modules already made stay as they are.
      make = std::move(factory);
      return true;
    }
  }
  return false;
}

void ApplyUserRecord(GameContext& context, std::optional<UserProfile>& profile, bool& hasInitUserProfile,
                     const DynValue& data) {
  context.log("update user profile data : " + MaskedDataText(data));
  try {
    if (!profile && !hasInitUserProfile) {
      profile = UserProfile::FromJson(data, [&context](const std::string& key, const std::string& why) {
        context.log("profile member \"" + key + "\" skipped: " + why, engine::LogType::Warning);
      });
      hasInitUserProfile = true;
      context.log("init profile : " + std::to_string(profile->diamond));
      return;
    }
    // Reached with no profile when the flag says that one was made before; the record is then
    // dropped and no second profile is built.
    if (!profile) return;
    // For a profile with uid "7", a record with uid "8" and diamond 50 is ignored, while one
    // without a uid sets the balance to 50. Other fields keep what the first record gave them.
    if (data.Has("uid") && data.Get("uid").AsText() != profile->uid.value_or("")) return;
    if (data.Has("diamond")) profile->diamond = data.Get("diamond").AsAmount();
  } catch (const DynValueError& e) {
    context.log(std::string("refused the user record: ") + e.what(), engine::LogType::Error);
  }
}

}  // namespace betting_b
