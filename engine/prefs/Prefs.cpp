/*
 * Holds the preferences in one in-memory map and moves them to and from a JSON file. The setters
 * and getters touch the map alone; Load replaces it from disk and Save writes it out whole, so a
 * change outlives the process only once Save has succeeded. Load also records the folder that
 * FilePath builds on, so Save fails until Load has been given one. In the file each key maps to an
 * object with a single member named for the type, as in {"coins": {"int": 42}}, which keeps ints
 * and floats apart across a round trip.
 */
#include "engine/prefs/Prefs.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct State {
  std::string folder;
  // The transparent comparator lets find() take a string_view without building a std::string for
  // each lookup.
  std::map<std::string, Value, std::less<>> values;
  bool dirty = false;
};

State& s() {
  static State st;
  return st;
}

// Null both for an absent key and for one that holds another type, so the getters fall back to
// their default in either case and never convert. The pointer leads into the map: copy the value
// before anything changes the entry.
template <class T>
const T* Get(std::string_view key) {
  auto it = s().values.find(key);
  if (it == s().values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

// An existing entry may change type here: an int set over a string leaves an int.
void Set(std::string_view key, Value v) {
  auto it = s().values.find(key);
  if (it == s().values.end()) {
    s().values.emplace(std::string(key), std::move(v));
  } else {
    it->second = std::move(v);
  }
  s().dirty = true;
}

bool WriteAll(const std::string& path, const std::string& data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  // write() may take fewer bytes than it was given, so the loop goes on from where it stopped.
  while (written < data.size()) {
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // The data must reach the disk before Save renames the file, or a crash could leave the final
  // name on incomplete contents. close() stands first in the return so that it runs even after a
  // failed fsync.
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
int Prefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Get<int>(key);
  return v ? *v : defaultValue;
}
void Prefs::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("preferences: \"" + std::string(key) + "\" set to a float that is not finite; refused");
    return;
  }
  Set(key, value);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Get<float>(key);
  return v ? *v : defaultValue;
}
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Get<std::string>(key);
  return v ? *v : std::string(defaultValue);
}
bool Prefs::HasKey(std::string_view key) { return s().values.find(key) != s().values.end(); }
void Prefs::DeleteKey(std::string_view key) {
  auto it = s().values.find(key);
  if (it != s().values.end()) {
    s().values.erase(it);
    s().dirty = true;
  }
}
void Prefs::DeleteAll() {
  s().values.clear();
  s().dirty = true;
}

const std::string& Prefs::Folder() { return s().folder; }

std::string Prefs::FilePath() {
  if (s().folder.empty()) return {};
  return (std::filesystem::path(s().folder) / kFileName).string();
}

bool Prefs::Save() {
  std::string path = FilePath();
  if (path.empty()) {
    Log::Error("preferences: no persistent data folder; nothing saved");
    return false;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, value] : s().values) {
    if (auto* i = std::get_if<int>(&value)) {
      // The nested braces make a JSON object with one member, the shape Load insists on.
      doc[key] = {{"int", *i}};
    } else if (auto* f = std::get_if<float>(&value)) {
      doc[key] = {{"float", *f}};
    } else {
      doc[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  std::error_code ec;
  // The error code is not looked at here: if the folder can't be made, opening the temporary file
  // in it fails and is reported below.
  std::filesystem::create_directories(s().folder, ec);
  std::string tmp = path + ".tmp";
  if (!WriteAll(tmp, WriteJson(doc))) {
    Log::Error("preferences: could not write " + tmp);
    std::filesystem::remove(tmp, ec);
    return false;
  }
  // The temporary file sits in the same folder, so the rename stays on one filesystem and swaps
  // the file in a single step.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    Log::Error("preferences: could not replace " + path + ": " + ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  s().dirty = false;
  return true;
}

void Prefs::Load(const std::string& folder) {
  // The folder comes first because FilePath reads it, and the map is cleared before any early
  // return, so a missing or corrupt file leaves no values from an earlier Load.
  s().folder = folder;
  s().values.clear();
  s().dirty = false;
  std::string path = FilePath();
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::optional<nlohmann::json> doc = ParseJson(buffer.str());
  if (!doc || !doc->is_object()) {
    Log::Error("preferences: " + path + " is corrupt; starting with no preferences");
    return;
  }
  for (auto& [key, entry] : doc->items()) {
    if (!entry.is_object() || entry.size() != 1) continue;
    if (entry.contains("int") && entry["int"].is_number_integer()) {
      std::optional<int> number = JsonInteger<int>(entry["int"]);
      if (!number) {
        Log::Warning("preferences: \"" + key + "\" holds an integer past the range of int; dropped");
        continue;
      }
      s().values.emplace(key, *number);
    } else if (entry.contains("float") && entry["float"].is_number()) {
      // Read as a double so that the range is checked before narrowing: 1e39 exceeds FLT_MAX
      // (about 3.4e38) and is dropped. The negated comparison would turn away NaN too.
      const double number = entry["float"].get<double>();
      if (!(std::fabs(number) <= FLT_MAX)) {
        Log::Warning("preferences: \"" + key + "\" holds a number past the range of float; dropped");
        continue;
      }
      s().values.emplace(key, static_cast<float>(number));
    } else if (entry.contains("string") && entry["string"].is_string()) {
      s().values.emplace(key, entry["string"].get<std::string>());
    }
  }
}

}  // namespace engine
