/*
 * Reads and writes typed entries of the engine preferences and batches the saves to disk. A setter
 * writes its entry at once and calls Changed, which raises one shared flag; at the end of the
 * frame flush sees the flag and saves once for all writes since the last save. Reads leave the
 * flag alone.
 */
#include "ludo/toolkit/LocalDB.h"

#include <charconv>

#include "engine/core/PlayerLoop.h"
#include "engine/prefs/Prefs.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {
namespace {

bool g_changed = false;

// Marks a change, to be saved at the end of the frame.
void Changed() {
  // The static initializer runs on the first change only, so flush is connected to the end of the
  // frame exactly once.
  static const bool hooked = [] {
    engine::PlayerLoop::stage(engine::PlayerLoop::Stage::EndOfFrame).Connect([] { LocalDB::flush(); }).Release();
    return true;
  }();
  (void)hooked;
  g_changed = true;
}

std::string Suffixed(std::string_view key) { return std::string(key) + cfg::PLATFORM_ARGS; }

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void LocalDB::setInt(std::string_view key, std::int32_t value) {
  engine::Prefs::SetInt(Suffixed(key), value);
  Changed();
}
std::int32_t LocalDB::getInt(std::string_view key, std::int32_t def) { return engine::Prefs::GetInt(Suffixed(key), def); }

void LocalDB::setFloat(std::string_view key, float value) {
  engine::Prefs::SetFloat(Suffixed(key), value);
  Changed();
}
float LocalDB::getFloat(std::string_view key, float def) { return engine::Prefs::GetFloat(Suffixed(key), def); }

void LocalDB::setString(std::string_view key, std::string_view value) {
  engine::Prefs::SetString(Suffixed(key), value);
  Changed();
}
std::string LocalDB::getString(std::string_view key, std::string_view def) {
  return engine::Prefs::GetString(Suffixed(key), def);
}

void LocalDB::setLong(std::string_view key, std::int64_t value) { setString(key, std::to_string(value)); }

std::int64_t LocalDB::getLong(std::string_view key, std::int64_t def) {
  std::string k = Suffixed(key);
  if (!engine::Prefs::HasKey(k)) return def;
  std::string text = engine::Prefs::GetString(k);
  std::string_view s = text;
  while (!s.empty() && IsWhiteSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhiteSpace(s.back())) s.remove_suffix(1);
  // std::from_chars accepts a minus but no plus, so the plus is stripped by hand; the check after
  // it rejects "+-5", which would otherwise read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return def;
  }
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text has to be used up: " +42 " gives 42, while "12x" stops early and
  // 9223372036854775808 overflows, so both give def.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return def;
  return value;
}

void LocalDB::setBool(std::string_view key, bool value) {
  engine::Prefs::SetInt(key, value ? 1 : 0);
  Changed();
}
bool LocalDB::getBool(std::string_view key, bool def) {
  if (!engine::Prefs::HasKey(key)) return def;
  // An entry that exists does not fall back to def: a stored 2 reads as false even when def is
  // true.
  return engine::Prefs::GetInt(key, 0) == 1;
}

void LocalDB::setObject(std::string_view key, const JsonValue& data) {
  if (data.isEmpty()) return;
  engine::Prefs::SetString(key, data.toJson());
  Changed();
}
JsonValue LocalDB::getObject(std::string_view key) { return JsonValue::parse(engine::Prefs::GetString(key)); }

void LocalDB::set(std::string_view key, const Boxed& value) {
  if (auto* i = value.getIf<std::int32_t>()) {
    setInt(key, *i);
  } else if (auto* f = value.getIf<float>()) {
    setFloat(key, *f);
  } else if (auto* s = value.getIf<std::string>()) {
    setString(key, *s);
  }
}

void LocalDB::remove(std::string_view key) {
  engine::Prefs::DeleteKey(key);
  Changed();
}

void LocalDB::clear() {
  engine::Prefs::DeleteAll();
  Changed();
}

void LocalDB::flush() {
  // Without a change since the last save, a call does not save again.
  if (!g_changed) return;
  g_changed = false;
  engine::Prefs::Save();
}

}  // namespace Tessaro::TrevikGame
