#pragma once
// The server environments of a family-A game: the host's environment code chooses
// production ("1"), development ("dev", served by the staging host) or stage (anything else),
// and with it the base URL of the game's JSON API: scheme, host and the game's API folder.

#include <string>

namespace qel::betting_a {

// Where the game servers are; the same for the three games. Deployment settings: a
// deployment (or the host simulator's demo) can point both hosts at one origin with the
// environment variable TREVIK_FAMA_API_ORIGIN ("http://127.0.0.1:8080").
struct EnvSettings {
  std::string scheme = "https";
  std::string productionHost = "game-api.lumo.live";
  std::string stagingHost = "game-api-stage.lumo.live";
};

class Env {
 public:
  enum class Kind { None, Production, Stage, Development };

  explicit Env(std::string apiPath) : apiPath_(std::move(apiPath)) {}

  static EnvSettings& settings();
  // The defaults with the environment's origin, when it names one ("scheme://host[:port]").
  static EnvSettings FromEnvironment();

  // The base URL, ending in "/"; empty until an environment is chosen.
  std::string serviceURL;
  Kind kind = Kind::None;

  // Chooses by the host's code (exact comparison).
  void InitEnv(const std::string& e);
  void InitProd();
  void InitStage();
  void InitDev();

 private:
  void Set(Kind kind, const std::string& host, const char* name);
  std::string apiPath_;
};

}  // namespace qel::betting_a
