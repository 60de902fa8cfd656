/*
 * Moves a stage's traps through their phases and turns contact into damage, counted as a
 * percentage of the victim's maximum HP. Timed traps register their phase methods by name, and
 * each phase schedules the next with Invoke; the flame jet uses coroutines and the saw moves in
 * Update. Where a trap reads the settings row, its values replace the template's and decide
 * whether enemies are hurt too. Traps that limit repeated hits keep one time for the captain and,
 * where enemies count, one for each enemy.
 */
#include "shooter/battle/level/Traps.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/battle/props/PropRules.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {

namespace {

// Hit times come from this clock in milliseconds or seconds, and each must be compared with a
// cooldown in the same unit; only the flame jet uses seconds.
double NowMs() { return engine::Time::realtimeSinceStartup() * 1000.0; }
double NowS() { return engine::Time::realtimeSinceStartup(); }

bool IsCaptain(const engine::GameObject& go) { return go.layer == LayerMask::NameToLayer("Leader"); }

Enemy* EnemyOf(engine::GameObject& go) { return go.GetComponent<Enemy>(); }

// An instance of `fx` at `at`, removed after 3 seconds.
void Effect(const engine::Ref<engine::GameObject>& fx, const glm::vec3& at) {
  if (!fx) return;
  if (engine::GameObject* go = GameBehaviour::Instantiate(fx)) {
    go->transform().SetPosition(at);
    go->AddComponent<AutoDestroy>()->Duration = 3.0f;
  }
}

// Whether the enemy's last hit in `times` is at least `cd` ms ago; then its time is now. The
// map forgets destroyed enemies, so a new enemy never inherits an old one's time.
bool EnemyDue(EnemyTimes& times, Enemy& enemy, double cd) {
  std::erase_if(times, [](const auto& entry) { return !entry.first; });
  const double now = NowMs();
  const auto it = std::find_if(times.begin(), times.end(), [&](const auto& entry) { return entry.first.get() == &enemy; });
  if (it == times.end()) {
    times.emplace_back(engine::Ref<Enemy>(&enemy), now);
    return true;
  }
  // With cd 1000, a hit at 5000 blocks one at 5600 and allows one at 6000. A refused hit leaves
  // the stored time alone, so trying often does not lengthen the wait.
  if (now - it->second < cd) return false;
  it->second = now;
  return true;
}

void PlayUI(const std::string& sound, float volume) {
  if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayUIEffect(sound, volume);
}
void PlayAt(const std::string& sound, const glm::vec3& at) {
  if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayEffectAt(sound, at, 1.0f);
}

// Reads one value from the settings row, or gives the fallback when there is no row. The type
// follows the column, so the fallback is converted to it. Callers pass their own field to keep the
// template's value, or 0 to leave a feature off.
template <class Column>
auto Setting(Column column, decltype(column(Config::settings::Record())) fallback) {
  const auto row = props::SettingsRow();
  return row ? column(*row) : fallback;
}

}  // namespace

// The multiplication must come first: per is an integer, so per / 100 alone would be 0 for a share
// below 100. With 200 maximum HP and per 15 the captain loses 30.
void TrapHurtCaptain(std::int32_t per) {
  PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp || !pvp->Leader) return;
  pvp->Leader->Hurt(pvp->Leader->MaxHP() * per / 100, HurtType::Trap, 0);
}

// Sets the enemy's HP straight through its setter instead of a hurt call; a result below 0 is
// passed on as it is.
void TrapHurtEnemy(Enemy& enemy, std::int32_t per) { enemy.CurHP(enemy.CurHP() - enemy.MaxHP * per / 100); }

// --- spikes ---

void XJJianCi::Awake() {
  Per = Setting([](const auto& r) { return r.jianci_per(); }, Per);
  // In milliseconds. Without a row it is 0, and no contact is held back.
  cd = static_cast<float>(Setting([](const auto& r) { return r.jianci_cd(); }, 0));
  if (!coll) coll = engine::Ref<engine::Collider>(gameObject()->GetComponent<engine::Collider>());
  if (coll) coll->SetEnabled(false);
  // Invoke finds these handlers by name, so the strings here and in the Invoke calls must agree.
  RegisterMessage("ChuXian", [this] { ChuXian(); });
  RegisterMessage("XiaoShi", [this] { XiaoShi(); });
}

void XJJianCi::Start() { Invoke("ChuXian", StartDelay / 1000.0); }

// Each phase schedules the other, so the cycle runs on by itself. With ActiveDuration 2000 and
// DeactiveDuration 3000, the spikes are up for 2 of every 5 seconds.
void XJJianCi::ChuXian() {
  if (animator) animator->Play("chuxian");
  if (coll) coll->SetEnabled(true);
  Invoke("XiaoShi", ActiveDuration / 1000.0);
}

void XJJianCi::XiaoShi() {
  if (animator) animator->Play("xiaoshi");
  if (coll) coll->SetEnabled(false);
  Invoke("ChuXian", DeactiveDuration / 1000.0);
}

void XJJianCi::OnDestroy() { enemyTriggerTime.clear(); }

void XJJianCi::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = *other.gameObject();
  if (IsCaptain(go)) {
    const double now = NowMs();
    if (now - lastTriggerTime < cd) return;
    Effect(HitFx, transform().position());
    TrapHurtCaptain(Per);
    lastTriggerTime = now;
    return;
  }
  if (Setting([](const auto& r) { return r.jianci_target(); }, 0) <= 0) return;
  Enemy* enemy = EnemyOf(go);
  // EnemyDue comes last because it records a hit when it agrees; a contact that is not an enemy
  // must not reach it.
  if (!enemy || !EnemyDue(enemyTriggerTime, *enemy, cd)) return;
  Effect(HitFx, transform().position());
  TrapHurtEnemy(*enemy, Per);
}

// --- saw and gear ---

void XJJuChi::Awake() {
  Per = Setting([](const auto& r) { return r.juchi_per(); }, Per);
  if (!ChiLun) return;
  auto& gear = ChiLun->transform();
  const glm::vec3 c = gear.localPosition();
  startPos = {c.x, c.y, Size};
  endPos = {c.x, c.y, -Size};
  gear.SetLocalPosition(c + startPos);
  ChiLun->Per = Per;
  ChiLun->Interval = Interval;
}

void XJJuChi::Start() { StartCoroutine(Begin()); }

engine::Routine XJJuChi::Begin() {
  co_await engine::WaitForSeconds(StartDelayTime / 1000.0);
  activated = true;
  PlayUI("saw", 0.5f);
}

void XJJuChi::Update() {
  if (!ChiLun) return;
  // Copied each frame, so changes to the saw reach the gear while it runs, and the gear's own
  // Awake does not have the last word on Per.
  ChiLun->Per = Per;
  ChiLun->Interval = Interval;
  if (activated && engine::Time::timeScale() > 0) ChiLunMove();
}

// Both ends take the gear's current x and y, so only z changes, between Size and -Size. The spin
// reverses with the direction of travel.
void XJJuChi::ChiLunMove() {
  auto& gear = ChiLun->transform();
  const glm::vec3 c = gear.localPosition();
  startPos = {c.x, c.y, Size};
  endPos = {c.x, c.y, -Size};
  const glm::vec3 goal = inverse ? startPos : endPos;
  ChiLun->RotateSpeed = inverse ? -RotateSpeed : RotateSpeed;
  const float step = MoveSpeed * static_cast<float>(engine::Time::deltaTime());
  const float apart = glm::length(goal - c);
  // The turn happens within one step of the end, without moving. With Size 3, step 1 and z at -2.5
  // on the way to -3, 0.5 is left, so inverse flips and the next frame heads for 3. This also
  // keeps a distance of 0 out of the division below.
  if (apart <= step) {
    inverse = !inverse;
    return;
  }
  gear.SetLocalPosition(c + (goal - c) / apart * step);
}

void XJChiLun::Awake() {
  Per = Setting([](const auto& r) { return r.juchi_per(); }, Per);
  cd = static_cast<float>(Interval);
}

void XJChiLun::Update() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  glm::vec3 euler = transform().localEulerAngles();
  euler.x += RotateSpeed * dt;
  transform().SetLocalEulerAngles(euler);
  // Runs on frame time, in seconds, unlike the enemies' cooldown, which compares clock times in
  // milliseconds. An Interval of 500 sets it to 0.5.
  if (timer > 0) timer -= dt;
}

void XJChiLun::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = *other.gameObject();
  if (IsCaptain(go)) {
    if (timer > 0) return;
    TrapHurtCaptain(Per);
    timer = Interval * 0.001f;
    return;
  }
  if (Setting([](const auto& r) { return r.juchi_target(); }, 0) <= 0) return;
  Enemy* enemy = EnemyOf(go);
  if (!enemy || !EnemyDue(enemyTriggerTime, *enemy, cd)) return;
  TrapHurtEnemy(*enemy, Per);
}

// --- flame jet ---

void XJPenHuo::Start() {
  Per = Setting([](const auto& r) { return r.penhuo_per(); }, Per);
  cd = Setting([](const auto& r) { return r.penhuo_cd(); }, 0.0f);
  if (YuJingFx) YuJingFx->Stop();
  // Running the end step with no delay puts the jet into its resting state: cool shown, fire
  // hidden, not burning.
  coroutine_penhuo_end = StartCoroutine(EndPenHuoFx(0));
}

// The fire object already shows during the warning, but the jet does not hurt yet: that waits for
// isPenHuo.
void XJPenHuo::BeginYuJingFx() {
  if (YuJingFx) YuJingFx->Play(true);
  if (cool) cool->SetActive(false);
  if (fire) fire->SetActive(true);
  PlayAt("触发", transform().position());
}

void XJPenHuo::EndYuJingFx() {
  if (YuJingFx) YuJingFx->Stop();
}

engine::Routine XJPenHuo::BeginPenHuoFx(float delay) {
  co_await engine::WaitForSeconds(delay);
  // An empty handle tells OnTriggerEnter that no start is pending; a stale one would keep it from
  // starting the flame again.
  coroutine_penhuo_start = {};
  if (cool) cool->SetActive(false);
  if (fire) fire->SetActive(true);
  if (PenHuoFx) PenHuoFx->Play(true);
  isPenHuo = true;
  PlayAt("喷火", transform().position());
}

engine::Routine XJPenHuo::EndPenHuoFx(float delay) {
  co_await engine::WaitForSeconds(delay);
  coroutine_penhuo_end = {};
  if (cool) cool->SetActive(true);
  if (fire) fire->SetActive(false);
  if (PenHuoFx) PenHuoFx->Stop();
  isPenHuo = false;
}

void XJPenHuo::OnTriggerEnter(engine::Collider& other) {
  if (!IsCaptain(*other.gameObject())) return;
  const bool wasInside = isActivated;
  if (!wasInside) {
    isActivated = true;
    BeginYuJingFx();
    coroutine_penhuo_start = StartCoroutine(BeginPenHuoFx(TriggerDelay));
  }
  // Coming back before OffDelay is over cancels the pending shutdown, or the flame would go out
  // with the captain inside.
  if (coroutine_penhuo_end) {
    StopCoroutine(coroutine_penhuo_end);
    coroutine_penhuo_end = {};
  }
  if (wasInside && !isPenHuo && !coroutine_penhuo_start) {
    coroutine_penhuo_start = StartCoroutine(BeginPenHuoFx(TriggerDelay));
  }
}

void XJPenHuo::OnTriggerExit(engine::Collider* other) {
  // A null collider passes as the captain's exit, so the jet can be shut down without one.
  if (other && !IsCaptain(*other->gameObject())) return;
  isActivated = false;
  EndYuJingFx();
  if (!coroutine_penhuo_end) coroutine_penhuo_end = StartCoroutine(EndPenHuoFx(OffDelay));
}

void XJPenHuo::OnTriggerStay(engine::Collider& other) {
  if (!IsCaptain(*other.gameObject()) || !isPenHuo) return;
  const double now = NowS();
  // Both sides are in seconds: with cd 0.5, a hit at 10.0 allows the next at 10.5 while the
  // captain stays inside.
  if (now - lastTriggerTime < cd) return;
  Effect(HitFx, transform().position());
  TrapHurtCaptain(Per);
  lastTriggerTime = now;
}

// --- electric gate ---

void XJDianMen::Awake() {
  RegisterMessage("Warning", [this] { Warning(); });
  RegisterMessage("CloseDoor", [this] { CloseDoor(); });
  RegisterMessage("OpenDoor", [this] { OpenDoor(); });
  RegisterMessage("UpdateLines", [this] { UpdateLines(); });
  // Starts the cycle Warning, CloseDoor, OpenDoor and back to Warning, each step scheduling the
  // next. The delays are passed on undivided, unlike the spikes' milliseconds.
  Invoke("Warning", FirstDelay);
  L = engine::Ref<engine::GameObject>(gameObject()->FindInChildren("Left"));
  R = engine::Ref<engine::GameObject>(gameObject()->FindInChildren("Right"));
}

void XJDianMen::Start() {
  UpdateLines();
  InvokeRepeating("UpdateLines", 0.1, 0.1);
}

void XJDianMen::UpdateLines() {
  for (const Line& line : Lines) {
    if (!line.S1 || !line.S2 || !line.L) continue;
    const glm::vec3 p = line.S1->transform().position(), d = line.S2->transform().position() - p;
    const glm::vec3 j = glm::min(d / 5.0f, glm::vec3(0.5f));
    std::vector<glm::vec3> points{p};
    for (float f : {0.25f, 0.5f, 0.75f}) {
      glm::vec3 q = p + d * f;
      // The absolute value keeps the range in order when the far end lies in the negative
      // direction. With ends 2 apart along x, the jitter is 0.4, so the first inner point lies 0.1
      // to 0.9 from the start.
      for (int a = 0; a < 3; ++a) q[a] += Random::Range(-std::abs(j[a]), std::abs(j[a]));
      points.push_back(q);
    }
    // The last point stays exact, as does the first, so only the three inner points flicker and
    // the line remains tied to its ends.
    points.push_back(p + d);
    line.L->SetPositions(std::move(points));
  }
}

void XJDianMen::Warning() {
  if (YuJingFx) {
    for (const Line& line : Lines) {
      for (const auto& end : {line.S1, line.S2}) {
        if (!end) continue;
        if (engine::GameObject* fx = Instantiate(YuJingFx)) fx->transform().SetPosition(end->transform().position());
      }
    }
  }
  Invoke("CloseDoor", WarningDuration);
}

void XJDianMen::CloseDoor() {
  for (const Line& line : Lines) {
    if (line.L) line.L->SetEnabled(true);
  }
  if (C) C->SetEnabled(true);
  if (O) O->SetActive(true);
  Invoke("OpenDoor", CloseDuration);
}

void XJDianMen::OpenDoor() {
  for (const Line& line : Lines) {
    if (line.L) line.L->SetEnabled(false);
  }
  if (C) C->SetEnabled(false);
  if (O) O->SetActive(false);
  Invoke("Warning", OpenDuration);
}

void XJDianMen::OnTriggerEnter(engine::Collider& other) {
  if (!IsCaptain(*other.gameObject())) return;
  const double now = NowMs();
  if (now - lastTriggerTime < cd) return;
  TrapHurtCaptain(Per);
  lastTriggerTime = now;
}

// --- clamp ---

void XJShouJia::Awake() {
  Per = Setting([](const auto& r) { return r.shoujia_per(); }, Per);
  RegisterMessage("PlayIdleAnimation", [this] { PlayIdleAnimation(); });
  RegisterMessage("OnShouJiaHeLong", [this] { OnShouJiaHeLong(); });
  Invoke("PlayIdleAnimation", 3.0);
}

void XJShouJia::PlayIdleAnimation() {
  if (animator) animator->Play("Idle");
  Invoke("PlayIdleAnimation", 3.0);
}

void XJShouJia::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = *other.gameObject();
  // The captain always springs the clamp; an enemy does so only when the setting is above 0.
  if (!IsCaptain(go)) {
    if (Setting([](const auto& r) { return r.shoujia_target(); }, 0) <= 0 || !EnemyOf(go)) return;
  }
  if (animator) animator->Play(AnimatorStateName);
  // Only remembered here; OnShouJiaHeLong deals the damage. A later contact replaces the target,
  // so one victim is hurt.
  target = engine::Ref<engine::GameObject>(&go);
}

void XJShouJia::OnShouJiaHeLong() {
  PlayUI("Clip", 1.0f);
  Effect(HeLongFx, transform().position());
  // The victim may be gone by now; then nobody is hurt, but sound, effect and removal still
  // happen. Whether it still touches the clamp is not checked.
  if (engine::GameObject* go = target.get()) {
    if (IsCaptain(*go)) {
      TrapHurtCaptain(Per);
    } else if (Enemy* enemy = EnemyOf(*go)) {
      TrapHurtEnemy(*enemy, Per);
    }
  }
  Destroy(engine::Ref<engine::GameObject>(gameObject()), 0.1f);
}

TREVIK_REGISTER_COMPONENT(XJJianCi, "XGame.XJJianCi", .Field("StartDelay", &XJJianCi::StartDelay)
                                                      .Field("ActiveDuration", &XJJianCi::ActiveDuration)
                                                      .Field("DeactiveDuration", &XJJianCi::DeactiveDuration)
                                                      .Field("HitFx", &XJJianCi::HitFx)
                                                      .Field("Per", &XJJianCi::Per)
                                                      .Field("animator", &XJJianCi::animator)
                                                      .Field("coll", &XJJianCi::coll));
TREVIK_REGISTER_COMPONENT(XJJuChi, "XGame.XJJuChi", .Field("ChiLun", &XJJuChi::ChiLun)
                                                    .Field("Size", &XJJuChi::Size)
                                                    .Field("MoveSpeed", &XJJuChi::MoveSpeed)
                                                    .Field("RotateSpeed", &XJJuChi::RotateSpeed)
                                                    .Field("StartDelayTime", &XJJuChi::StartDelayTime)
                                                    .Field("Interval", &XJJuChi::Interval)
                                                    .Field("Per", &XJJuChi::Per));
// Under a saw, Per and Interval from the template last only until the saw copies its own values
// in.
TREVIK_REGISTER_COMPONENT(XJChiLun, "XGame.XJChiLun", .Field("Per", &XJChiLun::Per)
                                                      .Field("RotateSpeed", &XJChiLun::RotateSpeed)
                                                      .Field("Interval", &XJChiLun::Interval));
TREVIK_REGISTER_COMPONENT(XJPenHuo, "XGame.XJPenHuo", .Field("TriggerDelay", &XJPenHuo::TriggerDelay)
                                                      .Field("OffDelay", &XJPenHuo::OffDelay)
                                                      .Field("YuJingFx", &XJPenHuo::YuJingFx)
                                                      .Field("PenHuoFx", &XJPenHuo::PenHuoFx)
                                                      .Field("HitFx", &XJPenHuo::HitFx)
                                                      .Field("Per", &XJPenHuo::Per)
                                                      .Field("cool", &XJPenHuo::cool)
                                                      .Field("fire", &XJPenHuo::fire));
TREVIK_REGISTER_COMPONENT(XJDianMen, "XGame.XJDianMen", .Field("FirstDelay", &XJDianMen::FirstDelay)
                                                        .Field("WarningDuration", &XJDianMen::WarningDuration)
                                                        .Field("CloseDuration", &XJDianMen::CloseDuration)
                                                        .Field("OpenDuration", &XJDianMen::OpenDuration)
                                                        .Field("Per", &XJDianMen::Per)
                                                        .Field("YuJingFx", &XJDianMen::YuJingFx)
                                                        .Field("C", &XJDianMen::C)
                                                        .Field("O", &XJDianMen::O));
TREVIK_REGISTER_COMPONENT(XJShouJia, "XGame.XJShouJia", .Field("HeLongFx", &XJShouJia::HeLongFx)
                                                        .Field("Per", &XJShouJia::Per)
                                                        .Field("AnimatorStateName", &XJShouJia::AnimatorStateName)
                                                        .Field("animator", &XJShouJia::animator));

}  // namespace XGame
