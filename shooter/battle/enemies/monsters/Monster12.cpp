/*
 * Fires one BulletSplit per attack. Update starts the cooldown, sets the fire trigger and
 * schedules Fire, which takes the fire point's and the target's positions at that later moment.
 * The bullet is tied to the unit through BindDestroy and carries the looping fire sound.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {

namespace {
constexpr float kFireDelay = 0.5f;
}

Monster12::Monster12() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster12::Start() {
  if (StartMonster()) MonsterFrame::Play(MoveSound);
}

// Its death latch follows Died every frame, so it re-arms while the unit lives.
void Monster12::Update() {
  if (Died && !lastDie) MonsterFrame::Play(DieSound);
  lastDie = Died;
  // The sound check stands above this return, since a dead unit goes no further.
  if (Died || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  curCD = MaxCD();
  if (anim) anim->SetTrigger("fire");
  // The name must match the message registered in the constructor.
  Invoke("Fire", kFireDelay);
}

void Monster12::Fire() {
  // Time has passed since the trigger, so target and life are checked again.
  if (!Target || Died) return;
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  if (!point) return;
  MonsterFrame::MuzzleFlash(*this, point);
  auto* bar = MonsterFrame::Projectile<BulletSplit>(*this, "BulletSplit");
  if (!bar) return;
  auto* bind = bar->gameObject()->GetComponent<BindDestroy>();
  // An existing BindDestroy is reused, so the bullet does not gather a second one beside an old
  // Bind.
  if (!bind) bind = bar->gameObject()->AddComponent<BindDestroy>();
  bind->Bind = gameObject();
  if (AudioMgr* audio = AudioMgr::Ins(); audio && !FireSound.empty()) {
    audio->Play2DLoopEffect(FireSound, bar->gameObject(), 0.0f, 1.0f);
  }
  const auto row = CfgRd();
  bar->Init(gameObject(), point->transform().position(), Target->transform().position(), damage, row->bullet_speed(), 1,
            row->spread_dur(), row->spread_dis());
}

TREVIK_REGISTER_COMPONENT(Monster12, "XGame.Monster12",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("DieSound", &Monster12::DieSound)
                              .Field("MoveSound", &Monster12::MoveSound)
                              .Field("FireSound", &Monster12::FireSound));

}  // namespace XGame
