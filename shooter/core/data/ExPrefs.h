#pragma once
// Protected preferences over the engine's preference store: the value's plain bytes (as the
// holders of ExValues.h lay them out) enciphered under the program key and stored as
// standard base64 text. Key names stay plain. Writes stay in memory until Save.
//
// Reading: a missing key or empty text gives the default; text that is not base64 gives the
// default; base64 whose bytes do not decipher, or decipher to fewer bytes than the type
// takes, gives 0 (empty text for GetString), not the default. GetLong reads a key written
// with SetInt as that int; GetInt of a key written with SetLong gives its low 32 bits.
// SetString("") stores empty text, which reads back as the caller's default.
//
// Stored text that is not base64 or does not decipher is reported with a warning. Every key
// written is recorded in the shooter's key register (ShooterPrefs.h).
//
// There is no protected bool or double: store a flag as SetInt with 1 or 0 and read a value
// above 0 as true. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace XGame {

class ExPrefs {
 public:
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetLong(std::string_view key, std::int64_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store to disk; false when that failed (the engine logs why).
  static bool Save();
};

}  // namespace XGame
