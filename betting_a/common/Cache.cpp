/*
 * Stores texts in the preferences with an optional second entry for the expiry, which get checks
 * before it reads the value and which remove deletes together with it.
 */
#include "betting_a/common/Cache.h"

#include <charconv>
#include <chrono>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace qel::betting_a {
namespace {

bool ParseInt64(const std::string& text, int64_t& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto r = std::from_chars(b, e, out);
  // The whole text must be a number: "12a" stops before the end and is refused.
  return !text.empty() && r.ec == std::errc() && r.ptr == e;
}

}  // namespace

int64_t getTime() {
  auto now = engine::Time::UtcNow().time_since_epoch();
  // Casting to seconds before multiplying drops the fraction: 1700000000.9 s gives 1700000000000.
  return std::chrono::duration_cast<std::chrono::seconds>(now).count() * 1000;
}

void Cache::set(const std::string& key, const std::string& value, int64_t ttl) {
  engine::Prefs::SetString(key, value);
  if (ttl != -1) engine::Prefs::SetString(key + "_ttl", std::to_string(ttl));
  engine::Prefs::Save();
}

std::string Cache::get(const std::string& key) {
  std::string ttl = engine::Prefs::GetString(key + "_ttl");
  if (!ttl.empty()) {
    int64_t expiry = 0;
    // An entry whose expiry equals the current time is still returned.
    if (!ParseInt64(ttl, expiry) || expiry < getTime()) {
      remove(key);
      return "";
    }
  }
  return engine::Prefs::GetString(key);
}

void Cache::remove(const std::string& key) {
  engine::Prefs::DeleteKey(key);
  engine::Prefs::DeleteKey(key + "_ttl");
  engine::Prefs::Save();
}

}  // namespace qel::betting_a
