#pragma once
// Static functions over the scene hierarchy for the Ludo scripts: creating, resetting,
// replacing and destroying scene objects; finding objects and components down, up and across
// the hierarchy; layers and layer masks; 32-bit bit operations; the property sets of mesh and
// particle renderers; and null-safe placement reads. Nothing is kept between calls: every call
// looks up afresh.
//
//   u_hierarchy_helper::to_layer_mask("UI");                   // 1 << 5
//   u_hierarchy_helper::find_component_in_root<Board>(token);  // the nearest Board above it
//   u_hierarchy_helper::set_meshrender_sprite(quad, sprite);   // "_MainTex" and "_UVScale"
//
// Layers are the engine's (engine/core/Layers.h): 32 of them; a name that is not defined is
// layer -1. Type names are the names components are registered under
// ("Tessaro.TrevikGame.ZIndex", "engine.CanvasImage"). A function that says what it does with
// null does so (a destroyed object counts as null there); the others raise
// engine::MissingObjectError for a null or destroyed object. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshModel.h"
#include "engine/render/Sprite.h"

namespace Tessaro::TrevikGame {

class u_hierarchy_helper {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;
  using ComponentRef = engine::Ref<engine::Component>;

  static void set_object_name(const engine::Ref<engine::Object>& object, std::string name);
  // A new empty scene object (a root of the active scene), and one that survives scene changes.
  static engine::GameObject* create_scenenode();
  static engine::GameObject* create_immortal_scenenode();
  // A new object of that name; under a parent it is attached keeping its world placement and
  // takes the parent's layer.
  static engine::GameObject* create_child_in_same_layer(const NodeRef& parent, std::string name);
  // Local scale 1, then world (resp. local) rotation none, then world (resp. local) position 0.
  static void make_zero_in_world(const NodeRef& object);
  static void make_zero_in_local(const NodeRef& object);
  // dst goes under src's parent (when src has one), takes src's local scale, rotation,
  // position and layer; src is destroyed at the end of the frame.
  static void replace_object(const NodeRef& src, const NodeRef& dst);

  // Destroy at the end of the frame; null is ignored.
  static void destroy_scenenode(const NodeRef& object);
  static void destroy_trevik_object(const engine::Ref<engine::Object>& object);
  static void destroy_component(const ComponentRef& component);
  // Destroys every direct child of root at once, so none is left in this frame; null is
  // ignored.
  static void destroy_child_scenenode(const NodeRef& root);
  // Lets go of the caller's hold on a shared asset; the asset's memory goes with the last
  // hold. Null is ignored.
  template <class T>
  static void unload_asset(std::shared_ptr<T>& asset) {
    asset.reset();
  }
  static void clear_activity_scene() {}
  static void save_current_scene() {}

  // The descendant at the path (names joined by '/'), or null.
  static engine::GameObject* find_child_object(const NodeRef& object, std::string_view path);
  // The component of the registered type on the object itself, else the first in its active
  // subtree; null when the name is no registered type or nothing has one.
  static engine::Component* find_first_child_component(const NodeRef& placement, std::string_view typeName);

  template <class T>
  static T* find_first_child_component(const NodeRef& placement) {
    const engine::GameObject& go = engine::RequireObject(placement, "find_first_child_component");
    if (T* own = go.GetComponent<T>()) return own;
    return go.GetComponentInChildren<T>();
  }
  // The first hit of find_first_child_component over the scene's root objects in order.
  template <class T>
  static T* find_first_child_component_in_scene(engine::Scene scene) {
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
      if (T* found = find_first_child_component<T>(root)) return found;
    }
    return nullptr;
  }
  // The first component of the type from the object's parent up to the root; the object
  // itself is not examined.
  template <class T>
  static T* find_component_in_root(const NodeRef& object) {
    const engine::GameObject& go = engine::RequireObject(object, "find_component_in_root");
    for (engine::GameObject* p = go.parent(); p; p = p->parent()) {
      if (T* found = p->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  // The component of the type on the direct parent; null without a parent.
  template <class T>
  static T* find_component_int_parent(const NodeRef& object) {
    engine::GameObject* parent = engine::RequireObject(object, "find_component_int_parent").parent();
    return parent ? parent->GetComponent<T>() : nullptr;
  }
  // The first active one the engine finds in the loaded scenes.
  template <class T>
  static T* find_component_in_scene() {
    return engine::World::FindObjectOfType<T>();
  }
  // Every component of the type on the active objects of the subtree, the object included.
  template <class T>
  static std::vector<T*> find_components(const NodeRef& placement) {
    return engine::RequireObject(placement, "find_components").template GetComponentsInChildren<T>();
  }
  template <class T>
  static T* getOrAddComponent(const NodeRef& object) {
    engine::GameObject& go = engine::RequireObject(object, "getOrAddComponent");
    if (T* found = go.GetComponent<T>()) return found;
    return go.AddComponent<T>();
  }
  static engine::Camera* find_main_camera();

  // The layer of the object and, depth first, of every descendant. A layer outside 0..31 (an
  // unknown name among them) is refused: logged, nothing changes.
  static void set_layer_recursively(const NodeRef& object, int layer);
  static void set_layer_recursively(const NodeRef& object, std::string_view layerName);
  static void set_layer_recursively(const ComponentRef& component, int layer);
  static void set_layer_recursively(const ComponentRef& component, std::string_view layerName);
  static int to_layer(std::string_view layerName);
  // 1 << (layer AND 31): an unknown name gives bit 31.
  static std::int32_t to_layer_mask(std::string_view layerName);
  static std::int32_t combine_layer_mask(const std::vector<std::string>& layerNames);

  static std::int32_t band(std::int32_t a, std::int32_t b) { return a & b; }
  static std::int32_t bor(std::int32_t a, std::int32_t b) { return a | b; }
  static std::int32_t bxor(std::int32_t a, std::int32_t b) { return a ^ b; }
  static std::int32_t bnot(std::int32_t a) { return ~a; }
  // Shifts by (n AND 31); the right shift keeps the sign.
  static std::int32_t blshift(std::int32_t a, std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (n & 31));
  }
  static std::int32_t brshift(std::int32_t a, std::int32_t n) { return a >> (n & 31); }

  // Each sets on the renderer a fresh property set holding only the named properties,
  // replacing the one set before; a null renderer (or an object without one) is ignored.
  // "_MainTex" = the sprite's texture, "_UVScale" = (min u, min v, max u - min u, max v - min v).
  static void set_meshrender_sprite(const engine::Ref<engine::MeshModel>& renderer,
                                    const std::shared_ptr<const engine::Sprite>& sprite);
  // On the object's mesh model: "_MainTex" = texture, "_UVScaleOffset" = uv.
  static void set_mesh_texture_and_uv(const NodeRef& placement, engine::TextureBinding texture, glm::vec4 uv);
  // On the object's mesh model, resp. particle emitter: the colour property.
  static void set_meshrenderer_color(const NodeRef& placement, std::string_view property, glm::vec4 colour);
  static void set_particle_color(const NodeRef& placement, std::string_view property, glm::vec4 colour);

  // World position and rotation, or the fallback for null.
  static glm::vec3 getTransformPosition(const NodeRef& object, glm::vec3 fallback);
  static glm::vec3 getTransformPosition(const ComponentRef& component, glm::vec3 fallback);
  static glm::vec3 getTransformPosition(std::nullptr_t, glm::vec3 fallback) { return fallback; }
  static glm::quat getTransformRotation(const NodeRef& object, glm::quat fallback);
  static glm::quat getTransformRotation(const ComponentRef& component, glm::quat fallback);
  static glm::quat getTransformRotation(std::nullptr_t, glm::quat fallback) { return fallback; }
};

}  // namespace Tessaro::TrevikGame
