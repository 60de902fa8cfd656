// Turning transforms, against explicit matrices.
#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"

using namespace engine;

namespace {

// Both objects are shifted, turned and scaled, so a factor multiplied on the wrong side shows up
// as a different matrix.
class TransformTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    parent = GameObject::Create("Parent");
    parent->transform().SetLocalPosition({1, -2, 3});
    parent->transform().SetLocalRotation(QuaternionFromEuler({20, -35, 10}));
    // Under a uniform parent scale, a world-space turn of the child still fits in its own
    // rotation; an uneven one would add shear, which position, rotation and scale cannot hold.
    parent->transform().SetLocalScale(glm::vec3(1.5f));
    child = GameObject::Create("Child", parent);
    child->transform().SetLocalPosition({0.5f, 2, -1});
    child->transform().SetLocalRotation(QuaternionFromEuler({-60, 15, 80}));
    child->transform().SetLocalScale({1, 2, 0.5f});
  }
  void TearDown() override { World::DestroyAll(); }

  // EXPECT_NEAR does not stop the test, so a wrong matrix reports each differing element.
  static void ExpectNear(const glm::mat4& actual, const glm::mat4& expected) {
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << "column " << c << " row " << r;
    }
  }

  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

struct Turn {
  glm::vec3 axis;
  float degrees;
};

// Several axes are not of unit length. glm::rotate normalises its axis, so these entries pass only
// if the turning methods ignore the axis length too.
const Turn kTurns[] = {{{0, 1, 0}, 90}, {{1, 0, 0}, -45}, {{0.3f, -2, 5}, 33.3f}, {{-1, 1, 1}, 270}, {{0, 0, 7}, 0}};

TEST_F(TransformTurnTest, TurningAboutAnAxisInOwnSpaceMultipliesOnTheRight) {
  Transform& t = child->transform();
  for (const Turn& turn : kTurns) {
    // Read right to left, a point is scaled, turned, then given the child's earlier rotation and
    // position. The matrix is rebuilt on each round because the turns add up.
    glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                      glm::rotate(glm::mat4(1), glm::radians(turn.degrees), turn.axis) *
                      glm::scale(glm::mat4(1), t.localScale());
    glm::mat4 expected = parent->transform().localToWorldMatrix() * local;
    t.Rotate(turn.axis, turn.degrees, Space::Self);
    ExpectNear(t.localToWorldMatrix(), expected);
  }
}

TEST_F(TransformTurnTest, TurningAboutAWorldAxisTurnsInPlace) {
  Transform& t = child->transform();
  for (const Turn& turn : kTurns) {
    glm::vec3 p = t.position();
    // Moving p to the origin and back around the turn leaves p fixed, so the position must not
    // change.
    glm::mat4 expected = glm::translate(glm::mat4(1), p) *
                         glm::rotate(glm::mat4(1), glm::radians(turn.degrees), turn.axis) *
                         glm::translate(glm::mat4(1), -p) * t.localToWorldMatrix();
    t.Rotate(turn.axis, turn.degrees, Space::World);
    ExpectNear(t.localToWorldMatrix(), expected);
  }
}

TEST_F(TransformTurnTest, TurningAboutAnAxisThroughAPointMovesAndTurns) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> u(-5, 5);
  // The parent goes first, so the child's own turns run under a parent that has already been
  // turned.
  for (Transform* t : {&parent->transform(), &child->transform()}) {
    for (const Turn& turn : kTurns) {
      glm::vec3 point(u(random), u(random), u(random));
      glm::mat4 childBefore = child->transform().localToWorldMatrix();
      glm::mat4 around = glm::translate(glm::mat4(1), point) *
                         glm::rotate(glm::mat4(1), glm::radians(turn.degrees), turn.axis) *
                         glm::translate(glm::mat4(1), -point);
      glm::mat4 expected = around * t->localToWorldMatrix();
      t->RotateAround(point, turn.axis, turn.degrees);
      ExpectNear(t->localToWorldMatrix(), expected);
      // Turning the parent carries the child along.
      if (t == &parent->transform()) ExpectNear(child->transform().localToWorldMatrix(), around * childBefore);
    }
  }
}

TEST_F(TransformTurnTest, AZeroAxisTurnsNothing) {
  Transform& t = child->transform();
  // The old matrix is the reference, as glm::rotate cannot normalise a zero axis. A NaN from such
  // a division would fail ExpectNear too.
  glm::mat4 before = t.localToWorldMatrix();
  t.Rotate(glm::vec3(0), 90);
  t.Rotate(glm::vec3(0), 90, Space::World);
  t.RotateAround({1, 1, 1}, glm::vec3(0), 90);
  ExpectNear(t.localToWorldMatrix(), before);
}

}  // namespace
