// The battle's physics load: 300 capsules on bodies (units) and 1,000 trigger spheres on
// bodies (projectiles) moving every step, and 100 static boxes, with receivers that do
// nothing. One physics step of the engine against Bullet's own collision detection over the
// same objects in the same run, followed by a walk of its contact manifolds (the floor the
// engine's layer adds to); and 10,000 line tests against Bullet's own ray test on the same
// scene. Also counts the heap allocations of steady-state steps.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "bench/HeapAllocations.h"
#include "bench/Ratios.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/Physics.h"

namespace {

// A total for one run, not a per-step figure, so even a single allocation among thousands of steps
// stays visible.
std::optional<double> g_stepAllocations;  // over all the measured steady-state steps

constexpr int kUnits = 300;
constexpr int kShots = 1000;
constexpr int kBoxes = 100;
constexpr int kLines = 10000;
constexpr float kArena = 30;       // x and z in -kArena .. kArena
constexpr int kTurnEvery = 100;    // steps; every body turns back, so the load stays in the arena
// Only the Bullet scene moves its bodies by this value. Physics::Simulate takes no step, so the
// two worlds move alike only while the engine's own fixed step is equal to it.
constexpr float kStep = 0.02f;

// Velocity is in units per second: a shot at 15 covers 0.3 units in a step of 0.02.
struct Mover {
  glm::vec3 position;
  glm::vec3 velocity;
};

// The same objects and motions for both worlds.
struct Layout {
  std::vector<Mover> units, shots;
  std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // centre, size
  std::vector<std::pair<glm::vec3, glm::vec3>> lines;  // sight lines at height 1
};

// Built once from a fixed seed, so both worlds get identical objects and each run of the program
// repeats them. Adding or reordering random draws changes everything generated after that point.
const Layout& TheLayout() {
  static Layout layout = [] {
    Layout l;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-kArena, kArena), unit(-1, 1), size(1, 3);
    auto heading = [&](float speed) {
      glm::vec3 d(unit(random), 0, unit(random));
      // A vector of almost no length can't be normalised, so it is replaced by a heading along +x;
      // at speed 15 that gives (15, 0, 0).
      return glm::length(d) > 1e-3f ? glm::normalize(d) * speed : glm::vec3(speed, 0, 0);
    };
    for (int i = 0; i < kUnits; ++i) l.units.push_back({{place(random), 1, place(random)}, heading(3)});
    for (int i = 0; i < kShots; ++i) l.shots.push_back({{place(random), 1, place(random)}, heading(15)});
    // Boxes are 2 high and centred at height 1, so they span 0 to 2. Units, shots and lines all
    // lie at height 1 and can therefore meet them.
    for (int i = 0; i < kBoxes; ++i) l.boxes.push_back({{place(random), 1, place(random)}, {size(random), 2, size(random)}});
    for (int i = 0; i < kLines; ++i) l.lines.push_back({{place(random), 1, place(random)}, {place(random), 1, place(random)}});
    return l;
  }();
  return layout;
}

// ---- the engine's world ------------------------------------------------------------------------

// Hears everything and does nothing with it but count.
long g_notices = 0;
// One sits on each unit and shot but not on the boxes, so the cost of delivering notices is part
// of the measured step. BM_EngineStep reports how much the count grew.
class Deaf : public engine::Component, public engine::PhysicsReceiver {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++g_notices; }
  void OnTriggerStay(engine::Collider&) override { ++g_notices; }
  void OnTriggerExit(engine::Collider*) override { ++g_notices; }
  void OnCollisionEnter(const engine::Collision&) override { ++g_notices; }
  void OnCollisionStay(const engine::Collision&) override { ++g_notices; }
  void OnCollisionExit(const engine::Collision&) override { ++g_notices; }
};

// The pointers do not own the bodies. They belong to the engine's world and are valid until main
// destroys it.
struct EngineScene {
  std::vector<engine::KinematicBody*> bodies;
  int steps = 0;
};

EngineScene& TheEngineScene() {
  static EngineScene scene = [] {
    engine::Log::SetStderrSink(false);
    // The reset has to come before the first object is created.
    engine::test::ResetEngine();
    const Layout& l = TheLayout();
    EngineScene s;
    // Returns the object so that the caller can add the collider, the one part in which units and
    // shots differ.
    auto body = [&](const std::string& name, const Mover& m) {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->transform().SetPosition(m.position);
      auto* b = go->AddComponent<engine::KinematicBody>();
      b->velocity = m.velocity;
      go->AddComponent<Deaf>();
      s.bodies.push_back(b);
      return go;
    };
    // Only the radius is set here. The Bullet capsule is 2 high in total, so the shapes match only
    // while the engine collider's default height is 2 as well.
    for (const Mover& m : l.units) body("Unit", m)->AddComponent<engine::CapsuleCollider>()->SetRadius(0.5f);
    for (const Mover& m : l.shots) {
      auto* sphere = body("Shot", m)->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(0.2f);
      sphere->isTrigger = true;
    }
    // Boxes get a collider but no body and no receiver, and nothing moves them after this.
    for (const auto& [centre, size] : l.boxes) {
      engine::GameObject* go = engine::GameObject::Create("Box");
      go->transform().SetPosition(centre);
      go->AddComponent<engine::BoxCollider>()->SetSize(size);
    }
    return s;
  }();
  return scene;
}

void EngineStep(EngineScene& s) {
  // Counts and turns exactly as BulletScene::Step does, before the move, so both worlds reverse on
  // the same step numbers.
  if (++s.steps % kTurnEvery == 0) {
    for (engine::KinematicBody* b : s.bodies) b->velocity = -b->velocity;
  }
  engine::Physics::Simulate();
}

// ---- Bullet's own world over the same objects -----------------------------------------------

struct BulletScene {
  // The dispatcher and the world take the addresses of members declared above them, so this
  // declaration order is also the required construction order. Those inner pointers also mean that
  // the scene must be built in place and not copied.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  // Units and shots are added before the boxes, which keeps the indices aligned: 0 to 299 are
  // units, 300 to 1299 shots, and 1300 to 1399 boxes without a mover.
  std::vector<Mover> movers;  // the moving objects' motion, by index into `objects`
  int steps = 0;
  long touching = 0;

  BulletScene() {
    const Layout& l = TheLayout();
    // The world and the collision object keep plain pointers, while the two vectors own what they
    // point to. Moving a unique_ptr into a vector doesn't move the object itself, so the addresses
    // handed out remain right.
    auto add = [&](std::unique_ptr<btCollisionShape> shape, const glm::vec3& at) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shape.get());
      object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      world.addCollisionObject(object.get());
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(object));
    };
    for (const Mover& m : l.units) {
      // Bullet's second argument is the distance between the cap centres, not the full height: 1.0
      // plus two radii of 0.5 gives 2.
      add(std::make_unique<btCapsuleShape>(0.5f, 1.0f), m.position);
      movers.push_back(m);
    }
    for (const Mover& m : l.shots) {
      auto object = std::make_unique<btSphereShape>(0.2f);
      add(std::move(object), m.position);
      // Bullet still finds contacts for such an object but marks it as giving no physical
      // response, which makes it the counterpart of the engine's trigger.
      objects.back()->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      movers.push_back(m);
    }
    for (const auto& [centre, size] : l.boxes) {
      // Bullet expects half extents: a size of (2, 2, 3) becomes (1, 1, 1.5).
      auto box = std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f);
      box->setMargin(0);
      add(std::move(box), centre);
      objects.back()->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
  }

  void Step() {
    // The turn comes before the move, so the first leg has 99 steps and later ones 100. A shot
    // thus swings between 29.7 units ahead of its start and 0.3 behind it, without drifting
    // further.
    if (++steps % kTurnEvery == 0) {
      for (Mover& m : movers) m.velocity = -m.velocity;
    }
    for (size_t i = 0; i < movers.size(); ++i) {
      Mover& m = movers[i];
      m.position += m.velocity * kStep;
      objects[i]->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(m.position.x, m.position.y, m.position.z)));
    }
    // Detection only: nothing is pushed apart, so positions depend on the movers alone.
    world.performDiscreteCollisionDetection();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      for (int k = 0; k < manifold->getNumContacts(); ++k) {
        // A manifold can exist for a pair that is merely close, and its points can have a positive
        // distance. Zero or less means real contact, and the break counts each manifold once
        // however many points it has.
        if (manifold->getContactPoint(k).getDistance() <= 0) {
          ++touching;
          break;
        }
      }
    }
  }
};

BulletScene& TheBulletScene() {
  static BulletScene scene;
  return scene;
}

// ---- benchmarks ----------------------------------------------------------------------------------

void BM_EngineStep(benchmark::State& state) {
  EngineScene& s = TheEngineScene();
  // 200 steps take in two turns, so the bodies have travelled both out and back before counting
  // starts.
  for (int i = 0; i < 2 * kTurnEvery; ++i) EngineStep(s);  // warm: pairs and pools in use
  long before = bench::HeapAllocations();
  long notices = g_notices;
  long steps = 0;
  for (auto _ : state) {
    EngineStep(s);
    ++steps;
  }
  long allocations = bench::HeapAllocations() - before;  // before the counters below allocate
  g_stepAllocations = std::max(g_stepAllocations.value_or(0), static_cast<double>(allocations));  // the worst run
  // The lower bound of 1 avoids a division by zero if no step was measured.
  state.counters["notices/step"] = static_cast<double>(g_notices - notices) / static_cast<double>(std::max(1L, steps));
  state.counters["allocations/step"] = static_cast<double>(allocations) / static_cast<double>(std::max(1L, steps));
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

void BM_BulletStep(benchmark::State& state) {
  BulletScene& s = TheBulletScene();
  // The same warm-up as the engine's, so both are measured from the same phase of the motion.
  for (int i = 0; i < 2 * kTurnEvery; ++i) s.Step();
  long touching = s.touching;
  for (auto _ : state) s.Step();
  state.counters["touching/step"] =
      static_cast<double>(s.touching - touching) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);

void BM_EngineLinecasts(benchmark::State& state) {
  // Builds the scene if this benchmark runs first, which keeps that cost out of the timing and the
  // allocation count.
  TheEngineScene();
  const Layout& l = TheLayout();
  long blocked = 0;
  long before = bench::HeapAllocations();
  for (auto _ : state) {
    for (const auto& [from, to] : l.lines) blocked += engine::Physics::Linecast(from, to) ? 1 : 0;
  }
  long allocations = bench::HeapAllocations() - before;
  // Uses the total so that the compiler can't drop the line tests as dead code.
  benchmark::DoNotOptimize(blocked);
  // Each iteration tests all 10,000 lines, so the divisor is iterations times kLines.
  state.counters["allocations/line"] = static_cast<double>(allocations) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()) * kLines);
}
BENCHMARK(BM_EngineLinecasts)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTests(benchmark::State& state) {
  BulletScene& s = TheBulletScene();
  const Layout& l = TheLayout();
  long blocked = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : l.lines) {
      btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
      // A new callback for each line: it remembers the closest hit so far, and a reused one would
      // carry that hit into the next test.
      btCollisionWorld::ClosestRayResultCallback result(a, b);
      s.world.rayTest(a, b, result);
      blocked += result.hasHit() ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(blocked);
}
BENCHMARK(BM_BulletRayTests)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  int status = bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("physics step, engine / Bullet's detection and manifold walk",
                     r.Ratio("BM_EngineStep", "BM_BulletStep"), 1.5),
        bench::Below("10,000 line tests, engine / Bullet's ray test", r.Ratio("BM_EngineLinecasts", "BM_BulletRayTests"),
                     1.5),
        bench::Below("heap allocations in all the measured steady-state steps", g_stepAllocations, 1),
    };
  });
  // Comes after the report because the benchmarks share one engine scene that must last through
  // all of them.
  engine::World::DestroyAll();
  return status;
}
