#pragma once
// The shooter's store of its 130 configuration tables.
//
// The store is built once, at the first use of any operation (or by Build() at boot, on the
// main thread). The build checks the download cache folder "<persistent data>/configs/":
// when its version file "ver" is missing or does not hold exactly the app's version text,
// the folder is wiped and created again with a new "ver". Then every table, in schema
// order, is read first from its cache file (when there is one) and then from its built-in
// asset "Configs/<table>"; of two parsable copies the later one is kept unless its version
// is lower (so the cached copy wins only with a strictly higher version).
//
// Tables are immutable and shared: readers receive the registered message itself and may
// keep it, or rows of it, after a newer copy replaced it. Everything runs on the main
// thread and takes no lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "shooter/config/ConfigSchema.h"

namespace XGame {

// Raised for a table that has no registered copy: "no static config table:" and the name.
class NoConfigTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The key of a table with a text key column. It is made from any text; a null C string is
// an absent key, which the lookup refuses with std::invalid_argument.
class TextKey {
 public:
  TextKey(std::string_view text) : text_(text), present_(true) {}
  TextKey(const std::string& text) : text_(text), present_(true) {}
  TextKey(const char* text) : text_(text ? std::string_view(text) : std::string_view()),
                              present_(text != nullptr) {}
  std::string_view text() const { return text_; }
  bool present() const { return present_; }

 private:
  std::string_view text_;
  bool present_;
};

class CfgMgr {
 public:
  // Loads a built-in asset by name ("Configs/active"): its bytes, or nothing when there is
  // no such asset.
  using AssetLoader = std::function<std::optional<std::string>(const std::string& assetName)>;
  using LogSink = std::function<void(engine::LogType, const std::string&)>;

  // What the build uses of its surroundings. Unset members take the engine's values when
  // the store is built: the persistent data folder and the app version of
  // engine::Settings::application(), the shipped assets folder, the engine log.
  struct Dependencies {
    std::optional<std::string> persistentDataPath;
    std::optional<std::string> appVersion;
    AssetLoader loadAsset;
    LogSink log;
  };

  // Replaces the dependencies of the next build. Ignored, with an error line, once the store
  // is built.
  static void SetDependencies(Dependencies dependencies);
  // A loader that reads "<folder>/<asset name>.bytes".
  static AssetLoader FolderAssetLoader(std::string folder);
  // The folder of the tables that ship with the game.
  static std::string ShippedAssetsFolder();

  // A check that runs on every copy of `table` that is registered (at the build and by
  // SaveTable), to log data that its readers cannot use. Kept across ResetForTesting.
  using LoadCheck = std::function<void(const google::protobuf::Message& table)>;
  static void AddLoadCheck(std::string_view table, LoadCheck check);

  // Builds the store unless it is built. Every other operation does this first.
  static void Build();
  // Drops the whole state and the dependencies, so that the next use builds again. Tests only.
  static void ResetForTesting();

  // The 130 table names in schema order.
  static const std::vector<std::string>& TableNames();
  // The cache folder: the persistent data folder followed by "/configs/".
  static const std::string& CachePath();

  // The registered copy of table T; NoConfigTableError when it has none.
  template <ConfigTable T>
  static std::shared_ptr<const T> GetTable() {
    return std::static_pointer_cast<const T>(
        TableAt(TableTraits<T>::position, TableTraits<T>::name));
  }
  // The registered copy of the table of message type `t` (a type found with
  // ConfigSchema::FindTableType); NoConfigTableError also for a null or non-table type.
  static std::shared_ptr<const google::protobuf::Message> GetTable(
      const google::protobuf::Descriptor* t);
  // The same by full type name ("Config.bosses20003"); a name of no table raises
  // NoConfigTableError with the short name ("no static config table:bosses2").
  static std::shared_ptr<const google::protobuf::Message> GetTableByName(
      std::string_view fullTypeName);
  // The version of the registered copy; NoConfigTableError when there is none.
  static std::int64_t GetTableVersion(std::string_view name);

  // Registers a table received from the server under the version rule and, when it was
  // registered, writes `data` as the table's cache file (through a temporary file renamed
  // over the old one). A name outside the catalogue touches nothing and logs a warning.
  // True when the table was registered.
  static bool SaveTable(std::string_view name, std::string_view data);

  // The index of one table, for diagnostics and tests: the version it was last built for
  // (the `idxVersion` entry), its number of keys, and how often it was built.
  struct IndexInfo {
    std::optional<std::int64_t> idxVersion;
    std::size_t entries = 0;
    std::uint64_t builds = 0;
  };
  static IndexInfo IndexState(std::string_view name);

  // Keyed row lookups, one per table: the row of `obj` whose key column equals the key, or
  // null (with the error line "GetRecordById <key> = null"). The index of a table is built
  // at its first lookup and again whenever the table passed in, or the table registered
  // under its name, is another one than it was built from. Of two rows with one key the
  // later answers. A null `obj` raises std::invalid_argument.
#define XGAME_CFG_DECLARE_LOOKUP(position, table, member, column, key) \
  static std::shared_ptr<const Config::table##_Record> GetRecordBy##member( \
      const std::shared_ptr<const Config::table>& obj, KeyParam<key> column);
  template <class K>
  using KeyParam = std::conditional_t<std::is_same_v<K, std::string>, TextKey, K>;
  XGAME_CONFIG_TABLES(XGAME_CFG_DECLARE_LOOKUP)
#undef XGAME_CFG_DECLARE_LOOKUP

 private:
  static std::shared_ptr<const google::protobuf::Message> TableAt(int position,
                                                                  std::string_view name);
};

}  // namespace XGame
