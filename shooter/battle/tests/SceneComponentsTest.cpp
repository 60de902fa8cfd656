// The small battle scene components, driven frame by frame; the lobbed flights against arcs
// that Python computes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/LineStrip.h"
#include "engine/render/ParticleEmitter.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/team/Mover.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

using engine::GameObject;
using engine::World;

// Sixty-four of these steps make exactly one second; the AutoDestroy test needs that to check its
// strict limit to the frame.
constexpr double kDt = 1.0 / 64;  // exact in binary, so frame times add up exactly

// Each test starts from a reset engine and generator. The flicker and damage text tests compare
// the engine clock with absolute limits, so they depend on that reset.
class SceneComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Random::ResetForTesting();
  }
  // By now the locals of the test body are gone, so a component callback that captured one must
  // not fire from here. A test whose callback would run on destruction has to destroy that object
  // itself, as the DelayReactive test does.
  void TearDown() override { World::DestroyAll(); }

  static void Frames(int n, double dt = kDt) { engine::test::RunFrames(n, dt); }

  engine::test::LogCapture log;
};

// The flights run side by side and are recorded first; Python then gets the same inputs and the
// recording is compared with its answer. The comparison needs the gravity each flight really uses,
// because the test knows only a range for it.
TEST_F(SceneComponentsTest, FlightsFollowTheArcsPythonComputes) {
  struct Case {
    glm::vec3 from, to;
    float speed, maxY;
  };
  // The fifth case is the one where the wanted height decides g: 10.198 units at speed 8 take
  // 1.275 s, so the peak formula gives 40 / 1.625 = 24.6, above the band's upper end of 13.2. In
  // the others the band reaches at least as high as the peak value.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {10, 0, 0}, 5, 0},  {{0, 1, 0}, {4, 3, -3}, 10, 0}, {{2, 0, 2}, {2, -1, 8}, 3, 6},
      {{0, 0, 0}, {30, 0, 40}, 25, 1}, {{-5, 2, 1}, {1, 0, -7}, 8, 20},
  };
  // 200 frames are 3.125 s, while the longest flight, the third, takes about 2.03 s. Every flight
  // therefore lands, and the frames left over check that it stays where it stopped.
  constexpr int kFrames = 200;
  nlohmann::json input = nlohmann::json::array();
  std::vector<FlyTo*> flights;
  std::vector<std::vector<glm::vec3>> seen(cases.size());
  for (const auto& c : cases) {
    auto* fly = GameObject::Create("Shot")->AddComponent<FlyTo>();
    fly->Init(c.from, c.to, c.speed, nullptr, c.maxY);
    flights.push_back(fly);
    // g is read back from the component, so this has to come after Init.
    input.push_back({{"from", {c.from.x, c.from.y, c.from.z}}, {"to", {c.to.x, c.to.y, c.to.z}}, {"speed", c.speed},
                     {"maxY", c.maxY}, {"g", fly->g}, {"dt", kDt}, {"frames", kFrames}});
  }
  for (int f = 0; f < kFrames; ++f) {
    Frames(1);
    for (std::size_t i = 0; i < flights.size(); ++i) seen[i].push_back(flights[i]->transform().position());
  }
  // Python: the duration, the bounds of g, ySpeed, and the position after each frame (the
  // last one held after arrival).
  const std::string script =
      "import json, math, struct, sys\n"
      "f32 = lambda x: struct.unpack('f', struct.pack('f', x))[0]  # the component keeps float time\n"
      "out = []\n"
      "for c in json.load(sys.stdin):\n"
      "    s, e, v, g = c['from'], c['to'], c['speed'], c['g']\n"
      "    dur = max(0.1, math.dist(s, e) / v)\n"
      "    peak = 2 * c['maxY'] / dur ** 2\n"
      "    ys = (e[1] - s[1] + g * dur * dur / 2) / dur\n"
      "    t, pos, last = 0.0, [], list(s)\n"
      "    for f in range(c['frames']):\n"
      "        t = f32(t + c['dt'])\n"
      "        if t < f32(dur):\n"
      "            p = min(max(t / dur, 0), 1)\n"
      "            last = [s[0] + (e[0] - s[0]) * p, s[1] + ys * t - g * t * t / 2, s[2] + (e[2] - s[2]) * p]\n"
      "        pos.append(last)\n"
      "    out.append({'dur': dur, 'low': 2 * v / dur * 0.95, 'high': 2 * v / dur * 1.05, 'peak': peak,\n"
      "                'ySpeed': ys, 'end': s[1] + ys * dur - g * dur * dur / 2, 'pos': pos})\n"
      "print(json.dumps(out))\n";
  // The script moves a shot only while its time is below the duration, so a landed shot keeps the
  // position of the frame before. In the first case (2 s) frame 128 reaches 2.0, and x stays at
  // the 9.921875 of frame 127 instead of becoming 10.
  const auto expected = nlohmann::json::parse(trevik::test::RunTool({TREVIK_PYTHON, "-c", script}, input.dump()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& e = expected[i];
    const FlyTo& fly = *flights[i];
    EXPECT_NEAR(fly.dur, e["dur"].get<double>(), 1e-5);
    // When the height asks for more gravity than the band offers, g has one exact value; otherwise
    // only its range can be checked.
    if (e["peak"].get<double>() > e["high"].get<double>()) {
      EXPECT_NEAR(fly.g, e["peak"].get<double>(), 1e-3);
    } else {
      EXPECT_GE(fly.g, e["low"].get<double>() - 1e-4);
      EXPECT_LE(fly.g, std::max(e["high"].get<double>(), e["peak"].get<double>()) + 1e-4);
    }
    EXPECT_NEAR(fly.ySpeed, e["ySpeed"].get<double>(), 1e-3);
    EXPECT_NEAR(e["end"].get<double>(), cases[i].to.y, 1e-6);  // the arc ends at the target's height
    EXPECT_TRUE(fly.finished);
    for (int f = 0; f < kFrames; ++f) {
      const auto& p = e["pos"][static_cast<std::size_t>(f)];
      // An ASSERT ends the test at the first wrong frame, so one bad arc does not report hundreds
      // of failures.
      ASSERT_NEAR(seen[i][f].x, p[0].get<double>(), 2e-3) << "frame " << f;
      ASSERT_NEAR(seen[i][f].y, p[1].get<double>(), 2e-3) << "frame " << f;
      ASSERT_NEAR(seen[i][f].z, p[2].get<double>(), 2e-3) << "frame " << f;
    }
  }
}

TEST_F(SceneComponentsTest, AFlightToItsOwnStartArrivesAfterTheShortestTime) {
  auto* fly = GameObject::Create("Shot")->AddComponent<FlyTo>();
  int arrivals = 0;
  // Init returns the flight's duration. The distance is 0, so distance over speed gives 0 and the
  // lower limit of 0.1 s applies.
  EXPECT_FLOAT_EQ(fly->Init({1, 2, 3}, {1, 2, 3}, 10, [&] { ++arrivals; }, 0), FlyTo::minDur);
  Frames(1, 0.05);
  EXPECT_EQ(arrivals, 0);
  Frames(1, 0.05);  // 0.1 s
  EXPECT_EQ(arrivals, 1);
  // Frames after the landing must not call the arrival callback a second time.
  Frames(3, 0.05);
  EXPECT_EQ(arrivals, 1);
}

TEST_F(SceneComponentsTest, AFlightKeepsTheLastPositionOfATargetThatWentAway) {
  auto* target = GameObject::Create("Target");
  target->transform().SetPosition({10, 0, 0});
  auto* fly = GameObject::Create("Shot")->AddComponent<FlyTo>();
  fly->Init(glm::vec3(0), target, 5, nullptr, 0);  // 2 s
  Frames(4, 0.05);
  // The target moves while still active, so the flight must take over the new place on its next
  // frame.
  target->transform().SetPosition({10, 0, 6});
  Frames(1, 0.05);
  EXPECT_EQ(fly->tpos, glm::vec3(10, 0, 6));
  // From here the target counts as gone. The jump to -50 after it would show in tpos if the flight
  // still read the object's transform.
  target->SetActive(false);
  target->transform().SetPosition({-50, 0, -50});
  // 0.25 s have passed, and 40 more frames add 2 s, which takes the flight past its 2 s.
  Frames(40, 0.05);
  EXPECT_TRUE(fly->finished);
  EXPECT_EQ(fly->tpos, glm::vec3(10, 0, 6));
  // The shot keeps its last position before landing, up to a step short of the target: 0.05 s of 2
  // s is 0.25 of the 10 units, inside the tolerance of 0.5.
  EXPECT_NEAR(fly->transform().position().x, 10, 0.5);
  EXPECT_NEAR(fly->transform().position().z, 6, 0.5);
}

// An effect with a playing particle emitter below it, following `target`.
FxFollow* Effect(GameObject* target, float delay) {
  auto* fx = GameObject::Create("Fx");
  auto* emitter = GameObject::Create("Sparks", fx)->AddComponent<engine::ParticleEmitter>();
  // The emitter has to be emitting from the start, or the probe in the test would record a stop at
  // once.
  emitter->Play();
  auto* follow = fx->AddComponent<FxFollow>();
  follow->Target = target;
  follow->Delay = delay;
  return follow;
}

// The two delays cover both sides of the 1 s limit. With 3 s the emitter stops after 2 s and the
// object goes 1 s later; with 0.5 s both happen together after 0.5 s.
TEST_F(SceneComponentsTest, EffectsStopAndGoDelaySecondsAfterTheirTargetIsLost) {
  for (const float delay : {0.5f, 3.0f}) {
    SCOPED_TRACE(delay);
    auto* target = GameObject::Create("Target");
    target->transform().SetPosition({3, 0, 4});
    FxFollow* follow = Effect(target, delay);
    // These references turn empty when their object is destroyed, which is how the loop below
    // notices the end; a plain pointer would dangle.
    engine::Ref<GameObject> fx = follow->gameObject();
    engine::Ref<engine::ParticleEmitter> emitter = fx->GetComponentInChildren<engine::ParticleEmitter>(true);
    Frames(3);
    EXPECT_EQ(fx->transform().position(), glm::vec3(3, 0, 4));
    World::Destroy(target);
    const double lost = engine::Time::time();
    std::optional<double> stopped, gone;
    // Probed late in each frame, before the frame's destructions.
    fx->AddComponent<LifeEvent>()->OnLateFrame = [&] {
      if (!stopped && emitter && !emitter->isEmitting()) stopped = engine::Time::time();
    };
    // 400 frames are 6.25 s, well past the longer delay, so the loop also ends when the effect
    // never goes.
    for (int f = 0; f < 400 && !gone; ++f) {
      Frames(1);
      if (!fx) gone = engine::Time::time();
    }
    ASSERT_TRUE(stopped && gone);
    const double stopAfter = delay > 1 ? delay - 1 : delay;
    // The loss is seen in the frame after it; the waits end in the first frame at or past their time.
    EXPECT_NEAR(*stopped - lost, stopAfter + kDt, kDt + 1e-6);
    EXPECT_NEAR(*gone - *stopped, delay > 1 ? 1.0 : 0.0, kDt + 1e-6);
    if (delay <= 1) {
      EXPECT_EQ(*gone, *stopped);  // the same step
    }
  }
}

TEST_F(SceneComponentsTest, FlickerBlinksFiveTimesThenRemovesItselfBlack) {
  auto* go = GameObject::Create("Chick");
  auto* body = GameObject::Create("Body", go)->AddComponent<engine::LineStrip>();
  body->SetSharedMaterial(std::make_shared<engine::Material>());
  auto* flicker = go->AddComponent<Flicker>();
  flicker->Dur = 1;
  const auto tint = [&] { return body->MaterialAt(0).GetColor(Flicker::kColor); };
  std::vector<bool> phases;  // white or black, each change
  for (int f = 0; f < 200 && go->GetComponent<Flicker>(); ++f) {
    Frames(1);
    // Until the flicker first tints the body, the strip still has only the shared material, and
    // those frames are not a phase.
    if (!body->HasOwnMaterial(0)) continue;
    const bool white = tint() == glm::vec4(1.0f);
    // Only changes are kept, so the frames of one phase collapse into one entry and the list does
    // not depend on the frame rate.
    if (phases.empty() || phases.back() != white) phases.push_back(white);
  }
  EXPECT_EQ(phases, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
  Frames(1);
  EXPECT_EQ(go->GetComponent<Flicker>(), nullptr);
  EXPECT_EQ(tint(), glm::vec4(0, 0, 0, 1));
  // Ten waits of 0.1 s, each ending in the first frame at or past its time.
  EXPECT_GE(engine::Time::time(), 1.0);
  // A wait of 0.1 s is 6.4 frames, so it takes 7; ten of them take about 70 frames or 1.094 s,
  // below this limit of 1.1875 s.
  EXPECT_LE(engine::Time::time(), 1.0 + 10 * kDt + 2 * kDt);
}

TEST_F(SceneComponentsTest, AutoDestroyCountsRealTimeAlsoWhenTheGameIsPaused) {
  // Scaled time stands still from here, so only a count of real time can reach Duration.
  engine::Time::SetTimeScale(0);
  auto* go = GameObject::Create("Fx");
  go->AddComponent<AutoDestroy>()->Duration = 1;
  engine::Ref<GameObject> ref = go;
  Frames(64);  // 1 s of real time: not more than Duration yet
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

// Both handlers listen to the same message name and write to one list, so the test sees which kind
// of argument arrived and that each message came once.
class Listener : public engine::Component {
 public:
  std::vector<std::string> got;
  void Awake() override {
    RegisterMessageRaw("Hit", [this](const std::optional<std::string>& a) { got.push_back(a ? "text:" + *a : "none"); });
    RegisterObjectMessage("Hit", [this](GameObject* o) { got.push_back("object:" + (o ? o->name() : "-")); });
  }
};

TEST_F(SceneComponentsTest, AnimMsgSendsItsFirstSetArgument) {
  auto* go = GameObject::Create("Boss");
  auto* machine = go->AddComponent<engine::AnimationMachine>();
  auto* listener = go->AddComponent<Listener>();
  auto* other = GameObject::Create("Other");
  // OnStateEnter is called directly, so no animation has to play, and the message arrives within
  // the call. Each send below drops the argument that won before it, which shows the order Float,
  // Int, String, Object; a number of 0 counts as not set.
  const auto send = [&](float f, int i, std::string s, GameObject* o) {
    AnimMsg msg;
    msg.Event = "Hit";
    msg.Float = f;
    msg.Int = i;
    msg.String = std::move(s);
    msg.Object = o;
    msg.OnStateEnter(*machine, engine::StateInfo{}, 0);
  };
  send(2.5f, 3, "x", other);
  send(0, 3, "x", other);
  send(0, 0, "x", other);
  send(0, 0, "", other);
  send(0, 0, "", nullptr);
  EXPECT_EQ(listener->got, (std::vector<std::string>{"text:2.5", "text:3", "text:x", "object:Other", "none"}));
}

TEST_F(SceneComponentsTest, DamageTextGrowsShrinksRisesAndGoes) {
  auto* go = GameObject::Create("Damage");
  go->AddComponent<engine::CanvasText>();
  auto* text = go->AddComponent<DamageText>();
  // The amount needs more than 32 bits, so a narrower type anywhere on its way to the text would
  // show.
  text->Init({1, 0, 0, 1}, 1234567890123);
  EXPECT_EQ(go->GetComponent<engine::CanvasText>()->text, "1234567890123");
  engine::Ref<GameObject> ref = go;
  float largest = 0;
  for (int f = 0; f < 40 && ref; ++f) {
    Frames(1, 0.025);
    // The text may have been destroyed in this frame, and `go` must not be used after that.
    if (!ref) break;
    largest = std::max(largest, go->transform().localScale().x);
    EXPECT_GE(go->transform().localScale().x, DamageText::kSmall - 1e-5f);
    const glm::vec3 p = go->transform().position();
    // The bound works out to 2 units to either side.
    EXPECT_LE(std::fabs(p.x), 2.0f * 0.75f / 0.75f + 1e-4f);
    EXPECT_LE(p.y, 2.0f + 1e-4f);
  }
  EXPECT_NEAR(largest, 1.0f, 0.07f);
  EXPECT_FALSE(ref);
  // The text lives 0.75 s and is gone about one frame of 0.025 s later. The loop allows 1 s.
  EXPECT_NEAR(engine::Time::time(), 0.75 + 0.025, 0.03);
}

TEST_F(SceneComponentsTest, SortingBindingRelaysAndTheBossBeam) {
  auto* feet = GameObject::Create("Feet");
  auto* a = feet->AddComponent<engine::LineStrip>();
  auto* b = GameObject::Create("Child", feet)->AddComponent<engine::LineStrip>();
  feet->AddComponent<UnderFoot>();
  auto* sorted = GameObject::Create("Sorted");
  sorted->SetActive(false);  // as a template sets its fields before it wakes
  auto* c = sorted->AddComponent<engine::LineStrip>();
  sorted->AddComponent<SortingLayer>()->Order = 7;
  sorted->SetActive(true);
  // Checked before any frame runs: the order must be applied on waking, while UnderFoot is given a
  // frame first.
  EXPECT_EQ(c->sortingOrder, 7);
  Frames(1);
  for (auto* r : {a, b}) EXPECT_TRUE(r->sortingLayerID == 1 && r->sortingOrder == 1);

  auto* anchor = GameObject::Create("Anchor");
  auto* bound = GameObject::Create("Bound");
  bound->AddComponent<BindDestroy>()->Bind = anchor;
  engine::Ref<GameObject> boundRef = bound;
  auto* sinking = GameObject::Create("Sinking");
  sinking->AddComponent<MoveDown>()->Speed = 2;
  std::vector<std::string> moments;
  auto* relay = GameObject::Create("Relay");
  auto* life = relay->AddComponent<LifeEvent>();
  life->OnStarted = [&] { moments.push_back("start"); };
  life->OnDisabled = [&] { moments.push_back("disable"); };
  Frames(1);
  EXPECT_TRUE(boundRef);
  World::Destroy(anchor);
  Frames(2);
  EXPECT_FALSE(boundRef);
  // One frame before the anchor's destruction and two after it make three: 2 * 3 / 64 = 0.09375
  // units down.
  EXPECT_NEAR(sinking->transform().position().y, -2 * 3 * kDt, 1e-5);
  relay->SetActive(false);
  EXPECT_EQ(moments, (std::vector<std::string>{"start", "disable"}));

  auto* boss = GameObject::Create("Boss14");
  boss->transform().SetPosition({0, 5, 0});
  auto* light = GameObject::Create("Light");
  auto* line = light->AddComponent<engine::LineStrip>();
  light->AddComponent<Lighting>();
  light->SetActive(false);
  auto* left = GameObject::Create("Left");
  left->transform().SetPosition({-4, 0, 0});
  auto* control = boss->AddComponent<Boss14AnimControl>();
  control->Light = light;
  control->LeftPos = left;
  EXPECT_EQ(Boss14AnimControl::Ins(), control);
  // The light is inactive at this point, so the shot has to switch it on for the beam to be drawn
  // in the next frame.
  Boss14AnimControl::Ins()->LeftFire();
  Frames(1);
  ASSERT_EQ(line->positions().size(), 5u);
  EXPECT_EQ(line->positions().front(), glm::vec3(0, 5, 0));
  EXPECT_EQ(line->positions().back(), glm::vec3(-4, 0, 0));
  const glm::vec3 mid = line->positions()[2];
  // The inner points are scattered around the straight line. The middle one may be off by 0.5 on
  // each axis, which is at most sqrt(3 * 0.25), about 0.87, from (-2, 2.5, 0).
  EXPECT_LE(glm::length(mid - glm::vec3(-2, 2.5f, 0)), std::sqrt(3 * 0.25f) + 1e-5f);
  control->EndFire();
  EXPECT_FALSE(light->activeSelf());
  World::Destroy(boss);
  Frames(1);
  // The static instance must be cleared with its boss, or later callers would get a dangling
  // pointer.
  EXPECT_EQ(Boss14AnimControl::Ins(), nullptr);
}

TEST_F(SceneComponentsTest, DelayReactiveRunsTheEnableStepsAgainAfterItsFirstFrame) {
  auto* go = GameObject::Create("Panel");
  go->SetActive(false);  // the listeners are in place before the first enable
  std::vector<std::string> moments;
  auto* life = go->AddComponent<LifeEvent>();
  life->OnEnabled = [&] { moments.push_back("enable"); };
  life->OnDisabled = [&] { moments.push_back("disable"); };
  go->AddComponent<DelayReactive>();
  go->SetActive(true);
  EXPECT_EQ(moments, (std::vector<std::string>{"enable"}));
  Frames(1);  // its start: the end of this frame
  EXPECT_EQ(moments, (std::vector<std::string>{"enable", "disable", "enable"}));
  EXPECT_TRUE(go->activeSelf());
  Frames(3);
  // The extra disable and enable happen once; a component that repeated them at each enable would
  // make this list grow.
  EXPECT_EQ(moments.size(), 3u);
  World::Destroy(go);  // while `moments` is still there for its last disable
  Frames(1);
}

TEST_F(SceneComponentsTest, TemplatesMakeTheComponentsByName) {
  for (const char* name : {"XGame.FlyTo", "XGame.FxFollow", "XGame.Flicker", "XGame.Lighting", "XGame.DamageText",
                           "XGame.MoveDown", "XGame.AutoDestroy", "XGame.BindDestroy", "XGame.DelayReactive",
                           "XGame.LifeEvent", "XGame.SortingLayer", "XGame.UnderFoot", "XGame.Boss14AnimControl"}) {
    EXPECT_NE(engine::ComponentRegistry::Find(name), nullptr) << name;
  }
  const auto* type = engine::ComponentRegistry::Find("XGame.AutoDestroy");
  auto* go = GameObject::Create("Fx");
  auto* c = type->add(*go);
  // The setter takes the number as a double and stores it in the component's float field.
  type->FindField("Duration")->set(*c, 3.0);
  EXPECT_FLOAT_EQ(static_cast<AutoDestroy*>(c)->Duration, 3.0f);
}

TEST_F(SceneComponentsTest, EnemyAIKeepsItsObjectsTrailLink) {
  auto* enemy = engine::Instantiate(nlohmann::json::parse(R"({"name": "Monster", "components": [
      {"type": "XGame.Mover", "fields": {"MoveSpeed": 2}}, {"type": "XGame.EnemyAI"}]})"));
  auto* ai = enemy->GetComponent<EnemyAI>();
  ASSERT_NE(ai, nullptr);
  // The template puts both components on one object, and the AI must link to that very Mover, with
  // the speed the template set.
  EXPECT_EQ(ai->mover.get(), enemy->GetComponent<Mover>());
  EXPECT_FLOAT_EQ(ai->mover->MoveSpeed, 2.0f);
  // Without a link it keeps none.
  EXPECT_EQ(GameObject::Create("Bare")->AddComponent<EnemyAI>()->mover.get(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace XGame
