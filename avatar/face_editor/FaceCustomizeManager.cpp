/*
 * Runs avatar face editing: it drives the sliders of the selected control point, writes face
 * values to the head mesh and the user's customisation data, keeps undo and redo, and moves the
 * camera. The shell turns named text messages into calls, while the implementation holds the
 * state. Phase is the shared key, since its traits row decides the view, the light, panning and
 * live info. Notices of new data or a gender switch start a coroutine that updates the avatar or
 * swaps in another. Wake must run before SetEditPhase, because it saves the zoom that a phase
 * change restores.
 */
#include "avatar/face_editor/FaceCustomizeManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "avatar/face_editor/FaceControlPoint.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/scene/PrepareResources.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using engine::Log;
using engine::text::Format;
using View = EditPhaseTraits::View;

// The position of a name is the numeric value of its EditPhase, and kTraits is indexed the same
// way. A phase that is added or moved has to change in the enum, here and in kTraits together, or
// names and traits drift apart.
constexpr std::array<const char*, 11> kPhaseNames = {"None", "DressupBody", "DressupUpper", "Face",      "Eye",  "Nose",
                                                     "Mouth", "Eyebrow",     "PhotoBody",    "PhotoUpper", "Scene"};
constexpr std::array<const char*, 2> kSideNames = {"Front", "Side"};

//                                        view                 root   light  static pan    lift   live info
const EditPhaseTraits kTraits[] = {
    /* None         */ {View::Body, true, false, false, true, false, false},
    /* DressupBody  */ {View::BodyWithUpper, false, true, false, true, false, false},
    /* DressupUpper */ {View::Upper, false, true, true, true, true, false},
    /* Face         */ {View::FaceBySide, false, true, true, false, true, false},
    /* Eye          */ {View::FaceBySide, false, true, true, false, true, false},
    /* Nose         */ {View::FaceBySide, false, true, true, false, true, false},
    /* Mouth        */ {View::FaceBySide, false, true, true, false, true, false},
    /* Eyebrow      */ {View::FaceBySide, false, true, true, false, true, false},
    /* PhotoBody    */ {View::Body, true, false, true, true, false, true},
    /* PhotoUpper   */ {View::Upper, true, false, true, true, true, true},
    /* Scene        */ {View::Scene, true, false, false, false, false, false},
};

// A member name or a member's decimal number.
template <size_t N>
std::optional<int> ParseMember(const std::string& text, const std::array<const char*, N>& names) {
  // Names are compared exactly, case included, so "Face" matches and "face" falls through to the
  // number parse and is rejected there.
  for (size_t i = 0; i < N; ++i) {
    if (text == names[i]) return static_cast<int>(i);
  }
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars takes a minus sign but no plus sign, so one leading plus is skipped by hand.
  if (begin != end && *begin == '+') ++begin;
  auto [at, error] = std::from_chars(begin, end, value);
  // The whole text must be consumed and the number must index the name table. With the 11 phase
  // names, "3" and "+3" both give 3 (Face), while "11", "3x", "+" and the empty string give
  // nullopt. Callers cast the result straight to the enum, so this range check is what keeps the
  // cast value valid.
  if (begin == end || error != std::errc() || at != end || value < 0 || value >= static_cast<int>(N)) return std::nullopt;
  return value;
}

std::string Lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Exceptions from the bridge end here as log entries, so a failing listener can't cut short the
// edit that reports its counts. ReportDataUpdate and ReportLoaded follow the same rule.
void Report(void (*call)(int), int count) {
  try {
    call(count);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

void ReportDataUpdate(bool succeeded) {
  try {
    LuAvatarBridgeDelegate::OnAvatarCustomizationDataUpdate(succeeded);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

void ReportLoaded(bool succeeded) {
  try {
    LuAvatarBridgeDelegate::OnAvatarLoaded(succeeded, 0);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

// The function-local static is built on first use, so access doesn't depend on the order in which
// translation units initialise their globals.
engine::Ref<FaceCustomizeManager>& ShellInstance() {
  static engine::Ref<FaceCustomizeManager> instance;
  return instance;
}

// Returned by reference so that the constructor, Wake and the destructor can reassign the one
// slot. It doesn't own the implementation; the destructor clears it.
FaceCustomizeManagerImplementation*& ImplementationInstance() {
  static FaceCustomizeManagerImplementation* instance = nullptr;
  return instance;
}

}  // namespace

// An out-of-range value gives "?" instead of reading past the table, so a phase cast from a bad
// number can still be logged.
const char* ToString(EditPhase phase) {
  const auto i = static_cast<size_t>(phase);
  return i < kPhaseNames.size() ? kPhaseNames[i] : "?";
}
const char* ToString(EditSide side) {
  const auto i = static_cast<size_t>(side);
  return i < kSideNames.size() ? kSideNames[i] : "?";
}
std::optional<EditPhase> ParseEditPhase(const std::string& text) {
  auto v = ParseMember(text, kPhaseNames);
  return v ? std::optional(static_cast<EditPhase>(*v)) : std::nullopt;
}
std::optional<EditSide> ParseEditSide(const std::string& text) {
  auto v = ParseMember(text, kSideNames);
  return v ? std::optional(static_cast<EditSide>(*v)) : std::nullopt;
}
// The index is not checked, so the phase must already be valid. ParseEditPhase and the range test
// in SetEditPhase keep Phase within the table.
const EditPhaseTraits& TraitsOf(EditPhase phase) { return kTraits[static_cast<size_t>(phase)]; }

// ---- the shell ------------------------------------------------------------------------------

FaceCustomizeManager::FaceCustomizeManager() {
  // The messages registered below are matched by name and carry at most one text argument. Phases,
  // sides and numbers therefore arrive as strings and are parsed on this side.
  ImplementationTypeName = "LuAvatarHotfix.FaceCustomizeManagerImplementation";
  RegisterMessage("StartEditFace", [this] { StartEditFace(); });
  RegisterMessage("RevertFaceEdit", [this] { RevertFaceEdit(); });
  RegisterMessage("EndEditFace", [this](const std::string& apply) { EndEditFace(apply); });
  RegisterMessage("UndoFaceEdit", [this] { UndoFaceEdit(); });
  RegisterMessage("RedoFaceEdit", [this] { RedoFaceEdit(); });
  RegisterMessage("SetPreviewModeEnable", [this](const std::string& text) { SetPreviewModeEnable(text); });
  RegisterMessage("SetEditPhase", [this](const std::string& text) { SetEditPhase(text); });
  RegisterMessage("SetEditSide", [this](const std::string& text) { SetEditSide(text); });
  RegisterMessage("OnSliderBeginDrag", [this] { OnSliderBeginDrag(); });
  RegisterMessage("OnSliderEndDrag", [this] { OnSliderEndDrag(); });
  // Takes a slider value only if the entire text is one finite number: "12.5" passes, while "",
  // "12.5x", "+5", "inf" and "nan" are logged and dropped. std::from_chars ignores the locale, so
  // the decimal separator is a point on every device.
  auto number = [](const std::string& text) -> std::optional<float> {
    float value = 0;
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || at != text.data() + text.size() || !std::isfinite(value)) {
      Log::Error("FaceCustomizeManager: not a slider value: " + text);
      return std::nullopt;
    }
    return value;
  };
  // The parser is captured by value because the handler outlives this constructor, where the local
  // lambda lives.
  RegisterMessage("SetValueX", [this, number](const std::string& text) {
    if (auto v = number(text)) SetValueX(*v);
  });
  RegisterMessage("SetValueY", [this, number](const std::string& text) {
    if (auto v = number(text)) SetValueY(*v);
  });
}

// Null until the first Wake, since only Wake fills the slot. With several shells, the one that
// woke last is returned.
FaceCustomizeManager* FaceCustomizeManager::Instance() { return ShellInstance().get(); }

// An assigned MainCamera wins over the engine's main camera. The result can be null, which
// CameraStep checks before moving anything.
engine::Camera* FaceCustomizeManager::ViewCamera() const {
  if (MainCamera) return MainCamera.get();
  return engine::Camera::main();
}

void FaceCustomizeManager::Wake() {
  // Set before the base class wakes, so code that runs inside Shell::Wake already finds this shell
  // through Instance.
  ShellInstance() = this;
  Shell::Wake();
}

std::shared_ptr<IFaceCustomizeManager> FaceCustomizeManager::CreateImplementation() {
  // The object has to be owned by a shared_ptr, because InstantiateAvatar calls shared_from_this,
  // which throws std::bad_weak_ptr on an object without such an owner.
  return std::make_shared<FaceCustomizeManagerImplementation>(this);
}

// ---- the implementation: life cycle ---------------------------------------------------------

FaceCustomizeManagerImplementation::FaceCustomizeManagerImplementation(FaceCustomizeManager* shell) : host(shell) {
  ImplementationInstance() = this;
}

FaceCustomizeManagerImplementation::~FaceCustomizeManagerImplementation() {
  Unregister();
  // Clears the slot only if it still points here. When a newer implementation has taken over,
  // destroying the older one must leave the newer pointer alone.
  if (ImplementationInstance() == this) ImplementationInstance() = nullptr;
}

FaceCustomizeManagerImplementation* FaceCustomizeManagerImplementation::Instance() { return ImplementationInstance(); }

// The id serves the log lines, where it tells several editors apart; -1 marks an implementation
// without a host.
int FaceCustomizeManagerImplementation::GetHashCode() const {
  return host ? host->gameObject()->GetInstanceID() : -1;
}

// Decides whether a control point has a shape for a direction. The index must lie strictly above
// the start index: with a start of 50, 51 counts and 50 or -1 does not. SetFaceEditValue and the
// slider fitting both rely on it, so a direction without a slider range is also never written.
bool FaceCustomizeManagerImplementation::Present(int32_t index) const {
  return host && index > host->CustomizeBlendShapeStartIndex;
}

void FaceCustomizeManagerImplementation::Wake() {
  ImplementationInstance() = this;
  Log::Info(Format("FaceCustomizeManager Awake {0}", GetHashCode()));
  if (!host) return;
  FaceCustomizeManager& shell = *host;
  // Keeps the zoom the shell starts with. Pinching overwrites shell.ZoomFactor, and SetEditPhase
  // restores it from this copy.
  ZoomFactorDefaultValue = shell.ZoomFactor;
  // Both sliders start hidden, as they have no meaning until a control point is selected and
  // FitSlider gives them a range.
  for (engine::CanvasSlider* slider : {shell.xSlider.get(), shell.ySlider.get()}) {
    if (slider) slider->SetShown(false);
  }
  // The sliders' notices (a slider may serve both axes only by being both fields).
  if (engine::CanvasSlider* x = shell.xSlider.get()) {
    // These handlers capture a plain this, so the connections must be dropped before the object
    // goes; connections_ collects them for Unregister.
    connections_.push_back(x->onValueChanged.Connect([this](float v) { SetValueX(v); }));
    connections_.push_back(x->onDragBegin.Connect([this] { OnSliderBeginDrag(); }));
    connections_.push_back(x->onDragEnd.Connect([this] { OnSliderEndDrag(); }));
  }
  if (engine::CanvasSlider* y = shell.ySlider.get()) {
    connections_.push_back(y->onValueChanged.Connect([this](float v) { SetValueY(v); }));
    // With one slider in both fields, the drag notices are already connected through x. Connecting
    // them again would make one drag begin and end twice on the control point.
    if (y != shell.xSlider.get()) {
      connections_.push_back(y->onDragBegin.Connect([this] { OnSliderBeginDrag(); }));
      connections_.push_back(y->onDragEnd.Connect([this] { OnSliderEndDrag(); }));
    }
  }
  UpdateControlPointsPanel();

  // The load comes before the subscriptions further down, so a notice raised during this call
  // doesn't start a rebuild of its own; the explicit InstantiateAvatar at the end of Wake covers
  // it.
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  if (auto data = NativeBridge::UserCustomizationData(); data && shell.SMR) {
    try {
      // Copies the stored face values onto the head mesh the shell already has, before an avatar
      // is built. Value i goes to shape start + i, so with a start of 50 value 3 lands on shape
      // 53. The loop ends early when the data holds fewer values, and an exception ends the copy
      // without stopping Wake.
      for (int i = 0; i < 155; ++i) {
        const float* value = Norbrix::At(data->facecustomization(), i);
        if (!value) break;
        shell.SMR->SetBlendShapeWeight(static_cast<size_t>(shell.CustomizeBlendShapeStartIndex + i), *value);
      }
    } catch (const std::exception&) {
    }
  }
  connections_.push_back(NativeBridge::OnUserGenderSwitch().Connect([this] { InstantiateAvatar(); }));
  connections_.push_back(NativeBridge::OnCustomizationDataUpdate().Connect([this] { InstantiateAvatar(); }));
  InstantiateAvatar();
}

engine::Routine FaceCustomizeManagerImplementation::Begin() {
  if (!host) return NoBegin();
  // The recognisers are created here and registered by reference, so they have to stay alive until
  // Unregister has taken them out of the gesture service.
  panGesture = std::make_unique<engine::input::PanGestureRecognizer>();
  panGesture->minimumTouches = 1;
  panGesture->threshold = host->panGestureThreshold;
  scaleGesture = std::make_unique<engine::input::PinchGestureRecognizer>();
  scaleGesture->zoomSpeed = host->ZoomSpeed;
  scaleGesture->threshold = 0;
  connections_.push_back(panGesture->stateUpdated().Connect([this](engine::input::GestureRecognizer&) { PanGesture_Updated(); }));
  connections_.push_back(
      scaleGesture->stateUpdated().Connect([this](engine::input::GestureRecognizer&) { ScaleGesture_Updated(); }));
  engine::input::GestureService::Register(*panGesture);
  engine::input::GestureService::Register(*scaleGesture);
  return NoBegin();
}

// Reached from both Destroy and the destructor. Subscriptions go first, then the recognisers leave
// the service, so no gesture callback arrives through them while the unique_ptrs free the objects.
void FaceCustomizeManagerImplementation::Unregister() {
  connections_.clear();
  if (panGesture) engine::input::GestureService::Unregister(*panGesture);
  if (scaleGesture) engine::input::GestureService::Unregister(*scaleGesture);
}

void FaceCustomizeManagerImplementation::Destroy() {
  // Set before anything is torn down. A rebuild that is suspended keeps this object alive through
  // its own shared_ptr and reads the flag when it resumes, which tells it to discard its result.
  isDestroyed = true;
  Unregister();
  // An exception from the release is swallowed so that the avatar is still destroyed and the
  // pointers below are still cleared.
  try {
    if (AvatarLoadingHandle.IsValid()) engine::ContentSystem::Release(AvatarLoadingHandle);
  } catch (const std::exception&) {
  }
  if (CurrentAvatarInstance) {
    engine::World::Destroy(CurrentAvatarInstance->gameObject());
    Log::Info("FaceCustomizeManager Destroy CurrentAvatarInstance");
  }
  CurrentAvatarInstance = nullptr;
  m_currentControlPoint = nullptr;
  Log::Info(Format("FaceCustomizeManager OnDestroy {0}", GetHashCode()));
}

void FaceCustomizeManagerImplementation::Tick() {
  // Live info survives only in the phases whose traits keep it, PhotoBody and PhotoUpper. In the
  // others it is cleared every frame while an avatar is shown, so info that arrives after the
  // phase change doesn't stay.
  if (CurrentAvatarInstance && !TraitsOf(Phase).keepsLiveInfo) NativeBridge::TryClearAvatarLiveInfo();
}

void FaceCustomizeManagerImplementation::PostTick() {
  // The sliders are refreshed from the control point each frame, so values changed by undo, redo
  // or a revert show up without a separate notice.
  UpdateValue();
  CameraStep();
}

// ---- edits, undo and redo -------------------------------------------------------------------

void FaceCustomizeManagerImplementation::StartEditFace() {
  Log::Info("StartEditFace");
  // The snapshot is a copy of the values, since edits write straight into the shared customisation
  // data. Without data it stays empty, and a later revert then has no values to put back.
  cachedFace.clear();
  if (auto data = NativeBridge::UserCustomizationData()) {
    cachedFace.assign(data->facecustomization().begin(), data->facecustomization().end());
  }
}

void FaceCustomizeManagerImplementation::RevertFaceEdit() {
  Log::Info("RevertFaceEdit");
  auto data = NativeBridge::UserCustomizationData();
  if (data) {
    // Restores only indices that exist in both the snapshot and the current data. With 100 saved
    // values and 80 in the data, the first 80 are written and the data keeps its size.
    for (size_t i = 0; i < cachedFace.size(); ++i) {
      if (static_cast<int>(i) < data->facecustomization_size()) data->set_facecustomization(static_cast<int>(i), cachedFace[i]);
    }
  }
  if (CurrentAvatarInstance) (void)CurrentAvatarInstance->SetAvatarCustomizationData(data, true);
  // The recorded actions describe changes to values that have just been replaced, so both stacks
  // go. The snapshot stays, which lets the same session be reverted again.
  undoActionStack.clear();
  redoActionStack.clear();
  ReportDepths();
}

void FaceCustomizeManagerImplementation::EndEditFace(const std::string& apply) {
  Log::Info("EndEditFace " + apply);
  try {
    // Only the exact text "Cancel" reverts; any other text keeps the edits, which are already in
    // the data. The catch makes sure that a failed revert still ends the session and empties the
    // snapshot and stacks below.
    if (apply == "Cancel") RevertFaceEdit();
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  cachedFace.clear();
  undoActionStack.clear();
  redoActionStack.clear();
  ReportDepths();
}

// Call this after each change to either stack, as the host learns the undo and redo counts only
// from here. Each count is reported under its own guard, so a failure in the first doesn't hold
// back the second.
void FaceCustomizeManagerImplementation::ReportDepths() {
  const int undo = static_cast<int>(undoActionStack.size());
  const int redo = static_cast<int>(redoActionStack.size());
  Log::Info(Format("UndoCountUpdate {0}", undo));
  Report(&LuAvatarBridgeDelegate::UndoCountUpdate, undo);
  Log::Info(Format("RedoCountUpdate {0}", redo));
  Report(&LuAvatarBridgeDelegate::RedoCountUpdate, redo);
}

void FaceCustomizeManagerImplementation::RecordFaceEditAction(std::shared_ptr<FaceEditAction> action) {
  Log::Info("RecordFaceEditAction");
  if (!action) return;
  undoActionStack.push_back(std::move(action));
  // A fresh edit starts a new branch: redoing older actions on top of it would bring back values
  // from a state that no longer exists. After edits A and B, undoing B and then recording C leaves
  // A and C to undo and nothing to redo.
  redoActionStack.clear();
  ReportDepths();
}

void FaceCustomizeManagerImplementation::ApplyEntries(const FaceEditAction& action, bool before) {
  for (const BlendShapePairValue& entry : action.BlendShapePairValues) {
    // Goes through SetFaceEditValue, so replaying an action updates the mesh and the data and
    // marks the avatar dirty, but records no new action.
    SetFaceEditValue(entry.Pair, before ? entry.ValueBefore : entry.ValueAfter);
  }
}

void FaceCustomizeManagerImplementation::UndoFaceEdit() {
  if (undoActionStack.empty()) return;
  // The action moves between the stacks and the counts are reported before the values are written.
  // The local shared_ptr keeps the action alive while its entries are applied, even if a callback
  // from the report empties the stacks.
  std::shared_ptr<FaceEditAction> action = std::move(undoActionStack.back());
  undoActionStack.pop_back();
  redoActionStack.push_back(action);
  ReportDepths();
  ApplyEntries(*action, true);
}

void FaceCustomizeManagerImplementation::RedoFaceEdit() {
  if (redoActionStack.empty()) return;
  std::shared_ptr<FaceEditAction> action = std::move(redoActionStack.back());
  redoActionStack.pop_back();
  undoActionStack.push_back(action);
  ReportDepths();
  ApplyEntries(*action, false);
}

// One signed value drives a pair of one-directional shapes. A value of 40 writes 40 to the
// positive shape and 0 to the negative one; -30 writes 0 and 30. Both are written each time, so
// crossing zero leaves no residue on the opposite shape. A direction that is not Present is
// skipped.
void FaceCustomizeManagerImplementation::SetFaceEditValue(const BlendShapePair& pair, float value) {
  MarkAvatarCustomizationDirty();
  if (!host) return;
  FaceCustomizeManager& shell = *host;
  const int start = shell.CustomizeBlendShapeStartIndex;
  // Writes one shape to the mesh and then to the data, where the index counts from the start:
  // shape 62 with a start of 50 is face value 12. The mesh comes first, so when the data is absent
  // or too short the weight is already visible, and the error is logged. Because each call catches
  // its own error, a failure on one shape doesn't stop the other.
  auto write = [&](int32_t index, float weight) {
    try {
      if (!shell.SMR) throw engine::MissingObjectError("the face editor has no head mesh");
      shell.SMR->SetBlendShapeWeight(static_cast<size_t>(index), weight);
      auto data = NativeBridge::UserCustomizationData();
      if (!data) throw std::out_of_range("there is no customisation data to write face value " + std::to_string(index - start));
      if (index - start >= data->facecustomization_size()) {
        throw std::out_of_range(Format("face value {0} lies beyond the {1} values of the data", index - start,
                                       data->facecustomization_size()));
      }
      data->set_facecustomization(index - start, weight);
    } catch (const std::exception& e) {
      Log::Error(std::string("FaceCustomizeManager SetFaceEditValue: ") + e.what());
    }
  };
  if (Present(pair.BlendShapePositiveIndex)) write(pair.BlendShapePositiveIndex, std::max(value, 0.0f));
  if (Present(pair.BlendShapeNegativeIndex)) write(pair.BlendShapeNegativeIndex, value < 0 ? -value : 0.0f);
}

void FaceCustomizeManagerImplementation::MarkAvatarCustomizationDirty() {
  // Without an avatar there is nothing to mark; the next one built applies the customisation data
  // itself.
  if (CurrentAvatarInstance) CurrentAvatarInstance->MarkCustomizeDirtyFlag();
}

// ---- control points and sliders -------------------------------------------------------------

namespace {

// Shows the slider with the range its two shapes allow, or hides it without either.
void FitSlider(engine::CanvasSlider* slider, bool positive, bool negative) {
  if (!slider) return;
  // The range covers only directions that have a shape: both give -100 to 100, positive alone 0 to
  // 100, negative alone -100 to 0. With neither, the slider is hidden and keeps its old range.
  if (!positive && !negative) {
    slider->SetShown(false);
    return;
  }
  slider->SetShown(true);
  slider->SetRange(negative ? -100.0f : 0.0f, positive ? 100.0f : 0.0f);
}

}  // namespace

void FaceCustomizeManagerImplementation::OnFaceControlPointSelected(FaceControlPointImplementation* controlPoint) {
  // The previous point is told it lost the selection, except when the same point is selected
  // again, which must not deselect it.
  if (m_currentControlPoint && m_currentControlPoint != controlPoint) m_currentControlPoint->Deselect();
  m_currentControlPoint = controlPoint;
  if (!controlPoint || !host) return;
  controlPoint->m_isSelected = true;
  // The vertical slider takes up as positive and down as negative; the horizontal one takes wide
  // as positive and narrow as negative.
  FitSlider(host->ySlider.get(), Present(controlPoint->blendShapeIndexUp), Present(controlPoint->blendShapeIndexDown));
  FitSlider(host->xSlider.get(), Present(controlPoint->blendShapeIndexWide), Present(controlPoint->blendShapeIndexNarrow));
  // Runs after the ranges are set, so the sliders take the new point's values within its own
  // limits and don't show the last point's values until PostTick.
  UpdateValue();
}

void FaceCustomizeManagerImplementation::DeselectFaceControlPoint() {
  if (host) {
    for (engine::CanvasSlider* slider : {host->xSlider.get(), host->ySlider.get()}) {
      if (slider) slider->SetShown(false);
    }
  }
  if (m_currentControlPoint) m_currentControlPoint->Deselect();
  m_currentControlPoint = nullptr;
}

void FaceCustomizeManagerImplementation::ForgetControlPoint(const FaceControlPointImplementation* controlPoint) {
  // Clears the selection without calling Deselect, and only if this very point holds it; a
  // selection that has moved to another point stays.
  if (m_currentControlPoint == controlPoint) m_currentControlPoint = nullptr;
}

void FaceCustomizeManagerImplementation::UpdateValue() {
  if (!m_currentControlPoint || !host) return;
  // Set without a notice, because onValueChanged leads to SetValueX, which would write the value
  // back and mark the avatar dirty on every frame.
  if (engine::CanvasSlider* x = host->xSlider.get()) x->SetValueWithoutNotify(m_currentControlPoint->GetValueX());
  if (engine::CanvasSlider* y = host->ySlider.get()) y->SetValueWithoutNotify(m_currentControlPoint->GetValueY());
}

void FaceCustomizeManagerImplementation::SetValueX(float value) {
  // Slider notices and text messages both end here, and a value that arrives with no point
  // selected is dropped.
  if (!m_currentControlPoint) return;
  m_currentControlPoint->ApplyValueX(value);
  MarkAvatarCustomizationDirty();
}

void FaceCustomizeManagerImplementation::SetValueY(float value) {
  if (!m_currentControlPoint) return;
  m_currentControlPoint->ApplyValueY(value);
  MarkAvatarCustomizationDirty();
}

void FaceCustomizeManagerImplementation::OnSliderBeginDrag() {
  // The drag begins and ends on the control point itself, so a drag on the slider reaches it
  // through the same calls as a drag on the point. The null stands for a missing pointer event.
  if (m_currentControlPoint) m_currentControlPoint->OnBeginDrag(nullptr);
}

void FaceCustomizeManagerImplementation::OnSliderEndDrag() {
  if (m_currentControlPoint) m_currentControlPoint->OnEndDrag(nullptr);
}

// ---- phases, sides and preview ----------------------------------------------------------------

void FaceCustomizeManagerImplementation::SetEditPhase(const std::string& phase) {
  if (auto parsed = ParseEditPhase(phase)) {
    SetEditPhase(*parsed);
  } else {
    Log::Error("Failed to parse EditPhase value " + phase);
  }
}

void FaceCustomizeManagerImplementation::SetEditPhase(EditPhase phase) {
  // Asking for the current phase does nothing at all, so it doesn't reset the zoom or the avatar's
  // rotation either.
  if (phase == Phase) return;
  // The check precedes the assignment because TraitsOf indexes its table with Phase unchecked, and
  // Tick and PostTick do so every frame.
  if (static_cast<size_t>(phase) >= kPhaseNames.size()) {
    Log::Error(Format("Failed to parse EditPhase value {0}", static_cast<int>(phase)));
    return;
  }
  Log::Info(Format("SetEditPhase {0}", ToString(phase)));
  // Assigned before the calls below, since UpdateControlPointsPanel and SetStatic read Phase and
  // not the argument.
  Phase = phase;
  UpdateControlPointsPanel();
  const EditPhaseTraits& traits = TraitsOf(phase);
  if (!traits.keepsLiveInfo) NativeBridge::LocalAvatarLiveInfo() = nullptr;
  if (!host) return;
  FaceCustomizeManager& shell = *host;
  if (shell.AvatarSceneRoot) shell.AvatarSceneRoot->SetActive(traits.avatarSceneRootShown);
  if (shell.FaceLight) shell.FaceLight->SetActive(traits.faceLightShown);
  if (LuAvatar* avatar = CurrentAvatarInstance.get()) {
    SetStatic(*avatar);
    // Puts the avatar back at its parent's origin and turns it to the identity rotation (glm::quat
    // takes w first), which undoes turns made by panning in an earlier phase.
    avatar->transform().SetLocalPosition(glm::vec3(0.0f));
    avatar->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    avatar->IsLiving = phase != EditPhase::None;
  }
  // Discards pinch zoom from the last phase, so DressupBody starts at the saved framing each time
  // it is entered.
  shell.ZoomFactor = ZoomFactorDefaultValue;
}

void FaceCustomizeManagerImplementation::SetEditSide(const std::string& side) {
  if (auto parsed = ParseEditSide(side)) {
    SetEditSide(*parsed);
  } else {
    Log::Error("Failed to parse SetEditSide value " + side);
  }
}

void FaceCustomizeManagerImplementation::SetEditSide(EditSide side) {
  if (static_cast<size_t>(side) >= kSideNames.size()) {
    Log::Error(Format("Failed to parse SetEditSide value {0}", static_cast<int>(side)));
    return;
  }
  // No early return for an unchanged side: the panel is hidden and shown again, which ends in the
  // same state. The camera picks up the new side in the next CameraStep.
  Side = side;
  UpdateControlPointsPanel();
}

void FaceCustomizeManagerImplementation::UpdateControlPointsPanel() {
  // The last panel is hidden before the next one is chosen, so at most one panel opened here is
  // active. Going from the front to the side of Face hides FaceFrontControlPoints and shows
  // FaceSideControlPoints.
  if (lastActivePanel) lastActivePanel->SetActive(false);
  lastActivePanel = nullptr;
  if (!host) return;
  FaceCustomizeManager& s = *host;
  const bool front = Side == EditSide::Front;
  engine::GameObject* panel = nullptr;
  switch (Phase) {
    case EditPhase::Face: panel = (front ? s.FaceFrontControlPoints : s.FaceSideControlPoints).get(); break;
    case EditPhase::Eye: panel = (front ? s.EyeFrontControlPoints : s.EyeSideControlPoints).get(); break;
    case EditPhase::Nose: panel = (front ? s.NoseFrontControlPoints : s.NoseSideControlPoints).get(); break;
    case EditPhase::Mouth: panel = (front ? s.MouthFrontControlPoints : s.MouthSideControlPoints).get(); break;
    case EditPhase::Eyebrow: panel = (front ? s.EyebrowFrontControlPoints : s.EyebrowSideControlPoints).get(); break;
    // Phases without control points also drop the selection and hide the sliders. Moving between
    // two face phases doesn't pass here and leaves the selection as it is.
    default: DeselectFaceControlPoint(); break;
  }
  if (panel) {
    panel->SetActive(true);
    lastActivePanel = panel;
  }
}

void FaceCustomizeManagerImplementation::SetPreviewModeEnable(const std::string& enable) {
  const std::string lower = Lower(enable);
  // Accepts true and false in any letter case, such as "True"; other text, "1" included, is logged
  // and leaves the mode unchanged.
  if (lower != "true" && lower != "false") {
    Log::Info("SetPreviewModeEnable parse failed " + enable);
    return;
  }
  Log::Info("SetPreviewModeEnable " + enable);
  const bool value = lower == "true";
  if (value == previewMode) return;
  // Stored even when no avatar exists yet, because Rebuild copies it to the avatar it creates. An
  // existing avatar has to apply its data again for the mode to take effect.
  previewMode = value;
  if (LuAvatar* avatar = CurrentAvatarInstance.get()) {
    avatar->PreviewMode = value;
    (void)avatar->ApplyCustomizationData();
  }
}

// ---- the camera and the gestures ------------------------------------------------------------------

void FaceCustomizeManagerImplementation::SetStatic(LuAvatar& avatar) const {
  if (!avatar.animator) return;
  try {
    // The parameter follows the current phase. A failure is logged and not passed on, since
    // CameraStep makes this call every frame and must not be broken off by it.
    avatar.animator->SetBool("Static", TraitsOf(Phase).avatarStatic);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

// Works out a target position, rotation and field of view from the phase, then moves the camera
// part of the way there. Phase and side changes need no transition code of their own, as the
// target simply changes and later frames close the gap.
void FaceCustomizeManagerImplementation::CameraStep() {
  if (!host) return;
  FaceCustomizeManager& s = *host;
  const EditPhaseTraits& traits = TraitsOf(Phase);
  glm::vec3 position{0.0f}, euler{0.0f};
  float fov = 60;
  switch (traits.view) {
    case View::Body:
    case View::BodyWithUpper: position = s.BodyCameraPosition, euler = s.BodyCameraRotation, fov = s.BodyCameraFOV; break;
    case View::Upper: position = s.UpperCameraPosition, euler = s.UpperCameraRotation, fov = s.UpperCameraFOV; break;
    case View::Scene: position = s.SceneCameraPosition, euler = s.SceneCameraRotation, fov = s.SceneCameraFOV; break;
    case View::FaceBySide:
      if (Side == EditSide::Side) {
        position = s.SideCameraPosition, euler = s.SideCameraRotation, fov = s.SideCameraFOV;
      } else {
        position = s.FrontCameraPosition, euler = s.FrontCameraRotation, fov = s.FrontCameraFOV;
      }
      break;
  }
  glm::quat rotation = engine::QuaternionFromEuler(euler);
  const LuAvatar* avatar = CurrentAvatarInstance.get();
  // Height correction read from the curve for the avatar's gender. It dereferences avatar without
  // a test, so both uses below first check that there is one.
  auto lift = [&] {
    const engine::Curve& curve = avatar->Gender == Norbrix::Gender::Male ? s.MaleYOffsetCurve : s.FemaleYOffsetCurve;
    return curve.Evaluate(avatar->height);
  };
  if (traits.view == View::BodyWithUpper) {
    // Maps the zoom range 2 to 4 onto 0 to 1, from the upper framing to the full body. A zoom of 3
    // gives h = 0.5, so the camera sits halfway between the two and gets half the height lift. At
    // 2 the lift is full, as in the upper view, and at 4 it is gone, as in the body view.
    const float h = s.ZoomFactor * 0.5f - 1;
    const float k = std::clamp(h, 0.0f, 1.0f);
    rotation = glm::slerp(engine::QuaternionFromEuler(s.UpperCameraRotation), engine::QuaternionFromEuler(s.BodyCameraRotation), k);
    position = s.UpperCameraPosition + (s.BodyCameraPosition - s.UpperCameraPosition) * k;
    fov = s.UpperCameraFOV + (s.BodyCameraFOV - s.UpperCameraFOV) * k;
    if (avatar) position.y += (1 - h) * lift();
  } else if (traits.heightCorrected && avatar) {
    position.y += lift();
  }

  if (engine::Camera* camera = s.ViewCamera()) {
    // The share of the remaining distance covered in this frame. A speed of 5 at 0.02 s covers a
    // tenth. After a stall of 0.5 s the product is 2.5, and the clamp makes the camera land on the
    // target where it would otherwise overshoot.
    const float t = std::clamp(s.cameraSpeed * static_cast<float>(engine::Time::deltaTime()), 0.0f, 1.0f);
    engine::Transform& transform = camera->gameObject()->transform();
    transform.SetPosition(transform.position() + (position - transform.position()) * t);
    transform.SetRotation(glm::slerp(transform.rotation(), rotation, t));
    camera->fieldOfView += (fov - camera->fieldOfView) * t;
  }
  // Repeated every frame, so an avatar that a rebuild has just put in place gets the current
  // phase's setting without waiting for a phase change.
  if (LuAvatar* shown = CurrentAvatarInstance.get()) SetStatic(*shown);
}

void FaceCustomizeManagerImplementation::PanGesture_Updated() {
  if (!panGesture || panGesture->state() != engine::input::GestureState::Executing) return;
  if (!TraitsOf(Phase).panTurnsAvatar) return;
  if (LuAvatar* avatar = CurrentAvatarInstance.get()) {
    // Turns the avatar about the vertical axis against the sign of the drag: a deltaX of 50
    // rotates by -5.
    avatar->transform().Rotate(glm::vec3(0, 1, 0), panGesture->deltaX() * -0.1f);
  }
}

void FaceCustomizeManagerImplementation::ScaleGesture_Updated() {
  // DressupBody is the only phase with the BodyWithUpper view, the one view that reads ZoomFactor,
  // so pinching has no use elsewhere.
  if (!host || Phase != EditPhase::DressupBody || !scaleGesture) return;
  if (scaleGesture->state() != engine::input::GestureState::Executing) return;
  const float s = scaleGesture->scaleMultiplier();
  if (s == 1) return;
  // Spreading the fingers lowers the factor and moves toward the upper framing: a multiplier of
  // 1.2 at zoom 3 gives 0.8 * 3 = 2.4, and 0.8 gives 3.6. The limits match the range that
  // CameraStep maps to 0 and 1.
  host->ZoomFactor = std::clamp((2 - s) * host->ZoomFactor, 2.0f, 4.0f);
}

// ---- building the avatar -----------------------------------------------------------------------

void FaceCustomizeManagerImplementation::InstantiateAvatar() { (void)InstantiateAvatar(true); }

engine::Task<> FaceCustomizeManagerImplementation::InstantiateAvatar(bool async) {
  // The shared_ptr is handed over so the coroutine can outlive the call. The overload without
  // arguments discards the task, which is why Rebuild handles its own errors.
  return Rebuild(shared_from_this(), async);
}

engine::Task<> FaceCustomizeManagerImplementation::Rebuild(std::shared_ptr<FaceCustomizeManagerImplementation> self,
                                                             bool async) {
  // Holding self keeps the implementation alive but not the editor: Destroy may run while the
  // coroutine is suspended. This is therefore tested after a wait and before the host is used, and
  // a rebuild that finds itself gone ends without a report.
  auto gone = [&self] { return self->isDestroyed || !self->host; };
  // The host hears of each rebuild it asked for once: an error that ends the rebuild before
  // its report is told as a failure.
  bool reported = false;
  auto report = [&reported](bool succeeded) {
    reported = true;
    ReportDataUpdate(succeeded);
  };
  // The data this rebuild was asked for, named with its notice.
  const std::weak_ptr<const Norbrix::AvatarCustomizationData> askedFor = NativeBridge::UserCustomizationData();
  Log::Info(Format("FaceCustomizeManager.InstantiateAvatar {0}", self->GetHashCode()));
  try {
    engine::Task<DefaultAvatarConfig::Ptr> configLoad = DefaultAvatarConfig::GetInstanceAsync();
    DefaultAvatarConfig::Ptr config = co_await configLoad;
    if (!config) {
      report(false);
      co_return;
    }
    std::shared_ptr<Norbrix::AvatarCustomizationData> data = NativeBridge::UserCustomizationData();
    auto download = engine::ContentSystem::DownloadDependenciesAsync(
        Utils::ParseResourcesFromCustomization(data.get(), *config), engine::MergeMode::Union, false);
    co_await download;
    // The status is read before the handle is released. The release in turn comes before the test
    // for a destroyed editor, so the early return doesn't leave the download held.
    const bool downloaded = download.Status() == engine::AsyncOperationStatus::Succeeded;
    if (download.IsValid()) engine::ContentSystem::Release(download);
    if (gone()) co_return;
    if (!downloaded || !data) {
      report(false);
      co_return;
    }
    if (data->gender() != Norbrix::Gender::Female && data->gender() != Norbrix::Gender::Male) {
      // No template of that gender: what is shown stays.
      Log::Error("FaceCustomizeManager: no avatar template of gender " + std::to_string(static_cast<int>(data->gender())));
      report(false);
      co_return;
    }

    bool succeeded = true;
    engine::Ref<LuAvatar> current = self->CurrentAvatarInstance;
    // With the same gender the existing avatar takes the new data in place. A different gender, or
    // no avatar yet, needs an instance of another template.
    if (current && current->Gender == data->gender()) {
      engine::Task<> applying = current->ApplyCustomizationData();
      co_await applying;
    } else {
      engine::AssetReference& templ =
          data->gender() == Norbrix::Gender::Male ? PrepareResources::MaleTemplate() : PrepareResources::FemaleTemplate();
      if (self->AvatarLoadingHandle.IsValid() && !self->AvatarLoadingHandle.IsDone()) {
        // Waits for an instantiation that is still running before starting another, since there is
        // a single handle field. The handle is copied because a different rebuild may reassign the
        // field while this one is suspended.
        auto previous = self->AvatarLoadingHandle;
        co_await previous;
      }
      if (gone()) co_return;
      auto made = templ.InstantiateAsync(self->host->Container.get(), false);
      // Stored before waiting, so that Destroy can release the load and a later rebuild can wait
      // for it.
      self->AvatarLoadingHandle = made;
      if (async) {
        Log::Info(Format("FaceCustomizeManager  await AvatarLoadingHandle.Task {0}", self->GetHashCode()));
      } else {
        // The synchronous path blocks here until loading is done, so the co_await below meets a
        // finished operation.
        made.WaitForCompletion();
      }
      co_await made;
      const bool instantiated = made.Status() == engine::AsyncOperationStatus::Succeeded && made.Result();
      if (gone()) {
        // The editor went away during loading and this instance was never made current, so Destroy
        // couldn't have removed it; it is destroyed here.
        if (instantiated) engine::World::Destroy(made.Result().get());
        Log::Info(Format("FaceCustomizeManager Destroy AvatarLoadingHandle.Result {0}", self->GetHashCode()));
        co_return;
      }
      LuAvatar* avatar = instantiated ? made.Result()->GetComponent<LuAvatar>() : nullptr;
      if (!avatar) {
        // Two kinds of failure are cleaned up differently: an object that was created but has no
        // LuAvatar is destroyed, while a load that gave no object has its handle released.
        if (instantiated) {
          engine::World::Destroy(made.Result().get());
        } else if (made.IsValid()) {
          engine::ContentSystem::Release(made);
        }
        ReportLoaded(false);
        succeeded = false;
      } else {
        FaceCustomizeManager& shell = *self->host;
        // From here edits go to the new avatar's head mesh, even while its customisation is still
        // being applied.
        shell.SMR = avatar->headRenderer;
        avatar->gameObject()->SetName("Avatar");
        avatar->SetEnabled(true);
        // The mode and the handle are set before Wake and before the data is applied, so both
        // steps see them.
        avatar->PreviewMode = self->previewMode;
        avatar->Handle = made;
        avatar->Wake();
        avatar->IsLiving = self->Phase != EditPhase::None;
        // The avatar this one replaces is the one shown once it is instantiated, not the one
        // seen at the start: of overlapping rebuilds each replaces the one before.
        engine::Ref<LuAvatar> replaced = self->CurrentAvatarInstance;
        // Made current before the data is applied, so that phase changes and Destroy act on the
        // new avatar during the wait. The replaced one stays until the data has been applied,
        // which avoids a moment with no avatar on screen.
        self->CurrentAvatarInstance = avatar;
        engine::Ref<LuAvatar> mine = avatar;
        Log::Info(Format("FaceCustomizeManager Avatar ApplyCustomizationData {0}", self->GetHashCode()));
        engine::Task<> applying = avatar->ApplyCustomizationData();
        co_await applying;
        if (gone()) {
          Log::Info(Format("FaceCustomizeManager Destroy CurrentAvatarInstance {0}", self->GetHashCode()));
          // The reference is tested first because Destroy may already have destroyed this avatar
          // as the current one.
          if (mine) engine::World::Destroy(mine->gameObject());
          co_return;
        }
        if (!mine) co_return;  // replaced and destroyed by a later rebuild meanwhile
        Log::Info(Format("FaceCustomizeManager Avatar ApplyCustomizationData finish {0}", self->GetHashCode()));
        ReportLoaded(true);
        // The comparison keeps the rebuild from destroying the avatar it has just finished.
        if (replaced && replaced.get() != mine.get()) engine::World::Destroy(replaced->gameObject());
        mine->transform().SetParent(&self->host->transform(), true);
        Log::Info(Format("FaceCustomizeManager Avatar Loaded {0}", self->GetHashCode()));
      }
    }
    // Reached after both an update in place and a new instance; succeeded is false only when the
    // template produced no avatar.
    report(succeeded);
    if (self->host) {
      // Set before the callback, so a listener on the avatar update can tell which data the
      // rebuild was asked for.
      self->host->RebuiltFor = askedFor;
      self->host->CallOnAvatarUpdate();
    }
  } catch (const std::exception& e) {
    Log::Exception(e);
    // An exception thrown after the report, for example from CallOnAvatarUpdate, is only logged,
    // which keeps the outcome to one report per rebuild.
    if (!reported && !gone()) report(false);
  }
}

}  // namespace Lumo

// Ties field names, as strings, to members of the shell. The strings don't follow a rename of the
// member, so the two are kept in step by hand. The macro stands outside the namespace, hence the
// fully qualified names.
TREVIK_REGISTER_COMPONENT(
    Lumo::FaceCustomizeManager, "Lumo.FaceCustomizeManager",
    .Field("ImplementationTypeName", &Lumo::FaceCustomizeManager::ImplementationTypeName)
    .Field("SMR", &Lumo::FaceCustomizeManager::SMR)
    .Field("CustomizeBlendShapeStartIndex", &Lumo::FaceCustomizeManager::CustomizeBlendShapeStartIndex)
    .Field("xSlider", &Lumo::FaceCustomizeManager::xSlider)
    .Field("ySlider", &Lumo::FaceCustomizeManager::ySlider)
    .Field("FaceFrontControlPoints", &Lumo::FaceCustomizeManager::FaceFrontControlPoints)
    .Field("FaceSideControlPoints", &Lumo::FaceCustomizeManager::FaceSideControlPoints)
    .Field("EyeFrontControlPoints", &Lumo::FaceCustomizeManager::EyeFrontControlPoints)
    .Field("EyeSideControlPoints", &Lumo::FaceCustomizeManager::EyeSideControlPoints)
    .Field("NoseFrontControlPoints", &Lumo::FaceCustomizeManager::NoseFrontControlPoints)
    .Field("NoseSideControlPoints", &Lumo::FaceCustomizeManager::NoseSideControlPoints)
    .Field("MouthFrontControlPoints", &Lumo::FaceCustomizeManager::MouthFrontControlPoints)
    .Field("MouthSideControlPoints", &Lumo::FaceCustomizeManager::MouthSideControlPoints)
    .Field("EyebrowFrontControlPoints", &Lumo::FaceCustomizeManager::EyebrowFrontControlPoints)
    .Field("EyebrowSideControlPoints", &Lumo::FaceCustomizeManager::EyebrowSideControlPoints)
    .Field("BodyCameraPosition", &Lumo::FaceCustomizeManager::BodyCameraPosition)
    .Field("BodyCameraRotation", &Lumo::FaceCustomizeManager::BodyCameraRotation)
    .Field("BodyCameraFOV", &Lumo::FaceCustomizeManager::BodyCameraFOV)
    .Field("UpperCameraPosition", &Lumo::FaceCustomizeManager::UpperCameraPosition)
    .Field("UpperCameraRotation", &Lumo::FaceCustomizeManager::UpperCameraRotation)
    .Field("UpperCameraFOV", &Lumo::FaceCustomizeManager::UpperCameraFOV)
    .Field("FrontCameraPosition", &Lumo::FaceCustomizeManager::FrontCameraPosition)
    .Field("FrontCameraRotation", &Lumo::FaceCustomizeManager::FrontCameraRotation)
    .Field("FrontCameraFOV", &Lumo::FaceCustomizeManager::FrontCameraFOV)
    .Field("SideCameraPosition", &Lumo::FaceCustomizeManager::SideCameraPosition)
    .Field("SideCameraRotation", &Lumo::FaceCustomizeManager::SideCameraRotation)
    .Field("SideCameraFOV", &Lumo::FaceCustomizeManager::SideCameraFOV)
    .Field("SceneCameraPosition", &Lumo::FaceCustomizeManager::SceneCameraPosition)
    .Field("SceneCameraRotation", &Lumo::FaceCustomizeManager::SceneCameraRotation)
    .Field("SceneCameraFOV", &Lumo::FaceCustomizeManager::SceneCameraFOV)
    .Field("FemaleYOffsetCurve", &Lumo::FaceCustomizeManager::FemaleYOffsetCurve)
    .Field("MaleYOffsetCurve", &Lumo::FaceCustomizeManager::MaleYOffsetCurve)
    .Field("cameraSpeed", &Lumo::FaceCustomizeManager::cameraSpeed)
    .Field("controlPointDraggingSpeed", &Lumo::FaceCustomizeManager::controlPointDraggingSpeed)
    .Field("MainCamera", &Lumo::FaceCustomizeManager::MainCamera)
    .Field("panGestureThreshold", &Lumo::FaceCustomizeManager::panGestureThreshold)
    .Field("Container", &Lumo::FaceCustomizeManager::Container)
    .Field("AvatarSceneRoot", &Lumo::FaceCustomizeManager::AvatarSceneRoot)
    .Field("AvatarScenePreviewContainer", &Lumo::FaceCustomizeManager::AvatarScenePreviewContainer)
    .Field("AvatarSceneContainer", &Lumo::FaceCustomizeManager::AvatarSceneContainer)
    .Field("FaceLight", &Lumo::FaceCustomizeManager::FaceLight)
    .Field("ZoomSpeed", &Lumo::FaceCustomizeManager::ZoomSpeed)
    .Field("ZoomFactor", &Lumo::FaceCustomizeManager::ZoomFactor));
