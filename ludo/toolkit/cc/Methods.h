#pragma once
// Calls by method name: each class registers the public methods that are reached by name,
// with the class to search next (its base), so a lookup on an object walks from its run-time
// type up through its bases.
//
//   cc::Methods<LobbyScene>::base<SceneScript>();
//   cc::Methods<LobbyScene>::add("onCreate", &LobbyScene::onCreate);     // void onCreate(JsonValue)
//   cc::CallMethod(script, "onCreate", {data});                          // runs it
//   cc::CallMethod(script, "missing", {});                               // nothing; empty result
//
// Arguments come as an array of boxed values and are converted to the parameter types: int32,
// int64 (also from int32), float and double (from any number), bool, text, JSON values, boxed
// values as they are, and engine object pointers. A wrong count or type is an ArgumentError;
// an error inside the method reaches the caller as an InvocationError with the original
// nested (std::rethrow_if_nested). The nearest class on the way up that has the name decides
// (registering it again on a derived class overrides); two methods of one name there are an
// AmbiguousMatchError. An object is looked up by its run-time type, which must be registered
// (with base<>() alone when it adds no methods); an unregistered type has no methods.
// Registration happens once at start-up; lookups on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame::cc {

using Args = std::vector<Boxed>;

class AmbiguousMatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class InvocationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A method found by name: call it on the object it was found for.
struct Method {
  std::string name;
  std::type_index owner = typeid(void);
  std::function<Boxed(void* self, const Args& args)> invoke;  // self: the owner's pointer
};

namespace detail {

struct TypeEntry {
  std::vector<Method> methods;
  std::type_index base = typeid(void);
  void* (*toBase)(void*) = nullptr;
};
TypeEntry& Entry(std::type_index type);
const TypeEntry* FindEntry(std::type_index type);

template <class P>
P Arg(const Args& args, std::size_t i) {
  using T = std::remove_cvref_t<P>;
  const Boxed& b = args[i];
  auto fail = [&]() -> ArgumentError {
    return ArgumentError("argument " + std::to_string(i) + " does not convert to the parameter type");
  };
  if constexpr (std::is_same_v<T, Boxed>) {
    return b;
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    if (b.isEmpty()) return JsonValue();
    if (auto* j = b.getIf<JsonValue>()) return *j;
    throw fail();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto* v = b.getIf<bool>()) return *v;
    throw fail();
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    if (auto* v = b.getIf<std::int32_t>()) return *v;
    throw fail();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    if (auto* v = b.getIf<std::int64_t>()) return *v;
    if (auto* v = b.getIf<std::int32_t>()) return *v;
    throw fail();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto* v = b.getIf<double>()) return static_cast<T>(*v);
    if (auto* v = b.getIf<float>()) return static_cast<T>(*v);
    if (auto* v = b.getIf<std::int32_t>()) return static_cast<T>(*v);
    if (auto* v = b.getIf<std::int64_t>()) return static_cast<T>(*v);
    throw fail();
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    if (b.isEmpty()) return T();
    if (auto* v = b.getIf<std::string>()) return T(*v);
    throw fail();
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
    if (b.isEmpty()) return nullptr;
    if (auto* o = b.object<std::remove_cv_t<std::remove_pointer_t<T>>>()) return o;
    throw fail();
  } else {
    static_assert(sizeof(T) == 0, "a parameter type that calls by name cannot pass");
  }
}

template <class R, class F, class... A, std::size_t... I>
Boxed Invoke(F&& call, const Args& args, std::index_sequence<I...>) {
  if (args.size() != sizeof...(A)) {
    throw ArgumentError("the method takes " + std::to_string(sizeof...(A)) + " arguments, not " +
                        std::to_string(args.size()));
  }
  std::tuple<std::remove_cvref_t<A>...> converted{Arg<A>(args, I)...};
  auto run = [&] { return call(std::get<I>(converted)...); };
  try {
    if constexpr (std::is_void_v<R>) {
      run();
      return Boxed();
    } else {
      return Boxed(run());
    }
  } catch (...) {
    std::throw_with_nested(InvocationError("the method raised an error"));
  }
}

const Method* Find(std::type_index type, void*& self, std::string_view name);

}  // namespace detail

template <class T>
class Methods {
 public:
  // The class to search after T.
  template <class Base>
    requires std::is_base_of_v<Base, T>
  static void base() {
    auto& e = detail::Entry(typeid(T));
    e.base = typeid(Base);
    e.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
  }
  // Registers T itself (a type without methods of its own).
  static void declare() { detail::Entry(typeid(T)); }

  template <class R, class C, class... A>
    requires std::is_base_of_v<C, T>
  static void add(std::string name, R (C::*member)(A...)) {
    Add(std::move(name), [member](void* self, const Args& args) {
      return detail::Invoke<R, decltype(Bind(self, member)), A...>(Bind(self, member), args,
                                                                   std::index_sequence_for<A...>{});
    });
  }
  template <class R, class C, class... A>
    requires std::is_base_of_v<C, T>
  static void add(std::string name, R (C::*member)(A...) const) {
    Add(std::move(name), [member](void* self, const Args& args) {
      return detail::Invoke<R, decltype(Bind(self, member)), A...>(Bind(self, member), args,
                                                                   std::index_sequence_for<A...>{});
    });
  }
  // A static method.
  template <class R, class... A>
  static void add(std::string name, R (*function)(A...)) {
    Add(std::move(name), [function](void*, const Args& args) {
      return detail::Invoke<R, R (*)(A...), A...>(function, args, std::index_sequence_for<A...>{});
    });
  }

 private:
  template <class M>
  static auto Bind(void* self, M member) {
    return [obj = static_cast<T*>(self), member](auto&&... a) -> decltype(auto) {
      return (obj->*member)(std::forward<decltype(a)>(a)...);
    };
  }
  static void Add(std::string name, std::function<Boxed(void*, const Args&)> invoke) {
    detail::Entry(typeid(T)).methods.push_back(Method{std::move(name), typeid(T), std::move(invoke)});
  }
};

// A method bound to its object.
struct BoundMethod {
  const Method* method = nullptr;
  void* self = nullptr;
  explicit operator bool() const { return method != nullptr; }
  Boxed operator()(const Args& args) const { return method->invoke(self, args); }
};

// The public method called exactly `name` on obj's run-time type or a base; none for a null
// obj or no such method.
template <class O>
  requires std::is_polymorphic_v<O>
BoundMethod GetMethod(O* obj, std::string_view name) {
  if (!obj) return {};
  void* self = dynamic_cast<void*>(obj);
  const Method* m = detail::Find(typeid(*obj), self, name);
  return m ? BoundMethod{m, self} : BoundMethod{};
}

// GetMethod, then the call with args; the empty result when there is no such method.
template <class O>
  requires std::is_polymorphic_v<O>
Boxed CallMethod(O* obj, std::string_view name, const Args& args = {}) {
  BoundMethod m = GetMethod(obj, name);
  return m ? m(args) : Boxed();
}

}  // namespace Tessaro::TrevikGame::cc
