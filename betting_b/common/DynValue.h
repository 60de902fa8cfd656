#pragma once
// The dynamic JSON value of the family-B games: server answers and pushes, request bodies,
// host answers and the games' own records.
//
//   DynValue push = DynValue::Parse(R"({"code":200,"phase":"2","bets":{"1":{"my":5}}})");
//   push.Get("phase").AsInt32();        // 2: decimal text reads as a 32-bit integer
//   push.Get("missing").IsNull();       // true, and nothing is added
//   DynValue bets = push.Get("bets");   // the same record: a change through one is seen
//   bets.Set("2", DynValue::Object());  // by the other
//   DynValue kept = bets.Clone();       // a record of its own
//   push.Write();                       // compact JSON text in insertion order
//
// Kinds: null, bool, 32-bit int, 64-bit int, real, text, array, object. Reading a text, a
// parsed integer that fits 32 bits is a 32-bit int, a larger one that fits 64 bits a 64-bit
// int, any other number a real. Built from a C++ integer, the kind follows the integer's
// width. Arrays and objects are shared nodes: copying a DynValue shares the node, `SameAs`
// tells whether two values are the very same node. Scalars are immutable values.
//
// Objects keep their members in insertion order and are reachable by position. Reading a key
// or a position that is absent gives null and changes nothing; writing a member that exists
// replaces its value in place.
//
// The conversions follow the games' JSON rules: `AsInt32` takes a 32-bit int, a 64-bit int
// that fits 32 bits (one past them fails: its low bits would be another number, another id or
// cell), a real truncated toward zero (one that does not fit fails) or text holding a decimal
// integer (an optional sign and digits); `AsInt64` takes integers only; `AsAmount` takes an
// integer from 0 up (an amount of money, a stake, a count: a negative one fails); `AsText`
// takes text or an integer (its decimal form); `AsReal` takes any number; `AsBool` takes only
// a bool. Anything else,
// null included, throws DynValueError naming the kind wanted and the kind found (never the
// value, which may be a credential). A game that reads a message with them ends the handling
// of that message on the error.
//
// Nesting deeper than kMaxDepth is refused (DynValueError) when converting, copying deep and
// writing; a container that holds itself is therefore never written, and is never freed.
// Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace betting_b {

using Value = nlohmann::ordered_json;

enum class DynKind { Null, Bool, Int32, Int64, Real, Text, Array, Object };

const char* DynKindName(DynKind kind);

class DynValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DynValue {
 public:
  static constexpr int kMaxDepth = 512;

  DynValue() = default;
  DynValue(std::nullptr_t) {}
  DynValue(bool value) : v_(value) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  DynValue(I value) {
    if constexpr (std::is_signed_v<I> ? sizeof(I) <= 4 : sizeof(I) < 4) {
      v_ = static_cast<std::int32_t>(value);
    } else if constexpr (std::is_signed_v<I> || sizeof(I) < 8) {
      v_ = static_cast<std::int64_t>(value);
    } else if (value <= static_cast<I>(INT64_MAX)) {
      v_ = static_cast<std::int64_t>(value);
    } else {
      v_ = static_cast<double>(value);
    }
  }
  DynValue(double value) : v_(value) {}
  DynValue(std::string value) : v_(std::move(value)) {}
  DynValue(std::string_view value) : v_(std::string(value)) {}
  DynValue(const char* value) {  // a null pointer gives null
    if (value) v_ = std::string(value);
  }

  DynValue(const DynValue&) = default;
  DynValue& operator=(const DynValue&) = default;
  // A value moved from is null.
  DynValue(DynValue&& other) noexcept : v_(std::exchange(other.v_, std::monostate{})) {}
  DynValue& operator=(DynValue&& other) noexcept {
    if (this != &other) v_ = std::exchange(other.v_, std::monostate{});
    return *this;
  }

  static DynValue Array();
  static DynValue Object();

  // The value of a JSON text; DynValueError for text that is not JSON.
  static DynValue Parse(std::string_view text);
  static DynValue FromValue(const Value& value);
  Value ToValue() const;
  // Compact JSON text; text that is not valid UTF-8 is written with U+FFFD in its place.
  std::string Write() const;

  DynKind Kind() const { return static_cast<DynKind>(v_.index()); }
  bool IsNull() const { return Kind() == DynKind::Null; }
  bool IsObject() const { return Kind() == DynKind::Object; }
  bool IsArray() const { return Kind() == DynKind::Array; }
  bool IsText() const { return Kind() == DynKind::Text; }

  // Whether both are the very same array or object node; scalars are the same when they are
  // of one kind and equal.
  bool SameAs(const DynValue& other) const;
  // A copy with arrays and objects of its own, at every depth.
  DynValue Clone() const;
  // A new array or object holding the same element values (shared nodes stay shared); a
  // scalar gives itself.
  DynValue ShallowCopy() const;

  std::int32_t AsInt32() const;
  std::int64_t AsInt64() const;
  std::int64_t AsAmount() const;
  std::string AsText() const;
  double AsReal() const;
  bool AsBool() const;

  // Members of an object, elements of an array; 0 for any other kind.
  std::size_t Size() const;

  // Objects. Reads on any other kind give null (Has gives false); writes on another kind
  // throw DynValueError.
  DynValue Get(std::string_view key) const;
  DynValue operator[](std::string_view key) const { return Get(key); }
  bool Has(std::string_view key) const;
  void Set(std::string_view key, DynValue value);
  bool Remove(std::string_view key);  // false when there was no such member
  // The key at a position of an object; the empty text past the end or on another kind.
  const std::string& KeyAt(std::size_t index) const;

  // By position: an array's element or an object's member value; null past the end.
  DynValue At(std::size_t index) const;
  DynValue operator[](std::size_t index) const { return At(index); }

  // Arrays (Erase and Truncate also take objects, by position). A position past the end is a
  // DynValueError, except for Truncate, which keeps a shorter container as it is.
  void Push(DynValue value);
  void Insert(std::size_t index, DynValue value);
  void Erase(std::size_t index);
  void Truncate(std::size_t size);
  // Stable in place; `less` orders two elements. When `less` throws, the array is unchanged.
  template <class Less>
  void Sort(Less less) {
    auto& items = ArrayItems("Sort");
    std::vector<DynValue> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), less);
    items.swap(sorted);
  }

 private:
  struct ArrayNode {
    std::vector<DynValue> items;
  };
  struct ObjectNode {
    std::vector<std::pair<std::string, DynValue>> members;
  };
  using Variant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                               std::shared_ptr<ArrayNode>, std::shared_ptr<ObjectNode>>;

  static DynValue FromValue(const Value& value, int depth);
  Value ToValue(int depth) const;
  DynValue Clone(int depth) const;
  [[noreturn]] void Fail(const char* wanted, const char* why = nullptr) const;
  std::vector<DynValue>& ArrayItems(const char* operation);
  std::vector<std::pair<std::string, DynValue>>& ObjectMembers(const char* operation);
  const ObjectNode* ObjectOrNull() const;

  Variant v_;
};

// The member `key` of a record that a reader relies on; DynValueError naming the member when
// it is absent, or (with `kind`) of another kind.
DynValue RequiredMember(const DynValue& record, std::string_view key);
DynValue RequiredMember(const DynValue& record, std::string_view key, DynKind kind);

// An amount as AsAmount reads it, or none when the value is not one: what a reader that keeps
// the amount it holds takes.
std::optional<std::int64_t> AmountValue(const DynValue& value);

// A list of a message as far as a game keeps or draws it: the list itself, or a copy of its
// first `limit` entries (engine::RowLimit, the cut logged once per name); an empty list for
// anything that is not a list.
DynValue FirstRows(const DynValue& list, std::string_view name, std::size_t limit = 100);

// The text of a value as the scripts write one into a line or a label: nothing for null, text
// as it is, "True" or "False", numbers in the invariant form ("2.5"), arrays and objects as
// compact JSON. Never throws on a kind.
std::string DisplayText(const DynValue& value);

}  // namespace betting_b
