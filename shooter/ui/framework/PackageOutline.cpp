/*
 * Turns the JSON outline of a UI package into the toolkit's package description and reports
 * refused input by its place in the outline. Read walks the components twice: first to collect
 * their names, then to build them, with ReadComponent calling ReadChild for the children. A Where
 * value travels down that path by copy and gathers package, component and child for the error
 * text. Load feeds Read from a file; Add hands the result to the toolkit and turns exceptions into
 * a log line and a null result.
 */
#include "shooter/ui/framework/PackageOutline.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/core/Json.h"

namespace XGame {
namespace {

using json = nlohmann::json;
namespace ui = engine::ui;

// Pages of one controller: far above any screen's (the shipped ones have at most 20), low
// enough that an outline cannot make the reader build millions of page names.
constexpr int kMaxControllerPages = 1000;

// The place being read. Functions that fill in more of it take it by value, so a child's name
// never leaks into the caller's later errors.
struct Where {
  std::string package, component, child;
  // Empty parts are left out, as in "UI outline: package Common, component PromptWindow: ...".
  // Callers rely on this not returning: they dereference the value they have just tested.
  [[noreturn]] void Fail(const std::string& what) const {
    std::string text = "UI outline: package " + package;
    if (!component.empty()) text += ", component " + component;
    if (!child.empty()) text += ", child " + child;
    throw OutlineError(text + ": " + what);
  }
};

// Root, Window and Node are refused even though the toolkit may know their names, because an
// outline cannot place them.
ui::Kind KindOf(const std::string& name, const Where& where) {
  const auto kind = ui::KindFromName(name);
  if (!kind || *kind == ui::Kind::Root || *kind == ui::Kind::Window || *kind == ui::Kind::Node) {
    where.Fail("unknown kind \"" + name + "\"");
  }
  return *kind;
}

// A missing key and a null both read as empty text. On a value that is no object, find gives
// end(), so that reads as empty too and the caller's own check for a name refuses it.
std::string Text(const json& object, const char* key, const Where& where) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) where.Fail(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

// The address of an item: a component of this outline, or a "ui://" address.
std::string ItemUrl(const std::string& item, const std::set<std::string>& components, const Where& where) {
  if (item.rfind("ui://", 0) == 0) return item;
  if (!components.count(item)) where.Fail("missing item \"" + item + "\"");
  return "ui://" + where.package + "/" + item;
}

// "margin": [left, right, top, bottom].
ui::Margin MarginOf(const json& value, const Where& where) {
  // The size is tested before the elements are looked at, and their types before the unchecked
  // get<float> calls below.
  if (!value.is_array() || value.size() != 4 ||
      !std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); })) {
    where.Fail("\"margin\" is [left, right, top, bottom]");
  }
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

// The short array form and the object form both end up in child, kind and item, so the checks
// after the branches hold for either.
ui::ChildDesign ReadChild(const json& entry, const std::set<std::string>& components, Where where) {
  ui::ChildDesign child;
  std::string kind, item;
  if (entry.is_array()) {
    // The size test must come first: the || stops there, so entry[0] to entry[2] are read only
    // when they exist.
    if (entry.size() < 2 || entry.size() > 3 || !entry[0].is_string() || !entry[1].is_string() ||
        (entry.size() == 3 && !entry[2].is_string())) {
      where.Fail("a child is [name, kind] or [name, kind, item]");
    }
    child.name = entry[0].get<std::string>();
    kind = entry[1].get<std::string>();
    if (entry.size() == 3) item = entry[2].get<std::string>();
  } else if (entry.is_object()) {
    // The name is read before the other keys so that their errors can name the child.
    child.name = Text(entry, "name", where);
    where.child = child.name;
    kind = Text(entry, "kind", where);
    item = Text(entry, "item", where);
    child.customData = Text(entry, "data", where);
    child.text.text = Text(entry, "text", where);
    child.group = Text(entry, "group", where);
    // Only the shape is tested here. An element that is no number makes get<float> throw a json
    // exception, which Read turns into an OutlineError.
    if (const auto rect = entry.find("rect"); rect != entry.end()) {
      if (!rect->is_array() || rect->size() != 4) where.Fail("\"rect\" is [x, y, width, height]");
      child.x = (*rect)[0].get<float>();
      child.y = (*rect)[1].get<float>();
      child.width = (*rect)[2].get<float>();
      child.height = (*rect)[3].get<float>();
    }
    if (const auto visible = entry.find("visible"); visible != entry.end()) child.visible = visible->get<bool>();
    // A child can depend on one controller only: {"state": [1]} gives gearController "state" and
    // gearPages {1}.
    if (const auto shown = entry.find("pages"); shown != entry.end()) {
      if (!shown->is_object() || shown->size() != 1 || !shown->begin()->is_array()) {
        where.Fail("\"pages\" is {controller: [page, ...]}");
      }
      child.gearController = shown->begin().key();
      try {
        child.gearPages = engine::JsonAs<std::vector<int>>(*shown->begin());
      } catch (const std::out_of_range&) {
        where.Fail("\"pages\" holds a page number out of range");
      }
    }
    if (const auto margin = entry.find("margin"); margin != entry.end()) child.margin = MarginOf(*margin, where);
    child.scroll = Text(entry, "scroll", where);
  } else {
    where.Fail("a child is an array or an object");
  }
  where.child = child.name;
  if (child.name.empty()) where.Fail("a child without a name");
  child.kind = KindOf(kind, where);
  // A list keeps the address as the default for its rows; the other kinds that allow an item show
  // it themselves. Buttons and progress bars are refused without one, while a list, loader,
  // component or movie clip may go without.
  if (!item.empty()) {
    const std::string url = ItemUrl(item, components, where);
    if (child.kind == ui::Kind::List) {
      child.defaultItem = url;
    } else if (child.kind == ui::Kind::Component || child.kind == ui::Kind::Button ||
               child.kind == ui::Kind::ProgressBar || child.kind == ui::Kind::Loader ||
               child.kind == ui::Kind::MovieClip) {
      child.url = url;
    } else {
      where.Fail("a " + kind + " has no item");
    }
  } else if (child.kind == ui::Kind::Button || child.kind == ui::Kind::ProgressBar) {
    where.Fail("a " + kind + " needs its item");
  }
  return child;
}

ui::ItemDesign ReadComponent(const json& entry, const std::set<std::string>& components, Where where) {
  ui::ItemDesign item;
  item.name = where.component;
  // Outlines have no separate ids, so the name serves as both.
  item.id = item.name;
  const std::string kind = Text(entry, "kind", where);
  // KindOf lets through child kinds such as list or text, so the test below narrows the choice to
  // what a component may be.
  item.kind = kind.empty() ? ui::Kind::Component : KindOf(kind, where);
  if (item.kind != ui::Kind::Component && item.kind != ui::Kind::Button && item.kind != ui::Kind::ProgressBar &&
      item.kind != ui::Kind::Image && item.kind != ui::Kind::MovieClip) {
    where.Fail("a component of kind \"" + kind + "\"");
  }
  // The key alone is enough for a refusal, even with an empty list.
  if ((item.kind == ui::Kind::Image || item.kind == ui::Kind::MovieClip) && entry.contains("children")) {
    where.Fail("a" + std::string(item.kind == ui::Kind::Image ? "n image" : " movie clip") + " has no children");
  }
  // Both keys are looked at for movie clips only; when one is absent, the default in ItemDesign
  // stands.
  if (item.kind == ui::Kind::MovieClip) {
    if (const auto frames = entry.find("frames"); frames != entry.end()) {
      const std::optional<int> count = frames->is_number_integer() ? engine::JsonInteger<int>(*frames) : std::nullopt;
      if (!count || *count < 1) where.Fail("\"frames\" is a count of 1 or more");
      item.frameCount = *count;
    }
    if (const auto interval = entry.find("interval"); interval != entry.end()) {
      // is_number goes first because get<float> throws on a text.
      if (!interval->is_number() || interval->get<float>() <= 0) where.Fail("\"interval\" is a time above 0");
      item.frameInterval = interval->get<float>();
    }
  }
  item.customData = Text(entry, "data", where);
  item.scroll = Text(entry, "scroll", where);
  if (const auto opaque = entry.find("opaque"); opaque != entry.end()) {
    if (!opaque->is_boolean()) where.Fail("\"opaque\" is true or false");
    item.opaque = opaque->get<bool>();
  }
  if (const auto size = entry.find("size"); size != entry.end()) {
    if (!size->is_array() || size->size() != 2) where.Fail("\"size\" is [width, height]");
    item.width = (*size)[0].get<float>();
    item.height = (*size)[1].get<float>();
  }
  if (const auto margin = entry.find("margin"); margin != entry.end()) item.margin = MarginOf(*margin, where);
  if (const auto controllers = entry.find("controllers"); controllers != entry.end()) {
    // A json object iterates in key order, so controllers come out sorted by name and not in file
    // order.
    for (const auto& [name, count] : controllers->items()) {
      ui::ControllerDesign controller;
      controller.name = name;
      const std::optional<int> pages = count.is_number_integer() ? engine::JsonInteger<int>(count) : std::nullopt;
      // The limit is tested before the loop builds the names. A count of 2 gives pages "0" and
      // "1"; 0 gives a controller without pages.
      if (!pages || *pages < 0 || *pages > kMaxControllerPages) {
        where.Fail("controller \"" + name + "\" has 0 to " + std::to_string(kMaxControllerPages) + " pages");
      }
      for (int i = 0; i < *pages; ++i) controller.pages.push_back(std::to_string(i));
      item.controllers.push_back(std::move(controller));
    }
  }
  if (const auto transitions = entry.find("transitions"); transitions != entry.end()) {
    for (const auto& t : *transitions) {
      ui::TransitionDesign transition;
      transition.name = Text(t, "name", where);
      if (const auto labels = t.find("labels"); labels != t.end()) {
        // Labels come in name order, not time order. With {"playSound": 0.1} and duration 0.3 the
        // list is ("playSound", 0.1), ("", 0.3).
        for (const auto& [name, time] : labels->items()) transition.labels.push_back({name, time.get<float>()});
      }
      // The timeline's length as a last, unnamed label.
      if (const auto duration = t.find("duration"); duration != t.end()) {
        transition.labels.push_back({"", duration->get<float>()});
      }
      item.transitions.push_back(std::move(transition));
    }
  }
  // Child names must be unique within one component; other components may use them again.
  std::set<std::string> names;
  if (const auto children = entry.find("children"); children != entry.end()) {
    if (!children->is_array()) where.Fail("\"children\" is a list");
    for (const auto& c : *children) {
      ui::ChildDesign child = ReadChild(c, components, where);
      if (!names.insert(child.name).second) {
        where.child = child.name;
        where.Fail("duplicate child name");
      }
      item.children.push_back(std::move(child));
    }
  }
  return item;
}

}  // namespace

ui::PackageDesign PackageOutline::Read(std::string_view text) {
  std::string why;
  std::optional<json> parsed = engine::ParseJson(text, &why);
  if (!parsed) throw OutlineError("UI outline: not JSON: " + why);
  json outline = std::move(*parsed);
  Where where;
  if (!outline.is_object()) where.Fail("not an object");
  where.package = Text(outline, "package", where);
  if (where.package.empty()) throw OutlineError("UI outline: no package name");
  ui::PackageDesign design;
  design.id = where.package;
  design.name = where.package;
  const auto components = outline.find("components");
  if (components == outline.end() || !components->is_array()) where.Fail("no component list");
  std::set<std::string> names;
  // All names must be known before the first child is read, so that a component can use one listed
  // further down.
  for (const auto& c : *components) {
    Where at = where;
    at.component = Text(c, "name", at);
    if (at.component.empty()) at.Fail("a component without a name");
    if (!names.insert(at.component).second) at.Fail("duplicate component name");
  }
  // Catches wrongly typed values that the readers did not test themselves. Errors from Where::Fail
  // are no json exceptions and pass through with their full place.
  try {
    for (const auto& c : *components) {
      Where at = where;
      at.component = c.at("name").get<std::string>();
      design.items.push_back(ReadComponent(c, names, at));
    }
  } catch (const json::exception& e) {
    throw OutlineError("UI outline: package " + where.package + ": " + e.what());
  }
  return design;
}

// The file name only finds the text; the package takes its name from the "package" entry inside.
ui::PackageDesign PackageOutline::Load(const std::string& folder, const std::string& name) {
  std::ifstream in(folder + "/" + name + ".json");
  if (!in) throw OutlineError("UI outline: package " + name + ": no outline in " + folder);
  std::stringstream text;
  text << in.rdbuf();
  return Read(text.str());
}

ui::Package* PackageOutline::Add(const std::string& name) {
  if (ui::Package* added = ui::Package::GetByName(name)) return added;
  try {
    // Reading and adding share one try, so a missing file, a refused outline and a standard
    // exception from the toolkit all end as null.
    return ui::Package::Add(Load(ShippedFolder(), name));
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

bool PackageOutline::Ships(const std::string& name) {
  // Names with a slash or ".." are refused before the path is built, so "../x" never reaches the
  // file system. The content is not read: Add can still return null for a name that ships.
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
         std::filesystem::is_regular_file(ShippedFolder() + "/" + name + ".json");
}

std::string PackageOutline::ShippedFolder() { return TREVIK_SHOOTER_UI_PACKAGES; }

}  // namespace XGame
