#pragma once
// The shooter's preference layer. The preference store is shared with the module's other
// games, so the shooter keeps a register of every key it writes (plain ones here, protected
// ones through ExPrefs, secrets through SetSecret), held in the store under kRegisterKey, and
// of the secrets among them under kSecretRegisterKey; an account switch deletes exactly the
// registered keys it does not keep, each from the store that holds it, and no other game's.
// Reads go straight to the engine's store. Writes stay in memory until Save (secrets are
// saved at once). Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace XGame {

class ShooterPrefs {
 public:
  static constexpr const char* kRegisterKey = "shooter_pref_keys";
  static constexpr const char* kSecretRegisterKey = "shooter_secret_keys";

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  // A secret (engine::SecureStore): sealed, saved at once; an empty value removes it.
  static void SetSecret(std::string_view key, std::string_view value);
  static std::string GetSecret(std::string_view key);
  // Deletes the key from the store that holds it (a secret is removed and saved at once).
  static void DeleteKey(std::string_view key);
  static bool Save();

  // Records `key` as one of the shooter's.
  static void Register(std::string_view key);
  // The recorded keys, in name order.
  static std::vector<std::string> Registered();
  // Deletes every recorded key but those of `keep`, each from the store that holds it, and
  // forgets them.
  static void DeleteRegisteredExcept(const std::vector<std::string_view>& keep);
};

}  // namespace XGame
