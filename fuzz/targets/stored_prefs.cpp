// The preference file as the module finds it in its persistent data folder at start: the input
// is the whole "prefs.json". It is loaded as at start, every key of it read as each of the
// store's types and through the shooter's protected layer (deciphered under the program key)
// and its key register, then saved and loaded again: a value that loaded must come back
// unchanged from its own save (the process aborts when one does not). Last, the shooter's
// account switch deletes its registered keys.
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Json.h"
#include "engine/prefs/Prefs.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/ShooterPrefs.h"

namespace {

using Stored = std::variant<std::monostate, int, float, std::string>;

// What the store holds under `key`, whichever type it has.
Stored Read(const std::string& key) {
  if (!engine::Prefs::HasKey(key)) return {};
  // A key of one type reads as the default in the others; two different defaults tell a
  // stored value from a default.
  if (engine::Prefs::GetInt(key, 1) == engine::Prefs::GetInt(key, 2)) return engine::Prefs::GetInt(key);
  if (engine::Prefs::GetFloat(key, 1.0f) == engine::Prefs::GetFloat(key, 2.0f)) return engine::Prefs::GetFloat(key);
  return engine::Prefs::GetString(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  const std::string folder = fuzz::ScratchFolder("stored_prefs").string();
  std::ofstream(folder + "/" + engine::Prefs::kFileName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Prefs::Load(folder);

  // The keys the file names (the store has no listing of its own).
  std::map<std::string, Stored> loaded;
  if (std::optional<nlohmann::json> document = engine::ParseJson(fuzz::Text(data, size));
      document && document->is_object()) {
    for (const auto& [key, entry] : document->items()) {
      (void)entry;
      loaded[key] = Read(key);
      XGame::ExPrefs::GetInt(key);
      XGame::ExPrefs::GetLong(key);
      XGame::ExPrefs::GetFloat(key);
      XGame::ExPrefs::GetString(key);
    }
  }
  XGame::ShooterPrefs::Registered();

  if (!engine::Prefs::Save()) std::abort();
  engine::Prefs::Load(folder);
  for (const auto& [key, value] : loaded) {
    if (value != Read(key)) std::abort();  // a stored value lost or changed by its own save
  }

  XGame::ShooterPrefs::DeleteRegisteredExcept({});
  return 0;
}
