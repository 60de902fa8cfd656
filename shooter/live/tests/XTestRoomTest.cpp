// The test room against the live-room peer's HTTP API (guest sign-in, debug room).

#include <gtest/gtest.h>

#include "engine/canvas/CanvasTextInput.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XTestRoom.h"
#include "shooter/live/model/XSignCmds.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame::testing {
namespace {

class XTestRoomTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    LiveSessionTest::SetUp();
    model.Init();
    hooks.room.env = 0;
  }
  // A new visit of the scene.
  XTestRoom* Visit() {
    auto* scene = engine::GameObject::Create("TestRoom");
    input = scene->AddComponent<engine::CanvasTextInput>();
    auto* room = scene->AddComponent<XTestRoom>();
    room->m_roomId = input;
    engine::test::RunFrames(1);  // Start
    return room;
  }

  XUserModel model;
  engine::CanvasTextInput* input = nullptr;
};

TEST_F(XTestRoomTest, StartClearsTheBattleAndShowsTheLastRoomNumber) {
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

  engine::World::DestroyAll();
  Visit()->OnJoinRoom();  // a new visit may join again
  EXPECT_EQ(hooks.world.connects, 2);
}

TEST_F(XTestRoomTest, CreateSignsInAsGuestThenAsksForOneDebugRoom) {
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
  ASSERT_TRUE(FramesUntil([&] { return ExPrefs::GetString("room_id") == "55"; }));
  const auto create = peer.Expect("http");
  ASSERT_TRUE(create);
  EXPECT_EQ((*create)["path"], "/api/game/audiopk/create_debug");
  EXPECT_EQ((*create)["form"]["userid"], "31");
  EXPECT_EQ((*create)["form"]["roomid"], "55");
  EXPECT_EQ(hooks.room.roomId, "55");
  ASSERT_TRUE(FramesUntil([&] { return hooks.world.connects == 1; }));  // the answer joins the room
  EXPECT_FALSE(peer.Expect("http", std::chrono::milliseconds(300)));
}

TEST_F(XTestRoomTest, DeleteDropsTheTokenAndSignsInAgain) {
  Route(XConfig::Http::SignGuest, {{"status", 200}, {"body", R"({"userid":32,"token":"t2"})"}});
  model.Token = "old";
  model.UserId = 5;
  Visit()->OnDeleteUser();
  const auto guest = peer.Expect("http");
  ASSERT_TRUE(guest);
  EXPECT_EQ((*guest)["path"], XConfig::Http::SignGuest);
  ASSERT_TRUE(FramesUntil([&] { return model.Token == "t2"; }));
}

}  // namespace
}  // namespace XGame::testing
