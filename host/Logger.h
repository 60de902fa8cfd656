#pragma once
// A logger that puts its context in front of every line: "[" context "] ", then the extra
// context words each followed by a blank.

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lumo {

class Logger {
 public:
  explicit Logger(std::string context);
  static Logger From(std::string context) { return Logger(std::move(context)); }

  void AddContext(const std::string& context);
  void ModifyContext(const std::string& context);
  void RemoveContext(const std::string& context);

  void Log(std::string_view val) const;
  void Warning(std::string_view val) const;
  // An info line "<prefix> Exception:", then an error line with the value's text.
  void Error(std::string_view val) const;
  void Error(const std::exception& val) const;
  void Error(std::exception_ptr val) const;

  const std::string& prefix() const { return prefix_; }

 private:
  void BuildPrefix();
  std::string context_;
  std::optional<std::vector<std::string>> extraContexts_;
  std::string prefix_;
};

}  // namespace Lumo
