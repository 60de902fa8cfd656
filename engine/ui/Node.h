#pragma once
// The base of every UI object: name, parent, geometry, look flags, design data, coordinate
// conversion, relations and events.
//
// Objects are shared: a parent holds its children, code holds the objects it keeps. Dispose()
// takes an object off its parent and ends it, but the object stays safe to touch for as long
// as something holds it: setters do nothing and its events no longer fire. An object held only
// by its parent may dispose of itself: it is freed once its disposal has ended. Handlers are
// dropped at disposal, so a handler that holds its own object does not keep it alive past
// Dispose().
//
// Geometry: (x, y) is the top-left corner in the parent's space; scale, rotation (degrees,
// clockwise on screen) and skew turn around the pivot (fractions of the size). With the pivot
// as anchor, (x, y) is where the pivot lies. Global coordinates are screen pixels; root
// coordinates are the UI root's design units (the root is scaled by the content scale
// factor). A combined transform (SetTransform) stands for scale and skew until the skew pair
// is set. Every object has a blend mode (normal alpha blending or additive).

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/Handlers.h"
#include "engine/ui/Types.h"

namespace engine::ui {

class Component;
class Controller;
class Group;
class Root;

template <class T>
using Ptr = std::shared_ptr<T>;
using NodePtr = std::shared_ptr<Node>;

enum class RelationType {
  Width,         // the width follows the target's width changes
  Height,        // the height follows the target's height changes
  Size,          // both
  CenterCenter,  // stays centred horizontally on the target
  MiddleMiddle,  // stays centred vertically on the target
  Center,        // both centrings
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual Kind kind() const { return Kind::Node; }

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  Component* parent() const { return parent_; }
  // The parent chain reaches the UI root.
  bool onStage() const;
  Root* root() const;

  // ----- life
  bool isDisposed() const { return disposed_; }
  virtual void Dispose();
  void RemoveFromParent();

  // ----- geometry
  float x() const { return x_; }
  float y() const { return y_; }
  glm::vec2 xy() const { return {x_, y_}; }
  void SetX(float v) { SetXY(v, y_); }
  void SetY(float v) { SetXY(x_, v); }
  void SetXY(float x, float y);
  // The depth of the object in front of (negative) or behind its parent's plane; layout and
  // hit tests do not look at it.
  float z() const { return z_; }
  void SetZ(float z);
  glm::vec3 position() const { return {x_, y_, z_}; }
  void SetPosition(float x, float y, float z);
  float width() const { return width_; }
  float height() const { return height_; }
  glm::vec2 size() const { return {width_, height_}; }
  void SetWidth(float w) { SetSize(w, height_); }
  void SetHeight(float h) { SetSize(width_, h); }
  // With ignorePivot false and a pivot away from the corner, the object grows around the
  // pivot (its position moves so the pivot stays put).
  void SetSize(float w, float h, bool ignorePivot = false);
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void SetScale(float sx, float sy);
  float pivotX() const { return pivotX_; }
  float pivotY() const { return pivotY_; }
  bool pivotAsAnchor() const { return pivotAsAnchor_; }
  void SetPivot(float px, float py, bool asAnchor = false);
  float rotation() const { return rotation_; }
  void SetRotation(float degrees);
  float skewX() const { return skewX_; }
  float skewY() const { return skewY_; }
  void SetSkew(float sx, float sy);
  // A combined 2D transform about the pivot, mapping a local point (x, y) to
  // (a x + c y, b x + d y) in the y-down pixel space; it stands for scale and skew, which keep
  // their values, until the skew pair is set again. Rotation still applies on top.
  struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1;
    bool operator==(const Transform2D&) const = default;
  };
  const std::optional<Transform2D>& transform() const { return transform_; }
  void SetTransform(float a, float b, float c, float d);
  BlendMode blendMode() const { return blendMode_; }
  void SetBlendMode(BlendMode mode);

  // Centres the object on the UI root (in its parent's space when it has one).
  void Center();
  // Gives the object the UI root's size.
  void MakeFullScreen();

  // ----- look and input flags
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool visible() const { return visible_; }
  void SetVisible(bool v);
  bool touchable() const { return touchable_; }
  void SetTouchable(bool v);
  bool grayed() const { return grayed_; }
  void SetGrayed(bool v);
  // Enabled: not grayed and touchable; setting it sets both.
  bool enabled() const { return !grayed_ && touchable_; }
  void SetEnabled(bool v);
  Color color() const { return color_; }
  virtual void SetColor(Color c);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  bool draggable() const { return draggable_; }
  void SetDraggable(bool v);

  // Visible on screen as far as this object and its chain go: visible, in a visible group,
  // shown by its controller page, and so are its parents.
  bool IsVisibleInTree() const;
  // Takes touches as far as this object and its chain go.
  bool IsTouchableInTree() const;

  // ----- design data
  // The custom data text set in the design.
  const std::string& customData() const { return customData_; }
  void SetCustomData(std::string data);
  // Anything the code keeps on the object.
  std::any userData;
  // The group this object belongs to (a sibling of kind Group), none by default.
  Group* group() const;
  void SetGroup(Group* group);
  // Shown only while `controller` is on one of `pages` (set from the design).
  void SetDisplayPages(Controller* controller, std::vector<int> pages);
  // The design item this object was built from: its "ui://" address, empty for objects made
  // in code.
  const std::string& resourceUrl() const { return resourceUrl_; }
  void SetResourceUrl(std::string url) { resourceUrl_ = std::move(url); }

  // ----- coordinates
  glm::vec2 LocalToParent(glm::vec2 p) const;
  glm::vec2 ParentToLocal(glm::vec2 p) const;
  glm::vec2 LocalToGlobal(glm::vec2 p) const;
  glm::vec2 GlobalToLocal(glm::vec2 p) const;
  glm::vec2 LocalToRoot(glm::vec2 p) const;
  glm::vec2 RootToLocal(glm::vec2 p) const;
  // The point lies inside the object's own rectangle.
  bool ContainsGlobal(glm::vec2 global) const;

  // ----- relations
  void AddRelation(Node* target, RelationType type);
  void RemoveRelation(Node* target, RelationType type);
  void ClearRelations();

  // ----- typed access (a wrong kind throws InvalidCastError; none gives none)
  template <class T>
  T* As() {
    if (auto* t = dynamic_cast<T*>(this)) return t;
    throw InvalidCastError(CastMessage(typeid(T).name()));
  }
  template <class T>
  T* TryAs() {
    return dynamic_cast<T*>(this);
  }
  template <class T>
  Ptr<T> SharedAs() {
    As<T>();
    return std::static_pointer_cast<T>(shared_from_this());
  }

  // ----- events
  EventListener& onClick() { return Listener(EventType::Click); }
  EventListener& onTouchBegin() { return Listener(EventType::TouchBegin); }
  EventListener& onTouchMove() { return Listener(EventType::TouchMove); }
  EventListener& onTouchEnd() { return Listener(EventType::TouchEnd); }
  EventListener& onRollOver() { return Listener(EventType::RollOver); }
  EventListener& onRollOut() { return Listener(EventType::RollOut); }
  EventListener& onDragStart() { return Listener(EventType::DragStart); }
  EventListener& onDragMove() { return Listener(EventType::DragMove); }
  EventListener& onDragEnd() { return Listener(EventType::DragEnd); }
  EventListener& onAddedToStage() { return Listener(EventType::AddedToStage); }
  EventListener& onRemovedFromStage() { return Listener(EventType::RemovedFromStage); }
  EventListener& onSizeChanged() { return Listener(EventType::SizeChanged); }
  EventListener& onPositionChanged() { return Listener(EventType::PositionChanged); }
  EventListener& Listener(EventType type);
  bool HasListeners(EventType type) const;
  // Runs this object's handlers of the event (no bubbling). Nothing after disposal.
  void Emit(EventContext& context);
  void Emit(EventType type);

  // ----- dumping
  // One line describing this object: kind, name, geometry and what its kind shows.
  virtual std::string Describe() const;

 protected:
  // Stage notices, run down the subtree when it joins or leaves the root's tree.
  virtual void OnAddedToStage();
  virtual void OnRemovedFromStage();
  virtual void OnSizeChanged() {}
  virtual void OnDisposed() {}
  std::string CastMessage(const char* typeName) const;

  std::string name_;
  std::string customData_;
  std::string resourceUrl_;
  Color color_ = Color::White();

 private:
  friend class Component;
  friend class Group;
  friend class Stage;
  friend class Root;
  void NotifyStage(bool added);
  void ApplyRelations(Node* target, glm::vec2 dPos, glm::vec2 dSize);
  void NotifyDependents(glm::vec2 dPos, glm::vec2 dSize);

  Component* parent_ = nullptr;
  bool disposed_ = false;
  bool stageNotified_ = false;
  float x_ = 0, y_ = 0, z_ = 0, width_ = 0, height_ = 0;
  float scaleX_ = 1, scaleY_ = 1, pivotX_ = 0, pivotY_ = 0;
  bool pivotAsAnchor_ = false;
  float rotation_ = 0, skewX_ = 0, skewY_ = 0;
  std::optional<Transform2D> transform_;
  BlendMode blendMode_ = BlendMode::Normal;
  float alpha_ = 1;
  bool visible_ = true, touchable_ = true, grayed_ = false, draggable_ = false;
  int sortingOrder_ = 0;
  std::weak_ptr<Node> group_;
  Controller* displayController_ = nullptr;
  std::weak_ptr<void> displayControllerAlive_;
  std::vector<int> displayPages_;

  struct Relation {
    std::weak_ptr<Node> target;
    RelationType type;
  };
  std::vector<Relation> relations_;
  std::vector<std::weak_ptr<Node>> dependents_;

  std::vector<std::pair<EventType, std::unique_ptr<EventListener>>> listeners_;
};

// A text dump of an object tree: one line per object, indented by depth.
std::string Dump(const Node& node);

}  // namespace engine::ui
