#pragma once
// The shooter's UI package outlines: a compact JSON form of a UI package, read into the
// toolkit's package descriptions. The outlines in shooter/ui/packages are the shipped UI
// packages and the screen tests' fixtures.
//
//   {"package": "Common",
//    "components": [
//      {"name": "PromptWindow", "size": [600, 420], "data": "", "margin": [0, 0, 0, 0],
//       "scroll": "vertical",                                // its content scrolls ("horizontal", "both")
//       "opaque": false,                                     // touches off its children pass (default true)
//       "controllers": {"state": 2},                         // name: page count (pages "0", "1", ...)
//       "transitions": [{"name": "t0", "duration": 0.3, "labels": {"playSound": 0.1}}],
//       "children": [["title", "text"],                      // [name, kind]
//                    ["OkBtn", "button", "Btn"],             // [name, kind, item]
//                    {"name": "List", "kind": "list", "item": "Row", "rect": [0, 100, 600, 300],
//                     "data": "n1:ok", "text": "", "visible": true,
//                     "margin": [0, 0, 0, 0],              // [left, right, top, bottom]
//                     "scroll": "vertical",                // a list or component child that scrolls
//                     "group": "n30",                      // a member of that sibling group
//                     "pages": {"state": [1]}}]}]}        // shown only on these pages
//
// Kinds are the toolkit's ("component", "button", "text", "richtext", "input", "image",
// "loader", "graph", "list", "progressbar", "movieclip", "group"); a component's own kind may be
// "component", "button" or "progressbar", "image" for a picture of the package (a size, no
// children) that loaders show by its "ui://" address, or "movieclip" for an animation of the
// package (a size, "frames": its frame count, "interval": seconds per frame; no children).
// Children are kept in file order. An item (of a component, button, progress bar, loader or
// movie clip child, or the items of a list) is a component of the same outline or a "ui://"
// address. "data" is the object's custom data. Unknown kinds, duplicate
// child names and missing items are refused with an OutlineError naming package, component and
// child.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/ui/Design.h"

namespace engine::ui {
class Package;
}

namespace XGame {

class OutlineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PackageOutline {
 public:
  // The package description of an outline's text.
  static engine::ui::PackageDesign Read(std::string_view json);
  // The outline file of a package in `folder` (`<folder>/<name>.json`).
  static engine::ui::PackageDesign Load(const std::string& folder, const std::string& name);
  // Adds the shipped outline of `name` to the toolkit (once; a package already added is
  // returned); none, with one error line, when it is missing or refused.
  static engine::ui::Package* Add(const std::string& name);
  // Whether an outline of `name` ships.
  static bool Ships(const std::string& name);
  // The folder of the shipped outlines.
  static std::string ShippedFolder();
};

}  // namespace XGame
