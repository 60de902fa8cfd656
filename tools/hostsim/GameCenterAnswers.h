#pragma once
// The host's side of the game-center method protocol: for each method name, the text that the
// host calls back with, under the request's callback name.
//
// The answers file is one JSON object from method name to answer. A string answer is the
// text itself, sent as it stands; any other JSON value is sent as its compact JSON text:
//   {"getGameConfigs": {"env": "dev", "lang": "en"}, "getCode": {"code": "demo-code"}}

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hostsim {

class GameCenterAnswers {
 public:
  GameCenterAnswers() = default;

  // Throws std::runtime_error naming the fault.
  static GameCenterAnswers Parse(std::string_view json);
  static GameCenterAnswers Load(const std::string& path);

  // The answer to `method`, or nothing when the file has none.
  std::optional<std::string> Find(const std::string& method) const;
  size_t size() const { return answers_.size(); }

 private:
  std::map<std::string, std::string> answers_;
};

}  // namespace hostsim
