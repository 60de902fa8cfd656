#pragma once
// The boot scene's controller: on its first frame it warms the content caches with a few
// assets (nothing waits for them), switches multi-touch off, sets the UI toolkit up, reports
// the start of the login to the usage statistics one second later, and opens the login scene
// through the loading mask.

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AsyncOperationHandle.h"
#include "engine/core/Assets.h"
#include "engine/routine/Task.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class BootUpMgr : public GameBehaviour {
 public:
  static constexpr const char* kLoginScene = "Scenes/login";
  static constexpr double kStatisticsDelayMs = 1000.0;

  // How often the delayed statistics step has run in this process (it outlives the scene).
  static inline int loginReports = 0;

 protected:
  void Start() override;

 private:
  static engine::Task<> ReportLogin();

  std::vector<engine::AsyncOperationHandle<nlohmann::json>> moulds_;
  engine::AsyncOperationHandle<engine::Bytes> clip_;
};

}  // namespace XGame
