/*
 * Deals a set of reward cards and turns them one at a time as the player opens them. OnShown
 * filters the table through UsableRows, lets MysteryBox make the rewards into mDatas, and Deal
 * lays out the matching cards in mItems. Open draws a reward and takes it out, ReceiveAsync claims
 * it from the server, and PlayAnim turns the tapped card after a positive answer. mDatas shrinks
 * with each opening while mItems does not, so a card index addresses mItems and must not be used
 * on mDatas.
 */
#include "shooter/ui/battle/BlackBoxWindow.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/Random.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = UIHelper::EAdCallbackType;

namespace {

// Free openings leave the other cards at "btn_state" 2 (ad), opened cards go to 3.
constexpr int kDealt = 0, kClosed = 1, kAdOnly = 2, kOpened = 3;

// A float in [0, high): the top end never falls through the weighted walk.
float Below(float high) {
  // Written as a negated comparison so that NaN also ends here, along with zero and negative
  // totals.
  if (!(high > 0.0f)) return 0.0f;
  const float r = Random::Range(0.0f, high);
  // If the source returns its top end, the largest float below high is used, which keeps the
  // result inside the half-open range.
  return r >= high ? std::nextafter(high, 0.0f) : r;
}

// The pair is built on first use and shared by dealing and opening, so both draw from the same
// source.
const MysteryBox::Random& Draws() {
  static const MysteryBox::Random random{Below, [](int n) { return Random::Range(0, n); }};
  return random;
}

// The rows the box can use: a row whose lists differ in length or that has a negative weight
// is left out (one line each); without an owned chick the chick-piece rewards are left out.
Config::black_box UsableRows(const Config::black_box& table, bool hasChick) {
  // The config table is const, so the usable rows are copied into a new one and the original stays
  // as loaded.
  Config::black_box usable;
  bool droppedChicks = false;
  for (const auto& row : table.records()) {
    bool negative = row.rate() < 0;
    for (const float w : row.reward_rate()) negative = negative || w < 0;
    // The three lists are read below with one index. A row with 3 rewards and 2 amounts would read
    // past the end of the shorter list.
    if (row.rewards_size() != row.reward_num_size() || row.rewards_size() != row.reward_rate_size() || negative) {
      engine::Log::Error("black_box " + std::to_string(row.id()) +
                         ": lists of unequal length or a negative rate; the row is left out");
      continue;
    }
    auto& kept = *usable.add_records();
    kept.set_id(row.id());
    kept.set_lv(row.lv());
    kept.set_rate(row.rate());
    for (int i = 0; i < row.rewards_size(); ++i) {
      if (!hasChick && row.rewards(i) == MysteryBox::kChickFragments) {
        droppedChicks = true;
        // Skips the reward together with its amount and its weight, so the three copied lists stay
        // in step.
        continue;
      }
      kept.add_rewards(row.rewards(i));
      kept.add_reward_num(row.reward_num(i));
      kept.add_reward_rate(row.reward_rate(i));
    }
  }
  if (droppedChicks) engine::Log::Warning("black box: no chick is owned; the chick-piece rewards are left out");
  return usable;
}

// A card face: icon, the "type" page and the amount.
void Fill(ui::Component* face, const BlackBoxRewardData& d) {
  if (!face) return;
  const auto loader = [face](const char* name, const std::string& url) {
    if (auto l = face->GetChild<ui::Loader>(name)) l->SetUrl(url);
  };
  // The case also selects the layout: page 3 for the listed types, page 0 for chick pieces, which
  // use their own icon loader and a tinted background, and page 1 for the rest.
  switch (d.type) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 15:
      loader("icon", UIUrlHelper::GetResUrlByType(d.type, 0));
      UIHelper::SetPage(face, "type", 3);
      break;
    case MysteryBox::kChickFragments: {
      loader("chickenIcon", UIUrlHelper::GetResUrlByType(d.type, d.chickenId));
      UIHelper::SetPage(face, "type", 0);
      const auto chick = GameData::AllMember().find(d.chickenId);
      // A chick that is not among the members gets background 1 instead of reading through the end
      // iterator.
      loader("n4", UIUrlHelper::CardBg(chick == GameData::AllMember().end() ? 1 : static_cast<int>(chick->second.Quality)));
      if (auto n16 = face->GetChild("n16")) n16->SetColor(UIHelper::GetChickenColorById(d.chickenId));
      break;
    }
    default:
      loader("icon", UIUrlHelper::GetResUrlByType(d.type, 0));
      UIHelper::SetPage(face, "type", 1);
      break;
  }
  if (auto num = face->GetChild<ui::TextField>("num")) num->SetText(std::to_string(d.num));
}

// The parameters are taken by value because the routine outlives the call that starts it. Its
// shared pointer keeps the window object alive while the server is awaited.
engine::Routine ReceiveAsync(std::shared_ptr<BlackBoxWindow> w, bool ad, BlackBoxRewardData d, int index) {
  // Open has already removed this reward, so an empty box here means the last card is being opened
  // and the button now reads as a plain close.
  if (w->mDatas.empty()) {
    if (auto close = w->contentPane()->GetChild<ui::Button>("CloseBtn")) close->SetTitle(LanguagesTool::GetString("close"));
  }
  UIHelper::Lock(true);
  bool ok = false;
  if (MainClient* client = MainClient::Ins()) {
    // A named local keeps the awaited request in the routine's frame until its result has arrived.
    auto request = client->IBlackBoxReward(d.type, d.num, ad, d.chickenId);
    const auto result = co_await request;
    ok = result.answered && result.value;
  }
  // Released before the checks below, so the input lock ends even when the window was disposed
  // during the wait or the claim failed.
  UIHelper::UnLock();
  if (w->isDisposed()) co_return;
  // No answer and a refusal are treated alike: the tip is shown, the card stays closed and no
  // statistics change.
  if (!ok) {
    UIHelper::DataErrTips();
    co_return;
  }
  // Counted after the server has confirmed the claim, so the total does not include refused gems.
  if (d.type == Msg::GR_Gem) StatisticalHelper::GetGemNum(StatisticalHelper::GetGemNum() + d.num);
  w->PlayAnim(d, ad, index);
  if (ad) StatisticalHelper::BlackBoxAdTimes(StatisticalHelper::BlackBoxAdTimes() + 1);
}

}  // namespace

void BlackBoxWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Battle", "RandomRewardWindow");
  if (!content) return;
  CheckSetLanguage();
  mMemberIds.clear();
  for (const auto& [id, member] : GameData::AllMember()) {
    // MakeCards receives the CfgId of each owned member. An empty list also makes UsableRows drop
    // the chick-piece rewards.
    if (member.Owned) mMemberIds.push_back(member.CfgId);
  }
  mList = content->GetChild<ui::List>("List");
  mAnim = content->GetTransition("t0");
  if (auto n30 = content->GetChild<ui::Component>("n30")) {
    if (auto card = n30->GetChild<ui::Component>("n15")) {
      mMainCardState = card->GetController("state");
      mMainCardQuality = card->GetController("quality");
      mMainCard = card->GetChild<ui::Component>("n15");
    }
  }
  if (auto des = content->GetChild<ui::TextField>("Des")) des->SetText(LanguagesTool::GetString("black_box_des"));
  if (auto close = content->GetChild<ui::Button>("CloseBtn")) close->onClick().Set([this] { Hide(); });
}

void BlackBoxWindow::DoShowAnimation() {
  ui::Component* content = contentPane();
  // OnShown uses the content pane without testing it, so a window whose component could not be
  // made must not get that far.
  if (!content) {
    engine::Log::Error("BlackBoxWindow: no content pane (its component is missing); it stays hidden");
    HideImmediately();
    return;
  }
  content->SetTouchable(true);
  OnShown();
}

void BlackBoxWindow::OnShown() {
  // Cleared first so that a missing table leaves an empty box, shown without cards, and not the
  // rewards of the previous showing.
  mDatas.clear();
  try {
    const auto table = CfgMgr::GetTable<Config::black_box>();
    mDatas = MysteryBox::MakeCards(UsableRows(*table, !mMemberIds.empty()), GameData::Chapter(),
                                   GameData::ChapterLv(), mMemberIds, Draws());
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(e.what());
  }
  if (auto close = contentPane()->GetChild<ui::Button>("CloseBtn")) close->SetTitle(LanguagesTool::GetString("black_box_btn_text"));
  Deal();
  if (auto get = contentPane()->GetChild("Get")) get->SetVisible(false);
  if (auto n27 = contentPane()->GetChild("n27")) n27->SetVisible(true);
}

void BlackBoxWindow::Deal() {
  mItems.clear();
  if (!mList) return;
  mList->RemoveChildrenToPool();
  for (std::size_t i = 0; i < mDatas.size(); ++i) {
    auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (!item) continue;
    UIHelper::RecursiveSetLanguage(item.get(), false);
    // List items come from a pool and may still carry the pages of an earlier deal, so both are
    // set back before the card is seen.
    UIHelper::SetPage(item.get(), "btn_state", kDealt);
    UIHelper::SetPage(item->GetChild<ui::Component>("n15").get(), "state", 0);
    // The callback is kept by the item's own transition, so a strong pointer would form a cycle.
    // The disposed check covers an item that still exists but has been torn down.
    std::weak_ptr<ui::Component> weak = item;
    if (ui::Transition* t0 = item->GetTransition("t0")) {
      t0->Play([weak] {
        if (auto it = weak.lock(); it && !it->isDisposed()) UIHelper::SetPage(it.get(), "btn_state", kClosed);
      });
    } else {
      // Without a deal transition the card goes straight to the closed page, where it would
      // otherwise arrive after the animation.
      UIHelper::SetPage(item.get(), "btn_state", kClosed);
    }
    const int index = static_cast<int>(i);
    if (auto btn = item->GetChild("Btn")) btn->onClick().Set([this, index] { Open(index, false); });
    if (auto btn = item->GetChild("AdBtn")) btn->onClick().Set([this, index] { Open(index, true); });
    mItems.push_back(item);
  }
}

// The rates are gathered in the order of mDatas, so the drawn position can be used on it directly.
// An empty box gives no result silently, and one that holds rewards without weight is logged.
std::optional<std::size_t> BlackBoxWindow::RandomD() const {
  std::vector<float> rates;
  for (const auto& d : mDatas) rates.push_back(d.rate);
  const auto drawn = MysteryBox::OpenCard(rates, Draws());
  if (!drawn && !mDatas.empty()) engine::Log::Warning("black box: the rewards left all weigh 0; nothing opens");
  return drawn;
}

void BlackBoxWindow::Open(int index, bool ad) {
  SoundHelper::PlayBtnOnSound();
  // The ad answers later, so the callback holds a strong pointer that keeps the window until then.
  auto self = std::static_pointer_cast<BlackBoxWindow>(shared_from_this());
  const auto take = [self, index](bool byAd) {
    const auto drawn = self->RandomD();
    if (!drawn) return false;
    // Copied before the erase, which destroys or overwrites the element. The reward leaves the box
    // before the request starts, so a following opening cannot draw it again.
    const BlackBoxRewardData d = self->mDatas[*drawn];
    self->mDatas.erase(self->mDatas.begin() + static_cast<std::ptrdiff_t>(*drawn));
    engine::StartRoutine(ReceiveAsync(self, byAd, d, index));
    return true;
  };
  if (!ad) {
    take(false);
    return;
  }
  UIHelper::ShowAd(
      [take](AdResult result) {
        // A rewarded ad that finds nothing to draw returns here. Other outcomes, including an ad
        // that was not completed, are reported with their result code.
        if (result == AdResult::Reward && !take(true)) return;
        StatisticalHelper::AdShowEnd(AdType::BlackBox, static_cast<int>(result), 0);
      },
      AdType::BlackBox, true, "", 0);
}

void BlackBoxWindow::PlayAnim(const BlackBoxRewardData& d, bool isAd, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mItems.size() || !mItems[static_cast<std::size_t>(index)]) return;
  ui::Component* item = mItems[static_cast<std::size_t>(index)].get();
  if (auto card = item->GetChild<ui::Component>("n15")) {
    // Quality counts from 1 and pages from 0, so quality 1 selects page 0.
    UIHelper::SetPage(card.get(), "quality", d.quality - 1);
    UIHelper::SetPage(card.get(), "state", 1);
    Fill(card->GetChild<ui::Component>("n15").get(), d);
  }
  if (mMainCardQuality) mMainCardQuality->SetSelectedIndex(d.quality - 1);
  Fill(mMainCard.get(), d);
  // The large card is filled while on page 0. The "change" hook below moves it to page 1 partway
  // through the animation.
  if (mMainCardState) mMainCardState->SetSelectedIndex(0);
  const auto done = [self = std::weak_ptr<ui::Node>(weak_from_this()), isAd, index] {
    auto w = std::static_pointer_cast<BlackBoxWindow>(self.lock());
    if (!w || w->isDisposed()) return;
    for (std::size_t j = 0; j < w->mItems.size(); ++j) {
      // A free opening changes the whole table, an ad opening its own card alone, so cards opened
      // earlier keep their page. With three cards, opening card 1 for free gives pages 2, 3, 2; an
      // ad on card 0 then gives 3, 3, 2.
      if (isAd && static_cast<int>(j) != index) continue;
      UIHelper::SetPage(w->mItems[j].get(), "btn_state", static_cast<int>(j) == index ? kOpened : kAdOnly);
    }
    StatisticalHelper::AdBtnShow(AdType::BlackBox, 0);
  };
  // Without the animation its end state is applied at once; otherwise the cards would not move on
  // to their next button page.
  if (!mAnim) {
    if (mMainCardState) mMainCardState->SetSelectedIndex(1);
    done();
    return;
  }
  // Set before Play, so the hook is in place when the animation reaches its label.
  mAnim->SetHook("change", [this] {
    if (mMainCardState) mMainCardState->SetSelectedIndex(1);
  });
  mAnim->Play(done);
}

// The answer goes out after the base class has done its own hiding work.
void BlackBoxWindow::OnHide() {
  WindowBase::OnHide();
  BattleUIEvent answer;
  answer.eventType = EBattleUIEvent::BlackBox;
  answer.chooseId = 0;
  answer.isOver = true;
  MainContainer::Instance().Bus().Publish(answer);
}

}  // namespace XGame
