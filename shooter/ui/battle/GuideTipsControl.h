#pragma once
// The task panel of the guide chapter: up to two task tips of the `battle_guild_tips` row of
// the current level, laid over the battle HUD ("Battle"/"BattleGuideUI" with "Tips1" and
// "Tips2", each with the text "Text" and the movie clip "Anim"). A finished task plays its
// tip's animation once and stays on its last frame until the next level. Main thread only.
//
//   GuideTipsControl tips(hud);   // inserted at child index 1 of the HUD, both tips hidden
//   tips.NewLv();                 // the tips of GameData::ChapterLv
//   tips.GetChicken();            // task type 1 done

#include <cstdint>
#include <map>
#include <string>

#include "engine/ui/Component.h"

namespace XGame {

class GuideTipsControl {
 public:
  explicit GuideTipsControl(engine::ui::Component& hud);

  void NewLv();
  void FinishTask(std::int32_t type);
  void GetChicken() { FinishTask(1); }
  void ClearEnemy() { FinishTask(2); }

  engine::ui::Ptr<engine::ui::Component> mCom;
  engine::ui::Ptr<engine::ui::Component> mTips1;
  engine::ui::Ptr<engine::ui::Component> mTips2;
  std::map<std::int32_t, engine::ui::Ptr<engine::ui::Component>> mDic;
  std::map<std::int32_t, std::string> mStaText;
};

}  // namespace XGame
