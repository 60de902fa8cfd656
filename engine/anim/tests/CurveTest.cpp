// Key-framed curves: values at and between keys against the Hermite formula, the ends, and
// the JSON form that fields and clips hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Curve.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"

using namespace engine;
using nlohmann::json;

namespace {

// A component with a curve field, as scenes and templates set them.
class Lift : public Component {
 public:
  Curve byHeight;
};
// The log message checked in the last test is built from these two names: "Test.Lift.byHeight".
TREVIK_REGISTER_COMPONENT(Lift, "Test.Lift", .Field("byHeight", &Lift::byHeight));

// The cubic Hermite value between two keys, written out as the textbook has it.
double Hermite(const Keyframe& a, const Keyframe& b, double t) {
  // Tangents are slopes per unit of time while s runs from 0 to 1, so each tangent term is scaled
  // by dt.
  double dt = b.time - a.time;
  double s = (t - a.time) / dt;
  return (2 * s * s * s - 3 * s * s + 1) * a.value + (s * s * s - 2 * s * s + s) * dt * a.outTangent +
         (-2 * s * s * s + 3 * s * s) * b.value + (s * s * s - s * s) * dt * b.inTangent;
}

TEST(Curve, IsExactAtItsKeysAndFollowsTheHermiteSplineBetweenThem) {
  const std::vector<Keyframe> keys{{0, 1, 0, 2}, {0.5f, 3, -1, 4}, {2, -1, 0.5f, 0}};
  Curve curve(keys);
  // Compared without tolerance: a key's time must give back its stored value exactly.
  for (const Keyframe& k : keys) EXPECT_EQ(curve.Evaluate(k.time), k.value);
  for (double t = 0.05; t < 2; t += 0.05) {
    const Keyframe& a = t < 0.5 ? keys[0] : keys[1];
    const Keyframe& b = t < 0.5 ? keys[1] : keys[2];
    // Both sides get t rounded to float, so the tolerance covers only the evaluation and not a
    // difference in time.
    EXPECT_NEAR(curve.Evaluate(static_cast<float>(t)), Hermite(a, b, static_cast<float>(t)), 1e-5) << t;
  }
  // Slopes matter: the same keys with flat tangents give another value between them.
  Curve flat({{0, 1, 0, 0}, {0.5f, 3, 0, 0}, {2, -1, 0, 0}});
  EXPECT_NE(flat.Evaluate(0.25f), curve.Evaluate(0.25f));
  // At 0.25, s is 0.5: flat tangents give the midpoint of 1 and 3, which is 2, while slopes 2 and
  // -1 over dt 0.5 add 0.125 and 0.0625, making 2.1875.
  EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 2.0f);
}

TEST(Curve, HoldsItsEndValuesOutsideTheKeys) {
  // The steep end tangents would show any extrapolation: carried on at slope 10, time 0.999 would
  // give 4.99 instead of 5.
  Curve curve({{1, 5, 10, 10}, {3, 7, 10, 10}});
  EXPECT_EQ(curve.Evaluate(-100), 5);
  EXPECT_EQ(curve.Evaluate(0.999f), 5);
  EXPECT_EQ(curve.Evaluate(3.001f), 7);
  EXPECT_EQ(curve.Evaluate(1e9f), 7);

  EXPECT_EQ(Curve().Evaluate(0.5f), 0);
  EXPECT_EQ(Curve().Evaluate(-3), 0);
  // A single key has no segment to interpolate, so its value holds at every time and its tangents
  // play no part.
  Curve one({{2, 4.5f, 3, 3}});
  for (float t : {-1.0f, 2.0f, 10.0f}) EXPECT_EQ(one.Evaluate(t), 4.5f);
}

TEST(Curve, ReadsAndWritesItsJsonForm) {
  json doc = json::parse("[[0, 0, 0, 1.5], [1, 2, -0.5, 0]]");
  Curve curve = doc.get<Curve>();
  ASSERT_EQ(curve.keys().size(), 2u);
  EXPECT_EQ(curve.keys()[0], (Keyframe{0, 0, 0, 1.5f}));
  EXPECT_EQ(curve.keys()[1], (Keyframe{1, 2, -0.5f, 0}));
  EXPECT_EQ(json(curve).get<Curve>(), curve);
  EXPECT_TRUE(json::array().get<Curve>().empty());
}

TEST(Curve, RefusesKeysOutOfOrderOrOfAnotherShape) {
  struct Case {
    const char* document;
    const char* names;
  };
  // Keys count from 0 and times must strictly increase, so an equal time is refused too. 1e300
  // fits a double but not a float.
  const Case cases[] = {
      {"[[0, 0, 0, 0], [2, 1, 0, 0], [1, 3, 0, 0]]", "curve key 2 at time 1.0"},
      {"[[0, 0, 0, 0], [0, 1, 0, 0]]", "curve key 1 at time 0.0"},
      {"[[0, 0, 0, 0], [1, 1]]", "curve key 1 is not [t, v, inTangent, outTangent]"},
      {"[[0, 0, 0, \"x\"]]", "curve key 0 is not"},
      {"[[0, 1e300, 0, 0]]", "curve key 0 holds a number that is not finite"},
      {"{\"keys\": []}", "a curve is a list of keys"},
  };
  for (const Case& c : cases) {
    try {
      (void)json::parse(c.document).get<Curve>();
      // Reached only when the document was accepted; an exception of another type, such as
      // nlohmann's own, is not caught below and fails the test.
      ADD_FAILURE() << "accepted " << c.document;
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.names)) << c.document;
    }
  }
}

TEST(Curve, TemplateFieldsHoldCurvesAndRefuseBadOnesByName) {
  test::ResetEngine();
  test::LogCapture log;
  // The second Lift has its keys at 1 and then 0.5: its field is refused and stays empty, yet both
  // components are still made.
  GameObject* made = Instantiate(json::parse(R"({ "name": "Camera", "components": [
      { "type": "Test.Lift", "fields": { "byHeight": [[0.7, 0.1, 0, 0], [1.2, -0.2, 0, 0]] } },
      { "type": "Test.Lift", "fields": { "byHeight": [[1, 0, 0, 0], [0.5, 1, 0, 0]] } } ] })"));
  auto lifts = made->GetComponents<Lift>();
  ASSERT_EQ(lifts.size(), 2u);
  EXPECT_FLOAT_EQ(lifts[0]->byHeight.Evaluate(0.7f), 0.1f);
  EXPECT_FLOAT_EQ(lifts[0]->byHeight.Evaluate(2), -0.2f);
  EXPECT_TRUE(lifts[1]->byHeight.empty());
  EXPECT_TRUE(log.Contains("field Test.Lift.byHeight on 'Camera(Clone)'"));
  EXPECT_TRUE(log.Contains("curve key 1 at time 0.5"));

  // A live copy copies the curve.
  GameObject* copy = Instantiate(made);
  // GetComponent yields the first Lift, hence the comparison with lifts[0], the one that holds
  // keys.
  EXPECT_EQ(copy->GetComponent<Lift>()->byHeight, lifts[0]->byHeight);
  World::DestroyAll();
}

}  // namespace
