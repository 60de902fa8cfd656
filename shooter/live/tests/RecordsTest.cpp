/*
 * Checks how records turn into JSON text and back, and the small operations some of them carry.
 * Records go out along two paths, through a JSON document that is then dumped or straight into a
 * string, and the tests hold both to the same bytes; an outside Python reader confirms member
 * order and float values. Reading runs through Unpack, which merges a text over a record's current
 * fields and reports members of the wrong type in the log. The fixture tests therefore capture the
 * log, and loops clear it before each case so that counts belong to one text. Enemy and notice ids
 * come from counters that outlive a record, so those tests read or reset the counter first.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/records/FrameRecords.h"
#include "shooter/live/records/HostPayloads.h"
#include "shooter/live/records/HttpPayloads.h"
#include "shooter/live/records/ProxyRecords.h"
#include "shooter/live/records/SharedRecords.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/live/records/TrevikExtension.h"
#include "shooter/live/tests/LiveTestSupport.h"

namespace XGame {
namespace {

using namespace XServerData;
using json = nlohmann::json;
using Members = std::vector<std::string>;

// The JSON text of a fresh record of any kind.
template <class R>
std::string Fresh() {
  // R{} applies the member initialisers, so the text shows what a record writes when no caller has
  // touched it.
  return records::Dump(records::WriteRecord(R{}));
}

// One row of the member table. The text is produced while the table is built, so a row needs only
// the record's type and the member names expected from it.
struct Golden {
  const char* record;
  std::string text;
  Members members;  // the record's members in the order of its table, base record first
};

// Gathers the texts of all rows into one request to Python and compares the names it reports with
// the table. Names are compared as ordered lists, so a member that moves fails just like one that
// is missing. A new record needs a row here, and a new member needs its name at the right place in
// every row whose record has it.
TEST(RecordsTest, EveryRecordWritesItsMembersInTableOrderAsPythonReadsThem) {
  const Members kPlayerInfo = {"id", "nick", "avatar", "openid"};
  // Begins with the four names of kPlayerInfo, because a base record's members come before the
  // derived record's own. The same list serves User and Player, so Player must add no written
  // member.
  const Members kUser = {"id", "nick", "avatar", "openid", "sex", "gold", "roomcard", "gamelv", "gameexp", "gamecoin"};
  const Members kState = {"leader", "chapter", "chapterLv", "paths", "roomid", "creator", "randomseed", "openid"};
  const Members kError = {"error"};
  const Members kSdk = {"error", "result"};
  const std::vector<Golden> table = {
      // Base records.
      {"Data", Fresh<Data>(), {}},
      {"Req", Fresh<Req>(), {}},
      {"Resp", Fresh<Resp>(), {}},
      {"Notify", Fresh<Notify>(), {}},
      {"HttpResp", Fresh<HttpResp>(), kError},
      {"HttpResp.Error", Fresh<HttpResp::Error>(), {"code", "message"}},
      {"SdkResp", Fresh<SdkResp>(), kSdk},
      {"NotifyID", Fresh<NotifyID>(), {}},
      {"RespSocketMsg", Fresh<RespSocketMsg<RespPing>>(), {"payload"}},
      {"NotifyMsg", Fresh<NotifyMsg<NotifyBoard>>(), {"payload"}},
      // Shared records.
      {"PlayerInfo", Fresh<PlayerInfo>(), kPlayerInfo},
      {"User", Fresh<User>(), kUser},
      {"Player", Fresh<Player>(), kUser},
      {"Rank", Fresh<Rank>(), {"id", "nick", "avatar", "openid", "rank", "val"}},
      {"Prop", Fresh<Prop>(), {"itemid", "itemn"}},
      {"Info", Fresh<Info>(), {"gameid", "roomid", "states", "openid"}},
      {"GameData", Fresh<XServerData::GameData>(), {"items", "gameCfg"}},
      {"Item", Fresh<Item>(), {"id", "cardtype", "price", "cardnum", "show"}},
      {"GameCfg", Fresh<GameCfg>(), {"limitMonster", "limitItem"}},
      {"CostInfo", Fresh<CostInfo>(), {"needReduceDiamond", "reduceDiamondCount", "reduceBarrageCount", "leftBarrageCount"}},
      {"InfoUpdate", Fresh<InfoUpdate>(), {"gold", "roomcard"}},
      {"StateBase", Fresh<StateBase>(), {"leader", "chapter", "chapterLv", "paths"}},
      {"State", Fresh<State>(), kState},
      {"Mapinfo", Fresh<Mapinfo>(), {"chapters", "expire", "chapter", "level", "duration"}},
      {"GameState", Fresh<GameState>(), {"states"}},
      {"Desk", Fresh<Desk>(), {"gamestates"}},
      {"Result", Fresh<Result>(), {"states", "duration", "newrecord", "luckyWinner", "wave", "ranks"}},
      {"Result.Ranks", Fresh<Result::Ranks>(), {"damage", "gift", "barrage"}},
      {"Reward", Fresh<Reward>(), {"info", "props"}},
      {"DeskInfo", Fresh<DeskInfo>(), {"players", "states", "desk", "result"}},
      // State-frame records.
      {"FrameCmd", Fresh<FrameCmd>(), {"c", "p"}},
      {"FrameCmdParam", Fresh<FrameCmdParam>(), {"p1", "p2"}},
      {"FrameState", Fresh<FrameState>(), {"e", "s", "c"}},
      {"FrameState.EnvData", Fresh<FrameState::EnvData>(), {"a"}},
      {"FrameState.SceneData", Fresh<FrameState::SceneData>(), {"lv", "w", "wt", "b", "t", "pn", "ql", "id", "p", "i", "o"}},
      {"SceneData.BuffData", Fresh<FrameState::SceneData::BuffData>(), {"type", "time", "pid"}},
      {"SceneData.PropData", Fresh<FrameState::SceneData::PropData>(), {"id", "iid", "pid", "p"}},
      {"SceneData.EnemyData", Fresh<FrameState::SceneData::EnemyData>(), {"id", "cid", "pid", "oid", "pa", "t", "p", "s", "hp"}},
      {"FrameState.LeaderData", Fresh<FrameState::LeaderData>(), {"hp", "p", "r"}},
      // Socket payload records.
      {"ReqLobbySignin", Fresh<ReqLobbySignin>(), {"token", "verinfo"}},
      {"ReqLobbySignin.Verinfo", Fresh<ReqLobbySignin::Verinfo>(), {"gameMode", "os", "resv"}},
      {"RespLobbySignin", Fresh<RespLobbySignin>(), {"user", "props", "infos", "gameData"}},
      {"ReqGameSignin", Fresh<ReqGameSignin>(), {"roomid", "gamename"}},
      {"ReqWatchJoin", Fresh<ReqWatchJoin>(), {"roomid"}},
      {"RespWatchJoin", Fresh<RespWatchJoin>(), {"state", "players", "states", "result"}},
      {"RespGameReady", Fresh<RespGameReady>(), {"idx", "s"}},
      {"ReqGameStart", Fresh<ReqGameStart>(), {"states"}},
      {"RespGameBack", Fresh<RespGameBack>(), {"gamename", "state", "deskinfo"}},
      {"ReqQuit", Fresh<ReqQuit>(), {"gamename"}},
      {"ReqChangeRule", Fresh<ReqChangeRule>(), {"states"}},
      {"ChangeRuleState", Fresh<ChangeRuleState>(), {"leader"}},
      {"ReqPlayersInfo", Fresh<ReqPlayersInfo>(), {"players"}},
      {"RespPlayersInfo", Fresh<RespPlayersInfo>(), {"infos"}},
      {"ReqNotice", Fresh<ReqNotice>(), {"lang"}},
      {"RespNotice", Fresh<RespNotice>(), {"content"}},
      {"ReqPing", Fresh<ReqPing>(), {"t"}},
      {"RespPing", Fresh<RespPing>(), {"servertimestamp"}},
      {"ReqPath", Fresh<ReqPath>(), {}},
      {"ReqQuery", Fresh<ReqQuery>(), {"monsters", "mapitems", "agilitys", "attacks", "damages"}},
      {"RespQuery", Fresh<RespQuery>(), {"ques", "length"}},
      {"RespQuery.Ques", Fresh<RespQuery::Ques>(), {"monsters", "mapitems", "agilitys", "attacks", "damages"}},
      {"QueryItem", Fresh<QueryItem>(), {"pid", "id", "itemid"}},
      {"ReqGameKaca", Fresh<ReqGameKaca>(), {"action", "infos"}},
      {"RespGameKaca", Fresh<RespGameKaca>(), {}},
      {"ReqCastBarrage", Fresh<ReqCastBarrage>(), {"infos"}},
      {"ReqCastBarrage.Info", Fresh<ReqCastBarrage::Info>(), {"type", "msg"}},
      {"ReqUseFreeItems", Fresh<ReqUseFreeItems>(), {}},
      {"RespUseFreeItems", Fresh<RespUseFreeItems>(), {"itemid"}},
      {"ReqUseItems", Fresh<ReqUseItems>(), {"costtype", "itemid", "forceConvert"}},
      {"RespUseItems", Fresh<RespUseItems>(), {"prop_update", "costInfo", "info_update"}},
      {"ReqFrameSync", Fresh<ReqFrameSync>(), {"fidx", "s", "f"}},
      {"NotifyFrameSync", Fresh<NotifyFrameSync>(), {"idx", "f"}},
      {"NotifyFrameSync.FrameData", Fresh<NotifyFrameSync::FrameData>(), {"s", "f"}},
      {"NotifyChangeRule", Fresh<NotifyChangeRule>(), {"states"}},
      {"NotifyStart", Fresh<NotifyStart>(), {"result", "players", "states"}},
      {"NotifyPlayer", Fresh<NotifyPlayer>(), {"playerid"}},
      {"NotifyGetHelp", Fresh<NotifyGetHelp>(), {"playerid", "infos"}},
      {"NotifyGetHelp.Info", Fresh<NotifyGetHelp::Info>(), {"htype"}},
      {"NotifyBoard", Fresh<NotifyBoard>(), {"type", "msg", "code"}},
      {"NotifyTip", Fresh<NotifyTip>(), {"nick", "itemid"}},
      {"NotifyBarrage", Fresh<NotifyBarrage>(), {"type", "msg", "lang"}},
      {"NotifyUserUpdate", Fresh<NotifyUserUpdate>(), {"prop_update", "reward", "info_update"}},
      // HTTP payload records.
      {"ReqSignVerifyOpenId", Fresh<ReqSignVerifyOpenId>(), {"code", "app"}},
      {"RespSignVerifyOpenId", Fresh<RespSignVerifyOpenId>(), {"error", "token"}},
      {"RespSignGuest", Fresh<RespSignGuest>(), {"error", "userid", "token"}},
      {"ReqAudiopkCreate", Fresh<ReqAudiopkCreate>(), {"userid", "roomid"}},
      {"RespAudiopkCreate", Fresh<RespAudiopkCreate>(), {"error", "serverTime", "result"}},
      // Host payload records.
      {"ReqAddFriend", Fresh<ReqAddFriend>(), {"openId"}},
      {"ReqIsMyFriend", Fresh<ReqIsMyFriend>(), {"openId"}},
      {"ReqChangeGameRoom", Fresh<ReqChangeGameRoom>(), {"gameType", "type", "roomId", "openId"}},
      {"ReqCouldMyGameRoomState", Fresh<ReqCouldMyGameRoomState>(), {"cloud"}},
      {"ReqGameRoomState", Fresh<ReqGameRoomState>(), {"state"}},
      {"ReqMyGameRoomState", Fresh<ReqMyGameRoomState>(), {"state"}},
      {"ReqOpenWallet", Fresh<ReqOpenWallet>(), {"type"}},
      {"ReqRefreshWallet", Fresh<ReqRefreshWallet>(), {"balance"}},
      {"Balance", Fresh<Balance>(), {"type", "value"}},
      {"RqpSwitchSound", Fresh<RqpSwitchSound>(), {"bgMusicSwitch", "dynamicMusicSwitch"}},
      {"RespGetCode", Fresh<RespGetCode>(), {"error", "result", "code"}},
      {"RespGetGameAudioRoom", Fresh<RespGetGameAudioRoom>(), {"error", "result", "roomId"}},
      {"RespGameConfigs", Fresh<RespGameConfigs>(),
       {"error", "result", "appName", "bgMusicSwitch", "dynamicMusicSwitch", "env", "os", "language", "countryCode", "openId"}},
      {"RespOpenWallet", Fresh<RespOpenWallet>(), {"error", "result", "type", "coin", "diamond"}},
      {"NotifyGameBarrage", Fresh<NotifyGameBarrage>(), {"text", "state", "type"}},
      // Developer proxy records.
      {"ReqProxyMsg", Fresh<ReqProxyMsg>(), {"id", "name", "args"}},
      {"RespProxyMsg", Fresh<RespProxyMsg>(), {"id", "resp"}},
  };
  // One batch keeps this to a single call of the Python reader. The answers are matched to the
  // rows by index, so both lists must keep the same order.
  json ops = json::array();
  for (const Golden& g : table) ops.push_back({{"op", "members"}, {"text", g.text}});
  const json read = testing::PythonReference(ops);
  // Stops the test here on a short answer, since the loop below indexes read by the table's
  // positions.
  ASSERT_EQ(read.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(read[i].get<Members>(), table[i].members) << table[i].record << ": " << table[i].text;
    // No expected member name contains this word, so finding it means that a text holds something
    // the table does not list.
    EXPECT_EQ(table[i].text.find("check"), std::string::npos) << table[i].record;
  }
}

// Pins the whole text of a few fresh records, because their defaults are not all zero or empty: a
// balance starts at -1, gamename at pkgame and gameMode at 1. Changing such an initialiser changes
// what is sent for a field that no caller sets.
TEST(RecordsTest, FreshRecordsWriteTheirDefaults) {
  EXPECT_EQ(InfoUpdate().ToJson(), R"({"gold":-1,"roomcard":-1})");
  EXPECT_EQ(FrameCmd().ToJson(), R"({"c":"","p":{"p1":[],"p2":[]}})");
  EXPECT_EQ(ReqGameSignin().ToJson(), R"({"roomid":"","gamename":"pkgame"})");
  EXPECT_EQ(ReqSignVerifyOpenId().ToJson(), R"({"code":"","app":"todo"})");
  EXPECT_EQ(ReqLobbySignin().ToJson(), R"({"token":"","verinfo":{"gameMode":1,"os":"","resv":""}})");
  EXPECT_EQ(HttpResp().ToJson(), R"({"error":{"code":0,"message":""}})");
  // A new frame state counts enemies from the world's dynamic enemy id.
  const std::int32_t next = XEnv::DynamicEnemyId;
  // With the counter at 10, for example, a new state holds 10 and building it does not move the
  // counter. NewEnemyId then hands out 10 and steps on, so the next new state answers 11. The
  // start is read from XEnv instead of being assumed, since the counter is static and other code
  // may have moved it.
  EXPECT_EQ(FrameState().e.a, next);
  EXPECT_EQ(XEnv::NewEnemyId(), next);
  EXPECT_EQ(FrameState().Env().EnemyId(), next + 1);
}

// A float must be written with just enough digits to tell it from its neighbours. Widening it to a
// double first would spoil that: one third would come out as 0.3333333432674408 and not as
// 0.33333334. Whole numbers keep their .0, and exponents carry a sign and at least two digits, as
// in 3.4e+38 and 1e-07.
TEST(RecordsTest, FloatsAreWrittenInTheirShortestForm) {
  FrameState::SceneData::BuffData buff;
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"}, {2.5f, "2.5"}, {-30.0f, "-30.0"}, {1.0f / 3.0f, "0.33333334"}, {3.4e38f, "3.4e+38"}, {1e-7f, "1e-07"},
  };
  json ops = json::array();
  for (const auto& [value, text] : cases) {
    // The same record serves every case, so only time differs and the text around it stays fixed.
    buff.time = value;
    const std::string written = records::Dump(records::WriteRecord(buff));
    EXPECT_EQ(written, std::string(R"({"type":0,"time":)") + text + R"(,"pid":0})") << value;
    ops.push_back({{"op", "json"}, {"text", written}});
  }
  // Python reads each back to the float it was.
  const json read = testing::PythonReference(ops);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Python parses to a double, so the value is narrowed before the comparison. Equality is exact
    // on purpose: a text with one digit too few would land on a neighbouring float.
    EXPECT_EQ(static_cast<float>(read[i]["time"].get<double>()), cases[i].first) << cases[i].second;
  }
}

// 200 lies above the signed 8-bit limit of 127, so the two ways of writing would differ if one of
// them took the underlying value as signed.
enum class Mood : std::uint8_t { Calm = 0, Loud = 200 };

// A record with a member of every kind.
struct EveryKind : Data {
  // The integer members start at the limits of their types, where a wrong width or sign shows at
  // once. The 8-bit types are usually character types in C++, so a writer that streamed them
  // without widening would emit a character in place of a number.
  std::int8_t small = -128;
  std::uint8_t byte = 255;
  std::int32_t whole = std::numeric_limits<std::int32_t>::min();
  std::int64_t big = std::numeric_limits<std::int64_t>::min();
  bool flag = true;
  float number = 0.0f;
  std::string text;
  Mood mood = Mood::Loud;
  // Minus zero and a value small enough for an exponent check that vector components follow the
  // same float rules as a plain float.
  glm::vec3 at{1.5f, -0.0f, 1e-7f};
  std::vector<float> numbers;
  std::vector<std::string> texts;
  FrameCmd cmd;
  std::vector<FrameState::SceneData::EnemyData> enemies;
  FrameState::SceneData::PropData none;
  // Fields are not found by themselves: one that is declared above but left out of this list is
  // covered by neither way of writing.
  XGAME_RECORD(EveryKind, Data, small, byte, whole, big, flag, number, text, mood, at, numbers, texts, cmd, enemies, none)
};

// The text written straight into a string is the dump of the record's JSON document, byte for
// byte, and replaces what the string held.
void ExpectSameText(const Data& record) {
  // The old content makes a writer that appends without clearing visible.
  std::string text = "left from before";
  record.ToJson(text);
  EXPECT_EQ(text, records::Dump(record.ToValue()));
  EXPECT_EQ(record.ToJson(), text);
}

// Feeds one record through ExpectSameText again and again while its contents grow harder. Earlier
// values stay in place, so every later pass also covers them. The last loop leaves the record
// aside and compares the two float writers directly, which makes a large number of samples
// affordable.
TEST(RecordsTest, WritingIntoATextGivesTheBytesOfTheDocument) {
  EveryKind record;
  // The untouched record comes first, since it covers empty lists and default nested records,
  // where separators and brackets are easy to get wrong.
  ExpectSameText(record);
  record.cmd.c = "p2";
  record.cmd.p.p1 = {"a", ""};
  // The greatest 64-bit value, 9223372036854775807, has more digits than a double can hold, so a
  // detour through floating point would change it.
  record.cmd.p.p2 = {std::numeric_limits<std::int64_t>::max(), -1};
  // The first enemy stays default and only the second is changed, so a list holds both kinds of
  // element.
  record.enemies.resize(2);
  record.enemies[1].SetPosition({219.3f, 0.0f, -411.0f});
  record.numbers = {0.1f, -30.0f, 3.4e38f};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // JSON has no number for these three, so both ways must agree on what they write in their place.
  record.at = {nan, inf, -inf};
  ExpectSameText(record);
  // Texts that need escapes, control characters, UTF-8 and bytes that are not UTF-8.
  for (const char* text : {"quote\" back\\slash /", "line\nfeed\ttab\bbell\f\r", "\x01\x1f\x7f", "队长 ok",
                           "\xff bad \xe4\xb8", "\xc0\xaf", "\xed\xa0\x80", "end \xe4"}) {
    // Among these, \xc0\xaf is an overlong form of a slash, \xed\xa0\x80 encodes half of a
    // surrogate pair, and \xe4 opens a three-byte character that the text ends before completing.
    // Each text is written both as a plain member and inside a list that keeps the earlier ones.
    record.text = text;
    record.texts.push_back(text);
    ExpectSameText(record);
  }
  // Floats: the special values, then bit patterns across the whole range.
  for (const float number : {-0.0f, nan, -inf, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 123456789.0f,
                             1e15f, 1e16f, 1e-4f, 1e-5f, 1.0f / 3.0f}) {
    // Neighbouring powers such as 1e-4 and 1e-5 would catch the two ways changing from plain
    // digits to an exponent at different sizes.
    record.number = number;
    ExpectSameText(record);
  }
  // A fixed seed gives the same sequence on every run and platform, so a failure can be repeated.
  std::mt19937 bits(101);
  for (int i = 0; i < 100000; ++i) {
    // The generator's result type may be wider than 32 bits, and bit_cast demands equal sizes,
    // hence the cast. The patterns can also come out as NaN, infinite or denormal.
    const float number = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    std::string text;
    records::detail::AppendFloat(text, number);
    const std::string dumped = records::Dump(records::detail::FloatJson(number));
    if (text != dumped) {
      // Prints the bits because the value alone would not identify a NaN. The loop stops at the
      // first mismatch, as one fault could otherwise report thousands of times.
      ADD_FAILURE() << "float bits " << std::bit_cast<std::uint32_t>(number) << ": " << text << " against " << dumped;
      break;
    }
  }
}

// GoogleTest builds a new fixture object for each test, so log_ starts anew every time. As a
// member it is constructed before SetUp runs and is already there while the engine is reset.
class RecordReadTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::test::ResetEngine(); }
  engine::test::LogCapture log_;
};

// Runs two texts over the same record, the second on top of what the first left behind. The first
// shows that absent members survive at every depth and that unknown ones pass without an error
// line. The second shows the two exceptions to merging: lists are replaced, and null clears.
TEST_F(RecordReadTest, ReadingMergesOverCurrentValuesAndIgnoresUnknownMembers) {
  RespLobbySignin resp;
  EXPECT_TRUE(resp.IsDefault());
  // Set by hand before reading, so that a value which was kept can be told from one that was
  // reset.
  resp.user.gold = 77;
  resp.infos.states.paths = {"old"};
  ASSERT_TRUE(resp.Unpack(R"({"user":{"id":42,"nick":"kit","unknown":[1,2]},"extra":{"x":1},)"
                          R"("infos":{"roomid":"r9","states":{"creator":5}},"props":[{"itemid":3,"itemn":2},{}]})"));
  EXPECT_FALSE(resp.IsDefault());
  EXPECT_EQ(resp.user.id, 42);
  EXPECT_EQ(resp.user.nick, "kit");
  EXPECT_EQ(resp.user.gold, 77);                                      // absent: kept
  EXPECT_EQ(resp.infos.states.paths, std::vector<std::string>{"old"});  // merged, not replaced
  EXPECT_EQ(resp.infos.states.creator, 5);
  ASSERT_EQ(resp.props.size(), 2u);
  EXPECT_EQ(resp.props[0].itemn, 2);
  EXPECT_FALSE(resp.props[1].IsDefault());  // read from an (empty) object
  // Nested records the text left out stay default; those it carried do not.
  EXPECT_FALSE(resp.user.IsDefault());
  EXPECT_FALSE(resp.infos.IsDefault());
  EXPECT_TRUE(resp.gameData.IsDefault());
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);

  // A list is replaced as a whole; null empties texts, lists and nested records.
  ASSERT_TRUE(resp.Unpack(R"({"props":[{"itemid":9}],"user":null,"infos":{"roomid":null,"states":{"paths":null}}})"));
  ASSERT_EQ(resp.props.size(), 1u);
  EXPECT_EQ(resp.props[0].itemid, 9);
  EXPECT_TRUE(resp.user.IsDefault());
  EXPECT_EQ(resp.user.id, 0);
  EXPECT_EQ(resp.infos.roomid, "");
  EXPECT_TRUE(resp.infos.states.paths.empty());
}

// Each text breaks one member of a filled state. Unpack must still succeed, the written state must
// stay the same to the byte, and exactly one error line must name the member by its nested record,
// such as SceneData.lv.
TEST_F(RecordReadTest, AMemberOfTheWrongTypeKeepsItsValueWithOneErrorLine) {
  struct Case {
    const char* text;
    const char* names;  // the record and member the error line names
  };
  // The out-of-range cases for lv and type lie one step past a limit: 2147483648 is one above the
  // greatest 32-bit value, -2147483649 one below the least, and 256 and -1 are the neighbours of
  // the range 0 to 255.
  const Case cases[] = {
      {R"({"s":{"lv":"3"}})", "SceneData.lv"},                  // a text for an integer
      {R"({"s":{"lv":3.5}})", "SceneData.lv"},                  // a fraction for an integer
      {R"({"s":{"lv":2147483648}})", "SceneData.lv"},           // beyond 32 bits
      {R"({"s":{"lv":-2147483649}})", "SceneData.lv"},
      {R"({"c":{"hp":18446744073709551615}})", "LeaderData.hp"},  // beyond 64 bits signed
      {R"({"s":{"b":[{"type":256}]}})", "BuffData.type"},      // beyond 8 bits
      {R"({"s":{"b":[{"type":-1}]}})", "BuffData.type"},
      {R"({"s":{"wt":"fast"}})", "SceneData.wt"},
      {R"({"s":{"wt":1e39}})", "SceneData.wt"},                 // beyond a float
      {R"({"s":{"b":{}}})", "SceneData.b"},                     // an object for a list
      {R"({"s":{"o":[1,"2"]}})", "SceneData.o"},                // a list with a bad element
      {R"({"c":{"p":7}})", "LeaderData.p"},                     // a number for a text
      {R"({"e":[1]})", "FrameState.e"},                         // a list for a record
      {R"({"s":true})", "FrameState.s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log_.lines.clear();
    FrameState state;
    // Most members that the texts attack get a value other than their default, so a reset would
    // change the written text.
    state.s.lv = 4;
    state.s.wt = 1.5f;
    // The text [1,"2"] has to leave this 8 in place: one bad element refuses the whole list and
    // not just itself.
    state.s.o = {8};
    // A single default buff. A text whose one buff has a bad type gives the same written state
    // whether the list is kept or replaced, because the refused type stays at 0.
    state.s.b = {{}};
    state.s.i = {{}};
    state.s.i[0].hp = 99;
    state.c.p = "1:2:3";
    const std::string before = state.ToJson();
    // A wrong member is no failure of the text as a whole, so the return value does not tell a
    // caller that something was skipped; only the log does.
    ASSERT_TRUE(state.Unpack(c.text));
    EXPECT_EQ(state.ToJson(), before);
    ASSERT_EQ(log_.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log_.Contains(c.names)) << log_.lines.at(0).text;
  }
  // The rest of the text still reads.
  FrameState state;
  ASSERT_TRUE(state.Unpack(R"({"s":{"lv":"x","w":6}})"));
  EXPECT_EQ(state.s.w, 6);
  // A bool is no number, and a number no bool.
  SdkResp sdk;
  // C++ would convert both silently, to true and to 1. The defaults checked below show that
  // neither was taken.
  ASSERT_TRUE(sdk.Unpack(R"({"result":1,"error":{"code":true}})"));
  EXPECT_FALSE(sdk.result);
  EXPECT_EQ(sdk.error.code, 0);
}

// Covers empty input, broken JSON and JSON whose top level is no object. Unlike a member of the
// wrong type, these make Unpack return false, and a caller may go on using the record as it was.
TEST_F(RecordReadTest, TextThatIsNotAJsonObjectIsRefusedWithTheFieldsUnchanged) {
  for (const char* text : {"", "not json", "[1,2]", "42", "\"text\"", "{\"id\":1", "{\"token\":\"s3cret\",}"}) {
    SCOPED_TRACE(text);
    log_.lines.clear();
    RespSignGuest resp;
    resp.userid = 5;
    EXPECT_FALSE(resp.Unpack(text));
    EXPECT_EQ(resp.userid, 5);
    // Still default although userid was set to 5 by hand: the mark follows what has been read and
    // not what the fields hold.
    EXPECT_TRUE(resp.IsDefault());
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0].type, engine::LogType::Error);
    // The refused text is quoted in the log, so it has to pass through MaskCredentials first. The
    // last text of the list carries a token to prove it.
    EXPECT_EQ(log_.lines[0].text, "json parse err " + MaskCredentials(text));
    EXPECT_FALSE(log_.Contains("s3cret"));
  }
}

TEST(RecordsTest, ToHashIsTheWrittenTextReadBack) {
  ReqAudiopkCreate req;
  req.userid = 7;
  req.roomid = "r1";
  const records::Json hash = req.ToHash();
  // Comparing parsed documents leaves member order out of this check; the table test covers that.
  EXPECT_EQ(hash, records::Json::parse(req.ToJson()));
  EXPECT_EQ(hash["userid"], 7);
  EXPECT_EQ(hash["roomid"], "r1");
}

TEST(MaskCredentialsTest, TokenValuesAndTextCodesReadAsStars) {
  // A token is starred whatever its type, so the number 12345 turns into a text. A code is starred
  // only when it is a text, which keeps numeric result codes readable. Spacing around the colon
  // survives. A value cut off before its closing quote is masked to the end of the text, and the
  // quote is added.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"token":"abc","verinfo":{"os":"a"}})", R"({"token":"***","verinfo":{"os":"a"}})"},
      {R"({"code" : "login-1", "x":1})", R"({"code" : "***", "x":1})"},
      {R"({"error":{"code":3,"message":"m"}})", R"({"error":{"code":3,"message":"m"}})"},  // a result code stays
      {R"({"payload":{"token":12345}})", R"({"payload":{"token":"***"}})"},
      {R"({"a":"token","b":"say \"token\":\"x\""})", R"({"a":"token","b":"say \"token\":\"x\""})"},  // inside a text
      {R"({"token":"cut off)", R"({"token":"***")"},  // broken text is masked too
      {"plain text", "plain text"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(MaskCredentials(text), masked) << text;
}

// The small operations of the records.
class RecordOperationsTest : public RecordReadTest {};

// Nick falls back to the id as text while the name is empty, and Avatar undoes the percent escapes
// of the stored address.
TEST_F(RecordOperationsTest, PlayersAndRanks) {
  PlayerInfo player;
  player.id = 42;
  EXPECT_EQ(player.Nick(), "42");
  player.nick = "Ada";
  EXPECT_EQ(player.Nick(), "Ada");
  // An escaped plus, %2B, has to come out as a plus while %20 gives the space, so the two must not
  // be mixed up.
  player.avatar = "https%3A%2F%2Fcdn.example.com%2Fa%20b%2B.png";
  EXPECT_EQ(player.Avatar(), "https://cdn.example.com/a b+.png");

  Rank rank;
  rank.id = 7;
  rank.rank = 1;
  rank.val = 300;
  rank.avatar = "http%3A%2F%2Fx%2F%E4%B8%AD.png";
  // ToString goes through the same rules: no nick was set, so the id 7 stands in its place, and
  // the three escapes %E4%B8%AD decode to the bytes of one character.
  EXPECT_EQ(rank.ToString(), "id:7+rank:1+val:300+nick:7+avatar:http://x/\xE4\xB8\xAD.png");
}

TEST_F(RecordOperationsTest, NoticeIdsCountFrom501AndStayWithTheirRecord) {
  // The counter is shared by all notices of the process, so without this the first id would depend
  // on which tests ran before.
  NotifyID::ResetCounterForTesting();
  NotifyTip tip;
  NotifyBarrage barrage;
  EXPECT_EQ(tip.Id(), 501);
  // Asking again must not draw a new number; if it did, the barrage below would not get 502.
  EXPECT_EQ(tip.Id(), 501);
  EXPECT_EQ(barrage.Id(), 502);
  ASSERT_TRUE(tip.Unpack(R"({"id":9,"nick":"n"})"));  // the id is local: never read, never written
  EXPECT_EQ(tip.Id(), 501);
  EXPECT_EQ(tip.ToJson(), R"({"nick":"n","itemid":0})");
  tip.SetPosition({3.0f, -4.0f});
  EXPECT_EQ(tip.Position(), glm::vec2(3.0f, -4.0f));
  EXPECT_EQ(NotifyBarrage().Position(), glm::vec2(0.0f));
}

TEST_F(RecordOperationsTest, StateFramesAndFrameCommands) {
  FrameState::SceneData::EnemyData enemy;
  enemy.id = 12;
  // With oid at its default 0 an enemy counts as its own origin; once oid is set, that wins.
  EXPECT_EQ(enemy.OriginId(), 12);
  enemy.oid = 7;
  EXPECT_EQ(enemy.OriginId(), 7);

  FrameState state;
  state.s.i = {enemy};
  state.s.i.push_back({});
  state.s.i.back().id = 30;
  EXPECT_TRUE(state.Scene().ContainEnemyId(12));
  EXPECT_TRUE(state.Scene().ContainEnemyId(30));
  // The enemy with id 12 has 7 as its oid. The search looks at id alone, so 7 is not found.
  EXPECT_FALSE(state.Scene().ContainEnemyId(7));

  FrameCmd cmd;
  cmd.SetName("e1");
  cmd.ParamLongs() = {1, 2, 3};
  cmd.ParamStrings() = {"x"};
  cmd.Reset();
  // Comparing with a fresh command shows that Reset clears the name and both parameter lists
  // together.
  EXPECT_EQ(cmd.ToJson(), FrameCmd().ToJson());
  cmd.SetName("p2");
  const std::unique_ptr<FrameCmd> clone = cmd.Clone();
  EXPECT_EQ(clone->Name(), "");  // a fresh command; nothing is copied
  EXPECT_TRUE(clone->p.p2.empty());

  engine::test::RunFrames(1000);
  ReqFrameSync sync;
  sync.f = {cmd};
  sync.s.s.lv = 5;
  // Reset returns the request itself, so calls can be chained. It replaces the state, which drops
  // the level 5 set above, but keeps the commands already collected.
  EXPECT_EQ(&sync.Reset(), &sync);
  EXPECT_EQ(sync.fidx, 51100);
  EXPECT_EQ(sync.s.s.lv, 0);  // a new state
  EXPECT_EQ(sync.Cmds().size(), 1u);
}

TEST_F(RecordOperationsTest, RequestResets) {
  ReqQuery query;
  // The alternating values follow the member order, so swapping two neighbouring arguments would
  // show in the text.
  query.Rest(1, 0, 1, 0, 1);
  EXPECT_EQ(query.ToJson(), R"({"monsters":1,"mapitems":0,"agilitys":1,"attacks":0,"damages":1})");
  ReqGameKaca kaca;
  kaca.Reset("open", {"a", "b"});
  EXPECT_EQ(kaca.ToJson(), R"({"action":"open","infos":["a","b"]})");
  ReqCastBarrage barrage;
  barrage.Reset(2, "hello");
  EXPECT_EQ(barrage.ToJson(), R"({"infos":{"type":2,"msg":"hello"}})");
  ReqUseItems use;
  use.Reset(1, 1004, 0);
  EXPECT_EQ(use.ToJson(), R"({"costtype":1,"itemid":1004,"forceConvert":0})");
  // The constructor's argument ends up as the leader inside states and not as a member of the
  // request itself.
  EXPECT_EQ(ReqChangeRule(3).ToJson(), R"({"states":{"leader":3}})");
  ReqPath path;
  // Path stays out of the written text, so the payload is an empty object even when it is set.
  path.Path = "pkgame.check";
  EXPECT_EQ(path.ToJson(), "{}");
}

TEST_F(RecordOperationsTest, QueryItemsLookTheirItemUp) {
  // Declared before the first lookup and kept for the whole test, since the lookups below rely on
  // the shipped rows.
  testing::ShippedTables tables;
  QueryItem unit;
  unit.itemid = 4;  // the shipped item 4 stands for buffs row 7
  ASSERT_TRUE(unit.Item());
  EXPECT_EQ(unit.Item()->table_name(), "buffs");
  EXPECT_EQ(unit.CfgId(), 7);
  EXPECT_EQ(unit.Path(), "HP");
  // Drops earlier lines, so the message found below must come from the unknown id.
  log_.lines.clear();
  unit.itemid = 999;
  EXPECT_EQ(unit.Item(), nullptr);
  EXPECT_EQ(unit.CfgId(), 0);
  EXPECT_TRUE(log_.Contains("the itemId 999 is invalid"));
  // Still HP although the item is no longer found, so Path() gives a caller no sign that itemid is
  // valid. Item() and CfgId() do, with null and 0.
  EXPECT_EQ(unit.Path(), "HP");
}

// A position travels as three whole numbers, each a coordinate times 1000, joined by colons.
// Writing cuts toward zero and clamps to 32 bits; reading divides again, so digits past the third
// decimal are lost.
TEST_F(RecordOperationsTest, PositionTextsAreThousandths) {
  using TrevikExtension::ConvertPos;
  using TrevikExtension::ToSyncPos;
  struct Case {
    glm::vec3 point;
    const char* text;
    glm::vec3 readBack;
  };
  // 1.2345 gives 1234.5 and is cut to 1234, while -1.23456 gives -1234 and not -1235. Values under
  // a thousandth become 0 without a sign. 2.3f is slightly below 2.3, and its product reaches 2300
  // only when rounded to float; multiplied as a double it would be cut to 2299. 1e9 times 1000
  // passes the 32-bit range and stops at its limit.
  const Case cases[] = {
      {{1.2345f, -0.5f, 3.0f}, "1234:-500:3000", {1.234f, -0.5f, 3.0f}},
      {{-1.23456f, 0.0f, 2.5f}, "-1234:0:2500", {-1.234f, 0.0f, 2.5f}},
      {{-0.0009f, 0.0009f, 0.0f}, "0:0:0", {0.0f, 0.0f, 0.0f}},
      {{2.3f, 1e9f, -1e9f}, "2300:2147483647:-2147483648", {2.3f, 2147483.647f, -2147483.648f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToSyncPos(c.point), c.text);
    // Longer than any position text can be, so leftovers would show if the overload wrote over the
    // old characters without shortening the string.
    std::string reused = "-2147483648:-2147483648:-2147483648 and more";
    ToSyncPos(c.point, reused);
    EXPECT_EQ(reused, c.text);
    const glm::vec3 read = ConvertPos(c.text);
    // Compared with a small tolerance, since dividing by 1000 need not give the same float as the
    // literal.
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(read[axis], c.readBack[axis]) << c.text;
  }
  FrameState::SceneData::EnemyData enemy;
  enemy.SetPosition({1.5f, 0.0f, -2.0f});
  enemy.SetLocalScale({1.0f, 1.0f, 1.0f});
  EXPECT_EQ(enemy.p, "1500:0:-2000");
  EXPECT_EQ(enemy.LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(ConvertPos("1:2:3:junk"), glm::vec3(0.001f, 0.002f, 0.003f));  // the first three count
  // Empty text reads as the origin without an error, which sets it apart from the broken texts
  // below.
  EXPECT_EQ(ConvertPos(""), glm::vec3(0.0f));
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);

  // Too few parts, letters, an empty part, one past the 32-bit limit, a space and a fraction. One
  // bad part turns the whole position into zero; the parts that would read are not used.
  for (const char* bad : {"1:2", "a:b:c", "1:2:x", "1::3", "1:2:2147483648", "1: 2:3", "1.5:2:3"}) {
    log_.lines.clear();
    EXPECT_EQ(ConvertPos(bad), glm::vec3(0.0f)) << bad;
    EXPECT_EQ(log_.Count(engine::LogType::Error), 1u) << bad;
  }
}

}  // namespace
}  // namespace XGame
