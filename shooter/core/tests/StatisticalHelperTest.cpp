// The usage statistics over a real preference file: the counters, the cached four, the
// report texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/prefs/Prefs.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/tests/DataTestSupport.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

using engine::LogType;
using engine::Prefs;
using Sta = StatisticalHelper;

// Runs the static statistics helper on top of the data fixture's store and separates two ways of
// keeping a number: four counters answered from a cache, and others that are read from the
// preference. The tests write straight to Prefs to see which layer answers a read, and restart to
// show that a value really came from the file. The report texts are checked with one table of
// calls, followed by the single system name that also depends on the daily quest record.
class StatisticalHelperTest : public testing::DataTest {
 protected:
  // The store is started on the surroundings that the base fixture has prepared, so the base call
  // comes first.
  void SetUp() override {
    DataTest::SetUp();
    StartStore();
  }
  // A restart of the app: the file read again, the caches unread.
  void RestartApp() {
    // The helper's caches are static and outlive a reread of the file within one process. Without
    // the second call a later read could be answered from memory and would prove nothing about
    // what was stored.
    Restart();
    Sta::ResetForTesting();
  }
};

// Because -1 tells these setters to drop the cached value, it can't be stored through them as a
// counter value.
TEST_F(StatisticalHelperTest, CachedCountersStartAtTheirDefaultsAndForgetTheCacheOnMinusOne) {
  EXPECT_EQ(Sta::StaMaxChapter(), 0);
  EXPECT_EQ(Sta::StaMaxChapterLv(), 1);
  EXPECT_EQ(Sta::StaMaxActiveLv(), 1);
  EXPECT_EQ(Sta::StaActiveLv(), 1);

  struct Counter {
    const char* key;
    std::function<int()> read;
    std::function<void(int)> write;
  };
  // Reader and writer are overloads of one name, so each is wrapped in a lambda; the bare name
  // would be ambiguous as a std::function.
  const Counter counters[] = {
      {"sta_max_chapter", [] { return Sta::StaMaxChapter(); }, [](int v) { Sta::StaMaxChapter(v); }},
      {"sta_max_chapter_lv", [] { return Sta::StaMaxChapterLv(); }, [](int v) { Sta::StaMaxChapterLv(v); }},
      {"sta_max_active_lv", [] { return Sta::StaMaxActiveLv(); }, [](int v) { Sta::StaMaxActiveLv(v); }},
      {"sta_active_lv", [] { return Sta::StaActiveLv(); }, [](int v) { Sta::StaActiveLv(v); }},
  };
  for (const Counter& c : counters) {
    SCOPED_TRACE(c.key);
    // The 4 reaches both the cache and the preference, while the 9 reaches the preference alone.
    // Reading 4 therefore shows the cache answering, and reading 9 after -1 shows the reload.
    c.write(4);
    EXPECT_EQ(Prefs::GetInt(c.key), 4);
    Prefs::SetInt(c.key, 9);  // changed behind the cache
    EXPECT_EQ(c.read(), 4);
    c.write(-1);  // forgets the cache, stores nothing
    EXPECT_EQ(Prefs::GetInt(c.key), 9);
    EXPECT_EQ(c.read(), 9);
  }
  // The loop leaves 9 in the four preferences. A 3 over the first one gives the restart two
  // different values to bring back.
  Sta::StaMaxChapter(3);
  RestartApp();
  EXPECT_EQ(Sta::StaMaxChapter(), 3);
  EXPECT_EQ(Sta::StaActiveLv(), 9);
}

TEST_F(StatisticalHelperTest, PlainCountersRoundListsAndTheReset) {
  Sta::RebirthTimes(Sta::RebirthTimes() + 1);
  Sta::GetGemNum(Sta::GetGemNum() + 40);
  Sta::AddLifeAdTimes(2);
  Prefs::SetInt("sta_wheel_ad_times", 6);  // every read goes to the preference
  EXPECT_EQ(Sta::WheelAdTimes(), 6);
  // Each call appends to a comma-separated text: 3 and then 5 give "3,5", and a single 7 stays "7"
  // without a comma.
  Sta::AddSpecialSkill1Times(3);
  Sta::AddSpecialSkill1Times(5);
  Sta::AddSpecialSkill2Times(7);
  // 2147483648 + 12345 = 2147495993 is above the largest 32-bit int, so a narrowing anywhere on
  // the way to the file and back would change it. The preference holds it as decimal text.
  const std::int64_t damage = (std::int64_t{1} << 31) + 12345;
  Sta::BeHitDamage(damage);
  Sta::StaMaxChapter(2);
  RestartApp();

  EXPECT_EQ(Sta::RebirthTimes(), 1);
  EXPECT_EQ(Sta::GetGemNum(), 40);
  EXPECT_EQ(Sta::AddLifeAdTimes(), 2);
  EXPECT_EQ(Prefs::GetString("sta_special_skill1_times"), "3,5");
  EXPECT_EQ(Sta::SpecialSkill2Times(), "7");
  EXPECT_EQ(Prefs::GetString("sta_be_hit_damage"), "2147495993");
  EXPECT_EQ(Sta::BeHitDamage(), damage);
  // Every key is the shooter's, so an account switch takes it with the rest.
  const auto registered = ShooterPrefs::Registered();
  // A sample with one key from each way of keeping a value: plain counter, list text, damage text
  // and cached counter.
  for (const char* key : {"sta_rebirth_times", "sta_special_skill1_times", "sta_be_hit_damage", "sta_max_chapter"}) {
    EXPECT_NE(std::find(registered.begin(), registered.end(), key), registered.end()) << key;
  }

  // After the reset numbers read 0 and lists read as empty text.
  Sta::ClearGameStaInfo();
  EXPECT_EQ(Sta::RebirthTimes(), 0);
  EXPECT_EQ(Sta::GetGemNum(), 0);
  EXPECT_EQ(Sta::WheelAdTimes(), 0);
  EXPECT_EQ(Sta::BeHitDamage(), 0);
  EXPECT_EQ(Sta::SpecialSkill1Times(), "");
  EXPECT_EQ(Sta::SpecialSkill2Times(), "");
  EXPECT_EQ(Sta::StaMaxChapter(), 2);  // the cached ones stay

  // The first start is marked once.
  Sta::DvFirstActive();
  // The fallback of -1 tells a missing key from a stored 0. The 0 written next would become 1 if
  // the second call marked again, so a stored 0 still counts as marked.
  EXPECT_EQ(Prefs::GetInt("sta_first_active", -1), 1);
  Prefs::SetInt("sta_first_active", 0);
  Sta::DvFirstActive();
  EXPECT_EQ(Prefs::GetInt("sta_first_active", -1), 0);

  // Damaged damage text reads 0.
  Prefs::SetString("sta_be_hit_damage", "12a");
  // The text starts with digits, but the result is 0 and not 12: a partly numeric text is refused
  // as a whole. The one warning counted is also the only one of this test.
  EXPECT_EQ(Sta::BeHitDamage(), 0);
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(StatisticalHelperTest, ValuesKeptForReports) {
  EXPECT_EQ(Sta::EquipmentTokens(), (std::vector<std::string>{"0", "0", "0", "0"}));
  EXPECT_FALSE(Sta::EndWatchAd());
  // The two calls swap their last two flags, and both add one to the work count.
  Sta::ReceiveWorkReward(3, {}, false, true);
  Sta::ReceiveWorkReward(4, {}, true, false);
  EXPECT_EQ(Sta::MsgStaInfo().totalworktimes(), 2);
  Sta::HasBuyFirstPack(true);
  Sta::HasBuyFirstPack(false);  // once bought, always bought
  EXPECT_TRUE(Sta::HasBuyFirstPack());
  EXPECT_FALSE(Sta::HasBuyPromotionPack());
}

TEST_F(StatisticalHelperTest, ReportTexts) {
  struct Case {
    std::function<std::string()> text;
    const char* expected;
  };
  // The second argument matters for some codes only. Ad position 16 appends it, 18 uses it to
  // choose between two texts, and system 4 gives its general name for 0 but a numbered one for 2.
  // Codes without a text differ by function: an ad position comes back as its digits (29, -4), a
  // system name as 无, the others as empty text.
  const Case cases[] = {
      {[] { return Sta::GetAdPos(0, 0); }, "None"},
      {[] { return Sta::GetAdPos(1, 0); }, "Revive"},
      {[] { return Sta::GetAdPos(2, 0); }, "EndLevelDoubleReward"},
      {[] { return Sta::GetAdPos(21, 0); }, "EndLevelDoubleReward"},
      {[] { return Sta::GetAdPos(16, 3); }, "WorkDoubleReward3"},
      {[] { return Sta::GetAdPos(18, 2); }, "ExtendDemonSkill"},
      {[] { return Sta::GetAdPos(18, 1); }, "ExtendAngelSkill"},
      {[] { return Sta::GetAdPos(28, 0); }, "EquipmentAdPromtion"},
      {[] { return Sta::GetAdPos(29, 0); }, "29"},
      {[] { return Sta::GetAdPos(-4, 0); }, "-4"},
      {[] { return Sta::GetAdPosType(1); }, "复活"},
      {[] { return Sta::GetAdPosType(21); }, "跳过"},
      {[] { return Sta::GetAdPosType(24); }, "解锁物品"},
      {[] { return Sta::GetAdPosType(27); }, "多倍奖励"},
      {[] { return Sta::GetAdPosType(28); }, ""},
      {[] { return Sta::GetAdPosType(0); }, ""},
      {[] { return Sta::GetRewardNameByType(10, 5); }, "小鸡5碎片"},
      {[] { return Sta::GetRewardNameByType(13, 2); }, "解锁队长2"},
      {[] { return Sta::GetRewardNameByType(17, 3); }, "小鸡皮肤3碎片"},
      {[] { return Sta::GetRewardNameByType(21, 0); }, "鞋子升级币"},
      {[] { return Sta::GetRewardNameByType(3, 0); }, ""},
      {[] { return Sta::GetRewardNameByType(99, 0); }, ""},
      {[] { return Sta::GetSysNameByType(4, 0); }, "打工系统"},
      {[] { return Sta::GetSysNameByType(4, 2); }, "打工2"},
      {[] { return Sta::GetSysNameByType(7, 3); }, "活动副本3"},
      {[] { return Sta::GetSysNameByType(8, 0); }, "每日任务"},  // no quest record yet
      {[] { return Sta::GetSysNameByType(17, 5); }, "活动任务5"},
      {[] { return Sta::GetSysNameByType(17, 0); }, "活动任务"},
      {[] { return Sta::GetSysNameByType(0, 0); }, "无"},
      {[] { return Sta::GetSysNameByType(18, 0); }, "无"},
      {[] { return Sta::GetShopItemNameById(4); }, "资源宝箱"},
      {[] { return Sta::GetShopItemNameById(6); }, ""},
      {[] { return Sta::GetShopIteTypeById(3); }, "金币"},
      {[] { return Sta::GetShopIteTypeById(5); }, "宝箱"},
      {[] { return Sta::GetShopIteTypeById(0); }, ""},
      {[] { return Sta::GetActivityNameById(2); }, "荣耀之路奖励"},
      {[] { return Sta::GetActivityNameById(4); }, ""},
  };
  // The rows carry no name, so a failure reports the zero-based position in the table.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].text(), cases[i].expected) << "case " << i;
  }
  // The quests of a new player.
  Msg::QuestInfosA quests;
  quests.set_isnew(true);
  GameData::DailyQuestInfo() = quests;
  EXPECT_EQ(Sta::GetSysNameByType(8, 2), "新手任务2");
  // This changes the stored record, not the local `quests`. With the flag off the name is the same
  // as with no record at all.
  GameData::DailyQuestInfo()->set_isnew(false);
  EXPECT_EQ(Sta::GetSysNameByType(8, 0), "每日任务");
}

}  // namespace
}  // namespace XGame
