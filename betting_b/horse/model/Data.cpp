#include "betting_b/horse/model/Data.h"

#include <utility>

namespace betting_b::horse {

namespace {

constexpr std::int64_t kPlaceholderTs = 1490771782554;

// A member that may be absent (none) or hold text or a number.
std::optional<std::string> OptionalText(const DynValue& record, const char* key) {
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

// A login or sync answer, read whole before it is applied.
struct RoomReply {
  std::optional<std::int64_t> diamond;
  bool hasRoom = false;
  std::int32_t status = 0;
  std::int64_t nextts = 0;
  DynValue phaseRecord;  // null when "roomInfo" has no "phaseData"
  DynValue topRewardPlayers;
  std::int64_t otherReward = 0;
  DynValue historyUnit;
  DynValue bet;
  std::int64_t lastReward = 0;
  std::optional<std::string> minForceUpdateVersion;
  std::int64_t betMax = 0;
  DynValue hrScore;
  std::optional<std::string> taskUrl, ruleUrl, rankingUrl, exchangeShopUrl;
  std::int32_t taskCount = 0;
  bool taskStatus = false;
};

std::string Shown(const std::optional<std::string>& text) { return text.value_or("null"); }

}  // namespace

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
  RoomReply r;
  const DynValue user = data.Get("user");
  if (!user.IsNull() && !user.IsObject()) throw DynValueError("\"user\" is not a record");
  if (userProfile && user.Has("diamond")) r.diamond = user.Get("diamond").AsInt64();
  const DynValue room = data.Get("roomInfo");
  if (!room.IsNull()) {
    if (!room.IsObject()) throw DynValueError("\"roomInfo\" is not a record");
    r.hasRoom = true;
    r.status = RequiredMember(room, "status").AsInt32();
    if (r.status < 0 || r.status > 3) throw DynValueError("\"status\" is not a phase: " + std::to_string(r.status));
    r.nextts = RequiredMember(room, "nextts").AsInt64();
    if (room.Has("phaseData")) {
      r.phaseRecord = RequiredMember(room, "phaseData", DynKind::Object);
      if (r.phaseRecord.Has("topRewardPlayers"))
        r.topRewardPlayers = RequiredMember(r.phaseRecord, "topRewardPlayers", DynKind::Array);
      if (r.phaseRecord.Has("otherReward")) r.otherReward = r.phaseRecord.Get("otherReward").AsInt64();
    }
    r.historyUnit = RequiredMember(room, "historyUnit", DynKind::Array);
    if (room.Has("bet")) r.bet = RequiredMember(room, "bet", DynKind::Object);
  }
  if (data.Has("rewardDiamond")) r.lastReward = data.Get("rewardDiamond").AsInt64();
  r.minForceUpdateVersion = OptionalText(data, "minForceUpdateVersion");
  r.betMax = RequiredMember(data, "betMax").AsInt64();
  r.hrScore = RequiredMember(data, "hrScore", DynKind::Array);
  r.taskUrl = OptionalText(data, "taskUrl");
  r.ruleUrl = OptionalText(data, "ruleUrl");
  r.rankingUrl = OptionalText(data, "rankingUrl");
  r.exchangeShopUrl = OptionalText(data, "exchangeShopUrl");
  r.taskCount = RequiredMember(data, "taskCount").AsInt32();
  r.taskStatus = RequiredMember(data, "taskStatus").AsBool();

  // Everything read: apply.
  if (userProfile) {
    if (r.diamond) userProfile->diamond = *r.diamond;
    context_.log("update profile : " + std::to_string(userProfile->diamond));
  }
  if (r.hasRoom) {
    updatePhase(r.status, r.nextts);
    context_.log("self.phase : " + std::to_string(phase));
    if (!r.phaseRecord.IsNull()) {
      setPhaseEntry(phase, r.phaseRecord);
      if (phase != 2) {
        topRewardPlayers = DynValue::Array();
        if (!r.topRewardPlayers.IsNull()) {
          topRewardPlayers = r.topRewardPlayers.ShallowCopy();
          context_.log("Data.Ins.topRewardPlayers : " + std::to_string(topRewardPlayers.Size()));
        }
        otherReward = r.otherReward;
      }
    } else {
      setPhaseEntry(phase, DynValue::Object());
    }
    history.clear();
    for (std::size_t i = 0; i < r.historyUnit.Size(); ++i) history.push_back(r.historyUnit.At(i));
    bets = r.bet.IsNull() ? DynValue::Object() : r.bet;
  }
  lastReward = r.lastReward;
  minForceUpdateVersion = r.minForceUpdateVersion;
  betMax = r.betMax;
  hrScore = r.hrScore.ShallowCopy();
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
  if (phase == 3) bets = DynValue::Object();
  phase = newPhase;
  phaseNextTS = ts;
}

void Data::updateHistory() {
  if (phase != 2) return;
  const DynValue winner = phaseEntry(2).Get("raceResult").Get("firstHorseInfo");
  if (winner.IsNull()) return;
  history.insert(history.begin(), winner);
  if (history.size() > static_cast<std::size_t>(totalHistoryCount)) history.resize(totalHistoryCount);
}

void Data::updateUserProfile(const DynValue& data) { ApplyUserRecord(context_, userProfile, hasInitUserProfile, data); }

}  // namespace betting_b::horse
