#pragma once
// The labels that float above the battle's units and face the camera: the HP bar (HPUI; an
// enemy's is red and shows only the fill, the captain's is green with split marks and the HP
// number) and an enemy's damage numbers (DamageUI), plus the number text both use. Main
// thread only.
//
//   bar->Init(1.0f);          // full, back plate on
//   bar->SetHPPer(0.4f);      // shakes, the red fill jumps, the cut fill drains after ShakeDur

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

// Below 10000 the number; up to 9,999,999 thousands and "k"; from 10,000,000 millions and "m".
std::string NumberText(std::int64_t n);

class HPUI : public GameBehaviour {
 public:
  // Fills are horizontal scales of their objects: fill p is the local scale (p, 1, 1).
  engine::Ref<engine::GameObject> HPBackImg;
  engine::Ref<engine::GameObject> HPCutImg;
  engine::Ref<engine::GameObject> HPGImg;
  engine::Ref<engine::GameObject> HPRImg;
  engine::Ref<engine::GameObject> ShakeRed;
  // Split marks, one per `split_hp` of the settings, through the material value "_TilingX".
  engine::Ref<engine::CanvasImage> Split;
  engine::RoutineHandle pc;
  float curPer = 0.0f;
  float showHPDur = 0.0f;
  std::int64_t maxHP = 0;
  std::int64_t curHP = 0;
  bool ShowSplit = false;
  float ShakeDur = 0.0f;  // seconds before the cut fill drains
  engine::Ref<engine::AnimationMachine> anim;
  engine::Ref<engine::CanvasText> HPTxt;

  // Team 0 shows the green fill, any other team the red.
  void SetTeam(std::int32_t team);
  void Init(float per);
  void SetHPPer(float per);
  void SetHP(std::int64_t hp, std::int64_t max);
  engine::Routine IPer();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  static void SetFill(const engine::Ref<engine::GameObject>& img, float per);
};

// An enemy's damage numbers: copies of the normal or critical text template at one of
// `Points`; the label follows its unit and stays 1 s after the unit is gone.
class DamageUI : public GameBehaviour {
 public:
  engine::Ref<engine::GameObject> NormalText;
  engine::Ref<engine::GameObject> CritText;
  std::vector<glm::vec3> Points;
  engine::Ref<engine::GameObject> Follow;
  glm::vec3 posDiff{0.0f};

  void ShowDamage(std::int64_t damage) { Show(NormalText, damage); }
  void ShowCrit(std::int64_t damage) { Show(CritText, damage); }

  void Start() override;
  void LateUpdate() override;

 private:
  void Show(const engine::Ref<engine::GameObject>& templ, std::int64_t damage);
  engine::Routine IEnd();
};

// Both labels take the rotation of the battle camera rig's first child.
void FaceCamera(engine::Transform& label);

}  // namespace XGame
