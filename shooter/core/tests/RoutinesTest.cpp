/*
 * Runs the client's request routines against a test server and checks what they send, how they end
 * and what they leave in the shared game state. One test is driven by a text table: each row names
 * a routine, a map of closures turns that name into a call, and the sent payload is decoded and
 * compared with the row. The other tests start single routines through the fixture's helpers,
 * which either push an answer, wait for the request only, or run with the link down. Results land
 * in static stores such as GameData and StatisticalHelper, so tests seed or clear what they later
 * check.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/tests/SessionTestSupport.h"

namespace XGame::testing {
namespace {

// --- The routine table (tests/data/request_routines.txt)

struct Row {
  // Eight fields come from six cells: the request cell and the answer cell each hold a name
  // followed by its type number.
  std::string routine;
  std::map<std::string, std::string> args;
  std::string request;
  int requestType = 0;
  std::string answer;  // "-" for a one-way notice
  // Stays 0 when the answer number in the table is "-"; the table test does not compare it for
  // notices.
  int answerType = 0;
  std::string kind;
  // Expected request in the form OneLine produces; empty when the cell is "-", which means that no
  // field is set.
  std::string fields;
};

// Keeps empty parts and returns at least one part: "1,,2" by "," gives "1", "" and "2", and an
// empty text gives one empty part. The separator must not be empty, because the search position
// would then never advance and the loop would not end.
std::vector<std::string> Split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = text.find(by, at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return parts;
    at = next + by.size();
  }
}

// A file that can't be opened gives no rows, since the first getline fails, and the table test
// then stops at its row count.
std::vector<Row> ReadRows() {
  std::ifstream in(std::string(TREVIK_CORE_TESTS_DIR) + "/data/request_routines.txt");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto cells = Split(line, " | ");
    // A malformed row is reported and skipped, so the remaining rows are still read. Because cells
    // are cut at " | ", that sequence can't occur inside a cell.
    if (cells.size() != 6) {
      ADD_FAILURE() << "bad row: " << line;
      continue;
    }
    Row row;
    row.routine = cells[0];
    if (cells[1] != "-") {
      // Arguments are separated by single spaces, so even a quoted value can't contain a space.
      for (const std::string& arg : Split(cells[1], " ")) {
        // The first "=" ends the name, so a value may hold further ones: a=b=c gives the name a
        // and the value b=c.
        const auto eq = arg.find('=');
        std::string value = arg.substr(eq + 1);
        // Quotes mark text values and are stripped, so id="x" is stored as x. With the length
        // check a lone quote character is kept instead of being cut.
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        row.args[arg.substr(0, eq)] = value;
      }
    }
    std::istringstream request(cells[2]), answer(cells[3]);
    request >> row.request >> row.requestType;
    std::string answerNo;
    answer >> row.answer >> answerNo;
    // A notice row has to write its answer cell as "- -". With a single dash answerNo would remain
    // empty, and std::stoi throws on an empty string.
    if (answerNo != "-") row.answerType = std::stoi(answerNo);
    row.kind = cells[4];
    row.fields = cells[5] == "-" ? "" : cells[5];
    rows.push_back(std::move(row));
  }
  return rows;
}

// protoc's text of a request, its lines trimmed and joined by "; ".
std::string OneLine(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(' ');
    // Blank lines are dropped, so they leave no doubled separator. A nested message keeps its
    // braces as parts of their own: a member with cfgId 5 becomes "members {; cfgId: 5; }".
    if (first == std::string::npos) continue;
    if (!out.empty()) out += "; ";
    out += line.substr(first);
  }
  return out;
}

// Maps a routine's result type to the word used in the table's kind column, at compile time. The
// "?" fallback is not among the kinds tallied at the end of the table test, so a result type
// without a branch here shows up as a mismatch.
template <class V>
std::string KindOf() {
  // The bool branch has to stand before the integral one, because std::is_integral_v<bool> is true
  // and flags would otherwise be reported as numbers. Enums are not integral types, so their place
  // relative to that branch doesn't matter.
  if constexpr (std::is_base_of_v<google::protobuf::Message, V>) return "answer";
  else if constexpr (std::is_same_v<V, bool>) return "flag";
  else if constexpr (std::is_enum_v<V>) return "code";
  else if constexpr (std::is_integral_v<V>) return "number";
  else if constexpr (std::is_same_v<V, NoValue>) return "none";
  else return "?";
}

// A started routine as the table test sees it.
struct Started {
  std::string kind;
  // Both callables are empty for a notice, and calling an empty std::function throws
  // std::bad_function_call. Check the kind before using them.
  std::function<bool()> finished;
  std::function<bool()> answered;
  // Owns the routine without naming its result type, so that routines of different types fit into
  // one struct. The shared_ptr still destroys it as the type it was created with.
  std::shared_ptr<void> keep;
  engine::RoutineHandle handle;
};

// Moves the routine to the heap so that the closures and the started coroutine work on one object
// that outlives this call. A routine left in the parameter would be destroyed on return, while its
// answer is still to come.
template <class V>
Started Run(RequestRoutine<V> routine) {
  auto held = std::make_shared<RequestRoutine<V>>(std::move(routine));
  Started s;
  s.kind = KindOf<V>();
  s.finished = [held] { return held->IsFinished(); };
  // Result() is read only once the routine has finished; before that the check is simply false.
  s.answered = [held] { return held->IsFinished() && held->Result().answered; };
  s.handle = engine::StartRoutine(Await(*held));
  s.keep = held;
  return s;
}
// Stands in for calls that return nothing to wait for. The call itself has already been made by
// the invoker when this runs.
Started Notice() {
  Started s;
  s.kind = "notice";
  return s;
}

struct Args {
  // A reference, so an Args must not outlive the row it was made from. The accessors use at(),
  // which throws std::out_of_range when the row lacks the argument, and the number readers throw
  // on text that is not a number.
  const std::map<std::string, std::string>& v;
  std::string T(const char* n) const { return v.at(n); }
  std::int32_t I(const char* n) const { return std::stoi(v.at(n)); }
  std::int64_t L(const char* n) const { return std::stoll(v.at(n)); }
  // Only the exact text "true" counts as true; "True" and "1" both read as false.
  bool B(const char* n) const { return v.at(n) == "true"; }
  // "5,6" gives 5 and 6. An empty text can't stand for an empty list: Split returns one empty part
  // for it and std::stoll throws on that.
  std::vector<std::int64_t> Ids(const char* n) const {
    std::vector<std::int64_t> ids;
    for (const auto& part : Split(v.at(n), ",")) ids.push_back(std::stoll(part));
    return ids;
  }
};

// The lists the table's battle rows are given.
struct BattleLists {
  // These records are fixed in code because a table cell can carry only plain name=value
  // arguments. Changing a value here means changing the expected fields of the rows whose requests
  // send it.
  static Msg::Equipment Equipment() {
    Msg::Equipment e;
    e.set_cfgid(7);
    e.set_quality(2);
    return e;
  }
  static Msg::MemberSkin Skin() {
    Msg::MemberSkin s;
    s.set_cfgid(6);
    s.set_token(2);
    return s;
  }
  // An answer message used as input: IWatchBattleOverAd takes the battle's report as an argument,
  // with the skin record nested inside.
  static Msg::FinishFightA Report() {
    Msg::FinishFightA fa;
    fa.set_rewardequipmenttoken1(41);
    *fa.add_rewardskins() = Skin();
    return fa;
  }
  static Msg::Member Chick() {
    Msg::Member m;
    m.set_cfgid(5);
    return m;
  }
};

using Invoke = std::function<Started(MainClient&, const Args&)>;

// Looks up a call by the routine name as the table spells it, so the keys must match the file
// letter for letter, odd spellings included. The map is built on the first call and shared
// afterwards. A new routine needs both a row and an entry here, with each argument read under the
// name its row uses.
const std::map<std::string, Invoke>& Invokers() {
  using BL = BattleLists;
  static const std::map<std::string, Invoke> table = {
      {"IBind", [](MainClient& c, const Args& a) { return Run(c.IBind(a.T("id"), a.B("needBind"))); }},
      {"IBindFb", [](MainClient& c, const Args& a) { return Run(c.IBindFb(a.T("id"))); }},
      {"IGetPlayerInfo", [](MainClient& c, const Args&) { return Run(c.IGetPlayerInfo()); }},
      {"IGetStatisticalInfo", [](MainClient& c, const Args&) { return Run(c.IGetStatisticalInfo()); }},
      {"IPlayLvUpAnim", [](MainClient& c, const Args&) { return Run(c.IPlayLvUpAnim()); }},
      {"IFininshGuide", [](MainClient& c, const Args& a) { return Run(c.IFininshGuide(a.I("index"))); }},
      {"IUnlockSys", [](MainClient& c, const Args& a) { return Run(c.IUnlockSys(a.I("id"))); }},
      {"IReceiveChapterReward", [](MainClient& c, const Args&) { return Run(c.IReceiveChapterReward()); }},
      {"ISceneSetting",
       [](MainClient& c, const Args& a) { return Run(c.ISceneSetting(a.T("name"), a.L("version"))); }},
      {"IAllLeader", [](MainClient& c, const Args&) { return Run(c.IAllLeader()); }},
      {"ICaptainLvUp", [](MainClient& c, const Args& a) { return Run(c.ICaptainLvUp(a.I("id"))); }},
      {"ICaptainEquip", [](MainClient& c, const Args& a) { return Run(c.ICaptainEquip(a.I("id"))); }},
      {"IBuyCaptain", [](MainClient& c, const Args& a) { return Run(c.IBuyCaptain(a.I("id"))); }},
      {"IWatchLeaderAd", [](MainClient& c, const Args& a) { return Run(c.IWatchLeaderAd(a.I("id"))); }},
      {"IAllMembers", [](MainClient& c, const Args&) { return Run(c.IAllMembers()); }},
      {"IChickenLvup", [](MainClient& c, const Args& a) { return Run(c.IChickenLvup(a.I("id"))); }},
      {"IAllTalent", [](MainClient& c, const Args&) { return Run(c.IAllTalent()); }},
      {"IUpgradeTalent", [](MainClient& c, const Args&) { return Run(c.IUpgradeTalent()); }},
      {"ITalentLvUp", [](MainClient& c, const Args& a) { return Run(c.ITalentLvUp(a.B("ad"))); }},
      {"IAllSkin", [](MainClient& c, const Args&) { return Run(c.IAllSkin()); }},
      {"IUseSkin", [](MainClient& c, const Args& a) { return Run(c.IUseSkin(a.I("id"), a.I("chickId"))); }},
      {"IUnlockSkin", [](MainClient& c, const Args& a) { return Run(c.IUnlockSkin(a.I("id"))); }},
      {"IFight", [](MainClient& c, const Args& a) { return Run(c.IFight(a.B("isContinue"), a.I("activeId"))); }},
      {"IFinishFight",
       [](MainClient& c, const Args& a) {
         // The lists don't come from the row. Token kind 3 is one the report carries, while 7 lies
         // beyond the four kinds, like the 5 that is dropped in the battle report test.
         return Run(c.IFinishFight(a.B("win"), a.I("chapterIndex"), a.I("chapterLv"), a.T("chickens"),
                                   a.I("activeId"), {BL::Equipment()}, {BL::Skin()}, {{3, 33}, {7, 77}}));
       }},
      {"ILuckyDrawInBattle",
       [](MainClient& c, const Args& a) {
         return Run(c.ILuckyDrawInBattle(a.I("type"), a.I("num"), a.B("ad"), a.B("receiveByAd")));
       }},
      {"IRebirth", [](MainClient& c, const Args& a) { return Run(c.IRebirth(a.I("type"))); }},
      {"IWatchBattleOverAd",
       [](MainClient& c, const Args& a) { return Run(c.IWatchBattleOverAd(a.I("lv"), {BL::Chick()}, BL::Report())); }},
      {"ISkipAdInBattle", [](MainClient& c, const Args& a) { return Run(c.ISkipAdInBattle(a.I("type"))); }},
      {"ForceEndBattle",
       [](MainClient& c, const Args& a) {
         // Returns no routine to await, so it is called directly and reported as a notice; the
         // table test then checks the sent request and expects no answer.
         c.ForceEndBattle(a.I("index"));
         return Notice();
       }},
      {"IBuyEnergy", [](MainClient& c, const Args&) { return Run(c.IBuyEnergy()); }},
      {"IAdEnergy", [](MainClient& c, const Args&) { return Run(c.IAdEnergy()); }},
      {"IExchangeGold", [](MainClient& c, const Args& a) { return Run(c.IExchangeGold(a.I("index"))); }},
      {"IReceiveHomeGift", [](MainClient& c, const Args&) { return Run(c.IReceiveHomeGift()); }},
      {"IReceiveNewSignReward", [](MainClient& c, const Args&) { return Run(c.IReceiveNewSignReward()); }},
      {"IReceiveAchievementReward", [](MainClient& c, const Args&) { return Run(c.IReceiveAchievementReward()); }},
      {"IGetOnHookRewardInfo", [](MainClient& c, const Args&) { return Run(c.IGetOnHookRewardInfo()); }},
      {"IReceiveOnHookReward",
       [](MainClient& c, const Args& a) { return Run(c.IReceiveOnHookReward(a.B("watchAd"))); }},
      {"IBuyChickenPack", [](MainClient& c, const Args& a) { return Run(c.IBuyChickenPack(a.I("type"))); }},
      {"IBuySupserChickenPack",
       [](MainClient& c, const Args& a) { return Run(c.IBuySupserChickenPack(a.I("type"))); }},
      {"IBuyEquipmentPack", [](MainClient& c, const Args& a) { return Run(c.IBuyEquipmentPack(a.I("type"))); }},
      {"IBuySupserEquipmentPack",
       [](MainClient& c, const Args& a) { return Run(c.IBuySupserEquipmentPack(a.I("type"))); }},
      {"IBuySkinPack", [](MainClient& c, const Args& a) { return Run(c.IBuySkinPack(a.I("type"))); }},
      {"IOpenEquipment10", [](MainClient& c, const Args&) { return Run(c.IOpenEquipment10()); }},
      {"IAllWorkingInfos", [](MainClient& c, const Args&) { return Run(c.IAllWorkingInfos()); }},
      {"IStartWorking", [](MainClient& c, const Args& a) { return Run(c.IStartWorking(a.I("id"))); }},
      {"IGetWorkingReward", [](MainClient& c, const Args& a) { return Run(c.IGetWorkingReward(a.I("id"))); }},
      {"IReceiveWorkingRewards",
       [](MainClient& c, const Args& a) { return Run(c.IReceiveWorkingRewards(a.I("id"), a.B("watchAd"))); }},
      {"IUnlockWorking", [](MainClient& c, const Args& a) { return Run(c.IUnlockWorking(a.I("id"))); }},
      {"IAllActiveInfos", [](MainClient& c, const Args&) { return Run(c.IAllActiveInfos()); }},
      {"IBuyAcitveTimes", [](MainClient& c, const Args& a) { return Run(c.IBuyAcitveTimes(a.I("id"))); }},
      {"IUnlockActive", [](MainClient& c, const Args& a) { return Run(c.IUnlockActive(a.I("id"))); }},
      {"IGetQuestInfo", [](MainClient& c, const Args&) { return Run(c.IGetQuestInfo()); }},
      {"IReceiveQuestReward", [](MainClient& c, const Args& a) { return Run(c.IReceiveQuestReward(a.I("id"))); }},
      {"IReceiveFinalQuestReward", [](MainClient& c, const Args&) { return Run(c.IReceiveFinalQuestReward()); }},
      {"IGetActiveQuestInfo", [](MainClient& c, const Args&) { return Run(c.IGetActiveQuestInfo()); }},
      {"IReceiveActiveQuestReward",
       [](MainClient& c, const Args& a) { return Run(c.IReceiveActiveQuestReward(a.I("id"))); }},
      {"IReceiveActiveFinalQuestReward",
       [](MainClient& c, const Args&) { return Run(c.IReceiveActiveFinalQuestReward()); }},
      {"WatchAd",
       [](MainClient& c, const Args&) {
         c.WatchAd();
         return Notice();
       }},
      {"ShowAdPromotion",
       [](MainClient& c, const Args& a) {
         c.ShowAdPromotion(a.I("cfgId"));
         return Notice();
       }},
      {"IGetAdPromotion", [](MainClient& c, const Args&) { return Run(c.IGetAdPromotion()); }},
      {"IWatchAdPromotion", [](MainClient& c, const Args&) { return Run(c.IWatchAdPromotion()); }},
      {"IReceiveAdPromotion", [](MainClient& c, const Args& a) { return Run(c.IReceiveAdPromotion(a.I("id"))); }},
      {"IReceiveEquipmentAdpromotion",
       [](MainClient& c, const Args&) { return Run(c.IReceiveEquipmentAdpromotion()); }},
      {"IBlackBoxReward",
       [](MainClient& c, const Args& a) {
         return Run(c.IBlackBoxReward(a.I("type"), a.I("num"), a.B("ad"), a.I("chickId")));
       }},
      {"IReceiveQualityUpReward",
       [](MainClient& c, const Args& a) { return Run(c.IReceiveQualityUpReward(a.I("id"))); }},
      {"IReceiveBindAccountReward", [](MainClient& c, const Args&) { return Run(c.IReceiveBindAccountReward()); }},
      {"IExchangeReward",
       [](MainClient& c, const Args& a) { return Run(c.IExchangeReward(a.T("code"), a.T("rewards"))); }},
      {"IPreIap", [](MainClient& c, const Args& a) { return Run(c.IPreIap(a.T("id"))); }},
      {"IBuyGem",
       [](MainClient& c, const Args& a) {
         return Run(c.IBuyGem(a.I("payChannel"), a.T("orderCode"), a.T("sign"), a.L("orderId")));
       }},
      {"IBuyIapPromotion",
       [](MainClient& c, const Args& a) {
         return Run(c.IBuyIapPromotion(a.I("payChannel"), a.T("orderCode"), a.T("sign"), a.L("orderId"),
                                       a.T("transactionID"), a.L("subscript_time")));
       }},
      {"IGetBattlePassInfo", [](MainClient& c, const Args&) { return Run(c.IGetBattlePassInfo()); }},
      {"IReceiveBpReward",
       [](MainClient& c, const Args& a) { return Run(c.IReceiveBpReward(a.I("index"), a.B("isVip"))); }},
      {"IBuyBPScore", [](MainClient& c, const Args& a) { return Run(c.IBuyBPScore(a.I("index"))); }},
      {"LookNewSeason",
       [](MainClient& c, const Args&) {
         c.LookNewSeason();
         return Notice();
       }},
      {"IAllEquipment", [](MainClient& c, const Args&) { return Run(c.IAllEquipment()); }},
      {"IEquipmentLvUp", [](MainClient& c, const Args& a) { return Run(c.IEquipmentLvUp(a.L("id"))); }},
      {"IEquipmentUse", [](MainClient& c, const Args& a) { return Run(c.IEquipmentUse(a.I("type"), a.L("id"))); }},
      {"IDecompositionEquipment",
       [](MainClient& c, const Args& a) { return Run(c.IDecompositionEquipment(a.Ids("ids"))); }},
      {"ICompositionEquipment", [](MainClient& c, const Args& a) { return Run(c.ICompositionEquipment(a.T("ids"))); }},
  };
  return table;
}

// Enum values carry the message name behind "The", so BuyGemA is looked up as TheBuyGemA. An
// unknown name gives -1, which makes the comparison with the row's number fail instead of
// throwing.
int TypeNumber(const std::string& name) {
  Msg::MsgType t{};
  return Msg::MsgType_Parse("The" + name, &t) ? static_cast<int>(t) : -1;
}

// Adds to the session fixture the tables and user state that the routines read, plus helpers that
// start a routine and take it to a known point. The stores are static, so a test that depends on
// their contents sets them itself.
class RoutinesTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Table<Config::lua>("records { id: 1 morenji: 2 morenji: 4 }\n");
    // Achievements 1 to 12: the indexes the requests send lie within the table.
    std::string achievements;
    for (int id = 1; id <= 12; ++id) achievements += "records { id: " + std::to_string(id) + " }\n";
    Table<Config::level_achievement>(achievements);
    StartStore();
    GameData::Chapter() = 3;
    GameData::ChapterLv() = 1;
    UserDataModel& user = Requests::User();
    // The four indexes differ, so a routine reading the wrong one would send a different number.
    // The gift index goes out one higher, 2 as 3, while the level index is sent without that step.
    user.curGiftIndex = 2;
    user.newSignIndex = 4;
    user.curRewardLvIndex = 6;
    user.curLevelIndex = 8;
  }
  void TearDown() override {
    // The routine handles are released first, while everything the base fixture set up is still in
    // place.
    started.clear();
    SessionTest::TearDown();
  }

  UserDataModel& user() { return Requests::User(); }

  // Starts `r`, waits for its request at the server and answers it with `fields`.
  template <class V>
  RequestRoutine<V>& Answer(RequestRoutine<V>& r, const std::string& request, const std::string& answer,
                            const json& fields = json::object()) {
    // The request has to have reached the server before the answer is pushed, since the answer is
    // matched to a waiting request. The push is expected to end the routine before it returns, so
    // the caller can read Result() right away.
    sent = Sent(r, request);
    Push(answer, fields);
    EXPECT_TRUE(r.IsFinished()) << request;
    return r;
  }
  template <class V>
  std::string Sent(RequestRoutine<V>& r, const std::string& request) {
    // Leaves the routine waiting for its answer. The handle goes into the fixture so that it lives
    // until teardown, not just until this function returns.
    started.push_back(engine::StartRoutine(Await(r)));
    const auto frames = FramesUntil(request);
    // Takes the newest frame, because a test may send the same request more than once, as the
    // unlock test does with fight 15.
    return frames.empty() ? "" : ProtocDecode(request, frames.back()["plain"].get<std::string>());
  }
  // Runs `r` with the link down; it ends in the same step.
  template <class V>
  RequestRoutine<V>& Offline(RequestRoutine<V>& r) {
    started.push_back(engine::StartRoutine(Await(r)));
    EXPECT_TRUE(r.IsFinished());
    // The answered flag is what tells a missing answer from a real one whose value happens to be
    // false or zero.
    EXPECT_FALSE(r.Result().answered);
    return r;
  }

  std::vector<engine::RoutineHandle> started;
  std::string sent;
};

TEST_F(RoutinesTest, EveryRoutineSendsItsRequestAndEndsWithItsKindOfResult) {
  Connect();
  // The battle model must be registered before the loop, which resolves it for each row; the
  // finish report reads its gold while being built.
  MainContainer::Instance().Register(std::make_unique<BattleDataModel>()).gold(1234);
  const auto rows = ReadRows();
  // Fatal on purpose of the loop below: with rows missing, the remaining checks would pass without
  // covering them.
  ASSERT_EQ(rows.size(), 79u);
  std::map<std::string, int> kinds;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.routine);
    ++kinds[row.kind];
    // Ties the number written in the table to the compiled enum, so the two can't drift apart
    // unnoticed.
    EXPECT_EQ(TypeNumber(row.request), row.requestType);
    const auto invoke = Invokers().find(row.routine);
    ASSERT_NE(invoke, Invokers().end());
    // The battle start before resets the battle gold.
    MainContainer::Instance().Resolve<BattleDataModel>()->gold(1234);
    // The temporary Args lives until the call returns. That is enough, because the invokers read
    // their arguments while creating the routine.
    Started s = invoke->second(*client, Args{row.args});
    EXPECT_EQ(s.kind, row.kind);
    engine::test::RunFrames(1, 0.0);  // the routines sent one frame later
    const auto frames = FramesUntil(row.request);
    ASSERT_FALSE(frames.empty());
    const std::string plain = frames.back()["plain"].get<std::string>();
    // The first four hex digits are the two bytes of the type number, low byte first. A type
    // number of 258, which is 0x0102, would have to arrive as 02 01.
    EXPECT_EQ(FromHex(plain.substr(0, 4)), (Bytes{static_cast<std::uint8_t>(row.requestType & 0xFF),
                                                  static_cast<std::uint8_t>(row.requestType >> 8)}));
    EXPECT_EQ(OneLine(ProtocDecode(row.request, plain)), row.fields);
    // Must come before the checks below, as a notice has no answer type to compare and its
    // finished and answered callables are empty.
    if (row.kind == "notice") continue;
    EXPECT_EQ(TypeNumber(row.answer), row.answerType);
    // Checked before the push to show that the routine really waits for the server instead of
    // ending once the request is out.
    EXPECT_FALSE(s.finished());
    Push(row.answer);
    EXPECT_TRUE(s.answered());
  }
  // The tally adds up to the 79 rows: 40 + 11 + 5 + 3 + 16 + 4. Adding a routine means raising
  // both its kind's count here and the row count above.
  EXPECT_EQ(kinds, (std::map<std::string, int>{
                       {"answer", 40}, {"flag", 11}, {"code", 5}, {"number", 3}, {"none", 16}, {"notice", 4}}));
}

TEST_F(RoutinesTest, TheDefaultChicksJoinTheTeamOnceAndTheChickStoreKeepsTheRecordsAsReceived) {
  Connect();
  user().chickenIds = {7};
  // The second round repeats the same answer: the store must still hold three records, and the
  // team must not gain a second entry.
  for (int round = 0; round < 2; ++round) {
    auto members = client->IAllMembers();
    Answer(members, "AllMembersR", "AllMembersA",
           {{"members",
             {{{"cfgId", 1}, {"lv", 3}, {"owned", true}}, {{"cfgId", 2}, {"lv", 0}}, {{"cfgId", 3}, {"owned", true}}}}});
  }
  ASSERT_EQ(GameData::AllMember().size(), 3u);
  EXPECT_EQ(GameData::AllMember().at(1).Lv.Value(), 3);
  EXPECT_FALSE(GameData::AllMember().at(2).Owned.Value());
  // Of the morenji ids 2 and 4 in the fixture's table, only 2 occurs in the answer, and it joins
  // behind the existing 7 although its record is not owned. Chicks 1 and 3 are owned but are not
  // in that list, so they stay out.
  EXPECT_EQ(user().chickenIds, (std::vector<int>{7, 2}));
}

TEST_F(RoutinesTest, TheCaptainRefillLogsEachRecordAndTheLaterDuplicateWins) {
  Connect();
  // A leftover entry that the empty answer must remove: a refill replaces the store even when the
  // answer holds no records.
  GameData::AllLeader()[9] = ExLeader();
  auto empty = client->IAllLeader();
  Answer(empty, "AllLeadersR", "AllLeadersA");
  EXPECT_TRUE(log.Contains("aaa=========0"));
  EXPECT_TRUE(GameData::AllLeader().empty());

  auto two = client->IAllLeader();
  Answer(two, "AllLeadersR", "AllLeadersA",
         {{"leaders", {{{"cfgId", 4}, {"lv", 1}}, {{"cfgId", 4}, {"lv", 5}, {"euquipmentIds", "1,2"}}}}});
  EXPECT_TRUE(log.Contains("aaa=========2"));
  // One warning per received record, so the duplicate is logged too although only one entry for id
  // 4 remains. The empty answer before added none.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
  EXPECT_TRUE(log.Contains("leader {"));
  ASSERT_EQ(GameData::AllLeader().size(), 1u);
  // Both records have id 4; level 5 comes later in the list and replaces level 1.
  EXPECT_EQ(GameData::AllLeader().at(4).Lv.Value(), 5);
}

TEST_F(RoutinesTest, TheBattleReportTakesTheTokensOfItsFourKindsAndTheBattleGoldWhenBuilt) {
  Connect();
  auto& battle = MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
  // The gold is 50 when the routine is created and 120 when it starts. The report must carry 120,
  // so the value can't be captured at the call.
  battle.gold(50);
  Msg::Equipment piece;
  piece.set_cfgid(11);
  piece.set_quality(4);
  Msg::MemberSkin skin;
  skin.set_cfgid(6);
  skin.set_token(2);
  auto won = client->IFinishFight(true, 2, 5, "1,3", 0, {piece}, {skin}, {{2, 3}});
  battle.gold(120);  // read when the request is built
  started.push_back(engine::StartRoutine(Await(won)));
  const auto frames = FramesUntil("FinishFightR");
  ASSERT_FALSE(frames.empty());
  const std::string plain = frames.back()["plain"].get<std::string>();
  // The won report of chapter 2, pass 5, chicks 1 and 3, 120 gold, one piece, two skin
  // fragments and three tokens of kind 2.
  EXPECT_EQ(plain.substr(4), "0801100218052203312c3328783a04100b20044204080610025003");

  // Of the kinds 3, 0, 5 and -1 only 3 is sent; the others are dropped without an error. Fields at
  // their default, here win and activeId, don't appear in the text, and the gold is still the 120
  // set above.
  auto tokens = client->IFinishFight(false, 1, 1, "2", 0, {}, {}, {{3, 9}, {0, 1}, {5, 1}, {-1, 1}});
  EXPECT_EQ(OneLine(Sent(tokens, "FinishFightR")), "chapterIndex: 1; chapterLevel: 1; fightChicks: \"2\"; "
                                                   "rewardGold: 120; rewardEquipmentToken3: 9");
}

TEST_F(RoutinesTest, UnlocksAreMarkedBeforeSendingAlsoWithTheLinkDown) {
  // Link down.
  auto first = client->IUnlockSys(15);
  auto second = client->IUnlockSys(15);
  Offline(first);
  Offline(second);
  // The unlock list is appended to without looking for duplicates, so running the routine twice
  // offline leaves 15 in it twice.
  EXPECT_EQ(user().hasUnlockSys, (std::vector<int>{15, 15}));
  auto guide = client->IFininshGuide(3);
  Offline(guide);
  EXPECT_EQ(user().guideIndex, 3);

  // Unlocking a job or an activity changes an existing store entry, so both entries have to be
  // there before the routines run.
  Msg::WorkingInfo job;
  job.set_jobcfgid(2);
  GameData::AllWorkingInfo()[2] = ExWorkingInfo(MyWorkingInfo::Parse(job));
  Msg::ActiveInfo active;
  active.set_activeid(3);
  GameData::AllActiveInfo()[3] = ExActiveInfo(MyActiveInfo::Parse(active));
  auto working = client->IUnlockWorking(2);
  auto activity = client->IUnlockActive(3);
  Offline(working);
  Offline(activity);
  EXPECT_TRUE(GameData::AllWorkingInfo().at(2).IsUnLocked.Value());
  EXPECT_TRUE(GameData::AllActiveInfo().at(3).IsUnLocked.Value());

  // An id missing from the store: nothing marked, a warning, the request still goes out.
  Connect();
  auto missing = client->IUnlockWorking(8);
  EXPECT_EQ(OneLine(Sent(missing, "UnlockJobR")), "jobCfgId: 8");
  EXPECT_EQ(GameData::AllWorkingInfo().count(8), 0u);
  // The count covers the whole test, so the unlocks made with the link down logged no warning of
  // their own.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
  auto twice = client->IUnlockSys(15);
  EXPECT_EQ(OneLine(Sent(twice, "UnlockFightR")), "fightId: 15");
  auto again = client->IUnlockSys(15);
  EXPECT_EQ(OneLine(Sent(again, "UnlockFightR")), "fightId: 15");
  // Two entries from the offline runs and two from the connected ones, all with id 15.
  EXPECT_EQ(user().hasUnlockSys.size(), 4u);
}

TEST_F(RoutinesTest, WithTheLinkDownResultsAreEmptyAndStoresKeepWhatTheyHeld) {
  // One entry in each store makes an unwanted refill visible: a routine that cleared its store
  // without having an answer would bring the size down to 0.
  GameData::AllSkin()[5] = ExSkin();
  GameData::AllLeader()[1] = ExLeader();
  GameData::AllMember()[1] = ExMember();
  GameData::AllEquipment()[9] = ExEquipment();
  Msg::Player me;
  me.set_id(77);
  GameData::MyInfo() = ExPlayer(me);
  StatisticalHelper::StaActiveLv(2);

  auto bind = client->IBind("x", true);
  EXPECT_FALSE(Offline(bind).Result().value);
  auto chapter = client->IReceiveChapterReward();
  // Without an answer the result code is Other, so a caller looking only at the value doesn't take
  // the failure for a success.
  EXPECT_EQ(Offline(chapter).Result().value, Msg::ReceiveChapterRewardA::Other);
  auto adTimes = client->IWatchAdPromotion();
  EXPECT_EQ(Offline(adTimes).Result().value, 0);
  auto order = client->IPreIap("gem_1");
  EXPECT_EQ(Offline(order).Result().value, 0);
  auto skins = client->IAllSkin();
  auto leaders = client->IAllLeader();
  auto members = client->IAllMembers();
  auto equipment = client->IAllEquipment();
  auto quests = client->IGetQuestInfo();
  auto player = client->IGetPlayerInfo();
  Offline(skins);
  Offline(leaders);
  Offline(members);
  Offline(equipment);
  Offline(quests);
  Offline(player);
  EXPECT_EQ(GameData::AllSkin().size(), 1u);
  EXPECT_EQ(GameData::AllLeader().size(), 1u);
  EXPECT_EQ(GameData::AllMember().size(), 1u);
  EXPECT_EQ(GameData::AllEquipment().size(), 1u);
  EXPECT_FALSE(GameData::DailyQuestInfo().has_value());
  EXPECT_FALSE(GameData::QuestRefreshTime().has_value());
  ASSERT_TRUE(GameData::MyInfo().has_value());
  EXPECT_EQ(GameData::MyInfo()->ID.Value(), 77);
  // This line is logged by the captain refill, so its absence shows that the refill was not
  // entered at all.
  EXPECT_FALSE(log.Contains("aaa========="));
}

TEST_F(RoutinesTest, IndexArgumentsComeFromTheUserModelAtTheFirstResumption) {
  Connect();
  auto gift = client->IReceiveHomeGift();
  user().curGiftIndex = 2;
  // These three indexes go out one higher than the model holds them: 2 as 3, 0 as 1 and 9 as 10.
  // The requests are left unanswered, so several routines wait side by side.
  EXPECT_EQ(OneLine(Sent(gift, "ReceiveHomeGiftR")), "idx: 3");
  user().newSignIndex = 0;
  auto sign = client->IReceiveNewSignReward();
  EXPECT_EQ(OneLine(Sent(sign, "ReceiveNewSignRewardR")), "idx: 1");
  user().curRewardLvIndex = 9;
  auto level = client->IReceiveAchievementReward();
  // Id 10 lies within the twelve achievements of the fixture's table; a larger start value here
  // would need more records there.
  EXPECT_EQ(OneLine(Sent(level, "ReceiveAchievementRewardR")), "achCfgId: 10");
  user().curLevelIndex = 4;
  auto chapter = client->IReceiveChapterReward();
  // No one is added here: the level index 4 is sent as 4.
  EXPECT_EQ(OneLine(Sent(chapter, "ReceiveChapterRewardR")), "chapterIndex: 4");
}

TEST_F(RoutinesTest, OnlyActivityOneRaisesTheActivityLevelStatistic) {
  Connect();
  struct Case {
    int id, lv, before, after;
  };
  // With a stored level of 5, activity 1 at level 3 must not lower it, at level 6 it raises it to
  // 6, and activity 2 at level 9 is ignored. The extra activity 4 at level 20 is in each answer
  // and must never count.
  for (const Case& c : {Case{1, 3, 5, 5}, Case{1, 6, 5, 6}, Case{2, 9, 5, 5}}) {
    SCOPED_TRACE(c.id * 100 + c.lv);
    StatisticalHelper::StaActiveLv(c.before);
    auto infos = client->IAllActiveInfos();
    Answer(infos, "AllActiveInfosR", "AllActiveInfosA",
           {{"activeInfos", {{{"activeId", c.id}, {"curLv", c.lv}}, {{"activeId", 4}, {"curLv", 20}}}}});
    EXPECT_EQ(StatisticalHelper::StaActiveLv(), c.after);
    StatisticalHelper::StaActiveLv(-1);  // forget the cache: the stored value reads back
    EXPECT_EQ(StatisticalHelper::StaActiveLv(), c.after);
    EXPECT_EQ(GameData::AllActiveInfo().size(), 2u);
    EXPECT_EQ(GameData::AllActiveInfo().at(c.id).Lv.Value(), c.lv);
  }
}

TEST_F(RoutinesTest, PurchasesPassTheStoreDataOnAndFollowTheAnswersCounters) {
  Connect();
  auto first = client->IBuyIapPromotion(2, "receipt", "sig", 5, "t-1", 0);
  Answer(first, "BuyIapPromotionR", "BuyIapPromotionA",
         {{"rlt", "Success"}, {"totalBuyBpTimes", 4}, {"hasBuyFirstPack", true}, {"hasBuyPromotionPack", true}});
  EXPECT_TRUE(StatisticalHelper::HasBuyFirstPack());
  EXPECT_EQ(StatisticalHelper::TotalBuyBpTimes(), 4);
  // This answer reports an error and leaves out both flags. The flags set by the first answer must
  // survive, while the counters are taken over as sent, even downwards from 4 to 1.
  auto second = client->IBuyIapPromotion(2, "receipt", "sig", 6, "t-2", 0);
  Answer(second, "BuyIapPromotionR", "BuyIapPromotionA",
         {{"rlt", "Err_RepeatOrderErr"}, {"totalBuyBpTimes", 1}, {"totalBuyVipTimes", 2}});
  EXPECT_TRUE(StatisticalHelper::HasBuyFirstPack());
  EXPECT_TRUE(StatisticalHelper::HasBuyPromotionPack());
  EXPECT_EQ(StatisticalHelper::TotalBuyBpTimes(), 1);
  EXPECT_EQ(StatisticalHelper::TotalBuyVipTimes(), 2);
  EXPECT_EQ(second.Result().value.rlt(), Msg::BuyIapPromotionA::Err_RepeatOrderErr);

  auto gem = client->IBuyGem(1, "code", "sig", 8);
  EXPECT_EQ(OneLine(Sent(gem, "BuyGemR")), "orderCode: \"code\"; signature: \"sig\"; payChanId: 1; orderNo: 8");
  Push("BuyGemA", {{"rlt", "Success"}, {"gem", 30}});
  EXPECT_EQ(gem.Result().value.gem(), 30);
  auto none = client->IDecompositionEquipment({});
  // An empty list still sends a request, whose message has no fields and so decodes to an empty
  // text.
  EXPECT_EQ(Sent(none, "DecompositionEquipmentR"), "");
  // Nothing of the store's data reached a log line.
  EXPECT_FALSE(log.Contains("receipt"));
  // A plain substring search, so any log line containing these letters would fail the test,
  // whatever it is about.
  EXPECT_FALSE(log.Contains("sig"));
}

TEST_F(RoutinesTest, QuestAnswersAreStoredWithTheirTimesAndAnEmptyActivityChangesNothing) {
  Connect();
  auto daily = client->IGetQuestInfo();
  Answer(daily, "QuestInfosR", "QuestInfosA", {{"score", 40}, {"refreshTime", 3600}});
  ASSERT_TRUE(GameData::DailyQuestInfo().has_value());
  EXPECT_EQ(GameData::DailyQuestInfo()->score(), 40);
  // The 3600 is a number of seconds from now. The exact comparison needs ServerTime::Now() to give
  // the same value here as when the answer was stored.
  EXPECT_EQ(GameData::QuestRefreshTime(), ServerTime::Now() + std::chrono::hours(1));

  auto active = client->IGetActiveQuestInfo();
  Answer(active, "ActiveQuestInfosR", "ActiveQuestInfosA", {{"cfgId", 2}, {"score", 5}, {"endTime", 60}});
  ASSERT_TRUE(GameData::ActiveQuestInfo().has_value());
  // Computed once and used again at the end, where it shows that the later answer did not move the
  // end time.
  const auto end = ServerTime::Now() + std::chrono::minutes(1);
  EXPECT_EQ(GameData::ActiveQuestEndTime(), end);
  auto empty = client->IGetActiveQuestInfo();
  // No cfgId is sent, which marks an answer without an activity. Its score 9 and end time 5 must
  // both be ignored, so 5 and the one-minute end remain.
  Answer(empty, "ActiveQuestInfosR", "ActiveQuestInfosA", {{"score", 9}, {"endTime", 5}});
  EXPECT_EQ(GameData::ActiveQuestInfo()->score(), 5);
  EXPECT_EQ(GameData::ActiveQuestEndTime(), end);
}

TEST_F(RoutinesTest, ThePlayerInfoReplacesTheProfileAndAnAnswerWithoutARecordKeepsIt) {
  Connect();
  auto info = client->IGetPlayerInfo();
  // The id is larger than 32 bits can hold, so it also checks that the full width is kept. It is
  // written as a string, the form protobuf's JSON mapping uses for 64-bit integers.
  Answer(info, "PlayerInfoR", "PlayerInfoA", {{"info", {{"ID", "9000000001"}, {"Name", "Kit"}, {"Gold", 300}}}});
  ASSERT_TRUE(GameData::MyInfo().has_value());
  EXPECT_EQ(GameData::MyInfo()->Gold.Value(), 300);
  EXPECT_EQ(user().gold, 300);
  EXPECT_EQ(user().playerName, "Kit");
  EXPECT_EQ(GameData::LastPlayerId(), "9000000001");

  auto bare = client->IGetPlayerInfo();
  // The answer arrives, so the routine ends as answered, but it holds no info record. The profile
  // stays as it was and a single warning is logged.
  Answer(bare, "PlayerInfoR", "PlayerInfoA");
  EXPECT_EQ(GameData::MyInfo()->Gold.Value(), 300);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
}

TEST_F(RoutinesTest, BadListsAreTakenAsFarAsTheyGoAndAnotherAnswerTypeIsNotMerged) {
  Connect();
  auto skins = client->IAllSkin();
  Answer(skins, "AllSkinR", "AllSkinA", {{"skins", {{{"cfgId", 3}, {"token", 1}}, {{"cfgId", 3}, {"token", 8}}}}});
  // A repeated id is not an error: the later record replaces the earlier one, so the token is 8
  // and not 1.
  EXPECT_EQ(GameData::AllSkin().at(3).Token.Value(), 8);

  // An unknown result code is kept by number.
  auto working = client->IStartWorking(1);
  Answer(working, "StartWorkingR", "StartWorkingA", {{"rlt", 42}});
  EXPECT_EQ(static_cast<int>(working.Result().value), 42);

  // Another answer type while a request waits is not merged into it.
  auto energy = client->IBuyEnergy();
  Sent(energy, "BuyPowerR");
  Push("BuyGemA", {{"gem", 5}});
  // The wrong answer is only logged. The routine keeps waiting and can still be ended by its own
  // answer type, as the next push shows.
  EXPECT_FALSE(energy.IsFinished());
  EXPECT_TRUE(log.Contains("TheBuyGemA"));
  Push("BuyPowerA", {{"rlt", "Success"}});
  EXPECT_TRUE(energy.Result().answered);
}

TEST_F(RoutinesTest, TheCannedListRunsInFullWithoutAServer) {
  auto mockObject = engine::GameObject::Create("MockMgr");
  mockObject->AddComponent<MockMgr>();
  // The mock manager's instance is checked only after a frame has run, and the routines below need
  // it in place because no connection is opened.
  engine::test::RunFrames(1, 0.0);
  ASSERT_NE(MockMgr::Ins(), nullptr);
  auto player = client->IGetPlayerInfo();
  auto leaders = client->IAllLeader();
  auto members = client->IAllMembers();
  auto jobs = client->IAllWorkingInfos();
  auto skins = client->IAllSkin();
  auto equipment = client->IAllEquipment();
  auto activities = client->IAllActiveInfos();
  auto quests = client->IGetQuestInfo();
  auto activeQuests = client->IGetActiveQuestInfo();
  auto ads = client->IGetAdPromotion();
  auto pass = client->IGetBattlePassInfo();
  // Emptied before the routines start, so whatever these stores hold at the end must have come
  // from the canned answers.
  GameData::AllLeader().clear();
  GameData::AllSkin().clear();
  GameData::DailyQuestInfo().reset();
  GameData::BPInfo().reset();
  // The braced list needs pointers of one single type, so only routines with the same result type
  // can be in it. The battle pass routine has another type and is run on its own below.
  for (auto* r : {&player, &leaders, &members, &jobs, &skins, &equipment, &activities, &quests, &activeQuests, &ads}) {
    started.push_back(engine::StartRoutine(Await(*r)));
    // Checked without running a frame in between: a canned answer has to arrive within the
    // starting step.
    EXPECT_TRUE(r->IsFinished());
    EXPECT_TRUE(r->Result().answered);
  }
  started.push_back(engine::StartRoutine(Await(pass)));
  EXPECT_TRUE(pass.Result().answered);
  EXPECT_FALSE(GameData::AllLeader().empty());
  EXPECT_FALSE(GameData::AllSkin().empty());
  EXPECT_TRUE(GameData::DailyQuestInfo().has_value());
  EXPECT_TRUE(GameData::BPInfo().has_value());
  EXPECT_TRUE(GameData::MyInfo().has_value());
}

}  // namespace
}  // namespace XGame::testing
