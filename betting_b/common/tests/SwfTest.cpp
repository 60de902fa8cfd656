// The sprite-sheet animations: the frame clock, the movie clip's frames, ranges and labels,
// the creation operations over the fixture swf, the blend modes and the ticker.
#include "betting_b/common/Swf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "betting_b/common/Games.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"

namespace betting_b {
namespace {

namespace ui = engine::ui;
using ::testing::ElementsAre;

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TREVIK_FAMB_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr SwfProfile kH{};
constexpr SwfProfile kP{.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true,
                        .logsPreloadKeys = false};

// A clip counting its advances.
struct Counter : ISwfAnimation {
  int updates = 0;
  void update() override { ++updates; }
};

TEST(SwfClock, GathersTimeAndAdvancesAtMostOncePerTick) {
  auto m = SwfUpdateManager::createSwfUpdateManager(24);
  EXPECT_EQ(m->fpsTime(), 41);
  auto counter = std::make_shared<Counter>();
  m->addSwfAnimation(counter);
  std::vector<double> gathered;
  std::vector<int> advances;
  for (int i = 0; i < 8; ++i) {
    m->update(17);
    gathered.push_back(m->currentTime());
    advances.push_back(counter->updates);
  }
  EXPECT_THAT(gathered, ElementsAre(17, 34, 10, 27, 3, 20, 37, 13));
  EXPECT_THAT(advances, ElementsAre(0, 0, 1, 1, 2, 2, 2, 3));

  auto once = SwfUpdateManager::createSwfUpdateManager(24);
  once->addSwfAnimation(counter);
  once->update(100);  // one advance, the surplus dropped
  EXPECT_EQ(once->currentTime(), 0);
  once->update(82);  // a rest of exactly one period is kept
  EXPECT_EQ(once->currentTime(), 41);
  EXPECT_EQ(counter->updates, 5);
  once->update(1);
  EXPECT_EQ(counter->updates, 6);

  // fps 0: H's period is 0 and every tick advances; P's is infinite and none does.
  auto h0 = SwfUpdateManager::createSwfUpdateManager(0);
  auto p0 = SwfUpdateManager::createSwfUpdateManager(0, true);
  auto hc = std::make_shared<Counter>(), pc = std::make_shared<Counter>();
  h0->addSwfAnimation(hc);
  p0->addSwfAnimation(pc);
  for (int i = 0; i < 3; ++i) {
    h0->update(5);
    p0->update(5000);
  }
  EXPECT_EQ(hc->updates, 3);
  EXPECT_EQ(pc->updates, 0);
  EXPECT_NEAR(SwfUpdateManager::createSwfUpdateManager(24, true)->fpsTime(), 41.6667, 1e-4);
}

// 1,000 random frames, as a python loop of the clock rule gives them (data/make_swf_clock.py).
TEST(SwfClock, FollowsThePythonClockForRandomFrames) {
  std::ifstream in(std::string(TREVIK_FAMB_TEST_DATA) + "/swf_clock.tsv");
  std::string line;
  std::getline(in, line);
  auto h = SwfUpdateManager::createSwfUpdateManager(24);
  auto p = SwfUpdateManager::createSwfUpdateManager(24, true);
  auto hc = std::make_shared<Counter>(), pc = std::make_shared<Counter>();
  h->addSwfAnimation(hc);
  p->addSwfAnimation(pc);
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    double hMs, pMs, hGathered, pGathered;
    int hAdvanced, pAdvanced;
    row >> hMs >> pMs >> hGathered >> hAdvanced >> pGathered >> pAdvanced;
    const int hBefore = hc->updates, pBefore = pc->updates;
    h->update(hMs);
    p->update(pMs);
    ASSERT_EQ(h->currentTime(), hGathered) << "row " << rows;
    ASSERT_EQ(hc->updates - hBefore, hAdvanced) << "row " << rows;
    ASSERT_NEAR(p->currentTime(), pGathered, 1e-9) << "row " << rows;
    ASSERT_EQ(pc->updates - pBefore, pAdvanced) << "row " << rows;
    ++rows;
  }
  EXPECT_EQ(rows, 1000);
}

TEST(SwfClock, QueuesApplyAtTheNextAdvanceAndClearQueueEmptiesAll) {
  auto m = SwfUpdateManager::createSwfUpdateManager(0);
  auto a = std::make_shared<Counter>();
  m->addSwfAnimation(a);
  m->addSwfAnimation(a);  // registered once
  m->update(1);
  EXPECT_EQ(m->animationCount(), 1u);
  m->removeSwfAnimation(a);
  m->addSwfAnimation(a);  // removed, then added again in the same advance
  m->update(1);
  EXPECT_EQ(m->animationCount(), 1u);
  EXPECT_EQ(a->updates, 2);
  m->update(1);
  SwfUpdateManager::clearQueue(*m);
  EXPECT_EQ(m->animationCount(), 0u);
  EXPECT_EQ(m->currentTime(), 0);
  {
    auto gone = std::make_shared<Counter>();
    m->addSwfAnimation(gone);
  }
  m->update(1);  // an animation that has gone is dropped
  EXPECT_EQ(m->animationCount(), 0u);
}

class SwfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    auto source = std::make_shared<engine::test::MemorySource>();
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   1,   0,   0,    0,    0,    128,  8, 6, 0, 0,  0,   0,   0,   0};
    source->files["race.png"] = std::string(reinterpret_cast<const char*>(png), sizeof(png));
    engine::Assets::SetSource(source);
    sheet = engine::Sprite::SheetFromDocument(nlohmann::json::parse(ReadFixture("race.spritesheet.json")));
    assets = std::make_shared<SwfAssetManager>();
    assets->addSpriteSheet("race", sheet);
    swf = Swf::Create(Value::parse(ReadFixture("race_swf.json")), Value::parse(ReadFixture("race_json.json")), assets,
                      ticks);
  }
  void TearDown() override {
    swf.reset();
    engine::Assets::SetSource(nullptr);
  }
  // Advances every clip of the swf once.
  void Advance() { swf->swfUpdateManager()->update(41); }
  // The frame a clip of the fixture shows: its first coin's x / 10.
  static int Shown(SwfMovieClip& clip) {
    return static_cast<int>(clip.displayObjects().front().second.front()->x() / 10);
  }

  SwfTicks ticks{kH};
  engine::SpriteSheet sheet;
  std::shared_ptr<SwfAssetManager> assets;
  std::shared_ptr<Swf> swf;
  engine::test::LogCapture log;
};

TEST_F(SwfTest, ALoopingClipShowsItsRangeAndRaisesCompleteAtEachWrap) {
  auto clip = swf->createMovie("run");
  ASSERT_TRUE(clip);
  int completes = 0, steps = 0;
  clip->on("complete", Listener::Keyed(this, [&] { ++completes; }));
  clip->on("step", Listener::Keyed(this, [&] { ++steps; }));
  std::vector<int> shown{Shown(*clip)};
  std::vector<int> completed;
  for (int i = 0; i < 10; ++i) {
    Advance();
    shown.push_back(Shown(*clip));
    completed.push_back(completes);
  }
  EXPECT_THAT(shown, ElementsAre(0, 0, 1, 2, 3, 0, 0, 1, 2, 3, 0));
  EXPECT_THAT(completed, ElementsAre(0, 0, 0, 0, 1, 1, 1, 1, 1, 2));
  EXPECT_EQ(steps, 2);  // frame 1's event; frameEvents is shorter than the frames

  // The star that frame 1 shows is hidden again after it, at the end of the child list.
  auto star = clip->displayObjects()[1].second.front();
  clip->setCurrentFrame(1);
  EXPECT_TRUE(star->visible());
  EXPECT_EQ(clip->GetChildIndex(star.get()), 1);
  EXPECT_EQ(star->blendMode(), ui::BlendMode::Add);
  clip->setCurrentFrame(2);
  EXPECT_FALSE(star->visible());
  EXPECT_EQ(clip->numChildren(), 2);  // objects are never removed, only hidden
  EXPECT_EQ(steps, 3);                // raised by setCurrentFrame
}

TEST_F(SwfTest, ANonLoopingClipStopsOnItsLastFrameAndAOneFrameRangeStopsEvenLooping) {
  auto clip = swf->createMovie("once");
  int completes = 0;
  clip->on("complete", Listener::Keyed(this, [&] { ++completes; }));
  for (int i = 0; i < 4; ++i) Advance();  // 0, 1, 2, 3
  EXPECT_EQ(Shown(*clip), 3);
  EXPECT_TRUE(clip->isPlay());
  for (int i = 0; i < 3; ++i) Advance();
  EXPECT_FALSE(clip->isPlay());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Shown(*clip), 3);

  auto one = swf->createMovie("run");
  ASSERT_TRUE(one->loop);
  one->gotoAndPlay("one");  // frames 2..2
  int oneCompletes = 0;
  one->on("complete", Listener::Keyed(this, [&] { ++oneCompletes; }));
  for (int i = 0; i < 5; ++i) Advance();
  EXPECT_FALSE(one->isPlay());
  EXPECT_EQ(oneCompletes, 1);
  EXPECT_EQ(Shown(*one), 2);
}

TEST_F(SwfTest, JumpsIntoLabelsClampTheFrameAndKeepOrSetTheLabel) {
  struct Case {
    int frame;
    int start;
  } cases[] = {{25, 20}, {5, 10}, {15, 15}};
  for (const auto& c : cases) {
    auto clip = swf->createMovie("long");
    clip->gotoAndPlayWithLable("mid", c.frame);
    EXPECT_EQ(clip->getCurrentFrame(), c.start) << c.frame;
    EXPECT_EQ(clip->currentLabel(), "mid");
    EXPECT_EQ(Shown(*clip), c.start);
  }
  auto clip = swf->createMovie("long");
  clip->gotoAndPlayWithLable("mid", 15);
  std::vector<int> shown;
  for (int i = 0; i < 9; ++i) {
    Advance();
    shown.push_back(Shown(*clip));
  }
  EXPECT_THAT(shown, ElementsAre(15, 16, 17, 18, 19, 20, 15, 15, 16));  // loops 15..20

  clip->gotoAndStop("start");
  EXPECT_EQ(clip->currentLabel(), "start");
  EXPECT_FALSE(clip->isPlay());
  clip->gotoAndStop(7);
  EXPECT_EQ(clip->currentLabel(), "start");
  EXPECT_EQ(clip->getCurrentFrame(), 7);
  EXPECT_EQ(clip->endFrame(), 29);
  EXPECT_THAT(clip->labels(), ElementsAre("mid", "start"));
  EXPECT_TRUE(clip->hasLabel("mid"));

  // A label the clip lacks does nothing and is logged.
  clip->gotoAndPlayWithLable("nowhere", 3);
  clip->gotoAndStop("nowhere");
  EXPECT_EQ(clip->getCurrentFrame(), 7);
  EXPECT_EQ(log.CountContaining("no label nowhere"), 2u);
}

TEST_F(SwfTest, PlayStartsOnlyTheMcPoolsAndAFrozenClipStaysRegisteredOnce) {
  auto outer = swf->createMovie("outer");
  auto* inner = outer->getMovie("inner");
  auto* spin = outer->getMovie("spin");
  ASSERT_TRUE(inner && spin);
  outer->stop();  // stops the "mc" pools only
  EXPECT_FALSE(inner->isPlay());
  EXPECT_TRUE(spin->isPlay());
  spin->stop();
  outer->play();
  EXPECT_TRUE(inner->isPlay());
  EXPECT_FALSE(spin->isPlay());

  auto clip = swf->createMovie("run");
  Advance();
  const auto* manager = swf->swfUpdateManager().get();
  ASSERT_TRUE(manager->holds(clip.get()));
  clip->play();
  clip->stop();  // played and stopped between two advances: registered, frozen
  Advance();
  EXPECT_TRUE(manager->holds(clip.get()));
  const int frozen = clip->getCurrentFrame();
  Advance();
  EXPECT_EQ(clip->getCurrentFrame(), frozen);
  const std::size_t count = manager->animationCount();
  clip->play();
  Advance();
  EXPECT_EQ(manager->animationCount(), count);
  EXPECT_NE(clip->getCurrentFrame(), frozen);
}

TEST_F(SwfTest, ADisposedClipIsNeverAdvancedAgain) {
  auto clip = swf->createMovie("run");
  Advance();
  clip->Dispose();
  Advance();
  EXPECT_FALSE(swf->swfUpdateManager()->holds(clip.get()));
  EXPECT_TRUE(clip->displayObjects().empty());
  clip->update();  // a late call does nothing
  clip->setCurrentFrame(2);
  clip->gotoAndPlay(1);
}

// A frame shown again sets its objects again, whatever was changed on them in between; a
// handler that disposes the clip while a frame is being shown ends the showing.
TEST_F(SwfTest, AFrameShownAgainResetsItsObjectsAndADisposeWhileShowingStopsIt) {
  auto clip = swf->createMovie("skewed");
  auto* coin = clip->displayObjects()[0].second[0].get();
  const glm::vec3 position = coin->position();
  const auto transform = coin->transform();
  ASSERT_TRUE(transform);
  coin->SetPosition(99, 98, 0);
  coin->SetSkew(0, 0);
  coin->SetName("moved");
  coin->SetAlpha(0.1f);
  clip->setCurrentFrame(1);
  clip->setCurrentFrame(0);
  EXPECT_EQ(coin->position(), position);
  ASSERT_TRUE(coin->transform());
  EXPECT_EQ(coin->transform()->a, transform->a);
  EXPECT_EQ(coin->transform()->d, transform->d);
  EXPECT_EQ(coin->name(), "c");
  EXPECT_FLOAT_EQ(coin->alpha(), 0.8f);

  clip->setCurrentFrame(1);
  coin->onPositionChanged().Add([&] { clip->Dispose(); });
  clip->setCurrentFrame(0);  // the coin moves first; the panel's record follows
  EXPECT_TRUE(clip->isDisposed());
  EXPECT_TRUE(clip->displayObjects().empty());
  clip->setCurrentFrame(1);
}

TEST_F(SwfTest, CreateMovieBuildsEveryCountedObjectAndImagesShareTheirSpritesTexture) {
  auto a = swf->createMovie("run");
  auto b = swf->createMovie("run");
  ASSERT_EQ(a->displayObjects().size(), 2u);
  EXPECT_EQ(a->displayObjects()[0].first, "coin");
  EXPECT_EQ(a->displayObjects()[0].second.size(), 3u);  // all three, though a frame shows one
  EXPECT_EQ(a->displayObjects()[1].second.size(), 1u);
  EXPECT_NE(a->displayObjects()[0].second[0], b->displayObjects()[0].second[0]);
  auto* first = a->displayObjects()[0].second[0]->As<ui::Image>();
  auto* other = b->displayObjects()[0].second[2]->As<ui::Image>();
  EXPECT_EQ(first->texture(), other->texture());
  a->gotoAndStop(3);
  EXPECT_EQ(Shown(*b), 0);  // independent

  // The coin's texture: its sheet region, drawn from the sprite's pivot; 180 x 90 natural
  // size, [100, 50] registration less (10, 5) offset gives the centre.
  auto coin = swf->createImage("coin");
  EXPECT_EQ(coin->size(), glm::vec2(180, 90));
  EXPECT_FLOAT_EQ(coin->pivotX(), 0.5f);
  EXPECT_FLOAT_EQ(coin->pivotY(), 0.5f);
  EXPECT_EQ(coin->texture()->region, glm::vec4(0, 0, 180, 90));
  EXPECT_EQ(coin->texture()->offset, glm::vec2(90, 45));
  EXPECT_EQ(coin->texture()->atlas->width, 256);
  EXPECT_EQ(swf->getMovieData().size(), 11u);
}

TEST_F(SwfTest, SkewedRecordsSetTheCombinedTransformAndKeepTheScale) {
  auto clip = swf->createMovie("skewed");
  auto* coin = clip->displayObjects()[0].second[0].get();
  auto* panel = clip->displayObjects()[1].second[0].get();
  // python3 math: 2 * cos(-60), 2 * sin(-60), -0.5 * sin(45), 0.5 * cos(45).
  ASSERT_TRUE(coin->transform());
  EXPECT_NEAR(coin->transform()->a, 1.0000000000000002, 1e-6);
  EXPECT_NEAR(coin->transform()->b, -1.7320508075688772, 1e-6);
  EXPECT_NEAR(coin->transform()->c, -0.35355339059327373, 1e-6);
  EXPECT_NEAR(coin->transform()->d, 0.3535533905932738, 1e-6);
  EXPECT_EQ(coin->scaleX(), 1);  // left as it was
  EXPECT_FLOAT_EQ(coin->alpha(), 0.8f);
  EXPECT_EQ(coin->name(), "c");
  EXPECT_EQ(coin->blendMode(), ui::BlendMode::Add);
  EXPECT_EQ(panel->size(), glm::vec2(100, 50));  // an "s9" record sizes it
  EXPECT_EQ(panel->scaleX(), 1);
  EXPECT_EQ(panel->position(), glm::vec3(3, 4, 0));

  clip->setCurrentFrame(1);  // 6.2831855 counts as no skew: plain scale
  EXPECT_FALSE(coin->transform());
  EXPECT_EQ(coin->scaleX(), 3);
  EXPECT_EQ(coin->blendMode(), ui::BlendMode::Normal);
  clip->setCurrentFrame(2);  // python3 math: 1.5 * cos(90) ~ 0, 1.5 * sin(90), -0, 1
  ASSERT_TRUE(coin->transform());
  EXPECT_NEAR(coin->transform()->a, 0, 1e-6);
  EXPECT_NEAR(coin->transform()->b, 1.5, 1e-6);
  EXPECT_NEAR(coin->transform()->d, 1.0, 1e-6);
  EXPECT_EQ(coin->scaleX(), 3);                          // kept from the earlier frame
  EXPECT_EQ(coin->blendMode(), ui::BlendMode::Normal);  // "multiply" changes nothing
}

TEST_F(SwfTest, CreateSpriteSetsItsChildrenFromTheirRecords) {
  auto hud = swf->createSprite("hud");
  ASSERT_TRUE(hud);
  auto* icon = hud->getImage("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->position(), glm::vec3(5, 6, 0));
  EXPECT_EQ(icon->scaleX(), 2);
  EXPECT_EQ(icon->scaleY(), 3);
  EXPECT_FLOAT_EQ(icon->alpha(), 0.5f);
  EXPECT_EQ(icon->blendMode(), ui::BlendMode::Add);  // the "img" child's record, position 11
  auto* frame = hud->getImage("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->size(), glm::vec2(120, 40));
  EXPECT_EQ(frame->scaleX(), 1);
  EXPECT_EQ(frame->scale9Grid(), glm::vec4(10, 10, 40, 10));
  auto* title = hud->getTextField("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Hello");
  EXPECT_EQ(title->blendMode(), ui::BlendMode::Add);
  EXPECT_EQ(title->size(), glm::vec2(80, 20));
  auto* runner = hud->getMovie("runner");
  ASSERT_TRUE(runner);
  EXPECT_EQ(runner->skewX(), 10);
  EXPECT_EQ(runner->skewY(), 20);
  auto* line = hud->getImage("line");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->size(), glm::vec2(30, 6));
  EXPECT_EQ(line->blendMode(), ui::BlendMode::Add);
  EXPECT_THROW(hud->getMovie("icon"), ui::InvalidCastError);
  EXPECT_EQ(hud->getImage("none"), nullptr);
  EXPECT_EQ(hud->getChildByName("runner"), runner);
}

TEST_F(SwfTest, UnknownTypesFailTheCreationAndMissingSymbolsGiveNone) {
  EXPECT_THROW(swf->createMovie("withButton"), std::invalid_argument);
  EXPECT_THROW(swf->createMovie("withParticle"), std::invalid_argument);
  EXPECT_THROW(swf->createSprite("withButton"), std::invalid_argument);
  EXPECT_EQ(swf->createMovie("nothing"), nullptr);
  EXPECT_EQ(swf->createImage("nothing"), nullptr);
  EXPECT_EQ(swf->createSprite("nothing"), nullptr);
  EXPECT_EQ(swf->createS9Image("nothing"), nullptr);
  EXPECT_EQ(swf->createShapeImage("nothing"), nullptr);

  // A sprite the sheet lacks: logged, an image without texture.
  auto ghost = swf->createImage("ghost");
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->texture(), nullptr);
  EXPECT_TRUE(log.Contains("empty bitmap name : ghost"));

  // Blend names other than "normal" and "add" leave the object as it is.
  ui::Image image;
  image.SetBlendMode(ui::BlendMode::Add);
  for (const char* name : {"multiply", "screen", "", "Normal"}) {
    SwfBlendMode::setBlendMode(image, name);
    EXPECT_EQ(image.blendMode(), ui::BlendMode::Add) << name;
  }
  SwfBlendMode::setBlendMode(image, "normal");
  EXPECT_EQ(image.blendMode(), ui::BlendMode::Normal);
}

TEST_F(SwfTest, RaggedDataIsSkippedNeverReadPast) {
  auto ragged = swf->createMovie("ragged");  // short records, an unknown symbol, an index past its pool
  ASSERT_TRUE(ragged);
  auto* coin = ragged->displayObjects()[0].second[0].get();
  EXPECT_EQ(coin->position(), glm::vec3(4, 0, 0));  // the last record that placed it
  EXPECT_FLOAT_EQ(coin->alpha(), 0);                 // short records read as zeros
  ragged->setCurrentFrame(1);         // not a frame
  ragged->setCurrentFrame(7);
  ragged->gotoAndPlayWithLable("bad", 2);  // a label without frames reads as 0..0
  Advance();
  Advance();
  auto bare = swf->createMovie("bare");  // no sections at all
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->totalFrames(), 0);
  Advance();
  Advance();
  auto empty = Swf::Create(Value::array(), Value(), assets, ticks);
  EXPECT_EQ(empty->createMovie("run"), nullptr);
  EXPECT_TRUE(empty->getMovieData().is_null());
}

// Movie clips and sprites that name each other: one creation makes a bounded number of
// display objects through every symbol it names and nests a bounded depth; past them it is
// logged and not made, and the swf goes on making the others.
TEST_F(SwfTest, ACreationMakesABoundedNumberOfObjects) {
  Value data = Value::parse(R"({ "mc": {
      "huge": { "objCount": { "leaf": ["mc", 1e12] } },
      "pastInt": { "objCount": { "leaf": ["mc", 1e300] } },
      "self": { "objCount": { "self": ["mc", 1] } },
      "pair": { "objCount": { "leaf": ["mc", 2] } },
      "leaf": { } },
    "spr": { "loop": [ ["loop", "spr"] ] } })");
  // Forty clips, each pooling two of the next: 2^40 objects.
  for (int i = 0; i < 40; ++i) {
    data["mc"]["d" + std::to_string(i)] = Value::parse(R"({ "objCount": { "d)" + std::to_string(i + 1) + R"(": ["mc", 2] } })");
  }
  auto named = Swf::Create(std::move(data), Value(), assets, ticks);
  for (const char* movie : {"huge", "pastInt", "self", "d0"}) {
    SCOPED_TRACE(movie);
    EXPECT_EQ(named->createMovie(movie), nullptr);
    EXPECT_TRUE(log.Contains(std::string("swf: ") + movie + " ")) << movie;
  }
  EXPECT_EQ(named->createSprite("loop"), nullptr);
  EXPECT_TRUE(log.Contains("swf: loop nests its symbols deeper than " + std::to_string(Swf::kMaxNesting)));
  auto pair = named->createMovie("pair");
  ASSERT_TRUE(pair);
  ASSERT_EQ(pair->displayObjects().size(), 1u);
  EXPECT_EQ(pair->displayObjects()[0].second.size(), 2u);
  EXPECT_TRUE(named->createMovie("d38"));  // two of one that is empty
}

// Each display object of a creation counts once against the budget, whether a record, a pool
// or the creation itself makes it: a nested sprite or clip is not counted again when it is made.
TEST_F(SwfTest, TheBudgetCountsEachObjectOnce) {
  const int budget = Swf::kMaxObjectsPerCreation;
  auto pool = [](const char* symbol, const char* type, int n) {
    return Value::parse(std::string(R"({ "objCount": { ")") + symbol + R"(": [")" + type + R"(", )" +
                        std::to_string(n) + "] } }");
  };
  Value data = Value::parse(R"({ "mc": { "leaf": { } }, "spr": { "empty": [ ], "holder": [ ["leaf", "mc"] ] } })");
  data["mc"]["sprites1501"] = pool("empty", "spr", 1500);      // itself and 1,500 sprites
  data["mc"]["clips1501"] = pool("leaf", "mc", 1500);          // itself and 1,500 clips
  data["mc"]["nested1501"] = pool("holder", "spr", 750);       // itself, 750 sprites, a clip in each
  data["mc"]["full"] = pool("empty", "spr", budget - 1);       // the whole budget
  data["mc"]["past"] = pool("empty", "spr", budget);           // one past it
  data["mc"]["nestedPast"] = pool("holder", "spr", budget / 2);  // 1 + 1,000 + 1,000
  auto named = Swf::Create(std::move(data), Value(), assets, ticks);

  struct Case {
    const char* movie;
    std::size_t pooled;  // 0: refused
  };
  for (const Case& c : {Case{"sprites1501", 1500}, Case{"clips1501", 1500}, Case{"nested1501", 750},
                        Case{"full", static_cast<std::size_t>(budget - 1)}, Case{"past", 0}, Case{"nestedPast", 0}}) {
    SCOPED_TRACE(c.movie);
    const std::string refusal = std::string("swf: ") + c.movie + " makes more than " + std::to_string(budget);
    auto clip = named->createMovie(c.movie);
    if (c.pooled == 0) {
      EXPECT_EQ(clip, nullptr);
      EXPECT_TRUE(log.Contains(refusal));
      continue;
    }
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->displayObjects().size(), 1u);
    const auto& made = clip->displayObjects()[0].second;
    EXPECT_EQ(made.size(), c.pooled);
    EXPECT_EQ(std::count(made.begin(), made.end(), nullptr), 0) << "every pooled object is made";
    EXPECT_FALSE(log.Contains(refusal));
  }
  // A sprite whose records make the objects counts them the same way.
  Value records = Value::array();
  for (int i = 0; i < 1500; ++i) records.push_back(Value::parse(R"(["leaf", "mc"])"));
  Value sprites = Value::parse(R"({ "mc": { "leaf": { } } })");
  sprites["spr"]["row"] = records;
  auto second = Swf::Create(std::move(sprites), Value(), assets, ticks);
  auto row = second->createSprite("row");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->numChildren(), 1500);
}

TEST_F(SwfTest, TheSwfRegistersItsClockWithTheTicks) {
  auto clip = swf->createMovie("run");
  EXPECT_EQ(ticks.func_list.size(), 1u);
  ticks.tick(0.041);
  ticks.tick(0.041);
  EXPECT_EQ(Shown(*clip), 1);
  swf->removeUpdateEventListener();
  EXPECT_TRUE(ticks.func_list.empty());
  swf->addUpdateEventListener();
  swf->clearUpdateQueue();
  ticks.tick(0.041);
  EXPECT_EQ(Shown(*clip), 1);  // no longer registered
}

struct Tally {
  std::vector<double> got;
  void OnTick(double ms) { got.push_back(ms); }
};

TEST(SwfTicker, HRunsARepeatedCallbackTwiceAndRoundsUpWhilePKeepsOneAndTheFraction) {
  SwfTicks h(kH), p(kP);
  Tally th, tp;
  for (int i = 0; i < 2; ++i) {
    h.register_(TickCallback(&th, &Tally::OnTick));
    p.register_(TickCallback(&tp, &Tally::OnTick));
  }
  h.tick(0.0166);
  p.tick(0.0166);
  EXPECT_THAT(th.got, ElementsAre(17, 17));
  ASSERT_EQ(tp.got.size(), 1u);
  EXPECT_DOUBLE_EQ(tp.got[0], 0.0166 * 1000);
  h.unregister(TickCallback(&th, &Tally::OnTick));
  h.tick(0.01);
  EXPECT_EQ(th.got.size(), 3u);

  // A callback that registers another during a tick: the new one runs from the next tick.
  SwfTicks t(kH);
  Tally late;
  int calls = 0;
  t.register_(TickCallback::Keyed(&calls, [&](double) {
    if (++calls == 1) t.register_(TickCallback(&late, &Tally::OnTick));
  }));
  t.tick(0.01);
  EXPECT_TRUE(late.got.empty());
  t.tick(0.01);
  EXPECT_EQ(late.got.size(), 1u);
}

TEST(SwfTicker, TheSceneComponentTicksEachFrameAndPEmptiesItsListWhenDestroyed) {
  engine::test::ResetEngine();
  using H = starlingswf::Ticker;
  using P = qel::phoenix::starlingswf::Ticker;
  auto* go = engine::GameObject::Create("ticker");
  go->AddComponent<H>();
  go->AddComponent<P>();
  ASSERT_NE(H::getInstance(), nullptr);
  Tally th, tp;
  H::getInstance()->register_(TickCallback(&th, &Tally::OnTick));
  P::getInstance()->register_(TickCallback(&tp, &Tally::OnTick));
  engine::test::RunFrames(1, 0.125);
  EXPECT_THAT(th.got, ElementsAre(125));
  EXPECT_THAT(tp.got, ElementsAre(125));
  engine::World::DestroyImmediate(go);
  EXPECT_EQ(H::getInstance(), nullptr);
  EXPECT_EQ(H::ticks().func_list.size(), 1u);  // H's list is emptied by its game component
  EXPECT_TRUE(P::ticks().func_list.empty());
  H::ticks().clearAll();
  engine::World::DestroyAll();
}

}  // namespace
}  // namespace betting_b
