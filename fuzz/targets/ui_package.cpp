// UI package descriptions as a bundle delivers them: parsed and checked, added to the
// registry, and every item created as an object (its children, controllers and transitions
// built), then the package removed again.
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();

  engine::ui::Package* package = nullptr;
  try {
    package = engine::ui::Package::AddFromJson(fuzz::Text(data, size));
  } catch (const engine::ui::PackageError&) {
    return 0;
  }
  for (const auto& item : package->design().items) {
    try {
      package->CreateObject(item.name);
    } catch (const engine::ui::PackageError&) {
    }
  }
  engine::ui::Package::RemoveAll();
  engine::ui::Toolkit::Reset();
  return 0;
}
