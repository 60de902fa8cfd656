// The hit test, pointer events with their handlers, buttons, sliders and document bindings,
// driven through the input's own touch calls.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/tests/CanvasFixture.h"

namespace canvas_test {
namespace {

class InputTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    input = GameObject::Create("Input")->AddComponent<CanvasInput>();
    canvas = Canvas("Canvas");
  }

  // Records every event of every kind that reaches the object.
  CanvasPointerTrigger* Record(GameObject* go) {
    auto* t = go->AddComponent<CanvasPointerTrigger>();
    for (int k = 0; k < kPointerEventKinds; ++k) {
      t->AddEntry(static_cast<PointerEventKind>(k), [this, go](const PointerData& d) {
        events.push_back(go->name() + ":" + kNames[static_cast<int>(d.kind)]);
        data.push_back(d);
      });
    }
    return t;
  }

  static std::string Hit(glm::vec2 canvasPoint) {
    GameObject* go = CanvasInput::HitTest(Screen(canvasPoint)).object();
    return go ? go->name() : "-";
  }

  void Tap(glm::vec2 canvasPoint) {
    input->PointerDown(0, Screen(canvasPoint));
    input->PointerUp(0, Screen(canvasPoint));
  }

  static constexpr const char* kNames[] = {"enter", "exit", "press", "release", "click", "begin", "drag", "end"};
  CanvasInput* input = nullptr;
  CanvasRoot* canvas = nullptr;
  std::vector<std::string> events;
  std::vector<PointerData> data;
};

TEST_F(InputTest, HitTestFindsTheTopmostRaycastTarget) {
  GameObject* back = Graphic(canvas->gameObject(), "Back", {0, 0}, {400, 400})->gameObject();
  Graphic(back, "Child", {0, 0}, {100, 100});
  Graphic(back, "Clear", {0, 0}, {50, 50})->raycastTarget = false;  // later sibling, not a target
  Graphic(canvas->gameObject(), "Left", {-50, 300}, {200, 100});
  Graphic(canvas->gameObject(), "Right", {50, 300}, {200, 100});
  Graphic(canvas->gameObject(), "Hidden", {-300, -300}, {100, 100})->SetEnabled(false);
  Graphic(canvas->gameObject(), "Inactive", {300, -300}, {100, 100})->gameObject()->SetActive(false);
  GameObject* off = GameObject::Create("Off", canvas->gameObject());  // children of an inactive object
  Graphic(off, "UnderOff", {300, 300}, {100, 100});
  off->SetActive(false);

  EXPECT_EQ(Hit({0, 0}), "Child");      // a child above its parent, past a non-target
  EXPECT_EQ(Hit({150, 0}), "Back");     // the parent where the child is not
  EXPECT_EQ(Hit({0, 300}), "Right");    // the later of two overlapping siblings
  EXPECT_EQ(Hit({-120, 300}), "Left");
  EXPECT_EQ(Hit({-300, -300}), "-");    // a disabled graphic
  EXPECT_EQ(Hit({300, -300}), "-");     // an inactive object
  EXPECT_EQ(Hit({300, 300}), "-");
  EXPECT_EQ(Hit({200, 200}), "Back");   // edges belong to the rectangle
  EXPECT_EQ(Hit({201, 0}), "-");

  // Canvases: the higher sorting order above, whatever the hierarchy says; of equal orders the
  // later one.
  CanvasRoot* earlier = Canvas("Earlier");
  CanvasRoot* later = Canvas("Later");
  Graphic(earlier->gameObject(), "OnEarlier", {0, 0}, {10, 10});
  Graphic(later->gameObject(), "OnLater", {0, 0}, {10, 10});
  EXPECT_EQ(Hit({0, 0}), "OnLater");
  earlier->sortingOrder = 5;
  EXPECT_EQ(Hit({0, 0}), "OnEarlier");
  canvas->sortingOrder = 9;
  EXPECT_EQ(Hit({0, 0}), "Child");
  // World-space and disabled canvases take no hits.
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  earlier->SetEnabled(false);
  EXPECT_EQ(Hit({0, 0}), "OnLater");
  later->gameObject()->SetActive(false);
  EXPECT_EQ(Hit({0, 0}), "-");
}

TEST_F(InputTest, HitTestFollowsTurnedScaledAndScaledCanvases) {
  canvas->SetConstantScaleFactor(2);
  CanvasPlacement* panel = Element(canvas->gameObject(), "Panel", {100, 0}, {200, 20});
  panel->gameObject()->AddComponent<CanvasImage>();
  panel->transform().SetLocalEulerAngles({0, 0, 90});  // now 20 wide, 200 high
  // Canvas point (100, 90) lies on the turned panel; screen = canvas × 2 + centre.
  EXPECT_EQ(CanvasInput::HitTest({540 + 200, 960 + 180}).object(), panel->gameObject());
  EXPECT_FALSE(CanvasInput::HitTest({540 + 400, 960}));
  CanvasHit hit = CanvasInput::HitTest({540 + 200, 960 + 180});
  EXPECT_NEAR(hit.localPoint.x, 90, 1e-3);
  EXPECT_NEAR(hit.localPoint.y, 0, 1e-3);
  EXPECT_EQ(hit.canvas, canvas);
  // Flattened in depth and mirrored (an arrow turned about): still where it lies, with what
  // lies on it; scaled to nothing in width or height: gone.
  panel->transform().SetLocalScale({-1, 1, 0});
  EXPECT_EQ(CanvasInput::HitTest({540 + 200, 960 + 180}).object(), panel->gameObject());
  GameObject* dot = Graphic(panel->gameObject(), "Dot", {50, 0}, {10, 10})->gameObject();
  EXPECT_EQ(CanvasInput::HitTest({540 + 200, 960 - 100}).object(), dot);  // mirrored: below the middle
  for (glm::vec3 nothing : {glm::vec3(0, 0, 0), glm::vec3(0, 1, 1), glm::vec3(1, 0, 0)}) {
    panel->transform().SetLocalScale(nothing);
    EXPECT_FALSE(CanvasInput::HitTest({540 + 200, 960 + 180})) << nothing.x << " " << nothing.y << " " << nothing.z;
  }
}

// A flattened object (a depth scale of 0) is touched where it is drawn, by the hit test and by
// the widgets' point conversion alike: a slider under a flattened or mirrored parent follows
// the finger, and a child turned out of a flattened, turned panel's plane is found where it is
// drawn, narrowed, and nowhere else.
TEST_F(InputTest, AFlattenedObjectIsTouchedWhereItIsDrawn) {
  CanvasPlacement* face = Element(canvas->gameObject(), "Face", {0, 0}, {400, 400});
  auto* slider = Graphic(face->gameObject(), "Slider", {0, 0}, {200, 20})->gameObject()->AddComponent<CanvasSlider>();
  slider->SetRange(0, 10);
  std::vector<std::string> notices;
  Connection b = slider->onDragBegin.Connect([&] { notices.push_back("begin"); });
  Connection e = slider->onDragEnd.Connect([&] { notices.push_back("end"); });
  struct Case {
    glm::vec3 scale;
    float value;  // at a finger 50 right of the middle
  };
  for (const Case& c : {Case{{1, 1, 0}, 7.5f}, Case{{-1, 1, 0}, 2.5f}, Case{{1, 1, 1}, 7.5f}}) {
    SCOPED_TRACE(c.scale.x + c.scale.z * 10);
    face->transform().SetLocalScale(c.scale);
    notices.clear();
    slider->SetValueWithoutNotify(3);
    ASSERT_TRUE(input->PointerDown(0, Screen({0, 0})));
    input->PointerMove(0, Screen({50, 0}));
    input->PointerUp(0, Screen({50, 0}));
    EXPECT_FLOAT_EQ(slider->value(), c.value);
    EXPECT_EQ(notices, (std::vector<std::string>{"begin", "end"}));
  }
  face->gameObject()->SetActive(false);

  // Turned by 60° about its upright axis and flattened; its child turned back by 60° is drawn
  // at a quarter of its width (cos 60° twice): 100 of 400.
  CanvasPlacement* panel = Element(canvas->gameObject(), "Panel", {0, 0}, {400, 100});
  panel->transform().SetLocalEulerAngles({0, 60, 0});
  panel->transform().SetLocalScale({1, 1, 0});
  CanvasPlacement* card = Graphic(panel->gameObject(), "Card", {0, 0}, {400, 100})->gameObject()->GetComponent<CanvasPlacement>();
  card->transform().SetLocalEulerAngles({0, -60, 0});
  const CanvasRect drawn = card->canvasRect();
  EXPECT_NEAR(drawn.width(), 100, 1e-3);
  EXPECT_NEAR(drawn.center().x, 0, 1e-3);
  struct Touch {
    float x;
    bool hits;
    float localX;
  };
  for (const Touch& t : {Touch{0, true, 0}, Touch{20, true, 80}, Touch{-45, true, -180}, Touch{100, false, 0},
                         Touch{-100, false, 0}, Touch{60, false, 0}}) {
    SCOPED_TRACE(t.x);
    CanvasHit hit = CanvasInput::HitTest(Screen({t.x, 10}));
    EXPECT_EQ(static_cast<bool>(hit), t.hits);
    std::optional<glm::vec2> local = card->ScreenToLocal(Screen({t.x, 10}));
    ASSERT_TRUE(local) << "a point of a flattened plane is still drawn";
    if (!t.hits) continue;
    EXPECT_EQ(hit.object(), card->gameObject());
    EXPECT_NEAR(hit.localPoint.x, t.localX, 1e-2);
    EXPECT_NEAR(hit.localPoint.y, 10, 1e-2);
    EXPECT_NEAR(local->x, hit.localPoint.x, 1e-3) << "one rule for the hit test and the conversion";
    EXPECT_NEAR(local->y, hit.localPoint.y, 1e-3);
  }
  // Turned to stand across the flattened plane, it is drawn as a line: touched nowhere beside it.
  card->transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_LT(card->canvasRect().width(), 1e-3f);
  for (float x : {-1.0f, 1.0f, 20.0f}) EXPECT_FALSE(CanvasInput::HitTest(Screen({x, 10}))) << x;
  // Unflattened and turned edge-on, its plane is drawn at no point.
  panel->transform().SetLocalScale({1, 1, 1});
  panel->transform().SetLocalEulerAngles({0, 0, 0});
  EXPECT_FALSE(CanvasInput::HitTest(Screen({0, 10})));
  EXPECT_FALSE(card->ScreenToLocal(Screen({0, 10})));
}

TEST_F(InputTest, TapGoesEnterPressReleaseClickExitAndSelects) {
  GameObject* panel = Graphic(canvas->gameObject(), "Panel", {0, 0}, {300, 300})->gameObject();
  GameObject* icon = Graphic(panel, "Icon", {0, 0}, {50, 50})->gameObject();
  Record(panel);

  Tap({0, 0});  // on the icon: its parent is the nearest handler
  EXPECT_EQ(events, (std::vector<std::string>{"Panel:enter", "Panel:press", "Panel:release", "Panel:click", "Panel:exit"}));
  EXPECT_EQ(input->selectedObject(), panel);
  EXPECT_EQ(data[1].hit, icon);
  EXPECT_EQ(data[1].pressed, panel);
  EXPECT_EQ(data[1].canvas, canvas);

  // Only the kinds a trigger has entries for stop the search: press on the icon, the rest on
  // the panel.
  events.clear();
  auto* own = icon->AddComponent<CanvasPointerTrigger>();
  own->AddEntry(PointerEventKind::Press, [this](const PointerData&) { events.push_back("Icon:press"); });
  Tap({0, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"Panel:enter", "Icon:press", "Panel:release", "Panel:click", "Panel:exit"}));
  EXPECT_EQ(input->selectedObject(), icon);

  // Nothing hit: the touch is not taken and nothing is delivered.
  events.clear();
  EXPECT_FALSE(input->PointerDown(0, Screen({400, 400})));
  EXPECT_FALSE(input->HasPointer(0));
  EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, EntriesCanBeRemovedByKindAndWhileTheyRun) {
  GameObject* icon = Graphic(canvas->gameObject(), "Icon", {0, 0}, {50, 50})->gameObject();
  auto* t = icon->AddComponent<CanvasPointerTrigger>();
  std::vector<std::string> seen;
  t->AddEntry(PointerEventKind::Release, [&](const PointerData&) { seen.push_back("up 1"); });
  t->AddEntry(PointerEventKind::Release, [&](const PointerData&) {
    seen.push_back("up 2");
    t->RemoveFirstEntry(PointerEventKind::Release);  // removes "up 1" while the entries run
  });
  t->AddEntry(PointerEventKind::Release, [&](const PointerData&) { seen.push_back("up 3"); });
  Tap({0, 0});
  EXPECT_EQ(seen, (std::vector<std::string>{"up 1", "up 2", "up 3"}));
  EXPECT_EQ(t->EntryCount(PointerEventKind::Release), 2u);
  seen.clear();
  Tap({0, 0});
  EXPECT_EQ(seen, (std::vector<std::string>{"up 2", "up 3"}));
  EXPECT_FALSE(t->RemoveFirstEntry(PointerEventKind::Drag));
}

// A component that answers string messages, for document bindings.
class Receiver : public Component {
 public:
  void Awake() override {
    RegisterMessage("OnPlay", [this](const std::string& a) { got.push_back(objectName() + " OnPlay " + a); });
    RegisterMessage("OnClose", [this]() { got.push_back(objectName() + " OnClose"); });
  }
  std::vector<std::string> got;
};

TEST_F(InputTest, ButtonsClickTheirListenersAndDocumentMessages) {
  auto* menu = GameObject::Create("Menu")->AddComponent<Receiver>();
  GameObject* go = Graphic(canvas->gameObject(), "Play", {0, 0}, {100, 50})->gameObject();
  auto* own = go->AddComponent<Receiver>();
  auto* button = go->AddComponent<CanvasButton>();
  button->clickMessages = {CanvasMessage{"OnPlay", "level-2", "Menu"}, CanvasMessage{"OnClose", std::nullopt, ""}};
  int clicks = 0;
  Connection c = button->onClick.Connect([&] { ++clicks; });

  Tap({10, 10});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(menu->got, (std::vector<std::string>{"Menu OnPlay level-2"}));
  EXPECT_EQ(own->got, (std::vector<std::string>{"Play OnClose"}));
  EXPECT_EQ(input->selectedObject(), go);

  // Not interactable: nothing follows, and the panel under it gets nothing either.
  GameObject* under = Graphic(canvas->gameObject(), "Under", {0, 0}, {400, 400})->gameObject();
  go->transform().SetAsLastSibling();
  Record(under);
  button->interactable = false;
  Tap({10, 10});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(menu->got.size(), 1u);
  EXPECT_TRUE(events.empty());

  // A finger that moves beyond the tap distance does not click.
  button->interactable = true;
  input->PointerDown(0, Screen({0, 0}));
  input->PointerMove(0, Screen({11, 0}));
  input->PointerUp(0, Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  // Nor one released over something else.
  input->PointerDown(0, Screen({0, 0}));
  input->PointerUp(0, Screen({0, 150}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, DragsReportTheirMovementAndKeepTheirElement) {
  canvas->SetConstantScaleFactor(2);
  GameObject* knob = Graphic(canvas->gameObject(), "Knob", {0, 0}, {50, 50})->gameObject();  // 100 px wide
  GameObject* other = Graphic(canvas->gameObject(), "Other", {100, 0}, {50, 50})->gameObject();
  Record(knob);
  Record(other);
  auto at = [](float x) { return glm::vec2(540 + x, 960); };

  input->PointerDown(3, at(0));
  input->PointerMove(3, at(6));    // within the tap distance: no drag yet
  input->PointerMove(3, at(30));   // beyond it: the drag begins
  input->PointerMove(3, at(30));   // no movement, no drag event
  input->PointerMove(3, at(200));  // onto the other element: the drag stays with the knob
  input->PointerUp(3, at(200));
  EXPECT_EQ(events, (std::vector<std::string>{"Knob:enter", "Knob:press", "Knob:begin", "Knob:drag", "Knob:exit",
                                              "Other:enter", "Knob:drag", "Knob:release", "Knob:end", "Other:exit"}));
  ASSERT_EQ(data.size(), 10u);
  EXPECT_EQ(data[2].delta, glm::vec2(24, 0));
  EXPECT_EQ(data[3].delta, glm::vec2(24, 0));
  EXPECT_EQ(data[3].canvasDelta, glm::vec2(12, 0));
  EXPECT_EQ(data[6].delta, glm::vec2(170, 0));
  EXPECT_EQ(data[6].canvasDelta, glm::vec2(85, 0));
  EXPECT_EQ(data[6].position, at(200));
  EXPECT_EQ(data[6].pressPosition, at(0));
  EXPECT_EQ(data[6].hit, other);
  EXPECT_TRUE(data[6].dragging);
  EXPECT_EQ(data[0].pointerId, 3);
  EXPECT_FALSE(input->HasPointer(3));

  // A touch ended by the input being switched off is cancelled: released and its drag ended,
  // both marked cancelled.
  events.clear();
  data.clear();
  input->PointerDown(1, at(0));
  input->PointerMove(1, at(40));
  input->SetEnabled(false);
  EXPECT_EQ(events, (std::vector<std::string>{"Knob:enter", "Knob:press", "Knob:begin", "Knob:drag", "Knob:release",
                                              "Knob:end", "Knob:exit"}));
  ASSERT_EQ(data.size(), 7u);
  EXPECT_TRUE(data[4].cancelled);
  EXPECT_TRUE(data[5].cancelled);
  EXPECT_FALSE(data[3].cancelled);
  EXPECT_EQ(CanvasInput::current(), nullptr);
}

// A cancelled touch (the system took it) lets go of what it pressed: a release and a drag end
// marked cancelled, then exit, and no click; the next touch clicks as ever.
TEST_F(InputTest, ACancelledTouchIsReleasedMarkedCancelledWithoutAClick) {
  GameObject* go = Graphic(canvas->gameObject(), "Play", {0, 0}, {100, 50})->gameObject();
  auto* button = go->AddComponent<CanvasButton>();
  Record(go);
  int clicks = 0;
  Connection c = button->onClick.Connect([&] { ++clicks; });
  input->PointerDown(2, Screen({10, 10}));
  input->PointerCancel(2);
  EXPECT_FALSE(input->HasPointer(2));
  input->PointerUp(2, Screen({10, 10}));  // not taken any more: nothing
  EXPECT_EQ(events, (std::vector<std::string>{"Play:enter", "Play:press", "Play:release", "Play:exit"}));
  ASSERT_EQ(data.size(), 4u);
  EXPECT_TRUE(data[2].cancelled);
  EXPECT_EQ(clicks, 0);

  events.clear();
  data.clear();
  input->PointerDown(2, Screen({10, 10}));
  input->PointerMove(2, Screen({30, 10}));
  input->PointerCancel(2);
  EXPECT_EQ(events, (std::vector<std::string>{"Play:enter", "Play:press", "Play:begin", "Play:drag", "Play:release",
                                              "Play:end", "Play:exit"}));
  EXPECT_TRUE(data[4].cancelled && data[5].cancelled);
  EXPECT_EQ(clicks, 0);

  events.clear();
  data.clear();
  Tap({10, 10});
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(data.size(), 5u);
  EXPECT_FALSE(data[2].cancelled);
}

TEST_F(InputTest, SlidersMoveWithTheirDragInsideTheirRange) {
  GameObject* go = Graphic(canvas->gameObject(), "Slider", {0, 0}, {200, 20})->gameObject();
  auto* slider = go->AddComponent<CanvasSlider>();
  slider->SetRange(0, 10);
  std::vector<std::string> notices;
  Connection a = slider->onValueChanged.Connect([&](float v) { notices.push_back("value " + std::to_string(static_cast<int>(v))); });
  Connection b = slider->onDragBegin.Connect([&] { notices.push_back("begin"); });
  Connection c = slider->onDragEnd.Connect([&] { notices.push_back("end"); });

  slider->SetValueWithoutNotify(3);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_TRUE(notices.empty());
  slider->SetValue(4);
  slider->SetValue(4);   // unchanged: no notice
  slider->SetValue(25);  // kept in the range
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_EQ(notices, (std::vector<std::string>{"value 4", "value 10"}));

  notices.clear();
  slider->SetValueWithoutNotify(3);
  input->PointerDown(0, Screen({-50, 0}));  // a press alone moves nothing
  EXPECT_FLOAT_EQ(slider->value(), 3);
  input->PointerMove(0, Screen({0, 5}));     // halfway along
  EXPECT_FLOAT_EQ(slider->value(), 5);
  input->PointerMove(0, Screen({60, 300}));  // off the slider, still dragging it
  EXPECT_FLOAT_EQ(slider->value(), 8);
  input->PointerMove(0, Screen({900, 0}));
  EXPECT_FLOAT_EQ(slider->value(), 10);
  input->PointerUp(0, Screen({900, 0}));
  EXPECT_EQ(notices, (std::vector<std::string>{"begin", "value 5", "value 8", "value 10", "end"}));

  // Run the other way, and upright.
  slider->direction = CanvasSliderDirection::RightToLeft;
  input->PointerDown(0, Screen({0, 0}));
  input->PointerMove(0, Screen({50, 0}));
  input->PointerUp(0, Screen({50, 0}));
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  slider->direction = CanvasSliderDirection::BottomToTop;
  input->PointerDown(0, Screen({0, 0}));
  input->PointerMove(0, Screen({0, -15}));
  input->PointerUp(0, Screen({0, -15}));
  EXPECT_FLOAT_EQ(slider->value(), 0);

  // A new range that cuts the value moves it without a notice.
  notices.clear();
  slider->SetValueWithoutNotify(6);
  slider->SetRange(-2, 4);
  EXPECT_FLOAT_EQ(slider->value(), 4);
  EXPECT_TRUE(notices.empty());

  // Hidden, it takes no touches.
  slider->SetShown(false);
  EXPECT_FALSE(slider->shown());
  EXPECT_FALSE(input->PointerDown(0, Screen({0, 0})));
}

TEST_F(InputTest, CurrentInputIsTheOneEnabledLast) {
  EXPECT_EQ(CanvasInput::current(), input);
  auto* second = GameObject::Create("Second")->AddComponent<CanvasInput>();
  EXPECT_EQ(CanvasInput::current(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(CanvasInput::current(), input);
  second->gameObject()->SetActive(true);
  EXPECT_EQ(CanvasInput::current(), second);
  World::DestroyImmediate(second->gameObject());
  EXPECT_EQ(CanvasInput::current(), input);
}

}  // namespace
}  // namespace canvas_test

namespace canvas_test {
namespace {

TEST_F(InputTest, ScrollViewMovesItsContentWithADragAndSharesTheDragNotices) {
  auto* view = Graphic(canvas->gameObject(), "View", {0, 0}, {200, 100});
  auto* scroll = view->gameObject()->AddComponent<CanvasScrollView>();
  auto* content = Element(view->gameObject(), "Content", {0, 0}, {800, 100});
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetAnchoredPosition({0, 0});
  scroll->content = content;
  Record(view->gameObject());  // another drag taker on the same object
  int begins = 0, ends = 0;
  std::vector<float> moved;
  auto b = scroll->onDragBegin.Connect([&](const PointerData&) { ++begins; });
  auto e = scroll->onDragEnd.Connect([&](const PointerData&) { ++ends; });
  auto v = scroll->onValueChanged.Connect([&](float p) { moved.push_back(p); });

  EXPECT_FLOAT_EQ(scroll->scrollableWidth(), 600);
  input->PointerDown(0, Screen({50, 0}));
  input->PointerMove(0, Screen({-100, 0}));  // 150 to the left
  input->PointerMove(0, Screen({-250, 0}));  // 150 more
  input->PointerUp(0, Screen({-250, 0}));
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "View:begin"), 1);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.5f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, -300);
  ASSERT_FALSE(moved.empty());

  scroll->SetHorizontalNormalizedPosition(7);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, -600);
  scroll->SetHorizontalNormalizedPosition(std::nanf(""));
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(InputTest, DropdownKeepsItsValueAmongItsOptions) {
  auto* dd = GameObject::Create("DD", canvas->gameObject())->AddComponent<CanvasDropdown>();
  std::vector<int> changes;
  auto c = dd->onValueChanged.Connect([&](int i) { changes.push_back(i); });
  dd->SetValue(3);  // no options: stays 0
  EXPECT_EQ(dd->value(), 0);
  EXPECT_EQ(dd->captionText(), "");
  dd->SetOptions({"1", "2", "3"});
  dd->SetValue(2);
  dd->SetValue(2);
  dd->SetValue(9);
  EXPECT_EQ(dd->captionText(), "3");
  dd->SetValueWithoutNotify(0);
  dd->SetOptions({"only"});
  EXPECT_EQ(changes, (std::vector<int>{2}));
  dd->SetValue(1);
  EXPECT_EQ(dd->value(), 0);
  EXPECT_EQ(dd->captionText(), "only");
}

TEST_F(InputTest, TogglesFlipOnTapsAndAGroupKeepsAtMostOneOn) {
  auto* groupObject = GameObject::Create("Group", canvas->gameObject());
  auto* group = groupObject->AddComponent<CanvasToggleGroup>();
  std::vector<CanvasToggle*> t;
  std::vector<std::string> changes;
  std::vector<Connection> connections;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = Graphic(groupObject, "toggle" + std::to_string(i + 1), {-150.0f + 150.0f * i, 0}, {100, 100})->gameObject();
    t.push_back(go->AddComponent<CanvasToggle>());
    t.back()->SetGroup(group);
    connections.push_back(t.back()->onValueChanged.Connect(
        [&changes, i](bool on) { changes.push_back(std::to_string(i + 1) + (on ? "+" : "-")); }));
  }
  EXPECT_FALSE(group->AnyTogglesOn());

  Tap({-150, 0});
  Tap({0, 0});  // the second turns the first off
  EXPECT_EQ(changes, (std::vector<std::string>{"1+", "1-", "2+"}));
  Tap({0, 0});  // the one that is on stays on
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_EQ(group->ActiveToggles(), std::vector<CanvasToggle*>{t[1]});

  group->allowSwitchOff = true;
  Tap({0, 0});
  EXPECT_FALSE(group->AnyTogglesOn());
  t[2]->interactable = false;
  Tap({150, 0});
  EXPECT_FALSE(t[2]->isOn());

  // Set from code, without notice, and leaving the group.
  changes.clear();
  t[0]->SetIsOn(true);
  t[2]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes, (std::vector<std::string>{"1+", "1-"}));
  t[2]->SetGroup(nullptr);
  t[0]->SetIsOn(true);
  EXPECT_TRUE(t[2]->isOn());
  EXPECT_EQ(group->toggles().size(), 2u);

  // Without a group a toggle flips both ways; a destroyed member leaves its group.
  t[2]->interactable = true;
  Tap({150, 0});
  EXPECT_FALSE(t[2]->isOn());
  World::DestroyImmediate(t[0]->gameObject());
  EXPECT_EQ(group->toggles(), std::vector<CanvasToggle*>{t[1]});
  World::DestroyImmediate(groupObject);
}

}  // namespace
}  // namespace canvas_test
