/*
 * Lists the pieces that are not worn and lets the player either merge a full set of equal ones or
 * salvage as many as are chosen. A tap on a row goes through OnItemClick into mQDates (ids in the
 * merge slots, 0 for empty) or mDDates (pieces chosen for salvage, by id), and RefreshList then
 * rebuilds the rows from GameData and those two choices. A request sends the chosen ids, edits
 * AllEquipment after the answer and publishes ChangeEquipmentEvent, which returns through OnChange
 * to clear both choices. So the choices have to be changed before RefreshList is called, and the
 * data before the event is published.
 */
#include "shooter/ui/roster/equipment/EquipmentWindow.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/roster/equipment/EquipmentCompositionWindows.h"
#include "shooter/ui/roster/equipment/EquipmentItem.h"
#include "shooter/ui/roster/equipment/EquipmentTokenWindows.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kName = "EquipmentWindow";
// Pieces of this quality are left out of the list while composing; for salvage they are listed.
constexpr std::int32_t kTopQuality = 7;
constexpr int kParts = 4;

void Warn(const std::string& text) { engine::Log::Warning(std::string(kName) + ": " + text); }

// Looked up anew at each use, because a chosen id can outlive its piece; null when it is no longer
// held. The pointer leads into AllEquipment, so don't keep it across a wait or an erase.
const ExEquipment* Held(std::int64_t id) {
  const auto& pieces = GameData::AllEquipment();
  const auto it = pieces.find(id);
  return it == pieces.end() ? nullptr : &it->second;
}

void SetState(ui::Component* com, int page) { UIHelper::SetPage(com, "state", page); }

}  // namespace

// Each key counts only when all before it are equal, and the id at the end settles ties, so the
// order is the same on every refresh. By quality, a piece of quality 5 and part 3 comes before one
// of quality 4 and part 1; by part it is the other way round. While composing, mergeable pieces
// come first, then those equal to the one in the first slot.
bool EquipmentWindow::Before(const SortKey& a, const SortKey& b, bool composition, bool byQuality) {
  if (composition) {
    if (a.composable != b.composable) return a.composable;
    if (a.matchesFirst != b.matchesFirst) return a.matchesFirst;
  }
  if (byQuality) {
    if (a.quality != b.quality) return a.quality > b.quality;
    if (a.part != b.part) return a.part < b.part;
  } else {
    if (a.part != b.part) return a.part < b.part;
    if (a.quality != b.quality) return a.quality > b.quality;
  }
  if (a.lv != b.lv) return a.lv > b.lv;
  if (a.cfgId != b.cfgId) return a.cfgId < b.cfgId;
  return a.id < b.id;
}

// Maps a quality to the pop-up entry that chooses it: 1 to entry 1, 2 and 3 to entry 2, 4 and 5 to
// entry 3. The result 0 matches no entry, so a piece of quality 6 or 7 can only be chosen by
// tapping it.
int EquipmentWindow::BatchGroup(std::int32_t quality) {
  if (quality == 1) return 1;
  if (quality == 2 || quality == 3) return 2;
  if (quality == 4 || quality == 5) return 3;
  return 0;
}

// Page 0 of "show_state" is composing. Without the controller the window counts as composing too.
bool EquipmentWindow::Composing() const { return !mShowState || mShowState->selectedIndex() == 0; }

// --- Set-up, showing and hiding

void EquipmentWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kName);
  if (!content) return;
  const float top = static_cast<float>(UIHelper::TopDistance());
  // The height shrinks by the same amount as the content moves down, so its lower edge stays at
  // the root's: a height of 1920 and a top of 80 give 1840 at y = 80.
  content->SetSize(ui::Root::Instance()->width(), ui::Root::Instance()->height() - top);
  content->SetXY(0, top);
  CheckSetLanguage();
  mList = content->GetChild<ui::List>("List");
  mShowState = content->GetController("show_state");
  mQBtn = content->GetChild("QBtn");
  mDBtn = content->GetChild("DBtn");
  mQDates.assign(kSlots, 0);
  for (int i = 1; i <= kSlots; ++i) {
    auto slot = content->GetChild<ui::Component>("Item" + std::to_string(i));
    // A missing slot is stored as null, so that positions in mQItems and mQDates keep matching.
    mQItems.push_back(slot);
    if (!slot) continue;
    // The slot owns this handler, so the handler holds it weakly; a shared pointer would keep the
    // slot alive through itself.
    slot->onClick().Add({this, kName}, [this, i, weak = std::weak_ptr<ui::Component>(slot)] {
      const auto s = weak.lock();
      const ui::Controller* state = s ? s->GetController("state") : nullptr;
      // Page 1 means the slot is filled; a tap on an empty slot does nothing.
      if (!state || state->selectedIndex() != 1) return;
      SoundHelper::PlayBtnOnSound();
      ChangeOItem(i - 1, 0);
    });
  }
  for (int i = 1; i <= kRewardSlots; ++i) mDItems.push_back(content->GetChild<ui::Component>("DItem" + std::to_string(i)));
  if (const auto sort = content->GetChild<ui::Component>("n23")) mSortText = sort->GetChild<ui::TextField>("title");
  mModeBtn = content->GetChild("n46");
  if (const auto* mode = dynamic_cast<ui::Component*>(mModeBtn.get())) mBtnText = mode->GetChild<ui::TextField>("title");

  auto click = [this, content](const char* name, std::function<void()> action) {
    if (const auto button = content->GetChild(name)) button->onClick().Add({this, kName}, std::move(action));
  };
  click("ReturnBtn", [this] { Hide(); });
  click("n23", [this] {
    SoundHelper::PlayBtnOnSound();
    mSortByQuality = !mSortByQuality;
    RefreshList();
  });
  click("ChangeTagBtn1", [this] {
    if (Composing()) return;
    SoundHelper::PlayBtnOnSound();
    // The mode changes first, because RefreshList reads it through Composing. The choice of the
    // mode being left is dropped, so it does not come back on a return.
    SetMode(0);
    ClearD();
    RefreshList();
  });
  click("ChangeTagBtn2", [this] {
    if (!Composing()) return;
    SoundHelper::PlayBtnOnSound();
    SetMode(1);
    ClearO();
    RefreshList();
  });
  click("n46", [this] { OnModeButton(); });
  click("QBtn", [this] {
    SoundHelper::PlayBtnOnSound();
    engine::StartRoutine(CompositionAsync());
  });
  click("DBtn", [this] {
    SoundHelper::PlayBtnOnSound();
    CheckDecomposition();
  });
  if (mModeBtn) {
    // A touch begins before its click, and the same touch may close the pop-up in between. Whether
    // it was open is therefore noted here and read later in OnModeButton.
    mModeBtn->onTouchBegin().Add({this, kName}, [this] {
      if (Composing()) return;
      mPopOpenAtTouch = mPopJustClosed || ui::Root::Instance()->hasAnyPopup();
    });
  }
}

void EquipmentWindow::SetMode(int mode) {
  if (mShowState) mShowState->SetSelectedIndex(mode);
}

// There is no opening animation, so OnShown is called directly; hiding is just as immediate.
void EquipmentWindow::DoShowAnimation() {
  if (ui::Component* content = contentPane()) content->SetTouchable(true);
  OnShown();
}

void EquipmentWindow::DoHideAnimation() { HideImmediately(); }

void EquipmentWindow::OnShown() {
  // Built for each showing and destroyed by DisposePop, so its handlers and marks do not carry
  // over to the next one.
  mPop = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("ChooseRole", "BatchChoosePop"));
  if (mPop) {
    UIHelper::RecursiveSetLanguage(mPop.get(), false);
    for (int k = 1; k <= 3; ++k) {
      if (const auto item = mPop->GetChildByPath("n2.item" + std::to_string(k))) {
        item->onClick().Add({this, kName}, [this, k] { OnBatchItem(k); });
      }
    }
    mPop->onRemovedFromStage().Add({this, kName}, [weak = weak_from_this()] {
      const auto self = std::static_pointer_cast<EquipmentWindow>(weak.lock());
      if (!self || self->isDisposed()) return;
      // Stays set until the stage's deferred call, so that a touch which has just closed the
      // pop-up can still tell that it was open.
      self->mPopJustClosed = true;
      ui::Stage::Instance().Later([weak] {
        if (const auto later = std::static_pointer_cast<EquipmentWindow>(weak.lock())) later->mPopJustClosed = false;
      });
    });
  } else {
    Warn("the package has no BatchChoosePop; salvage has no batch choice");
  }
  mPopJustClosed = mPopOpenAtTouch = false;
  UIHelper::ShowFullWindow(true);
  ClearO();
  ClearD();
  RefreshList();
  // The handler uses a bare this, so the subscription must end before the window does; both OnHide
  // and Dispose disconnect it.
  mOnChange = MainContainer::Instance().Bus().Subscribe<ChangeEquipmentEvent>([this](ChangeEquipmentEvent&) { OnChange(); });
}

void EquipmentWindow::OnHide() {
  UIHelper::HideFullWindow(true);
  DisposePop();
  mOnChange.Disconnect();
}

// Repeats the clean-up of OnHide for a window disposed while still shown. After a normal hide
// DisposePop finds no pop-up and returns.
void EquipmentWindow::Dispose() {
  DisposePop();
  mOnChange.Disconnect();
  WindowBase::Dispose();
}

void EquipmentWindow::DisposePop() {
  if (!mPop) return;
  // Taken off first, since hiding the pop-up removes it from the stage and would run the handler
  // during the clean-up.
  mPop->onRemovedFromStage().Remove({this, kName});
  // The root may already be gone when the window is disposed at shutdown.
  if (ui::Root::Exists()) ui::Root::Instance()->HidePopup(mPop.get());
  mPop->Dispose();
  mPop.reset();
}

void EquipmentWindow::OnChange() {
  // Chosen pieces may have been merged, salvaged or given a new id, so both choices are dropped
  // whole and not checked id by id.
  ClearO();
  ClearD();
  RefreshList();
}

ui::Component* EquipmentWindow::Pop() const { return mPop.get(); }

// --- The list

void EquipmentWindow::RefreshList() {
  // Fetched before Sort, which ranks by it; the dots and the visibility of the mode button below
  // use it as well.
  mCanCompositionEquipments = ModelHelper::GetCanCompositionEquipments();
  const bool composing = Composing();
  std::set<std::int64_t> worn;
  if (const UserDataModel* user = ModelHelper::GetUserData()) worn.insert(user->curEquipment.begin(), user->curEquipment.end());
  mEquipments.clear();
  for (const auto& [id, piece] : GameData::AllEquipment()) {
    // Worn pieces are offered neither for merging nor for salvage.
    if (worn.count(id)) continue;
    if (composing && piece.Quality.Value() == kTopQuality) continue;
    mEquipments.push_back(piece);
  }
  Sort();

  const std::set<std::int64_t> can(mCanCompositionEquipments.begin(), mCanCompositionEquipments.end());
  // The piece in the first slot decides what may join it. Without one, no row is locked or marked
  // as selected while composing.
  const ExEquipment* first = mQDates[0] ? Held(mQDates[0]) : nullptr;
  if (mList) {
    mList->RemoveChildrenToPool();
    for (const ExEquipment& piece : mEquipments) {
      auto item = std::dynamic_pointer_cast<EquipmentItemS>(mList->AddItemFromPool());
      if (!item) continue;
      const std::int64_t id = piece.Id.Value();
      // The handler keeps the id and not the piece, because mEquipments is rebuilt on every
      // refresh.
      item->Init(piece, [this, id] { OnItemClick(id); });
      if (composing) {
        item->ShowDot(can.count(id) > 0);
        if (!first) continue;
        // With a first piece of quality 3 and configuration 12, rows with both values stay open
        // and show whether they are in a slot; one of quality 4 or configuration 13 is locked.
        if (piece.Quality.Value() == first->Quality.Value() && piece.CfgId.Value() == first->CfgId.Value()) {
          item->Selected(std::find(mQDates.begin(), mQDates.end(), id) != mQDates.end());
        } else {
          item->Lock(true);
        }
      } else {
        item->Selected(mDDates.count(id) > 0);
      }
    }
  }
  // Merging needs every slot filled, so a single 0 keeps the button off.
  if (mQBtn) mQBtn->SetEnabled(std::none_of(mQDates.begin(), mQDates.end(), [](std::int64_t id) { return id == 0; }));
  if (mDBtn) mDBtn->SetEnabled(!mDDates.empty());
  if (mBtnText) mBtnText->SetText(LanguagesTool::GetString(composing ? "quick_composition" : "batch_choose"));
  // In salvage mode the button is always there; while composing it needs at least one mergeable
  // piece.
  if (mModeBtn) mModeBtn->SetVisible(!composing || !mCanCompositionEquipments.empty());
}

void EquipmentWindow::Sort() {
  if (mSortText) mSortText->SetText(LanguagesTool::GetString(mSortByQuality ? "sort_by_quality" : "sort_by_part"));
  const bool composing = Composing();
  const std::set<std::int64_t> can(mCanCompositionEquipments.begin(), mCanCompositionEquipments.end());
  const ExEquipment* first = composing && mQDates[0] ? Held(mQDates[0]) : nullptr;
  // The keys are worked out once per piece, not anew in each comparison.
  std::vector<SortKey> keys;
  keys.reserve(mEquipments.size());
  for (const ExEquipment& piece : mEquipments) {
    SortKey key;
    key.quality = piece.Quality.Value();
    key.part = EquipmentPartType(piece);
    key.lv = piece.Lv.Value();
    key.cfgId = piece.CfgId.Value();
    key.id = piece.Id.Value();
    if (composing) {
      key.composable = can.count(key.id) > 0;
      key.matchesFirst = first && key.quality == first->Quality.Value() && key.cfgId == first->CfgId.Value();
    }
    keys.push_back(key);
  }
  // Positions are sorted, not pieces, so that keys[i] goes on describing mEquipments[i] during the
  // sort. The pieces are moved only afterwards: an order of 2, 0, 1 puts the third piece first.
  std::vector<std::size_t> order(mEquipments.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const bool byQuality = mSortByQuality;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return Before(keys[a], keys[b], composing, byQuality); });
  std::vector<ExEquipment> sorted;
  sorted.reserve(order.size());
  for (const std::size_t i : order) sorted.push_back(std::move(mEquipments[i]));
  mEquipments = std::move(sorted);
}

// A tap toggles. While composing, a piece already in a slot is taken out, a piece unlike the first
// is ignored and another one is added; in salvage mode it enters or leaves the choice.
void EquipmentWindow::OnItemClick(std::int64_t id) {
  const ExEquipment* piece = Held(id);
  if (!piece) {
    Warn("piece " + std::to_string(id) + " is no longer held");
    return;
  }
  if (Composing()) {
    if (std::find(mQDates.begin(), mQDates.end(), id) != mQDates.end()) {
      DownOItem(id);
      return;
    }
    const ExEquipment* first = mQDates[0] ? Held(mQDates[0]) : nullptr;
    const bool locked = first && (piece->Quality.Value() != first->Quality.Value() || piece->CfgId.Value() != first->CfgId.Value());
    if (!locked) AddOItem(id);
    return;
  }
  if (mDDates.count(id)) {
    DownDItem(id);
  } else {
    AddDItem(*piece);
  }
}

// --- Composition slots

void EquipmentWindow::ChangeOItem(int index, std::int64_t id) {
  if (index < 0 || index >= kSlots) return;
  ui::Component* slot = mQItems[static_cast<std::size_t>(index)].get();
  if (id != 0) {
    const ExEquipment* piece = Held(id);
    if (!piece) {
      Warn("piece " + std::to_string(id) + " is no longer held; it does not go into a slot");
      return;
    }
    mQDates[static_cast<std::size_t>(index)] = id;
    SetState(slot, 1);
    if (const auto item = slot ? slot->GetChild<EquipmentItem>("n5") : nullptr) item->Init(*piece);
  } else if (index == 0) {
    // The other slots were filled to match the first, so emptying it empties them all.
    ClearO();
  } else {
    mQDates[static_cast<std::size_t>(index)] = 0;
    SetState(slot, 0);
  }
  RefreshList();
}

void EquipmentWindow::AddOItem(std::int64_t id) {
  if (mQDates[0] == 0) {
    ChangeOItem(0, id);
    return;
  }
  const ExEquipment* piece = Held(id);
  const ExEquipment* first = Held(mQDates[0]);
  if (!piece || !first) return;
  if (piece->Quality.Value() != first->Quality.Value() || piece->CfgId.Value() != first->CfgId.Value()) return;
  if (std::find(mQDates.begin(), mQDates.end(), id) != mQDates.end()) return;
  // Takes the lowest empty slot, so a gap is filled first: with 11, 0, 13 in the slots, piece 12
  // goes to index 1. When all are full nothing happens.
  for (int i = 1; i < kSlots; ++i) {
    if (mQDates[static_cast<std::size_t>(i)] == 0) {
      ChangeOItem(i, id);
      return;
    }
  }
}

void EquipmentWindow::DownOItem(std::int64_t id) {
  const auto it = std::find(mQDates.begin(), mQDates.end(), id);
  // The position found is the slot index. For the first slot this clears the whole set, as
  // ChangeOItem does for index 0.
  if (it != mQDates.end()) ChangeOItem(static_cast<int>(it - mQDates.begin()), 0);
}

// Does not refresh the list; the callers do so once their other changes are made.
void EquipmentWindow::ClearO() {
  std::fill(mQDates.begin(), mQDates.end(), 0);
  for (const auto& slot : mQItems) SetState(slot.get(), 0);
}

// --- Salvage choice

void EquipmentWindow::AddDItem(const ExEquipment& piece) {
  // A copy is kept under the piece's id, so choosing it twice counts it once in the preview.
  mDDates[piece.Id.Value()] = piece;
  ChangeDItem();
}

void EquipmentWindow::DownDItem(std::int64_t id) {
  mDDates.erase(id);
  ChangeDItem();
}

void EquipmentWindow::OnBatchItem(int group) {
  ui::Component* pop = Pop();
  const auto item = pop ? pop->GetChildByPath<ui::Component>("n2.item" + std::to_string(group)) : nullptr;
  ui::Controller* selected = item ? item->GetController("selected") : nullptr;
  if (!selected) return;
  // The page before the tap decides: 0 turns the group on, 1 turns it off.
  const bool on = selected->selectedIndex() == 0;
  selected->SetSelectedIndex(on ? 1 : 0);
  for (const ExEquipment& piece : mEquipments) {
    if (BatchGroup(piece.Quality.Value()) != group) continue;
    if (on) {
      mDDates[piece.Id.Value()] = piece;
    } else {
      // Turning a group off also drops pieces of its qualities that were chosen one by one.
      mDDates.erase(piece.Id.Value());
    }
  }
  // Called after the loop, because it ends in RefreshList, which clears and refills the
  // mEquipments walked above.
  ChangeDItem();
}

void EquipmentWindow::ChangeDItem() {
  // Index 0 adds up the gold and 1 to 4 the tokens of the part with that number. Two pieces of
  // part 2 and one of part 4 add to sums[0], sums[2] and sums[4].
  std::int64_t sums[kParts + 1] = {0, 0, 0, 0, 0};
  for (const auto& [id, piece] : mDDates) {
    const std::int32_t part = EquipmentPartType(piece);
    // The part is used as an index into sums, so a value outside 1 to 4 must not get past here.
    if (part < 1 || part > kParts) {
      Warn("piece " + std::to_string(id) + " has part type " + std::to_string(part) + ", none of 1 to 4; it adds nothing to the preview");
      continue;
    }
    const std::int32_t q = piece.Quality.Value(), lv = piece.Lv.Value();
    sums[0] += ModelHelper::GetEquipmentGetGold(part, q, lv);
    sums[part] += ModelHelper::GetEquipmentGetToken(part, q, lv);
  }
  for (const auto& slot : mDItems) SetState(slot.get(), 0);
  std::size_t next = 0;
  for (int t = 0; t <= kParts && next < mDItems.size(); ++t) {
    if (sums[t] == 0) continue;
    // The slot index advances only for a sum that is not zero, so the preview has no gaps: gold,
    // token 2 and token 4 take the first three slots.
    ui::Component* slot = mDItems[next++].get();
    if (!slot) continue;
    SetState(slot, 1);
    const auto icon = slot->GetChildByPath<ui::Component>("n7");
    if (const auto loader = icon ? icon->GetChild<ui::Loader>("n2") : nullptr) {
      loader->SetUrl(t == 0 ? UIUrlHelper::GoldIconUrl() : UIUrlHelper::EquipmentTokenIconUrl(t));
    }
    UIHelper::SetText(icon.get(), "num", std::to_string(sums[t]));
  }
  RefreshList();
}

void EquipmentWindow::ClearD() {
  mDDates.clear();
  for (const auto& slot : mDItems) SetState(slot.get(), 0);
  // The marks in the pop-up are reset too, because OnBatchItem reads its direction from them; with
  // a mark left over, the next tap would remove pieces and not choose them.
  if (ui::Component* pop = Pop()) {
    for (int k = 1; k <= 3; ++k) {
      if (const auto item = pop->GetChildByPath<ui::Component>("n2.item" + std::to_string(k))) UIHelper::SetPage(item.get(), "selected", 0);
    }
  }
}

// --- "n46"

void EquipmentWindow::OnModeButton() {
  SoundHelper::PlayBtnOnSound();
  if (Composing()) {
    UIHelper::ShowWindow<EquipmentQuickCompositionWindow>();
    return;
  }
  // Reading the note also resets it, so it counts for one click only. If this touch closed the
  // pop-up, the click must not open it again.
  const bool wasOpen = std::exchange(mPopOpenAtTouch, false);
  if (wasOpen || !mPop) return;
  ui::Root::Instance()->ShowPopup(mPop.get(), mModeBtn.get(), ui::PopupDirection::Down);
}

// --- Requests

void EquipmentWindow::CheckDecomposition() {
  if (mDDates.empty()) return;
  // One chosen piece of level 2 or higher is enough to ask first; a choice with only lower levels
  // is sent at once.
  const bool levelled = std::any_of(mDDates.begin(), mDDates.end(), [](const auto& entry) { return entry.second.Lv.Value() >= 2; });
  if (!levelled) {
    engine::StartRoutine(DecompositionAsync());
    return;
  }
  PromptWindowData prompt;
  prompt.content = LanguagesTool::GetString("decomposition_tips");
  prompt.okCallback = [weak = weak_from_this()] {
    const auto self = std::static_pointer_cast<EquipmentWindow>(weak.lock());
    if (self && !self->isDisposed()) engine::StartRoutine(self->DecompositionAsync());
  };
  UIHelper::ShowPromptWindow(std::move(prompt));
}

engine::Routine EquipmentWindow::DecompositionAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; nothing is salvaged");
    co_return;
  }
  // The ids are copied before the wait, since a change event can clear mDDates in the meantime.
  // The erasing below uses this list, so it covers just the ids that were sent.
  std::vector<std::int64_t> ids;
  for (const auto& [id, piece] : mDDates) {
    if (Held(id)) {
      ids.push_back(id);
    } else {
      Warn("the chosen piece " + std::to_string(id) + " is no longer held; it is not salvaged");
    }
  }
  if (ids.empty()) co_return;
  UIHelper::Lock(true);
  auto ask = client->IDecompositionEquipment(ids);
  const auto result = co_await ask;
  UIHelper::UnLock();
  const Msg::DecompositionEquipmentA& a = result.value;
  // An answer with less than 1 gold is treated as a failure: a message is shown, and pieces and
  // choice stay as they are.
  if (!result.answered || a.getgold() < 1) {
    UIHelper::DataErrTips();
    co_return;
  }
  const std::int32_t tokens[kParts] = {a.gettoken1(), a.gettoken2(), a.gettoken3(), a.gettoken4()};
  for (int t = 0; t < kParts; ++t) {
    if (tokens[t] < 0) Warn("the salvage answer gives " + std::to_string(tokens[t]) + " of token " + std::to_string(t + 1) + "; none is credited");
  }
  SoundHelper::PlaySound(SoundHelper::EQUIPMENT_D);
  auto& pieces = GameData::AllEquipment();
  std::vector<std::string> cfgIds, lvs, qualities, tokenTexts;
  for (const std::int64_t id : ids) {
    // Looked up again, because the piece may have left AllEquipment during the wait.
    const auto it = pieces.find(id);
    if (it == pieces.end()) {
      Warn("the salvaged piece " + std::to_string(id) + " is no longer held");
      continue;
    }
    // The values for the statistics are read before the erase, which ends the entry.
    cfgIds.push_back(std::to_string(it->second.CfgId.Value()));
    lvs.push_back(std::to_string(it->second.Lv.Value()));
    qualities.push_back(std::to_string(it->second.Quality.Value()));
    pieces.erase(it);
  }
  for (const std::int32_t n : tokens) tokenTexts.push_back(std::to_string(n));
  StatisticalHelper::EquipDecomposition(cfgIds, lvs, qualities, a.getgold(), tokenTexts);
  GameData::EquipmentChanged();
  ModelHelper::NeedRefreshEquipmentAdd = true;
  // Comes after the pieces are gone, because OnChange runs RefreshList, which reads AllEquipment
  // again.
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  // Gold and tokens are not added here; the token window credits them on its tap.
  UIHelper::ShowWindow<EquipmentGetTokenWindow>(EquipmentGetTokenWindowData{a, std::nullopt});
}

engine::Routine EquipmentWindow::CompositionAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; nothing is merged");
    co_return;
  }
  if (std::any_of(mQDates.begin(), mQDates.end(), [](std::int64_t id) { return id == 0; })) co_return;
  // Copied because mQDates can change during the wait and is set to zeros by OnChange once the
  // event is published.
  const std::vector<std::int64_t> sent = mQDates;
  std::string ids;
  // Joins the ids with commas and none at the end: 11 and 12 become "11,12".
  for (const std::int64_t id : sent) ids += (ids.empty() ? "" : ",") + std::to_string(id);
  UIHelper::Lock(true);
  auto ask = client->ICompositionEquipment(ids);
  const auto result = co_await ask;
  const Msg::CompositionEquipmentA& a = result.value;
  // A full set of slots must give exactly one new piece; another count is handled like a missing
  // answer and takes nothing away.
  if (!result.answered || a.newequipment_size() != 1) {
    UIHelper::DataErrTips();
    UIHelper::UnLock();
    co_return;
  }
  SoundHelper::PlaySound(SoundHelper::EQUIPMENT_O);
  // The pieces used up are handed back by this call and kept for the result window, which shows
  // them as the old ones. They leave before the new piece is filed.
  std::vector<ExEquipment> oldList = TakeComposedPieces(sent, kName);
  FileComposedPieces(a, kName);
  GameData::EquipmentChanged();
  ModelHelper::NeedRefreshEquipmentAdd = true;
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  EquipmentCompositionWindowData data;
  data.OldList = std::move(oldList);
  data.NewEquipment = ExEquipment(a.newequipment(0));
  // The answer goes along only when it brought gold back; otherwise the result window gets just
  // the pieces.
  if (a.getgold() > 0) data.a = a;
  UIHelper::ShowWindow<EquipmentCompositionWindow>(std::move(data));
  // Unlocked only after the result window has been requested, so no input reaches this window in
  // between; the failure path above unlocks for itself.
  UIHelper::UnLock();
}

}  // namespace XGame
