#include "engine/core/Prefab.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using nlohmann::json;

// The reference fields of the template being built: they wait until its whole tree is
// there, then resolve against it before anything wakes.
class TemplateReferences : public ReferenceScope {
 public:
  TemplateReferences() : outer_(current_) { current_ = this; }
  ~TemplateReferences() override { current_ = outer_; }
  TemplateReferences(const TemplateReferences&) = delete;
  TemplateReferences& operator=(const TemplateReferences&) = delete;

  static TemplateReferences* Current() { return current_; }

  void Defer(Component* component, const ComponentRegistry::Field& field, const json& value, std::string where) {
    pending_.push_back({Ref<Component>(component), &field, &value, std::move(where)});
  }

  void Resolve(GameObject* root) {
    root_ = root;
    for (const Pending& p : pending_) {
      Component* c = p.component.get();
      if (!c) continue;
      where_ = &p.where;
      p.field->resolve(*c, *p.value, *this);
    }
    where_ = nullptr;
  }

  GameObject* FindNode(std::string_view path) const override {
    if (!root_) return nullptr;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return root_;
    Transform* t = root_->transform().Find(path);
    return t ? t->gameObject() : nullptr;
  }

  Component* FindComponent(std::string_view path, std::string_view typeName) const override {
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

  void Report(const std::string& problem) const override {
    Log::Error("template reference " + (where_ ? *where_ : std::string("?")) + ": " + problem +
               "; the field is left empty");
  }

 private:
  struct Pending {
    Ref<Component> component;
    const ComponentRegistry::Field* field;
    const json* value;
    std::string where;  // "Type.field on 'object'"
  };
  static inline TemplateReferences* current_ = nullptr;
  TemplateReferences* outer_;
  std::vector<Pending> pending_;
  GameObject* root_ = nullptr;
  const std::string* where_ = nullptr;
};

// A live copy of a subtree: its originals and copies, and the copied components whose
// reference fields are set once the whole subtree is copied.
struct CopiedTree {
  struct Copied {
    Component* copy;
    const Component* original;
    const ComponentRegistry::Type* type;
  };
  ObjectMapping map;
  std::vector<Copied> components;

  void CopyReferences() const {
    for (const Copied& c : components) {
      for (auto& [name, field] : c.type->fields) {
        if (field.isReference()) field.copyReference(*c.copy, *c.original, map);
      }
    }
  }
};

void ApplyPlacement(GameObject* go, const json& doc, bool world) {
  Transform& t = go->transform();
  glm::vec3 pos = doc.contains("position") ? doc["position"].get<glm::vec3>() : glm::vec3(0.0f);
  glm::quat rot(1, 0, 0, 0);
  if (doc.contains("rotation")) {
    rot = doc["rotation"].get<glm::quat>();
  } else if (doc.contains("euler")) {
    rot = QuaternionFromEuler(doc["euler"].get<glm::vec3>());
  }
  if (world) {
    t.SetPosition(pos);
    t.SetRotation(rot);
  } else {
    t.SetLocalPosition(pos);
    t.SetLocalRotation(rot);
  }
  if (doc.contains("scale")) t.SetLocalScale(doc["scale"].get<glm::vec3>());
}

void AddComponents(GameObject* go, const json& doc) {
  if (!doc.contains("components")) return;
  for (const json& cdoc : doc["components"]) {
    std::string typeName = cdoc.value("type", "");
    const ComponentRegistry::Type* type = ComponentRegistry::Find(typeName);
    if (!type) {
      Log::Error("The referenced component type '" + typeName + "' on object '" + go->name() +
                 "' is not registered; the component is skipped");
      continue;
    }
    Component* c = type->add(*go);
    if (cdoc.contains("enabled")) c->SetEnabled(cdoc["enabled"].get<bool>());
    if (!cdoc.contains("fields")) continue;
    for (auto& [field, value] : cdoc["fields"].items()) {
      const ComponentRegistry::Field* f = type->FindField(field);
      if (!f) {
        Log::Warning("component " + typeName + " has no field '" + field + "'");
        continue;
      }
      if (f->isReference()) {
        TemplateReferences::Current()->Defer(c, *f, value, typeName + "." + field + " on '" + go->name() + "'");
        continue;
      }
      try {
        f->set(*c, value);
      } catch (const std::exception& e) {
        Log::Error("field " + typeName + "." + field + " on '" + go->name() + "': " + e.what());
      }
    }
  }
}

void Fill(GameObject* go, const json& doc, bool worldPlacement);

void BuildChildren(GameObject* go, const json& doc) {
  if (!doc.contains("children")) return;
  for (const json& child : doc["children"]) {
    if (!child.is_object()) throw std::invalid_argument("object document: a child is not an object");
    GameObject* c = GameObject::Create(child.value("name", "GameObject"), go);
    Fill(c, child, false);
  }
}

void Fill(GameObject* go, const json& doc, bool worldPlacement) {
  go->layer = doc.value("layer", 0);
  go->tag = doc.value("tag", std::string("Untagged"));
  ApplyPlacement(go, doc, worldPlacement);
  AddComponents(go, doc);
  BuildChildren(go, doc);
  if (doc.contains("active")) go->SetActive(doc["active"].get<bool>());
}

GameObject* Build(const json& doc, GameObject* parent, Scene* scene, bool world, bool clone) {
  if (!doc.is_object()) throw std::invalid_argument("object document: expected a JSON object");
  World::BeginConstruction();
  GameObject* root = nullptr;
  TemplateReferences references;
  try {
    std::string name = doc.value("name", std::string("GameObject"));
    if (clone) name += "(Clone)";
    root = scene ? GameObject::CreateIn(*scene, name) : GameObject::Create(name, parent);
    Fill(root, doc, world);
    references.Resolve(root);
  } catch (...) {
    World::EndConstruction(nullptr);
    if (root) World::DestroyImmediate(root);
    throw;
  }
  Ref<GameObject> ref(root);
  World::EndConstruction(root);
  return ref.get();
}

void CopyTree(const GameObject* from, GameObject* to, CopiedTree& copied) {
  copied.map.Add(from, to);
  to->layer = from->layer;
  to->tag = from->tag;
  to->hideFlags = from->hideFlags;
  to->transform().SetLocalPosition(from->transform().localPosition());
  to->transform().SetLocalRotation(from->transform().localRotation());
  to->transform().SetLocalScale(from->transform().localScale());
  for (auto& c : from->components()) {
    const ComponentRegistry::Type* type = ComponentRegistry::Find(std::type_index(typeid(*c)));
    if (!type) {
      Log::Warning("Instantiate: component on '" + from->name() +
                   "' is of an unregistered type and is not copied");
      continue;
    }
    Component* copy = type->add(*to);
    copied.map.Add(c.get(), copy);
    copied.components.push_back({copy, c.get(), type});
    copy->SetEnabled(c->enabled());
    for (auto& [name, field] : type->fields) {
      if (!field.isReference()) field.set(*copy, field.get(*c));
    }
  }
  for (auto& child : from->children()) {
    GameObject* c = GameObject::Create(child->name(), to);
    CopyTree(child.get(), c, copied);
  }
  to->SetActive(from->activeSelf());
}

}  // namespace

GameObject* Instantiate(const json& document, GameObject* parent, bool worldSpace) {
  return Build(document, parent, nullptr, worldSpace, true);
}

GameObject* BuildInScene(const json& document, Scene scene) {
  return Build(document, nullptr, &scene, false, false);
}

GameObject* Instantiate(GameObject* original, GameObject* parent, bool worldPositionStays) {
  if (!original) throw std::invalid_argument("Instantiate: the object to copy is null");
  World::BeginConstruction();
  GameObject* copy = nullptr;
  try {
    copy = GameObject::Create(original->name() + "(Clone)", parent);
    CopiedTree copied;
    CopyTree(original, copy, copied);
    copied.CopyReferences();
    if (worldPositionStays) {
      copy->transform().SetPosition(original->transform().position());
      copy->transform().SetRotation(original->transform().rotation());
    }
  } catch (...) {
    World::EndConstruction(nullptr);
    if (copy) World::DestroyImmediate(copy);
    throw;
  }
  Ref<GameObject> ref(copy);
  World::EndConstruction(copy);
  return ref.get();
}

}  // namespace engine
