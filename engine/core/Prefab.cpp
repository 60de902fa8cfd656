/*
 * Turns JSON documents and live objects into object trees. Both ways work between
 * World::BeginConstruction and EndConstruction: objects, components and value fields come first,
 * reference fields are filled in once the whole tree stands, and then the construction is closed.
 * Build does this for documents through Fill and a TemplateReferences scope, the live-object
 * Instantiate through CopyTree and a CopiedTree. On an exception either one closes the
 * construction, destroys the partial tree and rethrows.
 */
#include "engine/core/Prefab.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PrefabReferences.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using nlohmann::json;

// A missing position means the origin and a missing rotation the identity; "rotation" wins when
// "euler" is there too. Scale is set as local even for world placement.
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
    // Outside the try below: a value that is not a boolean throws out of Build, which discards the
    // whole tree.
    if (cdoc.contains("enabled")) c->SetEnabled(cdoc["enabled"].get<bool>());
    if (!cdoc.contains("fields")) continue;
    for (auto& [field, value] : cdoc["fields"].items()) {
      const ComponentRegistry::Field* f = type->FindField(field);
      if (!f) {
        Log::Warning("component " + typeName + " has no field '" + field + "'");
        continue;
      }
      // The node it names may come later in the document, so the field waits for Resolve. Defer
      // keeps a pointer to `value`, so the document must stay alive and unchanged until then.
      if (f->isReference()) {
        detail::TemplateReferences::Current()->Defer(c, *f, value, typeName + "." + field + " on '" + go->name() + "'");
        continue;
      }
      // A value the field cannot take costs just this field; the ones after it are still set.
      try {
        f->set(*c, value);
      } catch (const std::exception& e) {
        Log::Error("field " + typeName + "." + field + " on '" + go->name() + "': " + e.what());
      }
    }
  }
}

// An object's own members: everything but its children and its "active".
void FillOwn(GameObject* go, const json& doc, bool worldPlacement) {
  if (auto layer = doc.find("layer"); layer != doc.end()) {
    std::optional<int> value = JsonInteger<int>(*layer);
    if (!value) throw std::invalid_argument("object document: \"layer\" is not an integer of int's range");
    go->layer = *value;
  }
  go->tag = doc.value("tag", std::string("Untagged"));
  ApplyPlacement(go, doc, worldPlacement);
  AddComponents(go, doc);
}

// Builds `go` from `doc` and its children after it, depth first in document order; each
// object's "active" is applied once its subtree is built. The objects whose children are not
// all built yet are kept in a list of their own, so no depth of the tree deepens the stack.
void Fill(GameObject* go, const json& doc, bool worldPlacement) {
  struct Open {
    GameObject* go;
    const json* doc;
    const json* children;  // null when it has none
    json::const_iterator next;
  };
  std::vector<Open> open;
  auto enter = [&open](GameObject* object, const json& d, bool world) {
    FillOwn(object, d, world);
    auto children = d.find("children");
    if (children == d.end()) {
      open.push_back({object, &d, nullptr, {}});
    } else {
      open.push_back({object, &d, &*children, children->cbegin()});
    }
  };
  enter(go, doc, worldPlacement);
  // For A with children B and D, and C under B, objects are filled in the order A, B, C, D and
  // their "active" is applied in the order C, B, D, A.
  while (!open.empty()) {
    Open& top = open.back();
    if (top.children && top.next != top.children->cend()) {
      // Advanced before enter, whose push_back may reallocate the list and leave `top` dangling;
      // `child` refers into the document and stays valid.
      const json& child = *top.next++;
      if (!child.is_object()) throw std::invalid_argument("object document: a child is not an object");
      enter(GameObject::Create(child.value("name", "GameObject"), top.go), child, false);  // `top` moves
      continue;
    }
    if (top.doc->contains("active")) top.go->SetActive((*top.doc)["active"].get<bool>());
    open.pop_back();
  }
}

// `parent` counts only when `scene` is null. The checks come before BeginConstruction, so a
// refused document leaves nothing to undo.
GameObject* Build(const json& doc, GameObject* parent, Scene* scene, bool world, bool clone) {
  if (!doc.is_object()) throw std::invalid_argument("object document: expected a JSON object");
  if (!WithinJsonDepth(doc)) {
    throw std::invalid_argument("object document: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  World::BeginConstruction();
  GameObject* root = nullptr;
  detail::TemplateReferences references;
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
  // Components wake as the construction closes, and their code may destroy the root. The result is
  // therefore read back through the Ref, not from the raw pointer, and callers must allow for
  // null.
  Ref<GameObject> ref(root);
  World::EndConstruction(root);
  return ref.get();
}

void CopyTree(const GameObject* from, GameObject* to, detail::CopiedTree& copied) {
  copied.map.Add(from, to);
  to->layer = from->layer;
  to->tag = from->tag;
  to->hideFlags = from->hideFlags;
  to->transform().SetLocalPosition(from->transform().localPosition());
  to->transform().SetLocalRotation(from->transform().localRotation());
  to->transform().SetLocalScale(from->transform().localScale());
  for (auto& c : from->components()) {
    const Component& component = *c;
    // typeid through a reference gives the component's dynamic type, which is what the lookup
    // needs.
    const ComponentRegistry::Type* type = ComponentRegistry::Find(std::type_index(typeid(component)));
    if (!type) {
      Log::Warning("Instantiate: component on '" + from->name() +
                   "' is of an unregistered type and is not copied");
      continue;
    }
    Component* copy = type->add(*to);
    // Components are mapped as well as objects, so that a Ref to a component inside the subtree
    // finds its copy.
    copied.map.Add(c.get(), copy);
    copied.components.push_back({copy, c.get(), type});
    copy->SetEnabled(c->enabled());
    for (auto& [name, field] : type->fields) {
      // References wait for CopyReferences: their targets may sit in a part of the tree that is
      // not copied yet.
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
    detail::CopiedTree copied;
    CopyTree(original, copy, copied);
    copied.CopyReferences();
    // CopyTree has set the original's local placement; position and rotation are now overridden
    // with the world values, while scale stays the local one.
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
