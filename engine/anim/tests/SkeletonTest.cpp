// Skeleton data documents and the skeleton view: loops and their complete events on the scaled
// frame time, a handler that plays on, time segments, bad names, views added and destroyed at
// run time, and views built from templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Skeleton.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The tests count on these lengths: walk ends at each whole second, die at half a second, and
// fly's 5 s leave room for the 2 to 4 s segment.
const char* const kHero = R"({ "name": "hero", "animations": [
  { "name": "walk", "duration": 1 }, { "name": "die", "duration": 0.5 }, { "name": "fly", "duration": 5 } ] })";

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    source = std::make_shared<test::MemorySource>();
    source->files["hero.skeleton"] = kHero;
    Assets::SetSource(source);
  }
  void TearDown() override {
    // The loop test changes the global scale, and a failed ASSERT can leave it before the scale is
    // set back, so that is done here too.
    Time::SetTimeScale(1);
    World::DestroyAll();
    Assets::SetSource(nullptr);
  }

  // A view on a new object with the hero's data, initialised, and its complete events.
  SkeletonView* MakeView(std::vector<std::string>* completes) {
    GameObject* go = Instantiate(nlohmann::json::parse(
        R"({ "name": "Hero", "components": [ { "type": "SkeletonView", "fields": { "skeletonData": { "asset": "hero.skeleton" } } } ] })"));
    auto* view = go->GetComponent<SkeletonView>();
    // The handle goes into the fixture because the subscription ends with it. The lambda keeps
    // just a pointer, so the caller's vector must outlive the frames run on this view.
    connections.push_back(view->Complete().Connect(
        [completes](SkeletonView&, const std::string& name) { completes->push_back(name); }));
    return view;
  }

  std::shared_ptr<test::MemorySource> source;
  std::vector<Connection> connections;
  test::LogCapture log;
};

TEST_F(SkeletonTest, DataDocumentsListTimedAnimationsAndBadOnesAreRefused) {
  auto data = SkeletonData::FromDocument(nlohmann::json::parse(kHero));
  ASSERT_EQ(data->animations().size(), 3u);
  EXPECT_EQ(data->name(), "hero");
  ASSERT_TRUE(data->FindAnimation("die"));
  EXPECT_FLOAT_EQ(data->FindAnimation("die")->length(), 0.5f);
  EXPECT_TRUE(data->FindAnimation("die")->bindings().empty());
  EXPECT_FALSE(data->FindAnimation("run"));
  EXPECT_TRUE(SkeletonData::FromDocument(nlohmann::json::parse(R"({ "animations": [] })"))->animations().empty());

  // Each entry must parse as JSON, because nlohmann's parse error is not a std::invalid_argument
  // and would fail the check below. Together they demand an object at the top, an array of
  // animations, a numeric duration above zero and a name that is present, not empty and not used
  // twice.
  const char* const bad[] = {
      R"([])",
      R"({ "animations": {} })",
      R"({ "animations": [ { "name": "walk", "duration": -1 } ] })",
      R"({ "animations": [ { "name": "walk", "duration": 0 } ] })",
      R"({ "animations": [ { "name": "walk", "duration": "1" } ] })",
      R"({ "animations": [ { "duration": 1 } ] })",
      R"({ "animations": [ { "name": "", "duration": 1 } ] })",
      R"({ "animations": [ { "name": "a", "duration": 1 }, { "name": "a", "duration": 2 } ] })",
  };
  for (const char* doc : bad) {
    EXPECT_THROW(SkeletonData::FromDocument(nlohmann::json::parse(doc)), std::invalid_argument) << doc;
  }
}

TEST_F(SkeletonTest, ALoopCompletesAtEveryEndOnScaledTimeAndAOnceAnimationHoldsItsEnd) {
  std::vector<std::string> completes;
  SkeletonView* view = MakeView(&completes);
  ASSERT_TRUE(view->HasAnimationState());
  ASSERT_TRUE(view->SetAnimation(0, "walk", true));
  // Walk ends at 1 s and 2 s, so two events come and the third loop stands at 0.5. Stopping
  // halfway between two ends keeps the rounding of summed 0.1 s steps from adding or losing one.
  test::RunFrames(25, 0.1);  // 2.5 s
  EXPECT_EQ(completes, (std::vector<std::string>{"walk", "walk"}));
  EXPECT_NEAR(view->time(), 0.5f, 1e-4);

  completes.clear();
  view->timeScale = 2;
  Time::SetTimeScale(0.5);  // 1 s of animation per second of frames
  // View scale 2 times global scale 0.5 keeps the step at 0.1 s. Time runs from 0.5 past the end
  // at 1 to about 0.5 again: one event.
  test::RunFrames(10, 0.1);
  EXPECT_EQ(completes.size(), 1u);
  EXPECT_TRUE(view->isPlaying());

  completes.clear();
  view->timeScale = 1;
  Time::SetTimeScale(1);
  ASSERT_TRUE(view->SetAnimation(0, "die", false));
  EXPECT_EQ(view->animationName(), "die");
  // These 2 s are four times the length of die, yet one event comes, since it was started without
  // loop.
  test::RunFrames(20, 0.1);
  EXPECT_EQ(completes, (std::vector<std::string>{"die"}));
  EXPECT_FALSE(view->isPlaying());
  EXPECT_FLOAT_EQ(view->time(), 0.5f);

  // A frame far longer than the loop completes it once per loop passed.
  completes.clear();
  ASSERT_TRUE(view->SetAnimation(0, "walk", true));
  // Walk starts at 0, so the 3 s frame stops right on the third end, and that end counts too.
  test::RunLongFrame(3.0);
  EXPECT_EQ(completes.size(), 3u);
}

TEST_F(SkeletonTest, HandlersMayPlayOnOrLeaveAndSubscriptionsOutliveInitialize) {
  std::vector<std::string> completes;
  SkeletonView* view = MakeView(&completes);
  // On the end of "die" the handler starts "walk": the step goes on with "walk" from its start.
  Connection chain = view->Complete().Connect([](SkeletonView& v, const std::string& name) {
    if (name == "die") v.SetAnimation(0, "walk", true);
  });
  view->SetAnimation(0, "die", false);
  // Die is over at 0.5 s of this 0.6 s frame. The 0.1 s left is not spent on walk, so its time is
  // still 0 below.
  test::RunLongFrame(0.6);
  EXPECT_EQ(completes, (std::vector<std::string>{"die"}));
  EXPECT_EQ(view->animationName(), "walk");
  EXPECT_FLOAT_EQ(view->time(), 0.0f);

  view->Initialize(true);  // a new state: nothing plays, the listeners stay
  EXPECT_TRUE(view->animationName().empty());
  EXPECT_FALSE(view->isPlaying());
  view->SetAnimation(0, "walk", false);
  // 1.1 s goes one frame beyond walk's end, so rounding cannot hide the event. The chain handler
  // hears it too but acts on die alone.
  test::RunFrames(11, 0.1);
  EXPECT_EQ(completes, (std::vector<std::string>{"die", "walk"}));

  connections.clear();  // unsubscribed
  chain.Disconnect();
  view->SetAnimation(0, "walk", true);
  test::RunFrames(30, 0.1);
  EXPECT_EQ(completes.size(), 2u);
}

TEST_F(SkeletonTest, ATimeSegmentRunsPartOfTheAnimation) {
  std::vector<std::string> completes;
  SkeletonView* view = MakeView(&completes);
  EXPECT_FALSE(view->SetTimeSegment(2, 4));  // nothing plays
  view->SetAnimation(0, "fly", true);
  ASSERT_TRUE(view->SetTimeSegment(2, 4));
  EXPECT_FLOAT_EQ(view->time(), 2.0f);
  test::RunFrames(10, 0.1);
  EXPECT_NEAR(view->time(), 3.0f, 1e-4);
  EXPECT_TRUE(completes.empty());
  // From about 3, these 1.5 s reach the segment's end at 4, which raises the event, then go on
  // from its start at 2 for the 0.5 s left.
  test::RunFrames(15, 0.1);
  EXPECT_EQ(completes.size(), 1u);
  EXPECT_NEAR(view->time(), 2.5f, 1e-4);
  EXPECT_FALSE(view->SetTimeSegment(3, 3));
  EXPECT_TRUE(view->SetTimeSegment(4, 9));  // limited to the animation's 5 s
  // With the end cut to 5 the segment lasts 1 s and these ten frames finish it; an end kept at 9
  // would bring no second event.
  test::RunFrames(10, 0.1);
  EXPECT_EQ(completes.size(), 2u);
}

TEST_F(SkeletonTest, UnknownNamesOtherTracksAndMissingDataPlayNothingAndWarnOnce) {
  std::vector<std::string> completes;
  SkeletonView* view = MakeView(&completes);
  view->SetAnimation(0, "walk", true);
  EXPECT_FALSE(view->SetAnimation(0, "run", true));
  EXPECT_FALSE(view->SetAnimation(0, "run", false));
  EXPECT_EQ(log.CountContaining("has no animation 'run'"), 1u);
  EXPECT_EQ(view->animationName(), "walk");  // what played goes on
  EXPECT_FALSE(view->SetAnimation(1, "walk", true));
  EXPECT_TRUE(log.Contains("only track 0 plays"));

  GameObject* bare = GameObject::Create("Bare");
  auto* empty = bare->AddComponent<SkeletonView>();
  EXPECT_FALSE(empty->HasAnimationState());
  EXPECT_FALSE(empty->SetAnimation(0, "walk", true));
  empty->skeletonData = SkeletonData::FromDocument(nlohmann::json::parse(R"({ "name": "none", "animations": [] })"));
  empty->Initialize(false);
  EXPECT_TRUE(empty->HasAnimationState());
  EXPECT_FALSE(empty->SetAnimation(0, "walk", true));
  EXPECT_EQ(log.CountContaining("has no animation 'walk'"), 1u);
  // The first view's walk is only at about 0.5 s after these frames, short of its end, so an event
  // here would have to come from a refused call.
  test::RunFrames(5, 0.1);
  EXPECT_TRUE(completes.empty());
}

TEST_F(SkeletonTest, ViewsAddedDestroyedAndCopiedAtRunTime) {
  std::vector<std::string> completes;
  SkeletonView* view = MakeView(&completes);
  view->SetAnimation(0, "walk", true);
  // A copy takes the data and starts initialised with no animation.
  GameObject* copy = Instantiate(view->gameObject());
  auto* twin = copy->GetComponent<SkeletonView>();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->skeletonData, view->skeletonData);
  EXPECT_TRUE(twin->HasAnimationState());
  EXPECT_TRUE(twin->animationName().empty());

  // A view added during the run steps from the next frame; one destroyed by a handler stops.
  std::vector<std::string> added;
  GameObject* other = GameObject::Create("Late");
  auto* late = other->AddComponent<SkeletonView>();
  late->skeletonData = view->skeletonData;
  late->Initialize(true);
  Connection c = late->Complete().Connect([&](SkeletonView& v, const std::string& name) {
    added.push_back(name);
    World::Destroy(v.gameObject());
  });
  // Left alive, this loop would end again every 0.5 s during the 20 frames, so the single entry in
  // added shows that the view stopped with its object.
  late->SetAnimation(0, "die", true);
  test::RunFrames(20, 0.1);
  EXPECT_EQ(added, (std::vector<std::string>{"die"}));
  EXPECT_EQ(completes.size(), 2u);

  view->SetEnabled(false);
  // Still enabled, the view would pass two more ends in these 2 s; the unchanged count shows that
  // it takes no steps.
  test::RunFrames(20, 0.1);
  EXPECT_EQ(completes.size(), 2u);
}

}  // namespace
