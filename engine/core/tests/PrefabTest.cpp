/*
 * Checks that Instantiate turns a JSON document, or a live object, into a tree of objects whose
 * components are filled in before their Awake runs. Two small components, registered under type
 * names, serve as subjects and record what Awake saw, so a test can judge the order afterwards.
 * Bad input is handled in two ways: a malformed document throws, while an unknown component type
 * or a bad component field is logged and the rest is still built. The fixture resets the engine
 * before a test and destroys the world after it.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"

using namespace engine;
using nlohmann::json;

namespace {

class Spinner : public Component {
 public:
  float speed = 1;
  std::string label;
  glm::vec3 axis{0, 1, 0};
  // What Awake saw: fields and the whole tree are in place before any component wakes.
  float speedAtAwake = -1;
  bool childPresentAtAwake = false;
  // Copies the state at wake time, because reading speed later could not tell whether it was set
  // before or after Awake.
  void Awake() override {
    speedAtAwake = speed;
    childPresentAtAwake = gameObject()->transform().childCount() > 0;
  }
};

// The two values recorded by Awake are not registered, so a document has no field name to set them
// by.
TREVIK_REGISTER_COMPONENT(Spinner, "Test.Spinner",
                          .Field("speed", &Spinner::speed)
                          .Field("label", &Spinner::label)
                          .Field("axis", &Spinner::axis));

// A derived component registers its base's members as its own fields.
class GearedSpinner : public Spinner {
 public:
  int gears = 0;
};

// &GearedSpinner::speed has the type float Spinner::*, as the member is declared in the base, so
// registration has to accept a pointer to a base's member. label and axis are not listed and so
// are not fields of this type.
TREVIK_REGISTER_COMPONENT(GearedSpinner, "Test.GearedSpinner",
                          .Field("speed", &GearedSpinner::speed)
                          .Field("gears", &GearedSpinner::gears));

class PrefabTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }
  test::LogCapture log;
};

const char* kTemplate = R"({
  "name": "Wheel", "layer": 5, "tag": "Player", "position": [1, 2, 3], "euler": [0, 90, 0],
  "components": [ { "type": "Test.Spinner", "fields": { "speed": 4.5, "label": "big", "axis": [1, 0, 0] } } ],
  "children": [
    { "name": "Hub", "active": false, "components": [ { "type": "Test.Spinner", "enabled": false } ] },
    { "name": "Rim", "components": [ { "type": "No.Such.Type" } ] }
  ]
})";

TEST_F(PrefabTest, ADocumentIsBuiltByTypeNamesWithItsFieldsBeforeAnythingWakes) {
  GameObject* go = Instantiate(json::parse(kTemplate));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "Wheel(Clone)");
  EXPECT_EQ(go->layer, 5);
  EXPECT_EQ(go->tag, "Player");
  EXPECT_NEAR(go->transform().eulerAngles().y, 90, 1e-3);
  auto* s = go->GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 4.5f);
  EXPECT_EQ(s->label, "big");
  EXPECT_EQ(s->axis, glm::vec3(1, 0, 0));
  // 4.5 comes from the document; the default would give 1, and -1 would remain if Awake had not
  // run.
  EXPECT_FLOAT_EQ(s->speedAtAwake, 4.5f);
  EXPECT_TRUE(s->childPresentAtAwake);

  GameObject* hub = go->transform().Find("Hub")->gameObject();
  EXPECT_FALSE(hub->activeSelf());
  EXPECT_FALSE(hub->GetComponent<Spinner>()->awoken());
  EXPECT_FALSE(hub->GetComponent<Spinner>()->enabled());
  EXPECT_TRUE(log.Contains("No.Such.Type"));  // skipped, logged
  EXPECT_TRUE(go->transform().Find("Rim")->gameObject()->components().empty());
}

TEST_F(PrefabTest, ALiveObjectCopiesWithItsRegisteredFields) {
  GameObject* go = Instantiate(json::parse(kTemplate));
  // Differs from the template's 4.5, so the copy must take its value from the live object.
  go->GetComponent<Spinner>()->speed = 9;
  auto* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({100, 0, 0});
  GameObject* copy = Instantiate(go, parent, true);
  EXPECT_EQ(copy->name(), "Wheel(Clone)(Clone)");
  EXPECT_FLOAT_EQ(copy->GetComponent<Spinner>()->speed, 9);
  EXPECT_NEAR(copy->transform().position().x, 1, 1e-4);  // world placement kept
  EXPECT_EQ(copy->transform().childCount(), 2u);
  // With false the local x of 1 is kept under the parent at 100, giving world x 101. With true,
  // above, world x stayed 1, which is -99 relative to that parent.
  GameObject* local = Instantiate(go, parent, false);
  EXPECT_NEAR(local->transform().position().x, 101, 1e-4);
}

TEST_F(PrefabTest, ADerivedComponentsFieldsMayBeMembersOfItsBase) {
  GameObject* go = Instantiate(json::parse(
      R"({ "name": "G", "components": [ { "type": "Test.GearedSpinner", "fields": { "speed": 2.5, "gears": 3 } } ] })"));
  auto* g = go->GetComponent<GearedSpinner>();
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->speed, 2.5f);
  EXPECT_EQ(g->gears, 3);
  g->speed = 7;
  EXPECT_FLOAT_EQ(Instantiate(go, nullptr, true)->GetComponent<GearedSpinner>()->speed, 7);
}

TEST_F(PrefabTest, BadDocumentsAreClearErrors) {
  EXPECT_THROW(Instantiate(json::parse("[1,2]")), std::invalid_argument);
  auto bad = json::parse(R"({"name":"X","components":[{"type":"Test.Spinner","fields":{"speed":"fast","nope":1}}]})");
  GameObject* go = Instantiate(bad);
  ASSERT_NE(go, nullptr);
  EXPECT_FLOAT_EQ(go->GetComponent<Spinner>()->speed, 1);  // default kept
  EXPECT_TRUE(log.Contains("speed"));
  EXPECT_TRUE(log.Contains("nope"));
}

// Each step of depth adds two JSON levels, an object and its children array, and the leaf adds one
// more. Depth 2 therefore nests 2 * 2 + 1 = 5 levels.
std::string ChildrenNested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name":"n","children":[)";
  text += R"({"name":"leaf"})";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST_F(PrefabTest, DocumentsFromOutsideAreBoundedInDepthAndTheirNumbersMustFit) {
  // The deepest tree of children the parser lets through builds; a deeper one never reaches
  // the builder.
  const int deepest = (kMaxJsonDepth - 1) / 2;
  // With the limit of 512, deepest is 511 / 2 = 255, which nests 511 levels; 256 would need 513.
  auto tall = ParseJson(ChildrenNested(deepest));
  ASSERT_TRUE(tall);
  GameObject* go = Instantiate(*tall);
  ASSERT_NE(go, nullptr);
  EXPECT_NE(GameObject::Find("leaf"), nullptr);
  // This tree must go now, or its leaf would be found by the later check that the refused template
  // left none behind.
  World::DestroyImmediate(go);
  std::string why;
  EXPECT_FALSE(ParseJson(ChildrenNested(20000), &why));
  EXPECT_EQ(why, "nested deeper than 512 levels");
  // A template built in code, past the parser, is held to the same limit.
  json built = {{"name", "leaf"}};
  for (int i = 0; i < 20000; ++i) {
    json children = json::array();
    children.push_back(std::move(built));
    built = json{{"name", "n"}};
    built["children"] = std::move(children);
  }
  try {
    Instantiate(built);
    ADD_FAILURE() << "built";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "object document: nested deeper than 512 levels");
  }
  EXPECT_EQ(GameObject::Find("leaf"), nullptr);

  // Numbers that do not fit are refused, never converted.
  EXPECT_THROW(Instantiate(json::parse(R"({"name":"L","layer":1e300})")), std::invalid_argument);
  EXPECT_EQ(GameObject::Find("L(Clone)"), nullptr);
  // Unlike the object's own layer, a component field that does not fit does not throw: gears keeps
  // its default 0, and speed is still set.
  GameObject* geared = Instantiate(json::parse(
      R"({"name":"G","components":[{"type":"Test.GearedSpinner","fields":{"gears":1e300,"speed":2}}]})"));
  ASSERT_NE(geared, nullptr);
  EXPECT_EQ(geared->GetComponent<GearedSpinner>()->gears, 0);
  EXPECT_FLOAT_EQ(geared->GetComponent<GearedSpinner>()->speed, 2);
  EXPECT_TRUE(log.Contains("field Test.GearedSpinner.gears"));
}

}  // namespace
