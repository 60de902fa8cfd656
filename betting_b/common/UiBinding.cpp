/*
 * Turns the text of a binding table into rows and puts those rows to two uses. BindAll gives the
 * toolkit a maker per item address; an object built that way looks up its row's names through Bind
 * and later answers Get, Ctrl and Trans from the stored fields. BuildPackage takes the same rows
 * with a JSON layout and makes the package description. Registered makers and bound objects hold
 * plain pointers into the table, so it has to outlive them, and its class list must not change
 * once BindAll has run.
 */
#include "betting_b/common/UiBinding.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/ui/List.h"
#include "engine/core/Json.h"

namespace betting_b {
namespace {

namespace ui = engine::ui;

// Pages of one controller: far above any layout's, low enough that a layout cannot make the
// package builder write millions of page names.
constexpr int kMaxControllerPages = 1000;

// Strips spaces and tabs only, other white space stays. Text of nothing but blanks gives an empty
// string, which is how Parse recognises a line to skip.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// Splits at any run of white space, so blanks around a column vanish and an empty column gives an
// empty list rather than one empty word.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A toolkit kind name of the table; none for a class name.
std::optional<ui::Kind> PlainKind(const std::string& kind) {
  // Matched exactly, case included. "loader" and "loader3d" share one toolkit kind, so a child of
  // either name passes the check of the other.
  static const std::map<std::string, ui::Kind> kinds{
      {"image", ui::Kind::Image}, {"text", ui::Kind::Text},       {"loader", ui::Kind::Loader},
      {"loader3d", ui::Kind::Loader}, {"list", ui::Kind::List},   {"graph", ui::Kind::Graph},
      {"group", ui::Kind::Group}, {"movie", ui::Kind::MovieClip}, {"component", ui::Kind::Component}};
  auto it = kinds.find(kind);
  if (it == kinds.end()) return std::nullopt;
  return it->second;
}

// Text and Component are asked by C++ type, so classes derived from them fit too: a button passes
// as "component". The remaining kinds must equal the node's own kind.
bool HasKind(const ui::Node& node, ui::Kind kind) {
  switch (kind) {
    case ui::Kind::Text: return dynamic_cast<const ui::TextField*>(&node) != nullptr;
    case ui::Kind::Component: return dynamic_cast<const ui::Component*>(&node) != nullptr;
    default: return node.kind() == kind;
  }
}

}  // namespace

// The first row wins when a name occurs twice. The pointer leads into `classes` and dangles once
// that vector grows or is moved from.
const BoundClass* BindingTable::ByName(std::string_view name) const {
  for (const auto& c : classes)
    if (c.name == name) return &c;
  return nullptr;
}

std::string BindingTable::UrlOf(std::string_view name) const {
  const BoundClass* c = ByName(name);
  if (!c) throw std::out_of_range("no class " + std::string(name) + " in the bindings of " + packageName);
  return Url(*c);
}

// Example: "Shop ab1 button | c1 | n0..2:text | t0" gives the class Shop with item ab1, the button
// flag, the controller c1, the text children n0, n1 and n2, and the transition t0. A malformed
// line ends the whole parse with an exception; no partial table comes back.
BindingTable BindingTable::Parse(std::string packageId, std::string packageName, std::string_view text) {
  BindingTable t{std::move(packageId), std::move(packageName), {}};
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (Trim(line).empty()) continue;
    std::vector<std::string> parts;
    std::size_t from = 0;
    // The loop stops after the last bar and the rest is pushed below, so empty columns count:
    // "Shop ab1 |||" still has its four parts.
    for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
      parts.push_back(line.substr(from, bar - from));
    parts.push_back(line.substr(from));
    if (parts.size() != 4) throw std::logic_error("binding line: " + line);
    const auto head = Words(parts[0]);
    if (head.size() < 2) throw std::logic_error("binding line: " + line);
    // The third word sets one flag at most. Any other word there leaves both false, which makes a
    // plain component.
    BoundClass c{head[0], head[1], head.size() > 2 && head[2] == "button", head.size() > 2 && head[2] == "progress",
                 Words(parts[1]), {}, Words(parts[3])};
    for (const auto& child : Words(parts[2])) {
      // Split at the first colon, so the name cannot contain one.
      const auto colon = child.find(':');
      if (colon == std::string::npos) throw std::logic_error("binding child: " + child);
      const std::string name = child.substr(0, colon), kind = child.substr(colon + 1);
      if (const auto dots = name.find(".."); dots != std::string::npos) {
        // "n0..99": a stem, the first number and the last.
        std::size_t digits = dots;
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
        const std::string stem = name.substr(0, digits);
        // For "n0..99" the dots are at 2 and the digits start at 1: stem "n", first 0, last 99.
        // Numbers are written back without leading zeros, so "n01..03" gives n1, n2 and n3.
        // Without digits on either side of the dots std::stoi throws, and a first number above the
        // last adds no child.
        const int first = std::stoi(name.substr(digits, dots - digits)), last = std::stoi(name.substr(dots + 2));
        for (int i = first; i <= last; ++i) c.children.push_back({stem + std::to_string(i), kind});
      } else {
        c.children.push_back({name, kind});
      }
    }
    t.classes.push_back(std::move(c));
  }
  return t;
}

// Null both for a name outside the row and for a controller the built item lacks; a caller cannot
// tell the two apart.
ui::Controller* BoundFields::Ctrl(std::string_view name) const {
  for (const auto& [n, c] : controllers_)
    if (n == name) return c;
  return nullptr;
}

ui::Transition* BoundFields::Trans(std::string_view name) const {
  for (const auto& [n, t] : transitions_)
    if (n == name) return t;
  return nullptr;
}

// Clears first, so binding a second time replaces the fields instead of doubling them. Without a
// row there are no fields at all.
void BoundFields::Bind(ui::Component& self) {
  controllers_.clear();
  children_.clear();
  transitions_.clear();
  if (!row_) return;
  for (const auto& name : row_->controllers) controllers_.emplace_back(name, self.GetController(name));
  for (const auto& child : row_->children) {
    ui::NodePtr node = self.GetChild(child.name);
    // A missing child is no error: it skips the check and is stored empty, so Get finds the name
    // and returns null.
    if (node) {
      bool fits;
      if (auto kind = PlainKind(child.kind)) {
        fits = HasKind(*node, *kind);
      } else {
        // A nested item must itself be a bound object whose row has the expected name. The row is
        // set in the constructor, so this holds whether or not the nested fields are bound yet.
        const BoundFields* f = FieldsOf(node.get());
        fits = f && f->row() && f->row()->name == child.kind;
      }
      if (!fits) {
        throw ui::InvalidCastError("cannot bind " + std::string(ui::KindName(node->kind())) + " \"" + child.name +
                                   "\" of " + row_->name + " as " + child.kind);
      }
    }
    // Stored as a weak pointer: the field does not keep the child alive, and Get returns null once
    // the child is gone.
    children_.emplace_back(child.name, node);
  }
  for (const auto& name : row_->transitions) transitions_.emplace_back(name, self.GetTransition(name));
}

// A cast across the object, since BoundFields is no base of Node; it works on the real type of the
// object. A null node gives null, so the lookups built on it accept a null owner.
const BoundFields* FieldsOf(const ui::Node* node) { return dynamic_cast<const BoundFields*>(node); }

ui::Controller* ControllerOf(const ui::Node* owner, std::string_view name) {
  const BoundFields* f = FieldsOf(owner);
  return f ? f->Ctrl(name) : nullptr;
}

ui::Transition* TransitionOf(const ui::Node* owner, std::string_view name) {
  const BoundFields* f = FieldsOf(owner);
  return f ? f->Trans(name) : nullptr;
}

// The kind of the item of a class.
static ui::Kind BaseKind(const BoundClass& c) {
  return c.button ? ui::Kind::Button : c.progress ? ui::Kind::ProgressBar : ui::Kind::Component;
}

std::size_t BindAll(const BindingTable& table, BoundMaker make) {
  if (!make) {
    make = [](const BindingTable& t, const BoundClass& row) -> ui::Ptr<ui::Component> {
      switch (BaseKind(row)) {
        case ui::Kind::Button: return std::make_shared<BoundButton>(&t, &row);
        case ui::Kind::ProgressBar: return std::make_shared<BoundProgressBar>(&t, &row);
        default: return std::make_shared<BoundComponent>(&t, &row);
      }
    };
  }
  std::vector<const BoundClass*> rows;
  for (const auto& c : table.classes) rows.push_back(&c);
  // Stable, so rows sharing an address stay in table order and the last of them is the one left
  // registered.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const BoundClass* a, const BoundClass* b) { return table.Url(*a) < table.Url(*b); });
  std::size_t count = 0;
  std::string last;
  for (const BoundClass* row : rows) {
    const std::string url = table.Url(*row);
    // Equal addresses are neighbours after the sort, so comparing with the previous one counts
    // distinct addresses: a, a, b gives 2.
    if (url != last) ++count;
    last = url;
    // The maker is copied into the closure, but the table is held by reference and the row by
    // pointer; both are read again whenever an object is created.
    ui::ObjectFactory::SetExtension(url, [&table, row, make] { return make(table, *row); });
  }
  return count;
}

ui::NodePtr CreateInstance(std::string_view packageName, std::string_view itemName) {
  return ui::Package::CreateObject(packageName, itemName);
}

ui::PackageDesign BuildPackage(const BindingTable& table, std::string_view layoutJson) {
  using json = nlohmann::json;
  const json layout = engine::ParseJsonOrThrow(layoutJson);
  // Checked before anything is built, so a misspelt class name fails instead of being silently
  // ignored.
  for (const auto& [name, _] : layout.items()) {
    if (name != "images" && !table.ByName(name)) throw std::logic_error("layout of an unknown class " + name);
  }
  // The part `part` of the class's layout, or an empty object.
  auto of = [&](const std::string& cls, const char* part) -> const json& {
    // Static, because the lambda returns a reference and the empty object must outlive the call.
    static const json none = json::object();
    auto c = layout.find(cls);
    if (c == layout.end()) return none;
    auto found = c->find(part);
    return found == c->end() ? none : *found;
  };
  auto sizeOf = [&](const std::string& cls) -> std::pair<float, float> {
    const json& s = of(cls, "size");
    if (!s.is_array()) return {100, 100};
    return {s[0].get<float>(), s[1].get<float>()};
  };

  ui::PackageBuilder package(table.packageId, table.packageName);
  for (const auto& cls : table.classes) {
    const auto [width, height] = sizeOf(cls.name);
    // Uses the same BaseKind as the default maker of BindAll, so the described kind and the
    // created object agree.
    ui::ItemBuilder item(cls.item, cls.name, BaseKind(cls));
    item.Size(width, height);
    for (const auto& c : cls.controllers) {
      std::vector<std::string> pages;
      // The controller named "button" has fixed pages; a page count in the layout is not read for
      // it.
      if (c == "button") {
        pages = {"up", "down"};
      } else {
        const json& counts = of(cls.name, "pages");
        // Two pages unless the layout says otherwise. A count of 3 gives p0, p1 and p2, and 0 is
        // allowed and gives none.
        const std::optional<int> n = counts.contains(c) ? engine::JsonInteger<int>(counts[c]) : 2;
        if (!n || *n < 0 || *n > kMaxControllerPages) {
          throw std::logic_error("layout of " + cls.name + ": controller " + c + " has 0 to " +
                                 std::to_string(kMaxControllerPages) + " pages");
        }
        for (int i = 0; i < *n; ++i) pages.push_back("p" + std::to_string(i));
      }
      item.Controller(c, pages);
    }
    for (const auto& t : cls.transitions) {
      // A transition the layout leaves out still gets an item, alpha from 1 to 1 over 0.5, so the
      // name exists in the package and can be bound.
      const json& tj = of(cls.name, "trans").value(t, json::object());
      ui::TransitionDesign td;
      td.name = t;
      td.items.push_back({tj.value("target", ""), tj.value("property", "alpha"), 0, tj.value("duration", 0.5f),
                          tj.value("from", std::vector<float>{1}), tj.value("to", std::vector<float>{1}), "Linear"});
      item.Transition(td);
    }
    // A copy, because the extra children belong to the package only and must not enter the row
    // that Bind checks.
    std::vector<BoundChild> children = cls.children;
    for (const auto& [name, kind] : of(cls.name, "extra").items()) children.push_back({name, kind.get<std::string>()});
    for (const auto& ch : children) {
      // Toolkit kind names come first: a class of the table named like one, such as "list", cannot
      // be used as a nested child.
      const BoundClass* nested = PlainKind(ch.kind) ? nullptr : table.ByName(ch.kind);
      if (!PlainKind(ch.kind) && !nested) throw std::logic_error("no class " + ch.kind + " for " + cls.name + "/" + ch.name);
      const ui::Kind kind = nested ? BaseKind(*nested) : *PlainKind(ch.kind);
      ui::ChildBuilder child(kind, ch.name);
      // Sizes by kind unless the layout gives one.
      std::pair<float, float> size{50, 50};
      if (nested) {
        child.Url(nested->item);
        // The child takes the size its own class has in the layout, so a nested item is not
        // stretched unless "at" gives a size.
        size = sizeOf(nested->name);
      } else if (kind == ui::Kind::Text) {
        size = {100, 24};
        child.Font("", 20).AutoSize(ui::AutoSizeType::None);
      } else if (kind != ui::Kind::Image && kind != ui::Kind::Loader) {
        size = {100, 100};
      }
      glm::vec2 at{0, 0};
      if (const json& place = of(cls.name, "at"); place.contains(ch.name)) {
        const json& r = place[ch.name];
        at = {r[0].get<float>(), r[1].get<float>()};
        // Two numbers only move the child. For a text, [10, 20] gives the rectangle 10, 20, 100,
        // 24, while [10, 20, 60, 30] replaces the size as well.
        if (r.size() >= 4) size = {r[2].get<float>(), r[3].get<float>()};
      }
      child.Rect(at.x, at.y, size.first, size.second);
      // A layer over others that lets their taps through (the coins over the board).
      if (const json& off = of(cls.name, "untouchable"); off.is_array() && std::find(off.begin(), off.end(), ch.name) != off.end()) {
        child.Touchable(false);
      }
      // Shown only on some pages of one of the class's controllers.
      if (const json& gears = of(cls.name, "gears"); gears.contains(ch.name)) {
        const json& g = gears[ch.name];
        try {
          child.Gear(g.at(0).get<std::string>(), engine::JsonAs<std::vector<int>>(g.at(1)));
        } catch (const std::out_of_range&) {
          // std::out_of_range already is a std::logic_error; it is thrown anew to name the class
          // and the child.
          throw std::logic_error("layout of " + cls.name + ": the pages of " + ch.name + " are out of range");
        }
      }
      if (const json& lists = of(cls.name, "lists"); lists.contains(ch.name)) {
        // An unknown item class fails here through UrlOf. A list takes the full address, where a
        // nested child above takes the bare item id.
        child.DefaultItem(table.UrlOf(lists[ch.name].get<std::string>()));
      }
      if (const json& hidden = of(cls.name, "hidden"); hidden.is_array()) {
        for (const json& h : hidden)
          if (h == ch.name) child.Visible(false);
      }
      if (const json& loaders = of(cls.name, "loaders"); loaders.contains(ch.name)) {
        child.Url(loaders[ch.name].get<std::string>());
      }
      item.Child(child);
    }
    package.Item(item);
  }
  // Ids follow the position in the list, img0, img1 and so on, so inserting an image renumbers
  // those after it.
  int k = 0;
  for (const auto& name : layout.value("images", std::vector<std::string>{})) {
    package.Item(ui::ItemBuilder("img" + std::to_string(k++), name, ui::Kind::Image).Size(80, 80));
  }
  return package.Build();
}

}  // namespace betting_b
