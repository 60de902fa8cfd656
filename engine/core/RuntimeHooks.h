#pragma once
// Start-up and quit hooks that any library registers statically:
//
//   TREVIK_BEFORE_SCENE_LOAD(MyStartup, 0) { ... }   // once per start, before "Bootstrap" loads
//   TREVIK_ON_QUIT(MyShutdown, 0) { ... }            // at quit, after the scenes are destroyed
//
// Hooks run in ascending order, then in registration order. A hook that throws is logged and
// the others still run.

#include <functional>
#include <string>

namespace engine {

class RuntimeHooks {
 public:
  using Hook = std::function<void()>;
  enum class Phase { BeforeSceneLoad, Quit };

  static void Add(Phase phase, std::string name, Hook hook, int order = 0);
  static void Run(Phase phase);

  struct Registrar {
    Registrar(Phase phase, const char* name, void (*fn)(), int order) {
      RuntimeHooks::Add(phase, name, fn, order);
    }
  };
};

}  // namespace engine

#define TREVIK_RUNTIME_HOOK_(phase, name, order)                                           \
  static void name();                                                                      \
  [[maybe_unused]] static const ::engine::RuntimeHooks::Registrar name##_registrar{        \
      ::engine::RuntimeHooks::Phase::phase, #name, &name, order};                          \
  static void name()

#define TREVIK_BEFORE_SCENE_LOAD(name, order) TREVIK_RUNTIME_HOOK_(BeforeSceneLoad, name, order)
#define TREVIK_ON_QUIT(name, order) TREVIK_RUNTIME_HOOK_(Quit, name, order)
