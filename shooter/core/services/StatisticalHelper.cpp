/*
 * Keeps play statistics and turns numeric codes into the texts used for reporting. Counters live
 * in the preferences: four progress values are cached in memory on top, the rest are read from
 * storage on every call. Other report values sit in one static State, are handed out mostly by
 * reference and are not saved here. ClearGameStaInfo zeroes the saved per-game counters but leaves
 * the progress values and State alone. The text functions are plain lookups from code to name;
 * just one of them consults outside data, the daily quest record.
 */
#include "shooter/core/services/StatisticalHelper.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

// These strings are the names the values are saved under, so changing one makes the value already
// on a device read as its default. A new plain int counter also belongs in kPlainCounters below,
// or ClearGameStaInfo will not reset it.
constexpr std::string_view kMaxChapterLv = "sta_max_chapter_lv";
constexpr std::string_view kMaxChapter = "sta_max_chapter";
constexpr std::string_view kMaxActiveLv = "sta_max_active_lv";
constexpr std::string_view kActiveLv = "sta_active_lv";
constexpr std::string_view kRebirthTimes = "sta_rebirth_times";
constexpr std::string_view kExChickenTimes = "sta_ex_chicken_times";
constexpr std::string_view kDoubleChickenTimes = "sta_double_chicken_times";
constexpr std::string_view kBuffAdTimes = "sta_buff_ad_times";
constexpr std::string_view kBuffRefreshTimes = "sta_buff_refresh_times";
constexpr std::string_view kChickenRefreshTimes = "sta_chicken_refresh_times";
constexpr std::string_view kBlackBoxAdTimes = "sta_black_box_ad_times";
constexpr std::string_view kWheelAdTimes = "sta_wheel_ad_times";
constexpr std::string_view kAddLifeAdTimes = "sta_add_life_ad_times";
constexpr std::string_view kSpecialSkill1Times = "sta_special_skill1_times";
constexpr std::string_view kSpecialSkill2Times = "sta_special_skill2_times";
constexpr std::string_view kGetGemNum = "sta_get_gem_num";
constexpr std::string_view kGetBreadNum = "sta_get_bread_num";
constexpr std::string_view kBeHitTimes = "sta_be_hit_times";
constexpr std::string_view kBeHitDamage = "sta_be_hit_damage";
constexpr std::string_view kFirstActive = "sta_first_active";

// The plain int counters, all set to 0 by ClearGameStaInfo.
constexpr std::array kPlainCounters = {kRebirthTimes,       kExChickenTimes, kDoubleChickenTimes, kBuffAdTimes,
                                       kBuffRefreshTimes,   kChickenRefreshTimes, kBlackBoxAdTimes, kWheelAdTimes,
                                       kAddLifeAdTimes,     kGetGemNum,      kGetBreadNum,        kBeHitTimes};

// Everything here lasts for the process at most. In the first four fields -1 means "not read from
// the preferences yet", so it cannot double as a real value.
struct State {
  int mStaMaxChapterLv = -1;
  int mStaMaxChapter = -1;
  int mStaMaxActiveLv = -1;
  int mStaActiveLv = -1;
  std::int64_t RegistTime = 0;
  Msg::StatisticalInfoA MsgStaInfo;
  int TotalBuyBpTimes = 0;
  int TotalBuyVipTimes = 0;
  bool HasBuyFirstPack = false;
  bool HasBuyPromotionPack = false;
  int FightTimes = 0;
  bool IsContinue = false;
  std::int64_t BeginTime = 0;
  // Starts with four "0" texts, so the list has four entries before anything is recorded.
  std::vector<std::string> EquipmentTokens{"0", "0", "0", "0"};
  std::vector<std::string> Skins;
  std::vector<std::string> Pices;
  std::vector<std::string> Equipments;
  bool EndWatchAd = false;
  bool IsShowAd = false;
  std::vector<StatisticalHelper::ESceneType> HasChangeScene;
};

State& S() {
  static State state;
  return state;
}

// The first call reads the preferences and later calls return the cached number. Changing the
// saved value by another route is therefore not seen until the cache is back at -1.
int ReadCached(int& cache, std::string_view key, int defaultValue) {
  if (cache == -1) cache = engine::Prefs::GetInt(key, defaultValue);
  return cache;
}

// Writing -1 empties the cache without touching storage. After writing 5 and then -1, the next
// read fetches the saved 5 again.
void WriteCached(int& cache, std::string_view key, int value) {
  cache = value;
  if (value != -1) ShooterPrefs::SetInt(key, value);
}

// Builds a comma-separated list in order of arrival: from empty, rounds 3 and 7 give "3" and then
// "3,7". Repeated rounds are kept, so the list also shows how often something happened.
void AppendRound(std::string_view key, int round) {
  std::string text = engine::Prefs::GetString(key);
  if (!text.empty()) text += ',';
  text += std::to_string(round);
  ShooterPrefs::SetString(key, text);
}

// The ad positions' names; an index is the EAdType value.
constexpr std::array<const char*, 29> kAdTypeNames = {
    "None",         "Rebirth",        "BattleOver",    "OnHook",        "AddEnergy",    "Gift",
    "BattleLucyDraw", "ChickenPack",  "RefreshChicken", "RefreshBuff",  "ReceiveAllBuff", "FreeChicken1",
    "FreeChicken2", "ReceiveLucyDrawReward", "EventWrong", "EventRight", "WorkGetMore",  "AddLife",
    "SpecialSkill", "BlackBox",       "AdPromotion",   "BattleEnd",     "GetCaptain",   "TalentLvUp",
    "ExtraChicken", "DoubleLvReward", "GoldPack",      "EquipmentPack", "EquipmentAdPromtion"};

}  // namespace

// --- Counters

int StatisticalHelper::StaMaxChapterLv() { return ReadCached(S().mStaMaxChapterLv, kMaxChapterLv, 1); }
void StatisticalHelper::StaMaxChapterLv(int value) { WriteCached(S().mStaMaxChapterLv, kMaxChapterLv, value); }
// The default is 0 here but 1 for the three level values, so a player with no saved progress reads
// as chapter 0, level 1.
int StatisticalHelper::StaMaxChapter() { return ReadCached(S().mStaMaxChapter, kMaxChapter, 0); }
void StatisticalHelper::StaMaxChapter(int value) { WriteCached(S().mStaMaxChapter, kMaxChapter, value); }
int StatisticalHelper::StaMaxActiveLv() { return ReadCached(S().mStaMaxActiveLv, kMaxActiveLv, 1); }
void StatisticalHelper::StaMaxActiveLv(int value) { WriteCached(S().mStaMaxActiveLv, kMaxActiveLv, value); }
int StatisticalHelper::StaActiveLv() { return ReadCached(S().mStaActiveLv, kActiveLv, 1); }
void StatisticalHelper::StaActiveLv(int value) { WriteCached(S().mStaActiveLv, kActiveLv, value); }

// Generates a getter and a setter of the same name for each counter. There is no cache: a missing
// key reads 0, and adding one takes a read followed by a write by the caller.
#define XGAME_STA_COUNTER(Name, key)                                        \
  int StatisticalHelper::Name() { return engine::Prefs::GetInt(key, 0); } \
  void StatisticalHelper::Name(int value) { ShooterPrefs::SetInt(key, value); }
XGAME_STA_COUNTER(RebirthTimes, kRebirthTimes)
XGAME_STA_COUNTER(ExChickenTimes, kExChickenTimes)
XGAME_STA_COUNTER(DoubleChickenTimes, kDoubleChickenTimes)
XGAME_STA_COUNTER(BuffAdTimes, kBuffAdTimes)
XGAME_STA_COUNTER(BuffRefreshTimes, kBuffRefreshTimes)
XGAME_STA_COUNTER(ChickenRefreshTimes, kChickenRefreshTimes)
XGAME_STA_COUNTER(BlackBoxAdTimes, kBlackBoxAdTimes)
XGAME_STA_COUNTER(WheelAdTimes, kWheelAdTimes)
XGAME_STA_COUNTER(AddLifeAdTimes, kAddLifeAdTimes)
XGAME_STA_COUNTER(GetGemNum, kGetGemNum)
XGAME_STA_COUNTER(GetBreadNum, kGetBreadNum)
XGAME_STA_COUNTER(BeHitTimes, kBeHitTimes)
#undef XGAME_STA_COUNTER

std::int64_t StatisticalHelper::BeHitDamage() {
  // The total is 64 bits wide and the int preferences are not used for it, so it is stored as
  // decimal text. The "0" default lets a missing key parse normally, without the warning below.
  const std::string text = engine::Prefs::GetString(kBeHitDamage, "0");
  if (const auto value = ParseDecimal<std::int64_t>(text)) return *value;
  engine::Log::Warning("StatisticalHelper: \"" + std::string(kBeHitDamage) + "\" holds \"" + text +
                       "\", which is not a number; it reads 0");
  // The unreadable text stays in storage until the next write, so each read until then warns
  // again.
  return 0;
}

void StatisticalHelper::BeHitDamage(std::int64_t value) { ShooterPrefs::SetString(kBeHitDamage, std::to_string(value)); }

std::string StatisticalHelper::SpecialSkill1Times() { return engine::Prefs::GetString(kSpecialSkill1Times); }
void StatisticalHelper::SpecialSkill1Times(std::string_view value) { ShooterPrefs::SetString(kSpecialSkill1Times, value); }
std::string StatisticalHelper::SpecialSkill2Times() { return engine::Prefs::GetString(kSpecialSkill2Times); }
void StatisticalHelper::SpecialSkill2Times(std::string_view value) { ShooterPrefs::SetString(kSpecialSkill2Times, value); }
// Adds to the saved list, whereas the setter of the similar name above replaces the whole text.
void StatisticalHelper::AddSpecialSkill1Times(int round) { AppendRound(kSpecialSkill1Times, round); }
void StatisticalHelper::AddSpecialSkill2Times(int round) { AppendRound(kSpecialSkill2Times, round); }

// Resets the counters of one game. The cached chapter and level records and the first-active mark
// are not touched.
void StatisticalHelper::ClearGameStaInfo() {
  for (std::string_view key : kPlainCounters) ShooterPrefs::SetInt(key, 0);
  BeHitDamage(0);
  // An empty text, not "0", so that AppendRound starts the next list without a leading comma or a
  // false round.
  SpecialSkill1Times("");
  SpecialSkill2Times("");
}

void StatisticalHelper::DvFirstActive() {
  // Writes the mark once; when the key exists, whatever its value, later calls do nothing.
  if (!engine::Prefs::HasKey(kFirstActive)) ShooterPrefs::SetInt(kFirstActive, 1);
}

// Each call counts as one finished job, whatever the reward or flags; the arguments are ignored.
// The total is changed in memory only.
void StatisticalHelper::ReceiveWorkReward(int, const google::protobuf::RepeatedPtrField<Msg::WorkingReward>&, bool,
                                          bool) {
  Msg::StatisticalInfoA& info = S().MsgStaInfo;
  info.set_totalworktimes(info.totalworktimes() + 1);
}

// --- Values kept for reports

std::int64_t& StatisticalHelper::RegistTime() { return S().RegistTime; }
// Returns the live message, not a copy: changes made through it are what ReceiveWorkReward adds
// to, and ResetForTesting replaces the contents under any reference still held.
Msg::StatisticalInfoA& StatisticalHelper::MsgStaInfo() { return S().MsgStaInfo; }
int& StatisticalHelper::TotalBuyBpTimes() { return S().TotalBuyBpTimes; }
int& StatisticalHelper::TotalBuyVipTimes() { return S().TotalBuyVipTimes; }
bool StatisticalHelper::HasBuyFirstPack() { return S().HasBuyFirstPack; }
// Works as a latch: once true, passing false changes nothing. Setting false, true, false leaves it
// true. The promotion pack below follows the same rule.
void StatisticalHelper::HasBuyFirstPack(bool value) { S().HasBuyFirstPack = S().HasBuyFirstPack || value; }
bool StatisticalHelper::HasBuyPromotionPack() { return S().HasBuyPromotionPack; }
void StatisticalHelper::HasBuyPromotionPack(bool value) { S().HasBuyPromotionPack = S().HasBuyPromotionPack || value; }
int& StatisticalHelper::FightTimes() { return S().FightTimes; }
bool& StatisticalHelper::IsContinue() { return S().IsContinue; }
std::int64_t& StatisticalHelper::BeginTime() { return S().BeginTime; }
std::vector<std::string>& StatisticalHelper::EquipmentTokens() { return S().EquipmentTokens; }
std::vector<std::string>& StatisticalHelper::Skins() { return S().Skins; }
std::vector<std::string>& StatisticalHelper::Pices() { return S().Pices; }
std::vector<std::string>& StatisticalHelper::Equipments() { return S().Equipments; }
bool& StatisticalHelper::EndWatchAd() { return S().EndWatchAd; }
bool& StatisticalHelper::IsShowAd() { return S().IsShowAd; }
std::vector<StatisticalHelper::ESceneType>& StatisticalHelper::HasChangeScene() { return S().HasChangeScene; }

// Puts the four caches back to -1 as well, so their next read comes from the preferences, which
// are not cleared here.
void StatisticalHelper::ResetForTesting() { S() = State{}; }

// --- Report texts

std::string StatisticalHelper::GetAdPos(int type, int workId) {
  // The cast accepts any int; numbers without a case fall through to the table below instead of
  // failing. workId matters for two cases, the job reward and the special skill.
  switch (static_cast<EAdType>(type)) {
    case EAdType::Rebirth: return "Revive";
    case EAdType::BattleOver:
    // Both ends of a battle share one name here, although GetAdPosType puts them in different
    // groups (2 and 21).
    case EAdType::BattleEnd: return "EndLevelDoubleReward";
    case EAdType::OnHook: return "挂机多倍奖励";
    case EAdType::AddEnergy: return "GetStamina";
    case EAdType::Gift: return "GetFreeDiamonds";
    case EAdType::BattleLucyDraw: return "LuckyDrawReward";
    case EAdType::ChickenPack: return "FreeChickenChest";
    case EAdType::RefreshChicken: return "RefreshChicken";
    case EAdType::RefreshBuff: return "刷新三选一BUFF";
    case EAdType::ReceiveAllBuff: return "WantAllBuff";
    case EAdType::FreeChicken1: return "InitialExtraChicken";
    case EAdType::FreeChicken2: return "AngelExtraChicken";
    case EAdType::ReceiveLucyDrawReward: return "转盘奖励翻倍";
    case EAdType::EventWrong: return "WrongAnswerReduceDMG";
    case EAdType::EventRight: return "RightAnswerSkillUpgrade";
    // The job number is always appended: 3 gives "WorkDoubleReward3", and 0 gives a trailing 0,
    // unlike in GetSysNameByType, where 0 adds nothing.
    case EAdType::WorkGetMore: return "WorkDoubleReward" + std::to_string(workId);
    case EAdType::AddLife: return "EatElixir";
    // Only 2 selects the demon skill; every other number, 0 included, gives the angel one.
    case EAdType::SpecialSkill: return workId == 2 ? "ExtendDemonSkill" : "ExtendAngelSkill";
    case EAdType::BlackBox: return "LuckyBox";
    case EAdType::AdPromotion: return "TimeLimitedPack";
    case EAdType::GetCaptain: return "GetCaptain";
    case EAdType::TalentLvUp: return "TalentUpgrade";
    case EAdType::ExtraChicken: return "ExtraChicken";
    case EAdType::DoubleLvReward: return "荣耀之路双倍奖励";
    case EAdType::GoldPack: return "GetFreeGold";
    case EAdType::EquipmentPack: return "FreeEquipmentChest";
    case EAdType::EquipmentAdPromtion: return "EquipmentAdPromtion";
    default: break;
  }
  // Of the table's 29 entries just 0 gets this far, giving "None", since 1 to 28 have cases above.
  // Numbers outside the table are returned as digits, so 29 gives "29" and -1 gives "-1".
  if (type >= 0 && type < static_cast<int>(kAdTypeNames.size())) return kAdTypeNames[static_cast<std::size_t>(type)];
  return std::to_string(type);
}

std::string StatisticalHelper::GetAdPosType(int type) {
  // Groups the same ad positions by what the player gains. The bare numbers are EAdType values,
  // matching the index in kAdTypeNames: 1 is Rebirth and 15 is EventRight. 0, 28 and numbers
  // beyond the table give an empty text, so renumbering the enum means changing these lists too.
  switch (type) {
    case 1: return "复活";
    case 4: return "体力获取";
    case 15: return "升级物品";
    case 8: case 9: case 14: case 21: return "跳过";
    case 6: case 7: case 10: case 11: case 12: case 17: case 18: case 19: case 24: return "解锁物品";
    case 2: case 3: case 5: case 13: case 16: case 20: case 22: case 23: case 25: case 26: case 27: return "多倍奖励";
    default: return "";
  }
}

// Gives 0 for either argument.
int StatisticalHelper::GetIntAdId(bool) { return 0; }

std::string StatisticalHelper::GetActivityNameById(int id) {
  // Ids outside 1 to 3 give an empty text, which callers have to tell apart from a name.
  switch (id) {
    case 1: return "新手签到";
    case 2: return "荣耀之路奖励";
    case 3: return "升级奖励";
    default: return "";
  }
}

std::string StatisticalHelper::GetShopIteTypeById(int id) {
  // Must agree with GetShopItemNameById: 1 to 3 are the gold tiers there, 4 and 5 the two chests.
  // A new shop item needs an entry in both functions.
  if (id >= 1 && id <= 3) return "金币";
  if (id == 4 || id == 5) return "宝箱";
  return "";
}

std::string StatisticalHelper::GetShopItemNameById(int id) {
  switch (id) {
    case 1: return "1档金币";
    case 2: return "2档金币";
    case 3: return "3档金币";
    case 4: return "资源宝箱";
    case 5: return "队员宝箱";
    default: return "";
  }
}

std::string StatisticalHelper::GetRewardNameByType(int type, int chickenId) {
  // Used by the three rewards that name a particular item: chicken pieces, a leader unlock and
  // skin pieces. With id 12 chicken pieces read "小鸡12碎片"; for the other types the id is ignored.
  const std::string id = std::to_string(chickenId);
  switch (type) {
    case Msg::GR_Gold: return "金币";
    case Msg::GR_Gem: return "钻石";
    case Msg::GR_Power: return "体力";
    case Msg::GR_OrdinaryChickBoxKey: return "普通队员宝箱钥匙";
    case Msg::GR_SeniorChickBoxKey: return "高级队员宝箱钥匙";
    case Msg::GR_OrdinaryResBoxKey: return "普通装备宝箱钥匙";
    case Msg::GR_SeniorResBoxKey: return "高级装备宝箱钥匙";
    case Msg::GR_ChickPice: return "小鸡" + id + "碎片";
    case Msg::GR_Energy: return "能量石";
    case Msg::GR_UnlockLeader: return "解锁队长" + id;
    case Msg::GR_SkinBoxKey: return "皮肤宝箱钥匙";
    case Msg::GR_Skin: return "小鸡皮肤" + id + "碎片";
    case Msg::GR_EquipmentToken1: return "武器升级币";
    case Msg::GR_EquipmentToken2: return "头盔升级币";
    case Msg::GR_EquipmentToken3: return "胸甲升级币";
    case Msg::GR_EquipmentToken4: return "鞋子升级币";
    default: return "";
  }
}

std::string StatisticalHelper::GetSysNameByType(int type, int workId) {
  // 0 stands for "no particular entry" and adds nothing. Jobs and activities also switch wording:
  // 0 gives "打工系统", while 3 gives "打工3".
  const std::string suffix = workId == 0 ? std::string() : std::to_string(workId);
  switch (static_cast<ESystemType>(type)) {
    case ESystemType::ChooseRole: return "鸡窝系统";
    case ESystemType::Talent: return "星座系统";
    case ESystemType::Shop: return "商店系统";
    case ESystemType::Working: return workId == 0 ? "打工系统" : "打工" + suffix;
    case ESystemType::LvReward: return "荣耀之路";
    case ESystemType::Sign: return "7天签到系统";
    case ESystemType::Active: return workId == 0 ? "活动副本系统" : "活动副本" + suffix;
    case ESystemType::Quest: {
      // Without a daily quest record yet the quests are the daily ones.
      const auto& quests = GameData::DailyQuestInfo();
      // The null test must come before isnew(). The parentheses make the suffix apply to both
      // texts: a new player's quest 2 reads "新手任务2", and without them the suffix would join the
      // daily text alone.
      return (quests && quests->isnew() ? "新手任务" : "每日任务") + suffix;
    }
    case ESystemType::Yoke: return "鸡伴系统";
    case ESystemType::QualityUpReward: return "进阶奖励系统";
    case ESystemType::QualityUpReward2: return "2级进阶奖励系统";
    case ESystemType::QualityUpReward3: return "3级进阶奖励系统";
    case ESystemType::AdPromotion: return "首映礼系统";
    case ESystemType::BindAccountReward: return "绑定账号奖励系统";
    case ESystemType::HardMode: return "困难模式";
    case ESystemType::BattlePass: return "战令";
    case ESystemType::ActiveQuest: return "活动任务" + suffix;
    // Unknown systems read "无" rather than the empty text the lookups above return, so a test for
    // empty does not detect them.
    default: return "无";
  }
}

}  // namespace XGame
