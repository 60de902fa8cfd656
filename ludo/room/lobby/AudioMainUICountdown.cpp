// The lobby's start countdown, the seat buttons' view and the room-state reports.

#include <algorithm>
#include <cmath>

#include "ludo/room/lobby/AudioMainDef.h"
#include "engine/core/Numbers.h"
#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

// Runs the seconds before a match starts and keeps the labels, buttons and host reports in step
// with them. showTime turns a server start time into m_timeLeft and hands over to initTimer, which
// schedules TimerLogic once a second; releaseTimer ends the run and clears the label. The room
// report reads the same m_timeLeft, so it must be up to date before a report is made. refInfoView
// works out m_isCreator, which initTimer and reportCouldChangeRoom then read.
constexpr std::int32_t kMaxCount = 15;

void Info(const std::string& text) { Logger::info(Boxed(text)); }

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

void SetText(const engine::Ref<engine::CanvasText>& label, const std::string& text) {
  if (label) label->text = text;
}

// A record without a whole-number id gives 0, and so does a user whose info is not set yet.
std::int32_t IdOf(const JsonValue& record) {
  if (!record.isObject()) return 0;
  JsonValue id = record.get("id");
  return id.isInt() ? id.asInt() : 0;
}

}  // namespace

std::int32_t AudioMainUI::myId() const { return IdOf(m_userInfo); }

bool AudioMainUI::isSeatPlayer(const JsonValue& players, std::int32_t id) {
  if (!players.isArray()) return false;
  for (const JsonValue& p : players.elements()) {
    if (IdOf(p) == id) return true;
  }
  return false;
}

// The key "quit" being present is what counts, not its value. An id that is not in the list gives
// false too, so callers need isSeatPlayer beside this.
bool AudioMainUI::isQuitPlayer(const JsonValue& players, std::int32_t id) {
  if (!players.isArray()) return false;
  for (const JsonValue& p : players.elements()) {
    if (IdOf(p) == id) return p.has("quit");
  }
  return false;
}

bool AudioMainUI::userSeated() const { return isSeatPlayer(m_data.get("players"), myId()); }

void AudioMainUI::showTime(std::int64_t starttime) {
  const std::int64_t left = engine::SaturatingSub<std::int64_t>(starttime, NetSocket::serverNow());
  // Clamped to 0..15 before the cast, so the narrowing cannot overflow: a start 20 ahead of the
  // server clock shows 15, one 7 ahead shows 7, and a past one gives 0 and returns below.
  m_timeLeft = static_cast<std::int32_t>(std::min<std::int64_t>(kMaxCount, std::max<std::int64_t>(0, left)));
  if (m_timeLeft < 1) return;
  SetText(labTime, std::to_string(m_timeLeft));
  initTimer();
}

void AudioMainUI::initTimer() {
  Show(nodWait, false);
  // At most one tick is scheduled; while it runs, a new start time only changes m_timeLeft.
  if (m_Timer == 0) m_Timer = timer::schedule(TimerCallback::bind(this, &AudioMainUI::TimerLogic), 1.0f);
  if (!userSeated() && !m_isCreator) {
    reportGameRoomState();
  } else {
    // A seated user, or the creator even without a seat, reports 2 and withdraws the room change.
    reportMyGameRoomState(false, 2);
  }
}

void AudioMainUI::TimerLogic(float dt) {
  // The 0.1 lets a slightly early tick count as a full second: 0.95 gives 1, 2.3 gives 2, but 0.5
  // gives 0.
  const auto step = static_cast<std::int32_t>(std::floor(dt + 0.1f));
  m_timeLeft = std::min(kMaxCount, std::max(0, m_timeLeft - step));
  if (m_timeLeft < 1) {
    // The waiting mark stays shown: it marks a desk with no countdown running.
    releaseTimer();
    return;
  }
  SetText(labTime, std::to_string(m_timeLeft));
  if (labTime) Tools::doPopAction(NodeRef(labTime->gameObject()), true);
  // Done again on the ticks at 3, 2 and 1, so a button shown in between is hidden by the next one.
  if (m_timeLeft <= 3) {
    Show(btnExit, false);
    for (const NodeRef& seat : nodsPlayer) {
      if (!seat) continue;
      if (auto* close = SceneNodeExtension::Var(seat)[std::string("img_close")].object<engine::GameObject>()) {
        close->SetActive(false);
      }
    }
  }
}

void AudioMainUI::releaseTimer() {
  if (m_Timer != 0) timer::unschedule(m_Timer);
  m_Timer = 0;
  // With the count at 0, roomState falls back from 2 to the player list, so release first and
  // report afterwards.
  m_timeLeft = 0;
  SetText(labTime, "");
  Show(nodWait, true);
}

void AudioMainUI::refInfoView() {
  Show(btnExit, false);
  Show(btnJoin, false);
  Show(nodModify, false);
  if (!m_userInfo.isObject()) return;
  const JsonValue players = m_data.get("players");
  if (players.isArray()) {
    if (userSeated()) {
      Show(btnExit, true);
    } else {
      Show(btnJoin, players.count() < static_cast<size_t>(AudioMainDef::SEAT_MAXN));
    }
  } else {
    Show(btnJoin, true);
  }
  const JsonValue states = m_data.get("states");
  m_isCreator = states.isObject() && states.get("creator").isInt() &&
                states.get("creator").asInt() == myId();
  Show(nodModify, m_isCreator);
  SetDeskTexts(states);
}

void AudioMainUI::SetDeskTexts(const JsonValue& states) {
  if (!states.isObject()) return;
  // The desk's cost: a whole number from 0 up, else none shown.
  const std::optional<std::int64_t> cost = Player::AmountOf(states.get("cost"));
  SetText(labBet, cost ? std::to_string(*cost) : std::string());
  const JsonValue type = states.get("gametype");
  const std::int32_t t = type.isInt() ? type.asInt() : 0;
  // Types 1 to 3 become labels 3 to 5, so type 2 shows dating_hall_label_4; other values blank the
  // text.
  SetText(labGameType, t >= 1 && t <= 3 ? "dating_hall_label_" + std::to_string(t + 2) : std::string());
}

std::int32_t AudioMainUI::roomState() const {
  // The countdown comes before the player list, so 2 wins whatever the seats hold.
  if (m_timeLeft > 0) return 2;
  const JsonValue players = m_data.get("players");
  return players.isArray() && players.count() > 0 ? 1 : 0;
}

void AudioMainUI::reportGameRoomState() {
  const std::int32_t state = roomState();
  Info("AudioMainUI reportGameRoomState state:" + std::to_string(state));
  if (!cfg::isPlatTrelk) return;
  JsonValue args = JsonValue::object();
  args.set("state", JsonValue(state));
  SdkManager::getInstance()->request("gameRoomState", args, nullptr);
}

void AudioMainUI::reportMyGameRoomState(bool changeroom, std::int32_t state) {
  reportGameRoomState();
  if (state < 0) state = userSeated() ? 1 : 0;
  Info("AudioMainUI reportMyGameRoomState state:" + std::to_string(state));
  if (!cfg::isPlatTrelk) return;
  JsonValue args = JsonValue::object();
  args.set("state", JsonValue(state));
  engine::Ref<AudioMainUI> self(this);
  // The room-change report waits for the host's answer to this one, and m_isCreator is read at
  // that moment, not when the request was made.
  SdkManager::getInstance()->request("myGameRoomState", args, [self, changeroom](const JsonValue&) {
    if (self) self->reportCouldChangeRoom(changeroom);
  });
}

void AudioMainUI::reportCouldChangeRoom(bool changeroom) {
  const bool could = changeroom && m_isCreator;
  Info(std::string("AudioMainUI reportCouldChangeRoom could:") + (could ? "true" : "false"));
  if (!cfg::isPlatTrelk) return;
  JsonValue args = JsonValue::object();
  args.set("could", JsonValue(could));
  SdkManager::getInstance()->request("couldChangeRoomType", args, nullptr);
}

}  // namespace Tessaro::TrevikGame
