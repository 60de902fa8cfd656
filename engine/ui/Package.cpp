/*
 * Reads UI packages from JSON or builder designs, checks them, keeps them in a process-wide list
 * and builds live objects from their items. JSON goes through ParseJson, which refuses unknown
 * members and wrong types, then Validate, which checks names and references, and ends as a Package
 * in the registry. Creation by name or address ends in CreateItem; it calls BuildComponent, which
 * calls CreateChild, which comes back to CreateItem when a child names another component item. The
 * registry, the extension table, g_depth and g_creation are shared without locks, so loading and
 * creating belong on one thread.
 */
#include "engine/core/StaticRegistry.h"
#include "engine/ui/Package.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"

namespace engine::ui {
namespace {

using Json = nlohmann::json;

// The package list: a UI object the world still holds at the end of a process that ends
// without the module's quit may look its package up from its destructor after the list has
// gone; it finds an empty one.
struct Packages {
  // Held by unique_ptr so that a Package keeps its address when the vector grows: Add and the
  // lookups hand out raw pointers, which stay good until the package is removed.
  std::vector<std::unique_ptr<Package>> list;
};
std::vector<std::unique_ptr<Package>>& Registry() { return StaticRegistry<Packages>::Instance().list; }

// Creators keyed by item address, in either form that NewComponent looks up. Being a local static,
// the map is built at first use, so a registration made during static initialization finds it
// ready.
std::map<std::string, ObjectFactory::Creator, std::less<>>& Extensions() {
  static std::map<std::string, ObjectFactory::Creator, std::less<>> ext;
  return ext;
}

// Holds an empty function until SetLoaderClass fills it; NewLoader then falls back to the plain
// Loader.
ObjectFactory::LoaderCreator& LoaderClass() {
  static ObjectFactory::LoaderCreator creator;
  return creator;
}

bool IsComponentKind(Kind k) { return k == Kind::Component || k == Kind::Button || k == Kind::ProgressBar; }
// The kinds that CreateItem can build. Image and MovieClip items give a single node there, while
// component kinds go through BuildComponent.
bool IsItemKind(Kind k) { return IsComponentKind(k) || k == Kind::Image || k == Kind::MovieClip; }
// This list and the switch in CreateChild must name the same kinds: one allowed here but absent
// there would pass Validate and then be left out of the built object without a word.
bool IsChildKind(Kind k) {
  switch (k) {
    case Kind::Component:
    case Kind::Button:
    case Kind::ProgressBar:
    case Kind::Text:
    case Kind::RichText:
    case Kind::InputText:
    case Kind::Image:
    case Kind::Loader:
    case Kind::Graph:
    case Kind::Group:
    case Kind::List:
    case Kind::MovieClip:
      return true;
    default:
      return false;
  }
}

// ----- JSON reading

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  // A message reads like: ui package: package "Main" item 0 "Ok": unknown member "widht". As the
  // function is marked noreturn, the readers below may end in it without returning a value.
  throw PackageError("ui package: " + where + ": " + what);
}

// Strict on purpose of finding misspelt members, which would otherwise fall back to defaults
// unnoticed. The object test matters too: find() on a JSON list or number reports every key as
// missing, so such a value would read as a design made of defaults.
void CheckMembers(const Json& j, const std::string& where, std::initializer_list<const char*> known) {
  if (!j.is_object()) Fail(where, "is not an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Fail(where, "unknown member \"" + it.key() + "\"");
  }
}

// The fallback stands for a missing member only; one that is present must convert to T or the
// whole package is refused.
template <class T>
T Get(const Json& j, const char* key, const std::string& where, T fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return JsonAs<T>(*it);
  } catch (const std::out_of_range&) {
    Fail(where, std::string("member \"") + key + "\" is out of range");
  } catch (const std::exception&) {
    Fail(where, std::string("member \"") + key + "\" has the wrong type");
  }
}

Color GetColor(const Json& j, const char* key, const std::string& where, Color fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) Fail(where, std::string("member \"") + key + "\" is not a colour text");
  auto c = Color::FromHex(it->get<std::string>());
  if (!c) Fail(where, std::string("member \"") + key + "\" is not a colour (\"#RRGGBB\")");
  return *c;
}

// Takes exactly two numbers: "scale": [2, 2] is read, while "scale": 2 is an error and not a
// shorthand.
std::pair<float, float> GetPair(const Json& j, const char* key, const std::string& where, std::pair<float, float> fb) {
  auto it = j.find(key);
  if (it == j.end()) return fb;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    Fail(where, std::string("member \"") + key + "\" is not a pair of numbers");
  }
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

Margin GetMargin(const Json& j, const std::string& where) {
  // The member must exist, because operator[] on a const JSON object may not be used with a
  // missing key; both callers ask contains() first.
  const Json& m = j["margin"];
  if (!m.is_array() || m.size() != 4 || !std::all_of(m.begin(), m.end(), [](const Json& v) { return v.is_number(); })) {
    Fail(where, "member \"margin\" is not [left, right, top, bottom]");
  }
  return {m[0].get<float>(), m[1].get<float>(), m[2].get<float>(), m[3].get<float>()};
}

// A value that is no text or not among the names falls through to the failure at the end; the
// fallback is not used to cover a bad value.
template <class E>
E GetEnum(const Json& j, const char* key, const std::string& where, E fallback,
          std::initializer_list<std::pair<const char*, E>> names) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_string()) {
    for (auto& [n, v] : names) {
      if (it->get<std::string>() == n) return v;
    }
  }
  Fail(where, std::string("member \"") + key + "\" has an unknown value");
}

// Only turns the name into a Kind. Whether that kind may stand for an item or a child is decided
// later by Validate.
Kind GetKind(const Json& j, const std::string& where, Kind fallback, bool required) {
  auto it = j.find("kind");
  if (it == j.end()) {
    if (required) Fail(where, "has no \"kind\"");
    return fallback;
  }
  if (!it->is_string()) Fail(where, "\"kind\" is not a text");
  auto k = KindFromName(it->get<std::string>());
  if (!k) Fail(where, "unknown kind \"" + it->get<std::string>() + "\"");
  return *k;
}

// A single number counts as a list of one, so "to": 0.5 and "to": [0.5] read the same. A missing
// member gives an empty list.
std::vector<float> GetFloats(const Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  if (it->is_number()) return {it->get<float>()};
  if (!it->is_array()) Fail(where, std::string("member \"") + key + "\" is not a list of numbers");
  std::vector<float> out;
  for (auto& v : *it) {
    if (!v.is_number()) Fail(where, std::string("member \"") + key + "\" is not a list of numbers");
    out.push_back(v.get<float>());
  }
  return out;
}

// One flat design serves every child kind: members that do not concern the kind are still accepted
// and type-checked here, and CreateChild later uses those that fit the node it made.
ChildDesign ReadChild(const Json& j, const std::string& where) {
  CheckMembers(j, where,
               {"kind", "name", "url", "x", "y", "width", "height", "scale", "pivot", "pivotAsAnchor",
                "rotation", "skew", "alpha", "visible", "touchable", "grayed", "sortingOrder",
                "customData", "color", "group", "gear", "text", "font", "fontSize", "textColor",
                "align", "verticalAlign", "autoSize", "wordWrap", "lineSpacing", "letterSpacing",
                "bold", "strokeColor", "stroke", "prompt", "maxLength", "password", "title", "icon",
                "selected", "value", "max", "min", "fillMethod", "fillAmount", "fillOrigin", "shape",
                "lineSize", "lineColor", "fillColor", "opaque", "defaultItem", "layout", "lineGap",
                "columnGap", "scroll", "pageMode", "margin"});
  ChildDesign d;
  // Read before the rest, since the default of autoSize depends on it. The Image fallback has no
  // effect because the kind is required.
  d.kind = GetKind(j, where, Kind::Image, true);
  d.name = Get<std::string>(j, "name", where, "");
  d.url = Get<std::string>(j, "url", where, "");
  d.x = Get<float>(j, "x", where, 0);
  d.y = Get<float>(j, "y", where, 0);
  d.width = Get<float>(j, "width", where, 0);
  d.height = Get<float>(j, "height", where, 0);
  std::tie(d.scaleX, d.scaleY) = GetPair(j, "scale", where, {1, 1});
  std::tie(d.pivotX, d.pivotY) = GetPair(j, "pivot", where, {0, 0});
  d.pivotAsAnchor = Get<bool>(j, "pivotAsAnchor", where, false);
  d.rotation = Get<float>(j, "rotation", where, 0);
  std::tie(d.skewX, d.skewY) = GetPair(j, "skew", where, {0, 0});
  d.alpha = Get<float>(j, "alpha", where, 1);
  d.visible = Get<bool>(j, "visible", where, true);
  d.touchable = Get<bool>(j, "touchable", where, true);
  d.grayed = Get<bool>(j, "grayed", where, false);
  d.sortingOrder = Get<int>(j, "sortingOrder", where, 0);
  d.customData = Get<std::string>(j, "customData", where, "");
  // Left unset when absent, so that ApplyCommon can tell "no colour given" from white and leave
  // the node's own colour alone.
  if (j.contains("color")) d.color = GetColor(j, "color", where, Color::White());
  d.group = Get<std::string>(j, "group", where, "");
  if (auto g = j.find("gear"); g != j.end()) {
    CheckMembers(*g, where + " gear", {"controller", "pages"});
    d.gearController = Get<std::string>(*g, "controller", where, "");
    d.gearPages = Get<std::vector<int>>(*g, "pages", where, {});
  }
  TextDesign& t = d.text;
  t.text = Get<std::string>(j, "text", where, "");
  t.font = Get<std::string>(j, "font", where, "");
  t.fontSize = Get<float>(j, "fontSize", where, 12);
  t.color = GetColor(j, "textColor", where, Color::Black());
  t.align = GetEnum<AlignType>(j, "align", where, AlignType::Left,
                               {{"left", AlignType::Left}, {"center", AlignType::Center}, {"right", AlignType::Right}});
  t.verticalAlign = GetEnum<VertAlignType>(
      j, "verticalAlign", where, VertAlignType::Top,
      {{"top", VertAlignType::Top}, {"middle", VertAlignType::Middle}, {"bottom", VertAlignType::Bottom}});
  // Input fields keep their designed size unless told otherwise, while other texts fit both
  // dimensions. ChildBuilder's constructor sets the same default for input fields.
  t.autoSize = GetEnum<AutoSizeType>(j, "autoSize", where, d.kind == Kind::InputText ? AutoSizeType::None : AutoSizeType::Both,
                                     {{"none", AutoSizeType::None},
                                      {"both", AutoSizeType::Both},
                                      {"height", AutoSizeType::Height},
                                      {"shrink", AutoSizeType::Shrink}});
  t.wordWrap = Get<bool>(j, "wordWrap", where, false);
  t.lineSpacing = Get<float>(j, "lineSpacing", where, 3);
  t.letterSpacing = Get<float>(j, "letterSpacing", where, 0);
  t.bold = Get<bool>(j, "bold", where, false);
  t.strokeColor = GetColor(j, "strokeColor", where, Color::Black());
  t.stroke = Get<float>(j, "stroke", where, 0);
  t.prompt = Get<std::string>(j, "prompt", where, "");
  t.maxLength = Get<int>(j, "maxLength", where, 0);
  t.password = Get<bool>(j, "password", where, false);
  d.title = Get<std::string>(j, "title", where, "");
  d.icon = Get<std::string>(j, "icon", where, "");
  d.selected = Get<bool>(j, "selected", where, false);
  d.value = Get<float>(j, "value", where, 0);
  d.max = Get<float>(j, "max", where, 100);
  d.min = Get<float>(j, "min", where, 0);
  d.fillMethod = GetEnum<FillMethod>(j, "fillMethod", where, FillMethod::None,
                                     {{"none", FillMethod::None},
                                      {"horizontal", FillMethod::Horizontal},
                                      {"vertical", FillMethod::Vertical},
                                      {"radial90", FillMethod::Radial90},
                                      {"radial180", FillMethod::Radial180},
                                      {"radial360", FillMethod::Radial360}});
  d.fillAmount = Get<float>(j, "fillAmount", where, 1);
  d.fillOrigin = Get<int>(j, "fillOrigin", where, 0);
  std::string shape = Get<std::string>(j, "shape", where, "");
  if (!shape.empty() && shape != "rect") Fail(where, "unknown shape \"" + shape + "\"");
  // The rectangle is drawn only when the shape is named; line and fill values alone do not draw
  // one.
  d.drawRect = shape == "rect";
  d.lineSize = Get<float>(j, "lineSize", where, 1);
  d.lineColor = GetColor(j, "lineColor", where, Color::Black());
  d.fillColor = GetColor(j, "fillColor", where, Color::White());
  d.opaque = Get<bool>(j, "opaque", where, true);
  d.defaultItem = Get<std::string>(j, "defaultItem", where, "");
  // Kept in the design as a plain int; CreateChild casts it back to ListLayout.
  d.layout = static_cast<int>(GetEnum<ListLayout>(j, "layout", where, ListLayout::SingleColumn,
                                                  {{"column", ListLayout::SingleColumn},
                                                   {"row", ListLayout::SingleRow},
                                                   {"flowRows", ListLayout::FlowHorizontal},
                                                   {"flowColumns", ListLayout::FlowVertical}}));
  d.lineGap = Get<float>(j, "lineGap", where, 0);
  d.columnGap = Get<float>(j, "columnGap", where, 0);
  d.scroll = Get<std::string>(j, "scroll", where, "");
  d.pageMode = Get<bool>(j, "pageMode", where, false);
  // Stays unset when absent, so a child built from an item keeps the margin of that item.
  if (j.contains("margin")) d.margin = GetMargin(j, where);
  return d;
}

TransitionDesign ReadTransition(const Json& j, const std::string& where) {
  CheckMembers(j, where, {"name", "labels", "items", "autoPlay", "autoPlayTimes"});
  TransitionDesign t;
  t.name = Get<std::string>(j, "name", where, "");
  if (auto l = j.find("labels"); l != j.end()) {
    if (!l->is_array()) Fail(where, "\"labels\" is not a list");
    for (auto& e : *l) {
      CheckMembers(e, where + " label", {"name", "time"});
      t.labels.push_back({Get<std::string>(e, "name", where, ""), Get<float>(e, "time", where, 0)});
    }
  }
  if (auto it = j.find("items"); it != j.end()) {
    if (!it->is_array()) Fail(where, "\"items\" is not a list");
    for (auto& e : *it) {
      CheckMembers(e, where + " item", {"target", "property", "time", "duration", "from", "to", "ease"});
      TransitionItemDesign d;
      d.target = Get<std::string>(e, "target", where, "");
      d.property = Get<std::string>(e, "property", where, "");
      d.time = Get<float>(e, "time", where, 0);
      d.duration = Get<float>(e, "duration", where, 0);
      d.from = GetFloats(e, "from", where);
      d.to = GetFloats(e, "to", where);
      // The name is only stored at this point; Validate refuses one that EaseFromName does not
      // know.
      d.ease = Get<std::string>(e, "ease", where, "QuadOut");
      t.items.push_back(std::move(d));
    }
  }
  t.autoPlay = Get<bool>(j, "autoPlay", where, false);
  t.autoPlayTimes = Get<int>(j, "autoPlayTimes", where, 1);
  return t;
}

ItemDesign ReadItem(const Json& j, const std::string& where0) {
  std::string where = where0;
  // Adds the name to the error prefix before anything is checked, so messages point at the item by
  // name as well as index. The tests keep a malformed item from failing here, so that CheckMembers
  // or Get reports it as a PackageError.
  if (j.is_object() && j.contains("name") && j["name"].is_string()) where += " \"" + j["name"].get<std::string>() + "\"";
  CheckMembers(j, where, {"id", "name", "kind", "width", "height", "opaque", "customData", "button",
                          "controllers", "transitions", "children", "scroll", "pageMode", "frames",
                          "interval", "atlas", "margin"});
  ItemDesign d;
  d.id = Get<std::string>(j, "id", where, "");
  d.name = Get<std::string>(j, "name", where, "");
  // An item without a kind is a Component, unlike a child, which must state its kind.
  d.kind = GetKind(j, where, Kind::Component, false);
  d.width = Get<float>(j, "width", where, 0);
  d.height = Get<float>(j, "height", where, 0);
  d.opaque = Get<bool>(j, "opaque", where, true);
  d.customData = Get<std::string>(j, "customData", where, "");
  d.scroll = Get<std::string>(j, "scroll", where, "");
  d.pageMode = Get<bool>(j, "pageMode", where, false);
  if (j.contains("margin")) d.margin = GetMargin(j, where);
  d.frameCount = Get<int>(j, "frames", where, 1);
  d.frameInterval = Get<float>(j, "interval", where, 0.1f);
  d.atlas = Get<std::string>(j, "atlas", where, "");
  if (auto b = j.find("button"); b != j.end()) {
    CheckMembers(*b, where + " button", {"mode"});
    d.buttonMode = GetEnum<ButtonMode>(*b, "mode", where, ButtonMode::Common,
                                       {{"common", ButtonMode::Common}, {"check", ButtonMode::Check}, {"radio", ButtonMode::Radio}});
  }
  if (auto c = j.find("controllers"); c != j.end()) {
    if (!c->is_array()) Fail(where, "\"controllers\" is not a list");
    for (auto& e : *c) {
      CheckMembers(e, where + " controller", {"name", "pages", "selected"});
      d.controllers.push_back({Get<std::string>(e, "name", where, ""),
                               Get<std::vector<std::string>>(e, "pages", where, {}),
                               Get<int>(e, "selected", where, 0)});
    }
  }
  if (auto t = j.find("transitions"); t != j.end()) {
    if (!t->is_array()) Fail(where, "\"transitions\" is not a list");
    for (auto& e : *t) d.transitions.push_back(ReadTransition(e, where + " transition"));
  }
  if (auto c = j.find("children"); c != j.end()) {
    if (!c->is_array()) Fail(where, "\"children\" is not a list");
    int i = 0;
    // Children are numbered from 0 in messages, so an unnamed one can still be found in the text.
    for (auto& e : *c) d.children.push_back(ReadChild(e, where + " child " + std::to_string(i++)));
  }
  return d;
}

ResourceDesign ReadResource(const Json& j, const std::string& where) {
  CheckMembers(j, where, {"name", "kind", "extension"});
  ResourceDesign r;
  r.name = Get<std::string>(j, "name", where, "");
  // Read before the extension, whose default follows from it: ".wav" for a sound, ".png" for a
  // texture.
  r.kind = GetEnum<ResourceKind>(j, "kind", where, ResourceKind::Texture,
                                 {{"texture", ResourceKind::Texture}, {"sound", ResourceKind::Sound}});
  r.extension = Get<std::string>(j, "extension", where, r.kind == ResourceKind::Sound ? ".wav" : ".png");
  return r;
}

// The item of the same package that a component child names (an id or name, or an address
// into the package), or none when it names an item elsewhere or nothing.
const ItemDesign* ItemOfPackage(const PackageDesign& p, const std::map<std::string, const ItemDesign*, std::less<>>& ids,
                                const std::map<std::string, const ItemDesign*, std::less<>>& names,
                                std::string_view ref) {
  if (ref.rfind("ui://", 0) == 0) {
    std::string_view rest = ref.substr(5);
    if (size_t slash = rest.find('/'); slash != std::string_view::npos) {
      if (rest.substr(0, slash) != p.name) return nullptr;
      auto it = names.find(rest.substr(slash + 1));
      return it == names.end() ? nullptr : it->second;
    }
    // An address that is no longer than the package id leaves no item id and is refused.
    if (rest.size() <= p.id.size() || rest.substr(0, p.id.size()) != p.id) return nullptr;
    auto it = ids.find(rest.substr(p.id.size()));
    return it == ids.end() ? nullptr : it->second;
  }
  // Ids win over names, the same order as Package::GetItem, so the item checked here is the one
  // that creation will pick.
  if (auto it = ids.find(ref); it != ids.end()) return it->second;
  auto it = names.find(ref);
  return it == names.end() ? nullptr : it->second;
}

// How many nodes creating each item builds, through the items of the package it names, each
// count stopping just past kMaxNodesPerObject; an item that its children name again (through
// any number of items) is refused. The walk keeps its own stack: a long chain of items does
// not deepen the call stack.
void CheckNodeCounts(const PackageDesign& p, const std::vector<std::vector<const ItemDesign*>>& refs,
                     const std::map<const ItemDesign*, size_t>& index) {
  // One past the limit is enough to know an item is too big. Without this ceiling, items that each
  // name the next one twice would double the count at every step and overflow.
  constexpr long long kPast = static_cast<long long>(kMaxNodesPerObject) + 1;
  // New is not reached yet, Open lies on the path now being walked, Done has its final count in
  // nodes.
  enum class Mark { New, Open, Done };
  std::vector<Mark> mark(p.items.size(), Mark::New);
  std::vector<long long> nodes(p.items.size(), 0);
  for (size_t top = 0; top < p.items.size(); ++top) {
    if (mark[top] != Mark::New) continue;
    std::vector<std::pair<size_t, size_t>> stack{{top, 0}};  // item, next reference
    mark[top] = Mark::Open;
    while (!stack.empty()) {
      // Both names refer into the top of the stack. The emplace_back below may move that storage,
      // so next is advanced before it and the loop starts over after it.
      auto& [at, next] = stack.back();
      if (next < refs[at].size()) {
        const size_t ref = index.at(refs[at][next++]);
        // An open item is still waiting for its own count, so meeting it again means a loop: with
        // A naming B and B naming A, the walk from A opens B and finds A open.
        if (mark[ref] == Mark::Open) {
          Fail("package \"" + p.name + "\" item \"" + p.items[ref].name + "\"",
               "is named again by the items it builds (\"" + p.items[at].name + "\")");
        }
        if (mark[ref] == Mark::New) {
          mark[ref] = Mark::Open;
          stack.emplace_back(ref, 0);
        }
        continue;
      }
      // The item itself plus those children that name no component item of this package; each
      // named item then adds its whole count, once per mention. An item with 3 children, 2 of them
      // naming an item of 5 nodes, gives 1 + 1 + 5 + 5 = 12.
      long long count = 1 + static_cast<long long>(p.items[at].children.size() - refs[at].size());
      for (const ItemDesign* r : refs[at]) count = std::min(kPast, count + nodes[index.at(r)]);
      nodes[at] = std::min(kPast, count);
      mark[at] = Mark::Done;
      if (nodes[at] > kMaxNodesPerObject) {
        Fail("package \"" + p.name + "\" item \"" + p.items[at].name + "\"",
             "builds more than " + std::to_string(kMaxNodesPerObject) + " nodes");
      }
      stack.pop_back();
    }
  }
}

// Throws PackageError at the first problem found. Items are entered in the lookup maps in a first
// pass, so that in the second a child may name an item that stands later in the list. The maps
// hold pointers into p.items and serve only during this call.
void Validate(const PackageDesign& p) {
  const std::string where = "package \"" + p.name + "\"";
  if (p.id.empty()) Fail(where, "has no id");
  if (p.name.empty()) Fail("package " + p.id, "has no name");
  std::map<std::string, ResourceKind> resources;
  for (auto& r : p.resources) {
    if (r.name.empty()) Fail(where, "has a resource without a name");
    // The text kind is what Add asks the resolver for to get the package description itself.
    if (r.kind == ResourceKind::Text) Fail(where + " resource \"" + r.name + "\"", "cannot be a text");
    if (!resources.emplace(r.name, r.kind).second) Fail(where, "repeats the resource \"" + r.name + "\"");
  }
  std::map<std::string, const ItemDesign*, std::less<>> ids, names;
  std::map<const ItemDesign*, size_t> index;
  for (auto& item : p.items) {
    const std::string iw = where + " item \"" + item.name + "\"";
    if (item.id.empty()) Fail(iw, "has no id");
    if (item.name.empty()) Fail(where + " item " + item.id, "has no name");
    if (!ids.emplace(item.id, &item).second) Fail(iw, "repeats the id \"" + item.id + "\"");
    if (!names.emplace(item.name, &item).second) Fail(iw, "repeats the name");
    // The map's size before the insertion is the position of the item in p.items, which also
    // indexes refs and the arrays of CheckNodeCounts.
    index.emplace(&item, index.size());
  }
  // The items of the package that each item's component children name.
  std::vector<std::vector<const ItemDesign*>> refs(p.items.size());
  for (auto& item : p.items) {
    const std::string iw = where + " item \"" + item.name + "\"";
    if (!IsItemKind(item.kind)) Fail(iw, std::string("cannot be of kind ") + KindName(item.kind));
    if (item.width < 0 || item.height < 0) Fail(iw, "has a negative size");
    std::set<std::string, std::less<>> controllers, groups;
    for (auto& c : item.controllers) {
      if (c.name.empty()) Fail(iw, "has a controller without a name");
      controllers.insert(c.name);
    }
    auto checkScroll = [&](const std::string& scroll, const std::string& w) {
      if (!scroll.empty() && scroll != "horizontal" && scroll != "vertical" && scroll != "both") {
        Fail(w, "has the unknown scroll \"" + scroll + "\"");
      }
    };
    checkScroll(item.scroll, iw);
    if (item.kind == Kind::MovieClip && item.frameCount < 1) Fail(iw, "has no frames");
    // The finite test rejects infinity, which would pass the comparison with the minimum.
    if (item.kind == Kind::MovieClip && !(std::isfinite(item.frameInterval) && item.frameInterval >= kMinFrameInterval)) {
      Fail(iw, "has a frame interval that is not at least " + std::to_string(kMinFrameInterval) + " seconds");
    }
    if (!item.atlas.empty()) {
      auto r = resources.find(item.atlas);
      if (item.kind != Kind::Image) Fail(iw, "lies on an atlas but is no image");
      // Sounds share the name map with textures, so finding the name is not enough; the kind must
      // match as well.
      if (r == resources.end() || r->second != ResourceKind::Texture) {
        Fail(iw, "lies on \"" + item.atlas + "\", which is no texture of the package");
      }
    }
    for (auto& t : item.transitions) {
      if (t.name.empty()) Fail(iw, "has a transition without a name");
      for (auto& ti : t.items) {
        if (!EaseFromName(ti.ease)) Fail(iw, "transition \"" + t.name + "\" has the unknown ease \"" + ti.ease + "\"");
      }
    }
    // Group names are gathered before any child is checked, because a child may stand in the list
    // before its group.
    for (auto& c : item.children) {
      if (c.kind == Kind::Group) groups.insert(c.name);
    }
    auto& named = refs[index.at(&item)];
    for (auto& c : item.children) {
      const std::string cw = iw + " child \"" + c.name + "\"";
      if (!IsChildKind(c.kind)) Fail(cw, std::string("cannot be of kind ") + KindName(c.kind));
      checkScroll(c.scroll, cw);
      if (!c.gearController.empty() && !controllers.count(c.gearController)) {
        Fail(cw, "shows by the unknown controller \"" + c.gearController + "\"");
      }
      if (!c.group.empty() && !groups.count(c.group)) Fail(cw, "belongs to the unknown group \"" + c.group + "\"");
      // A component child without a url is built empty from its own design, so there is no item to
      // check or count.
      if (!IsComponentKind(c.kind) || c.url.empty()) continue;
      const ItemDesign* ref = ItemOfPackage(p, ids, names, c.url);
      if (c.url.rfind("ui://", 0) != 0) {
        if (!ref) Fail(cw, "names the unknown item \"" + c.url + "\"");
        if (!IsComponentKind(ref->kind)) Fail(cw, "names an item that is not a component");
        // Catches the direct case with a clear message; longer loops, and an item that names
        // itself by address, are found by CheckNodeCounts.
        if (ref == &item) Fail(cw, "names its own item");
      }
      // Addresses that lead back into this package are counted like bare names. Items of other
      // packages are not followed here, which leaves them to the limits kept during creation.
      if (ref && IsComponentKind(ref->kind)) named.push_back(ref);
    }
  }
  CheckNodeCounts(p, refs, index);
}

std::shared_ptr<const ItemDesign> ResolveItemRef(const std::string& ref, const ItemDesign& from) {
  if (ref.rfind("ui://", 0) == 0) return Package::GetItemByUrl(ref);
  // The owner's packageId is stamped by the Package constructor. If that package has been removed
  // since, a bare reference gives none.
  Package* p = Package::GetById(from.packageId);
  return p ? p->GetItem(ref) : nullptr;
}

// Runs after the node is built, so the name of the child replaces the one that BuildComponent took
// from the item.
void ApplyCommon(Node& n, const ChildDesign& d) {
  n.SetName(d.name);
  n.SetPivot(d.pivotX, d.pivotY, d.pivotAsAnchor);
  n.SetXY(d.x, d.y);
  n.SetScale(d.scaleX, d.scaleY);
  n.SetRotation(d.rotation);
  n.SetSkew(d.skewX, d.skewY);
  n.SetAlpha(d.alpha);
  n.SetVisible(d.visible);
  n.SetTouchable(d.touchable);
  n.SetGrayed(d.grayed);
  n.SetSortingOrder(d.sortingOrder);
  n.SetCustomData(d.customData);
  // Without a colour in the design the node keeps the one it has, which may come from its item.
  if (d.color) n.SetColor(*d.color);
}

// How many BuildComponent calls are building children right now. Zero tells CreateItem that a
// request comes from outside, so every way out of BuildComponent has to restore it.
int g_depth = 0;

// The nodes that the object being created has built so far, and what it is: every node that
// one creation builds, through every item it names, counts against kMaxNodesPerObject.
struct Creation {
  int nodes = 0;
  std::string package, item;
};
// Keeps its last values after a creation ends; CreateItem replaces it when the next outermost one
// begins.
Creation g_creation;

void CountNode() {
  // Exactly kMaxNodesPerObject nodes are allowed and the next one throws. Counting while building
  // also covers items of other packages, which CheckNodeCounts leaves out.
  if (++g_creation.nodes > kMaxNodesPerObject) {
    throw PackageError("ui package \"" + g_creation.package + "\" item \"" + g_creation.item + "\": builds more than " +
                       std::to_string(kMaxNodesPerObject) + " nodes");
  }
}

// Makes the node for the kind, applies the settings common to all kinds, then those of each class
// the node turns out to be. The later steps ask the node with TryAs instead of looking at d.kind,
// so they also fit classes made by extensions and loader creators.
NodePtr CreateChild(const ChildDesign& d, const ItemDesign& owner) {
  NodePtr n;
  bool counted = false;  // built from an item, which counted itself
  switch (d.kind) {
    case Kind::Component:
    case Kind::Button:
    case Kind::ProgressBar: {
      if (!d.url.empty()) {
        auto item = ResolveItemRef(d.url, owner);
        if (!item || !IsComponentKind(item->kind)) {
          // A missing item is no error: the warning is logged and an empty node of the child's
          // kind takes its place with the designed size, so the rest of the object still builds.
          Log::Warning("ui: child \"" + d.name + "\" of \"" + owner.name + "\" names the missing item \"" + d.url + "\"");
        } else {
          n = Package::CreateItem(item);
          counted = n != nullptr;
        }
      }
      if (!n) {
        if (d.kind == Kind::Button) {
          n = std::make_shared<Button>();
        } else if (d.kind == Kind::ProgressBar) {
          n = std::make_shared<ProgressBar>();
        } else {
          n = std::make_shared<Component>();
        }
        n->SetSize(d.width, d.height);
      }
      break;
    }
    case Kind::Text: n = std::make_shared<TextField>(); break;
    case Kind::RichText: n = std::make_shared<RichTextField>(); break;
    case Kind::InputText: n = std::make_shared<InputTextField>(); break;
    case Kind::Image: n = std::make_shared<Image>(); break;
    case Kind::Loader: n = ObjectFactory::NewLoader(); break;
    case Kind::Graph: n = std::make_shared<Graph>(); break;
    case Kind::Group: n = std::make_shared<Group>(); break;
    case Kind::List: {
      auto list = std::make_shared<List>();
      std::string item = d.defaultItem;
      if (!item.empty() && item.rfind("ui://", 0) != 0) {
        // Turns a bare name into a full address, since the name means something only within the
        // owner's package. One that does not resolve is passed on as written.
        if (auto ref = ResolveItemRef(item, owner)) item = ref->url();
      }
      list->SetDefaultItem(item);
      list->SetGaps(d.lineGap, d.columnGap);
      list->SetLayout(static_cast<ListLayout>(d.layout));
      n = list;
      break;
    }
    case Kind::MovieClip: {
      auto clip = std::make_shared<MovieClip>();
      if (auto item = d.url.empty() ? nullptr : ResolveItemRef(d.url, owner); item && item->kind == Kind::MovieClip) {
        clip->SetFrameCount(item->frameCount);
        clip->SetInterval(item->frameInterval);
        clip->SetResourceUrl(item->url());
        // The item's size is used only when the design gives neither dimension.
        if (d.width <= 0 && d.height <= 0) clip->SetSize(item->width, item->height);
      }
      n = clip;
      break;
    }
    default: return nullptr;
  }
  // A child built through CreateItem was counted there; counting it again would use up the limit
  // too early.
  if (!counted) CountNode();
  ApplyCommon(*n, d);
  if (auto* t = n->TryAs<TextField>()) {
    const TextDesign& td = d.text;
    TextFormat f;
    f.font = td.font;
    f.size = td.fontSize;
    f.color = td.color;
    f.lineSpacing = td.lineSpacing;
    f.letterSpacing = td.letterSpacing;
    f.bold = td.bold;
    // Automatic sizing is off while size, format and text go in, and the designed mode is set
    // last, when all that it depends on is in place.
    t->SetAutoSize(AutoSizeType::None);
    t->SetSize(d.width, d.height);
    t->SetTextFormat(f);
    t->SetAlign(td.align);
    t->SetVerticalAlign(td.verticalAlign);
    t->SetWordWrap(td.wordWrap);
    t->SetStrokeColor(td.strokeColor);
    t->SetStroke(td.stroke);
    if (auto* in = n->TryAs<InputTextField>()) {
      in->SetPromptText(td.prompt);
      in->SetMaxLength(td.maxLength);
      in->SetPassword(td.password);
    }
    t->SetText(td.text);
    t->SetAutoSize(td.autoSize);
  } else if (d.width > 0 || d.height > 0 || d.url.empty() || d.kind == Kind::Loader || d.kind == Kind::List) {
    // Reached when the design gives a size, names no item, or is a loader or list. In the
    // remaining cases a url is given without a size, and the node keeps the size its item gave it.
    n->SetSize(d.width, d.height);
  } else if (d.kind == Kind::Image) {
    // The image node was made empty above, without CreateItem, so the size of the item has to be
    // fetched here.
    if (auto item = ResolveItemRef(d.url, owner)) n->SetSize(item->width, item->height);
  }
  // A child with a url keeps the opaque setting of its item; only one described in place takes it
  // from the child design.
  if (auto* c = n->TryAs<Component>(); c && d.url.empty()) c->SetOpaque(d.opaque);
  if (auto* b = n->TryAs<Button>()) {
    // Title and icon are set only when given, so that an empty design value does not wipe what the
    // item itself shows.
    if (!d.title.empty()) b->SetTitle(d.title);
    if (!d.icon.empty()) b->SetIcon(d.icon);
    if (d.selected) b->SetSelected(true);
  }
  if (auto* p = n->TryAs<ProgressBar>()) {
    p->SetMin(d.min);
    p->SetMax(d.max);
    p->SetValue(d.value);
  }
  if (auto* l = n->TryAs<Loader>()) {
    std::string url = d.url;
    // Only a bare name is looked up among the package's images. Text with a scheme of its own, or
    // a name that is no image item, goes to the loader unchanged.
    if (!url.empty() && url.rfind("ui://", 0) != 0 && url.find("://") == std::string::npos) {
      if (auto item = ResolveItemRef(url, owner); item && item->kind == Kind::Image) url = item->url();
    }
    l->SetUrl(url);
  }
  if (auto* img = n->TryAs<Image>()) {
    if (!d.url.empty()) {
      auto item = ResolveItemRef(d.url, owner);
      // An unresolved reference is still handed over as written, so the image keeps the text it
      // was asked to show.
      img->SetSource(item ? item->url() : d.url);
    }
    img->SetFillMethod(d.fillMethod);
    img->SetFillAmount(d.fillAmount);
    img->SetFillOrigin(d.fillOrigin);
  }
  if (auto* g = n->TryAs<Graph>(); g && d.drawRect) g->DrawRect(d.width, d.height, d.lineSize, d.lineColor, d.fillColor);
  if (auto* c = n->TryAs<Component>(); c && !d.scroll.empty()) {
    // Validate lets only three words through besides the empty one, so whatever is neither
    // "horizontal" nor "vertical" here means "both".
    ScrollPane* pane = c->SetupScroll(d.scroll == "horizontal" ? ScrollType::Horizontal
                                      : d.scroll == "vertical" ? ScrollType::Vertical
                                                               : ScrollType::Both);
    pane->SetPageMode(d.pageMode);
  }
  if (auto* c = n->TryAs<Component>(); c && d.margin) c->SetMargin(*d.margin);
  return n;
}

// Fills a fresh component from its item: its own settings, controllers, children, then the links
// among them. The item is held by the caller's shared_ptr throughout, so the pointers kept to its
// child designs stay good.
void BuildComponent(Component& comp, const std::shared_ptr<const ItemDesign>& item) {
  // Allows 64 levels and throws on the 65th. This stops items of different packages that name each
  // other in a loop, which Validate cannot see as it looks at one package at a time.
  if (++g_depth > 64) {
    --g_depth;
    throw PackageError("ui: components nest too deep at \"" + item->name + "\"");
  }
  comp.SetResourceUrl(item->url());
  comp.SetName(item->name);
  comp.SetSize(item->width, item->height);
  comp.SetOpaque(item->opaque);
  comp.SetCustomData(item->customData);
  comp.SetMargin(item->margin);
  if (!item->scroll.empty()) {
    comp.SetupScroll(item->scroll == "horizontal" ? ScrollType::Horizontal
                     : item->scroll == "vertical" ? ScrollType::Vertical
                                                  : ScrollType::Both)
        ->SetPageMode(item->pageMode);
  }
  // Controllers must exist before the children are linked, because SetDisplayPages below looks
  // them up by name.
  for (auto& c : item->controllers) comp.AddController(c.name, c.pages, c.selected);
  // Remembers which design each node came from. A child that was skipped leaves no entry, so
  // positions in item->children would not match.
  std::vector<std::pair<NodePtr, const ChildDesign*>> built;
  try {
    for (auto& cd : item->children) {
      NodePtr child = CreateChild(cd, *item);
      if (!child) continue;
      comp.AddChild(child);
      built.emplace_back(std::move(child), &cd);
    }
  } catch (...) {
    // Without this a failed creation would leave the depth above zero, and later creations would
    // go on counting on top of the failed one.
    --g_depth;
    throw;
  }
  // This component's children are done. If it was the outermost, an item created from
  // ConstructFromDesign below starts a count of its own.
  --g_depth;
  // A child joins the last group of its group's name.
  std::map<std::string_view, Group*> groups;
  // Links are made in a second round, when all the children exist, since a child may be listed
  // before the group it belongs to.
  for (auto& [g, gd] : built) {
    if (gd->kind == Kind::Group) groups[gd->name] = static_cast<Group*>(g.get());
  }
  for (auto& [child, cd] : built) {
    if (!cd->group.empty()) {
      if (auto g = groups.find(cd->group); g != groups.end()) child->SetGroup(g->second);
    }
    if (!cd->gearController.empty()) child->SetDisplayPages(comp.GetController(cd->gearController), cd->gearPages);
  }
  // Transitions, button mode and the class's own hook come last and find children, groups and
  // pages in place.
  for (auto& t : item->transitions) comp.AddTransition(t);
  if (auto* b = comp.TryAs<Button>()) b->SetMode(item->buttonMode);
  comp.ConstructFromDesign(*item);
}

}  // namespace

// ----- Package

Package::Package(PackageDesign design) : design_(std::move(design)) {
  // Each item is copied into a shared object stamped with its package's id and name, which
  // ResolveItemRef needs to look up bare references later. The two maps and the list share that
  // one copy, and code holding it can still read the item after the package is removed.
  for (auto& i : design_.items) {
    auto copy = std::make_shared<ItemDesign>(i);
    copy->packageId = design_.id;
    copy->packageName = design_.name;
    byId_.emplace(copy->id, copy);
    byName_.emplace(copy->name, copy);
    items_.push_back(std::move(copy));
  }
}

std::shared_ptr<const ItemDesign> Package::GetItemById(std::string_view id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}
std::shared_ptr<const ItemDesign> Package::GetItemByName(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}
std::shared_ptr<const ItemDesign> Package::GetItem(std::string_view idOrName) const {
  // An item whose id equals the text wins over another that has it as its name.
  if (auto i = GetItemById(idOrName)) return i;
  return GetItemByName(idOrName);
}

// Looks by name only, not by id. An unknown name gives a warning and none, while an item that
// breaks the creation limits throws PackageError.
NodePtr Package::CreateObject(std::string_view itemName) const {
  auto item = GetItemByName(itemName);
  if (!item) {
    Log::Warning("ui: package \"" + name() + "\" has no item \"" + std::string(itemName) + "\"");
    return nullptr;
  }
  return CreateItem(item);
}

Package* Package::Add(PackageDesign design) {
  // Comes before the search, so a faulty design throws even when a package of that id or name is
  // already loaded.
  Validate(design);
  for (auto& p : Registry()) {
    // A match on either id or name returns the loaded package and drops the new design; nothing is
    // merged or replaced.
    if (p->id() == design.id || p->name() == design.name) return p.get();
  }
  Registry().push_back(std::make_unique<Package>(std::move(design)));
  return Registry().back().get();
}

// Checks the form of the text only: known members, types and enum names. Missing ids, duplicates
// and broken references pass here and are caught when Validate runs in Add.
PackageDesign Package::ParseJson(std::string_view json) {
  std::string why;
  // The qualified name is needed, as the plain one would find this member function instead.
  std::optional<Json> parsed = engine::ParseJson(json, &why);
  if (!parsed) throw PackageError("ui package: not JSON: " + why);
  const Json& j = *parsed;
  CheckMembers(j, "package", {"id", "name", "items", "resources"});
  PackageDesign d;
  d.id = Get<std::string>(j, "id", "package", "");
  // Read before the lists, because their error messages carry the package name.
  d.name = Get<std::string>(j, "name", "package", "");
  if (auto it = j.find("resources"); it != j.end()) {
    if (!it->is_array()) Fail("package \"" + d.name + "\"", "\"resources\" is not a list");
    int i = 0;
    for (auto& e : *it) d.resources.push_back(ReadResource(e, "package \"" + d.name + "\" resource " + std::to_string(i++)));
  }
  if (auto it = j.find("items"); it != j.end()) {
    if (!it->is_array()) Fail("package \"" + d.name + "\"", "\"items\" is not a list");
    int i = 0;
    for (auto& e : *it) d.items.push_back(ReadItem(e, "package \"" + d.name + "\" item " + std::to_string(i++)));
  }
  return d;
}

Package* Package::AddFromJson(std::string_view json) { return Add(ParseJson(json)); }

Package* Package::AddFromFile(const std::string& path) {
  // Binary mode passes the bytes on as they are, without line-end conversion.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackageError("ui package: cannot read \"" + path + "\"");
  std::stringstream ss;
  ss << in.rdbuf();
  return AddFromJson(ss.str());
}

Package* Package::Add(const std::string& name, ResourceResolver resolver) {
  // A package that is already loaded is returned before the resolver is even looked at, so an
  // empty resolver is no error in that case.
  if (Package* p = GetByName(name)) return p;
  if (!resolver) throw PackageError("ui package: no resolver for \"" + name + "\"");
  Resource description = resolver(name, ".json", ResourceKind::Text);
  auto* text = std::get_if<std::string>(&description);
  if (!text) throw PackageError("ui package: no description for \"" + name + "\"");
  PackageDesign design = ParseJson(*text);
  // Add validates again further down, but checking first means a bad description fails before any
  // texture or sound is fetched.
  Validate(design);
  // The description may carry the id of a package loaded under another name; that one is returned
  // and no resources are fetched.
  if (Package* p = GetById(design.id)) return p;
  // Every atlas and sound the description names, from the same resolver. One that is missing
  // (or of another kind) is reported and left out: its images show without their atlas.
  std::map<std::string, Resource, std::less<>> resources;
  for (const auto& r : design.resources) {
    Resource got = resolver(r.name, r.extension, r.kind);
    // The right alternative holding an empty pointer counts as missing too, so resources_ receives
    // only usable entries.
    bool fits = r.kind == ResourceKind::Texture ? std::holds_alternative<TexturePtr>(got) && std::get<TexturePtr>(got)
                                                : std::holds_alternative<AudioClipPtr>(got) && std::get<AudioClipPtr>(got);
    if (!fits) {
      Log::Warning("ui: package \"" + design.name + "\" has no " + ResourceKindName(r.kind) + " \"" + r.name +
                   r.extension + "\"");
      continue;
    }
    resources.emplace(r.name, std::move(got));
  }
  // Moving the design ends its use here, so the loop over its resources had to come first.
  Package* p = Add(std::move(design));
  p->resources_ = std::move(resources);
  return p;
}

// Gives none both for an unknown name and for a name that belongs to a sound.
TexturePtr Package::GetTexture(std::string_view name) const {
  auto it = resources_.find(name);
  if (it == resources_.end()) return nullptr;
  auto* t = std::get_if<TexturePtr>(&it->second);
  return t ? *t : nullptr;
}

AudioClipPtr Package::GetSound(std::string_view name) const {
  auto it = resources_.find(name);
  if (it == resources_.end()) return nullptr;
  auto* c = std::get_if<AudioClipPtr>(&it->second);
  return c ? *c : nullptr;
}

// Hands the load to Stage::Later and returns the operation to watch. A failure does not throw at
// the caller: it is logged, stored in the operation, and reported as a null package.
std::shared_ptr<Package::LoadOperation> Package::AddAsync(const std::string& name, ResourceResolver resolver,
                                                          std::function<void(Package*)> done) {
  auto op = std::make_shared<LoadOperation>();
  // Name, resolver and callback are captured by value, since the caller's own may be gone when
  // this runs.
  Stage::Instance().Later([op, name, resolver = std::move(resolver), done = std::move(done)] {
    Package* p = nullptr;
    std::string error;
    try {
      p = Add(name, resolver);
    } catch (const std::exception& e) {
      error = e.what();
      Log::Error(error);
    }
    // The operation is completed before the callback, so done already sees it finished.
    op->Complete(p, error);
    if (done) done(p);
  });
  return op;
}

// Removes the first package whose id or name matches. Raw pointers to it become invalid, while
// objects already built from it live on.
bool Package::Remove(std::string_view idOrName) {
  auto& r = Registry();
  for (auto it = r.begin(); it != r.end(); ++it) {
    if ((*it)->id() == idOrName || (*it)->name() == idOrName) {
      // The erase invalidates the iterator, so the loop must be left at once.
      r.erase(it);
      return true;
    }
  }
  return false;
}

void Package::RemoveAll() { Registry().clear(); }

Package* Package::GetByName(std::string_view name) {
  for (auto& p : Registry()) {
    if (p->name() == name) return p.get();
  }
  return nullptr;
}

Package* Package::GetById(std::string_view id) {
  for (auto& p : Registry()) {
    if (p->id() == id) return p.get();
  }
  return nullptr;
}

bool Package::IsLoaded(std::string_view idOrName) { return GetById(idOrName) || GetByName(idOrName); }

// A snapshot in load order: packages added later do not appear in it, and a removed one leaves a
// dead pointer behind.
std::vector<Package*> Package::All() {
  std::vector<Package*> out;
  for (auto& p : Registry()) out.push_back(p.get());
  return out;
}

std::shared_ptr<const ItemDesign> Package::GetItemByUrl(std::string_view url) {
  if (url.rfind("ui://", 0) != 0) return nullptr;
  std::string_view rest = url.substr(5);
  // The same two address forms as in ItemOfPackage, here looked up across the loaded packages.
  if (size_t slash = rest.find('/'); slash != std::string_view::npos) {
    Package* p = GetByName(rest.substr(0, slash));
    return p ? p->GetItemByName(rest.substr(slash + 1)) : nullptr;
  }
  for (auto& p : Registry()) {
    if (rest.size() > p->id().size() && rest.substr(0, p->id().size()) == p->id()) {
      if (auto item = p->GetItemById(rest.substr(p->id().size()))) return item;
    }
  }
  return nullptr;
}

std::string Package::GetItemUrl(std::string_view packageName, std::string_view itemName) {
  Package* p = GetByName(packageName);
  auto item = p ? p->GetItemByName(itemName) : nullptr;
  return item ? item->url() : std::string();
}

// Brings either address form to the one that url() gives, so that two addresses can be compared.
// The result is empty when no loaded package has the item.
std::string Package::NormalizeUrl(std::string_view url) {
  auto item = GetItemByUrl(url);
  return item ? item->url() : std::string();
}

NodePtr Package::CreateObject(std::string_view packageName, std::string_view itemName) {
  Package* p = GetByName(packageName);
  if (!p) {
    Log::Warning("ui: package \"" + std::string(packageName) + "\" is not loaded");
    return nullptr;
  }
  return p->CreateObject(itemName);
}

NodePtr Package::CreateObjectFromUrl(std::string_view url) {
  auto item = GetItemByUrl(url);
  if (!item) {
    Log::Warning("ui: no item at \"" + std::string(url) + "\"");
    return nullptr;
  }
  return CreateItem(item);
}

void Package::CreateObjectAsync(std::string_view packageName, std::string_view itemName,
                                std::function<void(NodePtr)> done) {
  // The names are copied into strings because the views passed in may point to text that is gone
  // when the work runs.
  Stage::Instance().Later([pkg = std::string(packageName), item = std::string(itemName), done = std::move(done)] {
    NodePtr obj = CreateObject(pkg, item);
    if (done) done(std::move(obj));
  });
}

NodePtr Package::CreateItem(const std::shared_ptr<const ItemDesign>& item) {
  if (!item) return nullptr;
  // An object asked for from outside a creation starts its own count; the items its
  // children name count with it.
  if (g_depth == 0) g_creation = Creation{0, item->packageName, item->name};
  // Counts this node before it is made, so going past the limit throws without building it.
  CountNode();
  // Movie clips and images are single nodes without children, so they return here and do not pass
  // through BuildComponent or its depth count.
  if (item->kind == Kind::MovieClip) {
    auto clip = std::make_shared<MovieClip>();
    clip->SetName(item->name);
    clip->SetResourceUrl(item->url());
    clip->SetFrameCount(item->frameCount);
    clip->SetInterval(item->frameInterval);
    clip->SetSize(item->width, item->height);
    return clip;
  }
  if (item->kind == Kind::Image) {
    auto img = std::make_shared<Image>();
    img->SetName(item->name);
    img->SetResourceUrl(item->url());
    img->SetSource(item->url());
    img->SetSize(item->width, item->height);
    return img;
  }
  // An extension decides only the class of the object; BuildComponent fills it from the item in
  // the same way as a plain component.
  Ptr<Component> comp = ObjectFactory::NewComponent(*item);
  BuildComponent(*comp, item);
  return comp;
}

// ----- ObjectFactory

void ObjectFactory::SetExtension(const std::string& url, Creator creator) { Extensions()[url] = std::move(creator); }
void ObjectFactory::RemoveExtension(const std::string& url) { Extensions().erase(url); }
bool ObjectFactory::HasExtension(const std::string& url) { return Extensions().count(url) > 0; }
// Passing an empty function brings back the plain Loader.
void ObjectFactory::SetLoaderClass(LoaderCreator creator) { LoaderClass() = std::move(creator); }

Ptr<Loader> ObjectFactory::NewLoader() {
  if (auto& c = LoaderClass()) {
    // A creator that returns none is no error; the plain Loader is used instead.
    if (auto l = c()) return l;
  }
  return std::make_shared<Loader>();
}

Ptr<Component> ObjectFactory::NewComponent(const ItemDesign& item) {
  auto& ext = Extensions();
  // Extensions may be registered under either form of the address, and url() is tried first. An
  // empty creator, or one that returns none, passes on to the next key and finally to the class of
  // the item's kind.
  for (const std::string& key : {item.url(), item.namedUrl()}) {
    auto it = ext.find(key);
    if (it != ext.end() && it->second) {
      if (auto c = it->second()) return c;
    }
  }
  if (item.kind == Kind::Button) return std::make_shared<Button>();
  if (item.kind == Kind::ProgressBar) return std::make_shared<ProgressBar>();
  return std::make_shared<Component>();
}

// Forgets the registered classes only: loaded packages stay, and later creations use the built-in
// classes.
void ObjectFactory::Clear() {
  Extensions().clear();
  LoaderClass() = nullptr;
}

// ----- builders

ChildBuilder::ChildBuilder(Kind kind, std::string name) {
  d_.kind = kind;
  d_.name = std::move(name);
  // The same default that ReadChild gives an input field, so a built design and a JSON one behave
  // alike. AutoSize() can still change it afterwards.
  if (kind == Kind::InputText) d_.text.autoSize = AutoSizeType::None;
}
ChildBuilder& ChildBuilder::Url(std::string url) { d_.url = std::move(url); return *this; }
ChildBuilder& ChildBuilder::Position(float x, float y) { d_.x = x; d_.y = y; return *this; }
ChildBuilder& ChildBuilder::Size(float w, float h) { d_.width = w; d_.height = h; return *this; }
ChildBuilder& ChildBuilder::Rect(float x, float y, float w, float h) { Position(x, y); return Size(w, h); }
ChildBuilder& ChildBuilder::Scale(float sx, float sy) { d_.scaleX = sx; d_.scaleY = sy; return *this; }
ChildBuilder& ChildBuilder::Pivot(float px, float py, bool asAnchor) {
  d_.pivotX = px;
  d_.pivotY = py;
  d_.pivotAsAnchor = asAnchor;
  return *this;
}
ChildBuilder& ChildBuilder::Rotation(float degrees) { d_.rotation = degrees; return *this; }
ChildBuilder& ChildBuilder::Alpha(float a) { d_.alpha = a; return *this; }
ChildBuilder& ChildBuilder::Visible(bool v) { d_.visible = v; return *this; }
ChildBuilder& ChildBuilder::Touchable(bool v) { d_.touchable = v; return *this; }
ChildBuilder& ChildBuilder::Grayed(bool v) { d_.grayed = v; return *this; }
ChildBuilder& ChildBuilder::SortingOrder(int order) { d_.sortingOrder = order; return *this; }
ChildBuilder& ChildBuilder::Data(std::string customData) { d_.customData = std::move(customData); return *this; }
// Setting a colour at all is what makes ApplyCommon apply it, even if it is white.
ChildBuilder& ChildBuilder::Tint(Color c) { d_.color = c; return *this; }
// Names a Group child of the same item. It may be added before or after this child, but Validate
// refuses a name that no group has.
ChildBuilder& ChildBuilder::InGroup(std::string group) { d_.group = std::move(group); return *this; }
// The controller must be one of the item that will own this child. The child is shown while the
// controller's selected index is among the pages.
ChildBuilder& ChildBuilder::Gear(std::string controller, std::vector<int> pages) {
  d_.gearController = std::move(controller);
  d_.gearPages = std::move(pages);
  return *this;
}
ChildBuilder& ChildBuilder::Text(std::string text) { d_.text.text = std::move(text); return *this; }
ChildBuilder& ChildBuilder::Font(std::string font, float size) {
  d_.text.font = std::move(font);
  d_.text.fontSize = size;
  return *this;
}
ChildBuilder& ChildBuilder::TextColor(Color c) { d_.text.color = c; return *this; }
ChildBuilder& ChildBuilder::Align(AlignType a) { d_.text.align = a; return *this; }
ChildBuilder& ChildBuilder::AutoSize(AutoSizeType a) { d_.text.autoSize = a; return *this; }
ChildBuilder& ChildBuilder::WordWrap(bool v) { d_.text.wordWrap = v; return *this; }
ChildBuilder& ChildBuilder::Stroke(float width, Color color) {
  d_.text.stroke = width;
  d_.text.strokeColor = color;
  return *this;
}
ChildBuilder& ChildBuilder::Title(std::string title) { d_.title = std::move(title); return *this; }
ChildBuilder& ChildBuilder::Icon(std::string icon) { d_.icon = std::move(icon); return *this; }
ChildBuilder& ChildBuilder::Selected(bool v) { d_.selected = v; return *this; }
// Mind the order of the arguments: value, then max, then min.
ChildBuilder& ChildBuilder::Progress(float value, float max, float min) {
  d_.value = value;
  d_.max = max;
  d_.min = min;
  return *this;
}
ChildBuilder& ChildBuilder::Fill(FillMethod method, float amount, int origin) {
  d_.fillMethod = method;
  d_.fillAmount = amount;
  d_.fillOrigin = origin;
  return *this;
}
// Also turns drawing on; a Graph child without this call or a JSON shape gets no rectangle.
ChildBuilder& ChildBuilder::Rectangle(float lineSize, Color line, Color fill) {
  d_.drawRect = true;
  d_.lineSize = lineSize;
  d_.lineColor = line;
  d_.fillColor = fill;
  return *this;
}
ChildBuilder& ChildBuilder::Opaque(bool v) { d_.opaque = v; return *this; }
ChildBuilder& ChildBuilder::DefaultItem(std::string url) { d_.defaultItem = std::move(url); return *this; }
// The layout is the numeric value of a ListLayout, which CreateChild casts back without checking
// its range.
ChildBuilder& ChildBuilder::ListLayoutType(int layout, float lineGap, float columnGap) {
  d_.layout = layout;
  d_.lineGap = lineGap;
  d_.columnGap = columnGap;
  return *this;
}
// Overrides the margin of the item the child names; without this call that margin stays.
ChildBuilder& ChildBuilder::Margins(Margin margin) { d_.margin = margin; return *this; }
// Takes "horizontal", "vertical" or "both", or an empty text for no scrolling. Other words are
// accepted here and refused by Validate.
ChildBuilder& ChildBuilder::Scroll(std::string scroll, bool pageMode) {
  d_.scroll = std::move(scroll);
  d_.pageMode = pageMode;
  return *this;
}

// The id and the name must each be unique within the package and not empty; Validate checks this
// when the package is added, not here.
ItemBuilder::ItemBuilder(std::string id, std::string name, Kind kind) {
  d_.id = std::move(id);
  d_.name = std::move(name);
  d_.kind = kind;
}
ItemBuilder& ItemBuilder::Size(float w, float h) { d_.width = w; d_.height = h; return *this; }
ItemBuilder& ItemBuilder::Opaque(bool v) { d_.opaque = v; return *this; }
ItemBuilder& ItemBuilder::Data(std::string customData) { d_.customData = std::move(customData); return *this; }
// Has an effect only if the built object is a Button, as BuildComponent asks the object and not
// the item's kind.
ItemBuilder& ItemBuilder::Mode(ButtonMode mode) { d_.buttonMode = mode; return *this; }
ItemBuilder& ItemBuilder::Controller(std::string name, std::vector<std::string> pages, int selected) {
  d_.controllers.push_back({std::move(name), std::move(pages), selected});
  return *this;
}
ItemBuilder& ItemBuilder::Transition(TransitionDesign transition) {
  d_.transitions.push_back(std::move(transition));
  return *this;
}
// Copies the child's design, so the same ChildBuilder can be changed and added again. The order of
// the calls is the order in which the children are added to the component.
ItemBuilder& ItemBuilder::Child(const ChildBuilder& child) {
  d_.children.push_back(child.design());
  return *this;
}

ItemBuilder& ItemBuilder::Margins(Margin margin) { d_.margin = margin; return *this; }
ItemBuilder& ItemBuilder::Scroll(std::string scroll, bool pageMode) {
  d_.scroll = std::move(scroll);
  d_.pageMode = pageMode;
  return *this;
}
// Matters for movie clips only, where Validate wants at least one frame and an interval of no less
// than kMinFrameInterval seconds.
ItemBuilder& ItemBuilder::Frames(int count, float interval) {
  d_.frameCount = count;
  d_.frameInterval = interval;
  return *this;
}

// Only collects the design: nothing is checked or registered until it is passed to Package::Add.
PackageBuilder::PackageBuilder(std::string id, std::string name) {
  d_.id = std::move(id);
  d_.name = std::move(name);
}
PackageBuilder& PackageBuilder::Item(const ItemBuilder& item) {
  // A copy as well, so changes made to the ItemBuilder after this call do not reach the package.
  d_.items.push_back(item.design());
  return *this;
}

}  // namespace engine::ui
