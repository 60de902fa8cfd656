/*
 * Ties the rows of the binding table to live UI nodes. BindAll registers a maker for each row's
 * address, and the maker builds the bound class that fits the row's base. RowOf and CtrlOf go the
 * other way, from a node back to its row or controller, and BindField uses the row to check a
 * child's type.
 */
#include "betting_b/phoenix/ui/PhoenixBinder.h"

#include "engine/ui/List.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

// The three bound classes are unrelated template instances, so each needs its own cast. A null
// node fails them all and gives null.
const PhoenixClass* RowOf(const ui::Node* node) {
  if (auto* c = dynamic_cast<const PhoenixComponent*>(node)) return c->row();
  if (auto* b = dynamic_cast<const PhoenixButton*>(node)) return b->row();
  if (auto* p = dynamic_cast<const PhoenixProgressBar*>(node)) return p->row();
  return nullptr;
}

ui::Controller* CtrlOf(const ui::Node* owner, const std::string& name) {
  if (auto* c = dynamic_cast<const PhoenixComponent*>(owner)) return c->Ctrl(name);
  if (auto* b = dynamic_cast<const PhoenixButton*>(owner)) return b->Ctrl(name);
  if (auto* p = dynamic_cast<const PhoenixProgressBar*>(owner)) return p->Ctrl(name);
  return nullptr;
}

namespace {

bool IsOfKind(const ui::Node& node, const std::string& kind) {
  if (kind == "image") return dynamic_cast<const ui::Image*>(&node);
  if (kind == "loader") return dynamic_cast<const ui::Loader*>(&node);
  if (kind == "text") return dynamic_cast<const ui::TextField*>(&node);
  if (kind == "list") return dynamic_cast<const ui::List*>(&node);
  if (kind == "movie") return dynamic_cast<const ui::MovieClip*>(&node);
  if (kind == "group") return dynamic_cast<const ui::Group*>(&node);
  if (kind == "graph") return dynamic_cast<const ui::Graph*>(&node);
  // Any other kind is taken as the class name of a bound component; a node without a row never
  // matches.
  const PhoenixClass* row = RowOf(&node);
  return row && row->className == kind;
}

}  // namespace

// A missing child passes, so only a child of the wrong kind throws.
void BindField(const PhoenixClass& row, const PhoenixBinding& binding, const ui::NodePtr& child) {
  if (!child || IsOfKind(*child, binding.kind)) return;
  throw ui::InvalidCastError(row.className + ".m_" + binding.name + ": the child \"" + binding.name + "\" is a " +
                             ui::KindName(child->kind()) + ", not a " + binding.kind);
}

ui::Ptr<ui::Component> MakeBound(const PhoenixClass& row) {
  if (row.base == ui::Kind::Button) return std::make_shared<PhoenixButton>(&row);
  if (row.base == ui::Kind::ProgressBar) return std::make_shared<PhoenixProgressBar>(&row);
  // Every base other than Button and ProgressBar ends up here.
  return std::make_shared<PhoenixComponent>(&row);
}

void PhoenixBinder::BindAll() {
  for (const PhoenixClass& row : PhoenixTable::classes()) {
    // The maker keeps this pointer and uses it at each later creation, so the table's rows must
    // stay in place.
    const PhoenixClass* r = &row;
    ui::ObjectFactory::SetExtension(row.url(), [r] { return MakeBound(*r); });
  }
}

}  // namespace betting_b::phoenix
