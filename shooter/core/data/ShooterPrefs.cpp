#include "shooter/core/data/ShooterPrefs.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SecureStore.h"

namespace XGame {
namespace {

using KeySet = std::set<std::string, std::less<>>;

// The register as last read from (or written to) the store, so that a write of a known key
// costs one comparison of texts, and a store loaded again is read again.
struct Cache {
  bool read = false;
  std::string text;
  KeySet keys;
};

Cache& C() {
  static Cache cache;
  return cache;
}

KeySet& Keys() {
  Cache& c = C();
  std::string text = engine::Prefs::GetString(ShooterPrefs::kRegisterKey);
  if (c.read && text == c.text) return c.keys;
  c.keys.clear();
  if (!text.empty()) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) {
      engine::Log::Warning("ShooterPrefs: the key register is damaged; it starts again");
    } else {
      for (const auto& key : doc) {
        if (key.is_string()) c.keys.insert(key.get<std::string>());
      }
    }
  }
  c.text = std::move(text);
  c.read = true;
  return c.keys;
}

void Store(const KeySet& keys) {
  Cache& c = C();
  c.text = nlohmann::json(keys).dump();
  engine::Prefs::SetString(ShooterPrefs::kRegisterKey, c.text);
}

}  // namespace

void ShooterPrefs::Register(std::string_view key) {
  KeySet& keys = Keys();
  if (keys.contains(key)) return;
  keys.emplace(key);
  Store(keys);
}

std::vector<std::string> ShooterPrefs::Registered() {
  const KeySet& keys = Keys();
  return {keys.begin(), keys.end()};
}

void ShooterPrefs::DeleteRegisteredExcept(const std::vector<std::string_view>& keep) {
  KeySet& keys = Keys();
  for (auto it = keys.begin(); it != keys.end();) {
    if (std::find(keep.begin(), keep.end(), *it) != keep.end()) {
      ++it;
      continue;
    }
    engine::Prefs::DeleteKey(*it);
    it = keys.erase(it);
  }
  Store(keys);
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
  engine::SecureStore::Set(key, value);
}

std::string ShooterPrefs::GetSecret(std::string_view key) { return engine::SecureStore::Get(key); }

void ShooterPrefs::DeleteKey(std::string_view key) { engine::Prefs::DeleteKey(key); }

bool ShooterPrefs::Save() { return engine::Prefs::Save(); }

}  // namespace XGame
