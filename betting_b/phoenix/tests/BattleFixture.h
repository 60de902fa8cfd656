/*
 * Builds a scene for one game tag and drives it by hand, so tests decide when time passes. SetUp
 * installs the sheet loader, then the view, the user's state and the signal listeners; it leaves
 * starting the controller to the test, which can still change that state first. Frames, Until and
 * Net move the engine, the sheets' ticker and `now` together, and the counters show which signals
 * came in between. TearDown detaches the listeners while the counters they write to still exist.
 */
#pragma once
// A phoenix main view with the sample sprite sheets, the player in room 100 facing monster 3
// (800 of 1000 hit points), and counters of the signals the battle and the spin logic send.

#include <fstream>
#include <map>
#include <sstream>

#include "betting_b/common/GameEvent.h"
#include "betting_b/phoenix/battle/SlotGameControl.h"
#include "betting_b/phoenix/tests/PhoenixFixture.h"
#include "betting_b/phoenix/view/SlotCollect.h"
#include "betting_b/phoenix/view/SlotLogic.h"
#include "engine/core/PlayerLoop.h"

namespace betting_b::phoenix::test {

namespace ui = engine::ui;

// Each test needs its own `G`: models, controller, caches and signals are reached through
// accessors keyed by it, so a shared tag would carry state from one test to the next.
template <class G>
class BattleFixture : public PhoenixTest {
 public:
  void SetUp() override {
    PhoenixTest::SetUp();
    GameContext& ctx = Start<G>();
    SwfPlayerCaches& caches = SwfPlayerOf<G>::caches();
    // Sheets are read on first use and then shared by name: "laohujinew004fh" comes from
    // swf/laohujinew004fh/laohujinew004fh_swf.json and its _json.json. An unreadable first file
    // gives null and is not remembered.
    caches.loadSheet = [this](const std::string& name, int) -> std::shared_ptr<Swf> {
      if (auto it = sheets.find(name); it != sheets.end()) return it->second;
      const std::string base = std::string(TREVIK_PHOENIX_ASSETS) + "/swf/" + name + "/" + name;
      const Value data = Read(base + "_swf.json"), table = Read(base + "_json.json");
      if (!data.is_object()) return nullptr;
      return sheets[name] = Swf::Create(data, table, std::make_shared<SwfAssetManager>(), ticks, 24, true);
    };
    BindPhoenixClasses(ctx, caches);
    main = CreateInstance<ui::Component>("Main");
    root()->AddChild(main);
    UserModel& u = user();
    u.userToken = "phoenix-token";
    u.changeRoomId = 100;
    u.room001.roomId = 100;
    u.userProfile.diamond = 1000000;
    u.taskRate = 1;
    u.monsterInfo = MonsterInfo{3, 800, 1000};
    // Rooms 100 and 10000 lead to monster1 and monster3; tests use another number, such as 555,
    // for a room the table lacks.
    u.roomConfig = std::vector<RoomInfo>{{"monster1", 100, 1000, 1}, {"monster3", 10000, 3000, 3}};
    Count(ctx.events().signal(GameEventId::SHOW_MONSTER_END), monsterEnds);
    Count(ctx.events().signal(GameEventId::SHOW_COLLECT_EFFECT_END), collectEnds);
    Count(events().SLOT_COMPLETE, completes);
    Count(events().SLOT_STOP_AUTO, stopAutos);
    Count(events().SLOT_RESULT, results);
    Count(events().MULTI_RATE_START, rateStarts);
    Count(events().MULTI_RATE_STOP, rateStops);
    Frames(0.01);  // the timer's clock starts at a frame
    // Keeps every pair in order, so back() is the value shown last.
    events().UPDATE_MONSTER_HP.add(SignalListener::Keyed(&hpShown, [this](std::int32_t hp, std::int32_t max) {
      hpShown.emplace_back(hp, max);
    }));
  }
  void TearDown() override {
    for (Signal* s : events().all()) s->removeAll();
    // These signals belong to the game context, so the loop over the UI events does not reach
    // them.
    for (auto id : {GameEventId::SHOW_MONSTER_END, GameEventId::SHOW_COLLECT_EFFECT_END, GameEventId::COLLECT_EFFECT,
                    GameEventId::UPDATE_COLLECT})
      ContextOf<G>().events().signal(id).removeAll();
    main.reset();
    PhoenixTest::TearDown();
  }
  static Value Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    // With exceptions off, a missing file or bad JSON yields a discarded value, which fails
    // is_object().
    return Value::parse(s.str(), nullptr, false);
  }
  void Count(Signal& signal, int& counter) {
    signal.add(SignalListener::Keyed(&counter, [&counter] { ++counter; }));
  }
  // Game time in frames of `step` seconds, the sheets ticking along.
  void Frames(double seconds, double step = 0.01) {
    // The small margin stops rounding in the sum from adding a frame. A part step still runs
    // whole: 0.015 s in steps of 0.01 is two frames.
    for (double t = 0; t < seconds - 1e-9; t += step) {
      engine::PlayerLoop::RunFrame(step);
      ticks.tick(step);
      Drain();
      now += step;
    }
  }
  // Frames until `done` or `limit` seconds; whether it came.
  bool Until(const std::function<bool()>& done, double limit, double step = 0.01) {
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the last.
    for (double t = 0; t < limit; t += step) {
      if (done()) return true;
      Frames(step, step);
    }
    return done();
  }
  // Frames of 2 ms until `done`, waiting for the network between them; false after 10 s.
  bool Net(const std::function<bool()>& done) {
    // Each check of the condition counts as one 2 ms frame for the sheets and `now`.
    return Pump([&] {
      ticks.tick(0.002);
      now += 0.002;
      return done();
    });
  }
  static UIEvents& events() { return UIEventOf<G>::Ins(); }
  static UserModel& user() { return UserModelOf<G>::Ins(); }
  static SlotGameControl& control() { return SlotGameControlOf<G>::Ins(); }
  static SlotControls& controls() { return SlotControlsOf<G>::Ins(); }
  static SlotCollect& collect() { return SlotCollectOf<G>::Ins(); }
  static CollectEffect& effect() { return CollectEffectOf<G>::Ins(); }
  static SlotLogic& logic() { return SlotLogicOf<G>::Ins(); }
  static SlotWheel& wheel() { return SlotWheelOf<G>::Ins(); }
  static GameContext& Ctx() { return ContextOf<G>(); }
  std::vector<std::string> Open() { return this->template Dialogs<G>(); }
  ui::Ptr<ui::Component> Part(const char* name) { return Field<ui::Component>(main.get(), name); }
  UnitParts Parts() { return UnitParts{Ctx(), SwfPlayerOf<G>::caches()}; }
  // The anchor of a player's movie.
  static SwfSprite* Anchor(const std::shared_ptr<SwfPlayer>& player, const char* name) {
    return player && player->anim() ? player->anim()->getSprite(name) : nullptr;
  }
  static std::string Label(SwfSprite* anchor) {
    if (!anchor || anchor->numChildren() != 1) return "<none>";
    auto text = Field<ui::TextField>(anchor->GetChildAt(0).get(), "tf_atk");
    return text ? text->text() : "<no text>";
  }

  // Declared before the sheets built with it, so it is destroyed after this map and the view.
  SwfTicks ticks{SwfProfile{.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true,
                            .logsPreloadKeys = false, .tweenMovesY = true}};
  std::map<std::string, std::shared_ptr<Swf>> sheets;
  ui::Ptr<ui::Component> main;
  double now = 0;
  int monsterEnds = 0, collectEnds = 0, completes = 0, stopAutos = 0, results = 0, rateStarts = 0, rateStops = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> hpShown;
};

}  // namespace betting_b::phoenix::test
