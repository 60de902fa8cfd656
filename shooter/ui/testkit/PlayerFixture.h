#pragma once
// The screen test kit's player (test-only): the user data model of the command container
// and the player data store set up by chained calls. Times are offsets in seconds from the
// kit's clock, as the main server gives them; records are written in protobuf text format
// of the server's messages and stored as sign-in stores them.
//
//   Player().Gems(120).Set(&UserDataModel::chickenPackKey, 2)
//           .In(&UserDataModel::nextFreeGoldPackTime, 3600)        // an hour from now
//           .Chick("cfgId: 3 piceCnt: 4 quality: 2 owned: true")
//           .Job("jobCfgId: 1 offWorkTime: 60 isUnlocked: true")
//           .Talent(ETalent::ReduceWorkingTime, 20);

#include <gtest/gtest.h>
#include <google/protobuf/text_format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ProgressRecords.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/messages/msg.pb.h"

namespace XGame::testing {

// A message of type M from its text format; a text that does not parse fails the test.
template <class M>
M FromText(const std::string& text) {
  M message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message))
      << M::descriptor()->name() << ": " << text;
  return message;
}

class PlayerFixture {
 public:
  explicit PlayerFixture(UserDataModel& user) : user_(user) {}
  UserDataModel& user() { return user_; }

  // --- Currencies and counts
  PlayerFixture& Gold(std::int64_t n) { return Set(&UserDataModel::gold, n); }
  PlayerFixture& Gems(std::int64_t n) { return Set(&UserDataModel::gem, n); }
  PlayerFixture& Energy(int n) { return Set(&UserDataModel::energy, n); }
  // Any plain field: keys, indexes, levels.
  template <class T, class V>
  PlayerFixture& Set(T UserDataModel::*field, V value) {
    user_.*field = static_cast<T>(value);
    return *this;
  }

  // --- Times: `seconds` from now (negative: already past); the server's never-set value
  // clears the time.
  PlayerFixture& In(std::optional<Moment> UserDataModel::*field, std::int64_t seconds) {
    user_.*field = ServerTime::FromNow(seconds);
    return *this;
  }

  // --- Roster (Msg::Member, Msg::MemberSkin, Msg::Equipment, Msg::Leader), team and talents
  PlayerFixture& Chick(const std::string& member) {
    const auto m = FromText<Msg::Member>(member);
    GameData::AllMember()[m.cfgid()] = ExMember(m);
    return *this;
  }
  PlayerFixture& Skin(const std::string& skin) {
    const auto s = FromText<Msg::MemberSkin>(skin);
    GameData::AllSkin()[s.cfgid()] = ExSkin(s);
    return *this;
  }
  PlayerFixture& Equipment(const std::string& piece) {
    const auto e = FromText<Msg::Equipment>(piece);
    GameData::AllEquipment()[e.id()] = ExEquipment(e);
    GameData::EquipmentChanged();
    return *this;
  }
  PlayerFixture& Captain(const std::string& leader) {
    const auto l = FromText<Msg::Leader>(leader);
    GameData::AllLeader()[l.cfgid()] = ExLeader(l);
    return *this;
  }
  // The battle team: the captain in use and the chicks in their slots (a chick's bond level
  // counts its copies here).
  PlayerFixture& Team(int captain, const std::vector<int>& chicks) {
    GameData::Leader() = captain;
    GameData::Roles() = chicks;
    return *this;
  }
  // A talent's level (Msg::Talent).
  PlayerFixture& TalentLevel(const std::string& talent) {
    const auto t = FromText<Msg::Talent>(talent);
    GameData::AllTalents()[t.cfgid()] = ExTalent(t);
    return *this;
  }

  // --- Quests (Msg::QuestInfosA, Msg::ActiveQuestInfosA), as their requests store them
  PlayerFixture& DailyQuests(const std::string& answer) {
    const auto a = FromText<Msg::QuestInfosA>(answer);
    GameData::DailyQuestInfo() = a;
    GameData::QuestRefreshTime() = ServerTime::FromNow(a.refreshtime());
    return *this;
  }
  PlayerFixture& ActiveQuests(const std::string& answer) {
    const auto a = FromText<Msg::ActiveQuestInfosA>(answer);
    GameData::ActiveQuestInfo() = a;
    GameData::ActiveQuestEndTime() = ServerTime::FromNow(a.endtime());
    return *this;
  }

  // --- Battle pass (Msg::BattlePassInfoA), the ad offer, jobs (Msg::WorkingInfo), activities
  // (Msg::ActiveInfo)
  PlayerFixture& Pass(const std::string& answer) {
    GameData::BPInfo() = MyBpInfo::Parse(FromText<Msg::BattlePassInfoA>(answer));
    return *this;
  }
  // The ad offer (Msg::GetAdPromotionA), as its request stores it.
  PlayerFixture& AdPromotion(const std::string& answer) {
    GameData::AdPromotionInfo() = MyAdPromotionInfo::Parse(FromText<Msg::GetAdPromotionA>(answer));
    return *this;
  }
  PlayerFixture& Job(const std::string& info) {
    const auto job = MyWorkingInfo::Parse(FromText<Msg::WorkingInfo>(info));
    GameData::AllWorkingInfo()[job.Id] = ExWorkingInfo(job);
    return *this;
  }
  // The talent bonus of a kind (a percentage or an amount, as the kind counts it).
  PlayerFixture& Talent(ETalent kind, double value) {
    GameData::AllTalentValues()[static_cast<int>(kind)] = value;
    return *this;
  }
  PlayerFixture& Activity(const std::string& info) {
    const auto activity = MyActiveInfo::Parse(FromText<Msg::ActiveInfo>(info));
    GameData::AllActiveInfo()[activity.Id] = ExActiveInfo(activity);
    return *this;
  }

 private:
  UserDataModel& user_;
};

}  // namespace XGame::testing
