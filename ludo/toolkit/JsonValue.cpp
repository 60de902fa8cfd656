/*
 * Implements a shared, reference-counted JSON value together with its reader and writer. Each
 * non-empty JsonValue points to a Node whose variant holds the data, and every operation reaches
 * it through node(), which rejects the empty reference, and then through a kind check. Parsing
 * feeds parser events to Reader, which grows the tree with the same set and add calls that callers
 * use. Writing walks the tree recursively into one string. Because copies share nodes, a change
 * made through one copy shows in all of them.
 */
#include "ludo/toolkit/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "engine/text/Utf8.h"

namespace Tessaro::TrevikGame {
namespace {

// The transparent hash lets the index be searched with a string_view, without building a
// std::string for each lookup.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Objects look members up through a hash index once they grow past a few members.
constexpr std::size_t kIndexFrom = 12;

}  // namespace

struct JsonValue::Node {
  struct Object {
    std::vector<Member> members;
    // Maps a key to its position in members. It is either empty, meaning find scans the vector, or
    // holds an entry for every member.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index;

    std::size_t find(std::string_view key) const {
      if (!index.empty()) {
        auto it = index.find(key);
        return it == index.end() ? npos : it->second;
      }
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == key) return i;
      }
      return npos;
    }
    // Rebuilds all positions from the vector. Below twelve members the index stays empty and find
    // goes back to scanning.
    void reindex() {
      index.clear();
      if (members.size() < kIndexFrom) return;
      for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  };
  // In the order of JsonKind.
  std::variant<std::monostate, Object, std::vector<JsonValue>, std::string, std::int32_t, std::int64_t,
               double, bool>
      value;

  // The variant's index is cast straight to the enum, so the alternatives and JsonKind must keep
  // the same order; a new kind has to go at the same place in both.
  JsonKind kind() const { return static_cast<JsonKind>(value.index()); }
};

const char* JsonKindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Uninitialised: return "uninitialised";
    case JsonKind::Object: return "object";
    case JsonKind::Array: return "array";
    case JsonKind::String: return "string";
    case JsonKind::Int: return "int";
    case JsonKind::Long: return "long";
    case JsonKind::Double: return "double";
    case JsonKind::Boolean: return "boolean";
  }
  return "?";
}

namespace {

using Node = JsonValue::Node;

// Being noreturn, it lets the typed accessors end with this call instead of a return value.
[[noreturn]] void ThrowKind(const Node& n, const char* operation) {
  throw JsonKindError(std::string(operation) + ": the value is " + JsonKindName(n.kind()));
}

// An uninitialised node is turned into an object here even when the caller only reads, as get, has
// and members do. The node is shared, so every copy sees the new kind.
Node::Object& AsObject(Node& n, const char* operation) {
  if (n.kind() == JsonKind::Uninitialised) n.value.emplace<Node::Object>();
  if (auto* o = std::get_if<Node::Object>(&n.value)) return *o;
  ThrowKind(n, operation);
}

// The array counterpart of AsObject: at and elements also fix an uninitialised value as an array,
// after which key access on it raises JsonKindError.
std::vector<JsonValue>& AsArray(Node& n, const char* operation) {
  if (n.kind() == JsonKind::Uninitialised) n.value.emplace<std::vector<JsonValue>>();
  if (auto* a = std::get_if<std::vector<JsonValue>>(&n.value)) return *a;
  ThrowKind(n, operation);
}

}  // namespace

JsonValue::JsonValue(bool value) : node_(std::make_shared<Node>()) { node_->value = value; }
JsonValue::JsonValue(double value) : node_(std::make_shared<Node>()) { node_->value = value; }
JsonValue::JsonValue(std::string value) : node_(std::make_shared<Node>()) {
  node_->value = std::move(value);
}
// A null pointer must not reach std::string, so node_ then stays empty.
JsonValue::JsonValue(const char* value) {
  if (value) *this = JsonValue(std::string(value));
}

JsonValue JsonValue::FromInt(std::int32_t value) {
  auto n = std::make_shared<Node>();
  n->value = value;
  return JsonValue(std::move(n));
}
JsonValue JsonValue::FromLong(std::int64_t value) {
  auto n = std::make_shared<Node>();
  n->value = value;
  return JsonValue(std::move(n));
}
JsonValue JsonValue::object() {
  auto n = std::make_shared<Node>();
  n->value.emplace<Node::Object>();
  return JsonValue(std::move(n));
}
JsonValue JsonValue::array() {
  auto n = std::make_shared<Node>();
  n->value.emplace<std::vector<JsonValue>>();
  return JsonValue(std::move(n));
}
JsonValue JsonValue::uninitialised() { return JsonValue(std::make_shared<Node>()); }

// Hands out a mutable Node from a const method, since constness covers the reference and not the
// shared value. The operation name goes into the exception text.
JsonValue::Node& JsonValue::node(const char* operation) const {
  if (!node_) throw JsonNullReference(std::string(operation) + ": the JSON value is null");
  return *node_;
}

bool JsonValue::is(JsonKind kind) const { return node_ && node_->kind() == kind; }
JsonKind JsonValue::kind() const { return node("kind").kind(); }

JsonValue JsonValue::get(std::string_view key) const {
  auto& o = AsObject(node("get"), "get");
  auto i = o.find(key);
  // A stored null also comes back as the empty reference, so only has can tell it from a missing
  // key.
  return i == Node::Object::npos ? JsonValue() : o.members[i].second;
}

bool JsonValue::has(std::string_view key) const {
  return AsObject(node("has"), "has").find(key) != Node::Object::npos;
}

// Appending may reallocate the member vector, so a reference taken from members() must not be used
// after a new key is set.
void JsonValue::set(std::string_view key, JsonValue value) {
  auto& o = AsObject(node("set"), "set");
  auto i = o.find(key);
  if (i != Node::Object::npos) {
    o.members[i].second = std::move(value);
    return;
  }
  o.members.emplace_back(std::string(key), std::move(value));
  // With an index present, one new entry is enough. The append that brings the twelfth member
  // builds the index for all of them at once.
  if (!o.index.empty()) {
    o.index.emplace(o.members.back().first, o.members.size() - 1);
  } else if (o.members.size() >= kIndexFrom) {
    o.reindex();
  }
}

bool JsonValue::remove(std::string_view key) {
  auto& o = AsObject(node("remove"), "remove");
  auto i = o.find(key);
  if (i == Node::Object::npos) return false;
  o.members.erase(o.members.begin() + static_cast<std::ptrdiff_t>(i));
  // The erase moves later members down by one, so their indexed positions are stale until rebuilt.
  // Going from 12 members to 11 drops the index.
  if (!o.index.empty()) o.reindex();
  return true;
}

const std::vector<JsonValue::Member>& JsonValue::members() const {
  return AsObject(node("members"), "members").members;
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> out;
  for (auto& m : members()) out.push_back(m.first);
  return out;
}

JsonValue JsonValue::at(std::size_t index) const {
  auto& a = AsArray(node("at"), "at");
  if (index >= a.size()) {
    throw JsonError("at: index " + std::to_string(index) + " outside an array of " + std::to_string(a.size()));
  }
  return a[index];
}

// The append may reallocate, which invalidates a reference obtained earlier from elements().
void JsonValue::add(JsonValue value) { AsArray(node("add"), "add").push_back(std::move(value)); }

void JsonValue::setAt(std::size_t index, JsonValue value) {
  auto& a = AsArray(node("setAt"), "setAt");
  if (index >= a.size()) {
    throw JsonError("setAt: index " + std::to_string(index) + " outside an array of " + std::to_string(a.size()));
  }
  a[index] = std::move(value);
}

const std::vector<JsonValue>& JsonValue::elements() const { return AsArray(node("elements"), "elements"); }

// Looks at the variant directly rather than through AsObject or AsArray, so counting leaves an
// uninitialised value as it is.
std::size_t JsonValue::count() const {
  Node& n = node("count");
  if (auto* o = std::get_if<Node::Object>(&n.value)) return o->members.size();
  if (auto* a = std::get_if<std::vector<JsonValue>>(&n.value)) return a->size();
  if (n.kind() == JsonKind::Uninitialised) return 0;
  ThrowKind(n, "count");
}

std::int32_t JsonValue::asInt() const {
  Node& n = node("asInt");
  if (auto* v = std::get_if<std::int32_t>(&n.value)) return *v;
  ThrowKind(n, "asInt");
}

std::int64_t JsonValue::asLong() const {
  Node& n = node("asLong");
  if (auto* v = std::get_if<std::int64_t>(&n.value)) return *v;
  // An Int is accepted as well because the reader picks the kind by size: the same field may
  // arrive as Int 7 or Long 5000000000.
  if (auto* v = std::get_if<std::int32_t>(&n.value)) return *v;
  ThrowKind(n, "asLong");
}

double JsonValue::asDouble() const {
  Node& n = node("asDouble");
  if (auto* v = std::get_if<double>(&n.value)) return *v;
  if (auto* v = std::get_if<std::int64_t>(&n.value)) return static_cast<double>(*v);
  if (auto* v = std::get_if<std::int32_t>(&n.value)) return *v;
  ThrowKind(n, "asDouble");
}

bool JsonValue::asBool() const {
  Node& n = node("asBool");
  if (auto* v = std::get_if<bool>(&n.value)) return *v;
  ThrowKind(n, "asBool");
}

const std::string& JsonValue::asString() const {
  Node& n = node("asString");
  if (auto* v = std::get_if<std::string>(&n.value)) return *v;
  ThrowKind(n, "asString");
}

// ---- Reading ----

namespace {

// Builds the value from nlohmann's event stream.
class Reader {
 public:
  // Receives the outermost value; it remains the empty reference if the text is just null.
  JsonValue root;
  std::string error;

  bool null() { return put(JsonValue()); }
  bool boolean(bool v) { return put(JsonValue(v)); }
  // The parser reports negative whole numbers here and the others through number_unsigned. For
  // example, -5 becomes Int and -3000000000 becomes Long.
  bool number_integer(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
      return put(JsonValue(static_cast<std::int32_t>(v)));
    }
    return put(JsonValue(v));
  }
  // 2147483647 is the last Int and 2147483648 the first Long; 9223372036854775808 no longer fits a
  // signed 64-bit value and becomes a Double.
  bool number_unsigned(std::uint64_t v) {
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return put(JsonValue(static_cast<std::int32_t>(v)));
    }
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return put(JsonValue(static_cast<std::int64_t>(v)));
    }
    return put(JsonValue(static_cast<double>(v)));
  }
  // Besides fractions and exponents, whole numbers too large for 64 bits arrive here.
  bool number_float(double v, const std::string&) { return put(JsonValue(v)); }
  bool string(std::string& v) { return put(JsonValue(std::move(v))); }
  bool binary(nlohmann::json::binary_t&) {
    error = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) { return open(JsonValue::object()); }
  // The key waits in the slot of the innermost open object until put stores the value that follows
  // it.
  bool key(std::string& k) {
    keys_.back() = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(JsonValue::array()); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }

 private:
  // Places a finished value at the root, at the end of the open array or under the pending key.
  // Since set replaces in place, {"a":1,"b":2,"a":3} reads as a = 3 followed by b = 2.
  bool put(JsonValue v) {
    if (open_.empty()) {
      root = std::move(v);
    } else if (open_.back().isArray()) {
      open_.back().add(std::move(v));
    } else {
      open_.back().set(keys_.back(), std::move(v));
    }
    return true;
  }
  bool open(JsonValue container) {
    // Checked before pushing, so 512 containers may be open at once and the next one stops the
    // parse.
    if (open_.size() >= static_cast<std::size_t>(JsonValue::kMaxDepth)) {
      error = "nesting deeper than " + std::to_string(JsonValue::kMaxDepth) + " levels";
      return false;
    }
    // The container is attached to its parent while still empty; the copy on the stack shares its
    // node, so members added later appear in the tree.
    put(container);
    open_.push_back(std::move(container));
    // Arrays get an unused key slot too, which keeps both stacks the same height for close.
    keys_.emplace_back();
    return true;
  }
  bool close() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }
  std::vector<JsonValue> open_;
  std::vector<std::string> keys_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonValue JsonValue::parse(std::string_view text) {
  bool blank = true;
  for (char c : text) {
    if (!IsBlank(c)) {
      blank = false;
      break;
    }
  }
  // Blank text is answered here because the JSON grammar requires a value and the parser would
  // report an error.
  if (blank) return JsonValue();
  std::string why;
  Reader reader;
  if (!engine::ReadJsonEvents(text, reader, &why)) {
    // The reader's own message says why it stopped the parse, so it takes precedence over the
    // general one.
    if (!reader.error.empty()) why = reader.error;
    throw JsonParseError("malformed JSON: " + (why.empty() ? std::string("parse failed") : why));
  }
  return std::move(reader.root);
}

// ---- Writing ----

namespace {

void WriteString(std::string& out, std::string_view s) {
  static const char* kHex = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Bytes from 0x80 up are gathered into a whole run first, because a multi-byte character can
    // only be judged with all its bytes together.
    if (c >= 0x80) {
      // Runs of non-ASCII bytes are copied when they are UTF-8, replaced where they are not.
      std::size_t start = i;
      while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x80) ++i;
      engine::text::AppendUtf8Lenient(out, s.substr(start, i - start));
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

template <class T>
void WriteNumber(std::string& out, T v) {
  // 32 characters hold the longest results: 20 for a 64-bit integer and 24 for a double in
  // shortest form. to_chars ignores the locale, so the decimal separator is always a point.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void WriteDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  std::size_t start = out.size();
  WriteNumber(out, v);
  // Only the text just written is searched, from start on. 5 is written as "5" and gets ".0",
  // since otherwise it would read back as Int; 1e+30 stays as it is.
  if (out.find_first_of(".eE", start) == std::string::npos) out += ".0";
}

void Write(std::string& out, const JsonValue& v, int depth) {
  if (v.isEmpty()) {
    out += "null";
    return;
  }
  // A value that holds itself would recurse until the stack ran out; this ends it with an
  // exception at depth 513.
  if (depth > JsonValue::kMaxDepth) {
    throw JsonError("toJson: nesting deeper than " + std::to_string(JsonValue::kMaxDepth) +
                    " levels (does a value hold itself?)");
  }
  switch (v.kind()) {
    // Inside a container an empty text would leave a gap such as {"a":}, so null is written there.
    case JsonKind::Uninitialised: out += depth == 0 ? "" : "null"; break;
    case JsonKind::Object: {
      out.push_back('{');
      bool first = true;
      for (auto& [key, value] : v.members()) {
        if (!first) out.push_back(',');
        first = false;
        WriteString(out, key);
        out.push_back(':');
        Write(out, value, depth + 1);
      }
      out.push_back('}');
      break;
    }
    case JsonKind::Array: {
      out.push_back('[');
      bool first = true;
      for (auto& e : v.elements()) {
        if (!first) out.push_back(',');
        first = false;
        Write(out, e, depth + 1);
      }
      out.push_back(']');
      break;
    }
    case JsonKind::String: WriteString(out, v.asString()); break;
    case JsonKind::Int: WriteNumber(out, v.asInt()); break;
    case JsonKind::Long: WriteNumber(out, v.asLong()); break;
    case JsonKind::Double: WriteDouble(out, v.asDouble()); break;
    case JsonKind::Boolean: out += v.asBool() ? "true" : "false"; break;
  }
}

}  // namespace

std::string JsonValue::toJson() const {
  std::string out;
  Write(out, *this, 0);
  return out;
}

std::string JsonValue::toText() const {
  // Tests node_ directly, so the empty reference gives empty text here instead of raising
  // JsonNullReference.
  if (!node_) return {};
  if (auto* s = std::get_if<std::string>(&node_->value)) return *s;
  return toJson();
}

}  // namespace Tessaro::TrevikGame
