#pragma once
// The stand-alone face editor tool scene: work on the face editor without the host app's own
// screens. The tool makes sure there is customisation data to edit, renders its preview
// cameras into one shared picture, loads the editor's scene "AvatarCustomize_v2" on top of
// its own and offers buttons for the edit phase, the edit side, the avatar's height and a skin
// colour picker. A panel of save slots lists face presets stored as files, each slot a folder
// "{persistent data}/FacePresets/slot_{index}" with "data.bytes" (the serialised
// customisation) and "image.png" (the face camera's picture).
//
// The buttons reach the tool by messages to its object: "SetEditPhase" and "SetEditSide"
// (a decimal number), "SetHeight" (a number), "SwitchSkinColorPicker", and "SaveToSlot" and
// "LoadSlot" with the slot entry's object as the argument. The panel's buttons send
// "OpenSave" and "OpenLoad" to the panel.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshModel.h"
#include "engine/render/RenderTexture.h"

namespace Lumo {

// One entry of the slot list.
class FacePresetSaveSlot : public engine::Component {
 public:
  enum class Mode : int32_t { Save = 0, Load = 1 };

  Mode SlotMode = Mode::Save;
  engine::Ref<engine::CanvasRawImage> PreviewImage;
  engine::Ref<engine::CanvasText> SaveName;
  int32_t saveSlotIndex = 0;

  // "{persistent data}/FacePresets/slot_{saveSlotIndex}".
  std::string GetSaveDir() const;
  bool IsSaveExist() const;
  std::string GetImagePath() const;
  // The entry shows nothing of its save: without effect.
  void LoadSaveSlot() {}
};

// The list of save slots, shown in a save or a load mode.
class SaveSlotPanel : public engine::Component {
 public:
  // The parent of the entries.
  engine::Ref<engine::GameObject> Content;
  // The entry every one is copied from.
  engine::Ref<FacePresetSaveSlot> SaveSlotTemplate;
  FacePresetSaveSlot::Mode Mode = FacePresetSaveSlot::Mode::Load;

  SaveSlotPanel();
  void OpenSave();
  void OpenLoad();
  // One entry per slot from 0 up to and including the first free one.
  void CreateSlots();
  // Destroys every entry (at the end of the frame).
  void ClearSlots();

  // Shown: the list is built and follows the tool's saves; a load hides the panel.
  void OnEnable() override;
  // Hidden: the list is cleared and the tool no longer followed.
  void OnDisable() override;

 private:
  engine::Connection saved_, loaded_;
};

class FaceCustomizeTool : public engine::Component {
 public:
  static constexpr const char* kEditorScene = "AvatarCustomize_v2";
  static constexpr uint32_t kFirstPickerColor = 0xFFFFA57E;

  // The most recently created tool, or null once it is gone.
  static FaceCustomizeTool* Instance();

  engine::Ref<engine::Camera> FaceCamera, BodyCamera, FemaleAvatarCamera, MaleAvatarCamera, EyeCamera, NoseCamera,
      MouthCamera;
  engine::Event<> FacePresetSaved, FacePresetLoaded;
  engine::Ref<engine::CanvasColourPicker> colorPicker;
  // Shows the chosen skin colour.
  engine::Ref<engine::CanvasImage> skinColorImage;
  // Not read by the tool.
  engine::Ref<engine::CanvasToggle> ShowHairToggle;
  engine::Ref<engine::SkinnedModel> FacelessSMR;
  std::vector<int> FacelessBSIndices;

  FaceCustomizeTool();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The editor starts its edit anew (taking the face as it is now), then changes the phase.
  void SetEditPhase(int32_t phase);
  void SetEditSide(int32_t side);
  void SetHeight(float height);
  void SwitchSkinColorPicker();
  // Writes the user's data and the face camera's picture into the slot's folder and raises
  // FacePresetSaved; false (logged) when the data could not be written, the folders the save
  // made taken back.
  bool SaveToSlot(const FacePresetSaveSlot& slot);
  // Makes the slot's data the user's data, tells the editor and raises FacePresetLoaded;
  // false (logged, nothing changed) when the file is missing, empty or is not customisation
  // data.
  bool LoadSlot(const FacePresetSaveSlot& slot);

  // The picture every camera renders into.
  engine::RenderTexture* renderTexture() const { return renderTexture_.get(); }

 private:
  std::vector<engine::Camera*> Cameras() const;

  std::unique_ptr<engine::RenderTexture> renderTexture_;
};

// A tool of the customisation scene without a role in the running system.
class AvatarCustomizeClientSimulate : public engine::Component {};

}  // namespace Lumo
