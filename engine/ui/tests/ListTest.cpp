// Lists with their pool and renderer, and scroll panes: drag, page snapping, notices and
// clipping.

#include <limits>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/List.h"
#include "engine/ui/tests/UiFixture.h"

namespace {

using ui::ChildBuilder;
using ui::ItemBuilder;
using ui::Kind;

class ListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::Package::Add(ui::PackageBuilder("ls01", "Lists")
                         .Item(ItemBuilder("row", "Row", Kind::Button)
                                   .Size(300, 100)
                                   .Child(ChildBuilder(Kind::Text, "title")))
                         .Item(ItemBuilder("page", "Page").Size(750, 400))
                         .Item(ItemBuilder("main", "Main")
                                   .Size(750, 1334)
                                   .Child(ChildBuilder(Kind::List, "list")
                                              .Rect(0, 0, 300, 250)
                                              .DefaultItem("Row")
                                              .ListLayoutType(0, 10)
                                              .Scroll("vertical"))
                                   .Child(ChildBuilder(Kind::List, "pages")
                                              .Rect(0, 500, 750, 400)
                                              .DefaultItem("ui://Lists/Page")
                                              .ListLayoutType(1)
                                              .Scroll("horizontal", true)))
                         .Build());
    main = ui::Package::CreateObject("Lists", "Main")->SharedAs<ui::Component>();
    root->AddChild(main);
    list = main->GetChild<ui::List>("list");
    pages = main->GetChild<ui::List>("pages");
  }
  ui::Ptr<ui::Component> main;
  ui::Ptr<ui::List> list, pages;
};

TEST_F(ListTest, SettingTheCountRendersEveryItemAndReusesPooledOnes) {
  std::vector<int> rendered;
  int renders = 0;
  list->itemRenderer = [&](int index, ui::Node* item) {
    rendered.push_back(index);
    ++renders;
    item->As<ui::Button>()->SetTitle("row " + std::to_string(index));
    // A render replaces the item's tap handlers.
    item->onClick().Set([&rendered, index] { rendered.push_back(100 + index); });
  };
  list->SetNumItems(3);
  EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list->GetChildAt(2)->y(), 220);  // laid out down the column with a gap of 10
  ui::Node* second = list->GetChildAt(1).get();
  second->userData = std::string("kept");

  list->SetNumItems(1);
  EXPECT_EQ(list->poolSize(), 2u);
  rendered.clear();
  list->SetNumItems(3);
  EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list->poolSize(), 0u);
  // Pooled items come back as they were (first in, first out).
  bool found = false;
  for (auto& c : list->children()) {
    if (c->userData.has_value()) found = std::any_cast<std::string>(c->userData) == "kept";
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(renders, 7);  // 3, then 1, then 3: every set renders every item

  // A click on an item selects it and names it; its own handler was replaced by the render.
  ui::Node* clicked = nullptr;
  list->onClickItem().Add([&](ui::EventContext& e) { clicked = e.item; });
  rendered.clear();
  EXPECT_TRUE(stage().Tap(list->GetChildAt(2).get()));
  EXPECT_EQ(clicked, list->GetChildAt(2).get());
  EXPECT_EQ(list->selectedIndex(), 2);
  EXPECT_TRUE(list->GetChildAt<ui::Button>(2)->selected());
  EXPECT_EQ(rendered, std::vector<int>{102});

  list->RemoveChildrenToPool();
  EXPECT_EQ(list->numItems(), 0);
  EXPECT_EQ(list->selectedIndex(), -1);
  EXPECT_EQ(list->AddItemFromPool()->As<ui::Button>()->title(), "row 2");  // the last one returned went first
}

TEST_F(ListTest, AVirtualListHoldsOnlyTheItemsInView) {
  std::vector<int> rendered;
  list->itemRenderer = [&](int index, ui::Node* item) {
    rendered.push_back(index);
    item->As<ui::Button>()->SetTitle(std::to_string(index));
  };
  list->SetVirtual();
  list->SetNumItems(100);
  EXPECT_EQ(list->numItems(), 100);
  EXPECT_EQ(list->numChildren(), 4);  // a view of 250 over steps of 110
  EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FLOAT_EQ(list->scrollPane()->contentHeight(), 100 * 110 - 10);

  int stageChanges = 0;
  for (auto& c : list->children()) {
    c->onRemovedFromStage().Add([&] { ++stageChanges; });
    c->onAddedToStage().Add([&] { ++stageChanges; });
  }
  rendered.clear();
  list->scrollPane()->SetPosY(550);
  EXPECT_EQ(rendered, (std::vector<int>{5, 6, 7, 8}));
  rendered.clear();
  list->scrollPane()->SetPosY(660);  // one step on: only the new index is rendered
  EXPECT_EQ(rendered, std::vector<int>{9});
  EXPECT_EQ(stageChanges, 0);  // recycled items stay on the stage
  EXPECT_EQ(list->GetChildAt<ui::Button>(0)->title(), "6");
  EXPECT_EQ(list->ChildIndexToItemIndex(1), 7);
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->LocalToGlobal({0, 0}).y, 770 - 660);

  ui::Node* clicked = nullptr;
  list->onClickItem().Add([&](ui::EventContext& e) { clicked = e.item; });
  stage().Tap(list->GetChildAt(list->ItemIndexToChildIndex(7)).get());
  EXPECT_EQ(list->selectedIndex(), 7);
  EXPECT_EQ(clicked->As<ui::Button>()->title(), "7");

  list->ScrollToView(99);
  EXPECT_FLOAT_EQ(list->scrollPane()->posY(), 10990 - 250);
  EXPECT_EQ(list->numChildren(), 3);  // 97, 98, 99
  EXPECT_EQ(list->GetChildAt<ui::Button>(2)->title(), "99");
  EXPECT_FALSE(list->GetChildAt<ui::Button>(0)->selected());
}

TEST_F(ListTest, DraggingScrollsTheViewAndItsContent) {
  list->SetNumItems(5);  // 5 x 100 + 4 x 10 = 540 high in a view of 250
  ui::ScrollPane* pane = list->scrollPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_FLOAT_EQ(pane->contentHeight(), 540);
  std::vector<std::string> notices;
  list->onScrollStart().Add([&] { notices.push_back("start"); });
  list->onScroll().Add({this, "scroll"}, [&] {
    if (notices.empty() || notices.back() != "scroll") notices.push_back("scroll");
  });
  list->onScrollEnd().Add([&] { notices.push_back("end"); });
  int clicks = 0;
  list->onClickItem().Add([&] { ++clicks; });

  pane->SetDecelerationRate(0);  // no glide: it stops where the finger leaves
  ASSERT_TRUE(stage().TouchBegin(list->GetChildAt(1).get()));  // at (150, 160)
  stage().TouchMove({150, 100});
  stage().TouchMove({150, 40});
  stage().TouchEnd();
  EXPECT_FLOAT_EQ(pane->posY(), 120);
  EXPECT_EQ(notices, (std::vector<std::string>{"start", "scroll", "end"}));
  EXPECT_EQ(clicks, 0);  // a scrolling touch is no click
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->LocalToGlobal({0, 0}).y, -10);  // 110 - 120

  // With a deceleration rate a quick drag glides on and ends later.
  pane->SetDecelerationRate(0.8f);
  notices.clear();
  stage().TouchBegin(list->GetChildAt(2).get());  // at (150, 150)
  stage().TouchMove({150, 140});
  stage().TouchMove({150, 130});
  stage().TouchEnd();  // 20 pixels in a 60th of a second: 1200 per second
  EXPECT_FLOAT_EQ(pane->posY(), 140);
  EXPECT_EQ(notices, (std::vector<std::string>{"start", "scroll"}));
  engine::test::RunFrames(20);
  EXPECT_FLOAT_EQ(pane->posY(), 220);  // 140 + speed x r / (60 (1 - r))
  EXPECT_EQ(notices.back(), "end");
  pane->SetPosY(120);

  // Touches outside the view do not reach the content it hides.
  EXPECT_EQ(stage().HitTest({150, 260}), main.get());
  EXPECT_EQ(stage().HitTest({150, 240}), list->GetChildAt(3).get());  // 330 - 120 = 210

  pane->SetPosY(10000);
  EXPECT_FLOAT_EQ(pane->posY(), 290);  // clamped to the scrollable range
  EXPECT_FLOAT_EQ(pane->percY(), 1);
  list->ScrollToView(0);
  EXPECT_FLOAT_EQ(pane->posY(), 0);
  list->ScrollToView(4);
  EXPECT_FLOAT_EQ(pane->posY(), 290);

  // Drag scrolling switched off: the touch is a tap again.
  pane->SetTouchEffect(false);
  stage().TouchBegin(list->GetChildAt(4).get());
  stage().TouchMove({150, 100});
  stage().TouchEnd();
  EXPECT_FLOAT_EQ(pane->posY(), 290);
}

// Sizes come from documents: items of a ten-millionth of a pixel make a view of more items
// than an int counts, and pages of such a width page numbers past it; both stop at the ends.
TEST_F(ListTest, SizesFarBelowAPixelKeepTheCountsInRange) {
  ui::Package::Add(ui::PackageBuilder("ls02", "Tiny")
                       .Item(ItemBuilder("dot", "Dot").Size(300, 1e-7f))
                       .Item(ItemBuilder("main", "Main")
                                 .Size(750, 1334)
                                 .Child(ChildBuilder(Kind::List, "list")
                                            .Rect(0, 0, 300, 250)
                                            .DefaultItem("ui://Tiny/Dot")
                                            .ListLayoutType(0)
                                            .Scroll("vertical"))
                                 .Child(ChildBuilder(Kind::List, "pages")
                                            .Rect(0, 500, 1e-7f, 400)
                                            .DefaultItem("ui://Lists/Page")
                                            .ListLayoutType(1)
                                            .Scroll("horizontal", true)))
                       .Build());
  auto tiny = ui::Package::CreateObject("Tiny", "Main")->SharedAs<ui::Component>();
  root->AddChild(tiny);
  auto dots = tiny->GetChild<ui::List>("list");
  dots->SetVirtual();
  dots->SetNumItems(3);
  EXPECT_EQ(dots->numChildren(), 3);

  auto narrow = tiny->GetChild<ui::List>("pages");
  narrow->SetNumItems(2);
  ui::ScrollPane* pane = narrow->scrollPane();
  pane->SetPosX(750);
  EXPECT_EQ(pane->currentPageX(), std::numeric_limits<int>::max());
}

TEST_F(ListTest, PageSnappingLandsOnAPage) {
  pages->SetNumItems(4);
  ui::ScrollPane* pane = pages->scrollPane();
  ASSERT_TRUE(pane->pageMode());
  EXPECT_FLOAT_EQ(pane->contentWidth(), 3000);
  int ends = 0;
  pages->onScrollEnd().Add([&] { ++ends; });

  // A slow drag of 40 % of a page settles back on page 0.
  stage().TouchBegin(pages->GetChildAt(0).get());  // at (375, 700)
  for (int i = 1; i <= 10; ++i) {
    stage().TouchMove({375.0f - 30 * i, 700});
    engine::test::RunFrames(3);
  }
  stage().TouchEnd();
  EXPECT_FLOAT_EQ(pane->posX(), 300);
  EXPECT_TRUE(pane->isAnimating());
  engine::test::RunFrames(10);
  EXPECT_FLOAT_EQ(pane->posX(), 0);
  EXPECT_EQ(ends, 1);

  // A slow drag past the middle settles on the next page.
  stage().TouchBegin(pages->GetChildAt(0).get());
  for (int i = 1; i <= 10; ++i) {
    stage().TouchMove({375.0f - 45 * i, 700});
    engine::test::RunFrames(3);
  }
  stage().TouchEnd();
  engine::test::RunFrames(10);
  EXPECT_FLOAT_EQ(pane->posX(), 750);
  EXPECT_EQ(pane->currentPageX(), 1);

  // A quick flick of a fifth of a page goes one page on.
  stage().TouchBegin(pages->GetChildAt(1).get());
  stage().TouchMove({300, 700});
  stage().TouchMove({225, 700});
  stage().TouchEnd();
  engine::test::RunFrames(10);
  EXPECT_EQ(pane->currentPageX(), 2);
  EXPECT_FLOAT_EQ(pane->posX(), 1500);

  engine::Time::SetTimeScale(0);  // animated scrolls run on real time
  pane->SetCurrentPageX(3, true);
  engine::test::RunFrames(10);
  EXPECT_FLOAT_EQ(pane->posX(), 2250);
  EXPECT_EQ(ends, 4);
}

}  // namespace

TEST_F(ListTest, MarginsMoveTheChildrenAndNarrowTheView) {
  list->SetNumItems(5);  // 540 high
  ui::ScrollPane* pane = list->scrollPane();
  list->SetMargin({.left = 20, .right = 0, .top = 40, .bottom = 10});
  EXPECT_FLOAT_EQ(list->viewHeight(), 200);
  EXPECT_FLOAT_EQ(pane->viewHeight(), 200);
  EXPECT_FLOAT_EQ(pane->scrollableHeight(), 340);
  EXPECT_EQ(list->GetChildAt(0)->LocalToGlobal({0, 0}), glm::vec2(20, 40));
  EXPECT_EQ(list->GetChildAt(0)->GlobalToLocal({25, 45}), glm::vec2(5, 5));

  // The view, not the list's rectangle, clips the content.
  EXPECT_EQ(stage().HitTest({150, 30}), main.get());
  EXPECT_EQ(stage().HitTest({150, 60}), list->GetChildAt(0).get());
  pane->SetPosY(10000);
  EXPECT_FLOAT_EQ(pane->posY(), 340);
  EXPECT_EQ(stage().HitTest({150, 235}), list->GetChildAt(4).get());  // 40 + 440 - 340 = 140
  EXPECT_EQ(stage().HitTest({150, 245}), main.get());                 // below the view's 240

  // A flowing layout wraps at the view's edge, laid out again when the margins change.
  pane->SetPosY(0);
  list->SetMargin({});
  list->SetSize(610, 250);
  list->SetLayout(ui::ListLayout::FlowHorizontal);
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->x(), 300);
  list->SetMargin({.right = 20});
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->x(), 0);
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->y(), 110);
  EXPECT_EQ(list->GetChildAt(0)->LocalToGlobal({0, 0}), glm::vec2(0, 0));
}
