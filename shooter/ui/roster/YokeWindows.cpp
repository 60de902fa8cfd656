/*
 * Drives two pop-ups that read an int from their open data in OnShown, so one built window can
 * serve different cases from show to show. The rules window fills its texts once in OnInit and
 * then only picks a page. The collection window builds its list items once, refreshes their state
 * on each show and, for nonzero data, starts a chain: item animation, panel animation, timed wait,
 * Hide, and from OnHide the guide pop-up. Steps of that chain carry the number of the show that
 * began them, and a newer show makes the older steps stop.
 */
#include "shooter/ui/roster/YokeWindows.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/MainGuideWindow.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// The pointer form of any_cast gives null instead of throwing, and it matches the exact type only:
// data opened as a long or an unsigned value also ends up as 0 with the warning.
std::int32_t DataInt(const std::any& data, const char* window) {
  if (const auto* value = std::any_cast<std::int32_t>(&data)) return *value;
  engine::Log::Warning(std::string(window) + ": opened without an int; it shows page 0");
  return 0;
}

}  // namespace

// --- The rules

void YokeRulesWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Common", "YokeRulesWindow");
  if (!content) return;
  const bool unlocked = ModelHelper::YokeUnLock();
  UIHelper::SetPage(content, "unlock", unlocked ? 1 : 0);
  if (unlocked) {
    UIHelper::SetText(content, "n5", LanguagesTool::GetString("has_unlock"));
  } else {
    const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::unlock_sys>(), kBondsSystem);
    const std::int32_t level = row ? row->unlock_condition() : 0;  // a missing row is the store's line
    UIHelper::SetText(content, "n5", LanguagesTool::GetString("unlock_condition2", {std::to_string(level)}));
  }
  UIHelper::SetText(content, "Des", LanguagesTool::GetString("yoke_des"));
  for (const char* close : {"CloseBtn", "n22"}) {
    if (const auto button = content->GetChild(close)) button->onClick().Add({this, "close"}, [this] { Hide(); });
  }
}

void YokeRulesWindow::OnShown() {
  // The flag is written only while it is unset, so repeated shows don't write it again.
  if (!GameData::HasLookedYoke()) GameData::HasLookedYoke(true);
  const std::int32_t page = DataInt(mData, "YokeRulesWindow");
  UIHelper::SetPage(contentPane(), "type", page);
  // The report runs as its own routine, so the window doesn't wait for the server.
  if (page == 1) engine::StartRoutine(UIHelper::UnlockSystem(kBondsSystem));
}

void YokeRulesWindow::OnHide() { engine::Time::SetTimeScale(1.0); }

// --- The collection

void UnLockYokeWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", "UnLockYokeWindow");
  if (!content) return;
  mPanel = content->GetChild<ui::Component>("n11");
  mAnimPanel = content->GetChild<ui::Component>("n12");
  mProgressText = mPanel ? mPanel->GetChild<ui::TextField>("n8") : nullptr;
  mList = mPanel ? mPanel->GetChild<ui::List>("List") : nullptr;
  const auto& members = GameData::AllMember();
  const int count = static_cast<int>(members.size());
  // OnShown and PlayCollection take position i in mItems as roster key i + 1, so the loop counts
  // keys upward instead of walking the map. A key without a member uses the key itself as its
  // config id for the icon and name.
  for (int key = 1; key <= count; ++key) {
    const auto member = members.find(key);
    const std::int32_t cfgId = member != members.end() ? member->second.CfgId.Value() : key;
    auto item = mList ? std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool()) : nullptr;
    if (!item) continue;
    if (const auto icon = item->GetChild<ui::Loader>("Icon")) icon->SetUrl(UIUrlHelper::ChickenIconUrl(cfgId, 1));
    UIHelper::SetText(item.get(), "n2", LanguagesTool::GetString(engine::text::Format("chicken_name{0}_1", cfgId)));
    mItems.push_back(std::move(item));
  }
  if (const auto close = mPanel ? mPanel->GetChild("CloseBtn") : nullptr) {
    close->onClick().Add({this, "close"}, [this] { Hide(); });
  }
}

void UnLockYokeWindow::OnShown() {
  // Must come before PlayCollection, which captures the new number; waits started by an earlier
  // show then no longer match.
  ++mShowing;
  const std::int32_t n = DataInt(mData, "UnLockYokeWindow");
  if (mPanel) {
    // The window object is reused, so each show starts from a visible panel at full scale with the
    // animation panel hidden, whatever the last animation left behind.
    mPanel->SetVisible(true);
    mPanel->SetScale(1, 1);
  }
  if (mAnimPanel) mAnimPanel->SetVisible(false);
  // Any nonzero n counts as an animated show, a negative one included. Such a show has no close
  // button and has to end by itself, and OnHide later reads this flag to decide on the guide.
  mIsDoAnim = n != 0;
  if (const auto close = mPanel ? mPanel->GetChild("CloseBtn") : nullptr) close->SetVisible(!mIsDoAnim);

  const auto& members = GameData::AllMember();
  int collected = 0;
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    const auto member = members.find(static_cast<std::int32_t>(i) + 1);
    if (member == members.end()) {
      engine::Log::Warning("UnLockYokeWindow: the roster has no chick under key " + std::to_string(i + 1) +
                           "; it reads as not collected");
    }
    // Being in the roster is not enough: a member at level 0 still shows as not collected.
    const bool has = member != members.end() && member->second.Lv.Value() > 0;
    if (has) ++collected;
    UIHelper::SetPage(mItems[i].get(), "state", has ? 1 : 0);
  }
  if (mProgressText) {
    mProgressText->SetText(
        engine::text::Format("已收集：[color=#EEA406]{0}[/color]/[size=36]{1}[size]", collected, mItems.size()));
  }
  if (mIsDoAnim) PlayCollection(n);
}

void UnLockYokeWindow::PlayCollection(std::int32_t n) {
  // n counts from 1. With 20 items, 0 and 21 are both turned away; testing n < 1 first keeps a
  // negative n out of the unsigned cast. mIsDoAnim stays set, so OnHide still opens the guide
  // after this early Hide.
  if (n < 1 || static_cast<std::size_t>(n) > mItems.size()) {
    engine::Log::Warning("UnLockYokeWindow: no chick " + std::to_string(n) + " of " + std::to_string(mItems.size()) +
                         " to animate; it closes at once");
    Hide();
    return;
  }
  const std::uint64_t showing = mShowing;
  // The callbacks below may run after the window is gone, so they hold it weakly and lock it again
  // when they fire.
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // The content's "t0" brings in the animation panel, whose "t1" reaches "end" when the
  // collection has been shown.
  auto reveal = [weak, showing] {
    const auto self = std::static_pointer_cast<UnLockYokeWindow>(weak.lock());
    if (!self || self->isDisposed() || self->mShowing != showing || !self->contentPane()) return;
    if (ui::Transition* t0 = self->contentPane()->GetTransition("t0")) t0->Play();
    ui::Transition* t1 = self->mAnimPanel ? self->mAnimPanel->GetTransition("t1") : nullptr;
    if (!t1) {
      engine::Log::Warning("UnLockYokeWindow: the animation panel n12 has no t1; the window closes after the wait");
      // With the close button hidden in this mode, the wait has to start here too, or nothing
      // would close the window.
      engine::StartRoutine(self->CloseLater(showing));
      return;
    }
    self->mAnimPanel->SetVisible(true);
    // The hook is set before Play so that the label can't pass unnoticed. It doesn't compare the
    // show number itself; CloseLater does that after its wait.
    t1->SetHook("end", [weak, showing] {
      const auto window = std::static_pointer_cast<UnLockYokeWindow>(weak.lock());
      if (window && !window->isDisposed()) engine::StartRoutine(window->CloseLater(showing));
    });
    t1->Play();
  };
  // For n = 3 this is mItems[2], the item of key 3. An item without "t0" goes straight to the
  // reveal.
  ui::Transition* item = mItems[static_cast<std::size_t>(n) - 1]->GetTransition("t0");
  if (item) {
    item->Play(reveal);
  } else {
    reveal();
  }
}

// Uses this only before the wait, to take the weak pointer; the window may be destroyed meanwhile,
// so everything after co_await goes through self. It hides only if the same show is still on
// screen.
engine::Routine UnLockYokeWindow::CloseLater(std::uint64_t showing) {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  co_await engine::Delay(kCloseDelayMs);
  const auto self = std::static_pointer_cast<UnLockYokeWindow>(weak.lock());
  if (self && !self->isDisposed() && self->mShowing == showing && self->isShowing()) self->Hide();
}

void UnLockYokeWindow::OnHide() {
  if (!mIsDoAnim) return;
  GuideToBondTab();
}

// Looks the chick page up among the registered forms and accepts its absence: the guide text still
// opens, only without a target and without a tap listener.
void UnLockYokeWindow::GuideToBondTab() {
  const auto& forms = UIFormMgr::Instance().mForms;
  const auto page = forms.find(kChickPage);
  ui::Component* com = page != forms.end() && page->second ? page->second->com() : nullptr;
  ui::NodePtr tab = com ? com->GetChild(kBondTab) : nullptr;
  if (!tab) engine::Log::Warning("UnLockYokeWindow: the chick page has no TagBtn2 to point at; the guide points nowhere");
  MainGuideWindowData data;
  data.des = kGuideText;
  data.target = tab;
  mGuideWindow = UIHelper::ShowWindow<MainGuideWindow>(std::move(data));
  if (!tab) return;
  // Keeps the tab alive until it is tapped, so that the listener can be taken off again.
  mGuidedTab = tab;
  tab->onClick().Add({this, "guided"}, [this] {
    if (mGuideWindow) mGuideWindow->Hide();
    mGuideWindow = nullptr;
    // The listener serves one tap. Removal goes through mGuidedTab, so it has to come before the
    // reset.
    if (mGuidedTab) mGuidedTab->onClick().Remove({this, "guided"});
    mGuidedTab.reset();
  });
}

}  // namespace XGame
