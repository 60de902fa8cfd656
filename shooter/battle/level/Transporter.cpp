/*
 * Ends a cleared stage without the player's help. CreateTransporter places the one portal, kept in
 * _Ins, and activates it; OnEnable calls Open, which reads the waits and starts OnEnableCoroutine.
 * That routine steps through the effects and ends in Transport, which hides the portal again,
 * ready for the next stage. From there the way out is an event on the bus naming a scene or, on a
 * chapter's last stage, the report of the win.
 */
#include "shooter/battle/level/Transporter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/props/PropRules.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

glm::vec3 Transporter::CaptainPos() {
  const PVPMgr* pvp = PVPMgr::Ins();
  return pvp ? pvp->GetRoundPos() : glm::vec3(0.0f);
}

// Counts the request even when the template cannot be loaded. A failure leaves _Ins null, so the
// next request tries again from the start.
void Transporter::CreateTransporter(const glm::vec3& /*position*/) {
  ++requests;
  engine::Log::Info("---------创造传送门-------");
  if (Transporter* portal = _Ins) {
    portal->transform().SetPosition(CaptainPos());
    // An inactive portal opens through its enable step; an open one starts over.
    if (portal->gameObject()->activeSelf()) {
      portal->Open();
    } else {
      portal->gameObject()->SetActive(true);
    }
    return;
  }
  const auto document = XResources::LoadMould(kTemplate);
  if (!document) {
    engine::Log::Error(std::string("no portal template ") + kTemplate);
    return;
  }
  engine::GameObject* go = nullptr;
  try {
    // Made inactive so that it opens at the captain, not where the document puts it.
    nlohmann::json inactive = *document;
    // Setting the key on a copy leaves the loaded document as it was. A document that is an array
    // or a plain value throws here, which the catch turns into an error line.
    inactive["active"] = false;
    go = engine::Instantiate(inactive);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("the portal template ") + kTemplate + " is not an object document: " + error.what());
    return;
  }
  go->transform().SetPosition(CaptainPos());
  go->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ShooterSession::KeepAcrossLoads(go);
  Transporter* portal = go->GetComponent<Transporter>();
  if (!portal) {
    engine::Log::Error(std::string("the portal template ") + kTemplate + " has no portal");
    engine::World::Destroy(go);
    return;
  }
  // Set before the activation, because that runs the opening, and code reached from there then
  // already finds the portal.
  _Ins = portal;
  go->SetActive(true);
}

void Transporter::Release() {
  if (!_Ins) return;
  GameBehaviour::Destroy(engine::Ref<engine::GameObject>(_Ins->gameObject()));
  // Cleared at once, so a request right after this makes a new portal; the old one's OnDestroy
  // then finds another portal in _Ins and leaves it.
  _Ins = nullptr;
}

void Transporter::Awake() {
  // The portal is never touched: it runs by itself once open.
  for (engine::Collider* trigger : gameObject()->GetComponents<engine::Collider>()) trigger->SetEnabled(false);
}

void Transporter::Open() {
  if (const auto lua = props::LuaRow()) {
    // The row holds milliseconds: 1500 becomes 1.5 seconds. Without a row the current values stay.
    DelayDropGoldTime = static_cast<float>(lua->delaydropgoldtime()) / 1000.0f;
    GoldTime = static_cast<float>(lua->goldtime()) / 1000.0f;
    InvisibleTime = static_cast<float>(lua->invisibletime()) / 1000.0f;
    NextSceneTime = static_cast<float>(lua->nextscenetime()) / 1000.0f;
  }
  for (PropHP* bread : engine::World::FindObjectsOfType<PropHP>()) bread->AutoPick();
  // An earlier run must stop first, or its remaining steps would move the stage on a second time.
  StopCoroutine(coroutine);
  coroutine = StartCoroutine(OnEnableCoroutine());
}

// With the field defaults, a stage with a successor takes 1 + 2 + 1 + 2 = 6 seconds and the
// chapter's last stage 2 + 2 = 4. The captain is stopped and made invincible before the first
// wait, so that he is covered while the effects play.
engine::Routine Transporter::OnEnableCoroutine() {
  if (PVPMgr* pvp = PVPMgr::Ins()) {
    if (pvp->Leader) {
      pvp->Leader->Stop(true);
      pvp->Leader->Wudi(true);
    }
    pvp->IsTransporting = true;
  }
  TeJiMgr::UpdateTeJiDuration();
  if (HaveNextScene()) {
    if (DelayDropGoldTime >= 0.0f) {
      co_await engine::WaitForSeconds{DelayDropGoldTime};
      PlayDropGoldFx();
    }
    co_await engine::WaitForSeconds{GoldTime};
    PlayTransportFx();
    GameMgr::OnPickupLevelGold.Raise();
    co_await engine::WaitForSeconds{InvisibleTime};
    HideChick();
    co_await engine::WaitForSeconds{NextSceneTime};
    DelayActivated();
  } else {
    // Here the captain and his chicks are not hidden, and the last wait is fixed, so InvisibleTime
    // and NextSceneTime have no part.
    co_await engine::WaitForSeconds{GoldTime};
    PlayDropGoldFx();
    GameMgr::OnPickupLevelGold.Raise();
    co_await engine::WaitForSeconds{2.0f};
    DelayActivated();
  }
}

void Transporter::Effect(const engine::Ref<engine::GameObject>& templ) {
  if (!templ) return;
  if (engine::GameObject* fx = Instantiate(templ)) fx->transform().SetPosition(CaptainPos());
}

void Transporter::PlayDropGoldFx() {
  Effect(GoldFx);
  if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayUIEffect("PickupGold", 1.0f);
}

void Transporter::PlayTransportFx() {
  Effect(Fx);
  if (AudioMgr* audio = AudioMgr::Ins()) audio->PlayUIEffect("Transport", 1.0f);
}

void Transporter::HideChick() {
  if (PVPMgr* pvp = PVPMgr::Ins(); pvp && pvp->Leader) {
    Leader* leader = pvp->Leader.get();
    leader->gameObject()->SetActive(false);
    for (Mover* m = leader->mover ? leader->mover->Behind.get() : nullptr; m; m = m->Behind.get()) {
      m->gameObject()->SetActive(false);
    }
  }
  TeJiMgr::RemoveTeJiEffects();
}

void Transporter::Transport() {
  // Hidden on every client, even one that may not change the stage. Being inactive, the portal
  // opens through OnEnable on the next request.
  gameObject()->SetActive(false);
  if (Overrider) {
    MainContainer::Instance().Bus().Publish(ChangeNextSceneEvent{SceneName, ""});
  } else if (XUserModel::IsAnchorClient()) {
    NextScene();
  }
}

bool Transporter::HaveNextScene() {
  // The level equal to the count is the last: with 10 levels, level 9 has a next stage and level
  // 10 has none.
  return GameData::ChapterLv() < GameMgr::GetChapterLvCount(static_cast<std::int32_t>(GameData::Chapter()));
}

void Transporter::NextScene() {
  if (HaveNextScene()) {
    // Raised first, since the frame model and the scene lookup below both need the new level:
    // leaving level 3 looks up level 4.
    GameData::ChapterLv() = GameData::ChapterLv() + 1;
    const auto chapter = static_cast<std::int32_t>(GameData::Chapter());
    const auto level = static_cast<std::int32_t>(GameData::ChapterLv());
    if (XAnchorFrameModel* model = XAnchorFrameModel::Current()) model->UpdateChapterLv(level);
    if (!CoreHooks::scenePath) {
      engine::Log::Error("no scene lookup registered: the next level's scene is unknown");
      return;
    }
    auto [scene, env] = CoreHooks::scenePath(chapter, level, false);
    MainContainer::Instance().Bus().Publish(ChangeNextSceneEvent{std::move(scene), std::move(env)});
    return;
  }
  if (!XGameModel::Ins()) {
    // A stand-alone battle: the chapter's last portal wins it (the battle HUD reports it).
    GameMgr::OnGameOver.Raise(GameMgr::EGameOverState::Win);
    return;
  }
  // With a game model present, the win is sent as a Success action with the total wave count;
  // OnGameOver is not raised here.
  XAnchorFrameModel::UpdateWave(11);
  XPlayerFrame3Cmd::Ins().Send(XPlayerFrame3Cmd::EAction::Success, 0, XFrameModel::GetTotalWave());
  XAnchorFrameModel::EnableUpdate = true;
}

TREVIK_REGISTER_COMPONENT(Transporter, "XGame.Transporter", .Field("InvisibleTime", &Transporter::InvisibleTime)
                              .Field("NextSceneTime", &Transporter::NextSceneTime)
                              .Field("Fx", &Transporter::Fx)
                              .Field("GoldFx", &Transporter::GoldFx)
                              .Field("GoldTime", &Transporter::GoldTime)
                              .Field("DelayDropGoldTime", &Transporter::DelayDropGoldTime)
                              .Field("Overrider", &Transporter::Overrider)
                              .Field("SceneName", &Transporter::SceneName));

}  // namespace XGame
