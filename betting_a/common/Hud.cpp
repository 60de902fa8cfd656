/*
 * Drives the button bar, balance display and history button of a game's table screen. Init keeps a
 * weak reference to the main view, chooses the buttons that the login answer and the room type
 * allow, binds their taps and lays them out in rows. DoLogic redraws the sound button and the
 * balance, at Init and again on UPDATE_HUD_DIAMOND. Taps mostly become tasks that wait for the
 * host, and those for the task page and the shop then ask for the balance again. Node names, rows
 * and the way history is shown depend on the game's profile.
 */
#include "betting_a/common/Hud.h"

#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/HistoryPop.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/Notification.h"
#include "betting_a/common/Service.h"
#include "betting_a/common/Utils.h"
#include "engine/core/Time.h"

namespace qel::betting_a {

namespace ui = engine::ui;

// ----- the elements

MainView* Hud::view() const { return dynamic_cast<MainView*>(view_.lock().get()); }
// Null once the view is gone. Field and Path pass a null owner on as null, so the getters below
// can be chained without tests, and their callers check only the final result.
ui::Node* Hud::bar() const { return view() ? view()->Get("n0") : nullptr; }
ui::Node* Hud::soundButton() const { return Field<ui::Node>(bar(), "n22"); }
ui::Node* Hud::ruleButton() const { return Field<ui::Node>(bar(), "n23"); }
ui::Node* Hud::taskButton() const { return Field<ui::Node>(bar(), "n24"); }
ui::Node* Hud::clearButton() const { return Field<ui::Node>(bar(), "n28"); }
// The same node name means different buttons in different games: "n29" is the rank button in teen
// patti but the shop button in dice, and "n30" the other way round. Change this getter and
// shopButton together.
ui::Node* Hud::rankButton() const {
  const Profile& p = game().profile();
  return Field<ui::Node>(bar(), p.teenPatti() ? "n29" : p.dice() ? "n30" : "n33");
}
ui::Node* Hud::shopButton() const {
  const Profile& p = game().profile();
  return Field<ui::Node>(bar(), p.teenPatti() ? "n30" : p.dice() ? "n29" : "n34");
}
ui::Node* Hud::balancePanel() const {
  return view() ? Path<ui::Node>(view(), {"n9", game().profile().teenPatti() ? "n49" : "n39"}) : nullptr;
}
ui::Node* Hud::balanceText() const { return Field<ui::Node>(balancePanel(), "n17"); }
ui::Node* Hud::addButton() const { return Field<ui::Node>(balancePanel(), game().profile().teenPatti() ? "n5" : "n19"); }
ui::Node* Hud::historyButton() const {
  return view() ? view()->Get(game().profile().teenPatti() ? "n16" : "n73") : nullptr;
}

// False as well when the host has given no user information, which keeps the rank and clear-screen
// buttons out of the rows.
bool Hud::voiceRoom() const {
  const Global& g = game().global();
  return g.platform && g.platform->userInfo && g.platform->userInfo->LiveModelType.value_or("") == LiveType::voiceRoom;
}

namespace {
// Binds a handler under its key, in place of an earlier one of that key (a table shown again).
template <class F>
void Rebind(ui::EventListener& listener, const ui::HandlerKey& key, F fn) {
  // Init can run again on the same nodes; without the removal, one tap could run its handler
  // twice.
  listener.Remove(key);
  listener.Add(key, std::move(fn));
}
}  // namespace

template <class F>
void Hud::OnTap(ui::Node* node, const char* name, F handler) {
  // A button the design lacks is simply not bound.
  if (!node) return;
  Rebind(node->onClick(), {this, name}, [handler] { handler(); });
}

// ----- set-up

void Hud::Init(MainView& v) {
  Game& g = game();
  const Profile& p = g.profile();
  // Without a login answer the addresses are empty, so only the buttons that need none are listed.
  const LoginData login = g.global().loginData.value_or(LoginData{});
  leftIcons.clear();
  rightIcons.clear();
  view_ = v.weak_from_this();
  // The rank button's place is where the left row starts, and the task button's where the right
  // row starts. Each comes first in its row when listed, so layout leaves it where it was and a
  // later Init reads the same start.
  _leftStartX = rankButton() ? rankButton()->x() : 0;
  if (!p.teenPatti()) _rightStartX = taskButton() ? taskButton()->x() : 0;
  if (ui::Node* history = historyButton()) {
    Rebind(history->onClick(), {this, "OnHistory"}, ui::EventListener::Fn([this](ui::EventContext& c) { OnHistory(c); }));
  }
  if (p.teenPatti() && taskButton()) taskButton()->SetVisible(!login.taskUrl.empty());
  const char* done = p.dice() ? "n10" : "n9";
  if (auto* text = Path<ui::TextField>(taskButton(), {p.dice() ? "n8" : "n7", done})) {
    text->SetText(Utils::lang(g, "quest_complete"));
  }
  // No count is known yet, so the first task answer shows its status without the completion
  // transition.
  _lastTaskCount = -1;
  const bool voice = voiceRoom();
  // The order of these calls is the order on screen, counted from the row's start. Teen patti has
  // a left row only; the other games put rank and shop on the left and the rest on the right.
  if (p.teenPatti()) {
    if (!login.rankListUrl.empty() && voice) AddIcons(rankButton(), true);
    if (!login.exchangeShopUrl.empty()) AddIcons(shopButton(), true);
    if (!login.ruleUrl.empty()) AddIcons(ruleButton(), true);
    if (voice) AddIcons(clearButton(), true);
    AddIcons(soundButton(), true);
  } else {
    if (!login.taskUrl.empty()) AddIcons(taskButton(), false);
    AddIcons(soundButton(), false);
    if (voice) AddIcons(clearButton(), false);
    if (!login.ruleUrl.empty()) AddIcons(ruleButton(), false);
    if (!login.rankListUrl.empty() && voice) AddIcons(rankButton(), true);
    if (!login.exchangeShopUrl.empty()) AddIcons(shopButton(), true);
  }
  OnTap(ruleButton(), "OnRule", [this] {
    engine::Task<> t = OnRule();
    (void)t;
  });
  OnTap(addButton(), "OnAddSilver", [this] { OnAddSilver(); });
  if (ui::Node* panel = balancePanel()) {
    Rebind(panel->onTouchBegin(), {this, "OnOpenVersionBegin"}, [this] { OnOpenVersionBegin(); });
    Rebind(panel->onTouchEnd(), {this, "OnOpenVersionEnd"}, [this] { OnOpenVersionEnd(); });
    // Sliding off the panel ends the hold just as lifting the finger does.
    Rebind(panel->onRollOut(), {this, "OnOpenVersionEnd"}, [this] { OnOpenVersionEnd(); });
  }
  OnTap(soundButton(), "OnClickMusic", [this] { OnClickMusic(); });
  OnTap(taskButton(), "OnOpenTask", [this] {
    engine::Task<> t = OnOpenTask();
    (void)t;
  });
  OnTap(clearButton(), "OnClicClearScreen", [this] {
    engine::Task<> t = OnClicClearScreen();
    (void)t;
  });
  OnTap(rankButton(), "OnRankList", [this] {
    engine::Task<> t = OnRankList();
    (void)t;
  });
  OnTap(shopButton(), "OnExchangeShop", [this] {
    engine::Task<> t = OnExchangeShop();
    (void)t;
  });
  if (p.roulette()) {
    _historyOpen = false;
    if (auto* c1 = CtrlOf(historyButton(), "c1")) c1->SetSelectedIndex(0);
    // With the strip open, a tap elsewhere on the table closes it.
    Rebind(v.onClick(), {this, "OnviewClick"}, [this] { OnviewClick(); });
  }
  for (const char* n : {"n25", "n26"}) {
    if (auto* text = Field<ui::TextField>(bar(), n)) text->SetText("");
  }
  DoLogic();
  g.events().bind(GameEvent::UPDATE_HUD_DIAMOND, this, &Hud::UpdateHud);
  SyncTaskInfo();
  // Laid out last, once both lists are complete.
  InitIcons(leftIcons, _leftStartX, true);
  if (!p.teenPatti()) InitIcons(rightIcons, _rightStartX, false);
}

void Hud::AddIcons(ui::Node* icon, bool left) {
  if (!icon) return;
  auto& list = left ? leftIcons : rightIcons;
  for (const auto& w : list) {
    // A button listed twice would take two places and leave a gap in the row.
    if (w.lock().get() == icon) return;
  }
  list.push_back(icon->weak_from_this());
}

void Hud::InitIcons(const std::vector<std::weak_ptr<ui::Node>>& icons, float startX, bool left) {
  const bool spaced = game().profile().teenPatti();
  for (size_t i = 0; i < icons.size(); ++i) {
    auto icon = icons[i].lock();
    // An icon that is gone still uses up its place, since the offset comes from the index.
    if (!icon) continue;
    icon->SetVisible(true);
    // The offset uses the icon's own width, so spacing is even only among icons of equal width. In
    // teen patti, width 80 and start 20 give x of 20, 125 and 230; in a right row without the 25
    // gap, start 600 gives 600, 520 and 440.
    const float d = (icon->width() + (spaced ? 25.0f : 0.0f)) * static_cast<float>(i);
    icon->SetXY(left ? startX + d : startX - d, icon->y());
  }
}

void Hud::DoLogic() {
  InitMusicBtn();
  const auto& user = game().global().model.userInfo;
  if (auto* text = dynamic_cast<ui::TextField*>(balanceText())) text->SetText(user ? std::to_string(user->silverCoin) : "0");
}

void Hud::UpdateHud(const std::any&) { DoLogic(); }

void Hud::InitMusicBtn() {
  // Page 0 shows sound on and page 1 sound off, the reverse of the stored switch.
  if (auto* c1 = CtrlOf(soundButton(), "c1")) c1->SetSelectedIndex(game().global().effectIndex() == 1 ? 0 : 1);
}

// ----- the task button

void Hud::SyncTaskInfo() {
  engine::Task<> t = SyncTaskInfoTask();
  (void)t;
}

engine::Task<> Hud::SyncTaskInfoTask() {
  Game& g = game();
  engine::Task<std::optional<TaskInfoResponse>> ask = Service::getTaskInfo(g);
  std::optional<TaskInfoResponse> answer = co_await ask;
  Hud& self = g.Instance<Hud>();
  // A failed answer shows the button as not done and leaves the last count alone, so the next good
  // answer is compared with the last known one.
  if (!answer || !answer->taskInfo) {
    self.showTaskStatus(answer);
    co_return;
  }
  const int count = answer->taskInfo->taskCount;
  // Only a rise over a known count plays the transition: from 2 to 3 it plays, while -1 to 3, 3 to
  // 3 and 3 to 0 show the status directly.
  if (self._lastTaskCount == -1 || self._lastTaskCount >= count) {
    self.showTaskStatus(answer);
  } else {
    ui::Node* task = self.taskButton();
    if (auto* c1 = CtrlOf(task, "c1")) c1->SetSelectedIndex(2);
    if (auto* t0 = TransOf(task, "t0")) {
      std::weak_ptr<void> alive = g.aliveToken();
      Game* game = &g;
      // The transition may end after the session does; the token then stops it from touching the
      // button. Otherwise showTaskStatus replaces page 2 with the final page, 0 or 1.
      t0->Play([game, alive, answer] {
        if (!alive.expired()) game->Instance<Hud>().showTaskStatus(answer);
      });
    } else {
      self.showTaskStatus(answer);
    }
  }
  self._lastTaskCount = count;
}

void Hud::showTaskStatus(const std::optional<TaskInfoResponse>& answer) {
  const bool done = answer && answer->taskInfo && answer->taskInfo->taskStatus;
  if (auto* c1 = CtrlOf(taskButton(), "c1")) c1->SetSelectedIndex(done ? 1 : 0);
}

// ----- taps

void Hud::OnClickMusic() {
  Global& g = game().global();
  // Stored before the event and the redraw, since InitMusicBtn reads the switch back from the
  // store.
  g.setEffectIndex(g.effectIndex() == 1 ? 0 : 1);
  game().events().Dispatch(GameEvent::PLAY_BG_AUDIO);
  InitMusicBtn();
}

engine::Task<> Hud::OnOpenTask() {
  Game& g = game();
  // Copied out of the login answer, which the release may empty while the page is open.
  const std::string url = g.global().loginData ? g.global().loginData->taskUrl : std::string();
  if (url.empty()) co_return;
  engine::Task<std::optional<OpenUrlResult>> open = g.global().platform->OpenUrl(url, 1);
  co_await open;
  // The user may have finished tasks or earned silver on the page, so both are asked for again
  // once the host answers. The event comes after the balance request has completed, so that the
  // redraw shows the user record as it then stands.
  g.Instance<Hud>().SyncTaskInfo();
  engine::Task<std::optional<BalanceResponse>> balance = Service::balance(g);
  co_await balance;
  g.events().Dispatch(GameEvent::UPDATE_HUD_DIAMOND);
}

engine::Task<> Hud::OnRankList() {
  Game& g = game();
  const std::string url = g.global().loginData ? g.global().loginData->rankListUrl : std::string();
  if (url.empty()) co_return;
  engine::Task<std::optional<OpenUrlResult>> open = g.global().platform->OpenUrl(url, 1);
  co_await open;
}

engine::Task<> Hud::OnExchangeShop() {
  Game& g = game();
  const std::string url = g.global().loginData ? g.global().loginData->exchangeShopUrl : std::string();
  if (url.empty()) co_return;
  engine::Task<std::optional<OpenUrlResult>> open = g.global().platform->OpenUrl(url, 1);
  co_await open;
  engine::Task<std::optional<BalanceResponse>> balance = Service::balance(g);
  co_await balance;
  g.events().Dispatch(GameEvent::UPDATE_HUD_DIAMOND);
}

engine::Task<> Hud::OnRule() {
  Game& g = game();
  const std::string url = g.global().loginData ? g.global().loginData->ruleUrl : std::string();
  if (url.empty()) co_return;
  engine::Task<std::optional<OpenUrlResult>> open = g.global().platform->OpenUrl(Utils::relpaceUrl(url, g.profile().name), 1);
  co_await open;
}

engine::Task<> Hud::OnClicClearScreen() {
  engine::Task<std::optional<ClearScreenResult>> clear = game().global().platform->ClearScreen();
  co_await clear;
}

void Hud::OnAddSilver() {
  game().global().BuySilver(4);
  // Redraws the balance held now; the wallet's answer brings its own redraw through
  // UPDATE_HUD_DIAMOND.
  DoLogic();
}

void Hud::OnHistory(ui::EventContext& context) {
  if (game().profile().roulette()) {
    // Otherwise the same tap would go on to the view, where OnviewClick would find the strip open
    // and close it at once.
    context.StopPropagation();
    engine::Task<> t = HistoryHandler();
    (void)t;
    return;
  }
  std::make_shared<HistoryPop>(game())->Show();
}

void Hud::OnviewClick() {
  if (!_historyOpen) return;
  engine::Task<> t = HistoryHandler();
  (void)t;
}

engine::Task<> Hud::HistoryHandler() {
  Game& g = game();
  _historyOpen = !_historyOpen;
  // Fixed before the event goes out, so the button page and the scroll request agree. Opening
  // sends 0, which turns the room's scrolling off, and closing sends 1.
  const bool open = _historyOpen;
  if (auto* c1 = CtrlOf(historyButton(), "c1")) c1->SetSelectedIndex(open ? 1 : 0);
  g.events().Dispatch(GameEvent::UPDATE_HISTORY_ICON);
  engine::Task<std::optional<SetRoomScrollResult>> ask = g.global().platform->SetRoomScrollEnable(open ? 0 : 1);
  co_await ask;
}

void Hud::OnRelease() {
  // Only an open roulette strip has turned the room's scrolling off, so only then does the release
  // turn it on again.
  if (!game().profile().roulette() || !_historyOpen) return;
  _historyOpen = false;
  if (!game().global().platform) return;
  engine::Task<std::optional<SetRoomScrollResult>> ask = game().global().platform->SetRoomScrollEnable(1);
  (void)ask;
}

// ----- the version notice

void Hud::OnOpenVersionBegin() {
  timer = static_cast<float>(engine::Time::realtimeSinceStartup());
  game().heartbeat().Remove(ui::HandlerKey::Method(this, &Hud::UpDateVersion));
  // Due every frame until it is removed, by the end of the touch or by the notice itself.
  game().heartbeat().Add(0.001f, 0, this, &Hud::UpDateVersion);
}

void Hud::UpDateVersion(const std::any&) {
  const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  // A touch begun at 10.0 s brings the notice in the first frame after 12.0 s. The timer entry is
  // removed first, so one hold shows it once.
  if (now - timer <= 2.0f) return;
  Game& g = game();
  g.heartbeat().Remove(ui::HandlerKey::Method(this, &Hud::UpDateVersion));
  timer = now;
  NotificationParams params;
  params.content = "资源版本号：" + g.frame().resVersion + "\n游戏版本号：" + g.profile().version;
  std::make_shared<Notification>(g, params, nullptr, nullptr)->Show();
}

// Lifting early cancels the wait; after the notice has shown, this finds nothing to remove.
void Hud::OnOpenVersionEnd() { game().heartbeat().Remove(ui::HandlerKey::Method(this, &Hud::UpDateVersion)); }

}  // namespace qel::betting_a
