/*
 * Writes preference values and, before each one, notes its key in a register kept as a JSON array,
 * so that these keys can later be listed and deleted. Keys brings a register's cached set up to
 * date, and Store writes a changed set back. A key written through SetSecret stands in both
 * registers: the first says that it exists, the second makes Delete turn to the protected store
 * instead of the plain one.
 */
#include "shooter/core/data/ShooterPrefs.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SecureStore.h"
#include "engine/core/Json.h"

namespace XGame {
namespace {

using KeySet = std::set<std::string, std::less<>>;

// A register as last read from (or written to) the store, so that a write of a known key
// costs one comparison of texts, and a store loaded again is read again.
struct Cache {
  explicit Cache(const char* key) : storeKey(key) {}
  const char* storeKey;
  bool read = false;
  std::string text;
  KeySet keys;
};

Cache& All() {
  static Cache cache(ShooterPrefs::kRegisterKey);
  return cache;
}

// The registered keys that the protected store holds.
Cache& Secrets() {
  static Cache cache(ShooterPrefs::kSecretRegisterKey);
  return cache;
}

// Fetches the stored text at every call but parses it only when it differs from the cached one.
// The returned set is the cache's own, so whoever changes it must call Store; otherwise the texts
// still match and the change is never written.
KeySet& Keys(Cache& c) {
  std::string text = engine::Prefs::GetString(c.storeKey);
  if (c.read && text == c.text) return c.keys;
  c.keys.clear();
  if (!text.empty()) {
    const std::optional<nlohmann::json> doc = engine::ParseJson(text);
    if (!doc || !doc->is_array()) {
      // The set stays empty and the damaged text is remembered below, so this warning comes once
      // per text, not at every call.
      engine::Log::Warning(std::string("ShooterPrefs: the key register ") + c.storeKey + " is damaged; it starts again");
    } else {
      for (const auto& key : *doc) {
        if (key.is_string()) c.keys.insert(key.get<std::string>());
      }
    }
  }
  c.text = std::move(text);
  c.read = true;
  return c.keys;
}

void Store(Cache& c, const KeySet& keys) {
  c.text = engine::WriteJson(nlohmann::json(keys));
  engine::Prefs::SetString(c.storeKey, c.text);
}

void Add(Cache& c, std::string_view key) {
  KeySet& keys = Keys(c);
  if (keys.contains(key)) return;
  keys.emplace(key);
  Store(c, keys);
}

// Deletes `key` from the store that holds it.
void Delete(std::string_view key) {
  KeySet& secrets = Keys(Secrets());
  if (const auto it = secrets.find(key); it != secrets.end()) {
    engine::SecureStore::Set(key, "");
    secrets.erase(it);
    Store(Secrets(), secrets);
    return;
  }
  engine::Prefs::DeleteKey(key);
}

}  // namespace

void ShooterPrefs::Register(std::string_view key) { Add(All(), key); }

std::vector<std::string> ShooterPrefs::Registered() {
  const KeySet& keys = Keys(All());
  return {keys.begin(), keys.end()};
}

void ShooterPrefs::DeleteRegisteredExcept(const std::vector<std::string_view>& keep) {
  // These are copies, because erase destroys the strings that the set owns. With a, b and c
  // registered and b kept, the register is written once with b alone, then a and c are deleted.
  std::vector<std::string> gone;
  KeySet& keys = Keys(All());
  for (auto it = keys.begin(); it != keys.end();) {
    if (std::find(keep.begin(), keep.end(), *it) != keep.end()) {
      ++it;
      continue;
    }
    gone.push_back(*it);
    it = keys.erase(it);
  }
  Store(All(), keys);
  for (const std::string& key : gone) Delete(key);
}

void ShooterPrefs::SetInt(std::string_view key, int value) {
  Register(key);
  engine::Prefs::SetInt(key, value);
}

void ShooterPrefs::SetFloat(std::string_view key, float value) {
  Register(key);
  engine::Prefs::SetFloat(key, value);
}

void ShooterPrefs::SetString(std::string_view key, std::string_view value) {
  Register(key);
  engine::Prefs::SetString(key, value);
}

void ShooterPrefs::SetSecret(std::string_view key, std::string_view value) {
  Register(key);
  Add(Secrets(), key);
  engine::SecureStore::Set(key, value);
}

std::string ShooterPrefs::GetSecret(std::string_view key) { return engine::SecureStore::Get(key); }

void ShooterPrefs::DeleteKey(std::string_view key) { Delete(key); }

bool ShooterPrefs::Save() { return engine::Prefs::Save(); }

}  // namespace XGame
