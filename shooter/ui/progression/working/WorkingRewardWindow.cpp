/*
 * Shows a finished job's rewards, claims them from the main server and books them into the player
 * data. OnShown fills the list with invisible entries, and after a delay Reveal fades them in, led
 * by a flying card when there is a surprise reward; the buttons come last. A claim starts from
 * either button, and the amounts booked are those of its answer, not those listed. Running tweens
 * sit in mAnims under a key, so that OnHide can end them together. mPending holds rewards waiting
 * for their animation, and mShowing lets late callbacks recognize an earlier showing.
 */
#include "shooter/ui/progression/working/WorkingRewardWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = UIHelper::EAdCallbackType;

namespace {

constexpr const char* kWindow = "WorkingRewardWindow";
// The ad button shows once the guide is past this step.
constexpr int kAdGuideStep = 17;
// Milliseconds from a claim to Hide. The longer one follows an ad claim, while the faces play
// "t1".
constexpr int kCloseMs = 500;
constexpr int kCloseAfterAdMs = 1500;

// The card's bounce before it flies: scale 0.7 to 1.1, 0.9 and 1.0, a pause, the flight.
constexpr float kCardStartScale = 0.7f;
// A sixth of a second, ten frames at 60 frames per second.
constexpr float kCardFlightSeconds = 0.16666667f;

// The part of an entry that carries icon, number and title. The pointer is borrowed and lasts only
// as long as the entry keeps that child.
ui::Component* Face(const std::shared_ptr<ui::Component>& entry) {
  return entry ? entry->GetChild<ui::Component>("n1").get() : nullptr;
}

void SetLoader(ui::Component* from, const char* name, const std::string& url) {
  if (auto loader = from ? from->GetChild<ui::Loader>(name) : nullptr) loader->SetUrl(url);
}
// Reads back what a face already shows, for copying onto the surprise card; a missing child gives
// an empty string.
std::string LoaderUrl(ui::Component* from, const char* name) {
  auto loader = from ? from->GetChild<ui::Loader>(name) : nullptr;
  return loader ? loader->url() : std::string();
}
std::string TextOf(ui::Component* from, const char* name) {
  auto text = from ? from->GetChild<ui::TextField>(name) : nullptr;
  return text ? text->text() : std::string();
}

}  // namespace

void WorkingRewardWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Working", "WorkingRewardWindow");
  if (!content) return;
  mState = content->GetController("state");
  mList = content->GetChild<ui::List>("n15");
  mExtraItem = content->GetChild<ui::Component>("n18");
  // The design position is kept because ShowCard flies the card away from it; OnShown puts the
  // card back for the next showing.
  if (mExtraItem) mExtraItemOldPos = {mExtraItem->x(), mExtraItem->y(), mExtraItem->z()};
  mBtn = content->GetChild<ui::Button>("OkBtn");
  mAdBtn = content->GetChild<ui::Button>("AdBtn");
  mExtraLight = content->GetChild("n11");
  mExtraDes = content->GetChild<ui::TextField>("n2");
  if (!mList || !mBtn || !mAdBtn) engine::Log::Error(std::string(kWindow) + ": n15, OkBtn or AdBtn is missing");
  if (mAdBtn) {
    UIHelper::SetText(mAdBtn.get(), "n3", LanguagesTool::GetString("working_ad_text"));
    mAdBtn->onClick().Set([this] { OnAdClick(); });
  }
  // OkBtn claims too, just without the ad. The window closes by itself after a successful claim.
  if (mBtn) mBtn->onClick().Set([this] { Receive(false); });
}

// Resets everything an earlier showing may have left, fills the list and the hidden card, then
// schedules Reveal. Nothing is claimed here.
void WorkingRewardWindow::OnShown() {
  // Gives this showing its own number. A claim or timed close begun earlier compares it and leaves
  // a reopened window alone.
  ++mShowing;
  mPending.clear();
  SoundHelper::PlaySound("receive_working_reward");
  // The pointer form of any_cast gives null for missing or foreign data instead of throwing, so
  // the window opens empty.
  if (const auto* data = std::any_cast<WorkingRewardWindowData>(&mData)) {
    mWorkingData = *data;
  } else {
    engine::Log::Error(std::string(kWindow) + ": opened without its data; it lists nothing");
    mWorkingData = {};
  }
  // Hidden until the reveal is over, so neither button can be pressed while entries are still
  // coming in.
  for (const auto& node : {ui::NodePtr(mBtn), mExtraLight, ui::NodePtr(mAdBtn)}) {
    if (node) node->SetVisible(false);
  }
  mItems.clear();
  if (mList) mList->RemoveChildrenToPool();
  hasExtra = false;
  if (mExtraItem) {
    mExtraItem->SetVisible(false);
    mExtraItem->SetPosition(mExtraItemOldPos.x, mExtraItemOldPos.y, mExtraItemOldPos.z);
  }

  std::shared_ptr<const Config::working::Record> row;
  try {
    row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::working>(), mWorkingData.Id);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (mExtraDes) mExtraDes->SetText(row ? LanguagesTool::GetString(row->describe2()) : std::string());

  const Gains shown(true, kWindow);
  for (const Msg::WorkingReward& reward : shown.Rows(mWorkingData.Rewards, "the rewards")) {
    auto entry = mList ? std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool()) : nullptr;
    if (!entry) break;
    UIHelper::SetPage(entry.get(), "state", reward.isextra() ? 1 : 0);
    // Invisible but already in the list, so the entry holds its place while it waits for
    // AnimateEntry or the landing card.
    entry->SetAlpha(0.0f);
    ui::Component* face = Face(entry);
    if (face) {
      // Entries come from a pool and may still look as an earlier claim left them, so these parts
      // are set back.
      if (auto rate = face->GetChild("AdRate")) {
        rate->SetVisible(false);
        rate->SetScale(1.0f, 1.0f);
      }
      if (auto n10 = face->GetChild("n10")) n10->SetVisible(false);
      if (auto num = face->GetChild("num")) num->SetColor(ui::Color::White());
      const char* target = "icon";
      // Chooses the face's "type" page and which loader gets the picture: chick pieces and
      // captains use "chickenIcon", the rest "icon".
      switch (reward.rewardtype()) {
        case Msg::GR_ChickPice: {
          UIHelper::SetPage(face, "type", 0);
          const auto chick = GameData::AllMember().find(reward.rewardparam1());
          // A chick missing from the roster gets the card background of quality 1.
          const int quality = chick == GameData::AllMember().end() ? 1 : static_cast<int>(chick->second.Quality);
          SetLoader(face, "n4", UIUrlHelper::CardBg(quality));
          if (auto n16 = face->GetChild("n16")) n16->SetColor(UIHelper::GetChickenColorById(reward.rewardparam1()));
          target = "chickenIcon";
          break;
        }
        case Msg::GR_UnlockLeader:
          UIHelper::SetPage(face, "type", 2);
          target = "chickenIcon";
          break;
        default:
          UIHelper::SetPage(face, "type", 1);
          break;
      }
      SetLoader(face, target, UIUrlHelper::GetResUrlByType(reward.rewardtype(), reward.rewardparam1()));
      UIHelper::SetText(face, "num", "+" + std::to_string(reward.rewardparam2()));
      UIHelper::SetText(face, "title", UIHelper::GetNameByType(reward.rewardtype(), reward.rewardparam1()));
      UIHelper::SetText(face, "AdRate", LanguagesTool::GetString("working_end_ad_item_des"));
    }
    mItems.push_back(entry);
    // The card copies the finished face, so this must follow the setters above. With several
    // surprise rewards the last one ends up on the card.
    if (reward.isextra()) {
      ui::Component* card = mExtraItem ? mExtraItem->GetChild<ui::Component>("n1").get() : nullptr;
      if (card && face) {
        UIHelper::SetPage(card, "type", face->GetController("type") ? face->GetController("type")->selectedIndex() : 0);
        SetLoader(card, "icon", LoaderUrl(face, "icon"));
        SetLoader(card, "chickenIcon", LoaderUrl(face, "chickenIcon"));
        UIHelper::SetText(card, "num", TextOf(face, "num"));
        UIHelper::SetText(card, "title", TextOf(face, "title"));
      }
      // Set even if the card itself is missing; ShowCard then skips the flight and goes straight
      // on to the entries.
      hasExtra = true;
    }
  }
  if (hasExtra) SoundHelper::PlaySound("working_reward_show1");
  if (mState) mState->SetSelectedIndex(0);
  std::weak_ptr<ui::Node> self = weak_from_this();
  auto wait = engine::Tweens::NewSequence();
  wait->AppendInterval(kRevealDelay)->AppendCallback([self] {
    if (auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock())) w->Reveal();
  });
  Keep(this, wait);
}

// Stores a running tween under a key, ending the one that held the key before. Keys serve only as
// identities: the window, the card, an entry, or the address of mBtn.
void WorkingRewardWindow::Keep(const void* key, engine::TweenPtr tween) {
  std::weak_ptr<ui::Node> self = weak_from_this();
  // A strong pointer here would have the tween own itself through its own callback.
  std::weak_ptr<engine::Tween> weakTween = tween;
  tween->OnComplete([self, key, weakTween] {
    auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock());
    if (!w) return;
    const auto it = w->mAnims.find(key);
    // Erased only if the key still holds this tween; otherwise a replaced tween could remove its
    // successor.
    if (it != w->mAnims.end() && it->second == weakTween.lock()) w->mAnims.erase(it);
  });
  if (auto it = mAnims.find(key); it != mAnims.end() && it->second) it->second->Kill(false);
  mAnims[key] = std::move(tween);
}

// --- The reveal

void WorkingRewardWindow::Reveal() {
  mAnims.erase(this);
  const std::size_t n = mItems.size();
  if (!hasExtra) {
    // The last of n entries starts after n - 1 steps and runs kEntrySeconds. With three entries
    // the buttons come after two steps plus that time, just as the last entry is done.
    ShowButtonsAfter((static_cast<float>(n) - 1.0f) * kEntryStep + kEntrySeconds);
    for (std::size_t i = 0; i < n; ++i) AnimateEntry(i);
    return;
  }
  if (!mWorkingData.Rewards.empty() && !mWorkingData.Rewards.front().isextra()) {
    engine::Log::Warning(std::string(kWindow) + ": job " + std::to_string(mWorkingData.Id) +
                         " lists its surprise reward after the first; the card lands on the first entry");
  }
  if (mState) mState->SetSelectedIndex(1);
  ui::Transition* t0 = contentPane() ? contentPane()->GetTransition("t0") : nullptr;
  // ShowCard hangs on this label. Without it the hook would not fire and the buttons would not
  // appear, hence the direct call.
  if (!t0 || t0->LabelTime("show_card") < 0) {
    engine::Log::Warning(std::string(kWindow) + ": no transition t0 with the label show_card; the card shows at once");
    ShowCard();
    return;
  }
  std::weak_ptr<ui::Node> self = weak_from_this();
  t0->SetHook("show_card", [self] {
    // "t0" is not among the tweens that OnHide kills, so the hook checks for itself that the
    // window still shows.
    if (auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock()); w && w->isShowing()) w->ShowCard();
  });
  t0->Play();
}

// Bounces the surprise card and flies it onto the first entry. With no card or no entries it goes
// straight to the landing step, which still brings the buttons.
void WorkingRewardWindow::ShowCard() {
  if (!mExtraItem || mItems.empty()) {
    OnCardLanded();
    return;
  }
  ui::Node* landing = mItems.front()->GetChild("n2").get();
  const glm::vec2 target = landing ? landing->LocalToRoot({0.0f, 0.0f}) : glm::vec2(mExtraItem->x(), mExtraItem->y());
  const ui::Node* parent = mExtraItem->parent();
  // Card and entry have different parents, so the landing point goes through root coordinates into
  // those of the card's parent.
  const glm::vec2 local = parent ? parent->RootToLocal(target) : target;
  ui::Node* card = mExtraItem.get();
  card->SetVisible(true);
  card->SetScale(kCardStartScale, kCardStartScale);
  auto s = engine::Tweens::NewSequence();
  // The steps run one after another: 0.2 + 0.1 + 0.1 + 0.1 + 0.167, about 0.67 seconds until the
  // card lands.
  s->Append(ui::UiTweens::Scale(card, {1.1f, 1.1f}, 0.2f))
      ->Append(ui::UiTweens::Scale(card, {0.9f, 0.9f}, 0.1f))
      ->Append(ui::UiTweens::Scale(card, {1.0f, 1.0f}, 0.1f))
      ->AppendInterval(0.1f)
      ->Append(ui::UiTweens::Move(card, local, kCardFlightSeconds));
  std::weak_ptr<ui::Node> self = weak_from_this();
  s->AppendCallback([self] {
    if (auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock())) w->OnCardLanded();
  });
  Keep(card, s);
}

void WorkingRewardWindow::OnCardLanded() {
  if (mExtraItem) mExtraItem->SetVisible(false);
  const std::size_t n = mItems.size();
  // Scheduled ahead of the empty-list return, so a window without entries still gets its buttons
  // and can be left.
  ShowButtonsAfter((static_cast<float>(n) - 2.0f) * kEntryStep + kEntrySeconds);
  if (mExtraItem) mAnims.erase(mExtraItem.get());
  if (n == 0) return;
  // The first entry takes the place of the landed card and appears at once; the others fade in
  // from index 1.
  mItems.front()->SetAlpha(1.0f);
  for (std::size_t i = 1; i < n; ++i) AnimateEntry(i);
}

// Entry i waits i steps and then grows from 0.9 to full size while it fades in.
void WorkingRewardWindow::AnimateEntry(std::size_t index) {
  ui::Node* entry = mItems[index].get();
  if (!entry) return;
  const float wait = static_cast<float>(index) * kEntryStep;
  entry->SetScale(0.9f, 0.9f);
  auto s = engine::Tweens::NewSequence();
  s->AppendInterval(wait)
      ->Append(ui::UiTweens::Scale(entry, {1.0f, 1.0f}, kEntrySeconds))
      ->Insert(wait, ui::UiTweens::Fade(entry, 1.0f, kEntrySeconds));
  Keep(entry, s);
}

void WorkingRewardWindow::ShowButtonsAfter(float seconds) {
  // Whole milliseconds, as the wait counts them; killed with the reveal when the window hides.
  const float wait = static_cast<float>(static_cast<int>(seconds * 1000.0f)) / 1000.0f;
  std::weak_ptr<ui::Node> self = weak_from_this();
  auto s = engine::Tweens::NewSequence();
  // The callers' formulas go below zero for few entries, when a step is longer than an entry's
  // animation; the wait is then none.
  s->AppendInterval(std::max(0.0f, wait))->AppendCallback([self] {
    if (auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock())) w->ShowButtons();
  });
  // Keyed by the member's address, which exists even when the button itself is missing.
  Keep(&mBtn, s);
}

void WorkingRewardWindow::ShowButtons() {
  MainContainer::Instance().Bus().Publish(NetMsgEvent{1, mBtn});
  if (mBtn) mBtn->SetVisible(true);
  const UserDataModel* user = ModelHelper::GetUserData();
  // Index 17 still hides the ad button and 18 shows it; without user data it stays hidden.
  const bool ad = user && user->guideIndex > kAdGuideStep;
  if (mAdBtn) mAdBtn->SetVisible(ad);
  if (ad && mAdBtn) StatisticalHelper::AdBtnShow(AdType::WorkGetMore, mWorkingData.Id);
}

// --- The claim

void WorkingRewardWindow::OnAdClick() {
  // Goes only into the ad's statistics label, and looks at the first reward alone.
  const bool surprise = !mWorkingData.Rewards.empty() && mWorkingData.Rewards.front().isextra();
  std::weak_ptr<ui::Node> self = weak_from_this();
  // Copied now, because the ad may end after the window is gone or shows another job; the report
  // below still names the right one.
  const std::int32_t id = mWorkingData.Id;
  UIHelper::ShowAd(
      [self, id](AdResult result) {
        // Only a fully rewarded ad claims. Any other result is reported, and the window stays as
        // it was.
        if (result == AdResult::Reward) {
          if (auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock()); w && !w->isDisposed()) w->Receive(true);
        }
        StatisticalHelper::AdShowEnd(AdType::WorkGetMore, static_cast<int>(result), id);
      },
      AdType::WorkGetMore, false, surprise ? "有奇遇" : "无奇遇", id);
}

void WorkingRewardWindow::Receive(bool ad) { engine::StartRoutine(ReceiveAsync(weak_from_this(), ad)); }

// Claims the rewards and books the answer, whether or not the window survives the wait. Everything
// needed afterwards is copied out first, since the window may be gone or reopened for another job.
engine::Routine WorkingRewardWindow::ReceiveAsync(std::weak_ptr<ui::Node> self, bool ad) {
  SoundHelper::PlayBtnOnSound();
  auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock());
  if (!w) co_return;
  const std::int32_t id = w->mWorkingData.Id;
  const int showing = w->mShowing;
  const std::size_t shown = w->mItems.size();
  // Let go before the wait, so that a pending request does not keep the window alive.
  w.reset();
  // Taken after the early return above, so every path from here on releases it exactly once.
  UIHelper::Lock(true);
  Msg::ReceiveWorkingRewardsA answer;
  bool answered = false;
  if (MainClient* client = MainClient::Ins()) {
    auto ask = client->IReceiveWorkingRewards(id, ad);
    const auto result = co_await ask;
    answered = result.answered;
    answer = result.value;
  } else {
    engine::Log::Warning(std::string(kWindow) + ": no main client; the rewards are not claimed");
  }
  w = std::static_pointer_cast<WorkingRewardWindow>(self.lock());
  // A failed claim changes neither the record nor the window, so the buttons stay for another try.
  if (!answered || answer.rlt() != Msg::ReceiveWorkingRewardsA::Success) {
    UIHelper::DataErrTips();
    UIHelper::UnLock();
    co_return;
  }
  // True only for the very showing that asked. A window hidden and opened again has a new number
  // and is left alone.
  const bool here = w && !w->isDisposed() && w->mShowing == showing && w->isShowing();
  if (here) {
    if (w->mBtn) w->mBtn->SetVisible(false);
    if (w->mAdBtn) w->mAdBtn->SetVisible(false);
    // Rewards are matched to entries by position. An answer of four for three shown entries books
    // three and logs the difference.
    const std::size_t count = std::min(w->mItems.size(), static_cast<std::size_t>(answer.rewards_size()));
    if (static_cast<std::size_t>(answer.rewards_size()) > count) {
      engine::Log::Warning(std::string(kWindow) + ": the claim gave " + std::to_string(answer.rewards_size()) +
                           " rewards for " + std::to_string(count) + " shown; the rest is not applied here");
    }
    for (std::size_t i = 0; i < count; ++i) {
      auto pending = std::make_shared<Pending>();
      pending->reward = answer.rewards(static_cast<int>(i));
      ui::Component* face = Face(w->mItems[i]);
      if (face) pending->face = std::static_pointer_cast<ui::Component>(face->shared_from_this());
      ui::Transition* t1 = face && ad ? face->GetTransition("t1") : nullptr;
      // Without an ad, or without "t1" on the face, there is no animation to wait for and the
      // reward is booked at once.
      if (!t1) {
        w->Apply(*pending);
        continue;
      }
      // Listed before the transition plays, so that OnHide can still book the reward if the window
      // closes midway.
      w->mPending.push_back(pending);
      const std::string amount = "+" + std::to_string(pending->reward.rewardparam2());
      std::weak_ptr<ui::Component> weakFace = pending->face;
      // The number on the face switches in mid-animation to the amount from the answer.
      t1->SetHook("changeNum", [weakFace, amount] {
        if (auto f = weakFace.lock()) UIHelper::SetText(f.get(), "num", amount);
      });
      // mPending is the owner. The completion callback only borrows the reward and does nothing
      // once it is gone.
      std::weak_ptr<Pending> weakPending = pending;
      t1->Play([self, weakPending] {
        auto win = std::static_pointer_cast<WorkingRewardWindow>(self.lock());
        auto p = weakPending.lock();
        if (win && p) win->Apply(*p);
      });
    }
  } else {
    // Hidden or gone meanwhile: the rewards still reach the player data.
    const int count = static_cast<int>(std::min(shown, static_cast<std::size_t>(answer.rewards_size())));
    // Runs without a window, using the id saved before the wait; with no face there is no node to
    // animate from.
    for (int i = 0; i < count; ++i) AddReward(id, answer.rewards(i), nullptr);
  }
  if (ExWorkingInfo* record = [&]() -> ExWorkingInfo* {
        auto it = GameData::AllWorkingInfo().find(id);
        return it == GameData::AllWorkingInfo().end() ? nullptr : &it->second;
      }()) {
    // With State 0, CheckState no longer sees a done job and can show it as free again. This comes
    // before the event so that subscribers read the new state.
    record->State = 0;
  } else {
    engine::Log::Warning(std::string(kWindow) + ": job " + std::to_string(id) + " has no record to free");
  }
  MainContainer::Instance().Bus().Publish(WorkingInfoChangeEvent{id});
  UiNeighbours::updateTask(7, 1);
  UIHelper::UnLock();
  // Only the showing that claimed is closed; one opened in the meantime stays.
  if (here) engine::StartRoutine(CloseAfter(self, ad ? kCloseAfterAdMs : kCloseMs, showing));
}

engine::Routine WorkingRewardWindow::CloseAfter(std::weak_ptr<ui::Node> self, int milliseconds, int showing) {
  co_await engine::WaitForSecondsRealtime(milliseconds / 1000.0);
  auto w = std::static_pointer_cast<WorkingRewardWindow>(self.lock());
  // The same test as after the claim, repeated because the window may be hidden or reopened during
  // this wait too.
  if (w && !w->isDisposed() && w->mShowing == showing && w->isShowing()) w->Hide();
}

void WorkingRewardWindow::Apply(Pending& pending) {
  if (pending.applied) return;
  // Marked before booking. The end of "t1" and OnHide can both arrive here, and the second one
  // must not pay out again.
  pending.applied = true;
  auto face = pending.face.lock();
  AddReward(mWorkingData.Id, pending.reward, face && !face->isDisposed() ? face.get() : nullptr);
}

// Books one reward by type: a captain, chick pieces, or any other resource. It works from its
// arguments alone, so a claim can finish without the window.
void WorkingRewardWindow::AddReward(std::int32_t jobId, const Msg::WorkingReward& reward, ui::Node* face) {
  // The source named in the statistics: for job 3 it reads "打工3奇遇奖励" for a surprise reward and
  // "打工3结算奖励" for an ordinary one.
  const std::string method =
      "打工" + std::to_string(jobId) + (reward.isextra() ? "奇遇奖励" : "结算奖励");
  const std::int32_t id = reward.rewardparam1();
  const std::int32_t amount = reward.rewardparam2();
  auto& bus = MainContainer::Instance().Bus();
  switch (reward.rewardtype()) {
    case Msg::GR_UnlockLeader: {
      // A refused id returns before anything is changed, reported or published; the piece count
      // below is treated the same way.
      if (!UIHelper::AcceptId(id, std::string(kWindow) + ": a captain reward names captain")) return;
      auto& leaders = GameData::AllLeader();
      if (auto it = leaders.find(id); it != leaders.end()) {
        it->second.Owned = true;
      } else {
        engine::Log::Warning(std::string(kWindow) + ": captain " + std::to_string(id) + " is not in the roster");
      }
      GameData::AddNewLeader(id);
      StatisticalHelper::CaptainUnLock(id, Msg::GR_Other, 0);
      StatisticalHelper::GetCaptain(id, method, 1);
      bus.Publish(CaptainChangeEvent{});
      return;
    }
    case Msg::GR_ChickPice: {
      if (!UIHelper::AcceptCount(amount, std::string(kWindow) + ": chick " + std::to_string(id) + " was given", "pieces")) {
        return;
      }
      auto& members = GameData::AllMember();
      if (auto it = members.find(id); it != members.end()) {
        // Saturating holds the count at the top of its range instead of wrapping. Any accepted
        // number of pieces also marks the chick as owned.
        it->second.PiceCnt = engine::SaturatingAdd(it->second.PiceCnt.Value(), amount);
        it->second.Owned = true;
      } else {
        engine::Log::Warning(std::string(kWindow) + ": chick " + std::to_string(id) + " is not in the roster; its pieces are not kept");
      }
      StatisticalHelper::GetToken(Msg::GR_ChickPice, method, amount, -1, id);
      bus.Publish(ChickenChangeEvent{});
      return;
    }
    default:
      // The type arrives as a plain number, so it is checked before the cast to the enum further
      // down.
      if (!Msg::GameResType_IsValid(reward.rewardtype())) {
        engine::Log::Warning(std::string(kWindow) + ": a reward of the unknown type " +
                             std::to_string(reward.rewardtype()) + " is not applied");
        return;
      }
      UIHelper::AddItemDataWithAnim(reward.rewardtype(), amount, face);
      StatisticalHelper::GetToken(static_cast<Msg::GameResType>(reward.rewardtype()), method, amount, -1, 0);
      return;
  }
}

void WorkingRewardWindow::OnHide() {
  WindowBase::OnHide();
  MainContainer::Instance().Bus().Publish(NetMsgEvent{3, nullptr});
  // Ends the reveal wherever it stands, so that no tween goes on moving entries that OnShown later
  // returns to the pool.
  for (auto& [key, tween] : mAnims) {
    if (tween) tween->Kill(false);
  }
  mAnims.clear();
  // An ad claim's rewards whose faces have not finished "t1" are applied now.
  auto pending = std::move(mPending);
  // The rewards now sit in a local list, so nothing that booking sets off can change the list
  // being walked. Clearing makes the moved-from member reliably empty.
  mPending.clear();
  for (const auto& p : pending) {
    if (auto face = p->face.lock()) {
      // Stopped before booking. Should that run the completion callback, the applied flag turns
      // the Apply below into a no-op.
      if (ui::Transition* t1 = face->GetTransition("t1"); t1 && t1->playing()) t1->Stop(true, false);
    }
    Apply(*p);
  }
}

}  // namespace XGame
