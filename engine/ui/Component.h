#pragma once
// Containers: a component holds ordered children, its controllers and its transitions.
//
// Children are drawn in list order, later above earlier; the list is kept ordered by sorting
// order (higher above), and among equal orders by insertion. Child lookups by name take the
// first direct child of that name; a dotted path ("panel.title") walks down component by
// component.
//
// Children added on top are placed among their sorting order once per batch of additions:
// a child whose order is not below the top child's goes on top at once, and a batch that
// needs moving is sorted when the list is next read (any lookup, index or walk over the
// children), so that adding n children costs no more than one sort, not n.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Node.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Transition.h"

namespace engine::ui {

struct ItemDesign;
struct TransitionDesign;
class Component;

// Named pages with one selected; children can be shown per page (design data).
class Controller {
 public:
  Controller(Component* owner, std::string name, std::vector<std::string> pages, int selected = 0);
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  const std::string& name() const { return name_; }
  Component* parent() const { return owner_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const std::vector<std::string>& pageNames() const { return pages_; }
  int selectedIndex() const { return selected_; }
  int previousIndex() const { return previous_; }
  // An index outside the pages is ignored (and logged). A change raises onChanged.
  void SetSelectedIndex(int index);
  // The same without the change notice.
  void SetSelectedIndexSilently(int index);
  std::string selectedPage() const;
  void SetSelectedPage(std::string_view page);
  void SetSelectedPageSilently(std::string_view page);
  int PageIndex(std::string_view page) const;  // -1 when none

  HandlerList<Controller&>& onChanged() { return onChanged_; }

  std::weak_ptr<void> AliveToken() const { return alive_; }
  void Detach() { owner_ = nullptr; onChanged_.Clear(); }

 private:
  bool Select(int index, bool notify);
  Component* owner_;
  std::string name_;
  std::vector<std::string> pages_;
  int selected_ = 0;
  int previous_ = -1;
  HandlerList<Controller&> onChanged_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class Transition;

class Component : public Node {
 public:
  Component();
  ~Component() override;
  Kind kind() const override { return Kind::Component; }

  // ----- children
  // Adds on top (among its sorting order); a child of another parent moves here. Returns it.
  Node* AddChild(NodePtr child);
  Node* AddChildAt(NodePtr child, int index);
  // Removes the child; with dispose it is disposed too. A node that is not a child: nothing.
  void RemoveChild(Node* child, bool dispose = false);
  void RemoveChildAt(int index, bool dispose = false);
  // Removes children [begin, end); end -1 means to the last.
  void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<NodePtr>& children() const {
    SettleOrder();
    return children_;
  }
  NodePtr GetChildAt(int index) const;
  NodePtr GetChild(std::string_view name) const;
  NodePtr GetChildByPath(std::string_view dottedPath) const;
  template <class T>
  Ptr<T> GetChild(std::string_view name) const {
    return Cast<T>(GetChild(name));
  }
  template <class T>
  Ptr<T> GetChildAt(int index) const {
    return Cast<T>(GetChildAt(index));
  }
  template <class T>
  Ptr<T> GetChildByPath(std::string_view path) const {
    return Cast<T>(GetChildByPath(path));
  }
  int GetChildIndex(const Node* child) const;
  // Moves a child to the index (kept within its sorting order's band).
  void SetChildIndex(Node* child, int index);
  bool IsAncestorOf(const Node* node) const;

  // ----- controllers and transitions
  Controller* AddController(std::string name, std::vector<std::string> pages, int selected = 0);
  Controller* GetController(std::string_view name) const;
  Controller* GetControllerAt(int index) const;
  int numControllers() const { return static_cast<int>(controllers_.size()); }
  Transition* AddTransition(const TransitionDesign& design);
  Transition* GetTransition(std::string_view name) const;
  Transition* GetTransitionAt(int index) const;
  int numTransitions() const { return static_cast<int>(transitions_.size()); }

  // ----- scrolling
  // Gives the component a scroll pane (kept when it has one already).
  ScrollPane* SetupScroll(ScrollType type);
  ScrollPane* scrollPane() const { return scrollPane_.get(); }
  // Where the children's space lies in the component's space: the top-left margin, minus the
  // scroll position.
  glm::vec2 ChildOffset() const {
    const glm::vec2 origin{margin_.left, margin_.top};
    return scrollPane_ ? origin + scrollPane_->containerOffset() : origin;
  }

  // ----- margins: the space kept free along the edges. The children's space begins at
  // (left, top); the view (what a scroll pane shows and a list lays out in) is the size less
  // the margins.
  const Margin& margin() const { return margin_; }
  void SetMargin(const Margin& margin);
  // The view: the size less the margins (never below 0).
  float viewWidth() const;
  float viewHeight() const;
  // The global point lies inside the view.
  bool ViewContainsGlobal(glm::vec2 global) const;
  EventListener& onScroll() { return Listener(EventType::Scroll); }
  EventListener& onScrollStart() { return Listener(EventType::ScrollStart); }
  EventListener& onScrollEnd() { return Listener(EventType::ScrollEnd); }

  // Draws its children in one batch (a rendering hint; kept as state).
  bool batching() const { return batching_; }
  void SetBatching(bool v) { batching_ = v; }

  // A component catches touches on its empty parts unless it is not opaque.
  bool opaque() const { return opaque_; }
  void SetOpaque(bool v) { opaque_ = v; }
  // A hole in what the component catches (a reversed mask): a touch inside the rectangle of
  // the hole, one of its children, passes through the component and all it holds to what lies
  // below; the hole itself is never hit. A hidden hole is no hole. None by default.
  void SetHitHole(const NodePtr& hole) { hitHole_ = hole; }
  Node* hitHole() const { return hitHole_.lock().get(); }

  void Dispose() override;
  std::string Describe() const override;

  // Runs once the object's children, controllers and transitions have been built from its
  // design; generated classes bind their fields here. The base does nothing.
  virtual void ConstructFromDesign(const ItemDesign& design);

  template <class T>
  static Ptr<T> Cast(const NodePtr& node) {
    if (!node) return nullptr;
    node->As<T>();
    return std::static_pointer_cast<T>(node);
  }

 protected:
  // After the child list changed (added, removed, reordered).
  virtual void OnChildrenChanged() {}
  // After the margins changed.
  virtual void OnViewChanged() {}
  void OnAddedToStage() override;
  void OnRemovedFromStage() override;

 private:
  friend class Node;
  void SortChildren() const;
  // Sorts the children added on top since the order was last settled into their places.
  void SettleOrder() const;
  void ChildOrderChanged();

  // Mutable: reading the list settles its order (SettleOrder).
  mutable std::vector<NodePtr> children_;
  mutable bool orderPending_ = false;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<std::unique_ptr<Transition>> transitions_;
  std::unique_ptr<ScrollPane> scrollPane_;
  Margin margin_;
  bool opaque_ = true;
  bool batching_ = false;
  std::weak_ptr<Node> hitHole_;
};

// A logical group of siblings: hiding the group hides its members.
class Group : public Node {
 public:
  Kind kind() const override { return Kind::Group; }
  std::vector<Node*> members() const;
};

}  // namespace engine::ui
