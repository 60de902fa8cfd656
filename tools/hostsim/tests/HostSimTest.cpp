// The simulator's parts on their own: command lines, answers, load counting, rounds, the
// verdict, output, and the stand-in host libraries' hand-over of calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/fakehost/FakeHost.h"
#include "tools/hostsim/AvatarMessages.h"
#include "tools/hostsim/CommandScript.h"
#include "tools/hostsim/Console.h"
#include "tools/hostsim/ContentServer.h"
#include "tools/hostsim/GameCenterAnswers.h"
#include "tools/hostsim/HostSimulator.h"
#include "tools/hostsim/LoadTracker.h"
#include "tools/hostsim/RepeatedCalls.h"
#include "tools/hostsim/RoundTracker.h"

extern "C" {
// Declared by hand because the tests call these exports directly. C linkage leaves parameter types
// out of the symbol, so a declaration that differs from the definition would still link and then
// pass wrong arguments: change both together.
void NativeProtocol(const char* method, const char* callback, const char* parameters);
void GameLoadProgress(float progress);
void OnAvatarItemUsed(const char* itemKey, int succeeded);
}

using namespace hostsim;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// ---- command lines -------------------------------------------------------------------------

TEST(CommandLine, WordsFollowTheQuotingRules) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"  send  NativeBridge\tSetQualityLevel 2 ", {"send", "NativeBridge", "SetQualityLevel", "2"}},
      {R"(send NativeBridge LoadGame '{"gameName": "a b", "x": "#1"}')",
       {"send", "NativeBridge", "LoadGame", R"({"gameName": "a b", "x": "#1"})"}},
      {R"(send o m "say \"hi\" \\ \n")", {"send", "o", "m", R"(say "hi" \ \n)"}},
      {"send o m ''", {"send", "o", "m", ""}},
      {"send o m a'b c'd", {"send", "o", "m", "ab cd"}},
      {"wait 1 # one second", {"wait", "1"}},
      {"send o m a#b", {"send", "o", "m", "a#b"}},
      {"# a comment", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitWords(c.line), c.words) << c.line;
  // A quote left open is an error; the words read so far are not handed back as if the line were
  // complete.
  EXPECT_THROW(SplitWords("send o m '{\"a\": 1}"), ScriptError);
}

TEST(CommandLine, CommandsTakeTheirArguments) {
  // Arguments are counted from the word after the command name, so args[3] is the version. It
  // stays text, while the two trailing integers are converted, and -1 is a valid value there.
  auto cmd = ParseCommand("load-versioned-game shooter http://h/c.json Entry 1.2.0 5.0 3 -1");
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->kind, CommandKind::LoadVersionedGame);
  EXPECT_EQ(cmd->args[3], "1.2.0");
  EXPECT_EQ(cmd->device, 3);
  EXPECT_EQ(cmd->feature, -1);

  // The limit is optional for the waiting commands. Leaving it out gives the shared default rather
  // than no limit.
  cmd = ParseCommand("wait-for GameLoadCompleted");
  EXPECT_EQ(cmd->seconds, kDefaultWaitForLimit);
  cmd = ParseCommand("wait-for SceneUnloaded 2.5");
  EXPECT_EQ(cmd->seconds, 2.5);
  // wait-call is a second spelling of wait-for: it yields the same kind, so code that runs
  // commands needs no case of its own for it.
  cmd = ParseCommand("wait-call SceneUnloaded 4");
  EXPECT_EQ(cmd->kind, CommandKind::WaitFor);
  EXPECT_EQ(cmd->args[0], "SceneUnloaded");
  EXPECT_EQ(cmd->seconds, 4);
  cmd = ParseCommand("wait-log 无敌了");
  EXPECT_EQ(cmd->kind, CommandKind::WaitLog);
  EXPECT_EQ(cmd->args[0], "无敌了");
  EXPECT_EQ(cmd->seconds, kDefaultWaitForLimit);
  // The text to wait for is required, and a limit of 0 is refused. Plain wait differs: "wait 0"
  // below is accepted.
  EXPECT_THROW(ParseCommand("wait-log"), ScriptError);
  EXPECT_THROW(ParseCommand("wait-log text 0"), ScriptError);
  // The blanks around the command are there for the check on text, which holds the line trimmed.
  cmd = ParseCommand("  wait 0  ");
  EXPECT_EQ(cmd->seconds, 0);
  EXPECT_EQ(cmd->text, "wait 0");
  cmd = ParseCommand("wait-for-round payout 12");
  EXPECT_EQ(cmd->kind, CommandKind::WaitForRound);
  EXPECT_EQ(cmd->step, RoundStep::Payout);
  EXPECT_EQ(cmd->seconds, 12);
  cmd = ParseCommand("wait-for-round betting");
  EXPECT_EQ(cmd->step, RoundStep::Betting);
  EXPECT_EQ(cmd->seconds, kDefaultWaitForLimit);
  // 1210.5 has an exact binary form, so comparing the float with == is sound. A value such as 0.1
  // would need care about float against double.
  cmd = ParseCommand("tap 540 1210.5");
  EXPECT_EQ(cmd->kind, CommandKind::Tap);
  EXPECT_EQ(cmd->x, 540.0f);
  EXPECT_EQ(cmd->y, 1210.5f);
  // A line holding only a comment gives an empty result, not an error. Callers therefore have to
  // test the result before using it.
  EXPECT_FALSE(ParseCommand("   # nothing"));
}

TEST(CommandLine, TouchCommandsExpandToTouchSteps) {
  using Steps = std::vector<TouchStep>;
  // Each touch is finger id, phase, x and y. One step is the list of touches sent together, and a
  // command holds a list of steps, hence the nested braces. Ids may be negative.
  auto cmd = ParseCommand("touch -3 1 540 960.5");
  EXPECT_EQ(cmd->kind, CommandKind::Touch);
  EXPECT_EQ(cmd->touches, (Steps{{{-3, 1, 540, 960.5f}}}));
  // Two fingers 100 apart grow to 160 in two steps, then lift.
  cmd = ParseCommand("pinch 500 900 100 160 2");
  // The fingers sit on a horizontal line, half the distance to each side of the centre: 500 ± 50
  // gives 450 and 550. The distance grows by (160 - 100) / 2 = 30 a step, so ± 65 and then ± 80.
  // Phase 0 opens, phase 1 moves, and phase 2 lifts at the last position, so 2 movement steps make
  // 4 touch steps.
  EXPECT_EQ(cmd->kind, CommandKind::Pinch);
  EXPECT_EQ(cmd->touches, (Steps{{{0, 0, 450, 900}, {1, 0, 550, 900}},
                                 {{0, 1, 435, 900}, {1, 1, 565, 900}},
                                 {{0, 1, 420, 900}, {1, 1, 580, 900}},
                                 {{0, 2, 420, 900}, {1, 2, 580, 900}}}));
  cmd = ParseCommand("drag 100 200 -50 30 1");
  // DX and DY are the whole movement, not an amount per step: 100 - 50 = 50 and 200 + 30 = 230 are
  // reached in the single move. The lift repeats that position.
  EXPECT_EQ(cmd->touches, (Steps{{{0, 0, 100, 200}}, {{0, 1, 50, 230}}, {{0, 2, 50, 230}}}));
  // Three fingers side by side, 40 pixels apart.
  cmd = ParseCommand("drag 100 200 10 0 1 3");
  // X is the middle of the row of fingers, not the first one: 100 - 40, 100 and 100 + 40. All of
  // them move by the same 10 pixels, and without the last argument there is one finger.
  EXPECT_EQ(cmd->touches, (Steps{{{0, 0, 60, 200}, {1, 0, 100, 200}, {2, 0, 140, 200}},
                                 {{0, 1, 70, 200}, {1, 1, 110, 200}, {2, 1, 150, 200}},
                                 {{0, 2, 70, 200}, {1, 2, 110, 200}, {2, 2, 150, 200}}}));
}

TEST(CommandLine, FaultsAreNamed) {
  // Messages are compared as substrings, so a row may give only the part that matters, such as the
  // count without the usage text. Most rows keep the command's name in front, because a script's
  // author needs to see which command was at fault.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"load", "unknown command \"load\""},
      {"load-game demo http://h/c.json", "load-game: 2 argument(s) given; usage: load-game NAME CATALOG_URL"},
      {"unload now", "unload: 1 argument(s) given"},
      {"send NativeBridge", "usage: send OBJECT METHOD [ARGUMENT]"},
      {"wait -1", "wait: \"-1\" is not a number of seconds"},
      {"wait soon", "wait: \"soon\" is not a number of seconds"},
      {"wait-for SceneUnloaded 0", "wait-for: \"0\" is not a number of seconds above 0"},
      {"load-versioned-game g u s 1 2 three", "\"three\" is not an integer"},
      {"tap 10", "tap: 1 argument(s) given; usage: tap X Y"},
      {"tap 10 -3", "tap: \"-3\" is not a screen coordinate in pixels"},
      {"wait-for-round", "wait-for-round: 0 argument(s) given"},
      {"wait-for-round win", "wait-for-round: \"win\" is no step of a round"},
      {"wait-for-round reveal 0", "wait-for-round: \"0\" is not a number of seconds above 0"},
      {"touch 1 3 10 10", "touch: \"3\" is not a touch phase: 0, 1 or 2 (touch ID PHASE X Y)"},
      {"touch one 0 10 10", "touch: \"one\" is not an integer"},
      {"pinch 10 10 100 -5 2", "pinch: \"-5\" is not a distance in pixels"},
      {"pinch 10 10 100 150 0", "pinch: \"0\" is not a number of steps"},
      {"drag 10 10 5 x 2", "drag: \"x\" is not a movement in pixels"},
      {"drag 10 10 5 5 2 11", "drag: \"11\" is not a number of fingers"},
      {"drag 10 10 5 5", "drag: 4 argument(s) given; usage: drag X Y DX DY STEPS [FINGERS]"},
  };
  // EXPECT_THROW can't look at the message, hence the try block. ADD_FAILURE is what catches a
  // faulty line that parses without complaint; without it such a row would pass unnoticed.
  for (const auto& c : cases) {
    try {
      ParseCommand(c.line);
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const ScriptError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.line;
    }
  }
}

TEST(CommandLine, AScriptNamesTheLineOfAFault) {
  auto script = ParseScript("# demo\nwait-for TrevikInitializeComplete\n\nunload\r\n", "demo.hostsim");
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[0].where, "demo.hostsim:2");
  EXPECT_EQ(script[1].kind, CommandKind::Unload);
  EXPECT_EQ(script[1].where, "demo.hostsim:4");
  try {
    // The place is put in front of the command's own message, giving "s:3: wait: ...". The first
    // line is fine, yet the fault throws and no partial script comes back.
    ParseScript("unload\n\nwait later\n", "s");
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    EXPECT_THAT(e.what(), HasSubstr("s:3: wait:"));
  }
}

// ---- game-center answers ---------------------------------------------------------------------

TEST(Answers, StringsAreSentAsTheyStandOtherValuesAsJson) {
  // The getCode value is a JSON string that itself contains JSON. It must come out with one layer
  // of escaping removed and no outer quotes, whereas an object is written out again in compact
  // form, without the spaces of the source.
  auto answers = GameCenterAnswers::Parse(
      R"({"getCode": "{\"code\": \"x\"}", "getGameConfigs": {"env": "dev", "lang": "en"}, "count": 3, "plain": "ok"})");
  EXPECT_EQ(answers.Find("getCode"), R"({"code": "x"})");
  EXPECT_EQ(answers.Find("getGameConfigs"), R"({"env":"dev","lang":"en"})");
  EXPECT_EQ(answers.Find("count"), "3");
  EXPECT_EQ(answers.Find("plain"), "ok");
  // A method with no answer gives nullopt, which a caller can tell apart from an answer that is an
  // empty string.
  EXPECT_EQ(answers.Find("openWallet"), std::nullopt);
  // The top level has to be an object, since answers are looked up by method name. Cut-off JSON
  // and an unreadable file throw as well, so a bad answers file never passes for one with no
  // answers.
  EXPECT_THROW(GameCenterAnswers::Parse(R"(["getCode"])"), std::runtime_error);
  EXPECT_THROW(GameCenterAnswers::Parse(R"({"getCode": )"), std::runtime_error);
  EXPECT_THROW(GameCenterAnswers::Load("/nonexistent/answers.json"), std::runtime_error);
}

// ---- load counting ---------------------------------------------------------------------------

TEST(Loads, ALaterRequestSupersedesAWaitingLoad) {
  LoadTracker t;
  // Ask returns the load it pushes out. Nothing was waiting yet, so the first call returns none;
  // the second returns "a".
  EXPECT_FALSE(t.Ask(Load{LoadKind::Game, "a", "a"}));
  auto dropped = t.Ask(std::nullopt);  // an unload
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->label, "a");
  EXPECT_FALSE(t.Outcome(LoadKind::Game, true));  // nothing waits any more
  EXPECT_EQ(t.superseded(), 1);
  // A superseded load counts against completion even though it did not fail and nothing is waiting
  // any more.
  EXPECT_FALSE(t.AllCompleted());
}

TEST(Loads, AnOutcomeEndsTheWaitingLoadOfItsKindOnly) {
  LoadTracker t;
  t.Ask(Load{LoadKind::AvatarScene, "s", "s"});
  // An outcome of another kind leaves the tracker untouched: the failure is not counted and the
  // avatar scene goes on waiting for its own.
  EXPECT_FALSE(t.Outcome(LoadKind::Game, false));
  EXPECT_EQ(t.failed(), 0);
  auto ended = t.Outcome(LoadKind::AvatarScene, true);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->label, "s");
  EXPECT_TRUE(t.AllCompleted());

  t.Ask(Load{LoadKind::Game, "g", "g"});
  EXPECT_FALSE(t.AllCompleted());  // still waiting
  // One failure is enough to keep AllCompleted false, although the first of the two loads asked
  // for did complete.
  t.Outcome(LoadKind::Game, false);
  EXPECT_EQ(t.failed(), 1);
  EXPECT_EQ(t.asked(), 2);
  EXPECT_FALSE(t.AllCompleted());
}

// ---- rounds ----------------------------------------------------------------------------------

std::string Event(int round, const std::string& event, const std::string& fields = "", const char* game = "dice") {
  // Builds one feed line, using the game's id as its title too. The fields are pasted in as ready
  // JSON members after a comma, so they must be valid JSON without braces. Event(1, "betting")
  // gives {"game": "dice", "title": "dice", "round": 1, "event": "betting"}.
  return std::string(R"({"game": ")") + game + R"(", "title": ")" + game + R"(", "round": )" + std::to_string(round) +
         R"(, "event": ")" + event + "\"" + (fields.empty() ? "" : ", " + fields) + "}";
}
// The balances fit together: 100000 less the stake of 100 is 99900, and a payout of 200 makes
// 100100. The tracker prints them as given.
const std::string kAccepted = R"("accepted": true, "bets": "100 on area 1", "balance": 99900)";
const std::string kRefused = R"("accepted": false, "reason": "betting is closed")";
const std::string kPaid = R"("staked": 100, "paid": 200, "balance": 100100)";

TEST(Rounds, ARoundIsPlayedOnlyWithAnAcceptedBetAndItsPayout) {
  // A bet and a payout belong together only if both game and round number match. A second payout
  // for the same round adds nothing, as the doubled round 1 payout shows. Titles are listed in the
  // order of the payouts, not of the bets: dice bets first in the last row, but roulette is paid
  // first.
  struct Case {
    const char* what;
    std::vector<std::string> feed;
    std::vector<std::string> played;
  } cases[] = {
      {"bet accepted, paid out",
       {Event(0, "betting"), Event(0, "bet", kAccepted), Event(0, "reveal"), Event(0, "payout", kPaid)},
       {"dice"}},
      {"bet refused", {Event(0, "betting"), Event(0, "bet", kRefused), Event(0, "reveal"), Event(0, "payout", kPaid)}, {}},
      {"no bet", {Event(0, "betting"), Event(0, "reveal"), Event(0, "payout", kPaid)}, {}},
      {"no payout: the next round began", {Event(0, "bet", kAccepted), Event(0, "reveal"), Event(1, "betting")}, {}},
      {"the payout of another round", {Event(0, "bet", kAccepted), Event(1, "payout", kPaid)}, {}},
      {"the same round of another game", {Event(0, "bet", kAccepted, "dice"), Event(0, "payout", kPaid, "roulette")}, {}},
      {"refused, then the next round accepted",
       {Event(0, "bet", kRefused), Event(0, "payout", kPaid), Event(1, "bet", kAccepted), Event(1, "payout", kPaid),
        Event(1, "payout", kPaid)},
       {"dice"}},
      {"two games", {Event(4, "bet", kAccepted, "dice"), Event(2, "bet", kAccepted, "roulette"),
                     Event(2, "payout", kPaid, "roulette"), Event(4, "payout", kPaid, "dice")}, {"roulette", "dice"}},
  };
  for (const auto& c : cases) {
    RoundTracker rounds;
    // Every line here is a well-formed event, so Take has to return text for each, including those
    // that don't count towards a round played.
    for (const auto& line : c.feed) EXPECT_TRUE(rounds.Take(line)) << c.what << ": " << line;
    EXPECT_EQ(rounds.playedTitles(), c.played) << c.what;
    EXPECT_EQ(rounds.played(), static_cast<int>(c.played.size())) << c.what;
  }
}

TEST(Rounds, EachEventIsOneLineForTheHost) {
  RoundTracker rounds;
  // Lines that are no event are skipped without an error: JSON of another shape, text that isn't
  // JSON, and an event whose round has the wrong type.
  EXPECT_EQ(rounds.Take(R"({"http": 41234})"), std::nullopt);  // the server's ports
  EXPECT_EQ(rounds.Take("fama_server: not JSON"), std::nullopt);
  EXPECT_EQ(rounds.Take(R"({"event": "bet", "round": "one"})"), std::nullopt);
  // The host's line uses the title, not the game's id, and rounds the seconds to one decimal: 2.94
  // becomes 2.9.
  EXPECT_EQ(rounds.Take(R"({"game": "teenpatti", "title": "teen patti", "round": 3, "event": "betting", "seconds": 2.94})"),
            "teen patti round 3: bet phase (2.9 s left)");
  EXPECT_EQ(rounds.Take(Event(3, "bet", kAccepted)), "dice round 3: bet placed: 100 on area 1 (balance 99900)");
  EXPECT_EQ(rounds.Take(Event(3, "bet", kRefused)), "dice round 3: bet refused: betting is closed");
  // In the raw string \n is two characters, which JSON decoding turns into a real newline. Take
  // has to escape it again, or one event would spread over two output lines.
  EXPECT_EQ(rounds.Take(Event(3, "reveal", R"("result": "dice 1 2 5; winning areas 1\n")")),
            "dice round 3: reveal: dice 1 2 5; winning areas 1\\n");  // one line
  // Round 3 had an accepted bet and then a refused one. The refusal does not undo the accepted
  // bet, so this payout carries no note, unlike the one for round 4.
  EXPECT_EQ(rounds.Take(Event(3, "payout", kPaid)), "dice round 3: payout: staked 100, paid 200 (balance 100100)");
  EXPECT_EQ(rounds.Take(Event(4, "payout", kPaid)),
            "dice round 4: payout: staked 100, paid 200 (balance 100100) (no bet of the viewer: not a round played)");
}

TEST(Rounds, WaitsFollowTheViewersBet) {
  RoundTracker rounds;
  EXPECT_EQ(rounds.Check(RoundStep::Betting).state, RoundCheck::Pending);
  EXPECT_EQ(rounds.Check(RoundStep::Payout).state, RoundCheck::Pending);  // nothing told yet
  rounds.Take(Event(0, "betting"));
  EXPECT_EQ(rounds.Check(RoundStep::Betting).state, RoundCheck::Done);
  EXPECT_EQ(rounds.Check(RoundStep::Bet).state, RoundCheck::Pending);

  rounds.Take(Event(0, "bet", kRefused));
  // Reading the refusal uses it up. The next check of the same step is pending again, so a script
  // can wait for another bet without failing on the old answer.
  RoundCheck refused = rounds.Check(RoundStep::Bet);
  EXPECT_EQ(refused.state, RoundCheck::Failed);
  EXPECT_EQ(refused.why, "the bet was refused (betting is closed)");
  EXPECT_EQ(rounds.Check(RoundStep::Bet).state, RoundCheck::Pending);  // that answer was waited for

  // Once the reveal has come, the betting phase of round 0 is over, and a wait for betting means
  // the next round's.
  rounds.Take(Event(0, "reveal"));
  EXPECT_EQ(rounds.Check(RoundStep::Betting).state, RoundCheck::Pending);
  rounds.Take(Event(1, "betting"));
  rounds.Take(Event(1, "bet", kAccepted));
  EXPECT_EQ(rounds.Check(RoundStep::Bet).state, RoundCheck::Done);
  EXPECT_EQ(rounds.Check(RoundStep::Reveal).state, RoundCheck::Pending);  // round 1's, not round 0's
  rounds.Take(Event(1, "reveal"));
  EXPECT_EQ(rounds.Check(RoundStep::Reveal).state, RoundCheck::Done);
  EXPECT_EQ(rounds.Check(RoundStep::Payout).state, RoundCheck::Pending);

  // A new round's betting is what proves that round 1 can't be paid any more. The wait then fails
  // at once with the reason, instead of running until its time limit.
  rounds.Take(Event(2, "betting"));  // round 1 went by without a payout the game asked for
  RoundCheck missed = rounds.Check(RoundStep::Payout);
  EXPECT_EQ(missed.state, RoundCheck::Failed);
  EXPECT_EQ(missed.why, "round 1 went by without its payout");
  EXPECT_EQ(rounds.played(), 0);
}

TEST(Rounds, TheFeedGivesWholeLinesAsTheFileGrows) {
  // The process id keeps test processes running at the same time off each other's file. Removing a
  // leftover of that name matters because the first Poll must find no file.
  std::string path = (std::filesystem::temp_directory_path() / ("hostsim-feed-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(path);
  LineFeed feed(path);
  EXPECT_TRUE(feed.Poll().empty());  // not there yet
  std::ofstream out(path);
  // The flush is needed because the feed opens the file by its path and can't see text still held
  // in this stream's buffer. The unfinished {"eve is held back until the next write supplies the
  // rest and its newline.
  out << "{\"http\": 1}\n{\"eve" << std::flush;
  EXPECT_THAT(feed.Poll(), ElementsAre("{\"http\": 1}"));
  out << "nt\": 1}\nsecond\n" << std::flush;
  EXPECT_THAT(feed.Poll(), ElementsAre("{\"event\": 1}", "second"));
  EXPECT_TRUE(feed.Poll().empty());
  std::filesystem::remove(path);
}

// ---- the verdict --------------------------------------------------------------------------------

TEST(Verdict, OkCountsTheLoadsAndTheRoundsFailedNamesWhy) {
  // A null list means rounds were not part of the run, and the verdict doesn't mention them; an
  // empty list reports 0 rounds played. Repeated titles count each time but are named once, in
  // order of first appearance: three rounds, two names. Any fault replaces the counts altogether.
  std::vector<std::string> none, one{"dice"}, three{"teen patti", "dice", "teen patti"};
  EXPECT_EQ(Verdict({}, 1, nullptr), "OK: 1 load completed");
  EXPECT_EQ(Verdict({}, 0, &none), "OK: 0 loads completed, 0 rounds played");
  EXPECT_EQ(Verdict({}, 1, &one), "OK: 1 load completed, 1 round played (dice)");
  EXPECT_EQ(Verdict({}, 2, &three), "OK: 2 loads completed, 3 rounds played (teen patti, dice)");
  EXPECT_EQ(Verdict({"roulette: no reveal within 30 s"}, 1, &one), "FAILED: roulette: no reveal within 30 s");
  EXPECT_EQ(Verdict({"a: the load failed", "stopped by signal 15"}, 0, nullptr),
            "FAILED: a: the load failed; stopped by signal 15");
}

// ---- output -----------------------------------------------------------------------------------

std::string Written(std::FILE* f) {
  // C requires a flush or a reposition between writing and reading the same stream. The stream is
  // closed at the end, which also deletes a tmpfile, so a test must call this once per stream and
  // after the console's last output.
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

TEST(Output, PlainLinesWithoutATerminal) {
  std::FILE* f = std::tmpfile();
  Console console(f, false);
  // Without a terminal a progress line is printed only when the whole percentage changes, so the
  // repeated 100 % adds none. Sizes use decimal units: 1234 is 1.2 kB and 2500000 is 2.5 MB.
  console.ShowProgress("game \"demo\"", 0, 0);
  console.ShowProgress("game \"demo\"", 0.0001, 0);  // still 0 %: no line
  console.ShowProgress("game \"demo\"", 0.5, 1234);
  console.Line("log: ", "first\nsecond");
  console.ShowProgress("game \"demo\"", 1, 2'500'000);
  console.ShowProgress("game \"demo\"", 1, 2'500'000);
  console.EndLoad("game \"demo\"", "completed in 0.2 s");
  // EndLoad has to forget the last percentage, or this 100 % would be taken for a repeat and
  // dropped. Leaving out the byte count prints no size, while passing 0 prints "0 bytes".
  console.ShowProgress("game \"demo\"", 1);  // the next load of the same name
  EXPECT_EQ(Written(f), "load: game \"demo\" 0%, 0 bytes\nload: game \"demo\" 50%, 1.2 kB\nlog: first\nlog: second\n"
                        "load: game \"demo\" 100%, 2.5 MB\nload: game \"demo\" completed in 0.2 s\n"
                        "load: game \"demo\" 100%\n");
}

TEST(Output, OnATerminalTheBarStaysBelowTheLines) {
  std::FILE* f = std::tmpfile();
  Console console(f, true);
  console.ShowProgress("game \"demo\"", 0);
  console.ShowProgress("game \"demo\"", 0.5, 999);
  console.Line("host: ", "OnLogPrint(x)");
  console.ShowProgress("game \"demo\"", 1.7);  // shown as full
  console.EndLoad("game \"demo\"", "completed");
  console.Line("> ", "unload");
  // Return to column 0 and erase to the end of the line: this is how a bar is replaced in place.
  // The first bar has nothing to erase. An ordinary line erases the bar, prints itself and draws
  // the bar again below. After EndLoad no bar is left, so "> unload" comes without it.
  const std::string clear = "\r\x1b[K";
  // The bar has 30 cells, so one half fills 15 of them. The percentage is padded to three digits,
  // which keeps the text behind it from shifting as the number grows.
  std::string half = "load: game \"demo\" [" + std::string(15, '#') + std::string(15, '-') + "]  50%, 999 bytes";
  std::string full = "load: game \"demo\" [" + std::string(30, '#') + "] 100%";
  EXPECT_EQ(Written(f), Console::Bar("game \"demo\"", 0) + clear + half + clear + "host: OnLogPrint(x)\n" + half +
                            clear + full + clear + full + " completed\n" + "> unload\n");
}

TEST(Output, ACallThatRepeatsFrameAfterFrameShowsInItsFirstFrameOnlyAndIsCounted) {
  RepeatedCalls repeated;
  struct Call {
    const char* name;
    const char* call;
    uint64_t frame;
    bool shown;
  };
  // A call is hidden if the same text came in the frame before, whether or not that one was shown.
  // Slot 1 is shown in frame 1 and hidden in 2 and 3; frame 4 has none, so frame 5 shows it again
  // and 6 hides it.
  const Call calls[] = {
      {"GetHostAvatarLiveInfo", "(0)", 1, true},  {"GetHostAvatarLiveInfo", "(1)", 1, true},  // each slot
      {"OnAvatarItemUsed", "(hair|1)", 1, true},  {"GetHostAvatarLiveInfo", "(0)", 2, false},  // the next
      {"GetHostAvatarLiveInfo", "(1)", 2, false}, {"GetHostAvatarLiveInfo", "(0)", 3, false},  // frames: counted
      {"OnAvatarItemUsed", "(top|1)", 2, true},    // another call of the export, in the frame after
      {"GetHostAvatarLiveInfo", "(1)", 3, false}, {"GetHostAvatarLiveInfo", "(1)", 5, true},  // a frame without
      {"GetHostAvatarLiveInfo", "(1)", 6, false}, {"OnAvatarItemUsed", "(hair|1)", 9, true},  // it ends the run
  };
  for (const Call& c : calls) {
    EXPECT_EQ(repeated.Show(c.name, std::string(c.name) + c.call, c.frame), c.shown) << c.call << " in frame " << c.frame;
  }
  // Totals are per export, over all argument texts: three calls for slot 0 and five for slot 1
  // make 8, with 3 shown. OnAvatarItemUsed is left out because none of its calls was hidden.
  EXPECT_EQ(repeated.Summary(),
            std::vector<std::string>{"GetHostAvatarLiveInfo repeated frame after frame: 8 calls, 3 shown"});

  // The record keeps what the output leaves out, and every line and outcome it shows.
  std::FILE* out = std::tmpfile();
  std::FILE* record = std::tmpfile();
  Console console(out, false);
  // With a record set, Line writes to both streams and RecordOnly to the record alone, with the
  // prefix on each line of its text. Progress percentages stay out of the record; only the load's
  // outcome goes in.
  console.SetRecord(record);
  console.Line("host: ", "GetHostAvatarLiveInfo(0)");
  console.RecordOnly("host: ", "GetHostAvatarLiveInfo(0)\nsecond line");
  console.ShowProgress("avatar scene", 0.5);
  console.EndLoad("avatar scene", "completed");
  EXPECT_EQ(Written(out), "host: GetHostAvatarLiveInfo(0)\nload: avatar scene 50%\nload: avatar scene completed\n");
  EXPECT_EQ(Written(record), "host: GetHostAvatarLiveInfo(0)\nhost: GetHostAvatarLiveInfo(0)\nhost: second line\n"
                             "load: avatar scene completed\n");
}

TEST(Output, AHostCallIsOneLine) {
  // Control characters become visible escapes, so the call stays on one line. A | inside an
  // argument is not escaped: "cb|1" looks like two arguments, so this text is for reading and
  // can't be split back reliably.
  const char* args[] = {"getCode", "cb|1", "{\"a\":\n\t\"\x01\"}"};
  EXPECT_EQ(FormatHostCall("NativeProtocol", 3, args), R"(NativeProtocol(getCode|cb|1|{"a":\n\t"\x01"}))");
  // With no arguments the array may be null, so it must not be read when the count is 0.
  EXPECT_EQ(FormatHostCall("SceneUnloaded", 0, nullptr), "SceneUnloaded()");
}

// ---- the stand-in host libraries -------------------------------------------------------------

struct Seen {
  std::vector<std::string> calls;
};

// The brackets mark where an argument ends, so a | inside one can be told from the separator. The
// text is copied at once, so nothing relies on argv after the return. Each argument must be a real
// string: appending a null pointer would be undefined, and the sink is expected to get "(null)" as
// text instead.
void Collect(void* user, const char* name, int argc, const char* const* argv) {
  std::string call = name;
  for (int i = 0; i < argc; ++i) call += std::string(i ? "|" : " ") + "[" + argv[i] + "]";
  static_cast<Seen*>(user)->calls.push_back(call);
}

TEST(StandIns, ASinkSeesEveryArgumentAndTheCallLogStaysAsItWas) {
  // The call log is shared by the whole process, so it is emptied before the test, for exact
  // counts, and again at the end for whichever test runs next.
  FakeHost_Reset();
  NativeProtocol("getCode", "cb_1", "{}");
  Seen seen;
  // While a sink is set, calls go to it and not to the log. That is why the log ends with two
  // entries: the call before this line and the one after the sink is removed.
  FakeHost_SetSink(&Collect, &seen);
  NativeProtocol("openWallet", "cb_2", "{\"a\":\"x|y\"}");
  GameLoadProgress(0.25f);
  OnAvatarItemUsed(nullptr, 0);
  // The sink holds a pointer to the local variable seen, so it has to be removed before the test
  // returns.
  FakeHost_SetSink(nullptr, nullptr);
  GameLoadProgress(1.0f);

  EXPECT_THAT(seen.calls, ElementsAre("NativeProtocol [openWallet]|[cb_2]|[{\"a\":\"x|y\"}]",
                                      "GameLoadProgress [0.2500]", "OnAvatarItemUsed [(null)]|[0]"));
  ASSERT_EQ(FakeHost_LogSize(), 2);
  char entry[256];
  FakeHost_LogAt(0, entry, sizeof entry);
  EXPECT_STREQ(entry, "NativeProtocol(getCode|cb_1|{})");
  FakeHost_LogAt(1, entry, sizeof entry);
  EXPECT_STREQ(entry, "GameLoadProgress(1.0000)");
  FakeHost_Reset();
}

TEST(StandIns, HostCallsAreKnownByTheirLibrary) {
  struct Case {
    const char* name;
    std::optional<std::string> library;
  } cases[] = {
      {"RegisterUnloadSceneListener", "SceneBridge"},
      {"GameLoadCompleted", "GameCenterBridge"},
      {"NativeProtocol", "GameCenterBridge"},
      {"SceneUnloaded", "LuAvatarBridge"},
      {"TrevikInitializeComplete", "LuAvatarBridge"},
      {"GameLoadComplete", std::nullopt},             // a typo
      {"FakeSceneBridge_FireUnloadScene", std::nullopt},  // the stand-ins' own controls
      {"FakeHost_Call", std::nullopt},
      {"malloc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(HostLibraryOf(c.name), c.library) << c.name;
}

// ---- served content ---------------------------------------------------------------------------

TEST(Content, ARequestNamesAFileInsideTheFolderOnly) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("hostsim-content-" + std::to_string(::getpid()));
  fs::create_directories(root / "demo");
  std::ofstream(root / "demo" / "catalog.json") << "{}";
  std::ofstream(root / "demo" / "a b.bundle") << "x";
  // This file really exists next to the root. The rows that climb out with .. therefore prove that
  // the path is refused, not merely that nothing was found there.
  std::ofstream(root.parent_path() / "outside.json") << "{}";
  // The query is cut off, and doubled slashes and "." are collapsed. Percent escapes are decoded,
  // so %20 finds the name with a space, but an escaped .. or slash gets no further than a plain
  // one. A malformed escape, a folder and a target without a leading slash are all not found.
  struct Case {
    std::string target;
    fs::path file;  // empty: not found
  } cases[] = {
      {"/demo/catalog.json", root / "demo" / "catalog.json"},
      {"/demo/catalog.json?ts=1234", root / "demo" / "catalog.json"},
      {"/demo//./catalog.json", root / "demo" / "catalog.json"},
      {"/demo/a%20b.bundle", root / "demo" / "a b.bundle"},
      {"/demo/missing.json", {}},
      {"/demo", {}},  // a folder
      {"/", {}},
      {"/../outside.json", {}},
      {"/demo/%2e%2e/%2e%2e/outside.json", {}},
      {"/demo/..%2f..%2foutside.json", {}},
      {"/demo/%zz", {}},
      {"demo/catalog.json", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentServer::FileFor(root, c.target), c.file) << c.target;
  // It lies beside the root, so remove_all on the root would leave it behind in the temporary
  // directory.
  fs::remove(root.parent_path() / "outside.json");
  fs::remove_all(root);
}

}  // namespace

TEST(AvatarCommands, DataAndLiveInfoNameWhoseMessageAFileHolds) {
  auto cmd = ParseCommand("avatar-data host 2 demo/host2.json");
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->kind, CommandKind::AvatarData);
  // Only the host form carries a slot. For user and local the slot is -1, since 0 is a real host
  // slot, and the file name moves one word forward.
  EXPECT_EQ(cmd->slot, 2);
  EXPECT_EQ(cmd->file, "demo/host2.json");
  cmd = ParseCommand("avatar-data user me.json");
  EXPECT_EQ(cmd->slot, -1);
  EXPECT_EQ(cmd->file, "me.json");
  cmd = ParseCommand("live-info local live.json");
  EXPECT_EQ(cmd->kind, CommandKind::LiveInfo);
  EXPECT_EQ(cmd->slot, -1);
  cmd = ParseCommand("live-info host 0 live.json");
  EXPECT_EQ(cmd->slot, 0);
  // The rows cover a slot out of range, host without a slot, user with one, words that name
  // nobody, and a missing file. Slot 4 is refused while 0 and 2 are taken above.
  for (const char* bad : {"avatar-data host 4 a.json", "avatar-data host a.json", "avatar-data user 1 a.json",
                          "live-info others a.json", "avatar-data everyone a.json", "live-info local"}) {
    EXPECT_THROW(ParseCommand(bad), ScriptError) << bad;
  }
}

TEST(AvatarCommands, MessagesGoFromJsonFilesToBytesAndBackToJsonText) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("hostsim-avatar-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "live.json") << R"({"faceExpressions": [0.5, 1], "cameraFov": 40, "headPose": {"w": 1}})";
  std::ofstream(dir / "bad.json") << R"({"faceExpressions": "many"})";
  auto bytes = AvatarMessageFromJsonFile((dir / "live.json").string(), AvatarMessageKind::LiveInfo);
  std::string hex;
  // AvatarMessageText takes the buffer as hex, two digits a byte, so 5 must become "05". The byte
  // is read as unsigned because a negative char would be widened to an int and print as ffffff..
  // instead of two digits.
  for (unsigned char b : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  // The export's name decides which message the bytes are decoded as. Going there and back keeps
  // just the fields the file had set.
  EXPECT_EQ(AvatarMessageText("SetLocalAvatarLiveInfoToSend", hex),
            R"({"faceExpressions":[0.5,1],"cameraFov":40,"headPose":{"w":1}})");
  // The two odd cases differ: an export that carries no message gives no result, while a broken
  // buffer gives a text that says so. Neither throws, so printing a host call can't stop the run.
  EXPECT_FALSE(AvatarMessageText("OnAvatarLoaded", hex));
  EXPECT_THAT(*AvatarMessageText("SetUserAvatarCustomizationData", "zz"), ::testing::HasSubstr("not a buffer"));
  // Wrong field types and a missing file both surface as AvatarMessageError, so a caller needs
  // only one handler for a bad message file.
  EXPECT_THROW(AvatarMessageFromJsonFile((dir / "bad.json").string(), AvatarMessageKind::LiveInfo), AvatarMessageError);
  EXPECT_THROW(AvatarMessageFromJsonFile((dir / "none.json").string(), AvatarMessageKind::CustomizationData),
               AvatarMessageError);
  fs::remove_all(dir);
}
