#pragma once
// Callbacks of the family-B frame that are kept and compared: a call's identity (its function
// together with its target object), `Delegate` (a callable with that identity), and the
// lifetime token that tells a list of callbacks whether the owner of one is still there.
//
//   struct Model { Lifetime life; void handle(const DynValue& e, const DynValue& d, const std::string& r); };
//   Delegate<void(const DynValue&, const DynValue&, const std::string&)> cb(&model, &Model::handle);
//   list.push_back({cb, model.life.token()});
//   WalkLive(list, [&](auto& entry) { entry.callback(error, data, route); });
//
// Two delegates are equal when they call the same function on the same object (a lambda is
// identified by a key its maker gives). A list entry whose owner has gone is never called
// again and is dropped at the next walk of its list. Main thread only.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace betting_b {

// What a kept callback calls: the target object and the function, compared bytewise.
struct CallIdentity {
  const void* target = nullptr;
  std::type_index type = typeid(void);
  std::array<unsigned char, 16> bytes{};

  template <class P>
  static CallIdentity Of(const void* target, P pointer) {
    static_assert(sizeof(P) <= 16);
    CallIdentity id{target, typeid(P), {}};
    std::memcpy(id.bytes.data(), &pointer, sizeof(P));
    return id;
  }
  bool operator==(const CallIdentity&) const = default;
};

// The readable name of a type (of a callback's target, for trace lines).
std::string TypeName(const std::type_info& type);

template <class Sig>
class Delegate;

template <class... A>
class Delegate<void(A...)> {
 public:
  Delegate() = default;
  template <class T>
  Delegate(T* target, void (T::*method)(A...))
      : id_(CallIdentity::Of(target, method)),
        call_([target, method](A... a) { (target->*method)(std::forward<A>(a)...); }) {}
  template <class T>
  Delegate(const T* target, void (T::*method)(A...) const)
      : id_(CallIdentity::Of(target, method)),
        call_([target, method](A... a) { (target->*method)(std::forward<A>(a)...); }) {}
  Delegate(void (*function)(A...))
      : id_(CallIdentity::Of(nullptr, function)), call_(function) {}

  // A lambda or other callable, identified by `key` (delegates with equal keys are one).
  template <class F>
  static Delegate Keyed(const void* key, F callable) {
    Delegate d;
    d.id_ = CallIdentity::Of(key, static_cast<void*>(nullptr));
    d.call_ = std::move(callable);
    return d;
  }

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(A... a) const { call_(std::forward<A>(a)...); }
  bool operator==(const Delegate& other) const {
    return static_cast<bool>(call_) == static_cast<bool>(other.call_) && id_ == other.id_;
  }
 private:
  CallIdentity id_;
  std::function<void(A...)> call_;
};

// Tells whether the owner of a kept callback is still there. A default token belongs to no
// owner and never ends: for callbacks that call nothing that can go away.
class LifeToken {
 public:
  LifeToken() = default;
  static LifeToken Unowned() { return {}; }
  bool alive() const { return !flag_ || *flag_; }

 private:
  friend class Lifetime;
  explicit LifeToken(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<const bool> flag_;
};

// Held by an owner; its tokens end when the owner goes (or when it calls `end`).
class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() { end(); }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  LifeToken token() const { return LifeToken(flag_); }
  void end() { *flag_ = false; }

 private:
  std::shared_ptr<bool> flag_ = std::make_shared<bool>(true);
};

// Visits the entries of `list` by position over the live list, reading its length again
// before each step, so that an entry added meanwhile is reached and one removed meanwhile is
// not. An entry whose `owner` token has ended is erased instead of visited. `visit` gets a
// copy of the entry, so the list may change while it runs.
template <class List, class Visit>
void WalkLive(List& list, Visit visit) {
  for (std::size_t i = 0; i < list.size();) {
    if (!list[i].owner.alive()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    auto entry = list[i];
    visit(entry);
    ++i;
  }
}

}  // namespace betting_b
