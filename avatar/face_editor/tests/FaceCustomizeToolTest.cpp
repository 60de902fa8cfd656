// The face editor tool scene: what it sets up when it is created, the skin colour picker, the
// buttons that reach the face editor and the avatar, the save-slot list and the slots' files,
// the editor's scene asked for through the module, and the skin colour icons.
#include <climits>
#include <filesystem>

#include "avatar/face_editor/CreateSkinColorIcon.h"
#include "avatar/face_editor/FaceCustomizeManager.h"
#include "avatar/face_editor/FaceCustomizeTool.h"
#include "avatar/tests/AvatarContentFixture.h"
#include "avatar/tests/LiveAvatarFixture.h"
#include "avatar/tests/PngCheck.h"
#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/TestSupport.h"
#include "engine/core/Messages.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "host/GameUtils.h"

namespace avatar_test {
namespace {

using namespace Lumo;
namespace fs = std::filesystem;
using Mode = FacePresetSaveSlot::Mode;

const char* const kCameras[] = {"FaceCamera", "BodyCamera", "FemaleAvatarCamera", "MaleAvatarCamera",
                                "EyeCamera",  "NoseCamera", "MouthCamera"};

// The tool with its seven cameras, a hidden colour picker and skin image, the slot panel
// (hidden, a canvas of its own) with its content (a column of slots from the top down, as the
// tool scene's content lays it out), and the slot template beside it.
json ToolDocument() {
  json children = json::array();
  json fields = {{"colorPicker", {{"node", "Picker"}, {"component", "engine.CanvasColourPicker"}}},
                 {"skinColorImage", {{"node", "SkinImage"}, {"component", "engine.CanvasImage"}}}};
  for (const char* camera : kCameras) {
    children.push_back({{"name", camera}, {"components", json::array({{{"type", "Camera"}}})}});
    fields[camera] = {{"node", camera}, {"component", "Camera"}};
  }
  json picker = Node("Picker", json::array(), json::array({{{"type", "engine.CanvasColourPicker"}}}));
  picker["active"] = false;
  children.push_back(picker);
  children.push_back(Node("SkinImage", json::array(), json::array({{{"type", "engine.CanvasImage"}}})));
  json slot = Node("SlotTemplate", json::array(),
                   json::array({{{"type", "engine.CanvasPlacement"}, {"fields", {{"sizeDelta", {560, 160}}}}},
                                {{"type", "engine.CanvasImage"}},
                                {{"type", "Lumo.FacePresetSaveSlot"}}}));
  slot["active"] = false;
  children.push_back(slot);
  json content = Node("Content", json::array(),
                      json::array({{{"type", "engine.CanvasPlacement"}, {"fields", {{"sizeDelta", {600, 1200}}}}},
                                   {{"type", "engine.CanvasLayoutGroup"},
                                    {"fields", {{"direction", 1}, {"spacing", {0, 20}}, {"childAlignment", 1}}}}}));
  json panel = Node("Panel", json::array({content}),
                    json::array({{{"type", "engine.CanvasRoot"}},
                                 {{"type", "Lumo.SaveSlotPanel"},
                                  {"fields",
                                   {{"Content", {{"node", "Panel/Content"}}},
                                    {"SaveSlotTemplate", {{"node", "SlotTemplate"}, {"component", "Lumo.FacePresetSaveSlot"}}}}}}}));
  panel["active"] = false;
  children.push_back(panel);
  return Node("Tool", children, json::array({{{"type", "Lumo.FaceCustomizeTool"}, {"fields", fields}}}));
}

class FaceCustomizeToolTest : public LiveAvatarTest {
 protected:
  void SetUp() override {
    LiveAvatarTest::SetUp();
    FakeAvatar_SetUserData(nullptr, 0);
    persistent = engine::test::FreshFolder("face-tool");
    engine::Settings::application().persistentDataPath = persistent.string();
  }
  void TearDown() override {
    LiveAvatarTest::TearDown();
    engine::Settings::application().persistentDataPath.clear();
    fs::remove_all(persistent);
  }

  void MakeTool() {
    toolObject = engine::Instantiate(ToolDocument());
    tool = toolObject->GetComponent<FaceCustomizeTool>();
    panel = At(toolObject, "Panel")->GetComponent<SaveSlotPanel>();
    picker = At(toolObject, "Picker")->GetComponent<engine::CanvasColourPicker>();
  }
  // The face editor, without content: its rebuilds end early, its edits still work.
  FaceCustomizeManagerImplementation* MakeEditor() {
    engine::Instantiate(Node("FaceEditor", json::array(), json::array({{{"type", "Lumo.FaceCustomizeManager"}}})));
    return FaceCustomizeManagerImplementation::Instance();
  }

  // The entries of the list, once the end of the frame has destroyed those cleared: index and mode.
  std::vector<std::pair<int, Mode>> Entries() {
    engine::test::RunFrames(1);
    std::vector<std::pair<int, Mode>> out;
    for (const auto& child : At(toolObject, "Panel/Content")->children()) {
      const auto* slot = child->GetComponent<FacePresetSaveSlot>();
      out.emplace_back(slot->saveSlotIndex, slot->SlotMode);
    }
    return out;
  }
  const FacePresetSaveSlot& Entry(size_t i) {
    return *At(toolObject, "Panel/Content")->children().at(i)->GetComponent<FacePresetSaveSlot>();
  }
  fs::path Slot(int i) const { return persistent / "FacePresets" / ("slot_" + std::to_string(i)); }

  fs::path persistent;
  engine::GameObject* toolObject = nullptr;
  FaceCustomizeTool* tool = nullptr;
  SaveSlotPanel* panel = nullptr;
  engine::CanvasColourPicker* picker = nullptr;
};

TEST_F(FaceCustomizeToolTest, CreationMakesDataToEditAndGivesEveryCameraTheOneTargetAndAsksForTheEditorScene) {
  MakeTool();
  EXPECT_EQ(FaceCustomizeTool::Instance(), tool);
  ASSERT_NE(NativeBridge::UserCustomizationData(), nullptr);
  EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), Norbrix::AvatarCustomizationData()));
  const engine::RenderTexture* target = tool->renderTexture();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->width(), 1024);
  EXPECT_EQ(target->height(), 1024);
  EXPECT_EQ(target->descriptor().depthBufferBits, 24);
  EXPECT_EQ(target->descriptor().colorFormat, engine::RenderTextureFormat::ARGB32);
  EXPECT_TRUE(target->descriptor().sRGB);
  for (const char* camera : kCameras) EXPECT_EQ(At(toolObject, camera)->GetComponent<engine::Camera>()->targetTexture, target) << camera;
  EXPECT_TRUE(log.Contains("NativeBridge.LoadScene(AvatarCustomize_v2)"));

  // Data that is there stays.
  auto data = FemaleData();
  NativeBridge::UserCustomizationData() = data;
  engine::GameObject* second = engine::Instantiate(ToolDocument());
  EXPECT_EQ(NativeBridge::UserCustomizationData(), data);
  EXPECT_EQ(FaceCustomizeTool::Instance(), second->GetComponent<FaceCustomizeTool>());
  engine::World::Destroy(second);
  engine::test::RunFrames(1);
  EXPECT_EQ(FaceCustomizeTool::Instance(), nullptr);
}

TEST_F(FaceCustomizeToolTest, TheSkinFollowsThePickerOnlyWhileItShowsAndOnlyWhenTheColourDiffers) {
  Publish();
  MakeAvatar(CustomizationSource::LocalUser);
  MakeTool();
  engine::test::RunFrames(1);
  EXPECT_EQ(picker->colour, GameUtils::ParseColor(0xFFFFA57E));
  const uint32_t before = NativeBridge::UserCustomizationData()->skincolor();
  ASSERT_NE(before, GameUtils::ColorToUint(picker->colour));

  // Hidden: nothing changes.
  engine::test::RunFrames(2);
  EXPECT_EQ(NativeBridge::UserCustomizationData()->skincolor(), before);
  auto* image = At(toolObject, "SkinImage")->GetComponent<engine::CanvasImage>();
  EXPECT_EQ(image->color, glm::vec4(1.0f));

  engine::Messages::Deliver(toolObject->name(), "SwitchSkinColorPicker", std::nullopt);
  EXPECT_TRUE(picker->shown());
  log.lines.clear();
  engine::test::RunFrames(1);
  const uint32_t chosen = GameUtils::ColorToUint(picker->colour);
  EXPECT_EQ(NativeBridge::UserCustomizationData()->skincolor(), chosen);
  EXPECT_EQ(impl->currentAvatarCustomizationData->skincolor(), chosen);
  EXPECT_EQ(image->color, picker->colour);
  EXPECT_EQ(log.CountContaining("SetSkinColor"), 1u);

  // The same colour again: the avatar is left alone.
  engine::test::RunFrames(3);
  EXPECT_EQ(log.CountContaining("SetSkinColor"), 1u);

  picker->colour = GameUtils::ParseColor(0xFF804020);
  const uint32_t second = GameUtils::ColorToUint(picker->colour);
  engine::test::RunFrames(1);
  EXPECT_EQ(NativeBridge::UserCustomizationData()->skincolor(), second);
  tool->SwitchSkinColorPicker();
  picker->colour = GameUtils::ParseColor(0xFF102030);
  engine::test::RunFrames(2);
  EXPECT_EQ(NativeBridge::UserCustomizationData()->skincolor(), second);
  EXPECT_EQ(image->color, GameUtils::ParseColor(0xFF804020));
}

TEST_F(FaceCustomizeToolTest, ThePhaseButtonRestartsTheEditBeforeThePhaseChangesAndTheOthersReachEditorAndAvatar) {
  auto data = FemaleData();
  for (int i = 0; i < 155; ++i) data->add_facecustomization(5);
  NativeBridge::UserCustomizationData() = data;
  FaceCustomizeManagerImplementation* editor = MakeEditor();
  MakeTool();
  editor->StartEditFace();
  data->set_facecustomization(3, 9);
  log.lines.clear();
  engine::Messages::Deliver(toolObject->name(), "SetEditPhase", std::string("3"));
  EXPECT_EQ(editor->Phase, EditPhase::Face);
  ASSERT_EQ(editor->cachedFace.size(), 155u);
  EXPECT_EQ(editor->cachedFace[3], 9);  // the face taken anew
  ASSERT_GE(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].text, "StartEditFace");
  EXPECT_TRUE(log.Contains("SetEditPhase Face"));

  engine::Messages::Deliver(toolObject->name(), "SetEditSide", std::string("1"));
  EXPECT_EQ(editor->Side, EditSide::Side);
  engine::Messages::Deliver(toolObject->name(), "SetEditPhase", std::string("three"));
  EXPECT_TRUE(log.Contains("FaceCustomizeTool: not a phase number: three"));
  EXPECT_EQ(editor->Phase, EditPhase::Face);

  Publish();
  MakeAvatar(CustomizationSource::LocalUser);
  engine::Messages::Deliver(toolObject->name(), "SetHeight", std::string("1.25"));
  EXPECT_EQ(avatar->height, 1.25f);
  EXPECT_EQ(NativeBridge::UserCustomizationData()->height(), 1.25f);
}

TEST_F(FaceCustomizeToolTest, TheListEndsWithOneFreeSlotAndFollowsTheToolOnlyWhileItShows) {
  MakeTool();
  panel->OpenLoad();
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, Mode>>{{0, Mode::Load}}));
  EXPECT_EQ(Entry(0).GetSaveDir(), Slot(0).string());
  EXPECT_EQ(Entry(0).GetImagePath(), (Slot(0) / "image.png").string());
  EXPECT_FALSE(Entry(0).IsSaveExist());

  fs::create_directories(Slot(0));
  fs::create_directories(Slot(1));
  panel->gameObject()->SetActive(false);
  EXPECT_TRUE(Entries().empty());
  panel->OpenSave();
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, Mode>>{{0, Mode::Save}, {1, Mode::Save}, {2, Mode::Save}}));

  // Hidden, the panel no longer follows the tool's saves.
  panel->gameObject()->SetActive(false);
  tool->FacePresetSaved.Raise();
  EXPECT_TRUE(Entries().empty());
  tool->FacePresetLoaded.Raise();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

// The slots are laid out: one under another from the top, apart on the screen, each reached by
// a finger, also right after the list is built again (the slots it clears take no place while
// they wait for the end of the frame).
TEST_F(FaceCustomizeToolTest, TheSlotsLieApartFromTheTopDownAndAFingerOnTheSecondOfThreeReachesIt) {
  MakeTool();
  ASSERT_TRUE(engine::GameObject::Create("Input")->AddComponent<engine::CanvasInput>());
  fs::create_directories(Slot(0));
  fs::create_directories(Slot(1));
  panel->OpenSave();
  auto slots = [&] {
    std::vector<engine::GameObject*> out;
    for (const auto& child : At(toolObject, "Panel/Content")->children()) {
      if (!child->IsDestroyPending()) out.push_back(child.get());
    }
    return out;
  };
  for (bool rebuilt : {false, true}) {
    SCOPED_TRACE(rebuilt);
    if (rebuilt) tool->FacePresetSaved.Raise();  // cleared and built again in the same frame
    const std::vector<engine::GameObject*> shown = slots();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(engine::test::EntriesApart(shown));
    const glm::vec2 second = *engine::test::CanvasCentre(*shown[1]);
    EXPECT_TRUE(engine::test::LandsOnCanvas(shown[1], second));
    EXPECT_LT(second.y, engine::test::CanvasCentre(*shown[0])->y);
    EXPECT_GT(second.y, engine::test::CanvasCentre(*shown[2])->y);
    // The first slot at the top of the content.
    EXPECT_FLOAT_EQ(shown[0]->GetComponent<engine::CanvasPlacement>()->canvasRect().max().y, 600);
  }
}

TEST_F(FaceCustomizeToolTest, ASaveWritesTheDataAndThePictureAndALoadPutsTheDataOnAndClosesThePanel) {
  auto user = FemaleData();
  user->set_skincolor(0xFF336699);
  (*user->mutable_wearableitems())[norbrix::Hair].set_key("saved_hair");
  NativeBridge::UserCustomizationData() = user;
  MakeTool();
  fs::create_directories(Slot(0));
  panel->OpenSave();
  ASSERT_EQ(Entries().size(), 2u);

  ASSERT_TRUE(tool->SaveToSlot(Entry(1)));
  // The open list was built again, with the new slot and one free one after it.
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, Mode>>{{0, Mode::Save}, {1, Mode::Save}, {2, Mode::Save}}));
  EXPECT_FALSE(fs::exists(Slot(1) / "data.bytes.tmp"));
  const std::string saved = engine::test::ReadText(Slot(1) / "data.bytes");
  EXPECT_TRUE(Norbrix::Equal(Norbrix::Parse<Norbrix::AvatarCustomizationData>(
                                 std::span(reinterpret_cast<const uint8_t*>(saved.data()), saved.size())),
                             *user));
  EXPECT_EQ(PngSummary((Slot(1) / "image.png").string()).substr(0, 14), "1024 1024 8 6 ");

  panel->gameObject()->SetActive(false);
  panel->OpenLoad();
  ASSERT_EQ(Entries().size(), 3u);
  NativeBridge::UserCustomizationData() = FemaleData();
  int notices = 0;
  engine::Connection c = NativeBridge::OnCustomizationDataUpdate().Connect([&] { ++notices; });

  // A slot without data, or with bytes that are no customisation (cut short, or none at all):
  // logged, nothing changes.
  EXPECT_FALSE(tool->LoadSlot(Entry(2)));
  EXPECT_TRUE(log.Contains("LoadSlot: could not read " + (Slot(2) / "data.bytes").string()));
  const auto kept = NativeBridge::UserCustomizationData();
  kept->set_skincolor(0xFF102030);
  for (const std::string& bytes : {std::string("\x0a\xff\xff", 3), std::string()}) {
    SCOPED_TRACE(bytes.size());
    log.lines.clear();
    engine::test::WriteText(Slot(0) / "data.bytes", bytes);
    EXPECT_FALSE(tool->LoadSlot(Entry(0)));
    EXPECT_TRUE(log.Contains("LoadSlot: " + (Slot(0) / "data.bytes").string() + " holds no customisation data"));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(NativeBridge::UserCustomizationData(), kept);
    EXPECT_EQ(kept->skincolor(), 0xFF102030u);
  }

  // The saved slot, chosen through the tool's message as a button sends it.
  toolObject->SendObjectMessage("LoadSlot", Entry(1).gameObject());
  EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), *user));
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(Entries().empty());
}

// Save and load agree: data of nothing but defaults (what the tool starts with) is saved in a
// form that loads back, while an empty file is still refused.
TEST_F(FaceCustomizeToolTest, AnAvatarOfAllDefaultsSavesIntoASlotThatLoadsBack) {
  MakeTool();
  ASSERT_NE(NativeBridge::UserCustomizationData(), nullptr);
  ASSERT_TRUE(Norbrix::SerializeForWire(*NativeBridge::UserCustomizationData()).empty());
  panel->OpenSave();
  ASSERT_TRUE(tool->SaveToSlot(Entry(0)));
  EXPECT_FALSE(engine::test::ReadText(Slot(0) / "data.bytes").empty());

  auto other = FemaleData();
  other->set_skincolor(0xFF336699);
  NativeBridge::UserCustomizationData() = other;
  panel->gameObject()->SetActive(false);
  panel->OpenLoad();
  ASSERT_TRUE(tool->LoadSlot(Entry(0)));
  EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), Norbrix::AvatarCustomizationData()));
  EXPECT_FALSE(log.Contains("holds no customisation data"));
}

TEST_F(FaceCustomizeToolTest, ASaveIntoANewSlotThatFailsTakesBackWhatItMade) {
  // A data folder so deep that a slot's folder can be made but no file in it opened: the
  // path of its "data.bytes.tmp" passes the system's limit.
  const size_t slotFolder = PATH_MAX - 8;  // the length of ".../FacePresets/slot_N"
  const size_t want = slotFolder - std::string("/FacePresets/slot_0").size();
  std::string deep = persistent.string();
  while (deep.size() + 1 + 200 + 1 < want) deep += "/" + std::string(200, 'd');
  deep += "/" + std::string(want - deep.size() - 1, 'e');
  ASSERT_EQ(deep.size(), want);
  fs::create_directories(deep);
  engine::Settings::application().persistentDataPath = deep;
  NativeBridge::UserCustomizationData() = FemaleData();
  MakeTool();
  const fs::path presets = fs::path(deep) / "FacePresets";

  auto reopened = [&] {
    panel->gameObject()->SetActive(false);
    panel->OpenSave();
    return Entries();
  };

  // The first save makes the presets folder as well; a later one only its slot's folder. The
  // list shown again still ends with the slot that was to be saved into, free.
  panel->OpenSave();
  EXPECT_FALSE(tool->SaveToSlot(Entry(0)));
  EXPECT_TRUE(log.Contains("SaveToSlot: could not write "));
  EXPECT_FALSE(fs::exists(presets));
  EXPECT_TRUE(fs::exists(deep));
  EXPECT_EQ(reopened(), (std::vector<std::pair<int, Mode>>{{0, Mode::Save}}));

  fs::create_directories(presets / "slot_0");
  ASSERT_EQ(reopened().size(), 2u);
  EXPECT_FALSE(tool->SaveToSlot(Entry(1)));
  EXPECT_FALSE(fs::exists(presets / "slot_1"));
  EXPECT_TRUE(fs::exists(presets / "slot_0"));
  EXPECT_EQ(reopened(), (std::vector<std::pair<int, Mode>>{{0, Mode::Save}, {1, Mode::Save}}));
}

TEST_F(FaceCustomizeToolTest, TheIconToolWritesOnePictureForEachOfItsColours) {
  engine::Settings::screen().width = 8;
  engine::Settings::screen().height = 4;
  json camera = {{"name", "Main Camera"},
                 {"tag", "MainCamera"},
                 {"components", json::array({{{"type", "Camera"}, {"fields", {{"backgroundColor", {0, 1, 0, 1}}}}}})}};
  json head = Node("Head", json::array(),
                   json::array({{{"type", "MeshModel"}, {"fields", {{"materials", json::array({{{"name", "skin"}, {"shader", "Lit"}}})}}}}}));
  engine::Instantiate(Node("Icons", json::array({camera, head}),
                           json::array({{{"type", "Lumo.CreateSkinColorIcon"},
                                         {"fields", {{"head", {{"node", "Head"}, {"component", "MeshModel"}}},
                                                     {"camera", {{"node", "Main Camera"}, {"component", "Camera"}}}}}}})));
  const fs::path last = persistent / "Icon" / "face_color_53.png";
  ASSERT_TRUE(RunUntil([&] { return fs::exists(last); }));
  EXPECT_EQ(engine::test::Count(persistent / "Icon"), 53u);
  EXPECT_TRUE(log.Contains("Screen shot to " + (persistent / "Icon" / "face_color_1.png").string()));
  EXPECT_EQ(PngSummary(last.string()), "8 4 8 6 00ff00ff");
  auto* model = engine::GameObject::Find("Icons(Clone)/Head")->GetComponent<engine::MeshModel>();
  EXPECT_EQ(model->MaterialAt(0).GetColor("_BaseColor"), GameUtils::ParseColor(0x00C963C7));
  EXPECT_EQ(CreateSkinColorIcon::Colors().front(), 0x00FEF9F6u);
}

// ---- through the module ----------------------------------------------------------------------

// The avatar content of AvatarContentTest with the tool in the scene "AvatarCustomize" and the
// face editor in "AvatarCustomize_v2".
class FaceToolSceneTest : public AvatarContentTest {
 protected:
  void SetUp() override {
    AvatarContentTest::SetUp();
    const fs::path assets = root / "assets167";
    engine::test::WriteText(assets / "scenes" / "AvatarCustomize.json",
                            json{{"name", "AvatarCustomize"}, {"objects", json::array({ToolDocument()})}}.dump());
    json editor = Node("FaceEditor", json::array({Node("Container")}),
                       json::array({{{"type", "Lumo.FaceCustomizeManager"}, {"fields", {{"Container", {{"node", "Container"}}}}}}}));
    engine::test::WriteText(assets / "scenes" / "AvatarCustomize_v2.json",
                            json{{"name", "AvatarCustomize_v2"}, {"objects", json::array({editor})}}.dump());
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent("--catalog catalog_android_0000A7 " + assets.string() + " " +
                                             (root / "site/avatar/catalog/android").string(),
                                         &output),
              0)
        << output;
  }
};

TEST_F(FaceToolSceneTest, TheEditorSceneJoinsTheToolSceneWhichStaysAndDrivesTheEditor) {
  Request("AvatarCustomize");
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("AvatarCustomize_v2").isLoaded(); }));
  EXPECT_TRUE(log.Contains("[SceneLoaderManager] Request load avatar: scene=AvatarCustomize_v2, mode=Additive"));
  EXPECT_TRUE(log.Contains("Load avatar scene start: AvatarCustomize_v2, mode: Additive"));
  ASSERT_TRUE(RunUntilIdle());

  // Both scenes are there, and the tool's phase button reaches the editor.
  EXPECT_TRUE(SceneManager::GetSceneByName("AvatarCustomize").isLoaded());
  EXPECT_TRUE(SceneManager::GetSceneByName("AvatarCustomize_v2").isLoaded());
  ASSERT_NE(FaceCustomizeTool::Instance(), nullptr);
  ASSERT_NE(FaceCustomizeManagerImplementation::Instance(), nullptr);
  trevik_send_message(FaceCustomizeTool::Instance()->objectName().c_str(), "SetEditPhase", "3");
  ASSERT_TRUE(RunUntil([] { return FaceCustomizeManagerImplementation::Instance()->Phase == EditPhase::Face; }));
}

}  // namespace
}  // namespace avatar_test
