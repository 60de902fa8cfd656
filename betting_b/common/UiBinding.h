#pragma once
// The generated classes of the family-B UI packages, as data. A binding table lists, per
// package, every bound class: its item id, whether it is a button, and its controllers,
// children and transitions in binding order, each child with its toolkit kind or the bound
// class of a nested item. One generic class (`Bound<Base>`) binds the fields of its row in
// its construct hook: a name the item lacks leaves its field empty, a child of another kind
// or class fails the construction with the toolkit's InvalidCastError. `BindAll` registers
// the table's classes for their item addresses; views with logic derive from `BoundComponent`
// or `BoundButton` and are registered in place of a row afterwards.
//
//   const BindingTable& t = ...;                        // "ui://" + t.packageId + row.item
//   BindAll(t);
//   auto popup = CreateInstance("Greedy", "Popup_rank");
//   auto* content = FieldOf<BoundComponent>(popup.get(), "content");   // m_content
//
// The same table and a layout (sizes, places, controller pages, transitions) also make the
// package descriptions the games ship (BuildPackage), so bindings and packages cannot drift.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Component.h"
#include "engine/ui/Design.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"

namespace betting_b {

struct BoundChild {
  std::string name;
  std::string kind;  // image, text, loader, loader3d, list, graph, group, movie, component, or a class of the table
};

struct BoundClass {
  std::string name;  // the item's name and the class's
  std::string item;  // the item id
  bool button = false;
  bool progress = false;  // a progress bar
  std::vector<std::string> controllers;
  std::vector<BoundChild> children;
  std::vector<std::string> transitions;
};

struct BindingTable {
  std::string packageId;
  std::string packageName;
  std::vector<BoundClass> classes;

  const BoundClass* ByName(std::string_view name) const;
  // "ui://" + package id + item id.
  std::string Url(const BoundClass& c) const { return "ui://" + packageId + c.item; }
  // The address of the class `name`; std::out_of_range when the table has none.
  std::string UrlOf(std::string_view name) const;

  // Reads a table: one class a line, "Name itemId [button|progress] | controllers | children |
  // transitions", children as "name:kind"; "n0..99:Kind" stands for n0 to n99.
  static BindingTable Parse(std::string packageId, std::string packageName, std::string_view text);
};

// The fields of a bound class: one per controller, child and transition of its row.
class BoundFields {
 public:
  explicit BoundFields(const BindingTable* table, const BoundClass* row) : table_(table), row_(row) {}
  virtual ~BoundFields() = default;

  const BoundClass* row() const { return row_; }
  const BindingTable* table() const { return table_; }
  // The child field `name` as T; none when the item lacked it, when the row has no such field
  // or when it is of another class.
  template <class T = engine::ui::Node>
  T* Get(std::string_view name) const {
    for (const auto& [n, node] : children_) {
      if (n == name) {
        auto p = node.lock();
        return p ? dynamic_cast<T*>(p.get()) : nullptr;
      }
    }
    return nullptr;
  }
  engine::ui::Controller* Ctrl(std::string_view name) const;
  engine::ui::Transition* Trans(std::string_view name) const;

 protected:
  // Binds every field of the row from the built component, in binding order.
  void Bind(engine::ui::Component& self);

 private:
  const BindingTable* table_;
  const BoundClass* row_;
  std::vector<std::pair<std::string, engine::ui::Controller*>> controllers_;
  std::vector<std::pair<std::string, std::weak_ptr<engine::ui::Node>>> children_;
  std::vector<std::pair<std::string, engine::ui::Transition*>> transitions_;
};

template <class Base>
class Bound : public Base, public BoundFields {
 public:
  Bound(const BindingTable* table, const BoundClass* row) : BoundFields(table, row) {}

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override {
    Base::ConstructFromDesign(design);
    Bind(*this);
  }
};

class BoundComponent : public Bound<engine::ui::Component> {
 public:
  using Bound::Bound;
};
class BoundButton : public Bound<engine::ui::Button> {
 public:
  using Bound::Bound;
};
class BoundProgressBar : public Bound<engine::ui::ProgressBar> {
 public:
  using Bound::Bound;
};

// The fields of a bound object, whatever its base; none for another object.
const BoundFields* FieldsOf(const engine::ui::Node* node);
template <class T = engine::ui::Node>
T* FieldOf(const engine::ui::Node* owner, std::string_view name) {
  const BoundFields* f = FieldsOf(owner);
  return f ? f->Get<T>(name) : nullptr;
}
// A path of fields: FieldPath<T>(main, {"com_game", "com_content", "com_ferris"}).
template <class T = engine::ui::Node>
T* FieldPath(const engine::ui::Node* owner, std::initializer_list<std::string_view> names) {
  const engine::ui::Node* at = owner;
  for (std::string_view n : names) {
    if (!at) return nullptr;
    at = FieldOf<engine::ui::Node>(at, n);
  }
  return at ? dynamic_cast<T*>(const_cast<engine::ui::Node*>(at)) : nullptr;
}
engine::ui::Controller* ControllerOf(const engine::ui::Node* owner, std::string_view name);
engine::ui::Transition* TransitionOf(const engine::ui::Node* owner, std::string_view name);

// Registers every class of the table for its address, in the order of the addresses (a later
// registration of an address replaces an earlier one); the number of addresses registered.
// `make` builds the object of a row (by default a BoundComponent, BoundButton or
// BoundProgressBar); a game gives one to hand out its own bound classes.
using BoundMaker =
    std::function<engine::ui::Ptr<engine::ui::Component>(const BindingTable& table, const BoundClass& row)>;
std::size_t BindAll(const BindingTable& table, BoundMaker make = {});

// Builds the item `itemName` of the package `packageName` (CreateInstance of a bound class);
// none when the package or item is missing.
engine::ui::NodePtr CreateInstance(std::string_view packageName, std::string_view itemName);
// The same, as the class T: none when nothing was built, InvalidCastError when the item was
// built as another class.
template <class T>
engine::ui::Ptr<T> CreateInstanceAs(std::string_view packageName, std::string_view itemName) {
  return engine::ui::Component::Cast<T>(CreateInstance(packageName, itemName));
}

// The package description of a table, laid out by `layoutJson`:
//   {"ClassName": {"size": [w, h], "at": {"child": [x, y] or [x, y, w, h]},
//                  "pages": {"controller": n}, "lists": {"child": "ItemClass"},
//                  "loaders": {"child": "ui://..."},
//                  "trans": {"t0": {"target": "child", "property": "alpha", "duration": s,
//                                   "from": [...], "to": [...]}},
//                  "extra": {"child": "kind"}, "untouchable": ["child", ...],
//                  "gears": {"child": ["controller", [page, ...]]}},
//    "images": ["name", ...]}
// "extra" adds children the code reads that the class does not bind; "untouchable" children
// let taps through to what lies under them; a child in "gears" shows only on those pages of
// that controller of its class. Unknown classes in the
// layout throw std::logic_error.
engine::ui::PackageDesign BuildPackage(const BindingTable& table, std::string_view layoutJson);

}  // namespace betting_b
