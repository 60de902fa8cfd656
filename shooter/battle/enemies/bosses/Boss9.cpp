/*
 * Drives a boss that stands and fires in skill 2, with an idle effect attached, and closes in to
 * dash in skill 1. Death is handled in Update itself instead of through Alive, because this boss
 * leaves an effect of its own and has to remove the idle one. The sound coroutines are started
 * from Update while their handles are empty.
 */
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

void Boss9::Start() {
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);
}

void Boss9::DropIdleFx() {
  // Does nothing when no effect exists, so Update can call it on every dead or skill 1 frame.
  if (engine::GameObject* fx = ifx.get()) engine::World::Destroy(fx);
  ifx = nullptr;
}

void Boss9::Update() {
  if (Died) {
    // This branch runs on every frame after death; lastDie limits the death effect to the first of
    // them.
    if (!lastDie) {
      lastDie = true;
      if (DieFx) {
        if (engine::GameObject* fx = GameBehaviour::Instantiate(DieFx)) {
          fx->transform().SetPosition(transform().position());
          fx->transform().SetRotation(transform().rotation());
          auto* follow = fx->GetComponent<FxFollow>();
          if (!follow) follow = fx->AddComponent<FxFollow>();
          follow->Target = gameObject();
          follow->Delay = 1.0f;
        }
      }
    }
    BossRules::Stand(*this, nma.get());
    DropIdleFx();
    return;
  }
  // Alive would do this for a living boss; since it is not used here, the slow has to be applied
  // directly.
  BossRules::SlowedSpeed(*this, nma.get());
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (nowSkill == 2) {
    BossRules::FrameDestination(*this, nma.get(), transform().position());
    BossRules::Speed(*this, 0.0f);
    fsd2 = 0.1f;
    // The handle is tested so that no second coroutine starts while fsc2 is set, although fsd2 is
    // written on each skill 2 frame.
    if (!fsc2) fsc2 = StartCoroutine(IStatSound2());
    // One copy is kept for the whole skill; it is made again only after DropIdleFx has cleared
    // ifx.
    if (IdleFx && !ifx) {
      ifx = engine::Instantiate(IdleFx.get(), gameObject());
      ifx->transform().SetLocalPosition(glm::vec3(0.0f));
      // The quaternion takes w first, so this is the identity: the effect has no turn of its own
      // relative to the boss.
      ifx->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (BossRules::Ready(*this, curCD2, "Boss9", "attack_range2", row->attack_range2())) {
      attacking = true;
      StartCoroutine(IFire());
    }
  } else if (nowSkill == 1) {
    DropIdleFx();
    fsd1 = 0.1f;
    if (!fsc1) fsc1 = StartCoroutine(IStatSound1());
    if (!Target) return;
    // Without a range the boss neither dashes nor walks, because the return comes before the
    // destination is set.
    if (!BossRules::Columns(*this, "Boss9", "attack_range1", row->attack_range1())) return;
    if (!BossRules::InRange(*this, row->attack_range1())) {
      BossRules::FrameDestination(*this, nma.get(), Target->transform().position());
      BossRules::Speed(*this, 1.0f);
    } else if (!attacking) {
      // No cooldown: it dashes again whenever a dash has ended and the captain is in range.
      attacking = true;
      StartCoroutine(ICharge());
    }
  }
}


TREVIK_REGISTER_COMPONENT(Boss9, "XGame.Boss9",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FirePoint", &Boss9::FirePoint)
                              .Field("FireFx", &Boss9::FireFx)
                              .Field("StatSound2", &Boss9::StatSound2)
                              .Field("FireSound", &Boss9::FireSound)
                              .Field("StatSound1", &Boss9::StatSound1)
                              .Field("TranSound", &Boss9::TranSound)
                              .Field("ChargeSound", &Boss9::ChargeSound)
                              .Field("ChargeTrail", &Boss9::ChargeTrail)
                              .Field("HideFx", &Boss9::HideFx)
                              .Field("ShowFx", &Boss9::ShowFx)
                              .Field("IdleFx", &Boss9::IdleFx)
                              .Field("DieFx", &Boss9::DieFx));

}  // namespace XGame
