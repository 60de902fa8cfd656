#include "betting_a/common/Env.h"

#include "engine/core/Log.h"

namespace qel::betting_a {

EnvSettings& Env::settings() {
  static EnvSettings s;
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
  serviceURL = settings().scheme + "://" + host + apiPath_;
  engine::Log::Info(std::string("[Env] ") + name);
}

}  // namespace qel::betting_a
