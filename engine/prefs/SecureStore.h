#pragma once
// Protected entries of the preferences, for secrets (login codes, tokens, sign-in ids): each
// value is sealed with AES-256-GCM under a key made once per install and kept in its own file
// beside the preferences file, readable and writable only by the user. The entry's name is
// bound into the seal, so a sealed value moved to another entry does not open. A sealed entry
// is the text "sealed1:" followed by the base64 of nonce, ciphertext and tag. Values never
// reach the plain preferences or the log. Main thread only.
//
//   SecureStore::Set("userToken_42", token);   // sealed and saved at once
//   std::string token = SecureStore::Get("userToken_42");
//   SecureStore::Set("userToken_42", "");      // removes the entry

#include <string>
#include <string_view>

namespace engine {

class SecureStore {
 public:
  static constexpr const char* kKeyFile = "credential.key";
  static constexpr const char* kPrefix = "sealed1:";

  // Stores the value sealed under `name` and saves the preferences; an empty value removes
  // the entry. Without a preferences folder (Prefs::Load not called) nothing is stored and
  // an error is logged.
  static void Set(std::string_view name, std::string_view value);
  // The value, or "" when there is none or it does not open (another install's key, a
  // damaged or moved entry, a plain text).
  static std::string Get(std::string_view name);
};

}  // namespace engine
