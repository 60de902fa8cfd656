// The scene themes (the weighted draw, the streamer's publication, the meshes' materials) and
// the battle camera's rig (presets, the stored choice, the projection, following, the shake,
// the theme's background colour and the render-pipeline asset).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshModel.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/flow/ThemeMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;
// Seconds per frame; the shake's expected length further down is worked out with the same step.
constexpr double kDt = 0.033;

// Fixture with three rows of theme weights, two rows of camera presets and helpers that build a
// theme manager or a camera rig. Draws are made predictable by seeding Random, and each test
// starts at chapter 1, level 1 with a reset frame model.
class ThemeCameraTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // Keys are chapter-level and values are weights by theme index. The totals are 10, 3 and 0; a
    // total of 0 sends the draw to the manager's own Wt.
    Table<Config::scenes_theme>(R"(records { key: "1-1" int_values: [0, 5, 5] }
                                   records { key: "1-2" int_values: [0, 0, 3] }
                                   records { key: "1-3" int_values: [0, 0] })");
    // Chapter 1 names preset 2 and chapter 3 preset 4.
    Table<Config::level_config>("records { chapter: 1 CameraConfig: 2 }\nrecords { chapter: 3 CameraConfig: 4 }\n");
    StartBattleStore();
    // The frame model's theme is static, so a value left by another test would otherwise carry
    // over.
    XFrameModel::ResetForTesting();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
  }
  void TearDown() override {
    user.reset();
    GameBehaviour::Clear();
    BattleTest::TearDown();
  }
  static void Frames(int n) { engine::test::RunFrames(n, kDt); }
  // The room belongs to user 5 and the local user is 6, which makes this client a viewer and not
  // the streamer.
  void Viewer() {
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }
  // The draw of Random::Range(0, total) after Seed(seed), and the seed set again.
  static int Draw(int seed, int total) {
    // Seeding twice lets the test learn the number that the code under test will draw next. This
    // holds only if that code's first draw uses the same range, so `total` must equal the sum of
    // the weights in use.
    Random::Seed(seed);
    const int a = Random::Range(0, total);
    Random::Seed(seed);
    return a;
  }
  // Wt is filled before any frame runs, because the manager draws by itself on its first frame.
  static ThemeMgr* Manager(std::vector<std::int32_t> wt) {
    auto* mgr = GameObject::Create("Scene")->AddComponent<ThemeMgr>();
    mgr->Wt = std::move(wt);
    return mgr;
  }
  // A rig with its camera holder (first child) holding the camera.
  static CameraCenter* Rig() {
    auto* rig = GameObject::Create("Rig");
    // The rig stays inactive until the holder and its camera are in place, so that CameraCenter
    // finds them when the rig is switched on.
    rig->SetActive(false);
    auto* holder = GameObject::Create("Holder");
    holder->SetParent(rig);
    holder->AddComponent<engine::Camera>();
    auto* center = rig->AddComponent<CameraCenter>();
    rig->SetActive(true);
    return center;
  }
  static engine::Transform& HolderOf(CameraCenter* rig) { return *rig->gameObject()->transform().GetChild(0); }
  static engine::Camera* CameraOf(CameraCenter* rig) { return rig->gameObject()->GetComponentInChildren<engine::Camera>(); }
  // Degrees below the horizon: a forward.y of -0.707 gives asin(0.707), a pitch of 45.
  static float Pitch(const engine::Transform& t) { return glm::degrees(std::asin(-t.forward().y)); }

  std::unique_ptr<XUserModel> user;
  engine::test::LogCapture log;
};

TEST_F(ThemeCameraTest, TheLevelsWeightsDrawTheThemeAndTheStreamerPublishesIt) {
  // [0, 5, 5]: a = 0..4 gives theme 1, a = 5..9 theme 2, never theme 0.
  bool low = false, high = false;
  // Goes through seeds until both halves of the range have come up, at most 40 of them.
  for (int seed = 0; seed < 40 && !(low && high); ++seed) {
    const int a = Draw(seed, 10);
    auto* mgr = Manager({1, 1});
    // Called directly with no frame run in the loop, so the manager's own first-frame draw cannot
    // use up the seeded number.
    mgr->RandomTheme();
    // The running sums are 0, 5 and 10: a = 4 is still below 5 and gives theme 1, a = 5 gives
    // theme 2.
    EXPECT_EQ(mgr->ThemeIndex, a < 5 ? 1 : 2) << a;
    EXPECT_EQ(XFrameModel::Theme(), mgr->ThemeIndex);
    (a < 5 ? low : high) = true;
    GameBehaviour::Destroy(mgr->gameObject());
  }
  EXPECT_TRUE(low && high);

  struct Case {
    int level;
    std::vector<std::int32_t> wt;
    int total;  // of the weights drawn from
    // Entry a is the theme expected for draw a. With weights {0, 2, 1} the draws 0 and 1 give
    // theme 1 and draw 2 gives theme 2.
    std::vector<int> themes;  // by a
  };
  // Level 2 has the row [0, 0, 3], so theme 2 comes out for all three draws although Wt has no
  // third weight.
  for (const Case& c : {Case{2, {1, 1}, 3, {2, 2, 2}},          // the row wins
                        Case{3, {1, 1}, 2, {0, 1}},             // a zero-sum row: Wt
                        Case{9, {0, 2, 1}, 3, {1, 1, 2}}}) {    // no row: Wt
    GameData::ChapterLv() = c.level;
    for (int seed = 0; seed < 30; ++seed) {
      const int a = Draw(seed, c.total);
      auto* mgr = Manager(c.wt);
      mgr->RandomTheme();
      EXPECT_EQ(mgr->ThemeIndex, c.themes[static_cast<std::size_t>(a)]) << c.level << " " << a;
      GameBehaviour::Destroy(mgr->gameObject());
    }
  }
  // All weights 0: the index keeps its value.
  auto* mgr = Manager({0, 0});
  // Set to 1 first, so that an untouched index can be told from one reset to 0.
  mgr->ThemeIndex = 1;
  mgr->RandomThemeInEditor();
  EXPECT_EQ(mgr->ThemeIndex, 1);
}

TEST_F(ThemeCameraTest, AViewersManagerDrawsWithoutPublishing) {
  Viewer();
  ASSERT_FALSE(XUserModel::IsAnchorClient());
  // The row of level 2 can only give theme 2, so no seed is needed here.
  GameData::ChapterLv() = 2;
  auto* mgr = Manager({});
  Frames(1);  // its first frame draws
  EXPECT_EQ(mgr->ThemeIndex, 2);
  // The manager has its theme, but the shared frame model still holds the reset value.
  EXPECT_EQ(XFrameModel::Theme(), 0);
  EXPECT_EQ(ThemeMgr::Ins(), mgr);
  GameBehaviour::Destroy(mgr->gameObject());
  // The frame lets the destruction finish, after which the instance pointer is cleared.
  Frames(1);
  EXPECT_EQ(ThemeMgr::Ins(), nullptr);
}

TEST_F(ThemeCameraTest, MeshesShowTheFrameModelsThemeAndKeepTheirMaterialWithoutOne) {
  auto m0 = std::make_shared<engine::Material>();
  auto m1 = std::make_shared<engine::Material>();
  auto mesh = [&] {
    auto* go = GameObject::Create("Mesh");
    // Inactive while it is put together, so that Theme starts with its material list and the
    // mesh's first material already set.
    go->SetActive(false);
    go->AddComponent<engine::MeshModel>()->SetSharedMaterial(m0);
    go->AddComponent<Theme>()->Materials = {m0, m1};
    go->SetActive(true);
    return go->GetComponent<engine::MeshModel>();
  };
  auto* first = mesh();
  Frames(1);
  XFrameModel::Theme(1);
  // The change reaches the mesh inside the setter; no frame runs in between.
  EXPECT_EQ(first->sharedMaterial(), m1);
  XFrameModel::Theme(2);  // no material of theme 2
  EXPECT_EQ(first->sharedMaterial(), m1);
  XFrameModel::Theme(0);
  EXPECT_EQ(first->sharedMaterial(), m0);
  // One made after the change shows the current theme on its first frame.
  XFrameModel::Theme(1);
  auto* later = mesh();
  // Before its first frame it still has the material it was made with, although theme 1 is already
  // current.
  EXPECT_EQ(later->sharedMaterial(), m0);
  Frames(1);
  EXPECT_EQ(later->sharedMaterial(), m1);
  GameBehaviour::Destroy(later->gameObject());
  // Without this frame the destroyed mesh might still be listening when the theme changes below.
  Frames(1);
  XFrameModel::Theme(0);  // the destroyed one no longer listens
  EXPECT_EQ(first->sharedMaterial(), m0);
}

TEST_F(ThemeCameraTest, ThePresetsPlaceTheCameraHolder) {
  struct Preset {
    glm::vec3 position;
    float pitch, yaw;
    bool orthographic;
  };
  const std::vector<Preset> presets = {{{-18, 27, -18}, 45, 45, false}, {{-25, 40, 0}, 57, 90, false},
                                       {{-16, 23.8f, 0}, 57, 90, false}, {{-27, 30, 0}, 45, 90, false},
                                       {{-30, 17, 0}, 40, 90, true},     {{-16, 17, 0}, 50, 90, true}};
  for (std::size_t p = 0; p < presets.size(); ++p) {
    // The stored index has to be set before Rig(), since the preset is checked straight after the
    // rig is activated, with no frame run.
    GameData::CamIndex(static_cast<int>(p));
    CameraCenter* rig = Rig();
    const engine::Transform& holder = HolderOf(rig);
    EXPECT_EQ(holder.localPosition(), presets[p].position) << p;
    const glm::vec3 f = holder.forward();
    EXPECT_NEAR(Pitch(holder), presets[p].pitch, 1e-3f) << p;
    // Yaw is measured from +z towards +x. For preset 0 the forward vector is about (0.5, -0.71,
    // 0.5), which gives 45; a view along +x gives 90.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), presets[p].yaw, 1e-3f) << p;
    const engine::Camera* camera = CameraOf(rig);
    EXPECT_EQ(camera->orthographic, presets[p].orthographic) << p;
    if (presets[p].orthographic) {
      EXPECT_FLOAT_EQ(camera->orthographicSize, 12.0f);
    }
    EXPECT_FLOAT_EQ(camera->backgroundColor.r, 0.28235295f);
    EXPECT_EQ(camera->backgroundColor, glm::vec4(glm::vec3(72.0f / 255.0f), 1.0f));
    // Layer 5 is left out of the picture; the layers sampled next, its neighbours among them, stay
    // in.
    EXPECT_FALSE(camera->ShowsLayer(5));
    for (int layer : {0, 4, 6, 31}) EXPECT_TRUE(camera->ShowsLayer(layer));
    GameBehaviour::Destroy(rig->gameObject());
    Frames(1);
  }
  EXPECT_EQ(CameraCenter::Ins(), nullptr);
  // Without a rig the count is 1; the next test gets 6 while one exists.
  EXPECT_EQ(CameraCenter::GetCameraSettingCount(), 1);
}

TEST_F(ThemeCameraTest, TheChaptersPresetIsStoredAndTheDebugSwitchKeepsTheProjection) {
  // Nothing is stored yet, so the rig takes preset 4 from the chapter's row and stores it.
  GameData::Chapter() = 3;
  CameraCenter* rig = Rig();
  EXPECT_EQ(GameData::CamIndex(), 4);
  EXPECT_TRUE(CameraOf(rig)->orthographic);
  GameBehaviour::Destroy(rig->gameObject());
  Frames(1);

  GameData::Chapter() = 1;  // row 1 says 2; the stored 4 holds
  rig = Rig();
  EXPECT_EQ(HolderOf(rig).localPosition(), glm::vec3(-30, 17, 0));
  EXPECT_EQ(CameraCenter::GetCameraSettingCount(), 6);
  // Valid presets are 0 to 5; 6 and -1 lie just outside on either side and leave the holder where
  // it is.
  CameraCenter::SetCameraSetting(6);
  CameraCenter::SetCameraSetting(-1);
  EXPECT_EQ(HolderOf(rig).localPosition(), glm::vec3(-30, 17, 0));
  CameraCenter::SetCameraSetting(1);
  EXPECT_EQ(VideoSettings::ViewIdx, 1);
  EXPECT_EQ(HolderOf(rig).localPosition(), glm::vec3(-25, 40, 0));
  // Preset 1 is a perspective one, yet the debug switch moves only the holder: the projection
  // stays orthographic and the stored choice stays 4.
  EXPECT_TRUE(CameraOf(rig)->orthographic);
  EXPECT_EQ(GameData::CamIndex(), 4);
  GameBehaviour::Destroy(rig->gameObject());
  Frames(1);

  // A stored preset out of range: preset 0 with a warning; the stored value stays.
  GameData::CamIndex(9);
  rig = Rig();
  EXPECT_EQ(HolderOf(rig).localPosition(), glm::vec3(-18, 27, -18));
  EXPECT_TRUE(log.Contains("no camera preset 9"));
  EXPECT_EQ(GameData::CamIndex(), 9);
}

TEST_F(ThemeCameraTest, TheRigInstallsThePipelineFollowsTheCaptainShakesAndTakesTheThemesColour) {
  // Only this test needs served content, so it sets the content system up itself and must take it
  // down at its end.
  testing::TemplateContent content;
  content.SetUp();
  // The asset lists three renderers, of which the rig is expected to keep the first two, and there
  // are colours for themes 0 and 1 only.
  content.ServeTemplates({}, {},
                         {{"KorvantUrpAsset", R"({"renderers": [{"name": "forward"}, {"name": "ui"}, {"name": "extra"}]})"},
                          {"ThemeSettings", R"({"BackgroundColors": [[1, 0, 0, 1], [0, 0.5, 0, 1]]})"}});
  // Loaded once beforehand (with its bundle), so that the rig's load of the same key has
  // ended when it asks.
  ASSERT_TRUE(XResources::LoadAsync<nlohmann::json>(CameraCenter::kPipelineAsset).WaitForCompletion());
  // Starts from theme 1, so that the red of theme 0 below can only come from the manager's own
  // draw.
  XFrameModel::Theme(1);
  GameData::ChapterLv() = 9;  // no row: the scene's weights
  // A single weight leaves theme 0 as the only outcome, whatever the seed.
  auto* mgr = Manager({1});
  auto* pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  auto* captain = GameObject::Create("Leader");
  captain->transform().SetPosition({3, 0, 4});
  pvp->Leader = captain->AddComponent<Leader>();
  GameData::CamIndex(0);
  CameraCenter* rig = Rig();
  Frames(1);
  ASSERT_EQ(mgr->ThemeIndex, 0);
  // The rig itself takes the captain's position; the preset's offset stays on the holder below it.
  EXPECT_EQ(rig->transform().position(), glm::vec3(3, 0, 4));
  ASSERT_NE(CameraCenter::InstalledPipeline(), nullptr);
  ASSERT_EQ(CameraCenter::PipelineRenderers().size(), 2u);
  EXPECT_EQ(CameraCenter::PipelineRenderers()[1].at("name"), "ui");
  EXPECT_EQ(CameraOf(rig)->backgroundColor, glm::vec4(1, 0, 0, 1));  // the manager drew theme 0
  XFrameModel::Theme(1);
  EXPECT_EQ(CameraOf(rig)->backgroundColor, glm::vec4(0, 0.5f, 0, 1));
  XFrameModel::Theme(3);  // past the colours: left as it is
  EXPECT_EQ(CameraOf(rig)->backgroundColor, glm::vec4(0, 0.5f, 0, 1));

  captain->transform().SetPosition({-2, 0, 7});
  Frames(1);
  EXPECT_EQ(rig->transform().position(), glm::vec3(-2, 0, 7));

  // One request: two cycles of +0.1°, −0.1°, −0.1°, +0.1° 0.05 s apart; the holder ends where
  // it started. A request during the shake starts the count again.
  const float start = Pitch(HolderOf(rig));
  rig->Shake();
  EXPECT_EQ(rig->shakeCnt, 2);
  std::vector<float> seen;
  int frames = 0;
  bool again = false;
  // The limit of 100 frames, 3.3 s, ends the loop even if the count never reaches 0.
  while (rig->shakeCnt > 0 && frames < 100) {
    Frames(1);
    ++frames;
    // Rounded to hundredths of a degree, so that the exact search for 0.1 and -0.1 below is not
    // upset by float noise from the angle calculation.
    seen.push_back(std::round((Pitch(HolderOf(rig)) - start) * 100.0f) / 100.0f);
    // Asks again once, when one cycle of the first request is left. The count goes back to 2, so
    // three cycles run in all; without `again` the count would be renewed over and over.
    if (!again && rig->shakeCnt == 1) {
      again = true;
      rig->Shake();
    }
  }
  EXPECT_EQ(rig->shakeCnt, 0);
  EXPECT_NEAR(Pitch(HolderOf(rig)), start, 1e-4f);
  for (float d : seen) EXPECT_LE(std::abs(d), 0.1f + 1e-4f);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0.1f), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), -0.1f), seen.end());
  // Three cycles of 4 steps, each 0.15 s of movement and a frame between cycles.
  EXPECT_NEAR(frames * kDt, 3 * (0.15 + 2 * kDt), 0.2);
  // Components and objects go first, while the content they were loaded from is still there.
  GameBehaviour::Clear();
  engine::World::DestroyAll();
  content.TearDown();
}

}  // namespace
}  // namespace XGame
