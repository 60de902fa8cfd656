/*
 * Moves a squad as a chain of links. Update steps only the head, and Step hands itself on through
 * Behind, so one call moves the line from front to back. Within a step the order matters: the link
 * moves, is checked against the navigation mesh and records its point before the next link reads
 * that trail. A link appends to its own Trail, and the link behind it cuts off the part it no
 * longer needs.
 */
#include "shooter/battle/team/Mover.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/ParticleEmitter.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/live/model/XBuffModel.h"

namespace XGame {

void Mover::Awake() { anim = gameObject()->GetComponent<engine::AnimationMachine>(); }

void Mover::Start() {
  if (!MoveFx) return;
  auto* fx = engine::Instantiate(MoveFx.get(), gameObject());
  if (!fx) return;
  fx->transform().SetLocalPosition(glm::vec3(0.0f));
  // From here on the field holds the spawned copy in place of the template.
  MoveFx = fx;
  movePss.clear();
  for (auto* ps : fx->GetComponentsInChildren<engine::ParticleEmitter>(true)) {
    ps->Stop(false);
    movePss.emplace_back(ps);
  }
  hasPss = true;
}

void Mover::Update() {
  if (stop || Front) return;
  Step(moveDir != glm::vec3(0.0f), static_cast<float>(engine::Time::deltaTime()));
}

void Mover::Stop(bool value) {
  stop = value;
  if (anim) anim->SetFloat("speed", value ? 0.0f : 1.0f);
}

void Mover::SetMoveDir(float x, float z) {
  const glm::vec3 d(x, 0.0f, z);
  // A zero vector is kept apart because normalizing it would divide by zero; (3, 4) becomes (0.6,
  // 0, 0.8).
  moveDir = (x == 0 && z == 0) ? glm::vec3(0.0f) : glm::normalize(d);
}

void Mover::Step(bool running, float dt) {
  Blend(running, dt);
  if (Front) {
    Follow();
  } else {
    Walk(dt);
  }
  Guard();
  Record();
  if (Mover* next = Behind.get()) next->Step(running, dt);
  Effects(running);
}

void Mover::Blend(bool running, float dt) {
  if (!anim) return;
  // Going from standing to a full run takes 0.2 s, and the clamp keeps ams in 0..1 on a long
  // frame.
  ams = std::clamp(ams + (running ? 5.0f : -5.0f) * dt, 0.0f, 1.0f);
  anim->SetFloat("speed", ams);
}

void Mover::Walk(float dt) {
  float speed = MoveSpeed;
  if (auto* buffs = XBuffModel::Ins(); buffs && buffs->IsHaveBuff(EBuffType::ChiBang)) speed += kWingsSpeed;
  auto& t = transform();
  const glm::vec3 pos = t.position() + moveDir * speed * dt;
  t.SetPosition(pos);
  if (Target) {
    t.LookAt(Target->transform().position());
  } else if (moveDir != glm::vec3(0.0f)) {
    t.LookAt(pos + moveDir);
  }
}

void Mover::Follow() {
  auto& trail = Front->Trail;
  const std::size_t n = trail.size();
  if (n < 2) return;
  const float spacing = FrontDis * 1000.0f;
  Point p = trail[n - 1];
  float sum = 0;
  // The search starts at the newest point; when the whole trail is shorter than spacing, this
  // oldest point is used and nothing is cut.
  Point at = trail[0];
  for (std::size_t k = n - 1; k-- > 0;) {
    const float d = p - trail[k];
    sum += d;
    if (sum >= spacing) {
      // The overshoot is measured from the older point: with spacing 1000 and two segments of 600,
      // sum is 1200 and the link stands 200 / 600 of the way from trail[k] to p.
      at = Point::Lerp(trail[k], p, d == 0 ? 0.0f : (sum - spacing) / d);
      // Point k stays, since the next step may still have to interpolate from it.
      if (k >= 1) trail.erase(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    }
    p = trail[k];
  }
  auto& t = transform();
  t.SetPosition(glm::vec3(static_cast<float>(at.X) / 1000.0f, 0.0f, static_cast<float>(at.Z) / 1000.0f));
  if (Target) {
    t.LookAt(Target->transform().position());
  } else {
    t.LookAt(Front->transform().position());
  }
}

void Mover::Guard() {
  const auto mesh = engine::NavMesh::ForScene(gameObject()->scene());
  const auto current = mesh ? mesh : engine::NavMesh::Current();
  auto& t = transform();
  if (current && current->NearestPoint(t.position(), kMeshDistance, -1)) {
    if (oneChance > 0) --oneChance;
    return;
  }
  if (oneChance <= 0) return;
  if (Front) {
    t.SetPosition(Front->transform().position());
  } else if (auto* mgr = PVPMgr::Ins(); mgr && mgr->Leader) {
    t.SetPosition(mgr->Leader->transform().position());
  }
}

void Mover::Record() {
  if (!Behind) {
    Trail.clear();
    return;
  }
  const glm::vec3 pos = transform().position();
  const Point point(static_cast<std::int32_t>(std::trunc(pos.x * 1000.0f)),
                    static_cast<std::int32_t>(std::trunc(pos.z * 1000.0f)));
  // A squad standing still adds no points, so the trail does not grow while it waits.
  if (Trail.empty() || !(Trail.back() == point)) Trail.push_back(point);
}

void Mover::Effects(bool running) {
  if (!hasPss) return;
  for (const auto& ref : movePss) {
    auto* ps = ref.get();
    if (!ps) continue;
    if (!running) {
      ps->Stop(false);
    } else if (!ps->isPlaying()) {
      ps->Play(false);
    }
  }
}

TREVIK_REGISTER_COMPONENT(Mover, "XGame.Mover",
                          .Field("MoveSpeed", &Mover::MoveSpeed)
                          .Field("FrontDis", &Mover::FrontDis)
                          .Field("MoveFx", &Mover::MoveFx));

}  // namespace XGame
