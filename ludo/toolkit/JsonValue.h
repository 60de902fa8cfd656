#pragma once
// The JSON value of the Ludo game: payloads, host answers, local objects and scene data.
//
//   JsonValue v = JsonValue::parse(R"({"id": 7, "big": 5000000000, "list": [1.5]})");
//   v.get("id").kind();            // JsonKind::Int     ("5000000000" reads as JsonKind::Long)
//   v.get("missing");              // the empty reference, nothing inserted
//   JsonValue o = JsonValue::object();
//   o.set("a", v.get("list"));     // the same array, shared: a change through one is seen
//   o.toJson();                    // {"a":[1.5]}
//
// A JsonValue is a reference: copies refer to one value, and containers hold references, so a
// value stored under two keys is one value. The default JsonValue is the empty reference,
// which is what JSON null and a missing key read as. A value has one kind of eight; an
// uninitialised value becomes an empty object on its first key access and an empty array on
// its first append. Objects keep their members in the order they were first set.
//
// Reading chooses integer kinds by range: a whole number that fits 32 bits is Int, one that
// fits 64 bits Long, a larger one Double; a number with a fraction or an exponent is Double.
// Writing is compact; a double always carries a fraction or an exponent ("5.0"), so a write
// and a read give back every kind. An uninitialised value writes as the empty text (as null
// inside a container), a double that is not finite as null. Text that is not valid UTF-8 is
// written with U+FFFD in place of each bad sequence.
//
// Failures are exceptions: malformed text JsonParseError, an operation on the empty reference
// JsonNullReference, an operation that the value's kind does not offer JsonKindError. Nesting
// deeper than kMaxDepth is refused when reading and writing (a value must not hold itself).
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tessaro::TrevikGame {

enum class JsonKind { Uninitialised, Object, Array, String, Int, Long, Double, Boolean };

const char* JsonKindName(JsonKind kind);

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class JsonParseError : public JsonError {
 public:
  using JsonError::JsonError;
};
class JsonNullReference : public JsonError {
 public:
  using JsonError::JsonError;
};
class JsonKindError : public JsonError {
 public:
  using JsonError::JsonError;
};

class JsonValue {
 public:
  using Member = std::pair<std::string, JsonValue>;
  static constexpr int kMaxDepth = 512;

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value);
  // A 32-bit kind for the types of at most 32 bits, a 64-bit kind for the others.
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  JsonValue(I value) {
    if constexpr (std::is_signed_v<I> ? sizeof(I) <= 4 : sizeof(I) < 4) {
      *this = FromInt(static_cast<std::int32_t>(value));
    } else {
      *this = FromLong(static_cast<std::int64_t>(value));
    }
  }
  JsonValue(double value);
  JsonValue(float value) : JsonValue(static_cast<double>(value)) {}
  JsonValue(std::string value);
  JsonValue(std::string_view value) : JsonValue(std::string(value)) {}
  JsonValue(const char* value);  // nullptr gives the empty reference

  static JsonValue object();
  static JsonValue array();
  static JsonValue uninitialised();

  // The value of a JSON text; text that holds nothing but white space (and "null") reads as
  // the empty reference.
  static JsonValue parse(std::string_view text);
  // Compact JSON text; "null" for the empty reference.
  std::string toJson() const;
  // The text form for messages: a string's own text, the empty text for the empty
  // reference, the JSON text of everything else.
  std::string toText() const;

  bool isEmpty() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }
  // Whether both refer to the very same value.
  bool isSame(const JsonValue& other) const { return node_ == other.node_; }

  JsonKind kind() const;  // JsonNullReference for the empty reference
  bool isObject() const { return is(JsonKind::Object); }
  bool isArray() const { return is(JsonKind::Array); }
  bool isString() const { return is(JsonKind::String); }
  bool isInt() const { return is(JsonKind::Int); }
  bool isLong() const { return is(JsonKind::Long); }
  bool isDouble() const { return is(JsonKind::Double); }
  bool isBoolean() const { return is(JsonKind::Boolean); }
  bool isUninitialised() const { return is(JsonKind::Uninitialised); }

  // Objects. A missing key (or one holding null) reads as the empty reference.
  JsonValue get(std::string_view key) const;
  JsonValue operator[](std::string_view key) const { return get(key); }
  bool has(std::string_view key) const;  // present, also when it holds null
  // Replaces the member's value in its place, or appends a new member.
  void set(std::string_view key, JsonValue value);
  bool remove(std::string_view key);
  const std::vector<Member>& members() const;
  std::vector<std::string> keys() const;

  // Arrays. An index outside the array is a JsonError.
  JsonValue at(std::size_t index) const;
  void add(JsonValue value);
  void setAt(std::size_t index, JsonValue value);
  const std::vector<JsonValue>& elements() const;

  // Members of an object, elements of an array, 0 for an uninitialised value.
  std::size_t count() const;

  // Typed reads, widening only where nothing is lost: asInt of Int; asLong of Int and Long;
  // asDouble of the three number kinds. Any other kind is a JsonKindError.
  std::int32_t asInt() const;
  std::int64_t asLong() const;
  double asDouble() const;
  bool asBool() const;
  const std::string& asString() const;

  struct Node;

 private:
  explicit JsonValue(std::shared_ptr<Node> node) : node_(std::move(node)) {}
  static JsonValue FromInt(std::int32_t value);
  static JsonValue FromLong(std::int64_t value);
  bool is(JsonKind kind) const;
  Node& node(const char* operation) const;

  std::shared_ptr<Node> node_;
};

}  // namespace Tessaro::TrevikGame
