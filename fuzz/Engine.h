#pragma once
// For the targets that run engine code: the engine reset once per process to one empty active
// scene, with its log kept off stderr (the runs would spend their time writing it).

#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/TestSupport.h"

namespace fuzz {

inline void StartEngine() {
  static const bool started = [] {
    engine::Log::SetStderrSink(false);
    engine::test::ResetEngine();
    return true;
  }();
  (void)started;
}

// The same, and the module's start-up hooks run once, as the module runs them before its
// first scene.
inline void StartEngineAndHooks() {
  static const bool started = [] {
    StartEngine();
    engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
    return true;
  }();
  (void)started;
}

}  // namespace fuzz
