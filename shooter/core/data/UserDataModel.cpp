#include "shooter/core/data/UserDataModel.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/config/hero/TalentTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

constexpr int kFirstHardChapter = 20000;
// The guide stage sets no level.
constexpr int kGuideIndex = 100;
// The systems open in review mode.
const std::vector<int> kReviewSystems = {1, 2, 3, 4};

// `value` brought into lo .. hi: below lo gives lo, else above hi gives hi.
int Clamp(int value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

// A total of the record is held when it lies within its kind's range (Holdings.h); otherwise
// the field keeps what it held (a warning).
template <class Field>
void Total(Field& field, std::int32_t kind, std::int64_t value, const char* name) {
  if (Holdings::AcceptTotal(kind, value, std::string("UserDataModel: the record's ") + name)) {
    field = static_cast<Field>(value);
  }
}
// The same for a count the record holds in the field's own type.
template <class Field>
void Count(Field& field, std::int64_t value, const char* name) {
  if (Holdings::AcceptWithin(value, std::numeric_limits<Field>::max(), std::string("UserDataModel: the record's ") + name)) {
    field = static_cast<Field>(value);
  }
}

void SkipPart(const char* field, std::string_view part) {
  engine::Log::Warning(std::string("UserDataModel: ") + field + " holds \"" + std::string(part) +
                       "\", which is not a number; it is skipped");
}

// The chapters that a record's chapter numbers are brought into.
struct ChapterRange {
  int first = 1;       // the first normal chapter: 0 when the table has the guide chapter
  int lastNormal = 1;  // the last chapter of the normal run
  int lastHard = 1;    // the last hard chapter; the last normal one without any
};

ChapterRange FindChapterRange(const Config::level_config& table) {
  ChapterRange range;
  for (const auto& row : table.records()) {
    if (row.chapter() == 0) range.first = 0;
  }
  const LevelTables::ChapterEnds ends = LevelTables::FindChapterEnds(table);
  range.lastNormal = std::max(ends.lastNormal, range.first);
  range.lastHard = ends.lastHard != 0 ? ends.lastHard : range.lastNormal;
  return range;
}

// The level within `chapter`: its last level when the record is past the table's chapters,
// else `level` brought into 1 .. the chapter's last level. 1 when the chapter has no row.
int ChapterProgress(const std::shared_ptr<const Config::level_config>& table, int chapter, bool beyondLast,
                    int level) {
  const auto row = CfgMgr::GetRecordByChapter(table, chapter);
  if (!row) {
    engine::Log::Warning("UserDataModel: level_config has no chapter " + std::to_string(chapter) +
                         "; its progress is 1");
    return 1;
  }
  return beyondLast ? row->max_level() : Clamp(level, 1, row->max_level());
}

// Step 9: the highest chapter reached, and the highest level in it.
void RecordMaxChapter(int chapter, int level) {
  const int recorded = StatisticalHelper::StaMaxChapter();
  if (recorded < chapter) {
    StatisticalHelper::StaMaxChapter(chapter);
    StatisticalHelper::StaMaxChapterLv(level);
  } else if (recorded == chapter && StatisticalHelper::StaMaxChapterLv() < level) {
    StatisticalHelper::StaMaxChapterLv(level);
  }
}

// The worn equipment, one id per slot: a part that is not a number leaves its slot empty, a
// short list is filled with empty slots, ids past the last slot are dropped.
std::vector<std::int64_t> ParseEquipment(const std::string& text) {
  std::vector<std::int64_t> ids;
  if (!text.empty()) {
    for (std::string_view part : SplitList(text)) {
      const auto id = ParseDecimal<std::int64_t>(part);
      if (!id) SkipPart("CurEquipment", part);
      ids.push_back(id.value_or(0));
    }
  }
  if (ids.size() > UserDataModel::kEquipmentSlots) {
    engine::Log::Warning("UserDataModel: CurEquipment \"" + text + "\" names more than " +
                         std::to_string(UserDataModel::kEquipmentSlots) + " pieces; the rest are dropped");
  }
  ids.resize(UserDataModel::kEquipmentSlots, 0);
  return ids;
}

// The quality rewards taken per chick, in chick order: at most the row limit of them. A count
// below 0 is not the player's: that chick keeps the count held before (0 when none was).
std::vector<int> QualityRewardStates(const Msg::Player& record, const std::vector<int>& held) {
  engine::RowLimit rows("UserDataModel: the record's qualityUpRewardState");
  const std::size_t n = rows.of(record.qualityuprewardstate_size());
  std::vector<int> states;
  states.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t taken = record.qualityuprewardstate(static_cast<int>(i));
    const std::string what = "UserDataModel: the record's qualityUpRewardState of chick " + std::to_string(i + 1);
    states.push_back(Holdings::AcceptWithin(taken, Holdings::kCountTop, what) ? taken : i < held.size() ? held[i] : 0);
  }
  return states;
}

}  // namespace

void UserDataModel::Parse(const Msg::Player& record) {
  const Moment now = ServerTime::Now();
  const auto after = [now](std::int64_t seconds) { return ServerTime::After(now, seconds); };
  const auto levels = CfgMgr::GetTable<Config::level_config>();

  // 1.
  chickenIds.clear();
  playerId = record.id();
  Count(playerLv, record.lv(), "Lv");
  Count(playerExp, record.exp(), "Exp");
  Total(energy, Msg::GR_Power, record.power(), "Power");
  Total(gold, Msg::GR_Gold, record.gold(), "Gold");
  Total(gem, Msg::GR_Gem, record.gem(), "Gem");
  playerName = record.name();
  Total(power, Msg::GR_Energy, record.energy(), "Energy");
  hasReceiveBpReward = record.hasreceivebpreward();

  // 2, 3. The normal chapter.
  const ChapterRange range = FindChapterRange(*levels);
  curLevelIndex = Clamp(record.chapterindex(), range.first, range.lastNormal);
  hasMaxLv = curLevelIndex < record.chapterindex();
  curLevelProgress = ChapterProgress(levels, curLevelIndex, hasMaxLv, record.chapterlevel());

  // 4.
  Count(newSignIndex, record.newsignindex(), "NewSignIndex");
  nextNewSignTime = after(record.newsignrefreshtime());
  curCaptainId = std::max(record.curleader(), 1);
  Count(curRewardLvIndex, record.receivedachprocess(), "ReceivedAchProcess");
  Count(curGiftIndex, record.homegiftprocess(), "HomeGiftProcess");
  nextGiftTime = after(record.nexthomegifttime());
  Total(chickenPackKey, Msg::GR_OrdinaryChickBoxKey, record.ordinarychickboxkey(), "OrdinaryChickBoxKey");
  Total(superChickenPackKey, Msg::GR_SeniorChickBoxKey, record.seniorchickboxkey(), "SeniorChickBoxKey");
  Total(equipmentPackKey, Msg::GR_OrdinaryResBoxKey, record.ordinaryresboxkey(), "OrdinaryResBoxKey");
  Total(superEquipmentPackKey, Msg::GR_SeniorResBoxKey, record.seniorresboxkey(), "SeniorResBoxKey");
  Total(skinPackKey, Msg::GR_SkinBoxKey, record.skinboxkey(), "SkinBoxKey");
  Count(addEnergyRemaining, record.watchpoweradtimes(), "WatchPowerAdTimes");
  nextAdAddEnergyTime = after(record.nextwatchpoweradtime());
  nextRestoryEnergyTime = after(record.restorepowerstarttime());
  nextFreeChickPackTime = after(record.nextfreechickboxtime());
  nextFreeEquipmentPackTime = after(record.nextfreeresboxtime());
  nextFreeSuperEquipmentPackTime = after(record.nextfreesenioreuipmentboxtime());
  nextFreeSkinPackTime = after(record.nextfreeskinboxtime());
  onHookStartTime = after(record.onhookstarttime());
  nextFreeGoldPackTime = after(record.nextfreegoldboxtime());
  Count(onHookGoldPerMin, record.onhookgoldpermin(), "OnHookGoldPerMin");
  Count(talentLv, record.talentlv(), "talentLv");
  hasReceiveBindAccountReward = record.hasreceivebindaccountreward();
  Count(talentAdTimes, record.talentadtimes(), "TalentAdTimes");

  // 5, 6. The hard chapter.
  curHardLevelIndex = Clamp(record.hardchapterindex(), kFirstHardChapter, range.lastHard);
  hasHardMaxLv = curHardLevelIndex < record.hardchapterindex();
  curHardLevelProgress = ChapterProgress(levels, curHardLevelIndex, hasHardMaxLv, record.hardchapterlevel());

  // 7. The talent values of the unlocked nodes of the chart.
  auto& talentValues = GameData::AllTalentValues();
  talentValues.clear();
  for (const auto& [talent, value] : TalentTables::Rebuild(CfgMgr::GetTable<Config::constellation>(),
                                                           CfgMgr::GetTable<Config::tianfu>(), talentLv)) {
    talentValues[talent] = value;
  }

  // 8.
  Count(lvUpNum, record.lvupnum(), "LvUpNum");
  guideIndex = kGuideIndex;
  Count(fightTimes, record.fightcnt(), "FightCnt");
  hasUnlockLvReward = record.haschapterreward();

  // 9.
  RecordMaxChapter(curLevelIndex, curLevelProgress);

  // 10.
  if (GameData::IsIosAudit()) {
    hasUnlockSys = kReviewSystems;
  } else {
    hasUnlockSys = ParseList<int>(record.unlockedfight(), [](std::string_view part) { SkipPart("UnlockedFight", part); });
    engine::RowLimit rows("UserDataModel: the record's UnlockedFight");
    hasUnlockSys.resize(rows.of(hasUnlockSys.size()));
  }

  // 11.
  qualityUpRewardStates = QualityRewardStates(record, qualityUpRewardStates);
  accountId = record.fbmail();
  subscriptionEndTime = after(record.subscriptionendtime());
  adVipEndTime = after(record.advipendtime());
  newSeason = record.noticenewseason();

  // 12.
  const std::int32_t tokens[] = {record.equipmenttoken1(), record.equipmenttoken2(), record.equipmenttoken3(),
                                 record.equipmenttoken4()};
  equipmentToken.resize(std::size(tokens), 0);
  for (std::size_t t = 0; t < std::size(tokens); ++t) {
    const std::string name = "EquipmentToken" + std::to_string(t + 1);
    Total(equipmentToken[t], static_cast<std::int32_t>(Msg::GR_EquipmentToken1 + t), tokens[t], name.c_str());
  }

  // 13.
  curEquipment = ParseEquipment(record.curequipment());
  GameData::EquipmentChanged();
}

namespace {

template <class Read>
std::array<int, UserDataModel::kEquipmentSlots> PerSlot(const std::vector<std::int64_t>& worn, Read read) {
  std::array<int, UserDataModel::kEquipmentSlots> values{};
  const auto& pieces = GameData::AllEquipment();
  for (std::size_t slot = 0; slot < values.size() && slot < worn.size(); ++slot) {
    if (const auto it = pieces.find(worn[slot]); it != pieces.end()) values[slot] = read(it->second);
  }
  return values;
}

}  // namespace

std::array<int, UserDataModel::kEquipmentSlots> UserDataModel::CurEquipmentQuality() const {
  return PerSlot(curEquipment, [](const ExEquipment& piece) { return piece.Quality.Value(); });
}

std::array<int, UserDataModel::kEquipmentSlots> UserDataModel::CurEquipmentLv() const {
  return PerSlot(curEquipment, [](const ExEquipment& piece) { return piece.Lv.Value(); });
}

}  // namespace XGame
