/*
 * Shows the guide tasks of the current level over the battle HUD and keeps, for each task type,
 * the tip and the statistics label that belong to it. The constructor builds the panel with both
 * tips hidden, NewLv refills the tips and both maps, and FinishTask uses the maps to find what to
 * report and animate. Until NewLv has run the maps are empty, so finishing a task does nothing.
 */
#include "shooter/ui/battle/GuideTipsControl.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/config/hero/EventTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// The level's row; a missing one is logged by the store.
std::shared_ptr<const Config::battle_guild_tips::Record> RowOf(std::int32_t lv) {
  const auto table = TableOf<Config::battle_guild_tips>();
  return table ? CfgMgr::GetRecordByLv(table, lv) : nullptr;
}

}  // namespace

GuideTipsControl::GuideTipsControl(ui::Component& hud) {
  mCom = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "BattleGuideUI"));
  if (!mCom) return;  // logged by the toolkit
  // Index 1 lies just above the HUD's bottom child; a HUD without children gives min(1, 0) = 0,
  // which keeps the index in range.
  hud.AddChildAt(mCom, std::min(1, hud.numChildren()));
  mCom->MakeFullScreen();
  mTips1 = mCom->GetChild<ui::Component>("Tips1");
  mTips2 = mCom->GetChild<ui::Component>("Tips2");
  if (mTips1) mTips1->SetVisible(false);
  if (mTips2) mTips2->SetVisible(false);
}

void GuideTipsControl::NewLv() {
  mDic.clear();
  mStaText.clear();
  const EventTables::GuideTips tips = EventTables::GuideTipsOf(RowOf(GameData::ChapterLv()).get());
  const auto show = [this, &tips](const ui::Ptr<ui::Component>& tip, const std::optional<EventTables::GuideTip>& shown,
                                  int which) {
    if (!tip) return;
    tip->SetVisible(shown.has_value());
    if (!shown) return;
    if (auto text = tip->GetChild<ui::TextField>("Text")) text->SetText(LanguagesTool::GetString(shown->text));
    if (auto anim = tip->GetChild<ui::MovieClip>("Anim")) {
      // Back to the first frame, because the clip may still stand where the last level's task left
      // it.
      anim->SetPlaying(false);
      anim->SetFrame(0);
    }
    if (tips.TipOf(shown->type) != which) return;  // the other tip takes this task
    mDic[shown->type] = tip;
    mStaText[shown->type] = shown->label;
  };
  show(mTips1, tips.first, 1);
  show(mTips2, tips.second, 2);
}

void GuideTipsControl::FinishTask(std::int32_t type) {
  const auto it = mDic.find(type);
  // A type the level does not show is ignored. The entry stays after a hit, so a second call
  // reports and plays again.
  if (it == mDic.end()) return;
  StatisticalHelper::BattleGuide(type, mStaText[type]);
  if (auto anim = it->second->GetChild<ui::MovieClip>("Anim")) {
    anim->SetFrame(0);
    anim->SetPlaySettings(0, -1, 1, -1);
    anim->SetPlaying(true);
  }
}

}  // namespace XGame
