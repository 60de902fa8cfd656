#pragma once
// What a family-B pop-up's update takes: a list of arguments, each a dynamic value, an
// action, or a record of options (names to arguments, in insertion order).
//
//   betting_b::PopupArgs args{"Server closed",
//                             betting_b::PopupOptions{{"showCancel", true},
//                                                     {"cancelCallback", [] { ... }}}};
//
// Options records are shared like the objects of DynValue: a copy is the same record. Reading
// an argument as a kind it is not throws PopupArgError naming both kinds. Main thread only.

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "betting_b/common/DynValue.h"

namespace betting_b {

class PopupArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using PopupAction = std::function<void()>;
class PopupArg;

class PopupOptions {
 public:
  using Entry = std::pair<std::string, PopupArg>;
  PopupOptions();
  PopupOptions(std::initializer_list<Entry> entries);

  // Null for a name that is absent.
  const PopupArg& Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  // Replaces the value of a name that is there, in place; else appends it.
  void Set(std::string_view name, PopupArg value);
  const std::vector<Entry>& entries() const;
  bool SameAs(const PopupOptions& other) const { return node_ == other.node_; }

 private:
  struct Node;
  std::shared_ptr<Node> node_;
};

class PopupArg {
 public:
  PopupArg() = default;  // null
  template <class T>
    requires(std::is_constructible_v<DynValue, T> && !std::is_invocable_v<T> &&
             !std::is_same_v<std::remove_cvref_t<T>, PopupArg>)
  PopupArg(T&& value) : v_(DynValue(std::forward<T>(value))) {}
  template <class F>
    requires(std::is_invocable_v<F> && !std::is_same_v<std::remove_cvref_t<F>, PopupArg>)
  PopupArg(F action) : v_(PopupAction(std::move(action))) {}
  PopupArg(PopupOptions options) : v_(std::move(options)) {}

  // Null: a null value or an empty action.
  bool isNull() const;
  bool isValue() const { return v_.index() == 0; }
  bool isAction() const { return v_.index() == 1; }
  bool isOptions() const { return v_.index() == 2; }
  // The kind as the error texts name it: "null", "bool", ..., "action", "options".
  const char* kindName() const;

  const DynValue& value() const;
  const PopupAction& action() const;
  const PopupOptions& options() const;
  bool asBool() const;            // a bool value only
  std::int32_t asInt32() const;   // by DynValue's 32-bit rule
  // The text form of a value (DisplayText); "" for null. Any other kind throws.
  std::string text() const;

 private:
  [[noreturn]] void Fail(const char* wanted) const;
  std::variant<DynValue, PopupAction, PopupOptions> v_;
};

using PopupArgs = std::vector<PopupArg>;

}  // namespace betting_b
