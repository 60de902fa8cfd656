#pragma once
// Persistent key-value preferences (int, float, string) in the persistent data folder, file
// "prefs.json". Save() writes a temporary file and renames it over the old one, so a crash
// during a save loses nothing that an earlier save wrote. A corrupt file is logged and read
// as empty. Main thread only.

#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  // A value that is not finite has no form in the file (JSON has no infinity or NaN): it is
  // refused with a warning, and the key keeps what it held. Load drops a stored number past
  // float's range, as it drops an integer past int's.
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the preferences to disk; false (and an error in the log) when that failed.
  static bool Save();

  // Reads the file of `folder` (dropping what is held in memory). Called at start with the
  // persistent data folder.
  static void Load(const std::string& folder);
  static std::string FilePath();
  // The folder given to Load; empty before.
  static const std::string& Folder();
  static constexpr const char* kFileName = "prefs.json";
};

}  // namespace engine
