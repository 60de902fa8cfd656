// The clip player: plays its clip by name on the frame time, stops a clip that does not loop
// at its end, and its clip comes from a document.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"

using namespace engine;

namespace {

class ClipPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }
};

TEST_F(ClipPlayerTest, PlaysByNameUntilStoppedOrAtTheEnd) {
  GameObject* go = Instantiate(nlohmann::json::parse(R"({ "name": "Wait", "children": [
    { "name": "Spin", "components": [ { "type": "ClipPlayer", "fields": { "clip": { "name": "Spin", "length": 1, "loop": true } } } ] },
    { "name": "Once", "components": [ { "type": "ClipPlayer", "fields": { "clip": { "name": "Once", "length": 0.5 } } } ] } ] })"));
  auto* spin = go->transform().Find("Spin")->gameObject()->GetComponent<ClipPlayer>();
  auto* once = go->transform().Find("Once")->gameObject()->GetComponent<ClipPlayer>();
  ASSERT_TRUE(spin && spin->clip && once && once->clip);
  EXPECT_FALSE(spin->isPlaying());
  EXPECT_FALSE(spin->Play("Other"));
  EXPECT_FALSE(spin->isPlaying());
  EXPECT_TRUE(spin->Play("Spin"));
  EXPECT_TRUE(once->Play());
  test::RunFrames(12, 0.1);
  EXPECT_TRUE(spin->isPlaying());  // looping: 1.2 s into a 1 s clip
  EXPECT_NEAR(spin->time(), 0.2f, 1e-3);
  EXPECT_FALSE(once->isPlaying());  // ended after 0.5 s
  spin->Stop();
  EXPECT_FALSE(spin->isPlaying());
  EXPECT_EQ(spin->time(), 0.0f);

  // A copy reads the same clip.
  GameObject* copy = Instantiate(go, nullptr);
  auto* copied = copy->transform().Find("Spin")->gameObject()->GetComponent<ClipPlayer>();
  ASSERT_TRUE(copied && copied->clip);
  EXPECT_TRUE(copied->clip->loop());
  EXPECT_FALSE(GameObject::Create("Empty")->AddComponent<ClipPlayer>()->Play());  // no clip
}

}  // namespace
