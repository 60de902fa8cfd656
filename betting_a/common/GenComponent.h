#pragma once
// The generated view classes of the family-A UI packages, as one generic class: a component
// (or button) built for a row of the game's UI table binds, once its design is built, one field
// per named child, controller and transition of the row, in the row's order. A name the design
// lacks leaves its field empty. Logic classes of the round table derive from it.
//
//   auto* table = view->Get<GenComponent>("n4");
//   auto* area = table->Get<CardItem>("CardItem_1");
//   view->Ctrl("c1")->SetSelectedIndex(1);

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "betting_a/common/UiTables.h"
#include "engine/ui/Package.h"

namespace qel::betting_a {

template <class Base>
class GenFields : public Base {
 public:
  explicit GenFields(const UiClass* cls = nullptr) : cls_(cls) {}

  const UiClass* uiClass() const { return cls_; }
  void SetUiClass(const UiClass* cls) { cls_ = cls; }

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override {
    Base::ConstructFromDesign(design);
    fields_.clear();
    if (!cls_) return;
    for (const auto& child : cls_->children) {
      fields_.emplace_back(child.name, this->GetChild(child.name));
    }
  }

  // The field of that child name: none when the design lacked it or it is of another class.
  template <class T = engine::ui::Node>
  T* Get(const std::string& name) const {
    for (const auto& [n, node] : fields_) {
      if (n == name) {
        auto p = node.lock();
        return p ? dynamic_cast<T*>(p.get()) : nullptr;
      }
    }
    return nullptr;
  }
  template <class T = engine::ui::Node>
  std::shared_ptr<T> GetShared(const std::string& name) const {
    for (const auto& [n, node] : fields_) {
      if (n == name) return std::dynamic_pointer_cast<T>(node.lock());
    }
    return nullptr;
  }
  engine::ui::Controller* Ctrl(const std::string& name) const {
    if (!cls_) return nullptr;
    for (const auto& c : cls_->controllers) {
      if (c == name) return this->GetController(name);
    }
    return nullptr;
  }
  engine::ui::Transition* Trans(const std::string& name) const {
    if (!cls_) return nullptr;
    for (const auto& t : cls_->transitions) {
      if (t == name) return this->GetTransition(name);
    }
    return nullptr;
  }

 private:
  const UiClass* cls_;
  std::vector<std::pair<std::string, std::weak_ptr<engine::ui::Node>>> fields_;
};

class GenComponent : public GenFields<engine::ui::Component> {
 public:
  using GenFields::GenFields;
};

class GenButton : public GenFields<engine::ui::Button> {
 public:
  using GenFields::GenFields;
};

// A field of a generated component, whatever its kind (component or button).
template <class T = engine::ui::Node>
T* Field(engine::ui::Node* owner, const std::string& name) {
  if (auto* c = dynamic_cast<GenComponent*>(owner)) return c->Get<T>(name);
  if (auto* b = dynamic_cast<GenButton*>(owner)) return b->Get<T>(name);
  return nullptr;
}
// A field path: Path<T>(view, {"n9", "n49", "n17"}).
template <class T = engine::ui::Node>
T* Path(engine::ui::Node* owner, std::initializer_list<const char*> names) {
  engine::ui::Node* at = owner;
  for (const char* n : names) {
    if (!at) return nullptr;
    at = Field<engine::ui::Node>(at, n);
  }
  return at ? dynamic_cast<T*>(at) : nullptr;
}
engine::ui::Controller* CtrlOf(engine::ui::Node* owner, const std::string& name);
engine::ui::Transition* TransOf(engine::ui::Node* owner, const std::string& name);

// Registers every generated class of the game's table for its item URL (BindAll).
void BindAll(GameKind kind);
// The number of URLs BindAll registers.
size_t BindCount(GameKind kind);

// Creates the component of the game's package by name (CreateInstance of a generated class).
engine::ui::NodePtr CreateInstance(const std::string& packageName, const std::string& component);

}  // namespace qel::betting_a
