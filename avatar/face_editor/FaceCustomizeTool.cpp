/*
 * Runs a stand-alone scene for the face editor and keeps face presets in slot folders on disk.
 * Messages from the buttons are checked here, then passed to the editor, to the shown avatar or to
 * the slot functions. The user's customisation data, held by NativeBridge, is the shared state: a
 * save serialises it, a load replaces it and then sends the update notice. The slot panel learns
 * of finished saves and loads through the tool's two events, which it follows only while enabled.
 * Awake has to run first, because it supplies the data, the shared picture and the editor's scene.
 */
#include "avatar/face_editor/FaceCustomizeTool.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <type_traits>

#include "avatar/component/LuAvatar.h"
#include "avatar/component/TemplateFields.h"
#include "avatar/face_editor/FaceCustomizeManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Format.h"
#include "host/GameUtils.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using engine::Log;
using engine::text::Format;
namespace fs = std::filesystem;

// The order follows the values of FacePresetSaveSlot::Mode, Save 0 and Load 1. The slot and the
// panel both register their mode with this table.
constexpr std::string_view kModeNames[] = {"Save", "Load"};

// A function-local static, built on first use, so it does not depend on the order in which globals
// are initialised. Awake sets it and OnDestroy clears it.
engine::Ref<FaceCustomizeTool>& ToolInstance() {
  static engine::Ref<FaceCustomizeTool> instance;
  return instance;
}

// Takes the text only when all of it is one number: "3" gives 3, while "", "3x", " 3" and "+3"
// give none, as does a value outside the range of T. The decimal sign is a point whatever the
// locale.
template <class T>
std::optional<T> Number(const std::string& text) {
  T value{};
  auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || at != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars also reads "inf" and "nan", which must not get through as a height.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Writes the file through a temporary one beside it, on the storage device before it takes
// the file's name, so that a slot never holds half a file or an empty one.
bool WriteReplacing(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // The temporary file stays in the target's folder, as in "data.bytes.tmp", because a rename can
  // replace a file in one step only within one file system.
  const fs::path temporary = path.string() + ".tmp";
  std::error_code ec;
  if (!engine::WriteAllBytes(temporary.string(), bytes, true)) {
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

// None means that the file could not be opened or read. An empty file gives an empty vector
// instead, and LoadSlot relies on the difference to report the two cases apart.
std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Looks the avatar up anew on each call, since the editor replaces it on a rebuild and a kept
// pointer would go stale. Null when there is none, so callers test the result.
LuAvatar* ShownAvatar() { return engine::World::FindObjectOfType<LuAvatar>(); }

// What a slot's "data.bytes" holds: the data's wire form. Data of nothing but defaults (the
// tool's own start) has an empty one, and an empty file is what a load refuses as cut short:
// such data is written with its gender given at its default, which every reader takes as
// the default, so that the slot loads back.
Norbrix::Bytes SlotBytes(const Norbrix::AvatarCustomizationData& data) {
  Norbrix::Bytes bytes = Norbrix::SerializeForWire(data);
  if (bytes.empty()) {
    constexpr int kGender = Norbrix::AvatarCustomizationData::kGenderFieldNumber;
    // A varint tag is the field number shifted left by three, with wire type 0 in the low bits.
    // One byte carries seven bits of it: number 15 gives 120 and fits, while 16 gives 128 and
    // would need a second byte.
    static_assert(kGender > 0 && kGender < 16, "a one-byte varint tag");
    // The tag byte, then the value 0.
    bytes = {static_cast<uint8_t>(kGender << 3), 0};
  }
  return bytes;
}

// The outermost folder of `folder` that is known not to exist yet (empty when it does): what
// making it creates.
fs::path FirstMissing(const fs::path& folder) {
  // Walks from the innermost folder outwards and remembers the last one not found. With neither
  // "FacePresets" nor "slot_2" there, the result is "FacePresets"; with only "slot_2" missing, it
  // is "slot_2". A path whose state cannot be read ends the walk, so it is not reported as
  // missing.
  std::error_code ec;
  fs::path missing;
  for (fs::path p = folder; !p.empty() && fs::symlink_status(p, ec).type() == fs::file_type::not_found;
       p = p.parent_path()) {
    missing = p;
    // A root is its own parent, so without this test a missing root would loop for ever.
    if (p == p.parent_path()) break;
  }
  return missing;
}

}  // namespace

// ---- a slot ----------------------------------------------------------------------------------

std::string FacePresetSaveSlot::GetSaveDir() const {
  return Format("{0}/FacePresets/slot_{1}", engine::Settings::application().persistentDataPath, saveSlotIndex);
}

// The folder alone decides, not the files in it. An error while asking counts as no save.
bool FacePresetSaveSlot::IsSaveExist() const {
  std::error_code ec;
  return fs::is_directory(GetSaveDir(), ec);
}

std::string FacePresetSaveSlot::GetImagePath() const { return GetSaveDir() + "/image.png"; }

// ---- the panel -------------------------------------------------------------------------------

SaveSlotPanel::SaveSlotPanel() {
  RegisterMessage("OpenSave", [this] { OpenSave(); });
  RegisterMessage("OpenLoad", [this] { OpenLoad(); });
}

void SaveSlotPanel::OpenSave() {
  // Set before the activation, because OnEnable builds the list and CreateSlots copies Mode into
  // each entry.
  Mode = FacePresetSaveSlot::Mode::Save;
  gameObject()->SetActive(true);
}

void SaveSlotPanel::OpenLoad() {
  Mode = FacePresetSaveSlot::Mode::Load;
  gameObject()->SetActive(true);
}

// The list ends at the first index without a folder: with slots 0 and 1 saved it shows 0, 1 and
// the free 2. Slots must therefore be filled without gaps, as a folder beyond a missing index is
// not reached.
void SaveSlotPanel::CreateSlots() {
  if (!Content || !SaveSlotTemplate) {
    Log::Error("SaveSlotPanel: the panel has no content or no slot template");
    return;
  }
  for (int32_t i = 0;; ++i) {
    engine::GameObject* entry = engine::Instantiate(SaveSlotTemplate->gameObject(), Content.get());
    entry->SetActive(true);
    auto* slot = entry->GetComponent<FacePresetSaveSlot>();
    // The index comes before the calls below, because IsSaveExist builds the folder's path from
    // it.
    slot->saveSlotIndex = i;
    slot->SlotMode = Mode;
    slot->LoadSaveSlot();
    // Tested after the entry is made, so that the free slot is listed too and a save has somewhere
    // new to go.
    if (!slot->IsSaveExist()) break;
  }
}

void SaveSlotPanel::ClearSlots() {
  if (!Content) return;
  // Destruction waits for the end of the frame, so the child list can be walked here. It also
  // means that old entries are still present when a rebuild adds the new ones in the same frame.
  for (const auto& child : Content->children()) engine::World::Destroy(child.get());
}

// The list is built even without a tool; it then simply follows no saves or loads.
void SaveSlotPanel::OnEnable() {
  CreateSlots();
  FaceCustomizeTool* tool = FaceCustomizeTool::Instance();
  if (!tool) return;
  // A save into the free slot uses it up, so the list is rebuilt to offer the next one: after
  // saving slot 2 it ends at 3.
  saved_ = tool->FacePresetSaved.Connect([this] {
    ClearSlots();
    CreateSlots();
  });
  loaded_ = tool->FacePresetLoaded.Connect([this] { gameObject()->SetActive(false); });
}

// The handlers capture this panel, so they are disconnected here; otherwise a hidden panel would
// go on building entries at each save.
void SaveSlotPanel::OnDisable() {
  ClearSlots();
  saved_.Disconnect();
  loaded_.Disconnect();
}

// ---- the tool --------------------------------------------------------------------------------

FaceCustomizeTool* FaceCustomizeTool::Instance() { return ToolInstance().get(); }

FaceCustomizeTool::FaceCustomizeTool() {
  // Only a decimal number is taken here, although the editor itself also knows phase names: "3"
  // goes on, "Face" is logged and dropped. Whether the number is a phase is left to the editor's
  // own parser.
  RegisterMessage("SetEditPhase", [this](const std::string& text) {
    if (auto phase = Number<int32_t>(text)) {
      SetEditPhase(*phase);
    } else {
      Log::Error("FaceCustomizeTool: not a phase number: " + text);
    }
  });
  RegisterMessage("SetEditSide", [this](const std::string& text) {
    if (auto side = Number<int32_t>(text)) {
      SetEditSide(*side);
    } else {
      Log::Error("FaceCustomizeTool: not a side number: " + text);
    }
  });
  RegisterMessage("SetHeight", [this](const std::string& text) {
    if (auto height = Number<float>(text)) {
      SetHeight(*height);
    } else {
      Log::Error("FaceCustomizeTool: not a height: " + text);
    }
  });
  RegisterMessage("SwitchSkinColorPicker", [this] { SwitchSkinColorPicker(); });
  // Null both for a missing object and for one without a slot component, so the two handlers below
  // need a single test.
  auto slotOf = [](engine::GameObject* entry) { return entry ? entry->GetComponent<FacePresetSaveSlot>() : nullptr; };
  RegisterObjectMessage("SaveToSlot", [this, slotOf](engine::GameObject* entry) {
    if (const FacePresetSaveSlot* slot = slotOf(entry)) {
      SaveToSlot(*slot);
    } else {
      Log::Error("FaceCustomizeTool: SaveToSlot needs a slot entry");
    }
  });
  RegisterObjectMessage("LoadSlot", [this, slotOf](engine::GameObject* entry) {
    if (const FacePresetSaveSlot* slot = slotOf(entry)) {
      LoadSlot(*slot);
    } else {
      Log::Error("FaceCustomizeTool: LoadSlot needs a slot entry");
    }
  });
}

// Unassigned cameras appear as null, and callers skip them. Awake and OnDestroy share this list,
// so a camera added here is both attached and detached.
std::vector<engine::Camera*> FaceCustomizeTool::Cameras() const {
  return {FaceCamera.get(), EyeCamera.get(), NoseCamera.get(), MouthCamera.get(),
          BodyCamera.get(), FemaleAvatarCamera.get(), MaleAvatarCamera.get()};
}

void FaceCustomizeTool::Awake() {
  ToolInstance() = this;
  // Data that is already there is kept. This comes before the editor's scene is requested, so that
  // the editor has something to edit.
  if (!NativeBridge::UserCustomizationData()) {
    NativeBridge::UserCustomizationData() = std::make_shared<Norbrix::AvatarCustomizationData>();
  }
  engine::RenderTextureDescriptor descriptor(1024, 1024, engine::RenderTextureFormat::ARGB32, 24);
  descriptor.sRGB = true;
  renderTexture_ = std::make_unique<engine::RenderTexture>(descriptor);
  for (engine::Camera* camera : Cameras()) {
    if (camera) camera->targetTexture = renderTexture_.get();
  }
  NativeBridge::LoadScene(kEditorScene, engine::LoadSceneMode::Additive);
}

void FaceCustomizeTool::Start() {
  if (colorPicker) colorPicker->colour = GameUtils::ParseColor(kFirstPickerColor);
}

// Polls the picker each frame while it is shown. The colour goes to the avatar, not straight into
// the user's data, and the call is repeated for as long as the two differ.
void FaceCustomizeTool::Update() {
  if (!colorPicker || !colorPicker->shown()) return;
  auto user = NativeBridge::UserCustomizationData();
  const glm::vec4 colour = colorPicker->colour;
  // Compared in the packed integer form that the data holds, so differences too small to change
  // the packed value do not count as a new colour.
  if (user && GameUtils::ColorToUint(colour) == user->skincolor()) return;
  if (LuAvatar* avatar = ShownAvatar()) {
    // A failure is logged and goes no further, so the rest of the frame's update still runs and
    // the image shows the chosen colour.
    try {
      avatar->SetSkinColor(colour);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  if (skinColorImage) skinColorImage->color = colour;
}

void FaceCustomizeTool::OnDestroy() {
  for (engine::Camera* camera : Cameras()) {
    // Cameras are detached before the texture is freed, or they would be left with a target that
    // is gone. One that has since been given another target keeps it.
    if (camera && camera->targetTexture == renderTexture_.get()) camera->targetTexture = nullptr;
  }
  renderTexture_.reset();
  // A tool created later may have taken the place already, and then it stays registered.
  if (ToolInstance().get() == this) ToolInstance() = nullptr;
}

void FaceCustomizeTool::SetEditPhase(int32_t phase) {
  FaceCustomizeManager* editor = FaceCustomizeManager::Instance();
  if (!editor) {
    Log::Error("FaceCustomizeTool: there is no face editor");
    return;
  }
  editor->StartEditFace();
  // The editor's operation takes text, so the number is turned back into decimal: 3 becomes "3",
  // which it reads as Face.
  editor->SetEditPhase(std::to_string(phase));
}

// Unlike a phase change, this does not call StartEditFace, so the edit in progress is not begun
// anew.
void FaceCustomizeTool::SetEditSide(int32_t side) {
  FaceCustomizeManager* editor = FaceCustomizeManager::Instance();
  if (!editor) {
    Log::Error("FaceCustomizeTool: there is no face editor");
    return;
  }
  editor->SetEditSide(std::to_string(side));
}

// Does nothing when no avatar is shown. The range is not checked here.
void FaceCustomizeTool::SetHeight(float height) {
  if (LuAvatar* avatar = ShownAvatar()) avatar->SetHeight(height);
}

void FaceCustomizeTool::SwitchSkinColorPicker() {
  if (colorPicker) colorPicker->SetShown(!colorPicker->shown());
}

// The data is written first and decides the result; the picture is an extra whose failure is only
// logged.
bool FaceCustomizeTool::SaveToSlot(const FacePresetSaveSlot& slot) {
  const fs::path folder = slot.GetSaveDir();
  auto user = NativeBridge::UserCustomizationData();
  if (!user) {
    Log::Error("SaveToSlot: there is no customisation data to save");
    return false;
  }
  // A save into a new slot that fails takes back the folders it made: a folder left behind
  // would list as a used slot that cannot load.
  const fs::path created = FirstMissing(folder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !WriteReplacing(folder / "data.bytes", SlotBytes(*user))) {
    Log::Error("SaveToSlot: could not write " + (folder / "data.bytes").string());
    if (!created.empty()) fs::remove_all(created, ec);
    return false;
  }
  if (FaceCamera && renderTexture_) {
    // The cameras share one texture, so it may hold another camera's view. Rendering the face
    // camera right before the read puts its picture there.
    FaceCamera->Render();
    engine::Texture2D picture(renderTexture_->width(), renderTexture_->height());
    picture.ReadPixels(*renderTexture_, 0, 0, 0, 0);
    picture.Apply();
    if (!WriteReplacing(slot.GetImagePath(), picture.EncodeToPNG())) Log::Error("SaveToSlot: could not write " + slot.GetImagePath());
  } else {
    Log::Error("SaveToSlot: there is no face camera; the slot keeps no picture");
  }
  // Raised once the files are written, because the panel's handler looks at the folders again to
  // rebuild its list.
  FacePresetSaved.Raise();
  return true;
}

bool FaceCustomizeTool::LoadSlot(const FacePresetSaveSlot& slot) {
  const std::string path = slot.GetSaveDir() + "/data.bytes";
  std::optional<std::vector<uint8_t>> bytes = ReadBytes(path);
  if (!bytes) {
    Log::Error("LoadSlot: could not read " + path);
    return false;
  }
  // Empty bytes would parse as an empty customisation (no skin colour, nothing worn) and
  // replace the user's data: an empty file is refused as a truncated one is.
  if (bytes->empty()) {
    Log::Error("LoadSlot: " + path + " holds no customisation data: the file is empty");
    return false;
  }
  // Parsed into a new object, so that bytes which fail to parse leave the user's current data
  // untouched.
  std::shared_ptr<Norbrix::AvatarCustomizationData> data;
  try {
    data = std::make_shared<Norbrix::AvatarCustomizationData>(Norbrix::Parse<Norbrix::AvatarCustomizationData>(*bytes));
  } catch (const Norbrix::ParseError& e) {
    Log::Error("LoadSlot: " + path + " holds no customisation data: " + e.what());
    return false;
  }
  // The new data has to be in place before the notice, since the editor answers it by rebuilding
  // the avatar from the user's data. The pointer is exchanged rather than the contents, so whoever
  // still holds the old object keeps the old values.
  NativeBridge::UserCustomizationData() = std::move(data);
  NativeBridge::NotifyCustomizationDataUpdate();
  FacePresetLoaded.Raise();
  return true;
}

}  // namespace Lumo

// The registrations stand outside the namespace, hence the full names. They must stay in this
// source file, because kModeNames is local to it.
TREVIK_REGISTER_COMPONENT(Lumo::FacePresetSaveSlot, "Lumo.FacePresetSaveSlot",
                          .With(Lumo::fields::Enum("SlotMode", &Lumo::FacePresetSaveSlot::SlotMode, Lumo::kModeNames))
                          .Field("PreviewImage", &Lumo::FacePresetSaveSlot::PreviewImage)
                          .Field("SaveName", &Lumo::FacePresetSaveSlot::SaveName)
                          .Field("saveSlotIndex", &Lumo::FacePresetSaveSlot::saveSlotIndex));

TREVIK_REGISTER_COMPONENT(Lumo::SaveSlotPanel, "Lumo.SaveSlotPanel",
                          .Field("Content", &Lumo::SaveSlotPanel::Content)
                          .Field("SaveSlotTemplate", &Lumo::SaveSlotPanel::SaveSlotTemplate)
                          .With(Lumo::fields::Enum("Mode", &Lumo::SaveSlotPanel::Mode, Lumo::kModeNames)));

// Only the assignable references and the index list are registered; the shared texture is made in
// Awake and the two events get their listeners at run time.
TREVIK_REGISTER_COMPONENT(Lumo::FaceCustomizeTool, "Lumo.FaceCustomizeTool",
                          .Field("FaceCamera", &Lumo::FaceCustomizeTool::FaceCamera)
                          .Field("BodyCamera", &Lumo::FaceCustomizeTool::BodyCamera)
                          .Field("FemaleAvatarCamera", &Lumo::FaceCustomizeTool::FemaleAvatarCamera)
                          .Field("MaleAvatarCamera", &Lumo::FaceCustomizeTool::MaleAvatarCamera)
                          .Field("EyeCamera", &Lumo::FaceCustomizeTool::EyeCamera)
                          .Field("NoseCamera", &Lumo::FaceCustomizeTool::NoseCamera)
                          .Field("MouthCamera", &Lumo::FaceCustomizeTool::MouthCamera)
                          .Field("colorPicker", &Lumo::FaceCustomizeTool::colorPicker)
                          .Field("skinColorImage", &Lumo::FaceCustomizeTool::skinColorImage)
                          .Field("ShowHairToggle", &Lumo::FaceCustomizeTool::ShowHairToggle)
                          .Field("FacelessSMR", &Lumo::FaceCustomizeTool::FacelessSMR)
                          .Field("FacelessBSIndices", &Lumo::FaceCustomizeTool::FacelessBSIndices));

// The component has no fields of its own, so only its name is registered.
TREVIK_REGISTER_COMPONENT(Lumo::AvatarCustomizeClientSimulate, "Lumo.AvatarCustomizeClientSimulate");
