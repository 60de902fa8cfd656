// The backdrop behind an avatar: the data's choice or the default, the local user's choice
// written back, failures that keep the old backdrop, a source that ignores data notices, and
// changes that overlap, while loading or while making their backdrop (the last request wins).
#include <algorithm>

#include <gmock/gmock.h>

#include "avatar/backdrop/AvatarSceneItemManager.h"
#include "avatar/tests/LiveAvatarFixture.h"

namespace avatar_test {
namespace {

using namespace engine;
using namespace Lumo;

json Backdrop(const std::string& name, const char* kind = "AvatarScene") {
  return {{"kind", kind}, {"name", name}, {"SceneTemplate", "tmpl_" + name}};
}

class SceneItemTest : public LiveAvatarTest {
 protected:
  void SetUp() override {
    LiveAvatarTest::SetUp();
    std::map<std::string, json> docs = {{"scene_default", Backdrop("scene_default")},
                                        {"scene_beach", Backdrop("scene_beach", "AvatarScene3D")},
                                        {"scene_city", Backdrop("scene_city")},
                                        {"scene_broken", Backdrop("scene_broken")}};
    for (const char* name : {"scene_default", "scene_beach", "scene_city"}) {
      docs[std::string("tmpl_") + name] = {{"name", std::string("Backdrop_") + name}};
    }
    // A backdrop that holds a backdrop manager of its own, which would show it again inside itself.
    docs["scene_nested"] = Backdrop("scene_nested");
    docs["tmpl_scene_nested"] = {{"name", "Backdrop_scene_nested"},
                                 {"components", json::array({{{"type", "Lumo.AvatarSceneItemManager"},
                                                              {"fields", {{"CustomizationSource", "LocalUser"}}}}})}};
    Publish(docs);
  }
  void TearDown() override {
    for (int slot = 0; slot < NativeBridge::kHostSlots; ++slot) NativeBridge::SetHostCustomizationData(slot, nullptr);
    LiveAvatarTest::TearDown();
  }
  AvatarSceneItemManager* Make(const char* source) {
    GameObject* object = Instantiate(json{{"name", "Items"},
                                          {"components", json::array({{{"type", "Lumo.AvatarSceneItemManager"},
                                                                       {"fields", {{"CustomizationSource", source}}}}})}});
    return object->GetComponent<AvatarSceneItemManager>();
  }
  static std::vector<std::string> Backdrops(AvatarSceneItemManager* manager) {
    std::vector<std::string> out;
    for (const auto& child : manager->gameObject()->children()) {
      if (!child->IsDestroyPending()) out.push_back(child->name().substr(0, child->name().find("(Clone)")));
    }
    return out;
  }
  static std::vector<std::string> Used() { return fakehost::ArgumentsOf("OnAvatarItemUsed"); }
};

TEST_F(SceneItemTest, TheDataChoiceWinsOverTheDefaultAndTheLocalUsersChoiceIsRecorded) {
  auto user = FemaleData();
  (*user->mutable_sceneitems())[2].set_key("scene_beach");
  NativeBridge::UserCustomizationData() = user;
  auto* manager = Make("LocalUser");
  ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
  Settle();
  EXPECT_EQ(Used(), std::vector<std::string>{"scene_beach|1"});
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_beach"});
  EXPECT_TRUE(log.Contains("SetAvatarScene scene_beach completed"));

  // The host picks another one: shown, recorded in the user's data, the old load let go.
  FakeHost_Reset();
  manager->gameObject()->SendMessage("SetAvatarScene", std::string("scene_city"));
  ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
  Settle();
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_city"});
  EXPECT_EQ(user->sceneitems().at(2).key(), "scene_city");
  EXPECT_FALSE(BundleLoaded("scene_beach"));

  // A failure keeps the backdrop; text that names nothing is one.
  for (const char* key : {"scene_nowhere", "tmpl_scene_default", ""}) {
    FakeHost_Reset();
    manager->gameObject()->SendMessage("SetAvatarScene", std::string(key));
    ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
    Settle();
    EXPECT_EQ(Used(), std::vector<std::string>{std::string(key) + "|0"});
    EXPECT_TRUE(log.Contains(std::string("SetAvatarScene ") + key + " failed"));
    EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_city"});
    EXPECT_EQ(user->sceneitems().at(2).key(), "scene_city");
  }
}

// A backdrop whose template shows itself again from within is shown once: the inner change
// fails and is reported so, the outer one stands, and nothing grows from frame to frame.
TEST_F(SceneItemTest, ABackdropThatWouldShowItselfInsideItselfIsShownOnce) {
  auto user = FemaleData();
  (*user->mutable_sceneitems())[2].set_key("scene_nested");
  NativeBridge::UserCustomizationData() = user;
  auto* manager = Make("LocalUser");
  ASSERT_TRUE(RunUntil([] { return Used().size() >= 2; }));
  Settle();
  auto used = Used();
  std::sort(used.begin(), used.end());
  EXPECT_EQ(used, (std::vector<std::string>{"scene_nested|0", "scene_nested|1"}));
  ASSERT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_nested"});
  auto* inner = manager->gameObject()->children().front()->GetComponent<AvatarSceneItemManager>();
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(Backdrops(inner).empty());
  EXPECT_TRUE(log.Contains("is not made inside an instance of itself"));
  EXPECT_EQ(user->sceneitems().at(2).key(), "scene_nested");
}

TEST_F(SceneItemTest, WithoutAChoiceTheDefaultShowsAndOtherSourcesLeaveTheDataAlone) {
  auto others = FemaleData();
  NativeBridge::OthersCustomizationData() = others;
  auto* manager = Make("Others");
  ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
  Settle();
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_default"});
  EXPECT_TRUE(others->sceneitems().empty());
  FakeHost_Reset();
  manager->gameObject()->SendMessage("SetAvatarScene", std::string("scene_city"));
  ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
  EXPECT_TRUE(others->sceneitems().empty());
}

TEST_F(SceneItemTest, AHost2ManagerIgnoresDataNoticesButObeysTheHost) {
  NativeBridge::UserCustomizationData() = FemaleData();
  auto* manager = Make("Host2");
  Settle();
  NativeBridge::OnCustomizationDataUpdate().Raise();
  Settle();
  EXPECT_TRUE(Used().empty());
  EXPECT_TRUE(Backdrops(manager).empty());
  manager->gameObject()->SendMessage("SetAvatarScene", std::string("scene_city"));
  ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
  Settle();
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_city"});
  // The default on request.
  FakeHost_Reset();
  manager->gameObject()->SendMessage("SetDefaultAvatarScene", std::string());
  ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
  Settle();
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_default"});
}

TEST_F(SceneItemTest, OfTwoOverlappingChangesTheLaterWins) {
  auto* manager = Make("Host3");
  Settle();
  auto first = manager->SetAvatarScene("scene_beach");
  auto second = manager->SetAvatarScene("scene_city");
  ASSERT_TRUE(RunUntil([&] { return first.IsCompleted() && second.IsCompleted(); }));
  Settle();
  EXPECT_FALSE(first.Result());
  EXPECT_TRUE(second.Result());
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_city"});
  EXPECT_FALSE(BundleLoaded("scene_beach"));
  // The overtaken one did not show, and says so once: before or after the later one's report,
  // as their loads end.
  EXPECT_THAT(Used(), ::testing::UnorderedElementsAre("scene_beach|0", "scene_city|1"));
}

TEST_F(SceneItemTest, AChangeOvertakenWhileItsBackdropIsMadeLetsGoOfIt) {
  auto* manager = Make("Host3");
  Settle();
  auto shown = manager->SetAvatarScene("scene_default");
  ASSERT_TRUE(RunUntil([&] { return shown.IsCompleted(); }));
  Settle();
  FakeHost_Reset();
  // The first change has its asset and is making its backdrop when the second begins.
  server->HoldAfter("/avatar/" + BundleFile("b_tmpl_scene_beach"), 10);
  auto first = manager->SetAvatarScene("scene_beach");
  ASSERT_TRUE(RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(0)); }));
  ASSERT_TRUE(BundleLoaded("scene_beach"));
  auto second = manager->SetAvatarScene("scene_city");
  ASSERT_TRUE(RunUntil([&] { return second.IsCompleted(); }));
  EXPECT_TRUE(second.Result());
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_city"});
  server->Resume();
  ASSERT_TRUE(RunUntil([&] { return first.IsCompleted(); }));
  Settle();
  EXPECT_FALSE(first.Result());
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_city"});
  EXPECT_EQ(Used(), (std::vector<std::string>{"scene_city|1", "scene_beach|0"}));
  EXPECT_FALSE(BundleLoaded("scene_beach"));
  EXPECT_FALSE(BundleLoaded("scene_default"));
  EXPECT_TRUE(BundleLoaded("scene_city"));

  // A backdrop whose template does not instantiate: failure told once, the shown one stays.
  FakeHost_Reset();
  auto broken = manager->SetAvatarScene("scene_broken");
  ASSERT_TRUE(RunUntil([&] { return broken.IsCompleted(); }));
  Settle();
  EXPECT_FALSE(broken.Result());
  EXPECT_EQ(Used(), std::vector<std::string>{"scene_broken|0"});
  EXPECT_EQ(Backdrops(manager), std::vector<std::string>{"Backdrop_scene_city"});
  EXPECT_TRUE(BundleLoaded("scene_city"));
  EXPECT_FALSE(BundleLoaded("scene_broken"));
}

// A change records its backdrop in the user's data it began with: when the user's data is
// replaced while the backdrop loads (the avatar generator puts the user's own back), the late
// record stays out of the new data.
TEST_F(SceneItemTest, AChangeRecordsItsBackdropInTheUsersDataItBeganWith) {
  auto began = FemaleData();
  NativeBridge::UserCustomizationData() = began;
  auto* manager = Make("LocalUser");
  ASSERT_TRUE(RunUntil([] { return !Used().empty(); }));
  Settle();
  began->clear_sceneitems();
  server->HoldAfter("/avatar/" + BundleFile("b_tmpl_scene_city"), 10);
  auto change = manager->SetAvatarScene("scene_city");
  ASSERT_TRUE(RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(0)); }));
  auto replacing = FemaleData();
  NativeBridge::UserCustomizationData() = replacing;
  server->Resume();
  ASSERT_TRUE(RunUntil([&] { return change.IsCompleted(); }));
  EXPECT_TRUE(change.Result());
  EXPECT_TRUE(replacing->sceneitems().empty());
  ASSERT_EQ(began->sceneitems().count(2), 1u);
  EXPECT_EQ(began->sceneitems().at(2).key(), "scene_city");
}

}  // namespace
}  // namespace avatar_test
