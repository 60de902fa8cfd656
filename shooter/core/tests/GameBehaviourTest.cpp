// The pooled component base over the engine's objects, with engine time driven by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/TestSupport.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::Ref;

class GameBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    GameBehaviour::Clear();
    bullet = GameObject::Create("Bullet");
    owner = GameObject::Create("Owner")->AddComponent<GameBehaviour>();
  }
  void TearDown() override { GameBehaviour::Clear(); }

  // Runs one frame, so destructions asked for take place.
  static void Frame(double delta = 0.125) { engine::test::RunFrames(1, delta); }

  GameObject* bullet = nullptr;
  GameBehaviour* owner = nullptr;
  engine::test::LogCapture log;
};

TEST_F(GameBehaviourTest, NullTemplatesAndTemplatesNeverPooled) {
  EXPECT_EQ(GameBehaviour::Instantiate(nullptr), nullptr);
  Ref<GameObject> gone = GameObject::Create("Gone");
  engine::World::Destroy(gone.get());
  Frame();
  EXPECT_EQ(GameBehaviour::Instantiate(gone), nullptr);
  EXPECT_EQ(log.CountContaining("传入的obj为空"), 2u);
  EXPECT_EQ(log.Count(LogType::Error), 2u);
  GameBehaviour::Destroy(nullptr);  // ignored

  // A template that is not pooled gives a fresh copy each time; one given back is destroyed.
  GameObject* first = GameBehaviour::Instantiate(bullet);
  GameObject* second = GameBehaviour::Instantiate(bullet);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->name(), "Bullet(Clone)");
  const Ref<GameObject> given = first;
  GameBehaviour::Destroy(first);
  Frame();
  EXPECT_FALSE(given);
  EXPECT_EQ(GameBehaviour::LinkCount(), 0u);
}

TEST_F(GameBehaviourTest, PooledInstancesComeBackFirstInFirstOut) {
  GameBehaviour::PoolInit(bullet, 100);
  GameObject* a = GameBehaviour::Instantiate(bullet);
  GameObject* b = GameBehaviour::Instantiate(bullet);
  EXPECT_EQ(GameBehaviour::LinkCount(), 2u);
  a->transform().SetLocalPosition({1, 2, 3});
  GameBehaviour::Destroy(a);
  GameBehaviour::Destroy(b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(GameBehaviour::WaitingCount(bullet), 2u);
  Frame();

  EXPECT_EQ(GameBehaviour::Instantiate(bullet), a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(1, 2, 3));  // the caller places it
  EXPECT_EQ(GameBehaviour::Instantiate(bullet), b);
  EXPECT_TRUE(b->activeSelf());
  GameObject* fresh = GameBehaviour::Instantiate(bullet);
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_EQ(GameBehaviour::LinkCount(), 3u);

  // An instance destroyed while it waits leaves the pool and gives no object.
  GameBehaviour::Destroy(a);
  GameBehaviour::Destroy(b);
  engine::World::Destroy(a);
  Frame();
  EXPECT_EQ(GameBehaviour::Instantiate(bullet), nullptr);
  EXPECT_EQ(GameBehaviour::Instantiate(bullet), b);
  EXPECT_EQ(GameBehaviour::WaitingCount(bullet), 0u);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// Counts the times its object came on.
struct Enables : engine::Component {
  int count = 0;
  void OnEnable() override { ++count; }
};

TEST_F(GameBehaviourTest, AReusedInstanceComesBackAsItsTemplateMadeIt) {
  bullet->transform().SetLocalScale({2, 2, 2});
  bullet->transform().SetLocalEulerAngles({0, 90, 0});
  GameObject* glow = GameObject::Create("glow", bullet);
  glow->transform().SetLocalScale({3, 3, 3});
  GameObject::Create("trail", bullet)->SetActive(false);
  GameBehaviour::PoolInit(bullet, 100);
  const Ref<GameObject> shot = GameBehaviour::Instantiate(bullet);
  ASSERT_EQ(shot->children().size(), 2u);

  // What a user made of it: halved, turned, its glow shrunk, its trail on and a sound added.
  shot->transform().SetLocalScale({1, 1, 1});
  shot->transform().SetLocalEulerAngles({0, 0, 45});
  shot->transform().SetLocalPosition({4, 0, 4});
  shot->children()[0]->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  shot->children()[1]->SetActive(true);
  const Ref<GameObject> sound = GameObject::Create("sound", shot.get());
  auto* soundEnables = sound->AddComponent<Enables>();
  const int enabled = soundEnables->count;
  GameBehaviour::Destroy(shot);

  ASSERT_EQ(GameBehaviour::Instantiate(bullet), shot.get());
  EXPECT_EQ(shot->transform().localScale(), glm::vec3(2, 2, 2));
  EXPECT_NEAR(shot->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(shot->transform().localEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_EQ(shot->transform().localPosition(), glm::vec3(4, 0, 4));  // the caller places it
  ASSERT_EQ(shot->children().size(), 2u);
  EXPECT_EQ(shot->children()[0]->transform().localScale(), glm::vec3(3, 3, 3));
  EXPECT_FALSE(shot->children()[1]->activeSelf());
  EXPECT_EQ(soundEnables->count, enabled);  // the added child did not come on again
  Frame();
  EXPECT_FALSE(sound);
}

TEST_F(GameBehaviourTest, AFullPoolDeactivatesAndDestroys) {
  GameBehaviour::PoolInit(bullet, 100);
  std::vector<GameObject*> shots;
  for (int i = 0; i < 101; ++i) shots.push_back(GameBehaviour::Instantiate(bullet));
  // The ones waiting carry a name of the test's, so a reuse of one shows by its name.
  for (int i = 0; i < 100; ++i) {
    shots[i]->SetName("waiting");
    GameBehaviour::Destroy(shots[i]);
  }
  const Ref<GameObject> last = shots[100];
  GameBehaviour::Destroy(shots[100]);
  EXPECT_FALSE(last->activeSelf());  // deactivated first
  Frame();
  EXPECT_FALSE(last);
  EXPECT_EQ(GameBehaviour::WaitingCount(bullet), 100u);

  // PoolInit again: an empty list with the new capacity; the waiting ones are not reused.
  GameBehaviour::PoolInit(bullet, 1);
  EXPECT_EQ(GameBehaviour::WaitingCount(bullet), 0u);
  EXPECT_EQ(GameBehaviour::Capacity(bullet), 1);
  GameObject* next = GameBehaviour::Instantiate(bullet);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->name(), "waiting");
  GameBehaviour::Destroy(shots[0]);
  const Ref<GameObject> second = shots[1];
  GameBehaviour::Destroy(shots[1]);
  Frame();
  EXPECT_EQ(GameBehaviour::WaitingCount(bullet), 1u);
  EXPECT_FALSE(second);

  // Clear empties every table: the template's instances are plain copies again.
  GameBehaviour::Clear();
  EXPECT_FALSE(GameBehaviour::IsPooled(bullet));
  EXPECT_EQ(GameBehaviour::Capacity(bullet), 0);
  EXPECT_EQ(GameBehaviour::LinkCount(), 0u);
  const Ref<GameObject> copy = GameBehaviour::Instantiate(bullet);
  EXPECT_EQ(GameBehaviour::LinkCount(), 0u);
  GameBehaviour::Destroy(copy);
  Frame();
  EXPECT_FALSE(copy);
}

TEST_F(GameBehaviourTest, DelayedDestroyNeverPools) {
  GameBehaviour::PoolInit(bullet, 100);
  Frame();  // a frame of 0.125 s
  GameObject* now = GameBehaviour::Instantiate(bullet);
  owner->Destroy(now, 0);  // as the static form
  EXPECT_EQ(GameBehaviour::WaitingCount(bullet), 1u);

  const Ref<GameObject> later = GameBehaviour::Instantiate(bullet);
  EXPECT_EQ(later.get(), now);
  owner->Destroy(later, 0.5f);
  engine::test::RunFrames(3, 0.125);
  EXPECT_TRUE(later);
  EXPECT_TRUE(later->activeSelf());
  Frame();  // 0.5 s have passed
  EXPECT_FALSE(later);
  EXPECT_EQ(GameBehaviour::WaitingCount(bullet), 0u);

  // The wait belongs to its component: when that dies first nothing is destroyed.
  const Ref<GameObject> kept = GameBehaviour::Instantiate(bullet);
  owner->Destroy(kept, 0.5f);
  engine::World::Destroy(owner);
  engine::test::RunFrames(10, 0.125);
  EXPECT_TRUE(kept);
  // Nor when its object is deactivated.
  GameBehaviour* other = GameObject::Create("Other")->AddComponent<GameBehaviour>();
  other->Destroy(kept, 0.25f);
  other->gameObject()->SetActive(false);
  engine::test::RunFrames(10, 0.125);
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace XGame
