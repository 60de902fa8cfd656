/*
 * Replays a recorded session through an adapter and checks that damaged or late messages do no
 * harm to the game's state. One unmutated pass gives the reference snapshots; at each message that
 * has runs planned, children are forked from the state just before it, and each plays its mutation
 * and sends its result back as a line of JSON. Where forking is not possible, the run restarts the
 * session and replays it up to that step. The results are judged after the reference pass, since
 * the checks compare with snapshots from later steps. Frame() feeds the same file-wide state with
 * frame times and list sizes.
 */
#include "tests/session/Harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/canvas/CanvasText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/ui/Component.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "tests/session/Allocations.h"

// Weak, so its address is null in a build without a sanitizer runtime; Run tests it before the
// call.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace trevik::session {

// ----- probes

void Probes::Held(std::string name, Reading read, std::vector<Carrier> carriers) {
  // A held value has no range to set: Evaluate tests it against 0 itself and goes by the held
  // flag, the first of the two booleans.
  values_.push_back(
      {std::move(name), std::move(read), std::move(carriers), true, 0, std::numeric_limits<std::int64_t>::max(), false});
}

void Probes::Number(std::string name, Reading read, std::vector<Carrier> carriers, std::int64_t min, std::int64_t max) {
  values_.push_back({std::move(name), std::move(read), std::move(carriers), false, min, max, false});
}

void Probes::Derived(std::string name, Reading read, std::vector<Carrier> carriers, std::int64_t min, std::int64_t max) {
  // The last flag marks a derived value: when one of its carriers is mutated, Evaluate accepts
  // whatever lies in the range, as the exact result cannot be told from the message.
  values_.push_back({std::move(name), std::move(read), std::move(carriers), false, min, max, true});
}

void Probes::List(std::string name, std::function<std::size_t()> size, std::size_t limit) {
  // Snapshots hold readings by position, not by name, so the probes must keep their number and
  // order from the first snapshot to the last judgement.
  lists_.push_back({std::move(name), std::move(size), limit});
}

void Probes::State(std::string name, std::function<std::string()> text) {
  states_.push_back({std::move(name), std::move(text)});
}

void Probes::Screen(std::function<std::vector<ScreenText>()> texts) { screen_ = std::move(texts); }

void Probes::Goal(std::function<bool()> reached) { goal_ = std::move(reached); }

// Without a reader of its own the adapter gets the general walk over the UI tree and the canvas
// texts.
std::vector<ScreenText> Probes::screen() const { return screen_ ? screen_() : ScreenTexts(); }

std::vector<ScreenText> ScreenTexts() {
  std::vector<ScreenText> out;
  if (engine::ui::Root::Exists()) {
    // A hidden node hides what it holds: its subtree is passed over; the place of a text is
    // written only for a text that is shown.
    engine::ui::Root* root = engine::ui::Root::Instance();
    // An explicit stack walks the tree depth first, from the root.
    std::vector<engine::ui::Node*> stack{root};
    while (!stack.empty()) {
      engine::ui::Node* node = stack.back();
      stack.pop_back();
      if (!node->IsVisibleInTree()) continue;
      if (auto* text = dynamic_cast<engine::ui::TextField*>(node)) {
        if (!text->text().empty()) {
          std::string where;
          // The path is built from the text upwards, each parent put in front. A text "count" in a
          // node "panel" gives "root.panel.count"; a nameless node shows as "?".
          for (const engine::ui::Node* n = node; n && n != root; n = n->parent())
            where = (n->name().empty() ? std::string("?") : n->name()) + (where.empty() ? "" : "." + where);
          out.push_back({"root." + where, text->text()});
        }
      }
      if (auto* c = dynamic_cast<engine::ui::Component*>(node)) {
        // Pushed last to first, so that the first child is popped first and texts come out in tree
        // order.
        for (int i = c->numChildren() - 1; i >= 0; --i)
          if (engine::ui::NodePtr child = c->GetChildAt(i)) stack.push_back(child.get());
      }
    }
  }
  // Canvas texts lie outside the UI root, and their paths use slashes, such as "Hud/Score", which
  // keeps the two kinds of place apart.
  for (engine::CanvasText* text : engine::World::FindObjectsOfType<engine::CanvasText>()) {
    if (text->text.empty()) continue;
    std::string where;
    for (const engine::Transform* t = &text->gameObject()->transform(); t; t = t->parent())
      where = where.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + where;
    out.push_back({where, text->text});
  }
  return out;
}

// ----- the running state shared with Frame()

namespace {

using Json = nlohmann::json;

// One reading of all probes. Entry k of a vector belongs to probe k of that kind, and an empty
// optional means the probe had no value to give.
struct Snap {
  std::vector<std::optional<std::int64_t>> values;
  std::vector<std::size_t> lists;  // the longest since the last snapshot
  std::vector<std::string> states;
  std::vector<ScreenText> screen;
};

// File-wide because Frame() is a free function and does not know the Runner. A forked child works
// on its own copy.
struct Current {
  Probes* probes = nullptr;
  std::vector<std::size_t> longest;  // of each list since the last snapshot
  double longestFrameMs = 0;
  std::string running;  // the run's name, for a crash's report
};
Current g_current;

// Raises each list's peak to its present size. Sizes of 3, 900 and 2 over three frames leave 900,
// so a list that grows and shrinks between two snapshots is still seen.
void WatchLists() {
  if (!g_current.probes) return;
  const auto& lists = g_current.probes->lists();
  g_current.longest.resize(lists.size(), 0);
  for (std::size_t i = 0; i < lists.size(); ++i) g_current.longest[i] = std::max(g_current.longest[i], lists[i].size());
}

Snap TakeSnap(const Probes& probes) {
  // Counts the sizes of this moment too, for the case that no frame ran since the last snapshot.
  WatchLists();
  Snap s;
  for (const auto& v : probes.values()) s.values.push_back(v.read());
  s.lists = g_current.longest;
  s.lists.resize(probes.lists().size(), 0);
  // The peaks start again from 0 after they are copied, so taking a snapshot also opens a new
  // window: the next one tells what happened after this one.
  g_current.longest.assign(probes.lists().size(), 0);
  for (const auto& t : probes.states()) s.states.push_back(t.read());
  s.screen = probes.screen();
  return s;
}

Json ToJson(const Snap& s) {
  Json values = Json::array();
  // A missing reading becomes JSON null, which SnapOf turns back into an empty optional; 0 stays a
  // real value.
  for (const auto& v : s.values) values.push_back(v ? Json(*v) : Json());
  Json screen = Json::array();
  for (const auto& t : s.screen) screen.push_back({t.where, t.text});
  return {{"values", values}, {"lists", s.lists}, {"states", s.states}, {"screen", screen}};
}

// The way back from ToJson in the parent. A key that is missing makes at() throw, so both
// functions must change together.
Snap SnapOf(const Json& j) {
  Snap s;
  for (const auto& v : j.at("values")) s.values.push_back(v.is_null() ? std::nullopt : std::optional<std::int64_t>(v.get<std::int64_t>()));
  s.lists = j.at("lists").get<std::vector<std::size_t>>();
  s.states = j.at("states").get<std::vector<std::string>>();
  for (const auto& t : j.at("screen")) s.screen.push_back({t.at(0).get<std::string>(), t.at(1).get<std::string>()});
  return s;
}

// What one run saw.
struct Result {
  bool ended = false;     // the run reached its end and reported
  // Empty means the run came to its end; Evaluate looks at this before anything else.
  std::string crash;      // how it ended otherwise, with its report
  std::string thrown;     // an exception out of the game
  std::size_t allocation = 0;  // the allocation above the limit that ended it
  std::size_t largest = 0;
  double longestFrameMs = 0;
  // A run that throws leaves the snapshots it did not reach empty, so their vectors can be shorter
  // than the probe lists.
  Snap before, after, next;
  std::vector<std::size_t> laterLists;  // with toEnd: each list's longest after the message after it
  bool hasNext = false;
  std::size_t nextStep = 0;
  // True by default, as is goal, so a run that ends before the check is reached is not blamed for
  // it.
  bool nextApplied = true;
  bool recovered = false;  // the next applied only after the player's way out
  bool goalChecked = false, goal = true;
  std::optional<std::size_t> stuckAt;  // with toEnd: the first later message that did not apply
  bool replaced = true;   // a late run: whether the adapter had state to replace
  std::vector<std::string> scope;
};

// Leaves out ended, crash and allocation: a child that can write this has ended well, and the
// parent fills those in from the exit status and the pipe.
Json ToJson(const Result& r) {
  Json j = {{"thrown", r.thrown},       {"largest", r.largest},         {"frame", r.longestFrameMs},
            {"before", ToJson(r.before)}, {"after", ToJson(r.after)},    {"next", ToJson(r.next)},
            {"hasNext", r.hasNext},     {"nextStep", r.nextStep},       {"nextApplied", r.nextApplied},
            {"recovered", r.recovered}, {"goalChecked", r.goalChecked}, {"goal", r.goal},
            {"replaced", r.replaced},   {"scope", r.scope},             {"laterLists", r.laterLists}};
  if (r.stuckAt) j["stuckAt"] = *r.stuckAt;
  return j;
}

Result ResultOf(const Json& j) {
  Result r;
  // A report exists only when Execute returned, so reading one is proof that the run ended.
  r.ended = true;
  r.thrown = j.at("thrown").get<std::string>();
  r.largest = j.at("largest").get<std::size_t>();
  r.longestFrameMs = j.at("frame").get<double>();
  r.before = SnapOf(j.at("before"));
  r.after = SnapOf(j.at("after"));
  r.next = SnapOf(j.at("next"));
  r.hasNext = j.at("hasNext").get<bool>();
  r.nextStep = j.at("nextStep").get<std::size_t>();
  r.nextApplied = j.at("nextApplied").get<bool>();
  r.recovered = j.at("recovered").get<bool>();
  r.goalChecked = j.at("goalChecked").get<bool>();
  r.goal = j.at("goal").get<bool>();
  r.replaced = j.at("replaced").get<bool>();
  r.laterLists = j.at("laterLists").get<std::vector<std::size_t>>();
  r.scope = j.at("scope").get<std::vector<std::string>>();
  // Written only when set, so its absence means that no later message got stuck.
  if (j.contains("stuckAt")) r.stuckAt = j.at("stuckAt").get<std::size_t>();
  return r;
}

// One planned run: a mutation of a step, or a late delivery (control: the held step never
// delivered; otherwise delivered after the replacement).
struct Job {
  std::size_t step = 0;
  Mutation mutation;
  bool late = false;
  bool control = false;
  // Also the text that TREVIK_SESSION_ONLY is searched in. A mutation of the whole message has an
  // empty member, which leaves two spaces in a row before the kind.
  std::string Name(const Session& s) const {
    return s.NameOf(step) + " " + (late ? std::string(control ? "late (control)" : "late") : mutation.member + " " + mutation.kind);
  }
};

// Counts the entries of /proc/self/task, one for each thread, passing over "." and "..". If the
// directory cannot be opened the answer is false, which leads to restarts and not to forks.
bool OnlyThread() {
  DIR* dir = ::opendir("/proc/self/task");
  if (!dir) return false;
  int n = 0;
  while (dirent* e = ::readdir(dir)) n += e->d_name[0] != '.';
  ::closedir(dir);
  return n == 1;
}

// Called by the sanitizer as the process dies. The name is set only while Execute is at work, so a
// death outside a run prints nothing.
void OnDeath() {
  if (!g_current.running.empty()) {
    const std::string line = "session harness: the run that ended the process: " + g_current.running + "\n";
    (void)::write(2, line.data(), line.size());
  }
}

std::string ReadFileTail(const std::string& path, std::size_t limit = 6000) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // Keeps the end of the log, marked with a leading "...", to bound the text of a finding. A file
  // that does not open gives an empty text.
  if (text.size() > limit) text = "..." + text.substr(text.size() - limit);
  return text;
}

// Plays the session, deals out the runs and judges them. It is also the Replay handed to the
// adapter's Replace, which can then step on through the recording from next_.
class Runner final : public Replay {
 public:
  Runner(Adapter& adapter, const Session& session, const Options& options)
      : a_(adapter), s_(session), o_(options) {}

  const Session& session() const override { return s_; }
  std::size_t next() const override { return next_; }
  bool Step() override {
    if (next_ >= s_.steps.size()) return false;
    // The position moves on before the step is played, so next() already names the following step
    // while the adapter is at work.
    const auto& step = s_.steps[next_++];
    Go(step);
    if (step.IsMessage()) {
      a_.Deliver(step, step.payload);
    } else {
      a_.Act(step);
    }
    return true;
  }

  Report Run();

 private:
  void Go(const trevik::session::Step& step) {
    a_.Advance(step.at);
    // The clock kept here does not go back, even when a recorded time lies before an earlier one.
    now_ = std::max(now_, step.at);
  }
  // The steps before `index`, from the session's start (a restarted run).
  void Prefix(std::size_t index) {
    // Stops before `index` itself; the caller then moves the clock to that step with Go, which
    // gives the same starting point as a fork has.
    next_ = 0;
    now_ = 0;
    while (next_ < index) Step();
  }
  // The mutated run of `job`, from the state just before its step (the clock at the step).
  Result Execute(const Job& job, int reportFd, bool forked);
  void Body(const Job& job, Result& r);
  void Fork(const Job& job);
  void Collect(bool all);
  void Evaluate(const Job& job, const Result& r);
  void Find(const Job& job, std::string check, std::string what);
  // The index of the first message at or after `from`, or the number of steps when there is none,
  // which callers must test for.
  std::size_t NextMessage(std::size_t from) const {
    for (std::size_t j = from; j < s_.steps.size(); ++j)
      if (s_.steps[j].IsMessage()) return j;
    return s_.steps.size();
  }
  // Whether `job`'s name holds TREVIK_SESSION_ONLY's text.
  bool Selected(const Job& job) const {
    // An empty variable counts as unset and selects every run.
    const char* only = std::getenv("TREVIK_SESSION_ONLY");
    return !only || !*only || job.Name(s_).find(only) != std::string::npos;
  }
  // Whether the next run (or pair of runs) dealt out goes to this share (Options::shard).
  bool Dealt() { return dealt_++ % std::max<std::size_t>(o_.shards, 1) == o_.shard; }

  // A forked run still being waited for: the read end of its pipe, what came through it so far,
  // the path of its output file, and the start from which runBound is measured.
  struct Child {
    pid_t pid;
    int fd;
    std::string out;
    std::string log;
    Job job;
    std::chrono::steady_clock::time_point start;
  };

  // The adapter and the session are referred to, not copied, and must outlive the Runner; the
  // options are its own copy.
  Adapter& a_;
  const Session& s_;
  Options o_;
  std::size_t next_ = 0;
  std::int64_t now_ = 0;
  bool forked_ = false;
  int workers_ = 2;
  // Counts on for runs that go to other shares too. With 3 shares, share 1 takes runs 1, 4 and 7,
  // so shares with the same session and options split the runs without overlap.
  std::size_t dealt_ = 0;  // the runs dealt out to the shares so far
  std::deque<Child> children_;
  std::vector<std::pair<Job, Result>> results_;
  // Indexed by step like the two vectors below. Entries of actions stay empty, since snapshots are
  // taken around messages.
  std::vector<Snap> refBefore_, refAfter_;
  std::vector<Delivery> refDelivery_;
  // The member paths of each message as recorded, before mutation; RelationOf looks carriers up in
  // them.
  std::vector<std::vector<std::string>> members_;
  std::map<std::string, bool> negativePlaces_;  // where the unmutated session showed a negative number
  std::set<std::string> refTexts_;
  Report report_;
};

void Runner::Body(const Job& job, Result& r) {
  const trevik::session::Step& step = s_.steps[job.step];
  // Besides giving the values to compare with, this snapshot empties the list peaks, so those of
  // `after` belong to the mutated message alone.
  r.before = TakeSnap(a_.probes());
  // Set before Replace is called, so the adapter steps on from the step after the held one.
  next_ = job.step + 1;
  if (job.late) {
    std::optional<std::vector<std::string>> scope = a_.Replace(*this, job.step);
    if (!scope) {
      // Nothing to replace means nothing a late answer could overwrite: Run counts the run as
      // unchecked.
      r.replaced = false;
      return;
    }
    r.scope = *scope;
    // The control takes the same path without the delivery, so whatever differs between the two
    // runs comes from the late message.
    if (!job.control) a_.Deliver(step, step.payload);
    // What the late step starts is given a second to show.
    a_.Advance(now_ + 1000);
    r.after = TakeSnap(a_.probes());
    return;
  }
  a_.Deliver(step, Mutate(step, job.mutation, o_.mutations));
  r.after = TakeSnap(a_.probes());
  // Up to the message after it, the actions between them done.
  bool acted = true;
  while (next_ < s_.steps.size() && !s_.steps[next_].IsMessage()) {
    const trevik::session::Step& action = s_.steps[next_++];
    Go(action);
    // Act stands on the left so that every action is tried, also after one that could not be done;
    // acted stays true only if all of them could.
    acted = a_.Act(action) && acted;
  }
  // No message follows, so hasNext stays false and the checks on the next message are passed over.
  if (next_ >= s_.steps.size()) return;
  const trevik::session::Step& after = s_.steps[next_];
  r.hasNext = true;
  r.nextStep = next_++;
  Go(after);
  Delivery d = a_.Deliver(after, after.payload);
  if (d == Delivery::NotAsked) {
    // The player's way out, then the refused step asked again, then the message after.
    a_.Recover();
    // Only an answer or a host's message is delivered again, this time unmutated; for other kinds
    // the recovery alone must make the next message fit.
    if (step.kind == Kind::Answer || step.kind == Kind::Host) a_.Deliver(step, step.payload);
    d = a_.Deliver(after, after.payload);
    r.recovered = d == Delivery::Applied;
  }
  // An answer to what the player could not ask for is not awaited.
  r.nextApplied = d == Delivery::Applied || (!acted && after.kind == Kind::Answer);
  r.next = TakeSnap(a_.probes());
  if (!o_.toEnd) return;
  while (next_ < s_.steps.size()) {
    const trevik::session::Step& later = s_.steps[next_++];
    Go(later);
    if (!later.IsMessage()) {
      // From here on the latest action alone decides whether an answer is awaited.
      acted = a_.Act(later);
      continue;
    }
    const bool awaited = acted || later.kind != Kind::Answer;
    // Deliver comes first in the condition, so each later message is delivered even once stuckAt
    // is set. next_ has already moved on, hence next_ - 1; a message that the unmutated session
    // did not apply either is not held against the run.
    if (a_.Deliver(later, later.payload) == Delivery::NotAsked && awaited && !r.stuckAt &&
        refDelivery_[next_ - 1] == Delivery::Applied) {
      // The player's way out, then the message again.
      a_.Recover();
      if (a_.Deliver(later, later.payload) == Delivery::NotAsked) r.stuckAt = next_ - 1;
    }
  }
  r.goalChecked = true;
  r.goal = a_.probes().goal();
  // The peaks since the `next` snapshot, so this covers growth during the rest of the session.
  if (o_.listsToEnd) r.laterLists = TakeSnap(a_.probes()).lists;
}

// Clears the frame time and list peaks left from earlier play, arms the allocation watch and plays
// the run. Above the limit a forked run ends with an exit status, a restarted one aborts the whole
// harness.
Result Runner::Execute(const Job& job, int reportFd, bool forked) {
  Result r;
  g_current.running = job.Name(s_);
  g_current.longestFrameMs = 0;
  g_current.longest.assign(a_.probes().lists().size(), 0);
  allocations::Arm(o_.largestAllocation, reportFd, forked);
  try {
    Body(job, r);
  } catch (const std::exception& e) {
    // A throw does not end the run's report: the snapshots taken so far stay in the result beside
    // the message.
    r.thrown = e.what();
  } catch (...) {
    r.thrown = "an exception of an unknown type";
  }
  // Disarmed before the result is turned to JSON, so the harness's own report does not count
  // towards the largest allocation.
  allocations::Disarm();
  r.largest = allocations::Largest();
  r.longestFrameMs = g_current.longestFrameMs;
  r.ended = true;
  g_current.running.clear();
  return r;
}

// Waits for a free worker, then starts the run in a child. The parent closes its write end of the
// pipe straight after the fork; while it held one open, read would not tell the end of the child's
// output.
void Runner::Fork(const Job& job) {
  while (static_cast<int>(children_.size()) >= workers_) Collect(false);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  char logName[] = "/tmp/trevik-session-XXXXXX";
  const int logFd = ::mkstemp(logName);
  // Text still in stdio buffers would be copied into the child and come out twice, once from each
  // process.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(pipeFds[0]);
    // Both output streams go to the file, so a sanitizer's or the watch's trace can be quoted in
    // the finding. Without a file the child keeps the parent's streams.
    if (logFd >= 0) {
      ::dup2(logFd, 1);
      ::dup2(logFd, 2);
    }
    Result r = Execute(job, pipeFds[1], true);
    // The newline marks the report as complete; Collect does not accept a report without it.
    const std::string text = engine::WriteJson(ToJson(r)) + "\n";
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t n = ::write(pipeFds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    // _exit does not flush stdio, so what the game printed is written out first; the exit handlers
    // copied from the parent are left unrun.
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  if (logFd >= 0) ::close(logFd);
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  // The clock for runBound starts here, once the child exists.
  children_.push_back({pid, pipeFds[0], {}, logName, job, std::chrono::steady_clock::now()});
}

// Reads from the children and turns each that ended, or ran too long, into a result. With `all` it
// returns when none is left, otherwise after the first pass in which at least one finished.
void Runner::Collect(bool all) {
  while (!children_.empty()) {
    // Built anew on each pass, because erasing a child shifts the ones after it. The 100 ms limit
    // on poll lets the time bound be checked while no child writes.
    std::vector<pollfd> fds;
    for (const Child& c : children_) fds.push_back({c.fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 100);
    bool finished = false;
    for (std::size_t i = 0; i < children_.size();) {
      Child& c = children_[i];
      char buffer[65536];
      bool eof = false;
      for (;;) {
        // The pipe does not block, so this empties it and returns. 0 means the child closed its
        // end; a negative count, such as when nothing is waiting, leaves eof false.
        const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n > 0) {
          c.out.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        eof = n == 0;
        break;
      }
      const bool late = std::chrono::steady_clock::now() - c.start > o_.runBound;
      if (!eof && !late) {
        ++i;
        continue;
      }
      // A child past its bound is killed first, otherwise the waitpid after it could block for as
      // long as the run hangs.
      if (!eof) ::kill(c.pid, SIGKILL);
      int status = 0;
      ::waitpid(c.pid, &status, 0);
      ::close(c.fd);
      Result r;
      const std::size_t line = c.out.find('\n');
      if (!eof) {
        r.crash = "did not end within " + std::to_string(o_.runBound.count()) + " ms";
      } else if (c.out.rfind("allocation ", 0) == 0) {
        // The prefix "allocation " is 11 characters long, so the number starts at offset 11:
        // "allocation 5000\n" gives 5000. This case is tested before the exit status, which is not
        // 0 here.
        r.allocation = std::strtoull(c.out.c_str() + 11, nullptr, 10);
        r.crash = "allocation";
      } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && line != std::string::npos) {
        // Only what stands before the first newline is parsed.
        std::optional<Json> j = engine::ParseJson<Json>(std::string_view(c.out).substr(0, line));
        if (j) r = ResultOf(*j);
        else r.crash = "its report did not read";
      } else if (WIFSIGNALED(status)) {
        r.crash = std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
      } else {
        // An exit status other than 0 lands here, and so does a status of 0 without a complete
        // report line.
        r.crash = "ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      }
      // The log is added below the first line. An allocation keeps the bare word until the next
      // line, as both tests compare with it exactly; Evaluate later cuts that first line off.
      if (!r.crash.empty() && r.crash != "allocation") r.crash += ":\n" + ReadFileTail(c.log);
      if (r.crash == "allocation") r.crash = "allocation:\n" + ReadFileTail(c.log);
      std::remove(c.log.c_str());
      // The job is copied out before erase, which ends the life of `c`. The index stays where it
      // is, since the next child moves into this place.
      results_.emplace_back(c.job, std::move(r));
      children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
      finished = true;
    }
    if (!all && finished) return;
  }
}

// Plans the runs, plays the unmutated session with forks along the way, plays the runs that need a
// restart, then judges. Nothing but the replay check is reported before all results are in.
Report Runner::Run() {
  const auto started = std::chrono::steady_clock::now();
  report_.session = s_.name;
  report_.steps = s_.steps.size();
  report_.messages = s_.Messages();
  report_.shard = o_.shard;
  report_.shards = o_.shards;
  // The environment wins over the options. Text that is no number reads as 0 and is raised to 1
  // worker.
  if (const char* w = std::getenv("TREVIK_SESSION_WORKERS")) workers_ = std::max(1, std::atoi(w));
  else workers_ = std::max(1, o_.workers);
  const char* fork = std::getenv("TREVIK_SESSION_FORK");
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(&OnDeath);

  // The jobs of each step.
  std::vector<std::vector<Job>> jobs(s_.steps.size());
  members_.resize(s_.steps.size());
  for (std::size_t i = 0; i < s_.steps.size(); ++i) {
    const trevik::session::Step& step = s_.steps[i];
    if (!step.IsMessage()) continue;
    members_[i] = MembersOf(step);
    // A message the filter refuses gets no late runs either, but its members are known by now, as
    // Evaluate needs them for the message after a mutated one.
    if (o_.mutated && !o_.mutated(step)) continue;
    // The members of each pattern of alike ones that are mutated: the first few.
    std::vector<std::set<std::string>> alike(o_.alike.size());
    for (Mutation& m : MutationsOf(step, o_.mutations)) {
      bool skipped = false;
      for (std::size_t a = 0; a < o_.alike.size() && !skipped; ++a) {
        if (m.member.empty() || !PathMatches(o_.alike[a], m.member)) continue;
        // The bound is on members, not on mutations. With alikeKept 2 and a pattern that covers
        // items[0], items[1] and items[2], the first two keep all their mutations and the third
        // gets none.
        if (!alike[a].count(m.member) && alike[a].size() >= o_.alikeKept) skipped = true;
        else alike[a].insert(m.member);
      }
      if (skipped) continue;
      Job job{i, std::move(m)};
      // Selected is asked first, so runs that are filtered out are not dealt and the remaining
      // ones still spread over the shares.
      if (Selected(job) && Dealt()) jobs[i].push_back(std::move(job));
    }
    if (o_.late && step.CanBeLate()) {
      // A late delivery is judged against its control run (the same replacement, the answer
      // never coming): one share takes both.
      const bool here = Dealt();
      for (bool control : {true, false}) {
        Job job{i, Mutation{.member = "", .op = Op::Late, .kind = "late"}, true, control};
        if (here && Selected(job)) jobs[i].push_back(std::move(job));
      }
    }
  }

  // The unmutated session, its state kept before each message for that message's runs.
  a_.Start();
  // The pointer is kept through the restarts further down, so the adapter's probes() must go on
  // giving the same object.
  g_current.probes = &a_.probes();
  // TREVIK_SESSION_FORK set to "0" turns forking off; a second thread at the start does so as
  // well.
  forked_ = OnlyThread() && !(fork && std::string(fork) == "0");
  report_.forked = forked_;
  refBefore_.resize(s_.steps.size());
  refAfter_.resize(s_.steps.size());
  refDelivery_.assign(s_.steps.size(), Delivery::Applied);
  std::vector<std::size_t> restarted;  // steps whose runs restart the session
  for (std::size_t i = 0; i < s_.steps.size(); ++i) {
    const trevik::session::Step& step = s_.steps[i];
    Go(step);
    next_ = i + 1;
    if (!step.IsMessage()) {
      a_.Act(step);
      continue;
    }
    // Taken before any fork, so children and parent set out from the same state with empty list
    // peaks.
    refBefore_[i] = TakeSnap(a_.probes());
    if (!jobs[i].empty()) {
      // A fork beside another thread copies whatever that thread holds locked (the allocator's
      // lock too), so a step that finds one running (the game started it since) restarts its runs.
      if (forked_ && OnlyThread()) {
        // The forks come before the parent delivers the real message, so each child starts from
        // the state that message would have met. All of them are collected before the session goes
        // on.
        for (const Job& job : jobs[i]) Fork(job);
        Collect(true);
      } else {
        restarted.push_back(i);
        // Counts only steps that lost their forks to a thread; with forking off from the start,
        // restarting is the normal way.
        if (forked_) ++report_.restartedSteps;
      }
    }
    refDelivery_[i] = a_.Deliver(step, step.payload);
    refAfter_[i] = TakeSnap(a_.probes());
  }
  a_.Stop();
  // The unmutated session replays whole: each of its messages finds what waits for it.
  for (std::size_t i = 0; i < s_.steps.size(); ++i) {
    if (s_.steps[i].IsMessage() && refDelivery_[i] == Delivery::NotAsked) {
      // No mutation was applied here, so the operation is a mere filler; the finding is told by
      // its kind.
      Job job{i, Mutation{.member = "", .op = Op::Late, .kind = "none (the unmutated session)"}};
      Find(job, "replay", "found nothing waiting for it in the unmutated session: the adapter does not replay the recording");
    }
  }
  for (std::size_t i = 0; i < s_.steps.size(); ++i) {
    for (const ScreenText& t : refAfter_[i].screen) {
      refTexts_.insert(t.text);
      for (std::size_t k = 0; k + 1 < t.text.size(); ++k) {
        // A place that shows "-5" in the unmutated session may show negative numbers in mutated
        // runs too. "3-5" also marks its place, as the character before the minus is not looked at
        // here.
        if (t.text[k] == '-' && std::isdigit(static_cast<unsigned char>(t.text[k + 1]))) negativePlaces_[t.where] = true;
      }
    }
  }

  // Without forks: each run restarts the session.
  for (std::size_t i : restarted) {
    for (const Job& job : jobs[i]) {
      a_.Start();
      Prefix(i);
      Go(s_.steps[i]);
      // No pipe and no child: a crash or an allocation above the limit ends the whole harness, and
      // OnDeath can then name the run where a sanitizer is present.
      results_.emplace_back(job, Execute(job, -1, false));
      a_.Stop();
    }
  }

  // The late runs by step: the control of each beside its delivery.
  std::map<std::size_t, const Result*> controls;
  for (const auto& [job, r] : results_)
    if (job.late && job.control) controls[job.step] = &r;
  for (const auto& [job, r] : results_) {
    // A control is only a measure for its pair: it is neither counted nor judged.
    if (job.late && job.control) continue;
    ++report_.mutations;
    if (job.late) {
      ++report_.late;
      const Result* control = controls.count(job.step) ? controls[job.step] : nullptr;
      // Without two finished runs there is nothing to compare, but a crash or an exception is
      // still reported.
      if (!r.crash.empty() || !r.thrown.empty() || !control) {
        Evaluate(job, r);
        continue;
      }
      if (!r.replaced) {
        ++report_.unchecked;
        continue;
      }
      const Probes& p = a_.probes();
      const std::set<std::string> scope(r.scope.begin(), r.scope.end());
      // An adapter that names no scope has the whole state compared, lists and screen included;
      // with a scope, only the named states and values are.
      const bool all = scope.empty();
      std::string changed;
      for (std::size_t k = 0; k < p.states().size(); ++k) {
        if (!all && !scope.count(p.states()[k].name)) continue;
        if (r.after.states[k] != control->after.states[k])
          changed += "\n  " + p.states()[k].name + ": \"" + control->after.states[k] + "\" became \"" + r.after.states[k] + "\"";
      }
      for (std::size_t k = 0; k < p.values().size(); ++k) {
        if (!all && !scope.count(p.values()[k].name)) continue;
        auto text = [](const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : std::string("none"); };
        if (r.after.values[k] != control->after.values[k])
          changed += "\n  " + p.values()[k].name + ": " + text(control->after.values[k]) + " became " + text(r.after.values[k]);
      }
      if (all) {
        for (std::size_t k = 0; k < p.lists().size(); ++k) {
          if (r.after.lists[k] != control->after.lists[k])
            changed += "\n  " + p.lists()[k].name + ": " + std::to_string(control->after.lists[k]) + " rows became " +
                       std::to_string(r.after.lists[k]);
        }
        // Each text is joined with its place, so one that moved shows up both as gone and as new.
        std::multiset<std::string> a, b;
        for (const auto& t : control->after.screen) a.insert(t.where + ": " + t.text);
        for (const auto& t : r.after.screen) b.insert(t.where + ": " + t.text);
        for (const auto& t : b)
          if (!a.count(t)) changed += "\n  on screen: " + t;
        for (const auto& t : a)
          if (!b.count(t)) changed += "\n  off screen: " + t;
      }
      // All differences go into one finding, so an exception for it has to match the joined text.
      if (!changed.empty()) Find(job, "late", "delivered after its state was replaced, it changed that state:" + changed);
      Evaluate(job, r);
      continue;
    }
    Evaluate(job, r);
  }
  report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Frame() may still be called after the run, when the probes could be gone; WatchLists then does
  // nothing.
  g_current.probes = nullptr;
  return report_;
}

// Files a finding, or sets it among the excepted ones under the first exception that matches.
void Runner::Find(const Job& job, std::string check, std::string what) {
  const trevik::session::Step& step = s_.steps[job.step];
  Finding f{job.step, s_.NameOf(job.step), step.route, job.mutation.member, job.mutation.kind, std::move(check), std::move(what), {}};
  for (const Exception& e : o_.exceptions) {
    auto matches = [](const std::string& pattern, const std::string& text) {
      // An empty pattern matches anything, so an exception needs to name only the parts that
      // matter; all five must match.
      return pattern.empty() || PathMatches(pattern, text);
    };
    if (matches(e.route, f.route) && matches(e.member, f.member) && matches(e.mutation, f.mutation) && matches(e.check, f.check) &&
        matches(e.what, f.what)) {
      f.reason = e.reason;
      report_.excepted.push_back(std::move(f));
      return;
    }
  }
  report_.findings.push_back(std::move(f));
}

// How a mutation touches a value: not at all, on the very member that carries it, or on a record
// or list around that member.
enum class Relation { None, Hit, Ancestor };

Relation RelationOf(const Mutation& m, const trevik::session::Step& step, const std::vector<Carrier>& carriers,
                    const std::vector<std::string>& members) {
  // A Hit returns at once, while an Ancestor is only noted, because a later carrier may still be
  // hit directly.
  Relation out = Relation::None;
  for (const Carrier& c : carriers) {
    // A carrier without a route counts in messages of every route.
    if (!c.route.empty() && !PathMatches(c.route, step.route)) continue;
    if (!m.member.empty() && PathMatches(c.member, m.member)) return Relation::Hit;
    for (const std::string& p : members) {
      if (!PathMatches(c.member, p)) continue;
      // The character after the prefix must begin a new part of the path: "rewards" is an ancestor
      // of "rewards[0].amount" but not of "rewardsTotal". An empty member stands for the whole
      // message, which is an ancestor of whatever it holds.
      if (m.member.empty() || (p.size() > m.member.size() && p.compare(0, m.member.size(), m.member) == 0 &&
                               (p[m.member.size()] == '.' || p[m.member.size()] == '['))) {
        out = Relation::Ancestor;
      }
    }
  }
  return out;
}

}  // namespace

// Looks for the traces that bad numbers leave in a text: signs, wrapped integers and the words for
// values that are not finite. One text can have several faults.
std::vector<std::string> ScreenFaults(const ScreenText& t, bool negativesHere) {
  std::vector<std::string> out;
  const std::string& s = t.text;
  // Written as k + 2 < size and not size - 2, which would wrap round for a text shorter than two
  // characters.
  for (std::size_t k = 0; k + 2 < s.size(); ++k) {
    if (s[k] == '-' && s[k + 1] == '-' && std::isdigit(static_cast<unsigned char>(s[k + 2]))) {
      out.push_back("a doubled minus");
      break;
    }
  }
  if (!negativesHere) {
    for (std::size_t k = 0; k + 1 < s.size(); ++k) {
      // A minus after a letter or digit is taken for a hyphen: "3-5" and "A-1" pass, "x -5" and
      // "-5" do not.
      const bool sign = s[k] == '-' && std::isdigit(static_cast<unsigned char>(s[k + 1])) &&
                        (k == 0 || !std::isalnum(static_cast<unsigned char>(s[k - 1])));
      if (sign) {
        out.push_back("a negative number where the session shows none");
        break;
      }
    }
  }
  // Values at the edges of 32 and 64 bit integers. They are compared with whole runs of digits, so
  // 12147483648 is no match for 2147483648.
  static const std::set<std::string> wrapped = {"2147483648",          "4294967295",          "4294967294",
                                                "4294967296",          "9223372036854775808", "18446744073709551615",
                                                "18446744073709551614"};
  std::string digits;
  auto flush = [&] {
    if (wrapped.count(digits)) out.push_back("the wrapped limit " + digits);
    digits.clear();
  };
  // Runs one place past the end, where the '\0' flushes a number that the text ends with.
  for (std::size_t k = 0; k <= s.size(); ++k) {
    const char c = k < s.size() ? s[k] : '\0';
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == ',' && !digits.empty() && k + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[k + 1]))) {
      // A comma between digits is taken as a thousands separator, so "4,294,967,295" is looked up
      // as 4294967295.
      continue;
    } else {
      flush();
    }
  }
  std::string lower;
  for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"nan", "inf"}) {
    const std::size_t at = lower.find(word);
    if (at == std::string::npos) continue;
    // The word must stand alone: "banana" and "info" hold these letters but pass, while "inf%"
    // does not. "infinity" is let through the test on the letter after it.
    const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]));
    const std::size_t end = at + std::strlen(word);
    const bool after = end >= lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end])) ||
                       lower.compare(at, 8, "infinity") == 0;
    if (before && after) out.push_back(std::string("\"") + word + "\"");
  }
  return out;
}

namespace {

// The faults of one text on screen that the unmutated session never showed.
std::vector<std::string> ScreenFaults(const ScreenText& t, bool negativesHere, const std::set<std::string>& reference) {
  // An exact text that the recording itself produced is no fault, whatever it looks like.
  if (reference.count(t.text)) return {};
  return trevik::session::ScreenFaults(t, negativesHere);
}

std::string ValueText(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : std::string("none"); }

// Holds a run's snapshots against the unmutated session. For every value it gathers the readings
// the mutation may lead to, and a reading outside that set is a finding.
void Runner::Evaluate(const Job& job, const Result& r) {
  if (!r.crash.empty()) {
    if (r.allocation > 0) {
      Find(job, "frame", "asked " + std::to_string(r.allocation) + " bytes at once (a count from outside without a limit; the limit is " +
                             std::to_string(o_.largestAllocation) + "):\n" + r.crash.substr(r.crash.find('\n') + 1));
    } else {
      Find(job, "crash", r.crash);
    }
    // A crashed run has no snapshots, so nothing further can be checked.
    return;
  }
  if (!r.thrown.empty()) Find(job, "thrown", "threw out of the game: " + r.thrown);
  if (r.longestFrameMs > static_cast<double>(o_.frameBound.count()))
    Find(job, "frame", "a frame took " + std::to_string(static_cast<long long>(r.longestFrameMs)) + " ms");
  // A late run was compared with its control in Run, so only its exceptions and frame times are
  // looked at here.
  if (job.late) return;
  const Probes& p = a_.probes();
  const trevik::session::Step& step = s_.steps[job.step];
  const Mutation& m = job.mutation;
  // The snapshot is empty if the run threw before taking it, hence the second bound.
  for (std::size_t k = 0; k < p.values().size() && k < r.after.values.size(); ++k) {
    const Probes::Value& probe = p.values()[k];
    const std::optional<std::int64_t> prev = r.before.values[k], v = r.after.values[k], ref = refAfter_[job.step].values[k];
    // What the unmutated session holds after the message after this one: a mutation that only
    // moves when the game gets there (a deadline) may show it already.
    const std::size_t later = NextMessage(job.step + 1);
    const std::optional<std::int64_t> refLater = later < s_.steps.size() ? refAfter_[later].values[k] : ref;
    const Relation rel = RelationOf(m, step, probe.carriers, members_[job.step]);
    // Keeping the value from before the message is acceptable under every rule.
    std::vector<std::optional<std::int64_t>> allowed{prev};
    std::string rule;
    if (probe.held) {
      if (v && *v < 0) Find(job, "held", probe.name + " is " + std::to_string(*v) + ", below 0");
      // Before the game knows an amount, holding 0 is holding nothing.
      if (!prev) allowed.push_back(0);
      if (rel == Relation::Hit) {
        // Held at 50, with 70 in the real message and 900 in the mutated one, 50 and 900 pass and
        // 70 does not. With -1 in the mutated message only 50 passes.
        if (m.op == Op::Number && m.integer && *m.integer >= 0) allowed.push_back(*m.integer);
        // The member's own number written as text may be read as that number, which gives the
        // unmutated result.
        if (m.op == Op::OtherType && m.numberAsText) allowed.push_back(ref);
        rule = m.op == Op::Number ? "a number it can hold replaces it, any other keeps it"
                                  : "a member missing, null or of another type keeps what is held";
      } else if (rel == Relation::Ancestor) {
        // A grown list still has its original entries, so the unmutated result can come out of it.
        if (m.op == Op::Grow) allowed.push_back(ref);
        rule = "a record or list that carries it, missing or of another type, keeps what is held";
      } else {
        // The mutation lies elsewhere in the message, so the value should come out as if nothing
        // had been changed.
        allowed.push_back(ref);
        allowed.push_back(refLater);
        rule = "only a member that carries it changes it";
      }
    } else {
      // Unlike a held value, a plain number may become none when its message is damaged.
      allowed.push_back(std::nullopt);
      if (v && (*v < probe.min || *v > probe.max))
        Find(job, "number", probe.name + " is " + std::to_string(*v) + ", outside " + std::to_string(probe.min) + " to " +
                                std::to_string(probe.max));
      if (probe.derived && rel != Relation::None) {
        // Pushing the reading itself accepts it; one outside the range has already been reported
        // above and fails the comparison as well.
        if (v && *v >= probe.min && *v <= probe.max) allowed.push_back(v);
        rule = "worked out from its carriers, it is within its range or none";
      } else if (rel == Relation::Hit) {
        if (m.op == Op::Number && m.integer && *m.integer >= probe.min && *m.integer <= probe.max) allowed.push_back(*m.integer);
        if (m.op == Op::OtherType && m.numberAsText) allowed.push_back(ref);
        rule = "the member's own value within its range, or what it was, or none";
      } else if (rel == Relation::Ancestor) {
        if (m.op == Op::Grow) allowed.push_back(ref);
        rule = "a record or list that carries it, missing or of another type, gives none or what it was";
      } else {
        allowed.push_back(ref);
        allowed.push_back(refLater);
        rule = "only a member that carries it changes it";
      }
    }
    if (std::find(allowed.begin(), allowed.end(), v) == allowed.end()) {
      Find(job, probe.held ? "held" : "number",
           probe.name + " is " + ValueText(v) + " (before the message " + ValueText(prev) + ", after the unmutated message " +
               ValueText(ref) + "): " + rule);
    }
    // A number the game takes in its own time (a payout after its lead) is looked at again after
    // the message after it, unless that message carries it itself.
    if (!probe.held && rel != Relation::None && r.hasNext && k < r.next.values.size()) {
      // If the next message brings this value itself, a change after it says nothing about the
      // mutation.
      bool carried = false;
      for (const Carrier& c : probe.carriers) {
        if (!c.route.empty() && !PathMatches(c.route, s_.steps[r.nextStep].route)) continue;
        for (const std::string& p : members_[r.nextStep]) carried |= PathMatches(c.member, p);
      }
      const std::optional<std::int64_t> w = r.next.values[k];
      // The value may have stayed, gone back to what it was before the message, or become none in
      // the meantime.
      std::vector<std::optional<std::int64_t>> then{prev, v, std::nullopt};
      if (probe.derived && w && *w >= probe.min && *w <= probe.max) then.push_back(w);
      if (rel == Relation::Hit && m.op == Op::Number && m.integer && *m.integer >= probe.min && *m.integer <= probe.max)
        then.push_back(*m.integer);
      // Refused, the message was asked again and delivered unmutated: what it brings then is its own.
      if (r.recovered) {
        then.push_back(ref);
        if (r.nextStep < refAfter_.size() && k < refAfter_[r.nextStep].values.size()) then.push_back(refAfter_[r.nextStep].values[k]);
      }
      if (!carried && std::find(then.begin(), then.end(), w) == then.end()) {
        Find(job, "number", probe.name + " is " + ValueText(w) + " after the message after it (before the message " + ValueText(prev) +
                                "): " + rule);
      }
    }
  }
  auto lists = [&](const Snap& snap, const char* when) {
    // A list may be as long as its limit. The second bound covers snapshots that were not taken.
    for (std::size_t k = 0; k < p.lists().size() && k < snap.lists.size(); ++k) {
      if (snap.lists[k] > p.lists()[k].limit)
        Find(job, "list", p.lists()[k].name + " holds " + std::to_string(snap.lists[k]) + " " + when + " (at most " +
                              std::to_string(p.lists()[k].limit) + ")");
    }
  };
  lists(r.after, "after the message");
  if (r.hasNext) lists(r.next, "after the message after it");
  // Wraps the peaks from the rest of the session so the same check can read them; they are empty
  // unless the run went to the end with listsToEnd.
  Snap later;
  later.lists = r.laterLists;
  lists(later, "by the session's end");
  auto screen = [&](const Snap& snap, const char* when) {
    // The same text at the same place is reported once for a snapshot, even if several objects
    // show it.
    std::set<std::string> said;
    for (const ScreenText& t : snap.screen) {
      const auto it = negativePlaces_.find(t.where);
      for (const std::string& fault : ScreenFaults(t, it != negativePlaces_.end(), refTexts_)) {
        const std::string what = fault + " on screen " + when + ": \"" + t.text + "\" at " + t.where;
        if (said.insert(what).second) Find(job, "screen", what);
      }
    }
  };
  screen(r.after, "after the message");
  if (r.hasNext) screen(r.next, "after the message after it");
  // Not held against the mutation if the unmutated session did not apply that message either.
  if (r.hasNext && !r.nextApplied && refDelivery_[r.nextStep] == Delivery::Applied)
    Find(job, "goes on", "the message after it, " + s_.NameOf(r.nextStep) +
                             ", found nothing waiting for it, also after the player's way out");
  if (r.stuckAt)
    Find(job, "goes on", "the session did not go on: " + s_.NameOf(*r.stuckAt) + " found nothing waiting for it");
  if (r.goalChecked && !r.goal) Find(job, "goes on", "the round did not reach its end");
}

}  // namespace

std::string Finding::Text() const {
  std::string text = stepName + ", member " + (member.empty() ? std::string("(the whole message)") : member) + ", mutation " +
                     mutation + ": [" + check + "] " + what;
  if (!reason.empty()) text += "\n    (excepted: " + reason + ")";
  return text;
}

std::string Report::Summary() const {
  std::ostringstream out;
  out << "session \"" << session << "\": " << steps << " steps, " << messages << " messages, " << mutations
      << " mutated runs (" << late << " late, " << unchecked << " of them without state to replace), "
      << (forked ? "forked" : "restarted");
  if (forked && restartedSteps > 0) out << " (" << restartedSteps << " steps' runs restarted: a thread ran beside them)";
  // Shares are counted from 0 inside and shown from 1: shard 0 of 3 reads "share 1 of 3".
  if (shards > 1) out << ", share " << shard + 1 << " of " << shards;
  out << ", " << static_cast<int>(seconds * 1000) << " ms; " << findings.size()
      << " findings, " << excepted.size() << " excepted";
  return out.str();
}

std::string Report::Text() const {
  std::string text = Summary() + "\n";
  std::size_t n = 0;
  for (const Finding& f : findings) {
    // Prints at most 200 findings, then the number left: 250 findings end with "... and 50 more".
    if (++n > 200) {
      text += "... and " + std::to_string(findings.size() - 200) + " more\n";
      break;
    }
    text += f.Text() + "\n";
  }
  if (!excepted.empty()) {
    std::map<std::string, std::size_t> reasons;
    // Excepted findings are summed up by check and reason, in the map's sorted order, and not
    // listed one by one.
    for (const Finding& f : excepted) ++reasons[f.check + ": " + f.reason];
    text += "excepted:\n";
    for (const auto& [reason, count] : reasons) text += "  " + std::to_string(count) + " x " + reason + "\n";
  }
  return text;
}

Report RunSession(Adapter& adapter, const Session& session, const Options& options) {
  Runner runner(adapter, session, options);
  return runner.Run();
}

// Runs one frame of the game and keeps the longest time. Frames run past this function would count
// neither for the frame bound nor for the list peaks, so an adapter should advance the game
// through it.
void Frame(double delta) {
  const auto start = std::chrono::steady_clock::now();
  engine::PlayerLoop::RunFrame(delta);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  g_current.longestFrameMs = std::max(g_current.longestFrameMs, ms);
  // After the time is taken, so reading the list sizes does not count as part of the frame.
  WatchLists();
}

}  // namespace trevik::session
