/*
 * Holds reference fields back until their targets exist. While a template is built, Defer queues
 * the fields it is handed; Resolve then sets root_ and has each field resolve itself, with this
 * object as the scope that finds nodes and components and reports problems. CopyReferences does
 * the matching job for live copies, from an ObjectMapping.
 */
#include "engine/core/PrefabReferences.h"

#include "engine/core/Log.h"

namespace engine::detail {
namespace {
TemplateReferences* g_current = nullptr;
}  // namespace

// Scopes form a stack through outer_, so they must end in the reverse order of their making, as
// locals of nested builds do.
TemplateReferences::TemplateReferences() : outer_(g_current) { g_current = this; }
TemplateReferences::~TemplateReferences() { g_current = outer_; }
TemplateReferences* TemplateReferences::Current() { return g_current; }

void TemplateReferences::Defer(Component* component, const ComponentRegistry::Field& field,
                               const nlohmann::json& value, std::string where) {
  // Only pointers to the field and the value are kept; both must outlive Resolve.
  pending_.push_back({Ref<Component>(component), &field, &value, std::move(where)});
}

void TemplateReferences::Resolve(GameObject* root) {
  root_ = root;
  for (const Pending& p : pending_) {
    Component* c = p.component.get();
    if (!c) continue;
    // Lets Report name the field at hand; it points into pending_, so it is cleared after the
    // loop.
    where_ = &p.where;
    p.field->resolve(*c, *p.value, *this);
  }
  where_ = nullptr;
}

GameObject* TemplateReferences::FindNode(std::string_view path) const {
  if (!root_) return nullptr;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // Both "" and "/" end here, while "/Armature" is looked up as "Armature".
  if (path.empty()) return root_;
  Transform* t = root_->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

Component* TemplateReferences::FindComponent(std::string_view path, std::string_view typeName) const {
  GameObject* node = FindNode(path);
  if (!node) {
    Report("no node at '" + std::string(path) + "'");
    return nullptr;
  }
  const ComponentRegistry::Type* type = ComponentRegistry::Find(typeName);
  if (!type) {
    Report("the component type '" + std::string(typeName) + "' is not registered");
    return nullptr;
  }
  for (const auto& c : node->components()) {
    if (type->is(*c)) return c.get();
  }
  Report("no " + std::string(typeName) + " on the node at '" + std::string(path) + "'");
  return nullptr;
}

void TemplateReferences::Report(const std::string& problem) const {
  Log::Error("template reference " + (where_ ? *where_ : std::string("?")) + ": " + problem +
             "; the field is left empty");
}

void CopiedTree::CopyReferences() const {
  for (const Copied& c : components) {
    for (auto& [name, field] : c.type->fields) {
      if (field.isReference()) field.copyReference(*c.copy, *c.original, map);
    }
  }
}

}  // namespace engine::detail
