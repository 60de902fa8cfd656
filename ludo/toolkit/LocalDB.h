#pragma once
// The Ludo game's typed local store over the engine's persistent preferences (engine/prefs),
// which keep int, float and text entries apart. 64-bit integers are kept as decimal text,
// booleans as int 1 and 0, JSON values as their JSON text.
//
// The int, float, text and 64-bit operations (and set/get through them) append cfg::PLATFORM_ARGS
// to the key when it is not empty; the bool and JSON operations, remove and clear use the key
// unchanged.
//
// Writes reach the preferences at once and are saved to disk at the end of the frame in which
// something changed (and by flush, at release; the module saves at quit), so a crash loses at
// most that frame's writes. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LocalDB {
 public:
  static void setInt(std::string_view key, std::int32_t value);
  static std::int32_t getInt(std::string_view key, std::int32_t def = 0);
  static void setFloat(std::string_view key, float value);
  static float getFloat(std::string_view key, float def = 0.0f);
  static void setString(std::string_view key, std::string_view value);
  static std::string getString(std::string_view key, std::string_view def = {});
  static void setLong(std::string_view key, std::int64_t value);
  // The text entry parsed as a signed 64-bit decimal number (optional sign, white space around
  // it); def when there is no entry or it does not parse or overflows.
  static std::int64_t getLong(std::string_view key, std::int64_t def = 0);
  static void setBool(std::string_view key, bool value);
  // When the key exists: whether its int entry is 1; else def.
  static bool getBool(std::string_view key, bool def = false);
  // Stores the JSON text; nothing when data is the empty reference.
  static void setObject(std::string_view key, const JsonValue& data);
  // The stored JSON text read back (JsonParseError when it is malformed); the empty reference
  // when there is no entry.
  static JsonValue getObject(std::string_view key);

  // By the value's type: a 32-bit int to setInt, a float to setFloat, a text to setString;
  // anything else (bool, 64-bit int, double, JSON value, empty) stores nothing.
  static void set(std::string_view key, const Boxed& value);
  static std::int32_t get(std::string_view key, std::int32_t def) { return getInt(key, def); }
  static float get(std::string_view key, float def) { return getFloat(key, def); }
  static std::string get(std::string_view key, std::string_view def) { return getString(key, def); }
  static std::string get(std::string_view key, const char* def) { return getString(key, def ? def : ""); }
  static bool get(std::string_view key, bool def) { return getBool(key, def); }

  static void remove(std::string_view key);
  static void clear();

  // Saves what changed since the last save now.
  static void flush();
};

}  // namespace Tessaro::TrevikGame
