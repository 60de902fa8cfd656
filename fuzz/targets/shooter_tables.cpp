// The shooter's configuration tables as the server or the cache hands them over: one table's
// bytes registered in the store, its keyed lookup, and the table rules that read it with
// player values from the main server.
//
// What must hold for every input (Invariants.h): what a rule gives the player or asks of them
// (an equipment level's cost and refund, a mystery box card's amount) is never below 0, the
// lists a rule makes from the table (the mystery box's cards, an equipment piece's bonuses,
// the portal's steps, the merchant's prizes) are within the row limit, and the table is taken
// and its rules run within the frame bound.
//
// Input: one byte choosing the table (its position in the schema, modulo the table count),
// three 32-bit player values (little-endian), then the table's bytes.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/bosses/BossTables.h"
#include "shooter/config/economy/EquipmentTables.h"
#include "shooter/config/economy/MysteryBox.h"
#include "shooter/config/economy/NoticeTables.h"
#include "shooter/config/economy/RouletteTable.h"
#include "shooter/config/economy/TextTables.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/config/hero/BattleConstants.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/config/monsters/EnemyStats.h"
#include "shooter/config/monsters/MonsterTables.h"

using namespace XGame;

namespace {

struct Values {
  std::int32_t a, b, c;
};

void Lookup(int position, const Values& v) {
  const std::string text = std::to_string(v.a);
  auto key = [&](auto tag) {
    if constexpr (std::is_same_v<decltype(tag), std::string>) {
      return TextKey(text);
    } else {
      return static_cast<decltype(tag)>(v.a);
    }
  };
#define FUZZ_LOOKUP(pos, table, member, column, type) \
  if (position == pos) CfgMgr::GetRecordBy##member(CfgMgr::GetTable<Config::table>(), key(type{}));
  XGAME_CONFIG_TABLES(FUZZ_LOOKUP)
#undef FUZZ_LOOKUP
}

template <class F>
void Try(F&& f) {
  try {
    f();
  } catch (const NoConfigTableError&) {
  } catch (const StatRangeError&) {
  }
}

void CheckCost(const char* what, const std::optional<EquipmentTables::Cost>& cost, const fuzz::Message& message) {
  if (!cost) return;
  fuzz::NotBelowZero(std::string(what) + " in gold", cost->gold, message);
  fuzz::NotBelowZero(std::string(what) + " in tokens", cost->tokens, message);
}

void Rules(const Values& v, const fuzz::Message& message) {
  Try([&] { UnlockRules::NextGuideStep(CfgMgr::GetTable<Config::guide>(), v.a); });
  Try([&] { UnlockRules::SysHasUnlock(CfgMgr::GetTable<Config::unlock_sys>(), v.a, v.b, false); });
  Try([&] { UnlockRules::OfferedHint(CfgMgr::GetTable<Config::weak_guide>(), {true, true, true}, v.a); });
  Try([&] { UnlockRules::HardModeSwitchShown(v.a, v.b, v.c); });
  Try([&] { UnlockRules::GuideStarts(v.a, v.b, false, [](SysId) { return true; }); });

  const int quality = static_cast<int>(v.b % 9);
  Try([&] { EquipmentTables::MaxLevel(CfgMgr::GetTable<Config::equipment_add_value>(), quality); });
  Try([&] {
    CheckCost("a level's cost", EquipmentTables::LevelUpCost(CfgMgr::GetTable<Config::equipment_cost>(), v.c, quality, v.a),
              message);
  });
  Try([&] {
    CheckCost("a refund", EquipmentTables::Refund(CfgMgr::GetTable<Config::equipment_cost>(), v.c, quality, v.a), message);
  });
  Try([&] {
    const auto bonuses = EquipmentTables::AttributeBonuses(CfgMgr::GetTable<Config::equipment>(),
                                                           CfgMgr::GetTable<Config::equipment_add_value>(), v.c, quality, v.a);
    fuzz::ListWithin("a piece's bonuses", bonuses.size(), message);
  });

  Try([&] {
    auto english = CfgMgr::GetTable<Config::languages_English>();
    for (const auto& row : english->records()) TextTables::GetString("English", row.key(), {"a", "bb", "ccc"});
  });

  Try([&] { MonsterTables::StatsFor(v.a % 2 == 0, v.b, v.c, v.a, v.b, v.c); });
  Try([&] { BossTables::StatsFor(v.a, v.b, v.c, v.b, v.c); });
  Try([&] { EnemyStats::Scale(v.a, v.b); });
  Try([&] {
    for (const auto& row : CfgMgr::GetTable<Config::settings>()->records()) {
      BattleConstants::RelieveDamage(v.a, v.b, row);
    }
  });
  Try([&] {
    for (const auto& row : CfgMgr::GetTable<Config::lua>()->records()) {
      BattleConstants::MaxTeamLv(row, v.a);
      fuzz::ListWithin("the portal's steps", BattleConstants::PortalSchedule(row, v.b % 2 == 0).size(), message);
      BattleConstants::AdRefillStamina(row, v.c);
      std::vector<BattleConstants::NewChick> chicks{{1, 0}, {2, v.a}};
      BattleConstants::TakeNewChick(chicks, row, static_cast<int>(v.b % 100));
    }
  });
  Try([&] {
    auto levels = CfgMgr::GetTable<Config::level_config>();
    LevelTables::FindChapterEnds(*levels);
    for (const auto& row : levels->records()) LevelTables::StopwatchDrops(row);
    auto scenes = CfgMgr::GetTable<Config::scenes>();
    LevelTables::StageCounts(*scenes);
    LevelTables::GuideStageCount(*scenes);
    for (const auto& row : scenes->records()) {
      const auto prizes = LevelTables::MerchantLottery(&row, row.id(), [](std::int32_t) { return true; },
                                                       [](int n) { return n > 0 ? n - 1 : 0; });
      if (prizes) fuzz::ListWithin("the merchant's prizes", prizes->size(), message);
    }
    LevelTables::VersionGate(CfgMgr::GetTable<Config::scenes_ver_unlock>(), "2.4.0", v.a, v.b % 2 == 0);
  });
  Try([&] {
    MysteryBox::Random random{[](float high) { return high / 2; }, [](int n) { return n > 0 ? n / 2 : 0; }};
    const auto cards = MysteryBox::MakeCards(*CfgMgr::GetTable<Config::black_box>(), v.a, v.b, {1, 2, 3}, random);
    fuzz::ListWithin("the mystery box's cards", cards.size(), message);
    for (const auto& card : cards) fuzz::NotBelowZero("a mystery box card's amount", card.num, message);
    MysteryBox::Amount(v.a, static_cast<float>(v.b), v.c, v.a, v.b);
  });
  Try([&] {
    auto roulette = CfgMgr::GetTable<Config::ad_roulette>();
    RouletteTable::Shares(*roulette);
    RouletteTable::DrawPosition(*roulette, v.a);
  });
  Try([&] {
    for (const auto& row : CfgMgr::GetTable<Config::gonggao>()->records()) {
      NoticeTables::IsVisible(row, NoticeTables::kWindowPattern, LocalDateTime{2024, 5, 1, 12, 0, 0}, v.a,
                              engine::RuntimePlatform::Android);
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetStderrSink(false), true);
  (void)quiet;
  fuzz::Reader in(data, size);
  const std::uint8_t choice = in.Byte();
  const Values values{in.Integer<std::int32_t>(), in.Integer<std::int32_t>(), in.Integer<std::int32_t>()};
  const std::string bytes(in.Rest());
  const auto& names = ConfigSchema::TableNames();
  const int position = choice % static_cast<int>(names.size());
  const std::string chosen(names[static_cast<std::size_t>(position)]);
  const std::string text = "table " + chosen;
  const fuzz::Message message(text, std::set<std::string>{});

  // A store of that one table (the others are missing, as when neither the build nor the
  // cache has them), built afresh for every input.
  CfgMgr::ResetForTesting();
  CfgMgr::SetDependencies({.persistentDataPath = fuzz::ScratchFolder("shooter_tables").string(),
                           .appVersion = "2.4.0",
                           .loadAsset = [&](const std::string& asset) -> std::optional<std::string> {
                             if (asset.substr(asset.find('/') + 1) == chosen) return bytes;
                             return std::nullopt;
                           },
                           .log = [](engine::LogType, const std::string&) {}});
  CfgMgr::Build();
  Try([&] { Lookup(position + 1, values); });
  Rules(values, message);
  message.End();
  return 0;
}
