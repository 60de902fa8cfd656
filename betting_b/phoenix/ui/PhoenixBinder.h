#pragma once
// The bindings of the phoenix slot's UI package "Phoenix" (id "3ly9g3la") on the family's
// bound classes (UiBinding.h): one row per designed component (its class `UI_` + component
// name, "取消按钮" as UI_QuXiaoAnNiu), bound by the family's binding; the names here hand
// the fields out as shared pointers, as the slot's views keep them.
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
#include <string_view>
#include <vector>

#include "betting_b/common/UiBinding.h"

namespace betting_b::phoenix {

using PhoenixClass = BoundClass;

struct PhoenixTable {
  static constexpr const char* kPackageId = "3ly9g3la";
  static constexpr const char* kPackageName = "Phoenix";
  static const BindingTable& bindings();
  static const std::vector<PhoenixClass>& classes() { return bindings().classes; }
  static const PhoenixClass* ByClass(const std::string& className);
  static const PhoenixClass* ByComponent(const std::string& component) { return bindings().ByName(component); }
  // The class name of a row: "UI_Main".
  static std::string ClassName(const PhoenixClass& row);
  // "ui://3ly9g3la" + item id.
  static std::string Url(const PhoenixClass& row) { return bindings().Url(row); }
};

// The shared owner of a node that the toolkit holds; none for none.
template <class T>
engine::ui::Ptr<T> Shared(T* node) {
  return node ? std::dynamic_pointer_cast<T>(node->shared_from_this()) : nullptr;
}

// A bound component of the package, with its fields as shared pointers.
template <class Base>
class PhoenixBound : public Bound<Base> {
 public:
  explicit PhoenixBound(const PhoenixClass* row = nullptr) : Bound<Base>(&PhoenixTable::bindings(), row) {}

  // The child field `name` (m_ + name): none when the design lacked it.
  template <class T = engine::ui::Node>
  engine::ui::Ptr<T> Get(std::string_view name) const {
    return Shared(BoundFields::Get<T>(name));
  }
  // The names of the bound fields, in binding order ("c1", ..., "m_" left out).
  std::vector<std::string> fieldNames() const {
    std::vector<std::string> out;
    const PhoenixClass* row = this->row();
    if (!row) return out;
    for (const auto& c : row->controllers)
      if (this->Ctrl(c)) out.push_back(c);
    for (const auto& f : row->children)
      if (BoundFields::Get(f.name)) out.push_back(f.name);
    for (const auto& t : row->transitions)
      if (this->Trans(t)) out.push_back(t);
    return out;
  }
};

using PhoenixComponent = PhoenixBound<engine::ui::Component>;
using PhoenixButton = PhoenixBound<engine::ui::Button>;
using PhoenixProgressBar = PhoenixBound<engine::ui::ProgressBar>;

// The row a node was bound with; none for a node that is not a bound component of "Phoenix".
const PhoenixClass* RowOf(const engine::ui::Node* node);

// A field of a bound component, whatever its base: Field<T>(node, "n235").
template <class T = engine::ui::Node>
engine::ui::Ptr<T> Field(const engine::ui::Node* owner, std::string_view name) {
  return Shared(FieldOf<T>(owner, name));
}
// A path of fields: Path<TextField>(main, {"n235", "n236"}).
template <class T = engine::ui::Node>
engine::ui::Ptr<T> Path(const engine::ui::Node* owner, std::initializer_list<std::string_view> names) {
  return Shared(FieldPath<T>(owner, names));
}
template <class T = engine::ui::Node>
engine::ui::Ptr<T> Path(const engine::ui::Node* owner, std::initializer_list<const char*> names) {
  const engine::ui::Node* at = owner;
  for (const char* n : names) {
    if (!at) return nullptr;
    at = FieldOf(at, n);
  }
  return at ? Shared(dynamic_cast<T*>(const_cast<engine::ui::Node*>(at))) : nullptr;
}
inline engine::ui::Controller* CtrlOf(const engine::ui::Node* owner, std::string_view name) {
  return ControllerOf(owner, name);
}

struct PhoenixBinder {
  // Registers the bound class of every row at its item address ("ui://3ly9g3la" + item).
  static void BindAll();
  // Registers T (made with the row of `component`) in place of that component's class.
  template <class T>
  static void Register(const std::string& component) {
    const PhoenixClass* row = PhoenixTable::ByComponent(component);
    engine::ui::ObjectFactory::SetExtension(PhoenixTable::Url(*row), [row] { return std::make_shared<T>(row); });
  }
  // The same with a maker that is given the row.
  template <class Make>
  static void RegisterWith(const std::string& component, Make make) {
    const PhoenixClass* row = PhoenixTable::ByComponent(component);
    engine::ui::ObjectFactory::SetExtension(PhoenixTable::Url(*row), [row, make] { return make(row); });
  }
};

// The component of package "Phoenix" (CreateInstance of a binding class); none when the
// package lacks it or it is of another class than T.
template <class T = engine::ui::Component>
engine::ui::Ptr<T> CreateInstance(const std::string& component) {
  return std::dynamic_pointer_cast<T>(betting_b::CreateInstance(PhoenixTable::kPackageName, component));
}

// The package description as it ships (assets/Phoenix.json): the table with a small sample
// layout.
engine::ui::PackageDesign BuildPhoenixPackage();
inline constexpr const char* kPhoenixPackageFile = "assets/Phoenix.json";

}  // namespace betting_b::phoenix
