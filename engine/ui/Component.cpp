/*
 * Keeps a component's children in sorting order and passes stage changes and disposal down to
 * them; it also holds the named page switches and transitions that belong to the component.
 * Appending a child may only mark the list as unsorted, so code that works with positions settles
 * the order first. Adding a child takes it out of its former parent, and the parent pointer, the
 * stage notice and the change hook follow in that order. Disposal empties the list and detaches
 * the controllers, transitions and scroll pane, but does not free them.
 */
#include "engine/ui/Component.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Design.h"
#include "engine/ui/Transition.h"

namespace engine::ui {

// ----- Controller

Controller::Controller(Component* owner, std::string name, std::vector<std::string> pages, int selected)
    : owner_(owner), name_(std::move(name)), pages_(std::move(pages)) {
  // An index out of range leaves the default 0, even when there are no pages, which is why
  // selectedPage() checks the range again.
  if (selected >= 0 && selected < pageCount()) selected_ = selected;
}

bool Controller::Select(int index, bool notify) {
  if (index < 0 || index >= pageCount()) {
    Log::Warning("ui: controller \"" + name_ + "\" has no page " + std::to_string(index));
    return false;
  }
  // Selecting the current page leaves previous_ alone. Going from page 0 to 2 gives previous 0 and
  // selected 2, and both are stored before handlers run, so these read the new state.
  if (index == selected_) return false;
  previous_ = selected_;
  selected_ = index;
  if (notify && owner_ && !owner_->isDisposed()) onChanged_.Invoke(*this);
  return true;
}

void Controller::SetSelectedIndex(int index) { Select(index, true); }
void Controller::SetSelectedIndexSilently(int index) { Select(index, false); }

std::string Controller::selectedPage() const {
  return selected_ >= 0 && selected_ < pageCount() ? pages_[selected_] : std::string();
}

int Controller::PageIndex(std::string_view page) const {
  for (int i = 0; i < pageCount(); ++i) {
    if (pages_[i] == page) return i;
  }
  return -1;
}

void Controller::SetSelectedPage(std::string_view page) {
  int i = PageIndex(page);
  if (i < 0) {
    Log::Warning("ui: controller \"" + name_ + "\" has no page \"" + std::string(page) + "\"");
    return;
  }
  Select(i, true);
}

void Controller::SetSelectedPageSilently(std::string_view page) {
  int i = PageIndex(page);
  if (i >= 0) Select(i, false);
}

// ----- Component

Component::Component() = default;

Component::~Component() {
  // Children are shared and can outlive the component, so their raw parent pointers must not be
  // left dangling.
  for (auto& c : children_) c->parent_ = nullptr;
}

Node* Component::AddChild(NodePtr child) {
  int n = numChildren();
  // A child already in this list leaves its place before it is put back, so with 3 children the
  // last index is 2, not 3.
  if (child && child->parent_ == this) --n;
  return AddChildAt(std::move(child), n);
}

Node* Component::AddChildAt(NodePtr child, int index) {
  if (!child) return nullptr;
  Node* raw = child.get();
  // The pointer comes back even when nothing was added, so a non-null result does not prove that
  // the child is now in the list.
  if (isDisposed() || child->isDisposed()) return raw;
  if (raw == this) throw std::invalid_argument("ui: cannot add an object to itself");
  // A cycle would make walks up the parent chain, such as IsAncestorOf, run forever.
  if (auto* asComponent = dynamic_cast<Component*>(raw); asComponent && asComponent->IsAncestorOf(this)) {
    throw std::invalid_argument("ui: cannot add an object to one of its own children");
  }
  if (child->parent_ == this) {
    SetChildIndex(raw, index);
    return raw;
  }
  if (child->parent_) child->parent_->RemoveChild(raw);
  if (index >= numChildren()) {
    // On top: a child below the top child's sorting order waits for the batch's sort.
    if (!children_.empty() && children_.back()->sortingOrder() > child->sortingOrder()) orderPending_ = true;
    children_.push_back(child);
  } else {
    // The index refers to the settled order, so pending children are placed before the insert. The
    // sort afterwards moves the new child into its own order's band if the index lies outside it.
    SettleOrder();
    children_.insert(children_.begin() + std::max(index, 0), child);
    SortChildren();
  }
  child->parent_ = this;
  if (onStage()) child->NotifyStage(true);
  OnChildrenChanged();
  return raw;
}

void Component::RemoveChild(Node* child, bool dispose) {
  int i = GetChildIndex(child);
  if (i < 0) return;
  RemoveChildAt(i, dispose);
}

void Component::RemoveChildAt(int index, bool dispose) {
  if (index < 0 || index >= numChildren()) return;
  SettleOrder();
  // The list may hold the last reference; this one keeps the child alive through the notices and
  // the optional disposal.
  NodePtr keep = children_[index];
  children_.erase(children_.begin() + index);
  keep->parent_ = nullptr;
  keep->NotifyStage(false);
  OnChildrenChanged();
  if (dispose) keep->Dispose();
}

void Component::RemoveChildren(int begin, int end, bool dispose) {
  if (end < 0 || end > numChildren()) end = numChildren();
  begin = std::max(begin, 0);
  // Runs backwards so that a removal does not shift the indices still to come. The range is
  // checked again inside because hooks run by a removal may shorten the list.
  for (int i = end - 1; i >= begin; --i) {
    if (i < numChildren()) RemoveChildAt(i, dispose);
  }
}

NodePtr Component::GetChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  SettleOrder();
  return children_[index];
}

NodePtr Component::GetChild(std::string_view name) const {
  SettleOrder();
  for (auto& c : children_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

NodePtr Component::GetChildByPath(std::string_view path) const {
  const Component* current = this;
  NodePtr found;
  // For "panel.title" the first pass finds "panel" and goes on with "title" inside it. A step
  // before the last that is missing or is not a component gives null.
  while (true) {
    size_t dot = path.find('.');
    std::string_view step = path.substr(0, dot);
    found = current->GetChild(step);
    if (!found || dot == std::string_view::npos) return found;
    current = dynamic_cast<Component*>(found.get());
    if (!current) return nullptr;
    path.remove_prefix(dot + 1);
  }
}

int Component::GetChildIndex(const Node* child) const {
  SettleOrder();
  for (int i = 0; i < numChildren(); ++i) {
    if (children_[i].get() == child) return i;
  }
  return -1;
}

void Component::SetChildIndex(Node* child, int index) {
  int current = GetChildIndex(child);
  if (current < 0) return;
  NodePtr keep = children_[current];
  children_.erase(children_.begin() + current);
  // The child is already out, so with 3 children an index of 5 becomes 2, the end of the remaining
  // two.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, keep);
  SortChildren();
  // Compared after the sort: a move that the sorting order undoes raises no change notice.
  if (GetChildIndex(child) != current) OnChildrenChanged();
}

bool Component::IsAncestorOf(const Node* node) const {
  for (const Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
    if (n == this) return true;
  }
  return false;
}

void Component::SortChildren() const {
  orderPending_ = false;
  auto byOrder = [](const NodePtr& a, const NodePtr& b) { return a->sortingOrder() < b->sortingOrder(); };
  // The stable sort keeps equal orders in their present sequence, which preserves insertion order
  // and explicit index moves.
  if (!std::is_sorted(children_.begin(), children_.end(), byOrder)) {
    std::stable_sort(children_.begin(), children_.end(), byOrder);
  }
}

void Component::SettleOrder() const {
  if (orderPending_) SortChildren();
}

void Component::ChildOrderChanged() {
  SortChildren();
  OnChildrenChanged();
}

Controller* Component::AddController(std::string name, std::vector<std::string> pages, int selected) {
  // Held by unique_ptr, so the returned pointer stays valid when the vector grows. A repeated name
  // is accepted, but lookup by name finds the first.
  controllers_.push_back(std::make_unique<Controller>(this, std::move(name), std::move(pages), selected));
  return controllers_.back().get();
}

Controller* Component::GetController(std::string_view name) const {
  for (auto& c : controllers_) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

Controller* Component::GetControllerAt(int index) const {
  return index >= 0 && index < numControllers() ? controllers_[index].get() : nullptr;
}

Transition* Component::AddTransition(const TransitionDesign& design) {
  transitions_.push_back(std::make_unique<Transition>(this, design));
  return transitions_.back().get();
}

Transition* Component::GetTransition(std::string_view name) const {
  for (auto& t : transitions_) {
    if (t->name() == name) return t.get();
  }
  return nullptr;
}

Transition* Component::GetTransitionAt(int index) const {
  return index >= 0 && index < numTransitions() ? transitions_[index].get() : nullptr;
}

void Component::ConstructFromDesign(const ItemDesign&) {}

ScrollPane* Component::SetupScroll(ScrollType type) {
  // With a pane already there, the type passed in is ignored.
  if (!scrollPane_) scrollPane_ = std::make_unique<ScrollPane>(this, type);
  return scrollPane_.get();
}

void Component::SetMargin(const Margin& margin) {
  if (isDisposed() || margin == margin_) return;
  margin_ = margin;
  OnViewChanged();
}

float Component::viewWidth() const { return std::max(width() - margin_.left - margin_.right, 0.0f); }

float Component::viewHeight() const { return std::max(height() - margin_.top - margin_.bottom, 0.0f); }

bool Component::ViewContainsGlobal(glm::vec2 global) const {
  const glm::vec2 p = GlobalToLocal(global);
  return p.x >= margin_.left && p.y >= margin_.top && p.x <= margin_.left + viewWidth() &&
         p.y <= margin_.top + viewHeight();
}

void Component::Dispose() {
  if (isDisposed()) return;
  const auto keep = weak_from_this().lock();  // as in Node::Dispose
  SettleOrder();
  Node::Dispose();
  // The children are moved out first, so code run by their disposal finds this list empty, and
  // each has lost its parent before its own Dispose runs.
  auto kids = std::move(children_);
  children_.clear();
  for (auto& k : kids) {
    k->parent_ = nullptr;
    k->Dispose();
  }
  for (auto& c : controllers_) c->Detach();
  for (auto& t : transitions_) t->Detach();
  if (scrollPane_) scrollPane_->Detach();
}

void Component::OnAddedToStage() {
  Node::OnAddedToStage();
  for (auto& t : transitions_) {
    if (t->design().autoPlay && !t->playing()) t->Play({}, t->design().autoPlayTimes);
  }
  // Walks a copy because stage hooks may change the list. The parent check skips children removed
  // meanwhile.
  for (auto& c : std::vector<NodePtr>(children())) {
    if (c->parent_ == this) c->NotifyStage(true);
  }
}

void Component::OnRemovedFromStage() {
  Node::OnRemovedFromStage();
  for (auto& c : std::vector<NodePtr>(children())) {
    if (c->parent_ == this) c->NotifyStage(false);
  }
}

std::string Component::Describe() const {
  std::string s = Node::Describe();
  for (auto& c : controllers_) s += " " + c->name() + "=" + std::to_string(c->selectedIndex());
  return s;
}

// ----- Group

std::vector<Node*> Group::members() const {
  std::vector<Node*> out;
  if (!parent()) return out;
  // Membership is stored on the siblings, so it is gathered anew on each call; the raw pointers do
  // not keep the members alive.
  for (auto& c : parent()->children()) {
    if (c->group() == this) out.push_back(c.get());
  }
  return out;
}

}  // namespace engine::ui
