/*
 * Connects rows of the generated UI table to the two generic view classes, GenComponent and
 * GenButton. BindAll must run before the views are created, since each factory hands its row to
 * the new object, which looks up its fields by it. CtrlOf and TransOf accept either class, and a
 * null or other node gives null.
 */
#include "betting_a/common/GenComponent.h"

#include <set>

namespace qel::betting_a {

engine::ui::Controller* CtrlOf(engine::ui::Node* owner, const std::string& name) {
  if (auto* c = dynamic_cast<GenComponent*>(owner)) return c->Ctrl(name);
  if (auto* b = dynamic_cast<GenButton*>(owner)) return b->Ctrl(name);
  return nullptr;
}

engine::ui::Transition* TransOf(engine::ui::Node* owner, const std::string& name) {
  if (auto* c = dynamic_cast<GenComponent*>(owner)) return c->Trans(name);
  if (auto* b = dynamic_cast<GenButton*>(owner)) return b->Trans(name);
  return nullptr;
}

void BindAll(GameKind kind) {
  const UiTable& table = UiTableOf(kind);
  for (const auto& cls : table.classes) {
    // The factory keeps this pointer, so the table's rows must stay in place while views are
    // created.
    const UiClass* row = &cls;
    if (row->button) {
      engine::ui::ObjectFactory::SetExtension(table.Url(*row), [row] { return std::make_shared<GenButton>(row); });
    } else {
      engine::ui::ObjectFactory::SetExtension(table.Url(*row), [row] { return std::make_shared<GenComponent>(row); });
    }
  }
}

size_t BindCount(GameKind kind) {
  std::set<std::string> urls;
  const UiTable& table = UiTableOf(kind);
  for (const auto& cls : table.classes) urls.insert(table.Url(cls));
  return urls.size();
}

engine::ui::NodePtr CreateInstance(const std::string& packageName, const std::string& component) {
  return engine::ui::Package::CreateObject(packageName, component);
}

}  // namespace qel::betting_a
