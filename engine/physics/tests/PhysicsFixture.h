#pragma once
// What the physics tests share: a fresh engine per test, frames of exactly one fixed step,
// objects with colliders, and a receiver that writes down what it hears.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/physics/Physics.h"

namespace engine::test {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    Physics::ResetSettings();
  }
  void TearDown() override {
    World::DestroyAll();
    Scheduler::DestroyAllFrames();
  }
  // Frames of 0.02 s: one fixed step, so one physics step, each.
  static void Step(int steps = 1) { RunFrames(steps, 0.02); }

  static GameObject* Object(const std::string& name, const glm::vec3& position, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(position);
    return go;
  }
  static BoxCollider* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size = glm::vec3(1),
                          GameObject* parent = nullptr) {
    auto* box = Object(name, position, parent)->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  static SphereCollider* Sphere(const std::string& name, const glm::vec3& position, float radius = 0.5f,
                                GameObject* parent = nullptr) {
    auto* sphere = Object(name, position, parent)->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    return sphere;
  }
  static CapsuleCollider* Capsule(const std::string& name, const glm::vec3& position, float radius = 0.5f,
                                  float height = 2.0f, GameObject* parent = nullptr) {
    auto* capsule = Object(name, position, parent)->AddComponent<CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    return capsule;
  }
  // The same collider's object carries a body.
  template <class C>
  static C* OnBody(C* collider) {
    collider->gameObject()->template AddComponent<KinematicBody>();
    return collider;
  }

  LogCapture log;
};

// Writes down every notice as "enter Other", "stay Other", "exit Other" (triggers) or
// "begin Other", "touch Other", "end Other" (contacts); a gone other is "-". Optional hooks
// run inside the handlers.
class Listener : public Component, public PhysicsReceiver {
 public:
  std::vector<std::string> heard;
  std::vector<Collision> collisions;  // begins and stays, contacts copied
  std::deque<std::vector<ContactPoint>> contacts;
  std::function<void(const std::string& what, Collider* other)> hook;

  void OnTriggerEnter(Collider& other) override { Hear("enter", &other); }
  void OnTriggerStay(Collider& other) override { Hear("stay", &other); }
  void OnTriggerExit(Collider* other) override { Hear("exit", other); }
  void OnCollisionEnter(const Collision& c) override { Keep(c, "begin"); }
  void OnCollisionStay(const Collision& c) override { Keep(c, "touch"); }
  void OnCollisionExit(const Collision& c) override { Hear("end", c.collider); }

  std::vector<std::string> Take() {
    auto out = std::move(heard);
    heard.clear();
    return out;
  }

 private:
  void Hear(const std::string& what, Collider* other) {
    heard.push_back(what + " " + (other ? other->objectName() : std::string("-")));
    if (hook) hook(what, other);
  }
  void Keep(const Collision& c, const std::string& what) {
    collisions.push_back(c);
    contacts.emplace_back(c.contacts.begin(), c.contacts.end());
    collisions.back().contacts = contacts.back();
    Hear(what, c.collider);
  }
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace engine::test
