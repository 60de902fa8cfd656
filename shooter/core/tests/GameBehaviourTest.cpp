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

TEST_F(GameBehaviourTest, AFullPoolDeactivatesAndDestroys) {
  GameBehaviour::PoolInit(bullet, 100);
  std::vector<GameObject*> shots;
  for (int i = 0; i < 101; ++i) shots.push_back(GameBehaviour::Instantiate(bullet));
  for (int i = 0; i < 100; ++i) GameBehaviour::Destroy(shots[i]);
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
  EXPECT_EQ(std::find(shots.begin(), shots.end(), next), shots.end());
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
