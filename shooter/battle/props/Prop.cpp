/*
 * Runs the pickups from their first frame to their removal. While enabled, a pickup is listed in
 * the scene controller's Props, and its Update moves it towards the captain. A contact sets picked
 * once and then leads either to Pick, which reports to the frame model and calls onPicked, or to
 * onPickedFake on a viewer's client. The subclasses differ mostly in the callbacks they install
 * and in whether they start the stillness delay. Those callbacks destroy the object as their last
 * step, so whatever needs its position or identity comes earlier.
 */
#include "shooter/battle/props/Prop.h"

#include <algorithm>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/props/PropRules.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

// ----- The base

XPropSync* Prop::Sync() {
  if (m_sync) return m_sync.get();
  if (auto* sync = gameObject()->GetComponentInParent<XPropSync>()) {
    m_sync = sync;
  } else {
    engine::Log::Warning("PropSync = null");
    // The new component stays on the pickup's own object and is cached, so the warning is logged
    // once per pickup unless the cached reference is lost.
    m_sync = gameObject()->AddComponent<XPropSync>();
  }
  return m_sync.get();
}

void Prop::Sync(XPropSync* sync) { m_sync = sync; }

// The wait is measured on the real-time clock, while the flight in FlyIn advances by deltaTime.
void Prop::StartStillness() { fa = engine::Time::realtimeSinceStartup() + delay; }

void Prop::OnEnable() {
  PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp) return;
  // Enabling a pickup again must not list it twice.
  if (std::none_of(pvp->Props.begin(), pvp->Props.end(), [this](const auto& p) { return p.get() == this; })) {
    pvp->Props.emplace_back(this);
  }
}

void Prop::OnDisable() {
  // Entries whose object is already gone are swept out along with this one.
  if (PVPMgr* pvp = PVPMgr::Ins()) std::erase_if(pvp->Props, [this](const auto& p) { return !p || p.get() == this; });
}

// Works in two phases: while the pickup rests, each frame tests the distance; once flying is set,
// each frame interpolates from the fixed start spos to the captain's current position. Because the
// target is read anew, the pickup still lands on a captain who moves, and the flight time stays
// what it was at the start. Without a captain the flight pauses, since t does not advance.
void Prop::FlyIn() {
  if (engine::Time::realtimeSinceStartup() < fa) return;
  PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp || !pvp->Leader) return;
  const glm::vec3 target = pvp->Leader->transform().position();
  if (flying) {
    t += static_cast<float>(engine::Time::deltaTime());
    // With dur at 0.4 and t at 0.1 the share is 0.25; a dur of 0 puts the pickup on the captain at
    // once, without dividing by zero.
    const float share = dur > 0.0f ? std::clamp(t / dur, 0.0f, 1.0f) : 1.0f;
    transform().SetPosition(spos + (target - spos) * share);
    return;
  }
  const glm::vec3 here = transform().position();
  const glm::vec3 apart = target - here;
  // Squared lengths are compared, so the root is taken only when the flight starts. With a speed
  // of 20, a captain 8 units away gives a dur of 0.4 seconds; the movement itself begins on the
  // next frame.
  if (glm::dot(apart, apart) < pickDis * pickDis) {
    dur = speed > 0.0f ? glm::length(apart) / speed : 0.0f;
    spos = here;
    flying = true;
  }
}

void Prop::OnTriggerEnter(engine::Collider& other) {
  const int layer = other.gameObject()->layer;
  if (layer != LayerMask::NameToLayer("Leader") && layer != LayerMask::NameToLayer("Role")) return;
  if (picked) return;
  // Set before any callback runs, so a second collider of the team touching the pickup during its
  // opening or eating delay does not pick it again.
  picked = true;
  if (XUserModel::IsAnchorClient()) {
    Pick();
  } else if (onPickedFake) {
    onPickedFake();
  }
}

void Prop::Pick() {
  if (Fx) {
    // The effect is an object of its own, so it outlives the pickup that its callback is about to
    // destroy.
    if (engine::GameObject* fx = Instantiate(Fx)) {
      fx->transform().SetPosition(transform().position());
      fx->AddComponent<AutoDestroy>()->Duration = 3.0f;
    }
  }
  // The report has to precede onPicked, because the callback may destroy the object whose id is
  // reported.
  if (XFrameModel* model = XFrameModel::Ins()) model->AddProp(Sync()->id);
  if (onPicked) onPicked();
}

// Calls Pick directly and does not look at picked: on a viewer's client the earlier contact has
// already set that flag, and the real effect must still follow.
void Prop::SyncPick() {
  Pick();
  if (PVPMgr* pvp = PVPMgr::Ins()) std::erase_if(pvp->Props, [this](const auto& p) { return p.get() == this; });
}

// ----- Bread

void PropHP::Start() {
  // The bread gives way when a book exists in the level and a draw of the book's chance succeeds.
  if (engine::World::FindObjectOfType<PropTeJi>() && PropTeJi::CanShow()) {
    gameObject()->SetActive(false);
    return;
  }
  const auto stage = props::StageRow();
  if (!stage || stage->mianbao() == 0) {
    gameObject()->SetActive(false);
    return;
  }
  // StartStillness is not called here, so fa stays 0 and the delay field has no influence on
  // bread.
  speed = 20.0f;
  pickDis = 1.0f;
  onPicked = [this] { StartCoroutine(IPick()); };
  onPickedFake = [this] { StartCoroutine(IPickFake()); };
  if (const auto settings = props::SettingsRow()) Per = settings->bread_hp();
}

void PropHP::EatEffects() {
  PVPMgr* pvp = PVPMgr::Ins();
  XGame::Leader* leader = pvp ? pvp->Leader.get() : nullptr;
  if (BattleResources* res = BattleResources::Ins()) {
    if (engine::GameObject* fx = res->EffectIns("AddHP")) {
      if (leader) fx->transform().SetPosition(leader->transform().position());
      // Without a captain the effect and the ordinary eating sound still play; the effect then has
      // no target to follow.
      fx->AddComponent<FxFollow>()->Target = leader ? leader->gameObject() : nullptr;
      fx->AddComponent<AutoDestroy>()->Duration = 5.0f;
    }
  }
  if (AudioMgr* audio = AudioMgr::Ins()) {
    audio->Play2DEffect(leader && leader->CfgID() == 2 ? "松鼠小酷吃面包" : "EatBread", 1.0f);
  }
}

// Adds to Per itself, so it may run once per bread: 30 with a bonus of 10 becomes 40, and a second
// call would make it 50.
void PropHP::AddStatusBonus() {
  if (const Status* bonus = BuffMgr::Find(EStatusType::面包回血)) Per += bonus->Value();
}

void PropHP::CountViewerBread() {
  // A pid other than 0 marks a viewer's bread. The count is kept from falling below 0.
  if (XUserModel::IsAnchorClient() && Sync()->pid != 0) {
    XFrameModel::PPropNum = std::max(0, XFrameModel::PPropNum - 1);
  }
}

// The effects start at once and the heal follows one frame later. The controller is fetched again
// after the wait, as it may have gone in between.
engine::Routine PropHP::IPick() {
  EatEffects();
  co_await engine::NextFrame{};
  AddStatusBonus();
  if (PVPMgr* pvp = PVPMgr::Ins()) {
    pvp->AddHP(static_cast<float>(Per),
               static_cast<std::int64_t>(ModelHelper::GetTalentValue(ETalent::AddFoodRecover)));
  }
  CountViewerBread();
  Destroy(gameObject());
}

engine::Routine PropHP::IPickFake() {
  co_await engine::NextFrame{};
  // Just the first child is hidden. The object itself has to stay, because SyncPick still needs it
  // to apply the pick.
  if (!gameObject()->children().empty()) gameObject()->children().front()->SetActive(false);
}

void PropHP::AutoPick() {
  EatEffects();
  AddStatusBonus();
  PVPMgr* pvp = PVPMgr::Ins();
  // Heals in the same call instead of waiting a frame: a maximum of 1000 HP with Per at 30 gives
  // 300.
  if (pvp && pvp->Leader) pvp->Leader->Hurt(pvp->Leader->MaxHP() * Per / 100, HurtType::Heal, 0);
  CountViewerBread();
  Destroy(gameObject());
}

// ----- Gem and stopwatch

void PropGem::Start() {
  // This override replaces the base Start, so the stillness has to be started here.
  StartStillness();
  onPicked = [this] {
    if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayEffectAt("飞宝石2", transform().position(), 1.0f);
    ++VideoSettings::Gem;
    Destroy(gameObject());
  };
}

void PropTimer::Awake() {
  // Installed in Awake and not in Start, which leaves the base Start, and with it the stillness
  // delay, in force.
  onPicked = [this] { OnPick(); };
}

void PropTimer::OnPick() {
  // With the default of 10 seconds a NextWaveTime of 25 becomes 35. The listeners of OnTimeChange
  // receive the added seconds, not the new time, and are called after the change.
  if (GameMgr* session = GameMgr::Ins()) session->NextWaveTime += seconds;
  if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayEffectAt("活动中拾取钟表时播放", transform().position(), 1.0f);
  GameMgr::OnTimeChange.Raise(seconds);
  engine::Log::Info("拾取秒表");
  Destroy(gameObject());
}

// ----- Lasting-reward drops

void PropEquipment::Start() {
  StartStillness();
  if (mIcon) {
    engine::Transform& icon = mIcon->transform();
    glm::vec3 at = icon.localPosition();
    at.y = mIconStartHeight;
    icon.SetLocalPosition(at);
  }
  // A sequence left from an earlier start is stopped, so that two tweens never drive the icon's
  // height together.
  if (mAnim) mAnim->Kill();
  mAnim.reset();
  if (mIcon) {
    engine::Ref<engine::SpriteRenderer> icon = mIcon;
    // The closures hold the icon's reference and not this component, and both test it, so a tween
    // step that comes after the icon is gone does nothing.
    const auto height = [icon] { return icon ? icon->transform().localPosition().y : 0.0f; };
    const auto setHeight = [icon](float y) {
      if (!icon) return;
      glm::vec3 at = icon->transform().localPosition();
      at.y = y;
      icon->transform().SetLocalPosition(at);
    };
    mAnim = engine::Tweens::NewSequence();
    // One cycle rises from the start height to the maximum and sinks back, each way taking
    // mFloatAnimDuration, thus 2 seconds at the default of 1.
    mAnim->Append(engine::Tweens::To(height, setHeight, mMaxIconHeight, mFloatAnimDuration)->From(mIconStartHeight))
        ->Append(engine::Tweens::To(height, setHeight, mIconStartHeight, mFloatAnimDuration)->From(mMaxIconHeight))
        ->SetLoops(-1);
  }
  onPicked = [this] {
    if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayEffectAt("飞装备", transform().position(), 1.0f);
    Destroy(gameObject());
  };
}

void PropEquipment::Update() {
  // The base Update is overridden, so the fly-in has to be called before the icon is handled; it
  // must also run for a drop without an icon.
  FlyIn();
  if (!mIcon) return;
  if (engine::Camera* camera = engine::Camera::main()) mIcon->transform().SetRotation(camera->transform().rotation());
}

void PropEquipment::OnDestroy() {
  // The looping sequence belongs to the tween system as well, so it has to be stopped explicitly
  // when the drop goes.
  if (mAnim) mAnim->Kill();
  mAnim.reset();
}

void PropEquipment::ShowSprite(const std::string& key) {
  if (!mIcon) return;
  try {
    // A failed load throws before the assignment, so the icon keeps the sprite it had.
    mIcon->sprite = engine::Assets::Load<const engine::Sprite>(key);
  } catch (const std::exception& e) {
    engine::Log::Error("PropEquipment: no sprite " + key + ": " + e.what());
  }
}

void PropEquipment::SetIcon(std::int32_t id, std::int32_t quality) {
  ShowSprite(engine::text::Format("3DModels/card_res/equipment{0}", id));
  const auto count = static_cast<std::int32_t>(mQualityFx.size());
  // The upper bound is count and not count - 1, so that a quality beyond the list can be told
  // apart. With 4 effects, qualities 0 and 1 give index 0, quality 4 gives 3, and quality 5 gives
  // 4, which returns below. An empty list returns as well.
  const std::int32_t i = std::clamp(quality - 1, 0, count);
  if (i >= count) return;
  // All are switched off first, so an effect from an earlier call does not stay lit beside the new
  // one.
  for (auto& fx : mQualityFx) {
    if (fx) fx->SetActive(false);
  }
  if (mQualityFx[static_cast<std::size_t>(i)]) mQualityFx[static_cast<std::size_t>(i)]->SetActive(true);
}

// The quality is ignored here, so the quality effects keep the state their template gave them.
void PropEquipAdd::SetIcon(std::int32_t id, std::int32_t /*quality*/) {
  ShowSprite(engine::text::Format("3DModels/card_res/equipment_token{0}", id));
}

void PropSkinFragment::SetIcon(std::int32_t /*id*/, std::int32_t /*quality*/) { ShowSprite("3DModels/card_res/skin_icon"); }

// The template fields every pickup shares.
template <class T>
void PropFields(engine::ComponentRegistry::Builder<T>& builder) {
  // speed and pickDis are not template fields: they come from the class defaults or from a Start
  // override.
  builder.Field("delay", &T::delay).Field("Fx", &T::Fx);
}
template <class T>
void EquipmentFields(engine::ComponentRegistry::Builder<T>& builder) {
  // Nests the shared fields, so each drop type's registration needs just this one call.
  builder.With(PropFields<T>)
      .Field("mIcon", &T::mIcon)
      .Field("mIconStartHeight", &T::mIconStartHeight)
      .Field("mMaxIconHeight", &T::mMaxIconHeight)
      .Field("mFloatAnimDuration", &T::mFloatAnimDuration)
      .Field("mQualityFx", &T::mQualityFx);
}

TREVIK_REGISTER_COMPONENT(Prop, "XGame.Prop", .With(PropFields<Prop>));
TREVIK_REGISTER_COMPONENT(PropHP, "XGame.PropHP", .With(PropFields<PropHP>).Field("Per", &PropHP::Per));
TREVIK_REGISTER_COMPONENT(PropGem, "XGame.PropGem", .With(PropFields<PropGem>));
TREVIK_REGISTER_COMPONENT(PropTimer, "XGame.PropTimer", .With(PropFields<PropTimer>).Field("seconds", &PropTimer::seconds));
TREVIK_REGISTER_COMPONENT(PropEquipment, "XGame.PropEquipment", .With(EquipmentFields<PropEquipment>));
TREVIK_REGISTER_COMPONENT(PropEquipAdd, "XGame.PropEquipAdd", .With(EquipmentFields<PropEquipAdd>));
TREVIK_REGISTER_COMPONENT(PropSkinFragment, "XGame.PropSkinFragment", .With(EquipmentFields<PropSkinFragment>));

}  // namespace XGame
