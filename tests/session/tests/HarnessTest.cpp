// The session mutation harness over a small wallet game of the test's own: with a fault of each
// kind the harness names it (the message, the member, the mutation and the check), the mended
// game passes, the prescribed exceptions are listed apart, the runs restarted from the session's
// start find what the forked runs find, and a session is saved and read again.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

#include "engine/core/Json.h"
#include "engine/core/Numbers.h"
#include "tests/session/Harness.h"
#include "tests/session/wallet.pb.h"

namespace trevik::session {
namespace {

using Doc = nlohmann::json;

struct Faults {
  bool missingZeroes = false;   // a missing or refused gold sets 0
  bool idWraps = false;         // the hero's id cut to 32 bits
  bool rowsUnlimited = false;   // every row kept
  bool countdownWraps = false;  // the countdown cut to 32 bits and shown below 0
  bool countUnlimited = false;  // a win's count allocates as many coins
  bool lateWrites = false;      // a spin's win goes to the room of its answer's time
  bool refusalEnds = false;     // rows that are no list end the session
  bool crashes = false;         // rows whose first is a number end the process
  bool rowsAtEnd = false;       // every row kept, drawn only when the round ends
};

class WalletGame {
 public:
  explicit WalletGame(Faults f) : f_(f) {}

  std::optional<std::int64_t> gold;
  std::optional<std::int64_t> hero;
  std::vector<std::string> rows;
  std::vector<std::string> drawn;  // rows drawn at the round's end (rowsAtEnd)
  std::string countdown;
  int room = 1;
  std::map<int, std::int64_t> jackpot;
  std::deque<int> asked;  // the rooms of the open spin requests
  bool listening = true;
  bool ended = false;

  void Spin() { asked.push_back(room); }

  Delivery Receive(const Step& step, const std::string& text) {
    if (!listening) return Delivery::NotAsked;
    const std::optional<Doc> doc = engine::ParseJson(text);
    if (step.route == "spin") {
      if (asked.empty()) return Delivery::NotAsked;
      const int in = asked.front();
      asked.pop_front();
      if (doc && doc->is_object()) Win(*doc, in);
      return Delivery::Applied;
    }
    if (!doc || !doc->is_object()) return Delivery::Applied;
    if (step.route == "login") {
      Gold(*doc);
      Hero(*doc, "hero");
    } else if (step.route == "rows") {
      Rows(*doc);
    } else if (step.route == "room") {
      if (auto r = engine::JsonInteger<int>(doc->value("room", Doc()))) room = *r;
    } else if (step.route == "end") {
      ended = true;
      if (f_.rowsAtEnd) drawn = waiting_;
    }
    return Delivery::Applied;
  }

 private:
  void Gold(const Doc& doc) {
    const Doc user = doc.value("user", Doc());
    if (f_.missingZeroes) {
      const Doc g = user.is_object() ? user.value("gold", Doc()) : Doc();
      if (g.is_string()) throw std::runtime_error("gold is text");
      gold = engine::JsonInteger<std::int64_t>(g).value_or(0);
      return;
    }
    if (!user.is_object() || !user.contains("gold") || !user["gold"].is_number_integer()) return;
    if (auto g = engine::JsonInteger<std::int64_t>(user["gold"]); g && *g >= 0) gold = *g;
  }
  void Hero(const Doc& doc, const char* key) {
    const Doc v = doc.value(key, Doc());
    if (!v.is_number()) return;
    const std::optional<std::int64_t> n = engine::JsonInteger<std::int64_t>(v);
    if (!n) return;
    if (f_.idWraps) {
      hero = static_cast<std::int32_t>(*n);
    } else if (*n >= 1 && *n <= 100) {
      hero = *n;
    }
  }
  void Rows(const Doc& doc) {
    const Doc list = doc.value("rows", Doc());
    if (!list.is_array()) {
      if (f_.refusalEnds) listening = false;
    } else {
      if (f_.crashes && !list.empty() && list[0].is_number()) std::abort();
      if (f_.rowsAtEnd) waiting_.assign(list.size(), "");
      engine::RowLimit limit{"rows"};
      const std::size_t keep = f_.rowsUnlimited ? list.size() : limit.of(list.size());
      rows.clear();
      for (std::size_t i = 0; i < keep; ++i) rows.push_back(list[i].is_string() ? list[i].get<std::string>() : "");
    }
    const std::optional<std::int64_t> left = engine::JsonInteger<std::int64_t>(doc.value("left", Doc()));
    if (!left) return;
    if (f_.countdownWraps) {
      countdown = "Wait " + std::to_string(static_cast<std::int32_t>(*left)) + "s";
    } else {
      countdown = "Wait " + std::to_string(std::max<std::int64_t>(*left, 0)) + "s";
    }
  }
  void Win(const Doc& doc, int in) {
    Gold(doc);
    const Doc win = doc.value("win", Doc());
    if (!win.is_object()) return;
    Hero(win, "hero");
    std::int64_t count = engine::JsonInteger<std::int64_t>(win.value("count", Doc())).value_or(0);
    if (f_.countUnlimited) {
      std::vector<std::uint64_t> coins(static_cast<std::size_t>(count), 1);
      count = static_cast<std::int64_t>(coins.size());
    } else {
      engine::RowLimit limit{"coins"};
      count = static_cast<std::int64_t>(limit.of(count));
    }
    if (f_.lateWrites) {
      jackpot[room] += count;
    } else if (in == room) {
      jackpot[in] += count;
    }
  }

  Faults f_;
  std::vector<std::string> waiting_;
};

class WalletAdapter : public Adapter {
 public:
  explicit WalletAdapter(Faults faults) : faults_(faults) {
    probes().Held("gold", [this] { return game_->gold; }, {"user.gold"});
    probes().Number("hero", [this] { return game_->hero; }, {"hero", "win.hero"}, 1, 100);
    probes().List("rows", [this] { return game_->rows.size(); });
    probes().List("drawn", [this] { return game_->drawn.size(); });
    probes().State("jackpot", [this] { return std::to_string(game_->room) + ":" + std::to_string(game_->jackpot[game_->room]); });
    probes().Screen([this] { return std::vector<ScreenText>{{"countdown", game_->countdown}}; });
    probes().Goal([this] { return game_->ended; });
  }
  void Start() override {
    game_ = std::make_unique<WalletGame>(faults_);
    ++starts;
  }
  void Stop() override {
    game_.reset();
    EndThread();
  }
  void Advance(std::int64_t at) override { clock_ = at; }
  Delivery Deliver(const Step& step, const std::string& payload) override {
    if (!threadFrom.empty() && step.route == threadFrom && !thread_) StartThread();
    return game_->Receive(step, payload);
  }
  bool Act(const Step& step) override {
    if (step.route == "spin") game_->Spin();
    return true;
  }
  std::optional<std::vector<std::string>> Replace(Replay& replay, std::size_t held) override {
    if (replay.session().steps[held].route != "spin") return std::nullopt;
    // The spin's room is left: the room push.
    while (replay.next() < replay.session().steps.size()) {
      const std::string route = replay.session().steps[replay.next()].route;
      replay.Step();
      if (route == "room") return std::vector<std::string>{"jackpot"};
    }
    return std::nullopt;
  }

  int starts = 0;
  std::string threadFrom;  // a thread runs beside the session from this route's message to Stop

 private:
  void StartThread() {
    owner_ = ::getpid();
    thread_ = std::make_unique<std::thread>([this] {
      std::unique_lock lock(mutex_);
      stopped_.wait(lock, [this] { return stop_; });
    });
  }
  void EndThread() {
    if (!thread_) return;
    if (::getpid() != owner_) {
      // A forked copy holds no copy of the thread: its handle is left as it is.
      (void)thread_.release();
      return;
    }
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_->join();
    thread_.reset();
    stop_ = false;
  }

  std::unique_ptr<std::thread> thread_;
  pid_t owner_ = 0;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  Faults faults_;
  std::unique_ptr<WalletGame> game_;
  std::int64_t clock_ = 0;
};

Session WalletSession() {
  Recorder r("wallet round");
  r.Json(Kind::Answer, "login", R"({"user":{"gold":100,"name":"ann"},"hero":3})");
  r.Json(Kind::Push, "rows", R"({"rows":["a","b","c"],"left":30})");
  r.Act("spin");
  r.Json(Kind::Answer, "spin", R"({"user":{"gold":90},"win":{"hero":4,"count":2}})");
  r.Json(Kind::Push, "room", R"({"room":2})");
  r.Json(Kind::Push, "end", R"({"done":true})");
  return r.Take();
}

// "step member mutation [check]" of each finding.
std::set<std::string> Names(const std::vector<Finding>& findings) {
  std::set<std::string> out;
  for (const Finding& f : findings) out.insert(std::to_string(f.step) + " " + f.member + " " + f.mutation + " [" + f.check + "]");
  return out;
}

bool OneThread() {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) n += !e.path().empty();
  return n == 1;
}

class SessionHarness : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("TREVIK_SESSION_FORK"); }
};

TEST_F(SessionHarness, TheMendedGamePassesEveryMutationOfEveryMessage) {
  WalletAdapter adapter({});
  const Session session = WalletSession();
  Options options;
  options.toEnd = true;
  const Report report = RunSession(adapter, session, options);
  EXPECT_TRUE(report.Passed()) << report.Text();
  EXPECT_EQ(report.messages, 5u);
  EXPECT_EQ(report.steps, 6u);
  std::size_t mutations = 0;
  for (const Step& s : session.steps) mutations += MutationsOf(s).size();
  // Every mutation and a late delivery of each of the two answers, one of which (the login)
  // has no state to replace.
  EXPECT_EQ(report.mutations, mutations + 2);
  EXPECT_EQ(report.late, 2u);
  EXPECT_EQ(report.unchecked, 1u);
}

// A list that grows from a message only when a later one comes is found by the session's end.
TEST_F(SessionHarness, AListThatALaterMessageGrowsIsFoundByTheSessionsEnd) {
  WalletAdapter adapter({.rowsAtEnd = true});
  Options options;
  options.toEnd = true;
  EXPECT_FALSE(Names(RunSession(adapter, WalletSession(), options).findings).count("1 rows grown to 5000 [list]"));
  options.listsToEnd = true;
  const Report report = RunSession(adapter, WalletSession(), options);
  EXPECT_EQ(Names(report.findings), (std::set<std::string>{"1 rows grown to 5000 [list]"})) << report.Text();
}

TEST_F(SessionHarness, EachFaultIsNamedByItsMessageMemberMutationAndCheck) {
  WalletAdapter adapter({.missingZeroes = true,
                         .idWraps = true,
                         .rowsUnlimited = true,
                         .countdownWraps = true,
                         .lateWrites = true,
                         .refusalEnds = true});
  const Report report = RunSession(adapter, WalletSession());
  const std::set<std::string> found = Names(report.findings);
  for (const char* name : {
           "3 user.gold dropped [held]",             // a missing gold is not 0
           "3 user null [held]",                     // nor a missing user
           "0 user.gold -1 [held]",                  // nor below 0
           "0 user.gold as text [thrown]",           // the game's own read threw
           "3 user.gold null [held]",                // nor a null one
           "0 hero 2^32+2 [number]",                 // read as hero 2
           "3 win.hero int64 max [number]",          // read as hero -1
           "1 rows grown to 5000 [list]",            // every row kept
           "1 left -1 [screen]",                     // "Wait -1s"
           "1 left int32 min [screen]",              // "Wait -2147483648s"
           "1 rows as a record [goes on]",           // a dead end
           "3  late [late]",                         // the win went to the new room
       }) {
    EXPECT_TRUE(found.count(name)) << name << "\n" << report.Text();
  }
  // Each finding says what it saw.
  for (const Finding& f : report.findings) {
    if (f.member == "user.gold" && f.mutation == "dropped" && f.step == 3) {
      EXPECT_EQ(f.Text(),
                "step 3 (answer spin), member user.gold, mutation dropped: [held] gold is 0 (before the message 100, after the "
                "unmutated message 90): a member missing, null or of another type keeps what is held");
    }
    if (f.check == "late") {
      EXPECT_NE(f.what.find("jackpot: \"2:0\" became \"2:2\""), std::string::npos) << f.what;
    }
  }
  // A mutation that leaves the game as it is finds nothing; before the game knows the gold,
  // holding 0 is holding none.
  EXPECT_FALSE(found.count("0 user.name dropped [held]"));
  EXPECT_FALSE(found.count("0 user.gold dropped [held]"));
}

TEST_F(SessionHarness, ACountFromOutsideThatAllocatesWithoutALimitEndsItsRunNamed) {
  if (!OneThread()) GTEST_SKIP() << "forked runs need a process of one thread";
  WalletAdapter adapter({.countUnlimited = true});
  const Report report = RunSession(adapter, WalletSession());
  const std::set<std::string> found = Names(report.findings);
  EXPECT_TRUE(found.count("3 win.count int32 max [frame]")) << report.Text();
  EXPECT_TRUE(found.count("3 win.count 2^32+2 [frame]")) << report.Text();
  bool named = false;
  for (const Finding& f : report.findings)
    named |= f.check == "frame" && f.what.find("asked 17179869176 bytes at once") != std::string::npos;
  EXPECT_TRUE(named) << report.Text();
  // A count that no vector can hold throws instead (its own refusal, out of the game).
  EXPECT_TRUE(found.count("3 win.count -1 [thrown]")) << report.Text();
}

TEST_F(SessionHarness, ACrashEndsOnlyItsForkedRunAndIsNamed) {
  if (!OneThread()) GTEST_SKIP() << "forked runs need a process of one thread";
  WalletAdapter adapter({.crashes = true});
  const Report report = RunSession(adapter, WalletSession());
  EXPECT_TRUE(report.forked);
  const std::set<std::string> found = Names(report.findings);
  EXPECT_TRUE(found.count("1 rows[0] as a number [crash]")) << report.Text();
  EXPECT_EQ(found.size(), 1u) << report.Text();
  EXPECT_NE(report.findings[0].what.find("signal 6"), std::string::npos) << report.findings[0].what;
}

TEST_F(SessionHarness, TheRunsRestartedFromTheStartFindWhatTheForkedRunsFind) {
  const Faults faults{.missingZeroes = true, .idWraps = true, .countdownWraps = true, .lateWrites = true};
  WalletAdapter forked(faults);
  const Report a = RunSession(forked, WalletSession());
  ::setenv("TREVIK_SESSION_FORK", "0", 1);
  WalletAdapter restarted(faults);
  const Report b = RunSession(restarted, WalletSession());
  EXPECT_FALSE(b.forked);
  EXPECT_EQ(Names(a.findings), Names(b.findings));
  EXPECT_EQ(a.mutations, b.mutations);
  EXPECT_FALSE(a.findings.empty());
  // One start for the unmutated session, then one for each run.
  EXPECT_EQ(restarted.starts, static_cast<int>(1 + b.mutations + b.late));
}

// A session that replays other messages only to reach its own mutates the messages it names alone,
// their late deliveries too, and still finds each fault of those.
TEST_F(SessionHarness, OnlyTheMessagesASessionNamesAreMutated) {
  const Faults faults{.missingZeroes = true, .idWraps = true, .rowsUnlimited = true, .countdownWraps = true, .lateWrites = true};
  WalletAdapter adapter(faults);
  const Session session = WalletSession();
  Options options;
  options.mutated = [](const Step& step) { return step.route == "rows"; };
  const Report report = RunSession(adapter, session, options);
  EXPECT_EQ(report.mutations, MutationsOf(session.steps[1]).size());
  EXPECT_EQ(report.late, 0u);
  const std::set<std::string> found = Names(report.findings);
  EXPECT_TRUE(found.count("1 rows grown to 5000 [list]")) << report.Text();
  EXPECT_TRUE(found.count("1 left int32 min [screen]")) << report.Text();
  for (const Finding& f : report.findings) EXPECT_EQ(f.step, 1u) << f.Text();
}

// A game that starts a thread in the middle of its session: the steps that find it running run
// restarted, since a fork beside it would copy what it holds locked, and find what forks find.
TEST_F(SessionHarness, StepsWithAThreadBesideThemRestartTheirRunsAndFindWhatTheForkedRunsFind) {
  if (!OneThread()) GTEST_SKIP() << "forked runs need a process of one thread";
  const Faults faults{.missingZeroes = true, .idWraps = true, .countdownWraps = true, .lateWrites = true};
  WalletAdapter alone(faults);
  const Report a = RunSession(alone, WalletSession());
  WalletAdapter beside(faults);
  beside.threadFrom = "rows";
  const Report b = RunSession(beside, WalletSession());
  EXPECT_TRUE(b.forked);
  // The thread starts with the rows push: the spin, room and end messages after it restart.
  EXPECT_EQ(b.restartedSteps, 3u) << b.Summary();
  EXPECT_NE(b.Summary().find("3 steps' runs restarted"), std::string::npos) << b.Summary();
  EXPECT_EQ(Names(a.findings), Names(b.findings));
  EXPECT_EQ(a.mutations, b.mutations);
  EXPECT_EQ(a.restartedSteps, 0u);
}

TEST_F(SessionHarness, TheSharesOfARunTogetherRunEachMutationOnceAndFindWhatTheWholeRunFinds) {
  const Faults faults{.missingZeroes = true, .idWraps = true, .countdownWraps = true, .lateWrites = true};
  WalletAdapter whole(faults);
  const Report all = RunSession(whole, WalletSession());
  ASSERT_FALSE(all.findings.empty());
  std::set<std::string> found;
  std::size_t mutations = 0, late = 0;
  for (std::size_t shard = 0; shard < 3; ++shard) {
    WalletAdapter adapter(faults);
    Options options;
    options.shard = shard;
    options.shards = 3;
    const Report share = RunSession(adapter, WalletSession(), options);
    EXPECT_GT(share.mutations, 0u) << shard;
    mutations += share.mutations;
    late += share.late;
    for (const std::string& name : Names(share.findings)) found.insert(name);
  }
  EXPECT_EQ(mutations, all.mutations);
  EXPECT_EQ(late, all.late);
  EXPECT_EQ(found, Names(all.findings));
}

TEST_F(SessionHarness, WhatTheGamesRulesPrescribeIsListedApartWithItsReason) {
  WalletAdapter adapter({.missingZeroes = true});
  Options options;
  options.exceptions.push_back({.route = "login", .member = "user*", .check = "held", .reason = "the login's gold, whatever the result"});
  const Report report = RunSession(adapter, WalletSession(), options);
  for (const Finding& f : report.findings) {
    if (f.check == "held") {
      EXPECT_NE(f.route, "login") << f.Text();
    }
  }
  ASSERT_FALSE(report.excepted.empty());
  EXPECT_EQ(report.excepted[0].reason, "the login's gold, whatever the result");
  EXPECT_NE(report.Text().find("the login's gold, whatever the result"), std::string::npos);
  // The spin's answer is not excepted.
  EXPECT_TRUE(Names(report.findings).count("3 user.gold dropped [held]")) << report.Text();
}

// A game that works a level out of the points it is sent (at most 100) and pays a horse a
// second after it is named.
class LaterAdapter : public Adapter {
 public:
  explicit LaterAdapter(bool faulty) : faulty_(faulty) {
    probes().Derived("level", [this] { return level_; }, {"points*"}, 0, 100);
    probes().Number("paid", [this] { return paid_; }, {"pay"}, 1, 6);
  }
  void Start() override { level_ = paid_ = due_ = std::nullopt; }
  void Stop() override {}
  void Advance(std::int64_t at) override {
    now_ = at;
    if (due_ && now_ >= *due_) paid_ = std::exchange(pending_, std::nullopt), due_.reset();
  }
  Delivery Deliver(const Step& step, const std::string& payload) override {
    const std::optional<Doc> doc = engine::ParseJson(payload);
    if (!doc || !doc->is_object()) return Delivery::Applied;
    if (step.route == "points" && doc->value("points", Doc()).is_array()) {
      std::int64_t sum = 0;
      for (const Doc& p : (*doc)["points"]) sum = engine::SaturatingAdd(sum, engine::JsonInteger<std::int64_t>(p).value_or(0));
      if (faulty_ || (sum >= 0 && sum <= 100)) level_ = sum;
    }
    if (step.route == "pay") {
      const std::optional<std::int64_t> n = engine::JsonInteger<std::int64_t>(doc->value("pay", Doc()));
      if (n && faulty_) pending_ = static_cast<std::int32_t>(*n);
      if (n && !faulty_ && *n >= 1 && *n <= 6) pending_ = *n;
      due_ = now_ + 1000;
    }
    return Delivery::Applied;
  }

 private:
  bool faulty_;
  std::int64_t now_ = 0;
  std::optional<std::int64_t> level_, paid_, pending_, due_;
};

TEST_F(SessionHarness, NumbersWorkedOutOrTakenLaterAreCheckedAsWell) {
  Recorder r("later", [n = std::int64_t{0}]() mutable { return n += 1000; });
  r.Json(Kind::Push, "points", R"({"points":[3,4]})");
  r.Json(Kind::Push, "pay", R"({"pay":3})");
  r.Json(Kind::Push, "tick", R"({"tick":1})");
  const Session session = r.Take();
  LaterAdapter faulty(true), mended(false);
  const Report bad = RunSession(faulty, session);
  const std::set<std::string> found = Names(bad.findings);
  EXPECT_TRUE(found.count("0 points[0] int32 max [number]")) << bad.Text();  // a level past its range
  EXPECT_FALSE(found.count("0 points[0] 0 [number]")) << bad.Text();         // another level in range is fine
  EXPECT_TRUE(found.count("1 pay 2^32+2 [number]")) << bad.Text();           // horse 2 paid a second later
  const Report good = RunSession(mended, session);
  EXPECT_TRUE(good.Passed()) << good.Text();
}

// A game that polls for its phase (1 to 3), refuses a poll answer of another phase and asks
// for its task once the phase is 3; the player's way out is the next poll.
class PollAdapter : public Adapter {
 public:
  explicit PollAdapter(bool faulty) : faulty_(faulty) { probes().Number("phase", [this] { return phase_; }, {"phase"}, 1, 3); }
  void Start() override {
    phase_ = std::nullopt;
    polls_ = 1;
    task_ = false;
  }
  void Stop() override {}
  void Advance(std::int64_t) override {}
  Delivery Deliver(const Step& step, const std::string& payload) override {
    if (step.route == "task") return std::exchange(task_, false) ? Delivery::Applied : Delivery::NotAsked;
    if (polls_ == 0) return Delivery::NotAsked;
    --polls_;
    const std::optional<Doc> doc = engine::ParseJson(payload);
    const std::optional<std::int64_t> n =
        doc && doc->is_object() ? engine::JsonInteger<std::int64_t>(doc->value("phase", Doc())) : std::nullopt;
    if (n && (faulty_ || (*n >= 1 && *n <= 3))) {
      if (*n == 3 && phase_ != 3) task_ = true;
      phase_ = *n;
    }
    if (phase_ != 3) polls_ = 1;
    return Delivery::Applied;
  }
  void Recover() override { polls_ = 1; }

 private:
  bool faulty_;
  std::optional<std::int64_t> phase_;
  int polls_ = 1;
  bool task_ = false;
};

TEST_F(SessionHarness, ARefusedAnswerAskedAgainBringsItsOwnValue) {
  Recorder r("polls", [n = std::int64_t{0}]() mutable { return n += 1000; });
  r.Json(Kind::Answer, "poll", R"({"phase":1})");
  r.Json(Kind::Answer, "poll", R"({"phase":2})");
  r.Json(Kind::Answer, "poll", R"({"phase":3})");
  r.Json(Kind::Answer, "task", R"({"done":false})");
  const Session session = r.Take();
  PollAdapter faulty(true), mended(false);
  const Report bad = RunSession(faulty, session);
  EXPECT_TRUE(Names(bad.findings).count("2 phase int32 max [number]")) << bad.Text();
  // The poll of phase 3 refused, then asked again: its own phase 3 is no finding.
  const Report good = RunSession(mended, session);
  EXPECT_TRUE(good.Passed()) << good.Text();
}

TEST(SessionScreen, NumbersNoMessageCanMeanAreNamed) {
  struct Case {
    const char* text;
    std::vector<std::string> faults;
  };
  for (const Case& c : {
           Case{"Wait 30s", {}},
           Case{"Wait -2147483648s", {"a negative number where the session shows none", "the wrapped limit 2147483648"}},
           Case{"--9223372036854775808",
                {"a doubled minus", "a negative number where the session shows none", "the wrapped limit 9223372036854775808"}},
           Case{"4,294,967,295 coins", {"the wrapped limit 4294967295"}},
           Case{"x-3", {}},
           Case{"2024-05-01", {}},
           Case{"NaN", {"\"nan\""}},
           Case{"Infinity", {"\"inf\""}},
           Case{"information", {}},
       }) {
    EXPECT_EQ(ScreenFaults({"where", c.text}), c.faults) << c.text;
  }
  EXPECT_TRUE(ScreenFaults({"where", "-5"}, true).empty());
}

TEST_F(SessionHarness, ASessionIsSavedAndReadAgainWithItsProtobufMessages) {
  Session session = WalletSession();
  test::Wallet w;
  w.set_gold(5);
  session.steps.push_back({.kind = Kind::Push, .route = "wallet", .payload = w.SerializeAsString(), .format = Format::Protobuf,
                           .type = test::Wallet::descriptor(), .at = 42});
  const auto path = std::filesystem::temp_directory_path() / ("trevik-session-" + std::to_string(::getpid()) + ".jsonl");
  session.Save(path);
  const Session again = Session::Load(path);
  std::filesystem::remove(path);
  EXPECT_EQ(again.name, session.name);
  ASSERT_EQ(again.steps.size(), session.steps.size());
  for (std::size_t i = 0; i < session.steps.size(); ++i) {
    EXPECT_EQ(again.steps[i].kind, session.steps[i].kind) << i;
    EXPECT_EQ(again.steps[i].route, session.steps[i].route) << i;
    EXPECT_EQ(again.steps[i].payload, session.steps[i].payload) << i;
    EXPECT_EQ(again.steps[i].type, session.steps[i].type) << i;
  }
  EXPECT_EQ(again.steps.back().at, 42);
  EXPECT_EQ(again.NameOf(6), "step 6 (push wallet)");
}

}  // namespace
}  // namespace trevik::session
