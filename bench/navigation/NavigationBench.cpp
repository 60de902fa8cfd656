// Navigation against Detour itself, on a 100 × 100 floor with 50 obstacles:
//   one frame of 300 agents all chasing one moving target (each sets its destination to the
//   target's place, then the frame moves them), against the crowd module's own update of 300
//   crowd agents doing the same (a move request each, then its update), in the same run;
//   1,000 path computations (NavMesh::FindPath) against Detour's nearest-polygon, path and
//   straight-path calls for the same pairs.
// The agent frame makes no heap allocation (counted over the measured frames).

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "bench/Ratios.h"
#include "engine/core/TestSupport.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"

// Heap allocations while `g_counting` is set: the global allocation functions are replaced by
// counting ones over malloc and free (GCC takes free after an inlined operator new for a
// mismatch; here they are one pair).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kAgents = 300;
constexpr int kPaths = 1000;
constexpr float kFrame = 1.0f / 30.0f;

// The most heap allocations per frame that a run of the agent frame made.
std::optional<double> g_agentAllocations;

// A small fixed generator: the same scene every run.
struct Lcg {
  unsigned state = 12345;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

std::vector<engine::NavGeometry> Arena() {
  std::vector<engine::NavGeometry> g{engine::BoxGeometry({-50, -1, -50}, {50, 0, 50})};
  Lcg rng;
  for (int i = 0; i < 50; ++i) {
    const float x = rng.Range(-45, 45), z = rng.Range(-45, 45);
    const float w = rng.Range(1, 4), d = rng.Range(1, 4);
    g.push_back(engine::BoxGeometry({x - w / 2, 0, z - d / 2}, {x + w / 2, 2, z + d / 2}, engine::NavArea::NotWalkable));
  }
  return g;
}

const std::shared_ptr<engine::NavMesh>& Mesh() {
  static const std::shared_ptr<engine::NavMesh> mesh = engine::NavMesh::Build({}, Arena());
  return mesh;
}

// Agents start on a grid of 20 × 15 over the floor; the target circles the middle.
std::vector<glm::vec3> Starts() {
  std::vector<glm::vec3> out;
  for (int i = 0; i < kAgents; ++i) {
    glm::vec3 p(-47.5f + 5.0f * static_cast<float>(i % 20), 0, -42 + 6.0f * static_cast<float>(i / 20));
    engine::NavHit hit;
    if (Mesh()->NearestPoint(p, 3, engine::kAllAreas, &hit)) p = hit.position;
    out.push_back(p);
  }
  return out;
}

glm::vec3 Target(long long frame) {
  const float a = static_cast<float>(frame) * 0.02f;
  return {20 * std::cos(a), 0, 20 * std::sin(a)};
}

void BM_AgentFrame(benchmark::State& state) {
  engine::test::ResetEngine();
  engine::NavMesh::Install(engine::World::ActiveScene(), Mesh());
  std::vector<engine::NavAgent*> agents;
  for (const glm::vec3& p : Starts()) {
    auto* go = engine::GameObject::Create("monster");
    go->transform().SetPosition(p);
    auto* agent = go->AddComponent<engine::NavAgent>();
    agent->speed = 5;
    agent->acceleration = 100;
    agent->angularSpeed = 360;
    agent->radius = 1;
    agents.push_back(agent);
  }
  long long frame = 0;
  auto step = [&] {
    const glm::vec3 target = Target(frame++);
    for (engine::NavAgent* agent : agents) agent->SetDestination(target);
    engine::PlayerLoop::RunFrame(kFrame);
  };
  for (int i = 0; i < 30; ++i) step();
  g_allocations = 0;
  g_counting = true;
  for (auto _ : state) step();
  g_counting = false;
  const double perFrame =
      static_cast<double>(g_allocations.load()) / static_cast<double>(std::max<long long>(1, state.iterations()));
  state.counters["allocations/frame"] = perFrame;
  g_agentAllocations = std::max(g_agentAllocations.value_or(0.0), perFrame);
  engine::World::DestroyAll();
}
BENCHMARK(BM_AgentFrame)->Repetitions(3)->Unit(benchmark::kMicrosecond);

void BM_CrowdFrame(benchmark::State& state) {
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(kAgents, engine::NavAgent::kMaxRadius, Mesh()->detourMesh());
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  dtCrowdAgentParams params{};
  params.radius = 1;
  params.height = 2;
  params.maxAcceleration = 100;
  params.maxSpeed = 5;
  params.collisionQueryRange = 8;
  params.pathOptimizationRange = 30;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE;
  std::vector<int> ids;
  for (const glm::vec3& p : Starts()) ids.push_back(crowd->addAgent(&p.x, &params));
  const dtNavMeshQuery* query = crowd->getNavMeshQuery();
  const float extent[3] = {2, 4, 2};
  long long frame = 0;
  auto step = [&] {
    const glm::vec3 target = Target(frame++);
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&target.x, extent, crowd->getFilter(0), &ref, nearest);
    for (int id : ids) crowd->requestMoveTarget(id, ref, nearest);
    crowd->update(kFrame, nullptr);
  };
  for (int i = 0; i < 30; ++i) step();
  for (auto _ : state) step();
  dtFreeCrowd(crowd);
}
BENCHMARK(BM_CrowdFrame)->Repetitions(3)->Unit(benchmark::kMicrosecond);

struct Pair {
  glm::vec3 from, to;
};
const std::vector<Pair>& Pairs() {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> out;
    Lcg rng;
    rng.state = 777;
    for (int i = 0; i < kPaths; ++i) {
      out.push_back({{rng.Range(-48, 48), 0, rng.Range(-48, 48)}, {rng.Range(-48, 48), 0, rng.Range(-48, 48)}});
    }
    return out;
  }();
  return pairs;
}

void BM_PathsEngine(benchmark::State& state) {
  const engine::NavMesh& mesh = *Mesh();
  engine::NavPath path;
  for (auto _ : state) {
    for (const Pair& p : Pairs()) {
      mesh.FindPath(p.from, p.to, engine::kAllAreas, path);
      benchmark::DoNotOptimize(path.corners().data());
    }
  }
}
BENCHMARK(BM_PathsEngine)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_PathsDetour(benchmark::State& state) {
  dtNavMeshQuery* query = Mesh()->detourQuery();
  dtQueryFilter filter;
  const float extent[3] = {2, 4, 2};
  std::vector<dtPolyRef> polys(engine::NavMesh::kMaxPathPolygons);
  std::vector<float> straight((engine::NavMesh::kMaxPathPolygons + 2) * 3);
  for (auto _ : state) {
    for (const Pair& p : Pairs()) {
      dtPolyRef startRef = 0, endRef = 0;
      float start[3], end[3];
      query->findNearestPoly(&p.from.x, extent, &filter, &startRef, start);
      query->findNearestPoly(&p.to.x, extent, &filter, &endRef, end);
      int count = 0;
      query->findPath(startRef, endRef, start, end, &filter, polys.data(), &count, engine::NavMesh::kMaxPathPolygons);
      int corners = 0;
      if (count > 0) {
        if (polys[count - 1] != endRef) query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
        query->findStraightPath(start, end, polys.data(), count, straight.data(), nullptr, nullptr, &corners,
                                count + 2);
      }
      benchmark::DoNotOptimize(corners);
    }
  }
}
BENCHMARK(BM_PathsDetour)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("agent frame / crowd module's update (300 agents)", r.Ratio("BM_AgentFrame", "BM_CrowdFrame"),
                     2.0),
        bench::Below("1,000 paths: engine / Detour's own calls", r.Ratio("BM_PathsEngine", "BM_PathsDetour"), 1.2),
        bench::Below("agent frame: heap allocations per frame", g_agentAllocations, 0.5),
    };
  });
}
