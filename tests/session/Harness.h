#pragma once
// The session mutation harness: a game's recorded session (Session.h) replayed in process with
// one member of one message mutated at a time (Mutations.h), and what must hold checked after
// each, the same for every game. A game's test fills an Adapter (how its game starts, receives
// a message, runs its frames and does the player's actions) and the Probes (what the player
// holds, the lists it keeps, what it shows, the state a late answer must leave alone).
//
//   class GreedyAdapter : public trevik::session::Adapter { ... };
//   GreedyAdapter adapter;                        // its constructor declares the probes:
//   probes().Held("diamond", [] { return Balance(); }, {"user.diamond"});
//   probes().List("winners", [] { return WinnerRows(); });
//   probes().State("round", [] { return RoundText(); });
//   trevik::session::Report report = trevik::session::RunSession(adapter, session, options);
//   EXPECT_TRUE(report.Passed()) << report.Text();
//
// A run goes from the session's start (the game as Adapter::Start leaves it) through the steps
// before the mutated message unmutated, delivers the mutated one, then the message after it
// unmutated (with Options::toEnd, every message to the session's end). The checks:
//   held     what the player holds (Probes::Held) changes only by a member that carries it, with a
//            value in range: a member missing, null or of another type keeps what is held; it is
//            never below 0, and a number it cannot hold (-1, 1e300, past 64 bits) keeps it too
//            (before the game knows an amount, 0 counts as holding nothing);
//   number   a number taken from a member (Probes::Number: an id, an index) is the member's own
//            value within its range, or what it was, or none; never another id cut from a
//            number past its width (Probes::Derived: one worked out from its carriers is in
//            range or none); a member that carries none of them leaves them as the unmutated
//            session has them about then (after the message, or after the message after it);
//   list     no list kept, drawn, spawned or asked about (Probes::List) is longer than its limit
//            (the row limit, engine::RowLimit), read after each frame (up to the message after
//            the mutated one; with Options::listsToEnd, to the session's end);
//   screen   no text on screen (Probes::Screen; by default every visible text of the UI toolkit
//            and of the canvas) shows a negative number that the same place never showed in
//            the unmutated session (no negative countdown, no "-2147483648"), a doubled minus
//            ("--9223..."), the text of a wrapped limit (4294967295, 2147483648, ...) or "nan";
//   frame    no single allocation of a run is above Options::largestAllocation (a count from
//            outside allocating without a limit; the run ends there, named with where it was
//            asked), no frame run through Frame() takes longer than Options::frameBound, and a
//            forked run ends within Options::runBound (both far beyond any frame and run: they
//            find a frame or run that does not end);
//   thrown   nothing the game runs throws out of Adapter::Deliver;
//   crash    the run ends in no crash and no sanitizer report (in a forked run, its report is
//            the failure's text);
//   goes on  the message after the mutated one applies (Adapter::Deliver says so), after the
//            player's way out (Adapter::Recover) and the mutated message asked again when the
//            game refused it; with Options::toEnd every later message applies and
//            Probes::Goal holds at the end;
//   replay   every message of the unmutated session finds what waits for it (else the adapter
//            does not replay its recording, and nothing else it reports can be trusted);
//   late     an answer, picture or load held back and delivered after the state it was asked
//            for was replaced (Adapter::Replace) changes nothing of that state: the state
//            probes, the held amounts, the lists and the screen are as they are when it never
//            comes.
// A failure names the step, the member and the mutation. Where the game's own rules prescribe the
// value a refusal or a missing member leaves ("whatever the result"), Options::exceptions says so by
// name, with the reason: a finding it matches is listed apart and fails nothing.
//
// Speed: when the process runs one thread only just before a message, the message's mutations
// run in forked copies of the process taken there (its kept state; up to Options::workers at
// once), and a crash ends only its copy. Otherwise (another thread running then, or with
// TREVIK_SESSION_FORK=0) each of its runs restarts the session (Adapter::Stop, Adapter::Start)
// and replays its steps. Frames run no
// real waits: the adapter moves the game's clock itself. TREVIK_SESSION_ONLY=TEXT runs only the
// mutations whose "step N member kind" name contains TEXT; Options::shard and Options::shards
// run one share of them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Numbers.h"
#include "tests/session/Mutations.h"
#include "tests/session/Session.h"

namespace trevik::session {

// A message member that carries a probe's value: a pattern of member paths (PathMatches), in
// the messages whose route matches `route` (any message when empty).
struct Carrier {
  Carrier(const char* member) : member(member) {}  // NOLINT: a member pattern alone
  Carrier(std::string route, std::string member) : route(std::move(route)), member(std::move(member)) {}
  std::string route;
  std::string member;
};

// One text on the screen and where it is ("Main.com_game.tf_time").
struct ScreenText {
  std::string where;
  std::string text;
};

class Probes {
 public:
  using Reading = std::function<std::optional<std::int64_t>()>;

  // What the player holds (balance, gold, diamonds, gems, room cards, cards, tokens); none
  // while the game does not know it.
  void Held(std::string name, Reading read, std::vector<Carrier> carriers);
  // A number the game takes from a member (an id, an index, a count it acts on), within
  // [min, max]; none when the game took none.
  void Number(std::string name, Reading read, std::vector<Carrier> carriers, std::int64_t min = 0,
              std::int64_t max = std::numeric_limits<std::int64_t>::max());
  // A number the game works out from the carriers (a race's winner from its times), within
  // [min, max]: a change of a carrier may give any value in range, or none; nothing else
  // changes it.
  void Derived(std::string name, Reading read, std::vector<Carrier> carriers, std::int64_t min = 0,
               std::int64_t max = std::numeric_limits<std::int64_t>::max());
  // A list's length: rows, seats, sprites, monsters, waves, routines, requests per message.
  void List(std::string name, std::function<std::size_t()> size, std::size_t limit = engine::RowLimit::kListRows);
  // State a late answer must leave alone, as text (the room, the seat's player, the round).
  void State(std::string name, std::function<std::string()> text);
  // The texts on screen; by default ScreenTexts() below.
  void Screen(std::function<std::vector<ScreenText>()> texts);
  // Whether the round, match or stage has reached its end (Options::toEnd).
  void Goal(std::function<bool()> reached);

  struct Value {
    std::string name;
    Reading read;
    std::vector<Carrier> carriers;
    bool held = true;
    std::int64_t min = 0, max = 0;
    bool derived = false;
  };
  struct Length {
    std::string name;
    std::function<std::size_t()> size;
    std::size_t limit;
  };
  struct Text {
    std::string name;
    std::function<std::string()> read;
  };
  const std::vector<Value>& values() const { return values_; }
  const std::vector<Length>& lists() const { return lists_; }
  const std::vector<Text>& states() const { return states_; }
  std::vector<ScreenText> screen() const;
  bool goal() const { return !goal_ || goal_(); }
  bool hasGoal() const { return static_cast<bool>(goal_); }

 private:
  std::vector<Value> values_;
  std::vector<Length> lists_;
  std::vector<Text> states_;
  std::function<std::vector<ScreenText>()> screen_;
  std::function<bool()> goal_;
};

// Every visible text on the UI toolkit's stage (text fields of nodes on the stage, visible in
// their tree) and of the canvas (texts of active objects), with where each is.
std::vector<ScreenText> ScreenTexts();

// What the screen check finds in one text, for a check of its own (a fuzz target's): a doubled
// minus, a negative number (unless `negativesHere`), the text of a wrapped limit, "nan" or
// "inf". Empty when the text is fine.
std::vector<std::string> ScreenFaults(const ScreenText& text, bool negativesHere = false);

// What became of a delivered message.
enum class Delivery {
  Applied,   // the game took it (a request was waiting for the answer; a push reached a listener)
  NotAsked,  // nothing waited for it: the game did not ask, or no longer listens
};

class Replay;

class Adapter {
 public:
  virtual ~Adapter() = default;
  // The game as it is before the session's first step, the same every time.
  virtual void Start() = 0;
  // Ends the session (the game quit, its state gone).
  virtual void Stop() = 0;
  // Moves the game's clock to `at` (the next step's time), running its frames through Frame().
  virtual void Advance(std::int64_t at) = 0;
  // Hands `payload` (the step's payload, maybe mutated) to the game where it receives a step of
  // that kind and route, and runs the frames that take it in without moving the clock.
  virtual Delivery Deliver(const Step& step, const std::string& payload) = 0;
  // The player's action `step.route`; false when the game left nothing to do it on (the
  // button it taps is not there): the answers it would have asked for are not awaited then.
  virtual bool Act(const Step& step) {
    (void)step;
    return true;
  }
  // The player's way out of a refusal: what a player taps (an error dialog's button) or waits
  // for (the game's own retry). Run when the message after a mutated one finds nothing waiting.
  virtual void Recover() {}
  // For a late delivery: replaces the state that the step `held` (held back) was asked for,
  // delivering later steps through `replay` or acting as the player; the names of the state
  // probes that make up the replacing state (empty: every probe and the screen), or none when
  // this step has no state to replace.
  virtual std::optional<std::vector<std::string>> Replace(Replay& replay, std::size_t held) {
    (void)replay;
    (void)held;
    return std::nullopt;
  }

  Probes& probes() { return probes_; }

 private:
  Probes probes_;
};

// The harness's side of a run, for Adapter::Replace.
class Replay {
 public:
  virtual ~Replay() = default;
  virtual const Session& session() const = 0;
  // The step the run has come to (the first not delivered).
  virtual std::size_t next() const = 0;
  // Advances to the next step and delivers it unmutated (or acts it); false past the end.
  virtual bool Step() = 0;
};

// A finding the game's rules want, named with its reason. Each pattern matches as PathMatches does;
// an empty one matches anything.
struct Exception {
  std::string route = {};     // the step's route
  std::string member = {};    // the mutated member
  std::string mutation = {};  // the mutation's kind ("dropped", "int32 min", "late", ...)
  std::string check = {};     // the check's name ("held", "number", "list", "screen", "goes on", ...)
  std::string reason = {};    // why: the rule that prescribes it
  std::string what = {};  // what the finding says (a screen finding names the text's place)
};

struct Options {
  MutationOptions mutations;
  bool late = true;    // the late deliveries of answers, pictures and loads
  bool toEnd = false;  // every run to the session's end
  // With toEnd: the lists are checked up to the session's end too, for a message whose
  // effect shows later (a table that an answer after it reads).
  bool listsToEnd = false;
  std::vector<Exception> exceptions;
  std::size_t largestAllocation = std::size_t{64} << 20;
  // Hang guards, not speed targets: far beyond any frame and any run of ours, so that a busy
  // machine under the sanitizers passes.
  std::chrono::milliseconds frameBound{60000};
  std::chrono::milliseconds runBound{120000};
  int workers = 2;  // forked runs at once (TREVIK_SESSION_WORKERS overrides)
  // Members that are alike (a record's sixty unit names, "unitConfig[0].unit*"): of the members
  // of a message that match one pattern, only the first `alikeKept` are mutated; the others
  // stand in their place as a list's later entries do for its first.
  std::vector<std::string> alike = {};
  std::size_t alikeKept = 3;
  // The messages whose members are mutated (every message when unset): a session that replays
  // another's answers only to show that the game goes on mutates its own steps alone.
  std::function<bool(const Step&)> mutated = {};
  // One share of the runs: the runs (mutated and late) are dealt out in turn to `shards` shares
  // and only share `shard` runs here, so that a long session runs as several tests side by
  // side. The unmutated session and its checks run in every share.
  std::size_t shard = 0;
  std::size_t shards = 1;
};

struct Finding {
  std::size_t step = 0;
  std::string stepName;  // "step 12 (answer data.dataHandler.betOn)"
  std::string route;
  std::string member;
  std::string mutation;
  std::string check;
  std::string what;
  std::string reason;  // an excepted finding: the exception's reason
  std::string Text() const;
};

struct Report {
  std::string session;
  std::size_t steps = 0;
  std::size_t messages = 0;
  std::size_t mutations = 0;  // mutated runs, late deliveries included
  std::size_t late = 0;
  std::size_t unchecked = 0;  // late deliveries whose step had no state to replace
  bool forked = false;
  std::size_t restartedSteps = 0;  // of a forked report: steps whose runs restarted, a thread beside them
  std::size_t shard = 0, shards = 1;  // the share of the runs this report covers
  double seconds = 0;
  std::vector<Finding> findings;
  std::vector<Finding> excepted;

  bool Passed() const { return findings.empty(); }
  // The counts, then each finding (the first 200), then the excepted ones.
  std::string Text() const;
  std::string Summary() const;
};

Report RunSession(Adapter& adapter, const Session& session, const Options& options = {});

// One frame of `delta` seconds of the engine's player loop, for Adapter::Advance and Deliver:
// its time and the lists are watched.
void Frame(double delta);

}  // namespace trevik::session
