/*
 * Decides which rewards a battle drops, records them and keeps them across an interrupted battle.
 * Init sets the allowances and rates or restores them from ExPrefs; InitDrop then adds the level's
 * rates and marks living enemies as carriers. The Drop methods draw the actual item, and only they
 * use up an allowance, reset a rate and save. The Reward methods turn the recorded drops into
 * messages for the report. Rate, count and flag of a kind belong together: a kind can drop only
 * while all three are above 0.
 */
#include "shooter/battle/flow/BattleDropMgr.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

using engine::text::Format;

// The result may be null when the table has no such row, so callers test it and fall back to 0, as
// they do with Chapter.
std::shared_ptr<const Config::scenes::Record> Level(std::int32_t chapter, std::int32_t chapterLv) {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(), LevelTables::StageAddress(chapter, chapterLv));
}
std::shared_ptr<const Config::level_config::Record> Chapter(std::int32_t chapter) {
  return CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), chapter);
}

// A rate grows by the level's positive rate and falls to 0 at a level without one.
void Accumulate(float& rate, float levelRate) { rate = levelRate > 0.0f ? rate + levelRate : 0.0f; }

// "a:b,c:d" of a list of pairs; entries without ":" or with a non-number are skipped.
template <class T, class Make>
std::vector<T> ReadPairs(const std::string& text, Make make) {
  // "3:2,x,7:1" gives two entries, made from (3, 2) and (7, 1); the piece without a colon is
  // dropped and reading goes on.
  std::vector<T> out;
  std::size_t start = 0;
  // The last piece has no comma after it, so its end is clamped to the text's size and start then
  // moves one past it, which ends the loop. An empty text takes one pass and yields nothing.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string entry = text.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    try {
      std::size_t used1 = 0, used2 = 0;
      const int a = std::stoi(entry.substr(0, colon), &used1);
      const int b = std::stoi(entry.substr(colon + 1), &used2);
      // std::stoi stops at the first character that isn't part of the number, so "3x:2" would read
      // as 3; comparing the used lengths rejects it. No digits at all or a value too large for int
      // throws and is skipped below.
      if (used1 != colon || used2 != entry.size() - colon - 1) continue;
      out.push_back(make(a, b));
    } catch (const std::exception&) {
      continue;
    }
  }
  return out;
}

// Writes the form that ReadPairs reads: (3, 2) and (7, 1) become "3:2,7:1". Get must return the
// two numbers in the order that the reader's make takes them.
template <class T, class Get>
std::string WritePairs(const std::vector<T>& list, Get get) {
  std::string text;
  for (const T& item : list) {
    const auto [a, b] = get(item);
    if (!text.empty()) text += ',';
    text += Format("{0}:{1}", a, b);
  }
  return text;
}

// A uniform count from the chapter's two-entry least-most list, both ends included.
template <class Column>
std::optional<std::int32_t> CountBetween(std::int32_t chapter, Column column, const char* name) {
  const auto config = Chapter(chapter);  // (the store logs a missing row)
  if (!config) return std::nullopt;
  // A reference into the row, valid because config holds the row until the function returns.
  const auto& range = column(*config);
  if (range.size() < 2) {
    engine::Log::Error(Format("BattleDropMgr: {0} of chapter {1} needs two entries", name, chapter));
    return std::nullopt;
  }
  // The integer Range leaves out its upper end, hence the + 1: a list of 1 and 3 can give 1, 2 or
  // 3.
  return Random::Range(range[0], range[1] + 1);
}

// One kind's test: still possible in this level, drops left and a draw below the rate.
bool Passes(std::int32_t flag, std::int32_t count, float rate, float& r) {
  // When this gate fails no number is drawn and r keeps the caller's value, so r means something
  // only if the three tests passed.
  if (flag <= 0 || count <= 0 || rate <= 0.0f) return false;
  r = Random::Range(0.0f, 1.0f);
  // At a rate of 0.25 a draw of 0.2 passes and a draw of 0.25 does not.
  return r < rate;
}

}  // namespace

void BattleDropMgr::Init(std::int32_t chapter, std::int32_t chapterLv, bool isContinue) {
  if (isContinue) {
    // A continued battle takes counts, rates, flags and recorded drops from storage and doesn't
    // read the tables.
    LoadCachedDrops();
  } else {
    const auto config = Chapter(chapter);
    const auto level = Level(chapter, chapterLv);
    // Only equipment is also capped by the daily limit: 3 allowed by the chapter and 1 left today
    // gives 1. A missing chapter row gives 0, which rules the kind out.
    EquipDropCount = std::min(config ? config->equip_drop_count() : 0, GameData::MaxDropCountToday());
    EquipAddDropCount = config ? config->equip_add_drop_count() : 0;
    SkinFragmentDropCount = config ? config->skin_drop_count() : 0;
    // The first level's equipment and material rates are taken here and added again by its
    // InitDrop, so that level counts them twice; the skin-fragment rate starts at 0 and is
    // counted once. Kept: the drop tuning expects it.
    EquipDropRate = level ? level->equip_drop_rate() : 0.0f;
    EquipAddDropRate = level ? level->equip_add_drop_rate() : 0.0f;
    CanDropEquipment = CanDropEquipAdd = CanDropSkinFragment = 1;
  }
  // Set on both paths, since OnEnterNewScene compares against them and they aren't among the saved
  // values.
  currentChapter = chapter;
  currentChapterLv = chapterLv;
}

engine::Routine BattleDropMgr::InitDrop(std::int32_t chapter, std::int32_t chapterLv) {
  // Waiting for the end of the frame lets enemies added during this frame be counted.
  co_await engine::EndOfFrame{};
  // Raw pointers are enough because the routine doesn't suspend again after the wait above, so the
  // list is used up within one step.
  std::vector<Enemy*> candidates;
  if (PVPMgr* pvp = PVPMgr::Ins()) {
    for (const auto& enemy : pvp->Enemys) {
      if (enemy && !enemy->Died) candidates.push_back(enemy.get());
    }
  }
  // Leaving before AccumulateLevel means a level without living enemies neither raises the rates
  // nor sets the flags back to 1.
  if (candidates.empty()) co_return;
  AccumulateLevel(chapter, chapterLv);
  engine::Log::Info(Format("第[{0}]章，第[{1}]小关，开始计算掉落", chapter, chapterLv));

  // One kind's test: flag, count and rate above 0 and a draw below the rate give the kind to
  // one candidate, who leaves the candidates.
  const auto assign = [&candidates](std::int32_t flag, std::int32_t count, float rate, DropType kind) {
    float r = 0.0f;
    if (Passes(flag, count, rate, r)) {
      engine::Log::Info(Format("随机结果[{0}] < 累计掉率[{1}] >> 可以掉落", r, rate));
      const auto index = static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(candidates.size())));
      // This only marks the carrier. Count, rate and flag stay as they are until one of the Drop
      // methods makes the drop.
      candidates[index]->DropType = kind;
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (flag > 0 && count > 0 && rate > 0.0f) {
      engine::Log::Info(Format("随机结果[{0}] >= 累计掉率[{1} >> 不掉落]", r, rate));
    }
  };
  engine::Log::Info(Format("计算装备掉落 >> 服务器是否允许掉落[{0}],是否已经掉过(继续上一次的战斗)[{1}],当前累计掉率[{2}],剩余掉落数量[{3}]",
                           GameData::MaxDropCountToday() > 0, CanDropEquipment < 1, EquipDropRate, EquipDropCount));
  // The order gives equipment first choice of the enemies. With a single enemy alive, a successful
  // equipment draw empties the candidates and the other two kinds aren't drawn in this level.
  assign(CanDropEquipment, EquipDropCount, EquipDropRate, DropType::Equip);
  if (candidates.empty()) co_return;
  engine::Log::Info(Format("计算装备升级道具掉落 >> 是否已经掉过(继续上一次的战斗)[{0}],当前累计掉率[{1}],剩余掉落数量[{2}]",
                           CanDropEquipAdd < 1, EquipAddDropRate, EquipAddDropCount));
  assign(CanDropEquipAdd, EquipAddDropCount, EquipAddDropRate, DropType::EquipAdd);
  if (candidates.empty()) co_return;
  engine::Log::Info(Format("计算皮肤碎片掉落 >> 是否已经掉过(继续上一次的战斗)[{0}],当前累计掉率[{1}],剩余掉落数量[{2}]",
                           CanDropSkinFragment < 1, SkinFragmentDropRate, SkinFragmentDropCount));
  assign(CanDropSkinFragment, SkinFragmentDropCount, SkinFragmentDropRate, DropType::SkinFragment);
}

// Level rates of 0.1, 0.2 and 0 take a kind's rate from 0 to 0.1, then 0.3, then back to 0. A
// missing level row counts as 0 for all three kinds, so it clears them all.
void BattleDropMgr::AccumulateLevel(std::int32_t chapter, std::int32_t chapterLv) {
  const auto level = Level(chapter, chapterLv);
  Accumulate(EquipDropRate, level ? level->equip_drop_rate() : 0.0f);
  Accumulate(EquipAddDropRate, level ? level->equip_add_drop_rate() : 0.0f);
  Accumulate(SkinFragmentDropRate, level ? level->skin_fragment_drop_rate() : 0.0f);
  CanDropEquipment = CanDropEquipAdd = CanDropSkinFragment = 1;
}

void BattleDropMgr::OnEnterNewScene(std::int32_t chapter, std::int32_t chapterLv) {
  // Init has already taken the starting level's rates, so adding them here would count them again.
  if (chapter == currentChapter && chapterLv == currentChapterLv) return;
  AccumulateLevel(chapter, chapterLv);
}

DropType BattleDropMgr::TryDropSomething(std::int32_t chapter, std::int32_t chapterLv) const {
  engine::Log::Info(Format("第[{0}]章，第[{1}]小关，是否可以掉落[{2}],是否已经掉过[{3}],当前累计掉率[{4}]", chapter, chapterLv,
                           GameData::MaxDropCountToday() > 0, CanDropEquipment < 1, EquipDropRate));
  std::vector<DropType> passed;
  float r = 0.0f;
  // Passes repeats these tests; they stand here so that the two log lines appear only when a
  // number was really drawn.
  if (CanDropEquipment > 0 && EquipDropCount > 0 && EquipDropRate > 0.0f) {
    const bool drops = Passes(CanDropEquipment, EquipDropCount, EquipDropRate, r);
    engine::Log::Info(Format("随机掉落装备：{0} / {1}", r, EquipDropRate));
    engine::Log::Info(Format(drops ? "掉落装备，随机结果[{0}] < 累计掉率[{1}]" : "未掉落装备，随机结果[{0}] >= 累计掉率[{1}]", r,
                             EquipDropRate));
    if (drops) passed.push_back(DropType::Equip);
  }
  // Each kind draws its own number, whether or not an earlier one passed.
  if (Passes(CanDropEquipAdd, EquipAddDropCount, EquipAddDropRate, r)) passed.push_back(DropType::EquipAdd);
  if (Passes(CanDropSkinFragment, SkinFragmentDropCount, SkinFragmentDropRate, r)) {
    passed.push_back(DropType::SkinFragment);
  }
  if (passed.empty()) return DropType::None;
  if (passed.size() == 1) return passed.front();
  // Several kinds can pass, but one kill yields one; the choice among them is even and ignores
  // their rates.
  return passed[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(passed.size())))];
}

std::optional<BattleDropMgr::DropedEquipment> BattleDropMgr::DropEquipment(std::int32_t chapter) {
  // Everything that can fail is done before the first change, so a drop that isn't made leaves the
  // rate, the allowance, the flag and the record untouched. The other two Drop methods keep the
  // same order.
  const auto id = RandomEquipId();
  if (!id || !Chapter(chapter)) return std::nullopt;  // (the store logs a missing row)
  const auto quality = RandomEquipQuality(GetEquipQualityWeight(chapter));
  if (!quality) return std::nullopt;
  const DropedEquipment drop{*id, *quality};
  DropedEquips.push_back(drop);
  // From 0 the chance has to build up again over the coming levels, while the lowered flag shuts
  // this kind out until AccumulateLevel sets it back to 1.
  EquipDropRate = 0.0f;
  --EquipDropCount;
  --CanDropEquipment;
  // Saving comes after all the changes, so a continued battle finds the drop and its used
  // allowance together.
  SaveCachedDrops();
  engine::Log::Info(Format("掉落了1个装备 >> id = [{0}, 品质 = {1}]", drop.Id, drop.Quality));
  return drop;
}

std::optional<BattleDropMgr::DropedEquipAdd> BattleDropMgr::DropEquipAdd(std::int32_t chapter) {
  const auto partType = RandomEquipAddId();
  if (!partType) return std::nullopt;
  // The chapter matters only for the amount; the part type is drawn from the whole table. A
  // missing chapter row ends the drop here.
  const auto count = RandomEquipAddCount(chapter);
  if (!count) return std::nullopt;
  const DropedEquipAdd drop{*partType, *count};
  DropedEquipAdds.push_back(drop);
  EquipAddDropRate = 0.0f;
  --EquipAddDropCount;
  --CanDropEquipAdd;
  SaveCachedDrops();
  engine::Log::Info(Format("掉落了[{0}]个装备升级道具 >> id = [{1}]", drop.Count, drop.PartType));
  return drop;
}

std::optional<BattleDropMgr::DropedSkinFragment> BattleDropMgr::DropSkinFragment(std::int32_t chapter) {
  const auto id = RandomSkinFragmentId();
  if (!id) return std::nullopt;
  // Drawn before anything is recorded, since a chapter without a usable range gives no count and
  // so no fragment.
  const auto count = RandomSkinFragmentCount(chapter);
  if (!count) return std::nullopt;
  const DropedSkinFragment drop{*id, *count};
  DropedSkinFragments.push_back(drop);
  SkinFragmentDropRate = 0.0f;
  --SkinFragmentDropCount;
  --CanDropSkinFragment;
  SaveCachedDrops();
  engine::Log::Info(Format("掉落了[{0}]个皮肤碎片 >> id = {1}", drop.Count, drop.Id));
  return drop;
}

// Writes the full state each time. The keys and the order inside the pairs must match
// LoadCachedDrops, so a new field has to be added to both.
void BattleDropMgr::SaveCachedDrops() const {
  ExPrefs::SetInt("EquipDropCount", EquipDropCount);
  ExPrefs::SetInt("EquipAddDropCount", EquipAddDropCount);
  ExPrefs::SetInt("SkinFragmentDropCount", SkinFragmentDropCount);
  ExPrefs::SetFloat("EquipDropRate", EquipDropRate);
  ExPrefs::SetFloat("EquipAddDropRate", EquipAddDropRate);
  ExPrefs::SetFloat("SkinFragmentDropRate", SkinFragmentDropRate);
  ExPrefs::SetInt("CanDropEquipment", CanDropEquipment);
  ExPrefs::SetInt("CanDropEquipAdd", CanDropEquipAdd);
  ExPrefs::SetInt("CanDropSkinFragment", CanDropSkinFragment);
  ExPrefs::SetString("DropedEquips", WritePairs(DropedEquips, [](const DropedEquipment& d) {
                       return std::pair{d.Id, d.Quality};
                     }));
  ExPrefs::SetString("DropedEquipAdds", WritePairs(DropedEquipAdds, [](const DropedEquipAdd& d) {
                       return std::pair{d.PartType, d.Count};
                     }));
  ExPrefs::SetString("DropedSkinFragments", WritePairs(DropedSkinFragments, [](const DropedSkinFragment& d) {
                       return std::pair{d.Id, d.Count};
                     }));
}

void BattleDropMgr::LoadCachedDrops() {
  // Loading replaces the current values and lists rather than adding to them, so drops recorded
  // earlier in this object are lost.
  EquipDropCount = ExPrefs::GetInt("EquipDropCount");
  EquipAddDropCount = ExPrefs::GetInt("EquipAddDropCount");
  SkinFragmentDropCount = ExPrefs::GetInt("SkinFragmentDropCount");
  EquipDropRate = ExPrefs::GetFloat("EquipDropRate");
  EquipAddDropRate = ExPrefs::GetFloat("EquipAddDropRate");
  SkinFragmentDropRate = ExPrefs::GetFloat("SkinFragmentDropRate");
  CanDropEquipment = ExPrefs::GetInt("CanDropEquipment");
  CanDropEquipAdd = ExPrefs::GetInt("CanDropEquipAdd");
  CanDropSkinFragment = ExPrefs::GetInt("CanDropSkinFragment");
  DropedEquips = ReadPairs<DropedEquipment>(ExPrefs::GetString("DropedEquips"),
                                            [](int a, int b) { return DropedEquipment{a, b}; });
  DropedEquipAdds = ReadPairs<DropedEquipAdd>(ExPrefs::GetString("DropedEquipAdds"), [](int a, int b) {
    // ReadPairs calls this only for entries that parsed, so skipped pieces leave no log line.
    engine::Log::Info("添加装备成功" + std::to_string(a) + ":" + std::to_string(b));
    return DropedEquipAdd{a, b};
  });
  DropedSkinFragments = ReadPairs<DropedSkinFragment>(ExPrefs::GetString("DropedSkinFragments"),
                                                      [](int a, int b) { return DropedSkinFragment{a, b}; });
}

std::vector<Msg::Equipment> BattleDropMgr::RewardEquipments() const {
  std::vector<Msg::Equipment> out;
  // Equipment isn't merged: two drops with the same id and quality become two messages.
  for (const DropedEquipment& drop : DropedEquips) {
    Msg::Equipment& piece = out.emplace_back();
    piece.set_cfgid(drop.Id);
    piece.set_quality(drop.Quality);
  }
  return out;
}

std::vector<Msg::MemberSkin> BattleDropMgr::RewardSkins() const {
  // Adds up the fragments before any message is made: drops of 3 and 2 for skin 12 give one entry
  // with token 5. The map also puts the skins in ascending id order.
  std::map<std::int32_t, std::int32_t> perSkin;
  for (const DropedSkinFragment& drop : DropedSkinFragments) perSkin[drop.Id] += drop.Count;
  std::vector<Msg::MemberSkin> out;
  for (const auto& [id, count] : perSkin) {
    Msg::MemberSkin& skin = out.emplace_back();
    skin.set_cfgid(id);
    skin.set_token(count);
  }
  return out;
}

std::map<std::int32_t, std::int32_t> BattleDropMgr::RewardEquipmentTokens() const {
  std::map<std::int32_t, std::int32_t> perPart;
  // operator[] starts a new part type at 0, so the first drop needs no special case.
  for (const DropedEquipAdd& drop : DropedEquipAdds) perPart[drop.PartType] += drop.Count;
  return perPart;
}

std::optional<std::int32_t> BattleDropMgr::RandomEquipId() {
  const auto& rows = CfgMgr::GetTable<Config::equipment>()->records();
  if (rows.empty()) {
    engine::Log::Error("BattleDropMgr: no equipment to drop");
    return std::nullopt;
  }
  // Every row is equally likely, and the chapter has no influence on which item comes.
  return rows[Random::Range(0, rows.size())].id();
}

std::vector<std::int32_t> BattleDropMgr::GetEquipQualityWeight(std::int32_t chapter) {
  const auto config = Chapter(chapter);
  // An empty list stands for a missing chapter as well as for a chapter without weights;
  // RandomEquipQuality turns both into no result.
  if (!config) return {};
  return {config->equip_drop_weights().begin(), config->equip_drop_weights().end()};
}

// Picks an index in proportion to its weight and returns it counted from 1. Weights 50, 30 and 20
// make a total of 100 and a draw a from 0 to 99: a = 49 gives quality 1, a = 79 meets the running
// sum 80 and gives 2, a = 80 needs the full 100 and gives 3.
std::optional<std::int32_t> BattleDropMgr::RandomEquipQuality(const std::vector<std::int32_t>& weights) {
  if (weights.empty()) {
    engine::Log::Error("BattleDropMgr: no equipment quality weights");
    return std::nullopt;
  }
  const std::int32_t total = std::accumulate(weights.begin(), weights.end(), 0);
  const std::int32_t a = Random::Range(0, total);
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    // Comparing with a + 1 keeps a weight of 0 from being picked: a leading 0 leaves the sum at 0,
    // below the smallest possible 1.
    if (sum >= a + 1) return static_cast<std::int32_t>(i) + 1;
  }
  engine::Log::Error(Format("未随机出装备品质，执行容错代码！total[{0}], random[{1}]", total, a + 1));
  // When no running sum reached the draw the weights are ignored and each quality is equally
  // likely, so the caller still gets a quality from 1 to the number of weights.
  return Random::Range(0, static_cast<std::int32_t>(weights.size())) + 1;
}

std::optional<std::int32_t> BattleDropMgr::RandomEquipAddId() {
  const auto& rows = CfgMgr::GetTable<Config::equipment_cost>()->records();
  if (rows.empty()) {
    engine::Log::Error("BattleDropMgr: no equipment part to drop");
    return std::nullopt;
  }
  // The draw is over rows, not over distinct part types, so a type found in three rows is three
  // times as likely as one found in a single row.
  return rows[Random::Range(0, rows.size())].part_type();
}

std::optional<std::int32_t> BattleDropMgr::RandomEquipAddCount(std::int32_t chapter) {
  // The lambda's return type hands back the row's own list instead of a copy. CountBetween
  // supplies the range check, the error line and the draw; the name is there for that line.
  return CountBetween(
      chapter, [](const auto& row) -> const auto& { return row.equip_add_drop_num(); }, "equip_add_drop_num");
}

std::optional<std::int32_t> BattleDropMgr::RandomSkinFragmentId() {
  // The matching ids are collected first so that the draw is even among them; drawing a row and
  // then testing it could miss.
  std::vector<std::int32_t> ids;
  for (const auto& row : CfgMgr::GetTable<Config::skin>()->records()) {
    if (row.from() == 1) ids.push_back(row.id());
  }
  if (ids.empty()) {
    engine::Log::Error("BattleDropMgr: no skin to drop fragments of");
    return std::nullopt;
  }
  return ids[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(ids.size())))];
}

std::optional<std::int32_t> BattleDropMgr::RandomSkinFragmentCount(std::int32_t chapter) {
  // Same rule as the material count, on the other column: both ends of the range can come up, and
  // a short list gives none.
  return CountBetween(
      chapter, [](const auto& row) -> const auto& { return row.skin_drop_num(); }, "skin_drop_num");
}

}  // namespace XGame
