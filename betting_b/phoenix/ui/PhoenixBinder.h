#pragma once
// The bindings of the phoenix slot's UI package "Phoenix" (id "3ly9g3la"), as data: one row
// per designed component (its class `UI_` + component name, "取消按钮" as UI_QuXiaoAnNiu, its
// item id, its base kind, then its controllers, children and transitions in binding order,
// each child with its toolkit kind or the class of a nested component). One generic bound
// class binds a row's fields once its design is built; BindAll registers it for every item.
//
//   PhoenixBinder::BindAll();
//   auto main = CreateInstance<PhoenixComponent>("Main");
//   auto text = Path<engine::ui::TextField>(main.get(), {"n235", "n236"});   // collect counter
//   main->Ctrl("c1")->SetSelectedIndex(2);
//
// A name the design lacks leaves its field empty; a child of another kind than its field
// fails the construction with the toolkit's InvalidCastError. Main thread only.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Component.h"
#include "engine/ui/Design.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"

namespace betting_b::phoenix {

struct PhoenixBinding {
  std::string name;
  std::string kind;  // image, loader, text, list, movie, group, graph, or a class "UI_..."
  bool nested() const { return kind.rfind("UI_", 0) == 0; }
};

struct PhoenixClass {
  std::string className;  // "UI_Main"
  std::string component;  // "Main"
  std::string item;       // the item id
  engine::ui::Kind base = engine::ui::Kind::Component;  // Component, Button or ProgressBar
  std::vector<std::string> controllers;
  std::vector<PhoenixBinding> children;
  std::vector<std::string> transitions;
  std::string url() const;
};

struct PhoenixTable {
  static constexpr const char* kPackageId = "3ly9g3la";
  static constexpr const char* kPackageName = "Phoenix";
  static const std::vector<PhoenixClass>& classes();
  static const PhoenixClass* ByClass(const std::string& className);
  static const PhoenixClass* ByComponent(const std::string& component);
};

// The fields of one bound component.
template <class Base>
class PhoenixBound : public Base {
 public:
  explicit PhoenixBound(const PhoenixClass* row = nullptr) : row_(row) {}

  const PhoenixClass* row() const { return row_; }

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  // The child field `name` (m_ + name): none when the design lacked it.
  template <class T = engine::ui::Node>
  engine::ui::Ptr<T> Get(const std::string& name) const {
    for (const auto& [n, node] : fields_)
      if (n == name) return std::dynamic_pointer_cast<T>(node.lock());
    return nullptr;
  }
  engine::ui::Controller* Ctrl(const std::string& name) const {
    for (const auto& [n, c] : controllers_)
      if (n == name) return c;
    return nullptr;
  }
  engine::ui::Transition* Trans(const std::string& name) const {
    for (const auto& [n, t] : transitions_)
      if (n == name) return t;
    return nullptr;
  }
  // The names of the bound fields, in binding order ("c1", ..., "m_" left out).
  std::vector<std::string> fieldNames() const;

 private:
  const PhoenixClass* row_;
  std::vector<std::pair<std::string, engine::ui::Controller*>> controllers_;
  std::vector<std::pair<std::string, std::weak_ptr<engine::ui::Node>>> fields_;
  std::vector<std::pair<std::string, engine::ui::Transition*>> transitions_;
};

using PhoenixComponent = PhoenixBound<engine::ui::Component>;
using PhoenixButton = PhoenixBound<engine::ui::Button>;
using PhoenixProgressBar = PhoenixBound<engine::ui::ProgressBar>;

// The row a node was bound with; none for a node that is not a bound component.
const PhoenixClass* RowOf(const engine::ui::Node* node);

// A field of a bound component, whatever its base: Field<T>(node, "n235").
template <class T = engine::ui::Node>
engine::ui::Ptr<T> Field(const engine::ui::Node* owner, const std::string& name) {
  if (auto* c = dynamic_cast<const PhoenixComponent*>(owner)) return c->template Get<T>(name);
  if (auto* b = dynamic_cast<const PhoenixButton*>(owner)) return b->template Get<T>(name);
  if (auto* p = dynamic_cast<const PhoenixProgressBar*>(owner)) return p->template Get<T>(name);
  return nullptr;
}
// A path of fields: Path<TextField>(main, {"n235", "n236"}).
template <class T = engine::ui::Node>
engine::ui::Ptr<T> Path(const engine::ui::Node* owner, std::initializer_list<const char*> names) {
  engine::ui::Ptr<engine::ui::Node> at;
  const engine::ui::Node* from = owner;
  for (const char* n : names) {
    if (!from) return nullptr;
    at = Field<engine::ui::Node>(from, n);
    from = at.get();
  }
  return std::dynamic_pointer_cast<T>(at);
}
engine::ui::Controller* CtrlOf(const engine::ui::Node* owner, const std::string& name);

// Makes the bound object of a row (the class of its base).
engine::ui::Ptr<engine::ui::Component> MakeBound(const PhoenixClass& row);

struct PhoenixBinder {
  // Registers the bound class of every row at its item address ("ui://3ly9g3la" + item).
  static void BindAll();
  // Registers T (made with the row of `component`) in place of that component's class.
  template <class T>
  static void Register(const std::string& component) {
    const PhoenixClass* row = PhoenixTable::ByComponent(component);
    engine::ui::ObjectFactory::SetExtension(row->url(), [row] { return std::make_shared<T>(row); });
  }
  // The same with a maker that is given the row.
  template <class Make>
  static void RegisterWith(const std::string& component, Make make) {
    const PhoenixClass* row = PhoenixTable::ByComponent(component);
    engine::ui::ObjectFactory::SetExtension(row->url(), [row, make] { return make(row); });
  }
};

// The component of package "Phoenix" (CreateInstance of a binding class); none when the
// package lacks it or it is of another class than T.
template <class T = engine::ui::Component>
engine::ui::Ptr<T> CreateInstance(const std::string& component) {
  return std::dynamic_pointer_cast<T>(engine::ui::Package::CreateObject(PhoenixTable::kPackageName, component));
}

// The package description the table stands for, with a small sample layout.
engine::ui::PackageDesign BuildPhoenixPackage();

// ----- the bound fields

void BindField(const PhoenixClass& row, const PhoenixBinding& binding, const engine::ui::NodePtr& child);

template <class Base>
void PhoenixBound<Base>::ConstructFromDesign(const engine::ui::ItemDesign& design) {
  Base::ConstructFromDesign(design);
  controllers_.clear();
  fields_.clear();
  transitions_.clear();
  if (!row_) return;
  for (const std::string& c : row_->controllers) controllers_.emplace_back(c, this->GetController(c));
  for (const PhoenixBinding& b : row_->children) {
    engine::ui::NodePtr child = this->GetChild(b.name);
    BindField(*row_, b, child);
    fields_.emplace_back(b.name, child);
  }
  for (const std::string& t : row_->transitions) transitions_.emplace_back(t, this->GetTransition(t));
}

template <class Base>
std::vector<std::string> PhoenixBound<Base>::fieldNames() const {
  std::vector<std::string> out;
  for (const auto& c : controllers_)
    if (c.second) out.push_back(c.first);
  for (const auto& f : fields_)
    if (!f.second.expired()) out.push_back(f.first);
  for (const auto& t : transitions_)
    if (t.second) out.push_back(t.first);
  return out;
}

}  // namespace betting_b::phoenix
