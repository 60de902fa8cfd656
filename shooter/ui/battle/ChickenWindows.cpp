/*
 * Runs the two extra chick offers of a battle, from showing the chick to sending the outcome.
 * OnInit binds nodes and click handlers; OnShown then reads the offer from mData, empties mEvent
 * and fills the nodes. A tap or a rewarded ad stores a BattleUIEvent in mEvent and starts the
 * hide, and OnHide publishes it, so nothing goes out while the window is still open. A filled
 * mEvent also marks the offer as settled: further taps and rewards then leave it alone.
 */
#include "shooter/ui/battle/ChickenWindows.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = UIHelper::EAdCallbackType;

namespace {

constexpr const char* kPackage = "Battle";

// Counts a watched ad with the client, and does nothing when there is no client. Both OnAd
// handlers call it for a Reward result only.
void WatchAd() {
  if (MainClient* client = MainClient::Ins()) client->WatchAd();
}

// The chick's `roles` row; null, logged, without one.
std::shared_ptr<const Config::roles::Record> RoleRow(std::int32_t id) { return RowById<Config::roles>(id); }

// The chick's roster level; none, logged, when the chick is not in the roster.
std::optional<std::int32_t> RosterLv(std::int32_t id) {
  const auto& members = GameData::AllMember();
  const auto it = members.find(id);
  if (it == members.end()) {
    engine::Log::Error("chick " + std::to_string(id) + " is not in the roster");
    return std::nullopt;
  }
  return it->second.Lv.Value();
}

// At or past the chick's last level (the count of its `max_hp` entries less one).
bool AtMaxLv(const std::shared_ptr<const Config::roles::Record>& role, std::int32_t lv) {
  // Levels index `max_hp` from 0, so with 30 entries the last level is 29: level 28 gives false
  // and 29 gives true. A null row gives false.
  return role && lv >= role->max_hp_size() - 1;
}

}  // namespace

// --- Free chick

StatisticalHelper::EAdType FreeChickenWindow::AdType() const {
  return mType != 0 ? AdType::FreeChicken2 : AdType::FreeChicken1;
}

void FreeChickenWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "FreeChickenWindow");
  // Without content the node members stay null, which is why OnShown tests each one before using
  // it.
  if (!content) return;
  mState = content->GetController("state");
  mLvMax = content->GetController("lvMax");
  mYokeLv = content->GetController("yoke_lv");
  mDes = content->GetChild<ui::TextField>("Des");
  mChickenName = content->GetChild<ui::TextField>("title");
  mLvValue = content->GetChild<ui::TextField>("ChickenLv");
  mIcon = content->GetChild<ui::Loader>("icon");
  mBg = content->GetChild("ChickenBg");
  if (auto decline = content->GetChild<ui::Button>("n19")) {
    decline->onClick().Set([this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
      Hide();
    });
  }
  if (auto receive = content->GetChild<ui::Button>("ReceiveBtn")) {
    receive->SetTitle(LanguagesTool::GetString("free_chicken_btn_text"));
    receive->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      // mId and mType are read at the tap, not when the handler is bound, so the ad request names
      // the chick and ad place of the current offer.
      UIHelper::ShowAd([this](AdResult r) { OnAd(r); }, AdType(), true, UIHelper::GetChickenName(mId), 0);
    });
  }
}

void FreeChickenWindow::OnShown() {
  const auto* data = std::any_cast<FreeChickenWindowData>(&mData);
  if (!data) engine::Log::Error("FreeChickenWindow opened without its offer");
  mId = data ? data->id : 0;
  mType = data ? data->type : 0;
  // AdType() depends on mType, so the report has to follow the assignment above; otherwise it
  // would count for the ad place of an earlier offer.
  StatisticalHelper::AdBtnShow(AdType(), 0);
  mEvent.reset();
  // The page normally equals the type. A type 1 offer falls back to page 0 while
  // ModelHelper::YokeUnLock() is false; mType itself stays 1, so the ad place is still
  // FreeChicken2.
  if (mState) mState->SetSelectedIndex(mType == 1 && !ModelHelper::YokeUnLock() ? 0 : mType);
  if (mYokeLv) mYokeLv->SetSelectedIndex(ModelHelper::YokeLv(mId));
  const auto lv = RosterLv(mId);
  // A chick outside the roster has no level or rank to show: icon and level text are emptied
  // rather than left over from an earlier offer, and the colour is not touched.
  if (mIcon) mIcon->SetUrl(lv ? UIUrlHelper::ChooseChickenIconUrl(mId, GameData::GetRoleRank(mId)) : "");
  // The level within the quality as it stands, 0 included.
  if (mLvValue) mLvValue->SetText(lv ? std::to_string(UIHelper::GetChickenShowLv(mId)) : "");
  if (mBg && lv) mBg->SetColor(UIHelper::GetChickenColorById(mId));
  if (mLvMax) mLvMax->SetSelectedIndex(lv && AtMaxLv(RoleRow(mId), *lv) ? 1 : 0);
  if (mChickenName) mChickenName->SetText(UIHelper::GetChickenName(mId));
  if (mDes) mDes->SetText(LanguagesTool::GetString("free_chick_des" + std::to_string(Random::Range(1, 6))));
}

void FreeChickenWindow::OnAd(AdResult result) {
  // Only the first reward counts. With an event already held, a second Reward neither replaces it
  // nor counts another watched ad, though its result is still reported below.
  if (result == AdResult::Reward && !mEvent) {
    BattleUIEvent e;
    e.eventType = EBattleUIEvent::GetFreeChicken;
    e.chooseId = mId;
    mEvent = e;
    Hide();
    WatchAd();
  }
  StatisticalHelper::AdShowEnd(AdType(), static_cast<int>(result), 0);
}

void FreeChickenWindow::OnHide() {
  WindowBase::OnHide();
  BattleUIEvent e;
  // Starts as the "nothing taken" outcome with id 0 and is replaced by the held event if there is
  // one. Taking chick 8 publishes 8; closing by the decline button publishes 0. The exchange
  // empties mEvent, so one reward cannot be sent twice.
  e.eventType = EBattleUIEvent::GetFreeChicken;
  e.chooseId = 0;
  if (auto taken = std::exchange(mEvent, std::nullopt)) e = *taken;
  MainContainer::Instance().Bus().Publish(e);
}

// --- Extra chick

void ExtraChickenWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "ExtraChickenWindow");
  if (!content) return;
  UIHelper::RecursiveSetLanguage(content, false);
  mPanel = content->GetChild<ui::Component>("n28");
  // The text, button and item nodes all live inside this panel, so without it there is nothing
  // further to bind. OnShown stops at the same test.
  if (!mPanel) {
    engine::Log::Error("ExtraChickenWindow: no n28");
    return;
  }
  UIHelper::SetText(mPanel.get(), "title", LanguagesTool::GetString("extra_chicken_title"));
  mName = mPanel->GetChild<ui::TextField>("name");
  mDes = mPanel->GetChild<ui::TextField>("des");
  mYokeDes = mPanel->GetChild<ui::TextField>("YokeDes");
  mYokeLv = mPanel->GetController("yoke_lv");
  mBtn = mPanel->GetChild<ui::Button>("n24");
  if (mBtn) {
    mBtn->SetTitle(LanguagesTool::GetString("extra_chicken_btn_text"));
    mBtn->onClick().Set([this] {
      // Must come before the credit below: a second tap while the window is hiding would otherwise
      // raise ExtraChickenNum again for the same pick.
      if (mEvent) return;
      if (mType == kCreditKind) {
        GamePlayUIMgr* hud = GamePlayUIMgr::Instance();
        hud->ExtraChickenNum(hud->ExtraChickenNum() + 1);
      }
      BattleUIEvent e;
      e.eventType = EBattleUIEvent::ExtraChicken;
      e.chooseId = mId;
      // isOver tells the two outcomes apart for the listener: false here for one copy, true in
      // TakeTwo for two.
      e.isOver = false;
      mEvent = e;
      Hide();
    });
  }
  if (auto all = mPanel->GetChild<ui::Button>("ReceiveAll")) {
    mAdIcon = all->GetChild("n2");
    all->SetTitle(LanguagesTool::GetString("extra_chicken_ad_btn_text"));
    all->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      // In kind-3 levels the button grants both copies directly, so neither the ad nor its result
      // report takes place.
      if (mType == kFreeKind) {
        TakeTwo();
        return;
      }
      UIHelper::ShowAd([this](AdResult r) { OnAd(r); }, AdType::ExtraChicken, true, "", 0);
    });
  }
}

// Neither direction is animated: showing goes straight to OnShown, and hiding completes at once.
void ExtraChickenWindow::DoShowAnimation() { OnShown(); }
void ExtraChickenWindow::DoHideAnimation() { HideImmediately(); }

void ExtraChickenWindow::OnShown() {
  const auto* id = std::any_cast<std::int32_t>(&mData);
  if (!id) engine::Log::Error("ExtraChickenWindow opened without its chick");
  mId = id ? *id : 0;
  mEvent.reset();
  const auto scene = CurrentSceneRow();
  // Without a scene row the kind is 0, which takes the ordinary path: two copies by ad, or one
  // copy without a credit.
  mType = scene ? scene->jiuxiaoji() : 0;
  if (mType == kFreeKind) {
    if (mAdIcon) mAdIcon->SetVisible(false);
    if (mBtn) {
      mBtn->SetAlpha(0.0f);
      mBtn->SetTouchable(false);
    }
  } else {
    if (mAdIcon) mAdIcon->SetVisible(!UiNeighbours::skipAd());
    if (mBtn) {
      // Undoes what the kind-3 branch sets, so a window shown again in another kind of level gets
      // its single-copy button back.
      mBtn->SetAlpha(1.0f);
      mBtn->SetTouchable(true);
    }
    StatisticalHelper::AdBtnShow(AdType::ExtraChicken, 0);
  }
  if (!mPanel) return;
  if (mName) mName->SetText(UIHelper::GetChickenName(mId));
  const auto lua = UIHelper::GetConfigRd();
  const std::int32_t n = ModelHelper::GetRolesNum(mId);
  // The text describes the bond level one more copy would reach, capped at the configured maximum.
  // With a maximum of 3, holding 1 copy gives k = 2 and page 1, while holding 3 gives k = 3 and
  // page 2. Without the config row there is no cap.
  const std::int32_t k = std::min(n + 1, lua ? lua->max_yoke_lv() : n + 1);
  if (mDes) mDes->SetText(LanguagesTool::GetString("chicken_des" + std::to_string(mId)));
  if (mYokeDes) mYokeDes->SetText(LanguagesTool::GetString("chicken_yoke" + std::to_string(mId) + "_" + std::to_string(k)));
  if (mYokeLv) mYokeLv->SetSelectedIndex(std::max(k - 1, 0));
  // Looked up once before the loop, so a chick outside the roster is logged once and not for each
  // item.
  const bool known = RosterLv(mId).has_value();
  for (const char* name : {"Item1", "Item2"}) {
    auto item = mPanel->GetChild<ui::Component>(name);
    if (item && known) ShowItem(item.get());
  }
  if (ui::Transition* t = mPanel->GetTransition("t0")) {
    // The hook is set before Play so that the sound is in place when the transition reaches its
    // "double" label.
    t->SetHook("double", [] { SoundHelper::PlaySound(SoundHelper::EXTRA_CHICKEN); });
    t->Play();
  }
}

void ExtraChickenWindow::ShowItem(ui::Component* item) {
  if (auto icon = item->GetChild<ui::Loader>("icon")) {
    icon->SetUrl(UIUrlHelper::ChooseChickenIconUrl(mId, GameData::GetRoleRank(mId)));
  }
  if (auto bg = item->GetChild("Bg")) bg->SetColor(UIHelper::GetChickenColorById(mId));
  const auto role = RoleRow(mId);
  const auto& members = GameData::AllMember();
  const auto member = members.find(mId);
  // The maximum mark and the level texts exclude each other: exactly one of the two groups is made
  // visible below.
  const bool atMax = member != members.end() && AtMaxLv(role, member->second.Lv.Value());
  if (auto max = item->GetChild("ChickenMaxLv")) max->SetVisible(atMax);
  for (const char* name : {"ChickenLv", "lvText"}) {
    if (auto n = item->GetChild(name)) n->SetVisible(!atMax);
  }
  // A shown level of 0 is raised to 1 here, unlike in FreeChickenWindow, which prints the 0.
  if (!atMax) UIHelper::SetText(item, "ChickenLv", std::to_string(std::max(UIHelper::GetChickenShowLv(mId), 1)));
}

void ExtraChickenWindow::TakeTwo() {
  // Reached from the kind-3 tap and from OnAd; the first outcome held wins, whichever path it came
  // by.
  if (mEvent) return;
  BattleUIEvent e;
  e.eventType = EBattleUIEvent::ExtraChicken;
  e.chooseId = mId;
  e.isOver = true;
  mEvent = e;
  Hide();
}

void ExtraChickenWindow::OnAd(AdResult result) {
  if (result == AdResult::Reward && !mEvent) {
    TakeTwo();
    WatchAd();
  }
  StatisticalHelper::AdShowEnd(AdType::ExtraChicken, static_cast<int>(result), 0);
}

void ExtraChickenWindow::OnHide() {
  WindowBase::OnHide();
  // Closing without a pick publishes nothing, unlike the free chick window. The event goes out
  // before stopLeader(false), which runs with or without a pick.
  if (auto e = std::exchange(mEvent, std::nullopt)) MainContainer::Instance().Bus().Publish(*e);
  UiNeighbours::stopLeader(false);
}

}  // namespace XGame
