#pragma once
// The loaded scenes and their objects, and the engine's bookkeeping of components: which get
// Start, Update and the rest, and what is destroyed at the end of the frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

class World {
 public:
  // Scenes. The scene of survive-scene-load objects ("DontDestroyOnLoad") is not among the
  // loaded scenes but its objects are found by every lookup.
  static Scene CreateScene(std::string name, std::string path = {});
  static Scene ActiveScene();
  static bool SetActiveScene(Scene scene);
  static std::vector<Scene> LoadedScenes();  // in load order
  static Scene GetSceneByName(std::string_view name);
  static Scene DontDestroyOnLoadScene();
  // Destroys the scene's objects at once (OnDisable, OnDestroy) and forgets the scene. When
  // it was the active scene, the first remaining loaded scene becomes active.
  static void CloseScene(Scene scene);
  static Event<Scene, Scene>& activeSceneChanged();

  // Survives single scene loads: the object's root moves to the "DontDestroyOnLoad" scene.
  static void DontDestroyOnLoad(GameObject* go);

  // Destruction at the end of the frame (Destroy) or at once (DestroyImmediate). Destroying
  // an object destroys its components and children.
  static void Destroy(Object* object);
  static void DestroyImmediate(Object* object);

  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* root : AllRoots()) {
      if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* root : AllRoots()) {
      auto part = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  // Roots of the loaded scenes, then of the "DontDestroyOnLoad" scene.
  static std::vector<GameObject*> AllRoots();

  // While construction is open, new components wait for Awake/OnEnable until it closes; this
  // lets a whole template be built, with its field values, before any of it wakes.
  static void BeginConstruction();
  static void EndConstruction(GameObject* root);
  // Wakes (Awake, OnEnable) what construction built under `root`.
  static void WakeTree(GameObject* root);

  // Player-loop side.
  static void RunStarts();
  static void RunUpdates();
  static void RunLateUpdates();
  static void RunFixedUpdates();
  static void RunPause(bool paused);
  static void RunFocus(bool focused);
  // The quit notice to every active, enabled component (before DestroyAll).
  static void RunQuit();
  // The same notice to the active, enabled components of one object and its children only
  // (a part of the world that ends as at quit while the rest goes on).
  static void RunQuit(GameObject* root);
  static void RunDestroys();
  static size_t ComponentCount();

  // Destroys everything (quit).
  static void DestroyAll();

  // Internal: used by GameObject and Component.
  static void RegisterComponent(Component* c);
  static void UnregisterComponent(Component* c);
  static void QueueStart(Component* c);
  static bool Constructing();
  static void AddRoot(Scene scene, std::unique_ptr<GameObject> go);
  static std::unique_ptr<GameObject> TakeRoot(GameObject* go);
  static void ComponentBecameActive(Component* c);
  static void ComponentBecameInactive(Component* c);
  // What decides whether the player loop runs a component changed (started, enabled, destroy
  // pending; the object's activity for each of its components).
  static void RunsChanged(Component* c);
  static void ObjectActiveChanged(GameObject* go);
  static void DestroyNow(Object* object);
  static std::vector<GameObject*> SceneRoots(int handle);
  struct SceneInfo;
  static SceneInfo* FindScene(int handle);
};

}  // namespace engine
