/*
 * Decides what counts as true or valid in JSON and boxed values, converts and stores such values,
 * and wraps scene lookup, app import, logging, platform facts and a small scene node. Keyed calls
 * fetch the value from the JSON and hand it to the overload for a single value; typed reads in the
 * header run that truth test first and reach the conversions here only when it passes. Node
 * creation and app import go through the static hooks of ShellHooks, so their result depends on
 * what is set at the time of the call.
 */
#include "ludo/toolkit/cc/cc.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Secrets.h"
#include "ludo/toolkit/ZIndex.h"

namespace Tessaro::TrevikGame::cc {

namespace {

// A double converted to a 32-bit float is above 0 (beyond the float range it is infinite).
bool PositiveAsFloat(double d) {
  if (std::isnan(d)) return false;
  // The two range tests come before the cast because converting a double beyond the float range is
  // undefined. The cast itself matters for tiny values: 1e-60 is above 0 as a double but becomes
  // 0.0f, so the answer is false.
  if (d >= static_cast<double>(std::numeric_limits<float>::max())) return true;
  if (d <= -static_cast<double>(std::numeric_limits<float>::max())) return false;
  return static_cast<float>(d) > 0.0f;
}

// Returns the very reference it was given, so a caller can go straight on to get; the operation
// name only feeds the exception text.
const JsonValue& RequireJson(const JsonValue& json, const char* operation) {
  if (json.isEmpty()) throw JsonNullReference(std::string("cc.") + operation + " on an empty JSON reference");
  return json;
}

std::int32_t CheckedInt32(double d) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  // Both limits are exact as doubles.
  if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max())) {
    throw JsonKindError("the number is outside the 32-bit integer range");
  }
  return static_cast<std::int32_t>(d);
}

}  // namespace

bool check(const JsonValue& v) {
  if (v.isEmpty()) return false;
  switch (v.kind()) {
    case JsonKind::Boolean:
      return v.asBool();
    case JsonKind::Double:
      return PositiveAsFloat(v.asDouble());
    case JsonKind::Int:
      return v.asInt() > 0;
    case JsonKind::String:
      return !v.asString().empty();
    // These kinds pass whatever they hold, so an empty array or object is true.
    case JsonKind::Long:
    case JsonKind::Object:
    case JsonKind::Array:
    case JsonKind::Uninitialised:
      break;
  }
  return true;
}

bool check(const JsonValue& json, std::string_view key) { return check(RequireJson(json, "check").get(key)); }

// Compares instead of testing truth, so val 0 can match a stored 0 or the text "0". A present
// value without an integer conversion, such as a boolean, raises JsonKindError.
bool check(const JsonValue& json, std::string_view key, std::int32_t val) {
  JsonValue v = RequireJson(json, "check").get(key);
  if (v.isEmpty()) return false;
  return toInt32(v) == val;
}

bool check(const Hashtable& table, std::string_view key) {
  auto it = table.find(std::string(key));
  return it != table.end() && check(it->second);
}

// A held type not tested here, such as a vector or an object reference, counts as true; isValid is
// the call that looks at whether the object still exists.
bool check(const Boxed& value) {
  if (value.isEmpty()) return false;
  if (auto* j = value.getIf<JsonValue>()) return check(*j);
  if (auto* b = value.getIf<bool>()) return *b;
  if (auto* d = value.getIf<double>()) return PositiveAsFloat(*d);
  if (auto* i = value.getIf<std::int32_t>()) return *i > 0;
  if (auto* s = value.getIf<std::string>()) return !s->empty();
  return true;
}

bool check(const std::string& text) { return !text.empty(); }
bool check(std::string_view text) { return !text.empty(); }
bool check(const char* text) { return text && *text; }
bool check(std::int32_t value) { return value > 0; }
bool check(float value) { return value > 0.0f; }
bool check(bool value) { return value; }

std::int32_t toInt32(const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Int:
      return v.asInt();
    case JsonKind::Long:
      // Going through double can round only values beyond 2^53, far outside the accepted range, so
      // an accepted result is exact.
      return CheckedInt32(static_cast<double>(v.asLong()));
    case JsonKind::Double: {
      double d = v.asDouble();
      if (std::isnan(d)) throw JsonKindError("NaN is not an integer");
      // Rounding comes before the range test: 2.5 gives 2, 3.5 gives 4, and 2147483647.4 is still
      // accepted as 2147483647.
      return CheckedInt32(std::nearbyint(d));  // the default rounding: to nearest, ties to even
    }
    case JsonKind::String: {
      std::string_view s = v.asString();
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
      // from_chars takes a minus sign but no plus sign, so " +7 " must be cut down to "7" first.
      if (!s.empty() && s.front() == '+') s.remove_prefix(1);
      std::int32_t out = 0;
      auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
      // The whole text has to be consumed: "12a" and "3.0" are refused, as are blank text and
      // "2147483648", which overflows.
      if (s.empty() || error != std::errc() || end != s.data() + s.size()) {
        throw JsonKindError("the text \"" + v.asString() + "\" is not a 32-bit integer");
      }
      return out;
    }
    default:
      break;
  }
  throw JsonKindError(std::string("a ") + JsonKindName(v.kind()) + " value has no integer conversion");
}

namespace detail {
namespace {
// Runs the read inside the try, so a kind mismatch leaves as InvalidCastError with the same
// message; other exceptions pass through unchanged.
template <class F>
auto Cast(F read) {
  try {
    return read();
  } catch (const JsonKindError& e) {
    throw InvalidCastError(e.what());
  }
}
}  // namespace
template <>
std::int32_t As<std::int32_t>(const JsonValue& v) {
  return Cast([&] { return v.asInt(); });
}
template <>
std::int64_t As<std::int64_t>(const JsonValue& v) {
  return Cast([&] { return v.asLong(); });
}
template <>
double As<double>(const JsonValue& v) {
  return Cast([&] { return v.asDouble(); });
}
template <>
float As<float>(const JsonValue& v) {
  double d = As<double>(v);
  // Casting such a double directly would be undefined, so 1e39 becomes infinity here. NaN fails
  // the comparison and stays NaN through the cast.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(d);
}
template <>
bool As<bool>(const JsonValue& v) {
  return Cast([&] { return v.asBool(); });
}
template <>
std::string As<std::string>(const JsonValue& v) {
  return Cast([&] { return v.asString(); });
}
template <>
JsonValue As<JsonValue>(const JsonValue& v) {
  return v;
}
}  // namespace detail

namespace {
// The type names that a refused `set` reports.
const char* TypeName(const Boxed& value) {
  if (value.is<float>()) return "Single";
  if (value.is<double>()) return "Double";
  if (value.is<glm::vec2>()) return "Vector2";
  if (value.is<glm::vec3>()) return "Vector3";
  if (value.is<Boxed::ObjectRef>()) return "Object";
  return "Unknown";
}
}  // namespace

// Both checks and the choice of type finish before the write, so a refused call leaves the JSON as
// it was. Floating-point values are among the refused: a boxed 1.5f raises "set type=Single".
void set(JsonValue json, std::string_view key, const Boxed& value) {
  RequireJson(json, "set");
  if (value.isEmpty()) throw JsonNullReference("cc.set of an empty value under \"" + std::string(key) + "\"");
  JsonValue stored;
  if (auto* i = value.getIf<std::int32_t>()) {
    stored = JsonValue(*i);
  } else if (auto* l = value.getIf<std::int64_t>()) {
    stored = JsonValue(*l);
  } else if (auto* b = value.getIf<bool>()) {
    stored = JsonValue(*b);
  } else if (auto* s = value.getIf<std::string>()) {
    stored = JsonValue(*s);
  } else if (auto* j = value.getIf<JsonValue>()) {
    stored = *j;
  } else {
    throw std::invalid_argument(std::string("set type=") + TypeName(value));
  }
  json.set(key, std::move(stored));
}

bool isValid(const Boxed& value) {
  if (value.isEmpty()) return false;
  if (value.is<Boxed::ObjectRef>() && !value.object()) return false;
  // Judged by text, so a boxed string reading "null" is invalid as well.
  return value.toText() != "null";
}

// Tests presence, not truth: a key holding 0, false or "" is valid here although check says false.
bool isValid(const JsonValue& json, std::string_view key) {
  if (json.isEmpty()) return false;
  return !json.get(key).isEmpty();
}

// Null when the parent is gone or nothing matches, so the result needs a test before use.
engine::GameObject* find(std::string_view name, const engine::Ref<engine::GameObject>& parent) {
  engine::GameObject* p = parent.get();
  if (!p) return nullptr;
  engine::Transform* found = p->transform().Find(name);
  return found ? found->gameObject() : nullptr;
}

engine::GameObject* instantiate(const engine::Ref<engine::GameObject>& templateObject) {
  engine::GameObject* t = templateObject.get();
  return t ? engine::Instantiate(t, nullptr) : nullptr;
}

// Returns the handle itself for chaining. After import(...).then(...) that handle is a temporary,
// so the reference must not be kept past the statement.
const import_class& import_class::then(const std::function<void(IApp*)>& callback) const {
  if (callback) callback(app);
  return *this;
}

import_class import(std::string_view className) {
  import_class handle;
  // With no factory set, app stays null and then still passes it on, so callbacks have to handle
  // null.
  if (ShellHooks::appFactory) handle.app = ShellHooks::appFactory(className);
  return handle;
}

void log(const Boxed& msg) { engine::Log::Info(MaskSecrets(msg.toText())); }

void log(std::string_view format, const Boxed& par) {
  std::string text(format);
  // Only the first marker is replaced: "{0} of {0}" with 2 logs "2 of {0}". Without a marker, par
  // is not logged.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, par.toText());
  // Masking runs on the finished text, so it covers what par brought in as well.
  engine::Log::Info(MaskSecrets(text));
}

void log(const std::vector<Boxed>& list) { engine::Log::Info(MaskSecrets(listLines(list))); }

void log(std::string_view text, const std::vector<Boxed>& list) {
  engine::Log::Info(MaskSecrets(std::string(text) + " " + listLines(list)));
}

int sys::platform() {
  switch (engine::Settings::application().platform) {
    case engine::RuntimePlatform::Android:
      return 11;
    case engine::RuntimePlatform::IPhonePlayer:
      return 8;
    case engine::RuntimePlatform::WindowsPlayer:
      return 2;
    case engine::RuntimePlatform::OSXPlayer:
      return 1;
    case engine::RuntimePlatform::LinuxPlayer:
      break;
  }
  return 13;
}

std::string sys::os() {
  // Works on the numbers platform returns; 1 and 13 reach the default and give "Desktop".
  switch (platform()) {
    case 2:
    case 7:
      return "windows";
    case 11:
      return "android";
    case 8:
      return "iOS";
    default:
      break;
  }
  return "Desktop";  // the engine's device-type category of the other players
}

std::string sys::osVersion() { return engine::Settings::application().version; }

Node::Node() {
  engine::GameObject* go = engine::GameObject::Create("Node");
  go->AddComponent<engine::CanvasPlacement>();
  if (engine::GameObject* root = ShellHooks::RootNode()) go->SetParent(root, false);
  mInstance = go;
}

// Gives null for a destroyed object, whereas the methods below go through RequireObject first.
engine::Transform* Node::transform() const {
  engine::GameObject* go = mInstance.get();
  return go ? &go->transform() : nullptr;
}

void Node::zIndex(std::int32_t value) {
  // Checked before the store, so a failed call leaves z_index unchanged.
  engine::RequireObject(mInstance, "zIndex");
  z_index = value;
  ZIndex::SetZIndex(mInstance, value);
}

void Node::addChild(const engine::Ref<engine::GameObject>& child) {
  engine::GameObject& self = engine::RequireObject(mInstance, "addChild");
  engine::RequireObject(child, "addChild").SetParent(&self, false);
}

void Node::removeFromParent() { engine::RequireObject(mInstance, "removeFromParent").SetParent(nullptr, true); }

// The defaulted destructor makes no such call, so dropping the wrapper does not by itself request
// the object's destruction.
void Node::destroy() { engine::World::Destroy(&engine::RequireObject(mInstance, "destroy")); }

}  // namespace Tessaro::TrevikGame::cc
