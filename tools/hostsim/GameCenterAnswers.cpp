/*
 * Turns the answers file into a map from method name to reply text. Load reads the whole file and
 * hands it to Parse, which converts each answer once, so that Find is a plain lookup.
 */
#include "tools/hostsim/GameCenterAnswers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace hostsim {

GameCenterAnswers GameCenterAnswers::Parse(std::string_view json) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(std::string("not JSON: ") + e.what());
  }
  if (!doc.is_object()) throw std::runtime_error("not a JSON object of method names and answers");
  GameCenterAnswers answers;
  for (auto& [method, answer] : doc.items()) {
    answers.answers_[method] = answer.is_string() ? answer.get<std::string>() : answer.dump();
  }
  return answers;
}

GameCenterAnswers GameCenterAnswers::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return Parse(text.str());
  } catch (const std::runtime_error& e) {
    // Parse does not know the file, so its message gets the path in front; an empty file fails
    // here too, as not JSON.
    throw std::runtime_error(path + ": " + e.what());
  }
}

std::optional<std::string> GameCenterAnswers::Find(const std::string& method) const {
  auto it = answers_.find(method);
  if (it == answers_.end()) return std::nullopt;
  return it->second;
}

}  // namespace hostsim
