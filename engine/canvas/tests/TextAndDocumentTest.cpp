// Texts laid out with the toolkit's text measure, and canvases made from documents.

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/tests/CanvasFixture.h"
#include "engine/core/Prefab.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/TextMetrics.h"

namespace canvas_test {
namespace {

class TextTest : public CanvasTest {};

// With an advance of 0.5, a character other than W is 5 wide at size 10, so the expected numbers
// follow from counting characters.
TEST_F(TextTest, WrappedParagraphsGiveTheirSizeAndLines) {
  ui::TextMetrics::SetAdvance("Body", U'W', 1.0f);  // 10 at size 10; others 5 (the default 0.5)
  CanvasRoot* canvas = Canvas("Canvas");
  auto* text = Graphic<CanvasText>(canvas->gameObject(), "Label", {0, 0}, {50, 100});
  text->font = "Body";
  text->fontSize = 10;
  text->text = "aaaa bbbb cc\nWWW d";

  // Twelve characters at 5 make 60. The second paragraph, "WWW d", takes only 3 * 10 + 2 * 5 = 40,
  // so the widest paragraph decides.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 60);   // the first paragraph, unwrapped
  EXPECT_FLOAT_EQ(text->preferredHeight(), 30);  // three lines at the rectangle's width
  const auto& lines = text->lines();
  ASSERT_EQ(lines.size(), 3u);
  // Nine characters take 45 of the 50 available; adding " cc" would need 60. The space at the
  // break belongs to neither line.
  EXPECT_EQ(lines[0].text, "aaaa bbbb");
  EXPECT_EQ(lines[0].firstCharacter, 0u);
  EXPECT_EQ(lines[1].text, "cc");
  // Indexes count into the whole source text, including the space dropped at the break: "aaaa bbbb
  // " is 10 characters.
  EXPECT_EQ(lines[1].firstCharacter, 10u);
  EXPECT_EQ(lines[2].text, "WWW d");
  EXPECT_EQ(lines[2].firstCharacter, 13u);
  EXPECT_FLOAT_EQ(lines[2].width, 40);
  // Upper left: lines from the rectangle's top-left corner down.
  EXPECT_EQ(lines[0].topLeft, glm::vec2(-25, 50));
  // The 50 x 100 rectangle is centred on the origin, and two lines of 10 lie above this one: 50 -
  // 20 = 30.
  EXPECT_EQ(lines[2].topLeft, glm::vec2(-25, 30));

  // A read after a change is current.
  text->text = "x\ny";
  EXPECT_FLOAT_EQ(text->preferredWidth(), 5);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 20);
  ASSERT_EQ(text->lines().size(), 2u);
  EXPECT_EQ(text->lines()[1].firstCharacter, 2u);

  // The alignment places the lines; a wider rectangle wraps no more.
  text->text = "aaaa bbbb cc";
  text->alignment = CanvasTextAlignment::MiddleCenter;
  // The first line is 45 wide, so it starts at -22.5; the two lines form a block 20 tall whose top
  // is at 10.
  EXPECT_EQ(text->lines()[0].topLeft, glm::vec2(-22.5f, 10));
  text->alignment = CanvasTextAlignment::LowerRight;
  // "cc" is 10 wide and ends at the right edge, 25, hence 15. The last line rests on the bottom
  // edge, -50, so its top is at -40.
  EXPECT_EQ(text->lines()[1].topLeft, glm::vec2(15, -40));
  text->placement()->SetSizeDelta({100, 100});
  ASSERT_EQ(text->lines().size(), 1u);
  // At width 100 the text of 60 fits on one line, which starts at 50 - 60 = -10.
  EXPECT_EQ(text->lines()[0].topLeft, glm::vec2(-10, -40));
  EXPECT_FLOAT_EQ(text->preferredHeight(), 10);
  text->wrap = false;
  text->placement()->SetSizeDelta({20, 100});
  EXPECT_EQ(text->lines().size(), 1u);
  text->fontSize = 20;
  // Doubling the font size doubles each advance: 12 * 10 = 120.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 120);
  EXPECT_FLOAT_EQ(text->lines()[0].height, 20);
}

// Serves assets from memory, so that documents can name a texture by its key without a file on
// disk.
class DocumentTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The size matters below: sprite rectangles are checked against 256 x 128 and divided by it to
    // give texture coordinates.
    std::vector<uint8_t> png = Texture2D(256, 128).EncodeToPNG();
    source->files["hud/atlas.png"] = std::string(png.begin(), png.end());
    Assets::SetSource(source);
  }
  void TearDown() override {
    // The source is set through a static call and could outlast the fixture, so it is taken out
    // before the base class tears down.
    Assets::SetSource(nullptr);
    CanvasTest::TearDown();
  }
  std::shared_ptr<test::MemorySource> source = std::make_shared<test::MemorySource>();
};

// Builds one scene from a document, reads its fields back, checks that a faulty value costs only
// itself, and finally copies the live scene.
TEST_F(DocumentTest, ScenesMakeCanvasesWithTheirFields) {
  GameObject* root = Instantiate(nlohmann::json::parse(R"({
    "name": "Hud",
    "components": [ { "type": "engine.CanvasRoot",
                      "fields": { "sortingOrder": 3, "scaleMode": 1, "referenceResolution": [750, 1334], "match": 1 } } ],
    "children": [
      { "name": "Bar", "components": [
          { "type": "engine.CanvasPlacement",
            "fields": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 80],
                        "anchoredPosition": [0, -10], "glow": 1 } },
          { "type": "engine.CanvasImage",
            "fields": { "sprite": { "name": "hud/bar", "texture": { "asset": "hud/atlas.png" }, "rect": [64, 0, 64, 64] },
                        "fillAmount": 0.25, "color": [1, 0, 0, 0.5], "raycastTarget": false,
                        "materialFloats": { "_Glow": 0.75 } } } ],
        "children": [
          { "name": "Title", "components": [
              { "type": "engine.CanvasText",
                "fields": { "text": "Hi", "font": "Body", "fontSize": 24, "alignment": 4, "wrap": false } } ] },
          { "name": "Avatar", "components": [ { "type": "engine.CanvasRawImage", "fields": { "uvRect": [0, 0.5, 1, 0.5] } } ] },
          { "name": "Play", "components": [
              { "type": "engine.CanvasImage" },
              { "type": "engine.CanvasButton",
                "fields": { "interactable": false, "onClick": [ { "method": "OnPlay", "argument": "1", "target": "Menu" } ] } },
              { "type": "engine.CanvasPointerTrigger",
                "fields": { "entries": [ { "event": 2, "method": "OnDown" }, { "event": 3 } ] } } ] },
          { "name": "Volume", "components": [
              { "type": "engine.CanvasSlider", "fields": { "minValue": 5, "maxValue": 10, "value": 7, "direction": 2 } },
              { "type": "engine.CanvasColourPicker", "fields": { "colour": [1, 0.65, 0.5, 1] } } ] },
          { "name": "Bad", "components": [
              { "type": "engine.CanvasImage",
                "fields": { "sprite": { "texture": { "asset": "hud/atlas.png" }, "rect": [200, 0, 64, 64] } } },
              { "type": "engine.CanvasText", "fields": { "alignment": 9 } },
              { "type": "engine.CanvasPointerTrigger", "fields": { "entries": [ { "event": 8 } ] } },
              { "type": "engine.CanvasButton", "fields": { "onClick": [ { "argument": "no method" } ] } } ] } ] } ]
  })"));
  ASSERT_NE(root, nullptr);
  auto* canvas = root->GetComponent<CanvasRoot>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 3);
  // A match of 1 scales by height alone: 1920 / 1334 is about 1.439, and the reference width of
  // 750 has no part in it.
  EXPECT_NEAR(canvas->scaleFactor(), 1920.0 / 1334.0, 1e-5);

  GameObject* bar = root->transform().Find("Bar")->gameObject();
  auto* placement = bar->GetComponent<CanvasPlacement>();
  EXPECT_EQ(placement->anchoredPosition(), glm::vec2(0, -10));
  // Anchors at 0 and 1 stretch the bar across its parent, and a sizeDelta of 0 adds nothing to
  // that width.
  EXPECT_NEAR(placement->rect().width(), canvas->size().x, 1e-3);
  // The top anchors lie half the canvas height above its centre, and the pivot, on the bar's top
  // edge, sits 10 below them.
  EXPECT_NEAR(bar->transform().localPosition().y, canvas->size().y / 2 - 10, 1e-3);
  auto* image = bar->GetComponent<CanvasImage>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->spriteName(), "hud/bar");
  // The pixel rectangle is divided by the texture's size: 64 / 256 = 0.25 to 128 / 256 = 0.5
  // across, and 0 to 64 / 128 = 0.5 in height.
  EXPECT_EQ(image->sprite->uvMin(), glm::vec2(0.25f, 0));
  EXPECT_EQ(image->sprite->uvMax(), glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(image->sprite->texture().asset->name, "hud/atlas.png");
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_FLOAT_EQ(image->GetMaterialFloat("_Glow"), 0.75f);

  auto* title = root->transform().Find("Bar/Title")->gameObject()->GetComponent<CanvasText>();
  EXPECT_EQ(title->text, "Hi");
  // Documents hold enumerations as numbers; 4 is the middle one of the alignments 0..8.
  EXPECT_EQ(title->alignment, CanvasTextAlignment::MiddleCenter);
  EXPECT_FALSE(title->wrap);
  EXPECT_NE(title->placement(), nullptr);  // a graphic brings its placement
  EXPECT_EQ(root->transform().Find("Bar/Avatar")->gameObject()->GetComponent<CanvasRawImage>()->uvRect, glm::vec4(0, 0.5f, 1, 0.5f));

  GameObject* play = root->transform().Find("Bar/Play")->gameObject();
  auto* button = play->GetComponent<CanvasButton>();
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(button->clickMessages, (std::vector<CanvasMessage>{{"OnPlay", "1", "Menu"}}));
  auto* trigger = play->GetComponent<CanvasPointerTrigger>();
  ASSERT_EQ(trigger->entries().size(), 2u);
  // A missing argument stays distinct from an empty one, while a missing target is just the empty
  // string.
  EXPECT_EQ(trigger->entries()[0]->message, (CanvasMessage{"OnDown", std::nullopt, ""}));
  EXPECT_EQ(trigger->entries()[1]->kind, PointerEventKind::Release);
  // A trigger entry without a method is kept, with no message; a button's onClick item without one
  // is dropped, as checked below.
  EXPECT_FALSE(trigger->entries()[1]->message);

  GameObject* volume = root->transform().Find("Bar/Volume")->gameObject();
  auto* slider = volume->GetComponent<CanvasSlider>();
  EXPECT_FLOAT_EQ(slider->minValue(), 5);
  EXPECT_FLOAT_EQ(slider->maxValue(), 10);
  EXPECT_FLOAT_EQ(slider->value(), 7);
  EXPECT_EQ(slider->direction, CanvasSliderDirection::BottomToTop);
  EXPECT_EQ(volume->GetComponent<CanvasColourPicker>()->colour, glm::vec4(1, 0.65f, 0.5f, 1));

  // Unknown fields and values out of range are logged and skipped; the rest is built.
  EXPECT_TRUE(log.Contains("component engine.CanvasPlacement has no field 'glow'"));
  EXPECT_TRUE(log.Contains("alignment 9 is none of 0..8"));
  EXPECT_TRUE(log.Contains("event 8 is none of 0..7"));
  EXPECT_TRUE(log.Contains("a control's message needs a method name"));
  // 200 + 64 = 264 passes the texture's width of 256.
  EXPECT_TRUE(log.Contains("its rectangle (200.0, 0.0, 64.0, 64.0) leaves its 256 x 128 texture"));
  GameObject* bad = root->transform().Find("Bar/Bad")->gameObject();
  EXPECT_EQ(bad->GetComponent<CanvasImage>()->sprite, nullptr);
  EXPECT_EQ(bad->GetComponent<CanvasImage>()->spriteName(), "");
  EXPECT_EQ(bad->GetComponent<CanvasText>()->alignment, CanvasTextAlignment::UpperLeft);
  EXPECT_TRUE(bad->GetComponent<CanvasPointerTrigger>()->entries().empty());
  EXPECT_TRUE(bad->GetComponent<CanvasButton>()->clickMessages.empty());

  // A live copy carries the values as they are now.
  slider->SetValueWithoutNotify(9);
  placement->SetAnchoredPosition({0, -30});
  // Both values now differ from the document's 7 and -10, so a copy made from the document again
  // would fail the next two checks.
  GameObject* copy = Instantiate(root);
  EXPECT_FLOAT_EQ(copy->transform().Find("Bar/Volume")->gameObject()->GetComponent<CanvasSlider>()->value(), 9);
  EXPECT_EQ(copy->transform().Find("Bar")->gameObject()->GetComponent<CanvasPlacement>()->anchoredPosition(), glm::vec2(0, -30));
  // The copied image shows the same sprite, filled as far.
  auto* copiedImage = copy->transform().Find("Bar")->gameObject()->GetComponent<CanvasImage>();
  // The sprite itself is compared, not just its name: the copy must share it rather than build
  // another.
  EXPECT_EQ(copiedImage->sprite, image->sprite);
  EXPECT_EQ(copiedImage->spriteName(), "hud/bar");
  EXPECT_EQ(copiedImage->sprite->texture(), image->sprite->texture());
  EXPECT_FLOAT_EQ(copiedImage->fillAmount(), 0.25f);
  auto* copiedTrigger = copy->transform().Find("Bar/Play")->gameObject()->GetComponent<CanvasPointerTrigger>();
  EXPECT_EQ(copiedTrigger->entries().size(), 2u);
  EXPECT_EQ(copiedTrigger->entries()[0]->message->method, "OnDown");
}

}  // namespace
}  // namespace canvas_test
