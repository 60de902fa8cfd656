#pragma once
// The records of the phoenix slot server's answers, read from JSON by member name. A member
// that is missing keeps its default; a member of another kind, or an integer that does not
// fit its field, keeps the default too and is logged once (record and member named, never
// the value); an amount or a count below 0 (Amount, Count) too; a record member that is
// missing or not an object reads as a record of defaults. Every answer derives from the
// envelope HttpRespInfo. Read into a record held (UserModel::applyUser), a member the answer
// lacks keeps what the record held.
//
//   auto login = ParseRecord<LoginInfo>(body, ctx);   // none when the body is not a JSON object
//   auto spin = ReadRecord<GetSlotElementInfo>(*request->answer(), ctx);   // a parsed answer
//   login->user.token;

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "engine/core/Json.h"

namespace betting_b::phoenix {

// Reads the members of one JSON object into fields; see above.
class RecordReader {
 public:
  RecordReader(const Value& object, const char* record, const GameContext* log)
      : object_(object.is_object() ? &object : nullptr), record_(record), log_(log) {}

  void Int32(const char* name, std::int32_t& field);
  void Int64(const char* name, std::int64_t& field);
  // An amount of money or hit points, a count: as Int64 and Int32, and never below 0.
  void Amount(const char* name, std::int64_t& field);
  void Count(const char* name, std::int32_t& field);
  void Bool(const char* name, bool& field);
  void Text(const char* name, std::string& field);
  void Int32List(const char* name, std::vector<std::int32_t>& field);
  void TextLists(const char* name, std::vector<std::vector<std::string>>& field);
  template <class R>
  void Record(const char* name, R& field) {
    field = R{};
    if (const Value* v = Member(name)) {
      if (!v->is_object() && !v->is_null()) Wrong(name);
      RecordReader inner(*v, R::kName, log_);
      field.read(inner);
    }
  }
  template <class R>
  void List(const char* name, std::vector<R>& field) {
    const Value* v = Member(name);
    if (!v || v->is_null()) return;
    if (!v->is_array()) return Wrong(name);
    field.clear();
    const std::size_t keep = Rows(name, v->size());
    for (const Value& item : *v) {
      if (field.size() == keep) break;
      R r{};
      RecordReader inner(item, R::kName, log_);
      r.read(inner);
      field.push_back(std::move(r));
    }
  }

 private:
  const Value* Member(const char* name) const;
  // The entries kept of a list of `count`: at most the row limit (the cut is logged).
  std::size_t Rows(const char* name, std::size_t count) const;
  void Wrong(const char* name) const;
  void OutOfRange(const char* name) const;
  void BelowZero(const char* name) const;

  const Value* object_;
  const char* record_;
  const GameContext* log_;
};

// Why a text is no answer, for a log line: the parser's own reason quotes the text it read,
// which may carry credentials, so it is only named.
std::string AnswerFault(const std::string& parserReason);

// Reads a parsed answer as a record; none when it is not an object (the reason is logged).
template <class R>
std::optional<R> ReadRecord(const Value& answer, const GameContext* log) {
  if (!answer.is_object()) {
    if (log) log->log(std::string("cannot read the answer as ") + R::kName, engine::LogType::Error);
    return std::nullopt;
  }
  R r{};
  RecordReader reader(answer, R::kName, log);
  r.read(reader);
  return r;
}

// Reads `text` as a record; none when it is not JSON within the engine's depth limit or not an
// object (the reason is logged).
template <class R>
std::optional<R> ParseRecord(std::string_view text, const GameContext* log) {
  std::string why;
  std::optional<Value> v = engine::ParseJson<Value>(text, &why);
  if (!v) {
    if (log) log->log(std::string("cannot read the answer as ") + R::kName + ": " + AnswerFault(why), engine::LogType::Error);
    return std::nullopt;
  }
  return ReadRecord<R>(*v, log);
}

struct HttpRespInfo {
  static constexpr const char* kName = "HttpRespInfo";
  std::string status;
  std::int64_t serverTime = 0;
  std::int32_t error = 0;
  void read(RecordReader& r) {
    r.Text("status", status);
    r.Int64("serverTime", serverTime);
    r.Int32("error", error);
  }
};

struct UserProfile {
  static constexpr const char* kName = "UserProfile";
  std::string uid;
  std::int64_t diamond = 0;
  std::int64_t coin = 0;
  std::string avatar;
  std::string username;
  std::string token;
  void read(RecordReader& r) {
    r.Text("uid", uid);
    r.Amount("diamond", diamond);
    r.Amount("coin", coin);
    r.Text("avatar", avatar);
    r.Text("username", username);
    r.Text("token", token);
  }
};

struct UserRoomInfo {
  static constexpr const char* kName = "UserRoomInfo";
  std::int32_t collectUnit = 0;
  std::int32_t rewardRate = 0;
  std::int32_t roomId = 0;
  void read(RecordReader& r) {
    r.Count("collectUnit", collectUnit);
    r.Int32("rewardRate", rewardRate);
    r.Int32("roomId", roomId);
  }
};

struct MonsterInfo {
  static constexpr const char* kName = "MonsterInfo";
  std::int32_t index = 0;
  std::int32_t currentHP = 0;
  std::int32_t totalHP = 0;
  void read(RecordReader& r) {
    r.Int32("index", index);
    r.Count("currentHP", currentHP);
    r.Count("totalHP", totalHP);
  }
};

struct RoomInfo {
  static constexpr const char* kName = "RoomInfo";
  std::string key;
  std::int32_t bet = 0;
  std::int32_t totalHP = 0;
  std::int32_t type = 0;
  void read(RecordReader& r) {
    r.Text("key", key);
    r.Count("bet", bet);
    r.Count("totalHP", totalHP);
    r.Int32("type", type);
  }
};

struct LineInfo {
  static constexpr const char* kName = "LineInfo";
  std::int32_t line = 0;
  std::int32_t place1 = 0, place2 = 0, place3 = 0, place4 = 0, place5 = 0;
  void read(RecordReader& r) {
    r.Int32("line", line);
    r.Int32("place1", place1);
    r.Int32("place2", place2);
    r.Int32("place3", place3);
    r.Int32("place4", place4);
    r.Int32("place5", place5);
  }
};

struct UnitInfo {
  static constexpr const char* kName = "UnitInfo";
  static constexpr int kUnits = 60;
  std::int32_t row = 0;
  std::vector<std::string> units = std::vector<std::string>(kUnits);  // unit1 ... unit60
  void read(RecordReader& r);
};

struct LoginInfo : HttpRespInfo {
  static constexpr const char* kName = "LoginInfo";
  UserProfile user;
  MonsterInfo monsterInfo;
  bool reward = false;
  UserRoomInfo roomInfo;
  std::string minForceUpdateVersion;
  std::string taskUrl, ruleUrl, rankingUrl, exchangeShopUrl;
  std::int32_t taskCount = 0;
  bool taskStatus = false;
  std::int32_t collectAmount = 0;
  std::vector<LineInfo> lineConfig;
  std::vector<UnitInfo> unitConfig;
  std::vector<RoomInfo> roomConfig;
  void read(RecordReader& r);
};

struct RewardInfo {
  static constexpr const char* kName = "RewardInfo";
  std::int32_t line = 0;
  std::int64_t reward = 0;
  std::int32_t sameUnitCount = 0;
  void read(RecordReader& r) {
    r.Int32("line", line);
    r.Amount("reward", reward);
    r.Count("sameUnitCount", sameUnitCount);
  }
};

struct SlotResponseInfo {
  static constexpr const char* kName = "SlotResponseInfo";
  std::int64_t rewardDiamond = 0;
  std::vector<RewardInfo> rewardDetails;
  std::vector<std::int32_t> rowIndex;
  std::int32_t multi = 0;
  std::vector<std::int32_t> multis;
  std::int32_t totalMulti = 0;
  bool isSuperWin = false;
  bool isBigWin = false;
  std::vector<std::vector<std::string>> line;
  void read(RecordReader& r);
};

struct GetSlotElementInfo : HttpRespInfo {
  static constexpr const char* kName = "GetSlotElementInfo";
  MonsterInfo monsterInfo;
  SlotResponseInfo slotResult;
  UserProfile user;
  UserRoomInfo roomInfo;
  void read(RecordReader& r) {
    HttpRespInfo::read(r);
    r.Record("monsterInfo", monsterInfo);
    r.Record("slotResult", slotResult);
    r.Record("user", user);
    r.Record("roomInfo", roomInfo);
  }
};

struct QueryMonsterInfo : HttpRespInfo {
  static constexpr const char* kName = "QueryMonsterInfo";
  MonsterInfo monsterInfo;
  UserRoomInfo roomInfo;
  void read(RecordReader& r) {
    HttpRespInfo::read(r);
    r.Record("monsterInfo", monsterInfo);
    r.Record("roomInfo", roomInfo);
  }
};

struct HistorySettlementInfo {
  static constexpr const char* kName = "HistorySettlementInfo";
  std::string uid, username;
  std::int32_t damage = 0;
  std::int64_t reward = 0;
  void read(RecordReader& r) {
    r.Text("uid", uid);
    r.Text("username", username);
    r.Count("damage", damage);
    r.Amount("reward", reward);
  }
};

struct HistoryItemInfo {
  static constexpr const char* kName = "HistoryItemInfo";
  std::vector<HistorySettlementInfo> settlement;
  std::int64_t deathTime = 0;
  std::int64_t createTime = 0;
  std::int32_t totalHP = 0;
  void read(RecordReader& r) {
    r.List("settlement", settlement);
    r.Int64("deathTime", deathTime);
    r.Int64("createTime", createTime);
    r.Count("totalHP", totalHP);
  }
};

struct TotalMyHistoryInfo {
  static constexpr const char* kName = "TotalMyHistoryInfo";
  std::int32_t damage = 0;
  std::int64_t reward = 0;
  void read(RecordReader& r) {
    r.Count("damage", damage);
    r.Amount("reward", reward);
  }
};

struct TotalHistoryInfo {
  static constexpr const char* kName = "TotalHistoryInfo";
  HistoryItemInfo history;
  TotalMyHistoryInfo my;
  void read(RecordReader& r) {
    r.Record("history", history);
    r.Record("my", my);
  }
};

struct QueryHistoryInfo : HttpRespInfo {
  static constexpr const char* kName = "QueryHistoryInfo";
  std::vector<TotalHistoryInfo> history;
  void read(RecordReader& r) {
    HttpRespInfo::read(r);
    r.List("history", history);
  }
};

struct SyncInfo : HttpRespInfo {
  static constexpr const char* kName = "SyncInfo";
  UserProfile user;
  void read(RecordReader& r) {
    HttpRespInfo::read(r);
    r.Record("user", user);
  }
};

}  // namespace betting_b::phoenix
