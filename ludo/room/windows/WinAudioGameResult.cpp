/*
 * Presents a finished match: refWinData orders the players, works out whether the user won, plays
 * the sound and banner, builds the rows and starts the countdown. OnEnable has to run first, since
 * it finds the match screen and user info that refWinData and the timer read. TimerLogic counts
 * m_timeLeft down and at zero may tell the host app that the room type can be changed. OnDisable
 * undoes the opening: listener, rows, clicks and timer all go, so the next opening starts from
 * nothing.
 */
#include "ludo/room/windows/WinAudioGameResult.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Numbers.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/windows/ResultListItem.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/EaseType.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

// The lambda runs once, when this constant is initialised, and makes the handlers callable by
// name; the bool exists only to give it something to initialise.
[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<WinAudioGameResult>;
  M::add("refWinData", &WinAudioGameResult::refWinData);
  M::add("refReadyState", &WinAudioGameResult::refReadyState);
  M::add("MainClicked", &WinAudioGameResult::MainClicked);
  M::add("reportGameAgain", &WinAudioGameResult::reportGameAgain);
  return true;
}();

constexpr const char* kModuleVersion = "1.4.4";
constexpr std::int32_t kMaxCountdown = 5;

void Info(const std::string& text) { Logger::info(Boxed(text)); }
void Debug(const std::string& text) { Logger::debug(Boxed(text)); }

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}

// A whole number of seconds from an int or a 64-bit value.
bool Seconds(const JsonValue& v, std::int64_t& out) {
  if (!v.isInt() && !v.isLong()) return false;
  out = v.asLong();
  return true;
}

// Gives -1 for a rank that is missing, not an int or below 1, so callers test for >= 1 before they
// use it as a position.
std::int32_t RankOf(const JsonValue& player) {
  const JsonValue rank = player.get("rank");
  return rank.isInt() && rank.asInt() >= 1 ? rank.asInt() : -1;
}

}  // namespace

std::string WinAudioGameResult::notifyName() const { return LudoDef::EVENTS::NOTIFY_GAME_AUDIORESULT; }

void WinAudioGameResult::OnEnable() {
  UIWindowBase::OnEnable();
  if (auto* found = dynamic_cast<LudoAudioGameUI*>(screen())) m_sceneScript = found;
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  // OnDisable passes the same event, binding and object to take this listener off; change the two
  // calls together.
  cc::director::on(LudoDef::EVENTS::NOTIFY_GAME_AUDIOREADY,
                   cc::director::Listener::bind(this, &WinAudioGameResult::refReadyState), Boxed(gameObject()));
  // Both banners and the button stay hidden until refWinData knows the outcome and the kind of
  // room.
  Show(ani_win, false);
  Show(ani_lose, false);
  Show(btnAgain, false);
  // g_right gets the higher index so that it is ordered above the window itself.
  SceneNodeExtension::setZIndex(engine::Ref<engine::GameObject>(gameObject()), 10);
  if (g_right) SceneNodeExtension::setZIndex(g_right, 11);
  SetWinOpen(true);
  // The click handler keeps this reference and tests it before use, in case the window is gone
  // when a click arrives.
  engine::Ref<WinAudioGameResult> self(this);
  // The rows take their own clicks.
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->MainClicked();
  }, {listItem.get()}, m_clicks);
}

void WinAudioGameResult::OnDisable() {
  UIWindowBase::OnDisable();
  cc::director::off(LudoDef::EVENTS::NOTIFY_GAME_AUDIOREADY,
                    cc::director::Listener::bind(this, &WinAudioGameResult::refReadyState), Boxed(gameObject()));
  for (auto& row : m_rows) {
    if (row) engine::World::Destroy(row.get());
  }
  m_rows.clear();
  m_clicks.Clear();
  SetWinOpen(false);
  // This also sets m_timeLeft to 0. Without that, a later result with no usable "eventtime" would
  // show what was left of the previous countdown.
  releaseTimer();
}

void WinAudioGameResult::SetWinOpen(bool open) {
  // The game-icon component takes it when the window carries one.
  if (!g_gameIcon) return;
  // The icon's components are tried in turn; one that throws is logged and the loop goes on to the
  // next.
  for (const auto& comp : g_gameIcon->components()) {
    try {
      cc::CallMethod(comp.get(), "SetWinOpen", {Boxed(open)});
    } catch (const std::exception& e) {
      Info(std::string("WinAudioGameResult SetWinOpen failed: ") + e.what());
    }
  }
}

// The parent for the rows: the scroll view's content, or the scroll view's own object when no
// content is set. Null without a scroll view, and then refWinData builds no rows.
engine::GameObject* WinAudioGameResult::Content() const {
  if (!lst_result) return nullptr;
  if (lst_result->content) return lst_result->content->gameObject();
  return lst_result->gameObject();
}

void WinAudioGameResult::refWinData(const Boxed& dataInfo) {
  const JsonValue* given = dataInfo.getIf<JsonValue>();
  // Anything but a non-null JSON value becomes an empty object, so the window still opens, with no
  // rows and the loss banner.
  m_data = given && *given ? *given : JsonValue::object();
  Debug("WinAudioGameResult refWinData this.m_data:" + m_data.toJson());
  isWin = false;
  m_isReady = false;
  LudoAudioGameUI* screen = m_sceneScript.get();
  m_isAudioPKRoom = screen && screen->isAudioPKRoom();
  Show(btnAgain, m_isAudioPKRoom && screen && !screen->isWatcher());
  const JsonValue data = m_data.isObject() ? m_data : JsonValue::object();

  // Countdown to the next step.
  const std::int64_t now = NetSocket::serverNow();
  std::int64_t eventtime = 0;
  if (Seconds(data.get("eventtime"), eventtime)) {
    // "eventtime" is a moment on the server's clock, so the rest is its distance from now, held
    // between 0 and 5. With now at 1000, 1003 gives 3, 1020 gives 5 and 990 gives 0. The
    // saturating subtraction keeps extreme values from overflowing, and the clamp makes the
    // narrowing cast fit.
    m_timeLeft = static_cast<std::int32_t>(std::min<std::int64_t>(kMaxCountdown, std::max<std::int64_t>(0, engine::SaturatingSub(eventtime, now))));
  }
  if (m_timeLeft < 1) {
    if (labTime) {
      labTime->text.clear();
      labTime->gameObject()->SetActive(false);
    }
  } else {
    if (labTime) {
      labTime->text = std::to_string(m_timeLeft);
      labTime->gameObject()->SetActive(true);
    }
    // Does nothing when a timer is already running, so a second result while the window is open
    // changes the count without doubling its speed.
    initTimer();
  }

  // Ranked players in rank order, then the unranked in their order; a row for each of the
  // match's seats at most.
  std::vector<JsonValue> players;
  const JsonValue given_players = data.get("players");
  if (given_players.isArray()) {
    for (const JsonValue& p : given_players.elements()) {
      // Entries that are not objects are dropped before the limit is applied, so they use up no
      // seat.
      if (p.isObject()) players.push_back(p);
    }
    engine::RowLimit("WinAudioGameResult refWinData: the players", GameUtil::kSeats).cut(players, "[ludo] ");
  } else if (given_players) {
    Info("WinAudioGameResult refWinData: players is not an array");
  }
  // Ranks 3, none, 1 become 3, 1, none after the partition and 1, 3, none after the sort. Both
  // steps are stable, so equal ranks and unranked players keep the payload's order. The sort must
  // stop at the partition point, because RankOf gives -1 for the unranked and would put them
  // first.
  auto unranked = std::stable_partition(players.begin(), players.end(), [](const JsonValue& p) { return RankOf(p) >= 1; });
  std::stable_sort(players.begin(), unranked, [](const JsonValue& a, const JsonValue& b) { return RankOf(a) < RankOf(b); });

  const JsonValue states = data.get("states");
  const JsonValue wingold2 = states.isObject() ? states.get("wingold2") : JsonValue();
  const JsonValue winps = data.get("winps");
  const std::int32_t own = screen ? screen->getPlayerId() : 0;
  for (JsonValue& player : players) {
    // Without a list of winners nobody is marked, and isWin keeps the false set above.
    if (!winps.isArray()) break;
    for (const JsonValue& id : winps.elements()) {
      // Ids are compared as JSON text, and only int winner ids count, which makes the asInt below
      // valid.
      if (!id.isInt() || id.toJson() != player.get("id").toJson()) continue;
      player.set("winid", id);
      const std::int32_t rank = RankOf(player);
      JsonValue gold(0);
      // wingold2 is ordered by rank, not by winner: rank 2 reads index 1. An unranked winner, or a
      // rank past the end, gets 0.
      if (wingold2.isArray() && rank >= 1 && static_cast<std::size_t>(rank) <= wingold2.count()) {
        gold = wingold2.at(static_cast<std::size_t>(rank - 1));
      }
      player.set("wingold", gold);
      // The user wins only when the own id is in winps and also belongs to a listed player.
      if (id.asInt() == own) isWin = true;
      break;
    }
  }
  JsonValue sorted = JsonValue::array();
  for (const JsonValue& p : players) sorted.add(p);
  Debug("WinAudioGameResult newWinAry====" + sorted.toJson());

  // Sound and banners depend on isWin, so they have to come after the loop over the winners.
  if (Ludo* app = Ludo::current()) app->playSound(isWin ? "win" : "loss");
  Show(ani_win, isWin);
  Show(ani_lose, !isWin);
  doScaleAction(isWin ? ani_win : ani_lose);

  // A result can arrive while the rows of an earlier one are still there; they go first or the
  // list would hold both.
  for (auto& row : m_rows) {
    if (row) engine::World::Destroy(row.get());
  }
  m_rows.clear();
  engine::GameObject* content = Content();
  if (listItem && content) {
    for (std::size_t i = 0; i < players.size(); ++i) {
      engine::GameObject* row = engine::Instantiate(listItem.get(), content);
      NodeRef node(row);
      m_rows.push_back(node);
      row->SetActive(true);
      // Rows start at scale 0 and pop in one after another: row 0 waits 0.3 s, row 3 waits 0.6 s.
      // The first row settles at full size and the others at 0.95, which makes the top player
      // stand out.
      SceneNodeExtension::setScale(node, 0.0f);
      cc::tween(node)
          ->delay(0.3f + 0.1f * static_cast<float>(i))
          ->to(0.2f, {{"scale", 1.1f}})
          ->to(0.1f, {{"scale", i == 0 ? 1.0f : 0.95f}})
          ->start();
      if (auto* item = row->GetComponent<ResultListItem>()) {
        // A row that already has a screen keeps it; the others get this window's before setData
        // runs.
        if (!item->m_sceneScript) item->m_sceneScript = m_sceneScript;
        item->setData(players[i], states);
      }
    }
  }

  const JsonValue badges = data.get("badges");
  const JsonValue types = badges.isObject() ? badges.get("type") : JsonValue();
  if (screen && types.isArray()) {
    for (const JsonValue& type : types.elements()) {
      if (!type.isInt()) continue;
      try {
        cc::CallMethod(screen, "BadgeEffect", {Boxed(type.asInt()), Boxed(std::string("你")), Boxed()});
      } catch (const std::exception& e) {
        Info(std::string("WinAudioGameResult BadgeEffect failed: ") + e.what());
      }
    }
  }

  for (const char* name : {"gameicon", "shopicon", "profileicon"}) {
    JsonValue payload = JsonValue::object();
    payload.set("version", JsonValue(kModuleVersion));
    NetSocket::getInstance()->send(name, payload, false);
  }
}

// Anything but a boxed true is ignored, so false does not bring the button back; only the next
// refWinData can show it again.
void WinAudioGameResult::refReadyState(const Boxed& ready) {
  const bool* flag = ready.getIf<bool>();
  if (!flag || !*flag) return;
  m_isReady = true;
  Show(btnAgain, false);
}

void WinAudioGameResult::MainClicked() {
  // The click callback carries no sender, so the pressed button is recognised by its name.
  const std::string name = UIWindow::selectedName();
  Info("WinAudioGameResult MainClicked btnname:" + name);
  if (name == "btn_more") {
    // The prefix comes from the match screen; without one the message is "audiopk.ready".
    const std::string prefix = m_sceneScript ? m_sceneScript->getMsgType() : std::string("audiopk.");
    NetSocket::getInstance()->send(prefix + "ready", JsonValue::object(), true);
  }
}

void WinAudioGameResult::reportGameAgain(bool result) {
  Info(std::string("WinAudioGameResult reportGameAgain result====") + (result ? "true" : "false"));
  if (result && m_sceneScript) m_sceneScript->quitGame(true);
}

void WinAudioGameResult::initTimer() {
  // m_Timer is 0 exactly when no timer is held; releaseTimer restores that, which lets a later
  // call start a new one.
  if (m_Timer != 0) return;
  m_Timer = timer::schedule(TimerCallback::bind(this, &WinAudioGameResult::TimerLogic), 1.0f);
}

// Can be called with no timer running, as OnDisable does after a countdown that has already ended.
void WinAudioGameResult::releaseTimer() {
  if (m_Timer != 0) timer::unschedule(m_Timer);
  m_Timer = 0;
  m_timeLeft = 0;
  if (labTime) {
    labTime->text.clear();
    labTime->gameObject()->SetActive(false);
  }
}

void WinAudioGameResult::TimerLogic(float dt) {
  // Only whole seconds are taken off: a dt of 1.02 takes 1 and a dt of 2.3 takes 2. The floor at 0
  // keeps a long step from making the count negative.
  m_timeLeft = std::max(0, m_timeLeft - static_cast<std::int32_t>(std::floor(dt)));
  if (m_timeLeft > 0) {
    if (labTime) {
      labTime->text = std::to_string(m_timeLeft);
      Tools::doPopAction(NodeRef(labTime->gameObject()), true);
    }
    return;
  }
  // Stops the timer and hides the label before the checks below, which may return early.
  releaseTimer();
  if (!cfg::isPlatTrelk || !m_sceneScript) return;
  const JsonValue states = m_sceneScript->getGameStates();
  const JsonValue creator = states.isObject() ? states.get("creator") : JsonValue();
  const JsonValue own = m_userInfo.isObject() ? m_userInfo.get("id") : JsonValue();
  // Only the room's creator goes on, so one client makes the request. The ids are compared as JSON
  // text, so the number 5 and the text "5" differ, and a missing id on either side stops here.
  if (!creator || !own || creator.toJson() != own.toJson()) return;
  JsonValue could = JsonValue::object();
  could.set("could", JsonValue(true));
  SdkManager::getInstance()->request("couldChangeRoomType", could, nullptr);
}

void WinAudioGameResult::doScaleAction(const NodeRef& node) {
  if (!node) return;
  // The scale is set back first, so a banner shown again by a second result pops in from small
  // once more.
  SceneNodeExtension::setScale(node, 0.1f);
  cc::tween(node)
      ->to(0.25f, {{"scale", 1.2f}})
      ->easing(cc::easeBackOut())
      ->delay(0.01f)
      ->to(0.1f, {{"scale", 1.0f}})
      ->start();
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinAudioGameResult, "Tessaro.TrevikGame.WinAudioGameResult",
                          .Field("ani_win", &Tessaro::TrevikGame::WinAudioGameResult::ani_win)
                          .Field("ani_lose", &Tessaro::TrevikGame::WinAudioGameResult::ani_lose)
                          .Field("listItem", &Tessaro::TrevikGame::WinAudioGameResult::listItem)
                          .Field("lst_result", &Tessaro::TrevikGame::WinAudioGameResult::lst_result)
                          .Field("btnAgain", &Tessaro::TrevikGame::WinAudioGameResult::btnAgain)
                          .Field("labTime", &Tessaro::TrevikGame::WinAudioGameResult::labTime)
                          .Field("g_gameIcon", &Tessaro::TrevikGame::WinAudioGameResult::g_gameIcon)
                          .Field("g_right", &Tessaro::TrevikGame::WinAudioGameResult::g_right));
