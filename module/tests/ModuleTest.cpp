/*
 * Drives the game module through its C API as a host app would and checks the effects on scenes,
 * messages, touches, preferences and clocks. A start hook plants a listener object; the hooks and
 * that listener write to the one global g_seen, which the fixture resets before a test starts the
 * module. The module's state belongs to the process, so a test that starts it has to quit it too,
 * or the next start would return non-zero. Calls come from the test's own thread, except where use
 * from another thread is the point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/TestSupport.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Gestures.h"
#include "engine/ui/Root.h"
#include "module/trevik.h"

using namespace engine;
namespace ui = engine::ui;
namespace fs = std::filesystem;

namespace {

struct Seen {
  // Starts at 99 so that a hook that never ran cannot pass for one that saw 0 scenes.
  size_t scenesAtHook = 99;
  int hookRuns = 0;
  int quitRuns = 0;
  std::vector<std::string> messages;
  int destroyed = 0;
} g_seen;

// Receives "Hello" messages and reports to g_seen rather than to fields of its own, so the results
// can still be read after quit has destroyed the object.
class Listener : public Component {
 public:
  void Awake() override {
    RegisterMessage("Hello", [](const std::string& a) { g_seen.messages.push_back(a); });
  }
  void OnDestroy() override { ++g_seen.destroyed; }
};

// Runs inside trevik_start, before the Bootstrap scene is loaded. The listener has to be marked
// DontDestroyOnLoad to outlive that load; tests then reach it by its object name.
TREVIK_BEFORE_SCENE_LOAD(ModuleTestStartup, 0) {
  ++g_seen.hookRuns;
  g_seen.scenesAtHook = World::LoadedScenes().size();
  auto* go = GameObject::Create("Listener");
  go->AddComponent<Listener>();
  World::DontDestroyOnLoad(go);
}
TREVIK_ON_QUIT(ModuleTestQuit, 0) { ++g_seen.quitRuns; }

// Counts the end of a wait of `seconds`, in real time or in game time.
engine::Routine CountAfter(bool real, double seconds, int* ended) {
  // The two waits differ only in the clock they follow. `ended` is written when the wait is over,
  // so the int it points to must live until then or until the module quits.
  if (real) {
    co_await WaitForSecondsRealtime{seconds};
  } else {
    co_await WaitForSeconds{seconds};
  }
  ++*ended;
}

// A canvas with its input holding the objects of `children` (a document's list of objects). On
// the 1080 x 1920 screen the canvas's origin is the host point (540, 960), y down.
GameObject* CanvasHud(const char* children) {
  nlohmann::json doc = nlohmann::json::parse(R"({
    "name": "Hud",
    "children": [
      { "name": "Input", "components": [ { "type": "engine.CanvasInput" } ] },
      { "name": "Canvas", "components": [ { "type": "engine.CanvasRoot" } ] } ] })");
  // Index 1 is the Canvas entry of the list above, so Input has to stay first there; otherwise the
  // objects would hang under the input object instead of the canvas.
  doc["children"][1]["children"] = nlohmann::json::parse(children);
  return Instantiate(doc);
}

class ModuleTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's folders. The
  // data and cache folders are only named here, not created: trevik_start makes them, which a test
  // below checks.
  void SetUp() override {
    g_seen = Seen{};
    base = fs::temp_directory_path() / ("module-test-" + std::to_string(::getpid()));
    fs::remove_all(base);
    data = (base / "data").string();
    cache = (base / "cache").string();
  }
  void TearDown() override { fs::remove_all(base); }
  fs::path base;
  std::string data, cache;
  test::LogCapture log;
};

TEST_F(ModuleTest, CallsBeforeStartAndASecondStartAreLoggedErrors) {
  trevik_frame(0.1);
  trevik_send_message("Listener", "Hello", "x");
  trevik_set_paused(1);
  trevik_quit();
  // One error for each of the four calls above. The count is taken before the start attempts
  // below, so that nothing they log can enter it.
  EXPECT_EQ(log.Count(LogType::Error), 4u);
  EXPECT_NE(trevik_start(nullptr, cache.c_str()), 0);

  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  // A refused second start leaves the running module alone, so one quit is enough at the end.
  EXPECT_EQ(trevik_start(data.c_str(), cache.c_str()), 1);
  EXPECT_TRUE(log.Contains("already started"));
  trevik_quit();
}

TEST_F(ModuleTest, StartRunsHooksBeforeBootstrapAndMessagesArriveInTheNextFrame) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  EXPECT_EQ(g_seen.hookRuns, 1);
  // Zero scenes at the hook and Bootstrap active after the start together prove the order: hooks
  // first, then the home scene.
  EXPECT_EQ(g_seen.scenesAtHook, 0u);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_TRUE(fs::is_directory(cache));

  // Sending is allowed from any thread, but delivery is left to the frame. Joining the thread
  // first makes sure that all three sends are queued before the checks, so the empty list shows
  // queuing and not a late thread.
  std::thread host([] {
    trevik_send_message("Listener", "Hello", "from host");
    trevik_send_message("Listener", "Hello", nullptr);
    trevik_send_message(nullptr, "Hello", "x");
  });
  host.join();
  EXPECT_TRUE(g_seen.messages.empty());
  trevik_frame(1.0 / 30);
  // Two of the three sends arrive, in the order sent: a null argument becomes an empty string, and
  // the one with a null object name reaches nobody.
  EXPECT_EQ(g_seen.messages, (std::vector<std::string>{"from host", ""}));

  std::thread wrong([] { trevik_frame(0.1); });  // not the main thread: refused
  wrong.join();
  EXPECT_TRUE(log.Contains("must be called on the thread that started the module"));
  trevik_quit();
}

TEST_F(ModuleTest, QuitDestroysEverythingSavesPreferencesAndAllowsARestart) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  Prefs::SetInt("runs", 1);
  trevik_frame(0.1);
  trevik_quit();
  // The listener was marked to survive scene loads, yet quit destroys it as well.
  EXPECT_EQ(g_seen.destroyed, 1);
  EXPECT_EQ(g_seen.quitRuns, 1);
  EXPECT_TRUE(World::AllRoots().empty());
  EXPECT_TRUE(fs::exists(fs::path(data) / Prefs::kFileName));

  // The same data folder is used again, so the value 1 must come from the file that quit wrote.
  // hookRuns reaches 2 because g_seen is reset per test, not per start.
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  EXPECT_EQ(Prefs::GetInt("runs"), 1);
  EXPECT_EQ(g_seen.hookRuns, 2);
  trevik_quit();
}

TEST_F(ModuleTest, TouchesReachTheUiAtScreenPointsAndAShortOneIsATap) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  auto* root = ui::Root::Instance();
  auto button = std::make_shared<ui::Component>();
  button->SetXY(100, 200);
  button->SetSize(80, 40);
  root->AddChild(button);
  int clicks = 0;
  button->onClick().Add([&] { ++clicks; });
  // (40, 20) is the middle of the 80 x 40 button. LocalToGlobal turns it into the screen pixels
  // that trevik_touch expects, so the test does not depend on how the UI is scaled.
  const glm::vec2 at = button->LocalToGlobal({40, 20});

  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  // The finger slips by one pixel between begin and end, which still counts as a tap. The 60
  // pixels of the next touch do not.
  trevik_touch(TREVIK_TOUCH_END, at.x + 1, at.y);
  EXPECT_EQ(clicks, 1);
  // A touch that travels is no tap; one beside the button reaches nothing.
  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  trevik_touch(TREVIK_TOUCH_MOVE, at.x, at.y + 60);
  trevik_touch(TREVIK_TOUCH_END, at.x, at.y + 60);
  // Local x 200 lies past the button's width of 80, so this touch begins and ends outside it.
  const glm::vec2 beside = button->LocalToGlobal({200, 20});
  trevik_touch(TREVIK_TOUCH_BEGIN, beside.x, beside.y);
  trevik_touch(TREVIK_TOUCH_END, beside.x, beside.y);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui::Stage::Instance().touching());

  trevik_touch(7, at.x, at.y);
  EXPECT_TRUE(log.Contains("trevik_touch: unknown phase 7"));
  std::thread wrong([&] { trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y); });
  wrong.join();
  EXPECT_EQ(clicks, 1);
  // The click handler refers to the local `clicks`, so the button is taken off the root while that
  // count still exists.
  root->RemoveChildren();
  trevik_quit();
}

TEST_F(ModuleTest, SeveralTouchesByIdDriveAPinchAndBadOnesAreLogged) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  engine::input::PinchGestureRecognizer pinch;
  std::vector<float> multipliers;
  // Only updates in the Executing state are recorded, so the list below also shows that the first
  // frame, with both fingers resting, reports no scaling.
  auto c = pinch.stateUpdated().Connect([&](engine::input::GestureRecognizer& g) {
    if (g.state() == engine::input::GestureState::Executing) multipliers.push_back(pinch.scaleMultiplier());
  });
  engine::input::GestureService::Register(pinch);
  trevik_touch_point(7, TREVIK_TOUCH_BEGIN, 100, 500);
  trevik_touch_point(9, TREVIK_TOUCH_BEGIN, 200, 500);
  trevik_frame(1.0 / 30);
  // The fingers start 100 pixels apart (100 to 200) and end 150 apart (100 to 250), so the
  // multiplier is 150 / 100 = 1.5. The frame between begin and move lets the recognizer see the
  // starting distance.
  trevik_touch_point(9, TREVIK_TOUCH_MOVE, 250, 500);
  trevik_frame(1.0 / 30);
  EXPECT_EQ(multipliers, (std::vector<float>{1.5f}));
  trevik_touch_point(9, TREVIK_TOUCH_END, 250, 500);
  trevik_touch_point(7, TREVIK_TOUCH_END, 100, 500);
  trevik_frame(1.0 / 30);
  EXPECT_EQ(pinch.state(), engine::input::GestureState::Possible);
  EXPECT_EQ(engine::input::Input::activeTouchCount(), 0);

  trevik_touch_point(1, 5, 0, 0);
  trevik_touch_point(3, TREVIK_TOUCH_MOVE, 0, 0);
  EXPECT_TRUE(log.Contains("trevik_touch_point: unknown phase 5"));
  EXPECT_TRUE(log.Contains("trevik_touch_point: touch 3 moves but is not down; dropped"));
  // A begin is used here because it would raise the touch count to 1 if the call from the wrong
  // thread were accepted.
  std::thread wrong([] { trevik_touch_point(1, TREVIK_TOUCH_BEGIN, 1, 1); });
  wrong.join();
  EXPECT_EQ(engine::input::Input::activeTouchCount(), 0);
  // Quit forgets touches still down.
  trevik_touch_point(4, TREVIK_TOUCH_BEGIN, 1, 1);
  trevik_quit();
  EXPECT_EQ(engine::input::Input::activeTouchCount(), 0);
}

TEST_F(ModuleTest, TouchesReachTheCanvasAndItsDocumentBindings) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  // The positions are offsets from the canvas origin (540, 960). Badge is centred at 540 - 300 =
  // 240 and, being 100 wide, spans x 190 to 290; Play is centred at 840 and spans 740 to 940. The
  // touches below fall inside these ranges.
  GameObject* hud = CanvasHud(R"([
          { "name": "Badge", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [-300, 0], "sizeDelta": [100, 100] } },
              { "type": "engine.CanvasImage" },
              { "type": "engine.CanvasPointerTrigger", "fields": { "entries": [ { "event": 4 }, { "event": 2 }, { "event": 3 } ] } } ] },
          { "name": "Play", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [300, 0], "sizeDelta": [200, 80] } },
              { "type": "engine.CanvasImage" },
              { "type": "engine.CanvasButton",
                "fields": { "onClick": [ { "method": "Hello", "argument": "play pressed", "target": "Listener" } ] } } ] } ])");
  trevik_frame(1.0 / 30);
  GameObject* badge = hud->transform().Find("Canvas/Badge")->gameObject();
  GameObject* play = hud->transform().Find("Canvas/Play")->gameObject();
  std::vector<int> entries;
  for (const auto& e : badge->GetComponent<CanvasPointerTrigger>()->entries()) {
    // Release keeps the listener connected without a Connection object to hold; the button's
    // connection below is held in `c` instead.
    e->listeners.Connect([&entries](const PointerData& d) { entries.push_back(static_cast<int>(d.kind)); }).Release();
  }
  auto* button = play->GetComponent<CanvasButton>();
  int clicks = 0;
  Connection c = button->onClick.Connect([&] { ++clicks; });

  trevik_touch(TREVIK_TOUCH_BEGIN, 240, 970);
  trevik_touch(TREVIK_TOUCH_END, 242, 970);
  // The document lists the entries as 4, 2, 3, but they fire as 2, 3, 4: the order follows the
  // course of the touch and not the list.
  EXPECT_EQ(entries, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(CanvasInput::current()->selectedObject(), badge);

  trevik_touch(TREVIK_TOUCH_BEGIN, 840, 950);
  trevik_touch(TREVIK_TOUCH_END, 840, 950);
  EXPECT_EQ(clicks, 1);
  // No frame has run since the tap, so a document binding calls its target directly, unlike
  // trevik_send_message, which waits for the next frame.
  EXPECT_EQ(g_seen.messages, (std::vector<std::string>{"play pressed"}));  // sent at once
  EXPECT_EQ(CanvasInput::current()->selectedObject(), play);

  // A button that is not interactable must silence both routes: the listener connected in code and
  // the message bound in the document.
  button->interactable = false;
  trevik_touch(TREVIK_TOUCH_BEGIN, 840, 950);
  trevik_touch(TREVIK_TOUCH_END, 840, 950);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(g_seen.messages.size(), 1u);
  trevik_quit();
}

// A finger down on a control when a call comes in. Whatever the host tells after the resume
// (the touch's end over the control, the next touch with the same id, or a cancel of its own
// before an end), the control is let go (its pressed state ends, a long press stops, a drag ends
// where it is) and neither clicked nor dropped; a new tap on it then clicks it. On a button and
// a draggable object of the UI toolkit and of the canvas.
TEST_F(ModuleTest, AFingerDownAcrossAPauseOrCancelledNeitherClicksNorDrops) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  struct Seen {
    int clicks = 0;
    std::vector<std::string> ends;  // "released" or "cancelled", then "dropped" or "drag cancelled"
  };
  // The toolkit: a button with a long press, and a draggable card.
  auto* root = ui::Root::Instance();
  auto button = std::make_shared<ui::Component>();
  button->SetXY(100, 200);
  button->SetSize(80, 40);
  auto card = std::make_shared<ui::Component>();
  card->SetXY(100, 400);
  card->SetSize(80, 40);
  card->SetDraggable(true);
  root->AddChild(button);
  root->AddChild(card);
  ui::LongPressGesture press(button);
  int longPresses = 0;
  press.onAction().Add([&] { ++longPresses; });
  Seen onButton, onCard, onPlay, onKnob;
  // The handlers copy the pointer `seen` with an init-capture, because they run long after this
  // loop's own variables are gone.
  for (auto& [node, seen] : {std::pair{button, &onButton}, std::pair{card, &onCard}}) {
    node->onClick().Add([s = seen] { ++s->clicks; });
    node->onTouchEnd().Add([s = seen](ui::EventContext& e) { s->ends.push_back(e.cancelled ? "cancelled" : "released"); });
    node->onDragEnd().Add([s = seen](ui::EventContext& e) { s->ends.push_back(e.cancelled ? "drag cancelled" : "dropped"); });
  }
  // The canvas: a button and a draggable knob.
  GameObject* hud = CanvasHud(R"([
          { "name": "Play", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [300, 0], "sizeDelta": [200, 80] } },
              { "type": "engine.CanvasImage" }, { "type": "engine.CanvasButton" },
              { "type": "engine.CanvasPointerTrigger", "fields": { "entries": [ { "event": 3 } ] } } ] },
          { "name": "Knob", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [300, -300], "sizeDelta": [200, 80] } },
              { "type": "engine.CanvasImage" },
              { "type": "engine.CanvasPointerTrigger", "fields": { "entries": [ { "event": 3 }, { "event": 4 }, { "event": 7 } ] } } ] } ])");
  trevik_frame(1.0 / 30);
  for (auto [path, seen] : {std::pair{"Canvas/Play", &onPlay}, std::pair{"Canvas/Knob", &onKnob}}) {
    GameObject* go = hud->transform().Find(path)->gameObject();
    // Clicks on Play are counted through its button. Knob has no CanvasButton, so its clicks are
    // counted by the pointer listener below; Play's trigger lists only event 3, so no tap is
    // counted twice.
    if (auto* b = go->GetComponent<CanvasButton>()) b->onClick.Connect([s = seen] { ++s->clicks; }).Release();
    for (const auto& e : go->GetComponent<CanvasPointerTrigger>()->entries()) {
      e->listeners
          .Connect([s = seen](const PointerData& d) {
            if (d.kind == PointerEventKind::Click) ++s->clicks;
            if (d.kind == PointerEventKind::Release) s->ends.push_back(d.cancelled ? "cancelled" : "released");
            if (d.kind == PointerEventKind::DragEnd) s->ends.push_back(d.cancelled ? "drag cancelled" : "dropped");
          })
          .Release();
    }
  }

  struct Control {
    const char* name;
    glm::vec2 at;  // host point
    bool drags;
    Seen* seen;
  };
  // The toolkit points are computed from the objects. The canvas ones follow from the anchored
  // positions: Play is at (540 + 300, 960), and Knob, at y -300 with the canvas axis pointing up,
  // is at 960 + 300 = 1260 on the host's downward axis.
  const Control controls[] = {{"toolkit button", button->LocalToGlobal({40, 20}), false, &onButton},
                              {"toolkit card", card->LocalToGlobal({40, 20}), true, &onCard},
                              {"canvas button", {840, 960}, false, &onPlay},
                              {"canvas knob", {840, 1260}, true, &onKnob}};
  const glm::vec2 elsewhere{540, 1800};
  struct Way {
    const char* name;
    std::function<void(int id, glm::vec2 at)> after;
  };
  const Way ways[] = {
      {"paused, then ended by the host over the control",
       [](int id, glm::vec2 at) {
         trevik_set_paused(1);
         trevik_frame(600);  // ten minutes away
         trevik_set_paused(0);
         trevik_touch_point(id, TREVIK_TOUCH_END, at.x, at.y);
       }},
      {"paused, then followed by the next touch with its id",
       [&](int id, glm::vec2) {
         trevik_set_paused(1);
         trevik_set_paused(0);
         // The reused id must begin a fresh touch. If the old press were still tied to it, this
         // tap elsewhere would end that press as an ordinary release.
         trevik_touch_point(id, TREVIK_TOUCH_BEGIN, elsewhere.x, elsewhere.y);
         trevik_touch_point(id, TREVIK_TOUCH_END, elsewhere.x, elsewhere.y);
       }},
      {"cancelled by the host, then ended over the control",
       [](int id, glm::vec2 at) {
         trevik_touch_point(id, TREVIK_TOUCH_CANCEL, 0, 0);
         trevik_touch_point(id, TREVIK_TOUCH_END, at.x, at.y);
       }},
  };
  for (const Control& c : controls) {
    for (const Way& w : ways) {
      SCOPED_TRACE(std::string(c.name) + ": " + w.name);
      *c.seen = Seen{};
      longPresses = 0;
      trevik_touch_point(3, TREVIK_TOUCH_BEGIN, c.at.x, c.at.y);
      trevik_frame(1.0);  // a second held: short of the long press
      if (c.drags) trevik_touch_point(3, TREVIK_TOUCH_MOVE, c.at.x, c.at.y + 30);
      // The way gets the point where the finger is now, 30 pixels lower after a drag, so that an
      // end sent there is over the dragged object and would drop it if the touch were still live.
      w.after(3, c.at + glm::vec2(0, c.drags ? 30 : 0));
      // Another 2.5 seconds of frames, in which a long press that was not stopped could still show
      // itself.
      for (int i = 0; i < 10; ++i) trevik_frame(0.25);
      EXPECT_EQ(c.seen->clicks, 0);
      EXPECT_EQ(longPresses, 0);
      // The order matters too: the press is let go first and the drag ends after it. Having one
      // entry of each also shows that the late end adds no second release.
      EXPECT_EQ(c.seen->ends, c.drags ? (std::vector<std::string>{"cancelled", "drag cancelled"})
                                      : std::vector<std::string>{"cancelled"});
      EXPECT_EQ(engine::input::Input::activeTouchCount(), 0);
      EXPECT_FALSE(ui::Stage::Instance().touching());
      card->SetXY(100, 400);  // the card followed the finger: back for the next way
      // The player goes on: a tap on the control clicks it once.
      *c.seen = Seen{};
      // A different id is used, so the new tap cannot lean on anything kept for touch 3.
      trevik_touch_point(4, TREVIK_TOUCH_BEGIN, c.at.x, c.at.y);
      trevik_touch_point(4, TREVIK_TOUCH_END, c.at.x, c.at.y);
      EXPECT_EQ(c.seen->clicks, 1);
      EXPECT_EQ(c.seen->ends, std::vector<std::string>{"released"});
    }
  }
  // The late end of a cancelled touch has to be ignored silently, whereas a move for an id that
  // was never down is logged.
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);
  root->RemoveChildren();
  trevik_quit();
}

// Each kind of frame a host may pass, then one-second waits begun after it: each ends after a
// second of frames, in game time and in real time alike, and the clocks stay finite. A wait
// begun before a long frame: in real time it ends in that frame, in game time it goes on where
// it stood (the frame brings at most the largest frame time).
TEST_F(ModuleTest, AFrameOfEachKindOfDeltaLeavesOneSecondWaitsASecondLong) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double delta;
    bool counts;  // as a long stretch of real time
  };
  // Infinity and NaN count as no time, so neither five-second wait moves. A year is 31,536,000
  // seconds, below the century limit, so it counts in full for real time, while game time gains at
  // most a third of a second.
  for (const Case& c : {Case{"+inf", inf, false}, Case{"NaN", std::nan(""), false},
                        Case{"a year", 365.0 * 86400, true}, Case{"ten minutes", 600, true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
    trevik_frame(1.0 / 30);
    int realBefore = 0, gameBefore = 0;
    StartRoutine(CountAfter(true, 5, &realBefore));
    StartRoutine(CountAfter(false, 5, &gameBefore));
    trevik_frame(c.delta);
    EXPECT_EQ(realBefore, c.counts ? 1 : 0);
    EXPECT_EQ(gameBefore, 0);
    EXPECT_TRUE(std::isfinite(Time::time()) && std::isfinite(Time::realtimeSinceStartup()));
    EXPECT_LE(Time::deltaTime(), Time::kMaxFrameTime);

    int real = 0, game = 0;
    StartRoutine(CountAfter(true, 1, &real));
    StartRoutine(CountAfter(false, 1, &game));
    // Frames of 0.25 s stay under the largest frame time, so game time takes them whole and keeps
    // step with real time: three make 0.75 s, the fourth makes 1 s.
    for (int i = 0; i < 3; ++i) trevik_frame(0.25);
    EXPECT_EQ(real + game, 0) << "after 0.75 s";
    trevik_frame(0.25);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 1);
    EXPECT_TRUE(std::isfinite(Time::smoothDeltaTime()));
    // The five-second game wait is still pending here and points at gameBefore, so the module
    // quits while that variable exists. The next case then starts afresh.
    trevik_quit();
  }
}

}  // namespace
