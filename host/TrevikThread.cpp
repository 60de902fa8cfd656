#include "host/TrevikThread.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/routine/ProcessWide.h"

namespace {
// Host threads queue while the process ends too: the queues are never destroyed.
struct QueuePhases {
  TrevikThread::Phase update, late, fixed;
};
using SharedPhases = engine::ProcessWide<QueuePhases>;
TrevikThread::Phase& updatePhase() { return SharedPhases::Instance().update; }
TrevikThread::Phase& latePhase() { return SharedPhases::Instance().late; }
TrevikThread::Phase& fixedPhase() { return SharedPhases::Instance().fixed; }
engine::Ref<TrevikThread> g_instance;
}  // namespace

TrevikThread* TrevikThread::instance() { return g_instance.get(); }

void TrevikThread::initTrevikThread(bool visible) {
  if (g_instance) return;
  if (!engine::Settings::application().isPlaying) return;
  auto* go = engine::GameObject::Create("MainThreadExecuter");
  if (!visible) go->hideFlags = engine::HideAndDontSave;
  engine::World::DontDestroyOnLoad(go);
  g_instance = go->AddComponent<TrevikThread>();
}

void TrevikThread::Queue(Phase& phase, Action action) {
  if (!action) throw std::invalid_argument("Value cannot be null. (Parameter 'action')");
  std::lock_guard lock(phase.lock);
  if (SharedPhases::Ended()) {
    // The process's end has begun: it never runs, and what it holds is not destroyed (it may
    // reach statics already gone).
    phase.dropped.push_back(std::move(action));
    return;
  }
  phase.pending.push_back(std::move(action));
  phase.nothingPending.store(false, std::memory_order_release);
}

void TrevikThread::executeInUpdate(Action action) { Queue(updatePhase(), std::move(action)); }
void TrevikThread::executeInLateUpdate(Action action) { Queue(latePhase(), std::move(action)); }
void TrevikThread::executeInFixedUpdate(Action action) { Queue(fixedPhase(), std::move(action)); }

void TrevikThread::executeRoutine(std::function<engine::Routine()> routine) {
  if (!g_instance || !routine) return;
  executeInUpdate([routine = std::move(routine)] {
    if (auto* q = g_instance.get()) q->StartCoroutine(routine());
  });
}

void TrevikThread::Run(Phase& phase, std::vector<Action>& working) {
  if (phase.nothingPending.load(std::memory_order_acquire)) return;
  working.clear();
  {
    std::lock_guard lock(phase.lock);
    working.swap(phase.pending);
    phase.nothingPending.store(true, std::memory_order_release);
  }
  // A failing action is logged; the rest of its batch still runs.
  for (auto& action : working) {
    try {
      action();
    } catch (...) {
      engine::Log::Exception(std::current_exception());
    }
  }
  working.clear();
}

void TrevikThread::Awake() { engine::World::DontDestroyOnLoad(gameObject()); }
void TrevikThread::Update() { Run(updatePhase(), copiedUpdate_); }
void TrevikThread::LateUpdate() { Run(latePhase(), copiedLateUpdate_); }
void TrevikThread::FixedUpdate() { Run(fixedPhase(), copiedFixedUpdate_); }

void TrevikThread::OnDisable() {
  if (g_instance.get() == this) g_instance.reset();
}

size_t TrevikThread::ClearPending() {
  size_t dropped = 0;
  for (Phase* p : {&updatePhase(), &latePhase(), &fixedPhase()}) {
    std::vector<Action> old;
    {
      std::lock_guard lock(p->lock);
      old.swap(p->pending);
      p->nothingPending.store(true);
    }
    dropped += old.size();
  }
  return dropped;
}

TREVIK_REGISTER_COMPONENT(TrevikThread, "TrevikThread");

TREVIK_ON_QUIT(TrevikThreadQuit, 0) { TrevikThread::ClearPending(); }

// What host threads queued after the last run ended belongs to no run: it is dropped before
// anything of the new run is queued.
TREVIK_BEFORE_SCENE_LOAD(TrevikThreadStart, -1000) {
  if (size_t dropped = TrevikThread::ClearPending()) {
    engine::Log::Warning("TrevikThread: " + std::to_string(dropped) + " action(s) queued between runs dropped");
  }
}
