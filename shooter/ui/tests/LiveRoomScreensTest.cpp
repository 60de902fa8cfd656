// The live room's waiting screens and rank page: the room scene's start, the start menu with
// its rules, drop-down and start road, the captain choice with equip and purchase, and the
// rank page, with live-room requests against the loopback live-room server and main-server
// requests against the loopback main server.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/ui/live/LivePanels.h"
#include "shooter/ui/live/LiveRoomMenu.h"
#include "shooter/ui/live/XRankPanel.h"
#include "shooter/ui/testkit/ScreenTest.h"
#include "tests/support/Peers.h"

namespace XGame::testing {
namespace {

using nlohmann::json;

class LiveRoomScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* p : {"Common", "Menu", "ChooseRole", "Battle", "Main"}) Package(p);
    Texts("English", {{"fight", "Fight"}, {"rules3", "Rules"}, {"notice", "Notice"}, {"settings", "Settings"},
                      {"leader_name1", "Ada"}, {"leader_name2", "Bo"}, {"captain_description_02", "Bo leads"},
                      {"captain_has_equip", "Equipped"}, {"has_unlock", "Unlocked"}, {"ranking_5", "Followed"}});
    // Captain models are not in the screen tests' content: each load logs and shows none.
    ExpectError("3DModels/captain/captain");
    ExpectError("GetRecordById");  // texts the tests do not read
    XConfig::SocketID = 50100;
    const int port = peer.Expect("listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    mgr = engine::GameObject::Create("World")->AddComponent<XNetSocketMgr>();
    auto connect = mgr->StartCoroutine(mgr->IConnect());
    ASSERT_TRUE(Until([&] { return connect.IsFinished(); }));
    ASSERT_TRUE(mgr->Connected());
    room = std::make_unique<XGameModel>();
    room->Init();
    room->CreatorId_ = 11;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 11;  // the streamer
    engine::Prefs::DeleteKey(XGameMenu::kHelpShownPref);
  }
  void TearDown() override {
    UIFormMgr::ResetForTesting();
    engine::World::DestroyAll();
    Frame();
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
    room.reset();
    user.reset();
    XGameStartCmd::isLock = false;
    ScreenTest::TearDown();
  }
  // Frames until `done` holds (the socket and the server take real time).
  bool Until(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [this] { Frame(); });
  }
  // The payload of the next client frame of `event` the server read (frames run until it
  // came; the frames of other events before it are passed over); none when none came.
  std::optional<json> Sent(const std::string& event) {
    Frame(2);
    std::optional<json> payload;
    Until([&] {
      while (auto f = peer.Expect("frame", std::chrono::milliseconds(0))) {
        if (f->value("event", "") == event) payload = json::parse(f->value("payload", "{}"));
        if (payload) return true;
      }
      return false;
    });
    return payload;
  }
  // Whether the server read a client frame of `event` before a marker that the client sends
  // after two more frames: the link keeps their order, so what the game sent until then
  // comes first.
  bool SentBeforeMarker(const std::string& event) {
    Frame(2);
    auto marker = XGameKacaCmd::New();
    marker->Request().Reset("marker", {});
    marker->Send();
    bool sent = false;
    const bool marked = Until([&] {
      while (auto f = peer.Expect("frame", std::chrono::milliseconds(0))) {
        const json payload = json::parse(f->value("payload", "{}"));
        if (f->value("event", "") == "kaca" && payload.value("action", "") == "marker") return true;
        sent = sent || f->value("event", "") == event;
      }
      return false;
    });
    EXPECT_TRUE(marked) << "the server read no marker";
    return sent;
  }
  void Answer(const std::string& event, const json& answer) {
    ASSERT_TRUE(peer.Do({{"cmd", "script"}, {"answers", {{event, answer}}}}));
  }
  XGameMenu* Menu() {
    auto* menu = UIFormMgr::Instance().AddUIForm<XGameMenu>("Menu", "MenuUI2", root(), false);
    menu->DoShow();
    return menu;
  }

  trevik::test::EventPeer peer{"liveroom_server.js"};
  XNetSocketMgr* mgr = nullptr;
  std::unique_ptr<XGameModel> room;
  std::unique_ptr<XUserModel> user;
};

TEST_F(LiveRoomScreensTest, TheRoomSceneStartClearsTheLastBattleShowsTheMenuAndTellsTheHostTheRoomIsIdle) {
  GameData::Roles() = {3, 5};
  XGameStartCmd::isLock = true;
  engine::GameObject::Create("Menu")->AddComponent<XGameMenuMgr>();
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"host dismissLoading ", "GamePlayUIMgr.Clear", "XFrameModel.ClearPropIds",
                                             R"(host gameRoomState {"state":0})", R"(host myGameRoomState {"state":0})"}));
  EXPECT_TRUE(GameData::Roles().empty());
  EXPECT_FALSE(XGameStartCmd::isLock);
  auto* menu = UIFormMgr::Instance().GetUIForm<XGameMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isShowing());
  EXPECT_EQ(menu->com()->parent(), root());
  // Room captain 0 shows captain 1; its model is missing, so "RoleIma" stays empty.
  EXPECT_TRUE(log.Contains("加载预制体：3DModels/captain/captain1"));
  EXPECT_EQ(menu->m_wrapper->target(), nullptr);
}

TEST_F(LiveRoomScreensTest, ACaptainChangeReplacesTheModelOnlyWhileTheMenuShows) {
  XGameMenu* menu = Menu();
  room->Leader_ = 2;
  MainContainer::Instance().Bus().Publish<CaptainChangeEvent>();
  EXPECT_EQ(log.CountContaining("加载预制体：3DModels/captain/captain2"), 1u);
  menu->DoHide();
  MainContainer::Instance().Bus().Publish<CaptainChangeEvent>();
  EXPECT_EQ(log.CountContaining("加载预制体：3DModels/captain/captain2"), 1u);
  EXPECT_EQ(menu->m_wrapper->target(), nullptr);  // no such model: "RoleIma" stays empty
}

TEST_F(LiveRoomScreensTest, TheMenuFollowsTheClientsRoleAndShowsTheRulesOnTheFirstEntryOnly) {
  struct Case {
    int userId;
    bool captainButton;
    int rulesPage, menuPage;
    bool rulesShown;
  };
  for (const Case& c : {Case{11, true, 1, 0, true}, Case{12, false, 0, 1, false}}) {
    SCOPED_TRACE(c.userId);
    user->UserId = c.userId;
    XGameMenu* menu = Menu();
    ui::Component* com = menu->com();
    EXPECT_EQ(Child(com, "n4")->visible(), c.captainButton);
    EXPECT_EQ(Page(com, "n9", "c1"), c.rulesPage);
    EXPECT_EQ(Page(com, "", "c1"), c.menuPage);
    EXPECT_EQ(Child(com, "n9")->visible(), c.rulesShown);
    EXPECT_EQ(Text(com, "n3.title"), "Fight");
  }
  EXPECT_EQ(engine::Prefs::GetString(XGameMenu::kHelpShownPref), "true");
}

TEST_F(LiveRoomScreensTest, TheDropDownTogglesEveryEntryClosesItAndTheNoticeOpensWithTheAnswersContent) {
  Answer("notice", {{"payload", {{"content", "Welcome to the room"}}}});
  ui::Component* com = Menu()->com();
  ASSERT_TRUE(Tap(com, "n9.n3"));  // the rules close
  EXPECT_FALSE(Child(com, "n9")->visible());
  ui::Node* drop = Child(com, "n13");
  ASSERT_TRUE(Tap(com, "n14.n4"));
  EXPECT_TRUE(drop->visible());
  ASSERT_TRUE(Tap(com, "n13.n3.List.n1"));  // rules
  EXPECT_FALSE(drop->visible());
  EXPECT_TRUE(Child(com, "n9")->visible());
  ASSERT_TRUE(Tap(com, "n9.n3"));
  ASSERT_TRUE(Tap(com, "n14.n4"));
  ASSERT_TRUE(Tap(com, "n13.n3.List.n0"));  // settings
  EXPECT_FALSE(drop->visible());
  auto* settings = UIFormMgr::Instance().GetUIForm<XSettingPanel>();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(Tap(settings->com(), "n2"));  // its close button
  EXPECT_FALSE(settings->isShowing());
  ASSERT_TRUE(Tap(com, "n14.n4"));
  ASSERT_TRUE(Tap(com, "n13.n3.List.n2"));  // notice
  EXPECT_FALSE(drop->visible());
  const auto notice = Sent("notice");
  ASSERT_TRUE(notice);
  EXPECT_EQ(*notice, (json{{"lang", "English"}}));
  ASSERT_TRUE(Until([] { return UIFormMgr::Instance().GetUIForm<XNoticePanel>() != nullptr; }));
  auto* panel = UIFormMgr::Instance().GetUIForm<XNoticePanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->m_contentTxt->text(), "Welcome to the room");
  ASSERT_TRUE(Tap(panel->com(), "n20"));  // the notice's OK closes it
  ASSERT_TRUE(Tap(com, "n14.n4"));  // the toggle opens it again
  EXPECT_TRUE(drop->visible());
}

TEST_F(LiveRoomScreensTest, TheStartButtonSendsOnceUntilAnErrorReleasesItAndAViewersPressSendsNothing) {
  ExpectError("<socket>");  // the refused start's line
  Answer("pkgame.start", {{"error", {{"code", 7}, {"message", "busy"}}}});
  room->Leader_ = 2;
  ui::Component* com = Menu()->com();
  ASSERT_TRUE(Tap(com, "n9.n3"));  // the rules close
  ASSERT_TRUE(Tap(com, "n3"));
  ASSERT_TRUE(Tap(com, "n3"));  // locked: nothing
  const auto start = Sent("pkgame.start");
  ASSERT_TRUE(start);
  const json states = (*start)["states"];
  EXPECT_EQ(states["chapter"], 1);
  EXPECT_EQ(states["chapterLv"], 1);
  EXPECT_EQ(states["leader"], 2);
  EXPECT_TRUE(states.contains("paths"));
  ASSERT_TRUE(Until([] { return !XGameStartCmd::isLock; }));
  EXPECT_FALSE(SentBeforeMarker("pkgame.start"));  // one request for two presses
  Answer("pkgame.start", {{"payload", json::object()}});
  ASSERT_TRUE(Tap(com, "n3"));
  EXPECT_TRUE(Sent("pkgame.start"));
  Frame(5);
  EXPECT_TRUE(XGameStartCmd::isLock);  // a success keeps it

  // A viewer's press logs and sends nothing.
  XGameStartCmd::isLock = false;
  user->UserId = 12;
  ASSERT_TRUE(Tap(com, "n3"));
  EXPECT_FALSE(SentBeforeMarker("pkgame.start"));
  EXPECT_FALSE(XGameStartCmd::isLock);
  EXPECT_TRUE(log.Contains("only the streamer starts the game"));
}

// The captain choice over a roster of four: captain 1 owned, 2 for 50 gems, 3 free but not
// for sale, 4 for 60 gems.
class ChooseLeaderTest : public LiveRoomScreensTest {
 protected:
  void SetUp() override {
    LiveRoomScreensTest::SetUp();
    Rows<Config::leaders>({R"(id: 1 name: "leader_name1")", R"(id: 2 name: "leader_name2" cost_gem: 50)",
                           R"(id: 3 name: "leader_name3" cost_gem: 0)", R"(id: 4 name: "leader_name4" cost_gem: 60)"});
    auto& roster = GameData::AllLeader();
    roster.clear();
    for (int id : {1, 2, 3, 4}) {
      Msg::Leader l;
      l.set_cfgid(id);
      l.set_owned(id == 1);
      roster[id] = ExLeader(l);
    }
    data = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    data->gem = 50;  // exactly captain 2's price
    UiNeighbours::openGetCaptainWindow.Bind([this](std::int32_t id) { calls.push_back("GetCaptainWindow " + std::to_string(id)); });
  }
  XChooseLeader* Page() {
    auto* page = UIFormMgr::Instance().AddUIForm<XChooseLeader>("ChooseRole", "ChooseRoleUI", root(), false);
    page->DoShow();
    return page;
  }
  ui::Component* Entry(XChooseLeader* page, int i) { return page->list->GetChildAt<ui::Component>(i).get(); }
  std::vector<int> States(XChooseLeader* page) {
    std::vector<int> states;
    for (int i = 0; i < page->list->numChildren(); ++i) states.push_back(ScreenTest::Page(Entry(page, i), "", "c1"));
    return states;
  }
  UserDataModel* data = nullptr;
};

TEST_F(ChooseLeaderTest, EntriesShowOwnedBuyableAndOutOfReachAndTheEquipAsksTheRoomForTheShownCaptain) {
  XChooseLeader* page = Page();
  ASSERT_EQ(page->list->numChildren(), 4);
  EXPECT_EQ(States(page), (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(ScreenTest::Page(Entry(page, 0), "", "c2"), 1);  // the shown captain
  EXPECT_EQ(Text(Entry(page, 0), "n11"), "Equipped");
  EXPECT_EQ(Text(Entry(page, 1), "n11"), "Unlocked");
  EXPECT_EQ(Text(Entry(page, 1), "n7"), "Bo");
  EXPECT_EQ(ScreenTest::Page(page->com(), "n48", "c1"), 1);  // the room's captain is shown

  // Tapping an out-of-reach captain does nothing; an owned one is shown at the top.
  ASSERT_TRUE(Tap(Entry(page, 3), "n2"));
  EXPECT_EQ(page->selectLeader, 1);
  GameData::AllLeader()[2].Owned = true;
  page->RefreshList();
  ASSERT_TRUE(Tap(Entry(page, 1), "n2"));
  EXPECT_EQ(page->selectLeader, 2);
  EXPECT_EQ(page->leaderDec->text(), "Bo leads");
  EXPECT_EQ(ScreenTest::Page(page->com(), "n48", "c1"), 0);  // not the room's captain
  ASSERT_TRUE(Tap(page->com(), "n48.n15"));
  const auto rule = Sent("pkgame.changerule");
  ASSERT_TRUE(rule);
  EXPECT_EQ(*rule, (json{{"states", {{"leader", 2}}}}));

  // The answer's captain change: no longer new, the battle leader, shown at the top.
  GameData::AddNewLeader(2);
  MainContainer::Instance().Bus().Publish<ChangeLeaderEvent>();
  EXPECT_EQ(static_cast<int>(GameData::Leader()), 2);
  EXPECT_TRUE(GameData::NewLeader().empty());
}

TEST_F(ChooseLeaderTest, APurchaseOwnsTheCaptainAndLeavesTooFewGemsForTheNextOne) {
  ExpectError("与主服务器断开连接");  // the loopback server goes at the end
  Connect();
  Script("BuyCaptianR", "BuyCaptianA", {{"ok", true}, {"curGem", 0}});
  int changes = 0;
  auto sub = MainContainer::Instance().Bus().Subscribe<CaptainChangeEvent>([&](CaptainChangeEvent&) { ++changes; });
  XChooseLeader* page = Page();
  ASSERT_TRUE(Tap(Entry(page, 1), "n2"));
  EXPECT_TRUE(root()->modalWaiting());
  ASSERT_TRUE(Pump([this] { return !root()->modalWaiting(); }));
  EXPECT_TRUE(static_cast<bool>(GameData::AllLeader()[2].Owned));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(data->gem, 0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GetCaptainWindow 2"), calls.end());
  EXPECT_EQ(States(page), (std::vector<int>{0, 0, 2, 2}));
  Frame();
  ASSERT_TRUE(Tap(Entry(page, 3), "n2"));  // too few gems now: nothing is asked
  EXPECT_FALSE(root()->modalWaiting());
}

TEST_F(ChooseLeaderTest, ARefusedOrUnansweredPurchaseShowsTheFailureTipAndReleasesTheLock) {
  Connect();
  Script("BuyCaptianR", "BuyCaptianA", {{"ok", false}, {"curGem", 40}});
  XChooseLeader* page = Page();
  ASSERT_TRUE(Tap(Entry(page, 1), "n2"));
  ASSERT_TRUE(Pump([this] { return !root()->modalWaiting(); }));
  EXPECT_FALSE(static_cast<bool>(GameData::AllLeader()[2].Owned));
  EXPECT_EQ(data->gem, 50);  // a refusal changes nothing, its gems included
  EXPECT_EQ(toasts.size(), 1u);

  // Without a link no answer comes: the gems stay.
  data->gem = 50;
  page->RefreshList();
  DropLink();
  ASSERT_TRUE(Tap(Entry(page, 1), "n2"));
  ASSERT_TRUE(Pump([this] { return !root()->modalWaiting(); }));
  EXPECT_EQ(data->gem, 50);
  EXPECT_EQ(toasts.size(), 1u);  // the lost link has its own notice; the failure tip stays quiet
}

TEST_F(ChooseLeaderTest, OnAViewersClientNothingReactsAndNoCaptainChangeIsAskedFor) {
  user->UserId = 12;
  XChooseLeader* page = Page();
  EXPECT_FALSE(Reaches(page->com(), "n48.n3"));
  EXPECT_FALSE(Reaches(Entry(page, 1), "n2"));
  page->OnSelectAsync(2);
  EXPECT_FALSE(SentBeforeMarker("pkgame.changerule"));
  EXPECT_TRUE(page->isShowing());
}

TEST_F(ChooseLeaderTest, TheTitleArtFollowsTheLanguage) {
  for (const auto& [language, title, equipped] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"ChineseSimplified", "ui://Common/3_2", "ui://Common/2_2"},
           {"ChineseTraditional", "ui://Common/3_1", "ui://Common/2_1"},
           {"Indonesian", "ui://Common/3_4", "ui://Common/2_4"},
           {"English", "ui://Common/3_3", "ui://Common/2_3"},
           {"", "ui://Common/3_3", "ui://Common/2_3"}}) {
    EXPECT_EQ(XChooseLeader::TitleArt(language), std::make_pair(title, equipped)) << language;
  }
  XChooseLeader* page = Page();
  EXPECT_EQ(page->m_titleLoad->url(), "ui://Common/3_3");
  EXPECT_NE(page->m_titleLoad->texture(), nullptr);
}

// The rank page over the last result's rankings.
class RankPanelTest : public LiveRoomScreensTest {
 protected:
  static XServerData::Rank R(int id, int place, const std::string& nick, const std::string& avatar = "") {
    XServerData::Rank r;
    r.id = id;
    r.rank = place;
    r.val = place * 10;
    r.nick = nick;
    r.avatar = avatar;
    r.openid = "open-" + std::to_string(id);
    return r;
  }
  XRankPanel* Panel() {
    auto* page = UIFormMgr::Instance().AddUIForm<XRankPanel>("Battle", "BattleRankUI", root(), false);
    page->DoShow();
    return page;
  }
  ui::Component* Entry(ui::List* list, int i) { return list->GetChildAt<ui::Component>(i).get(); }
};

TEST_F(RankPanelTest, PlacesNamesAndAvatarsAreShownAndTheEmptyListShowsItsState) {
  room->Gift = {R(21, 1, "Ann", "https%3A%2F%2Fcdn.example%2Fa.png"), R(22, 2, ""), R(23, 3, "Cy"), R(24, 4, "Di"),
                R(25, 9, "Ed", "file:///etc/passwd"), R(26, 0, "Fa"), R(27, -2, "Gu")};
  user->m_playerIcons[22] = std::make_shared<engine::Texture2D>(140, 140);
  XRankPanel* page = Panel();
  ui::List* list = page->m_list1.get();
  ASSERT_EQ(list->numChildren(), 7);
  EXPECT_EQ(Page(page->com(), "", "c3"), 0);
  const std::vector<std::pair<int, std::string>> shown{{0, ""}, {1, ""}, {2, ""}, {3, "4"}, {3, "9"}, {3, "0"}, {3, "-2"}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Page(Entry(list, i), "", "c1"), shown[static_cast<std::size_t>(i)].first) << i;
    if (i >= 3) {
      EXPECT_EQ(Text(Entry(list, i), "n7"), shown[static_cast<std::size_t>(i)].second) << i;
    }
  }
  // Only web addresses are loaded, unescaped once; no address reaches the log.
  auto* first = dynamic_cast<ui::Loader*>(Child(Entry(list, 0), "n9.n7.n1"));
  EXPECT_EQ(first->url(), "https://cdn.example/a.png");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Entry(list, 4), "n9.n7.n1"))->url(), "");
  EXPECT_FALSE(log.Contains("cdn.example"));
  EXPECT_FALSE(log.Contains("/etc/passwd"));
  EXPECT_FALSE(log.Contains("open-21"));

  // Names appear on the first tick of 0.2 s: the nick, or the id's digits.
  EXPECT_EQ(Text(Entry(list, 0), "n10"), "");
  Frame(7);
  EXPECT_EQ(Text(Entry(list, 0), "n10"), "Ann");
  EXPECT_EQ(Text(Entry(list, 1), "n10"), "22");
  auto* avatar = dynamic_cast<ui::Loader*>(Child(Entry(list, 1), "n9.n7.n1"));
  ASSERT_NE(avatar->texture(), nullptr);
  EXPECT_EQ(avatar->texture()->width, 70);
  EXPECT_EQ(avatar->texture()->height, 70);
  ASSERT_NE(avatar->texture()->pixels, nullptr);

  // A late avatar is picked up by the next tick.
  user->m_playerIcons[23] = std::make_shared<engine::Texture2D>(90, 90);
  Frame(7);
  EXPECT_NE(dynamic_cast<ui::Loader*>(Child(Entry(list, 2), "n9.n7.n1"))->texture(), nullptr);

  // The empty bullet-comment list.
  ASSERT_TRUE(Tap(page->com(), "n14"));
  EXPECT_EQ(Page(page->com(), "", "c1"), 1);
  EXPECT_EQ(Page(page->com(), "", "c3"), 1);
  EXPECT_EQ(page->m_list2->numChildren(), 0);
}

TEST_F(RankPanelTest, FollowingAPlayerSendsOneRequestAndItsAnswerShowsTheNotice) {
  ScriptHost("isMyFriend", R"({"result": false})");
  ScriptHost("addMyFriend", R"({"result": true})");
  room->Gift = {R(11, 1, "Me"), R(31, 2, "Oz")};
  room->Damage = {R(31, 1, "Oz")};
  XRankPanel* page = Panel();
  ui::List* list = page->m_list1.get();
  EXPECT_FALSE(Child(Entry(list, 0), "n9.n4")->visible());  // the user's own entry
  EXPECT_TRUE(Child(Entry(list, 1), "n9.n4")->visible());
  for (const char* tab : {"n15", "n13", "n15", "n13"}) ASSERT_TRUE(Tap(page->com(), tab));
  calls.clear();
  ASSERT_TRUE(Tap(Entry(list, 1), "n9.n4"));
  EXPECT_EQ(calls, (std::vector<std::string>{R"(host addMyFriend {"openId":"open-31"})"}));
  EXPECT_TRUE(page->m_tips->visible());
  EXPECT_FALSE(Child(Entry(list, 1), "n9.n4")->visible());
  RealSeconds(2);
  EXPECT_FALSE(page->m_tips->visible());
}

TEST_F(RankPanelTest, TheStopButtonEndsTheRefreshAndOnlyTheStreamerSendsTheCheck) {
  for (int userId : {12, 11}) {
    SCOPED_TRACE(userId);
    user->UserId = userId;
    room->Gift = {R(41, 1, "")};
    XRankPanel* page = Panel();
    ASSERT_TRUE(Tap(page->com(), "n6"));
    Frame(10);
    EXPECT_EQ(Text(Entry(page->m_list1.get(), 0), "n10"), "");  // no refresh any more
    EXPECT_TRUE(page->com()->visible());
    if (userId == 11) {
      EXPECT_TRUE(Sent("pkgame.check"));
    } else {
      EXPECT_FALSE(SentBeforeMarker("pkgame.check"));
    }
  }
}

}  // namespace
}  // namespace XGame::testing
