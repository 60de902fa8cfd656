// The layout group: rows and columns with padding, spacing and alignment, grids that wrap by
// width, columns or rows, inactive and departing children left out, the content's size
// following its children under a scroll view, the places held while it is switched off, and
// its settings from a document.

#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas/CanvasLayoutGroup.h"
#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/TestSupport.h"
#include "engine/canvas/tests/CanvasFixture.h"
#include "engine/core/Prefab.h"

namespace canvas_test {
namespace {

class LayoutTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    canvas = Canvas("Canvas");
  }
  // A group at the canvas's centre.
  CanvasLayoutGroup* Group(glm::vec2 size, CanvasLayoutDirection direction) {
    auto* g = Element(canvas->gameObject(), "Group", {0, 0}, size)->gameObject()->AddComponent<CanvasLayoutGroup>();
    g->SetDirection(direction);
    return g;
  }
  static CanvasPlacement* Child(CanvasLayoutGroup* g, const std::string& name, glm::vec2 size) {
    return Element(g->gameObject(), name, {0, 0}, size);
  }
  // Where the element lies on the canvas (the group stands at the canvas's origin).
  static CanvasRect At(const CanvasPlacement* p) { return p->canvasRect(); }
  static CanvasRect Box(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

  CanvasRoot* canvas = nullptr;
};

TEST_F(LayoutTest, RowsAndColumnsPlaceEachChildAtItsOwnSizeInsideThePadding) {
  CanvasLayoutGroup* row = Group({400, 100}, CanvasLayoutDirection::Row);
  row->SetPadding({10, 20, 5, 15});
  row->SetSpacing({7, 99});  // a row uses the spacing across
  CanvasPlacement* a = Child(row, "A", {50, 30});
  CanvasPlacement* b = Child(row, "B", {60, 40});
  CanvasPlacement* hidden = Child(row, "Hidden", {70, 70});
  hidden->gameObject()->SetActive(false);
  CanvasPlacement* d = Child(row, "D", {20, 80});
  CanvasPlacement* leaving = Child(row, "Leaving", {30, 30});
  World::Destroy(leaving->gameObject());  // at the end of the frame: already no place
  GameObject* plain = GameObject::Create("Plain", row->gameObject());  // no placement: no place
  plain->transform().SetLocalPosition({1, 2, 0});

  // Upper left: from the padding's corner (-190, 45), left to right.
  EXPECT_EQ(At(a), Box(-190, 15, 50, 30));
  EXPECT_EQ(At(b), Box(-133, 5, 60, 40));
  EXPECT_EQ(At(d), Box(-66, -35, 20, 80));
  EXPECT_EQ(At(hidden), Box(-35, -35, 70, 70)) << "left where it was";
  EXPECT_EQ(plain->transform().localPosition(), glm::vec3(1, 2, 0));

  // Centred: the block (144 x 80) in the middle of the free 370 x 80, each child centred on
  // the line.
  row->SetChildAlignment(CanvasChildAlignment::MiddleCenter);
  EXPECT_EQ(At(a), Box(-77, -10, 50, 30));
  EXPECT_EQ(At(b), Box(-20, -15, 60, 40));
  EXPECT_EQ(At(d), Box(47, -35, 20, 80));
  // Lower right.
  row->SetChildAlignment(CanvasChildAlignment::LowerRight);
  EXPECT_EQ(At(d), Box(160, -35, 20, 80));
  EXPECT_EQ(At(a), Box(36, -35, 50, 30));

  // Shown, a child takes its place at once; resized, the ones after it move.
  row->SetChildAlignment(CanvasChildAlignment::UpperLeft);
  hidden->gameObject()->SetActive(true);
  EXPECT_EQ(At(hidden), Box(-66, -25, 70, 70));
  EXPECT_EQ(At(d), Box(11, -35, 20, 80));
  a->SetSizeDelta({80, 30});
  EXPECT_EQ(At(b), Box(-103, 5, 60, 40));
  EXPECT_EQ(At(d), Box(41, -35, 20, 80));

  // A column, from the top down, centred across.
  World::DestroyImmediate(row->gameObject());
  CanvasLayoutGroup* column = Group({200, 300}, CanvasLayoutDirection::Column);
  column->SetSpacing({99, 10});
  column->SetChildAlignment(CanvasChildAlignment::UpperCenter);
  CanvasPlacement* top = Child(column, "Top", {100, 50});
  CanvasPlacement* next = Child(column, "Next", {60, 40});
  EXPECT_EQ(At(top), Box(-50, 100, 100, 50));
  EXPECT_EQ(At(next), Box(-30, 50, 60, 40));
  // A child whose pivot and anchors lie elsewhere lies in its place all the same.
  CanvasPlacement* odd = Child(column, "Odd", {20, 20});
  odd->SetAnchors({1, 0}, {1, 0});
  odd->SetPivot({0, 1});
  EXPECT_EQ(At(odd), Box(-10, 20, 20, 20));
  // A child removed leaves its place to the next.
  World::DestroyImmediate(top->gameObject());
  EXPECT_EQ(At(next), Box(-30, 110, 60, 40));
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(LayoutTest, AGridWrapsItsCellsByTheWidthOrAFixedNumberOfColumnsOrRows) {
  struct Cell {
    int column, row;
  };
  struct Case {
    const char* name;
    CanvasGridConstraint constraint;
    int count;
    CanvasGridStartAxis axis;
    std::vector<Cell> cells;
  };
  const std::vector<Case> cases{
      // (330 + 10) / (100 + 10): three columns fit.
      {"as many columns as fit", CanvasGridConstraint::Flexible, 1, CanvasGridStartAxis::Horizontal,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {"two columns", CanvasGridConstraint::FixedColumnCount, 2, CanvasGridStartAxis::Horizontal,
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
      {"two columns, down first", CanvasGridConstraint::FixedColumnCount, 2, CanvasGridStartAxis::Vertical,
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
      {"two rows, down first", CanvasGridConstraint::FixedRowCount, 2, CanvasGridStartAxis::Vertical,
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"two rows, across first", CanvasGridConstraint::FixedRowCount, 2, CanvasGridStartAxis::Horizontal,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {"more columns than children", CanvasGridConstraint::FixedColumnCount, 9, CanvasGridStartAxis::Horizontal,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
  };
  CanvasLayoutGroup* grid = Group({330, 400}, CanvasLayoutDirection::Grid);
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 10});
  std::vector<CanvasPlacement*> children;
  for (int i = 0; i < 5; ++i) children.push_back(Child(grid, "C" + std::to_string(i), {30.0f + 10 * i, 20}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetConstraint(c.constraint, c.count);
    grid->SetStartAxis(c.axis);
    for (size_t i = 0; i < children.size(); ++i) {
      const Cell cell = c.cells[i];
      // Cells from the upper-left corner (-165, 200), each made the cell's size.
      EXPECT_EQ(At(children[i]), Box(-165.0f + 110 * cell.column, 150.0f - 60 * cell.row, 100, 50)) << i;
    }
  }

  // Centred, the block of cells lies in the middle: two columns of 100 and 10 between.
  grid->SetConstraint(CanvasGridConstraint::FixedColumnCount, 2);
  grid->SetStartAxis(CanvasGridStartAxis::Horizontal);
  grid->SetChildAlignment(CanvasChildAlignment::MiddleCenter);
  EXPECT_EQ(At(children[0]), Box(-105, 35, 100, 50));  // three rows of 50, 10 between: 170 high
  EXPECT_EQ(At(children[4]), Box(-105, -85, 100, 50));

  // Settings it cannot use are refused and logged; it keeps its own.
  grid->SetCellSize({-1, 50});
  grid->SetSpacing({std::nanf(""), 0});
  grid->SetPadding({0, 0, -3, 0});
  grid->SetConstraint(CanvasGridConstraint::FixedRowCount, 0);
  EXPECT_EQ(log.Count(LogType::Error), 4u);
  EXPECT_EQ(grid->cellSize(), glm::vec2(100, 50));
  EXPECT_EQ(grid->spacing(), glm::vec2(10, 10));
  EXPECT_EQ(grid->constraint(), CanvasGridConstraint::FixedColumnCount);
  EXPECT_EQ(At(children[0]), Box(-105, 35, 100, 50));
}

TEST_F(LayoutTest, TheContentFollowsItsChildrenSoThatTheScrollViewScrollsOverThemAll) {
  ASSERT_TRUE(GameObject::Create("Input")->AddComponent<CanvasInput>());
  CanvasPlacement* view = Element(canvas->gameObject(), "View", {0, 0}, {300, 200});
  auto* scroll = view->gameObject()->AddComponent<CanvasScrollView>();
  CanvasPlacement* content = Element(view->gameObject(), "Content", {0, 0}, {300, 200});
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetAnchoredPosition({0, 0});
  scroll->content = content;
  auto* grid = content->gameObject()->AddComponent<CanvasLayoutGroup>();
  grid->SetDirection(CanvasLayoutDirection::Grid);
  grid->SetConstraint(CanvasGridConstraint::FixedRowCount, 2);
  grid->SetStartAxis(CanvasGridStartAxis::Vertical);
  grid->SetCellSize({100, 80});
  grid->SetSpacing({20, 10});
  grid->SetPadding({10, 10, 15, 15});
  grid->SetFit(true, true);
  std::vector<GameObject*> entries;
  for (int i = 0; i < 7; ++i) {
    GameObject* e = Element(content->gameObject(), "E" + std::to_string(i), {0, 0}, {100, 80})->gameObject();
    e->AddComponent<CanvasImage>();
    entries.push_back(e);
  }
  // Four columns: 10 + 4 × 100 + 3 × 20 + 10 wide, 15 + 2 × 80 + 10 + 15 high.
  EXPECT_EQ(content->size(), glm::vec2(480, 200));
  EXPECT_FLOAT_EQ(scroll->scrollableWidth(), 180);
  EXPECT_TRUE(test::EntriesApart(entries));
  // The last column lies past the view's right edge until a finger scrolls the view.
  const CanvasRect shown = view->screenRect();
  EXPECT_GT(entries[6]->GetComponent<CanvasPlacement>()->screenRect().max().x, shown.max().x);
  ASSERT_TRUE(test::ScrollIntoView(*scroll, *entries[6]));
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  EXPECT_TRUE(test::LandsOnCanvas(entries[6], *test::CanvasCentre(*entries[6])));
  ASSERT_TRUE(test::ScrollIntoView(*scroll, *entries[0]));
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);

  // Fewer children, a smaller content: nothing left to scroll, and the content, scrolled to its
  // end before, is placed again within reach.
  scroll->SetHorizontalNormalizedPosition(1);
  for (int i = 6; i >= 2; --i) World::DestroyImmediate(entries[static_cast<size_t>(i)]);
  entries.resize(2);
  EXPECT_EQ(content->size(), glm::vec2(120, 200));
  EXPECT_FLOAT_EQ(scroll->scrollableWidth(), 0);
  test::RunFrames(1);
  EXPECT_EQ(content->anchoredPosition(), glm::vec2(0, 0));
  EXPECT_TRUE(test::EntriesApart(entries));
  EXPECT_LE(entries[1]->GetComponent<CanvasPlacement>()->screenRect().max().x, shown.max().x);
}

TEST_F(LayoutTest, SwitchedOffItHoldsThePlacesItGaveAndSwitchedOnItArrangesAgain) {
  CanvasLayoutGroup* column = Group({200, 300}, CanvasLayoutDirection::Column);
  CanvasPlacement* a = Child(column, "A", {100, 50});
  CanvasPlacement* b = Child(column, "B", {100, 50});
  EXPECT_EQ(At(b), Box(-100, 50, 100, 50));
  // What is due when it is switched off is given first.
  CanvasPlacement* c = Child(column, "C", {100, 50});
  column->SetEnabled(false);
  EXPECT_EQ(c->anchoredPosition(), glm::vec2(-50, 25));
  // Off: others move the children, and a new child or a hidden one changes no place.
  a->SetAnchoredPosition({300, 0});
  CanvasPlacement* d = Child(column, "D", {100, 50});
  b->gameObject()->SetActive(false);
  test::RunFrames(2);
  EXPECT_EQ(a->anchoredPosition(), glm::vec2(300, 0));
  EXPECT_EQ(c->anchoredPosition(), glm::vec2(-50, 25));
  EXPECT_EQ(d->anchoredPosition(), glm::vec2(0, 0));
  // On again: every shown child in its place.
  column->SetEnabled(true);
  EXPECT_EQ(At(a), Box(-100, 100, 100, 50));
  EXPECT_EQ(At(c), Box(-100, 50, 100, 50));
  EXPECT_EQ(At(d), Box(-100, 0, 100, 50));
  // Hidden with its object and shown again, it arranges what changed meanwhile.
  column->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  column->gameObject()->SetActive(true);
  EXPECT_EQ(At(b), Box(-100, 50, 100, 50));
  EXPECT_EQ(At(d), Box(-100, -50, 100, 50));
}

TEST_F(LayoutTest, ItArrangesWhenItsOwnSizeChangesWithItsParent) {
  CanvasPlacement* frame = Element(canvas->gameObject(), "Frame", {0, 0}, {200, 100});
  CanvasPlacement* inner = Element(frame->gameObject(), "Inner", {0, 0}, {0, 0});
  inner->SetAnchors({0, 0}, {1, 1});  // stretched with the frame
  auto* row = inner->gameObject()->AddComponent<CanvasLayoutGroup>();
  row->SetChildAlignment(CanvasChildAlignment::UpperRight);
  CanvasPlacement* only = Element(inner->gameObject(), "Only", {0, 0}, {40, 20});
  EXPECT_EQ(At(only), Box(60, 30, 40, 20));
  frame->SetSizeDelta({400, 300});
  EXPECT_EQ(At(only), Box(160, 130, 40, 20));
  // The screen's size changes the canvas's: a group stretched with it follows in the frame.
  row->gameObject()->SetActive(false);
  auto* whole = Element(canvas->gameObject(), "Whole", {0, 0}, {0, 0});
  whole->SetAnchors({0, 0}, {1, 1});
  auto* corner = whole->gameObject()->AddComponent<CanvasLayoutGroup>();
  corner->SetChildAlignment(CanvasChildAlignment::LowerLeft);
  CanvasPlacement* dot = Element(whole->gameObject(), "Dot", {0, 0}, {10, 10});
  test::RunFrames(1);
  EXPECT_EQ(At(dot), Box(-540, -960, 10, 10));
  Settings::screen().width = 800;
  test::RunFrames(1);
  EXPECT_EQ(At(dot), Box(-400, -960, 10, 10));
}

// A grid that makes its child the cell's size while the child fits itself to its own children:
// each undoes the other, and they stop after a bounded number of arranges, logged once.
TEST_F(LayoutTest, GroupsThatUndoEachOtherStopAfterABoundedNumberOfArranges) {
  CanvasLayoutGroup* grid = Group({400, 400}, CanvasLayoutDirection::Grid);
  grid->SetCellSize({100, 50});
  CanvasPlacement* inner = Child(grid, "Inner", {100, 50});
  auto* fitted = inner->gameObject()->AddComponent<CanvasLayoutGroup>();
  fitted->SetFit(true, false);
  Element(inner->gameObject(), "Dot", {0, 0}, {30, 30});
  const float width = inner->size().x;  // whichever arranged last
  EXPECT_TRUE(width == 100 || width == 30) << width;
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
  EXPECT_TRUE(log.Contains("keep changing its layout"));
  // The next change arranges again, bounded the same way.
  Element(inner->gameObject(), "Dot2", {0, 0}, {30, 30});
  EXPECT_GE(inner->size().x, 30);
  EXPECT_LE(log.Count(LogType::Warning), 2u);
}

TEST_F(LayoutTest, DocumentsGiveTheSettings) {
  GameObject* list = Instantiate(nlohmann::json::parse(R"({
    "name": "List",
    "components": [
      { "type": "engine.CanvasPlacement", "fields": { "sizeDelta": [300, 100] } },
      { "type": "engine.CanvasLayoutGroup",
        "fields": { "direction": 2, "padding": [1, 2, 3, 4], "spacing": [5, 6], "cellSize": [70, 80],
                    "constraint": 2, "constraintCount": 3, "startAxis": 1, "childAlignment": 7,
                    "fitWidth": true, "fitHeight": false } } ],
    "children": [ { "name": "Bad", "components": [
      { "type": "engine.CanvasLayoutGroup",
        "fields": { "direction": 3, "padding": [1, 2], "constraintCount": 0, "childAlignment": 9 } } ] } ]
  })"),
                                  canvas->gameObject());
  ASSERT_NE(list, nullptr);
  auto* g = list->GetComponent<CanvasLayoutGroup>();
  EXPECT_EQ(g->direction(), CanvasLayoutDirection::Grid);
  EXPECT_EQ(g->padding(), (CanvasPadding{1, 2, 3, 4}));
  EXPECT_EQ(g->spacing(), glm::vec2(5, 6));
  EXPECT_EQ(g->cellSize(), glm::vec2(70, 80));
  EXPECT_EQ(g->constraint(), CanvasGridConstraint::FixedRowCount);
  EXPECT_EQ(g->constraintCount(), 3);
  EXPECT_EQ(g->startAxis(), CanvasGridStartAxis::Vertical);
  EXPECT_EQ(g->childAlignment(), CanvasChildAlignment::LowerCenter);
  EXPECT_TRUE(g->fitWidth());
  EXPECT_FALSE(g->fitHeight());
  // Without children the content is the padding alone.
  EXPECT_EQ(list->GetComponent<CanvasPlacement>()->size(), glm::vec2(3, 100));
  auto* bad = list->transform().Find("Bad")->gameObject()->GetComponent<CanvasLayoutGroup>();
  EXPECT_EQ(bad->direction(), CanvasLayoutDirection::Row);
  EXPECT_EQ(bad->constraintCount(), 1);
  EXPECT_EQ(bad->childAlignment(), CanvasChildAlignment::UpperLeft);
  EXPECT_GE(log.Count(LogType::Error), 4u);
}

}  // namespace
}  // namespace canvas_test
