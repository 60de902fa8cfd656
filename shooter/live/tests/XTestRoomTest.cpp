// The test room against the live-room peer's HTTP API (guest sign-in, debug room).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasTextInput.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/GameObject.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XTestRoom.h"
#include "shooter/live/model/XSignCmds.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame::testing {
namespace {

// Scene tests that run on the live-session fixture: each drives an XTestRoom and checks the
// outcome through the hook counters, the stored preferences and the requests the peer received.
class XTestRoomTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    // The base setup runs first, so it cannot overwrite the environment value set below.
    LiveSessionTest::SetUp();
    model.Init();
    hooks.room.env = 0;
  }
  // A new visit of the scene.
  XTestRoom* Visit() {
    auto* scene = engine::GameObject::Create("TestRoom");
    input = scene->AddComponent<engine::CanvasTextInput>();
    auto* room = scene->AddComponent<XTestRoom>();
    // The field must be assigned before the frame runs, because Start writes the stored room
    // number into it.
    room->m_roomId = input;
    engine::test::RunFrames(1);  // Start
    return room;
  }

  XUserModel model;
  // Not owned. It points into the scene of the latest Visit() and is stale after World::DestroyAll
  // until the next one.
  engine::CanvasTextInput* input = nullptr;
};

TEST_F(XTestRoomTest, StartClearsTheBattleAndShowsTheLastRoomNumber) {
  // The number, the registered model and the lock are all set to the opposite of what is expected
  // below, so each check shows that Start made the change.
  ExPrefs::SetString("room_id", "4711");
  MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
  XGameStartCmd::isLock = true;
  Visit();
  EXPECT_TRUE(log.Contains("clear battle data"));
  EXPECT_EQ(MainContainer::Instance().Resolve<BattleDataModel>(), nullptr);
  EXPECT_EQ(hooks.ui.hudClears, 1);
  EXPECT_EQ(hooks.ui.propIdClears, 1);
  EXPECT_FALSE(XGameStartCmd::isLock);
  EXPECT_EQ(input->text(), "4711");
}

TEST_F(XTestRoomTest, KeypadJoinOncePerVisitAndTheNumberKept) {
  XTestRoom* room = Visit();
  EXPECT_EQ(input->text(), "");
  // Keys append on the right: 1, 0, 7 reads "107", so a zero in the middle is kept.
  room->OnClickNumber(1);
  room->OnClickNumber(0);
  room->OnClickNumber(7);
  EXPECT_EQ(input->text(), "107");
  room->ClearNumber();
  EXPECT_EQ(input->text(), "");
  room->OnClickNumber(9);
  room->OnJoinRoom();
  room->OnJoinRoom();
  EXPECT_EQ(hooks.world.connects, 1);
  EXPECT_EQ(hooks.room.roomId, "9");
  EXPECT_EQ(ExPrefs::GetString("room_id"), "9");

  // The hook counters outlive the scene, so the second visit brings the total to 2. No key is
  // pressed there: the number comes from the preference that the first join stored.
  engine::World::DestroyAll();
  Visit()->OnJoinRoom();  // a new visit may join again
  EXPECT_EQ(hooks.world.connects, 2);
}

TEST_F(XTestRoomTest, CreateSignsInAsGuestThenAsksForOneDebugRoom) {
  // Both answers are in place before the button is pressed, since the second request follows from
  // the first answer.
  Route(XConfig::Http::SignGuest, {{"status", 200}, {"body", R"({"userid":31,"token":"guest-tok"})"}});
  Route(XConfig::Http::AudiopkCreate, {{"status", 200}, {"body", R"({"serverTime":1700000000000})"}});
  XTestRoom* room = Visit();
  room->OnClickNumber(5);
  room->OnClickNumber(5);
  room->OnCreateRoom();
  room->OnCreateRoom();  // pressed twice: one request
  const auto guest = peer.Expect("http");
  ASSERT_TRUE(guest);
  EXPECT_EQ((*guest)["path"], XConfig::Http::SignGuest);
  // The sign-in answer is only handled while frames run, so the test pumps them before it looks
  // for the second request.
  ASSERT_TRUE(FramesUntil([&] { return ExPrefs::GetString("room_id") == "55"; }));
  const auto create = peer.Expect("http");
  ASSERT_TRUE(create);
  EXPECT_EQ((*create)["path"], "/api/game/audiopk/create_debug");
  // The user id 31 comes from the guest answer, which proves the create request waited for the
  // sign-in.
  EXPECT_EQ((*create)["form"]["userid"], "31");
  EXPECT_EQ((*create)["form"]["roomid"], "55");
  EXPECT_EQ(hooks.room.roomId, "55");
  ASSERT_TRUE(FramesUntil([&] { return hooks.world.connects == 1; }));  // the answer joins the room
  // A further 300 ms without a request shows that the second press sent nothing, neither a sign-in
  // nor a create.
  EXPECT_FALSE(peer.Expect("http", std::chrono::milliseconds(300)));
}

TEST_F(XTestRoomTest, DeleteDropsTheTokenAndSignsInAgain) {
  Route(XConfig::Http::SignGuest, {{"status", 200}, {"body", R"({"userid":32,"token":"t2"})"}});
  // An existing token and user are set up, so seeing "t2" later can only mean that the old sign-in
  // was replaced.
  model.Token = "old";
  model.UserId = 5;
  Visit()->OnDeleteUser();
  const auto guest = peer.Expect("http");
  ASSERT_TRUE(guest);
  EXPECT_EQ((*guest)["path"], XConfig::Http::SignGuest);
  ASSERT_TRUE(FramesUntil([&] { return model.Token == "t2"; }));
}

// The test-room scene of the demo content, built by mkcontent and served on loopback.
class DemoTestRoomSceneTest : public XTestRoomTest {
 protected:
  void SetUp() override {
    XTestRoomTest::SetUp();
    root = engine::test::FreshFolder("demo-test-room");
    // The content system is shut down before its settings are replaced, and the cache goes into
    // this test's own folder so that nothing is reused from an earlier run.
    engine::ContentSystem::Shutdown();
    engine::ContentSystem::settings() = engine::ContentSettings{};
    engine::ContentSystem::settings().cacheFolder = root / "cache";
    std::string output;
    // A failed build ends SetUp here with the tool's output, which leaves the server pointer null.
    ASSERT_EQ(engine::test::RunMkcontent(std::string(TREVIK_SHOOTER_DEMO) + " " + (root / "site" / "shooter").string(),
                                         &output),
              0)
        << output;
    // The server's root is "site", so the file site/shooter/catalog.json is reached as
    // /shooter/catalog.json.
    server = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    auto catalog = engine::ContentSystem::LoadContentCatalogAsync(server->Url("/shooter/catalog.json"), "shooter");
    ASSERT_TRUE(FramesUntil([&] { return catalog.IsDone(); }));
    ASSERT_EQ(catalog.Status(), engine::AsyncOperationStatus::Succeeded);
    engine::ContentSystem::Release(catalog);
  }
  void TearDown() override {
    // The order matters: scene and content system go before the server they load from, and the
    // folder goes last because it holds both the served files and the cache.
    XTestRoomTest::TearDown();
    engine::ContentSystem::Shutdown();
    engine::ContentSystem::settings() = engine::ContentSettings{};
    if (server) server->Stop();
    server.reset();
    std::filesystem::remove_all(root);
  }
  // A failed ASSERT leaves only this helper, so the calling test carries on with its next line;
  // the path in the message tells which click failed.
  static void Click(const char* path) {
    engine::GameObject* node = engine::GameObject::Find(path);
    ASSERT_NE(node, nullptr) << path;
    auto* button = node->GetComponent<engine::CanvasButton>();
    ASSERT_NE(button, nullptr) << path;
    button->OnPointerClick({});
  }

  std::filesystem::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> server;
};

TEST_F(DemoTestRoomSceneTest, TheSceneWiresTheRoomNumberTheKeypadAndTheButtons) {
  ExPrefs::SetString("room_id", "4711");
  XResources::LoadSceneAsync("Scenes/test_room", engine::LoadSceneMode::Single);
  ASSERT_TRUE(FramesUntil([] { return engine::World::ActiveScene().name() == "test_room"; }));
  // The scene may have become active without Start having run; one more frame makes sure the
  // stored number is shown.
  engine::test::RunFrames(1);
  auto* room = engine::World::FindObjectOfType<XTestRoom>();
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(room->m_roomId);
  EXPECT_EQ(room->m_roomId->text(), "4711");
  ASSERT_TRUE(room->m_roomId->textComponent);
  EXPECT_EQ(room->m_roomId->textComponent->text, "4711");
  ASSERT_EQ(room->btns.size(), 10u);
  // The index in btns is the digit itself, so btns[0] must be Key0; a list wired in another order
  // would type wrong numbers.
  for (std::size_t digit = 0; digit < room->btns.size(); ++digit) {
    ASSERT_TRUE(room->btns[digit]) << digit;
    EXPECT_EQ(room->btns[digit]->objectName(), "Key" + std::to_string(digit));
    engine::GameObject* label = engine::GameObject::Find("TestRoom/Panel/Key" + std::to_string(digit) + "/Label");
    ASSERT_NE(label, nullptr);
    auto* text = label->GetComponent<engine::CanvasText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, std::to_string(digit));
    EXPECT_GT(text->preferredWidth(), 0.0f);
  }
  EXPECT_TRUE(log.Contains("clear battle data"));

  Click("TestRoom/Panel/Key4");
  Click("TestRoom/Panel/Key2");
  // The first key replaces the stored number on show: 4 and 2 give "42", not "471142".
  EXPECT_EQ(room->m_roomId->text(), "42");
  Click("TestRoom/Panel/ClearButton");
  EXPECT_EQ(room->m_roomId->text(), "");
  Click("TestRoom/Panel/Key8");
  Click("TestRoom/Panel/Key0");
  Click("TestRoom/Panel/JoinButton");
  EXPECT_EQ(hooks.world.connects, 1);
  EXPECT_EQ(hooks.room.roomId, "80");
  EXPECT_EQ(ExPrefs::GetString("room_id"), "80");

  Route(XConfig::Http::SignGuest, {{"status", 200}, {"body", R"({"userid":33,"token":"t3"})"}});
  Route(XConfig::Http::AudiopkCreate, {{"status", 200}, {"body", R"({"serverTime":1700000000000})"}});
  Click("TestRoom/Panel/CreateButton");
  const auto guest = peer.Expect("http");
  ASSERT_TRUE(guest);
  EXPECT_EQ((*guest)["path"], XConfig::Http::SignGuest);
  // The visit has already joined once through the Join button, yet the create answer still
  // connects, taking the count from 1 to 2.
  ASSERT_TRUE(FramesUntil([&] { return hooks.world.connects == 2; }));  // the answer joins the room
  const auto create = peer.Expect("http");
  ASSERT_TRUE(create);
  EXPECT_EQ((*create)["path"], "/api/game/audiopk/create_debug");
  EXPECT_EQ((*create)["form"]["roomid"], "80");

  // The new answer carries another token than the earlier "t3", so the wait for "t4" proves a
  // second sign-in.
  Route(XConfig::Http::SignGuest, {{"status", 200}, {"body", R"({"userid":34,"token":"t4"})"}});
  Click("TestRoom/Panel/DeleteButton");
  const auto again = peer.Expect("http");
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)["path"], XConfig::Http::SignGuest);
  ASSERT_TRUE(FramesUntil([&] { return model.Token == "t4"; }));
}

TEST_F(XTestRoomTest, AKeypadMessageThatIsNotADigitIsRefused) {
  XTestRoom* room = Visit();
  for (const char* bad : {"", "12", "x"}) {
    // The call returns true even for bad input, so a refusal shows only in the unchanged text and
    // the log.
    EXPECT_TRUE(room->ReceiveMessage("OnClickNumber", std::string(bad)));
    EXPECT_EQ(input->text(), "") << bad;
  }
  EXPECT_TRUE(log.Contains("<testroom> OnClickNumber takes one digit"));
  room->ReceiveMessage("OnClickNumber", std::string("3"));
  EXPECT_EQ(input->text(), "3");
}

}  // namespace
}  // namespace XGame::testing
