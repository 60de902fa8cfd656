// Sprites: rectangles of content textures and of textures made in code, their pivots and uv
// bounds, and sprite documents.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/TestSupport.h"
#include "engine/render/Sprite.h"

using namespace engine;
using nlohmann::json;

namespace {

// Name and size are enough here, as rectangles and uv bounds are worked out from the size; no
// pixels are given. Each call makes a new texture, so a test that compares by address keeps the
// one it got.
std::shared_ptr<const Texture> Atlas(int width = 256, int height = 128) {
  return std::make_shared<const Texture>(Texture{"ui/atlas.png", width, height, {}});
}

// Gives the message of a std::invalid_argument, or "made" when nothing was thrown, so a sprite
// wrongly accepted fails the text search with a readable result. Other exceptions pass through and
// fail the test.
std::string RefusalOf(const std::function<void()>& make) {
  try {
    make();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "made";
}

TEST(SpriteTest, ARectangleGivesUvBoundsAndThePivotReadsInPixelsAndFractions) {
  auto atlas = Atlas();
  // The uv bounds are the rectangle over the texture size: 64/256 and 32/128 give 0.25, (64 +
  // 64)/256 and (32 + 32)/128 give 0.5. The pivot counts from the rectangle's corner, not the
  // texture's, so 32/64 and 16/32 read as 0.5.
  auto coin = Sprite::Create("coin", atlas, {64, 32, 64, 32}, {32, 16});
  EXPECT_EQ(coin->name(), "coin");
  EXPECT_EQ(coin->textureSize(), glm::ivec2(256, 128));
  EXPECT_EQ(coin->uvMin(), glm::vec2(0.25f, 0.25f));
  EXPECT_EQ(coin->uvMax(), glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(coin->pivot(), glm::vec2(32, 16));
  EXPECT_EQ(coin->pivotFraction(), glm::vec2(0.5f, 0.5f));
  // And back: the fraction gives the pixels.
  auto again = Sprite::CreateWithPivotFraction("coin", atlas, {64, 32, 64, 32}, coin->pivotFraction());
  EXPECT_EQ(again->pivot(), glm::vec2(32, 16));
  // A pivot may lie outside the rectangle.
  EXPECT_EQ(Sprite::Create("tail", atlas, {0, 0, 64, 32}, {-16, 48})->pivotFraction(), glm::vec2(-0.25f, 1.5f));
  // Materials take the texture as it is.
  EXPECT_EQ(coin->texture().asset, atlas);
  // A texture binding has one place for a content texture and another for one made in code. The
  // test below sees them the other way round.
  EXPECT_EQ(coin->texture().pixels, nullptr);
}

TEST(SpriteTest, AWholeTextureMadeInCodeIsASpriteWithItsPivotWhereAsked) {
  auto picture = std::make_shared<Texture2D>(40, 20);
  auto flipped = Sprite::Whole("photo", picture, {0, 0});
  // The rectangle comes from the texture's own size, so the uv bounds run from 0 to 1.
  EXPECT_EQ(flipped->rect(), glm::vec4(0, 0, 40, 20));
  EXPECT_EQ(flipped->pivot(), glm::vec2(0, 0));
  EXPECT_EQ(flipped->uvMin(), glm::vec2(0, 0));
  EXPECT_EQ(flipped->uvMax(), glm::vec2(1, 1));
  EXPECT_EQ(flipped->texture().pixels, picture);
  EXPECT_EQ(flipped->texture().asset, nullptr);
  // The default pivot is the centre.
  EXPECT_EQ(Sprite::Whole("remote", Atlas())->pivot(), glm::vec2(128, 64));
}

// The limit is inclusive: 192 + 64 = 256 fits a texture 256 wide, while 200 + 64 = 264 is refused.
// A negative corner, an empty side and NaN in the rectangle or pivot are refused too.
TEST(SpriteTest, SpritesThatCannotBeAreRefusedNamingThem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::function<void()> make;
    std::string refusal;
  } cases[] = {
      {[] { Sprite::Create("a", std::shared_ptr<const Texture>(), {0, 0, 1, 1}, {0, 0}); }, "sprite 'a': it has no texture"},
      {[] { Sprite::Whole("b", Atlas(0, 0)); }, "sprite 'b': the size of its texture is not known"},
      {[] { Sprite::Create("c", Atlas(), {200, 0, 64, 64}, {0, 0}); },
       "sprite 'c': its rectangle (200.0, 0.0, 64.0, 64.0) leaves its 256 x 128 texture"},
      {[] { Sprite::Create("d", Atlas(), {-1, 0, 8, 8}, {0, 0}); }, "leaves its 256 x 128 texture"},
      {[] { Sprite::Create("e", Atlas(), {0, 0, 0, 8}, {0, 0}); }, "sprite 'e': its rectangle (0.0, 0.0, 0.0, 8.0) is empty"},
      {[nan] { Sprite::Create("f", Atlas(), {0, nan, 8, 8}, {0, 0}); }, "sprite 'f': its rectangle is not a number"},
      {[nan] { Sprite::Create("g", Atlas(), {0, 0, 8, 8}, {nan, 0}); }, "sprite 'g': its pivot is not a number"},
  };
  // Looks for the text anywhere in the message, so a case may give just the part it cares about,
  // as 'd' does.
  for (const Case& c : cases) EXPECT_NE(RefusalOf(c.make).find(c.refusal), std::string::npos) << c.refusal;
  // The rectangle may reach the texture's edges.
  EXPECT_EQ(Sprite::Create("edge", Atlas(), {192, 64, 64, 64}, {0, 0})->uvMax(), glm::vec2(1, 1));
}

class SpriteDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    // This has to be a real PNG of the right size: the sprite documents do not state the texture's
    // size, so the uv bounds and default rectangle depend on the decoded file.
    Texture2D pixels(256, 128);
    std::vector<uint8_t> png = pixels.EncodeToPNG();
    // Built from a range, as PNG data holds zero bytes that would cut short a C string.
    source->files["ui/atlas.png"] = std::string(png.begin(), png.end());
    source->files["ui/coin.sprite"] = R"({ "name": "coin", "texture": { "asset": "ui/atlas.png" },
                                           "rect": [64, 0, 64, 64], "pivot": [0, 0] })";
    Assets::SetSource(source);
  }
  // The source is shared with Assets, so it is taken away again for the tests that follow.
  void TearDown() override { Assets::SetSource(nullptr); }
  std::shared_ptr<test::MemorySource> source = std::make_shared<test::MemorySource>();
};

TEST_F(SpriteDocumentTest, DocumentsNameATextureAssetAndDefaultToAllOfIt) {
  // A field may name a sprite document, as here, or hold one inline, as further down. The
  // rectangle [64, 0, 64, 64] gives u from 64/256 to 128/256 and v from 0 to 64/128.
  auto coin = Assets::FromField<const Sprite>(json::parse(R"({ "asset": "ui/coin.sprite" })"));
  EXPECT_EQ(coin->name(), "coin");
  EXPECT_EQ(coin->uvMin(), glm::vec2(0.25f, 0));
  EXPECT_EQ(coin->uvMax(), glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(coin->pivot(), glm::vec2(0, 0));
  // A sprite asset is shared, and its texture with it.
  auto same = Assets::Load<const Sprite>("ui/coin.sprite");
  // Compares addresses: the second load gives the same object, not an equal one.
  EXPECT_EQ(same, coin);
  auto inline_ = Assets::FromField<const Sprite>(json::parse(R"({ "texture": { "asset": "ui/atlas.png" } })"));
  EXPECT_EQ(inline_->texture().asset, coin->texture().asset);
  // With only a texture given, the name falls back to the asset's path, the rectangle to the whole
  // texture and the pivot to its centre.
  EXPECT_EQ(inline_->name(), "ui/atlas.png");
  EXPECT_EQ(inline_->rect(), glm::vec4(0, 0, 256, 128));
  EXPECT_EQ(inline_->pivotFraction(), glm::vec2(0.5f, 0.5f));

  for (const char* bad : {R"({ "name": "x" })", R"({ "texture": { "asset": "ui/atlas.png" }, "rect": [1, 2] })",
                          R"({ "texture": { "asset": "ui/atlas.png" }, "pivot": "centre" })"}) {
    // Through FromField the refusal is a std::runtime_error, which std::invalid_argument is not,
    // so RefusalOf would not catch it.
    EXPECT_THROW(Assets::FromField<const Sprite>(json::parse(bad)), std::runtime_error) << bad;
  }
  // One outside its texture is refused naming it.
  EXPECT_NE(RefusalOf([] {
              // Calls FromDocument directly to get the std::invalid_argument itself. The rectangle
              // ends at 100 + 64 = 164, past the height of 128.
              Sprite::FromDocument(json::parse(R"({ "texture": { "asset": "ui/atlas.png" }, "name": "far", "rect": [0, 100, 64, 64] })"));
            }).find("sprite 'far': its rectangle (0.0, 100.0, 64.0, 64.0) leaves its 256 x 128 texture"),
            std::string::npos);
}

}  // namespace
