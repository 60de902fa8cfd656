#include "shooter/ui/battle/GuideTipsControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

std::shared_ptr<const Config::battle_guild_tips::Record> RowOf(std::int32_t lv) {
  const auto table = TableOf<Config::battle_guild_tips>();
  if (!table) return nullptr;
  for (const auto& row : table->records()) {
    if (row.lv() == lv) return {table, &row};
  }
  return nullptr;
}

}  // namespace

GuideTipsControl::GuideTipsControl(ui::Component& hud) {
  mCom = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "BattleGuideUI"));
  if (!mCom) return;  // logged by the toolkit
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
  const auto row = RowOf(GameData::ChapterLv());
  if (!row) {
    if (mTips1) mTips1->SetVisible(false);
    if (mTips2) mTips2->SetVisible(false);
    return;
  }
  const auto show = [this](const ui::Ptr<ui::Component>& tip, std::int32_t type, const std::string& key,
                           const std::string& label) {
    if (!tip) return;
    tip->SetVisible(type > 0);
    if (type <= 0) return;
    mDic[type] = tip;
    if (auto text = tip->GetChild<ui::TextField>("Text")) text->SetText(LanguagesTool::GetString(key));
    if (auto anim = tip->GetChild<ui::MovieClip>("Anim")) {
      anim->SetPlaying(false);
      anim->SetFrame(0);
    }
    mStaText[type] = label;
  };
  show(mTips1, row->tips1_type(), row->tips1(), row->tips1_sta());
  show(mTips2, row->tips2_type(), row->tips2(), row->tips2_sta());
}

void GuideTipsControl::FinishTask(std::int32_t type) {
  const auto it = mDic.find(type);
  if (it == mDic.end()) return;
  StatisticalHelper::BattleGuide(type, mStaText[type]);
  if (auto anim = it->second->GetChild<ui::MovieClip>("Anim")) {
    anim->SetFrame(0);
    anim->SetPlaySettings(0, -1, 1, -1);
    anim->SetPlaying(true);
  }
}

}  // namespace XGame
