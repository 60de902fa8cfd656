/*
 * Owns the scenes and, through their root lists, the object trees, and drives components from
 * Awake to OnDestroy. Waking a tree calls Awake and OnEnable and queues Start; RunStarts then
 * marks a component as started, which lets the phase passes call it. Destroy only queues an
 * object, and RunDestroys later tears it down and compacts the component lists. All of this works
 * on one shared State without locks, and callbacks may change it at nearly any step, hence the
 * many Refs and repeated lookups.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <map>

#include "engine/core/Log.h"
#include "engine/routine/Scheduler.h"

namespace engine {

struct World::SceneInfo {
  int handle = 0;
  std::string name;
  std::string path;
  std::vector<std::unique_ptr<GameObject>> roots;
};

namespace {

struct State {
  std::vector<std::unique_ptr<World::SceneInfo>> scenes;  // loaded, in load order
  std::unique_ptr<World::SceneInfo> ddol;
  // Handle of the active scene; 0 stands for none, as FindScene finds nothing under 0.
  int active = 0;
  // DestroyAll leaves this counter alone, so a Scene kept from before it does not come to name a
  // later scene.
  int nextHandle = 1;

  // An unregistered component leaves a null here until RunDestroys compacts the list, so readers
  // must check for it.
  std::vector<Component*> loop;  // every component, in the order they were added
  bool loopDirty = false;
  // Per phase, in the same order, the components whose class does that phase's work. Each
  // entry keeps whether its component runs now (started, enabled, active, not being
  // destroyed), updated as that changes, so a frame reads the lists and calls, nothing more.
  struct PhaseEntry {
    Component* component;
    bool runs;
  };
  struct PhaseList {
    std::vector<PhaseEntry> items;
    bool dirty = false;
  };
  std::array<PhaseList, kComponentPhaseCount> phases;
  std::vector<Ref<Component>> pendingStart;
  std::vector<Ref<Object>> pendingDestroy;
  // Depth of nested BeginConstruction calls; while it is above 0, WakeTree does nothing.
  int constructing = 0;
  // Names of closed scenes, so that a Scene kept past its unload still tells what it was.
  std::map<int, std::pair<std::string, std::string>> closed;

  // The routine scheduler is made first so that it outlives the objects, whose components
  // stop their routines as they go.
  State() { (void)Scheduler::Frame(); }
  // What is left when the process ends without a quit goes while the lists that its
  // components unregister from still stand; silently, since the rest of the module may be
  // gone by now.
  ~State() {
    pendingStart.clear();
    pendingDestroy.clear();
    for (auto& scene : scenes) scene->roots.clear();
    if (ddol) ddol->roots.clear();
  }
};

State& s() {
  static State st;
  return st;
}

bool Runs(const Component* c) {
  return c->started() && c->isActiveAndEnabled() && !c->IsDestroyPending();
}

// Runs one callback and logs what it throws, so that one failing component does not stop the pass
// for the others.
template <class F>
void Guard(const char* what, F&& f) {
  try {
    f();
  } catch (...) {
    Log::Exception(std::current_exception());
    (void)what;
  }
}

// Lists an object before its children, depth first. WakeTree and DestroyNow take their order from
// this, so a parent's components hear a callback before those of its children.
void CollectSubtree(GameObject* go, std::vector<Ref<GameObject>>& objects) {
  objects.emplace_back(go);
  for (auto& child : go->children()) CollectSubtree(child.get(), objects);
}

}  // namespace

Event<Scene, Scene>& World::activeSceneChanged() {
  static Event<Scene, Scene> e;
  return e;
}

// The pointer stays good while scenes are added, because the list holds each SceneInfo by
// unique_ptr, but not once that scene is closed. Look it up again after running callbacks.
World::SceneInfo* World::FindScene(int handle) {
  auto& st = s();
  if (handle == 0) return nullptr;
  if (st.ddol && st.ddol->handle == handle) return st.ddol.get();
  for (auto& sc : st.scenes) {
    if (sc->handle == handle) return sc.get();
  }
  return nullptr;
}

std::string Scene::name() const {
  if (auto* info = World::FindScene(handle_)) return info->name;
  auto it = s().closed.find(handle_);
  return it == s().closed.end() ? std::string() : it->second.first;
}
std::string Scene::path() const {
  if (auto* info = World::FindScene(handle_)) return info->path;
  auto it = s().closed.find(handle_);
  return it == s().closed.end() ? std::string() : it->second.second;
}

Scene World::CreateScene(std::string name, std::string path) {
  auto info = std::make_unique<SceneInfo>();
  info->handle = s().nextHandle++;
  info->name = std::move(name);
  info->path = std::move(path);
  Scene scene(info->handle);
  s().scenes.push_back(std::move(info));
  return scene;
}

// Repairs the active handle when it names no loaded scene: the first loaded scene takes over, or a
// new "Untitled" one if none is left. This change raises no activeSceneChanged.
Scene World::ActiveScene() {
  auto& st = s();
  if (!FindScene(st.active) || (st.ddol && st.active == st.ddol->handle)) {
    if (st.scenes.empty()) CreateScene("Untitled");
    st.active = st.scenes.front()->handle;
  }
  return Scene(st.active);
}

bool World::SetActiveScene(Scene scene) {
  auto& st = s();
  SceneInfo* info = FindScene(scene.handle());
  if (!info || (st.ddol && info == st.ddol.get())) return false;
  if (st.active == scene.handle()) return true;
  // Listeners get handle 0 as the old scene when the former one is no longer loaded.
  Scene old(FindScene(st.active) ? st.active : 0);
  // Stored before the event, so a listener that asks for ActiveScene sees the new scene.
  st.active = scene.handle();
  activeSceneChanged().Raise(old, scene);
  return true;
}

std::vector<Scene> World::LoadedScenes() {
  std::vector<Scene> out;
  for (auto& sc : s().scenes) out.emplace_back(sc->handle);
  return out;
}

Scene World::GetSceneByName(std::string_view name) {
  for (auto& sc : s().scenes) {
    if (sc->name == name) return Scene(sc->handle);
  }
  return Scene();
}

Scene World::DontDestroyOnLoadScene() {
  auto& st = s();
  if (!st.ddol) {
    st.ddol = std::make_unique<SceneInfo>();
    st.ddol->handle = st.nextHandle++;
    st.ddol->name = "DontDestroyOnLoad";
  }
  return Scene(st.ddol->handle);
}

void World::CloseScene(Scene scene) {
  auto& st = s();
  SceneInfo* info = FindScene(scene.handle());
  if (!info || (st.ddol && info == st.ddol.get())) return;
  // DestroyNow takes roots out of info->roots, and an OnDestroy may destroy further roots, so the
  // loop goes over a copy made of Refs.
  std::vector<Ref<GameObject>> roots;
  for (auto& r : info->roots) roots.emplace_back(r.get());
  for (auto& r : roots) {
    if (GameObject* go = r.get()) DestroyNow(go);
  }
  // Objects created in the scene while it was being torn down go with it.
  if ((info = FindScene(scene.handle()))) {
    // The scene was looked up anew because a callback may have closed it already, which would
    // leave the earlier pointer dangling.
    info->roots.clear();
    st.closed[info->handle] = {info->name, info->path};
  }
  std::erase_if(st.scenes, [&](auto& sc) { return sc->handle == scene.handle(); });
  // The first remaining scene becomes active. Its listeners can still read the closed scene's
  // name, which was stored above; with no scene left, no event is raised.
  if (st.active == scene.handle()) {
    st.active = 0;
    if (!st.scenes.empty()) {
      Scene next(st.scenes.front()->handle);
      st.active = next.handle();
      activeSceneChanged().Raise(scene, next);
    }
  }
}

// Moves the whole tree: given a child, it is the child's root that changes scene.
void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  GameObject* root = go->root();
  Scene target = DontDestroyOnLoadScene();
  if (root->sceneHandle_ == target.handle()) return;
  // Null when no scene's root list holds the object; it then stays where it is.
  auto owned = TakeRoot(root);
  if (owned) AddRoot(target, std::move(owned));
}

void World::AddRoot(Scene scene, std::unique_ptr<GameObject> go) {
  SceneInfo* info = FindScene(scene.handle());
  // A scene that is gone is replaced by the active one, and ActiveScene creates one if need be, so
  // info is set from here on.
  if (!info) info = FindScene(ActiveScene().handle());
  go->sceneHandle_ = info->handle;
  go->parent_ = nullptr;
  info->roots.push_back(std::move(go));
}

// Hands ownership of a root to the caller and sets its scene handle to 0. The caller must keep the
// result, since dropping it destroys the object.
std::unique_ptr<GameObject> World::TakeRoot(GameObject* go) {
  SceneInfo* info = FindScene(go->sceneHandle_);
  if (!info) return nullptr;
  auto it = std::find_if(info->roots.begin(), info->roots.end(),
                         [&](auto& r) { return r.get() == go; });
  if (it == info->roots.end()) return nullptr;
  auto owned = std::move(*it);
  info->roots.erase(it);
  owned->sceneHandle_ = 0;
  return owned;
}

std::vector<GameObject*> World::SceneRoots(int handle) {
  std::vector<GameObject*> out;
  if (SceneInfo* info = FindScene(handle)) {
    for (auto& r : info->roots) out.push_back(r.get());
  }
  return out;
}

std::vector<GameObject*> World::AllRoots() {
  std::vector<GameObject*> out;
  auto& st = s();
  for (auto& sc : st.scenes) {
    for (auto& r : sc->roots) out.push_back(r.get());
  }
  if (st.ddol) {
    for (auto& r : st.ddol->roots) out.push_back(r.get());
  }
  return out;
}

// ---- life cycle --------------------------------------------------------------------------

void World::RegisterComponent(Component* c) {
  auto& st = s();
  c->loopIndex_ = st.loop.size();
  st.loop.push_back(c);
  for (int p = 0; p < kComponentPhaseCount; ++p) {
    if (!(c->phases_ & (1 << p))) continue;
    auto& list = st.phases[p].items;
    // The slot lets RunsChanged and UnregisterComponent reach the entry without a search; whatever
    // moves entries must rewrite it, as RunDestroys does.
    c->phaseSlots_[p] = list.size();
    list.push_back({c, Runs(c)});
  }
}

// Refreshes the cached flag in each phase list the component belongs to. It must follow a change
// to anything Runs reads, or the passes go on using the old answer.
void World::RunsChanged(Component* c) {
  auto& st = s();
  for (int p = 0; p < kComponentPhaseCount; ++p) {
    auto& list = st.phases[p].items;
    // A component that is not registered, or no longer, may carry a slot that belongs to another
    // one, so the entry must name this component before it is written.
    if ((c->phases_ & (1 << p)) && c->phaseSlots_[p] < list.size() &&
        list[c->phaseSlots_[p]].component == c) {
      list[c->phaseSlots_[p]].runs = Runs(c);
    }
  }
}

void World::ObjectActiveChanged(GameObject* go) {
  for (auto& c : go->components_) RunsChanged(c.get());
}

// Blanks the entries instead of erasing them: a pass may be walking the lists, and the indices
// stored in other components stay right until RunDestroys compacts.
void World::UnregisterComponent(Component* c) {
  auto& st = s();
  if (c->loopIndex_ < st.loop.size() && st.loop[c->loopIndex_] == c) {
    st.loop[c->loopIndex_] = nullptr;
    st.loopDirty = true;
    for (int p = 0; p < kComponentPhaseCount; ++p) {
      auto& phase = st.phases[p];
      if (!(c->phases_ & (1 << p)) || c->phaseSlots_[p] >= phase.items.size() ||
          phase.items[c->phaseSlots_[p]].component != c) {
        continue;
      }
      phase.items[c->phaseSlots_[p]] = {nullptr, false};
      phase.dirty = true;
    }
  }
  // An index past any list size, so a second call fails the bounds check and changes nothing.
  c->loopIndex_ = static_cast<size_t>(-1);
}

void World::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  s().pendingStart.emplace_back(c);
}

bool World::Constructing() { return s().constructing > 0; }

// Takes a component as far as its state allows: Awake once, then OnEnable if it is enabled on an
// active object. Calling it again for a component that is already enabled has no effect.
void World::ComponentBecameActive(Component* c) {
  Ref<Component> ref(c);
  if (!c->awoken_) {
    c->awoken_ = true;
    Guard("Awake", [&] { c->Awake(); });
    // Awake may have destroyed the component, so nothing of it may be touched before this check.
    if (!ref) return;
  }
  GameObject* go = c->gameObject_;
  if (c->enabled_ && !c->enableCalled_ && go && go->activeInHierarchy() && !c->destroying_) {
    // Pairs OnEnable with OnDisable: ComponentBecameInactive calls OnDisable only while this is
    // set. It is set before the callback, so a nested call does not run OnEnable twice.
    c->enableCalled_ = true;
    Guard("OnEnable", [&] { c->OnEnable(); });
    if (!ref) return;
    if (!c->started_) QueueStart(c);
  }
}

void World::ComponentBecameInactive(Component* c) {
  // Done even when OnEnable has not run, since Awake may already have started routines.
  c->StopAllCoroutines();
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    Guard("OnDisable", [&] { c->OnDisable(); });
  }
}

void World::BeginConstruction() { ++s().constructing; }

// Only the call that brings the depth to 0 wakes anything. After two Begins, the first End leaves
// the depth at 1 and returns; the second wakes the tree it is given.
void World::EndConstruction(GameObject* root) {
  auto& st = s();
  if (st.constructing > 0) --st.constructing;
  if (st.constructing > 0 || !root) return;
  WakeTree(root);
}

void World::WakeTree(GameObject* root) {
  if (!root || Constructing()) return;
  std::vector<Ref<GameObject>> objects;
  CollectSubtree(root, objects);
  for (auto& ref : objects) {
    GameObject* go = ref.get();
    // Checked as each object's turn comes, because an earlier Awake or OnEnable may have switched
    // it off or destroyed it.
    if (!go || !go->activeInHierarchy()) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& cref : comps) {
      if (Component* c = cref.get()) ComponentBecameActive(c);
    }
  }
}

void World::RunStarts() {
  // Taken out as a batch: a component queued by a Start below lands in the emptied list and waits
  // for the next RunStarts.
  auto batch = std::move(s().pendingStart);
  s().pendingStart.clear();
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c) continue;
    // Cleared before the checks that skip, or a component found disabled here could not be queued
    // again.
    c->startQueued_ = false;
    if (c->started_ || c->destroying_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
    // Set before Start runs, so a Start that throws is not repeated and the component still gets
    // its updates.
    c->started_ = true;
    RunsChanged(c);
    Guard("Start", [&] { c->Start(); });
  }
}

namespace {
// Visits the components of one phase's list that are started, enabled, active and not about
// to be destroyed. Components added meanwhile wait for the next frame.
template <class F>
void ForEachRunning(ComponentPhase phase, F&& call) {
  // A phase is a single bit and its list index is that bit's position: value 4 gives list 2.
  auto& loop = s().phases[std::countr_zero(static_cast<unsigned>(phase))].items;
  size_t n = loop.size();
  // Goes by index because an added component may reallocate the list. The count taken first leaves
  // newcomers out, and the second bound covers a callback that empties the list.
  for (size_t i = 0; i < n && i < loop.size(); ++i) {
    // Blanked entries have runs false, so this also keeps null components from being called.
    if (!loop[i].runs) continue;
    Component* c = loop[i].component;
    assert(Runs(c));  // every change of what Runs reads has told RunsChanged
    try {
      call(c);
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
}
}  // namespace

void World::RunUpdates() { ForEachRunning(kUpdatePhase, [](Component* c) { c->Update(); }); }
void World::RunLateUpdates() {
  ForEachRunning(kLateUpdatePhase, [](Component* c) { c->LateUpdate(); });
}
void World::RunFixedUpdates() {
  ForEachRunning(kFixedUpdatePhase, [](Component* c) { c->FixedUpdate(); });
}

namespace {
// Calls `notice` on every active, enabled, awoken component present when the pass starts.
template <class F>
void NotifyRunning(const char* what, F notice) {
  auto& loop = s().loop;
  size_t n = loop.size();
  for (size_t i = 0; i < n && i < loop.size(); ++i) {
    Component* c = loop[i];
    // Start need not have run for these notices, unlike the phase passes.
    if (!c || !c->isActiveAndEnabled() || !c->awoken()) continue;
    Guard(what, [&] { notice(c); });
  }
}
}  // namespace

void World::RunPause(bool paused) {
  NotifyRunning("OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}

void World::RunFocus(bool focused) {
  NotifyRunning("OnApplicationFocus", [focused](Component* c) { c->OnApplicationFocus(focused); });
}

void World::RunQuit() {
  NotifyRunning("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
}

void World::RunQuit(GameObject* root) {
  if (!root) return;
  // A notice may destroy what comes after it.
  std::vector<Ref<Component>> components;
  for (Component* c : root->GetComponentsInChildren<Component>()) components.emplace_back(c);
  for (const Ref<Component>& c : components) {
    if (!c || !c->isActiveAndEnabled() || !c->awoken()) continue;
    Guard("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
}

size_t World::ComponentCount() {
  size_t n = 0;
  for (auto* c : s().loop) n += c ? 1 : 0;
  return n;
}

// Marks and queues; the object lives on until RunDestroys. The pending flag keeps a repeated call
// from queuing it twice.
void World::Destroy(Object* object) {
  if (!object || object->destroyPending_ || object->destroying_) return;
  object->destroyPending_ = true;
  s().pendingDestroy.emplace_back(object);
  // A component drops out of the phase passes at once, even for the rest of the current one.
  if (auto* c = dynamic_cast<Component*>(object)) RunsChanged(c);
}

// Also takes an object that Destroy has queued: its queued Ref is then null and RunDestroys skips
// it.
void World::DestroyImmediate(Object* object) {
  if (!object || object->destroying_) return;
  DestroyNow(object);
}

// Tears down one component, or an object with its whole subtree, and frees it before returning.
// The destroying flag turns away a nested call for the same object from one of its own callbacks.
void World::DestroyNow(Object* object) {
  if (!object || object->destroying_) return;
  if (auto* c = dynamic_cast<Component*>(object)) {
    Ref<Component> ref(c);
    c->destroying_ = true;
    ComponentBecameInactive(c);
    if (ref && c->awoken_) Guard("OnDestroy", [&] { c->OnDestroy(); });
    // OnDisable or OnDestroy may have led to the component being freed, for instance with its
    // object's parent.
    if (!ref) return;
    GameObject* go = c->gameObject_;
    if (!go) return;
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
      // Moved out before the erase, so the list is already in order when the component's
      // destructor runs at the end of this block.
      auto owned = std::move(*it);
      list.erase(it);
    }
    return;
  }
  auto* go = dynamic_cast<GameObject*>(object);
  if (!go) return;
  std::vector<Ref<GameObject>> subtree;
  CollectSubtree(go, subtree);
  // The whole subtree is marked before the first callback, so a callback that destroys a child of
  // it does not start a second teardown.
  for (auto& ref : subtree) ref->destroying_ = true;
  // Everything goes inactive first, then every awoken component hears OnDestroy.
  std::vector<Ref<Component>> comps;
  for (auto& ref : subtree) {
    for (auto& c : ref->components()) comps.emplace_back(c.get());
  }
  for (auto& ref : comps) {
    if (Component* c = ref.get()) {
      c->destroying_ = true;
      ComponentBecameInactive(c);
    }
  }
  for (auto& ref : subtree) {
    if (GameObject* g = ref.get()) {
      // Clears the flag directly and refreshes the phase entries; OnDisable was already called in
      // the loop above.
      g->activeInHierarchy_ = false;
      ObjectActiveChanged(g);
    }
  }
  for (auto& ref : comps) {
    if (Component* c = ref.get(); c && c->awoken_) Guard("OnDestroy", [&] { c->OnDestroy(); });
  }
  // The first entry is the object itself. A callback that destroyed its parent has freed it, and
  // go would then dangle.
  if (!subtree.front()) return;
  std::unique_ptr<GameObject> owned;
  // Kept aside because go is freed before the parent is told, and as a Ref because destructors run
  // in between.
  Ref<GameObject> parent(go->parent_);
  if (go->parent_) {
    auto& siblings = go->parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == go; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else {
    owned = TakeRoot(go);
  }
  owned.reset();
  // A parent that is itself on its way out is not told.
  if (GameObject* p = parent.get(); p && !p->IsDestroyPending()) p->NotifyChildrenChanged();
}

void World::RunDestroys() {
  auto& st = s();
  // Objects that an OnDestroy queues go in this same call; the loop ends once a round has queued
  // nothing more.
  while (!st.pendingDestroy.empty()) {
    auto batch = std::move(st.pendingDestroy);
    st.pendingDestroy.clear();
    for (auto& ref : batch) {
      if (Object* o = ref.get()) DestroyNow(o);
    }
  }
  if (st.loopDirty) {
    // Closes the gaps in order and renumbers: of A, null, B, the last moves from index 2 to 1.
    // This belongs between passes, since moving entries during one would make it skip components.
    std::erase(st.loop, nullptr);
    for (size_t i = 0; i < st.loop.size(); ++i) st.loop[i]->loopIndex_ = i;
    st.loopDirty = false;
  }
  for (int p = 0; p < kComponentPhaseCount; ++p) {
    auto& phase = st.phases[p];
    if (!phase.dirty) continue;
    std::erase_if(phase.items, [](const auto& e) { return !e.component; });
    for (size_t i = 0; i < phase.items.size(); ++i) phase.items[i].component->phaseSlots_[p] = i;
    phase.dirty = false;
  }
}

// Closes the loaded scenes first and the persistent one last, so objects kept across scenes are
// still there while the others go. The names of closed scenes stay readable afterwards.
void World::DestroyAll() {
  auto& st = s();
  for (Scene scene : LoadedScenes()) CloseScene(scene);
  if (st.ddol) {
    std::vector<Ref<GameObject>> roots;
    for (auto& r : st.ddol->roots) roots.emplace_back(r.get());
    for (auto& r : roots) {
      if (GameObject* go = r.get()) DestroyNow(go);
    }
    st.ddol.reset();
  }
  // Scenes that callbacks opened during the teardown go here, while the component lists still
  // stand for their components to unregister from.
  st.scenes.clear();
  st.pendingStart.clear();
  st.pendingDestroy.clear();
  std::erase(st.loop, nullptr);
  st.loop.clear();
  st.loopDirty = false;
  for (auto& phase : st.phases) phase = {};
  // With no scene left, the next ActiveScene call makes a fresh "Untitled" one.
  st.active = 0;
  st.constructing = 0;
}

}  // namespace engine
