#pragma once
// The base of scene objects and components: a name, an instance id, and an alive token that
// safe handles (Ref<T>) watch. Once an object is destroyed, every Ref to it tests false.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return id_; }

  // True between Destroy() and the end of the frame, when the destruction happens.
  bool IsDestroyPending() const { return destroyPending_; }

  std::weak_ptr<void> AliveToken() const { return alive_; }

 protected:
  std::string name_;

 private:
  friend class World;
  int id_;
  bool destroyPending_ = false;
  bool destroying_ = false;
  std::shared_ptr<int> alive_;
};

// A safe handle to an object: tests false once the object is gone. Main thread only.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) alive_ = static_cast<const Object*>(p)->AliveToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (ptr_ && !alive_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    alive_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> alive_;
};

// Raised by an operation asked to act on an object that is not there: a null handle, or an
// object that has been destroyed.
class MissingObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises MissingObjectError for the operation `what`, whose message begins with it.
[[noreturn]] void ThrowMissingObject(std::string_view what);

// The object of the handle; MissingObjectError for `what` when it is null or destroyed.
template <class T>
T& RequireObject(const Ref<T>& ref, std::string_view what) {
  if (T* object = ref.get()) return *object;
  ThrowMissingObject(what);
}

}  // namespace engine
