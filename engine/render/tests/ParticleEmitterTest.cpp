// Particle emitters: playing, emitting and live particles as they follow from the settings
// and the time played.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/render/ParticleEmitter.h"

using namespace engine;

namespace {

constexpr double kStep = 0.05;

class ParticleEmitterTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }

  // An emitter that waits to be played: 10 per second, 1 s lifetime, room for 5.
  static ParticleEmitter* Make(const char* name = "Fx", GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetActive(false);  // set up before it is enabled
    auto* e = go->AddComponent<ParticleEmitter>();
    e->playOnAwake = false;
    e->emissionRate = 10;
    e->lifetime = 1;
    e->capacity = 5;
    go->SetActive(true);
    return e;
  }
  // Frames of 0.05 s until `seconds` have passed since the first of them.
  static void RunFor(double seconds) { test::RunFrames(static_cast<int>(seconds / kStep + 0.5), kStep); }
};

TEST_F(ParticleEmitterTest, ParticlesAreEmittedAtKOverRateAndDroppedWhileFull) {
  ParticleEmitter* e = Make();
  EXPECT_FALSE(e->isPlaying());
  e->Play();
  EXPECT_TRUE(e->isPlaying());
  EXPECT_TRUE(e->isEmitting());
  RunFor(0.35);
  EXPECT_EQ(e->particleCount(), 3);  // at 0.1, 0.2 and 0.3
  EXPECT_NEAR(e->time(), 0.35, 1e-9);
  RunFor(0.2);
  EXPECT_EQ(e->particleCount(), 5);  // full from 0.5 on: 0.6 .. 1.0 are dropped
  RunFor(1.45);
  // At 2 s: those of 0.1 .. 0.5 died at 1.1 .. 1.5, and 1.1 .. 1.5 took their places.
  EXPECT_EQ(e->particleCount(), 5);
  RunFor(0.35);  // 2.35: 1.1 .. 1.3 died at 2.1 .. 2.3, and 2.1 .. 2.3 took their places
  EXPECT_EQ(e->particleCount(), 5);
  EXPECT_TRUE(e->isPlaying());
}

// Settings far past any effect's, as a scene document may give them: the emitter holds at
// most kMaxParticles particles and one frame takes at most as many of its events, so a frame
// ends and memory stays bounded; the events past them are dropped.
TEST_F(ParticleEmitterTest, ASettingPastAnyEffectsIsBoundedPerFrame) {
  struct Case {
    const char* name;
    double rate, lifetime;
    int capacity;
    int count;  // after one frame
  } cases[] = {
      {"room for every int and particles that live for ever", 1e12, 1e9, 2147483647, ParticleEmitter::kMaxParticles},
      {"particles that die before the next is emitted", 1e12, 1e-13, 2147483647, 0},
      {"a count of events past what an integer holds", 1e300, 1e9, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleEmitter* e = Make();
    e->emissionRate = c.rate;
    e->lifetime = c.lifetime;
    e->capacity = c.capacity;
    e->Play();
    test::RunFrames(1, kStep);
    EXPECT_EQ(e->particleCount(), c.count);
    test::RunFrames(1, 3600.0);  // and an hour's stall
    EXPECT_LE(e->particleCount(), ParticleEmitter::kMaxParticles);
    World::DestroyImmediate(e->gameObject());
  }
}

TEST_F(ParticleEmitterTest, ANonLoopingEmitterStopsEmittingAtItsDurationAndPlayingWhenItsLastParticleDies) {
  ParticleEmitter* e = Make();
  e->looping = false;
  e->duration = 2;
  e->capacity = 100;
  e->Play();
  RunFor(1.95);
  EXPECT_TRUE(e->isEmitting());
  EXPECT_EQ(e->particleCount(), 10);  // 1.0 .. 1.9 (those before died)
  RunFor(0.1);  // 2.05
  EXPECT_FALSE(e->isEmitting());
  EXPECT_TRUE(e->isPlaying());
  EXPECT_EQ(e->particleCount(), 10);  // 1.1 .. 2.0
  RunFor(0.9);  // 2.95: the one of 2.0 lives until 3.0
  EXPECT_EQ(e->particleCount(), 1);
  EXPECT_TRUE(e->isPlaying());
  RunFor(0.1);
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_FALSE(e->isPlaying());
  // Played again, it starts over.
  e->Play();
  RunFor(0.35);
  EXPECT_EQ(e->particleCount(), 3);
}

TEST_F(ParticleEmitterTest, StopPauseAndClear) {
  ParticleEmitter* e = Make();
  e->Play();
  RunFor(0.35);
  // Stopping the emission lets the particles live on.
  e->Stop(true, ParticleEmitter::StopBehavior::StopEmitting);
  EXPECT_FALSE(e->isEmitting());
  EXPECT_TRUE(e->isPlaying());
  RunFor(0.5);
  EXPECT_EQ(e->particleCount(), 3);
  RunFor(0.5);  // 1.35: all three died
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_FALSE(e->isPlaying());

  e->Play();
  RunFor(0.35);
  e->Pause();
  EXPECT_TRUE(e->isPaused());
  EXPECT_FALSE(e->isPlaying());
  RunFor(2);
  EXPECT_EQ(e->particleCount(), 3);
  EXPECT_NEAR(e->time(), 0.35, 1e-9);
  e->Play();  // resumes
  EXPECT_FALSE(e->isPaused());
  RunFor(0.1);
  EXPECT_EQ(e->particleCount(), 4);

  e->Clear();
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_TRUE(e->isEmitting());
  e->Stop(true, ParticleEmitter::StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_FALSE(e->isPlaying());
}

TEST_F(ParticleEmitterTest, PlayAndStopReachTheEmittersBelowUnlessToldNot) {
  ParticleEmitter* top = Make("Top");
  ParticleEmitter* child = Make("Child", top->gameObject());
  ParticleEmitter* grandchild = Make("Grandchild", child->gameObject());
  grandchild->gameObject()->SetActive(false);  // inactive ones are reached too
  top->Play(false);
  EXPECT_TRUE(top->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  top->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());
  RunFor(0.35);
  EXPECT_EQ(child->particleCount(), 3);
  EXPECT_EQ(grandchild->particleCount(), 0);  // an inactive object does not advance
  top->Stop(true, ParticleEmitter::StopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(child->isPlaying());
  EXPECT_FALSE(grandchild->isPlaying());
}

TEST_F(ParticleEmitterTest, AStartDelayEmitsNothingBeforeIt) {
  ParticleEmitter* e = Make();
  e->startDelay = 0.5;
  e->Play();
  RunFor(0.55);
  EXPECT_EQ(e->particleCount(), 0);
  EXPECT_TRUE(e->isEmitting());
  RunFor(0.1);  // 0.65: the first at 0.6
  EXPECT_EQ(e->particleCount(), 1);
}

TEST_F(ParticleEmitterTest, StopActionsDisableOrDestroyTheObjectWhenItStops) {
  ParticleEmitter* gone = Make("Gone");
  gone->looping = false;
  gone->duration = 0.2;
  gone->lifetime = 0.3;
  gone->stopAction = ParticleEmitter::StopAction::Destroy;
  ParticleEmitter* off = Make("Off");
  off->looping = false;
  off->duration = 0.2;
  off->lifetime = 0.3;
  off->stopAction = ParticleEmitter::StopAction::Disable;
  Ref<GameObject> goneObject(gone->gameObject());
  gone->Play();
  off->Play();
  RunFor(0.45);  // the last particles (0.2) live until 0.5
  EXPECT_TRUE(goneObject);
  EXPECT_TRUE(off->gameObject()->activeSelf());
  RunFor(0.05);
  EXPECT_FALSE(goneObject);  // destroyed at the end of the frame it stopped in
  EXPECT_FALSE(off->gameObject()->activeSelf());
}

TEST_F(ParticleEmitterTest, ATemplateEmitterPlaysOnWakeWithItsSettings) {
  GameObject* go = Instantiate(nlohmann::json::parse(R"({ "name": "Smoke", "components": [
    { "type": "ParticleEmitter", "fields": { "emissionRate": 20, "lifetime": 0.5, "capacity": 4, "looping": false,
      "duration": 1, "startDelay": 0.1, "stopAction": "Destroy", "sortingOrder": 2 } } ] })"));
  auto* e = go->GetComponent<ParticleEmitter>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isPlaying());
  EXPECT_EQ(e->stopAction, ParticleEmitter::StopAction::Destroy);
  EXPECT_EQ(e->sortingOrder, 2);
  RunFor(0.3);  // 0.15, 0.2, 0.25 and 0.3
  EXPECT_EQ(e->particleCount(), 4);
}

}  // namespace
