// Every configuration table of the shooter's store as the server sends it: each table as a
// load in front of the main server's sign-in and a stage (the main session's recording), each
// column of each table mutated in turn through the session mutation harness (numbers at the
// limits, lists grown and emptied, members dropped, texts cut), and after each load: no
// allocation past the harness's limit, the lists the game keeps within the row limit, the
// rows the mutation left alone all taken (a row that does not read is refused with a line, the
// others kept), and the session goes on to the stage's end with the mutated table in the store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/wire_format_lite.h>

#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/TableContract.h"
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
#include "shooter/core/tests/CoreTestSupport.h"
#include "shooter/core/tests/MainSessionAdapter.h"
#include "tests/session/Harness.h"

namespace XGame::testing {
namespace {

namespace session = trevik::session;
using google::protobuf::internal::WireFormatLite;
using main_session::MainSession;

constexpr std::size_t kShares = 64;

// After the loads: the game started again (the store built from the cache files the loads
// wrote), and every table read as the game reads it.
constexpr const char* kReadTables = "start again and read every table";

// Values of the player's that the table rules take with a table (a chapter, a level, an id).
struct Values {
  std::int32_t a, b, c;
};
constexpr Values kValues[] = {{1, 1, 1}, {2, 30, 7}};

template <class F>
void Refusable(F&& read) {
  try {
    read();
  } catch (const StatRangeError&) {
    // a stat asked beyond its table's rows or levels: the reader's own refusal
  } catch (const NoConfigTableError&) {
    // a chapter without stat tables
  }
}

// The top-level fields of a table's encoding: each row's bytes (field 1) and the version's
// (field 2), as the wire has them.
struct TableBytes {
  std::vector<std::string> rows;
  std::optional<std::uint64_t> version;
};

TableBytes Split(const std::string& bytes) {
  TableBytes out;
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  while (const std::uint32_t tag = in.ReadTag()) {
    const int field = WireFormatLite::GetTagFieldNumber(tag);
    const auto type = WireFormatLite::GetTagWireType(tag);
    if (field == 1 && type == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      std::string row;
      if (!WireFormatLite::ReadBytes(&in, &row)) break;
      out.rows.push_back(std::move(row));
    } else if (field == 2 && type == WireFormatLite::WIRETYPE_VARINT) {
      std::uint64_t v = 0;
      if (!in.ReadVarint64(&v)) break;
      out.version = v;
    } else if (!WireFormatLite::SkipField(&in, tag)) {
      break;
    }
  }
  return out;
}

// Whether `line` names the type `type` (not only a longer name that starts with it).
bool Names(const std::string& line, const std::string& type) {
  for (std::size_t at = line.find(type); at != std::string::npos; at = line.find(type, at + 1)) {
    const std::size_t end = at + type.size();
    if (end == line.size() || !(std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) return true;
  }
  return false;
}

// The main session with every table of the store as its loads; what a load leaves in the
// store is judged against the rows it carried.
class TablesSession final : public MainSession {
 public:
  TablesSession(std::filesystem::path dir, session::Session recorded, const engine::test::LogCapture& log)
      : MainSession(std::move(dir), std::move(recorded)), log_(log) {
    probes().List("rows a load carried untouched and the store left out", [this] { return lost_; }, 0);
    probes().List("rows a load carried that the store left out without a line", [this] { return silent_; }, 0);
    probes().List("mystery box cards", [this] { return cards_; });
    probes().List("roulette shares", [this] { return shares_; });
    probes().List("portal steps", [this] { return portal_; });
    probes().List("merchant prizes", [this] { return prizes_; });
  }

  bool Act(const session::Step& step) override {
    if (step.route != kReadTables) return MainSession::Act(step);
    OwnFolder();
    BuildStore(folder_);
    ReadTables();
    Settle();
    return true;
  }

  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    lost_ = silent_ = 0;
    if (step.kind != session::Kind::Load) return MainSession::Deliver(step, payload);
    OwnFolder();
    const std::size_t before = log_.Texts().size();
    const session::Delivery d = MainSession::Deliver(step, payload);
    const std::vector<std::string> lines = log_.Texts();
    const std::string type = "Config." + step.route;
    const bool told = std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(before, lines.size())), lines.end(),
                                  [&](const std::string& line) { return Names(line, type); });
    Judge(step, payload, told);
    return d;
  }

  void Start() override {
    MainSession::Start();
    folder_ = dir();
    owner_ = ::getpid();
  }

 private:
  // The loads write the store's cache files, which the start again reads: a forked run takes
  // a copy of the data folder as it was at the fork, and the store built on it, so that runs
  // side by side do not read each other's tables.
  void OwnFolder() {
    if (::getpid() == owner_) return;
    owner_ = ::getpid();
    folder_ = dir().string() + "-" + std::to_string(owner_);
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(dir(), folder_, std::filesystem::copy_options::recursive);
    BuildStore(folder_);
  }

  // Each row of every table by its key, and the table rules over their tables with a few
  // player values; the lists they give are kept for the probes.
  void ReadTables() {
#define READ_BY_KEY(position, table, member, column, key)        \
  {                                                             \
    const auto rows = CfgMgr::GetTable<Config::table>();        \
    for (const auto& row : rows->records()) CfgMgr::GetRecordBy##member(rows, row.column()); \
  }
    XGAME_CONFIG_TABLES(READ_BY_KEY)
#undef READ_BY_KEY
    for (const auto& row : CfgMgr::GetTable<Config::languages_English>()->records())
      TextTables::GetString("English", row.key(), {"a", "bb", "ccc"});
    const auto levels = CfgMgr::GetTable<Config::level_config>();
    LevelTables::FindChapterEnds(*levels);
    for (const auto& row : levels->records()) LevelTables::StopwatchDrops(row);
    const auto scenes = CfgMgr::GetTable<Config::scenes>();
    LevelTables::StageCounts(*scenes);
    LevelTables::GuideStageCount(*scenes);
    prizes_ = 0;
    for (const auto& row : scenes->records()) {
      const auto prizes = LevelTables::MerchantLottery(&row, row.id(), [](std::int32_t) { return true; },
                                                       [](int n) { return n > 0 ? n - 1 : 0; });
      if (prizes) prizes_ = std::max(prizes_, prizes->size());
    }
    const auto roulette = CfgMgr::GetTable<Config::ad_roulette>();
    shares_ = RouletteTable::Shares(*roulette).size();
    cards_ = portal_ = 0;
    for (const Values& v : kValues) {
      UnlockRules::NextGuideStep(CfgMgr::GetTable<Config::guide>(), v.a);
      UnlockRules::SysHasUnlock(CfgMgr::GetTable<Config::unlock_sys>(), v.a, v.b, false);
      UnlockRules::OfferedHint(CfgMgr::GetTable<Config::weak_guide>(), {true, true, true}, v.a);
      for (int quality = 0; quality < EquipmentTables::kQualities; ++quality) {
        EquipmentTables::MaxLevel(CfgMgr::GetTable<Config::equipment_add_value>(), quality);
        EquipmentTables::LevelUpCost(CfgMgr::GetTable<Config::equipment_cost>(), v.c, quality, v.a);
        EquipmentTables::Refund(CfgMgr::GetTable<Config::equipment_cost>(), v.c, quality, v.a);
        EquipmentTables::AttributeBonuses(CfgMgr::GetTable<Config::equipment>(),
                                          CfgMgr::GetTable<Config::equipment_add_value>(), v.c, quality, v.a);
      }
      // The stat tables of every chapter that has them, their first rows.
      for (std::int32_t chapter = 20000; chapter <= 20021; ++chapter) {
        const std::int32_t at = chapter == 20021 ? 1 : chapter;
        for (std::int32_t row = 1; row <= 3; ++row) {
          for (const bool mini : {false, true})
            Refusable([&] { MonsterTables::StatsFor(mini, at, row, v.b, v.c, v.a); });
          Refusable([&] { BossTables::StatsFor(at, row, v.b, v.c, v.a); });
        }
      }
      Refusable([&] { EnemyStats::Scale(v.a, v.b); });
      for (const auto& row : CfgMgr::GetTable<Config::settings>()->records()) BattleConstants::RelieveDamage(v.a, v.b, row);
      for (const auto& row : CfgMgr::GetTable<Config::lua>()->records()) {
        BattleConstants::MaxTeamLv(row, v.a);
        portal_ = std::max(portal_, BattleConstants::PortalSchedule(row, v.b % 2 == 0).size());
        BattleConstants::AdRefillStamina(row, v.c);
        std::vector<BattleConstants::NewChick> chicks{{1, 0}, {2, v.a}};
        BattleConstants::TakeNewChick(chicks, row, v.b % 100);
      }
      LevelTables::VersionGate(CfgMgr::GetTable<Config::scenes_ver_unlock>(), "2.4.0", v.a, v.b % 2 == 0);
      const MysteryBox::Random random{[](float high) { return high / 2; }, [](int n) { return n > 0 ? n / 2 : 0; }};
      cards_ = std::max(cards_, MysteryBox::MakeCards(*CfgMgr::GetTable<Config::black_box>(), v.a, v.b, {1, 2, 3}, random).size());
      RouletteTable::DrawPosition(*roulette, v.a);
      for (const auto& row : CfgMgr::GetTable<Config::gonggao>()->records()) {
        NoticeTables::IsVisible(row, NoticeTables::kWindowPattern, LocalDateTime{2024, 5, 1, 12, 0, 0}, v.a,
                                engine::RuntimePlatform::Android);
      }
    }
  }

  // The rows of `payload` that are bytes for bytes rows of the session's own copy must all be
  // in the store (the mutation touched another row, or a column of the table); a row the store
  // leaves out is told in a line. Only a copy with the session's own version is judged: one
  // of another version is refused whole by the version rule.
  void Judge(const session::Step& step, const std::string& payload, bool told) {
    const TableBytes sent = Split(payload);
    const TableBytes own = Split(step.payload);
    if (sent.version != own.version) return;
    std::unordered_map<std::string, std::size_t> untouched;
    for (const std::string& row : own.rows) untouched.emplace(row, 0);
    std::size_t carried = 0;
    for (const std::string& row : sent.rows) {
      const auto it = untouched.find(row);
      if (it != untouched.end()) ++it->second, ++carried;
    }
    const auto table = CfgMgr::GetTableByName("Config." + step.route);
    const bool taken = static_cast<std::uint64_t>(CfgMgr::GetTableVersion(step.route)) == *own.version;
    std::size_t stored = 0;
    if (taken) {
      const auto* field = table->GetDescriptor()->FindFieldByNumber(1);
      const auto* reflection = table->GetReflection();
      stored = static_cast<std::size_t>(reflection->FieldSize(*table, field));
      for (int i = 0; i < reflection->FieldSize(*table, field); ++i) {
        const auto it = untouched.find(TableContract::Write(reflection->GetRepeatedMessage(*table, field, i)));
        if (it != untouched.end() && it->second > 0) --it->second, --carried;
      }
    }
    lost_ = carried;
    if (stored < sent.rows.size() && !told) silent_ = sent.rows.size() - stored;
  }

  const engine::test::LogCapture& log_;
  std::filesystem::path folder_;  // the data folder of this process's store
  pid_t owner_ = 0;
  std::size_t cards_ = 0, shares_ = 0, portal_ = 0, prizes_ = 0;
  std::size_t lost_ = 0;
  std::size_t silent_ = 0;
};

class TablesSessionTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void TearDown() override {
    // The data folders of the forked runs.
    const std::filesystem::path dir = Dir();
    std::error_code ec;
    std::vector<std::filesystem::path> forked;
    for (const auto& entry : std::filesystem::directory_iterator(dir.parent_path(), ec)) {
      if (entry.path().filename().string().starts_with(dir.filename().string() + "-")) forked.push_back(entry.path());
    }
    for (const auto& folder : forked) std::filesystem::remove_all(folder, ec);
    if (!HasFailure() && !std::getenv("TREVIK_SESSION_LOG")) return;
    for (const std::string& line : log.Texts()) std::fprintf(stderr, "log: %s\n", line.c_str());
  }

  // In memory when the machine has a memory folder: every load writes its table's cache file.
  std::filesystem::path Dir() const {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    return base / ("shooter-tables-" + std::to_string(::getpid()) + "-" + name);
  }

  // The main session with every table of the store in front, each one version above the
  // shipped copy, so that a copy the store refuses is told from one it takes.
  session::Session Record() {
    std::vector<std::string> tables;
    for (std::string_view name : ConfigSchema::TableNames()) tables.emplace_back(name);
    session::Session recorded = main_session::Record(Dir(), tables);
    const auto signIn = std::ranges::find(recorded.steps, std::string(main_session::kSignIn), &session::Step::route);
    if (signIn != recorded.steps.end()) {
      session::Step read{.kind = session::Kind::Action, .route = kReadTables, .format = session::Format::None};
      read.at = signIn->at;
      recorded.steps.insert(signIn, std::move(read));
    }
    for (session::Step& step : recorded.steps) {
      if (step.kind != session::Kind::Load) continue;
      std::unique_ptr<google::protobuf::Message> table(
          google::protobuf::MessageFactory::generated_factory()->GetPrototype(step.type)->New());
      EXPECT_TRUE(table->ParseFromString(step.payload)) << step.route;
      const auto* version = table->GetDescriptor()->FindFieldByNumber(2);
      table->GetReflection()->SetInt64(table.get(), version, ConfigSchema::VersionOf(*table) + 1);
      step.payload = TableContract::Write(*table);
    }
    return recorded;
  }

  engine::test::LogCapture log;
  TestKeyScope key;
};

TEST_P(TablesSessionTest, EveryColumnOfEveryTableMutatedIsTakenOrRefusedByTheRowAndTheSessionGoesOn) {
  const session::Session recorded = Record();
  ASSERT_FALSE(HasFailure());
  std::size_t loads = 0;
  for (const auto& s : recorded.steps) loads += s.kind == session::Kind::Load ? 1 : 0;
  ASSERT_EQ(loads, ConfigSchema::kTableCount);
  TablesSession game(Dir(), recorded, log);
  session::Options options;
  options.late = false;  // the tables are not asked for by a state that a later one replaces
  options.toEnd = true;
  options.listsToEnd = true;
  options.mutated = [](const session::Step& step) { return step.kind == session::Kind::Load; };
  // The store's rule for a copy that does not decode: a text in a row that is not UTF-8 makes
  // the whole copy one that does not decode, dropped with its line, the copy before it kept.
  options.exceptions.push_back({.mutation = "cut inside a character",
                                .check = "list",
                                .reason = "a table copy whose bytes do not decode (a row's text that is not UTF-8) "
                                          "is dropped whole with the line \"转换表失败：\" and the table's type, "
                                          "and the copy registered before stays in force",
                                .what = "rows a load carried untouched and the store left out *"});
  options.shard = GetParam();
  options.shards = kShares;
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.Passed()) << report.Text();
}

// The runs are dealt out to shares, each a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Shares, TablesSessionTest, ::testing::Range<std::size_t>(0, kShares));

}  // namespace
}  // namespace XGame::testing
