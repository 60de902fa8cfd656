#pragma once
// The reference fields of templates and live copies (References.h), as Prefab.cpp builds
// them: a template's wait until its whole tree is there and then resolve against it; a
// copy's are set from the originals once the whole subtree is copied.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"

namespace engine::detail {

// The reference fields of the template being built (main thread; a build started while
// another one runs stacks on it).
class TemplateReferences : public ReferenceScope {
 public:
  TemplateReferences();
  ~TemplateReferences() override;
  TemplateReferences(const TemplateReferences&) = delete;
  TemplateReferences& operator=(const TemplateReferences&) = delete;

  static TemplateReferences* Current();

  // `where` names the field for messages: "Type.field on 'object'".
  void Defer(Component* component, const ComponentRegistry::Field& field, const nlohmann::json& value,
             std::string where);
  // Resolves what was deferred against the tree under `root`.
  void Resolve(GameObject* root);

  GameObject* FindNode(std::string_view path) const override;
  Component* FindComponent(std::string_view path, std::string_view typeName) const override;
  void Report(const std::string& problem) const override;

 private:
  struct Pending {
    Ref<Component> component;
    const ComponentRegistry::Field* field;
    const nlohmann::json* value;
    std::string where;
  };
  TemplateReferences* outer_;
  std::vector<Pending> pending_;
  GameObject* root_ = nullptr;
  const std::string* where_ = nullptr;
};

// A live copy of a subtree: its originals and copies, and the copied components.
struct CopiedTree {
  struct Copied {
    Component* copy;
    const Component* original;
    const ComponentRegistry::Type* type;
  };
  ObjectMapping map;
  std::vector<Copied> components;

  // Sets the reference fields of the copies: into the subtree at the copies, else as they were.
  void CopyReferences() const;
};

}  // namespace engine::detail
