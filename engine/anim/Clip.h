#pragma once
// Animation clips: a length, a looping flag, curves bound to properties of nodes below the
// animated object, and events at times of the clip. Immutable once made; shared as assets
// (Assets.h kind "clip") by every machine and state that plays them.
//
// A clip document (JSON), as content stores it or a field holds it inline:
//   { "name": "Walk", "length": 2, "loop": true,
//     "bindings": [
//       { "path": "Armature/Hips", "property": "position.y", "curve": [[0, 0, 0, 0], [1, 0.1, 0, 0]] },
//       { "path": "Armature/Hips/Head", "property": "rotation.x", "curve": [...] },
//       { "path": "Head", "property": "blendShape.Smile", "curve": [...] } ],
//     "events": [ { "time": 0.5, "method": "Fire" },
//                 { "time": 1.0, "method": "Step", "string": "left" },
//                 { "time": 1.2, "method": "Shake", "float": 0.5 },
//                 { "time": 1.5, "method": "Hit", "int": 2 } ] }
// `path` names a node by child names from the animated object ("" or absent: the object
// itself). Properties: "position.x|y|z" and "scale.x|y|z" (local), "rotation.x|y|z|w" (the
// local rotation's quaternion components; components without a curve keep the node's own, and
// the result is normalised), "blendShape.<name>" (the weight of that blend shape of the node's
// SkinnedModel). An event carries at most one argument. Without "length" the clip lasts to its
// last key or event. A clip of length 0 holds a pose; states play it as a 1 s state.
//
// Documents that do not hold together (an unknown property, a curve out of order, an event
// with two arguments or outside the clip, a negative length, ...) are refused with
// std::invalid_argument naming the clip and the member.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/Curve.h"

namespace engine {

enum class ClipProperty { Position, Rotation, Scale, BlendShape };

struct ClipBinding {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  int component = 0;      // x, y, z, w: 0 .. 3 (position and scale 0 .. 2); 0 for blend shapes
  std::string blendShape;  // the blend shape's name
  Curve curve;
};

struct ClipEvent {
  enum class Kind { None, Text, Float, Int };
  float time = 0;
  std::string method;
  Kind kind = Kind::None;
  std::string text;
  float number = 0;
  int integer = 0;

  // The argument as the named message handlers receive it: the text, the number in its
  // shortest exact decimal form, the integer in decimal; none without an argument.
  std::optional<std::string> Argument() const;
};

class Clip {
 public:
  struct Parts {
    std::string name;
    float length = -1;  // below 0: up to the last key or event
    bool loop = false;
    std::vector<ClipBinding> bindings;
    std::vector<ClipEvent> events;
  };

  // std::invalid_argument when the parts do not hold together.
  static std::shared_ptr<const Clip> Create(Parts parts);
  static std::shared_ptr<const Clip> FromDocument(const nlohmann::json& document);

  const std::string& name() const { return parts_.name; }
  float length() const { return parts_.length; }
  bool loop() const { return parts_.loop; }
  const std::vector<ClipBinding>& bindings() const { return parts_.bindings; }
  // In time order.
  const std::vector<ClipEvent>& events() const { return parts_.events; }

 private:
  explicit Clip(Parts parts) : parts_(std::move(parts)) {}
  Parts parts_;
};

// The property name of a binding as documents write it ("position.y", "blendShape.Smile").
std::string PropertyName(const ClipBinding& binding);

}  // namespace engine
