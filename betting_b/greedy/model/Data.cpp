/*
 * Turns server answers into the round state that the views read, and works out and posts the
 * repeat bet. `handle` picks the reader by route, and a DynValueError thrown on the way ends in
 * one log line. A login or sync answer goes first into a local RoomReply and only then into the
 * members, so a refused one leaves the state as it was. Stakes move from `bets` to `lastGameBet`
 * when updatePhase finds phase 3 still set, and the repeat bet is computed from `lastGameBet`;
 * phase changes therefore have to go through updatePhase.
 */
#include "betting_b/greedy/model/Data.h"

#include "betting_b/common/QEGame.h"

#include <utility>

#include "betting_b/common/LoginReply.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/TextCoding.h"
#include "engine/core/Numbers.h"

namespace betting_b::greedy {

namespace {

// A list of whole numbers from `min` to `max` as far as the game keeps one (the row limit); an
// entry outside them fails, as one of another kind does.
std::vector<std::int32_t> Int32List(const DynValue& list, std::string_view name, std::int32_t min, std::int32_t max) {
  const DynValue rows = FirstRows(list, name);
  std::vector<std::int32_t> out;
  out.reserve(rows.Size());
  for (std::size_t i = 0; i < rows.Size(); ++i) {
    const std::int32_t n = rows.At(i).AsInt32();
    // One bad entry refuses the whole answer: with the range 1 to 8, the list [3, 9] throws at 9
    // and returns nothing.
    if (n < min || n > max) throw DynValueError(std::string(name) + ": " + std::to_string(n) + " is not from " +
                                                std::to_string(min) + " to " + std::to_string(max));
    out.push_back(n);
  }
  return out;
}

// The wheel's cells are 1 to 8; a result outside them is none (0).
std::int32_t CellOrNone(std::int32_t pos, GameContext& context) {
  if (pos >= 1 && pos <= Data::kCells) return pos;
  // 0 is the plain value for no result and passes silently. A 9 is logged and read as 0, without
  // refusing the answer as a 9 in the history would.
  if (pos != 0) context.log("the winning cell " + std::to_string(pos) + " is not on the wheel: none", engine::LogType::Warning);
  return 0;
}

std::string ListText(const std::vector<std::int32_t>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
  return out + "]";
}

// A login or sync answer, read whole before it is applied: what the family's games share and
// the greedy wheel's own members.
struct RoomReply : LoginReply {
  explicit RoomReply(LoginReply shared) : LoginReply(std::move(shared)) {}
  std::optional<UserProfile> profile;       // the carnival edition's new profile
  std::int32_t recordPos = 0;
  DynValue maxRewardUsers;
  std::vector<std::int32_t> history;
  DynValue sysBanker;
  std::string minForceUpdateVersion;
  std::vector<std::int32_t> multis;
  std::string taskUrl, ruleUrl, rankingUrl, exchangeShopUrl;
  std::int32_t score = 0;
};

}  // namespace

Data::Data(GameContext& context, const Edition& edition)
    : totalHistoryCount(edition.totalHistoryCount), context_(context), edition_(edition) {
  sysBanker = DynValue::Object();
  sysBanker.Set("name", DynValue("系統莊家"));
  sysBanker.Set("bet", DynValue(100000));
  phaseData = DynValue::Object();
  // Phases 0 to 3 start with an empty record, so phaseEntry finds an object for them before the
  // first answer. The starting phase, -1, gets none.
  for (const char* key : {"0", "1", "2", "3"}) phaseData.Set(key, DynValue::Object());
}

void Data::handle(const DynValue& error, const DynValue& data, const std::string& router) {
  if (edition_.carnival) context_.log("data:" + MaskedDataText(data));
  // An answer with an error changes no state, though the carnival edition has logged its data by
  // now.
  if (!error.IsNull()) return;
  try {
    if (router == kGateRoute) {
      handleGate(data);
    } else if (router == kLoginRoute || router == kSyncRoute) {
      handleRoom(data);
    }
  } catch (const DynValueError& e) {
    context_.log("refused the answer of " + router + ": " + e.what(), engine::LogType::Error);
  }
}

void Data::handleGate(const DynValue& data) {
  // The connector's address is always taken (empty when absent), so that a gate answer
  // without one never leaves the address of an earlier launch in place.
  rid = DisplayText(data.Get("rid"));
  host = DisplayText(data.Get("host"));
  // Read last: a missing port throws here, with rid and host already taken and the former port
  // kept.
  const DynValue portValue = RequiredMember(data, "port");
  port = edition_.carnival ? DynValue(DisplayText(portValue)).AsInt32() : portValue.AsInt32();
}

void Data::handleRoom(const DynValue& data) {
  RoomReply r(LoginReply::Read(data, !edition_.carnival && userProfile, !edition_.carnival));
  if (edition_.carnival) {
    const DynValue user = data.Get("user");
    // Without a "user" object r.profile stays empty and the present profile is kept.
    if (user.IsObject())
      r.profile = UserProfile::FromJson(user, [this](const std::string& key, const std::string& why) {
        context_.log("profile member \"" + key + "\" skipped: " + why, engine::LogType::Warning);
      });
  }
  if (r.hasRoom) {
    const DynValue room = data.Get("roomInfo");
    if (!r.phaseRecord.IsNull()) {
      // The cell is checked while reading, so that a record without "pos" throws before any member
      // has changed.
      r.recordPos = CellOrNone(RequiredMember(r.phaseRecord, "pos").AsInt32(), context_);
      if (r.phaseRecord.Has("maxRewardUsers"))
        r.maxRewardUsers = FirstRows(RequiredMember(r.phaseRecord, "maxRewardUsers", DynKind::Array),
                                     "roomInfo.phaseData.maxRewardUsers");
    }
    r.history = Int32List(r.historyUnit, "roomInfo.historyUnit", 1, kCells);
    r.sysBanker = RequiredMember(room, "sysBanker", DynKind::Object);
  }
  r.minForceUpdateVersion = RequiredMember(data, "minForceUpdateVersion").AsText();
  // A multiplier below 1 refuses the answer, as does a missing list.
  r.multis = Int32List(RequiredMember(data, "multis", DynKind::Array), "multis", 1, std::numeric_limits<std::int32_t>::max());
  r.taskUrl = RequiredMember(data, "taskUrl").AsText();
  r.ruleUrl = RequiredMember(data, "ruleUrl").AsText();
  r.rankingUrl = RequiredMember(data, "rankingUrl").AsText();
  r.exchangeShopUrl = RequiredMember(data, "exchangeShopUrl").AsText();
  if (edition_.carnival) r.score = RequiredMember(data, "score").AsInt32();

  // Everything read: apply.
  if (r.profile) {
    userProfile = std::move(r.profile);
  } else if (r.diamond) {
    // Written straight into the profile, so a reply may carry a diamond only when a profile
    // exists; the call to Read above is told whether one does.
    userProfile->diamond = *r.diamond;
    context_.log("update profile : " + std::to_string(userProfile->diamond));
  }
  if (r.hasRoom) {
    // This has to come first. It sets the phase under which the record is filed below, and when
    // the old phase was 3 it saves `bets` to `lastGameBet` before the room's bets overwrite them.
    updatePhase(r.status, r.nextts);
    context_.log("self.phase : " + std::to_string(phase));
    if (!r.phaseRecord.IsNull()) {
      setPhaseEntry(phase, r.phaseRecord);
      pos = r.recordPos;
      // In phase 2 the reward lists and otherReward keep their earlier values, while `pos` is
      // already the new one. In the other phases they are replaced, and a missing list becomes an
      // empty one.
      if (phase != 2) {
        topRewardPlayers = DynValue::Array();
        if (!r.topRewardPlayers.IsNull()) {
          topRewardPlayers = r.topRewardPlayers;
          context_.log("Data.Ins.topRewardPlayers : " + std::to_string(topRewardPlayers.Size()));
        }
        otherReward = r.otherReward;
        if (edition_.carnival) maxRewardUsers = r.maxRewardUsers.IsNull() ? DynValue::Array() : r.maxRewardUsers;
      }
    } else {
      // Clears what an earlier round left under this phase; `pos` is not touched.
      setPhaseEntry(phase, DynValue::Object());
    }
    history = std::move(r.history);
    if (edition_.carnival) {
      // The newest result is at the front, so the cut drops the oldest ones.
      if (history.size() > static_cast<std::size_t>(totalHistoryCount)) history.resize(totalHistoryCount);
      context_.log("self.history :" + ListText(history));
    }
    sysBanker = r.sysBanker;
    bets = r.bet.IsNull() ? DynValue::Object() : r.bet;
  }
  lastReward = r.lastReward;
  if (edition_.carnival) score = r.score;
  minForceUpdateVersion = r.minForceUpdateVersion;
  betMax = r.betMax;
  multis = std::move(r.multis);
  taskUrl = r.taskUrl;
  ruleUrl = r.ruleUrl;
  rankingUrl = r.rankingUrl;
  exchangeShopUrl = r.exchangeShopUrl;
  // The task state lives inside the profile, so without one it is only logged.
  if (!edition_.carnival && userProfile) {
    userProfile->taskCount = r.taskCount;
    userProfile->taskStatus = r.taskStatus;
  }
  context_.log("config data minForceUpdateVersion : " + *minForceUpdateVersion);
  context_.log("config data betMax : " + std::to_string(betMax));
  context_.log("config data multis count : " + std::to_string(multis->size()));
  context_.log("config data taskUrl : " + *taskUrl);
  context_.log("config data ruleUrl : " + *ruleUrl);
  context_.log("config data rankingUrl : " + *rankingUrl);
  context_.log("config data exchangeShopUrl : " + *exchangeShopUrl);
  if (!edition_.carnival) {
    context_.log("taskCount : " + std::to_string(r.taskCount));
    context_.log(std::string("taskStatus : ") + (r.taskStatus ? "True" : "False"));
  }
}

void Data::updatePhase(std::int32_t newPhase, std::int64_t ts) {
  // Tests the phase being left, before it is overwritten. Going from 3 to 0 with bets {"3": {"my":
  // 200}} moves them to `lastGameBet` and leaves `bets` empty; going from 1 to 2 leaves both
  // alone.
  if (phase == 3) {
    lastGameBet = bets;
    bets = DynValue::Object();
  }
  phase = newPhase;
  phaseNextTS = ts;
}

void Data::updateHistory() {
  if (phase != 2) return;
  // The result comes from the stored phase-2 record, not from `pos`, so setPhaseEntry must have
  // run before this.
  const DynValue entry = phaseEntry(2);
  if (!entry.Has("pos")) return;
  std::int32_t result = 0;
  try {
    result = entry.Get("pos").AsInt32();
  } catch (const DynValueError& e) {
    context_.log(std::string("the phase-2 result is not a number: ") + e.what(), engine::LogType::Error);
    return;
  }
  if (result < 1 || result > kCells) return;  // none, or not a cell of the wheel
  // Nothing here detects a repeat, so call this once per result. With a limit of 3, [5, 2, 7] and
  // a new 4 become [4, 5, 2].
  history.insert(history.begin(), result);
  if (history.size() > static_cast<std::size_t>(totalHistoryCount)) history.resize(totalHistoryCount);
}

void Data::updateUserProfile(const DynValue& data) {
  ApplyUserRecord(context_, userProfile, hasInitUserProfile, data);
}

std::int64_t Data::calcRebetSilver() const {
  std::int64_t sum = 0;
  for (int k = 1; k <= 8; ++k) {
    const DynValue cell = lastGameBet.Get(std::to_string(k));
    // Cells that carry only other players' stakes count for nothing: {"1": {"my": 200}, "3":
    // {"my": 500}, "5": {"total": 900}} gives 700.
    if (!cell.Has("my")) continue;
    std::int64_t my = 0;
    try {
      my = cell.Get("my").AsInt64();
    } catch (const DynValueError&) {
      continue;  // a stake that is not a whole number adds nothing
    }
    // A negative stake would lower the sum and let the balance check pass for less than is posted.
    if (my <= 0) {
      context_.log("repeat bet: the stake " + std::to_string(my) + " of cell " + std::to_string(k) + " is ignored",
                   engine::LogType::Warning);
      continue;
    }
    // Past 64 bits the sum stays at the largest amount, which no balance covers.
    sum = engine::SaturatingAdd(sum, my);
  }
  return sum;
}

void Data::onBtnRebetClick() {
  const std::int64_t n = calcRebetSilver();
  if (n <= 0) return;
  // A missing profile is answered like a balance that is too small. A balance equal to the sum is
  // enough.
  if (!userProfile || userProfile->diamond < n) {
    context_.errors().notify(-2002);
    return;
  }
  postRebet();
}

void Data::postRebet() {
  DynValue list = DynValue::Array();
  // Skips the same cells as calcRebetSilver, which keeps the posted total equal to the sum checked
  // against the balance; change both loops together. The balance itself is not checked here.
  for (int k = 1; k <= 8; ++k) {
    const DynValue cell = lastGameBet.Get(std::to_string(k));
    if (!cell.Has("my")) continue;
    std::int64_t my = 0;
    try {
      my = cell.Get("my").AsInt64();
    } catch (const DynValueError&) {
      continue;
    }
    if (my <= 0) continue;
    DynValue item = DynValue::Object();
    item.Set("unit", DynValue(std::to_string(k)));
    item.Set("bet", DynValue(my));
    list.Push(item);
  }
  DynValue body = DynValue::Object();
  body.Set("bets", list);
  ModServiceBase::getService(context_, ServiceDef::BET)->post(body);
  context_.log("bet param : " + MaskedDataText(body));
}

bool FullScreenLayout(GameContext& context, const Data& data) {
  // A screen type that is not set counts as NoUi, which gives the carnival edition the full-screen
  // layout.
  return data.edition().carnival && context.qeGame().screenType.value_or(ScreenType::NoUi) != ScreenType::HalfScreen;
}

}  // namespace betting_b::greedy
