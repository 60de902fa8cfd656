// The recording immediate-mode GUI: the per-frame pass, the layout it records, and input by
// label, by drag strip and by scroll view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/imgui/Gui.h"
#include "engine/ui/TextMetrics.h"

namespace {

using engine::imgui::Gui;
using engine::imgui::GuiPass;
using engine::imgui::Item;
using engine::imgui::Kind;
using engine::imgui::Rect;
namespace colors = engine::imgui::colors;

// The lambda looks at draw in each pass, not when it is registered, so Add can set draw after
// Awake has run. The pass member holds the connection, which ties the drawing to this component's
// life.
class Drawer : public engine::Component {
 public:
  std::function<void()> draw;
  engine::Connection pass;
  void Awake() override {
    pass = GuiPass::Add(*this, [this] {
      if (draw) draw();
    });
  }
};

// The GUI state is static and outlives a test, so it is reset at both ends to keep recordings and
// pending input from leaking into the next one.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    engine::ui::TextMetrics::Reset();
    Gui::Reset();
  }
  void TearDown() override {
    engine::World::DestroyAll();
    Gui::Reset();
  }
  Drawer* Add(const std::string& name, std::function<void()> draw) {
    auto* d = engine::GameObject::Create(name)->AddComponent<Drawer>();
    d->draw = std::move(draw);
    return d;
  }
  static void Frame() { engine::test::RunFrames(1); }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Item& item : Gui::LastPass()) texts.push_back(item.text);
    return texts;
  }
};

TEST_F(GuiTest, EachFrameRunsTheDrawersOfActiveEnabledOwnersInOrderAfterLateUpdate) {
  std::vector<std::string> order;
  class Late : public engine::Component {
   public:
    std::vector<std::string>* order = nullptr;
    // Writes into the same list as the drawers, which makes the order between LateUpdate and the
    // pass visible.
    void LateUpdate() override { order->push_back("late"); }
  };
  engine::GameObject::Create("late")->AddComponent<Late>()->order = &order;
  Drawer* a = Add("a", [&] {
    order.push_back("a");
    Gui::Label("A");
  });
  Drawer* b = Add("b", [&] {
    order.push_back("b");
    Gui::Label("B");
  });
  Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"late", "a", "b"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B"}));

  // The two owners are silenced in different ways, a by disabling the component and b by
  // deactivating its object; the drawer's isActiveAndEnabled check has to catch both.
  a->SetEnabled(false);
  Frame();
  EXPECT_EQ(Texts(), std::vector<std::string>{"B"});
  a->SetEnabled(true);
  b->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(Texts(), std::vector<std::string>{"A"});
  a->pass.Disconnect();
  Frame();
  EXPECT_TRUE(Gui::LastPass().empty());
  // b is active again, so only its destruction can keep it out of the last pass checked below.
  b->gameObject()->SetActive(true);
  engine::World::Destroy(b->gameObject());
  Frame();  // destroyed at the end of this frame
  Frame();
  EXPECT_TRUE(Gui::LastPass().empty());

  // Outside a pass nothing is drawn and nothing is pressed.
  Gui::Press("X");
  // The press queued for "X" matches, yet the button returns false because no pass is running; the
  // toggle hands its input back unchanged.
  EXPECT_FALSE(Gui::Button("X"));
  EXPECT_TRUE(Gui::Toggle(true, "X"));
}

TEST_F(GuiTest, AWindowLaysItsContentOutTopToBottomAndRowsLeftToRight) {
  const Rect window{10, 100, 300, 400};
  Add("w", [&] {
    Gui::Label(Rect{0, 0, 80, 30}, "fixed", {.fontSize = 30, .color = colors::Red});
    Gui::Window(
        7, window,
        [](int) {
          Gui::Button("wide");
          Gui::BeginHorizontal();
          Gui::Button("ab", {.fontSize = 20}, {.height = 50});
          Gui::Toggle(false, "abcd", {.color = colors::Gray});
          Gui::EndHorizontal();
          // No scroll is queued, so the position comes back as given. It moves the content up by
          // 10, which is why "in view" is expected at viewTop - 10.
          const glm::vec2 at = Gui::BeginScrollView({0, 10}, {.box = true}, {.height = 60});
          EXPECT_EQ(at, glm::vec2(0, 10));
          Gui::Label("in view");
          Gui::EndScrollView();
          Gui::Label("two\r\nlines");
        },
        "TITLE");
  });
  Frame();
  const auto& items = Gui::LastPass();
  // Seven items are compared with the table; the eighth, the two-line label, is checked on its own
  // at the end.
  ASSERT_EQ(items.size(), 8u);
  struct Expected {
    Kind kind;
    std::string text;
    Rect rect;
    int fontSize;
    int window;
  };
  const float x = 10 + Gui::kWindowBorder, top = 100 + Gui::kWindowTitle, width = 300 - 2 * Gui::kWindowBorder;
  const float line = 14 + 2 * Gui::kPadding;  // one line of the default font size
  const float rowTop = top + line + Gui::kSpacing;
  const float viewTop = rowTop + 50 + Gui::kSpacing;
  // Entries follow call order, so the scroll view comes before the label inside it. In the row,
  // "ab" is 28 wide and the toggle starts at 16 + 28 + 4 = 48. The row itself leaves no item.
  const Expected expected[] = {
      {Kind::Label, "fixed", {0, 0, 80, 30}, 30, -1},
      {Kind::Window, "TITLE", window, 14, 7},
      {Kind::Button, "wide", {x, top, width, line}, 14, 7},
      // Narrow characters advance half the font size.
      {Kind::Button, "ab", {x, rowTop, 2 * 10 + 2 * Gui::kPadding, 50}, 20, 7},
      {Kind::Toggle, "abcd", {x + 28 + Gui::kSpacing, rowTop, 4 * 7 + 2 * Gui::kPadding, line}, 14, 7},
      {Kind::ScrollView, "", {x, viewTop, width, 60}, 14, 7},
      {Kind::Label, "in view", {x, viewTop - 10, width, line}, 14, 7},
  };
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kind, expected[i].kind);
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].rect, expected[i].rect);
    EXPECT_EQ(items[i].fontSize, expected[i].fontSize);
    EXPECT_EQ(items[i].window, expected[i].window);
  }
  EXPECT_EQ(items[0].color, colors::Red);
  EXPECT_EQ(items[4].color, colors::Gray);
  EXPECT_EQ(items[2].color, colors::White);
  EXPECT_TRUE(items[5].box);
  const Item* twoLines = Gui::Find("two\r\nlines");
  ASSERT_NE(twoLines, nullptr);  // recorded after the view
  // The label starts at 200 + 60 + 4 = 264: the view takes up its fixed height, whatever the size
  // or scroll of its content.
  EXPECT_EQ(twoLines->rect.y, viewTop + 60 + Gui::kSpacing);
  EXPECT_GT(twoLines->rect.height, line);
}

TEST_F(GuiTest, APressReachesTheFirstControlOfItsTextInTheNextPassOnly) {
  int pressed = 0;
  bool on = false;
  // The first button counts 1 and the second 10, so the sum tells which of the two equal labels
  // was pressed.
  Add("p", [&] {
    pressed += Gui::Button("Go") ? 1 : 0;
    pressed += Gui::Button("Go") ? 10 : 0;
    on = Gui::Toggle(on, "Flag");
  });
  Gui::Press("Go");
  Gui::Press("Flag");
  Gui::Press("Nothing");
  EXPECT_EQ(pressed, 0);  // nothing before the pass
  Frame();
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(on);
  EXPECT_TRUE(Gui::Find("Flag", Kind::Toggle)->on);
  EXPECT_EQ(Gui::UnmatchedPresses(), std::vector<std::string>{"Nothing"});
  Frame();  // presses last one pass
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(on);
  EXPECT_TRUE(Gui::UnmatchedPresses().empty());
  Gui::Press("Go");
  Gui::Press("Go");
  Gui::Press("Flag");
  Frame();
  // The earlier 1, plus 1 and 10 for the two presses, makes 12. The first button took only one of
  // them and left the other to the second.
  EXPECT_EQ(pressed, 12);
  EXPECT_FALSE(on);
}

TEST_F(GuiTest, ADragMovesAWindowOnlyFromItsStripAndAScrollMovesItsViewNeverBelowZero) {
  Rect rect{0, 100, 100, 60};
  std::vector<glm::vec2> scrolls(2, glm::vec2(0));
  // Rectangle and scroll positions are fed back from each pass to the next; without storing them,
  // the second frame would start from the old values.
  Add("w", [&] {
    rect = Gui::Window(
        3, rect,
        [&](int) {
          Gui::DragWindow({0, 0, 10000, 20});
          for (auto& position : scrolls) {
            // The views are numbered in call order, so Scroll(1, ...) reaches the second entry of
            // scrolls.
            position = Gui::BeginScrollView(position, {}, {.height = 10});
            Gui::EndScrollView();
          }
        },
        "W");
  });
  // With the window at {0, 100}, the strip covers y 100 up to 120. Only this drag matches in both
  // id and place, so the window moves by (5, 7) alone.
  Gui::Drag(3, {50, 110}, {5, 7});    // on the strip
  Gui::Drag(3, {50, 130}, {100, 0});  // below it
  Gui::Drag(4, {50, 110}, {100, 0});  // another window's
  Gui::Drag(3, {150, 110}, {100, 0}); // right of the window: the strip is cut to it
  Gui::Scroll(1, {0, 25});
  Frame();
  EXPECT_EQ(rect, (Rect{5, 107, 100, 60}));
  EXPECT_EQ(scrolls[0], glm::vec2(0));
  EXPECT_EQ(scrolls[1], glm::vec2(0, 25));
  // The start point lies just inside the moved window's corner at (5, 107), so the strip must
  // follow the window for this to undo the first drag.
  Gui::Drag(3, {6, 108}, {-5, -7});
  // Both sums, -5 across and 25 - 40 = -15 down, fall below zero and are clamped.
  Gui::Scroll(1, {-5, -40});
  Frame();
  EXPECT_EQ(rect, (Rect{0, 100, 100, 60}));
  EXPECT_EQ(scrolls[1], glm::vec2(0));
  EXPECT_EQ(Gui::ScreenWidth(), 1080);
  EXPECT_EQ(Gui::ScreenHeight(), 1920);
}

}  // namespace
