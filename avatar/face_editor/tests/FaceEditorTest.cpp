// The face editor over real content: the phases and what each shows, the avatar it builds
// from the user's data, face values, undo and redo with the depths the host hears, the sliders,
// control points dragged through the engine's input, the camera and its gestures, and the
// customisation scene's eyes.
#include <cmath>
#include <cstdlib>

#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/face_editor/AvatarCustomization.h"
#include "avatar/face_editor/FaceControlPoint.h"
#include "avatar/face_editor/FaceCustomizeManager.h"
#include "avatar/scene/PrepareResources.h"
#include "avatar/tests/LiveAvatarFixture.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/World.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "tests/support/Peers.h"

namespace avatar_test {
namespace {

using namespace Lumo;
using engine::GameObject;
using engine::input::Input;

// The editor document hands this number to the editor as CustomizeBlendShapeStartIndex, so face
// value n sits in the head's shape 57 + n: face value 3 is shape 60. The Point helper takes bare
// face-value numbers, while a BlendShapePair built by a test holds shape numbers of the head, so
// kStart must be added there.
constexpr int kStart = 57;  // the head's shape of face value 0

// Anchored from corner to corner with no extra size, a panel covers its whole parent, so the
// places of the points in it count in canvas units. It starts inactive, so a panel seen active in
// a test was shown by the editor.
json Panel(const std::string& name, json points) {
  json panel = Node(name, std::move(points),
                    json::array({{{"type", "engine.CanvasPlacement"},
                                  {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}}}));
  panel["active"] = false;
  return panel;
}

// A control point on `vertex`; the shapes are face-value numbers, -1 none.
json Point(const std::string& name, int vertex, int up, int down, int wide, int narrow, const char* type = "Lumo.FaceControlPoint",
           json extra = json::object()) {
  json fields = {{"index", vertex}, {"blendShapeIndexUp", up}, {"blendShapeIndexDown", down},
                 {"blendShapeIndexWide", wide}, {"blendShapeIndexNarrow", narrow}};
  // The extra fields are laid over the common ones: a key that is new is added, one that is
  // already there is replaced. That is how one helper also makes the inverse point and the multi
  // point with its mirrored shapes.
  fields.update(extra);
  // Both anchors sit in the lower left corner, so anchoredPosition is the distance from that
  // corner. The test that follows the vertices compares it directly with viewport coordinates
  // times the canvas size, and other anchors would shift each expected place.
  return Node(name, json::array(),
              json::array({{{"type", "engine.CanvasPlacement"},
                            {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"sizeDelta", {40, 40}}}}},
                           {{"type", "engine.CanvasImage"}},
                           {{"type", type}, {"fields", fields}}}));
}

json Slider(const std::string& name, float y) {
  return Node(name, json::array(),
              json::array({{{"type", "engine.CanvasPlacement"}, {"fields", {{"sizeDelta", {400, 40}}, {"anchoredPosition", {0, y}}}}},
                           {{"type", "engine.CanvasImage"}},
                           {{"type", "engine.CanvasSlider"}}}));
}

class FaceEditorTest : public LiveAvatarTest {
 protected:
  // The gestures, the live info and the user's bytes are held outside the fixture, so they would
  // carry over into the next test. They are cleared here before the base class takes down the
  // rest.
  void TearDown() override {
    engine::input::GestureService::Reset();
    NativeBridge::LocalAvatarLiveInfo() = nullptr;
    FakeAvatar_SetUserData(nullptr, 0);
    LiveAvatarTest::TearDown();
  }

  // The two component indexes rely on the order in the shared template: component 0 holds the
  // animation graph, component 1 takes the gender. The bool parameter "Static" is added to the
  // graph because the phase test reads it back from the animator.
  static json AvatarTemplate(const char* gender) {
    json doc = Template(CustomizationSource::LocalUser);
    doc["components"][1]["fields"]["Gender"] = gender;
    doc["components"][0]["fields"]["graph"]["parameters"].push_back({{"name", "Static"}, {"type", "bool"}});
    return doc;
  }
  // The content with both avatar templates (or `male` in place of the male one).
  void PublishTemplates(json male = AvatarTemplate("Male")) {
    Publish({{PrepareResources::kFemaleTemplateKey, AvatarTemplate("Female")}, {PrepareResources::kMaleTemplateKey, male}});
  }

  // Lays the data out as serialized bytes for the fake avatar source, with the same number in all
  // 155 face values. This alone changes nothing in a running editor: a test that switches data
  // later also calls LoadUserAvatarCustomizationFromNative and then raises one of the bridge's
  // events.
  static void SetUserData(Norbrix::Gender gender, float faceValue = 0) {
    Norbrix::AvatarCustomizationData data;
    data.set_gender(gender);
    data.set_height(1.0f);
    for (int i = 0; i < 155; ++i) data.add_facecustomization(faceValue);
    std::string b = data.SerializeAsString();
    FakeAvatar_SetUserData(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }

  // The editor: a camera that the views keep at (0, 0, -5) looking along +z, the avatar's
  // container, the scene root and face light, a canvas with both sliders and two panels.
  json EditorDocument() {
    json view = {0, 0, -5};
    json fields = {{"xSlider", {{"node", "Canvas/XSlider"}, {"component", "engine.CanvasSlider"}}},
                   {"ySlider", {{"node", "Canvas/YSlider"}, {"component", "engine.CanvasSlider"}}},
                   {"FaceFrontControlPoints", {{"node", "Canvas/FaceFront"}}},
                   {"FaceSideControlPoints", {{"node", "Canvas/FaceSide"}}},
                   {"EyeFrontControlPoints", {{"node", "Canvas/EyeFront"}}},
                   {"MainCamera", {{"node", "Camera"}, {"component", "Camera"}}},
                   {"Container", {{"node", "Container"}}},
                   {"AvatarSceneRoot", {{"node", "SceneRoot"}}},
                   {"FaceLight", {{"node", "FaceLight"}}},
                   {"CustomizeBlendShapeStartIndex", kStart}};
    for (const char* v : {"Body", "Upper", "Front", "Side", "Scene"}) fields[std::string(v) + "CameraPosition"] = view;
    // No two points share a shape number, so a weight found on the head tells which point wrote
    // it. Vertices are shared on purpose: "Both" and "Multi" sit on vertex 0, "WideOnly" and
    // "Inverse" on vertex 1. "Multi" comes last and so lies on top of "Both", which the finger
    // test relies on. Vertex 99 does not exist in the head.
    json faceFront = json::array({Point("Both", 0, 3, 4, 5, 6), Point("WideOnly", 1, -1, -1, 7, -1),
                                  Point("Inverse", 1, 8, -1, 9, -1, "Lumo.FaceControlPoint", {{"inverseXDragging", true}}),
                                  Point("Outside", 99, 10, -1, -1, -1),
                                  Point("Multi", 0, 11, 12, 13, 14, "Lumo.FaceMultiControlPoint",
                                        {{"blendShapeIndexUpMirrored", 15}, {"blendShapeIndexDownMirrored", 16},
                                         {"blendShapeIndexWideMirrored", 17}, {"blendShapeIndexNarrowMirrored", 18}})});
    json eyeFront = json::array({Point("DownOnly", 1, -1, 20, 0, -1)});  // 0 is absent like -1
    json canvas = Node("Canvas",
                       json::array({Slider("XSlider", -800), Slider("YSlider", -700), Panel("FaceFront", faceFront),
                                    Panel("FaceSide", json::array()), Panel("EyeFront", eyeFront)}),
                       json::array({{{"type", "engine.CanvasRoot"}}, {{"type", "engine.CanvasInput"}}}));
    json camera = {{"name", "Camera"}, {"position", view}, {"components", json::array({{{"type", "Camera"}}})}};
    return Node("FaceEditor",
                json::array({camera, Node("Container"), Node("SceneRoot"), Node("FaceLight"), canvas}),
                json::array({{{"type", "Lumo.FaceCustomizeManager"}, {"fields", fields}}}));
  }

  // Makes the editor and waits for its first rebuild to report.
  void MakeEditor(bool waitForAvatar = true) {
    editorObject = engine::Instantiate(EditorDocument());
    editor = editorObject->GetComponent<FaceCustomizeManager>();
    impl = FaceCustomizeManagerImplementation::Instance();
    ASSERT_NE(impl, nullptr);
    if (waitForAvatar) {
      // The count runs from the last FakeHost_Reset. A test that makes a second editor must reset
      // first, or the old report satisfies the wait at once. Settle then lets later reports
      // arrive, such as the avatar's own start. A failed assertion here leaves only this helper,
      // not the calling test.
      ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
      Settle();
    }
  }

  // Picks the recorded host calls with the given names and keeps them in the order they were made,
  // so a test can check how different calls interleave. The opening bracket is part of the match,
  // so a name does not also pick up longer names that begin with it.
  std::vector<std::string> Calls(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const auto& c : fakehost::CallsWithoutLog()) {
      for (const char* n : names) {
        if (c.rfind(std::string(n) + "(", 0) == 0) out.push_back(c);
      }
    }
    return out;
  }
  // The two reports that one change of the stacks sends, undo depth first. Depths(1, 0) is
  // "UndoCountUpdate(1)" followed by "RedoCountUpdate(0)"; Join strings several such pairs
  // together for a sequence of steps.
  static std::vector<std::string> Depths(int undo, int redo) {
    return {"UndoCountUpdate(" + std::to_string(undo) + ")", "RedoCountUpdate(" + std::to_string(redo) + ")"};
  }
  static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }

  // Head reads what the avatar shows, Data what is stored for the user; both take the bare
  // face-value number, and only Head adds kStart. SMR has to be set, so this is for use after a
  // rebuild has put an avatar in place.
  float Head(int faceValue) const { return editor->SMR->GetBlendShapeWeight(static_cast<size_t>(kStart + faceValue)); }
  float Data(int faceValue) const { return NativeBridge::UserCustomizationData()->facecustomization(faceValue); }
  // Searches the front face panel first and the eye panel second, so the name must exist in one of
  // them. The reference stays good only as long as the point's component keeps its implementation;
  // the pointer made by the cast is gone when the function returns.
  FaceControlPointImplementation& PointImpl(const std::string& name) {
    GameObject* go = At(editorObject, "Canvas/FaceFront/" + name);
    if (!go) go = At(editorObject, "Canvas/EyeFront/" + name);
    return *std::dynamic_pointer_cast<FaceControlPointImplementation>(go->GetComponent<FaceControlPoint>()->implementation);
  }
  std::vector<LuAvatar*> Avatars() const { return engine::World::FindObjectsOfType<LuAvatar>(); }
  engine::CanvasSlider& XSlider() const { return *editor->xSlider; }
  engine::CanvasSlider& YSlider() const { return *editor->ySlider; }

  GameObject* editorObject = nullptr;
  FaceCustomizeManager* editor = nullptr;
  FaceCustomizeManagerImplementation* impl = nullptr;
};

// ---- phases and sides ------------------------------------------------------------------------

TEST(EditPhaseTable, EachPhaseShowsAndDoesWhatItsRowSays) {
  using V = EditPhaseTraits::View;
  // One row for each phase, in the order of the phase numbers: the row's index is the phase. The
  // columns are the view, whether the scene root and the face light show, whether the avatar
  // stands still and whether a pan turns it.
  struct Row {
    V view;
    bool root, light, still, pan;
  };
  const Row rows[] = {{V::Body, true, false, false, true},         {V::BodyWithUpper, false, true, false, true},
                      {V::Upper, false, true, true, true},         {V::FaceBySide, false, true, true, false},
                      {V::FaceBySide, false, true, true, false},   {V::FaceBySide, false, true, true, false},
                      {V::FaceBySide, false, true, true, false},   {V::FaceBySide, false, true, true, false},
                      {V::Body, true, false, true, true},          {V::Upper, true, false, true, true},
                      {V::Scene, true, false, false, false}};
  for (int p = 0; p <= 10; ++p) {
    SCOPED_TRACE(p);
    const EditPhaseTraits& t = TraitsOf(static_cast<EditPhase>(p));
    EXPECT_EQ(t.view, rows[p].view);
    EXPECT_EQ(t.avatarSceneRootShown, rows[p].root);
    EXPECT_EQ(t.faceLightShown, rows[p].light);
    EXPECT_EQ(t.avatarStatic, rows[p].still);
    EXPECT_EQ(t.panTurnsAvatar, rows[p].pan);
    // These two traits follow from ranges of the phase number instead of a column. Height is
    // corrected in phases 2 to 7 and in 9, but not in 8, while live info is kept in exactly 8 and
    // 9. A phase inserted in the middle would shift both ranges as well as the rows.
    EXPECT_EQ(t.heightCorrected, (p >= 2 && p <= 7) || p == 9);
    EXPECT_EQ(t.keepsLiveInfo, p == 8 || p == 9);
    // A phase can be given as its number or as its name, and both must lead to the same value: "3"
    // and "Face" are one phase.
    EXPECT_EQ(ParseEditPhase(std::to_string(p)), static_cast<EditPhase>(p));
    EXPECT_EQ(ParseEditPhase(ToString(static_cast<EditPhase>(p))), static_cast<EditPhase>(p));
  }
  // Parsing is strict: numbers past the last phase or below zero, another case, a leading space, a
  // decimal point and the empty text are all refused. "Front" is the name of a side and no phase.
  for (const char* bad : {"42", "11", "-1", "face", "", " Face", "3.0", "Front"}) {
    EXPECT_EQ(ParseEditPhase(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ParseEditSide("Side"), EditSide::Side);
  EXPECT_EQ(ParseEditSide("0"), EditSide::Front);
  for (const char* bad : {"2", "side", "Face"}) EXPECT_EQ(ParseEditSide(bad), std::nullopt) << bad;
}

TEST_F(FaceEditorTest, APhaseChangeShowsItsPanelAndObjectsDropsLiveInfoAndResetsTheZoom) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  GameObject* root = At(editorObject, "SceneRoot");
  GameObject* light = At(editorObject, "FaceLight");
  GameObject* faceFront = At(editorObject, "Canvas/FaceFront");
  GameObject* faceSide = At(editorObject, "Canvas/FaceSide");
  LuAvatar* avatar = impl->CurrentAvatarInstance.get();
  ASSERT_NE(avatar, nullptr);
  log.lines.clear();

  for (int p = 0; p <= 10; ++p) {
    SCOPED_TRACE(p);
    // Set anew in each round, because most phases drop the live info and the next check needs
    // something that could be dropped. The zoom is likewise moved to 3 so that its return to 4 can
    // be seen.
    NativeBridge::LocalAvatarLiveInfo() = std::make_shared<Norbrix::AvatarLiveInfo>();
    editor->ZoomFactor = 3;
    // Asking for the current phase does nothing, so phase 0 is reached by a detour through
    // "Scene". Without it the first round would check an editor in which no change had taken
    // place.
    editor->SetEditPhase(p == 0 ? "Scene" : std::to_string(p));  // (0 is the current phase at first)
    if (p == 0) editor->SetEditPhase("None");
    EXPECT_EQ(root->activeSelf(), p < 1 || p > 7);
    EXPECT_EQ(light->activeSelf(), p >= 1 && p <= 7);
    EXPECT_EQ(NativeBridge::LocalAvatarLiveInfo() != nullptr, p == 8 || p == 9);
    // The side is still Front here, so this panel belongs to phase 3 alone. The eye phase has a
    // panel of its own.
    EXPECT_EQ(faceFront->activeSelf(), p == 3);
    EXPECT_EQ(avatar->animator->GetBool("Static"), p >= 2 && p <= 9);
    EXPECT_EQ(avatar->IsLiving, p != 0);
    EXPECT_EQ(editor->ZoomFactor, 4);
  }
  // The current phase again: nothing logged, the zoom kept; "3" is "Face".
  editor->SetEditPhase("Face");
  log.lines.clear();
  editor->ZoomFactor = 3;
  editor->SetEditPhase("3");
  EXPECT_EQ(editor->ZoomFactor, 3);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(faceFront->activeSelf());
  editor->SetEditSide("Side");
  EXPECT_FALSE(faceFront->activeSelf());
  EXPECT_TRUE(faceSide->activeSelf());
  editor->SetEditSide("1");  // unchanged side: the panel is picked again
  EXPECT_TRUE(faceSide->activeSelf());

  // Refused texts change nothing.
  for (const char* bad : {"42", "face", "Sides"}) {
    editor->SetEditPhase(bad);
    EXPECT_TRUE(log.Contains("Failed to parse EditPhase value " + std::string(bad)));
    editor->SetEditSide(bad);
    EXPECT_TRUE(log.Contains("Failed to parse SetEditSide value " + std::string(bad)));
  }
  EXPECT_EQ(impl->Phase, EditPhase::Face);
  EXPECT_EQ(impl->Side, EditSide::Side);

  // Outside the photo phases each frame clears the local live info.
  editor->SetEditPhase("PhotoBody");
  // Reset after the change to the photo phase, so that only the two frames count. They make no
  // call; after the switch to "Eye" two frames make exactly two calls, one in each frame and none
  // from the switch itself.
  FakeHost_Reset();
  engine::test::RunFrames(2);
  EXPECT_EQ(FakeHost_CallCount("ClearAvatarLiveInfo"), 0);
  editor->SetEditPhase("Eye");
  engine::test::RunFrames(2);
  EXPECT_EQ(FakeHost_CallCount("ClearAvatarLiveInfo"), 2);
}

// ---- building the avatar ------------------------------------------------------------------------

TEST_F(FaceEditorTest, TheAvatarIsBuiltFromTheUsersDataAndRebuiltWhenTheGenderChanges) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female, 10);
  int updates = 0;
  // Does not wait, so that the handler below is connected before the first rebuild finishes. With
  // the usual wait the first update would be over by then, and the counts of 1, 2 and 4 further
  // down would each be one short.
  MakeEditor(false);
  engine::Connection c = editor->OnAvatarUpdate.Connect([&] { ++updates; });
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
  Settle();
  // (The avatar reports its own start as loaded too, after the editor's report.)
  EXPECT_EQ(Calls({"OnAvatarLoaded", "OnAvatarCustomizationDataUpdate"}),
            (std::vector<std::string>{"OnAvatarLoaded(1|0)", "OnAvatarCustomizationDataUpdate(1)", "OnAvatarLoaded(1|0)"}));
  EXPECT_EQ(updates, 1);
  LuAvatar* first = impl->CurrentAvatarInstance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "Avatar");
  EXPECT_EQ(first->transform().parent(), &editorObject->transform());
  EXPECT_EQ(editor->SMR.get(), first->headRenderer.get());
  EXPECT_EQ(Head(0), 10);  // the avatar shows the data

  // Same gender: applied on the avatar shown, nothing instantiated.
  FakeHost_Reset();
  // The new value 20 comes with the same gender. The host therefore hears no OnAvatarLoaded this
  // time, only the data update, and the avatar's pointer is the same as before.
  SetUserData(Norbrix::Gender::Female, 20);
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  NativeBridge::OnCustomizationDataUpdate().Raise();
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
  Settle();
  EXPECT_EQ(Calls({"OnAvatarLoaded", "OnAvatarCustomizationDataUpdate"}), (std::vector<std::string>{"OnAvatarCustomizationDataUpdate(1)"}));
  EXPECT_EQ(impl->CurrentAvatarInstance.get(), first);
  EXPECT_EQ(updates, 2);

  // Another gender, twice at once: the second waits for the first, and one avatar is left.
  FakeHost_Reset();
  SetUserData(Norbrix::Gender::Male);
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  // Both events are raised without a frame between them, so the second request arrives while the
  // first rebuild has yet to finish. Each still sends its own report and raises its own update,
  // which brings the count from 2 to 4.
  NativeBridge::OnUserGenderSwitch().Raise();
  NativeBridge::OnCustomizationDataUpdate().Raise();
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") >= 2; }));
  Settle();
  std::vector<std::string> reports = Calls({"OnAvatarLoaded", "OnAvatarCustomizationDataUpdate"});
  // Only the first four reports have a fixed order; what an avatar's own start adds afterwards is
  // cut off. If there were fewer than four, resize would fill up with empty texts and the
  // comparison would fail. Since the cut could hide a third data update, those are counted
  // separately below.
  reports.resize(4);
  EXPECT_EQ(reports, (std::vector<std::string>{"OnAvatarLoaded(1|0)", "OnAvatarCustomizationDataUpdate(1)", "OnAvatarLoaded(1|0)",
                                               "OnAvatarCustomizationDataUpdate(1)"}));
  EXPECT_EQ(Calls({"OnAvatarCustomizationDataUpdate"}).size(), 2u);
  std::vector<LuAvatar*> avatars = Avatars();
  ASSERT_EQ(avatars.size(), 1u);
  EXPECT_EQ(avatars[0], impl->CurrentAvatarInstance.get());
  EXPECT_EQ(avatars[0]->Gender, Norbrix::Gender::Male);
  EXPECT_EQ(editor->SMR.get(), avatars[0]->headRenderer.get());
  EXPECT_EQ(updates, 4);
}

TEST_F(FaceEditorTest, AFailedRebuildKeepsTheAvatarShownAndStillRaisesTheUpdate) {
  // Only the male template is replaced by a plain node, so the first build with female data works
  // and leaves an avatar to keep. The switch to male then fails: the host hears 0 in both reports,
  // yet the update event is raised.
  PublishTemplates(Node("NotAnAvatar"));
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  LuAvatar* first = impl->CurrentAvatarInstance.get();
  ASSERT_NE(first, nullptr);
  int updates = 0;
  engine::Connection c = editor->OnAvatarUpdate.Connect([&] { ++updates; });
  FakeHost_Reset();
  SetUserData(Norbrix::Gender::Male);
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  NativeBridge::OnUserGenderSwitch().Raise();
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
  Settle();
  EXPECT_EQ(Calls({"OnAvatarLoaded", "OnAvatarCustomizationDataUpdate"}),
            (std::vector<std::string>{"OnAvatarLoaded(0|0)", "OnAvatarCustomizationDataUpdate(0)"}));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Avatars(), std::vector<LuAvatar*>{first});
  EXPECT_EQ(engine::GameObject::Find("NotAnAvatar"), nullptr);
}

// A rebuild that cannot show the user's data (a gender the templates lack, an error that ends
// the rebuild before it reports: the avatar shown has lost its implementation): the host hears
// false once, the avatar shown stays and is not dressed again, and no update is raised.
TEST_F(FaceEditorTest, ARebuildThatCannotShowTheDataIsReportedFalseOnceAndTheAvatarShownStays) {
  // Each case starts from a female avatar that was built normally and then asks for something that
  // cannot be shown. In the first the data is at fault, in the second the avatar on the scene.
  struct Case {
    const char* what;
    Norbrix::Gender gender;
    bool broken;  // the avatar shown has no implementation
  };
  const Case cases[] = {
      {"data of a gender the templates lack", static_cast<Norbrix::Gender>(7), false},
      {"an error before the report", Norbrix::Gender::Female, true},
  };
  PublishTemplates();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the reports of the previous round. MakeEditor waits for a count above zero and would
    // otherwise return before this round's avatar exists.
    FakeHost_Reset();
    SetUserData(Norbrix::Gender::Female);
    MakeEditor();
    LuAvatar* first = impl->CurrentAvatarInstance.get();
    ASSERT_NE(first, nullptr);
    // Holds on to the implementation while the component is without it. The check at the end can
    // then still look at its data, and the component gets it back before the editor is destroyed.
    auto shownImpl = first->implementation;
    auto dressedWith = dynamic_cast<LuAvatarImplementation*>(shownImpl.get())->currentAvatarCustomizationData;
    int updates = 0;
    engine::Connection connection = editor->OnAvatarUpdate.Connect([&] { ++updates; });
    if (c.broken) {
      first->SetEnabled(false);
      first->implementation = nullptr;
    }
    FakeHost_Reset();
    SetUserData(c.gender, 5);
    NativeBridge::LoadUserAvatarCustomizationFromNative();
    NativeBridge::OnUserGenderSwitch().Raise();
    ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
    Settle();
    EXPECT_EQ(Calls({"OnAvatarLoaded", "OnAvatarCustomizationDataUpdate"}),
              std::vector<std::string>{"OnAvatarCustomizationDataUpdate(0)"});
    EXPECT_EQ(Avatars(), std::vector<LuAvatar*>{first});
    EXPECT_EQ(impl->CurrentAvatarInstance.get(), first);
    // Compares the data object itself, not its contents: the avatar must still hold the very
    // object it was dressed with before the failed rebuild. Being dressed again with equal data
    // would fail here too.
    EXPECT_EQ(dynamic_cast<LuAvatarImplementation*>(shownImpl.get())->currentAvatarCustomizationData, dressedWith);
    EXPECT_EQ(updates, 0);
    first->implementation = shownImpl;
    connection.Disconnect();
    // The editor goes, and the avatar under it with it, before the next round makes its own. The
    // frames let the destruction take effect, so Avatars() finds only the new one.
    engine::World::Destroy(editorObject);
    engine::test::RunFrames(2);
  }
}

TEST_F(FaceEditorTest, WithoutContentOrWhenDestroyedMeanwhileTheRebuildEndsEarly) {
  // No configuration: false and no update.
  SetUserData(Norbrix::Gender::Female);
  int updates = 0;
  // No templates have been published in this half of the test, so waiting for an avatar makes no
  // sense. The rebuild still has to report, once and with 0.
  MakeEditor(false);
  engine::Connection c = editor->OnAvatarUpdate.Connect([&] { ++updates; });
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
  EXPECT_EQ(Calls({"OnAvatarLoaded", "OnAvatarCustomizationDataUpdate"}), (std::vector<std::string>{"OnAvatarCustomizationDataUpdate(0)"}));
  EXPECT_EQ(updates, 0);
  engine::World::Destroy(editorObject);
  engine::test::RunFrames(1);

  // Destroyed while the rebuild runs: no avatar is left and nothing more is reported.
  PublishTemplates();
  FakeHost_Reset();
  MakeEditor(false);
  // Keeps the implementation alive beyond the editor object, so the handle can be read safely in
  // the wait. Once the handle is valid the load is under way, and the destruction that follows
  // falls in the middle of the rebuild and not before or after it.
  auto running = impl->shared_from_this();
  ASSERT_TRUE(RunUntil([&] { return running->AvatarLoadingHandle.IsValid(); }));
  engine::World::Destroy(editorObject);
  Settle();
  Settle();
  EXPECT_TRUE(Avatars().empty());
  EXPECT_EQ(Calls({"OnAvatarLoaded", "OnAvatarCustomizationDataUpdate"}), std::vector<std::string>{});
}

// ---- face values, undo and redo ----------------------------------------------------------------------

TEST_F(FaceEditorTest, AFaceValueIsSplitOverItsPairOnTheHeadAndIntoTheData) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female, 7);
  MakeEditor();
  // The first number of a pair is the shape for negative values, the second the one for positive
  // values. So -40 puts 40 on face value 1 and 0 on face value 2; weights are never negative.
  const BlendShapePair pair{kStart + 1, kStart + 2};
  struct Case {
    float value, positive, negative;
  };
  // All data starts at 7, so the zeros expected here must have been written: the half that is not
  // used is cleared, not left alone. The value 150 passes through unchanged, since this method
  // does not clamp; the sliders and drags keep their own range.
  for (Case c : {Case{30, 30, 0}, Case{-40, 0, 40}, Case{0, 0, 0}, Case{150, 150, 0}}) {
    impl->SetFaceEditValue(pair, c.value);
    EXPECT_EQ(Head(2), c.positive);
    EXPECT_EQ(Head(1), c.negative);
    EXPECT_EQ(Data(2), c.positive);
    EXPECT_EQ(Data(1), c.negative);
  }
  // Relative 0 and -1 are absent: nothing written there.
  impl->SetFaceEditValue({kStart, kStart - 1}, -50);
  EXPECT_EQ(Head(0), 7);
  EXPECT_EQ(Data(0), 7);
  // A value past the data's end: logged, the weight stays set.
  NativeBridge::UserCustomizationData()->mutable_facecustomization()->Truncate(100);
  log.lines.clear();
  // The data now ends at face value 99, while the head still has a shape for 120. The weight is
  // set and the data is neither extended nor written past its end, so head and data differ for
  // this value afterwards.
  impl->SetFaceEditValue({-1, kStart + 120}, 60);
  EXPECT_EQ(Head(120), 60);
  EXPECT_TRUE(log.Contains("SetFaceEditValue"));
  EXPECT_EQ(NativeBridge::UserCustomizationData()->facecustomization_size(), 100);
}

TEST_F(FaceEditorTest, UndoAndRedoApplyTheirEntriesInOrderAndReportBothDepths) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  FakeHost_Reset();
  // Builds an action whose two entries both touch face value 2, so the order in which entries are
  // applied shows in the result. For action(10, -20) the values before are 10 and 11: applied in
  // list order, the head ends at 11; in reverse it would end at 10.
  auto action = [](float before, float after) {
    auto a = std::make_shared<FaceEditAction>();
    a->BlendShapePairValues.push_back({{kStart + 1, kStart + 2}, before, after});
    a->BlendShapePairValues.push_back({{-1, kStart + 2}, before + 1, after + 1});  // the same shape: the later wins
    return a;
  };
  impl->RecordFaceEditAction(action(0, 10));
  impl->RecordFaceEditAction(action(10, -20));
  impl->UndoFaceEdit();
  EXPECT_EQ(Head(2), 11);  // the entries' ValueBefore, in list order
  EXPECT_EQ(Head(1), 0);
  impl->UndoFaceEdit();
  EXPECT_EQ(Head(2), 1);
  impl->UndoFaceEdit();  // empty: nothing sent
  impl->RedoFaceEdit();
  EXPECT_EQ(Head(2), 11);
  impl->RecordFaceEditAction(action(10, 30));  // empties the redo stack
  impl->RedoFaceEdit();                         // nothing to redo
  // One pair for each step that did something: two records, two undos, a redo, and the record that
  // drops the redo entry. The undo on the empty stack and the last redo send nothing, so they have
  // no pair here.
  EXPECT_EQ(Calls({"UndoCountUpdate", "RedoCountUpdate"}),
            Join({Depths(1, 0), Depths(2, 0), Depths(1, 1), Depths(0, 2), Depths(1, 1), Depths(2, 0)}));
}

TEST_F(FaceEditorTest, EndingAnEditKeepsOrRestoresTheValuesAndEmptiesBothStacks) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female, 5);
  MakeEditor();
  // Applies the change from 5 to 40 and records it as one step. Setting a value does not record
  // it, so both calls are needed, as when a point is dragged.
  auto edit = [&] {
    auto a = std::make_shared<FaceEditAction>();
    a->BlendShapePairValues.push_back({{-1, kStart + 3}, 5, 40});
    impl->SetFaceEditValue({-1, kStart + 3}, 40);
    impl->RecordFaceEditAction(a);
  };
  // Only the exact text "Cancel" restores the old face. The lower-case "cancel" keeps the edit
  // just as "Apply" does, which is why it stands in this list.
  for (const char* apply : {"Apply", "cancel"}) {
    SCOPED_TRACE(apply);
    editor->StartEditFace();
    edit();
    FakeHost_Reset();
    editor->EndEditFace(apply);
    EXPECT_EQ(Data(3), 40);
    EXPECT_EQ(Calls({"UndoCountUpdate", "RedoCountUpdate"}), Depths(0, 0));
    EXPECT_TRUE(impl->undoActionStack.empty() && impl->cachedFace.empty());
    impl->SetFaceEditValue({-1, kStart + 3}, 5);
  }

  editor->StartEditFace();
  edit();
  FakeHost_Reset();
  editor->EndEditFace("Cancel");
  EXPECT_EQ(Data(3), 5);
  // A cancelled edit sends the zero depths twice, where the endings above send them once. A host
  // that counts these messages will see both pairs.
  EXPECT_EQ(Calls({"UndoCountUpdate", "RedoCountUpdate"}), Join({Depths(0, 0), Depths(0, 0)}));
  Settle();
  EXPECT_EQ(Head(3), 5);  // the avatar shows the restored data again

  // A revert without a start restores nothing, still re-applies and empties the stacks.
  edit();
  // The last EndEditFace has emptied the cached face and no StartEditFace followed, so there is
  // nothing to go back to. The value 40 stays, and only the recorded steps are dropped.
  editor->RevertFaceEdit();
  EXPECT_EQ(Data(3), 40);
  EXPECT_TRUE(impl->undoActionStack.empty() && impl->redoActionStack.empty());
}

// ---- control points and sliders ---------------------------------------------------------------------

TEST_F(FaceEditorTest, TheSlidersTakeTheRangeOfTheSelectedPointsShapesAndFollowItsValues) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  editor->SetEditPhase("Eye");
  // The eye panel was inactive until the phase changed, so a frame passes before its points are
  // fetched and tapped. The same is done for the face panel below.
  engine::test::RunFrames(1);
  FaceControlPointImplementation& down = PointImpl("DownOnly");
  down.OnTap({});
  EXPECT_TRUE(YSlider().shown());
  // The range follows from which shapes the point has. With only a down shape (20) there is
  // nothing above zero, so the slider runs from -100 to 0; only an up or wide shape gives 0 to
  // 100, and both give -100 to 100. A direction with neither shape hides its slider.
  EXPECT_EQ(YSlider().minValue(), -100);
  EXPECT_EQ(YSlider().maxValue(), 0);
  EXPECT_TRUE(XSlider().shown() == false);  // wide 0 is absent like -1
  // Between face phases the selection survives; the point with both shapes gets the full range.
  editor->SetEditPhase("Face");
  EXPECT_EQ(impl->m_currentControlPoint, &down);
  engine::test::RunFrames(1);
  FaceControlPointImplementation& both = PointImpl("Both");
  both.OnTap({});
  EXPECT_FALSE(down.m_isSelected);
  EXPECT_EQ(YSlider().minValue(), -100);
  EXPECT_EQ(YSlider().maxValue(), 100);
  EXPECT_EQ(XSlider().minValue(), -100);
  FaceControlPointImplementation& wide = PointImpl("WideOnly");
  wide.OnTap({});
  EXPECT_EQ(XSlider().minValue(), 0);
  EXPECT_EQ(XSlider().maxValue(), 100);
  EXPECT_FALSE(YSlider().shown());

  // Values set from elsewhere show on the sliders each frame, without value notices.
  both.OnTap({});
  // The vertical pair of "Both" is down 4, up 3. The value -30 therefore lands as weight 30 on
  // face value 4, and the slider shows it as -30 after the next frame.
  impl->SetFaceEditValue(both.VerticalPair(), -30);
  engine::test::RunFrames(1);
  EXPECT_EQ(YSlider().value(), -30);
  EXPECT_EQ(Head(4), 30);
  // A slider value is clamped and applied to the selected point.
  FakeHost_Reset();
  // Everything up to the matching end belongs to one step: both sliders move and the host sends a
  // value too, yet one undo entry results. The values at this moment, such as -30 for y, become
  // the entry's values before.
  impl->OnSliderBeginDrag();
  YSlider().SetValue(60);
  XSlider().SetValue(-100);
  // -250 becomes -100, the end of the range, and so weight 100 on the narrow shape 6. Since the x
  // slider already stood at -100, this call adds no further change to the step.
  editor->SetValueX(-250);  // a host value beyond the range is clamped
  impl->OnSliderEndDrag();
  EXPECT_EQ(Head(3), 60);
  EXPECT_EQ(Head(6), 100);
  EXPECT_EQ(Calls({"UndoCountUpdate", "RedoCountUpdate"}), Depths(1, 0));
  ASSERT_EQ(impl->undoActionStack.size(), 1u);
  const auto& entries = impl->undoActionStack.back()->BlendShapePairValues;
  ASSERT_EQ(entries.size(), 2u);
  // The horizontal pair comes first, then the vertical one, each with the values at the start and
  // the end of the drag. The steps between are not kept.
  EXPECT_EQ(entries[0].Pair, both.HorizontalPair());
  EXPECT_EQ(entries[0].ValueAfter, -100);
  EXPECT_EQ(entries[1].ValueBefore, -30);
  EXPECT_EQ(entries[1].ValueAfter, 60);
  // Leaving the face phases hides both sliders and drops the selection.
  editor->SetEditPhase("Scene");
  EXPECT_FALSE(XSlider().shown() || YSlider().shown());
  EXPECT_EQ(impl->m_currentControlPoint, nullptr);
}

TEST_F(FaceEditorTest, ADragMovesBothValuesByTheFrameTimeAndPointerMovement) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  editor->SetEditPhase("Face");
  const glm::vec2 size(1080, 1920);  // the canvas
  // Calls the point's handlers directly, without going through the engine's input. The frame is
  // run first because the handlers use the length of the last frame: dt has to be in force before
  // OnDrag reads it.
  auto drag = [&](FaceControlPointImplementation& p, glm::vec2 delta, double dt) {
    engine::test::RunFrames(1, dt);
    engine::PointerData d;
    d.delta = delta;
    p.OnBeginDrag(&d);
    p.OnDrag(d);
    p.OnEndDrag(&d);
  };
  FaceControlPointImplementation& both = PointImpl("Both");
  drag(both, {10.8f, -19.2f}, 1.0 / 60);
  // The delta 10.8 is 1 % of the width 1080, and 19.2 is 1 % of the height 1920, so both
  // directions give the same step. At 1/60 s that is 200 × 0.01667 × 1000 × 0.01 = 33.3. Twice the
  // frame time back gives 33.3 - 66.7 = -33.3.
  const float step = 200 * (1.0f / 60) * 1000 * 0.01f;  // 1 % of the canvas at speed 200
  EXPECT_NEAR(both.GetValueX(), step, 1e-3);
  EXPECT_NEAR(both.GetValueY(), -step, 1e-3);
  drag(both, {-10.8f, 19.2f}, 1.0 / 30);  // twice the frame time: twice the change back
  EXPECT_NEAR(both.GetValueX(), -step, 1e-3);
  EXPECT_NEAR(both.GetValueY(), step, 1e-3);
  // A drag over the full width would give about 6667, so the result must come from the limit. The
  // wide shape takes the 100 and the narrow one is cleared.
  drag(both, {size.x, 0}, 1.0 / 30);  // clamped
  EXPECT_EQ(both.GetValueX(), 100);
  EXPECT_EQ(Head(5), 100);
  EXPECT_EQ(Head(6), 0);

  FaceControlPointImplementation& inverse = PointImpl("Inverse");
  drag(inverse, {-10.8f, 19.2f}, 1.0 / 60);  // left raises x; y is never flipped
  EXPECT_NEAR(inverse.GetValueX(), step, 1e-3);
  EXPECT_NEAR(inverse.GetValueY(), step, 1e-3);

  FaceControlPointImplementation& wide = PointImpl("WideOnly");
  drag(wide, {-10.8f, 0}, 1.0 / 60);
  // Moving left would lead to -33.3, which only a narrow shape could hold. The point reads its
  // value back from the shapes it has, so it stays at 0.
  EXPECT_EQ(wide.GetValueX(), 0);  // the missing narrow shape takes nothing

  // A drag that ends where it began records nothing.
  const size_t depth = impl->undoActionStack.size();
  FakeHost_Reset();
  engine::PointerData d;
  both.OnBeginDrag(&d);
  // The frame time is still 1/60 s, so the value goes from 100 to about 66.7 and the second
  // movement brings it back to 100. The end of the drag compares start and end only, so the way
  // between leaves no entry and the host hears nothing.
  d.delta = {-10.8f, 0};
  both.OnDrag(d);
  d.delta = {10.8f, 0};
  both.OnDrag(d);
  both.OnEndDrag(&d);
  EXPECT_EQ(both.GetValueX(), 100 - step * 0 + 0);  // back where it was (clamped at 100 both ways)
  EXPECT_EQ(impl->undoActionStack.size(), depth);
  EXPECT_TRUE(Calls({"UndoCountUpdate", "RedoCountUpdate"}).empty());
}

TEST_F(FaceEditorTest, AMultiPointsDragIsOneActionOfFourEntriesAndOneUndoRestoresBothSides) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  editor->SetEditPhase("Face");
  engine::test::RunFrames(1, 1.0 / 60);
  // Drags right and up by 1 % of the canvas, which moves wide and up on the point's own side and
  // the same amount on its mirrored side: 13 with 17, 11 with 15.
  FaceControlPointImplementation& multi = PointImpl("Multi");
  engine::PointerData d;
  multi.OnBeginDrag(&d);
  d.delta = {10.8f, 19.2f};
  multi.OnDrag(d);
  multi.OnEndDrag(&d);
  ASSERT_EQ(impl->undoActionStack.size(), 1u);
  const auto& e = impl->undoActionStack.back()->BlendShapePairValues;
  ASSERT_EQ(e.size(), 4u);
  auto* m = dynamic_cast<FaceMultiControlPointImplementation*>(&multi);
  EXPECT_EQ(e[0].Pair, m->HorizontalPair());
  EXPECT_EQ(e[1].Pair, m->VerticalPair());
  EXPECT_EQ(e[2].Pair, m->MirroredHorizontalPair());
  EXPECT_EQ(e[3].Pair, m->MirroredVerticalPair());
  // A mirrored pair is built like any other, with the negative shape first: down 16, then up 15.
  // Swapping them would send an upward drag down on the other side of the face.
  EXPECT_EQ(m->MirroredVerticalPair(), (BlendShapePair{kStart + 16, kStart + 15}));
  EXPECT_GT(Head(13), 0);
  EXPECT_EQ(Head(17), Head(13));
  EXPECT_EQ(Head(15), Head(11));
  impl->UndoFaceEdit();
  for (int v : {11, 12, 13, 14, 15, 16, 17, 18}) EXPECT_EQ(Head(v), 0) << v;
}

TEST_F(FaceEditorTest, PointsFollowTheirVerticesOnScreenAndAFingerDragRecordsOneAction) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  editor->SetEditPhase("Face");
  LuAvatar* avatar = impl->CurrentAvatarInstance.get();
  // Moved off the origin so that the head's world transform counts. At the origin a point placed
  // from the bare local vertex could still pass.
  avatar->transform().SetPosition({0.2f, -0.1f, 0.3f});
  editor->SMR->SetBlendShapeWeight(0, 50);  // a shape of vertex 0
  engine::test::RunFrames(1);
  EXPECT_FALSE(FaceControlPointImplementation::Shared().m_isBakeMeshThisFrame);  // cleared after the frame

  // The reference: the full bake, the head's world transform and the camera.
  std::vector<glm::vec3> full;
  editor->SMR->Bake(full);
  engine::Camera* camera = editor->MainCamera.get();
  // Takes a vertex from the head's local space into the world, then through the camera to the
  // viewport, which runs from 0 to 1, and scales that to the canvas of 1080 by 1920. A viewport
  // point of (0.5, 0.5) would be expected at (540, 960), counted from the lower left corner.
  auto expected = [&](int vertex) {
    glm::vec3 world = glm::vec3(editor->SMR->gameObject()->transform().localToWorldMatrix() * glm::vec4(full[vertex], 1));
    glm::vec3 viewport = camera->WorldToViewportPoint(world);
    return glm::vec2(viewport.x * 1080, viewport.y * 1920);
  };
  auto placed = [&](const char* name) { return At(editorObject, std::string("Canvas/FaceFront/") + name)->GetComponent<engine::CanvasPlacement>(); };
  EXPECT_NEAR(glm::distance(placed("Both")->anchoredPosition(), expected(0)), 0, 1e-3);
  EXPECT_NEAR(glm::distance(placed("WideOnly")->anchoredPosition(), expected(1)), 0, 1e-3);
  EXPECT_EQ(placed("Outside")->anchoredPosition(), glm::vec2(0, 0));  // no vertex 99: not moved
  // The five points name the vertices 0, 1, 1, 99 and 0. What is baked for them is each existing
  // vertex once, so points on the same vertex share the work and 99 is left out.
  EXPECT_EQ(FaceControlPointImplementation::Shared().bakedIndices, (std::vector<int>{0, 1}));

  // A finger on the topmost point there (the multi point lies over "Both"): pressed, dragged
  // right and up, let go.
  auto& both = PointImpl("Multi");
  EXPECT_NEAR(glm::distance(placed("Multi")->anchoredPosition(), expected(0)), 0, 1e-3);
  const glm::vec2 at = placed("Multi")->screenRect().center();
  // Two sprites cut from one small texture, the left half for normal and the right for selected.
  // They only need to be different objects, as the test compares which of them the image holds.
  auto texture = std::make_shared<const engine::Texture>(engine::Texture{"marks", 2, 1, {}});
  both.host->NormalSprite = engine::Sprite::Create("normal", texture, {0, 0, 1, 1}, {0, 0});
  both.host->SelectedSprite = engine::Sprite::Create("selected", texture, {1, 0, 1, 1}, {0, 0});
  auto* image = At(editorObject, "Canvas/FaceFront/Multi")->GetComponent<engine::CanvasImage>();
  engine::test::RunFrames(1);
  EXPECT_EQ(image->sprite, both.host->NormalSprite);
  ASSERT_EQ(engine::CanvasInput::HitTest(at).object(), At(editorObject, "Canvas/FaceFront/Multi"));
  // The injected touches count y from the top of the screen, the canvas from the bottom. A finger
  // that moves up by 60 therefore has a host y that is 60 smaller, and the point's value still
  // rises.
  auto host = [](glm::vec2 screen) { return glm::vec2(screen.x, 1920 - screen.y); };  // from the top-left
  ASSERT_TRUE(Input::InjectTouch(0, Input::kBegin, host(at)));
  engine::test::RunFrames(1);
  ASSERT_TRUE(Input::InjectTouch(0, Input::kMove, host(at + glm::vec2(40, 60))));
  engine::test::RunFrames(1);
  EXPECT_TRUE(both.m_isDragging);
  EXPECT_EQ(image->sprite, both.host->SelectedSprite);
  ASSERT_TRUE(Input::InjectTouch(0, Input::kEnd, host(at + glm::vec2(40, 60))));
  engine::test::RunFrames(1);
  EXPECT_GT(both.GetValueX(), 0);
  EXPECT_GT(both.GetValueY(), 0);
  EXPECT_EQ(impl->undoActionStack.size(), 1u);
  EXPECT_EQ(impl->m_currentControlPoint, &both);
}

// ---- the camera and gestures ----------------------------------------------------------------------

TEST_F(FaceEditorTest, TheCameraHeadsForThePhasesViewLiftedByTheAvatarsHeight) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  editor->BodyCameraPosition = {0, 1, -4};
  editor->BodyCameraRotation = {0, 0, 0};
  editor->BodyCameraFOV = 40;
  editor->UpperCameraPosition = {0, 1.5f, -2};
  editor->UpperCameraRotation = {10, 0, 0};
  editor->UpperCameraFOV = 20;
  // Flat curves, so the lift does not depend on the avatar's height: 0.5 for a female avatar and 2
  // for a male one. The clear difference shows which curve was taken.
  editor->FemaleYOffsetCurve = engine::Curve({{0, 0.5f, 0, 0}, {2, 0.5f, 0, 0}});
  editor->MaleYOffsetCurve = engine::Curve({{0, 2, 0, 0}, {2, 2, 0, 0}});
  engine::Transform& camera = editor->MainCamera->transform();

  editor->SetEditPhase("DressupBody");
  editor->ZoomFactor = 3;  // h = 0.5
  camera.SetPosition({0, 0, 0});
  engine::test::RunFrames(1, 0.1);  // factor 0.5
  // Zoom runs from 2 to 4, so 3 lies half way between the upper and the body view: position (0,
  // 1.25, -3), field of view 30 and half of the 0.5 lift, which makes (0, 1.5, -3). A frame of 0.1
  // s covers half of the way from the origin, and a frame of 1 s the whole way without
  // overshooting.
  const glm::vec3 target = glm::vec3(0, 1.25f, -3) + glm::vec3(0, 0.5f * 0.5f, 0);
  EXPECT_NEAR(glm::distance(camera.position(), target * 0.5f), 0, 1e-4);
  engine::test::RunFrames(1, 1);  // factor clamped at 1
  EXPECT_NEAR(glm::distance(camera.position(), target), 0, 1e-4);
  EXPECT_NEAR(editor->MainCamera->fieldOfView, 30, 1e-3);
  // A quaternion and its negative stand for the same rotation, so the absolute value of the dot
  // product is compared: close to 1 means equal up to sign.
  EXPECT_GT(std::abs(glm::dot(camera.rotation(), glm::slerp(engine::QuaternionFromEuler({10, 0, 0}), glm::quat(1, 0, 0, 0), 0.5f))),
            0.99999f);

  // The upper views take the male curve for a male avatar; the body views no lift.
  impl->CurrentAvatarInstance->Gender = Norbrix::Gender::Male;
  // The phase change has set the zoom back to 4. The upper view still gets the full male lift, 1.5
  // + 2 = 3.5, as it does not depend on the zoom, while the body view below stays exactly at its
  // set position.
  editor->SetEditPhase("PhotoUpper");
  engine::test::RunFrames(1, 1);
  EXPECT_NEAR(glm::distance(camera.position(), glm::vec3(0, 3.5f, -2)), 0, 1e-4);
  editor->SetEditPhase("PhotoBody");
  engine::test::RunFrames(1, 1);
  EXPECT_NEAR(glm::distance(camera.position(), glm::vec3(0, 1, -4)), 0, 1e-4);

  // Without an avatar no lift at all.
  engine::World::Destroy(impl->CurrentAvatarInstance->gameObject());
  editor->SetEditPhase("DressupUpper");
  // Two frames, because the destroyed avatar is removed only at the end of a frame. The second one
  // moves the camera with no avatar there and ends at the bare upper position.
  engine::test::RunFrames(2, 1);
  EXPECT_NEAR(glm::distance(camera.position(), glm::vec3(0, 1.5f, -2)), 0, 1e-4);
}

TEST_F(FaceEditorTest, APinchZoomsOnlyTheBodyViewWithinTwoToFourAndAPanTurnsTheAvatar) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  LuAvatar* avatar = impl->CurrentAvatarInstance.get();
  // Two fingers, each `from` away from x = 540, move to `to` away from it, so the scale of the
  // gesture is to / from. They move evenly, so the middle between them stays put. Every stage gets
  // a frame of its own, and two more at the end let the gesture finish before the next one begins.
  auto pinch = [](float from, float to) {
    Input::InjectTouch(0, Input::kBegin, {540 - from, 300});
    Input::InjectTouch(1, Input::kBegin, {540 + from, 300});
    engine::test::RunFrames(1);
    Input::InjectTouch(0, Input::kMove, {540 - to, 300});
    Input::InjectTouch(1, Input::kMove, {540 + to, 300});
    engine::test::RunFrames(1);
    Input::InjectTouch(0, Input::kEnd, {540 - to, 300});
    Input::InjectTouch(1, Input::kEnd, {540 + to, 300});
    engine::test::RunFrames(2);
  };
  auto pan = [](float dx) {
    Input::InjectTouch(0, Input::kBegin, {300, 300});
    engine::test::RunFrames(1);
    Input::InjectTouch(0, Input::kMove, {300 + dx, 300});
    engine::test::RunFrames(1);
    Input::InjectTouch(0, Input::kEnd, {300 + dx, 300});
    engine::test::RunFrames(2);
  };
  editor->SetEditPhase("Face");
  pinch(100, 200);
  EXPECT_EQ(editor->ZoomFactor, 4);  // not the body view: unchanged
  const float yaw = avatar->transform().eulerAngles().y;
  pan(50);
  EXPECT_EQ(avatar->transform().eulerAngles().y, yaw);  // no turn in the face phases

  editor->SetEditPhase("DressupBody");
  pinch(100, 150);  // spread: 1.5 → (2 - 1.5) × 4 = 2
  EXPECT_FLOAT_EQ(editor->ZoomFactor, 2);
  pinch(100, 50);  // pinched: 0.5 → 3
  EXPECT_FLOAT_EQ(editor->ZoomFactor, 3);
  pinch(100, 50);  // 4.5, kept at 4
  EXPECT_FLOAT_EQ(editor->ZoomFactor, 4);
  pan(50);
  // Dragging 50 to the right turns the avatar by -5 degrees, a tenth of a degree for each unit.
  // Adding 360 before fmod keeps the difference positive, so -5 appears as 355 wherever the yaw
  // started.
  EXPECT_NEAR(std::fmod(avatar->transform().eulerAngles().y - yaw + 360, 360), 355, 1e-3);
}

// ---- preview mode ------------------------------------------------------------------------------------

TEST_F(FaceEditorTest, PreviewModeTakesBooleanTextsAndReappliesTheAvatarOnAChange) {
  PublishTemplates();
  SetUserData(Norbrix::Gender::Female);
  MakeEditor();
  LuAvatar* avatar = impl->CurrentAvatarInstance.get();
  // `parsed` says whether the text is accepted, `mode` what holds afterwards. The mode carries
  // over from case to case, so their order matters: "yes" is refused and leaves true from before,
  // "1" is refused and leaves false.
  struct Case {
    const char* text;
    bool parsed, mode;
  };
  for (Case c : {Case{"TRUE", true, true}, Case{"true", true, true}, Case{"yes", false, true}, Case{"False", true, false},
                 Case{"1", false, false}, Case{"", false, false}}) {
    SCOPED_TRACE(c.text);
    log.lines.clear();
    editor->SetPreviewModeEnable(c.text);
    EXPECT_EQ(log.Contains("SetPreviewModeEnable parse failed " + std::string(c.text)), !c.parsed);
    EXPECT_EQ(impl->previewMode, c.mode);
    EXPECT_EQ(avatar->PreviewMode, c.mode);
  }
  // Host messages reach the editor by name; a slider value that is no number is refused.
  editor->ReceiveMessage("SetEditPhase", std::string("Nose"));
  EXPECT_EQ(impl->Phase, EditPhase::Nose);
  log.lines.clear();
  // The message counts as received although its value is refused, so true only says that the
  // editor knows the name. The refusal itself shows in the log.
  EXPECT_TRUE(editor->ReceiveMessage("SetValueX", std::string("wide")));
  EXPECT_TRUE(log.Contains("not a slider value: wide"));
}

// ---- the customisation scene's eyes ------------------------------------------------------------------

TEST_F(FaceEditorTest, TheCustomisationEyesFollowTheHeadsShapesShiftedByTheEditorsStart) {
  SetUserData(Norbrix::Gender::Female);
  MakeEditor(false);
  // Set before the eyes' object is made, because the eyes add this number to their own indexes
  // when they begin. With 2, up moves from 3 to 5 and backward from 8 to 10.
  editor->CustomizeBlendShapeStartIndex = 2;
  json head = SkinnedModel({"Rig"}, 1, 12);
  json doc = Node("Custom",
                  json::array({Node("Head", json::array(), json::array({head})), Node("Rig"), Node("Root"), Node("HeadBone"),
                               Node("L"), Node("R"), Node("LeftHand"), Node("RightHand")}),
                  json::array({{{"type", "Lumo.AvatarCustomization"},
                                {"fields", {{"SMR", {{"node", "Head"}, {"component", "SkinnedModel"}}},
                                            {"LeftEye", {{"node", "L"}}}, {"RightEye", {{"node", "R"}}},
                                            {"eyeShrinkIndex", 1}, {"eyeWideIndex", 2}, {"eyeUpIndex", 3},
                                            {"eyeDownIndex", 4}, {"eyeInIndex", 5}, {"eyeOutIndex", 6},
                                            {"eyeForawardIndex", 7}, {"eyeBackwardIndex", 8},
                                            {"LeftEyeUpPosition", {1, 2, 3}}, {"LeftEyeLeftPosition", {0.5, 0, 0}},
                                            {"eyeScaleMin", 0.5}, {"eyeScaleMax", 2}, {"height", 1.5}, {"handScale", 1.3},
                                            {"rootBone", {{"node", "Root"}}}, {"headBone", {{"node", "HeadBone"}}},
                                            {"leftHandBone", {{"node", "LeftHand"}}}, {"rightHandBone", {{"node", "RightHand"}}}}}}}));
  // Child 4 is "L". The left eye gets a resting place away from zero, so the check below proves
  // that offsets are added to it; the right eye rests at the origin.
  doc["children"][4]["position"] = {0.1, 0.2, 0.3};
  GameObject* object = engine::Instantiate(doc);
  auto* eyes = object->GetComponent<AvatarCustomization>();
  engine::test::RunFrames(1);
  EXPECT_EQ(eyes->eyeUpIndex, 5);
  EXPECT_EQ(eyes->eyeBackwardIndex, 10);
  // The positions are given in other axes and turned on the way in: (x, y, z) becomes (-y, z, -x).
  // So (1, 2, 3) becomes (-2, 3, -1), and the left offset (0.5, 0, 0) becomes (0, 0, -0.5).
  EXPECT_EQ(eyes->LeftEyeUpPosition, glm::vec3(-2, 3, -1));
  auto* shape = At(object, "Head")->GetComponent<engine::SkinnedModel>();
  shape->SetBlendShapeWeight(5, 50);   // up, half way
  shape->SetBlendShapeWeight(7, 100);  // in, full
  shape->SetBlendShapeWeight(3, 50);   // shrink, half way
  engine::test::RunFrames(1);
  const glm::vec3 left = At(object, "L")->transform().localPosition();
  const glm::vec3 in = glm::vec3(0, 0, -0.5f);
  // Up at weight 50 adds half of (-2, 3, -1), which is (-1, 1.5, -0.5), to both eyes. The inward
  // offset at full weight is added to the left eye and taken from the right, so the two move
  // towards opposite sides. Shrink at half way gives a scale between 1 and 0.5, so 0.75.
  EXPECT_NEAR(glm::distance(left, glm::vec3(0.1f, 0.2f, 0.3f) + glm::vec3(-1, 1.5f, -0.5f) + in), 0, 1e-5);
  EXPECT_NEAR(glm::distance(At(object, "R")->transform().localPosition(), glm::vec3(-1, 1.5f, -0.5f) - in), 0, 1e-5);
  EXPECT_NEAR(At(object, "L")->transform().localScale().x, 0.75f, 1e-6);
  // The height 1.5 is brought down to the limit of 1.2. The root is scaled by it and the head bone
  // by 1 / 1.2, so the head keeps its size while the body grows.
  EXPECT_FLOAT_EQ(eyes->height, 1.2f);
  EXPECT_NEAR(At(object, "Root")->transform().localScale().y, 1.2f, 1e-6);
  EXPECT_NEAR(At(object, "HeadBone")->transform().localScale().y, 1 / 1.2f, 1e-6);
  EXPECT_NEAR(At(object, "RightHand")->transform().localScale().z, 1.3f, 1e-6);

  // Without an editor the numbers stay as set, and this is logged.
  engine::World::Destroy(editorObject);
  engine::test::RunFrames(1);
  log.lines.clear();
  auto* lone = engine::Instantiate(doc)->GetComponent<AvatarCustomization>();
  engine::test::RunFrames(1);
  EXPECT_EQ(lone->eyeUpIndex, 3);
  EXPECT_TRUE(log.Contains("no face editor"));
}

}  // namespace
}  // namespace avatar_test

namespace avatar_test {
namespace {

TEST_F(FaceEditorTest, TheIndexAidMarksEveryVertexWithItsIndexAtItsBakedPlace) {
  json doc = Node("Aid",
                  json::array({Node("Mesh", json::array(), json::array({SkinnedModel({"Rig/A", "Rig/B", "Rig/C"}, 1, 1)})),
                               Node("Rig", json::array({Node("A"), Node("B"), Node("C")})),
                               Node("Marker", json::array(), json::array({{{"type", "Lumo.VertexIndicatorPoint"}}}))}),
                  json::array({{{"type", "Lumo.IndexIndicator"},
                                {"fields", {{"SMR", {{"node", "Mesh"}, {"component", "SkinnedModel"}}},
                                            {"IndicatorTemplate", {{"node", "Marker"}}}}}}}));
  // Moves bone B up by 2. Together with the shape set to 100 this makes the baked vertices differ
  // from the mesh at rest, so markers placed from the rest shape would be found out.
  doc["children"][1]["children"][1]["position"] = {0, 2, 0};
  GameObject* aid = engine::Instantiate(doc);
  auto* mesh = At(aid, "Mesh")->GetComponent<engine::SkinnedModel>();
  mesh->SetBlendShapeWeight(0, 100);
  engine::test::RunFrames(1);
  std::vector<glm::vec3> baked;
  mesh->Bake(baked);
  std::vector<VertexIndicatorPoint*> markers;
  const engine::Transform& parent = At(aid, "Mesh")->transform();
  // The markers are children of the mesh, so their local positions and the baked vertices are in
  // the same space and can be compared directly. They are read in child order, which the loop
  // below expects to be the order of the vertices.
  for (size_t c = 0; c < parent.childCount(); ++c) markers.push_back(parent.GetChild(c)->gameObject()->GetComponent<VertexIndicatorPoint>());
  ASSERT_EQ(markers.size(), baked.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    ASSERT_NE(markers[i], nullptr);
    EXPECT_EQ(markers[i]->index, static_cast<int>(i));
    EXPECT_EQ(markers[i]->transform().localPosition(), baked[i]);
  }
}

// A control point that the world holds when the process ends without the module's quit is
// destroyed with the world, after the list of live points; the end stays clean.
TEST(FaceControlPointExitTest, APointTheWorldStillHoldsAtTheProcessEndLeavesTheListAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the world made first
  // The block runs in a child process, so ending that process leaves the test run alive. A crash
  // while the world is torn down, or any exit code other than 0, fails the expectation.
  EXPECT_EXIT(
      {
        engine::Instantiate(Point("Point", 0, 3, 4, 5, 6));
        engine::test::RunFrames(1);  // it begins, and joins the list
        trevik::test::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace avatar_test
