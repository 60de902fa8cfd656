// The match seat's player view and badge row: nick, head and frames, marks, microphone and
// speaking, experience, chat bubbles, the triggered badges and the free reroll.

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/TextMetrics.h"
#include "ludo/room/match/Badge.h"
#include "ludo/room/tests/MatchScreenFixture.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;
// Seconds per frame, so ten frames make one second of animation time in the experience and chat
// test.
constexpr double kFrame = 0.1;

// Hangs the nodes the player view draws into on each seat in seats before a test runs, so a test
// can read texts, sprites and visibility straight off them. The user is id 5 with openId o5, and a
// seat record carrying that id is the user's own seat.
class MatchSeatViewTest : public MatchScreenFixture {
 protected:
  void SetUp() override {
    MatchScreenFixture::SetUp();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5,"openId":"o5"}})"));
    screen->m_MyPlayerId = 5;
    // The screen gets the same record the Player holds, so both agree on who the user is when a
    // seat asks whether it is the user's own.
    if (Player* p = Player::current()) screen->m_userInfo = p->getAllInfo();
    for (LudoAudioPlayer* seat : seats) View(seat);
    // One small picture serves as frame, icon and head, because the tests look at whether a sprite
    // arrived and not at what it shows. No none.png is written, which is what makes the badge
    // test's missing frame fail.
    engine::Texture2D texture(2, 2);
    auto png = texture.EncodeToPNG();
    for (const char* name : {"frame.png", "icon.png", "head.png"}) {
      engine::test::WriteText(site / "remote" / name, std::string(png.begin(), png.end()));
    }
  }
  void TearDown() override {
    // The flag is static and outlives the test; the microphone test ends with it on, and without
    // this line the next test would start in that mode.
    cfg::isPlatTrelk = false;
    MatchScreenFixture::TearDown();
  }

  // Makes a child of the seat's own object. Nodes the code under test should reveal are created
  // hidden, and those it should hide are left active, so that a passing check proves the code
  // acted.
  static engine::GameObject* Node(LudoAudioPlayer* seat, const std::string& name, bool active = true) {
    engine::GameObject* go = engine::GameObject::Create(name, seat->gameObject());
    go->SetActive(active);
    return go;
  }
  // The view's scene references on a seat.
  static void View(LudoAudioPlayer* seat) {
    seat->mLabNick = Node(seat, "lab_nick");
    auto* nick = seat->mLabNick->AddComponent<engine::CanvasText>();
    nick->font = "nick";
    nick->fontSize = 10;
    seat->mNodNickBg = Node(seat, "nick_bg");
    seat->mNodHead = Node(seat, "head");
    seat->mNodHead->AddComponent<engine::CanvasImage>();
    seat->mNodHeadFrame = Node(seat, "head_frame");
    seat->mNodHeadFrame->AddComponent<engine::CanvasImage>();
    seat->img_offline = Node(seat, "img_offline");
    seat->img_auto = Node(seat, "img_auto", false);
    seat->img_gvp = Node(seat, "img_gvp", false);
    seat->lab_exp = Node(seat, "lab_exp", false);
    seat->lab_exp->AddComponent<engine::CanvasText>();
    // Both references get a node of the same name, as they are reached by reference and not by
    // name. The buttons start disabled, so an enabled one later was enabled by the seat.
    for (auto* ref : {&seat->node_micon, &seat->node_micoff}) {
      *ref = Node(seat, "mic");
      (*ref)->AddComponent<engine::CanvasButton>()->interactable = false;
    }
    seat->node_volbg = Node(seat, "volbg");
    seat->node_yuyin = Node(seat, "yuyin", false);
    seat->node_chat = Node(seat, "chat", false);
    seat->node_chat_img = Node(seat, "chat_img");
    seat->node_chat_img->AddComponent<engine::CanvasImage>();
    seat->lab_chat = Node(seat, "lab_chat");
    seat->lab_chat->AddComponent<engine::CanvasText>();
    seat->mNodPlayerEff = Node(seat, "eff");
    seat->Badge = Node(seat, "badges");
    // Two slots more than the row fills, and all start active: an untouched slot therefore stays
    // visible, while a badge that could not be drawn has its slot hidden.
    for (int i = 1; i <= 5; ++i) {
      engine::GameObject* slot = engine::GameObject::Create("badge_" + std::to_string(i), seat->Badge.get());
      for (const char* part : {"frame", "icon"}) engine::GameObject::Create(part, slot)->AddComponent<engine::CanvasImage>();
    }
  }
  static engine::CanvasImage* Image(engine::GameObject* node, const char* child) {
    return SceneNodeExtension::getChildByName(node, child)->GetComponent<engine::CanvasImage>();
  }
};

// With an advance of 0.8, ten letters take 10 x 0.8 = 8 font sizes, and the 26-letter nick is cut
// there and given two dots.
TEST_F(MatchSeatViewTest, NickHeadAndFramesFollowTheRecordAndTheMode) {
  engine::ui::TextMetrics::SetDefaultAdvance("nick", 0.8f, 1.0f);  // ten letters fill 8 font sizes
  const std::string head = server->Url("/remote/head.png");
  cfg::isPlatTrelk = true;
  LudoAudioPlayer* seat = Seat(1, R"({"id":5,"idx":1,"nick":"abcdefghijklmnopqrstuvwxyz","avatar":")" + head +
                                      R"(","headFrame":"short"})");
  seat->refPlayerInfoView(30002);
  auto* nick = seat->mLabNick->GetComponent<engine::CanvasText>();
  EXPECT_EQ(nick->text, "abcdefghij..");
  EXPECT_EQ(seat->m_boardId, 30002);
  EXPECT_TRUE(seat->mNodNickBg->activeSelf());
  EXPECT_FALSE(seat->mNodHeadFrame->activeSelf());  // a frame of 10 characters or fewer is none
  auto* picture = seat->mNodHead->GetComponent<engine::CanvasImage>();
  // The head comes over HTTP from the test server, so the sprite appears some frames after the
  // view is refreshed and has to be waited for.
  EXPECT_TRUE(RunUntil([&] { return picture->sprite != nullptr; }));

  // Stand-alone: the player id; a short picture name draws the default head; no nick nor id.
  cfg::isPlatTrelk = false;
  LudoAudioPlayer* other = Seat(2, R"({"id":6,"idx":2,"nick":"someone","avatar":"abcde"})");
  other->refPlayerInfoView(30001);
  EXPECT_EQ(other->mLabNick->GetComponent<engine::CanvasText>()->text, "6");
  // Exactly one such line means the first seat, whose avatar is a full address, did not fall back
  // to the default head.
  EXPECT_EQ(Lines("DrawHead player_avatar==defaulthead").size(), 1u);
  LudoAudioPlayer* empty = Seat(3, R"({"idx":3})");
  empty->refPlayerInfoView(30001);
  EXPECT_EQ(empty->mLabNick->GetComponent<engine::CanvasText>()->text, "");
  EXPECT_FALSE(empty->mNodNickBg->activeSelf());
  EXPECT_FALSE(empty->mNodHead->activeSelf());
}

TEST_F(MatchSeatViewTest, TheBadgeRowShowsThreeBadgesEachAfterItsFrameAndIcon) {
  const std::string frame = server->Url("/remote/frame.png"), icon = server->Url("/remote/icon.png");
  const std::string missing = server->Url("/remote/none.png");
  // One badge for each case, in slot order: frame and icon, icon alone, a frame that cannot be
  // loaded, then two past the limit of three.
  LudoAudioPlayer* seat = Seat(1, R"({"id":5,"idx":1,"badges":[)"
                                  R"({"type":3,"frame":")" + frame + R"(","icon":")" + icon + R"("},)"
                                  R"({"type":4,"icon":")" + icon + R"("},)"
                                  R"({"type":5,"frame":")" + missing + R"(","icon":")" + icon + R"("},)"
                                  R"({"type":6,"frame":")" + frame + R"("},{"type":7,"frame":")" + frame + R"("}]})");
  seat->refPlayerInfoView(30001);
  engine::GameObject* row = seat->Badge.get();
  auto slot = [&](int i) { return SceneNodeExtension::getChildByName(row, "badge_" + std::to_string(i)); };
  EXPECT_TRUE(RunUntil([&] { return slot(1)->activeSelf(); }));
  // This wait has to come before the checks on slot 3: until the load has failed, the slot could
  // be hidden just because its frame is still on the way.
  EXPECT_TRUE(RunUntil([&] { return !Lines("DrawHead remote url==" + missing + " fail !!!").empty(); }));  // the failing frame gives up
  EXPECT_NE(Image(slot(1), "frame")->sprite, nullptr);
  EXPECT_NE(Image(slot(1), "icon")->sprite, nullptr);
  EXPECT_FALSE(slot(2)->activeSelf());  // no frame: stays hidden, its icon not drawn
  EXPECT_EQ(Image(slot(2), "icon")->sprite, nullptr);
  EXPECT_FALSE(slot(3)->activeSelf());  // its frame did not load: no icon either
  EXPECT_EQ(Image(slot(3), "icon")->sprite, nullptr);
  // A hidden slot still carries its badge, so the type stays readable without a picture.
  EXPECT_EQ(slot(2)->GetComponent<Badge>()->getType(), 4);
  EXPECT_EQ(slot(4)->GetComponent<Badge>(), nullptr);  // three at most
  EXPECT_TRUE(slot(4)->activeSelf());

  // clearAll hides the row again.
  seat->clearAll();
  EXPECT_FALSE(slot(1)->activeSelf());
}

TEST_F(MatchSeatViewTest, TriggeredBadgesAreCopiedOnTheFirstInitAndARerollBadgeMakesTheRerollFree) {
  LudoAudioPlayer* seat = seats[0];
  // Seat(1, ...) below fills this same seat, so the label read after showReroll is the one placed
  // here.
  seat->node_reroll = Node(seat, "reroll");
  seat->lab_reroll = Node(seat, "lab_reroll");
  seat->lab_reroll->AddComponent<engine::CanvasText>();
  seat = Seat(1, R"({"id":5,"idx":1,"triggerBadges2":[2,4]})");
  EXPECT_EQ(seat->BadgeTrigger, (std::vector<std::int32_t>{2, 4}));
  // Type 4 is what makes the reroll free: at the end of the test it does so alone, through
  // syncBadges.
  EXPECT_TRUE(seat->IsUseBadgeReroll());
  seat->showReroll(true);
  EXPECT_EQ(seat->lab_reroll->GetComponent<engine::CanvasText>()->text, "0");
  seat->clearAll();
  EXPECT_FALSE(seat->IsUseBadgeReroll());
  // clearAll emptied the list but did not make the seat new again, so triggerBadges2 is ignored
  // here; syncBadges in the next record is still taken.
  seat = Seat(1, R"({"id":5,"idx":1,"triggerBadges2":[9]})");
  EXPECT_TRUE(seat->BadgeTrigger.empty());  // not the first init
  EXPECT_FALSE(seat->IsUseBadgeReroll());
  seat = Seat(1, R"({"id":5,"idx":1,"syncBadges":[4]})");
  EXPECT_TRUE(seat->IsUseBadgeReroll());
}

TEST_F(MatchSeatViewTest, MarksOfflineAutoAndPremium) {
  screen->m_nodLayAudo = engine::GameObject::Create("auto_tip", root);
  screen->m_nodLayAudo->SetActive(false);
  LudoAudioPlayer* own = Seat(1, R"({"id":5,"idx":1,"offline":1,"gvp":2000000000,)"
                                 R"("chesses":[{"pos":-1,"id":1},{"pos":-1,"id":2},{"pos":-1,"id":3},{"pos":-1,"id":4}]})");
  Yard(own, 0, 0);
  own->initPlayerPath(false);
  EXPECT_TRUE(own->isOffline());
  // The node starts active, so the seat itself hid it: the record says offline, yet the user's own
  // seat shows no mark.
  EXPECT_FALSE(own->img_offline->activeSelf());
  EXPECT_TRUE(own->isGVP());
  EXPECT_TRUE(own->img_gvp->activeSelf());
  // A token is selected first so that the loop below proves switching to auto drops the selection.
  own->getChessScriptById(2)->setSelect(true);
  own->setAuto(true);
  EXPECT_TRUE(own->img_auto->activeSelf());
  EXPECT_TRUE(screen->m_nodLayAudo->activeSelf());
  for (int id = 1; id <= 4; ++id) EXPECT_FALSE(own->getChessScriptById(id)->isSelect());
  own->setAuto(false);
  EXPECT_FALSE(screen->m_nodLayAudo->activeSelf());
  // The state is kept for another player too, but the auto mark is not shown on that seat.
  LudoAudioPlayer* other = Seat(2, R"({"id":6,"idx":2,"auto":1})");
  EXPECT_TRUE(other->isAuto());
  EXPECT_FALSE(other->img_auto->activeSelf());
  EXPECT_FALSE(other->isGVP());
}

TEST_F(MatchSeatViewTest, MicrophoneButtonsRequestsAndTheSpeakingAnimation) {
  cfg::isPlatTrelk = true;
  LudoAudioPlayer* own = Seat(1, R"({"id":5,"idx":1,"openid":"o5","openId":"o5"})");
  LudoAudioPlayer* other = Seat(2, R"({"id":6,"idx":2,"openid":"o6","openId":"o6"})");
  // The empty first entry puts each seat at the index equal to its idx.
  screen->m_players = {nullptr, own, other};
  EXPECT_TRUE(own->node_micon->GetComponent<engine::CanvasButton>()->interactable);
  EXPECT_FALSE(other->node_micon->GetComponent<engine::CanvasButton>()->interactable);
  // Forgets what was sent while the seats were set up, so the count below covers the three clicks
  // alone.
  FakeHost_Reset();
  own->micClick("btn_mic", "1");
  other->micClick("btn_mic", "0");  // another player's microphone is not the user's to switch
  // The argument must be a number: "on" sends nothing, even from the user's own seat.
  own->micClick("btn_mic", "on");
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("switchAudio"), std::string::npos);
  EXPECT_NE(sent[0].find(R"("micStatus":1)"), std::string::npos);
  EXPECT_NE(sent[0].find(R"("openId":"o5")"), std::string::npos);

  other->setMicOpen(false);
  EXPECT_FALSE(other->node_micon->activeSelf());
  EXPECT_TRUE(other->node_micoff->activeSelf());
  EXPECT_FALSE(other->node_volbg->activeSelf());
  // A speaking report does not start the animation on a seat whose microphone is closed.
  screen->gameMicResult(Boxed(std::string(R"({"openId":"o6","status":true})")));
  EXPECT_FALSE(other->node_yuyin->activeSelf());
  screen->gameMicResult(Boxed(std::string(R"({"openId":"o5","status":true})")));
  EXPECT_TRUE(own->node_yuyin->activeSelf());
  EXPECT_TRUE(own->isVolOpen());
  screen->gameMicResult(Boxed(std::string(R"({"openId":"o5","status":false})")));
  EXPECT_FALSE(own->node_yuyin->activeSelf());
}

TEST_F(MatchSeatViewTest, ExperienceRisesAndFadesAndChatBubblesPopAndHide) {
  LudoAudioPlayer* seat = Seat(1, R"({"id":5,"idx":1})");
  engine::GameObject* label = seat->lab_exp.get();
  seat->setExpAni(true, 12);
  EXPECT_EQ(label->GetComponent<engine::CanvasText>()->text, "+12");
  EXPECT_TRUE(label->activeSelf());
  RunFrames(10, kFrame);  // about half way: rising and fading together
  const float y = SceneNodeExtension::getPosition(label).y, alpha = SceneNodeExtension::getOpacity(label);
  EXPECT_GT(y, 50);
  EXPECT_LT(y, 110);
  // Rise and fade share one progress: at a height of 80, for example, the opacity must be 1 - 80 /
  // 200 = 0.6.
  EXPECT_NEAR(alpha, 1 - y / 200, 0.02);
  // After 2.5 s in all the label is hidden and back at height 0 and full opacity, ready for the
  // next gain.
  RunFrames(15, kFrame);
  EXPECT_FALSE(label->activeSelf());
  EXPECT_NEAR(SceneNodeExtension::getPosition(label).y, 0, 1e-3);
  EXPECT_NEAR(SceneNodeExtension::getOpacity(label), 1, 1e-3);

  seat->showChat(true, "hello");
  EXPECT_TRUE(seat->node_chat->activeSelf());
  EXPECT_EQ(seat->lab_chat->GetComponent<engine::CanvasText>()->text, "hello");
  auto* bubble = seat->node_chat_img->GetComponent<engine::CanvasImage>();
  EXPECT_TRUE(RunUntil([&] { return bubble->sprite != nullptr; }));  // "chatbox_50001"
  // The wait for the sprite took an unknown number of frames; showing the chat again restarts the
  // stay from a known moment. The bubble lasts 0.17 + 5 = 5.17 s, so it is still up after 50
  // frames (5.0 s) and gone after 56 (5.6 s).
  seat->showChat(true, "hello");  // pops again: 5 s from now
  RunFrames(50, kFrame);
  EXPECT_TRUE(seat->node_chat->activeSelf());
  RunFrames(6, kFrame);  // the pop's 0.17 s and the 5 s stay are over
  EXPECT_FALSE(seat->node_chat->activeSelf());
  seat->showChat(false, "");
  EXPECT_EQ(seat->lab_chat->GetComponent<engine::CanvasText>()->text, "");

  // Without the screen's chat template a server chat shows nothing.
  engine::GameObject::Create("old", seat->mNodPlayerEff.get());
  // The child placed beforehand makes the zero count say more: the chat clears the earlier effect
  // as well as adding none.
  seat->action_chat(1, JsonValue::parse(R"({"text":"hi"})"));
  RunFrames(1, kFrame);
  EXPECT_EQ(seat->mNodPlayerEff->transform().childCount(), 0u);
}

}  // namespace

}  // namespace Tessaro::TrevikGame::test
