// Small widgets: the right-to-left text fixer, the board zoom, the page view, the disc image and
// the picture flip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/ArabicShaper.h"
#include "ludo/toolkit/CircleImage.h"
#include "ludo/toolkit/ImageFlip.h"
#include "ludo/toolkit/PageView.h"
#include "ludo/toolkit/SceneScale.h"
#include "ludo/toolkit/TextFixer.h"

namespace Tessaro::TrevikGame {
namespace {

// Lays text out in a box 60 wide, narrow enough that a short phrase wraps, so the fixer's line
// order can be checked against the widget's own cuts.
class TextFixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    auto* go = engine::GameObject::Create("label");
    text = go->AddComponent<engine::CanvasText>();
    // The placement is fetched without being added here: it comes along with the text component.
    go->GetComponent<engine::CanvasPlacement>()->SetSizeDelta({60, 400});
  }
  // The fixer is a process-wide instance, so it is dropped after each test and the next one starts
  // with a new one.
  void TearDown() override {
    TextFixer::delInstance();
    engine::World::DestroyAll();
  }
  // The laid-out lines of one paragraph, as the widget cuts it.
  std::vector<std::string> Lines(const std::string& paragraph) {
    // This overwrites the label, so a test has to take its expected lines first and set the text
    // to be fixed afterwards.
    text->text = paragraph;
    std::vector<std::string> out;
    const auto& lines = text->lines();
    for (size_t k = 0; k < lines.size(); ++k) {
      // A line runs up to the start of the next one, and the last runs to the end of the
      // paragraph. With starts 0, 5 and 10, "aaaa bbbb cccc" is cut into "aaaa ", "bbbb " and
      // "cccc", so the space at a break stays with the line before it. The cut counts bytes, which
      // suits the ASCII paragraphs used here.
      size_t end = k + 1 < lines.size() ? lines[k + 1].firstCharacter : paragraph.size();
      out.push_back(paragraph.substr(lines[k].firstCharacter, end - lines[k].firstCharacter));
    }
    return out;
  }
  engine::CanvasText* text = nullptr;
};

TEST_F(TextFixerTest, WrappedLinesComeBackLastFirstParagraphsInOrder) {
  const auto abc = Lines("aaaa bbbb cccc");
  ASSERT_EQ(abc.size(), 3u);
  // The second paragraph is short enough for one line. It has to stay behind the three reversed
  // lines, which shows that the reversal stops at the newline.
  text->text = "aaaa bbbb cccc\ndd";
  TextFixer::getInstance()->FixText(*text);
  EXPECT_EQ(text->text, abc[2] + "\n" + abc[1] + "\n" + abc[0] + "\n" + "dd");

  // A paragraph of 40 lines keeps all of them.
  std::string paragraph;
  // The words run from w100 to w139. Starting at 100 keeps each of them four characters long, so
  // they wrap alike, one to a line.
  for (int i = 0; i < 40; ++i) paragraph += (i ? " " : "") + std::string("w") + std::to_string(100 + i);
  const auto forty = Lines(paragraph);
  ASSERT_EQ(forty.size(), 40u);
  text->text = paragraph;
  TextFixer::getInstance()->FixText(*text);
  std::string expected;
  // The test k-- > 0 lets an unsigned index run from 39 down to 0 without wrapping round. The line
  // at index 0 comes last and gets no newline after it.
  for (size_t k = forty.size(); k-- > 0;) expected += forty[k] + (k ? "\n" : "");
  EXPECT_EQ(text->text, expected);
}

TEST_F(TextFixerTest, ArabicIsShapedTashkeelDroppedDigitsKept) {
  text->text = "سَلام 12";
  TextFixer::getInstance()->FixText(*text);
  // The two literals differ only in the vowel mark after the first letter, so equality needs both
  // the mark removed and the remaining letters shaped.
  EXPECT_EQ(text->text, engine::text::ShapeArabic("سلام 12"));
  // Finding "12" in this order shows that the digits were not turned round to "21" along with the
  // text.
  EXPECT_NE(text->text.find("12"), std::string::npos);
  EXPECT_EQ(text->text.find("\xD9\x8E"), std::string::npos);  // the fatha is gone
}

TEST(SceneScaleTest, ZoomsOntoThePointAndRestoresAfterTwoSeconds) {
  engine::test::ResetEngine();
  auto* panel = engine::GameObject::Create("panel");
  panel->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({720, 1280});
  auto* zoom = panel->AddComponent<SceneScale>();
  // At scale 3 the point 300 asks for a shift of -3 * 300 = -900. The tripled panel overhangs by
  // (3 - 1) * 720 / 2 = 720 on each side, and the shift stops there.
  zoom->RunCameraScale({300, 0, 0});
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(3));
  EXPECT_EQ(panel->transform().localPosition(), glm::vec3(-720, 0, 0));  // clamped from -900
  engine::test::RunFrames(10, 0.1);                                      // 1 s
  zoom->RunCameraScale({-100, 50, 7});  // from the zoomed place: x -720 + 300, y -150, z 0
  EXPECT_EQ(panel->transform().localPosition(), glm::vec3(-420, -150, 0));
  engine::test::RunFrames(10, 0.1);  // 2 s: the first restore
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(1));
  EXPECT_EQ(panel->transform().localPosition(), glm::vec3(0));
  EXPECT_TRUE(zoom->IsInvoking("RecoveryCameraScale"));  // the second one is still to come
  // The scale is already back at 1, so the second restore would leave no trace. Setting 2 by hand
  // makes its arrival at 3 s visible.
  panel->transform().SetLocalScale(glm::vec3(2));
  engine::test::RunFrames(10, 0.1);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(1));
  EXPECT_FALSE(zoom->IsInvoking("RecoveryCameraScale"));
  engine::World::DestroyAll();
}

// Builds a scroll view with its content and pages for each test, and keeps the log so that a
// warning can be looked up.
class PageViewTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::test::ResetEngine(); }
  void TearDown() override { engine::World::DestroyAll(); }
  // A 100-wide view over a content 100 wide per page.
  PageView* Make(int pages) {
    auto* go = engine::GameObject::Create("pages");
    go->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({100, 100});
    scroll = go->AddComponent<engine::CanvasScrollView>();
    auto* content = engine::GameObject::Create("content", go);
    auto* placement = content->AddComponent<engine::CanvasPlacement>();
    // With no pages the content still gets the width of one, so it is never zero wide.
    placement->SetSizeDelta({100.0f * std::max(pages, 1), 100});
    scroll->content = placement;
    for (int i = 0; i < pages; ++i) engine::GameObject::Create("page" + std::to_string(i), content);
    // The page view is added last, once the content and its pages are in place, because tests read
    // the page positions straight away without a refresh.
    return go->AddComponent<PageView>();
  }
  engine::CanvasScrollView* scroll = nullptr;
  engine::test::LogCapture log;
};

TEST_F(PageViewTest, PagesSitAtEvenPositionsAndAReleaseGlidesToTheNearest) {
  PageView* view = Make(5);
  EXPECT_EQ(view->pagePositions(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  // Pages not all made yet: the count is given, the content's width places them.
  engine::GameObject* content = scroll->content->gameObject();
  while (content->children().size() > 1) engine::World::DestroyImmediate(content->children().back().get());
  // One child is left, and a single page yields the two ends 0 and 1 rather than one position.
  view->refreshAwake();
  EXPECT_EQ(view->pagePositions(), (std::vector<float>{0, 1}));
  // The content is still 500 wide under a 100-wide view, which leaves 400 to scroll. Each page is
  // a step of 100 / 400 = 0.25, although only one page object exists.
  view->refreshAwake(5);
  EXPECT_EQ(view->pagePositions(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  std::vector<int> reported;
  view->OnPageChanged = [&](int page) { reported.push_back(page); };
  engine::PointerData drag;
  scroll->OnDragBegin(drag);
  // 0.6 is 0.1 away from page 2 and 0.15 away from page 3, so page 2 wins. The change is reported
  // at the release, before any frame of the glide has run.
  scroll->SetHorizontalNormalizedPosition(0.6f);
  scroll->OnDragEnd(drag);
  EXPECT_EQ(reported, std::vector<int>{2});
  EXPECT_EQ(view->getCurrentPageIndex(), 2);
  engine::test::RunFrames(4, 0.05);
  EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.5f);
  engine::test::RunFrames(1, 0.05);  // 0.25 s with the default smoothing of 4
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.5f);
  scroll->SetHorizontalNormalizedPosition(0.9f);
  engine::test::RunFrames(3);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.9f);  // stopped: nothing moves it back

  // Released on the same page again: not reported again. pageTo jumps; outside is a warning.
  scroll->OnDragBegin(drag);
  scroll->SetHorizontalNormalizedPosition(0.55f);
  scroll->OnDragEnd(drag);
  EXPECT_EQ(reported, std::vector<int>{2});
  // No frames run before the checks, so the position must change within the call itself. The
  // listener hears of this change as it does of a drag.
  view->pageTo(4);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
  EXPECT_EQ(reported, (std::vector<int>{2, 4}));
  // Five pages take the indices 0 to 4. The refused call must leave both the current page and the
  // scroll position alone.
  view->pageTo(5);
  EXPECT_TRUE(log.Contains("页码不存在"));
  EXPECT_EQ(view->getCurrentPageIndex(), 4);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
}

TEST_F(PageViewTest, SensitivityPushesTheReleaseAndFewPagesGiveTheTwoEnds) {
  PageView* view = Make(5);
  view->sensitivity = 1;
  engine::PointerData drag;
  scroll->SetHorizontalNormalizedPosition(0.25f);
  scroll->OnDragBegin(drag);
  // The push is the distance dragged times the sensitivity: 0.45 + (0.45 - 0.25) * 1 = 0.65.
  // Unpushed, 0.45 would settle on page 2 at 0.5.
  scroll->SetHorizontalNormalizedPosition(0.45f);  // pushed to 0.65: page 3
  scroll->OnDragEnd(drag);
  EXPECT_EQ(view->getCurrentPageIndex(), 3);
  // Even spacing divides by the page count less one, which is no use for 0 or 1 pages, so both
  // counts are tried.
  for (int pages : {0, 1}) {
    engine::World::DestroyAll();
    EXPECT_EQ(Make(pages)->pagePositions(), (std::vector<float>{0, 1})) << pages;
  }
}

TEST(CircleImageTest, ASectorLeavesTheDiscOpenAFullDiscClosesIt) {
  engine::test::ResetEngine();
  auto* go = engine::GameObject::Create("disc");
  auto* circle = go->AddComponent<CircleImage>();
  circle->placement()->SetSizeDelta({100, 60});
  circle->placement()->SetPivot({0, 0});
  circle->fillPercent = 0.5f;
  // The fill is a plain field, so the mesh has to be marked for rebuilding after each change.
  circle->SetVerticesDirty();
  const engine::CanvasMesh& half = circle->mesh();
  // A full disc has 40 rim points, and half of it has 20. With the centre at index 0 that makes 21
  // vertices, and 20 rim points in a row span 19 triangles with no closing one.
  EXPECT_EQ(half.vertices.size(), 21u);
  ASSERT_EQ(half.triangles.size(), 19u);
  EXPECT_EQ(half.triangles.front(), glm::ivec3(1, 0, 2));
  EXPECT_EQ(half.triangles.back(), glm::ivec3(19, 0, 20));
  EXPECT_EQ(half.vertices[0].position, glm::vec2(50, 30));  // the rectangle's centre from a lower-left pivot
  // The radius is half the shorter side, 60 / 2 = 30, so x is 50 + 30.
  EXPECT_NEAR(half.vertices[1].position.x, 80, 1e-4);       // radius 30 along +x
  // Rim points are 360 / 40 = 9 degrees apart and begin at index 1, so index 11 lies ten steps on,
  // at 90 degrees.
  EXPECT_NEAR(half.vertices[11].position.y, 60, 1e-4);      // a quarter turn: straight up
  circle->fillPercent = 1;
  circle->SetVerticesDirty();
  const engine::CanvasMesh& full = circle->mesh();
  EXPECT_EQ(full.vertices.size(), 41u);
  ASSERT_EQ(full.triangles.size(), 40u);
  // The last triangle joins rim point 40 back to rim point 1, which adds the fortieth triangle and
  // closes the disc.
  EXPECT_EQ(full.triangles.back(), glm::ivec3(40, 0, 1));
  engine::World::DestroyAll();
}

TEST(ImageFlipTest, FlipsTheWholeTexturePixelByPixel) {
  engine::test::ResetEngine();
  // A 3x2 picture, each pixel its own colour, as PNG bytes of a content texture.
  engine::Texture2D picture(3, 2);
  // Red tells the columns apart (1, 11, 21) and green the rows (100, 150), so a pixel that lands
  // in the wrong place shows which axis went wrong.
  auto colour = [](int x, int y) { return glm::u8vec4(10 * x + 1, 100 + 50 * y, 7, 255); };
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) picture.SetPixel(x, y, glm::vec4(colour(x, y)) / 255.0f);
  }
  auto asset = std::make_shared<engine::Texture>();
  asset->name = "dice";
  asset->width = 3;
  asset->height = 2;
  // PNG is lossless, so the colours can be compared exactly after decoding.
  asset->data = picture.EncodeToPNG();
  // Pairs a flip method with the axes it is expected to mirror, so one loop checks all three
  // flips.
  struct Case {
    const char* name;
    void (ImageFlip::*flip)(engine::CanvasImage&);
    bool columns, rows;
  };
  const std::vector<Case> cases{{"horizontal", &ImageFlip::StartHorizontalFlip, true, false},
                                {"vertical", &ImageFlip::StartVerticalFlip, false, true},
                                {"both", &ImageFlip::StartHandVFlip, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* image = engine::GameObject::Create("img")->AddComponent<engine::CanvasImage>();
    // A sprite of part of the texture: the flip takes the whole of it.
    image->sprite = engine::Sprite::Create("dice", std::shared_ptr<const engine::Texture>(asset), {1, 0, 2, 2}, {1, 1});
    (ImageFlip::Instance().*c.flip)(*image);
    ASSERT_TRUE(image->sprite);
    // The sprite started as a 2x2 part with its pivot at (1, 1). Neither value may carry over to
    // the flipped one.
    EXPECT_EQ(image->sprite->rect(), glm::vec4(0, 0, 3, 2));
    EXPECT_EQ(image->sprite->pivot(), glm::vec2(0, 0));
    // get_if gives null when the source holds another kind of texture, so the pointer and the
    // texture behind it are both checked before use.
    auto* flipped = std::get_if<std::shared_ptr<const engine::Texture2D>>(&image->sprite->source());
    ASSERT_TRUE(flipped && *flipped);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // For "both", pixel (0, 0) must hold the colour of (2, 1), which is (21, 150, 7, 255). The
        // middle column stays where it is, since 2 - 1 = 1.
        EXPECT_EQ((*flipped)->GetPixel32(x, y), colour(c.columns ? 2 - x : x, c.rows ? 1 - y : y)) << x << "," << y;
      }
    }
  }
  engine::World::DestroyAll();
}

}  // namespace
}  // namespace Tessaro::TrevikGame
