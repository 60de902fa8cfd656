/*
 * Moves, tints, times and removes the short-lived objects of a battle scene: projectiles, effects,
 * bolts and damage numbers. Most behaviour starts from an engine callback, which either advances
 * the object a frame at a time or starts a routine that waits and finally destroys the object or
 * the component. References to other objects are tested again after waits, since their targets may
 * vanish in between. Some pieces work in pairs: Boss14AnimControl writes the end points that
 * Lighting reads while it draws.
 */
#include "shooter/battle/components/SceneComponents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/AnimationMachine.h"
#include "engine/anim/Clip.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/team/Mover.h"

namespace XGame {
namespace {

float Frame() { return static_cast<float>(engine::Time::deltaTime()); }

bool Present(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

}  // namespace

// ----- FlyTo

float FlyTo::Init(const glm::vec3& from, const glm::vec3& to, float flySpeed, std::function<void()> arrived,
                  float maxY) {
  // A reused flight to a point no longer follows the object of its last flight.
  target = {};
  return Launch(from, to, flySpeed, std::move(arrived), maxY);
}

// Solves the flight once: duration from distance and speed, then the downward pull g, then the
// upward start speed that lands on tpos. Returns the duration, so a caller can time other things
// by it.
float FlyTo::Launch(const glm::vec3& from, const glm::vec3& to, float flySpeed, std::function<void()> arrived,
                    float maxY) {
  act = std::move(arrived);
  tpos = to;
  speed = flySpeed;
  spos = from;
  transform().SetPosition(spos);
  t = 0;
  const float distance = glm::length(tpos - spos);
  // A speed of zero or less, or a distance that is not finite, falls back to minDur. For 10 units
  // at speed 5 the flight takes 2 s, unless minDur is longer.
  const float byDistance = speed > 0 ? distance / speed : minDur;
  dur = std::max(minDur, std::isfinite(byDistance) ? byDistance : minDur);
  // The random factor varies the arc's height by up to 5 percent either way, so that equal shots
  // do not trace the same curve.
  g = 2 * speed / dur * Random::Range(0.95f, 1.05f);
  // The arc rises g * dur * dur / 8 above the straight line at half time, so this bound makes that
  // rise at least maxY / 4. With dur 2 and maxY 20 it is 10, for a rise of 5.
  const float byPeak = 2 * maxY / (dur * dur);
  if (byPeak > g) g = byPeak;
  startY = spos.y;
  // Chosen so that the height at t = dur is tpos.y: on level ground with g 5 and dur 2 it is 5,
  // and 5 * 2 - 5 * 4 / 2 is 0.
  ySpeed = (tpos.y - spos.y + g * dur * dur / 2) / dur;
  finished = false;
  if (!lockAngle) transform().LookAt(tpos);
  // Activated last, so that anything started by the activation finds the flight fully set up.
  gameObject()->SetActive(true);
  return dur;
}

float FlyTo::Init(const glm::vec3& from, engine::GameObject* follow, float flySpeed, std::function<void()> arrived,
                  float maxY) {
  target = follow;
  // Without an object to follow, the flight ends where it begins and lasts minDur.
  const glm::vec3 to = follow ? follow->transform().position() : from;
  return Launch(from, to, flySpeed, std::move(arrived), maxY);
}

void FlyTo::Update() {
  if (finished) return;
  t += Frame();
  // Once the followed object is gone or inactive, the flight goes on to the last place it was
  // seen.
  if (Present(target)) tpos = target->transform().position();
  if (t >= dur) {
    // Stops later frames from calling act again. The object stays where the previous frame put it;
    // it is not moved onto tpos.
    finished = true;
    if (act) act();
    return;
  }
  const float p = std::clamp(t / dur, 0.0f, 1.0f);
  // x and z head for the present tpos, while the height keeps to the arc solved at launch.
  const glm::vec3 at(spos.x + (tpos.x - spos.x) * p, startY + ySpeed * t - g * t * t / 2, spos.z + (tpos.z - spos.z) * p);
  // Turned before it is moved, so that it faces along its path; after the move it would be looking
  // at its own position.
  if (!lockAngle) transform().LookAt(at);
  transform().SetPosition(at);
}

// ----- FxFollow

void FxFollow::OnEnable() {
  st = static_cast<float>(engine::Time::realtimeSinceStartup());
  pss.clear();
  for (auto* emitter : gameObject()->GetComponentsInChildren<engine::ParticleEmitter>(true)) pss.emplace_back(emitter);
  StartCoroutine(IDestroy());
}

// Goes on following an inactive Target, although IDestroy already counts that one as gone.
void FxFollow::LateUpdate() {
  if (!Target) return;
  transform().SetPosition(Target->transform().position());
  transform().SetRotation(Target->transform().rotation());
}

engine::Routine FxFollow::IDestroy() {
  // Target is first tested a frame after enabling, so one assigned in the meantime still counts.
  co_await engine::NextFrame{};
  while (Present(Target)) co_await engine::NextFrame{};
  // With Delay 3 the emitters stop after 2 s and the object goes 1 s later. With Delay 1 or less
  // the whole delay is waited first, and stopping and destroying follow at once.
  co_await engine::WaitForSeconds(Delay > 1 ? Delay - 1 : Delay);
  for (auto& emitter : pss) {
    if (emitter) emitter->Stop(false);
  }
  if (Delay > 1) co_await engine::WaitForSeconds(1);
  engine::World::Destroy(gameObject());
}

// ----- Flicker

void Flicker::Start() {
  rds.clear();
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderable>(true)) rds.emplace_back(r);
  StartCoroutine(IFlicker());
}

void Flicker::Tint(const glm::vec4& colour) {
  for (auto& r : rds) {
    // Renderables destroyed since Start and those without a material are skipped; of the rest,
    // only the first material is tinted.
    if (r && r->materialCount() > 0) r->MaterialAt(0).SetColor(kColor, colour);
  }
}

engine::Routine Flicker::IFlicker() {
  constexpr float kStep = 0.1f;
  // Dur is tested only between rounds of 0.2 s, so the last colour is black and the time is
  // rounded up: 0.3 gives two rounds, 0.4 s. As Dur itself is counted down, raising it meanwhile
  // prolongs the flicker.
  while (Dur > 0) {
    Tint(glm::vec4(1.0f));
    co_await engine::WaitForSeconds(kStep);
    Dur -= kStep;
    Tint(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    co_await engine::WaitForSeconds(kStep);
    Dur -= kStep;
  }
  // Removes this component only; the object stays.
  engine::World::Destroy(this);
}

// Interrupted in a white phase, the object would otherwise keep that colour.
void Flicker::OnDisable() { Tint(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)); }

// ----- Lighting

void Lighting::Awake() { lr = gameObject()->GetComponent<engine::LineStrip>(); }

void Lighting::OnEnable() { StartCoroutine(ILight()); }

// Ends the running routine, so that the next enabling does not leave two of them drawing.
void Lighting::OnDisable() { StopAllCoroutines(); }

// Draws a new jagged line each frame through five points: the two exact ends and, between them,
// points at 1/4, 1/2 and 3/4 of the way, each shifted by up to 0.5 per axis. The ends are read
// afresh, so the bolt follows changes to FromPos and ToPos.
engine::Routine Lighting::ILight() {
  while (isActiveAndEnabled()) {
    std::vector<glm::vec3> points{FromPos};
    for (int i = 1; i <= 3; ++i) {
      const glm::vec3 jitter(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f));
      points.push_back(FromPos + (ToPos - FromPos) * (static_cast<float>(i) / 4) + jitter);
    }
    points.push_back(ToPos);
    if (lr) lr->SetPositions(std::move(points));
    co_await engine::NextFrame{};
  }
}

// ----- DamageText

void DamageText::Awake() { txt = gameObject()->GetComponent<engine::CanvasText>(); }

// Needs the text component found in Awake; called before that, it changes nothing.
void DamageText::Init(const glm::vec4& colour, std::int64_t damage) {
  if (!txt) return;
  txt->color = colour;
  txt->text = std::to_string(damage);
}

void DamageText::Start() { StartCoroutine(IFly()); }

engine::Routine DamageText::IFly() {
  const glm::vec3 drift(Random::Range(-2.0f, 2.0f), 2.0f, 0.0f);
  float elapsed = 0;
  // Set before the first wait, so the text does not appear at its former size for a frame.
  transform().SetLocalScale(glm::vec3(kSmall));
  while (elapsed < kDuration) {
    co_await engine::NextFrame{};
    const float dt = Frame();
    elapsed += dt;
    // The drift is turned by the text's own rotation, so "up" and "sideways" are meant as the text
    // faces. The frames' shares add up to about one whole drift over kDuration.
    transform().SetPosition(transform().position() + transform().rotation() * (drift * dt / kDuration));
    // p runs from 0 to 1 in each half: the scale grows from kSmall to 1, then shrinks back. At a
    // quarter and at three quarters of the time p is 0.5, midway between the two sizes.
    const float p = elapsed < kDuration / 2 ? std::clamp(2 * elapsed / kDuration, 0.0f, 1.0f)
                                            : std::clamp((2 * elapsed - kDuration) / kDuration, 0.0f, 1.0f);
    const float scale = elapsed < kDuration / 2 ? kSmall + (1 - kSmall) * p : 1 + (kSmall - 1) * p;
    transform().SetLocalScale(glm::vec3(scale));
  }
  engine::World::Destroy(gameObject());
}

// ----- movement and destruction

void MoveDown::Update() { transform().Translate(glm::vec3(0.0f, -Speed * Frame(), 0.0f)); }

// Enabling the object again restarts its time.
void AutoDestroy::OnEnable() { st = static_cast<float>(engine::Time::realtimeSinceStartup()); }

void AutoDestroy::Update() {
  if (engine::Time::realtimeSinceStartup() - st > Duration) engine::World::Destroy(gameObject());
}

void BindDestroy::Update() {
  // An inactive Bind does not count as gone, but one that was never set does, and the object then
  // goes at its first update.
  if (!Bind) engine::World::Destroy(gameObject());
}

// Started from Start, which runs once; from OnEnable, the reactivation would set itself off again
// and again.
void DelayReactive::Start() { StartCoroutine(Reactivate()); }

engine::Routine DelayReactive::Reactivate() {
  co_await engine::EndOfFrame{};
  engine::GameObject* go = gameObject();
  go->SetActive(false);
  go->SetActive(true);
}

// ----- sorting

void SortingLayer::OnEnable() {
  // Affects the renderable on this very object only, unlike UnderFoot, which includes the
  // children.
  if (auto* r = gameObject()->GetComponent<engine::Renderable>()) r->sortingOrder = Order;
}

void UnderFoot::Start() {
  // Inactive children are included, but renderables added after Start keep their own order.
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderable>(true)) {
    r->sortingLayerID = kLayer;
    r->sortingOrder = kOrder;
  }
}

// ----- AnimMsg

void AnimMsg::OnStateEnter(engine::AnimationMachine& machine, const engine::StateInfo&, int) {
  engine::GameObject* go = machine.gameObject();
  if (!go) return;
  engine::ClipEvent argument;
  // Only the first value that is set goes out, in the order Float, Int, String, Object. Zero and
  // empty mean "not set": with Float 0, Int 3 and a text, the message carries 3.
  if (Float != 0) {
    argument.kind = engine::ClipEvent::Kind::Float;
    argument.number = Float;
  } else if (Int != 0) {
    argument.kind = engine::ClipEvent::Kind::Int;
    argument.integer = Int;
  } else if (!String.empty()) {
    argument.kind = engine::ClipEvent::Kind::Text;
    argument.text = String;
  } else if (Object) {
    go->SendObjectMessage(Event, Object.get());
    return;
  }
  // Also reached when nothing is set; the message then carries the default argument.
  go->SendMessage(Event, argument.Argument());
}

// ----- Boss14AnimControl

void Boss14AnimControl::Fire(engine::GameObject* toward) {
  if (!Light) return;
  if (auto* line = Light->GetComponent<Lighting>()) {
    line->FromPos = transform().position();
    if (toward) line->ToPos = toward->transform().position();
  }
  // Switched on after the end points are written, because enabling starts Lighting's drawing,
  // which would otherwise begin with the previous shot's ends.
  Light->SetActive(true);
}

void Boss14AnimControl::LeftFire() { Fire(LeftPos.get()); }
void Boss14AnimControl::RightFire() { Fire(RightPos.get()); }
void Boss14AnimControl::EndFire() {
  if (Light) Light->SetActive(false);
}

// ----- registration

void EnemyAI::Awake() { mover = gameObject()->GetComponent<Mover>(); }

TREVIK_REGISTER_COMPONENT(EnemyAI, "XGame.EnemyAI");
TREVIK_REGISTER_COMPONENT(FlyTo, "XGame.FlyTo", .Field("speed", &FlyTo::speed).Field("lockAngle", &FlyTo::lockAngle));
TREVIK_REGISTER_COMPONENT(FxFollow, "XGame.FxFollow", .Field("Target", &FxFollow::Target).Field("Delay", &FxFollow::Delay));
TREVIK_REGISTER_COMPONENT(Flicker, "XGame.Flicker", .Field("Dur", &Flicker::Dur));
TREVIK_REGISTER_COMPONENT(Lighting, "XGame.Lighting", .Field("FromPos", &Lighting::FromPos).Field("ToPos", &Lighting::ToPos));
TREVIK_REGISTER_COMPONENT(DamageText, "XGame.DamageText");
TREVIK_REGISTER_COMPONENT(MoveDown, "XGame.MoveDown", .Field("Speed", &MoveDown::Speed));
TREVIK_REGISTER_COMPONENT(AutoDestroy, "XGame.AutoDestroy", .Field("Duration", &AutoDestroy::Duration));
TREVIK_REGISTER_COMPONENT(BindDestroy, "XGame.BindDestroy", .Field("Bind", &BindDestroy::Bind));
TREVIK_REGISTER_COMPONENT(DelayReactive, "XGame.DelayReactive");
TREVIK_REGISTER_COMPONENT(LifeEvent, "XGame.LifeEvent");
TREVIK_REGISTER_COMPONENT(SortingLayer, "XGame.SortingLayer", .Field("Order", &SortingLayer::Order));
TREVIK_REGISTER_COMPONENT(UnderFoot, "XGame.UnderFoot");
TREVIK_REGISTER_COMPONENT(Boss14AnimControl, "XGame.Boss14AnimControl",
                          .Field("Light", &Boss14AnimControl::Light)
                          .Field("LeftPos", &Boss14AnimControl::LeftPos)
                          .Field("RightPos", &Boss14AnimControl::RightPos));
TREVIK_REGISTER_STATE_LISTENER(AnimMsg, "XGame.AnimMsg",
                               .Field("Event", &AnimMsg::Event)
                               .Field("Float", &AnimMsg::Float)
                               .Field("Int", &AnimMsg::Int)
                               .Field("String", &AnimMsg::String));

}  // namespace XGame
