/*
 * Walks objects over a navigation mesh with one Detour crowd per mesh, while path planning and
 * steering are done here instead of by the crowd. Place puts an agent into the crowd of its mesh,
 * and SetOnMesh sets it at rest there and plans any kept destination. Once a frame Step runs
 * Prepare, which turns the path into a wished velocity, then updates the crowds, then runs Finish,
 * which writes the results to the transforms. These steps share AgentState: the crowd slot, the
 * path corridor, its next corners, and the position last written, which shows whether other code
 * moved the object.
 */
#include "engine/navigation/NavAgent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine::nav_detail {
namespace {

// Steering needs only the next corner; the further ones make the remaining distance more exact and
// show the path's end early enough to brake for it.
constexpr int kCorners = 4;
// Crowd::Grow doubles this when the slots run out: 32, 64, 128 and so on.
constexpr int kFirstCapacity = 32;
constexpr float kArrived = 1e-3f;     // remaining distance that counts as there
constexpr float kMovedByCode = 1e-3f;  // a transform this far from the agent's own write was moved
constexpr float kTurnSpeed = 1e-3f;   // slower than this, the object keeps its facing

// Lets every polygon with at least one flag set pass; built on first use and then shared, as
// nothing changes it.
const dtQueryFilter& AllAreas() {
  static const dtQueryFilter filter = [] {
    dtQueryFilter f;
    f.setIncludeFlags(0xffff);
    f.setExcludeFlags(0);
    return f;
  }();
  return filter;
}

// Settings are public fields that may hold anything: NaN, infinity and negative values become 0
// here, so that they don't reach the crowd or the square root in Steer.
float Clean(float value) { return std::isfinite(value) ? std::max(0.0f, value) : 0.0f; }

glm::vec3 Vec(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

}  // namespace

class Crowd;

// What an agent keeps between frames. `crowd` and `index` are set and cleared together; null and
// -1 mean off the mesh. The destination outlives leaving a crowd, so that the next placement can
// plan to it.
struct AgentState {
  // The corridor must hold as many polygons as Replan's scratch buffer, since a whole search
  // result is copied into it.
  AgentState() { corridor.init(NavMesh::kMaxPathPolygons); }

  Crowd* crowd = nullptr;
  int index = -1;
  // The path is kept apart from the crowd agent's own corridor, which Detour cuts to a single
  // polygon while an agent is driven by velocity.
  dtPathCorridor corridor;
  bool hasDestination = false;
  glm::vec3 destination{0.0f};
  PathStatus status = PathStatus::Invalid;
  float cornerVerts[kCorners * 3] = {};
  unsigned char cornerFlags[kCorners] = {};
  dtPolyRef cornerPolys[kCorners] = {};
  int cornerCount = 0;
  float remaining = 0;
  glm::vec3 written{0.0f};   // where the agent last put its object
  bool warnedOffMesh = false;
  // NaN equals nothing, not even itself, so the first comparison with any position fails and a
  // placement is tried.
  glm::vec3 lastTry{NAN};    // the position a failed placement was tried at
  float warnedRadius = -1;   // the radius last warned about as too large
  dtCrowdAgentParams applied{};
};

// One Detour crowd per mesh that has agents.
class Crowd {
 public:
  explicit Crowd(std::shared_ptr<NavMesh> mesh) : mesh_(std::move(mesh)) { Make(kFirstCapacity); }
  // The body runs before the members are destroyed, so the Detour crowd goes while `mesh_` still
  // holds the mesh it points into.
  ~Crowd() { dtFreeCrowd(crowd_); }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }
  dtCrowd& crowd() { return *crowd_; }
  bool empty() const { return count_ == 0; }

  // Detour gives -1 when no slot is free; the crowd is then doubled and the agent added again.
  // Growing can change the index of the agents already in it, so an index must be read from
  // AgentState and not kept elsewhere.
  int Add(NavAgent* agent, const glm::vec3& position, const dtCrowdAgentParams& params) {
    int index = crowd_->addAgent(&position.x, &params);
    if (index < 0) {
      Grow();
      index = crowd_->addAgent(&position.x, &params);
      if (index < 0) return -1;
    }
    members_[static_cast<size_t>(index)] = agent;
    ++count_;
    return index;
  }
  void Remove(int index) {
    crowd_->removeAgent(index);
    members_[static_cast<size_t>(index)] = nullptr;
    --count_;
  }

 private:
  void Make(int capacity) {
    crowd_ = dtAllocCrowd();
    // The largest radius sizes the crowd's search extents and proximity grid, which is why
    // ParamsOf cuts a larger one.
    crowd_->init(capacity, NavAgent::kMaxRadius, mesh_->detourMesh());
    members_.assign(static_cast<size_t>(capacity), nullptr);
  }

  // A crowd of twice the size, with every agent as it was (its index may change).
  void Grow();

  std::shared_ptr<NavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavAgent*> members_;
  int count_ = 0;
};

// Owns the crowds and the list of enabled agents. Crowds are held by pointer, so the raw `crowd`
// in an AgentState stays valid when the list grows or other crowds are dropped.
class NavSystem {
 public:
  static NavSystem& Get() {
    static NavSystem system;
    return system;
  }

  // The agent is listed even if it can't be placed, so that Prepare and Rebind can try again
  // later.
  void Register(NavAgent* agent) {
    Hook();
    agents_.push_back(agent);
    if (auto mesh = MeshFor(*agent)) Place(*agent, mesh, agent->transform().position());
  }
  // Leaves first, because DropEmptyCrowds deletes a crowd only once its last agent is out.
  void Unregister(NavAgent* agent) {
    Leave(*agent);
    std::erase(agents_, agent);
    DropEmptyCrowds();
  }

  bool Place(NavAgent& agent, const std::shared_ptr<NavMesh>& mesh, const glm::vec3& position);
  void Leave(NavAgent& agent);
  bool Replan(NavAgent& agent);
  bool MoveTo(NavAgent& agent, const glm::vec3& position);
  // Puts the agent at rest at `point` of polygon `ref`, its object with it, and plans its path.
  void SetOnMesh(NavAgent& agent, dtPolyRef ref, const glm::vec3& point);
  void Step(float dt);
  void Rebind();

  static AgentState& StateOf(NavAgent& agent) { return *agent.state_; }
  static const AgentState& StateOf(const NavAgent& agent) { return *agent.state_; }
  dtCrowdAgent* CrowdAgent(const NavAgent& agent) const {
    const AgentState& st = StateOf(agent);
    return st.crowd ? st.crowd->crowd().getEditableAgent(st.index) : nullptr;
  }
  void UpdateCorners(AgentState& st, const glm::vec3& position);

 private:
  // Connects on the first registration only; a second connection would run Step twice a frame.
  void Hook() {
    if (hooked_) return;
    hooked_ = true;
    PlayerLoop::stage(PlayerLoop::Stage::AfterUpdate)
        .Connect([] { NavSystem::Get().Step(static_cast<float>(Time::deltaTime())); })
        .Release();
    NavMesh::changed().Connect([](Scene) { NavSystem::Get().Rebind(); }).Release();
    World::activeSceneChanged().Connect([](Scene, Scene) { NavSystem::Get().Rebind(); }).Release();
  }

  static std::shared_ptr<NavMesh> MeshFor(const NavAgent& agent) {
    if (auto mesh = NavMesh::ForScene(agent.gameObject()->scene())) return mesh;
    return NavMesh::Current();
  }
  // Meshes are compared by pointer, so a rebuilt mesh gets a new crowd even if its shape is the
  // same. The new crowd is empty until an agent is added, and a failed add must drop it again.
  Crowd& CrowdFor(const std::shared_ptr<NavMesh>& mesh) {
    for (auto& c : crowds_) {
      if (c->mesh() == mesh) return *c;
    }
    crowds_.push_back(std::make_unique<Crowd>(mesh));
    return *crowds_.back();
  }
  void DropEmptyCrowds() {
    std::erase_if(crowds_, [](const std::unique_ptr<Crowd>& c) { return c->empty(); });
  }
  dtCrowdAgentParams ParamsOf(NavAgent& agent);
  void Prepare(NavAgent& agent, float dt);
  void Finish(NavAgent& agent, float dt);
  void Steer(NavAgent& agent, dtCrowdAgent& ag, float dt);

  // Agents steer around each other (never around walls: the mesh already keeps them off
  // those by the baked radius).
  struct AvoidanceFree {
    void operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }
  };
  // One query serves all agents in turn, reset before each use. It has room for as many circles as
  // a crowd agent has neighbours; no wall segments are ever added.
  std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceFree> avoidance_ = [] {
    std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceFree> q(dtAllocObstacleAvoidanceQuery());
    q->init(DT_CROWDAGENT_MAX_NEIGHBOURS, 1);
    return q;
  }();
  static constexpr dtObstacleAvoidanceParams kAvoidance = {
      /*velBias*/ 0.4f, /*weightDesVel*/ 2.0f, /*weightCurVel*/ 0.75f, /*weightSide*/ 0.75f, /*weightToi*/ 2.5f,
      /*horizTime*/ 2.5f, /*gridSize*/ 33, /*adaptiveDivs*/ 5, /*adaptiveRings*/ 2, /*adaptiveDepth*/ 2};

  bool hooked_ = false;
  bool rebinding_ = false;
  bool rebindAgain_ = false;
  std::vector<NavAgent*> agents_;  // enabled agents, in the order they were enabled
  std::vector<std::unique_ptr<Crowd>> crowds_;
  // Shared by all plans; Replan copies the result out before the next search overwrites it.
  std::vector<dtPolyRef> scratch_ = std::vector<dtPolyRef>(NavMesh::kMaxPathPolygons);
};

// The old crowd is freed last, since every agent is copied out of it. Positions, velocities and
// state are carried over so that a walking agent doesn't halt when another one joins.
void Crowd::Grow() {
  dtCrowd* old = crowd_;
  std::vector<NavAgent*> oldMembers = std::move(members_);
  Make(static_cast<int>(oldMembers.size()) * 2);
  for (size_t i = 0; i < oldMembers.size(); ++i) {
    NavAgent* agent = oldMembers[i];
    if (!agent) continue;
    const dtCrowdAgent* was = old->getAgent(static_cast<int>(i));
    const int index = crowd_->addAgent(was->npos, &was->params);
    dtCrowdAgent* now = crowd_->getEditableAgent(index);
    // addAgent looks up the nearest polygon by itself; the reset puts the agent back on the very
    // polygon it had, which matters where floors lie close above each other.
    now->corridor.reset(was->corridor.getFirstPoly(), was->npos);
    dtVcopy(now->npos, was->npos);
    dtVcopy(now->vel, was->vel);
    dtVcopy(now->dvel, was->dvel);
    dtVcopy(now->nvel, was->nvel);
    now->state = was->state;
    // For an agent driven by velocity, Detour keeps the requested velocity in `targetPos`.
    // addAgent clears the request, so it is made again.
    crowd_->requestMoveVelocity(index, was->targetPos);
    members_[static_cast<size_t>(index)] = agent;
    NavSystem::StateOf(*agent).index = index;
  }
  dtFreeCrowd(old);
}

// Turns the fields and the world scale into Detour's parameters. With radius 0.5 and an x scale of
// -2 the radius is 1, the neighbour range 8 and the optimization range 30; with radius 0 the
// ranges fall back to 0.5 and 1.
dtCrowdAgentParams NavSystem::ParamsOf(NavAgent& agent) {
  AgentState& st = StateOf(agent);
  const glm::vec3 scale = agent.transform().lossyScale();
  float radius = Clean(agent.radius) * std::abs(scale.x);
  if (radius > NavAgent::kMaxRadius) {
    // This runs every frame, so the warning is given once for each new oversized value, not each
    // time.
    if (st.warnedRadius != radius) {
      Log::Warning("navigation: agent '" + agent.objectName() + "' has a radius of " + std::to_string(radius) +
                   ", more than the largest an agent may have (" + std::to_string(NavAgent::kMaxRadius) +
                   "); it keeps apart by that instead");
      st.warnedRadius = radius;
    }
    radius = NavAgent::kMaxRadius;
  }
  dtCrowdAgentParams p{};
  p.radius = std::isfinite(radius) ? radius : 0.0f;
  p.height = std::max(0.01f, Clean(agent.height) * std::abs(scale.y));
  p.maxAcceleration = Clean(agent.acceleration);
  p.maxSpeed = Clean(agent.speed);
  p.collisionQueryRange = std::max(p.radius * 8.0f, 0.5f);
  p.pathOptimizationRange = std::max(p.radius * 30.0f, 1.0f);
  p.separationWeight = 0;
  p.updateFlags = 0;  // the crowd only integrates, pushes apart and keeps on the mesh
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

// Joins the crowd at the mesh point nearest to `position`. On failure the agent stays off the
// mesh; `lastTry` then keeps Prepare from searching again at the same spot every frame, and
// `warnedOffMesh` keeps the log to one line until a placement works.
bool NavSystem::Place(NavAgent& agent, const std::shared_ptr<NavMesh>& mesh, const glm::vec3& position) {
  AgentState& st = StateOf(agent);
  glm::vec3 nearest;
  const dtPolyRef ref = mesh->NearestPolygon(position, kAllAreas, nearest);
  if (!ref) {
    st.lastTry = position;
    if (!st.warnedOffMesh) {
      Log::Warning("navigation: agent '" + agent.objectName() + "' is not near the navigation mesh; it waits there");
      st.warnedOffMesh = true;
    }
    return false;
  }
  Crowd& crowd = CrowdFor(mesh);
  st.applied = ParamsOf(agent);
  const int index = crowd.Add(&agent, nearest, st.applied);
  if (index < 0) {
    Log::Error("navigation: agent '" + agent.objectName() + "' could not join the crowd");
    DropEmptyCrowds();
    return false;
  }
  // Set before SetOnMesh, which finds the crowd agent through these two.
  st.crowd = &crowd;
  st.index = index;
  st.warnedOffMesh = false;
  SetOnMesh(agent, ref, nearest);
  return true;
}

// Needs an agent that is already in a crowd. Both corridors, the crowd position and the transform
// must agree afterwards; velocities and the standing request are cleared so that motion from the
// old place doesn't carry over.
void NavSystem::SetOnMesh(NavAgent& agent, dtPolyRef ref, const glm::vec3& point) {
  AgentState& st = StateOf(agent);
  dtCrowdAgent* ag = CrowdAgent(agent);
  ag->corridor.reset(ref, &point.x);
  ag->boundary.reset();
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  dtVcopy(ag->npos, &point.x);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  const float rest[3] = {0, 0, 0};
  st.crowd->crowd().requestMoveVelocity(st.index, rest);
  st.corridor.reset(ref, &point.x);
  agent.transform().SetPosition(point);
  // Read back instead of copied from `point`, so that a difference made by the transform itself
  // isn't taken for a move by other code.
  st.written = agent.transform().position();
  if (st.hasDestination) {
    Replan(agent);
  } else {
    st.status = PathStatus::Invalid;
    UpdateCorners(st, point);
  }
}

// Does nothing when off the mesh. An emptied crowd is left in place, so the caller decides when to
// drop it. Clearing `lastTry` allows a new try even at the same position.
void NavSystem::Leave(NavAgent& agent) {
  AgentState& st = StateOf(agent);
  if (!st.crowd) return;
  st.crowd->Remove(st.index);
  st.crowd = nullptr;
  st.index = -1;
  st.cornerCount = 0;
  st.lastTry = glm::vec3(NAN);
}

// Refreshes the corners and the remaining distance, measured from `position` through them. If four
// corners lie 1, 2, 3 and 4 units along a straight line and the end at 10, the sum is 4 and the
// straight rest adds 6. `st.crowd` must be set unless the status is invalid.
void NavSystem::UpdateCorners(AgentState& st, const glm::vec3& position) {
  if (st.status == PathStatus::Invalid) {
    st.cornerCount = 0;
    st.remaining = 0;
    return;
  }
  const NavMesh& mesh = *st.crowd->mesh();
  st.cornerCount = st.corridor.findCorners(st.cornerVerts, st.cornerFlags, st.cornerPolys, kCorners,
                                           mesh.detourQuery(), &AllAreas());
  float remaining = 0;
  glm::vec3 from = position;
  for (int i = 0; i < st.cornerCount; ++i) {
    const glm::vec3 corner = Vec(&st.cornerVerts[i * 3]);
    remaining += glm::distance(from, corner);
    from = corner;
  }
  const bool endSeen = st.cornerCount > 0 && (st.cornerFlags[st.cornerCount - 1] & DT_STRAIGHTPATH_END);
  if (!endSeen) remaining += glm::distance(from, Vec(st.corridor.getTarget()));
  st.remaining = remaining;
}

// Plans from the crowd agent's position to the kept destination. True also for a path that stops
// short of it; false leaves a one-polygon corridor and an invalid status, on which Steer asks for
// rest.
bool NavSystem::Replan(NavAgent& agent) {
  AgentState& st = StateOf(agent);
  dtCrowdAgent* ag = CrowdAgent(agent);
  const NavMesh& mesh = *st.crowd->mesh();
  const glm::vec3 start = Vec(ag->npos);
  const dtPolyRef startRef = ag->corridor.getFirstPoly();
  glm::vec3 end;
  const dtPolyRef endRef = mesh.NearestPolygon(st.destination, kAllAreas, end);
  // Kept because the search may change `end`; JudgePath needs the asked point, its place on the
  // mesh and where the path really ends.
  const glm::vec3 endOnMesh = end;
  // FindCorridor moves `end` onto the last polygon reached when that is not the end's.
  const int count = endRef ? mesh.FindCorridor(startRef, start, endRef, end, kAllAreas, scratch_.data()) : 0;
  if (count == 0) {
    st.corridor.reset(startRef, &start.x);
    st.status = PathStatus::Invalid;
    UpdateCorners(st, start);
    return false;
  }
  // setCorridor sets only the polygons and the target; the reset gives the corridor its start
  // position.
  st.corridor.reset(startRef, &start.x);
  st.corridor.setCorridor(&end.x, scratch_.data(), count);
  st.status = NavMesh::JudgePath(st.destination, endOnMesh, end);
  UpdateCorners(st, start);
  return true;
}

// The lookup comes before any change, so a point with no polygon near leaves the agent as it was.
bool NavSystem::MoveTo(NavAgent& agent, const glm::vec3& position) {
  AgentState& st = StateOf(agent);
  const NavMesh& mesh = *st.crowd->mesh();
  glm::vec3 nearest;
  const dtPolyRef ref = mesh.NearestPolygon(position, kAllAreas, nearest);
  if (!ref) return false;
  SetOnMesh(agent, ref, nearest);
  return true;
}

// Moves agents to the mesh that now applies to them and leaves the others walking undisturbed.
// Those waiting off the mesh are tried at once, without having to move first.
void NavSystem::Rebind() {
  // Placing moves objects and may log, and code reacting to that can change a mesh or scene again.
  // Such a nested call only asks for another round.
  if (rebinding_) {
    rebindAgain_ = true;
    return;
  }
  rebinding_ = true;
  do {
    rebindAgain_ = false;
    for (NavAgent* agent : agents_) {
      auto mesh = MeshFor(*agent);
      AgentState& st = StateOf(*agent);
      if (st.crowd && st.crowd->mesh() == mesh) continue;
      const glm::vec3 position = agent->transform().position();
      Leave(*agent);
      if (mesh) Place(*agent, mesh, position);
    }
    DropEmptyCrowds();
  } while (rebindAgain_);
  rebinding_ = false;
}

// Requests this frame's velocity. Too near the stopping point, stopped or without a path it wishes
// for zero, and the crowd brakes within the acceleration limit.
void NavSystem::Steer(NavAgent& agent, dtCrowdAgent& ag, float dt) {
  AgentState& st = StateOf(agent);
  float desired[3] = {0, 0, 0};
  const float toGo = st.remaining - Clean(agent.stoppingDistance);
  if (!agent.stopped && st.status != PathStatus::Invalid && st.cornerCount > 0 && toGo > kArrived) {
    // Skips corners closer than 1 cm on the ground plane (1e-4 is the square), whose direction
    // would be unsteady, but never the last one.
    int next = 0;
    while (next < st.cornerCount - 1 && dtVdist2DSqr(ag.npos, &st.cornerVerts[next * 3]) < 1e-4f) ++next;
    float dir[3];
    dtVsub(dir, &st.cornerVerts[next * 3], ag.npos);
    // Speed is meant along the ground; the crowd takes the height from the mesh.
    dir[1] = 0;
    const float length = dtVlen(dir);
    if (length > 1e-5f) {
      float v = Clean(agent.speed);
      // Only when the end is among the corners is it near enough to slow down for.
      if (st.cornerFlags[st.cornerCount - 1] & DT_STRAIGHTPATH_END) {
        // The highest speed from which the agent can still stop in time: acceleration 8 and 0.25
        // units to go give sqrt(4) = 2. At the default speed of 3.5, braking starts about 0.77
        // units before the stop.
        if (agent.autoBraking) v = std::min(v, std::sqrt(2.0f * Clean(agent.acceleration) * toGo));
        // Keeps one frame from overshooting: 0.05 units to go at dt 0.02 allow at most 2.5.
        v = std::min(v, toGo / dt);
      }
      dtVscale(desired, dir, v / length);
    }
  }
  // Neighbours are those found by the last crowd update, so an agent that has just joined has none
  // and goes straight.
  if (ag.nneis == 0) {
    st.crowd->crowd().requestMoveVelocity(st.index, desired);
    return;
  }
  dtObstacleAvoidanceQuery& avoid = *avoidance_;
  avoid.reset();
  dtCrowd& crowd = st.crowd->crowd();
  for (int i = 0; i < ag.nneis; ++i) {
    const dtCrowdAgent* other = crowd.getAgent(ag.neis[i].idx);
    if (other && other->active) avoid.addCircle(other->npos, other->params.radius, other->vel, other->dvel);
  }
  float safe[3] = {0, 0, 0};
  // The wished speed is the upper limit of the search, so avoidance may turn or slow the agent but
  // doesn't set a resting one in motion.
  avoid.sampleVelocityAdaptive(ag.npos, ag.params.radius, dtVlen(desired), ag.vel, desired, safe, &kAvoidance,
                               nullptr);
  crowd.requestMoveVelocity(st.index, safe);
}

// Brings the agent up to date with what other code did since the last frame, then steers it. An
// agent placed here goes on in the same frame.
void NavSystem::Prepare(NavAgent& agent, float dt) {
  AgentState& st = StateOf(agent);
  if (!st.crowd) {
    // Off the mesh: tried again once the object was moved (a new mesh places it at once).
    const glm::vec3 position = agent.transform().position();
    if (position == st.lastTry) return;
    st.lastTry = position;
    auto mesh = MeshFor(agent);
    if (!mesh || !Place(agent, mesh, position)) return;
  }
  // Read again, since a placement just above has moved the object.
  const glm::vec3 position = agent.transform().position();
  // A shift of 0.002 restarts the agent from there at rest; one of 0.0005 is ignored and
  // overwritten in Finish.
  if (glm::distance(position, st.written) > kMovedByCode && !MoveTo(agent, position)) {
    Log::Warning("navigation: agent '" + agent.objectName() + "' was moved off the navigation mesh; it waits there");
    Leave(agent);
    // Must follow Leave, which clears `lastTry`. The warning was just given, so Place is kept from
    // giving its own.
    st.lastTry = position;
    st.warnedOffMesh = true;
    return;
  }
  const dtCrowdAgentParams params = ParamsOf(agent);
  // The other parameters are constants or follow from the radius, so these four show every change.
  if (params.radius != st.applied.radius || params.height != st.applied.height ||
      params.maxSpeed != st.applied.maxSpeed || params.maxAcceleration != st.applied.maxAcceleration) {
    st.applied = params;
    st.crowd->crowd().updateAgentParameters(st.index, &params);
  }
  Steer(agent, *CrowdAgent(agent), dt);
}

// Takes over what the crowd worked out. The agent's corridor is slid along to the new position,
// which drops polygons already passed and takes in those it was pushed onto.
void NavSystem::Finish(NavAgent& agent, float dt) {
  AgentState& st = StateOf(agent);
  if (!st.crowd) return;
  const dtCrowdAgent& ag = *CrowdAgent(agent);
  const NavMesh& mesh = *st.crowd->mesh();
  st.corridor.movePosition(ag.npos, mesh.detourQuery(), &AllAreas());
  const glm::vec3 position = Vec(st.corridor.getPos());
  UpdateCorners(st, position);

  Transform& t = agent.transform();
  t.SetPosition(Vec(ag.npos));
  st.written = t.position();

  const float vx = ag.vel[0], vz = ag.vel[2];
  // The heading of a nearly resting agent is noise, so it keeps its facing.
  if (vx * vx + vz * vz > kTurnSpeed * kTurnSpeed && agent.angularSpeed > 0) {
    const glm::vec3 forward = t.forward();
    const float current = glm::degrees(std::atan2(forward.x, forward.z));
    const float wanted = glm::degrees(std::atan2(vx, vz));
    // Takes the short way round: from 170 to -170 degrees the difference is -340, which becomes
    // 20. At 120 degrees per second and dt 0.02, 2.4 of these are turned this frame.
    float turn = std::remainder(wanted - current, 360.0f);
    const float most = Clean(agent.angularSpeed) * dt;
    turn = std::clamp(turn, -most, most);
    if (turn != 0) t.Rotate(glm::vec3(0, 1, 0), turn, Space::World);
  }
}

void NavSystem::Step(float dt) {
  // Written so that a NaN time also returns; Steer divides by `dt`, so 0 must not get through.
  if (agents_.empty() || !(dt > 0)) return;
  // By index: a log handler that disables an agent on the way must not break the walk.
  for (size_t i = 0; i < agents_.size(); ++i) Prepare(*agents_[i], dt);
  for (size_t i = 0; i < crowds_.size(); ++i) crowds_[i]->crowd().update(dt, nullptr);
  for (size_t i = 0; i < agents_.size(); ++i) Finish(*agents_[i], dt);
}

}  // namespace engine::nav_detail

namespace engine {

using nav_detail::NavSystem;

// Constructor and destructor are defined here because the unique_ptr needs the complete
// AgentState, which the header only declares.
NavAgent::NavAgent() : state_(std::make_unique<nav_detail::AgentState>()) {}
NavAgent::~NavAgent() = default;

void NavAgent::OnEnable() { NavSystem::Get().Register(this); }
void NavAgent::OnDisable() { NavSystem::Get().Unregister(this); }

// The destination is stored before the check for a crowd, so a call made off the mesh returns
// false but takes effect at the next placement. A refused point keeps the old destination.
bool NavAgent::SetDestination(const glm::vec3& point) {
  if (!CheckNavPoint(point, "agent destination")) return false;
  state_->hasDestination = true;
  state_->destination = point;
  if (!state_->crowd) {
    state_->status = PathStatus::Invalid;
    return false;
  }
  return NavSystem::Get().Replan(*this);
}

const glm::vec3& NavAgent::destination() const { return state_->destination; }
// The crowd is checked too, because Leave doesn't touch the status: it may still tell of the path
// from before.
bool NavAgent::hasPath() const { return state_->crowd && state_->status != PathStatus::Invalid; }
PathStatus NavAgent::pathStatus() const { return state_->crowd ? state_->status : PathStatus::Invalid; }
float NavAgent::remainingDistance() const { return hasPath() ? state_->remaining : 0.0f; }
bool NavAgent::isOnMesh() const { return state_->crowd != nullptr; }

glm::vec3 NavAgent::velocity() const {
  const dtCrowdAgent* ag = NavSystem::Get().CrowdAgent(*this);
  return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

// An agent off the mesh is placed only while enabled, for otherwise it would join a crowd without
// being in the list that Step walks.
bool NavAgent::Warp(const glm::vec3& position) {
  if (!CheckNavPoint(position, "agent warp")) return false;
  if (state_->crowd) return NavSystem::Get().MoveTo(*this, position);
  if (!isActiveAndEnabled()) return false;
  auto mesh = NavMesh::ForScene(gameObject()->scene());
  if (!mesh) mesh = NavMesh::Current();
  return mesh && NavSystem::Get().Place(*this, mesh, position);
}

// The invalid status makes the next Steer request zero velocity, so the agent slows down within
// its acceleration instead of halting at once.
void NavAgent::ResetPath() {
  nav_detail::AgentState& st = *state_;
  st.hasDestination = false;
  st.status = PathStatus::Invalid;
  st.cornerCount = 0;
  st.remaining = 0;
  if (st.crowd) st.corridor.reset(st.corridor.getFirstPoly(), st.corridor.getPos());
}

// Uses the mesh the agent stands on, even if another one would be chosen for its scene by now.
// Without any mesh `path` is emptied; a target that is refused leaves it as it was.
bool NavAgent::ComputePath(const glm::vec3& target, NavPath& path) const {
  if (!CheckNavPoint(target, "path end")) return false;
  std::shared_ptr<NavMesh> mesh = state_->crowd ? state_->crowd->mesh() : nullptr;
  if (!mesh) mesh = NavMesh::ForScene(gameObject()->scene());
  if (!mesh) mesh = NavMesh::Current();
  if (!mesh) {
    path.Clear();
    return false;
  }
  const dtCrowdAgent* ag = NavSystem::Get().CrowdAgent(*this);
  const glm::vec3 from = ag ? glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]) : transform().position();
  return mesh->FindPath(from, target, kAllAreas, path);
}

}  // namespace engine

// Only the public settings are listed; destination, path and placement live in AgentState and are
// not among them.
TREVIK_REGISTER_COMPONENT(engine::NavAgent, "NavAgent", .Field("speed", &engine::NavAgent::speed)
                                                          .Field("angularSpeed", &engine::NavAgent::angularSpeed)
                                                          .Field("acceleration", &engine::NavAgent::acceleration)
                                                          .Field("radius", &engine::NavAgent::radius)
                                                          .Field("height", &engine::NavAgent::height)
                                                          .Field("stoppingDistance", &engine::NavAgent::stoppingDistance)
                                                          .Field("autoBraking", &engine::NavAgent::autoBraking)
                                                          .Field("stopped", &engine::NavAgent::stopped));
