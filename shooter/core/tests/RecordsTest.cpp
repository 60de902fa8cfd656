// Protected records and their server records, the parsed progress records and the battle
// pass.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include <climits>
#include <memory>
#include <tuple>

#include "shooter/config/config.pb.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/core/data/ProgressRecords.h"
#include "shooter/core/tests/DataTestSupport.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using testing::DataTest;
using namespace std::chrono_literals;

// Fills every singular field of `m` with a value that is not its default and differs per field.
void FillEveryField(Message& m) {
  const auto* r = m.GetReflection();
  const auto* d = m.GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    const int n = f->number();
    if (f->is_repeated()) {
      // One entry is enough to make a repeated int32 field show up in the serialised bytes, so a
      // record that drops such a field can be told from one that carries it. Repeated fields of
      // other types stay empty.
      if (f->cpp_type() == FieldDescriptor::CPPTYPE_INT32) r->AddInt32(&m, f, n);
      continue;
    }
    switch (f->cpp_type()) {
      // The values are picked so that a lossy copy shows. Field 5 gets -1005, which tests the
      // sign, and an int64 field gets 2^40 + n, which a 32-bit copy would cut down to n. A bool
      // has only one value that is not its default, so all bools are true and a swap between two
      // of them goes unnoticed.
      case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&m, f, -1000 - n); break;
      case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(&m, f, (std::int64_t{1} << 40) + n); break;
      case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(&m, f, true); break;
      case FieldDescriptor::CPPTYPE_STRING: r->SetString(&m, f, "金币 " + std::to_string(n)); break;
      // FAIL() returns from this helper only: fields after an enum, float or nested message stay
      // unset, and the calling test runs on with a recorded failure.
      default: FAIL() << f->name();
    }
  }
}

// Each field of `back` holds the value of `original` up to field `lastKept`, and its default
// after it.
void ExpectKeptUpTo(const Message& original, const Message& back, int lastKept) {
  // Both messages must be of the same type, because the descriptor of `back` is also used further
  // down to clear fields in a copy of `original`.
  const auto* r = back.GetReflection();
  const auto* d = back.GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    SCOPED_TRACE(f->name());
    if (f->is_repeated()) {
      // A repeated field must come back empty whatever its number, even one at or below
      // `lastKept`.
      EXPECT_EQ(r->FieldSize(back, f), 0);
    } else if (f->number() <= lastKept) {
      // HasField tells only that something is there. Whether it is the right value is settled by
      // the byte comparison at the end.
      EXPECT_TRUE(r->HasField(back, f));
    } else {
      EXPECT_FALSE(r->HasField(back, f));
    }
  }
  // New() makes an empty message of the same concrete type as `original`, which is known here only
  // as a Message. The caller owns it, hence the unique_ptr.
  std::unique_ptr<Message> expected(original.New());
  expected->CopyFrom(original);
  const auto* er = expected->GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    // With `lastKept` 5, fields 1 to 5 stay in the copy and 6 onwards are cleared, repeated ones
    // included. What is left is the message that `back` must equal.
    if (d->field(i)->number() > lastKept) er->ClearField(expected.get(), d->field(i));
  }
  EXPECT_EQ(expected->SerializeAsString(), back.SerializeAsString());
}

// A server record filled in full comes back whole through protected record R.
template <class R, class M>
void ExpectRoundTrip() {
  M m;
  FillEveryField(m);
  // Two conversions run here: R is built from the server record, then turns itself back into an M.
  // A field missing from either direction makes the bytes differ.
  const M back = R(m);
  EXPECT_EQ(back.SerializeAsString(), m.SerializeAsString()) << m.GetTypeName();
}

// Records that lose fields on the way are checked against the last field number they keep, and
// those that lose nothing go through ExpectRoundTrip. A field added to a server record but not to
// its protected record therefore fails here until the expected limit or the record is changed.
TEST(ProtectedRecordsTest, KeepTheirFieldsAndDropTheRest) {
  Msg::Player player;
  FillEveryField(player);
  const ExPlayer ex = player;
  EXPECT_EQ(ex.ID.Value(), (std::int64_t{1} << 40) + 1);
  EXPECT_EQ(ex.Name.Value(), "金币 2");
  EXPECT_TRUE(ex.HasChapterReward.Value());
  const Msg::Player playerBack = ex;
  ExpectKeptUpTo(player, playerBack, 33);  // 34 to 57 are dropped

  Msg::Leader leader;
  FillEveryField(leader);
  const Msg::Leader leaderBack = ExLeader(leader);
  ExpectKeptUpTo(leader, leaderBack, 5);  // euquipmentIds is dropped

  Msg::Member member;
  // Exp and quality are kept while enhanceneedpice is lost, so this record has no simple "kept up
  // to" number and is checked field by field.
  member.set_exp(123);
  member.set_quality(4);
  member.set_enhanceneedpice(9);
  const ExMember exMember = member;
  EXPECT_EQ(exMember.Exp.Value(), 123);
  const Msg::Member memberBack = exMember;
  EXPECT_EQ(memberBack.exp(), 123);
  EXPECT_EQ(memberBack.quality(), 4);
  EXPECT_EQ(memberBack.enhanceneedpice(), 0);
  FillEveryField(member);
  Msg::Member memberFull = ExMember(member);
  EXPECT_EQ(memberFull.enhanceneedpice(), 0);
  // Putting the one lost field back must make the bytes equal again, which shows that nothing else
  // was lost.
  memberFull.set_enhanceneedpice(member.enhanceneedpice());
  EXPECT_EQ(memberFull.SerializeAsString(), member.SerializeAsString());

  ExpectRoundTrip<ExEquipment, Msg::Equipment>();
  ExpectRoundTrip<ExSkin, Msg::MemberSkin>();
  ExpectRoundTrip<ExTalent, Msg::Talent>();
  Msg::MemberSkin skin;
  skin.set_own(true);
  EXPECT_TRUE(ExSkin(skin).Owned.Value());

  // The numbers live only enciphered.
  Msg::Leader plain;
  plain.set_cfgid(7);
  const ExLeader held = plain;
  // A 4-byte number is held as 8 bytes, and those bytes must not be its plain form.
  EXPECT_EQ(held.CfgId.data().size(), 8u);
  EXPECT_NE(held.CfgId.data(), ExPlain<std::int32_t>::ToBytes(7));
}

class ProgressRecordsTest : public DataTest {};

TEST_F(ProgressRecordsTest, ParsedRecordsTurnSecondsIntoMoments) {
  Msg::ActiveInfo active;
  active.set_activeid(3);
  active.set_refreshtime(90);
  active.set_powerlefttimes(2);
  active.set_gemlefttimes(1);
  active.set_isunlocked(true);
  const MyActiveInfo a = MyActiveInfo::Parse(active);
  // The server's level 0 is read as level 1, while a level of 4 further down stays 4.
  EXPECT_EQ(a.Lv, 1);  // curLv 0
  EXPECT_EQ(a.Id, 3);
  EXPECT_EQ(a.LeftTimes, 2);
  EXPECT_EQ(a.CanBuyTimes, 1);
  EXPECT_TRUE(a.IsUnLocked);
  // Parsed moments have whole milliseconds, so the expected value is floored the same way; a finer
  // fraction in `now` would otherwise break the equality.
  EXPECT_EQ(a.RefreshTime, std::chrono::floor<std::chrono::milliseconds>(now + 90s));
  active.set_curlv(4);
  EXPECT_EQ(MyActiveInfo::Parse(active).Lv, 4);
  // `a` was parsed before curLv became 4, so the way through the protected record and back must
  // still give level 1.
  const MyActiveInfo aBack = ExActiveInfo(a);
  EXPECT_EQ(aBack.RefreshTime, a.RefreshTime);
  EXPECT_EQ(aBack.Lv, 1);
  EXPECT_EQ(aBack.LeftTimes, 2);

  struct Case {
    std::int64_t offWorkTime;
    int state;
    std::optional<Moment> end;
  };
  const Moment at = std::chrono::floor<std::chrono::milliseconds>(now);
  // The seconds decide both state and end: a negative count gives state 0 and zero gives state 2,
  // both without an end, and a positive count gives state 1 with an end. 3600 ends one hour after
  // `at`, and INT64_MAX is held at the latest moment instead of wrapping round.
  for (const Case& c : {Case{-1, 0, std::nullopt}, Case{ServerTime::kNeverSet, 0, std::nullopt},
                        Case{0, 2, std::nullopt}, Case{3600, 1, at + 1h},
                        Case{INT64_MAX, 1, Moment::max()}}) {
    Msg::WorkingInfo job;
    job.set_jobcfgid(5);
    job.set_lefttimes(3);
    job.set_offworktime(c.offWorkTime);
    const MyWorkingInfo w = MyWorkingInfo::Parse(job);
    EXPECT_EQ(w.State, c.state) << c.offWorkTime;
    EXPECT_EQ(w.EndTime, c.end) << c.offWorkTime;
    EXPECT_EQ(w.Id, 5);
    const MyWorkingInfo back = ExWorkingInfo(w);
    EXPECT_EQ(back.EndTime, w.EndTime);
    EXPECT_EQ(back.State, w.State);
  }

  Msg::GetAdPromotionA offer;
  offer.set_cfgid(8);
  // Unlike a job's negative off-work time, a negative remaining time is kept as a moment in the
  // past, here 30 seconds before `at`.
  offer.set_remainingtime(-30);
  offer.set_adtimes(2);
  // This count differs from adTimes, so AdTimes being 2 below shows which of the two was read.
  offer.set_watchnofightadtimes(7);
  offer.set_showtimes(4);
  const MyAdPromotionInfo p = MyAdPromotionInfo::Parse(offer);
  EXPECT_EQ(p.Id, 8);
  EXPECT_EQ(p.AdTimes, 2);
  EXPECT_EQ(p.ShowTimes, 4);
  EXPECT_EQ(p.EndTime, at - 30s);
}

TEST_F(ProgressRecordsTest, ServerSecondsOfAnyInt64NeverOverflow) {
  const Moment at = std::chrono::floor<std::chrono::milliseconds>(now);
  struct Case {
    std::int64_t seconds;
    std::optional<Moment> expected;
  };
  // Only the exact kNeverSet value means "no moment"; the count one above it is an ordinary time
  // in the past. INT64_MAX / 1000 seconds still fits an int64 as milliseconds, so there it is the
  // addition to `at` that passes the end and has to be held at the maximum.
  for (const Case& c : {Case{ServerTime::kNeverSet, std::nullopt}, Case{ServerTime::kNeverSet + 1, at - std::chrono::seconds(9223372035)},
                        Case{INT64_MIN, Moment::min()}, Case{INT64_MAX, Moment::max()},
                        Case{INT64_MAX / 1000, Moment::max()}, Case{0, at}}) {
    EXPECT_EQ(ServerTime::After(at, c.seconds), c.expected) << c.seconds;
  }
  EXPECT_EQ(ServerTime::After(Moment::max() - 1ms, 5), Moment::max());
  // The distance between the two extreme moments is too large for an int64, so it is held at the
  // limit of matching sign.
  EXPECT_EQ(ServerTime::Between(Moment::min(), Moment::max()), INT64_MAX);
  EXPECT_EQ(ServerTime::Between(Moment::max(), Moment::min()), INT64_MIN);
}

class BattlePassTest : public DataTest {
 protected:
  // Needs 100, 100, 200 and two final repeats of 500 in season 2, after a season-1 level and
  // with a paid row between the levels.
  void SetUp() override {
    DataTest::SetUp();
    // The season-1 row must not count for season 2, and the is_buy 1 row adds no level. The is_buy
    // 2 row is the final reward, whose 500 is repeated as often as the config row says.
    Table<Config::battle_pass>(
        "records { id: 1 is_buy: 0 need_score: 70 season: 1 }"
        "records { id: 2 is_buy: 0 need_score: 100 season: 2 }"
        "records { id: 3 is_buy: 1 season: 2 }"
        "records { id: 4 is_buy: 0 need_score: 100 season: 2 }"
        "records { id: 5 is_buy: 0 need_score: 200 season: 2 }"
        "records { id: 6 is_buy: 2 need_score: 500 season: 2 }");
    Table<Config::battle_pass_config>("records { id: 1 bp_final_reward_max_times: 2 bp_season_dur: 2592000 }");
    StartStore();
  }
  // The season is fixed at 2 to match the rows above, and both times are seconds from now: the
  // season ends in 10 days and the next begins in 11. The final-reward count is left unset, so a
  // test that needs one sets it on the returned message.
  static Msg::BattlePassInfoA Answer(int score, const char* normal, const char* paid) {
    Msg::BattlePassInfoA answer;
    answer.set_season(2);
    answer.set_curscore(score);
    answer.set_receivestate(normal);
    answer.set_receivevipstate(paid);
    answer.set_seasonendtime(86400 * 10);
    answer.set_nextseasonbegintime(86400 * 11);
    return answer;
  }
};

TEST_F(BattlePassTest, LevelsScoresAndClaimMarks) {
  const MyBpInfo empty = MyBpInfo::Parse(Answer(0, "", ""));
  EXPECT_EQ(empty.mNeedScore, (std::vector<int>{100, 100, 200, 500, 500}));
  EXPECT_EQ(empty.FinalRewardNeedScore, 500);
  EXPECT_EQ(empty.ReceiveState, (std::vector<bool>{false, false, false}));  // filled to the season's levels
  EXPECT_EQ(empty.ReceiveVipState, (std::vector<bool>{false, false, false}));

  struct Case {
    int total, lv, score, max;
  };
  MyBpInfo info = empty;
  // The total is spent level by level: 250 pays 100 and 100 and leaves 50 of the 200 for level 3.
  // 1399 pays 400 for the normal levels and 500 for the first repeat, leaving 499 on level 5. From
  // 1400 on the level stays 6, and 5000 shows a full 500 rather than the 3600 left over.
  for (const Case& c : {Case{0, 1, 0, 100}, Case{99, 1, 99, 100}, Case{100, 2, 0, 100}, Case{250, 3, 50, 200},
                        Case{400, 4, 0, 500}, Case{1399, 5, 499, 500}, Case{1400, 6, 0, 500}, Case{5000, 6, 500, 500}}) {
    // The same object is used throughout, so each call must start again from the total and not add
    // to the last one.
    info.SetCurScore(c.total);
    EXPECT_EQ(std::tuple(info.CurLv, info.CurScore, info.MaxScore, info.TotalScore),
              std::tuple(c.lv, c.score, c.max, c.total))
        << c.total;
  }
  EXPECT_EQ(MyBpInfo::Parse(Answer(250, "", "")).CurScore, 50);
  MyBpInfo none;
  // An object that was never parsed has no levels; it must stay on level 1 with a maximum of 0
  // instead of reading from an empty list.
  none.SetCurScore(300);
  EXPECT_EQ(std::tuple(none.CurLv, none.MaxScore), std::tuple(1, 0));

  // A claim mark is true unless it is exactly "0"; the lists are not padded past the levels.
  const MyBpInfo marked = MyBpInfo::Parse(Answer(0, "1,0,1", "2,00,,0"));
  EXPECT_EQ(marked.ReceiveState, (std::vector<bool>{true, false, true}));
  // The gap between the two commas is a mark of its own and counts as true. Four marks stay four,
  // although the season has three levels.
  EXPECT_EQ(marked.ReceiveVipState, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(MyBpInfo::Parse(Answer(0, "1", "")).ReceiveState, (std::vector<bool>{true, false, false}));

  // The index starts at 0, so 2 is the third level and 4 the last repeat. Index 5 gives 0 and a
  // log line.
  EXPECT_EQ(info.GetNeedScore(2), 200);
  EXPECT_EQ(info.GetNeedScore(5), 0);
  EXPECT_TRUE(log.Contains("no battle-pass level 5"));
  EXPECT_EQ(marked.SeasonEndTime, std::chrono::floor<std::chrono::milliseconds>(now + 240h));
  // 30 days long, 10 days left: 20 days passed.
  EXPECT_EQ(marked.GetCurBpUnlockIndex(), 20);
}

// Each repeat of the final reward is one more level of the pass: a table's count of repeats,
// a season's levels and the answer's claim marks take the row limit (a count below 0 repeats
// it never), and the pass is stored either way.
TEST_F(BattlePassTest, ThePassTakesTheRowLimitOfLevelsRepeatsAndClaimMarks) {
  for (const auto& [times, levels] : {std::pair{2147483647, 3 + 100}, std::pair{-1, 3}}) {
    // The store is reset so that the new config row is read. The battle-pass rows from SetUp still
    // apply and give the 3 in both expected sizes.
    CfgMgr::ResetForTesting();
    Table<Config::battle_pass_config>("records { id: 1 bp_final_reward_max_times: " + std::to_string(times) + " }");
    StartStore();
    const MyBpInfo info = MyBpInfo::Parse(Answer(0, "", ""));
    EXPECT_EQ(info.mNeedScore.size(), static_cast<std::size_t>(levels)) << times;
    EXPECT_EQ(info.ReceiveState.size(), 3u) << times;
  }
  CfgMgr::ResetForTesting();
  std::string rows;
  // is_buy is left out, and these rows count as normal levels. Of the 150, 100 are kept.
  for (int id = 1; id <= 150; ++id) rows += "records { id: " + std::to_string(id) + " need_score: 10 season: 2 }";
  Table<Config::battle_pass>(rows);
  Table<Config::battle_pass_config>("records { id: 1 bp_final_reward_max_times: 2 }");
  StartStore();
  std::string marks = "1";
  for (int i = 1; i < 5000; ++i) marks += ",1";
  const MyBpInfo info = MyBpInfo::Parse(Answer(0, marks.c_str(), ""));
  EXPECT_EQ(info.ReceiveState.size(), 100u);
  EXPECT_EQ(info.ReceiveVipState.size(), 100u);
  // Levels and repeats are limited separately, so together they may pass 100. The two repeats are
  // added even though this table has no final-reward row.
  EXPECT_EQ(info.mNeedScore.size(), 100u + 2u);
}

TEST_F(BattlePassTest, TheFinalRewardWantsEveryRewardClaimedAndTheLastLevelReached) {
  struct Case {
    const char* name;
    int score;
    const char* normal;
    const char* paid;
    int received;
    bool expected;
  };
  // A score of 400 just reaches level 4, the first after the three normal ones, and that is
  // enough. With two repeats in the config, one taken leaves one to claim and two taken leave
  // none, however high the score is.
  const Case cases[] = {
      {"all claimed, past the normal levels", 400, "1,1,1", "1,1,1", 0, true},
      {"all claimed, one repeat taken", 1400, "1,1,1", "1,1,1", 1, true},
      {"every repeat taken", 5000, "1,1,1", "1,1,1", 2, false},
      {"a normal reward unclaimed", 5000, "1,0,1", "1,1,1", 0, false},
      {"without the paid pass, a paid reward unclaimed", 5000, "1,1,1", "", 0, false},
      {"all claimed, still on a normal level", 250, "1,1,1", "1,1,1", 0, false},
  };
  for (const Case& c : cases) {
    auto answer = Answer(c.score, c.normal, c.paid);
    answer.set_finalrewardreceivetimes(c.received);
    EXPECT_EQ(MyBpInfo::Parse(answer).CanReceiveFinalReward(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace XGame
