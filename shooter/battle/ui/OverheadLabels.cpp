/*
 * Drives two kinds of floating label. For the HP bar, SetHPPer has IPer move the coloured fills at
 * once and drain the cut fill behind them, while SetHP separately keeps the number and the split
 * marks. For damage, Show clones a text template under the label, and IEnd destroys the label once
 * its unit is gone.
 */
#include "shooter/battle/ui/OverheadLabels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/Random.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"

namespace XGame {

// Division truncates, so 12,999 reads "12k" and 9,999,999 reads "9999k"; negative numbers take the
// first branch and print in full.
std::string NumberText(std::int64_t n) {
  if (n < 10000) return std::to_string(n);
  if (n < 10000000) return std::to_string(n / 1000) + "k";
  return std::to_string(n / 1000000) + "m";
}

void FaceCamera(engine::Transform& label) {
  CameraCenter* rig = CameraCenter::Ins();
  if (!rig || rig->gameObject()->transform().childCount() == 0) return;
  label.SetRotation(rig->gameObject()->transform().GetChild(0)->rotation());
}

// ----- HPUI

void HPUI::SetFill(const engine::Ref<engine::GameObject>& img, float per) {
  if (img) img->transform().SetLocalScale(glm::vec3(per, 1.0f, 1.0f));
}

// Only hides the other team's fill and never shows one again, so a second call cannot switch a bar
// between teams.
void HPUI::SetTeam(std::int32_t team) {
  if (team == 0) {
    if (HPRImg) HPRImg->SetActive(false);
  } else if (HPGImg) {
    HPGImg->SetActive(false);
  }
}

void HPUI::Init(float per) {
  SetFill(HPRImg, per);
  SetFill(HPGImg, per);
  SetFill(HPCutImg, per);
  curPer = per;
  showHPDur = 300.0f;
}

void HPUI::SetHPPer(float per) {
  if (per == curPer) return;
  if (per < curPer && anim) anim->SetTrigger("shake");
  curPer = per;
  showHPDur = 5.0f;
  // Two running copies of IPer would both write the cut fill, so the earlier one is stopped first.
  if (pc) StopCoroutine(pc);
  pc = {};
  if (gameObject()->activeInHierarchy()) pc = StartCoroutine(IPer());
}

engine::Routine HPUI::IPer() {
  // A share divided by a maximum of 0 can arrive as infinity and counts as empty.
  if (std::isinf(curPer) && curPer > 0) curPer = 0.0f;
  SetFill(HPRImg, curPer);
  SetFill(HPGImg, curPer);
  // Starting from the scale on screen lets an interrupted drain go on without a jump: on the way
  // from 1 to 0.4 it stands at 0.7 when t is 0.5, and a new hit to 0.2 then drains from 0.7.
  const float old = HPCutImg ? HPCutImg->transform().localScale().x : curPer;
  if (old <= curPer) {
    SetFill(HPCutImg, curPer);
    pc = {};
    co_return;
  }
  co_await engine::WaitForSeconds{ShakeDur};
  float t = 0.0f;
  while (t < 1.0f) {
    SetFill(HPCutImg, old + (curPer - old) * std::min(t, 1.0f));
    co_await engine::NextFrame{};
    t += static_cast<float>(engine::Time::deltaTime());
  }
  // The loop ends without drawing t = 1, so the exact end value is set here.
  SetFill(HPCutImg, curPer);
  pc = {};
}

void HPUI::SetHP(std::int64_t hp, std::int64_t max) {
  if (max != maxHP) {
    maxHP = max;
    std::int32_t splitHp = 0;
    if (const auto settings = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1)) splitHp = settings->split_hp();
    // With 3000 HP and a split_hp of 500 the ratio is 6. No usable setting gives infinity, which
    // is above 20 and hides the marks.
    const float ratio = splitHp > 0 ? static_cast<float>(max) / static_cast<float>(splitHp)
                                    : std::numeric_limits<float>::infinity();
    if (Split) {
      Split->SetMaterialFloat("_TilingX", ratio);
      if (ratio > 20.0f) Split->gameObject()->SetActive(false);
    }
  }
  if (hp != curHP && HPTxt) {
    curHP = hp;
    HPTxt->text = NumberText(hp);
  }
}

void HPUI::Awake() { anim = gameObject()->GetComponent<engine::AnimationMachine>(); }

void HPUI::Start() {
  if (!ShowSplit && Split) Split->gameObject()->SetActive(false);
}

void HPUI::LateUpdate() {
  FaceCamera(gameObject()->transform());
  if (HPBackImg) HPBackImg->SetActive(showHPDur > 0.0f);
}

// ----- DamageUI

void DamageUI::Start() {
  if (NormalText) NormalText->SetActive(false);
  if (CritText) CritText->SetActive(false);
  // The offset is taken once, so the label keeps the distance from its unit that it was placed
  // with.
  if (Follow) posDiff = gameObject()->transform().position() - Follow->transform().position();
  StartCoroutine(IEnd());
}

void DamageUI::Show(const engine::Ref<engine::GameObject>& templ, std::int64_t damage) {
  if (!templ) return;
  engine::GameObject* number = engine::Instantiate(templ.get(), gameObject());
  if (!number) return;
  if (auto* text = number->GetComponentInChildren<engine::CanvasText>(true)) text->text = NumberText(damage);
  auto& t = number->transform();
  t.SetLocalPosition(glm::vec3(0.0f));
  if (!Points.empty()) {
    // The index must stay below size(), since at() throws beyond it; with no points the number
    // stays at the label's origin.
    const auto at = Random::Range(0, static_cast<std::int32_t>(Points.size()));
    t.SetLocalPosition(Points.at(static_cast<std::size_t>(at)));
  }
  t.SetLocalScale(templ->transform().localScale());
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Start switched the templates off, so the copy is switched on once it is placed.
  number->SetActive(true);
}

void DamageUI::LateUpdate() {
  FaceCamera(gameObject()->transform());
  if (Follow) gameObject()->transform().SetPosition(Follow->transform().position() + posDiff);
}

engine::Routine DamageUI::IEnd() {
  while (Follow) co_await engine::NextFrame{};
  // Also reached at once when no unit was ever set, so such a label lasts about one second.
  co_await engine::WaitForSeconds{1.0};
  GameBehaviour::Destroy(engine::Ref<engine::GameObject>(gameObject()));
}

TREVIK_REGISTER_COMPONENT(HPUI, "XGame.HPUI", .Field("HPBackImg", &HPUI::HPBackImg).Field("HPCutImg", &HPUI::HPCutImg)
                                                  .Field("HPGImg", &HPUI::HPGImg).Field("HPRImg", &HPUI::HPRImg)
                                                  .Field("ShakeRed", &HPUI::ShakeRed).Field("Split", &HPUI::Split)
                                                  .Field("ShowSplit", &HPUI::ShowSplit).Field("ShakeDur", &HPUI::ShakeDur)
                                                  .Field("HPTxt", &HPUI::HPTxt));
TREVIK_REGISTER_COMPONENT(DamageUI, "XGame.DamageUI", .Field("NormalText", &DamageUI::NormalText)
                                                          .Field("CritText", &DamageUI::CritText)
                                                          .Field("Points", &DamageUI::Points)
                                                          .Field("Follow", &DamageUI::Follow));

}  // namespace XGame
