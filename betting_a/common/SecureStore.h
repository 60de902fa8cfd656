#pragma once
// Protected entries of the preferences for secrets (the remembered login code): each value is
// sealed with AES-256-GCM under a key made once per install and kept in its own file in the
// persistent data folder, readable and writable only by the user. The entry's name is bound
// into the seal, so a sealed value moved to another entry does not open. Values never reach
// the plain preferences or the log. Main thread only.

#include <string>

namespace qel::betting_a {

class SecureStore {
 public:
  static constexpr const char* kKeyFile = "credential.key";
  static constexpr const char* kPrefix = "sealed1:";

  // Stores the value sealed under `name`; an empty value removes the entry.
  static void Set(const std::string& name, const std::string& value);
  // The value, or "" when there is none or it does not open (another install's key, a
  // damaged entry).
  static std::string Get(const std::string& name);
};

}  // namespace qel::betting_a
