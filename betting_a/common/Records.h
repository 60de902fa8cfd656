#pragma once
// The records of the family-A game servers: the user record, the login answer, the records of
// bets, polls, history, balance and tasks, and the round records carried inside the answers.
// One record serves the three games where their fields differ only in which ones they carry;
// where a field's shape differs (roulette's lists of winning areas and its top-5 map) the
// record reads either shape.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "betting_a/common/Record.h"

namespace qel::betting_a {

struct UserInfo {
  std::string uid;
  std::string country;
  std::string username;
  std::string avatar;
  int64_t silverCoin = 0;
  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("country", country);
    v("username", username);
    v("avatar", avatar);
    v("silverCoin", silverCoin);
  }
};

struct PosStat {
  int64_t total = 0;
  int64_t my = 0;
  int64_t other = 0;
  template <class V>
  void Fields(V& v) {
    v("total", total);
    v("my", my);
    v("other", other);
  }
};

struct TopRewardInfo {
  std::string uid;
  int32_t cost = 0;
  int64_t silverCoin = 0;
  std::string avatar;
  std::string username;
  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("cost", cost);
    v("silverCoin", silverCoin);
    v("avatar", avatar);
    v("username", username);
  }
};

struct BetData {
  int32_t cost = 0;
  int32_t pos = 0;
  std::string uid;
  template <class V>
  void Fields(V& v) {
    v("cost", cost);
    v("pos", pos);
    v("uid", uid);
  }
};

struct UserBet {
  int32_t cost = 0;
  int32_t pos = 0;
  template <class V>
  void Fields(V& v) {
    v("cost", cost);
    v("pos", pos);
  }
};

struct MyRewardInfo {
  int32_t cost = 0;
  int64_t silverCoin = 0;
  template <class V>
  void Fields(V& v) {
    v("cost", cost);
    v("silverCoin", silverCoin);
  }
};

struct ICard {
  int32_t number = 0;
  int32_t suit = 0;
  template <class V>
  void Fields(V& v) {
    v("number", number);
    v("suit", suit);
  }
};

struct HandsInfo {
  std::vector<ICard> cards;
  int32_t rank = 0;
  template <class V>
  void Fields(V& v) {
    v("cards", cards);
    v("rank", rank);
  }
};

struct HistoryItem {
  int32_t prizePos = 0;
  std::vector<int32_t> dices;
  template <class V>
  void Fields(V& v) {
    v("prizePos", prizePos);
    v("dices", dices);
  }
};

struct PosReward {
  int32_t my = 0;
  int32_t other = 0;
  template <class V>
  void Fields(V& v) {
    v("my", my);
    v("other", other);
  }
};

// A whole number or a list of them: teen patti and dice send one winning area, roulette a
// list of them.
struct Positions {
  std::vector<int32_t> values;
  bool single = true;
  bool present = false;  // the answer carried the member (a list may still be empty)
  int32_t first(int32_t otherwise = 0) const { return values.empty() ? otherwise : values.front(); }
};
// The top-5 rewards: a list (teen patti, dice) or a map from bet area to a list (roulette).
struct TopRewards {
  std::vector<TopRewardInfo> list;
  std::map<std::string, std::vector<TopRewardInfo>> byPos;
  bool isMap = false;
};

Json ToJsonValue(const Positions& p);
void FromJsonValue(const Json& j, Positions& out, const std::string& path);
Json ToJsonValue(const TopRewards& t);
void FromJsonValue(const Json& j, TopRewards& out, const std::string& path);

struct PhaseData {
  std::vector<BetData> betList;  // teen patti
  std::vector<BetData> top5BetList;
  std::optional<std::vector<HandsInfo>> rewardCards;  // teen patti
  int32_t rewardNumber = -1;                          // roulette
  std::optional<std::vector<TopRewardInfo>> top5Infos;
  TopRewards top5Rewards;
  std::map<std::string, PosReward> rewards;  // roulette
  int32_t totalReward = 0;
  int32_t otherReward = 0;
  int32_t addSilverCoin = 0;
  Positions prizePos;
  std::optional<std::vector<int32_t>> rewardDices;  // dice
  std::optional<MyRewardInfo> myReward;
  std::optional<UserInfo> userInfo;
  std::map<std::string, PosStat> posStat;
  template <class V>
  void Fields(V& v) {
    v("betList", betList);
    v("top5BetList", top5BetList);
    v("rewardCards", rewardCards);
    v("rewardNumber", rewardNumber);
    v("top5Infos", top5Infos);
    v("top5Rewards", top5Rewards);
    v("rewards", rewards);
    v("totalReward", totalReward);
    v("otherReward", otherReward);
    v("addSilverCoin", addSilverCoin);
    v("prizePos", prizePos);
    v("rewardDices", rewardDices);
    v("myReward", myReward);
    v("userInfo", userInfo);
    v("posStat", posStat);
  }
};

// ----- requests and answers

struct LoginParams {
  std::string authCode;
  std::string version;
  std::optional<std::string> roomId;
  template <class V>
  void Fields(V& v) {
    v("authCode", authCode);
    v("version", version);
    v("roomId", roomId);
  }
};

struct LoginData {
  std::string token;
  std::optional<UserInfo> userInfo;
  std::vector<TopRewardInfo> top5Infos;
  std::vector<int32_t> betPrices;
  std::map<std::string, PosStat> posStat;
  std::vector<int32_t> history;  // roulette
  std::string curVersion;
  std::string minVersion;
  std::string taskUrl;
  std::string ruleUrl;
  bool taskStatus = false;
  int32_t taskCount = 0;
  int32_t pos1Multi = 0, pos2Multi = 0, pos3Multi = 0, pos4Multi = 0;  // dice: 1 to 3; roulette: 1 to 8
  int32_t pos5Multi = 0, pos6Multi = 0, pos7Multi = 0, pos8Multi = 0;
  std::string rankListUrl;
  std::string exchangeShopUrl;
  int32_t betMilliSeconds = 0, gameMilliSeconds = 0, awardMilliSeconds = 0;  // roulette
  template <class V>
  void Fields(V& v) {
    v("token", token);
    v("userInfo", userInfo);
    v("top5Infos", top5Infos);
    v("betPrices", betPrices);
    v("posStat", posStat);
    v("history", history);
    v("curVersion", curVersion);
    v("minVersion", minVersion);
    v("taskUrl", taskUrl);
    v("ruleUrl", ruleUrl);
    v("taskStatus", taskStatus);
    v("taskCount", taskCount);
    v("pos1Multi", pos1Multi);
    v("pos2Multi", pos2Multi);
    v("pos3Multi", pos3Multi);
    v("pos4Multi", pos4Multi);
    v("pos5Multi", pos5Multi);
    v("pos6Multi", pos6Multi);
    v("pos7Multi", pos7Multi);
    v("pos8Multi", pos8Multi);
    v("rankListUrl", rankListUrl);
    v("exchangeShopUrl", exchangeShopUrl);
    v("betMilliSeconds", betMilliSeconds);
    v("gameMilliSeconds", gameMilliSeconds);
    v("awardMilliSeconds", awardMilliSeconds);
  }
};

struct UserBetParam {
  std::vector<UserBet> bets;
  template <class V>
  void Fields(V& v) {
    v("bets", bets);
  }
};

struct UserBetResponse {
  std::vector<UserBet> bets;
  std::optional<UserInfo> userInfo;
  std::map<std::string, PosStat> posStat;
  template <class V>
  void Fields(V& v) {
    v("bets", bets);
    v("userInfo", userInfo);
    v("posStat", posStat);
  }
};

struct PingParam {
  int64_t ts = 0;
  template <class V>
  void Fields(V& v) {
    v("ts", ts);
  }
};

struct PingResponse {
  std::string round;
  int32_t phase = 0;
  int64_t nextTime = 0;
  int64_t reqTime = 0;
  std::vector<UserInfo> newUsers;
  std::vector<std::string> leaveUsers;
  bool showMaintainMsg = false;
  std::optional<PhaseData> phaseData;
  template <class V>
  void Fields(V& v) {
    v("round", round);
    v("phase", phase);
    v("nextTime", nextTime);
    v("reqTime", reqTime);
    v("newUsers", newUsers);
    v("leaveUsers", leaveUsers);
    v("showMaintainMsg", showMaintainMsg);
    v("phaseData", phaseData);
  }
};

// Teen patti and roulette: the results of past rounds.
struct HistoryResponse {
  std::vector<int32_t> history;
  template <class V>
  void Fields(V& v) {
    v("history", history);
  }
};
// Dice: the winning area and the three dice of past rounds.
struct DiceHistoryResponse {
  std::vector<HistoryItem> history;
  template <class V>
  void Fields(V& v) {
    v("history", history);
  }
};

struct BalanceResponse {
  std::optional<UserInfo> userInfo;
  template <class V>
  void Fields(V& v) {
    v("userInfo", userInfo);
  }
};

struct TaskInfo {
  int32_t taskCount = 0;
  bool taskStatus = false;
  template <class V>
  void Fields(V& v) {
    v("taskCount", taskCount);
    v("taskStatus", taskStatus);
  }
};

struct TaskInfoResponse {
  std::optional<TaskInfo> taskInfo;
  template <class V>
  void Fields(V& v) {
    v("taskInfo", taskInfo);
  }
};

struct Top5Response {
  std::optional<std::vector<TopRewardInfo>> top5Infos;  // none when the answer has no list
  template <class V>
  void Fields(V& v) {
    v("top5Infos", top5Infos);
  }
};

struct EmptyParam {
  template <class V>
  void Fields(V&) {}
};

}  // namespace qel::betting_a
