/*
 * Carries out the scene-object helpers that need no template. Functions that must have an object
 * go through RequireObject, which raises; the tolerant ones test the reference's get() and then do
 * nothing or return a fallback. The four set_layer_recursively overloads converge: a component
 * leads to its object, a name to a number, and SetLayer checks that number once before
 * SetLayerDown walks the subtree. The renderer functions build a new property set per call and
 * pass it to the renderer if one is found.
 */
#include "ludo/toolkit/u_hierarchy_helper.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleEmitter.h"

namespace Tessaro::TrevikGame {
namespace {

using engine::GameObject;
using engine::RequireObject;

// The first component of the type on the active objects under go, depth first.
engine::Component* FirstInSubtree(const GameObject& go, const engine::ComponentRegistry::Type& type) {
  // The components of go itself are not examined; the caller does that first.
  for (const auto& child : go.children()) {
    // An inactive child is skipped together with everything below it.
    if (!child->activeInHierarchy()) continue;
    for (const auto& c : child->components()) {
      if (type.is(*c)) return c.get();
    }
    // A child's subtree is searched to the bottom before its next sibling, so a match on a
    // grandchild under the first child wins over one on the second child.
    if (engine::Component* found = FirstInSubtree(*child, type)) return found;
  }
  return nullptr;
}

// Does no range check, so it must be reached through SetLayer. Inactive descendants are changed
// too.
void SetLayerDown(GameObject& go, int layer) {
  go.layer = layer;
  for (const auto& child : go.children()) SetLayerDown(*child, layer);
}

void SetLayer(GameObject& go, int layer, std::string_view asked) {
  // The check comes before the first write, so a refused layer leaves the whole subtree as it was.
  // The -1 of an unknown name ends here.
  if (layer < 0 || layer >= engine::Layers::kCount) {
    engine::Log::Error("set_layer_recursively: '" + go.name() + "' keeps its layer; " + std::string(asked) +
                       " is no layer");
    return;
  }
  SetLayerDown(go, layer);
}

template <class R>
void SetProperties(R* renderer, const engine::PropertySet& properties) {
  if (renderer) renderer->SetPropertySet(properties);
}

// Folds two absences into one null, no object and no such component, which SetProperties then
// ignores.
template <class R>
R* RendererOf(const u_hierarchy_helper::NodeRef& placement) {
  GameObject* go = placement.get();
  return go ? go->GetComponent<R>() : nullptr;
}

}  // namespace

void u_hierarchy_helper::set_object_name(const engine::Ref<engine::Object>& object, std::string name) {
  RequireObject(object, "set_object_name").SetName(std::move(name));
}

GameObject* u_hierarchy_helper::create_scenenode() { return GameObject::Create("New Object"); }

GameObject* u_hierarchy_helper::create_immortal_scenenode() {
  GameObject* go = create_scenenode();
  engine::World::DontDestroyOnLoad(go);
  return go;
}

GameObject* u_hierarchy_helper::create_child_in_same_layer(const NodeRef& parent, std::string name) {
  GameObject* go = GameObject::Create(std::move(name));
  // Without a parent the new object stays a root and keeps the layer it was created with.
  if (GameObject* p = parent.get()) {
    go->SetParent(p, true);
    go->layer = p->layer;
  }
  return go;
}

void u_hierarchy_helper::make_zero_in_world(const NodeRef& object) {
  engine::Transform& t = RequireObject(object, "make_zero_in_world").transform();
  // Only the local scale is set, so under a parent scaled by 2 the object still appears at twice
  // its size.
  t.SetLocalScale(glm::vec3(1));
  // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
  t.SetRotation(glm::quat(1, 0, 0, 0));
  t.SetPosition(glm::vec3(0));
}

void u_hierarchy_helper::make_zero_in_local(const NodeRef& object) {
  engine::Transform& t = RequireObject(object, "make_zero_in_local").transform();
  t.SetLocalScale(glm::vec3(1));
  t.SetLocalRotation(glm::quat(1, 0, 0, 0));
  t.SetLocalPosition(glm::vec3(0));
}

void u_hierarchy_helper::replace_object(const NodeRef& src, const NodeRef& dst) {
  GameObject& from = RequireObject(src, "replace_object");
  GameObject& to = RequireObject(dst, "replace_object");
  // The parent must be set before the local values are copied: they mean the same placement only
  // under the same parent, and the attachment itself keeps dst's old world placement.
  if (GameObject* parent = from.parent()) to.SetParent(parent, true);
  const engine::Transform& a = from.transform();
  engine::Transform& b = to.transform();
  b.SetLocalScale(a.localScale());
  b.SetLocalRotation(a.localRotation());
  b.SetLocalPosition(a.localPosition());
  to.layer = from.layer;
  // Comes last because a refers to src's transform. Children of src are not handed over to dst.
  engine::World::Destroy(&from);
}

void u_hierarchy_helper::destroy_scenenode(const NodeRef& object) {
  if (GameObject* go = object.get()) engine::World::Destroy(go);
}
void u_hierarchy_helper::destroy_trevik_object(const engine::Ref<engine::Object>& object) {
  if (engine::Object* o = object.get()) engine::World::Destroy(o);
}
void u_hierarchy_helper::destroy_component(const ComponentRef& component) {
  if (engine::Component* c = component.get()) engine::World::Destroy(c);
}

void u_hierarchy_helper::destroy_child_scenenode(const NodeRef& root) {
  GameObject* go = root.get();
  if (!go) return;
  // The pointers are copied out first, because destroying a child at once alters the list that a
  // loop over children() would be walking.
  std::vector<GameObject*> children;
  children.reserve(go->children().size());
  for (const auto& child : go->children()) children.push_back(child.get());
  for (GameObject* child : children) engine::World::DestroyImmediate(child);
}

// A missing start object raises, while a path that leads nowhere only gives null.
GameObject* u_hierarchy_helper::find_child_object(const NodeRef& object, std::string_view path) {
  engine::Transform* found = RequireObject(object, "find_child_object").transform().Find(path);
  return found ? found->gameObject() : nullptr;
}

engine::Component* u_hierarchy_helper::find_first_child_component(const NodeRef& placement, std::string_view typeName) {
  const GameObject& go = RequireObject(placement, "find_first_child_component");
  const auto* type = engine::ComponentRegistry::Find(typeName);
  if (!type) return nullptr;
  // The object's own components count even when it is inactive; the active test applies only to
  // the search below it.
  for (const auto& c : go.components()) {
    if (type->is(*c)) return c.get();
  }
  // Under an inactive object no descendant is active in the hierarchy, so the walk could find
  // nothing.
  return go.activeInHierarchy() ? FirstInSubtree(go, *type) : nullptr;
}

engine::Camera* u_hierarchy_helper::find_main_camera() { return engine::Camera::main(); }

void u_hierarchy_helper::set_layer_recursively(const NodeRef& object, int layer) {
  SetLayer(RequireObject(object, "set_layer_recursively"), layer, "layer " + std::to_string(layer));
}
void u_hierarchy_helper::set_layer_recursively(const NodeRef& object, std::string_view layerName) {
  // The name is passed on as text so that the log shows the word asked for and not just -1.
  SetLayer(RequireObject(object, "set_layer_recursively"), to_layer(layerName),
           "the name '" + std::string(layerName) + "'");
}
void u_hierarchy_helper::set_layer_recursively(const ComponentRef& component, int layer) {
  set_layer_recursively(RequireObject(component, "set_layer_recursively").gameObject(), layer);
}
void u_hierarchy_helper::set_layer_recursively(const ComponentRef& component, std::string_view layerName) {
  set_layer_recursively(RequireObject(component, "set_layer_recursively").gameObject(), layerName);
}

int u_hierarchy_helper::to_layer(std::string_view layerName) { return engine::Layers::NameToLayer(layerName); }

// A layer 5 gives 32. For an unknown name, -1 AND 31 is 31, so the result is the sign bit,
// -2147483648, and not 0.
std::int32_t u_hierarchy_helper::to_layer_mask(std::string_view layerName) { return blshift(1, to_layer(layerName)); }

// Layers 5 and 8 give 32 | 256 = 288. Duplicates change nothing, an empty list gives 0, and one
// unknown name adds bit 31 to the mask.
std::int32_t u_hierarchy_helper::combine_layer_mask(const std::vector<std::string>& layerNames) {
  std::int32_t mask = 0;
  for (const std::string& name : layerNames) mask |= to_layer_mask(name);
  return mask;
}

void u_hierarchy_helper::set_meshrender_sprite(const engine::Ref<engine::MeshModel>& renderer,
                                               const std::shared_ptr<const engine::Sprite>& sprite) {
  engine::MeshModel* r = renderer.get();
  // Tested before the sprite, so a missing sprite raises only when there is a renderer to receive
  // it.
  if (!r) return;
  if (!sprite) engine::ThrowMissingObject("set_meshrender_sprite (the sprite)");
  const glm::vec2 lo = sprite->uvMin(), hi = sprite->uvMax();
  engine::PropertySet properties;
  properties.SetTexture("_MainTex", sprite->texture());
  // Origin and size, not two corners: a sprite from (0.25, 0.5) to (0.5, 1) gives (0.25, 0.5,
  // 0.25, 0.5).
  properties.SetVector("_UVScale", {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  r->SetPropertySet(std::move(properties));
}

void u_hierarchy_helper::set_mesh_texture_and_uv(const NodeRef& placement, engine::TextureBinding texture, glm::vec4 uv) {
  engine::PropertySet properties;
  properties.SetTexture("_MainTex", std::move(texture));
  properties.SetVector("_UVScaleOffset", uv);
  SetProperties(RendererOf<engine::MeshModel>(placement), properties);
}

// The new set holds the colour alone, so a texture given earlier by set_mesh_texture_and_uv is no
// longer in the renderer's set afterwards.
void u_hierarchy_helper::set_meshrenderer_color(const NodeRef& placement, std::string_view property, glm::vec4 colour) {
  engine::PropertySet properties;
  properties.SetColor(property, colour);
  SetProperties(RendererOf<engine::MeshModel>(placement), properties);
}

void u_hierarchy_helper::set_particle_color(const NodeRef& placement, std::string_view property, glm::vec4 colour) {
  engine::PropertySet properties;
  properties.SetColor(property, colour);
  SetProperties(RendererOf<engine::ParticleEmitter>(placement), properties);
}

// The fallback is returned as it is, so a caller that must tell a missing object from a real
// position has to choose a value that cannot occur.
glm::vec3 u_hierarchy_helper::getTransformPosition(const NodeRef& object, glm::vec3 fallback) {
  GameObject* go = object.get();
  return go ? go->transform().position() : fallback;
}
glm::vec3 u_hierarchy_helper::getTransformPosition(const ComponentRef& component, glm::vec3 fallback) {
  engine::Component* c = component.get();
  return c ? c->transform().position() : fallback;
}
glm::quat u_hierarchy_helper::getTransformRotation(const NodeRef& object, glm::quat fallback) {
  GameObject* go = object.get();
  return go ? go->transform().rotation() : fallback;
}
glm::quat u_hierarchy_helper::getTransformRotation(const ComponentRef& component, glm::quat fallback) {
  engine::Component* c = component.get();
  return c ? c->transform().rotation() : fallback;
}

}  // namespace Tessaro::TrevikGame
