// The plain render components that documents make by type name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Builds live objects from a JSON document through Instantiate and checks that field values reach
// the components, that components without fields keep their defaults, and that instantiating a
// live object copies its current state. The fixture resets the engine before a test and destroys
// the world's objects after it, so raw pointers obtained in a test are good only within it.
class RenderComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }
};

TEST_F(RenderComponentsTest, DocumentsMakeSpriteRenderersAndCanvasGroupsWithTheirFields) {
  GameObject* go = Instantiate(nlohmann::json::parse(R"({
    "name": "Badge",
    "components": [ { "type": "SpriteRenderer", "fields": { "color": [1, 0.5, 0.25, 0.75] } },
                    { "type": "CanvasGroup", "fields": { "alpha": 0.4 } } ],
    "children": [ { "name": "Plain", "components": [ { "type": "SpriteRenderer" }, { "type": "CanvasGroup" } ] } ]
  })"));
  ASSERT_NE(go, nullptr);
  ASSERT_NE(go->GetComponent<SpriteRenderer>(), nullptr);
  ASSERT_NE(go->GetComponent<CanvasGroup>(), nullptr);
  // 1, 0.5, 0.25 and 0.75 are exact in binary, so exact equality works here; 0.4 is not, so alpha
  // is compared with a float tolerance.
  EXPECT_EQ(go->GetComponent<SpriteRenderer>()->color, glm::vec4(1, 0.5f, 0.25f, 0.75f));
  EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha, 0.4f);
  // Without fields: white and opaque.
  GameObject* plain = go->transform().Find("Plain")->gameObject();
  EXPECT_EQ(plain->GetComponent<SpriteRenderer>()->color, glm::vec4(1));
  EXPECT_FLOAT_EQ(plain->GetComponent<CanvasGroup>()->alpha, 1);
  // A copy of a live object carries the values it has now.
  go->GetComponent<CanvasGroup>()->alpha = 0;
  GameObject* copy = Instantiate(go);
  EXPECT_FLOAT_EQ(copy->GetComponent<CanvasGroup>()->alpha, 0);
  EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->color, glm::vec4(1, 0.5f, 0.25f, 0.75f));
}

}  // namespace
