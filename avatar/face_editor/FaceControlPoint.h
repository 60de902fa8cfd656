#pragma once
// The face editor's control points: markers on the editor's canvas that sit on one vertex of
// the head mesh and follow it on screen. A tap selects a point for the editor's sliders; a
// drag changes its horizontal (wide/narrow) and vertical (up/down) face values at once, and
// the whole drag becomes one undo action. A multi point drives a mirrored set of shapes as
// well, so that one drag edits both sides of the face.
//
// The head is baked at most once per frame for all points together: the first point to run
// bakes the vertices that the points follow, the others reuse them, and the shared flag is
// cleared after the frame's updates.
//
// IndexIndicator marks every vertex of a mesh with a VertexIndicatorPoint that carries the
// vertex's index (an aid for placing points). WrapControlPoints and FindMirrorIndex carry
// authoring settings only.

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "avatar/component/LifeCycle.h"
#include "avatar/face_editor/FaceCustomizeManager.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/render/Sprite.h"

namespace Lumo {

// The operations of a control point, in slot order after the life cycle.
class IFaceControlPointImplementation : public ILifeCycle {
 public:
  virtual void OnTap(const engine::PointerData& data) = 0;
  virtual void OnDrag(const engine::PointerData& data) = 0;
  // Both also called without pointer data, when a slider drag begins or ends.
  virtual void OnEndDrag(const engine::PointerData* data) = 0;
  virtual void OnBeginDrag(const engine::PointerData* data) = 0;
};

class FaceControlPoint : public Shell<IFaceControlPointImplementation>, public engine::CanvasPointerHandler {
 public:
  FaceControlPoint() { ImplementationTypeName = "LuAvatarHotfix.FaceControlPointImplementation"; }
  // The head-mesh vertex the point follows.
  int32_t index = 0;
  // Face-value numbers (relative to the editor's CustomizeBlendShapeStartIndex); -1: none.
  int32_t blendShapeIndexUp = -1, blendShapeIndexDown = -1, blendShapeIndexWide = -1, blendShapeIndexNarrow = -1;
  // Reverses the horizontal drag direction.
  bool inverseXDragging = false;
  std::shared_ptr<const engine::Sprite> NormalSprite, SelectedSprite;

  bool TakesPointer(engine::PointerEventKind kind) const override;
  void OnPointerClick(const engine::PointerData& data) override;
  void OnDragBegin(const engine::PointerData& data) override;
  void OnDrag(const engine::PointerData& data) override;
  void OnDragEnd(const engine::PointerData& data) override;

  // The point's operations, forwarded.
  void OnTap(const engine::PointerData& data) override { Impl().OnTap(data); }
  void OnEndDrag(const engine::PointerData* data) override { Impl().OnEndDrag(data); }
  void OnBeginDrag(const engine::PointerData* data) override { Impl().OnBeginDrag(data); }

 protected:
  std::shared_ptr<IFaceControlPointImplementation> CreateImplementation() override;
};

class FaceMultiControlPoint : public FaceControlPoint {
 public:
  int32_t blendShapeIndexUpMirrored = -1, blendShapeIndexDownMirrored = -1;
  int32_t blendShapeIndexWideMirrored = -1, blendShapeIndexNarrowMirrored = -1;

 protected:
  std::shared_ptr<IFaceControlPointImplementation> CreateImplementation() override;
};

class FaceControlPointImplementation : public IFaceControlPointImplementation {
 public:
  explicit FaceControlPointImplementation(FaceControlPoint* shell) : host(shell) {}
  ~FaceControlPointImplementation() override;

  engine::Ref<FaceControlPoint> host;
  bool m_isSelected = false, m_isDragging = false;
  engine::Ref<engine::CanvasRoot> canvas;
  engine::Ref<engine::CanvasImage> m_image;
  float valueXBefore = 0, valueYBefore = 0;
  // Absolute head blend-shape indices (-1 until Begin).
  int32_t blendShapeIndexUp = -1, blendShapeIndexDown = -1, blendShapeIndexWide = -1, blendShapeIndexNarrow = -1;

  // Shared by all points: the vertices baked this frame (by the points' vertex indices), and
  // whether they have been baked this frame.
  struct SharedBake {
    std::vector<glm::vec3> bakedVertices;
    std::vector<int> bakedIndices;  // bakedVertices[i] is vertex bakedIndices[i]
    bool m_isBakeMeshThisFrame = false;
  };
  static SharedBake& Shared();
  // Every live point's vertex index (the per-frame bake computes only these).
  static std::vector<int> FollowedVertices();

  // ---- life cycle
  void Wake() override {}
  engine::Routine Begin() override;
  void Destroy() override;
  // Follows the vertex on screen; the look by the selection.
  void Tick() override;
  // Clears the shared bake flag.
  void PostTick() override;

  // ---- pointer events
  void OnTap(const engine::PointerData& data) override;
  void OnDrag(const engine::PointerData& data) override;
  void OnEndDrag(const engine::PointerData* data) override;
  void OnBeginDrag(const engine::PointerData* data) override;

  virtual float GetValueX() const;
  virtual float GetValueY() const;
  virtual void ApplyValueX(float value);
  virtual void ApplyValueY(float value);
  virtual std::shared_ptr<FaceEditAction> GenerateFaceEditAction() const;
  void Deselect() { m_isSelected = false; }

  BlendShapePair HorizontalPair() const { return {blendShapeIndexNarrow, blendShapeIndexWide}; }
  BlendShapePair VerticalPair() const { return {blendShapeIndexDown, blendShapeIndexUp}; }

 protected:
  // The editor shell and implementation, or null when either is missing.
  static FaceCustomizeManager* Editor();
  static FaceCustomizeManagerImplementation* EditorImplementation();
  // Relative to absolute; -1 for a relative index that is not present.
  static int32_t Absolute(int32_t relative);
  // The weight of a present shape of the editor's head, else 0.
  static float Weight(int32_t index);
  // The shared list, baked when this frame has not baked it yet; null without a head.
  static const SharedBake* Bake();
};

class FaceMultiControlPointImplementation : public FaceControlPointImplementation {
 public:
  explicit FaceMultiControlPointImplementation(FaceMultiControlPoint* shell) : FaceControlPointImplementation(shell), multi(shell) {}

  engine::Ref<FaceMultiControlPoint> multi;
  float valueXBefore_ = 0, valueYBefore_ = 0;
  int32_t blendShapeIndexUpMirrored = -1, blendShapeIndexDownMirrored = -1;
  int32_t blendShapeIndexWideMirrored = -1, blendShapeIndexNarrowMirrored = -1;

  engine::Routine Begin() override;
  void ApplyValueX(float value) override;
  void ApplyValueY(float value) override;
  void OnBeginDrag(const engine::PointerData* data) override;
  std::shared_ptr<FaceEditAction> GenerateFaceEditAction() const override;

  BlendShapePair MirroredHorizontalPair() const { return {blendShapeIndexNarrowMirrored, blendShapeIndexWideMirrored}; }
  BlendShapePair MirroredVerticalPair() const { return {blendShapeIndexDownMirrored, blendShapeIndexUpMirrored}; }
};

class VertexIndicatorPoint : public engine::Component {
 public:
  int32_t index = 0;
};

class IndexIndicator : public engine::Component {
 public:
  engine::Ref<engine::SkinnedModel> SMR;
  // A template object carrying a VertexIndicatorPoint.
  engine::Ref<engine::GameObject> IndicatorTemplate;
  void Start() override;
};

class WrapControlPoints : public engine::Component {
 public:
  engine::Ref<engine::SkinnedModel> SMR_Old, SMR_New;
  engine::Ref<engine::GameObject> OldPanelRoot;
  std::vector<engine::Ref<engine::GameObject>> OldPoints, NewPoints;
};

class FindMirrorIndex : public engine::Component {
 public:
  engine::Ref<engine::SkinnedModel> Target;
  int32_t TargetIndex = 0;
};

}  // namespace Lumo
