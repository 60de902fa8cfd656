/*
 * Shows what a salvage or a composition gave back and credits it, and claims the piece offered for
 * watching an ad. In the token window OnShown turns the answer into list rows and a table of
 * amounts, BeginListAnimAsync reveals the rows, EndAnim arms a tap on the stage, and OnClick takes
 * the table out and credits it. The number mShowing ties a routine to the showing that started it,
 * so one left over from an earlier showing stops by itself. The ad window keeps only the offered
 * id and, after a reward, moves that piece to a new key in AllEquipment.
 */
#include "shooter/ui/roster/equipment/EquipmentTokenWindows.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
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
#include "shooter/ui/roster/equipment/EquipmentItem.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kTokenName = "EquipmentGetTokenWindow";
constexpr const char* kAdName = "EquipmentAdPromotionWindow";
// Pages of a row's "type" controller: 5 for a row showing a piece, 1 for a row showing an amount.
constexpr int kPieceType = 5;
constexpr int kAmountType = 1;

void Warn(const char* window, const std::string& text) { engine::Log::Warning(std::string(window) + ": " + text); }

}  // namespace

// --- The token window

void EquipmentGetTokenWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kTokenName);
  if (!content) return;
  mList = content->GetChild<ui::List>("List");
  mTouchTips = content->GetChild<ui::TextField>("n4");
}

void EquipmentGetTokenWindow::OnShown() {
  // Raised before BeginListAnimAsync starts, so a routine still waiting from the previous showing
  // finds another number and leaves the new rows alone.
  ++mShowing;
  RemoveTap();
  if (mTouchTips) mTouchTips->SetVisible(false);
  mTokenDic.clear();
  mItems.clear();
  if (mList) mList->RemoveChildrenToPool();
  // The pointer form of any_cast gives null for an argument of another type, so a wrong argument
  // leads to an empty window and not to an exception.
  const auto* data = std::any_cast<EquipmentGetTokenWindowData>(&mData);
  if (!data || (!data->CompositionA && !data->DecompositionA)) Warn(kTokenName, "opened without an answer; it lists nothing");
  std::int32_t tokens[4] = {0, 0, 0, 0};
  std::int32_t gold = 0;
  const char* source = "分解装备";
  // The composition answer wins when both are set; the salvage answer is read only without it.
  if (data && data->CompositionA) {
    const Msg::CompositionEquipmentA& a = *data->CompositionA;
    source = "合成装备";
    tokens[0] = a.gettoken1(), tokens[1] = a.gettoken2(), tokens[2] = a.gettoken3(), tokens[3] = a.gettoken4();
    gold = a.getgold();
    // A single new piece gets no row here: with one piece only the amounts are listed, with three
    // pieces three rows come before them.
    if (a.newequipment_size() > 1 && mList) {
      const Gains shown(true, kTokenName);
      for (const Msg::Equipment& piece : shown.Rows(a.newequipment(), "the new pieces")) {
        auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
        if (!item) continue;
        item->SetAlpha(0);
        UIHelper::SetPage(item.get(), "type", kPieceType);
        if (const auto icon = item->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::EquipmentIconUrl(piece.cfgid()));
        UIHelper::SetText(item.get(), "title", "");
        ShowEquipmentQuality(item.get(), piece.quality(), "n15", "n4", "n16", true);
      }
    }
  } else if (data && data->DecompositionA) {
    const Msg::DecompositionEquipmentA& a = *data->DecompositionA;
    tokens[0] = a.gettoken1(), tokens[1] = a.gettoken2(), tokens[2] = a.gettoken3(), tokens[3] = a.gettoken4();
    gold = a.getgold();
  }
  // The token kinds follow each other from GR_EquipmentToken1: t = 3 reads tokens[2] and files it
  // under GR_EquipmentToken1 + 2. An amount of zero or less gets neither a row nor a credit.
  for (std::int32_t t = 1; t <= 4; ++t) {
    if (tokens[t - 1] > 0) AddAmount(Msg::GR_EquipmentToken1 + t - 1, tokens[t - 1], UIUrlHelper::EquipmentTokenIconUrl(t), source);
  }
  if (gold >= 1) AddAmount(Msg::GR_Gold, gold, UIUrlHelper::GoldIconUrl(), source);
  // Must come after the last AddAmount, because the routine counts the rows once, at its start.
  engine::StartRoutine(BeginListAnimAsync(mShowing));
}

void EquipmentGetTokenWindow::AddAmount(std::int32_t kind, std::int32_t amount, const std::string& icon, const char* source) {
  StatisticalHelper::GetToken(static_cast<Msg::GameResType>(kind), source, amount, -1, 0);
  // Noted before the list is touched, so the amount is still credited when no row can be made for
  // it; OnClick then passes a null icon.
  mTokenDic[kind] = amount;
  if (!mList) return;
  auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
  if (!item) return;
  // Rows start transparent, so that none is seen before its turn in BeginListAnimAsync.
  item->SetAlpha(0);
  UIHelper::SetPage(item.get(), "type", kAmountType);
  const auto loader = item->GetChild<ui::Loader>("icon");
  if (loader) loader->SetUrl(icon);
  UIHelper::SetText(item.get(), "num", "+" + std::to_string(amount));
  UIHelper::SetText(item.get(), "title", UIHelper::GetNameByType(kind, 0));
  mItems[kind] = loader;
}

engine::Routine EquipmentGetTokenWindow::BeginListAnimAsync(std::uint64_t showing) {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  const int count = mList ? mList->numChildren() : 0;
  // With no rows there is no transition to wait for, so the tap is armed at once; otherwise an
  // empty window could not be tapped away.
  if (count == 0) {
    EndAnim();
    co_return;
  }
  for (int i = 0; i < count; ++i) {
    const auto self = std::static_pointer_cast<EquipmentGetTokenWindow>(weak.lock());
    // Checked on every turn, since during the pause before it the window may have been hidden,
    // disposed or shown again with other rows.
    if (!self || self->isDisposed() || !self->isShowing() || self->mShowing != showing || !self->mList) co_return;
    auto item = std::dynamic_pointer_cast<ui::Component>(self->mList->GetChildAt(i));
    SoundHelper::PlaySound(SoundHelper::BATTLE_OVER_REWARD);
    ui::Transition* t0 = item ? item->GetTransition("t0") : nullptr;
    if (item) item->SetAlpha(0);
    const bool last = i + 1 == count;
    if (last) {
      // Runs when the last row's transition ends, which may be after the window was hidden or
      // shown anew; hence the weak pointer and the second check of the showing.
      auto end = [weak, showing] {
        const auto w = std::static_pointer_cast<EquipmentGetTokenWindow>(weak.lock());
        if (w && !w->isDisposed() && w->isShowing() && w->mShowing == showing) w->EndAnim();
      };
      if (t0) {
        t0->Play(std::move(end));
      } else {
        // Without "t0" nothing would report an end, so it is called directly.
        end();
      }
      co_return;
    }
    if (t0) t0->Play();
    // The pause grows with the index: 0.1 s after the first row, 0.2 s after the second, 0.3 s
    // after the third, so the fourth row starts about 0.6 s after the first.
    co_await engine::WaitForSecondsRealtime{kPauseStepSeconds * (i + 1)};
  }
}

void EquipmentGetTokenWindow::EndAnim() {
  if (mTouchTips) mTouchTips->SetVisible(true);
  // The handler sits on the stage and not on a node of this window, so it has to be removed by the
  // same key in RemoveTap, and it holds the window only weakly.
  ui::Stage::Instance().onClick().Add({this, kTokenName}, [weak = weak_from_this()] {
    const auto self = std::static_pointer_cast<EquipmentGetTokenWindow>(weak.lock());
    if (self && !self->isDisposed()) self->OnClick();
  });
}

void EquipmentGetTokenWindow::RemoveTap() { ui::Stage::Instance().onClick().Remove({this, kTokenName}); }

void EquipmentGetTokenWindow::OnClick() {
  // Removed first, so that a second tap during the closing delay does not run this again.
  RemoveTap();
  SoundHelper::PlayBtnOnSound();
  if (mTokenDic.empty()) {
    Hide();
    return;
  }
  // Taken out first: the amounts are credited once per showing.
  const auto amounts = std::exchange(mTokenDic, {});
  for (const auto& [kind, amount] : amounts) {
    const auto icon = mItems.find(kind);
    UIHelper::AddItemDataWithAnim(kind, amount, icon != mItems.end() ? icon->second.get() : nullptr);
  }
  engine::StartRoutine(WaitColseAsync(mShowing));
}

engine::Routine EquipmentGetTokenWindow::WaitColseAsync(std::uint64_t showing) {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  co_await engine::WaitForSecondsRealtime{kCloseDelaySeconds};
  const auto self = std::static_pointer_cast<EquipmentGetTokenWindow>(weak.lock());
  // The showing is compared so that a delay begun in an earlier showing does not close a newer
  // one.
  if (self && !self->isDisposed() && self->isShowing() && self->mShowing == showing) self->Hide();
}

void EquipmentGetTokenWindow::OnHide() {
  // The window can also hide before the tap, and the handler must not stay on the stage then.
  RemoveTap();
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
}

// --- The ad-offer window

void EquipmentAdPromotionWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kAdName);
  if (!content) return;
  if (const auto note = content->GetChild("n15")) note->SetVisible(LanguagesTool::LanguageName() != "English");
  if (const auto close = content->GetChild("CloseBtn")) close->onClick().Add({this, kAdName}, [this] { Hide(); });
  if (const auto button = content->GetChild("Btn")) {
    button->onClick().Add({this, kAdName}, [this] {
      SoundHelper::PlayBtnOnSound();
      const std::weak_ptr<ui::Node> weak = weak_from_this();
      UIHelper::ShowAd(
          [weak](UIHelper::EAdCallbackType result) {
            // Only a reward starts the claim, while the end of the ad is reported for every
            // result. The window may be gone by then, so it is held weakly.
            if (result == UIHelper::EAdCallbackType::Reward) {
              const auto self = std::static_pointer_cast<EquipmentAdPromotionWindow>(weak.lock());
              if (self && !self->isDisposed()) engine::StartRoutine(self->ReceiveAsync());
            }
            StatisticalHelper::AdShowEnd(StatisticalHelper::EAdType::EquipmentAdPromtion, static_cast<int>(result), 0);
          },
          StatisticalHelper::EAdType::EquipmentAdPromtion, false, "", 0);
    });
  }
}

void EquipmentAdPromotionWindow::OnShown() {
  // The argument must be exactly a std::int64_t; a plain int would give null here and leave mId at
  // 0.
  const auto* id = std::any_cast<std::int64_t>(&mData);
  if (!id) Warn(kAdName, "opened without a piece id; nothing can be claimed");
  mId = id ? *id : 0;
}

engine::Routine EquipmentAdPromotionWindow::ReceiveAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn(kAdName, "no main client; the piece is not claimed");
    co_return;
  }
  // Copied before the wait, because another showing can change mId while the request is under way.
  const std::int64_t oldId = mId;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // Each path from here on runs to the UnLock at the end; the only early return lies above.
  UIHelper::Lock(true);
  auto ask = client->IReceiveEquipmentAdpromotion();
  const auto result = co_await ask;
  const std::int64_t newId = result.value;
  if (newId > 0) {
    auto& pieces = GameData::AllEquipment();
    const auto it = pieces.find(oldId);
    if (it == pieces.end()) {
      Warn(kAdName, "the offered piece " + std::to_string(oldId) + " is no longer held; the claim of " +
                        std::to_string(newId) + " is not filed");
    } else if (newId != oldId && pieces.count(newId)) {
      // Another piece holds the id: it stays, as the composition and ten-draw paths keep theirs.
      Warn(kAdName, "the claimed piece's new id " + std::to_string(newId) + " is held already; it is not filed");
    } else {
      // Copied before the erase, which destroys the entry the iterator points to. Key and Id are
      // changed together, as code that reads Id uses it to find the piece again.
      ExEquipment piece = it->second;
      piece.Id = newId;
      piece.IsAdPromotion = false;
      pieces.erase(it);
      pieces[newId] = piece;
      GameData::EquipmentChanged();
    }
    const auto self = std::static_pointer_cast<EquipmentAdPromotionWindow>(weak.lock());
    if (self && !self->isDisposed()) self->Hide();
  }
  UIHelper::UnLock();
}

// Published without a claim too; the equipment window answers it by dropping its choices and
// rebuilding its list.
void EquipmentAdPromotionWindow::OnHide() { MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{}); }

}  // namespace XGame
