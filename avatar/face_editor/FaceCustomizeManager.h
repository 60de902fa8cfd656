#pragma once
// The face editor of the avatar-customisation scene. It shows the local user's avatar, moves
// the main camera between fixed views chosen by an edit phase, turns the avatar with a pan
// and zooms the whole-body view with a pinch, and lets the user change the face by dragging
// control points (FaceControlPoint.h) or moving two sliders. Every change goes at once into
// the user's customisation data and onto the head mesh, and is recorded for undo and redo;
// the host is told both stack depths after every change.
//
// Host messages to the editor's object, each with one text: "StartEditFace", "RevertFaceEdit",
// "EndEditFace" ("Apply" or "Cancel"), "UndoFaceEdit", "RedoFaceEdit", "SetPreviewModeEnable",
// "SetEditPhase", "SetEditSide", "OnSliderBeginDrag", "OnSliderEndDrag", "SetValueX",
// "SetValueY". The sliders' drag and value notices reach the last four by themselves.
//
// A face value v in -100..100 lives in a pair of head blend shapes: the positive shape weighs
// max(v, 0), the negative one -v below 0 and 0 otherwise. An index is present only when it is
// above CustomizeBlendShapeStartIndex.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "avatar/component/LifeCycle.h"
#include "avatar/component/LuAvatar.h"
#include "engine/anim/Curve.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/content/AsyncOperationHandle.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshModel.h"
#include "engine/routine/Task.h"

namespace Lumo {

enum class EditPhase : int32_t {
  None = 0,
  DressupBody = 1,
  DressupUpper = 2,
  Face = 3,
  Eye = 4,
  Nose = 5,
  Mouth = 6,
  Eyebrow = 7,
  PhotoBody = 8,
  PhotoUpper = 9,
  Scene = 10,
};

enum class EditSide : int32_t { Front = 0, Side = 1 };

// The member's name ("None" ... "Scene", "Front", "Side").
const char* ToString(EditPhase phase);
const char* ToString(EditSide side);
// A member name (exact case) or the decimal number of a member; none for anything else.
std::optional<EditPhase> ParseEditPhase(const std::string& text);
std::optional<EditSide> ParseEditSide(const std::string& text);

// What each phase shows and does.
struct EditPhaseTraits {
  enum class View { Body, BodyWithUpper, Upper, FaceBySide, Scene };
  View view;
  bool avatarSceneRootShown;
  bool faceLightShown;
  bool avatarStatic;  // the state machine's "Static"
  bool panTurnsAvatar;
  bool heightCorrected;  // the view is lifted by the avatar's height curve
  bool keepsLiveInfo;
};
const EditPhaseTraits& TraitsOf(EditPhase phase);

// Absolute blend-shape indices of the head mesh.
struct BlendShapePair {
  int32_t BlendShapeNegativeIndex = -1;
  int32_t BlendShapePositiveIndex = -1;
  bool operator==(const BlendShapePair&) const = default;
};

struct BlendShapePairValue {
  BlendShapePair Pair;
  float ValueBefore = 0;
  float ValueAfter = 0;
};

class AvatarCustomizeAction {
 public:
  virtual ~AvatarCustomizeAction() = default;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

// One edit: the pairs it changed, in the order the control point produced them. The editor
// applies the values itself, so Undo and Redo do nothing.
class FaceEditAction : public AvatarCustomizeAction {
 public:
  std::vector<BlendShapePairValue> BlendShapePairValues;
  void Undo() override {}
  void Redo() override {}
};

class FaceControlPointImplementation;

// The operations of the editor, in slot order after the life cycle.
class IFaceCustomizeManager : public ILifeCycle {
 public:
  virtual void StartEditFace() = 0;
  virtual void RevertFaceEdit() = 0;
  virtual void EndEditFace(const std::string& apply) = 0;
  virtual void UndoFaceEdit() = 0;
  virtual void RedoFaceEdit() = 0;
  virtual void SetPreviewModeEnable(const std::string& enable) = 0;
  virtual void SetEditPhase(const std::string& phase) = 0;
  virtual void SetEditSide(const std::string& side) = 0;
  virtual void OnSliderBeginDrag() = 0;
  virtual void OnSliderEndDrag() = 0;
  virtual void SetValueX(float value) = 0;
  virtual void SetValueY(float value) = 0;
};

class FaceCustomizeManager : public Shell<IFaceCustomizeManager> {
 public:
  FaceCustomizeManager();
  // The most recently created editor, or null once it is gone.
  static FaceCustomizeManager* Instance();

  // The head being edited: the shown avatar's head once one is instantiated.
  engine::Ref<engine::SkinnedModel> SMR;
  // The head's blend shape of face value 0.
  int32_t CustomizeBlendShapeStartIndex = 57;
  engine::Ref<engine::CanvasSlider> xSlider, ySlider;
  engine::Ref<engine::GameObject> FaceFrontControlPoints, FaceSideControlPoints;
  engine::Ref<engine::GameObject> EyeFrontControlPoints, EyeSideControlPoints;
  engine::Ref<engine::GameObject> NoseFrontControlPoints, NoseSideControlPoints;
  engine::Ref<engine::GameObject> MouthFrontControlPoints, MouthSideControlPoints;
  engine::Ref<engine::GameObject> EyebrowFrontControlPoints, EyebrowSideControlPoints;
  // The camera views: position, Euler angles (degrees), vertical field of view (degrees).
  glm::vec3 BodyCameraPosition{0.0f}, BodyCameraRotation{0.0f};
  float BodyCameraFOV = 60;
  glm::vec3 UpperCameraPosition{0.0f}, UpperCameraRotation{0.0f};
  float UpperCameraFOV = 60;
  glm::vec3 FrontCameraPosition{0.0f}, FrontCameraRotation{0.0f};
  float FrontCameraFOV = 60;
  glm::vec3 SideCameraPosition{0.0f}, SideCameraRotation{0.0f};
  float SideCameraFOV = 60;
  glm::vec3 SceneCameraPosition{0.0f}, SceneCameraRotation{0.0f};
  float SceneCameraFOV = 60;
  // From the avatar's height to the camera's lift.
  engine::Curve FemaleYOffsetCurve, MaleYOffsetCurve;
  float cameraSpeed = 5;
  float controlPointDraggingSpeed = 200;
  // Without one the scene's main camera.
  engine::Ref<engine::Camera> MainCamera;
  float panGestureThreshold = 0.1f;
  // Where a new avatar is instantiated.
  engine::Ref<engine::GameObject> Container;
  engine::Ref<engine::GameObject> AvatarSceneRoot;
  engine::Ref<engine::GameObject> AvatarScenePreviewContainer, AvatarSceneContainer;  // not read
  engine::Ref<engine::GameObject> FaceLight;                                           // optional
  // Raised when an avatar rebuild finishes. RebuiltFor is then the user's data object that was
  // current when that rebuild was asked for: a listener that asked for a rebuild of its own
  // data tells that rebuild's notice from those of rebuilds asked for before.
  engine::Event<> OnAvatarUpdate;
  std::weak_ptr<const Norbrix::AvatarCustomizationData> RebuiltFor;
  float ZoomSpeed = 1;
  // The pinch zoom of the body view, 2..4.
  float ZoomFactor = 4;

  void CallOnAvatarUpdate() { OnAvatarUpdate.Raise(); }
  // The camera these views move.
  engine::Camera* ViewCamera() const;

  void Wake() override;
  void StartEditFace() override { Impl().StartEditFace(); }
  void RevertFaceEdit() override { Impl().RevertFaceEdit(); }
  void EndEditFace(const std::string& apply) override { Impl().EndEditFace(apply); }
  void UndoFaceEdit() override { Impl().UndoFaceEdit(); }
  void RedoFaceEdit() override { Impl().RedoFaceEdit(); }
  void SetPreviewModeEnable(const std::string& enable) override { Impl().SetPreviewModeEnable(enable); }
  void SetEditPhase(const std::string& phase) override { Impl().SetEditPhase(phase); }
  void SetEditSide(const std::string& side) override { Impl().SetEditSide(side); }
  void OnSliderBeginDrag() override { Impl().OnSliderBeginDrag(); }
  void OnSliderEndDrag() override { Impl().OnSliderEndDrag(); }
  void SetValueX(float value) override { Impl().SetValueX(value); }
  void SetValueY(float value) override { Impl().SetValueY(value); }

 protected:
  std::shared_ptr<IFaceCustomizeManager> CreateImplementation() override;
};

class FaceCustomizeManagerImplementation : public IFaceCustomizeManager,
                                           public std::enable_shared_from_this<FaceCustomizeManagerImplementation> {
 public:
  explicit FaceCustomizeManagerImplementation(FaceCustomizeManager* shell);
  ~FaceCustomizeManagerImplementation() override;
  // The most recently created editor implementation, or null once it is gone.
  static FaceCustomizeManagerImplementation* Instance();

  engine::Ref<FaceCustomizeManager> host;
  EditPhase Phase = EditPhase::None;
  EditSide Side = EditSide::Front;
  FaceControlPointImplementation* m_currentControlPoint = nullptr;
  engine::Ref<engine::GameObject> lastActivePanel;
  std::vector<float> cachedFace;
  std::unique_ptr<engine::input::PanGestureRecognizer> panGesture;
  std::unique_ptr<engine::input::PinchGestureRecognizer> scaleGesture;
  engine::Ref<LuAvatar> CurrentAvatarInstance;
  engine::AsyncOperationHandle<engine::Ref<engine::GameObject>> AvatarLoadingHandle;
  bool previewMode = false;
  bool isDestroyed = false;
  float ZoomFactorDefaultValue = 4;
  std::vector<std::shared_ptr<FaceEditAction>> undoActionStack, redoActionStack;

  // ---- life cycle
  void Wake() override;
  engine::Routine Begin() override;
  void Destroy() override;
  void Tick() override;
  // The sliders' values, then the camera step.
  void PostTick() override;

  // ---- operations
  void StartEditFace() override;
  void RevertFaceEdit() override;
  void EndEditFace(const std::string& apply) override;
  void UndoFaceEdit() override;
  void RedoFaceEdit() override;
  void SetPreviewModeEnable(const std::string& enable) override;
  void SetEditPhase(const std::string& phase) override;
  void SetEditSide(const std::string& side) override;
  void OnSliderBeginDrag() override;
  void OnSliderEndDrag() override;
  void SetValueX(float value) override;
  void SetValueY(float value) override;

  void SetEditPhase(EditPhase phase);
  void SetEditSide(EditSide side);

  // ---- what control points call
  void OnFaceControlPointSelected(FaceControlPointImplementation* controlPoint);
  void DeselectFaceControlPoint();
  // The one writer of face values while editing (no clamping here).
  void SetFaceEditValue(const BlendShapePair& pair, float value);
  void RecordFaceEditAction(std::shared_ptr<FaceEditAction> action);
  // A control point going away stops being the selected one.
  void ForgetControlPoint(const FaceControlPointImplementation* controlPoint);

  // Rebuilds the shown avatar from the user's data.
  engine::Task<> InstantiateAvatar(bool async);
  // The same, started without waiting (the handler of the host's data notices).
  void InstantiateAvatar();
  void MarkAvatarCustomizationDirty();
  // The instance id of the editor's object, or -1 without it.
  int GetHashCode() const;

  // The present index test of BlendShapePair.
  bool Present(int32_t index) const;

 private:
  void UpdateValue();
  void UpdateControlPointsPanel();
  void ReportDepths();
  void ApplyEntries(const FaceEditAction& action, bool before);
  void CameraStep();
  void PanGesture_Updated();
  void ScaleGesture_Updated();
  void SetStatic(LuAvatar& avatar) const;
  void Unregister();
  static engine::Task<> Rebuild(std::shared_ptr<FaceCustomizeManagerImplementation> self, bool async);

  std::vector<engine::Connection> connections_;
};

}  // namespace Lumo
