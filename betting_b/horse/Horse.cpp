#include "betting_b/horse/Horse.h"

namespace betting_b::horse {

void SetUpModuleMain(ModuleMain& main, const HorseParts& parts) {
  main.moduleList.clear();
  for (const char* name : kModules) {
    ModuleFactory make;
    const std::string_view n(name);
    if (n == "Phase") {
      make = [parts] { return std::make_unique<Phase>(parts.context, parts.data, parts.playMusic); };
    } else if (n == "Bet") {
      make = [parts] { return std::make_unique<Bet>(parts.context, parts.data, parts.config, parts.records); };
    }
    main.moduleList.emplace_back(name, std::move(make));
  }
  main.oldVersionKey = "greedy_old_version";
  main.logsMinVersion = false;
  main.minForceUpdateVersion = [&data = parts.data] { return data.minForceUpdateVersion; };
}

}  // namespace betting_b::horse
