// Badges in the match: the badge check of one event, the turn hand-over after badges, the
// start and destination animation, the banners and the plane, the seat's banner routine, the
// result banners, the skip strike and the transfer, driven by the frame loop.

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasText.h"
#include "ludo/room/match/Badge.h"
#include "ludo/room/match/BadgeManager.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchScreenFixture.h"
#include "ludo/shell/Player.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;
// One frame is a tenth of a second, so frame counts in these tests read as tenths: 12 frames are
// 1.2 s.
constexpr double kFrame = 0.1;

// A skeleton view with timed animations.
engine::SkeletonView* Skeleton(engine::GameObject* go, const std::vector<std::pair<std::string, double>>& clips) {
  // The data is built in memory, so effects made this way need no asset load, and their lengths
  // are exactly the ones the tests count frames against.
  nlohmann::json doc = {{"name", go->name()}, {"animations", nlohmann::json::array()}};
  for (const auto& [name, duration] : clips) doc["animations"].push_back({{"name", name}, {"duration", duration}});
  auto* view = go->AddComponent<engine::SkeletonView>();
  view->skeletonData = engine::SkeletonData::FromDocument(doc);
  view->Initialize(true);
  return view;
}

// Builds by hand the parts of the match screen that badges touch: the game layer, the effect
// templates and the banner plane. Seats are added by each test through Seated. Short, known clip
// lengths let the tests step to just before or just after an effect ends.
class MatchBadgesTest : public MatchScreenFixture {
 protected:
  void SetUp() override {
    // Must come first, since the lines below already use the screen and the root node.
    MatchScreenFixture::SetUp();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5,"openId":"o5"}})"));
    // Game type 2 lets the banners of types 2, 3 and 13 through; the banner test changes it to 3
    // for the quick game.
    screen->m_data = JsonValue::parse(R"({"states":{"gametype":2}})");
    // The player's own id is the one in the user record above, so the seat created with id 5 is
    // the player's own.
    screen->m_MyPlayerId = 5;
    if (Player* p = Player::current()) screen->m_userInfo = p->getAllInfo();
    screen->mNodLayGame = engine::GameObject::Create("layer_game", root);
    // The effect templates.
    engine::GameObject* effects = engine::GameObject::Create("ani_badge", root);
    // The templates hang under an inactive node, so they do not show themselves; the tests look
    // for their copies under other nodes.
    effects->SetActive(false);
    screen->mNodAniBadge = effects;
    Skeleton(engine::GameObject::Create("node_15", effects),
             {{LudoDef::ACTION_FAZHEN, 0.5}, {LudoDef::ACTION_SHANDIAN, 0.5}});
    Skeleton(engine::GameObject::Create("node_5", effects), {{LudoDef::ACTION_BOMB, 0.5}});
    Skeleton(engine::GameObject::Create("node_4", effects), {{LudoDef::ACTION_LUZHANG, 0.5}});
    // The masks carry their skeleton in a child called "node" and last 1.0 s, twice as long as the
    // effects above. Eleven frames therefore end a mask, while six end one of the others.
    for (const char* mask : {"mask_18", "mask_25"}) {
      engine::GameObject* m = engine::GameObject::Create(mask, effects);
      Skeleton(engine::GameObject::Create("node", m), {{"animation", 1.0}});
    }
    // The banner plane.
    plane = engine::GameObject::Create("Audiofeiji", root);
    // The width of 400 counts in the banner test, where it is part of the distance the plane flies
    // beyond its end position.
    engine::GameObject::Create("content", plane)->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({400, 80});
    screen->NodeAudiofeiji = plane;
    screen->feijiHenfu = engine::GameObject::Create("henfu", plane);
    henfu = screen->feijiHenfu->AddComponent<engine::CanvasText>();
    screen->planeOriPos = {2000, 600};
    screen->planeEndPos = {1000, 600};
  }

  LudoAudioPlayer* Seated(int desk, int id, int idx, const std::string& chesses = "") {
    // Without a list of its own, a seat gets four tokens at -1, which is the yard.
    const std::string list = chesses.empty()
                                 ? R"([{"pos":-1,"id":1},{"pos":-1,"id":2},{"pos":-1,"id":3},{"pos":-1,"id":4}])"
                                 : chesses;
    LudoAudioPlayer* seat = Seat(desk, R"({"id":)" + std::to_string(id) + R"(,"idx":)" + std::to_string(idx) +
                                           R"(,"nick":"n)" + std::to_string(id) + R"(","chesses":)" + list + "}");
    Yard(seat, 0, 0);
    seat->initPlayerPath(false);
    // Desks count from 1 to 4 and serve as the index, so five slots are needed and slot 0 is not
    // filled here. Resizing to the same length again keeps the seats added before.
    screen->m_players.resize(5);
    screen->m_players[static_cast<size_t>(desk)] = seat;
    screen->m_hasPlayers = true;
    // The head picture under its holder, with the thunder beside it.
    engine::GameObject* holder = engine::GameObject::Create("head", seat->gameObject());
    // Picture and thunder are siblings, because the thunder is looked up through the parent of
    // mNodHead.
    seat->mNodHead = engine::GameObject::Create("img_head", holder);
    engine::GameObject* thunder = engine::GameObject::Create("thunder", holder);
    thunder->SetActive(false);
    Skeleton(thunder, {{LudoDef::ACTION_THUNDER, 1.0}});
    return seat;
  }

  bool Check(LudoAudioPlayer* seat, const std::string& args, bool withScreen) {
    // Passing no screen still switches the badge states of the seat, which several tests use to
    // check the event alone.
    return BadgeManager::getInstance()->checkBadgeEvent(JsonValue::parse(args), seat, withScreen ? screen : nullptr);
  }
  // Copies of an effect template now present under a node.
  static size_t Copies(engine::GameObject* under, const std::string& name) {
    // Counts direct children only, by the start of their name, so a suffix on a copy does no harm.
    // "node_5" does not count a "node_15", since the match has to be at the first character.
    size_t n = 0;
    for (size_t i = 0; i < under->transform().childCount(); ++i) {
      n += under->transform().GetChild(i)->gameObject()->name().find(name) == 0;
    }
    return n;
  }
  static engine::GameObject* Last(engine::GameObject* node) {
    // The node must have at least one child, because the index is the count minus one; the tests
    // assert a copy before they call this.
    return node->transform().GetChild(node->transform().childCount() - 1)->gameObject();
  }
  // Counts log lines, so it is a running total of banners started and never falls when one has
  // gone.
  size_t Banners() const { return Lines("LudoAudioGameUI feijiReset cleanall==false").size(); }

  engine::GameObject* plane = nullptr;
  engine::CanvasText* henfu = nullptr;
};

TEST_F(MatchBadgesTest, TheCheckSwitchesTheSeatsBadgeStatesByType) {
  // A missing seat is answered with false and a log line; an event without a badge list, or with
  // an empty one, is false as well.
  EXPECT_FALSE(Check(nullptr, R"({"triggerBadges2":[{"type":9}]})", true));
  EXPECT_EQ(Lines("BadgeManager player == null").size(), 1u);
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  EXPECT_FALSE(Check(seat, R"({"playerid":5})", true));
  EXPECT_FALSE(Check(seat, R"({"playerid":5,"triggerBadges2":[]})", true));

  // Each type's row; the list counts every entry with a type, in order.
  ASSERT_TRUE(Check(seat, R"({"playerid":5,"triggerBadges2":[{"type":9},{"type":12},{"type":1}]})", true));
  EXPECT_TRUE(seat->getExtra());
  EXPECT_TRUE(seat->getShuangbei());
  // The list feeds the banner routine. It also keeps type 1, for which BadgeEffect shows no
  // banner.
  EXPECT_EQ(seat->BadgeTrigger, (std::vector<std::int32_t>{9, 12, 1}));

  // An escape badge: the shield is pending; with props it waits for the prop's effect.
  ASSERT_TRUE(Check(seat, R"({"playerid":5,"props":[],"triggerBadges2":[{"type":18,"eff":{"retid":6}}]})", true));
  EXPECT_TRUE(seat->isResist);
  EXPECT_FALSE(seat->isTransfer);  // "retid" on an escape badge is no transfer

  // Bad entries are skipped with a log line, the rest applies.
  seat->isShuangBei = false;
  // The type "x" and the bare 7 are dropped whole, which makes two log lines. Type 24 loses only
  // its unreadable "eff", which makes one. Type 11 comes last and still takes effect, so a bad
  // entry does not stop the ones after it; the flag was cleared before so that the result must
  // come from this event.
  ASSERT_TRUE(Check(seat, R"({"playerid":5,"triggerBadges2":[{"type":"x"},7,{"type":24,"eff":5},{"type":11}]})", false));
  EXPECT_TRUE(seat->getShuangbei());
  EXPECT_EQ(Lines("BadgeManager badge entry skipped").size(), 2u);
  EXPECT_EQ(Lines("BadgeManager eff of badge 24 skipped: 5").size(), 1u);
}

TEST_F(MatchBadgesTest, TransfersStartOnType25OnRettype26AndOnARetidWithoutRettype) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  // The "retid" 6 of the cases below refers to this seat.
  Seated(2, 6, 2);
  struct Case {
    const char* badges;
    bool transfer;
  } cases[] = {
      {R"([{"type":25}])", true},
      {R"([{"type":9,"eff":{"rettype":26}}])", true},
      {R"([{"type":9,"eff":{"rettype":25,"retid":6}}])", false},
      {R"([{"type":15,"eff":{"retid":6}}])", true},
      {R"([{"type":19,"eff":{"retid":6}}])", false},
  };
  for (const Case& c : cases) {
    // The flag is cleared so that each case starts alike, and copies are counted as a difference
    // for the same reason.
    seat->isTransfer = false;
    const size_t before = Copies(screen->mNodLayGame.get(), "mask_25");
    // Type 25 is enough by itself, and type 9 needs "rettype" 26. With "rettype" 25 the "retid" no
    // longer counts, while type 15 with a bare "retid" does transfer. Type 19 with the same
    // "retid" does not.
    Check(seat, std::string(R"({"playerid":5,"props":[],"triggerBadges2":)") + c.badges + "}", false);
    EXPECT_EQ(Copies(screen->mNodLayGame.get(), "mask_25") - before, c.transfer ? 1u : 0u) << c.badges;
    EXPECT_EQ(seat->isTransfer, c.transfer) << c.badges;
    RunFrames(12, kFrame);  // the effect ends: the transfer is done
    EXPECT_FALSE(seat->isTransfer) << c.badges;
    EXPECT_EQ(Copies(screen->mNodLayGame.get(), "mask_25"), 0u) << c.badges;
  }
}

TEST_F(MatchBadgesTest, AMoveEventsPropBadgeChangesNothingOnTheBoard) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  // The badge names a prop and a position, yet no item is placed from it; the type is only added
  // to the seat's list.
  ASSERT_TRUE(Check(seat, R"({"playerid":5,"triggerBadges2":[{"type":24,"eff":{"propid":5,"pos":12}}]})", false));
  EXPECT_TRUE(screen->m_ludoItems.empty());
  EXPECT_EQ(seat->BadgeTrigger, std::vector<std::int32_t>{24});
}

TEST_F(MatchBadgesTest, TheTurnWaitsSixSecondsPerBadgeAndTheTokensFlyToTheGoal) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);  // the event's tokens arrive from the yard
  // The goal display of desk 1 with its first token.
  auto data = Load<engine::SkeletonData>("Spine/people/20001/20001_SkeletonData.asset");
  ASSERT_TRUE(data);
  // Emptied first so that the node added below gets index 0, the place of desk 1.
  screen->img_destChess.clear();
  engine::GameObject* dest = engine::GameObject::Create("img_destChess1", root);
  engine::GameObject* end = engine::GameObject::Create("chess1", dest);
  auto* endView = end->AddComponent<engine::SkeletonView>();
  endView->skeletonData = data;
  endView->Initialize(true);
  screen->img_destChess.emplace_back(dest);
  // The token's skeleton is loaded over several frames, and its animations can be read only once
  // it has a state. Each pointer is tested before the next is followed.
  RunUntil([&] { return seat->getChessScriptById(2) && seat->getChessScriptById(2)->m_skeChess &&
                        seat->getChessScriptById(2)->m_skeChess->HasAnimationState(); });
  AudioChess* out = seat->getChessScriptById(2);
  ASSERT_TRUE(out && out->m_skeChess);

  // Three badges, 2 and 3 among them: one combined animation, the turn after 18 s.
  const std::string args =
      R"({"playerid":5,"chesses":[{"pos":-2,"id":1},{"pos":0,"id":2},{"pos":-1,"id":3},{"pos":-1,"id":4}],)"
      R"("triggerBadges2":[{"type":2},{"type":3},{"type":9}]})";
  // Token 1 arrives at the goal with -2 and token 2 leaves the yard with 0, so one event drives
  // both animations. Three badges at six seconds each hold the turn back for 18 s.
  ASSERT_TRUE(Check(seat, args, true));
  std::vector<std::pair<double, std::string>> endAnims, outAnims;
  // Notes an animation only when its name changes, with the time at which it was first seen. The
  // first entry is whatever the view showed at the first look, so the flight starts at index 1.
  auto watch = [&](double t) {
    if (endAnims.empty() || endAnims.back().second != endView->animationName()) endAnims.emplace_back(t, endView->animationName());
    if (outAnims.empty() || outAnims.back().second != out->m_skeChess->animationName()) {
      outAnims.emplace_back(t, out->m_skeChess->animationName());
    }
  };
  double t = 0;
  // The limit lies half a frame beyond 17.8, so the small errors of adding 0.1 repeatedly cannot
  // add or lose a step. That makes 179 frames, and the two after the loop pass the 18 s mark.
  for (; t < 17.85; t += kFrame) {  // 17.9 s
    RunFrames(1, kFrame);
    watch(t + kFrame);
  }
  EXPECT_FALSE(seat->isReady());
  EXPECT_EQ(Lines("LudoAudioGameUI AniOpen").size(), 1u);
  RunFrames(2, kFrame);
  EXPECT_TRUE(seat->isReady());

  ASSERT_GE(endAnims.size(), 4u);
  EXPECT_EQ(endAnims[1].second, "qizi_ufo_1_red");
  EXPECT_EQ(endAnims[2].second, "qizi_ufo_2_red");
  // The times are seen once per frame, so a gap can be off by up to one frame.
  EXPECT_NEAR(endAnims[2].first - endAnims[1].first, 0.5, kFrame + 1e-6);
  EXPECT_EQ(endAnims[3].second, "win_static_red");
  EXPECT_NEAR(endAnims[3].first - endAnims[2].first, 1.0, kFrame + 1e-6);
  EXPECT_TRUE(endView->loop());
  EXPECT_TRUE(end->activeSelf());
  EXPECT_EQ(outAnims.back().second, "static_red");  // the token out of the yard lands
}

TEST_F(MatchBadgesTest, BannersShowTheirTextAndThePlaneFliesAcross) {
  // No banner for 0, 1 and the prop badges; none for 2, 3 and 13 in a quick game.
  for (int type : {0, 1, 20, 22, 24}) screen->BadgeEffect(type, "n5", Boxed());
  EXPECT_EQ(Banners(), 0u);
  screen->m_data = JsonValue::parse(R"({"states":{"gametype":3}})");
  for (int type : {2, 3, 13}) screen->BadgeEffect(type, "n5", Boxed());
  RunFrames(3, kFrame);
  // A held-back banner must not leave a delayed flight waiting either, so both the pending call
  // and its log line are checked.
  EXPECT_FALSE(screen->IsInvoking("feijiMoveDelay"));
  EXPECT_EQ(Lines("LudoAudioGameUI feijiMoveDelay").size(), 0u);

  // The game is still a quick one here; type 15 is not among the types held back in it.
  screen->BadgeEffect(15, "n5", Boxed(std::string("n6")));
  RunFrames(2, kFrame);  // the text settles; the plane leaves 0.1 s after the banner
  EXPECT_EQ(henfu->text, "dating_medal_5");
  EXPECT_EQ(Lines("LudoAudioGameUI feijiMoveDelay").size(), 1u);
  RunFrames(26, kFrame);
  EXPECT_NEAR(SceneNodeExtension::getPosition(plane).x, -200, 0.1);  // after the first flight, held
  RunFrames(30, kFrame);
  // The final place is the end position less the width of the content and a further 300: 1000 -
  // 400 - 300 = 300. The height stays at 600 throughout.
  EXPECT_NEAR(SceneNodeExtension::getPosition(plane).x, 1000 - 400 - 300, 0.1);
  EXPECT_NEAR(SceneNodeExtension::getPosition(plane).y, 600, 0.1);
  // The next banner puts the plane back first.
  screen->m_data = JsonValue::parse(R"({"states":{"gametype":2}})");
  screen->BadgeEffect(9, "n5", Boxed());
  // No frame has run since the call, so the plane is put back at once and not by the delayed
  // flight.
  ExpectNear(SceneNodeExtension::getPosition(plane), {2000, 600}, "reset");
}

TEST_F(MatchBadgesTest, TheSeatsBannersComeSixSecondsApartAndTheListEmptiesAfterwards) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  seat->BadgeTrigger = {15, 4};
  // The routine is started by its name and runs up to its first wait before this returns, so the
  // first banner is counted without a frame.
  seat->StartCoroutine(std::string_view("feijiMove"));
  EXPECT_EQ(Banners(), 1u);  // the first at once
  // 5.9 s, just short of the second banner; the two frames further down pass the six seconds.
  RunFrames(59, kFrame);
  EXPECT_EQ(Banners(), 1u);
  // The routine reads the list as it goes and does not work on a copy, so an entry added during a
  // wait gets its turn at 12 s.
  seat->BadgeTrigger.push_back(9);  // appended meanwhile: shown too
  RunFrames(2, kFrame);
  EXPECT_EQ(Banners(), 2u);
  RunFrames(60, kFrame);
  EXPECT_EQ(Banners(), 3u);
  // The list is kept through the wait after the last banner and emptied only when that is over, at
  // about 18 s. An entry added before then still joins the running round.
  EXPECT_FALSE(seat->BadgeTrigger.empty());
  RunFrames(60, kFrame);
  EXPECT_TRUE(seat->BadgeTrigger.empty());
}

TEST_F(MatchBadgesTest, ResultBadgesShowOneBannerEachAndAreDroppedAtTheEnd) {
  screen->resultBadge = JsonValue::parse(R"([{"type":5,"rewardNum":300},{"type":8}])");
  screen->StartCoroutine(screen->BadgeResult());
  EXPECT_EQ(Lines("LudoAudioGameUI BadgeResult start").size(), 1u);
  EXPECT_EQ(Banners(), 1u);
  RunFrames(1, kFrame);
  EXPECT_EQ(henfu->text, "dating_medal_9");
  RunFrames(60, kFrame);
  EXPECT_EQ(Banners(), 2u);
  // The second banner is up, but the badges are still held; they are dropped only after its six
  // seconds as well.
  EXPECT_TRUE(screen->resultBadge.isArray());
  RunFrames(60, kFrame);
  EXPECT_TRUE(screen->resultBadge.isEmpty());
}

TEST_F(MatchBadgesTest, TheSkipStrikeEndsAtTheFirstOtherBadgeAndMarksTheStruckSeat) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  LudoAudioPlayer* other = Seated(2, 6, 2);
  // The strike is shown on the token the seat has just moved, so one has to be set before the
  // call.
  seat->m_moveChess = seat->getChessNodeById(2);
  engine::GameObject* token = seat->m_moveChess.get();
  engine::GameObject* thunder = SceneNodeExtension::getChildByName(other->mNodHead->parent(), "thunder");

  // The walk through the list stops at type 9, so the strike behind it is not reached.
  seat->badge_Skip(JsonValue::parse(R"({"triggerBadges2":[{"type":9},{"type":15,"eff":{"retid":6}}]})"));
  EXPECT_EQ(Copies(token, "node_15"), 0u);

  seat->badge_Skip(JsonValue::parse(R"({"triggerBadges2":[{"type":15,"eff":{"retid":6}}]})"));
  ASSERT_EQ(Copies(token, "node_15"), 1u);
  engine::GameObject* fazhen = Last(token);
  EXPECT_FLOAT_EQ(fazhen->transform().localPosition().y, -90);
  RunFrames(6, kFrame);  // "eff_fazhen" ends: the strike on the other head
  EXPECT_EQ(Copies(token, "node_15"), 0u);
  engine::GameObject* head = other->mNodHead->parent();
  ASSERT_EQ(Copies(head, "node_15"), 1u);
  EXPECT_FLOAT_EQ(Last(head)->transform().localScale().x, 0.3f);
  // The target's record is already stored while the strike plays on its head, before the seat
  // itself is marked.
  EXPECT_EQ(seat->badgeAffectPlayerInfo.get("id").asInt(), 6);
  RunFrames(6, kFrame);
  EXPECT_TRUE(thunder->activeSelf());
  // The seat is marked only when the thunder has ended, not when it starts.
  EXPECT_EQ(seat->getMbPlayer(), nullptr);
  RunFrames(11, kFrame);  // the thunder's first loop ends
  EXPECT_FALSE(thunder->activeSelf());
  EXPECT_EQ(seat->getMbPlayer(), other);

  // A turned-back strike does not mark the seat; without a target only "eff_fazhen" plays.
  seat->setMbPlayer(nullptr);
  seat->badge_Skip(JsonValue::parse(R"({"triggerBadges2":[{"type":15,"eff":{"effid":6,"rettype":15}}]})"));
  // The full chain takes 0.5 + 0.5 + 1.0 = 2.0 s, so after 2.5 s a mark would have been set if one
  // were coming.
  RunFrames(25, kFrame);
  EXPECT_EQ(seat->getMbPlayer(), nullptr);
  seat->badge_Skip(JsonValue::parse(R"({"triggerBadges2":[{"type":17}]})"));
  EXPECT_EQ(Copies(seat->getChessNodeById(1), "node_15"), 1u);  // the first active token
  RunFrames(6, kFrame);
  EXPECT_EQ(Copies(head, "node_15"), 0u);
}

TEST_F(MatchBadgesTest, ATransferWithoutPendingPropsOnlyClearsTheFlag) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  Seated(2, 6, 2);
  seat->setTransfer(true);
  // No prop is pending, so the mask plays to its end and nothing is handed on; the missing log
  // line shows it.
  seat->badge_Transfer(JsonValue::parse(R"({"triggerBadges2":[{"type":25,"eff":{"retid":6}}]})"));
  EXPECT_EQ(Copies(screen->mNodLayGame.get(), "mask_25"), 1u);
  RunFrames(12, kFrame);
  EXPECT_FALSE(seat->isTransfer);
  EXPECT_EQ(Lines("TransferToPlayer").size(), 0u);

  // With a pending prop the first record goes to the receiver and leaves the list.
  seat->setPropInfo(JsonValue::parse(R"([{"propid":4,"pos":12},{"propid":3,"pos":20}])"));
  // The flag was cleared at the end of the transfer before, so it is set again for each new one.
  seat->setTransfer(true);
  seat->badge_Transfer(JsonValue::parse(R"({"triggerBadges2":[{"type":25,"eff":{"retid":6}}]})"));
  RunFrames(12, kFrame);
  EXPECT_EQ(Lines("TransferToPlayer curPropInfo:").size(), 1u);
  EXPECT_EQ(seat->badgeAffectPlayerInfo.get("id").asInt(), 6);
  // Only the first record is taken; the one with propid 3 waits for a later transfer.
  EXPECT_EQ(seat->getPropInfo().toJson(), R"([{"propid":3,"pos":20}])");
  EXPECT_FALSE(seat->isTransfer);
  // A pending bomb goes off on the receiver's token named in "others"; the own token stays.
  LudoAudioPlayer* receiver = screen->getPlayer(6);
  seat->m_moveChess = seat->getChessNodeById(2);
  seat->setPropInfo(JsonValue::parse(R"([{"propid":5,"oldpos":12}])"));
  seat->setTransfer(true);
  seat->badge_Transfer(
      JsonValue::parse(R"({"triggerBadges2":[{"type":25,"eff":{"retid":6,"others":{"chessid":3}}}]})"));
  // After 1.1 s the mask of 1.0 s is over and the bomb of 0.5 s has just begun, so its copy can
  // still be found.
  RunFrames(11, kFrame);
  EXPECT_EQ(Copies(receiver->getChessNodeById(3), "node_5"), 1u);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(Copies(seat->getChessNodeById(id), "node_5"), 0u);
  // With its only record taken, the list stays an array with no entries and does not turn into an
  // empty value.
  EXPECT_TRUE(seat->getPropInfo().isArray() && seat->getPropInfo().count() == 0);
  AudioChess* hit = receiver->getChessScriptById(3);
  ASSERT_TRUE(RunUntil([&] { return hit->m_skeChess && hit->m_skeChess->HasAnimationState(); }));
  RunFrames(6, kFrame);  // the bomb ends: the receiver's token is sent home
  // Only the start of the name is compared, so the test does not depend on the rest of it.
  EXPECT_EQ(hit->m_skeChess->animationName().rfind("die_", 0), 0u);

  // A pending roadblock stops the receiver's walked token, not one of the own tokens.
  receiver->m_moveChess = receiver->getChessNodeById(1);
  seat->setPropInfo(JsonValue::parse(R"([{"propid":4,"oldpos":12}])"));
  seat->setTransfer(true);
  // No "others" is given this time, so the effect goes to the token in the receiver's m_moveChess,
  // which is token 1.
  seat->badge_Transfer(JsonValue::parse(R"({"triggerBadges2":[{"type":25,"eff":{"retid":6}}]})"));
  RunFrames(11, kFrame);
  EXPECT_EQ(Copies(receiver->getChessNodeById(1), "node_4"), 1u);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(Copies(seat->getChessNodeById(id), "node_4"), 0u);
}

TEST_F(MatchBadgesTest, TheSampleSceneFliesItsPlaneForTheResultBadges) {
  std::ifstream in(LUDO_ASSETS "/ludo_match/LudoAudioGameUI.json");
  // The first object of the scene file is taken as the canvas, and the references checked next
  // must have been filled from the file alone.
  engine::GameObject* canvas = engine::Instantiate(nlohmann::json::parse(in)["objects"][0], nullptr);
  auto* ui = canvas->GetComponent<LudoAudioGameUI>();
  ASSERT_TRUE(ui && ui->NodeAudiofeiji && ui->feijiHenfu);
  auto* flight = ui->NodeAudiofeiji->GetComponent<Audiofeiji>();
  ASSERT_TRUE(flight && flight->m_skefeiji);
  // The effects are looked up by these names, so renaming a node in the scene would break them.
  for (const char* effect : {"node_15", "mask_25"}) {
    EXPECT_NE(SceneNodeExtension::getChildByName(ui->mNodAniBadge, effect), nullptr) << effect;
  }
  engine::Transform* desk = canvas->transform().Find("Root/layer_game/layer_ui/players/desk3/audiopub_rt");
  ASSERT_TRUE(desk);
  auto* seat = desk->gameObject()->GetComponent<LudoAudioPlayer>();
  ASSERT_TRUE(seat && seat->mNodHead && seat->Badge && seat->lab_exp && seat->node_chat);
  EXPECT_NE(SceneNodeExtension::getChildByName(seat->mNodHead->parent(), "thunder"), nullptr);
  // Gives the plane's own script time to start its looping animation, before any banner is asked
  // for.
  RunFrames(2, kFrame);
  EXPECT_EQ(flight->m_skefeiji->animationName(), "eff_feiji");
  EXPECT_TRUE(flight->m_skefeiji->loop());

  // The reward is a string here and a number in the earlier result test; the banner is shown for
  // both.
  ui->resultBadge = JsonValue::parse(R"([{"type":6,"rewardNum":"1200"}])");
  ui->StartCoroutine(ui->BadgeResult());
  RunFrames(2, kFrame);
  EXPECT_EQ(ui->feijiHenfu->GetComponent<engine::CanvasText>()->text, "dating_medal_10");
  RunFrames(60, kFrame);
  // The same sum as for the hand-built plane, with 600 in the place of its 400.
  EXPECT_NEAR(SceneNodeExtension::getPosition(ui->NodeAudiofeiji).x, ui->planeEndPos.x - 600 - 300, 0.1);
  EXPECT_TRUE(ui->resultBadge.isEmpty());
  engine::World::Destroy(canvas);
  // Runs one frame after the destroy before the log is read. The fixture's own plane has no
  // Audiofeiji script, so the single line comes from this scene.
  RunFrames(1, kFrame);
  EXPECT_EQ(Lines("Audiofeiji UnRegisterAll").size(), 1u);  // the plane is reset fully
}

}  // namespace

}  // namespace Tessaro::TrevikGame::test
