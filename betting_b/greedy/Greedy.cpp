#include "betting_b/greedy/Greedy.h"

#include <string>

namespace betting_b::greedy {

void SetUpModuleMain(GameContext& context, ModuleMain& main, Data& data) {
  const Edition& edition = data.edition();
  main.moduleList.clear();
  for (const char* name : edition.modules) {
    ModuleFactory make;
    if (std::string_view(name) == "Phase") make = [&context, &data] { return std::make_unique<Phase>(context, data); };
    main.moduleList.emplace_back(name, std::move(make));
  }
  main.oldVersionKey = edition.oldVersionKey;
  main.logsMinVersion = edition.logsMinVersion;
  main.minForceUpdateVersion = [&data] { return data.minForceUpdateVersion; };
}

bool SetModule(ModuleMain& main, std::string_view name, ModuleFactory factory) {
  return main.setModule(name, std::move(factory));
}

}  // namespace betting_b::greedy
