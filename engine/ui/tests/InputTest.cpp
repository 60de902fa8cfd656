// Touch simulation: bubbling and stop-propagation, reachability, double taps, roll-out, drag,
// hit testing, buttons, links and typing.

#include <string>
#include <vector>

#include "engine/ui/tests/UiFixture.h"

namespace {

class InputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    panel = Box("panel", 100, 100, 400, 400);
    inner = Box("inner", 50, 50, 200, 200);
    leaf = Box("leaf", 10, 10, 50, 50);
    inner->AddChild(leaf);
    panel->AddChild(inner);
    root->AddChild(panel);
  }
  ui::Ptr<ui::Component> panel, inner, leaf;
};

TEST_F(InputTest, TapBubblesUpAndStopsWherePropagationIsStopped) {
  std::vector<std::string> seen;
  auto record = [&](const char* who) {
    return [&seen, who](ui::EventContext& e) {
      seen.push_back(std::string(who) + ":" + e.sender->name() + "<" + e.initiator->name());
    };
  };
  leaf->onClick().Add(record("leaf"));
  inner->onClick().Add(record("inner"));
  panel->onClick().Add(record("panel"));
  stage().onClick().Add([&](ui::EventContext& e) { seen.push_back("stage<" + e.initiator->name()); });

  EXPECT_TRUE(stage().Tap(leaf.get()));
  EXPECT_EQ(seen, (std::vector<std::string>{"leaf:leaf<leaf", "inner:inner<leaf", "panel:panel<leaf", "stage<leaf"}));

  seen.clear();
  inner->onClick().Add({this, "stop"}, [](ui::EventContext& e) { e.StopPropagation(); });
  stage().Tap(leaf.get());
  EXPECT_EQ(seen, (std::vector<std::string>{"leaf:leaf<leaf", "inner:inner<leaf"}));

  // Touch begin and end bubble the same way.
  int begins = 0, ends = 0;
  panel->onTouchBegin().Add([&] { ++begins; });
  panel->onTouchEnd().Add([&] { ++ends; });
  stage().Tap(leaf.get());
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(InputTest, TapsReachOnlyVisibleTouchableObjectsOnTheStage) {
  int clicks = 0;
  leaf->onClick().Add([&] { ++clicks; });
  struct Case {
    const char* what;
    std::function<void()> block, unblock;
  };
  const Case cases[] = {
      {"hidden parent", [&] { inner->SetVisible(false); }, [&] { inner->SetVisible(true); }},
      {"untouchable parent", [&] { inner->SetTouchable(false); }, [&] { inner->SetTouchable(true); }},
      {"untouchable root", [&] { root->SetTouchable(false); }, [&] { root->SetTouchable(true); }},
      {"disabled", [&] { leaf->SetEnabled(false); }, [&] { leaf->SetEnabled(true); }},
      {"off the stage", [&] { panel->RemoveFromParent(); }, [&] { root->AddChild(panel); }},
  };
  for (const Case& c : cases) {
    c.block();
    EXPECT_FALSE(stage().Tap(leaf.get())) << c.what;
    EXPECT_EQ(clicks, 0) << c.what;
    c.unblock();
  }
  EXPECT_TRUE(stage().Tap(leaf.get()));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(leaf->grayed() == false && leaf->enabled());
}

TEST_F(InputTest, SecondTapSoonAfterCountsAsADoubleTap) {
  std::vector<int> counts;
  leaf->onClick().Add([&](ui::EventContext& e) { counts.push_back(e.tapCount); });
  stage().Tap(leaf.get());
  engine::test::RunFrames(3);  // 0.1 s
  stage().Tap(leaf.get());
  engine::test::RunFrames(15);  // 0.5 s: too late for a third
  stage().Tap(leaf.get());
  stage().Tap(inner.get());  // another object starts again
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

TEST_F(InputTest, RollOutCancelsTheClickAndDragMovesTheObject) {
  int clicks = 0, rollOuts = 0;
  leaf->onClick().Add([&] { ++clicks; });
  leaf->onRollOut().Add([&] { ++rollOuts; });
  ASSERT_TRUE(stage().TouchBegin(leaf.get()));  // at its centre: (185, 185) on screen
  stage().TouchMove({186, 186});
  stage().TouchMove({400, 400});
  stage().TouchMove({401, 401});
  stage().TouchEnd();
  EXPECT_EQ(rollOuts, 1);
  EXPECT_EQ(clicks, 0);

  // A draggable object follows the finger in its parent's space.
  inner->SetScale(2, 2);
  leaf->SetDraggable(true);
  std::vector<std::string> drag;
  leaf->onDragStart().Add([&] { drag.push_back("start"); });
  leaf->onDragMove().Add([&] { drag.push_back("move"); });
  leaf->onDragEnd().Add([&](ui::EventContext& e) {
    drag.push_back("end " + std::to_string(static_cast<int>(e.position.y)));
  });
  const glm::vec2 start = leaf->LocalToGlobal({25, 25});
  ASSERT_TRUE(stage().TouchBegin(leaf.get()));
  stage().TouchMove(start + glm::vec2{0, -40});
  stage().TouchMove(start + glm::vec2{0, -100});
  stage().TouchEnd();
  EXPECT_EQ(drag, (std::vector<std::string>{"start", "move", "move", "end " + std::to_string(static_cast<int>(start.y - 100))}));
  EXPECT_EQ(leaf->xy(), glm::vec2(10, -40));  // 100 pixels are 50 units inside the scaled parent
  EXPECT_EQ(clicks, 0);
}

// The system takes the touch (a call, a pause): its end reaches what it began on, the objects
// that captured it and the stage's listeners marked cancelled, so what it pressed lets go; a
// drag ends where it is, marked cancelled (no drop), and nothing is clicked.
TEST_F(InputTest, ACancelledTouchEndsMarkedCancelledWithoutAClickOrADrop) {
  int clicks = 0, stageClicks = 0;
  std::vector<std::string> seen;
  auto mark = [](const ui::EventContext& e) { return std::string(e.cancelled ? "cancelled" : "ended"); };
  leaf->onClick().Add([&] { ++clicks; });
  stage().onClick().Add([&] { ++stageClicks; });
  panel->onTouchEnd().Add([&](ui::EventContext& e) { seen.push_back("panel " + mark(e)); });
  inner->onTouchBegin().Add([](ui::EventContext& e) { e.CaptureTouch(); });
  stage().onTouchEnd().Add([&](ui::EventContext& e) { seen.push_back("stage " + mark(e)); });
  ASSERT_TRUE(stage().TouchBegin(leaf.get()));
  stage().TouchCancel();
  EXPECT_FALSE(stage().touching());
  stage().TouchCancel();  // nothing down: nothing
  stage().TouchEnd();
  EXPECT_EQ(seen, (std::vector<std::string>{"panel cancelled", "stage cancelled"}));
  EXPECT_EQ(clicks, 0);

  // A touch on nothing: the stage's listeners hear its end, and the stage gets no click.
  seen.clear();
  EXPECT_EQ(stage().TouchBeginAt({700, 1300}), nullptr);
  stage().TouchCancel();
  EXPECT_EQ(seen, (std::vector<std::string>{"stage cancelled"}));
  EXPECT_EQ(stageClicks, 0);

  // A drag stays where the finger left it and ends marked cancelled.
  seen.clear();
  leaf->SetDraggable(true);
  leaf->onDragEnd().Add([&](ui::EventContext& e) { seen.push_back("drag " + mark(e)); });
  const glm::vec2 start = leaf->LocalToGlobal({25, 25});
  ASSERT_TRUE(stage().TouchBegin(leaf.get()));
  stage().TouchMove(start + glm::vec2{0, -40});
  stage().TouchCancel();
  EXPECT_EQ(seen, (std::vector<std::string>{"panel cancelled", "stage cancelled", "drag cancelled"}));
  EXPECT_EQ(leaf->xy(), glm::vec2(10, -30));
  EXPECT_EQ(clicks, 0);

  // The next touch is the player's as ever.
  leaf->SetDraggable(false);
  seen.clear();
  EXPECT_TRUE(stage().Tap(leaf.get()));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"panel ended", "stage ended"}));
}

// A finger that lands on an object inside others and leaves them one by one rolls out of each
// as it leaves it, and back over each it comes back to: a parent's roll-out (a long press on a
// panel whose text took the touch) does not wait for a touch on the parent itself.
TEST_F(InputTest, EachObjectTheTouchBeganInRollsOutWhenTheFingerLeavesItAndOverWhenItComesBack) {
  std::vector<std::string> seen;
  for (const auto& box : {leaf, inner, panel}) {
    box->onRollOut().Add([&seen, name = box->name()] { seen.push_back(name + " out"); });
    box->onRollOver().Add([&seen, name = box->name()] { seen.push_back(name + " over"); });
  }
  ASSERT_EQ(stage().TouchBeginAt({185, 185}), leaf.get());
  stage().TouchMove({250, 250});  // still inside inner (150..350) and panel (100..500)
  stage().TouchMove({400, 400});  // out of inner
  stage().TouchMove({600, 600});  // out of panel
  stage().TouchMove({190, 190});  // back on the leaf
  stage().TouchEnd();
  EXPECT_EQ(seen, (std::vector<std::string>{"leaf out", "inner out", "panel out", "leaf over", "inner over",
                                            "panel over"}));
}

// Moves go to the object a touch began on; one that captured the touch in its begin handler
// gets them too, and the end, also when the touch's own object is gone meanwhile.
TEST_F(InputTest, AnObjectThatCapturesATouchGetsItsMovesAndItsEnd) {
  bool capture = false;
  std::vector<std::string> seen;
  panel->onTouchBegin().Add([&](ui::EventContext& e) {
    if (capture) e.CaptureTouch();
    seen.push_back("begin");
  });
  panel->onTouchMove().Add([&](ui::EventContext& e) { seen.push_back("move " + std::to_string(static_cast<int>(e.position.x))); });
  panel->onTouchEnd().Add([&] { seen.push_back("end"); });

  ASSERT_TRUE(stage().TouchBegin(leaf.get()));
  stage().TouchMove({300, 300});
  stage().TouchEnd();
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "end"}));  // the end bubbles, the moves do not

  seen.clear();
  capture = true;
  ASSERT_TRUE(stage().TouchBegin(leaf.get()));
  stage().TouchMove({300, 300});
  stage().TouchMove({900, 900});  // off the panel
  stage().TouchEnd();
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "move 300", "move 900", "end"}));

  seen.clear();
  ASSERT_TRUE(stage().TouchBegin(leaf.get()));
  leaf->RemoveFromParent();
  leaf->Dispose();
  stage().TouchMove({320, 320});
  stage().TouchEnd();
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "move 320", "end"}));
  stage().TouchMove({330, 330});  // after the end: nothing
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(InputTest, TapAtHitsTheTopmostTouchableObject) {
  auto over = Box("over", 0, 0, 400, 400);
  panel->AddChild(over);  // covers inner, drawn above it
  EXPECT_EQ(stage().TapAt({180, 180}), over.get());
  over->SetOpaque(false);  // its empty parts let touches through
  EXPECT_EQ(stage().TapAt({180, 180}), leaf.get());
  leaf->SetTouchable(false);
  EXPECT_EQ(stage().TapAt({180, 180}), inner.get());
  EXPECT_EQ(stage().TapAt({700, 1300}), nullptr);  // nothing there: only the stage

  // The rotated, scaled case hits by the object's own rectangle.
  panel->SetRotation(90);
  EXPECT_EQ(stage().TapAt({180, 180}), nullptr);  // the panel turned away from here
  EXPECT_EQ(stage().HitTest(panel->LocalToGlobal({80, 80})), inner.get());
}

TEST_F(InputTest, AHoleInACoverLetsTouchesThroughToWhatLiesBelowIt) {
  // A full-screen cover over the panel, with a hole over the leaf (global 160,160 to 210,210).
  auto cover = Box("cover", 0, 0, 750, 1334);
  auto hole = std::make_shared<ui::Graph>();
  hole->SetName("hole");
  hole->SetXY(160, 160);
  hole->SetSize(50, 50);
  cover->AddChild(hole);
  cover->AddChild(Box("badge", 170, 170, 10, 10));  // drawn in the hole, passed through too
  root->AddChild(cover);
  EXPECT_EQ(stage().TouchTargetAt({180, 180}), hole.get());  // without the hole: the graph
  cover->SetHitHole(hole);
  EXPECT_EQ(cover->hitHole(), hole.get());
  const struct {
    glm::vec2 at;
    ui::Node* hit;
  } cases[] = {{{180, 180}, leaf.get()},     // inside the hole: the leaf below it
               {{175, 175}, leaf.get()},     // the badge in the hole takes nothing either
               {{230, 230}, cover.get()},    // outside: the cover
               {{700, 1300}, cover.get()}};
  for (const auto& c : cases) EXPECT_EQ(stage().TapAt(c.at), c.hit) << c.at.x << "," << c.at.y;
  hole->SetVisible(false);  // a hidden hole is no hole
  EXPECT_EQ(stage().TouchTargetAt({180, 180}), cover.get());
  hole->SetVisible(true);
  root->ShowModalWait();  // what lies on top still takes the touch
  EXPECT_EQ(stage().TouchTargetAt({180, 180}), root->modalWaitingObject());
  root->CloseModalWait();
  root->SetTouchable(false);
  EXPECT_EQ(stage().TouchTargetAt({180, 180}), nullptr);
  root->SetTouchable(true);
  cover->SetHitHole(nullptr);  // a plain graph again
  EXPECT_EQ(stage().TouchTargetAt({180, 180}), hole.get());
}

TEST_F(InputTest, ButtonsToggleAndReportTheChange) {
  auto check = std::make_shared<ui::Button>();
  check->SetMode(ui::ButtonMode::Check);
  check->SetSize(50, 50);
  panel->AddChild(check);
  std::vector<std::string> order;
  check->onChanged().Add([&] { order.push_back(check->selected() ? "changed on" : "changed off"); });
  check->onClick().Add([&] { order.push_back("click"); });
  stage().Tap(check.get());
  stage().Tap(check.get());
  EXPECT_EQ(order, (std::vector<std::string>{"changed on", "click", "changed off", "click"}));

  auto radio = std::make_shared<ui::Button>();
  radio->SetMode(ui::ButtonMode::Radio);
  panel->AddChild(radio);
  int changes = 0;
  radio->onChanged().Add([&] { ++changes; });
  stage().Tap(radio.get());
  stage().Tap(radio.get());
  EXPECT_TRUE(radio->selected());
  EXPECT_EQ(changes, 1);
}

TEST_F(InputTest, LinksAndTyping) {
  auto rich = std::make_shared<ui::RichTextField>();
  rich->SetText("see [url=https://a.example/x]this[/url] or [url]b.example[/url]");
  panel->AddChild(rich);
  std::vector<std::string> targets;
  rich->onClickLink().Add([&](ui::EventContext& e) { targets.push_back(e.data); });
  EXPECT_TRUE(stage().ClickLink(rich.get(), "https://a.example/x"));
  EXPECT_TRUE(stage().ClickLink(rich.get(), "b.example"));
  EXPECT_FALSE(stage().ClickLink(rich.get(), "c.example"));
  EXPECT_EQ(targets, (std::vector<std::string>{"https://a.example/x", "b.example"}));

  auto input = std::make_shared<ui::InputTextField>();
  input->SetMaxLength(4);
  panel->AddChild(input);
  std::string seen;
  input->onChanged().Add([&] { seen = input->text(); });
  EXPECT_TRUE(stage().TypeText(input.get(), "代码1234"));
  EXPECT_EQ(seen, "代码12");
  input->SetEditable(false);
  EXPECT_FALSE(stage().TypeText(input.get(), "x"));
}

}  // namespace
