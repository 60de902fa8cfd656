#include "shooter/core/data/ExPrefs.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Base64.h"
#include "shooter/core/data/ExValues.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/data/ShooterPrefs.h"

namespace XGame {
namespace {

void Store(std::string_view key, const Bytes& plain) {
  ShooterPrefs::Register(key);
  engine::Prefs::SetString(key, engine::text::Base64Encode(XXTEA::Encrypt(plain, ProgramKey::Get())));
}

// What a protected key holds: nothing when the default applies (no text, or text that is not
// base64), else the deciphered bytes, or nothing inside when they do not decipher. Stored
// text that is not base64 or does not decipher is damaged: it is reported.
std::optional<std::optional<Bytes>> Load(std::string_view key) {
  const std::string text = engine::Prefs::GetString(key);
  if (text.empty()) return std::nullopt;
  const auto cipher = engine::text::Base64Decode(text);
  if (!cipher) {
    engine::Log::Warning("ExPrefs: \"" + std::string(key) + "\" does not hold base64 text; it reads as the default");
    return std::nullopt;
  }
  auto plain = XXTEA::Decrypt(*cipher, ProgramKey::Get());
  if (!plain) engine::Log::Warning("ExPrefs: \"" + std::string(key) + "\" does not decipher; it reads as zero");
  return plain;
}

template <class T>
T Read(std::string_view key, T defaultValue) {
  const auto stored = Load(key);
  if (!stored) return defaultValue;
  if (!*stored) return T{};
  return ExPlain<T>::FromBytes(**stored).value_or(T{});
}

}  // namespace

void ExPrefs::SetInt(std::string_view key, std::int32_t value) { Store(key, ExPlain<std::int32_t>::ToBytes(value)); }
void ExPrefs::SetLong(std::string_view key, std::int64_t value) { Store(key, ExPlain<std::int64_t>::ToBytes(value)); }
void ExPrefs::SetFloat(std::string_view key, float value) { Store(key, ExPlain<float>::ToBytes(value)); }
void ExPrefs::SetString(std::string_view key, std::string_view value) { Store(key, ExPlain<std::string>::ToBytes(value)); }

std::int32_t ExPrefs::GetInt(std::string_view key, std::int32_t defaultValue) { return Read(key, defaultValue); }
float ExPrefs::GetFloat(std::string_view key, float defaultValue) { return Read(key, defaultValue); }

std::int64_t ExPrefs::GetLong(std::string_view key, std::int64_t defaultValue) {
  const auto stored = Load(key);
  if (!stored) return defaultValue;
  if (!*stored) return 0;
  const Bytes& plain = **stored;
  // Eight bytes when there are more than four, else the int that SetInt wrote.
  if (plain.size() > 4) return ExPlain<std::int64_t>::FromBytes(plain).value_or(0);
  return ExPlain<std::int32_t>::FromBytes(plain).value_or(0);
}

std::string ExPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Read(key, std::string(defaultValue));
}

bool ExPrefs::HasKey(std::string_view key) { return engine::Prefs::HasKey(key); }
void ExPrefs::DeleteKey(std::string_view key) { ShooterPrefs::DeleteKey(key); }
// The store is shared with the module's other games: only the shooter's keys go.
void ExPrefs::DeleteAll() { ShooterPrefs::DeleteRegisteredExcept({}); }
bool ExPrefs::Save() { return engine::Prefs::Save(); }

}  // namespace XGame
