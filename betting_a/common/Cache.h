#pragma once
// Small state of the family-A games across runs, over the engine's persistent preferences:
// texts with an optional expiry instant (key + "_ttl", Unix milliseconds). The three games
// share the keys. Main thread only.

#include <cstdint>
#include <string>

namespace qel::betting_a {

class Cache {
 public:
  // Writes `value` under `key`; with a ttl other than -1 also its expiry instant.
  static void set(const std::string& key, const std::string& value, int64_t ttl = -1);
  // The value, or "" when it is missing or expired (an expired entry is deleted; an expiry
  // that is not a number counts as expired).
  static std::string get(const std::string& key);
  static void remove(const std::string& key);
};

struct CacheKey {
  static constexpr const char* userToken = "oggk_meka_bjzja";
};

// Unix time in milliseconds, in whole seconds (the last three digits are always 0).
int64_t getTime();

}  // namespace qel::betting_a
