/*
 * Reads clip documents into immutable clips and refuses the ones that do not hold together.
 * FromDocument checks the JSON member by member, with ParseProperty and ParseEvent for the nested
 * parts, and gathers a Clip::Parts. Create then checks what needs the whole clip (duplicate
 * bindings, the length, events past the end), puts the events in time order and builds the object,
 * so parts made in code meet the same rules as documents. The registration at the end makes
 * FromDocument the reader of the asset kind "clip".
 */
#include "engine/anim/Clip.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace engine {
namespace {

using nlohmann::json;

std::string ClipName(const std::string& name) { return name.empty() ? "the clip" : "the clip '" + name + "'"; }

// "position.y" and the like; false for a name that is no property.
bool ParseProperty(const std::string& text, ClipBinding& binding) {
  // Splits at the first dot only, so a blend shape's name may hold dots itself:
  // "blendShape.Mouth.Open" gives the name "Mouth.Open".
  auto dot = text.find('.');
  if (dot == std::string::npos) return false;
  std::string head = text.substr(0, dot);
  std::string tail = text.substr(dot + 1);
  if (head == "blendShape") {
    if (tail.empty()) return false;
    binding.property = ClipProperty::BlendShape;
    binding.blendShape = tail;
    binding.component = 0;
    return true;
  }
  if (tail.size() != 1) return false;
  // The position in this string becomes the component: "rotation.w" gives 3, while "position.w"
  // finds no axis and is refused. An unknown head also gets "xyz" here and is turned away further
  // down, before the binding is touched.
  const std::string axes = head == "rotation" ? "xyzw" : "xyz";
  auto axis = axes.find(tail[0]);
  if (axis == std::string::npos) return false;
  if (head == "position") {
    binding.property = ClipProperty::Position;
  } else if (head == "rotation") {
    binding.property = ClipProperty::Rotation;
  } else if (head == "scale") {
    binding.property = ClipProperty::Scale;
  } else {
    return false;
  }
  binding.component = static_cast<int>(axis);
  return true;
}

// Checks the shape of one event. Whether its time lies within the clip is left to Create, which
// knows the length. Each member is tested with contains before it is read, because operator[] on a
// const json with a missing key is undefined behaviour.
ClipEvent ParseEvent(const json& doc, size_t index) {
  std::string where = "event " + std::to_string(index);
  if (!doc.is_object()) throw std::invalid_argument(where + " is not an object");
  ClipEvent e;
  if (!doc.contains("time") || !doc["time"].is_number()) throw std::invalid_argument(where + " has no \"time\"");
  e.time = doc["time"].get<float>();
  if (!doc.contains("method") || !doc["method"].is_string() || doc["method"].get<std::string>().empty()) {
    throw std::invalid_argument(where + " has no \"method\"");
  }
  e.method = doc["method"].get<std::string>();
  // Each argument found overwrites the kind, so the count is what catches an event with, say, both
  // "string" and "int": it ends at 2 and is refused.
  int arguments = 0;
  if (doc.contains("string")) {
    if (!doc["string"].is_string()) throw std::invalid_argument(where + ": \"string\" is not a text");
    e.kind = ClipEvent::Kind::Text;
    e.text = doc["string"].get<std::string>();
    ++arguments;
  }
  if (doc.contains("float")) {
    if (!doc["float"].is_number()) throw std::invalid_argument(where + ": \"float\" is not a number");
    e.kind = ClipEvent::Kind::Float;
    e.number = doc["float"].get<float>();
    // A valid JSON number such as 1e39 is too large for a float and turns infinite.
    if (!std::isfinite(e.number)) throw std::invalid_argument(where + ": \"float\" is not finite");
    ++arguments;
  }
  if (doc.contains("int")) {
    // 2.0 is refused as well, since the JSON library keeps it as a floating-point number.
    if (!doc["int"].is_number_integer()) throw std::invalid_argument(where + ": \"int\" is not an integer");
    const std::optional<int> value = engine::JsonInteger<int>(doc["int"]);
    if (!value) throw std::invalid_argument(where + ": \"int\" is out of range");
    e.kind = ClipEvent::Kind::Int;
    e.integer = *value;
    ++arguments;
  }
  if (arguments > 1) throw std::invalid_argument(where + " has more than one argument");
  return e;
}

}  // namespace

std::optional<std::string> ClipEvent::Argument() const {
  switch (kind) {
    case Kind::None: return std::nullopt;
    case Kind::Text: return text;
    case Kind::Int: return std::to_string(integer);
    case Kind::Float: {
      char buffer[32];
      // to_chars without a format writes the shortest text that reads back as the same float (0.5
      // gives "0.5"), in far fewer than 32 characters. It adds no terminating zero, hence the
      // string built from the end pointer.
      auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
      return std::string(buffer, result.ptr);
    }
  }
  return std::nullopt;
}

// The reverse of ParseProperty. The component indexes the letters unchecked, so it must already be
// in range for the property; Create tests that before it calls this for a message.
std::string PropertyName(const ClipBinding& binding) {
  switch (binding.property) {
    case ClipProperty::BlendShape: return "blendShape." + binding.blendShape;
    case ClipProperty::Position: return std::string("position.") + "xyz"[binding.component];
    case ClipProperty::Scale: return std::string("scale.") + "xyz"[binding.component];
    case ClipProperty::Rotation: return std::string("rotation.") + "xyzw"[binding.component];
  }
  return {};
}

std::shared_ptr<const Clip> Clip::Create(Parts parts) {
  const std::string what = ClipName(parts.name);
  float last = 0;
  // What each binding animates, and the first binding that does (looked up, not compared
  // with every binding before it: a clip of many bindings reads in time near its length).
  std::map<std::tuple<std::string_view, ClipProperty, int, std::string_view>, size_t> animated;
  for (size_t i = 0; i < parts.bindings.size(); ++i) {
    const ClipBinding& b = parts.bindings[i];
    // One past the highest component allowed: rotation has x to w, a blend shape only 0, the
    // others x to z.
    int components = b.property == ClipProperty::Rotation ? 4 : b.property == ClipProperty::BlendShape ? 1 : 3;
    if (b.component < 0 || b.component >= components || (b.property == ClipProperty::BlendShape && b.blendShape.empty())) {
      throw std::invalid_argument(what + ": binding " + std::to_string(i) + " names no property");
    }
    // The key holds views of the binding's strings, so parts.bindings must not change while
    // lookups go on. For a duplicate, try_emplace keeps the first entry, whose index the message
    // names beside this one.
    auto [at, fresh] = animated.try_emplace({b.path, b.property, b.component, b.blendShape}, i);
    if (!fresh) {
      throw std::invalid_argument(what + ": bindings " + std::to_string(at->second) + " and " + std::to_string(i) +
                                  " both animate " + PropertyName(b) + " of '" + b.path + "'");
    }
    last = std::max(last, b.curve.endTime());
  }
  for (const ClipEvent& e : parts.events) {
    if (e.method.empty()) throw std::invalid_argument(what + ": an event has no method");
    // NaN would pass the test for being below 0 and then break the ordering that the sort below
    // depends on.
    if (!std::isfinite(e.time) || e.time < 0) {
      throw std::invalid_argument(what + ": the event " + e.method + " is at a time before the clip");
    }
    last = std::max(last, e.time);
  }
  // Must come before the events are compared with the length, or the default of -1 would put each
  // of them past the end. With a last key at 1 s and an event at 1.5 s the length becomes 1.5;
  // with neither it is 0. A given length is kept even when curves have later keys.
  if (parts.length < 0) parts.length = last;
  if (!std::isfinite(parts.length)) throw std::invalid_argument(what + ": the length is not finite");
  for (const ClipEvent& e : parts.events) {
    // An event exactly at the end is allowed.
    if (e.time > parts.length) {
      throw std::invalid_argument(what + ": the event " + e.method + " at " + std::to_string(e.time) +
                                  " s is after the clip's end at " + std::to_string(parts.length) + " s");
    }
  }
  // Stable, so events at the same time keep the order in which they were listed.
  std::stable_sort(parts.events.begin(), parts.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<const Clip>(new Clip(std::move(parts)));
}

std::shared_ptr<const Clip> Clip::FromDocument(const json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("a clip document is a JSON object");
  Parts parts;
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) throw std::invalid_argument("the clip's \"name\" is not a text");
    parts.name = doc["name"].get<std::string>();
  }
  const std::string what = ClipName(parts.name);
  if (doc.contains("length")) {
    // A negative length is refused here because Create would take it as a request to work the
    // length out. An absent one leaves the -1 of Parts for that purpose.
    if (!doc["length"].is_number() || doc["length"].get<double>() < 0) {
      throw std::invalid_argument(what + ": \"length\" is not a number of seconds from 0");
    }
    parts.length = doc["length"].get<float>();
  }
  if (doc.contains("loop")) {
    if (!doc["loop"].is_boolean()) throw std::invalid_argument(what + ": \"loop\" is not true or false");
    parts.loop = doc["loop"].get<bool>();
  }
  if (doc.contains("bindings")) {
    const json& list = doc["bindings"];
    if (!list.is_array()) throw std::invalid_argument(what + ": \"bindings\" is not a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& b = list[i];
      std::string where = what + ": binding " + std::to_string(i);
      if (!b.is_object()) throw std::invalid_argument(where + " is not an object");
      ClipBinding binding;
      if (b.contains("path")) {
        if (!b["path"].is_string()) throw std::invalid_argument(where + ": \"path\" is not a text");
        binding.path = b["path"].get<std::string>();
      }
      // A missing property, or one that is not a text, becomes "" and is refused by ParseProperty
      // like any unknown name.
      std::string property = b.contains("property") && b["property"].is_string() ? b["property"].get<std::string>() : "";
      if (!ParseProperty(property, binding)) {
        throw std::invalid_argument(where + ": \"" + property + "\" is not a property a clip can animate");
      }
      if (!b.contains("curve")) throw std::invalid_argument(where + " (" + property + ") has no \"curve\"");
      // The curve's reader knows only its key numbers; this adds the place, as in "the clip
      // 'Walk': binding 0 (position.y): curve key 1 ...". Catching std::exception covers the JSON
      // library's own errors too, and turns them into std::invalid_argument.
      try {
        binding.curve = b["curve"].get<Curve>();
      } catch (const std::exception& e) {
        throw std::invalid_argument(where + " (" + property + "): " + e.what());
      }
      parts.bindings.push_back(std::move(binding));
    }
  }
  if (doc.contains("events")) {
    const json& list = doc["events"];
    if (!list.is_array()) throw std::invalid_argument(what + ": \"events\" is not a list");
    for (size_t i = 0; i < list.size(); ++i) {
      try {
        parts.events.push_back(ParseEvent(list[i], i));
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(what + ": " + e.what());
      }
    }
  }
  return Create(std::move(parts));
}

// The comma expression does the registration during static initialisation; the constant exists
// only to make it run.
[[maybe_unused]] static const bool kClipKind =
    (Assets::RegisterDocumentKind<const Clip>("clip", [](const nlohmann::json& doc) { return Clip::FromDocument(doc); }),
     true);

}  // namespace engine
