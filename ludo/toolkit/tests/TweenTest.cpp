// Tween components, tween chains and actions, and the node operations that play them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasLayoutGroup.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/ui_tween.h"
#include "ludo/toolkit/ui_tween_list.h"

namespace Tessaro::TrevikGame {
namespace {

using engine::GameObject;
using engine::World;

// Seconds per frame. The frame counts in these tests rest on it: a 0.2 s tween takes four frames,
// and the tests run a few more because a new component starts updating one frame late.
constexpr double kFrame = 0.05;

// Runs an action to its end and notes the frame in which it ended. The action and the node are
// taken by value and live in the routine, but `ended` is a reference, so the caller's variable
// must outlive the routine. It keeps its old value if the action never finishes.
engine::Routine RunThenMark(cc::TweenPtr action, engine::Ref<engine::GameObject> node, std::int64_t& ended) {
  co_await action->run(node);
  ended = engine::Time::frameCount();
}

// Each test starts on a reset engine and destroys its objects at the end. Tween callbacks capture
// locals of the test by reference, so no object may be left to update once the test has returned.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }
  static void Frames(int n) { engine::test::RunFrames(n, kFrame); }
  // Runs frames until `seconds` of game time have passed since the engine's reset.
  static void Until(double seconds) {
    while (engine::Time::time() < seconds - 1e-6) engine::test::RunFrames(1, kFrame);
  }
  static GameObject* Make(const std::string& name, GameObject* parent = nullptr) { return GameObject::Create(name, parent); }
  engine::test::LogCapture log;
};

// ---- tween components --------------------------------------------------------------------

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstUpdateAndCallsTheFinishOnce) {
  GameObject* go = Make("badge");
  auto* t = go->AddComponent<ui_tween_scale>();
  t->from = glm::vec3(1);
  t->to = glm::vec3(2);
  int finished = 0;
  t->ftr_finish = [&](ui_tween&) { ++finished; };
  Frames(2);  // the component's first update is in the frame after it was added
  EXPECT_EQ(go->transform().localScale(), glm::vec3(2));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(t->canUpdate);
  Frames(5);
  EXPECT_EQ(finished, 1);
  // Without a duration the progress runs at 1000 per second. One frame gives 1000 × 0.05 = 50, far
  // past 1, which is why a single update is enough to finish.
  EXPECT_FLOAT_EQ(t->percent_dt_amount(), 1000);
}

// The checks go by game time, not by frame number, since the delay starts with the first update
// and not with the creation of the component.
TEST_F(TweenTest, DelayIsWaitedFromTheFirstUpdateThenTheDurationRuns) {
  GameObject* go = Make("badge");
  auto* t = go->AddComponent<ui_tween_value>();
  t->from = 0;
  t->to = 10;
  t->delay = 1;
  t->duration = 0.5f;
  std::vector<std::pair<double, float>> seen;
  t->ftr_value = [&](float v) { seen.emplace_back(engine::Time::time(), v); };
  Until(1.7);
  // The loop below would pass on an empty list, and back() needs an element.
  ASSERT_FALSE(seen.empty());
  for (auto& [when, v] : seen) {
    if (when <= 1.0 + 1e-6) {
      EXPECT_EQ(v, 0) << "at " << when;  // the delay, counted from the first update
    }
    if (when <= 1.45) {
      EXPECT_LT(v, 10) << "at " << when;  // the duration not yet over
    }
  }
  EXPECT_EQ(seen.back().second, 10);
  // Delay and duration make 1.5 s; the bound leaves two more frames for the late start.
  EXPECT_LE(seen.back().first, 1.6 + 1e-6);
}

// The value is 1 / duration, so 0.25 s gives 4 per second, and a negative duration counts like
// none. It is cached together with its sign, which carries the direction of a ping-pong;
// recomputing on each read would lose the way back.
TEST_F(TweenTest, ProgressPerSecondIsRecomputedOnlyWhenTheDurationChanges) {
  auto* t = Make("n")->AddComponent<ui_tween_value>();
  t->duration = -1;
  EXPECT_FLOAT_EQ(t->percent_dt_amount(), 1000);
  t->duration = 0.25f;
  EXPECT_FLOAT_EQ(t->percent_dt_amount(), 4);
  t->dt_amount = -4;  // running back: kept while the duration stays
  EXPECT_FLOAT_EQ(t->percent_dt_amount(), -4);
  // A new duration replaces the cached value and the direction with it: -4 becomes +2, not -2.
  t->duration = 0.5f;
  EXPECT_FLOAT_EQ(t->percent_dt_amount(), 2);
}

// The factor is put just below or beyond the end by hand so that one frame of 0.05 must turn it.
// Ping-pong reflects: 1.15 + 0.05 = 1.2 becomes 2 - 1.2 = 0.8. Loop drops the whole part: 1.25 +
// 0.05 = 1.3 becomes 0.3.
TEST_F(TweenTest, PingPongTurnsAndCallsBothCallbacksLoopWraps) {
  for (tween_style style : {tween_style::ping_pong, tween_style::loop}) {
    SCOPED_TRACE(static_cast<int>(style));
    GameObject* go = Make("n");
    auto* t = go->AddComponent<ui_tween_value>();
    t->duration = 1;
    t->style = style;
    std::vector<std::string> calls;
    t->ftr_pingpong = [&](ui_tween&) { calls.push_back("pingpong"); };
    t->internal_ftr = [&](ui_tween&) { calls.push_back("internal"); };
    // Lets the component start first, so that the next frame is an ordinary step of exactly 0.05.
    Frames(1);
    t->factor = style == tween_style::ping_pong ? 1.15f : 1.25f;
    Frames(1);
    if (style == tween_style::ping_pong) {
      EXPECT_NEAR(t->factor, 0.8f, 1e-5);
      EXPECT_FLOAT_EQ(t->dt_amount, -1);
      EXPECT_EQ(calls, (std::vector<std::string>{"pingpong", "internal"}));
      // The callbacks stay set after a turn, as they are needed again at the next one.
      EXPECT_TRUE(t->ftr_pingpong && t->internal_ftr);
      // Running back below 0 turns again.
      t->factor = 0.02f;
      // 0.02 - 0.05 = -0.03 is reflected to 0.03, and the direction is positive again.
      Frames(1);
      EXPECT_NEAR(t->factor, 0.03f, 1e-5);
      EXPECT_FLOAT_EQ(t->dt_amount, 1);
    } else {
      EXPECT_NEAR(t->factor, 0.3f, 1e-5);
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_NEAR(t->val, t->factor, 1e-5);
    // The callbacks hold a reference to `calls`, which ends with this round of the loop, so the
    // object has to go now and not at some later frame.
    World::DestroyImmediate(go);
  }
  auto* t = Make("s")->AddComponent<ui_tween_value>();
  // Numbers without a style of their own still give one: 7 loops and -1 plays once.
  const std::vector<std::pair<int, tween_style>> styles{{7, tween_style::loop}, {-1, tween_style::once}, {1, tween_style::ping_pong}};
  for (auto [n, style] : styles) {
    t->set_tween_style(n);
    EXPECT_EQ(t->style, style) << n;
  }
}

// An out-back curve passes 1 before it settles there. For this position tween the excess is cut
// off, so x never goes beyond 100 on the way to it.
TEST_F(TweenTest, AnOvershootingCurveStopsAtTheEndValue) {
  GameObject* go = Make("card");
  auto* t = go->AddComponent<ui_tween_position>();
  t->to = {100, 50, 0};
  t->duration = 0.5f;
  t->ease_func = ease_function::ease_out_back;
  float most = 0;
  bool overshootSeen = false;
  for (int i = 0; i < 15; ++i) {
    Frames(1);
    most = std::max(most, go->transform().localPosition().x);
    // Samples the same curve separately to prove that it was above 1 in at least one of the frames
    // looked at. Otherwise the upper bound on x would also hold for a run that never met the
    // overshoot.
    if (t->factor > 0 && t->factor < 1 && ease_function::sample(t->ease_func, t->factor) > 1) overshootSeen = true;
  }
  EXPECT_TRUE(overshootSeen);  // the curve does pass 1 on the way
  EXPECT_LE(most, 100);
  EXPECT_EQ(go->transform().localPosition(), glm::vec3(100, 50, 0));
}

TEST_F(TweenTest, RestartOnEnableShowsTheStartValueAtActivation) {
  GameObject* go = Make("glow");
  auto* t = go->AddComponent<ui_tween_scale>();
  t->from = glm::vec3(0.5f);
  t->to = glm::vec3(1);
  t->duration = 0.2f;
  t->restartOnEnable = true;
  Frames(10);
  EXPECT_EQ(go->transform().localScale(), glm::vec3(1));
  // No frame runs between switching on and the check, so the start value must be written during
  // activation itself. Written at the next update, the object would show its old end value for one
  // frame.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(go->transform().localScale(), glm::vec3(0.5f));
  EXPECT_TRUE(t->canUpdate);
  Frames(10);
  EXPECT_EQ(go->transform().localScale(), glm::vec3(1));

  // Restarted without a duration, it shows the start value and ends on the end value.
  GameObject* at = Make("at");
  auto* snap = at->AddComponent<ui_tween_value>();
  snap->from = 2;
  snap->to = 7;
  snap->restartOnEnable = true;
  Frames(2);
  EXPECT_EQ(snap->val, 7);
  at->SetActive(false);
  at->SetActive(true);
  EXPECT_EQ(snap->val, 2);
  // One frame is enough this time, as the component has already started; after it was added it
  // took two.
  Frames(1);
  EXPECT_EQ(snap->val, 7);
}

// Where a colour goes depends on what the object carries: a canvas group takes the alpha for its
// whole subtree, and without a group or canvas the graphics are written one by one. The white
// images under the first two objects show that nothing is written twice.
TEST_F(TweenTest, ColourTweensWriteTheGroupOrTheGraphicsOfTheActiveSubtree) {
  // With a canvas group: only the group's alpha.
  GameObject* grouped = Make("grouped");
  auto* group = grouped->AddComponent<engine::CanvasGroup>();
  auto* groupedImage = Make("img", grouped)->AddComponent<engine::CanvasImage>();
  auto* alpha = grouped->AddComponent<ui_tween_alpha>();
  alpha->to = 0.5f;
  // A canvas: a group is added, and the colour tween has nothing to write.
  GameObject* canvas = Make("canvas");
  canvas->AddComponent<engine::CanvasRoot>();
  auto* canvasImage = Make("img", canvas)->AddComponent<engine::CanvasImage>();
  auto* colour = canvas->AddComponent<ui_tween_color>();
  // Red would show at once if the tween did reach the image below the canvas.
  colour->to = {1, 0, 0, 1};
  EXPECT_NE(canvas->GetComponent<engine::CanvasGroup>(), nullptr);
  // Neither: every image, raw image, text and sprite renderer of the active subtree.
  GameObject* plain = Make("plain");
  auto* image = plain->AddComponent<engine::CanvasImage>();
  auto* raw = Make("raw", plain)->AddComponent<engine::CanvasRawImage>();
  auto* text = Make("text", plain)->AddComponent<engine::CanvasText>();
  auto* sprite = Make("sprite", plain)->AddComponent<engine::SpriteRenderer>();
  GameObject* hidden = Make("hidden", plain);
  auto* hiddenImage = hidden->AddComponent<engine::CanvasImage>();
  // Switched off before the tweens are added, so its image must stay white through both of them.
  hidden->SetActive(false);
  text->color = {0.2f, 0.4f, 0.6f, 1};
  auto* plainAlpha = plain->AddComponent<ui_tween_alpha>();
  plainAlpha->from = 1;
  plainAlpha->to = 0.25f;
  Frames(2);

  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(groupedImage->color, glm::vec4(1));
  EXPECT_EQ(canvasImage->color, glm::vec4(1));
  for (const glm::vec4* c : {&image->color, &raw->color, &text->color, &sprite->color}) EXPECT_FLOAT_EQ(c->a, 0.25f);
  EXPECT_EQ(text->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.25f));  // the colour kept
  EXPECT_EQ(hiddenImage->color, glm::vec4(1));

  // Both tweens write alpha on the same graphics. The first one is switched off so that it can't
  // write over the second.
  plainAlpha->SetEnabled(false);
  auto* plainColour = plain->AddComponent<ui_tween_color>();
  // With equal ends the result is the same at any progress, so the check doesn't depend on timing.
  plainColour->from = plainColour->to = {0, 1, 0, 0.5f};
  Frames(2);
  for (const glm::vec4* c : {&image->color, &raw->color, &text->color, &sprite->color}) EXPECT_EQ(*c, glm::vec4(0, 1, 0, 0.5f));
  EXPECT_EQ(hiddenImage->color, glm::vec4(1));
}

// An anchored tween writes x and y of the placement and ignores the z of its target: 99 is asked
// for, but the depth stays 5. An object without a placement is neither read nor moved; it doesn't
// fall back to the local position.
TEST_F(TweenTest, AnchoredPositionTweensMoveThePlacementOnlyAndKeepDepth) {
  GameObject* canvas = Make("canvas");
  canvas->AddComponent<engine::CanvasRoot>();
  GameObject* placed = Make("placed", canvas);
  auto* placement = placed->AddComponent<engine::CanvasPlacement>();
  placed->transform().SetLocalPosition({0, 0, 5});
  auto* t = placed->AddComponent<ui_tween_position>();
  t->anchored = true;
  t->to = {30, 40, 99};
  GameObject* bare = Make("bare");
  bare->transform().SetLocalPosition({1, 2, 3});
  auto* u = bare->AddComponent<ui_tween_position>();
  u->anchored = true;
  u->to = {30, 40, 99};
  EXPECT_EQ(u->position(), glm::vec3(0));  // no placement reads zero
  Frames(2);
  EXPECT_EQ(placement->anchoredPosition(), glm::vec2(30, 40));
  EXPECT_FLOAT_EQ(placed->transform().localPosition().z, 5);
  EXPECT_EQ(bare->transform().localPosition(), glm::vec3(1, 2, 3));
}

// autoSetParams reads the position at the moment of the call, so it must be called with the object
// at its starting place. Here (10, 20) plus (0, -50) gives (10, -30).
TEST_F(TweenTest, MoveByTakesItsPathFromWhereTheObjectStands) {
  GameObject* go = Make("n");
  go->transform().SetLocalPosition({10, 20, 0});
  auto* t = go->AddComponent<ui_tween_moveby>();
  t->moveby = {0, -50, 0};
  t->autoSetParams();
  EXPECT_EQ(t->from_value(), glm::vec3(10, 20, 0));
  EXPECT_EQ(t->to_value(), glm::vec3(10, -30, 0));
  // Inverted swaps the two ends: the object then arrives at the place where it stood. No frame has
  // run, so both calls start from the same position.
  t->inverted = true;
  t->autoSetParams();
  EXPECT_EQ(t->from_value(), glm::vec3(10, -30, 0));
  EXPECT_EQ(t->to_value(), glm::vec3(10, 20, 0));
}

// A sample is `from` plus a random offset within ± range on each axis: x between 95 and 105, y
// between -2 and 2, and z fixed because its range is 0. sample() is called directly, so no frame
// disturbs the sequence of draws.
TEST_F(TweenTest, ShakeDrawsFromTheSharedRandomWithinTheRange) {
  GameObject* go = Make("n");
  auto* t = go->AddComponent<ui_tween_shake_position>();
  t->from = {100, 0, 0};
  t->range = {5, 2, 0};
  t->duration = 10;
  auto draw = [&] {
    // Seeding inside the lambda makes both runs draw the same numbers. Something else drawing from
    // the shared generator in between would break the match.
    engine::Random::Shared().Seed(42);
    std::vector<glm::vec3> seen;
    for (int i = 0; i < 5; ++i) {
      t->sample(0.5f, false);
      seen.push_back(go->transform().localPosition());
    }
    return seen;
  };
  auto first = draw();
  EXPECT_EQ(first, draw());  // a fixed seed shakes alike
  for (auto& p : first) {
    EXPECT_LE(std::abs(p.x - 100), 5);
    EXPECT_LE(std::abs(p.y), 2);
    EXPECT_EQ(p.z, 0);
  }
  EXPECT_NE(first[0], first[1]);
}

// begin_animation reuses the tween already on the object: the same component comes back with its
// progress at 0 and its finish callback cleared. A callback must therefore be set after this call,
// not before it.
TEST_F(TweenTest, RestartingATweenDropsItsPendingFinish) {
  GameObject* go = Make("badge");
  int first = 0, second = 0;
  auto* t = ui_tween::begin_animation<ui_tween_alpha>(go);
  t->duration = 1;
  t->ftr_finish = [&](ui_tween&) { ++first; };
  // Three frames are 0.15 s of a 1 s tween, so the first finish is still pending when the restart
  // comes.
  Frames(3);
  auto* again = ui_tween::begin_animation<ui_tween_alpha>(go);
  EXPECT_EQ(again, t);
  EXPECT_FALSE(t->ftr_finish);
  EXPECT_EQ(t->factor, 0);
  t->duration = 0.2f;
  t->ftr_finish = [&](ui_tween&) { ++second; };
  Frames(10);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A prepared tween does not run.
  auto* prepared = ui_tween::gen_animation<ui_tween_scale>(go);
  prepared->from = glm::vec3(1);
  prepared->to = glm::vec3(3);
  prepared->duration = 0.1f;
  // Far longer than the 0.1 s duration, so a running tween would have reached 3 by now.
  Frames(5);
  EXPECT_EQ(go->transform().localScale(), glm::vec3(1));
}

TEST_F(TweenTest, TemplatesCarryTweensWithTheirSettingsAndSkipBadFields) {
  // A component is found by its registered name, and its fields are converted one by one: arrays
  // to vectors, numbers to the ease and the style. The delay is given as a text on purpose, to see
  // that one bad field leaves the others of the component intact.
  auto doc = nlohmann::json::parse(R"({
    "name": "Tip",
    "components": [
      {"type": "Tessaro.TrevikGame.ui_tween_scale",
       "fields": {"from": [0, 0, 0], "to": [2, 2, 2], "duration": 0.5, "ease_func": 27, "style": 1, "delay": "soon"}},
      {"type": "Tessaro.TrevikGame.ui_tween_alpha", "fields": {"to": 0.5}},
      {"type": "Tessaro.TrevikGame.button_tween", "fields": {"zoomScale": 1.5}}
    ]})");
  GameObject* tip = engine::Instantiate(doc);
  auto* scale = tip->GetComponent<ui_tween_scale>();
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->to, glm::vec3(2));
  EXPECT_FLOAT_EQ(scale->duration, 0.5f);
  EXPECT_EQ(scale->ease_func, 27);
  EXPECT_EQ(scale->style, tween_style::ping_pong);
  EXPECT_EQ(scale->delay, 0);  // the bad field is skipped
  // The message names component and field, which is what lets someone find the mistake in a
  // template.
  EXPECT_TRUE(log.Contains("ui_tween_scale.delay"));
  EXPECT_FLOAT_EQ(tip->GetComponent<ui_tween_alpha>()->to, 0.5f);
  EXPECT_FLOAT_EQ(tip->GetComponent<button_tween>()->zoomScale, 1.5f);
  // Templates look these names up as text, so renaming a class or dropping its registration shows
  // here and not at compile time.
  for (const char* name : {"ui_tween_color", "ui_tween_position", "ui_tween_moveby", "ui_tween_shake_position",
                           "ui_tween_rotation", "ui_tween_value", "ui_tween_list", "tween_com"}) {
    EXPECT_NE(engine::ComponentRegistry::Find(std::string("Tessaro.TrevikGame.") + name), nullptr) << name;
  }
  EXPECT_NE(engine::ComponentRegistry::Find("engine.CanvasLayoutGroup"), nullptr);
}

// ---- list and button ---------------------------------------------------------------------

TEST_F(TweenTest, ListGivesEachRowItsDelayAndRestoresTheLayoutAfterTheLongestTemplate) {
  GameObject* list = Make("list");
  auto* layout = list->AddComponent<engine::CanvasLayoutGroup>();
  // Switched off beforehand to show that adding the list turns it on: the layout must place the
  // children before their tweens can take those places as start or end.
  layout->SetEnabled(false);
  auto* slide = list->AddComponent<ui_tween_moveby>();
  slide->moveby = {0, -50, 0};
  slide->duration = 0.3f;
  // The delay of a template isn't used for the rows; the copies below carry the row delay instead
  // of 0.7.
  slide->delay = 0.7f;
  auto* fade = list->AddComponent<ui_tween_alpha>();
  fade->duration = 0.2f;
  // Added last, because the list takes the tweens already on its object as templates and switches
  // them off so that they don't move the list itself.
  auto* tl = list->AddComponent<ui_tween_list>();
  tl->rowInterval = 0.1f;
  EXPECT_TRUE(layout->enabled());
  EXPECT_FALSE(slide->enabled());
  EXPECT_FALSE(fade->enabled());

  // Children at the same height form a row, and the delay is row number × rowInterval: the three
  // at 0 wait 0 s, the two at -100 wait 0.1 s.
  const std::vector<float> ys{0, 0, 0, -100, -100};
  std::vector<GameObject*> rows;
  for (size_t i = 0; i < ys.size(); ++i) {
    GameObject* c = Make("row" + std::to_string(i), list);
    c->transform().SetLocalPosition({static_cast<float>(i) * 10, ys[i], 0});
    rows.push_back(c);
    // Placed in the middle on purpose: were it counted, the children after it could get a wrong
    // delay.
    if (i == 2) Make("off", list)->SetActive(false);  // an inactive child is no row
  }
  EXPECT_TRUE(tl->dirty);
  // The children are handled in the frame after they were added. The layout is then switched off,
  // or it would put them back in place while they move.
  Frames(1);
  EXPECT_FALSE(layout->enabled());
  const std::vector<float> delays{0, 0, 0, 0.1f, 0.1f};
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* m = rows[i]->GetComponent<ui_tween_moveby>();
    auto* a = rows[i]->GetComponent<ui_tween_alpha>();
    ASSERT_TRUE(m && a) << i;
    EXPECT_FLOAT_EQ(m->delay, delays[i]) << i;
    EXPECT_FLOAT_EQ(a->delay, delays[i]) << i;
    EXPECT_FLOAT_EQ(m->duration, 0.3f);
    EXPECT_EQ(m->moveby, glm::vec3(0, -50, 0));
    // The path is taken from the place of each row, so the copies share their settings but not
    // their ends.
    EXPECT_EQ(m->from_value(), glm::vec3(i * 10.0f, ys[i], 0)) << i;
    EXPECT_EQ(m->to_value(), glm::vec3(i * 10.0f, ys[i] - 50, 0)) << i;
  }
  // The copies go onto the children; the list itself keeps just its two templates.
  EXPECT_EQ(list->GetComponents<ui_tween>().size(), 2u);
  // On again 0.1 s + 0.3 s after the copies were made.
  Frames(6);
  EXPECT_FALSE(layout->enabled());
  Frames(3);
  EXPECT_TRUE(layout->enabled());
  Frames(10);
  EXPECT_EQ(rows[4]->transform().localPosition(), glm::vec3(40, -150, 0));
}

// Over a real layout: the grid gives the rows from the top down (three to a row), the copies
// slide the entries in from the places it gave while it holds them, and switched on again it
// keeps them there.
TEST_F(TweenTest, ListOverALayoutGroupTakesItsRowsFromTheTopDownAndGetsItsPlacesBack) {
  // The grid is 330 wide and a cell takes 100 plus 10 spacing: three need 320, four would need
  // 430, so there are three to a row.
  GameObject* canvas = Make("canvas");
  canvas->AddComponent<engine::CanvasRoot>();
  GameObject* list = Make("list", canvas);
  list->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({330, 200});
  auto* grid = list->AddComponent<engine::CanvasLayoutGroup>();
  grid->SetDirection(engine::CanvasLayoutDirection::Grid);
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 10});
  auto* slide = list->AddComponent<ui_tween_moveby>();
  slide->moveby = {200, 0, 0};
  slide->inverted = true;  // in from the right
  slide->duration = 0.2f;
  auto* tl = list->AddComponent<ui_tween_list>();
  tl->rowInterval = 0.1f;
  std::vector<engine::CanvasPlacement*> entries;
  for (int i = 0; i < 5; ++i) entries.push_back(Make("e" + std::to_string(i), list)->AddComponent<engine::CanvasPlacement>());
  // Expected centre of a cell, measured from the middle of the list. The first lies at -165 + 50 =
  // -115 and 100 - 25 = 75; the steps are 110 to the right and 60 down. Entry 4 is column 1, row
  // 1, so (-5, 15).
  auto place = [&](size_t i) {
    return glm::vec3(-115.0f + 110 * static_cast<float>(i % 3), 75.0f - 60 * static_cast<float>(i / 3), 0);
  };
  Frames(1);
  EXPECT_FALSE(grid->enabled());
  const std::vector<float> delays{0, 0, 0, 0.1f, 0.1f};
  for (size_t i = 0; i < entries.size(); ++i) {
    auto* m = entries[i]->gameObject()->GetComponent<ui_tween_moveby>();
    ASSERT_TRUE(m) << i;
    EXPECT_FLOAT_EQ(m->delay, delays[i]) << i;
    // Because the slide is inverted, the place given by the grid is the end of the path and the
    // start lies 200 to its right: entry 4 goes from 195 to -5.
    EXPECT_EQ(m->to_value(), place(i)) << i;
    EXPECT_EQ(m->from_value(), place(i) + glm::vec3(200, 0, 0)) << i;
  }
  // While they slide the layout holds: reading their places moves nothing back.
  Frames(3);
  EXPECT_NE(entries[4]->transform().localPosition(), place(4));
  EXPECT_NE(entries[4]->canvasRect().center(), glm::vec2(place(4)));
  // By now 0.65 s have passed, well over the 0.1 + 0.2 s needed. The layout is on again and must
  // give the same places, or the entries would jump at the end.
  Frames(10);
  EXPECT_TRUE(grid->enabled());
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i]->transform().localPosition(), place(i)) << i;
}

TEST_F(TweenTest, ButtonSwellsWhilePressed) {
  GameObject* go = Make("btn");
  go->AddComponent<engine::CanvasButton>();
  go->transform().SetLocalScale(glm::vec3(2));
  // Added after the button, because it looks for one when it is added and then sets up the pointer
  // trigger that the events below go through.
  go->AddComponent<button_tween>();
  auto* trigger = go->GetComponent<engine::CanvasPointerTrigger>();
  ASSERT_NE(trigger, nullptr);
  engine::PointerData down;
  down.kind = engine::PointerEventKind::Press;
  trigger->OnPointerEvent(down);
  Frames(1);
  EXPECT_GT(go->transform().localScale().x, 2);
  Frames(3);
  // The swell is relative to the object's own scale: 2 × 1.2 = 2.4. The release brings it back to
  // 2, not to 1.
  EXPECT_EQ(go->transform().localScale(), glm::vec3(2.4f));
  engine::PointerData up;
  up.kind = engine::PointerEventKind::Release;
  trigger->OnPointerEvent(up);
  Frames(4);
  EXPECT_EQ(go->transform().localScale(), glm::vec3(2));
  // Without a button nothing is added.
  GameObject* plain = Make("plain");
  plain->AddComponent<button_tween>();
  EXPECT_EQ(plain->GetComponent<engine::CanvasPointerTrigger>(), nullptr);
}

// ---- chains and actions ------------------------------------------------------------------

TEST_F(TweenTest, EasingReachesTheStepBeforeItAndASpawnOverwritesItsChildren) {
  GameObject* card = Make("card");
  card->transform().SetLocalScale(glm::vec3(0.3f));
  auto* image = card->AddComponent<engine::CanvasImage>();
  image->color.a = 0;
  // easing() changes the step just before it, not the one that follows. Here that step holds scale
  // and opacity together, and both get the curve.
  cc::tween(card)
      ->to(0.2f, {{"scale", glm::vec2(1.02f)}, {"opacity", 255}})
      ->easing(27)
      ->to(0.1f, {{"scale", glm::vec2(1)}})
      ->start();
  Frames(2);
  auto* scale = card->GetComponent<ui_tween_scale>();
  auto* alpha = card->GetComponent<ui_tween_alpha>();
  ASSERT_TRUE(scale && alpha);
  EXPECT_EQ(scale->ease_func, 27);
  EXPECT_EQ(alpha->ease_func, 27);
  const float f = scale->factor;
  ASSERT_GT(f, 0);
  ASSERT_LT(f, 1);
  // The expected scale is worked out from the tween's own progress, so the check holds in
  // whichever frame the tween began.
  EXPECT_FLOAT_EQ(card->transform().localScale().x, ease_function::lerp(27, 0.3f, 1.02f, f));
  Until(0.3);
  EXPECT_EQ(scale->ease_func, 0);  // the second step runs linear
  EXPECT_FLOAT_EQ(image->color.a, 1);
  Frames(4);
  // The scale was given as a 2D vector, which leaves the depth scale at 0.
  EXPECT_EQ(card->transform().localScale(), glm::vec3(1, 1, 0));

  // A spawn gives its children its own ease.
  GameObject* other = Make("other");
  auto inner = cc::scaleTo(0.2f, 2);
  // This ease is lost: the spawn writes its own, here 0, over its children when it runs. To ease a
  // child, the ease has to be set on the spawn.
  inner->easing(5);
  cc::Tween::runAction(other, cc::spawn(inner));
  Frames(1);
  EXPECT_EQ(inner->easeType, 0);
  EXPECT_EQ(other->GetComponent<ui_tween_scale>()->ease_func, 0);
}

TEST_F(TweenTest, TheEndOfAChainStopsEverythingElseOnItsNode) {
  // Two chains run on one node. The shorter ends after 0.2 s and, in ending, removes the animators
  // of the other as well, so the scale stays wherever it was between 1 and 2.
  GameObject* node = Make("node");
  cc::tween(node)->to(1.0f, {{"scale", 2}})->start();
  cc::tween(node)->to(0.2f, {{"position", glm::vec2(100, 0)}})->start();
  Until(0.3);
  const glm::vec3 frozen = node->transform().localScale();
  EXPECT_GT(frozen.x, 1);
  EXPECT_LT(frozen.x, 2);
  EXPECT_TRUE(node->GetComponents<ui_tween>().empty());
  Frames(10);
  // Half a second later nothing has changed, so the longer chain was ended and not just held up.
  EXPECT_EQ(node->transform().localScale(), frozen);
  EXPECT_EQ(node->transform().localPosition(), glm::vec3(100, 0, 0));

  // A chain that ends with a call: the callback runs, then the other chain's animator goes.
  GameObject* seat = Make("seat");
  cc::tween(seat)->to(1.0f, {{"scale", 3}})->start();
  int called = 0;
  cc::tween(seat)->delay(0.1f)->call([&] {
    ++called;
    // Inside the last callback the other chain's animator still exists; the clean-up comes after
    // the callback, so a callback can't count on a quiet node.
    EXPECT_FALSE(seat->GetComponents<ui_tween>().empty());
  })->start();
  Frames(6);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(seat->GetComponents<ui_tween>().empty());
  const glm::vec3 held = seat->transform().localScale();
  Frames(5);
  EXPECT_EQ(seat->transform().localScale(), held);
}

TEST_F(TweenTest, RepeatForeverBobsUntilStoppedOrDisabled) {
  // The two ways to end an endless action are to stop it by its target and to switch the node off.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "stopAllByTarget" : "disabled");
    // The second round needs a fresh engine, since the frame counts below assume a start at time
    // zero.
    engine::test::ResetEngine();
    GameObject* dice = Make("dice");
    // One round takes 1 s, 20 frames: up by 30, then down by 30. The moves are relative, so any
    // error at a turn would add up from round to round; the checks at frame 21 and on the top
    // height would show it.
    SceneNodeExtension::runAction(dice, cc::repeatForever(cc::sequence(cc::moveBy(0.5f, 0, 30), cc::moveBy(0.5f, 0, -30))));
    float top = 0;
    for (int i = 0; i < 50; ++i) {
      Frames(1);
      top = std::max(top, dice->transform().localPosition().y);
      if (i == 20) {
        EXPECT_NEAR(dice->transform().localPosition().y, 0, 3);  // back after one round
      }
    }
    EXPECT_FLOAT_EQ(top, 30);
    const float y = dice->transform().localPosition().y;
    EXPECT_GT(y, 0);  // still moving in the third round
    if (way == 0) {
      cc::stopAllByTarget(dice);
    } else {
      // A frame passes while the node is off. Switched on again, it must not pick the action up
      // where it left off.
      dice->SetActive(false);
      Frames(1);
      dice->SetActive(true);
    }
    const glm::vec3 p = dice->transform().localPosition();
    Frames(20);
    EXPECT_EQ(dice->transform().localPosition(), p);
    EXPECT_EQ(dice->GetComponent<tween_com>()->RunningRoutineCount(), 0u);
  }
}

TEST_F(TweenTest, ARepeatedChainPlaysOnce) {
  GameObject* node = Make("node");
  // A chain made without a target is used here as the repeated action. It plays through once and
  // the routine ends, unlike a sequence of moves, which starts over.
  SceneNodeExtension::runAction(node, cc::repeatForever(cc::tween()->to(0.2f, {{"position", glm::vec2(50, 0)}})));
  Frames(8);
  EXPECT_EQ(node->transform().localPosition(), glm::vec3(50, 0, 0));
  EXPECT_EQ(node->GetComponent<tween_com>()->RunningRoutineCount(), 0u);
  // Put back to the start, so that a second round would show as movement.
  node->transform().SetLocalPosition({0, 0, 0});
  Frames(8);
  EXPECT_EQ(node->transform().localPosition(), glm::vec3(0));
}

// moveTo sets the depth to 0 along with x and y, while moveBy adds to the position and leaves the
// depth of 5 alone.
TEST_F(TweenTest, MovesSetDepthAsTheirKindSaysAndRunActionActivatesTheNode) {
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  a->transform().SetLocalPosition({0, 0, 5});
  b->transform().SetLocalPosition({0, 0, 5});
  b->SetActive(false);
  SceneNodeExtension::runAction(a, cc::moveTo(0.1f, 10, 20));
  SceneNodeExtension::runAction(b, cc::moveBy(0.1f, 10, 20));
  EXPECT_TRUE(b->activeSelf());
  Frames(5);
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(10, 20, 0));
  EXPECT_EQ(b->transform().localPosition(), glm::vec3(10, 20, 5));

  // Under an inactive parent the node is set active but nothing plays.
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  parent->SetActive(false);
  child->SetActive(false);
  SceneNodeExtension::runAction(child, cc::moveBy(0.1f, 10, 0));
  EXPECT_TRUE(child->activeSelf());
  // Without an active hierarchy no routine could run, so not even the component that hosts the
  // routines is added. A null node, in contrast, throws.
  EXPECT_EQ(child->GetComponent<tween_com>(), nullptr);
  EXPECT_THROW(cc::Tween::runAction(nullptr, cc::moveBy(0.1f, 1, 1)), engine::MissingObjectError);

  // A rotation turns about the screen axis; a fade from 1 to 0.
  GameObject* r = Make("r");
  // The fade needs something with an alpha to write; getOpacity reads it back below.
  r->AddComponent<engine::CanvasImage>();
  SceneNodeExtension::runAction(r, cc::spawn(cc::rotateTo(0.1f, 90), cc::fadeOut(0.1f)));
  Frames(5);
  EXPECT_NEAR(r->transform().localEulerAngles().z, 90, 1e-3);
  EXPECT_FLOAT_EQ(SceneNodeExtension::getOpacity(r), 0);
}

// The exact number of frames matters where a sequence must stay in step: an empty callback costs
// one frame while a real one costs none, and a delay of 0 still waits one.
TEST_F(TweenTest, EmptyCallsAndRemovingAGoneNodeWaitExactlyOneFrame) {
  struct Case {
    const char* name;
    cc::TweenPtr step;
    std::int64_t frames;
  };
  GameObject* gone = Make("gone");
  const std::vector<Case> cases{{"empty call", cc::callFunc(cc::NodeCallback()), 1},
                                {"call", cc::callFunc([] {}), 0},
                                {"zero delay", cc::delayTime(0), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* node = Make("node");
    std::int64_t began = engine::Time::frameCount(), ended = -1;
    // The second call notes the frame in which the step before it ended, so the difference is what
    // that step took.
    cc::tween(node)->then(c.step)->call([&] { ended = engine::Time::frameCount(); })->start();
    Frames(3);
    EXPECT_EQ(ended - began, c.frames);
  }
  // RemoveSelf: a live node goes at once, on a node already gone it waits one frame.
  GameObject* host = Make("host");
  GameObject* live = Make("live");
  World::DestroyImmediate(gone);
  // The null pointer stands for the node that is already gone. Starting at -1 makes a routine that
  // never ended show as a wrong count.
  for (GameObject* target : {live, static_cast<GameObject*>(nullptr)}) {
    std::int64_t began = engine::Time::frameCount(), ended = -1;
    // The routine runs on a separate host, because the target is destroyed or null and couldn't
    // carry it.
    tween_com::get(host)->StartCoroutine(RunThenMark(cc::removeSelf(), target, ended));
    Frames(2);
    EXPECT_EQ(ended - began, target ? 0 : 1);
  }
  EXPECT_EQ(World::FindObjectOfType<ui_tween>(), nullptr);
  EXPECT_EQ(GameObject::Find("live"), nullptr);
}

// A table step knows position, scale, opacity and progress. Other keys are passed over, so a table
// with nothing but rotation adds no step, and three keys with two known ones make a spawn of two.
TEST_F(TweenTest, TableStepsBuildFromTheFourKeysAndRefuseWrongKinds) {
  auto chain = cc::tween(Make("n"));
  chain->to(0.1f, {{"rotation", 90.0f}});
  EXPECT_TRUE(chain->list->empty());
  chain->to(0.1f, {{"rotation", 90.0f}, {"scale", 3}, {"progress", 1}});
  ASSERT_EQ(chain->list->size(), 1u);
  auto spawn = std::dynamic_pointer_cast<cc::Spawn>(chain->list->front());
  ASSERT_TRUE(spawn);
  EXPECT_EQ(spawn->list->size(), 2u);

  struct Bad {
    const char* name;
    Hashtable table;
    bool nullRef;
  };
  // The kind of the boxed value must fit exactly: opacity takes a 32-bit integer but neither a
  // float nor a 64-bit one, and position takes a 2D vector but not a 3D one. An empty value gives
  // a different error from a wrong kind.
  const std::vector<Bad> bad{{"position 3D", {{"position", glm::vec3(1)}}, false},
                             {"position number", {{"position", 3}}, false},
                             {"opacity float", {{"opacity", 0.5f}}, false},
                             {"opacity 64-bit", {{"opacity", std::int64_t{255}}}, false},
                             {"scale text", {{"scale", "big"}}, false},
                             {"progress double", {{"progress", 0.5}}, false},
                             {"empty position", {{"position", Boxed()}}, true},
                             {"empty opacity", {{"opacity", Boxed()}}, true}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    if (b.nullRef) {
      EXPECT_THROW(chain->to(0.1f, b.table), cc::NullReferenceError);
    } else {
      EXPECT_THROW(chain->to(0.1f, b.table), cc::InvalidCastError);
    }
    // The step is refused while it is being built, before anything is added, so the chain keeps
    // its one earlier step and can still be used.
    EXPECT_EQ(chain->list->size(), 1u);
  }
}

// Two steps fail when they run, the progress without an image and the scale given as text. Each
// failure is logged and the next step follows, so the final call is still reached.
TEST_F(TweenTest, FailingStepsAreLoggedAndTheChainGoesOn) {
  GameObject* node = Make("node");  // no image: the progress step fails
  // Shared, so that the test can change it after the chain has started. The position ends at (7,
  // 8), not at the (5, 6) it held when the step was built.
  auto table = std::make_shared<Hashtable>(Hashtable{{"position", glm::vec2(5, 6)}});
  int after = 0;
  cc::tween(node)
      ->to(0.1f, {{"progress", 0.5f}})
      ->delay(0.1f)
      ->set(std::shared_ptr<const Hashtable>(table))
      ->set(Hashtable{{"scale", "big"}})
      ->call([&] { ++after; })
      ->start();
  (*table)["position"] = glm::vec2(7, 8);  // a setter reads the table when it runs
  Frames(6);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(node->transform().localPosition(), glm::vec3(7, 8, 0));
  EXPECT_TRUE(log.Contains("has no image"));
  EXPECT_TRUE(log.Contains("big") || log.Contains("String"));
  // A failed step must not leave its routine waiting.
  EXPECT_EQ(node->GetComponent<tween_com>()->RunningRoutineCount(), 0u);

  // The progress step on an image fills it; a setter of a scale number.
  GameObject* bar = Make("bar");
  auto* image = bar->AddComponent<engine::CanvasImage>();
  image->SetFillAmount(0);
  cc::tween(bar)->to(0.1f, {{"progress", 1}})->set(Hashtable{{"scale", 2}})->start();
  Frames(2);
  // After two frames the fill is under way, which shows that the progress is animated and not set
  // in one go.
  EXPECT_GT(image->fillAmount(), 0);
  Frames(4);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  // A single number sets all three axes, while a 2D vector leaves the depth scale at 0.
  EXPECT_EQ(bar->transform().localScale(), glm::vec3(2));
}

// start() and stop() work on the routines of a chain; the animators a step has already put on the
// node live on their own.
TEST_F(TweenTest, StartAndStopAskForAValidTarget) {
  GameObject* node = Make("node");
  auto chain = cc::tween(node)->to(0.5f, {{"scale", 2}});
  chain->stop();  // adds the host, stops nothing
  ASSERT_NE(node->GetComponent<tween_com>(), nullptr);
  chain->start();
  Frames(3);
  chain->stop();  // the routines stop; the animator runs to its end
  EXPECT_EQ(node->GetComponent<tween_com>()->RunningRoutineCount(), 0u);
  Frames(12);
  EXPECT_EQ(node->transform().localScale(), glm::vec3(2));
  // The animator is still there because the chain was stopped and never reached its end, where the
  // clean-up happens.
  EXPECT_FALSE(node->GetComponents<ui_tween>().empty());

  GameObject* hidden = Make("hidden");
  // start() leaves an inactive node as it is, unlike runAction, which activates it.
  hidden->SetActive(false);
  cc::tween(hidden)->to(0.1f, {{"scale", 2}})->start();
  EXPECT_FALSE(hidden->activeSelf());
  cc::tween()->to(0.1f, {{"scale", 2}})->start();  // no target: nothing
  // A value that is neither a node nor a component, or no value at all, is ignored without an
  // exception.
  cc::stopAllByTarget(Boxed(5));
  cc::stopAllByTarget(Boxed());
  // A component stands for its object.
  cc::stopAllByTarget(node->GetComponent<tween_com>());
  // One frame is allowed for the animators to be removed.
  Frames(1);
  EXPECT_TRUE(node->GetComponents<ui_tween>().empty());
  SceneNodeExtension::stopAllActions(node);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
