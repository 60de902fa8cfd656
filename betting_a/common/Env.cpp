/*
 * Works out the base URL of the game's API from the chosen environment and the shared host
 * settings. Those are read from the process environment once, on first use, so a later change of
 * the variable has no effect.
 */
#include "betting_a/common/Env.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace qel::betting_a {

EnvSettings Env::FromEnvironment() {
  EnvSettings s;
  const char* origin = std::getenv("TREVIK_FAMA_API_ORIGIN");
  if (!origin || !*origin) return s;
  std::string text(origin);
  size_t sep = text.find("://");
  // With the scheme "http" sep is 4 and the host starts at 7. Trailing slashes are dropped next; a
  // slash still left means a path, and the defaults are kept.
  std::string host = sep == std::string::npos ? "" : text.substr(sep + 3);
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (sep == std::string::npos || sep == 0 || host.empty() || host.find('/') != std::string::npos) {
    engine::Log::Warning("[Env] TREVIK_FAMA_API_ORIGIN is not an origin: " + text);
    return s;
  }
  s.scheme = text.substr(0, sep);
  s.productionHost = s.stagingHost = host;
  return s;
}

EnvSettings& Env::settings() {
  static EnvSettings s = FromEnvironment();
  return s;
}

void Env::InitEnv(const std::string& e) {
  if (e == "1") {
    InitProd();
  } else if (e == "dev") {
    InitDev();
  } else {
    InitStage();
  }
}

void Env::InitProd() { Set(Kind::Production, settings().productionHost, "production"); }
void Env::InitStage() { Set(Kind::Stage, settings().stagingHost, "stage"); }
void Env::InitDev() { Set(Kind::Development, settings().stagingHost, "development"); }

void Env::Set(Kind k, const std::string& host, const char* name) {
  kind = k;
  // Joined without a separator, so apiPath_ must bring its own leading slash.
  serviceURL = settings().scheme + "://" + host + apiPath_;
  engine::Log::Info(std::string("[Env] ") + name);
}

}  // namespace qel::betting_a
