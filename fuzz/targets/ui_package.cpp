// UI package descriptions as a bundle delivers them: parsed and checked, added to the
// registry, and every item created as an object (its children, controllers and transitions
// built), put on the stage with its transitions playing and each list holding a few items of
// its own, and run for some frames as a screen runs; then the package removed again. A
// description whose building or frames take more time or memory than its size gives is found
// by the fuzzer's time-out and memory limit.
#include <vector>

#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

namespace {

// What a screen does with a built object: its transitions play (for ever, as a looping one
// does) and each list of it shows a few items.
void Use(const engine::ui::NodePtr& object) {
  std::vector<engine::ui::Component*> open;
  if (auto* c = object->TryAs<engine::ui::Component>()) open.push_back(c);
  while (!open.empty()) {
    engine::ui::Component* c = open.back();
    open.pop_back();
    for (int i = 0; engine::ui::Transition* t = c->GetTransitionAt(i); ++i) t->Play({}, 0);
    if (auto* list = c->TryAs<engine::ui::List>()) list->SetNumItems(3);
    for (const auto& child : c->children()) {
      if (auto* inner = child->TryAs<engine::ui::Component>()) open.push_back(inner);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();

  engine::ui::Package* package = nullptr;
  try {
    package = engine::ui::Package::AddFromJson(fuzz::Text(data, size));
  } catch (const engine::ui::PackageError&) {
    return 0;
  }
  for (const auto& item : package->design().items) {
    engine::ui::NodePtr object;
    try {
      object = package->CreateObject(item.name);
    } catch (const engine::ui::PackageError&) {
      continue;  // refused with the reason, as the game's screen hears it
    }
    if (!object) continue;
    engine::ui::Root::Instance()->AddChild(object);
    try {
      Use(object);
    } catch (const engine::ui::PackageError&) {
      // a list item that cannot be built
    }
    engine::test::RunFrames(4, 0.125);
    engine::test::RunFrames(1, 30.0);  // a long stall, as after the app comes back
    object->RemoveFromParent();
    object->Dispose();
  }
  engine::ui::Package::RemoveAll();
  engine::ui::Toolkit::Reset();
  return 0;
}
