/*
 * Ties canvas markers to head vertices and to pairs of opposing blend shapes. The shells pass
 * pointer events to their implementations, which read the current weights from the head, add the
 * drag's movement and hand the result to the editor; the end of a drag turns the start and end
 * values into one undo action. Begin has to run first, as it looks up the canvas and resolves the
 * shape indices. All points share a list of live points and one vertex bake, which Tick fills on
 * demand and PostTick marks as stale.
 */
#include "avatar/face_editor/FaceControlPoint.h"

#include <algorithm>
#include <stdexcept>

#include "engine/canvas/CanvasRoot.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"

namespace Lumo {
namespace {

// The points alive, in the order they began. A point the world holds past the process's end
// (no quit) leaves through StaticRegistry::Get, which is null then.
struct LiveControlPoints {
  std::vector<FaceControlPointImplementation*> points;
};
// Needs the registry to be alive, as the result of Get is used unchecked. Forget can run later
// than that and does its own lookup.
std::vector<FaceControlPointImplementation*>& LivePoints() { return engine::StaticRegistry<LiveControlPoints>::Get()->points; }

// Removes the raw pointer from the live list and from the editor, so that neither keeps it after
// the point is gone. Both Destroy and the destructor call this; on the second call the list has
// nothing left to erase.
void Forget(FaceControlPointImplementation* point) {
  if (LiveControlPoints* alive = engine::StaticRegistry<LiveControlPoints>::Get()) std::erase(alive->points, point);
  if (auto* editor = FaceCustomizeManagerImplementation::Instance()) editor->ForgetControlPoint(point);
}

}  // namespace

// ---- the shells ------------------------------------------------------------------------------

bool FaceControlPoint::TakesPointer(engine::PointerEventKind kind) const {
  using K = engine::PointerEventKind;
  return kind == K::Click || kind == K::DragBegin || kind == K::Drag || kind == K::DragEnd;
}
void FaceControlPoint::OnPointerClick(const engine::PointerData& data) { Impl().OnTap(data); }
// The address is passed because the same operation also takes null, for drags that come from a
// slider.
void FaceControlPoint::OnDragBegin(const engine::PointerData& data) { Impl().OnBeginDrag(&data); }
void FaceControlPoint::OnDrag(const engine::PointerData& data) { Impl().OnDrag(data); }
void FaceControlPoint::OnDragEnd(const engine::PointerData& data) { Impl().OnEndDrag(&data); }

std::shared_ptr<IFaceControlPointImplementation> FaceControlPoint::CreateImplementation() {
  return std::make_shared<FaceControlPointImplementation>(this);
}

// Here the shell pointer has the derived type, which lets the implementation reach the mirrored
// indices through its own reference.
std::shared_ptr<IFaceControlPointImplementation> FaceMultiControlPoint::CreateImplementation() {
  return std::make_shared<FaceMultiControlPointImplementation>(this);
}

// ---- the shared bake -----------------------------------------------------------------------------

FaceControlPointImplementation::SharedBake& FaceControlPointImplementation::Shared() {
  // One instance for the whole process, built on first use.
  static SharedBake shared;
  return shared;
}

// Returns the indices sorted and without duplicates, which the binary search in Tick relies on.
// Points on vertices 812, 40 and 812 give {40, 812}, so a shared vertex is baked once.
std::vector<int> FaceControlPointImplementation::FollowedVertices() {
  std::vector<int> indices;
  for (const FaceControlPointImplementation* point : LivePoints()) {
    if (point->host) indices.push_back(point->host->index);
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

// The first caller in a frame does the work and later callers get the same result. A point that
// begins after that bake may not find its vertex in it and then waits for the next one.
const FaceControlPointImplementation::SharedBake* FaceControlPointImplementation::Bake() {
  FaceCustomizeManager* editor = Editor();
  if (!editor || !editor->SMR) return nullptr;
  SharedBake& shared = Shared();
  if (!shared.m_isBakeMeshThisFrame) {
    const engine::SkinnedModel& head = *editor->SMR;
    // Without a mesh the count is 0, so every index is dropped and the bake is empty.
    const size_t count = head.mesh() ? head.mesh()->vertexCount() : 0;
    std::vector<int> indices = FollowedVertices();
    // Vertices the mesh does not have are left out: their points stay where they are.
    std::erase_if(indices, [count](int i) { return i < 0 || static_cast<size_t>(i) >= count; });
    // The indices are moved into the shared state only after the bake has used them; both lists
    // then have the same order.
    head.Bake(indices, shared.bakedVertices);
    shared.bakedIndices = std::move(indices);
    shared.m_isBakeMeshThisFrame = true;
  }
  return &shared;
}

// ---- the editor -------------------------------------------------------------------------------------

FaceCustomizeManager* FaceControlPointImplementation::Editor() {
  return FaceCustomizeManagerImplementation::Instance() ? FaceCustomizeManager::Instance() : nullptr;
}

FaceCustomizeManagerImplementation* FaceControlPointImplementation::EditorImplementation() {
  return FaceCustomizeManager::Instance() ? FaceCustomizeManagerImplementation::Instance() : nullptr;
}

// The start index itself counts as absent, so usable relative numbers begin at 1. With a start of
// 50, 3 gives 53, while 0 gives 50 and -1 gives 49, and both of these come back as -1.
int32_t FaceControlPointImplementation::Absolute(int32_t relative) {
  FaceCustomizeManager* editor = Editor();
  if (!editor) return -1;
  const int32_t start = editor->CustomizeBlendShapeStartIndex;
  const int32_t absolute = relative + start;
  return absolute > start ? absolute : -1;
}

// Reads 0 for an index at or below the start index or past the head's last shape, so a missing
// side of a pair adds nothing to the point's value.
float FaceControlPointImplementation::Weight(int32_t index) {
  FaceCustomizeManager* editor = Editor();
  if (!editor || !editor->SMR || index <= editor->CustomizeBlendShapeStartIndex) return 0;
  if (static_cast<size_t>(index) >= editor->SMR->blendShapeCount()) return 0;
  return editor->SMR->GetBlendShapeWeight(static_cast<size_t>(index));
}

// ---- life cycle -----------------------------------------------------------------------------------

FaceControlPointImplementation::~FaceControlPointImplementation() { Forget(this); }

engine::Routine FaceControlPointImplementation::Begin() {
  if (!host) return NoBegin();
  canvas = engine::CanvasRoot::Of(host->gameObject());
  m_image = host->gameObject()->GetComponent<engine::CanvasImage>();
  // The editor has to exist by now: without it Absolute returns -1, and the shapes stay absent
  // unless Begin runs again.
  blendShapeIndexUp = Absolute(host->blendShapeIndexUp);
  blendShapeIndexDown = Absolute(host->blendShapeIndexDown);
  blendShapeIndexWide = Absolute(host->blendShapeIndexWide);
  blendShapeIndexNarrow = Absolute(host->blendShapeIndexNarrow);
  // The search keeps a point from being listed twice if Begin runs more than once.
  if (std::find(LivePoints().begin(), LivePoints().end(), this) == LivePoints().end()) LivePoints().push_back(this);
  return NoBegin();
}

void FaceControlPointImplementation::Destroy() { Forget(this); }

// Takes the followed vertex from the bake through world and viewport space to a place on the
// canvas. When any link is missing, the marker keeps its last position.
void FaceControlPointImplementation::Tick() {
  if (!host) return;
  FaceCustomizeManager* editor = Editor();
  if (!editor) return;
  // Done before the checks below, so the look follows the selection even when there is no head or
  // camera.
  if (m_image) m_image->sprite = m_isSelected || m_isDragging ? host->SelectedSprite : host->NormalSprite;
  const SharedBake* baked = Bake();
  engine::Camera* camera = editor->ViewCamera();
  // A bake that is not null also means the editor has a head, which the matrix step below depends
  // on.
  if (!baked || !camera || !canvas) return;
  auto at = std::lower_bound(baked->bakedIndices.begin(), baked->bakedIndices.end(), host->index);
  // lower_bound gives the first index not less than the wanted one, so the match must be
  // confirmed; a vertex that was left out of the bake ends here.
  if (at == baked->bakedIndices.end() || *at != host->index) return;
  // The position found in the index list is also the vertex's position in the baked list.
  const glm::vec3& local = baked->bakedVertices[static_cast<size_t>(at - baked->bakedIndices.begin())];
  const glm::vec3 world = glm::vec3(editor->SMR->gameObject()->transform().localToWorldMatrix() * glm::vec4(local, 1.0f));
  const glm::vec3 viewport = camera->WorldToViewportPoint(world);
  const glm::vec2 size = canvas->size();
  if (auto* placement = host->gameObject()->GetComponent<engine::CanvasPlacement>()) {
    // Viewport fractions become canvas units: (0.25, 0.5) on a canvas of 1000 by 2000 gives (250,
    // 1000).
    placement->SetAnchoredPosition(glm::vec2(viewport.x * size.x, viewport.y * size.y));
  }
}

// Each point clears the same flag, and repeats change nothing. This must come after all Ticks of
// the frame; a clear between two of them would cause a second bake.
void FaceControlPointImplementation::PostTick() { Shared().m_isBakeMeshThisFrame = false; }

// ---- values -----------------------------------------------------------------------------------------

float FaceControlPointImplementation::GetValueX() const { return Weight(blendShapeIndexWide) - Weight(blendShapeIndexNarrow); }
// One signed number stands for two opposing shapes: up 30 and down 0 give 30, up 0 and down 45
// give -45.
float FaceControlPointImplementation::GetValueY() const { return Weight(blendShapeIndexUp) - Weight(blendShapeIndexDown); }

// Limits the value to the range of the signed pair, so 140 is passed on as 100 and -140 as -100.
// The pair names the negative side first.
void FaceControlPointImplementation::ApplyValueX(float value) {
  if (auto* editor = EditorImplementation()) editor->SetFaceEditValue(HorizontalPair(), std::clamp(value, -100.0f, 100.0f));
}

void FaceControlPointImplementation::ApplyValueY(float value) {
  if (auto* editor = EditorImplementation()) editor->SetFaceEditValue(VerticalPair(), std::clamp(value, -100.0f, 100.0f));
}

// Gives both sides of the face the same value. The base clamps only its own copy, so the mirrored
// call clamps again.
void FaceMultiControlPointImplementation::ApplyValueX(float value) {
  FaceControlPointImplementation::ApplyValueX(value);
  if (auto* editor = EditorImplementation()) editor->SetFaceEditValue(MirroredHorizontalPair(), std::clamp(value, -100.0f, 100.0f));
}

void FaceMultiControlPointImplementation::ApplyValueY(float value) {
  FaceControlPointImplementation::ApplyValueY(value);
  if (auto* editor = EditorImplementation()) editor->SetFaceEditValue(MirroredVerticalPair(), std::clamp(value, -100.0f, 100.0f));
}

// ---- taps and drags ------------------------------------------------------------------------------------

void FaceControlPointImplementation::OnTap(const engine::PointerData&) {
  FaceCustomizeManagerImplementation* editor = EditorImplementation();
  if (!editor) return;
  editor->OnFaceControlPointSelected(this);
  // Set after the editor has been told, so a Deselect made during that call cannot undo it.
  m_isSelected = true;
}

void FaceControlPointImplementation::OnBeginDrag(const engine::PointerData*) {
  FaceCustomizeManagerImplementation* editor = EditorImplementation();
  if (!editor) return;
  editor->OnFaceControlPointSelected(this);
  m_isSelected = true;
  m_isDragging = true;
  // Kept before the drag changes anything; GenerateFaceEditAction compares against these values
  // and stores them as the undo state.
  valueXBefore = GetValueX();
  valueYBefore = GetValueY();
}

void FaceMultiControlPointImplementation::OnBeginDrag(const engine::PointerData* data) {
  FaceControlPointImplementation::OnBeginDrag(data);
  // Without an editor the base has returned early and recorded no start values to copy.
  if (!EditorImplementation()) return;
  // The mirrored pair starts from the main pair's values, in line with the Apply methods, which
  // write one number to both.
  valueXBefore_ = valueXBefore;
  valueYBefore_ = valueYBefore;
}

void FaceControlPointImplementation::OnDrag(const engine::PointerData& data) {
  FaceCustomizeManager* editor = Editor();
  if (!editor || !host || !canvas) return;
  const glm::vec2 size = canvas->size();
  // Both sizes are divisors below.
  if (size.x <= 0 || size.y <= 0) return;
  // With a speed setting of 5 and a frame of 0.02, this is 5 * 0.02 * 1000 = 100. Moving 50 units
  // on a canvas 1000 wide then changes the value by 100 * 50 / 1000 = 5, or by -5 when the
  // direction is reversed.
  const float speed = editor->controlPointDraggingSpeed * static_cast<float>(engine::Time::deltaTime()) * 1000.0f;
  const float sign = host->inverseXDragging ? -1.0f : 1.0f;
  const float x = GetValueX() + sign * speed * data.delta.x / size.x;
  // Both values are computed before either is applied, so writing the horizontal shapes cannot
  // affect the vertical reading. Each event adds its own movement to the current weights, not to
  // the values from the start of the drag.
  const float y = GetValueY() + speed * data.delta.y / size.y;
  ApplyValueX(x);
  ApplyValueY(y);
}

void FaceControlPointImplementation::OnEndDrag(const engine::PointerData*) {
  // Cleared before the editor check, so the dragging state ends even when the editor is gone.
  m_isDragging = false;
  FaceCustomizeManagerImplementation* editor = EditorImplementation();
  if (!editor) return;
  std::shared_ptr<FaceEditAction> action = GenerateFaceEditAction();
  // An empty action means that both values ended where they began, and no undo step is recorded
  // for it.
  if (!action->BlendShapePairValues.empty()) editor->RecordFaceEditAction(std::move(action));
}

// Adds an entry of pair, old value and new value for each axis that changed. A drag that takes X
// from 10 to 25 and leaves Y alone gives one entry, with 10 and 25.
std::shared_ptr<FaceEditAction> FaceControlPointImplementation::GenerateFaceEditAction() const {
  auto action = std::make_shared<FaceEditAction>();
  const float x = GetValueX(), y = GetValueY();
  if (x != valueXBefore) action->BlendShapePairValues.push_back({HorizontalPair(), valueXBefore, x});
  if (y != valueYBefore) action->BlendShapePairValues.push_back({VerticalPair(), valueYBefore, y});
  return action;
}

// Extends the base's action instead of making a second one, so undo treats both sides as one step.
// The new values are again those of the main pair; a purely horizontal drag gives two entries, the
// main one first.
std::shared_ptr<FaceEditAction> FaceMultiControlPointImplementation::GenerateFaceEditAction() const {
  std::shared_ptr<FaceEditAction> action = FaceControlPointImplementation::GenerateFaceEditAction();
  const float x = GetValueX(), y = GetValueY();
  if (x != valueXBefore_) action->BlendShapePairValues.push_back({MirroredHorizontalPair(), valueXBefore_, x});
  if (y != valueYBefore_) action->BlendShapePairValues.push_back({MirroredVerticalPair(), valueYBefore_, y});
  return action;
}

engine::Routine FaceMultiControlPointImplementation::Begin() {
  // The base resolves the main pair and joins the live list; its routine is handed back as this
  // method's own.
  engine::Routine routine = FaceControlPointImplementation::Begin();
  if (multi) {
    blendShapeIndexUpMirrored = Absolute(multi->blendShapeIndexUpMirrored);
    blendShapeIndexDownMirrored = Absolute(multi->blendShapeIndexDownMirrored);
    blendShapeIndexWideMirrored = Absolute(multi->blendShapeIndexWideMirrored);
    blendShapeIndexNarrowMirrored = Absolute(multi->blendShapeIndexNarrowMirrored);
  }
  return routine;
}

// ---- the vertex index aid ------------------------------------------------------------------------------

void IndexIndicator::Start() {
  if (!SMR || !IndicatorTemplate) {
    engine::Log::Error("IndexIndicator needs a mesh and a marker template");
    return;
  }
  std::vector<glm::vec3> baked;
  SMR->Bake(baked);
  // Baked positions are in the mesh object's local space, so markers parented to that object can
  // use them directly as local positions.
  engine::GameObject* parent = SMR->gameObject();
  for (size_t i = 0; i < baked.size(); ++i) {
    // Creates one object per vertex, so a mesh of 5000 vertices gets 5000 markers.
    engine::GameObject* marker = engine::Instantiate(IndicatorTemplate.get(), parent);
    // A template without this component still gives a marker at the vertex, just without the
    // number.
    if (auto* point = marker->GetComponent<VertexIndicatorPoint>()) point->index = static_cast<int32_t>(i);
    marker->transform().SetLocalPosition(baked[i]);
  }
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::FaceControlPoint, "Lumo.FaceControlPoint",
                          .Field("index", &Lumo::FaceControlPoint::index)
                              .Field("blendShapeIndexUp", &Lumo::FaceControlPoint::blendShapeIndexUp)
                              .Field("blendShapeIndexDown", &Lumo::FaceControlPoint::blendShapeIndexDown)
                              .Field("blendShapeIndexWide", &Lumo::FaceControlPoint::blendShapeIndexWide)
                              .Field("blendShapeIndexNarrow", &Lumo::FaceControlPoint::blendShapeIndexNarrow)
                              .Field("inverseXDragging", &Lumo::FaceControlPoint::inverseXDragging)
                              .Field("NormalSprite", &Lumo::FaceControlPoint::NormalSprite)
                              .Field("SelectedSprite", &Lumo::FaceControlPoint::SelectedSprite)
                              .Field("ImplementationTypeName", &Lumo::FaceControlPoint::ImplementationTypeName));
// The inherited fields are listed again beside the four mirrored ones, so a field added to
// FaceControlPoint has two lists to go into.
TREVIK_REGISTER_COMPONENT(Lumo::FaceMultiControlPoint, "Lumo.FaceMultiControlPoint",
                          .Field("index", &Lumo::FaceMultiControlPoint::index)
                              .Field("blendShapeIndexUp", &Lumo::FaceMultiControlPoint::blendShapeIndexUp)
                              .Field("blendShapeIndexDown", &Lumo::FaceMultiControlPoint::blendShapeIndexDown)
                              .Field("blendShapeIndexWide", &Lumo::FaceMultiControlPoint::blendShapeIndexWide)
                              .Field("blendShapeIndexNarrow", &Lumo::FaceMultiControlPoint::blendShapeIndexNarrow)
                              .Field("inverseXDragging", &Lumo::FaceMultiControlPoint::inverseXDragging)
                              .Field("NormalSprite", &Lumo::FaceMultiControlPoint::NormalSprite)
                              .Field("SelectedSprite", &Lumo::FaceMultiControlPoint::SelectedSprite)
                              .Field("ImplementationTypeName", &Lumo::FaceMultiControlPoint::ImplementationTypeName)
                              .Field("blendShapeIndexUpMirrored", &Lumo::FaceMultiControlPoint::blendShapeIndexUpMirrored)
                              .Field("blendShapeIndexDownMirrored", &Lumo::FaceMultiControlPoint::blendShapeIndexDownMirrored)
                              .Field("blendShapeIndexWideMirrored", &Lumo::FaceMultiControlPoint::blendShapeIndexWideMirrored)
                              .Field("blendShapeIndexNarrowMirrored", &Lumo::FaceMultiControlPoint::blendShapeIndexNarrowMirrored));
// IndexIndicator overwrites this field on the markers it creates.
TREVIK_REGISTER_COMPONENT(Lumo::VertexIndicatorPoint, "Lumo.VertexIndicatorPoint",
                          .Field("index", &Lumo::VertexIndicatorPoint::index));
TREVIK_REGISTER_COMPONENT(Lumo::IndexIndicator, "Lumo.IndexIndicator",
                          .Field("SMR", &Lumo::IndexIndicator::SMR)
                              .Field("IndicatorTemplate", &Lumo::IndexIndicator::IndicatorTemplate));
TREVIK_REGISTER_COMPONENT(Lumo::WrapControlPoints, "Lumo.WrapControlPoints",
                          .Field("SMR_Old", &Lumo::WrapControlPoints::SMR_Old)
                              .Field("SMR_New", &Lumo::WrapControlPoints::SMR_New)
                              .Field("OldPanelRoot", &Lumo::WrapControlPoints::OldPanelRoot)
                              .Field("OldPoints", &Lumo::WrapControlPoints::OldPoints)
                              .Field("NewPoints", &Lumo::WrapControlPoints::NewPoints));
TREVIK_REGISTER_COMPONENT(Lumo::FindMirrorIndex, "Lumo.FindMirrorIndex",
                          .Field("Target", &Lumo::FindMirrorIndex::Target)
                              .Field("TargetIndex", &Lumo::FindMirrorIndex::TargetIndex));
