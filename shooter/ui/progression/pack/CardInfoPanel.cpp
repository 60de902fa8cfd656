/*
 * Fills a reward's information panel and animates its progress from the amount held before the
 * pack to the amount held now. Show picks a filler by kind; the chick and skin fillers hand back
 * three numbers (before, need, after) that drive the text, the bar and the state page. The player
 * data must already include the reward when Show is called, since the earlier amount is found by
 * subtracting the gain. The count then runs as a tween kept in mAnim, which the next chick or skin
 * or Dispose stops.
 */
#include "shooter/ui/progression/pack/CardInfoPanel.h"

#include <algorithm>
#include <string>

#include "engine/text/Format.h"
#include "engine/ui/Transition.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"

namespace XGame {

namespace ui = engine::ui;

void CardInfoPanel::ConstructFromDesign(const ui::ItemDesign& design) {
  ui::Component::ConstructFromDesign(design);
  mNum = GetChild<ui::TextField>("Num");
  mName = GetChild<ui::TextField>("Name");
  mProgressText = GetChild<ui::TextField>("ProgressText");
  mIcon = GetChild<ui::Loader>("Icon");
  mEquipmentIcon = GetChild<ui::Loader>("EquipmentIcon");
  mBg = GetChild<ui::Loader>("Bg");
  mEquipmentStar = GetChild<ui::Loader>("n16");
  mProgress = GetChild<ui::Image>("Progress1");
  mBorder = GetChild<ui::Image>("n18");
  mStateControl = GetController("state");
  mTypeControl = GetController("type");
  mShowAnim = GetTransition("t0");
}

void CardInfoPanel::Dispose() {
  // The tween's steps write to the children, so the count ends before the base class disposes of
  // the component.
  if (mAnim) mAnim->Kill();
  mAnim.reset();
  ui::Component::Dispose();
}

void CardInfoPanel::Show(std::int32_t id, std::int32_t num, std::int32_t type, std::int32_t q) {
  SetVisible(true);
  // A kind outside 0 to 2 selects page 0, which matches the branch below: 7, say, also falls
  // through to ShowChick.
  if (mTypeControl) mTypeControl->SetSelectedIndex(type >= 0 && type <= 2 ? type : 0);
  if (mNum) mNum->SetText("x" + std::to_string(num));
  // Hidden first for each reward, because ShowEquipment turns the star on only for a level above 0
  // and would otherwise leave an earlier reward's star on view.
  if (mEquipmentStar) mEquipmentStar->SetVisible(false);
  std::int32_t before = 0;
  std::int32_t need = 0;
  std::int32_t after = 0;
  bool progress = false;
  if (type == 2) {
    ShowEquipment(id, q);
  } else if (type == 1) {
    progress = ShowSkin(id, num, before, need, after);
  } else {
    progress = ShowChick(id, num, before, need, after);
  }
  if (mShowAnim) mShowAnim->Play();
  if (type == 2) return;
  if (mAnim) mAnim->Kill();
  mAnim.reset();
  ShowProgress(progress);
  if (!progress) return;
  // -1 is the mark for no further step. Swapping it for 9999 before the comparison keeps smaller
  // amounts on state page 0, where -1 would count as already reached.
  if (need == -1) need = kNoNextNeed;
  // With 16 pieces now, 6 gained and 15 needed, before is 10: the state starts at 0, the text at
  // "10/15" and the bar at two thirds, then the count up to 16 turns the state to 1 on the way.
  if (mStateControl) mStateControl->SetSelectedIndex(before >= need ? 1 : 0);
  if (mProgressText) mProgressText->SetText(engine::text::Format("{0}/{1}", before, need));
  if (before < need) SetProgress(before, need);
  CountUp(before, after, need);
}

void CardInfoPanel::ShowEquipment(std::int32_t id, std::int32_t q) {
  if (mName) {
    mName->SetText(LanguagesTool::GetString("equipment_name" + std::to_string(id)));
    mName->SetColor(UIHelper::GetEquipmentNameColorByQ(q));
  }
  if (mEquipmentIcon) mEquipmentIcon->SetUrl(UIUrlHelper::EquipmentIconUrl(id));
  if (mBg) mBg->SetUrl(UIUrlHelper::CardBg(UIHelper::GetEquipmentQ(q)));
  if (mBorder) mBorder->SetColor(UIHelper::GetEquipmentColorByQ(q));
  const std::int32_t star = UIHelper::GetShowEquipmentQLv(q);
  if (star > 0 && mEquipmentStar) {
    mEquipmentStar->SetVisible(true);
    mEquipmentStar->SetUrl(UIUrlHelper::EquipmentQIcon(star));
  }
}

bool CardInfoPanel::ShowSkin(std::int32_t id, std::int32_t num, std::int32_t& before, std::int32_t& need,
                             std::int32_t& after) {
  if (mBg) mBg->SetUrl(UIUrlHelper::CardBg(1));
  if (mBorder) mBorder->SetColor(UIHelper::GetSkinBgColor());
  // A missing row is the store's logged miss.
  const auto row = RowById<Config::skin>(id);
  if (!row) {
    if (mName) mName->SetText("");
    return false;
  }
  const std::int32_t chick = row->chicken_id();
  const auto& members = GameData::AllMember();
  if (mName) {
    mName->SetText(UIHelper::GetChickenName(chick));
    // The name's colour follows the chick's quality in the roster.
    mName->SetColor(members.count(chick) ? UIHelper::GetChickenNameColorById(chick) : ui::Color::White());
  }
  if (mIcon) mIcon->SetUrl(UIUrlHelper::ChickenIconWithSkinUrl(chick, row->skin_index()));
  const auto& skins = GameData::AllSkin();
  // Name and picture need only the configuration row, so a skin without a player's record still
  // shows both; it just returns false and gets no progress.
  const auto it = skins.find(id);
  if (it == skins.end()) return false;
  const std::int32_t tokens = it->second.Token;
  before = tokens - num;
  need = it->second.Owned ? -1 : row->need();
  after = tokens;
  return true;
}

bool CardInfoPanel::ShowChick(std::int32_t id, std::int32_t num, std::int32_t& before, std::int32_t& need,
                              std::int32_t& after) {
  if (mName) mName->SetText(UIHelper::GetChickenName(id));
  if (mIcon) mIcon->SetUrl(UIUrlHelper::ChickenIconUrl(id, 1));
  const auto& members = GameData::AllMember();
  const auto it = members.find(id);
  if (it == members.end()) {
    if (mName) mName->SetColor(ui::Color::White());
    if (mBg) mBg->SetUrl(UIUrlHelper::CardBg(1));
    if (mBorder) mBorder->SetColor(ui::Color::White());
    return false;
  }
  if (mName) mName->SetColor(UIHelper::GetChickenNameColorById(id));
  if (mBg) mBg->SetUrl(UIUrlHelper::CardBg(it->second.Quality));
  if (mBorder) mBorder->SetColor(UIHelper::GetChickenColorById(id));
  const std::int32_t pieces = it->second.PiceCnt;
  before = pieces - num;
  need = UIHelper::GetChickenNextLvNeedCard(id);
  after = pieces;
  return true;
}

void CardInfoPanel::ShowProgress(bool shown) {
  if (mProgress) mProgress->SetVisible(shown);
  if (mProgressText) mProgressText->SetVisible(shown);
}

void CardInfoPanel::SetProgress(std::int32_t value, std::int32_t need) {
  if (!mProgress) return;
  // A need of 0 or less skips the division and gives a full bar; the clamp covers amounts outside
  // the range, so -2 of 10 is an empty bar.
  mProgress->SetFillAmount(need > 0 ? std::clamp(static_cast<float>(value) / static_cast<float>(need), 0.0f, 1.0f)
                                    : 1.0f);
}

// The step callback holds the panel weakly and checks it on each call, so a tween that outlives
// the panel does nothing. The need is copied in, so each count keeps the one it started with.
void CardInfoPanel::CountUp(std::int32_t before, std::int32_t after, std::int32_t need) {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  const auto step = [weak, need](std::int32_t x) {
    const auto self = std::static_pointer_cast<CardInfoPanel>(weak.lock());
    if (!self || self->isDisposed()) return;
    if (self->mProgressText) self->mProgressText->SetText(engine::text::Format("{0}/{1}", x, need));
    if (x < need) {
      self->SetProgress(x, need);
    } else if (self->mStateControl && self->mStateControl->selectedIndex() == 0) {
      self->mStateControl->SetSelectedIndex(1);
    }
  };
  auto tween = engine::Tweens::To<std::int32_t>([before] { return before; }, step, after, kProgressSeconds);
  tween->SetTarget(this);
  mAnim = tween;
}

}  // namespace XGame
