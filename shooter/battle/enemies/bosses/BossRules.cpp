/*
 * Holds the steps the boss kinds build their frames from: agent set-up and speed, turning, range
 * tests, effects and error reporting. A starter passes through Ready, InRangeOf, Columns and
 * InRange, each adding one condition; message handlers use Receive, which adds the release of the
 * attacking flag to Point. Apart from the boss passed in, the shared state is the set of logged
 * keys, which keeps a per-frame check from repeating its error.
 */
#include "shooter/battle/enemies/bosses/BossRules.h"

#include <algorithm>
#include <set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

std::set<std::string>& Logged() {
  // Built on first use, so it exists whenever a caller first logs, whatever the order of static
  // initialisation.
  static std::set<std::string> keys;
  return keys;
}

}  // namespace

engine::NavAgent* BossRules::AddAgent(Boss& boss, engine::Ref<engine::NavAgent>& nma, bool setSpeed) {
  auto* agent = boss.gameObject()->AddComponent<engine::NavAgent>();
  agent->angularSpeed = 360.0f;
  agent->radius = 1.0f;
  agent->acceleration = 100.0f;
  // Without a configuration row the agent keeps its default speed.
  if (setSpeed && boss.CfgRd()) agent->speed = boss.CfgRd()->move_speed();
  nma = agent;
  return agent;
}

void BossRules::SlowedSpeed(const Boss& boss, engine::NavAgent* nma) {
  if (!nma || !boss.CfgRd()) return;
  // For example, a move_speed of 4 with slowPer 50 gives 2; slowPer 100 means full speed.
  const float speed = boss.CfgRd()->move_speed() * boss.slowPer / 100.0f;
  if (nma->speed != speed) nma->speed = speed;
}

void BossRules::DeathHold(Boss& boss, engine::NavAgent* nma) {
  if (nma) nma->SetDestination(boss.gameObject()->transform().position());
}

void BossRules::Turn(Boss& boss) {
  if (!boss.Target) return;
  engine::Transform& t = boss.gameObject()->transform();
  const glm::vec3 dir = boss.Target->transform().position() - t.position();
  const float length = glm::length(dir);
  // Standing on the target gives no direction, and dividing by such a length would give unusable
  // numbers. The negated form also rejects a NaN length.
  if (!(length > 1e-6f)) return;
  const glm::vec3 d = dir / length;
  // Looking almost straight up or down, the direction is nearly parallel to the y axis and no
  // sideways axis can be derived from the two, so z serves as up.
  const glm::vec3 up = std::abs(d.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::quat from = t.rotation();
  glm::quat to = glm::quatLookAtLH(d, up);
  // q and -q are one rotation: interpolating toward the nearer sign keeps the blend away from
  // the zero quaternion.
  if (glm::dot(from, to) < 0.0f) to = -to;
  // A frame of 0.02 s gives 0.1, a tenth of the way; from 0.2 s on it stays at 1, so a long frame
  // cannot turn past the target.
  const float k = std::min(1.0f, static_cast<float>(engine::Time::deltaTime()) * 5.0f);
  // A weighted sum of two unit quaternions is generally shorter than one, so it is normalised
  // before use as a rotation.
  t.SetRotation(glm::normalize(from * (1.0f - k) + to * k));
}

bool BossRules::Alive(Boss& boss, engine::NavAgent* nma) {
  if (boss.Died) {
    DeathHold(boss, nma);
    return false;
  }
  SlowedSpeed(boss, nma);
  return true;
}

bool BossRules::InRangeOf(const Boss& boss, const char* kind, const char* column, float range) {
  // The order matters: without a target the column is not checked and so nothing is logged, and
  // the distance is measured only for a range above 0.
  return boss.Target && Columns(boss, kind, column, range) && InRange(boss, range);
}

bool BossRules::Ready(const Boss& boss, float cooldown, const char* kind, const char* column, float range) {
  // The cooldown must be exactly 0, and it is tested first, so a missing range is reported only
  // when the skill could otherwise start.
  return cooldown == 0.0f && !boss.attacking && InRangeOf(boss, kind, column, range);
}

bool BossRules::InRange(const Boss& boss, float range) {
  if (!boss.Target) return false;
  const glm::vec3 d = boss.Target->transform().position() - boss.gameObject()->transform().position();
  // The comparison is strict, so a range of 0 never passes. Squaring drops the sign, so -5 would
  // act like 5; InRangeOf has Columns reject such values first.
  return glm::dot(d, d) < range * range;
}

engine::GameObject* BossRules::Flash(const engine::Ref<engine::GameObject>& fx, const engine::GameObject* at,
                                     float duration) {
  if (!at) return nullptr;
  engine::GameObject* copy = FxAt(fx, at->transform().position(), duration);
  // FxAt sets only the position, so the rotation of the point is added here.
  if (copy) copy->transform().SetRotation(at->transform().rotation());
  return copy;
}

void BossRules::Sound(const std::string& name) { MonsterFrame::Play(name); }

void BossRules::Speed(Boss& boss, float value) {
  if (boss.anim) boss.anim->SetFloat("speed", value);
}

void BossRules::Walk(Boss& boss, engine::NavAgent* nma, const glm::vec3& point) {
  if (nma) nma->SetDestination(point);
  Speed(boss, 1.0f);
}

void BossRules::Stand(Boss& boss, engine::NavAgent* nma) {
  if (nma) nma->SetDestination(boss.gameObject()->transform().position());
  Speed(boss, 0.0f);
}

void BossRules::FrameDestination(Boss& boss, engine::NavAgent* nma, const glm::vec3& point) {
  TrevikExtension::SetDestination(nma, point, boss.Sync()->id);
}

std::optional<glm::vec3> BossRules::FramePosition(Boss& boss) {
  // The streamer's client has no frame to follow, so it gets none; a viewer without a model or an
  // entry for this boss gets none too.
  if (XUserModel::IsAnchorClient()) return std::nullopt;
  const XPlayerFrameModel* viewer = XPlayerFrameModel::Ins();
  const auto* data = viewer ? viewer->GetEnemyData(boss.Sync()->id) : nullptr;
  if (!data) return std::nullopt;
  return TrevikExtension::TryConvertPos(data->p);
}

engine::GameObject* BossRules::Follow(const engine::Ref<engine::GameObject>& fx, Boss& boss, float delay) {
  if (!fx) return nullptr;
  engine::GameObject* copy = GameBehaviour::Instantiate(fx);
  if (!copy) return nullptr;
  copy->transform().SetPosition(boss.transform().position());
  copy->transform().SetRotation(boss.transform().rotation());
  auto* follow = copy->GetComponent<FxFollow>();
  // A follower already on the template is reused, so the copy does not end up with two of them.
  if (!follow) follow = copy->AddComponent<FxFollow>();
  follow->Target = boss.gameObject();
  follow->Delay = delay;
  return copy;
}

engine::GameObject* BossRules::FxAt(const engine::Ref<engine::GameObject>& fx, const glm::vec3& at, float seconds) {
  if (!fx) return nullptr;
  engine::GameObject* copy = GameBehaviour::Instantiate(fx);
  if (!copy) return nullptr;
  copy->transform().SetPosition(at);
  auto* timer = copy->GetComponent<AutoDestroy>();
  // A timer already on the template is reused and its Duration overwritten, so the caller's time
  // applies.
  if (!timer) timer = copy->AddComponent<AutoDestroy>();
  timer->Duration = seconds;
  return copy;
}

void BossRules::Drop(engine::Ref<engine::GameObject>& go) {
  // An object already waiting for destruction is not destroyed again, but the reference is cleared
  // in either case.
  if (engine::GameObject* g = go.get(); g && !g->IsDestroyPending()) GameBehaviour::Destroy(go);
  go = nullptr;
}

void BossRules::LogOnce(const std::string& key, const std::string& message) {
  // The insert reports true only for a new key, so the message is written the first time and
  // dropped afterwards.
  if (Logged().insert(key).second) engine::Log::Error(message);
}

bool BossRules::Columns(const Boss& boss, const char* kind, const char* column, double value) {
  // A NaN fails this test as well and is reported like a missing column.
  if (value > 0.0) return true;
  // A row whose id is 0 is reported as bosses_hard, any other or none as bosses. The key holds
  // kind, table, CfgID and column, such as "Boss9 bosses 9 attack_range1", so bosses of the same
  // kind and row share one line.
  const std::string row =
      std::string(boss.CfgRd() && boss.CfgRd()->id() == 0 ? "bosses_hard " : "bosses ") + std::to_string(boss.CfgID);
  LogOnce(std::string(kind) + " " + row + " " + column,
          std::string(kind) + ": the row " + row + " has no " + column + "; the skill does nothing");
  return false;
}

engine::GameObject* BossRules::Point(const Boss& boss, const char* kind, const char* field,
                                     const engine::Ref<engine::GameObject>& point) {
  if (engine::GameObject* go = point.get()) return go;
  LogOnce(std::string(kind) + " " + std::to_string(boss.CfgID) + " " + field,
          std::string(kind) + " " + std::to_string(boss.CfgID) + ": the template sets no " + field +
              "; the skill does nothing");
  return nullptr;
}

engine::GameObject* BossRules::Receive(Boss& boss, const char* kind, const char* field,
                                       const engine::Ref<engine::GameObject>& point) {
  // The message can arrive after the target is gone or the boss has died. Those cases are tested
  // before Point, so they do not log a missing fire point.
  engine::GameObject* at = boss.Target && !boss.Died ? Point(boss, kind, field, point) : nullptr;
  if (!at) boss.attacking = false;
  return at;
}

void BossRules::ResetForTesting() {
  // Emptying the set lets messages that were already reported be logged again.
  Logged().clear();
}

void BossRules::MissingComponent(const Boss& boss, std::int32_t skill, const engine::GameObject* go) {
  // The key differs from the one in MissingTemplate, so for the same boss and skill each of the
  // two faults can be logged once.
  LogOnce("projectile " + std::to_string(boss.CfgID) + "_" + std::to_string(skill),
          "Bullets/Boss/" + std::to_string(boss.CfgID) + "_" + std::to_string(skill) +
              " has not the projectile its boss fires");
  // The object has already been taken and the caller receives only null, so it has to be disposed
  // of here.
  GameBehaviour::Destroy(engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(go)));
}

void BossRules::MissingTemplate(const Boss& boss, std::int32_t skill) {
  const std::string path = "Bullets/Boss/" + std::to_string(boss.CfgID) + "_" + std::to_string(skill);
  LogOnce("template " + path, path + " is missing; its boss fires nothing");
}

}  // namespace XGame
