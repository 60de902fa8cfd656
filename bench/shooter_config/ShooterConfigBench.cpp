// The configuration store: building it over all 130 tables against plain parsing of the
// same bytes, and keyed lookups against a plain std::unordered_map probe.
//
// Tables are filled by reflection over whatever columns the schema holds: 2,000 rows for the
// enemy stat tables and the text tables, 200 rows for the others, 30 entries per list.

#include <benchmark/benchmark.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using XGame::CfgMgr;
using XGame::ConfigSchema;

// Walks the row's descriptor, so a column added to the schema is filled with no change here. Row
// 2, field 3 gets 2 * 7 + 0 + 3 = 17, stored as 17, 17000, 8.5, 4.25 or text_17 by its type; a
// repeated field 3 gets 17 to 46.
void Fill(Message& row, int id) {
  const auto* d = row.GetDescriptor();
  const auto* r = row.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    const int n = f->is_repeated() ? 30 : 1;
    for (int k = 0; k < n; ++k) {
      const int v = f->number() == 1 ? id : id * 7 + k + f->number();
      switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
          f->is_repeated() ? r->AddInt32(&row, f, v) : r->SetInt32(&row, f, v);
          break;
        case FieldDescriptor::CPPTYPE_INT64:
          f->is_repeated() ? r->AddInt64(&row, f, v * 1000LL) : r->SetInt64(&row, f, v * 1000LL);
          break;
        case FieldDescriptor::CPPTYPE_FLOAT:
          f->is_repeated() ? r->AddFloat(&row, f, v * 0.5f) : r->SetFloat(&row, f, v * 0.5f);
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          f->is_repeated() ? r->AddDouble(&row, f, v * 0.25) : r->SetDouble(&row, f, v * 0.25);
          break;
        case FieldDescriptor::CPPTYPE_STRING: {
          const std::string s = f->number() == 1 ? std::to_string(id) : "text_" + std::to_string(v);
          f->is_repeated() ? r->AddString(&row, f, s) : r->SetString(&row, f, s);
          break;
        }
        // Columns of other types, such as bool, enum or nested messages, stay unset and add no
        // bytes.
        default:
          break;
      }
    }
  }
}

// The final digit separates the numbered stat tables from others with the same prefix:
// monsters20003 gets 2,000 rows, a name ending in a letter 200 unless it starts with languages_.
int RowsOf(const std::string& table) {
  const bool stat = (table.starts_with("monsters") || table.starts_with("mini_bosses") ||
                     table.starts_with("bosses")) &&
                    std::isdigit(static_cast<unsigned char>(table.back()));
  return stat || table.starts_with("languages_") ? 2000 : 200;
}

// Built once, on the first call, and kept for the whole run: serialized bytes under the bare table
// name, so the store and the plain parse read identical input.
const std::map<std::string, std::string>& Tables() {
  static const std::map<std::string, std::string> tables = [] {
    std::map<std::string, std::string> out;
    for (std::string_view name : ConfigSchema::TableNames()) {
      const auto* type = ConfigSchema::FindTableType("Config." + std::string(name));
      auto table = ConfigSchema::NewTable(type);
      const auto* records = type->FindFieldByNumber(1);
      // Ids start at 1, which the lookup benchmarks count on when they probe i % rows + 1.
      for (int i = 1; i <= RowsOf(std::string(name)); ++i) {
        Fill(*table->GetReflection()->AddMessage(table.get(), records), i);
      }
      table->GetReflection()->SetInt64(table.get(), type->FindFieldByNumber(2), 3);
      out.emplace(name, table->SerializeAsString());
    }
    return out;
  }();
  return tables;
}

// Dependencies go in after the reset and before Build. BM_BuildStore calls this on each pass, so
// its time covers the reset and the wiring too.
void StartStore(const std::string& folder) {
  CfgMgr::ResetForTesting();
  CfgMgr::Dependencies deps;
  deps.persistentDataPath = folder;
  deps.appVersion = "bench";
  deps.loadAsset = [](const std::string& asset) -> std::optional<std::string> {
    // Keeps what follows the first slash. With no slash, find gives npos, npos + 1 wraps to 0 and
    // the whole name is looked up. A name without a table makes at() throw.
    return Tables().at(asset.substr(asset.find('/') + 1));
  };
  CfgMgr::SetDependencies(std::move(deps));
  CfgMgr::Build();
}

std::string BenchFolder() {
  const auto folder = std::filesystem::temp_directory_path() / "shooter_config_bench";
  std::filesystem::create_directories(folder);
  return folder.string();
}

void BM_BuildStore(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  const std::string folder = BenchFolder();
  std::size_t bytes = 0;
  // The sum also triggers the one-time generation of the tables, which keeps it out of the timed
  // loop.
  for (const auto& [name, data] : Tables()) bytes += data.size();
  for (auto _ : state) StartStore(folder);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  CfgMgr::ResetForTesting();
}
BENCHMARK(BM_BuildStore)->Unit(benchmark::kMillisecond);

void BM_PlainParse(benchmark::State& state) {
  std::size_t bytes = 0;
  for (const auto& [name, data] : Tables()) bytes += data.size();
  for (auto _ : state) {
    for (const auto& [name, data] : Tables()) {
      auto table = ConfigSchema::NewTable(ConfigSchema::FindTableType("Config." + name));
      benchmark::DoNotOptimize(table->ParseFromString(data));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);

// Lookups in one iteration: 1 ms shown for an iteration means 1 ns for each lookup.
constexpr int kLookups = 1000000;

void BM_KeyedLookup(benchmark::State& state) {
  StartStore(BenchFolder());
  const auto table = CfgMgr::GetTable<Config::monsters20003>();
  const int rows = table->records_size();
  for (auto _ : state) {
    for (int i = 0; i < kLookups; ++i) {
      benchmark::DoNotOptimize(CfgMgr::GetRecordById(table, i % rows + 1));
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
  CfgMgr::ResetForTesting();
}
BENCHMARK(BM_KeyedLookup)->Unit(benchmark::kMillisecond);

void BM_PlainMapLookup(benchmark::State& state) {
  Config::monsters20003 table;
  table.ParseFromString(Tables().at("monsters20003"));
  // The map points into table's rows, so table must stay alive and unchanged while it is used.
  std::unordered_map<std::int32_t, const Config::monsters20003::Record*> map;
  for (const auto& row : table.records()) map[row.id()] = &row;
  const int rows = table.records_size();
  for (auto _ : state) {
    // The result of find is used without a check against end(), so each id from 1 to rows has to
    // be in the map.
    for (int i = 0; i < kLookups; ++i) benchmark::DoNotOptimize(map.find(i % rows + 1)->second);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_PlainMapLookup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
