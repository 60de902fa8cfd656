#pragma once
// A dynamically typed value as the Ludo code passes it around in argument lists and key-value
// tables: empty, a JSON value, a bool, a 32-bit or 64-bit integer, a 32-bit or 64-bit float, a
// text, a 2D or 3D vector, a shared key-value table, a callback taking such a table, or an
// engine object (a scene object or a component).
//
//   std::vector<Boxed> args{7, "x", JsonValue::parse("[1]"), seat};
//   args[0].toText();                          // "7"
//   args[3].object<engine::GameObject>();      // the seat's scene object
//
// A JSON value that is the empty reference, and a null object, box as empty. A boxed object is
// held by a safe handle: once the object is destroyed the box gives no object. Texts of values
// follow the invariant culture ("True", "0.5", 7 significant digits for a float); an object's
// text is its name (empty once it is gone).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class Boxed;
// A key-value table of boxed values.
using Hashtable = std::unordered_map<std::string, Boxed>;

class Boxed {
 public:
  using ObjectRef = engine::Ref<engine::Object>;
  // A table passed by reference (the receiver sees the caller's table), and a callback that
  // takes one.
  using Table = std::shared_ptr<Hashtable>;
  using TableCallback = std::function<void(const Table&)>;
  using Value = std::variant<std::monostate, JsonValue, bool, std::int32_t, std::int64_t, float, double, std::string,
                             glm::vec2, glm::vec3, Table, TableCallback, ObjectRef>;

  Boxed() = default;
  Boxed(std::nullptr_t) {}
  Boxed(JsonValue v) {
    if (!v.isEmpty()) value_ = std::move(v);
  }
  Boxed(bool v) : value_(v) {}
  // 32-bit for the types of at most 32 bits, 64-bit for the others.
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  Boxed(I v) {
    if constexpr (std::is_signed_v<I> ? sizeof(I) <= 4 : sizeof(I) < 4) {
      value_ = static_cast<std::int32_t>(v);
    } else {
      value_ = static_cast<std::int64_t>(v);
    }
  }
  Boxed(float v) : value_(v) {}
  Boxed(double v) : value_(v) {}
  Boxed(std::string v) : value_(std::move(v)) {}
  Boxed(std::string_view v) : value_(std::string(v)) {}
  Boxed(Table t) {
    if (t) value_ = std::move(t);
  }
  explicit Boxed(TableCallback f) {
    if (f) value_ = std::move(f);
  }
  Boxed(glm::vec2 v) : value_(v) {}
  Boxed(glm::vec3 v) : value_(v) {}
  Boxed(const char* v) {
    if (v) value_ = std::string(v);
  }
  template <class O>
    requires std::is_base_of_v<engine::Object, O>
  Boxed(O* object) {
    if (object) value_ = ObjectRef(object);
  }

  bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }
  template <class T>
  const T* getIf() const {
    return std::get_if<T>(&value_);
  }
  const Value& value() const { return value_; }
  // The boxed object when it is still there and is an O; otherwise none.
  template <class O = engine::Object>
  O* object() const {
    auto* ref = std::get_if<ObjectRef>(&value_);
    return ref ? dynamic_cast<O*>(ref->get()) : nullptr;
  }

  // The text form: empty text for empty, a JSON value's text form, numbers and bools in the
  // invariant culture, vectors as "(x, y)" and "(x, y, z)", a table and a callback by their
  // kind ("Hashtable", "Callback").
  std::string toText() const;

 private:
  Value value_;
};

}  // namespace Tessaro::TrevikGame
