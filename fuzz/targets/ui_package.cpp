// UI package descriptions as a bundle delivers them: parsed and checked, added to the
// registry, and every item created as an object (its children, controllers and transitions
// built), then the package removed again.
#include "engine/core/Log.h"
#include "engine/core/TestSupport.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    engine::Log::SetStderrSink(false);
    engine::test::ResetEngine();
    return true;
  }();
  (void)ready;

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
