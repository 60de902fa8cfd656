/*
 * Turns a package description into JSON text in one pass: the package, then its items, then each
 * item's controllers, transitions and children. The ordered JSON type keeps members in the order
 * they are assigned, so the order of the statements here is part of the output, and moving one
 * changes the bytes written. Empty lists and many members at their defaults are left out, while a
 * child's kind, name, position and size are written even when they are zero or empty.
 */
#include "engine/ui/PackageWriter.h"

#include <nlohmann/json.hpp>
#include "engine/core/Json.h"

namespace engine::ui {

using OJson = nlohmann::ordered_json;

std::string WritePackageJson(const PackageDesign& package) {
  OJson out;
  out["id"] = package.id;
  out["name"] = package.name;
  OJson items = OJson::array();
  for (const auto& item : package.items) {
    OJson j;
    j["id"] = item.id;
    j["name"] = item.name;
    j["kind"] = item.kind == Kind::Button ? "button" : item.kind == Kind::Image ? "image" : "component";
    j["width"] = item.width;
    j["height"] = item.height;
    if (!item.controllers.empty()) {
      OJson cs = OJson::array();
      for (const auto& c : item.controllers) cs.push_back({{"name", c.name}, {"pages", c.pages}});
      j["controllers"] = cs;
    }
    if (!item.transitions.empty()) {
      OJson ts = OJson::array();
      for (const auto& t : item.transitions) {
        OJson ti = OJson::array();
        for (const auto& i : t.items) {
          ti.push_back({{"target", i.target}, {"property", i.property}, {"time", i.time}, {"duration", i.duration},
                        {"from", i.from}, {"to", i.to}, {"ease", i.ease}});
        }
        ts.push_back({{"name", t.name}, {"items", ti}});
      }
      j["transitions"] = ts;
    }
    if (!item.children.empty()) {
      OJson cs = OJson::array();
      for (const auto& c : item.children) {
        OJson cj;
        // The enum value is the index, so this table has to list the names in the order Kind
        // declares them; a kind inserted in the enum alone would shift the names after it.
        const char* kinds[] = {"node", "component", "button", "progressbar", "window", "root", "text", "richtext",
                               "input", "image", "loader", "graph", "group", "movieclip", "list"};
        cj["kind"] = kinds[static_cast<int>(c.kind)];
        cj["name"] = c.name;
        if (!c.url.empty()) cj["url"] = c.url;
        cj["x"] = c.x;
        cj["y"] = c.y;
        cj["width"] = c.width;
        cj["height"] = c.height;
        if (c.alpha != 1) cj["alpha"] = c.alpha;
        if (!c.visible) cj["visible"] = false;
        if (!c.touchable) cj["touchable"] = false;
        if (!c.opaque) cj["opaque"] = false;
        // The pages go with the controller: without a controller name neither is written, even if
        // pages are set.
        if (!c.gearController.empty()) cj["gear"] = {{"controller", c.gearController}, {"pages", c.gearPages}};
        if (c.kind == Kind::Text || c.kind == Kind::InputText) {
          cj["fontSize"] = c.text.fontSize;
          cj["autoSize"] = c.text.autoSize == AutoSizeType::Height ? "height" : "none";
          cj["lineSpacing"] = c.text.lineSpacing;
          if (c.text.wordWrap) cj["wordWrap"] = true;
        }
        if (c.drawRect) {
          cj["shape"] = "rect";
          cj["fillColor"] = c.fillColor.ToHex();
        }
        if (!c.defaultItem.empty()) {
          cj["defaultItem"] = c.defaultItem;
          // c.layout is used as the index unchecked, so it has to be 0 to 3; 2 gives "flowRows".
          // It is written only along with a default item.
          const char* layouts[] = {"column", "row", "flowRows", "flowColumns"};
          cj["layout"] = layouts[c.layout];
        }
        cs.push_back(cj);
      }
      j["children"] = cs;
    }
    items.push_back(j);
  }
  out["items"] = items;
  return WriteJson(out, 1) + "\n";
}

}  // namespace engine::ui
