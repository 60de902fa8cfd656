// The room user model: the stored sign-in and its tests, the lobby and HTTP sign-in answers
// against the live-room peer's HTTP API, pooled players' information over the live-room
// socket, avatar downloads of real PNG and JPEG files, and the friend and shop look-ups.

#include "shooter/live/model/XUserModel.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/prefs/SecureStore.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/model/XSignCmds.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using json = nlohmann::json;

// Each test gets its own fixture, and with it a new model that has read nothing yet. A test that
// needs the stored sign-in calls Store first and model.Init() after it, because Init is what reads
// the store.
class UserModelTest : public LiveSessionTest {
 protected:
  void TearDown() override {
    // The icon routine runs on the model member, so it has to end before the session below it is
    // taken down and before the model is destroyed. A test that never called StartIcons stops an
    // empty handle here.
    icons_.Stop();
    LiveSessionTest::TearDown();
  }
  // Writes the three values an earlier run would have left behind. The token goes through the
  // secure store and the other two through the plain preferences, which are the places Init reads
  // them from.
  void Store(const std::string& token, std::int32_t userId, const std::string& openId) {
    engine::SecureStore::Set(XConfig::Prefs::Token, token);
    ExPrefs::SetInt(XConfig::Prefs::UserId, userId);
    ExPrefs::SetString(XConfig::Prefs::OpenID, openId);
    ExPrefs::Save();
  }
  static XServerData::PlayerInfo Player(std::int32_t id, const std::string& nick, const std::string& avatar = "") {
    XServerData::PlayerInfo p;
    p.id = id;
    p.nick = nick;
    p.avatar = avatar;
    return p;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Keeps the handle in the fixture so that TearDown can stop the routine. The downloads move on
  // only while the test runs frames.
  void StartIcons() { icons_ = engine::StartRoutine(model.IUpdate()); }

  XUserModel model;
  engine::RoutineHandle icons_;
};

TEST_F(UserModelTest, TheStoredSignInAndWhenItCountsAsSignedIn) {
  Store("tok-1", 7, "open-7");
  model.Init();
  EXPECT_EQ(XUserModel::Ins(), &model);
  EXPECT_EQ(model.Token, "tok-1");
  EXPECT_EQ(model.UserId, 7);
  // The stored open id lands in OldOpenID. OpenID is the account the host names in this run, and
  // IsLogin compares the two.
  EXPECT_EQ(model.OldOpenID, "open-7");
  // The token is sealed in the secure store, never plain.
  EXPECT_TRUE(engine::Prefs::GetString(XConfig::Prefs::Token).starts_with(engine::SecureStore::kPrefix));

  // Each row after the first differs from it in one field. OldOpenID stays "open-7" from Init, so
  // the last row fails because "open-8" is not the account the token was stored for.
  const struct {
    const char* name;
    const char* token;
    std::int32_t userId;
    const char* openId;
    bool login;
  } cases[] = {
      {"signed in", "tok-1", 7, "open-7", true},
      {"no token", "", 7, "open-7", false},
      {"user id 0", "tok-1", 0, "open-7", false},
      {"another host account", "tok-1", 7, "open-8", false},
  };
  for (const auto& c : cases) {
    model.Token = c.token;
    model.UserId = c.userId;
    model.OpenID = c.openId;
    EXPECT_EQ(model.IsLogin(), c.login) << c.name;
  }

  model.Token = "tok-1";
  model.DeleteUser();
  EXPECT_EQ(model.Token, "");
  // A second model reads the store afresh, which shows that DeleteUser removed the saved token and
  // not just the field in memory. Its Init also takes over as the instance that Ins() returns.
  XUserModel next;
  next.Init();
  EXPECT_EQ(XUserModel::Ins(), &next);
  EXPECT_EQ(next.Token, "");
  EXPECT_EQ(next.UserId, 7);  // only the token goes
  EXPECT_EQ(next.OldOpenID, "open-7");
}

TEST_F(UserModelTest, TheStreamerIsTheRoomCreatorOnceTheRoomStateNamesOne) {
  model.Init();
  // The row 0, 0 is the edge case: the ids are equal, but creator 0 means that no creator has been
  // named, so nobody is the streamer yet.
  const struct {
    std::int32_t userId, creator;
    bool anchor;
  } cases[] = {{0, 0, false}, {5, 0, false}, {5, 5, true}, {5, 6, false}};
  for (const auto& c : cases) {
    model.UserId = c.userId;
    hooks.room.creator = c.creator;
    EXPECT_EQ(model.IsAnchor(), c.anchor) << c.userId << " " << c.creator;
    EXPECT_EQ(model.IsPlayer(), !c.anchor);
    // The static form finds the model through Ins(), so it needs the Init above to agree with
    // IsAnchor.
    EXPECT_EQ(XUserModel::IsAnchorClient(), c.anchor);
  }
}

// A plain TEST without the fixture, so no model exists. The assertion on Ins() states that
// precondition, as a model left over from another test would change the answer.
TEST(UserModelAnchor, WithoutAUserModelTheBattleIsItsOwnAuthority) {
  ASSERT_EQ(XUserModel::Ins(), nullptr);
  EXPECT_TRUE(XUserModel::IsAnchorClient());
}

TEST_F(UserModelTest, TheLobbyAnswerFillsTheModelAndTheLimits) {
  model.Init();
  RespLobbySignin resp;
  ASSERT_TRUE(resp.Unpack(R"({"user":{"id":42,"nick":"me","avatar":"a%20b","gold":5,"roomcard":2},
      "props":[{"itemid":3001,"itemn":2}],"infos":{"gameid":"g1","roomid":"r1"},
      "gameData":{"items":[{"id":3001,"price":30,"show":1}],"gameCfg":{"limitMonster":8,"limitItem":4}}})"));
  // The viewer's own id is wanted beforehand to show that the lobby answer also files the user as
  // a player, which takes 42 off the wanted list without a request.
  model.WantPlayerInfo(42);
  model.OnResp(resp);
  EXPECT_EQ(model.UserId, 42);
  EXPECT_EQ(ExPrefs::GetInt(XConfig::Prefs::UserId), 42);
  EXPECT_EQ(model.User.gold, 5);
  ASSERT_NE(model.GetPlayerInfo(42), nullptr);
  EXPECT_EQ(model.GetPlayerInfo(42)->nick, "me");
  EXPECT_TRUE(model.m_wantPlays.empty());
  ASSERT_EQ(model.Props.size(), 1u);
  EXPECT_EQ(model.Info.gameid, "g1");
  EXPECT_EQ(hooks.room.limitMonster, 8);
  // The answer's limitItem is the room's limitProp; the two names differ.
  EXPECT_EQ(hooks.room.limitProp, 4);
  EXPECT_EQ(model.GetPropPrice(3001), 30);
  // An item that the answer did not list has price 0 and no data, so callers of GetItemData must
  // expect null.
  EXPECT_EQ(model.GetPropPrice(9999), 0);
  EXPECT_EQ(model.GetItemData(9999), nullptr);
}

// A sign-in again (after a lost link) whose answer does not give an amount, or gives one that
// cannot be held, leaves what the wallet holds; an amount it gives is taken.
TEST_F(UserModelTest, TheLobbyAnswerTakesOnlyTheWalletAmountsItGives) {
  model.Init();
  // Every row starts from 50 gold and 7 room cards, so a 50 or 7 in the expected columns means
  // "kept". In the sixth row -3 is refused, and 4294967298 is 2^32 + 2, which would become 2 if
  // cut to 32 bits; 7 stays instead. The last row shows that 0 is a real amount and not a missing
  // one.
  const struct {
    const char* user;
    std::int32_t gold, roomcard;
  } cases[] = {
      {R"({"id":42,"roomcard":2})", 50, 2},     {R"({"id":42,"gold":9})", 9, 7},
      {R"({"id":42})", 50, 7},                  {"null", 50, 7},
      {R"({"id":42,"gold":"9","roomcard":[2]})", 50, 7}, {R"({"id":42,"gold":-3,"roomcard":4294967298})", 50, 7},
      {R"({"id":42,"gold":0,"roomcard":0})", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    model.User.gold = 50;
    model.User.roomcard = 7;
    RespLobbySignin resp;
    ASSERT_TRUE(resp.Unpack(std::string(R"({"user":)") + c.user + "}"));
    model.OnResp(resp);
    EXPECT_EQ(model.User.gold, c.gold);
    EXPECT_EQ(model.User.roomcard, c.roomcard);
  }
}

TEST_F(UserModelTest, TheTokenStepSignsInAsAGuestInTheDevelopmentEnvironment) {
  model.Init();
  // With env at 0 the token step posts to the guest path by itself instead of asking the host for
  // a login code.
  hooks.room.env = 0;
  Route(XConfig::Http::SignGuest, {{"status", 200}, {"body", R"({"userid":31,"token":"guest-tok"})"}});
  XTokenCmd().Send({});
  const auto posted = peer.Expect("http");
  ASSERT_TRUE(posted);
  EXPECT_EQ((*posted)["path"], XConfig::Http::SignGuest);
  EXPECT_EQ((*posted)["body"], "");  // no form fields
  // The answer is handled only while frames run. Waiting for ready rather than for the request
  // makes sure that the model and the stores have been filled before they are checked.
  ASSERT_TRUE(FramesUntil([&] { return hooks.room.ready; }));
  EXPECT_EQ(model.UserId, 31);
  EXPECT_EQ(model.Token, "guest-tok");
  EXPECT_EQ(engine::SecureStore::Get(XConfig::Prefs::Token), "guest-tok");
  EXPECT_EQ(ExPrefs::GetInt(XConfig::Prefs::UserId), 31);
  EXPECT_TRUE(Hidden("guest-tok"));
  EXPECT_TRUE(Sent().empty());  // the host is not asked

  // Signed in now: the next start is ready at once.
  hooks.room.ready = false;
  XTokenCmd().Send({});
  // No frame runs between Send and this check, so a signed-in model must set ready inside Send
  // itself.
  EXPECT_TRUE(hooks.room.ready);
  EXPECT_FALSE(peer.Expect("http", 300ms));
}

TEST_F(UserModelTest, TheOpenIdSignInStoresTheTokenWithTheHostAccount) {
  model.Init();
  // The answer below carries only a token, so the open id that gets stored has to come from the
  // model.
  model.OpenID = "open-3";
  Route(XConfig::Http::SignVerifyOpenId, {{"status", 200}, {"body", R"({"token":"v-tok"})"}});
  auto cmd = std::make_shared<XSignVerifyOpenIdCmd>();
  cmd->Send();
  const auto posted = peer.Expect("http");
  ASSERT_TRUE(posted);
  // Send was given no request, so these are the default values of a new one.
  EXPECT_EQ((*posted)["form"], (json{{"code", ""}, {"app", "todo"}}));
  ASSERT_TRUE(FramesUntil([&] { return hooks.room.ready; }));
  EXPECT_EQ(model.Token, "v-tok");
  EXPECT_EQ(ExPrefs::GetString(XConfig::Prefs::OpenID), "open-3");
  EXPECT_EQ(engine::SecureStore::Get(XConfig::Prefs::Token), "v-tok");
}

TEST_F(UserModelTest, ASignInErrorShowsItsCodeAndChangesNothing) {
  model.Init();
  // The body holds an error together with a user id and a token. The error must win, so 9 and "x"
  // may not reach the model.
  Route(XConfig::Http::SignGuest, {{"status", 200}, {"body", R"({"error":{"code":1002,"message":"busy"},"userid":9,"token":"x"})"}});
  auto cmd = std::make_shared<XSignGuestCmd>();
  cmd->Send();
  // HasResp turns true after an error too. Waiting for ready would not work here, as it stays
  // false.
  ASSERT_TRUE(FramesUntil([&] { return cmd->HasResp(); }));
  ASSERT_EQ(hooks.ui.tips.size(), 1u);
  EXPECT_EQ(hooks.ui.tips[0].text, "1002");
  EXPECT_FALSE(hooks.room.ready);
  EXPECT_EQ(model.UserId, 0);
  EXPECT_EQ(model.Token, "");
}

TEST_F(UserModelTest, TheTestRoomIsCreatedWithItsRequestAndConnectsTheWorld) {
  Route(XConfig::Http::AudiopkCreate, {{"status", 200}, {"body", R"({"serverTime":1700000000000})"}});
  // This command must be given its request. It throws before anything is posted, which the empty
  // wait on the next line confirms.
  EXPECT_THROW(std::make_shared<XAudiopkCreateCmd>()->Send(), std::logic_error);
  EXPECT_FALSE(peer.Expect("http", 300ms));
  auto req = std::make_shared<ReqAudiopkCreate>();
  req->userid = 12;
  req->roomid = "room 1&2";
  auto cmd = std::make_shared<XAudiopkCreateCmd>();
  cmd->Send(req);
  const auto posted = peer.Expect("http");
  ASSERT_TRUE(posted);
  // Form values are text, so 12 arrives as "12". The "&" in the room id comes back inside the
  // value, which shows it was escaped and did not split the form.
  EXPECT_EQ((*posted)["form"], (json{{"userid", "12"}, {"roomid", "room 1&2"}}));
  ASSERT_TRUE(FramesUntil([&] { return cmd->HasResp(); }));
  EXPECT_EQ(hooks.world.connects, 1);
}

TEST_F(UserModelTest, PlayersWantedSinceTheLastUpdateGoOutInOnePooledRequest) {
  model.Init();
  XConfig::SocketID = 0;
  hooks.random.rangeValues = {50100};
  auto* mgr = ConnectToRoomSocket();
  ASSERT_NE(mgr, nullptr);
  ASSERT_TRUE(peer.Do({{"cmd", "script"}, {"answers", {{"pkgame.playersInfo",
      {{"payload", {{"infos", {{{"id", 3}, {"nick", "three"}}, {{"id", 4}, {"nick", ""}}}}}}}}}}}));

  model.Update();  // nothing wanted, nothing sent
  // Player 3 is wanted twice, but the frame below lists 3 and 4 once each.
  model.WantPlayerInfo(3);
  model.WantPlayerInfo(4);
  model.WantPlayerInfo(3);
  model.Update();
  // The list is emptied when the request goes out, not when the answer comes, so the same players
  // are not asked for again on the next update.
  EXPECT_TRUE(model.m_wantPlays.empty());
  const auto frame = peer.Expect("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["event"], "pkgame.playersInfo");
  // The payload is JSON text inside the JSON frame and needs a parse of its own.
  EXPECT_EQ(json::parse((*frame)["payload"].get<std::string>()), (json{{"players", {3, 4}}}));
  model.WantPlayerInfo(4);  // wanted again before the answer
  ASSERT_TRUE(FramesUntil([&] { return model.GetPlayerInfo(4) != nullptr; }));
  EXPECT_EQ(model.GetPlayerInfo(3)->Nick(), "three");
  // Player 4 has an empty nick, for which Nick() gives the id as text.
  EXPECT_EQ(model.GetPlayerInfo(4)->Nick(), "4");
  EXPECT_TRUE(model.m_wantPlays.empty());  // the answer un-wants it
  model.Update();  // nothing wanted: no frame, so the next one is the next player's
  model.WantPlayerInfo(5);
  model.Update();
  // Frames are read in order. Had the empty update or the second wish for player 4 sent something,
  // it would turn up here in place of player 5.
  const auto next = peer.Expect("frame");
  ASSERT_TRUE(next);
  EXPECT_EQ(json::parse((*next)["payload"].get<std::string>()), (json{{"players", {5}}}));
}

TEST_F(UserModelTest, AvatarsDownloadOneAtATimeAndBadOnesAreGivenUpAfterFourTries) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::string folder = (std::filesystem::temp_directory_path() / ("trevik-avatars-" + std::to_string(::getpid()))).string();
  trevik::test::RunTool({TREVIK_PYTHON, TREVIK_AVATAR_MAKER, folder, TREVIK_CJPEG}, "");
  Route("/a.png", {{"status", 200}, {"file", folder + "/avatar.png"}, {"contentType", "image/png"}});
  Route("/a.jpg", {{"status", 200}, {"file", folder + "/avatar.jpg"}, {"contentType", "image/jpeg"}});
  Route("/broken.png", {{"status", 200}, {"file", folder + "/broken.png"}});
  Route("/text", {{"status", 200}, {"body", "hello"}});
  // A body of 20 MiB, which is refused as an avatar although the status is 200.
  Route("/huge", {{"status", 200}, {"fill", 20 * 1024 * 1024}});
  model.Init();
  struct Case {
    std::int32_t id;
    std::string avatar;
    int width;  // 0: fails
  };
  const std::vector<Case> cases = {
      {1, Url("/a.png"), 3},
      {2, "http%3A%2F%2F127.0.0.1%3A" + std::to_string(port_) + "%2Fa.jpg", 4},  // URL-escaped
      {3, Url("/missing"), 0},
      {4, Url("/text"), 0},
      {5, Url("/broken.png"), 0},
      {6, Url("/huge"), 0},
      {7, "file:///etc/passwd", 0},
      {8, "ftp://127.0.0.1/a.png", 0},
      {9, "", 0},
  };
  // All information goes in before any icon is wanted, because an id without information is given
  // up on the spot, as 10 is below.
  for (const auto& c : cases) model.AddPlayerInfo(Player(c.id, "p", c.avatar));
  for (const auto& c : cases) model.WantPlayerIcon(c.id);
  model.WantPlayerIcon(10);  // no information: fails at once
  model.WantPlayerIcon(1);   // already wanted
  StartIcons();
  // An id leaves this list when its avatar has loaded or its last try has failed, so the results
  // read afterwards are final.
  ASSERT_TRUE(FramesUntil([&] { return model.m_wantIcons.empty(); }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto* icon = model.GetPlayerIcon(c.id);
    if (c.width == 0) {
      EXPECT_EQ(icon, nullptr);
      // Addresses that are no web address, and the empty one, use up four tries as well; they just
      // never reach the peer.
      EXPECT_EQ(log.CountContaining("download player " + std::to_string(c.id) + " icon = null"), 4u);
    } else {
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->width(), c.width);
      EXPECT_EQ(log.CountContaining("download player " + std::to_string(c.id) + " icon = null"), 0u);
    }
  }
  // The searched text has " icon" right after the id, so a line about player 10 cannot count for
  // player 1.
  EXPECT_EQ(log.CountContaining("download player 1 icon"), 1u);  // once, though wanted twice
  EXPECT_EQ(log.CountContaining("download player 10 icon"), 0u);
  // Six files asked for: the two good ones once, the four bad web ones four times each (the
  // log's counts above tell that no more were made).
  std::map<std::string, int> requests;
  // 1 + 1 for the good files and 4 x 4 for the bad ones make 18. Players 7, 8 and 9 add none.
  for (int i = 0; i < 18; ++i) {
    const auto r = peer.Expect("http");
    ASSERT_TRUE(r) << "request " << i + 1 << " of 18";
    ++requests[(*r)["path"].get<std::string>()];
  }
  EXPECT_EQ(requests, (std::map<std::string, int>{
                          {"/a.png", 1}, {"/a.jpg", 1}, {"/missing", 4}, {"/text", 4}, {"/broken.png", 4}, {"/huge", 4}}));

  // New information for a player keeps the downloaded avatar; an id given up gets one more try.
  model.AddPlayerInfo(Player(1, "renamed", Url("/missing")));
  EXPECT_EQ(model.GetPlayerInfo(1)->nick, "renamed");
  EXPECT_NE(model.GetPlayerIcon(1), nullptr);
  model.WantPlayerIcon(3);
  ASSERT_TRUE(FramesUntil([&] { return model.m_wantIcons.empty(); }));
  // Four failures from before and one now. The earlier tries still count, so a single new failure
  // ends it.
  EXPECT_EQ(log.CountContaining("download player 3 icon = null"), 5u);
  std::filesystem::remove_all(folder);
}

TEST_F(UserModelTest, FriendsAreAskedOfTheHostOnlyForOtherUsers) {
  model.Init();
  model.UserId = 5;
  // Keeps every value the callback gets, so both the number of calls and their order are checked.
  std::vector<bool> shown;
  model.IsFriend(5, "open-5", [&](bool visible) { shown.push_back(visible); });
  EXPECT_EQ(shown, std::vector<bool>{false});
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(log.Contains("不是自己"));

  for (const bool friends : {true, false}) {
    shown.clear();
    // The name has to be taken before IsFriend, which uses it up for its host call.
    const std::string name = NextCallback();
    model.IsFriend(6, "open-6", [&](bool visible) { shown.push_back(visible); });
    EXPECT_TRUE(log.Contains("不是自己"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"isMyFriend|" + name + R"(|{"openId":"open-6"})"});
    Answer(name, json{{"result", friends}}.dump());
    // The first false comes at once, before the host has answered. The answer then brings the
    // opposite of the friendship: {false, false} for a friend and {false, true} for a stranger.
    EXPECT_EQ(shown, (std::vector<bool>{false, !friends}));
  }
  EXPECT_TRUE(model.IsSelf(5));
  EXPECT_FALSE(model.IsSelf(6));
  // The log names the id asked about first and the viewer's own id second.
  EXPECT_TRUE(log.Contains("是否是自己：6 5"));
}

}  // namespace
}  // namespace XGame
