// The lobby's rules and badge-reward layers from the shipped layer templates (their pages,
// toggles, version label and rows with pictures from the loopback server), and the shipped
// stand-alone main scene with its empty script.

#include <fstream>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/TestSupport.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "ludo/room/lobby/MainUI.h"
#include "ludo/room/lobby/layer_GetBadgeResult.h"
#include "ludo/room/lobby/layer_audiorule.h"
#include "ludo/room/tests/LobbyFixture.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/TextFixer.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Builds the lobby on top of the shared fixture but, unlike BuildRoom, sets neither a room id nor
// the user's info on the screen, since the layers tested here open without a desk. Layers are
// reached either by the lobby's own button or by Layer(), and their inner controls by Child() and
// Click().
class LobbyLayersTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    BuildLobby();
    engine::test::RunFrames(1);
    // Must be in place before a test presses "btn_help": the rules layer builds its version text
    // from this entry when it opens.
    AssetsManager::getInstance()->GameConfig.set("ludo", "2.5.1");
  }
  void TearDown() override {
    // Dropping the language manager keeps a language set by one test out of the next, where a
    // reward name is expected to be empty because no language is chosen.
    LangManager::delInstance();
    LobbyFixture::TearDown();
  }
  // Taps a node already in hand, for controls inside a layer, where Press() looks for a lobby
  // button by name. Both share the one CanvasInput, created by whichever runs first. A failed
  // assertion leaves only this helper, so the test goes on.
  void Click(engine::GameObject* control) {
    ASSERT_TRUE(control);
    if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  // The lobby's layer of a window, loaded as the lobby loads it.
  engine::GameObject* Layer(const char* address) {
    std::shared_ptr<const cc::Template> fab;
    LuAudioMain::getInstance()->loadResource<cc::Template>(address, [&](std::shared_ptr<const cc::Template> t) { fab = t; });
    // The template arrives through a callback, so frames run until it is there; null is returned
    // when the wait runs out, and callers assert on the layer they get.
    if (!RunUntil([&] { return fab != nullptr; })) return nullptr;
    return ui->loadResCallback(*fab);
  }
  static engine::GameObject* Child(engine::GameObject* root, const char* path) {
    return SceneNodeExtension::getChildByName(root, path);
  }
  // Reads the node's own flag, not its parents', and a node that was not found counts as not
  // shown.
  static bool Shown(engine::GameObject* node) { return node && node->activeSelf(); }
};

TEST_F(LobbyLayersTest, TheRulesShowThePageOfTheirToggleAndTheContentVersion) {
  Press("btn_help");
  // The first press has to load the layer's template, so the node appears some frames later. The
  // later press reuses the same node, which is why the pointer taken from it below stays usable
  // after closing.
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(ui->nodLayAudioRule); }));
  auto* rules = ui->nodLayAudioRule->GetComponent<layer_audiorule>();
  ASSERT_TRUE(rules && rules->mrules.size() == 3u);
  // One digit per page in list order, "1" for a visible one: "100" is the first page alone, "001"
  // the third alone.
  auto pages = [&] {
    std::string shown;
    for (const auto& page : rules->mrules) shown += page->activeSelf() ? "1" : "0";
    return shown;
  };
  EXPECT_EQ(rules->mLabVersion->text, "stage 2.5.1") << "no environment stored reads as 2";
  EXPECT_EQ(pages(), "100");
  auto* group = rules->toggle_rule->gameObject();
  // SetIsOn notifies, so the page changes through the layer's own handler; toggle1 going off
  // afterwards shows that the toggles exclude one another.
  Child(group, "toggle3")->GetComponent<engine::CanvasToggle>()->SetIsOn(true);
  EXPECT_EQ(pages(), "001");
  EXPECT_FALSE(Child(group, "toggle1")->GetComponent<engine::CanvasToggle>()->isOn());
  // A toggle without digits, and one turning off, change nothing.
  auto* plain = engine::GameObject::Create("toggle", group)->AddComponent<engine::CanvasToggle>();
  // Switched on silently so that the direct call below is the only one to reach the handler; being
  // on, the toggle can be ignored only for its name.
  plain->SetIsOnWithoutNotify(true);
  rules->GameTypeClicked(*plain);
  EXPECT_EQ(pages(), "001");
  // The opposite case: the name has a digit, but the toggle is off because toggle3 is on, so page
  // 3 must stay.
  auto* off = Child(group, "toggle2")->GetComponent<engine::CanvasToggle>();
  rules->GameTypeClicked(*off);
  EXPECT_EQ(pages(), "001");

  // Closed by "guanbi" only; opened again in the environment 1: "v", page 1.
  Click(Child(ui->nodLayAudioRule.get(), "guanbi"));
  EXPECT_FALSE(ui->nodLayAudioRule->activeSelf());
  LocalDB::setInt("game_trelk_env", 1);
  Press("btn_help");
  EXPECT_EQ(rules->mLabVersion->text, "v2.5.1");
  EXPECT_EQ(pages(), "100");
  EXPECT_TRUE(Child(group, "toggle1")->GetComponent<engine::CanvasToggle>()->isOn());
}

// A content scene that holds the rules layer without the entry scene's configuration: no
// version text, said once.
TEST_F(LobbyLayersTest, WithoutTheGameConfigurationTheRulesShowNoVersion) {
  engine::World::Destroy(AssetsManager::getInstance());
  // The destruction takes effect with the frame, so one is run before the instance is expected to
  // be gone.
  engine::test::RunFrames(1);
  ASSERT_EQ(AssetsManager::getInstance(), nullptr);
  Press("btn_help");
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(ui->nodLayAudioRule); }));
  auto* rules = ui->nodLayAudioRule->GetComponent<layer_audiorule>();
  ASSERT_TRUE(rules && rules->mrules.size() == 3u);
  EXPECT_EQ(rules->mLabVersion->text, "");
  EXPECT_TRUE(rules->mrules[0]->activeSelf());
  // Closing and opening again runs the version lookup a second time; the log must still hold a
  // single line after both openings.
  Click(Child(ui->nodLayAudioRule.get(), "guanbi"));
  Press("btn_help");
  EXPECT_TRUE(ui->nodLayAudioRule->activeSelf());
  EXPECT_EQ(rules->mLabVersion->text, "");
  EXPECT_EQ(Lines("AssetsManager missing: the entry scene holds no game configuration").size(), 1u);
}

TEST_F(LobbyLayersTest, TheBadgeRewardsListPiecesAndShopPointsInTheLanguage) {
  // Pictures of the rewards on the loopback server.
  for (const auto& [name, size] : std::vector<std::pair<std::string, int>>{{"reward", 2}, {"piece", 3}, {"frame", 5}}) {
    engine::Texture2D texture(size, size);
    auto png = texture.EncodeToPNG();
    engine::test::WriteText(site / "badges" / (name + ".png"), std::string(png.begin(), png.end()));
  }
  ui->BadgeResult = Layer("Prefab/layer_GetBadgeResult.prefab");
  ASSERT_TRUE(ui->BadgeResult);
  auto* layer = ui->BadgeResult->GetComponent<layer_GetBadgeResult>();
  ASSERT_TRUE(layer);
  const auto& win = AudioMainDef::WINS::get().BADGESPLIT;
  auto show = [&](const std::string& rewards) { ui->showUIWindow(win, JsonValue::parse(rewards)); };
  // Rows are looked up anew on each call because every show changes the list; at() throws if the
  // row is not there.
  auto name = [&](size_t row) { return Child(layer->rows().at(row).get(), "name")->GetComponent<engine::CanvasText>()->text; };
  auto count = [&](size_t row) {
    return Child(layer->rows().at(row).get(), "badge/Count")->GetComponent<engine::CanvasText>()->text;
  };

  // The GIFT entry sits in the middle on purpose: it is dropped without leaving a gap, so the shop
  // points, third in the data, become row 1. The piece carries no name and falls back to the
  // built-in text.
  show(R"([{"type":"PIECE","count":3},{"type":"GIFT","count":1},{"type":"SHOP_SCORE","count":50,"name":{"en":"Points"}}])");
  ASSERT_EQ(layer->rows().size(), 2u) << "another type gives no row";
  EXPECT_EQ(name(0), "勋章");
  EXPECT_EQ(count(0), "x3");
  EXPECT_TRUE(Shown(Child(layer->rows()[0].get(), "badge/piece")));
  EXPECT_EQ(count(1), "x50");
  EXPECT_FALSE(Shown(Child(layer->rows()[1].get(), "badge/piece")));
  EXPECT_EQ(name(1), "") << "no language yet: no text for it";

  // Chinese reads the key "cn"; the pictures arrive from their links.
  LangManager::getInstance()->setLang("zh", nullptr);
  const std::string url = server->Url("/badges/");
  // For a piece, the entry's own icon goes to "badge/piece", while the icon and frame inside
  // "piece" go to "badge/icon" and "badge". Shop points have no inner piece, so their icon goes
  // straight to "badge/icon".
  show(R"([{"type":"PIECE","count":1,"icon":")" + url + R"(reward.png","piece":{"name":{"cn":"火箭","en":"Rocket"},"icon":")" +
       url + R"(piece.png","frame":")" + url + R"(frame.png"}},{"type":"SHOP_SCORE","count":5,"icon":")" + url +
       R"(reward.png","name":{"cn":"积分","en":"Points"}}])");
  ASSERT_EQ(layer->rows().size(), 2u);
  EXPECT_EQ(name(0), "火箭");
  EXPECT_EQ(name(1), "积分");
  auto picture = [&](size_t row, const char* path) {
    auto* image = Child(layer->rows().at(row).get(), path)->GetComponent<engine::CanvasImage>();
    // The z of the rect is the sprite's width; 0 stands for no sprite yet, which keeps the wait
    // below going.
    return image->sprite ? static_cast<int>(image->sprite->rect().z) : 0;
  };
  ASSERT_TRUE(RunUntil([&] {
    return picture(0, "badge/piece") == 2 && picture(0, "badge/icon") == 3 && picture(0, "badge") == 5 &&
           picture(1, "badge/icon") == 2;
  }));
  EXPECT_TRUE(Shown(Child(layer->rows()[0].get(), "badge/piece")));
  EXPECT_FALSE(Shown(Child(layer->rows()[1].get(), "badge/piece")));

  // Arabic is shaped right to left.
  LangManager::getInstance()->setLang("ar", nullptr);
  const std::string arabic = "نقاط المتجر";
  show(R"([{"type":"SHOP_SCORE","count":5,"name":{"ar":")" + arabic + R"("}}])");
  // The expected text comes from the same fixer run on a copy of the row template's own name node,
  // so font and box match those of a real row.
  engine::GameObject* scratch = engine::Instantiate(Child(layer->BadgeItem.get(), "name"), nullptr);
  auto* shaped = scratch->GetComponent<engine::CanvasText>();
  shaped->text = arabic;
  TextFixer::getInstance()->FixText(*shaped);
  ASSERT_EQ(layer->rows().size(), 1u);
  // Without this check the equality below would also hold if shaping had left the text untouched.
  EXPECT_NE(name(0), arabic);
  EXPECT_EQ(name(0), shaped->text);

  // Data that is no list shows no row; the buttons close it.
  show("{}");
  EXPECT_TRUE(layer->rows().empty());
  EXPECT_EQ(layer->m_data.toJson(), "{}");
  Click(Child(ui->BadgeResult.get(), "btn_confirm"));
  EXPECT_FALSE(ui->BadgeResult->activeSelf());
  // The layer was just closed, so it is shown again, with an empty list, to give the second button
  // something to close.
  show("[]");
  Click(Child(ui->BadgeResult.get(), "btn_close"));
  EXPECT_FALSE(ui->BadgeResult->activeSelf());
}

// The reward rows are laid out: for a few rewards and for as many as the list's area holds they
// lie apart on the screen, rows from the top down, each reached by a finger.
TEST_F(LobbyLayersTest, TheBadgeRewardRowsLieApartAndAFingerOnTheSecondOfThreeReachesIt) {
  ui->BadgeResult = Layer("Prefab/layer_GetBadgeResult.prefab");
  ASSERT_TRUE(ui->BadgeResult);
  auto* layer = ui->BadgeResult->GetComponent<layer_GetBadgeResult>();
  ASSERT_TRUE(layer);
  if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
  // The same layer takes all three lists in turn, so the row count also proves that rows of the
  // previous list do not linger: 3 after 1, then 12 after 3.
  for (int rewards : {1, 3, 12}) {
    SCOPED_TRACE(rewards);
    std::string list = "[";
    for (int i = 0; i < rewards; ++i) list += std::string(i ? "," : "") + R"({"type":"PIECE","count":)" + std::to_string(i + 1) + "}";
    ui->showUIWindow(AudioMainDef::WINS::get().BADGESPLIT, JsonValue::parse(list + "]"));
    std::vector<engine::GameObject*> rows;
    for (const auto& row : layer->rows()) rows.push_back(row.get());
    ASSERT_EQ(rows.size(), static_cast<size_t>(rewards));
    EXPECT_TRUE(engine::test::EntriesApart(rows));
    if (rewards == 3) {
      // A finger at the centre of the middle row must reach that row and neither neighbour, which
      // would fail if the rows were stacked on one spot.
      const glm::vec2 second = *engine::test::CanvasCentre(*rows[1]);
      EXPECT_TRUE(engine::test::LandsOnCanvas(rows[1], second));
      EXPECT_FALSE(engine::test::LandsOnCanvas(rows[0], second));
      EXPECT_FALSE(engine::test::LandsOnCanvas(rows[2], second));
    }
    if (rewards == 12) {  // four to a row, from the top down
      // Screen y grows upwards: row 3 ends the first line and row 4 begins the next, so row 3 lies
      // higher, while rows 0 and 3 share one height.
      EXPECT_GT(engine::test::CanvasCentre(*rows[3])->y, engine::test::CanvasCentre(*rows[4])->y);
      EXPECT_FLOAT_EQ(engine::test::CanvasCentre(*rows[0])->y, engine::test::CanvasCentre(*rows[3])->y);
    }
  }
  Click(Child(ui->BadgeResult.get(), "btn_close"));
}

TEST_F(LobbyLayersTest, TheStandAloneMainSceneCarriesTheEmptyMainScript) {
  std::ifstream in(LUDO_ASSETS "/ludo_scenes/MainUI.json");
  auto scene = nlohmann::json::parse(in);
  EXPECT_EQ(scene["name"], "MainUI");
  // Only the scene's first object is built; finding MainUI on it shows that the script named in
  // the scene data is attached.
  engine::GameObject* main = engine::BuildInScene(scene["objects"][0], engine::World::ActiveScene());
  EXPECT_EQ(main->name(), "Canvas");
  EXPECT_TRUE(main->GetComponent<MainUI>());
  EXPECT_TRUE(MainDef::SCRIPTS.empty());
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
