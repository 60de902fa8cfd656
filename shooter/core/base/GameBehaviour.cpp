#include "shooter/core/base/GameBehaviour.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"

namespace XGame {
namespace {

// Objects are keyed by their instance id, which no later object takes, so an instance that
// was destroyed is never mistaken for a new object made at the same address.
using ObjectId = int;

// The instances waiting in one pool, first in, first out: a ring that grows to the most
// instances it has held and then takes and gives back without allocating.
class Waiting {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() {
    slots_.clear();
    head_ = count_ = 0;
  }
  void push_back(engine::Ref<engine::GameObject> obj) {
    if (count_ == slots_.size()) Grow();
    slots_[(head_ + count_) % slots_.size()] = std::move(obj);
    ++count_;
  }
  engine::Ref<engine::GameObject> pop_front() {
    engine::Ref<engine::GameObject> obj = std::move(slots_[head_]);
    slots_[head_].reset();
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return obj;
  }

 private:
  void Grow() {
    std::vector<engine::Ref<engine::GameObject>> slots;
    slots.reserve(std::max<std::size_t>(8, slots_.size() * 2));
    for (std::size_t i = 0; i < count_; ++i) slots.push_back(std::move(slots_[(head_ + i) % slots_.size()]));
    slots.resize(slots.capacity());
    slots_ = std::move(slots);
    head_ = 0;
  }

  std::vector<engine::Ref<engine::GameObject>> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

struct Tables {
  // Per pooled template: the deactivated instances, in the order they were given back.
  std::unordered_map<ObjectId, Waiting> pool;
  // Per instance made through a pooled template: that template.
  std::unordered_map<ObjectId, ObjectId> link;
  // Per pooled template: the most instances its pool keeps.
  std::unordered_map<ObjectId, std::int32_t> caps;
  // Per instance made through a pooled template: its own children when it was made, in the
  // template's child order.
  std::unordered_map<ObjectId, std::vector<ObjectId>> born;
};

Tables& T() {
  static Tables tables;
  return tables;
}

// A reused instance as its template made it: the template's rotation and scale, its own
// children with the template's active flags, rotations and scales, and no child that was
// added to it since (those go, switched off first so that nothing of theirs runs again).
void ResetToTemplate(engine::GameObject& obj, const engine::GameObject& templ, const std::vector<ObjectId>& born) {
  obj.transform().SetLocalRotation(templ.transform().localRotation());
  obj.transform().SetLocalScale(templ.transform().localScale());
  std::vector<engine::GameObject*> added;
  for (const auto& child : obj.children()) {
    const auto at = std::find(born.begin(), born.end(), child->GetInstanceID());
    if (at == born.end()) {
      added.push_back(child.get());
      continue;
    }
    const auto index = static_cast<std::size_t>(at - born.begin());
    if (index >= templ.children().size()) continue;
    const engine::GameObject& original = *templ.children()[index];
    child->transform().SetLocalRotation(original.transform().localRotation());
    child->transform().SetLocalScale(original.transform().localScale());
    child->SetActive(original.activeSelf());
  }
  for (engine::GameObject* child : added) {
    child->SetActive(false);
    child->SetParent(nullptr, false);
    engine::World::Destroy(child);
  }
}

}  // namespace

void GameBehaviour::PoolInit(const engine::Ref<engine::GameObject>& templ, std::int32_t capacity) {
  if (!templ) return;
  const ObjectId id = templ->GetInstanceID();
  T().pool[id].clear();
  T().caps[id] = capacity;
}

engine::GameObject* GameBehaviour::Instantiate(const engine::Ref<engine::GameObject>& templ) {
  if (!templ) {
    engine::Log::Error("传入的obj为空");
    return nullptr;
  }
  Tables& tables = T();
  const ObjectId id = templ->GetInstanceID();
  const auto pooled = tables.pool.find(id);
  if (pooled == tables.pool.end()) return engine::Instantiate(templ.get());
  auto& waiting = pooled->second;
  if (waiting.empty()) {
    engine::GameObject* copy = engine::Instantiate(templ.get());
    tables.link[copy->GetInstanceID()] = id;
    auto& children = tables.born[copy->GetInstanceID()];
    for (const auto& child : copy->children()) children.push_back(child->GetInstanceID());
    return copy;
  }
  const engine::Ref<engine::GameObject> taken = waiting.pop_front();
  if (!taken) return nullptr;
  ResetToTemplate(*taken, *templ, tables.born[taken->GetInstanceID()]);
  taken->SetActive(true);
  return taken.get();
}

void GameBehaviour::Destroy(const engine::Ref<engine::GameObject>& obj) {
  if (!obj) return;
  Tables& tables = T();
  if (const auto linked = tables.link.find(obj->GetInstanceID()); linked != tables.link.end()) {
    obj->SetActive(false);
    const auto pooled = tables.pool.find(linked->second);
    const auto cap = tables.caps.find(linked->second);
    if (pooled != tables.pool.end() && cap != tables.caps.end() &&
        pooled->second.size() < static_cast<std::size_t>(std::max(cap->second, 0))) {
      pooled->second.push_back(obj);
      return;
    }
  }
  engine::World::Destroy(obj.get());
}

void GameBehaviour::Destroy(const engine::Ref<engine::GameObject>& obj, float t) {
  if (t == 0.0f) {
    Destroy(obj);
    return;
  }
  StartCoroutine(idd(obj, t));
}

engine::Routine GameBehaviour::idd(engine::Ref<engine::GameObject> obj, float t) {
  double elapsed = 0;
  while (elapsed < t) {
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  if (obj) engine::World::Destroy(obj.get());
}

void GameBehaviour::Clear() { T() = Tables{}; }

bool GameBehaviour::IsPooled(const engine::GameObject* templ) {
  return templ && T().pool.contains(templ->GetInstanceID());
}

std::size_t GameBehaviour::WaitingCount(const engine::GameObject* templ) {
  if (!templ) return 0;
  const auto it = T().pool.find(templ->GetInstanceID());
  return it == T().pool.end() ? 0 : it->second.size();
}

std::int32_t GameBehaviour::Capacity(const engine::GameObject* templ) {
  if (!templ) return 0;
  const auto it = T().caps.find(templ->GetInstanceID());
  return it == T().caps.end() ? 0 : it->second;
}

std::size_t GameBehaviour::LinkCount() { return T().link.size(); }

}  // namespace XGame
