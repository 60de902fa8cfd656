/*
 * Turns login and poll answers into the round state that the table draws from. handleSeverData is
 * the way in for a poll: it queues chips for the stakes that grew, raises the stored totals, files
 * the payload under its phase and then lets updateData switch the phase and raise events. That
 * order matters, as each step reads what the earlier ones left. The two Sync methods ask the
 * server for roulette's lists on their own, outside the poll.
 */
#include "betting_a/common/Data.h"

#include <algorithm>
#include <stdexcept>

#include "betting_a/common/ApiHooks.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Service.h"
#include "engine/core/Numbers.h"
#include "engine/core/Json.h"

namespace qel::betting_a {
namespace {

// The numbers in the order they sit on the wheel, not sorted. A position here becomes
// WheelItem::index, so number 34 has index 0 and number 0 has index 28.
constexpr int32_t kWheel[37] = {34, 6, 27, 13, 36, 11, 30, 8,  23, 10, 5, 24, 16, 33, 1,  20, 14, 31, 9,
                                22, 18, 29, 7, 28, 12, 35, 3, 26, 0, 32, 15, 19, 4, 21, 2, 25, 17};

// Red on the single-zero wheel.
bool Red(int32_t n) {
  switch (n) {
    case 1: case 3: case 5: case 7: case 9: case 12: case 14: case 16: case 18:
    case 19: case 21: case 23: case 25: case 27: case 30: case 32: case 34: case 36:
      return true;
    default:
      return false;
  }
}

// The whole key must be digits that stoi can read: "12" gives 12, while "12a" stops after two of
// three characters and throws.
int32_t AreaNumber(const std::string& key) {
  size_t used = 0;
  int v = std::stoi(key, &used);  // throws for a key that is no number
  if (used != key.size()) throw std::invalid_argument("bet area \"" + key + "\" is not a number");
  return v;
}

}  // namespace

Data::Data(Game& game) : Singleton(game) {
  for (int i = 0; i < 37; ++i) {
    WheelItem w;
    w.num = kWheel[i];
    w.index = i;
    // Zero is tested first, because Red(0) is false and would colour it black. So 0 gives 2, 34
    // gives 0 and 6 gives 1.
    w.color = w.num == 0 ? 2 : Red(w.num) ? 0 : 1;
    wheelsArr.push_back(w);
  }
}

namespace {
// A stake below 0 is no stake: it counts as none.
PosStat Stake(PosStat s) {
  s.total = std::max<int64_t>(s.total, 0);
  s.my = std::max<int64_t>(s.my, 0);
  s.other = std::max<int64_t>(s.other, 0);
  return s;
}
}  // namespace

// Replaces the stake totals rather than merging them, so totals from before a new login do not
// hold the new ones up. For roulette both top-5 lists start out equal; later polls change one and
// Top5Sync the other.
void Data::TakeLogin(const LoginData& login) {
  top5UserList = login.top5Infos;
  posStat.clear();
  for (const auto& [key, given] : login.posStat) posStat[key] = Stake(given);
  if (game().profile().roulette()) {
    lastTop5UserList = login.top5Infos;
    history = login.history;
  }
}

int Data::totalHistoryCount() const { return game().profile().roulette() ? 7 : 10; }

const WheelItem* Data::Pocket(int32_t number) const {
  for (const auto& w : wheelsArr) {
    if (w.num == number) return &w;
  }
  return nullptr;
}

void Data::handleSeverData(const std::optional<PingResponse>& answer) {
  if (!answer) return;
  // A phase that is none of the round's three is no state of it: the answer is left out.
  if (answer->phase < PhaseModel::PHASE_BET || answer->phase > PhaseModel::PHASE_REWARD) {
    game().log().log("[Data]", "handleSeverData", "no such phase", answer->phase);
    return;
  }
  const Profile& p = game().profile();
  reqTime = answer->reqTime;
  showMaintainMsg = answer->showMaintainMsg;
  // A copy, since the steps below may add chips to it before it is stored.
  std::optional<PhaseData> payload = answer->phaseData;
  if (payload) {
    // Teen patti's chips travel inside the payload of their phase, while the other games add to
    // one betList that lasts across polls.
    std::vector<BetData>& queue = p.teenPatti() ? payload->betList : betList;
    if (!payload->top5BetList.empty()) queue.insert(queue.end(), payload->top5BetList.begin(), payload->top5BetList.end());
    if (!payload->posStat.empty()) {
      // Must run before updatePosStat: it measures growth against the stored totals, which that
      // call raises to the new values.
      updatePingBets(*payload, queue);
      updatePosStat(payload->posStat);
    }
    if (p.roulette()) {
      // Roulette takes the list only with phase 3; the other games take it whenever an answer
      // brings one. Without a list the old one stays.
      if (answer->phase == 3 && payload->top5Infos) {
        game().log().log("[Data]", "handleSeverData", engine::WriteJson(ToJson(*payload->top5Infos)));
        top5UserList = *payload->top5Infos;
      }
    } else if (payload->top5Infos) {
      top5UserList = *payload->top5Infos;
    }
  }
  // Stored before updateData, whose log line and PHASE_CHANGE handlers may read it. An answer
  // without a payload stores an empty one, so currentPhaseData still finds an entry.
  phaseData[answer->phase] = payload.value_or(PhaseData{});
  updateData(answer->phase, answer->nextTime);
}

// Makes up chips for what other players staked since the last answer. With 300 stored and 500
// stated for an area, GetBetDataByCoin is asked for chips for 200; an area not stored yet counts
// in full.
void Data::updatePingBets(PhaseData& payload, std::vector<BetData>& queue) {
  CardBet& bet = game().Instance<CardBet>();
  for (const auto& [key, stat] : payload.posStat) {
    int64_t growth = stat.other;
    if (auto it = posStat.find(key); it != posStat.end()) {
      if (it->second.other >= stat.other) continue;
      growth = engine::SaturatingSub(stat.other, it->second.other);
    }
    if (growth < 1) continue;
    for (const UserBet& chip : bet.GetBetDataByCoin(static_cast<double>(growth), AreaNumber(key))) {
      queue.push_back(BetData{chip.cost, chip.pos, ""});
    }
  }
}

// Raises each figure on its own and never lowers one: with my 50 and total 400 stored, an answer
// of my 20 and total 450 leaves 50 and 450. The event goes out once for all areas, while phase and
// phaseData still hold the state before this answer.
void Data::updatePosStat(const std::optional<std::map<std::string, PosStat>>& stats) {
  if (!stats) return;
  bool changed = false;
  for (const auto& [key, stated] : *stats) {
    const PosStat given = Stake(stated);
    auto it = posStat.find(key);
    if (it == posStat.end()) {
      posStat[key] = given;
      changed = true;
      continue;
    }
    PosStat& s = it->second;
    if (given.my > s.my) {
      s.my = given.my;
      changed = true;
    }
    if (given.total > s.total) {
      s.total = given.total;
      changed = true;
    }
    // Does not count as a change: growth in other alone raises no UPDATE_POSSTAT.
    if (given.other > s.other) s.other = given.other;
  }
  if (changed) game().events().Dispatch(GameEvent::UPDATE_POSSTAT);
}

void Data::updateData(int32_t newPhase, int64_t ts) {
  if (phase == 3) posStat.clear();
  if (newPhase != phase) {
    const char* word = game().profile().teenPatti() ? "phase" : "phaseChange";
    auto stored = phaseData.find(newPhase);
    game().log().log("[Data]", word, newPhase, stored == phaseData.end() ? std::string() : engine::WriteJson(ToJson(stored->second)),
                     "phaseNextTS", ts);
    phase = newPhase;
    phaseNextTS = ts;
    game().events().Dispatch(GameEvent::PHASE_CHANGE);
  }
  // Within a phase the end can only move later. A phase change above takes the new time as it is,
  // even when it is earlier.
  if (phaseNextTS < ts) phaseNextTS = ts;
  game().events().Dispatch(GameEvent::DATA_UPDATE);
}

PhaseData& Data::currentPhaseData() {
  auto it = phaseData.find(phase);
  if (it == phaseData.end()) throw std::out_of_range("no payload for phase " + std::to_string(phase));
  return it->second;
}

int64_t Data::leftTime() const { return engine::SaturatingSub(phaseNextTS, UseServerTime::serverTime(game())); }
// Adding 999 before the division rounds up: 2500 ms gives 3, 3000 ms gives 3 and 1 ms gives 1.
int64_t Data::leftSeconds() const { return engine::SaturatingAdd<int64_t>(std::max<int64_t>(leftTime(), 0), 999) / 1000; }

engine::Task<> Data::HistorySync() {
  Game& g = game();
  engine::Task<std::optional<HistoryResponse>> ask = Service::history(g);
  std::optional<HistoryResponse> answer = co_await ask;
  if (!answer) co_return;
  // Looked up again through the game after the wait instead of using this, so the answer goes to
  // the instance the game holds by then.
  Data& self = g.Instance<Data>();
  self.history = answer->history;
  g.events().Dispatch(GameEvent::UPDATE_HISTORY_ICON);
}

engine::Task<> Data::Top5Sync() {
  Game& g = game();
  engine::Task<std::optional<Top5Response>> ask = Service::getTop5(g);
  std::optional<Top5Response> answer = co_await ask;
  if (!answer || !answer->top5Infos) co_return;
  Data& self = g.Instance<Data>();
  self.lastTop5UserList = *answer->top5Infos;
  g.log().log("[Data]", "Top5Sync", engine::WriteJson(ToJson(*answer->top5Infos)));
  g.events().Dispatch(GameEvent::GAME_UPDATE_TOP5);
}

// Puts the drawn number at the front, so the newest comes first and the oldest drops off past the
// limit. Each call that passes the tests adds an entry, so it should be called once per phase 2.
void Data::updateHistory() {
  if (phase != 2) return;
  auto it = phaseData.find(2);
  if (it == phaseData.end()) return;
  const PhaseData& d = it->second;
  if (!d.prizePos.present || d.prizePos.single || d.rewardNumber == -1) return;
  history.insert(history.begin(), d.rewardNumber);
  if (static_cast<int>(history.size()) > totalHistoryCount()) history.resize(static_cast<size_t>(totalHistoryCount()));
}

}  // namespace qel::betting_a
