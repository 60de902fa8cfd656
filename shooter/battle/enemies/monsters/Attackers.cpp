/*
 * Runs the frame steps and animation events of six walking monsters. Each step deals with the
 * death sound, then the common monster update, and only then asks whether an attack may begin.
 * Monster19 and Monster20 pace themselves by setting curCD as the fire clip starts, while the
 * other four raise attacking. Monster17 and Monster21 start their routine straight from the step;
 * the rest wait for the clip's "Fire" event. Time passes between clip and event, so several
 * handlers check again that the monster is alive and still has a target.
 */
#include "shooter/battle/enemies/monsters/Attackers.h"

#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {

namespace {
// A shot by Monster20 puts this into escapeDur, and while that is above zero no new attack starts,
// even if the cooldown has run out.
constexpr float kFleeSeconds = 10.0f;
// Asked when an event arrives, since a monster fit at the start of its clip may be dead or dizzy
// by then.
bool Stunned(const Monster& m) { return m.Died || m.dizzyDur > 0.0f; }
}  // namespace

// ----- channelled spray

Monster16::Monster16() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster16::Update() {
  // The order matters: when DeathSound returns true, the short circuit skips UpdateMonster for
  // that frame. lastDie is handed over as the state kept between frames.
  if (MonsterFrame::DeathSound(*this, lastDie, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  // Raised with the clip and not with the shot, so the wind-up already counts as part of the
  // attack.
  attacking = true;
  if (anim) anim->SetTrigger("fire");
  MonsterFrame::PreFireFx(PreFireFx.get(), FirePoint.get());
}

void Monster16::Fire() {
  if (Stunned(*this)) {
    // The spray routine is not started on this path, so the flag raised in Update has to be
    // lowered here.
    attacking = false;
    return;
  }
  StartCoroutine(IFire());
  MonsterFrame::Play(FireSound);
}

// ----- blink and blast

void Monster17::Start() {
  // Emptied first so that a repeated Start does not list a renderer twice. The walk begins at the
  // children, which leaves out a renderer sitting on the monster's own object.
  renderers.clear();
  for (const auto& child : gameObject()->children()) {
    for (auto* r : child->GetComponentsInChildren<engine::Renderable>(true)) renderers.emplace_back(r);
  }
  StartMonster();
}

void Monster17::Update() {
  if (MonsterFrame::DeathSound(*this, lastDie, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  attacking = true;
  StartCoroutine(IFire());
}

// ----- bursting bullet

Monster18::Monster18() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster18::Update() {
  if (MonsterFrame::DeathSound(*this, lastDie, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  attacking = true;
  if (anim) anim->SetTrigger("fire");
}

void Monster18::Fire() { StartCoroutine(IFire()); }

// ----- homing bullet

Monster19::Monster19() {
  // The strings must match the event names sent by the clips exactly. The handlers capture this,
  // so they are valid only as long as the monster.
  RegisterMessage("Fire", [this] { Fire(); });
  RegisterMessage("Drink", [this] { Drink(); });
}

void Monster19::Update() {
  if (MonsterFrame::DeathSound(*this, lastDie, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  // The cooldown is spent when the clip starts. If Fire then finds no target, no shot leaves and
  // the cooldown still runs.
  curCD = MaxCD();
  if (anim) anim->SetTrigger("fire");
  MonsterFrame::PreFireFx(PreFireFx.get(), FirePoint.get());
  MonsterFrame::Play(FireSound);
}

void Monster19::Drink() { MonsterFrame::Play(DrinkSound); }

void Monster19::Fire() {
  if (!Target || Died) return;
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  if (!point) return;
  MonsterFrame::MuzzleFlash(*this, point);
  if (auto* shot = MonsterFrame::Projectile<BulletTurn>(*this, "BulletTurn")) {
    const auto row = CfgRd();
    // The bullet is given the target object and a turn rate, not a fixed point, so it can steer
    // after a captain who moves.
    shot->Init(gameObject(), point->transform().position(), Target.get(), damage, row->bullet_speed(), 1,
               row->bullet_rotate_speed());
  }
}

// ----- shoot and flee

Monster20::Monster20() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster20::Update() {
  if (MonsterFrame::DeathSound(*this, lastDie, DieSound) || !UpdateMonster()) return;
  if (escapeDur > 0.0f || !MonsterFrame::CanAttack(*this, false)) return;
  curCD = MaxCD();
  if (anim) anim->SetTrigger("fire");
  MonsterFrame::PreFireFx(PreFireFx.get(), FirePoint.get());
}

void Monster20::Fire() {
  if (!Target || Died) return;
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  if (!point) return;
  MonsterFrame::Play(FireSound);
  MonsterFrame::MuzzleFlash(*this, point);
  // The position is taken once, at the event. The bullet flies to where the target stood and does
  // not follow it.
  const glm::vec3 aim = Target->transform().position();
  auto* shot = MonsterFrame::Projectile<BulletHit>(*this, "BulletHit");
  // Without a bullet there is nothing to carry the looping sound, and the monster does not begin
  // to flee either.
  if (!shot) return;
  if (AudioMgr* audio = AudioMgr::Ins(); audio && !BulletSound.empty()) {
    audio->Play2DLoopEffect(BulletSound, shot->gameObject(), 0.0f, 1.0f);
  }
  escapeDur = kFleeSeconds;
  shot->Init(gameObject(), point->transform().position(), aim, damage, CfgRd()->bullet_speed(), 1);
}

// ----- warning circle and arcing bomb

Monster21::Monster21() { RegisterMessage("Fire1", [this] { Fire1(); }); }

void Monster21::Update() {
  if (MonsterFrame::DeathSound(*this, lastDie, kDieClip) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  attacking = true;
  StartCoroutine(IAttack());
}

void Monster21::Fire1() {
  // A stun that sets in between the clip's start and its event cancels the lob.
  if (!Target || Stunned(*this)) return;
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  if (!point) return;
  MonsterFrame::Play(FireSound);
  MonsterFrame::MuzzleFlash(*this, point);
  MonsterFrame::Play(kSpitClip);
  if (auto* bomb = MonsterFrame::Projectile<BulletArcBomb>(*this, "BulletArcBomb")) {
    const auto row = CfgRd();
    // The bomb goes to the stored tpos, not to the target's present position, so a target that has
    // moved on since tpos was set is not followed.
    bomb->Init(gameObject(), point->transform().position(), tpos, damage, row->bullet_speed(), 1, row->bomb_range());
  }
}

// ----- registration

TREVIK_REGISTER_COMPONENT(Monster16, "XGame.Monster16",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("FireSound", &Monster16::FireSound)
                              .Field("BulletSound", &Monster16::BulletSound)
                              .Field("DieSound", &Monster16::DieSound)
                              .Field("DizzyFx", &Monster16::DizzyFx)
                              .Field("PreFireFx", &Monster16::PreFireFx));
TREVIK_REGISTER_COMPONENT(Monster17, "XGame.Monster17",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("FlashSound", &Monster17::FlashSound)
                              .Field("FireSound", &Monster17::FireSound)
                              .Field("DieSound", &Monster17::DieSound)
                              .Field("HideFx", &Monster17::HideFx)
                              .Field("ShowFx", &Monster17::ShowFx));
TREVIK_REGISTER_COMPONENT(Monster18, "XGame.Monster18",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("FireSound", &Monster18::FireSound)
                              .Field("DieSound", &Monster18::DieSound));
TREVIK_REGISTER_COMPONENT(Monster19, "XGame.Monster19",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("DrinkSound", &Monster19::DrinkSound)
                              .Field("FireSound", &Monster19::FireSound)
                              .Field("DieSound", &Monster19::DieSound)
                              .Field("PreFireFx", &Monster19::PreFireFx));
TREVIK_REGISTER_COMPONENT(Monster20, "XGame.Monster20",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("FireSound", &Monster20::FireSound)
                              .Field("DieSound", &Monster20::DieSound)
                              .Field("BulletSound", &Monster20::BulletSound)
                              .Field("PreFireFx", &Monster20::PreFireFx));
// Only FireSound comes from the template; the death and spit clips are constants of the class.
TREVIK_REGISTER_COMPONENT(Monster21, "XGame.Monster21",
                          .With([](auto& b) { Monster::TemplateFields(b); }).Field("FireSound", &Monster21::FireSound));

}  // namespace XGame
