// The item, card, bullet-comment and frame-sync requests against the live-room peer over a
// real socket (the peer's decoder of "f" names each frame command's values by the frame
// command table), with host calls through the stand-in host bridge library.

#include "shooter/live/items/XItemCmds.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/cmd/XPoolFrameCmd.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using json = nlohmann::json;

// The streamer's frame model as far as the frames go: queued commands, and a sync that sends
// them in a state frame.
struct AnchorFrame : FakeFrame {
  // Takes ownership and only queues, so a command that calls for no sync waits here until some
  // later command brings one on.
  void SendCmd(std::unique_ptr<XServerData::FrameCmd> cmd) override { pending.push_back(std::move(cmd)); }
  void Sync() override {
    // The request gets its own copies of the queued commands. That has to happen before the loop
    // below hands the originals back to the pool, where they may be reused.
    auto req = std::make_shared<ReqFrameSync>();
    req->Reset();
    for (const auto& cmd : pending) req->f.push_back(*cmd);
    XFrameSyncCmd::New()->Send(req);
    for (auto& cmd : pending) XPoolFrameCmd::Ins().Recycle(std::move(cmd));
    // Recycling moved the pointers out, so what is left are spent slots. Without the clear the
    // next sync would go over them again, and the frames would no longer hold just what was queued
    // since the last one.
    pending.clear();
  }
  std::vector<std::unique_ptr<XServerData::FrameCmd>> pending;
};

// Fixture for tests that need an open room socket: the peer is scripted with an answer, a command
// is sent, frames run until its outcome is in, and then both what the peer read and what the hooks
// recorded are checked. googletest builds a new fixture object per test, so the models start
// fresh, while static state such as the socket ID has to be reset by hand.
class ItemCmdsTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    LiveSessionTest::SetUp();
    // Static, so it would otherwise carry over from the test that ran before.
    XConfig::SocketID = 0;
    hooks.random.rangeValues = {50100};
    mgr = ConnectToRoomSocket();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use mgr
    // without checking it again.
    ASSERT_NE(mgr, nullptr);
    user.Init();
    buffs.Init();
    pack.Init();
  }
  // Sets the peer's answer for one event. The clear flag drops the earlier script, so a test can
  // call this repeatedly and only the latest answer counts; it stays in force for repeated
  // requests. The assertion returns from this helper only, not from the calling test.
  void Script(const std::string& event, const json& answer) {
    ASSERT_TRUE(peer.Do({{"cmd", "script"}, {"clear", true}, {"answers", {{event, answer}}}}));
  }
  // The next request the peer read: its event and payload.
  std::pair<std::string, json> Frame() {
    const auto frame = peer.Expect("frame");
    // With no frame, the result is an empty event and a null payload, so a comparison fails
    // instead of reading a missing value; lastFrame then keeps its previous content.
    if (!frame) return {};
    lastFrame = *frame;
    // The peer passes the payload on as a string of JSON inside its own JSON message, hence the
    // second parse.
    return {(*frame)["event"], json::parse((*frame)["payload"].get<std::string>())};
  }
  // Sends and runs frames until the command has its outcome.
  template <class Cmd>
  void SendAndWait(const std::shared_ptr<Cmd>& cmd) {
    // The outcome may be an answer or an error: the tests that script a payloadError wait through
    // here as well. The reply is only picked up while frames run, so blocking without them would
    // not get there.
    cmd->Send();
    ASSERT_TRUE(FramesUntil([&] { return cmd->HasResp(); }));
  }

  XNetSocketMgr* mgr = nullptr;
  XUserModel user;
  XBuffModel buffs;
  XBackPackageModel pack;
  json lastFrame;
};

// The request holds a 0 or 1 per list, derived from the stage's limits, and the answer is handed
// out whatever was asked: the peer sends a monster here although the request said 0.
TEST_F(ItemCmdsTest, TheQueryAsksForWhatTheStageTakesAndHandsOutTheAnswer) {
  // With 3 of 3 monsters on the stage the request carries monsters 0; with 1 of 2 props it carries
  // mapitems 1. The other three lists are asked for with 1.
  hooks.room.limitMonster = 3;
  hooks.room.limitProp = 2;
  hooks.frame.monsters = 3;  // at the limit
  hooks.frame.props = 1;
  Script("q", {{"payload", {{"ques", {{"monsters", {{{"pid", 4}, {"id", 100000001}, {"itemid", 1}}}},
                                      {"mapitems", {{{"pid", 4}, {"id", 200000001}, {"itemid", 2}}}},
                                      {"agilitys", {{{"pid", 5}, {"id", 9}}, {{"pid", 6}, {"id", 10}}}},
                                      {"attacks", {{{"pid", 7}, {"id", 11}}}},
                                      {"damages", {{{"pid", 8}, {"id", 12}}}}}},
                            {"length", 7}}}});
  XQueryCmd::SendQuery();
  const auto [event, payload] = Frame();
  EXPECT_EQ(event, "q");
  EXPECT_EQ(payload, (json{{"monsters", 0}, {"mapitems", 1}, {"agilitys", 1}, {"attacks", 1}, {"damages", 1}}));
  // The queue length serves as the sign that the answer has been processed; the checks below rely
  // on the lists having been handed out by then.
  ASSERT_TRUE(FramesUntil([&] { return hooks.frame.queueLength == 7; }));
  EXPECT_TRUE(log.Contains("Ques "));
  // The digit at the end of these three lines is the number of entries: two agilitys give 2, and
  // the single attacks and damages entries give 1.
  EXPECT_TRUE(log.Contains("-------------使用了灵活道具2"));
  EXPECT_TRUE(log.Contains("-------------使用了祝福道具1"));
  EXPECT_TRUE(log.Contains("-------------使用了诅咒道具1"));
  EXPECT_EQ(buffs.speedUp.size(), 2u);
  EXPECT_EQ(buffs.bless.size(), 1u);
  EXPECT_EQ(buffs.swear.size(), 1u);
  // Fatal, because the next line indexes the list.
  ASSERT_EQ(hooks.frame.addedMonsters.size(), 1u);
  EXPECT_EQ(hooks.frame.addedMonsters[0].id, 100000001);
  EXPECT_EQ(hooks.frame.addedProps[0].id, 200000001);
  EXPECT_FALSE(log.Contains("<socket>"));  // the query's traffic is never logged

  // Empty lists change only the queue length.
  log.lines.clear();
  // The log was emptied just before, so the missing "Ques " line below can only be about this
  // second answer.
  Script("q", {{"payload", {{"ques", json::object()}, {"length", 2}}}});
  hooks.frame.monsters = 0;
  XQueryCmd::SendQuery();
  // The stage now has 0 of 3 monsters and the request still says 1, not 3: the value is a flag for
  // "there is room", not the number of free places.
  EXPECT_EQ(Frame().second.value("monsters", -1), 1);
  ASSERT_TRUE(FramesUntil([&] { return hooks.frame.queueLength == 2; }));
  // Still the one call from the first answer; an empty answer adds no second one.
  EXPECT_EQ(hooks.frame.addItemsCalls, 1);
  EXPECT_FALSE(log.Contains("Ques "));
  EXPECT_EQ(buffs.speedUp.size(), 2u);
}

// Follows a successful use from the request through the card list, the HUD and the wallet message
// to the host, first for a card slot and then for the backpack list.
TEST_F(ItemCmdsTest, AUsedCardUpdatesTheCardsAndWalletAndReportsToItsSlot) {
  XServerData::Prop held;
  held.itemid = 3001;
  held.itemn = 5;
  // Two entries with the same item ID and 5 cards each, to show that an update stops at the first
  // match.
  user.Props = {held, held};
  // The selected index is what comes back in the HUD report, as "ok 1" below.
  pack.SelectIndex(1);
  // The answer mixes a known and an unknown item, needs no diamonds (0), and gives one balance of
  // 0 and one of -1. A balance of 0 counts as a value and is reported; -1 means none, so only the
  // entry of type 0 reaches the host.
  Script("pkgame.useitems", {{"payload", {{"prop_update", {{{"itemid", 3001}, {"itemn", 4}}, {{"itemid", 77}, {"itemn", 1}}}},
                                          {"costInfo", {{"needReduceDiamond", 0}}},
                                          {"info_update", {{"gold", 0}, {"roomcard", -1}}}}}});
  auto cmd = XUseItemsCmd::New();
  cmd->Request().Reset(1, 3001, 0);
  SendAndWait(cmd);
  EXPECT_EQ(Frame().second, (json{{"costtype", 1}, {"itemid", 3001}, {"forceConvert", 0}}));
  EXPECT_TRUE(log.Contains("use item req >>> type:1  itemid:3001 force:0"));
  EXPECT_EQ(user.Props[0].itemn, 4);
  EXPECT_EQ(user.Props[1].itemn, 5);  // only the first match
  EXPECT_EQ(user.Props.size(), 2u);   // no match: dropped
  EXPECT_EQ(hooks.hud.calls, (std::vector<std::string>{"back", "ok 1"}));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].starts_with("refreshWallet|"));
  // A message to the host has the form method|callback|json, so the text after the last bar is the
  // payload. It is compared as parsed JSON, which leaves key order out of it.
  EXPECT_EQ(json::parse(sent[0].substr(sent[0].rfind('|') + 1)), json::parse(R"({"balance":[{"type":0,"value":0}]})"));

  // From the backpack list (cost type 2), without updates or balances: the list is rebuilt.
  hooks.hud.calls.clear();
  Script("pkgame.useitems", {{"payload", {{"info_update", {{"gold", -1}, {"roomcard", -1}}}}}});
  cmd = XUseItemsCmd::New();
  cmd->Request().Reset(2, 3001, 0);
  SendAndWait(cmd);
  EXPECT_EQ(hooks.hud.calls, std::vector<std::string>{"back"});
  // Sent() returns what has come since its previous call, so the wallet refresh of the first use
  // is not seen again here.
  EXPECT_TRUE(Sent().empty());  // both balances below 0
}

// A cost above 0 holds the result back until the viewer has chosen: the first button sends the
// request again with conversion forced, the second reports a failure.
TEST_F(ItemCmdsTest, WhenDiamondsAreNeededTheViewerConfirmsAReSend) {
  pack.SelectIndex(2);
  // The confirming button takes its item from here: the re-send below carries 3002 with cost type
  // 3 and forceConvert 1.
  pack.SendItemId = 3002;
  // One script serves all the requests of both passes, including the forced one, which therefore
  // gets the same cost of 5 back.
  Script("pkgame.useitems", {{"payload", {{"costInfo", {{"needReduceDiamond", 5}}}}}});
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    hooks.ui.tips.clear();
    hooks.hud.calls.clear();
    auto cmd = XUseItemsCmd::New();
    cmd->Request().Reset(1, 3002, 0);
    SendAndWait(cmd);
    // Reads away the first request, so that the next Frame() returns the re-send.
    Frame();
    ASSERT_EQ(hooks.ui.tips.size(), 1u);
    EXPECT_EQ(hooks.ui.tips[0].text, "<cost_diamond_txt>");
    EXPECT_EQ(hooks.ui.tips[0].type, TipsType::TwoBtn);
    EXPECT_TRUE(hooks.ui.tips[0].hideCloseBtn);
    // Neither success nor failure is reported while the question is open.
    EXPECT_TRUE(hooks.hud.calls.empty());
    if (confirm) {
      hooks.ui.tips[0].first();
      EXPECT_EQ(Frame().second, (json{{"costtype", 3}, {"itemid", 3002}, {"forceConvert", 1}}));
      // This report comes with the click. The list is cleared afterwards so that the second "ok 2"
      // can only stem from the server's answer.
      EXPECT_EQ(hooks.hud.calls, std::vector<std::string>{"ok 2"});
      // The forced re-send succeeds whatever it costs.
      hooks.hud.calls.clear();
      ASSERT_TRUE(FramesUntil([&] { return !hooks.hud.calls.empty(); }));
      EXPECT_EQ(hooks.hud.calls, std::vector<std::string>{"ok 2"});
      EXPECT_EQ(hooks.ui.tips.size(), 1u);
    } else {
      hooks.ui.tips[0].second();
      EXPECT_EQ(hooks.hud.calls, std::vector<std::string>{"fail 2"});
    }
  }
}

// Each row scripts one error code and checks the log line, the tip, the failure report to the slot
// and, where the row names one, the wallet opened by the tip's first button.
TEST_F(ItemCmdsTest, UseItemErrorsReplaceTheTipsByCode) {
  pack.SelectIndex(1);
  const struct {
    std::int32_t code;
    std::int32_t costtype;
    const char* tip;  // "" none
    TipsType type;
    int wallet;  // -1 none
    bool failReported;
  } cases[] = {
      {1007, 1, "<dating_pub_tip_101>", TipsType::OneBtn, -1, true},
      {1004, 1, "<dating_pub_tip_58>", TipsType::TwoBtn, 1, true},
      {1003, 3, "<dating_pub_tip_57>", TipsType::TwoBtn, 0, true},
      {1003, 2, "<dating_pub_tip_57>", TipsType::TwoBtn, 0, false},  // a backpack-list card
      {5000, 1, "", TipsType::OneBtn, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    hooks.ui.tips.clear();
    hooks.hud.calls.clear();
    Script("pkgame.useitems", {{"payloadError", {{"code", c.code}, {"message", "no"}}}});
    auto cmd = XUseItemsCmd::New();
    cmd->Request().Reset(c.costtype, 5, 0);
    SendAndWait(cmd);
    EXPECT_TRUE(log.Contains("使用卡牌失败：code:" + std::to_string(c.code) + "  msg:no"));
    EXPECT_EQ(hooks.hud.calls, c.failReported ? std::vector<std::string>{"fail 1"} : std::vector<std::string>{});
    if (std::string(c.tip).empty()) {
      EXPECT_TRUE(hooks.ui.tips.empty());
      continue;
    }
    ASSERT_EQ(hooks.ui.tips.size(), 1u);
    EXPECT_EQ(hooks.ui.tips[0].text, c.tip);
    EXPECT_EQ(hooks.ui.tips[0].type, c.type);
    if (c.wallet >= 0) {
      // Has to be read before the button is pressed: it gives the name the next host call will
      // use, and that name is part of the expected message.
      const std::string name = NextCallback();
      hooks.ui.tips[0].first();
      const json wallet = {{"type", c.wallet}};
      EXPECT_EQ(Sent(), std::vector<std::string>{"openWallet|" + name + "|" + wallet.dump()});
    }
  }
}

// Success starts the cooldown display, while a failure is reported as "free fail 0" for all three
// codes; log line and tip depend on the code. 2007 only logs, 1006 logs and shows a tip, and 42
// does neither.
TEST_F(ItemCmdsTest, TheFreeCardCoolsDownOrReportsItsFailure) {
  Script("pkgame.useFreeItem", {{"payload", {{"itemid", 9}}}});
  SendAndWait(XUseFreeItemsCmd::New());
  EXPECT_EQ(Frame().first, "pkgame.useFreeItem");
  EXPECT_TRUE(log.Contains("免费卡牌服务器回调9"));
  EXPECT_EQ(hooks.hud.calls, std::vector<std::string>{"countdown"});
  const struct {
    std::int32_t code;
    const char* line;
    const char* tip;
  } errors[] = {{2007, "冷却时间未到", ""}, {1006, "弹幕卡不足", "<dating_pub_tip_110>"}, {42, "", ""}};
  for (const auto& e : errors) {
    SCOPED_TRACE(e.code);
    hooks.hud.calls.clear();
    hooks.ui.tips.clear();
    Script("pkgame.useFreeItem", {{"payloadError", {{"code", e.code}, {"message", "x"}}}});
    SendAndWait(XUseFreeItemsCmd::New());
    EXPECT_EQ(hooks.hud.calls, std::vector<std::string>{"free fail 0"});
    // Looks at the first character, so an empty string in the table means that no line is
    // expected.
    if (*e.line) {
      EXPECT_TRUE(log.Contains(e.line));
    }
    ASSERT_EQ(hooks.ui.tips.size(), *e.tip ? 1u : 0u);
    if (*e.tip) {
      EXPECT_EQ(hooks.ui.tips[0].text, e.tip);
    }
  }
}

// Of three host callbacks only the one with both state 0 and type 0 is forwarded; the first fails
// on state and the second on type.
TEST_F(ItemCmdsTest, TheHostsBulletCommentGoesToTheServerAndKacaNamesTheSlot) {
  // The handler has to be registered before the host's callbacks arrive.
  SdkManager::getInstance().Register(std::make_shared<XGameBarrageNotifyCmd>());
  Answer("onSendGameBarrageResponse", R"({"text":"hello 弹幕","state":1,"type":0})");
  Answer("onSendGameBarrageResponse", R"({"text":"hello 弹幕","state":0,"type":1})");
  Answer("onSendGameBarrageResponse", R"({"text":"hello 弹幕","state":0,"type":0})");
  auto [event, payload] = Frame();
  EXPECT_EQ(event, "pkgame.castbarrage");
  EXPECT_EQ(payload, (json{{"infos", {{"type", 0}, {"msg", "hello 弹幕"}}}}));
  // Together with the single frame read above, the count shows that the first two callbacks were
  // dropped and not just delayed.
  EXPECT_EQ(log.CountContaining("send barrage "), 1u);

  // Index 0 is the free slot and has an action name of its own; index 2 goes out under the general
  // one.
  XGameKacaCmd::SendSelect(0);
  XGameKacaCmd::SendSelect(2);
  EXPECT_EQ(Frame().second.value("action", ""), "OnClickFreePropItem");
  EXPECT_EQ(lastFrame["event"], "kaca");
  EXPECT_EQ(Frame().second.value("action", ""), "OnClickPropItem");
}

TEST_F(ItemCmdsTest, StateFramesCarryTheQueuedCommandsAndTheForcingOnesGoAtOnce) {
  // Not mentioned again below: the senders reach it through its two overrides, which turn a forced
  // sync into a frame the peer can read.
  AnchorFrame anchor;
  // User and creator having the same ID is what makes this client the streamer's.
  user.UserId = 5;
  hooks.room.creator = 5;  // the streamer's client
  using P2 = XPlayerFrameCmd;
  P2::Ins().Send(P2::EType::Enemy, P2::EAction::Create, 100000001);
  XChapterLvFrameCmd::Ins().Send(2);
  XEnemyShowFrameCmd::Ins().Send(XEnemyShowFrameCmd::EEnemyShow::Crit, 42, 900);
  XPlayerFrame2Cmd::Ins().Send(4, XPlayerFrame2Cmd::EAction::Damage, 30);
  // Nothing forces a frame yet: the first frame below, forced by the death, holds all five.
  XPlayerFrame3Cmd::Ins().Send(XPlayerFrame3Cmd::EAction::Death, 4, 9);
  // From here on a command forces its own frame, and as the queue was emptied by the one before,
  // the frame holds that command alone.
  XPlayerFrame4Cmd::Ins().Send(4, XPlayerFrame4Cmd::EAction::Kill, 0, XPlayerFrame4Cmd::EType::MiniBoss);
  XPlayerFrame5Cmd::Ins().Send(XPlayerFrame5Cmd::EType::JiaSu);
  XPlayerFrame6Cmd::Ins().Send(2, 5);
  // Same class and values as the queued damage above; the Kill action alone makes it go at once.
  XPlayerFrame2Cmd::Ins().Send(4, XPlayerFrame2Cmd::EAction::Kill, 30);

  // The number in a wire name is one above that in the class name: XPlayerFrame2Cmd travels as
  // "p3", XPlayerFrame6Cmd as "p7".
  const std::vector<json> expected = {
      json::parse(R"([{"c":"p2","values":{"type":1,"action":0,"id":100000001}},
                      {"c":"lv","values":{"chapterLv":2}},
                      {"c":"e1","values":{"show":1,"id":42,"damage":900}},
                      {"c":"p3","values":{"uid":4,"action":0,"hp":30}},
                      {"c":"p4","values":{"action":1,"id":4,"finalWave":9}}])"),
      json::parse(R"([{"c":"p5","values":{"uid":4,"action":1,"hp":0,"type":1}}])"),
      json::parse(R"([{"c":"p6","values":{"type":1}}])"),
      json::parse(R"([{"c":"p7","values":{"wave":2,"totalWave":5}}])"),
      json::parse(R"([{"c":"p3","values":{"uid":4,"action":1,"hp":30}}])"),
  };
  for (const auto& cmds : expected) {
    // Read from the peer directly, as the check needs the decoded "cmds" and not the raw payload
    // that Frame() returns.
    const auto frame = peer.Expect("frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["event"], "f");
    EXPECT_EQ((*frame)["cmds"], cmds);
  }
  // Nothing follows them: the next frame is the next kill's own.
  XPlayerFrame2Cmd::Ins().Send(5, XPlayerFrame2Cmd::EAction::Kill, 1);
  // Waiting for silence would need a timeout. Instead a kill with other values (uid 5, hp 1) is
  // sent, and a leftover frame would show up here in its place.
  const auto marker = peer.Expect("frame");
  ASSERT_TRUE(marker);
  EXPECT_EQ((*marker)["cmds"], json::parse(R"([{"c":"p3","values":{"uid":5,"action":1,"hp":1}}])"));
  EXPECT_FALSE(log.Contains("<socket> [f-"));  // the frames' traffic is never logged
}

TEST_F(ItemCmdsTest, AViewerKeepsTheFramesThatArrive) {
  // The handler must be in place before the peer sends, since the frame is not the answer to any
  // request.
  ASSERT_TRUE(mgr->Register({std::make_shared<XFrameSyncNotifyCmd>()}));
  // The commands sit in a list "f" inside an object "f", which is why the checks below read f.f.
  ASSERT_TRUE(peer.Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 0}, {"event", "f"}, {"payload",
      {{"idx", 50107}, {"f", {{"f", {{{"c", "e1"}, {"p", {{"p2", {0, 55, 120}}}}}}}}}}}}}}}}}));
  ASSERT_TRUE(FramesUntil([&] { return !hooks.frame.frames.empty(); }));
  EXPECT_EQ(hooks.frame.frames[0].idx, 50107);
  // Fatal, as the following lines index the first command.
  ASSERT_EQ(hooks.frame.frames[0].f.f.size(), 1u);
  EXPECT_EQ(hooks.frame.frames[0].f.f[0].c, "e1");
  EXPECT_EQ(hooks.frame.frames[0].f.f[0].p.p2, (std::vector<std::int64_t>{0, 55, 120}));
}

}  // namespace
}  // namespace XGame
