#pragma once
// The component-and-implementation split of the avatar side. A shell is the engine component
// that scenes and templates reference: it holds the editor-set fields and forwards everything
// to its implementation, a plain object with a back reference to the shell that holds all
// logic and run-time state.
//
//   class ISpinner : public ILifeCycle { public: virtual void Spin(float turns) = 0; };
//   class SpinnerImplementation : public ISpinner { ... engine::Ref<Spinner> host; ... };
//   class Spinner : public Shell<ISpinner> {
//    public:
//     void Spin(float turns) override { Impl().Spin(turns); }
//    protected:
//     std::shared_ptr<ISpinner> CreateImplementation() override {
//       return std::make_shared<SpinnerImplementation>(this);
//     }
//   };
//
// The engine's calls reach the ILifeCycle operation of the same moment: Awake -> Wake,
// Start -> Begin (run as a routine of the shell), Update -> Tick, LateUpdate -> PostTick,
// OnDestroy -> Destroy. The shell's own Wake creates the implementation, stores it and wakes
// it, unconditionally and without catching; a shell that wakes differently overrides Wake.
//
// The implementation is shared, not owned alone: work that an implementation awaits (a
// content load, a routine) keeps it alive through a shared_ptr of its own and finds out from
// its `host` reference that the shell is gone, instead of resuming into a freed object.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace Lumo {

// The five life-cycle operations every shell forwards to its implementation, in slot order.
class ILifeCycle {
 public:
  virtual ~ILifeCycle() = default;
  // When the component is created.
  virtual void Wake() = 0;
  // Before its first frame; runs as a routine owned by the shell.
  virtual engine::Routine Begin() = 0;
  // When it is destroyed.
  virtual void Destroy() = 0;
  // Each frame.
  virtual void Tick() = 0;
  // Each frame after all updates.
  virtual void PostTick() = 0;
};

// A routine that ends at once, for implementations with nothing to do before the first frame.
inline engine::Routine NoBegin() { co_return; }

// Interface: the component's operations interface (derived from ILifeCycle). ComponentBase:
// the engine component class the shell is (engine::Component, or an abstract component that
// derives from it).
template <class Interface, class ComponentBase = engine::Component>
class Shell : public ComponentBase, public Interface {
 public:
  // Names the implementation type; kept as the content gives it and never read: the shell
  // always creates its built-in implementation.
  std::string ImplementationTypeName;
  std::shared_ptr<Interface> implementation;

  ~Shell() override {
    // The routines (Begin) run on the implementation: end them while it still exists.
    this->StopAllCoroutines();
  }

  // ILifeCycle, forwarded one to one.
  void Wake() override {
    implementation = CreateImplementation();
    implementation->Wake();
  }
  engine::Routine Begin() override { return Impl().Begin(); }
  void Destroy() override { Impl().Destroy(); }
  void Tick() override { Impl().Tick(); }
  void PostTick() override { Impl().PostTick(); }

  // The engine's life cycle.
  void Awake() override { Wake(); }
  void Start() override { this->StartCoroutine(Begin()); }
  void Update() override { Tick(); }
  void LateUpdate() override { PostTick(); }
  void OnDestroy() override {
    // A shell that never got an implementation has nothing to take down.
    if (implementation) Destroy();
  }

 protected:
  virtual std::shared_ptr<Interface> CreateImplementation() = 0;

  // The implementation; std::logic_error when there is none (the shell was never woken).
  Interface& Impl() const {
    if (!implementation) {
      throw std::logic_error("the component on '" + this->objectName() + "' has no implementation");
    }
    return *implementation;
  }
};

}  // namespace Lumo
