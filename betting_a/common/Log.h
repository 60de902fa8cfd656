#pragma once
// The family-A debug log: lines reach the engine log only once debug logging is switched on
// (setDeBug), and stay on for the life of the process. A line is each value's text followed
// by three blanks; an absent value adds only the blanks. Credentials are masked in every line
// (MaskSecrets).
//
//   game.log().log("[AddManager]", "LoadUiAsset", path);   // "[AddManager]   LoadUiAsset   x   "

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "betting_a/common/Record.h"
#include "engine/core/Json.h"

namespace qel::betting_a {

class Log {
 public:
  // `infoSuffix` ends every information line (roulette writes its game name there).
  explicit Log(std::string infoSuffix = {}) : infoSuffix_(std::move(infoSuffix)) {}

  void setDeBug() { isDeBug_ = true; }
  bool isDeBug() const { return isDeBug_; }

  template <class... V>
  void log(const V&... values) {
    if (!isDeBug_) return;
    std::string line;
    (Append(line, values), ...);
    Write(false, line + infoSuffix_);
  }
  template <class... V>
  void logWarning(const V&... values) {
    if (!isDeBug_) return;
    std::string line;
    (Append(line, values), ...);
    Write(true, line);
  }

  // The text form of one value.
  static std::string Text(std::string_view s) { return std::string(s); }
  static std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
  static std::string Text(std::nullptr_t) { return {}; }
  static std::string Text(bool b) { return b ? "True" : "False"; }
  static std::string Text(const Json& j) { return j.is_string() ? j.get<std::string>() : engine::WriteJson(j); }
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  static std::string Text(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }
  template <class T>
  static std::string Text(const std::optional<T>& v) {
    return v ? Text(*v) : std::string();
  }
  template <class T>
    requires Record<T>
  static std::string Text(const T& record) {
    return engine::WriteJson(ToJson(record));
  }
  static std::string Text(const std::string& s) { return s; }

 private:
  template <class V>
  static void Append(std::string& line, const V& value) {
    line += Text(value);
    line += "   ";
  }
  static void Write(bool warning, const std::string& line);

  std::string infoSuffix_;
  bool isDeBug_ = false;
};

}  // namespace qel::betting_a
