/*
 * Keeps the round state that the horse race's models and views share. Route answers enter through
 * handle, which sends login and sync answers to handleRoom; that reads the whole answer into a
 * local RoomReply and then copies it into the members. Phase changes go through updatePhase, and
 * updateHistory relies on the phase and its record being stored already.
 */
#include "betting_b/horse/model/Data.h"

#include <utility>

#include "betting_b/common/LoginReply.h"
#include "engine/core/Numbers.h"

namespace betting_b::horse {

namespace {

// The odds bands as far as they can be used: at most the row limit, each one with a multiple
// above 0 and at most 1e6 (a number, finite); another is dropped with a line, the rest kept.
DynValue OddsBands(const DynValue& list, GameContext& context) {
  // Multiples of 2.5, 0 and 2000000 leave one band, the first. The order of the kept bands
  // matters, since getHorseConf takes the first match and falls back to the last band.
  const DynValue rows = FirstRows(list, "hrScore");
  DynValue bands = DynValue::Array();
  for (std::size_t i = 0; i < rows.Size(); ++i) {
    const DynValue band = rows.At(i);
    double multi = 0;
    try {
      multi = band.Get("multi").AsReal();
    } catch (const DynValueError&) {
      multi = 0;
    }
    // Written as a negated range so that NaN, which fails every comparison, is dropped too.
    if (!(multi > 0 && multi <= 1e6)) {
      context.log("odds band " + std::to_string(i) + " dropped: its multiple is no number above 0", engine::LogType::Warning);
      continue;
    }
    bands.Push(band);
  }
  return bands;
}


// Goes only into the constructor's placeholder records; the real deadline is phaseNextTS, which
// updatePhase sets.
constexpr std::int64_t kPlaceholderTs = 1490771782554;

// A member that may be absent (none) or hold text or a number.
std::optional<std::string> OptionalText(const DynValue& record, const char* key) {
  // A missing member and an explicit null both come out as none; a value that cannot be read as
  // text throws and so refuses the whole answer.
  const DynValue value = record.Get(key);
  if (value.IsNull()) return std::nullopt;
  return value.AsText();
}

DynValue Placeholder(std::int32_t status) {
  DynValue entry = DynValue::Object();
  entry.Set("status", DynValue(status));
  return entry;
}

DynValue Winner(std::int32_t place) {
  DynValue w = DynValue::Object();
  w.Set("uid", DynValue(5010499));
  w.Set("username", DynValue("player" + std::to_string(place)));
  w.Set("avatar", DynValue("avatar" + std::to_string(place)));
  w.Set("reward", DynValue(100000));
  return w;
}

// A login or sync answer, read whole before it is applied: what the family's games share and
// the horse race's own members.
struct RoomReply : LoginReply {
  // Takes over the part already read by LoginReply::Read; handleRoom then fills in the members
  // below.
  explicit RoomReply(LoginReply shared) : LoginReply(std::move(shared)) {}
  std::optional<std::string> minForceUpdateVersion;
  DynValue hrScore;
  std::optional<std::string> taskUrl, ruleUrl, rankingUrl, exchangeShopUrl;
};

std::string Shown(const std::optional<std::string>& text) { return text.value_or("null"); }

}  // namespace

// Gives each phase from 0 to 3 a record, so phaseEntry finds an object before the first answer
// arrives. `phase` itself stays -1 until updatePhase runs.
Data::Data(GameContext& context) : context_(context) {
  phaseData = DynValue::Object();
  phaseData.Set("0", DynValue::Object());
  DynValue bet = Placeholder(1);
  bet.Set("nextts", DynValue(kPlaceholderTs));
  phaseData.Set("1", bet);
  DynValue game = Placeholder(2);
  game.Set("unit", DynValue("unit008"));
  game.Set("place", DynValue(12));
  game.Set("quality", DynValue(3));
  game.Set("nextts", DynValue(kPlaceholderTs));
  phaseData.Set("2", game);
  DynValue reward = Placeholder(3);
  reward.Set("nextts", DynValue(kPlaceholderTs));
  DynValue my = DynValue::Object();
  my.Set("reward", DynValue(1000));
  my.Set("unit", DynValue("unit001"));
  my.Set("place", DynValue(1));
  my.Set("quality", DynValue(1));
  reward.Set("my", my);
  DynValue winners = DynValue::Array();
  winners.Push(Winner(1));
  winners.Push(Winner(2));
  reward.Set("maxRewardUsers", winners);
  phaseData.Set("3", reward);
}

// An answer that carries an error is ignored. A DynValueError from reading ends here as one log
// line, so a malformed answer does not reach the caller as an exception.
void Data::handle(const DynValue& error, const DynValue& data, const std::string& router) {
  if (!error.IsNull()) return;
  try {
    if (router == kGateRoute) {
      host = DisplayText(data.Get("host"));
    } else if (router == kLoginRoute || router == kSyncRoute) {
      handleRoom(data);
    }
  } catch (const DynValueError& e) {
    context_.log("refused the answer of " + router + ": " + e.what(), engine::LogType::Error);
  }
}

void Data::handleRoom(const DynValue& data) {
  RoomReply r(LoginReply::Read(data, userProfile.has_value()));
  // Checked here because updatePhase stores its argument as it is: a status of 4 throws before a
  // single member has changed. Without a room the status is not used.
  if (r.hasRoom && (r.status < 0 || r.status > 3)) throw DynValueError("\"status\" is not a phase: " + std::to_string(r.status));
  r.minForceUpdateVersion = OptionalText(data, "minForceUpdateVersion");
  r.hrScore = OddsBands(RequiredMember(data, "hrScore", DynKind::Array), context_);
  r.taskUrl = OptionalText(data, "taskUrl");
  r.ruleUrl = OptionalText(data, "ruleUrl");
  r.rankingUrl = OptionalText(data, "rankingUrl");
  r.exchangeShopUrl = OptionalText(data, "exchangeShopUrl");

  // Everything read: apply.
  if (userProfile) {
    if (r.diamond) userProfile->diamond = *r.diamond;
    context_.log("update profile : " + std::to_string(userProfile->diamond));
  }
  // An answer without a room leaves phase, history and bets as they were, while the limits, odds
  // bands and addresses below are still replaced.
  if (r.hasRoom) {
    // Must precede setPhaseEntry, which files the record under the new `phase`.
    updatePhase(r.status, r.nextts);
    context_.log("self.phase : " + std::to_string(phase));
    if (!r.phaseRecord.IsNull()) {
      setPhaseEntry(phase, r.phaseRecord);
      // An answer in the game phase keeps the top winners and otherReward already held; in the
      // other phases both are replaced, the list by an empty one if the answer has none.
      if (phase != 2) {
        topRewardPlayers = DynValue::Array();
        if (!r.topRewardPlayers.IsNull()) {
          topRewardPlayers = FirstRows(r.topRewardPlayers, "roomInfo.phaseData.topRewardPlayers").ShallowCopy();
          context_.log("Data.Ins.topRewardPlayers : " + std::to_string(topRewardPlayers.Size()));
        }
        otherReward = r.otherReward;
      }
    } else {
      // An empty record takes the place of the old one, so a previous round's data does not linger
      // under this phase.
      setPhaseEntry(phase, DynValue::Object());
    }
    history.clear();
    engine::RowLimit rows("the history");
    const std::size_t kept = rows.of(r.historyUnit.Size(), context_.tag());
    for (std::size_t i = 0; i < kept; ++i) history.push_back(r.historyUnit.At(i));
    // Set after updatePhase, which empties the bets when the old phase was 3; the other order
    // would lose the bets just received.
    bets = r.bet.IsNull() ? DynValue::Object() : r.bet;
  }
  lastReward = r.lastReward;
  minForceUpdateVersion = r.minForceUpdateVersion;
  betMax = r.betMax;
  hrScore = r.hrScore.ShallowCopy();
  // An address absent from the answer clears the one held before.
  taskUrl = r.taskUrl;
  ruleUrl = r.ruleUrl;
  rankingUrl = r.rankingUrl;
  exchangeShopUrl = r.exchangeShopUrl;
  if (userProfile) {
    userProfile->taskCount = r.taskCount;
    userProfile->taskStatus = r.taskStatus;
  }
  context_.log("config data minForceUpdateVersion : " + Shown(minForceUpdateVersion));
  context_.log("config data betMax : " + std::to_string(betMax));
  context_.log("config data hrScore count : " + std::to_string(hrScore.Size()));
  context_.log("config data taskUrl : " + Shown(taskUrl));
  context_.log("config data ruleUrl : " + Shown(ruleUrl));
  context_.log("config data rankingUrl : " + Shown(rankingUrl));
  context_.log("config data exchangeShopUrl : " + Shown(exchangeShopUrl));
  if (userProfile) {
    context_.log("taskCount : " + std::to_string(userProfile->taskCount));
    context_.log(std::string("taskStatus : ") + (userProfile->taskStatus ? "True" : "False"));
  }
}

void Data::updatePhase(std::int32_t newPhase, std::int64_t ts) {
  // Tests the old phase, so it has to come before the assignment: 3 to 1 empties the bets, 1 to 2
  // keeps them.
  if (phase == 3) bets = DynValue::Object();
  phase = newPhase;
  phaseNextTS = ts;
}

void Data::updateHistory() {
  if (phase != 2) return;
  const DynValue winner = phaseEntry(2).Get("raceResult").Get("firstHorseInfo");
  if (winner.IsNull()) return;
  // Newest first: with 12 winners held, the insert makes 13 and the resize drops the oldest at the
  // back. Winners are not compared, so call this once per race.
  history.insert(history.begin(), winner);
  if (history.size() > static_cast<std::size_t>(totalHistoryCount)) history.resize(totalHistoryCount);
}

void Data::updateUserProfile(const DynValue& data) { ApplyUserRecord(context_, userProfile, hasInitUserProfile, data); }

}  // namespace betting_b::horse
