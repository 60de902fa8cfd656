/*
 * Holds one JSON-like value of a kind fixed at run time, and converts it to and from JSON text,
 * the engine's Value and plain C++ types. Arrays and objects live in shared nodes, so copies of a
 * DynValue refer to the same container and a change through one shows in the others; ShallowCopy
 * and Clone break that link. Reads such as Get and At answer null when nothing is there, while the
 * As conversions and the edits throw DynValueError on a wrong kind. Objects are vectors of pairs
 * that keep insertion order and are searched linearly.
 */
#include "betting_b/common/DynValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Json.h"
#include "engine/core/Numbers.h"
#include "engine/text/Format.h"

namespace betting_b {
namespace {

// KeyAt returns a reference, so its "no key" answer needs an object that outlives the call.
const std::string kNoKey;

// Bounds the recursion of FromValue, ToValue and Clone. Callers pass depth + 1 on entering a
// container, so the outermost one is level 1 and scalars do not count. As nodes are shared, an
// object can be stored inside itself; the limit makes walking such a cycle throw instead of
// recursing without end.
void CheckDepth(int depth) {
  if (depth > DynValue::kMaxDepth) {
    throw DynValueError("value nested deeper than " + std::to_string(DynValue::kMaxDepth) + " levels");
  }
}

// An optional sign and decimal digits, nothing else, within the 32-bit range.
bool ParseDecimalInt32(std::string_view text, std::int32_t& out) {
  // std::from_chars accepts a leading minus but no plus, so one plus is removed first: "+12" gives
  // 12 and "++12" fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
  // Both tests are needed: "12x" parses without an error but stops before the end, and
  // "2147483648" is reported as out of range.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* DynKindName(DynKind kind) {
  switch (kind) {
    case DynKind::Null: return "null";
    case DynKind::Bool: return "bool";
    case DynKind::Int32: return "int32";
    case DynKind::Int64: return "int64";
    case DynKind::Real: return "real";
    case DynKind::Text: return "text";
    case DynKind::Array: return "array";
    case DynKind::Object: return "object";
  }
  return "unknown";
}

DynValue DynValue::Array() {
  DynValue v;
  v.v_ = std::make_shared<ArrayNode>();
  return v;
}

DynValue DynValue::Object() {
  DynValue v;
  v.v_ = std::make_shared<ObjectNode>();
  return v;
}

// Throws on every path, so the conversions below need no return after it. A real too large for
// AsInt32 reads "int32 wanted, real found (out of range)".
void DynValue::Fail(const char* wanted, const char* why) const {
  std::string message = std::string(wanted) + " wanted, " + DynKindName(Kind()) + " found";
  if (why) message += std::string(" (") + why + ")";
  throw DynValueError(message);
}

// --- conversions from and to text and Value ---

DynValue DynValue::Parse(std::string_view text) {
  std::string why;
  std::optional<Value> parsed = engine::ParseJson<Value>(text, &why);
  // Unparsable text throws and never comes back as null, so a null result means that the text
  // itself said null.
  if (!parsed) throw DynValueError("not JSON: " + why);
  return FromValue(*parsed);
}

DynValue DynValue::FromValue(const Value& value) { return FromValue(value, 0); }

DynValue DynValue::FromValue(const Value& value, int depth) {
  DynValue out;
  switch (value.type()) {
    case Value::value_t::null:
    // A discarded value, the library's marker for a failed or filtered parse, becomes null as
    // well.
    case Value::value_t::discarded:
      break;
    case Value::value_t::boolean:
      out.v_ = value.get<bool>();
      break;
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
      // The narrowest kind that holds it; past 64 bits a number is a double, as in the scripts.
      if (const auto n = engine::JsonInteger<std::int32_t>(value)) {
        out.v_ = *n;
      } else if (const auto l = engine::JsonInteger<std::int64_t>(value)) {
        // 3000000000 does not fit 32 bits and lands here, so the same field can arrive as Int32 in
        // one message and Int64 in the next.
        out.v_ = *l;
      } else {
        out.v_ = value.template get<double>();
      }
      break;
    case Value::value_t::number_float:
      out.v_ = value.get<double>();
      break;
    case Value::value_t::string:
      out.v_ = value.get_ref<const std::string&>();
      break;
    case Value::value_t::array: {
      CheckDepth(depth + 1);
      auto node = std::make_shared<ArrayNode>();
      node->items.reserve(value.size());
      // The children are converted before the node is attached, so an exception from a deep child
      // leaves no half-filled result.
      for (const auto& item : value) node->items.push_back(FromValue(item, depth + 1));
      out.v_ = std::move(node);
      break;
    }
    case Value::value_t::object: {
      CheckDepth(depth + 1);
      auto node = std::make_shared<ObjectNode>();
      node->members.reserve(value.size());
      for (auto it = value.begin(); it != value.end(); ++it) {
        node->members.emplace_back(it.key(), FromValue(it.value(), depth + 1));
      }
      out.v_ = std::move(node);
      break;
    }
    case Value::value_t::binary:
      throw DynValueError("binary values are not JSON");
  }
  return out;
}

Value DynValue::ToValue() const { return ToValue(0); }

Value DynValue::ToValue(int depth) const {
  switch (Kind()) {
    case DynKind::Null: return nullptr;
    case DynKind::Bool: return std::get<bool>(v_);
    case DynKind::Int32: return std::get<std::int32_t>(v_);
    case DynKind::Int64: return std::get<std::int64_t>(v_);
    case DynKind::Real: return std::get<double>(v_);
    case DynKind::Text: return std::get<std::string>(v_);
    case DynKind::Array: {
      // Checked on the way out too, because Push, Insert and Set can nest values deeper than a
      // parse would have allowed.
      CheckDepth(depth + 1);
      Value out = Value::array();
      for (const auto& item : std::get<std::shared_ptr<ArrayNode>>(v_)->items) {
        out.push_back(item.ToValue(depth + 1));
      }
      return out;
    }
    case DynKind::Object: {
      CheckDepth(depth + 1);
      Value out = Value::object();
      // Keys are unique already: appending keeps the order without a lookup per member.
      auto& members = out.get_ref<Value::object_t&>();
      for (const auto& [key, item] : std::get<std::shared_ptr<ObjectNode>>(v_)->members) {
        members.emplace_back(key, item.ToValue(depth + 1));
      }
      return out;
    }
  }
  return nullptr;
}

std::string DynValue::Write() const {
  return engine::WriteJson(ToValue());
}

// --- identity and copies ---

bool DynValue::SameAs(const DynValue& other) const { return v_ == other.v_; }

DynValue DynValue::Clone() const { return Clone(0); }

// Copies every nested container into a new node, so edits to the clone never reach the original. A
// node reachable by two paths becomes two separate nodes.
DynValue DynValue::Clone(int depth) const {
  DynValue out;
  if (auto* array = std::get_if<std::shared_ptr<ArrayNode>>(&v_)) {
    CheckDepth(depth + 1);
    auto node = std::make_shared<ArrayNode>();
    node->items.reserve((*array)->items.size());
    for (const auto& item : (*array)->items) node->items.push_back(item.Clone(depth + 1));
    out.v_ = std::move(node);
  } else if (auto* object = std::get_if<std::shared_ptr<ObjectNode>>(&v_)) {
    CheckDepth(depth + 1);
    auto node = std::make_shared<ObjectNode>();
    node->members.reserve((*object)->members.size());
    for (const auto& [key, item] : (*object)->members) node->members.emplace_back(key, item.Clone(depth + 1));
    out.v_ = std::move(node);
  } else {
    out.v_ = v_;
  }
  return out;
}

DynValue DynValue::ShallowCopy() const {
  DynValue out;
  if (auto* array = std::get_if<std::shared_ptr<ArrayNode>>(&v_)) {
    // Only the outer node is new; nested arrays and objects are still shared with the original.
    out.v_ = std::make_shared<ArrayNode>(**array);
  } else if (auto* object = std::get_if<std::shared_ptr<ObjectNode>>(&v_)) {
    out.v_ = std::make_shared<ObjectNode>(**object);
  } else {
    out.v_ = v_;
  }
  return out;
}

// --- the games' conversion rules ---

std::int32_t DynValue::AsInt32() const {
  switch (Kind()) {
    case DynKind::Int32: return std::get<std::int32_t>(v_);
    case DynKind::Int64: {
      const std::int64_t n = std::get<std::int64_t>(v_);
      // Casting 3000000000 down would silently give another number, so it is refused.
      if (!std::in_range<std::int32_t>(n)) Fail("int32", "past 32 bits");
      return static_cast<std::int32_t>(n);
    }
    case DynKind::Real: {
      // Truncates toward zero before the range test: 2.9 gives 2, -2.9 gives -2, and 2147483647.5
      // still fits.
      double t = std::trunc(std::get<double>(v_));
      // Written as a negated "inside the range" so that NaN, which fails every comparison, is
      // refused as well. The cast below would be undefined for such values.
      if (!(t >= static_cast<double>(INT32_MIN) && t <= static_cast<double>(INT32_MAX))) {
        Fail("int32", "out of range");
      }
      return static_cast<std::int32_t>(t);
    }
    case DynKind::Text: {
      std::int32_t n = 0;
      if (!ParseDecimalInt32(std::get<std::string>(v_), n)) Fail("int32", "not a 32-bit decimal integer");
      return n;
    }
    default: Fail("int32");
  }
}

// Stricter than AsInt32: a real or a text throws here, even when it holds a whole number.
std::int64_t DynValue::AsInt64() const {
  switch (Kind()) {
    case DynKind::Int32: return std::get<std::int32_t>(v_);
    case DynKind::Int64: return std::get<std::int64_t>(v_);
    default: Fail("int64");
  }
}

// Accepts integers from 0 up. Reals and texts are refused, not rounded or parsed.
std::int64_t DynValue::AsAmount() const {
  if (Kind() != DynKind::Int32 && Kind() != DynKind::Int64) Fail("amount");
  const std::int64_t n = AsInt64();
  if (n < 0) Fail("amount", "below 0");
  return n;
}

// The same rule as AsAmount, for callers that want to handle a bad amount without an exception.
std::optional<std::int64_t> AmountValue(const DynValue& value) {
  if (value.Kind() != DynKind::Int32 && value.Kind() != DynKind::Int64) return std::nullopt;
  const std::int64_t n = value.AsInt64();
  if (n < 0) return std::nullopt;
  return n;
}

DynValue FirstRows(const DynValue& list, std::string_view name, std::size_t limit) {
  // Anything but an array gives a new empty array, so the caller can loop over the result without
  // testing it.
  if (!list.IsArray()) return DynValue::Array();
  engine::RowLimit rows{std::string(name), limit};
  const std::size_t keep = rows.of(list.Size());
  if (keep == list.Size()) return list;
  // Truncate edits the shared node, so the cut is made on a copy and the caller's list keeps its
  // rows. When nothing is cut, the result above still shares the node with `list`.
  DynValue first = list.ShallowCopy();
  first.Truncate(keep);
  return first;
}

std::string DynValue::AsText() const {
  switch (Kind()) {
    case DynKind::Text: return std::get<std::string>(v_);
    case DynKind::Int32: return std::to_string(std::get<std::int32_t>(v_));
    case DynKind::Int64: return std::to_string(std::get<std::int64_t>(v_));
    // Bools, reals, null and containers have no text here; DisplayText below covers those.
    default: Fail("text");
  }
}

double DynValue::AsReal() const {
  switch (Kind()) {
    case DynKind::Int32: return std::get<std::int32_t>(v_);
    // A double holds integers exactly only up to 2^53, so larger values may be rounded.
    case DynKind::Int64: return static_cast<double>(std::get<std::int64_t>(v_));
    case DynKind::Real: return std::get<double>(v_);
    default: Fail("real");
  }
}

bool DynValue::AsBool() const {
  if (Kind() != DynKind::Bool) Fail("bool");
  return std::get<bool>(v_);
}

// --- containers ---

std::size_t DynValue::Size() const {
  if (auto* array = std::get_if<std::shared_ptr<ArrayNode>>(&v_)) return (*array)->items.size();
  if (auto* object = std::get_if<std::shared_ptr<ObjectNode>>(&v_)) return (*object)->members.size();
  return 0;
}

const DynValue::ObjectNode* DynValue::ObjectOrNull() const {
  auto* object = std::get_if<std::shared_ptr<ObjectNode>>(&v_);
  return object ? object->get() : nullptr;
}

// Gives the edits direct access to the shared items. `operation` ends up in the error, as in
// "array wanted, null found (Push)"; a null is not turned into an array.
std::vector<DynValue>& DynValue::ArrayItems(const char* operation) {
  auto* array = std::get_if<std::shared_ptr<ArrayNode>>(&v_);
  if (!array) Fail("array", operation);
  return (*array)->items;
}

std::vector<std::pair<std::string, DynValue>>& DynValue::ObjectMembers(const char* operation) {
  auto* object = std::get_if<std::shared_ptr<ObjectNode>>(&v_);
  if (!object) Fail("object", operation);
  return (*object)->members;
}

// A missing key, a stored null and a value that is not an object all give null; Has tells the
// first two apart. A returned array or object shares its node with the member, so editing it edits
// this record.
DynValue DynValue::Get(std::string_view key) const {
  if (const ObjectNode* object = ObjectOrNull()) {
    for (const auto& [k, item] : object->members) {
      if (k == key) return item;
    }
  }
  return {};
}

bool DynValue::Has(std::string_view key) const {
  if (const ObjectNode* object = ObjectOrNull()) {
    for (const auto& member : object->members) {
      if (member.first == key) return true;
    }
  }
  return false;
}

// Replaces the value in place when the key exists, which keeps its position and keeps keys unique.
// ToValue relies on that uniqueness when it appends members without a lookup.
void DynValue::Set(std::string_view key, DynValue value) {
  auto& members = ObjectMembers("Set");
  for (auto& [k, item] : members) {
    if (k == key) {
      item = std::move(value);
      return;
    }
  }
  members.emplace_back(std::string(key), std::move(value));
}

bool DynValue::Remove(std::string_view key) {
  auto& members = ObjectMembers("Remove");
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (it->first == key) {
      // Later members move down by one, so indexes held for KeyAt and At shift. Returning at once
      // also avoids using the invalidated iterator.
      members.erase(it);
      return true;
    }
  }
  return false;
}

// The reference points into the member list and lasts only until the object is next changed.
const std::string& DynValue::KeyAt(std::size_t index) const {
  const ObjectNode* object = ObjectOrNull();
  if (!object || index >= object->members.size()) return kNoKey;
  return object->members[index].first;
}

// On an object this gives the value of the member at that position, matching KeyAt for the same
// index.
DynValue DynValue::At(std::size_t index) const {
  if (auto* array = std::get_if<std::shared_ptr<ArrayNode>>(&v_)) {
    if (index < (*array)->items.size()) return (*array)->items[index];
  } else if (const ObjectNode* object = ObjectOrNull()) {
    if (index < object->members.size()) return object->members[index].second;
  }
  return {};
}

void DynValue::Push(DynValue value) { ArrayItems("Push").push_back(std::move(value)); }

void DynValue::Insert(std::size_t index, DynValue value) {
  auto& items = ArrayItems("Insert");
  // An index equal to the size is allowed and appends: with 3 items, 3 is accepted and 4 throws.
  if (index > items.size()) Fail("array", "Insert past the end");
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void DynValue::Erase(std::size_t index) {
  // Objects are handled first because ArrayItems throws on anything but an array.
  if (auto* object = std::get_if<std::shared_ptr<ObjectNode>>(&v_)) {
    auto& members = (*object)->members;
    if (index >= members.size()) Fail("object", "Erase past the end");
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  auto& items = ArrayItems("Erase");
  if (index >= items.size()) Fail("array", "Erase past the end");
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

// Only shortens: a size at or above the current one changes nothing.
void DynValue::Truncate(std::size_t size) {
  if (auto* object = std::get_if<std::shared_ptr<ObjectNode>>(&v_)) {
    auto& members = (*object)->members;
    if (size < members.size()) members.erase(members.begin() + static_cast<std::ptrdiff_t>(size), members.end());
    return;
  }
  auto& items = ArrayItems("Truncate");
  if (size < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(size), items.end());
}

// Has an answer for every kind, unlike AsText. Null shows as nothing, and containers as their
// JSON, which can still throw when nested too deep.
std::string DisplayText(const DynValue& value) {
  switch (value.Kind()) {
    case DynKind::Null: return {};
    case DynKind::Bool: return value.AsBool() ? "True" : "False";
    case DynKind::Int32:
    case DynKind::Int64:
    case DynKind::Text: return value.AsText();
    case DynKind::Real: return engine::text::ToText(value.AsReal());
    case DynKind::Array:
    case DynKind::Object: return value.Write();
  }
  return {};
}

DynValue RequiredMember(const DynValue& record, std::string_view key) {
  // Tests with Has because Get cannot tell a missing key from a stored null; a null member passes
  // here.
  if (!record.Has(key)) throw DynValueError("no \"" + std::string(key) + "\"");
  return record.Get(key);
}

DynValue RequiredMember(const DynValue& record, std::string_view key, DynKind kind) {
  DynValue value = RequiredMember(record, key);
  // Kinds must match exactly, with no conversion between numbers. A JSON 5 is stored as Int32, so
  // asking for Real throws.
  if (value.Kind() != kind)
    throw DynValueError("\"" + std::string(key) + "\" is " + DynKindName(value.Kind()) + ", not " + DynKindName(kind));
  return value;
}

}  // namespace betting_b
