/*
 * Builds one process-wide State on first use and answers table and row requests from it. Register
 * is the single way into a slot, both for the build, which feeds it cached and then built-in
 * bytes, and for SaveTable, which feeds it server bytes and then updates the cache file. Lookup
 * keeps one lazily built index per table and compares it with the slot's version and generation to
 * notice a replaced table. Positions count from 1 in schema order, so the arrays are read at
 * position - 1. Dependencies have to be set before the first operation that builds the store.
 */
#include "shooter/config/CfgMgr.h"

#include <fcntl.h>
#include <unistd.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <array>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "engine/core/Settings.h"
#include "engine/routine/MainThread.h"
#include "shooter/config/TableContract.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

namespace fs = std::filesystem;
using google::protobuf::Descriptor;
using google::protobuf::Message;

constexpr std::size_t kTables = ConfigSchema::kTableCount;
constexpr std::string_view kNoTable = "no static config table:";
constexpr std::string_view kAssetPrefix = "Configs/";  // `cfgPath`

// The registered copy of one table (`tables` and `tableVersion` in one place, so they
// always change together).
struct Slot {
  std::shared_ptr<const Message> table;  // null: no copy registered
  std::int64_t version = 0;
  std::uint64_t generation = 0;          // the registration that put `table` here
};

// The part of an index that does not depend on the table's type, so that one array can hold them
// all. An empty idxVersion means that no lookup has built the index yet.
struct IndexBase {
  virtual ~IndexBase() = default;
  virtual std::size_t Size() const = 0;
  std::optional<std::int64_t> idxVersion;
  std::uint64_t builtGeneration = 0;
  std::uint64_t builds = 0;
};

// With is_transparent and std::equal_to<>, a text key can be looked up as a string_view without
// allocating a std::string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class Table, class Key>
struct Index final : IndexBase {
  using Row = typename Table::Record;
  using Map = std::conditional_t<std::is_same_v<Key, std::string>,
                                 std::unordered_map<std::string, const Row*, TextHash, std::equal_to<>>,
                                 std::unordered_map<Key, const Row*>>;
  std::size_t Size() const override { return rows.size(); }
  std::shared_ptr<const Table> source;  // keeps the indexed rows alive
  Map rows;
};

struct State {
  std::string dataPath;
  std::string appVersion;
  CfgMgr::AssetLoader loadAsset;
  CfgMgr::LogSink log;
  std::string path;          // the cache folder, ending in '/'
  bool cacheUsable = false;  // false when there is no absolute persistent data folder
  std::vector<std::string> tableNames;
  std::array<Slot, kTables> slots;
  std::array<std::unique_ptr<IndexBase>, kTables> indexes;
  // Rises with each registration. It tells two copies with the same version number apart, which
  // the version alone cannot do.
  std::uint64_t generation = 0;
};

// Held by pointer because a once_flag cannot be reset: ResetForTesting puts a new one in its
// place.
std::unique_ptr<std::once_flag>& Once() {
  static std::unique_ptr<std::once_flag> once = std::make_unique<std::once_flag>();
  return once;
}
std::unique_ptr<State>& StatePtr() {
  static std::unique_ptr<State> state;
  return state;
}
// Kept outside State, so checks can be added before the store exists and survive a reset.
std::array<std::vector<CfgMgr::LoadCheck>, kTables>& LoadChecks() {
  static std::array<std::vector<CfgMgr::LoadCheck>, kTables> checks;
  return checks;
}
CfgMgr::Dependencies& Pending() {
  static CfgMgr::Dependencies pending;
  return pending;
}

void Write(const State& s, engine::LogType type, const std::string& text) { s.log(type, text); }

// Returns nothing when the file cannot be opened, while an existing empty file gives an empty
// string.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return data;
}

// Loops because write may take only part of the data; an interrupted call is repeated, and any
// other call that writes nothing ends the loop as a failure.
bool WriteAll(const std::string& file, std::string_view data) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      ok = false;
    }
  }
  // Flushes the bytes to disk before the caller renames the file, so the new name does not come to
  // stand for data that was never stored.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  return ::close(fd) == 0 && ok;
}

// Writes `data` as `folder` + `name` through a temporary file renamed over the old one, so
// the file holds either its old or its new bytes, never a part.
bool ReplaceFile(const std::string& folder, const std::string& name, std::string_view data) {
  const std::string target = folder + name;
  // The temporary file lies in the target's own folder because a rename replaces a file in one
  // step only within one file system.
  const std::string temporary = folder + "." + name + ".tmp";
  std::error_code ec;
  if (!WriteAll(temporary, data)) {
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// Step 2 of the build: keep the cache folder only when its "ver" holds exactly the app's
// version text; otherwise wipe it and create it again with a new "ver".
void PrepareCacheFolder(State& s) {
  if (s.dataPath.empty() || !fs::path(s.dataPath).is_absolute()) {
    Write(s, engine::LogType::Error,
          "config cache disabled: the persistent data folder \"" + s.dataPath +
              "\" is not an absolute path");
    return;
  }
  const fs::path folder = fs::path(s.dataPath) / "configs";
  const fs::path verFile = folder / "ver";
  std::error_code ec;
  bool wipe = false;
  if (fs::exists(verFile, ec)) {
    const auto text = ReadFile(verFile);
    wipe = !text || *text != s.appVersion;
  } else {
    // A folder without "ver" has an unknown origin and is wiped too. The symlink test catches a
    // dangling link, which exists reports as absent.
    wipe = fs::exists(folder, ec) || fs::is_symlink(folder, ec);
  }
  if (wipe) {
    fs::remove_all(folder, ec);
    if (ec) {
      Write(s, engine::LogType::Error,
            "config cache: cannot delete " + folder.string() + ": " + ec.message());
      return;
    }
  }
  if (!fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec || !ReplaceFile(s.path, "ver", s.appVersion)) {
      Write(s, engine::LogType::Error, "config cache: cannot create " + folder.string());
      return;
    }
  }
  // Reached only when the folder was kept or fully created again; after an earlier return the
  // store works from the built-in assets alone.
  s.cacheUsable = true;
}

// `cacheTable`: parses `data` as the table at `position` and registers it unless its
// version is lower than the registered one. True when registered.
bool Register(State& s, int position, std::string_view data) {
  const Descriptor* type = ConfigSchema::TableType(position);
  std::unique_ptr<Message> table = ConfigSchema::NewTable(type);
  // Parses into a fresh message, so data that fails to parse leaves the registered copy untouched.
  if (!TableContract::MergeFrom(*table, data)) {
    Write(s, engine::LogType::Error, "转换表失败：" + type->full_name());
    return false;
  }
  const std::int64_t version = ConfigSchema::VersionOf(*table);
  Slot& slot = s.slots[position - 1];
  // An equal version replaces the copy. With a cached version 7, a built-in 7 takes its place, but
  // a built-in 6 is refused and the cached 7 stays.
  if (slot.table && version < slot.version) return false;
  slot.version = version;
  slot.table = std::shared_ptr<const Message>(std::move(table));
  slot.generation = ++s.generation;
  // Checks run after the table is in its slot, so a check that throws a standard exception is
  // logged but does not undo the registration.
  for (const auto& check : LoadChecks()[position - 1]) {
    try {
      check(*slot.table);
    } catch (const std::exception& e) {
      Write(s, engine::LogType::Exception, "check of " + type->full_name() + ": " + e.what());
    }
  }
  return true;
}

template <class Table, class Key>
std::unique_ptr<IndexBase> MakeIndex() {
  return std::make_unique<Index<Table, Key>>();
}

// Runs once under the flag and publishes the state only at the end. Until then the helpers take
// State& directly; a loader or load check that runs here must not call operations that need the
// built store, as they would enter the same call_once again.
void BuildState() {
  assert(engine::MainThread::IsMainThread() && "the config store is built on the main thread");
  auto state = std::make_unique<State>();
  State& s = *state;
  CfgMgr::Dependencies deps = std::move(Pending());
  const auto& app = engine::Settings::application();
  s.dataPath = deps.persistentDataPath.value_or(app.persistentDataPath);
  s.appVersion = deps.appVersion.value_or(app.version);
  s.loadAsset = deps.loadAsset ? std::move(deps.loadAsset)
                               : CfgMgr::FolderAssetLoader(CfgMgr::ShippedAssetsFolder());
  s.log = deps.log ? std::move(deps.log) : [](engine::LogType type, const std::string& text) {
    engine::Log::Write(type, text);
  };
  s.path = s.dataPath + "/configs/";
#define XGAME_CFG_MAKE_INDEX(position, table, member, column, key) \
  s.indexes[position - 1] = MakeIndex<Config::table, key>();
  XGAME_CONFIG_TABLES(XGAME_CFG_MAKE_INDEX)
#undef XGAME_CFG_MAKE_INDEX

  PrepareCacheFolder(s);

  for (std::string_view name : ConfigSchema::TableNames()) s.tableNames.emplace_back(name);

  // The cached copy goes first so that the built-in one, registered second, wins a tie in version.
  for (std::size_t i = 0; i < kTables; ++i) {
    const std::string& name = s.tableNames[i];
    const int position = static_cast<int>(i) + 1;
    if (s.cacheUsable) {
      const fs::path cached = s.path + name;
      std::error_code ec;
      if (fs::is_regular_file(cached, ec)) {
        if (const auto bytes = ReadFile(cached)) {
          Register(s, position, *bytes);
        } else {
          Write(s, engine::LogType::Error, "config cache: cannot read " + cached.string());
        }
      }
    }
    const std::string asset = std::string(kAssetPrefix) + name;
    std::optional<std::string> bytes;
    // A loader that throws counts as a missing asset, so a second error line follows and the
    // cached copy, if there is one, stays registered.
    try {
      bytes = s.loadAsset(asset);
    } catch (const std::exception& e) {
      Write(s, engine::LogType::Error, "built-in config " + asset + " failed to load: " + e.what());
    }
    if (bytes) {
      Register(s, position, *bytes);
    } else {
      Write(s, engine::LogType::Error, "built-in config " + asset + " is missing");
    }
  }
  StatePtr() = std::move(state);
}

State& Built() {
  if (State* s = StatePtr().get()) return *s;
  CfgMgr::Build();
  return *StatePtr();
}

std::string KeyText(std::int32_t key) { return std::to_string(key); }
std::string KeyText(std::string_view key) { return std::string(key); }

// Finds a row through the table's index, rebuilding it first if it is out of date. The cast to the
// typed index holds because BuildState creates the indexes from the same macro list that supplies
// Position, Table and Key here.
template <int Position, class Table, class Key, class Arg>
std::shared_ptr<const typename Table::Record> Lookup(const std::shared_ptr<const Table>& obj,
                                                     const Arg& key, std::string_view keyName) {
  if (!obj) throw std::invalid_argument("obj");
  State& s = Built();
  const Slot& slot = s.slots[Position - 1];
  auto& index = static_cast<Index<Table, Key>&>(*s.indexes[Position - 1]);
  constexpr std::string_view name = TableTraits<Table>::name;
  if (!slot.table) throw NoConfigTableError(std::string(kNoTable) + std::string(name));

  // The version and generation describe the registered slot, while source is the table the caller
  // passed. A caller may keep using an older table: the index is rebuilt for it once and reused
  // until another table is passed or registered. Alternating between two tables rebuilds it at
  // each switch.
  if (index.source != obj || !index.idxVersion || *index.idxVersion != slot.version ||
      index.builtGeneration != slot.generation) {
    // The row pointers go before the source that owns them, so the map does not hold pointers into
    // a freed table.
    index.rows.clear();
    index.source.reset();
    index.rows.reserve(static_cast<std::size_t>(obj->records_size()));
    std::size_t duplicates = 0;
    for (const auto& row : obj->records()) {
      // Rows with keys 5, 6 and 5 give two entries and one duplicate, and key 5 points to the
      // third row.
      const auto [it, added] = index.rows.insert_or_assign(Key(TableTraits<Table>::KeyOf(row)), &row);
      if (!added) ++duplicates;
    }
    index.source = obj;
    index.idxVersion = slot.version;
    index.builtGeneration = slot.generation;
    ++index.builds;
    if (duplicates > 0) {
      Write(s, engine::LogType::Warning,
            "Config." + std::string(name) + ": " + std::to_string(duplicates) +
                " rows repeat an earlier key; the later row answers");
    }
  }

  std::string_view text;
  if constexpr (std::is_same_v<Arg, TextKey>) {
    // The key is checked after the index is brought up to date, so a lookup with an absent key can
    // still build it.
    if (!key.present()) throw std::invalid_argument(std::string(keyName));
    text = key.text();
  }
  const auto found = [&] {
    if constexpr (std::is_same_v<Arg, TextKey>) {
      return index.rows.find(text);
    } else {
      return index.rows.find(key);
    }
  }();
  if (found != index.rows.end()) {
    // The returned pointer shares ownership of the whole table, so the row stays valid after the
    // index is rebuilt or the table is replaced.
    return std::shared_ptr<const typename Table::Record>(index.source, found->second);
  }
  if constexpr (std::is_same_v<Arg, TextKey>) {
    Write(s, engine::LogType::Error, "GetRecordById " + KeyText(text) + " = null");
  } else {
    Write(s, engine::LogType::Error, "GetRecordById " + KeyText(key) + " = null");
  }
  return nullptr;
}

}  // namespace

void CfgMgr::SetDependencies(Dependencies dependencies) {
  if (StatePtr()) {
    StatePtr()->log(engine::LogType::Error,
                    "config store: dependencies set after the store was built; ignored");
    return;
  }
  Pending() = std::move(dependencies);
}

CfgMgr::AssetLoader CfgMgr::FolderAssetLoader(std::string folder) {
  // The name keeps its prefix: "Configs/active" is read from "Configs/active.bytes" below the
  // folder.
  return [folder = std::move(folder)](const std::string& name) {
    return ReadFile(fs::path(folder) / (name + ".bytes"));
  };
}

std::string CfgMgr::ShippedAssetsFolder() { return TREVIK_SHOOTER_CONFIG_ASSETS; }

void CfgMgr::AddLoadCheck(std::string_view table, LoadCheck check) {
  const auto position = ConfigSchema::PositionOf(table);
  if (!position) throw std::invalid_argument("not a config table: " + std::string(table));
  LoadChecks()[*position - 1].push_back(std::move(check));
}

void CfgMgr::Build() { std::call_once(*Once(), BuildState); }

// Tables that readers still hold survive this, since they share ownership; references from
// TableNames or CachePath do not.
void CfgMgr::ResetForTesting() {
  StatePtr().reset();
  Once() = std::make_unique<std::once_flag>();
  Pending() = {};
}

const std::vector<std::string>& CfgMgr::TableNames() { return Built().tableNames; }

const std::string& CfgMgr::CachePath() { return Built().path; }

// Does not check the range of the position; callers take it from TableTraits or PositionOf.
std::shared_ptr<const Message> CfgMgr::TableAt(int position, std::string_view name) {
  const Slot& slot = Built().slots[position - 1];
  if (!slot.table) throw NoConfigTableError(std::string(kNoTable) + std::string(name));
  return slot.table;
}

std::shared_ptr<const Message> CfgMgr::GetTable(const Descriptor* t) {
  if (t == nullptr) throw NoConfigTableError(std::string(kNoTable));
  const auto position = ConfigSchema::PositionOf(t->name());
  // The name alone is not enough: a message type from elsewhere may share it, so the descriptor
  // itself must be the schema's.
  if (!position || ConfigSchema::TableType(*position) != t) {
    throw NoConfigTableError(std::string(kNoTable) + t->name());
  }
  return TableAt(*position, t->name());
}

std::shared_ptr<const Message> CfgMgr::GetTableByName(std::string_view fullTypeName) {
  const Descriptor* type = ConfigSchema::FindTableType(fullTypeName);
  if (type == nullptr) {
    std::string_view name = fullTypeName;
    if (name.starts_with(ConfigSchema::kPackagePrefix)) {
      name.remove_prefix(ConfigSchema::kPackagePrefix.size());
    }
    // Builds the store before refusing the name, so that this path also counts as a first use.
    Built();
    throw NoConfigTableError(std::string(kNoTable) + std::string(name));
  }
  return GetTable(type);
}

std::int64_t CfgMgr::GetTableVersion(std::string_view name) {
  State& s = Built();
  const auto position = ConfigSchema::PositionOf(name);
  if (!position || !s.slots[*position - 1].table) {
    throw NoConfigTableError(std::string(kNoTable) + std::string(name));
  }
  return s.slots[*position - 1].version;
}

bool CfgMgr::SaveTable(std::string_view name, std::string_view data) {
  State& s = Built();
  const auto position = ConfigSchema::PositionOf(name);
  if (!position) {
    Write(s, engine::LogType::Warning,
          "SaveTable: \"" + std::string(name) + "\" is not a config table; ignored");
    return false;
  }
  // Data that does not parse or has a lower version stops here, which keeps the cache file as it
  // was.
  if (!Register(s, *position, data)) return false;
  const std::string file(name);
  if (!s.cacheUsable) {
    Write(s, engine::LogType::Error, "config cache disabled: " + file + " is not cached");
    return true;
  }
  std::error_code ec;
  fs::create_directories(s.path, ec);
  // A failed cache write is only logged. The result is still true because the table is already
  // registered and in use.
  if (!ReplaceFile(s.path, file, data)) {
    Write(s, engine::LogType::Error, "config cache: cannot write " + s.path + file);
  }
  return true;
}

// Builds no index itself: before a table's first lookup it reports no version, no entries and no
// builds, the same as for an unknown name.
CfgMgr::IndexInfo CfgMgr::IndexState(std::string_view name) {
  State& s = Built();
  const auto position = ConfigSchema::PositionOf(name);
  if (!position) return {};
  const IndexBase& index = *s.indexes[*position - 1];
  return {index.idxVersion, index.Size(), index.builds};
}

// Fixes the position and key type of each lookup at compile time; the column's name becomes the
// text of the exception for an absent key.
#define XGAME_CFG_DEFINE_LOOKUP(position, table, member, column, key)            \
  std::shared_ptr<const Config::table::Record> CfgMgr::GetRecordBy##member(      \
      const std::shared_ptr<const Config::table>& obj, KeyParam<key> column) {   \
    return Lookup<position, Config::table, key>(obj, column, #column);           \
  }
XGAME_CONFIG_TABLES(XGAME_CFG_DEFINE_LOOKUP)
#undef XGAME_CFG_DEFINE_LOOKUP

}  // namespace XGame
