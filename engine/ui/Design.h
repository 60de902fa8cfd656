#pragma once
// Package descriptions as data: what a package holds and how each component is built. The
// JSON description format and the builder both produce these records.
//
// JSON format (member names as below; every member but "name"/"id" where marked optional):
//   { "id": "egupsbva", "name": "teenpatti",
//     "items": [
//       { "id": "qmml0", "name": "Main", "kind": "component", "width": 800, "height": 750,
//         "opaque": true, "customData": "",
//         "button": { "mode": "common" },          // kind "button": "common", "check", "radio"
//         "controllers": [ { "name": "c1", "pages": ["p0", "p1"], "selected": 0 } ],
//         "transitions": [ { "name": "t0", "labels": [ { "name": "hit", "time": 0.5 } ],
//                            "items": [ { "target": "n1", "property": "alpha", "time": 0,
//                                         "duration": 0.3, "from": [0], "to": [1],
//                                         "ease": "Linear" } ],
//                            "autoPlay": false, "autoPlayTimes": 1 } ],
//         "children": [ { "kind": "text", "name": "n7", "x": 0, "y": 0, "width": 100,
//                         "height": 30, "text": "hi", ... } ] },
//       { "id": "a1", "name": "icon", "kind": "image", "width": 64, "height": 64,
//         "atlas": "teenpatti_atlas0" } ],
//     "resources": [ { "name": "teenpatti_atlas0", "kind": "texture" },      // optional
//                    { "name": "teenpatti_click", "kind": "sound", "extension": ".mp3" } ] }
//   A child of kind component, button or progressbar names its item in "url": an item id or
//   name of the same package, or a "ui://" address. See ChildDesign for every child member.
//   A child of an item (component or image) without a size keeps the item's size.
//   Lists: "defaultItem" (the address of their items), "layout" ("column", "row", "flowRows",
//   "flowColumns"), "lineGap", "columnGap"; lists and component items: "scroll"
//   ("horizontal", "vertical", "both") and "pageMode"; component items and children of the
//   component kinds: "margin" ([left, right, top, bottom]); movie clip items: "frames" and
//   "interval" (seconds per frame).

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Types.h"

namespace engine::ui {

enum class AlignType { Left, Center, Right };
enum class VertAlignType { Top, Middle, Bottom };
enum class AutoSizeType { None, Both, Height, Shrink };
enum class ButtonMode { Common, Check, Radio };
enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct ControllerDesign {
  std::string name;
  std::vector<std::string> pages;
  int selected = 0;
  bool operator==(const ControllerDesign&) const = default;
};

struct TransitionLabel {
  std::string name;
  float time = 0;
  bool operator==(const TransitionLabel&) const = default;
};

// One timeline entry: a property of a child (or of the component itself when the target is
// empty) goes from `from` to `to` over `duration`, starting at `time`. Properties: "xy",
// "size", "scale", "alpha", "rotation", "visible" (to[0] != 0), "color" (r, g, b as 0..255).
struct TransitionItemDesign {
  std::string target;
  std::string property;
  float time = 0;
  float duration = 0;
  std::vector<float> from;
  std::vector<float> to;
  std::string ease = "QuadOut";
  bool operator==(const TransitionItemDesign&) const = default;
};

struct TransitionDesign {
  std::string name;
  std::vector<TransitionLabel> labels;
  std::vector<TransitionItemDesign> items;
  bool autoPlay = false;
  int autoPlayTimes = 1;
  // The end of the last item (or the latest label when later).
  float Duration() const;
  bool operator==(const TransitionDesign&) const = default;
};

struct TextDesign {
  std::string text;
  std::string font;
  float fontSize = 12;
  Color color = Color::Black();
  AlignType align = AlignType::Left;
  VertAlignType verticalAlign = VertAlignType::Top;
  AutoSizeType autoSize = AutoSizeType::Both;
  bool wordWrap = false;
  float lineSpacing = 3;
  float letterSpacing = 0;
  bool bold = false;
  Color strokeColor = Color::Black();
  float stroke = 0;
  std::string prompt;    // input fields
  int maxLength = 0;     // input fields; 0 is no limit
  bool password = false;
  bool operator==(const TextDesign&) const = default;
};

struct ChildDesign {
  Kind kind = Kind::Image;
  std::string name;
  std::string url;         // the item of a component, button or progress bar; the image of an
                           // image; the address a loader shows
  float x = 0, y = 0, width = 0, height = 0;
  float scaleX = 1, scaleY = 1;
  float pivotX = 0, pivotY = 0;
  bool pivotAsAnchor = false;
  float rotation = 0, skewX = 0, skewY = 0;
  float alpha = 1;
  bool visible = true, touchable = true, grayed = false;
  int sortingOrder = 0;
  std::string customData;
  std::optional<Color> color;
  std::string group;       // name of a sibling group
  std::string gearController;  // shown only on these pages of this controller of the parent
  std::vector<int> gearPages;

  TextDesign text;         // text, rich text, input
  std::string title;       // button
  std::string icon;        // button
  bool selected = false;   // button
  float value = 0, max = 100, min = 0;  // progress bar
  FillMethod fillMethod = FillMethod::None;  // image
  float fillAmount = 1;
  int fillOrigin = 0;
  Color lineColor = Color::Black();  // graph
  Color fillColor = Color::White();
  float lineSize = 1;
  bool drawRect = false;
  bool opaque = true;      // component without an item
  std::string defaultItem;  // list: the address of its items
  int layout = 0;           // list: ListLayout (0 column, 1 row, 2 flow rows, 3 flow columns)
  float lineGap = 0, columnGap = 0;  // list
  std::string scroll;       // list: "horizontal", "vertical", "both" or empty for none
  bool pageMode = false;    // list: its scroll pane snaps to pages
  std::optional<Margin> margin;  // components and lists: over the item's margins
  bool operator==(const ChildDesign&) const = default;
};

struct ItemDesign {
  std::string id;
  std::string name;
  Kind kind = Kind::Component;  // Component, Button, ProgressBar, Image, MovieClip
  float width = 0, height = 0;
  std::string atlas;      // image: the texture resource of the package it lies on, or empty
  bool opaque = true;
  std::string customData;
  ButtonMode buttonMode = ButtonMode::Common;
  std::string scroll;     // component: "horizontal", "vertical", "both" or empty for none
  bool pageMode = false;  // component: its scroll pane snaps to pages
  Margin margin;          // component
  int frameCount = 1;     // movie clip
  float frameInterval = 0.1f;  // movie clip: seconds per frame
  std::vector<ControllerDesign> controllers;
  std::vector<TransitionDesign> transitions;
  std::vector<ChildDesign> children;
  // Filled in when the package is added.
  std::string packageId;
  std::string packageName;
  std::string url() const { return "ui://" + packageId + id; }
  std::string namedUrl() const { return "ui://" + packageName + "/" + name; }
  bool operator==(const ItemDesign&) const = default;
};

// A file that comes with the package: an atlas of its images or a sound. The toolkit asks the
// package's resolver for it by name and extension when the package is added.
struct ResourceDesign {
  std::string name;
  ResourceKind kind = ResourceKind::Texture;  // Texture or Sound
  std::string extension;                      // ".png" for textures, ".wav" for sounds by default
  bool operator==(const ResourceDesign&) const = default;
};

struct PackageDesign {
  std::string id;
  std::string name;
  std::vector<ResourceDesign> resources;
  std::vector<ItemDesign> items;
  bool operator==(const PackageDesign&) const = default;
};

}  // namespace engine::ui
