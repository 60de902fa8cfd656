// The live room's shared configuration, ids, error tips and pools.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/TestSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/XVersion.h"
#include "shooter/live/cmd/XErrorCode.h"
#include "shooter/live/cmd/XPoolFrameCmd.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/live/tests/LiveCmdSupport.h"

namespace XGame {
namespace {

using namespace testing;

// The counter as the process found it, before any test drew from it.
const std::int32_t kFirstEnemyId = XEnv::DynamicEnemyId;

// The first enemy id is checked against a copy taken while the program's statics were set up, so
// the result does not depend on which tests ran earlier in the same process.
TEST(LiveConfigTest, ConstantsAndTheEnemyIdCounter) {
  EXPECT_EQ(kFirstEnemyId, 10000000);
  // Read afresh, since other tests may have drawn ids by now. NewEnemyId hands out the counter's
  // current value and steps it afterwards, so the first call returns exactly what was read here.
  const std::int32_t next = XEnv::DynamicEnemyId;
  EXPECT_EQ(XEnv::NewEnemyId(), next);
  EXPECT_EQ(XEnv::NewEnemyId(), next + 1);
  EXPECT_EQ(XEnv::PlayerGenMonsterId, 100000000);
  EXPECT_EQ(XEnv::PlayerGenPropId, 200000000);
  EXPECT_STREQ(XVersion::version, "20220802221155");
  EXPECT_EQ(XConfig::GamePort(), 9501);
  EXPECT_STREQ(XConfig::Socket::UseFreeItems, "pkgame.useFreeItem");
  EXPECT_STREQ(XConfig::Notify::UpdateUserData, "cast.user.update");
  EXPECT_STREQ(XConfig::Prefs::OpenID, "Korvant-OpenId");
}

// Host, port and URL are worked out again at every call: the test changes the room's environment
// and the process variables between calls and expects the next answer to follow.
TEST(LiveConfigTest, EndpointsFollowTheEnvironmentAtEachUse) {
  FakeRoom room;
  room.env = 1;
  const std::string production = XConfig::HostURL();
  EXPECT_EQ(production.rfind("https://", 0), 0u);
  EXPECT_EQ(XConfig::GameHost(), XConfig::Settings().productionGameHost);
  // Only 1 selects production; 0, 2 and the negative value all land on the test endpoints.
  for (int env : {0, 2, -1}) {
    room.env = env;
    EXPECT_EQ(XConfig::HostURL(), XConfig::Settings().testHttp);
    EXPECT_NE(XConfig::HostURL().find(":9500"), std::string::npos);
    EXPECT_EQ(XConfig::GameHost(), XConfig::Settings().testGameHost);
  }
  ::setenv("TREVIK_LIVEROOM_SOCKET", "127.0.0.1:4321", 1);
  ::setenv("TREVIK_LIVEROOM_HTTP", "http://127.0.0.1:4322", 1);
  EXPECT_EQ(XConfig::GameHost(), "127.0.0.1");
  EXPECT_EQ(XConfig::GamePort(), 4321);
  EXPECT_EQ(XConfig::HostURL(), "http://127.0.0.1:4322");
  engine::test::LogCapture log;
  ::setenv("TREVIK_LIVEROOM_SOCKET", "no-port", 1);
  // A value without a port is logged and the port falls back to the default 9501.
  EXPECT_EQ(XConfig::GamePort(), 9501);
  EXPECT_TRUE(log.Contains("TREVIK_LIVEROOM_SOCKET is not host:port: no-port"));
  ::unsetenv("TREVIK_LIVEROOM_SOCKET");
  ::unsetenv("TREVIK_LIVEROOM_HTTP");
}

// Lengths count characters, not bytes: the last case holds three characters in nine bytes, and a
// length of 2 keeps the first six bytes. The dots appear as soon as the text is at least as long
// as the limit, so "abc" with 3 gains them although nothing is cut. A negative length acts like 0.
TEST(LiveConfigTest, SubStringShortensForDisplay) {
  engine::test::LogCapture log;
  const struct {
    const char* str;
    int len;
    const char* want;
  } cases[] = {
      {"abcdef", 3, "abc..."}, {"abc", 3, "abc..."}, {"ab", 3, "ab"}, {"abc", 0, "..."}, {"", 3, ""},
      {"abc", -2, "..."},      {"\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97", 2, "\xE4\xBD\xA0\xE5\xA5\xBD..."},
  };
  for (const auto& c : cases) EXPECT_EQ(XConfig::SubString(c.str, c.len), c.want) << c.str << " " << c.len;
  // The first number in the line is the byte count and the second the character count. They agree
  // for plain letters and differ (9 and 3) in the next check.
  EXPECT_TRUE(log.Contains("字符串长度：6  len 6  str:abcdef"));
  EXPECT_TRUE(log.Contains("字符串长度：9  len 3  str:\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97"));
  EXPECT_EQ(log.CountContaining("字符串长度"), std::size(cases) - 1);  // not for ""
}

// Ids come from one shared counter that is drawn at random once and then only counted up, so each
// round has to clear it to see a new draw.
TEST(LiveConfigTest, RequestIdsStartInTheirRangeAndRiseByOne) {
  for (std::uint64_t seed : {1u, 2u, 3u, 77u, 12345u}) {
    engine::Random::Shared().Seed(seed);
    // Zero means that no id has been drawn yet; without this the next AutoID would go on counting
    // from the previous seed's number.
    XConfig::SocketID = 0;
    const std::int32_t first = XSocketCmdBase::AutoID();
    EXPECT_GE(first, 50100);
    EXPECT_LT(first, 60100);
    EXPECT_EQ(XSocketCmdBase::AutoID(), first + 1);
    // FirstID keeps the drawn number even after AutoID has moved past it.
    EXPECT_EQ(XSocketCmdBase::FirstID(), first);
  }
  FakeRandom random;
  random.rangeValues = {60099};
  XConfig::SocketID = 0;
  EXPECT_EQ(XSocketCmdBase::AutoID(), 60099);
  // The upper bound is exclusive, which makes 60099 the largest possible first id. The single
  // recorded range also shows that one draw was enough.
  EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{50100, 60100}}));
}

// A ping draws its number when it is constructed and again on Reset, so the two queued values are
// used in that order. The JSON shows that Reset changed the ping itself.
TEST(LiveConfigTest, PingRequestsDrawFromTheWorldGenerator) {
  FakeRandom random;
  random.nexts = {77, 78};
  ReqPing ping;
  EXPECT_EQ(ping.t, 77);
  EXPECT_EQ(ping.Reset().t, 78);
  EXPECT_EQ(ping.ToJson(), R"({"t":78})");
}

// Runs an error through a command's handler for each code and checks the tip shown. Some tips
// carry the code in brackets, as 3, 5, 6 and 7 do because they share one text; codes with a null
// tip are logged but show nothing.
TEST(LiveConfigTest, EveryErrorCodeShowsItsTipOrNone) {
  FakeLiveHooks hooks;
  engine::test::ResetEngine();
  engine::test::LogCapture log;
  const struct {
    std::int32_t code;
    const char* tip;  // nullptr: none
  } cases[] = {
      {-1, "<dating_pub_tip_29>(-1)"}, {1, "<dating_pub_tip_5>"},     {2, "<dating_pub_tip_19>"},
      {3, "<dating_pub_tip_6>(3)"},    {4, "<dating_pub_tip_22>"},    {5, "<dating_pub_tip_6>(5)"},
      {6, "<dating_pub_tip_6>(6)"},    {7, "<dating_pub_tip_6>(7)"},  {8, "<dating_pub_tip_32>"},
      {9, "<dating_gvp_tip_12>"},      {10, "<dating_pub_tip_109>"},  {11, nullptr},
      {12, "<dating_pub_tip_21>"},     {13, "<dating_pub_tip_24>"},   {14, nullptr},
      {1001, "<dating_pub_tip_9>"},    {1002, "<dating_pub_tip_99>"}, {1003, nullptr},
      {1004, nullptr},                 {1005, "<dating_pub_tip_19>"}, {1006, nullptr},
      {1007, nullptr},                 {2001, "<dating_gvp_tip_10>"}, {2002, "<dating_pub_tip_108>"},
      {2003, "<dating_gvp_tip_39>"},   {2004, "<dating_gvp_tip_13>"}, {2005, "<dating_pub_tip_109>"},
      {2007, nullptr},                 {0x7fffffff, nullptr},         {15, nullptr},
      {-2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The hooks outlive the loop, so tips, launcher count and the network tip flag are cleared to
    // keep one case from affecting the next.
    hooks.ui.tips.clear();
    hooks.ui.backToLauncher = 0;
    hooks.room.tipIsOn = false;
    auto cmd = std::make_shared<PlainCmd>();
    cmd->OnHandler(c.code, "why");
    // An error counts as a response too, though OnResponse does not run and no value is recorded.
    EXPECT_TRUE(cmd->HasResp());
    EXPECT_TRUE(cmd->values.empty());
    // The command was never sent, so its log tag has no path and the id 0, even though its path
    // member is set.
    EXPECT_TRUE(log.Contains("<socket> [-0] error " + std::to_string(c.code) + ", why"));
    if (!c.tip) {
      EXPECT_TRUE(hooks.ui.tips.empty());
      continue;
    }
    ASSERT_EQ(hooks.ui.tips.size(), 1u);
    const auto& tip = hooks.ui.tips[0];
    EXPECT_EQ(tip.text, c.tip);
    EXPECT_EQ(tip.type, TipsType::OneBtn);
    EXPECT_TRUE(tip.hideCloseBtn);
    EXPECT_FALSE(tip.second);
    // Pressing the tip's only button is what returns the player to the launcher.
    tip.first();
    EXPECT_EQ(hooks.ui.backToLauncher, 1);
  }
  // Text keys shared by two codes.
  EXPECT_STREQ(XErrorCode::TipOf(2)->key, XErrorCode::TipOf(1005)->key);
  EXPECT_STREQ(XErrorCode::TipOf(10)->key, XErrorCode::TipOf(2005)->key);
}

// While a tip for -1 is open, further -1 errors show none. The room's tipIsOn flag carries this,
// set when the tip opens and cleared by its button, so the third error gets a tip again.
TEST(LiveConfigTest, OneNetworkTipAtATime) {
  engine::test::LogCapture log;
  FakeLiveHooks hooks;
  auto cmd = std::make_shared<PlainCmd>();
  cmd->OnHandler(-1, "a");
  cmd->OnHandler(-1, "b");
  ASSERT_EQ(hooks.ui.tips.size(), 1u);
  EXPECT_TRUE(hooks.room.tipIsOn);
  hooks.ui.tips[0].first();
  EXPECT_FALSE(hooks.room.tipIsOn);
  cmd->OnHandler(-1, "c");
  EXPECT_EQ(hooks.ui.tips.size(), 2u);
  cmd->OnHandler(3, "other codes are not held back");
  EXPECT_EQ(hooks.ui.tips.size(), 3u);
}

// With no socket manager the send still draws an id and logs the request, with the token masked.
// The error then arrives before Send returns, as no frames are run before the checks.
TEST(LiveConfigTest, WithoutAManagerASendGetsMinusOne) {
  engine::test::LogCapture log;
  FakeLiveHooks hooks;
  hooks.random.rangeValues = {50100};
  XConfig::SocketID = 0;
  auto cmd = std::make_shared<PlainCmd>();
  cmd->path = "pkgame.ready";
  cmd->Send();
  EXPECT_EQ(cmd->ID(), 50100);
  EXPECT_TRUE(log.Contains(R"(<socket> [pkgame.ready-50100] send {"n":0,"token":"***"})"));
  EXPECT_EQ(cmd->errors, (std::vector<std::pair<std::int32_t, std::string>>{{-1, "the socket.connect = false"}}));
  EXPECT_FALSE(cmd->WaitForCompletion());
}

// The pool is shared by the whole process, so counts are compared with an earlier reading instead
// of fixed numbers.
TEST(LiveConfigTest, FrameCommandsComeFromThePoolEmpty) {
  auto& pool = XPoolFrameCmd::Ins();
  EXPECT_EQ(&pool, &XPoolFrameCmd::Ins());
  auto cmd = pool.New();
  cmd->SetName("genmonster");
  cmd->ParamStrings() = {"a"};
  cmd->ParamLongs() = {1, 2};
  // Kept only to compare addresses later, since ownership moves back to the pool with Recycle.
  XServerData::FrameCmd* same = cmd.get();
  const std::size_t spares = pool.SpareCount();
  pool.Recycle(std::move(cmd));
  EXPECT_EQ(pool.SpareCount(), spares + 1);
  // Takes the oldest spare: with one spare, this one, emptied.
  while (pool.SpareCount() > 1) pool.New();
  // Recycled commands queue at the back, so draining the pool down to one spare leaves the command
  // recycled above.
  auto again = pool.New();
  EXPECT_EQ(again.get(), same);
  EXPECT_EQ(again->ToJson(), R"({"c":"","p":{"p1":[],"p2":[]}})");
  EXPECT_NE(pool.New(), nullptr);  // none spare: a fresh one
}

}  // namespace
}  // namespace XGame
