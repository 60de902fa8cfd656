// Placements: rectangles under parents of several sizes, resizes, the anchored position and
// the transform, the conversions between screen, canvas and local points, and the scaler.

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasTextInput.h"
#include "engine/canvas/tests/CanvasFixture.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"

namespace canvas_test {
namespace {

// Checks the geometry of canvas elements with numbers small enough to redo by hand. The fixture's
// helpers build a canvas and elements under it; a test then changes anchors, pivot, parent, screen
// or transform and reads back the rectangle, the local position or a converted point. Local and
// canvas coordinates are measured from pivots with y upwards, so a screen canvas has its origin at
// the screen's centre. Screen size is shared state in Settings, which several tests overwrite
// before they read. The last two tests stand outside the fixture and therefore reset the engine
// and destroy the world themselves.
class PlacementTest : public CanvasTest {};

// The size is the parent's size times the anchor span, plus the size delta, separately for x and
// y. With anchors 0.25 to 0.75 across a parent 1000 wide, that gives 1000 * 0.5 + 0 = 500.
TEST_F(PlacementTest, RectangleFollowsAnchorsAndParentSize) {
  struct Case {
    glm::vec2 anchorMin, anchorMax, sizeDelta;
    // Indexed by the same p as parents, so a new parent size needs a new expected value in all the
    // cases.
    glm::vec2 expected[3];  // for each parent size below
  };
  const glm::vec2 parents[3] = {{200, 100}, {400, 300}, {1000, 50}};
  const Case cases[] = {
      // Anchors together: the size delta is the size, whatever the parent.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {{50, 20}, {50, 20}, {50, 20}}},
      {{1, 0}, {1, 0}, {30, 40}, {{30, 40}, {30, 40}, {30, 40}}},
      // Apart in both directions: the parent's size plus the delta.
      {{0, 0}, {1, 1}, {-10, -20}, {{190, 80}, {390, 280}, {990, 30}}},
      // Apart in one direction only.
      {{0, 0.5f}, {1, 0.5f}, {0, 30}, {{200, 30}, {400, 30}, {1000, 30}}},
      {{0.25f, 0}, {0.75f, 1}, {0, 0}, {{100, 100}, {200, 300}, {500, 50}}},
  };
  CanvasRoot* canvas = Canvas("Canvas");
  for (int p = 0; p < 3; ++p) {
    CanvasPlacement* parent = Element(canvas->gameObject(), "Parent", {0, 0}, parents[p]);
    for (const Case& c : cases) {
      CanvasPlacement* child = Element(parent->gameObject(), "Child", {0, 0}, c.sizeDelta);
      // The size delta given at creation has to survive the change of anchors: -10 here becomes a
      // width of 190 under the 200-wide parent.
      child->SetAnchors(c.anchorMin, c.anchorMax);
      EXPECT_EQ(child->rect().size, c.expected[p]) << "parent " << p << ", anchors " << c.anchorMin.x << "," << c.anchorMin.y
                                                   << " - " << c.anchorMax.x << "," << c.anchorMax.y;
      World::DestroyImmediate(child->gameObject());
    }
    World::DestroyImmediate(parent->gameObject());
  }
}

TEST_F(PlacementTest, ResizingTheParentMovesAndStretchesChildrenAnchoredApart) {
  CanvasRoot* canvas = Canvas("Canvas");
  CanvasPlacement* parent = Element(canvas->gameObject(), "Panel", {0, 0}, {200, 100});
  // Stretched over the parent, pivot at its lower-left corner.
  CanvasPlacement* fill = Element(parent->gameObject(), "Fill", {0, 0}, {0, 0});
  fill->SetAnchors({0, 0}, {1, 1});
  // With the pivot in the corner, the local position is that corner's offset from the parent's
  // centre pivot: half of 200 by 100, negated, is (-100, -50).
  fill->SetPivot({0, 0});
  // Pinned 10 units inside the parent's upper-right corner.
  CanvasPlacement* corner = Element(parent->gameObject(), "Corner", {-10, -10}, {20, 20});
  // The anchor point is (100, 50) from the parent's centre, and the offset of -10 brings the pivot
  // to (90, 40). As the pivot is the centre of a 20 by 20 square, the square's own edges touch the
  // parent's corner.
  corner->SetAnchors({1, 1}, {1, 1});
  GameObject* grandchild = Element(fill->gameObject(), "Inner", {0, 0}, {0, 0})->gameObject();
  grandchild->GetComponent<CanvasPlacement>()->SetAnchors({0, 0}, {1, 1});

  EXPECT_EQ(glm::vec2(fill->transform().localPosition()), glm::vec2(-100, -50));
  EXPECT_EQ(fill->rect().size, glm::vec2(200, 100));
  EXPECT_EQ(glm::vec2(corner->transform().localPosition()), glm::vec2(90, 40));

  // One change has to travel two levels down: the grandchild has no fixed size either and
  // stretches with the fill.
  parent->SetSizeDelta({400, 300});
  // The transforms moved at once, without any read of the children.
  EXPECT_EQ(glm::vec2(fill->transform().localPosition()), glm::vec2(-200, -150));
  EXPECT_EQ(glm::vec2(corner->transform().localPosition()), glm::vec2(190, 140));
  EXPECT_EQ(fill->rect().size, glm::vec2(400, 300));
  EXPECT_EQ(corner->rect().size, glm::vec2(20, 20));
  EXPECT_EQ(grandchild->GetComponent<CanvasPlacement>()->rect().size, glm::vec2(400, 300));
  // Measured from the fill's pivot, which is its lower-left corner, the centre of a 400 by 300
  // rectangle lies at (200, 150).
  EXPECT_EQ(glm::vec2(grandchild->transform().localPosition()), glm::vec2(200, 150));
  // The anchored positions stayed.
  EXPECT_EQ(fill->anchoredPosition(), glm::vec2(0, 0));
  EXPECT_EQ(corner->anchoredPosition(), glm::vec2(-10, -10));
  // The pivot at (190, 140) less half the size of 20 gives the lower-left corner (180, 130).
  EXPECT_EQ(corner->canvasRect(), (CanvasRect{{180, 130}, {20, 20}}));
}

// Either side may be written, and the other follows. Both differ by the anchor point, here (100,
// 50) from the parent's centre: anchored (30, 40) is local (130, 90), and local (0, 0) is anchored
// (-100, -50).
TEST_F(PlacementTest, AnchoredPositionAndLocalPositionStayInStep) {
  CanvasRoot* canvas = Canvas("Canvas");
  CanvasPlacement* parent = Element(canvas->gameObject(), "Panel", {0, 0}, {200, 100});
  CanvasPlacement* p = Element(parent->gameObject(), "Badge", {0, 0}, {10, 10});
  p->SetAnchors({1, 1}, {1, 1});
  p->transform().SetLocalPosition({0, 0, 5});

  p->SetAnchoredPosition({30, 40});
  EXPECT_EQ(p->transform().localPosition(), glm::vec3(130, 90, 5));  // z is the transform's own

  p->transform().SetLocalPosition({0, 0, 5});
  EXPECT_EQ(p->anchoredPosition(), glm::vec2(-100, -50));
  p->transform().SetLocalPosition({-100, 10, 0});
  // Local (-100, 10) less the anchor point (100, 50) is (-200, -40). The pivot stays at that
  // point, so it is the rectangle that shifts around it.
  p->SetPivot({0, 0});  // a layout change keeps the anchored position the transform gave
  EXPECT_EQ(p->anchoredPosition(), glm::vec2(-200, -40));
  EXPECT_EQ(glm::vec2(p->transform().localPosition()), glm::vec2(-100, 10));

  // A placement added to an object that stands somewhere takes its position from there.
  GameObject* placed = GameObject::Create("Placed", parent->gameObject());
  placed->transform().SetLocalPosition({12, 34, 0});
  // No anchors are set, and the default ones meet at the parent's centre, so the anchored and the
  // local position are the same numbers.
  EXPECT_EQ(placed->AddComponent<CanvasPlacement>()->anchoredPosition(), glm::vec2(12, 34));
}

// A refused call changes nothing at all, even when only one of its numbers is bad: the valid 1
// beside a NaN in the size delta is dropped too, and so is the valid upper anchor (1, 1).
TEST_F(PlacementTest, ValuesThatAreNotNumbersAreRefused) {
  CanvasRoot* canvas = Canvas("Canvas");
  CanvasPlacement* p = Element(canvas->gameObject(), "Panel", {5, 6}, {70, 80});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  p->SetAnchoredPosition({nan, 1});
  p->SetSizeDelta({1, nan});
  p->SetSizeDelta({inf, 1});
  p->SetAnchors({nan, 0}, {1, 1});
  p->SetPivot({0, nan});
  EXPECT_EQ(p->anchoredPosition(), glm::vec2(5, 6));
  EXPECT_EQ(p->sizeDelta(), glm::vec2(70, 80));
  EXPECT_EQ(p->anchorMin(), glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(p->anchorMax(), glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(p->pivot(), glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(glm::vec2(p->transform().localPosition()), glm::vec2(5, 6));
  // One message for each of the five refused calls; the next count shows that no other error was
  // logged beside them.
  EXPECT_EQ(log.CountContaining("CanvasPlacement 'Panel': refused the"), 5u);
  EXPECT_EQ(log.Count(LogType::Error), 5u);
}

TEST_F(PlacementTest, PointsConvertBetweenScreenCanvasAndElement) {
  Settings::screen().width = 1080;
  Settings::screen().height = 1920;
  CanvasRoot* canvas = Canvas("Canvas");
  canvas->scaleMode = CanvasScaleMode::ScaleWithScreen;
  canvas->SetReferenceResolution({750, 1334});
  // Match 0 takes the factor from the width alone, 1080 / 750 = 1.44, so the canvas height becomes
  // 1920 / 1.44, about 1333.3, and not the reference's 1334.
  canvas->SetMatch(0);
  CanvasPlacement* panel = Element(canvas->gameObject(), "Panel", {100, 200}, {50, 40});
  CanvasPlacement* dot = Element(panel->gameObject(), "Dot", {0, 0}, {10, 10});
  dot->SetAnchors({0, 0}, {0, 0});  // at the panel's lower-left corner

  EXPECT_EQ(canvas->rect().size, glm::vec2(750, 1920 / 1.44f));
  EXPECT_EQ(panel->canvasRect(), (CanvasRect{{75, 180}, {50, 40}}));
  CanvasRect screen = panel->screenRect();
  // Canvas to screen is a scaling by 1.44 and a shift to the screen's centre: x is 75 * 1.44 + 540
  // = 648.
  EXPECT_NEAR(screen.x(), 75 * 1.44f + 540, 1e-3);
  EXPECT_NEAR(screen.y(), 180 * 1.44f + 960, 1e-3);
  EXPECT_NEAR(screen.width(), 72, 1e-3);
  EXPECT_NEAR(screen.height(), 57.6, 1e-3);
  EXPECT_EQ(dot->LocalToCanvas({0, 0}), glm::vec2(75, 180));

  glm::vec2 s = dot->LocalToScreen({2, 3});
  auto back = dot->ScreenToLocal(s);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, 2, 1e-3);
  EXPECT_NEAR(back->y, 3, 1e-3);

  // Turned and scaled in the canvas's plane, the element still maps both ways.
  panel->transform().SetLocalEulerAngles({0, 0, 90});
  panel->transform().SetLocalScale({2, 2, 1});
  // The point is (-24, -20) from the panel's pivot, doubled (-48, -40), and turned by 90° (40,
  // -48). Added to the panel's (100, 200), it lands at (140, 152).
  glm::vec2 c = dot->LocalToCanvas({1, 0});
  EXPECT_NEAR(c.x, 100 - (-20) * 2, 1e-3);  // the dot's origin (-25, -20) turned by 90° and doubled
  EXPECT_NEAR(c.y, 200 + (-25 + 1) * 2, 1e-3);
  auto local = dot->CanvasToLocal(c);
  ASSERT_TRUE(local);
  EXPECT_NEAR(local->x, 1, 1e-4);
  EXPECT_NEAR(local->y, 0, 1e-4);
  // Turned edge-on, no point of its plane lies under a canvas point.
  panel->transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(dot->CanvasToLocal({0, 0}));
}

TEST_F(PlacementTest, ScalerGivesTheFactorForTheScreen) {
  CanvasRoot* canvas = Canvas("Canvas");
  canvas->scaleMode = CanvasScaleMode::ScaleWithScreen;
  canvas->SetReferenceResolution({750, 1334});

  canvas->SetMatch(0);  // width: 1080 / 750
  EXPECT_NEAR(canvas->scaleFactor(), 1.44, 1e-5);
  // The lower-right corner of the screen, since y runs upwards here: (1080 - 540) / 1.44 = 375 and
  // (0 - 960) / 1.44, about -666.7.
  glm::vec2 p = canvas->ScreenToCanvas({1080, 0});
  EXPECT_NEAR(p.x, 375, 1e-3);
  EXPECT_NEAR(p.y, -960 / 1.44, 1e-3);
  EXPECT_NEAR(canvas->ScreenToCanvas({540 + 144, 960 + 72}).x, 100, 1e-3);
  EXPECT_NEAR(canvas->ScreenToCanvas({540 + 144, 960 + 72}).y, 50, 1e-3);

  canvas->SetMatch(1);  // height: 1920 / 1334
  EXPECT_NEAR(canvas->scaleFactor(), 1920.0 / 1334.0, 1e-5);
  canvas->SetMatch(0.5f);  // the blend is logarithmic
  // Halfway between two logarithms is the geometric mean of the two factors, hence the square root
  // of their product.
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1.44 * 1920.0 / 1334.0), 1e-5);

  canvas->scaleMode = CanvasScaleMode::ConstantSize;
  canvas->SetConstantScaleFactor(2);
  // The factor ignores the screen and the canvas size takes up the difference: 1080 by 1920 pixels
  // make 540 by 960 units.
  for (glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(720, 1280), glm::ivec2(2000, 1000)}) {
    Settings::screen().width = screen.x;
    Settings::screen().height = screen.y;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_EQ(canvas->size(), glm::vec2(screen) / 2.0f);
  }

  // A world-space canvas is not scaled with the screen.
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);

  // Settings the scaler cannot use are refused and logged.
  canvas->SetConstantScaleFactor(0);
  canvas->SetReferenceResolution({0, 100});
  canvas->SetMatch(std::numeric_limits<float>::quiet_NaN());
  // The getters return the last accepted settings. The constant factor still reads 2 although the
  // world-space canvas scales by 1, because the setting is kept apart from the factor in use.
  EXPECT_FLOAT_EQ(canvas->constantScaleFactor(), 2);
  EXPECT_EQ(canvas->referenceResolution(), glm::vec2(750, 1334));
  EXPECT_FLOAT_EQ(canvas->match(), 0.5f);
  EXPECT_EQ(log.CountContaining("CanvasRoot 'Canvas': refused"), 3u);
}

TEST_F(PlacementTest, WorldSpaceElementsMeetTheScreenThroughTheMainCamera) {
  GameObject* eye = GameObject::Create("Eye");
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<Camera>();  // at the origin, looking along +z
  CanvasRoot* plate = Canvas("Plate");
  plate->renderMode = CanvasRenderMode::WorldSpace;
  plate->transform().SetPosition({0, 0, 10});
  plate->transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 100 canvas units to a world unit
  CanvasPlacement* own = plate->gameObject()->AddComponent<CanvasPlacement>();
  own->SetSizeDelta({300, 100});
  // The bar's centre, 50 units to the right, is at world (0.5, 0, 10) after the scale of 0.01; the
  // camera is asked about that point below.
  CanvasPlacement* bar = Element(plate->gameObject(), "Bar", {50, 0}, {100, 20});
  EXPECT_EQ(own->rect().size, glm::vec2(300, 100));  // not the screen's: a world canvas is free
  EXPECT_EQ(bar->canvasRect(), (CanvasRect{{0, -10}, {100, 20}}));

  glm::vec2 centre = bar->LocalToScreen({0, 0});
  glm::vec3 expected = camera->WorldToScreenPoint({0.5f, 0, 10});
  EXPECT_NEAR(centre.x, expected.x, 1e-3);
  EXPECT_NEAR(centre.y, expected.y, 1e-3);
  CanvasRect screen = bar->screenRect();
  EXPECT_NEAR(screen.center().x, expected.x, 1e-2);
  // The bar's 20 units are 0.2 world units, from -0.1 to 0.1 around its centre, so the projected
  // distance between those two points is its height on the screen.
  EXPECT_NEAR(screen.height(), camera->WorldToScreenPoint({0.5f, 0.1f, 10}).y - camera->WorldToScreenPoint({0.5f, -0.1f, 10}).y, 1e-2);
  // World (0.7, 0.05) is canvas (70, 5), and less the bar's own (50, 0) it is local (20, 5).
  auto back = bar->ScreenToLocal(camera->WorldToScreenPoint({0.7f, 0.05f, 10}));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, 20, 1e-2);
  EXPECT_NEAR(back->y, 5, 1e-2);
}

TEST_F(PlacementTest, ScreenSizeChangesPlaceTheCanvasElementsAgain) {
  CanvasRoot* canvas = Canvas("Canvas");
  CanvasPlacement* bar = Element(canvas->gameObject(), "TopBar", {0, 0}, {0, 100});
  bar->SetAnchors({0, 1}, {1, 1});
  bar->SetPivot({0.5f, 1});
  // Anchors along the top edge and a pivot in the bar's upper middle put the position at half the
  // screen height, 1920 / 2 = 960.
  EXPECT_EQ(glm::vec2(bar->transform().localPosition()), glm::vec2(0, 960));
  Settings::screen().width = 720;
  Settings::screen().height = 1280;
  // Settings is written directly, so a frame runs before the transform is read. The transform is
  // read ahead of rect(), which keeps that read from being what places the bar.
  test::RunFrames(1);
  EXPECT_EQ(glm::vec2(bar->transform().localPosition()), glm::vec2(0, 640));
  EXPECT_EQ(bar->rect().size, glm::vec2(720, 100));
}

}  // namespace
}  // namespace canvas_test

TEST(CanvasMeshTest, AGraphicDrawsItsRectangleUntilItsMeshHookSaysOtherwise) {
  engine::test::ResetEngine();
  auto* go = engine::GameObject::Create("img");
  auto* image = go->AddComponent<engine::CanvasImage>();
  // The placement was not added by hand: the image can already give one once it is created.
  image->placement()->SetSizeDelta({40, 20});
  image->color = {1, 0, 0, 1};
  const engine::CanvasMesh& mesh = image->mesh();
  // Vertex 0 is the lower-left corner with texture coordinate (0, 0), vertex 2 the upper-right
  // with (1, 1). The two triangles share the diagonal between them.
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.vertices[0], (engine::CanvasVertex{{-20, -10}, {1, 0, 0, 1}, {0, 0}}));
  EXPECT_EQ(mesh.vertices[2], (engine::CanvasVertex{{20, 10}, {1, 0, 0, 1}, {1, 1}}));
  EXPECT_EQ(mesh.triangles, (std::vector<glm::ivec3>{{0, 1, 2}, {2, 3, 0}}));
  // Kept until marked dirty.
  image->color = {0, 1, 0, 1};
  EXPECT_EQ(image->mesh().vertices[0].color, glm::vec4(1, 0, 0, 1));
  image->SetVerticesDirty();
  EXPECT_EQ(image->mesh().vertices[0].color, glm::vec4(0, 1, 0, 1));
  engine::World::DestroyAll();
}

TEST(CanvasTextInputTest, TheTextReachesItsTextComponentAndTemplatesCarryIt) {
  engine::test::ResetEngine();
  // The template names its targets by node and component type, and both targets are children of
  // the same type. The node name alone tells them apart, which the check for "Hint" relies on.
  auto* root = engine::Instantiate(nlohmann::json::parse(R"({
    "name": "field",
    "components": [ { "type": "engine.CanvasTextInput",
                      "fields": { "textComponent": {"node": "Text", "component": "engine.CanvasText"},
                                  "placeholder": {"node": "Hint", "component": "engine.CanvasText"}, "text": "typed" } } ],
    "children": [ { "name": "Text", "components": [ { "type": "engine.CanvasText" } ] },
                  { "name": "Hint", "components": [ { "type": "engine.CanvasText" } ] } ] })"));
  auto* input = root->GetComponent<engine::CanvasTextInput>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->textComponent && input->placeholder);
  EXPECT_EQ(input->placeholder->gameObject()->name(), "Hint");
  EXPECT_EQ(input->text(), "typed");
  // The input holds the text itself and passes it on, so both copies are compared after the
  // change.
  input->SetText("hello");
  EXPECT_EQ(input->text(), "hello");
  EXPECT_EQ(input->textComponent->text, "hello");
  engine::World::DestroyAll();
}
