/*
 * Merges sets of three like pieces and shows what came out. Showing the quick window fills
 * mDataList from the held pieces, the cancel clicks shorten it, and the merge button hands it to
 * CompositionAsync, which changes the holdings only once an answer with new pieces is back. There
 * the sent pieces are taken out first and the new ones filed second, then a result or token window
 * opens. The result window goes through fade, panel animation, tap and hide, with mShowing telling
 * one showing from the next. Callbacks that run later reach their window through a weak pointer,
 * as it may be gone by then.
 */
#include "shooter/ui/roster/equipment/EquipmentCompositionWindows.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/roster/equipment/EquipmentItem.h"
#include "shooter/ui/roster/equipment/EquipmentTokenWindows.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kQuickName = "EquipmentQuickCompositionWindow";
constexpr const char* kResultName = "EquipmentCompositionWindow";
// A piece of this quality has nothing to be merged into, so Proposal leaves it out; that also
// keeps the preview's quality + 1 in RenderSet at 7 or below.
constexpr std::int32_t kTopQuality = 7;
constexpr const char* kSource = "合成装备";

void Warn(const char* window, const std::string& text) { engine::Log::Warning(std::string(window) + ": " + text); }

}  // namespace

// Each piece is copied out before its map entry is erased, so the result window can still draw
// pieces the player no longer holds. An id that is missing makes the result shorter than `ids`, so
// positions in the two lists need not match.
std::vector<ExEquipment> TakeComposedPieces(const std::vector<std::int64_t>& ids, const char* window) {
  auto& pieces = GameData::AllEquipment();
  std::vector<ExEquipment> taken;
  for (const std::int64_t id : ids) {
    const auto it = pieces.find(id);
    if (it == pieces.end()) {
      Warn(window, "the sent piece " + std::to_string(id) + " is no longer held");
      continue;
    }
    taken.push_back(it->second);
    pieces.erase(it);
  }
  return taken;
}

void FileComposedPieces(const Msg::CompositionEquipmentA& a, const char* window) {
  auto& pieces = GameData::AllEquipment();
  const Gains gains(true, window);
  for (const Msg::Equipment& made : gains.Rows(a.newequipment(), "the new pieces")) {
    // The id is checked first, and a piece whose id is refused does not reach Record. Either
    // refusal skips this piece alone; the rest of the answer is still filed.
    if (!UIHelper::AcceptId(made.id(), std::string(window) + ": a new piece came with id") || !gains.Record(made)) continue;
    // An id that comes twice in one answer is caught here too, since its first copy is in the map
    // by then.
    if (pieces.count(made.id())) {
      Warn(window, "the new piece " + std::to_string(made.id()) + " is held already; it is not filed again");
      continue;
    }
    pieces[made.id()] = ExEquipment(made);
    StatisticalHelper::GetEquipment(made.id(), kSource);
  }
}

// --- The quick window

std::vector<EquipmentQuickCompositionWindow::Set> EquipmentQuickCompositionWindow::Proposal(
    const std::map<std::int64_t, ExEquipment>& pieces, const std::vector<std::int64_t>& worn) {
  // Keyed by (-quality, CfgId): the groups come in the order of their sets.
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<const ExEquipment*>> groups;
  // A set, so that the test for each held piece is a lookup and not a walk through the worn list.
  // Entries that match no held piece have no effect.
  const std::set<std::int64_t> wornIds(worn.begin(), worn.end());
  for (const auto& [id, piece] : pieces) {
    if (wornIds.count(id)) continue;
    const std::int32_t q = piece.Quality.Value();
    if (q < 1 || q > kTopQuality) {
      Warn(kQuickName, "piece " + std::to_string(id) + " has quality " + std::to_string(q) + ", none of 1 to 7; it is not proposed");
      continue;
    }
    if (q == kTopQuality) continue;
    // The quality is negated because the map sorts upwards: quality 5 becomes -5 and comes before
    // quality 4 at -4. The pointers lead into `pieces`, which must stay unchanged until the sets
    // are copied below.
    groups[{-q, piece.CfgId.Value()}].push_back(&piece);
  }
  std::vector<Set> sets;
  for (auto& [key, group] : groups) {
    const std::size_t n = group.size();
    if (n < 3) continue;
    // The sort is stable and the pieces arrive by rising id, so equal levels keep the lower id in
    // front and the same holdings give the same proposal.
    std::stable_sort(group.begin(), group.end(),
                     [](const ExEquipment* a, const ExEquipment* b) { return a->Lv.Value() > b->Lv.Value(); });
    // Each set pairs one high piece with the two lowest still free, so the middle levels are what
    // is left over. With levels 9, 8, 7, 5, 4, 2, 1 (n = 7) there are two sets: k = 0 takes
    // indexes 0, 6, 5 (levels 9, 1, 2) and k = 1 takes 1, 4, 3 (levels 8, 4, 5); level 7 stays
    // out.
    for (std::size_t k = 0; k < n / 3; ++k) {
      sets.push_back({*group[k], *group[n - 1 - 2 * k], *group[n - 2 - 2 * k]});
    }
  }
  return sets;
}

void EquipmentQuickCompositionWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kQuickName);
  if (!content) return;
  mList = content->GetChild<ui::List>("List");
  if (const auto close = content->GetChild("n6")) close->onClick().Add({this, kQuickName}, [this] { Hide(); });
  mBtn = content->GetChild("Btn");
  if (mBtn) {
    mBtn->onClick().Add({this, kQuickName}, [this] {
      // mSending stops a second click from sending the same pieces again while the first request
      // is still waiting for its answer.
      if (mDataList.empty() || mSending) return;
      SoundHelper::PlayBtnOnSound();
      engine::StartRoutine(CompositionAsync());
    });
  }
}

// The proposal is built anew at each showing, so sets cancelled earlier are offered again. Without
// user data the worn list is empty and no piece is held back as worn.
void EquipmentQuickCompositionWindow::OnShown() {
  const UserDataModel* user = ModelHelper::GetUserData();
  mDataList = Proposal(GameData::AllEquipment(), user ? user->curEquipment : std::vector<std::int64_t>{});
  RefreshList();
}

// Draws the whole list from mDataList, and has to run after each change to it, because the rows
// keep their index in the cancel handler.
void EquipmentQuickCompositionWindow::RefreshList() {
  if (mBtn) mBtn->SetEnabled(!mDataList.empty());
  if (!mList) return;
  mList->RemoveChildrenToPool();
  for (std::size_t i = 0; i < mDataList.size(); ++i) {
    auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (item) RenderSet(i, item.get());
  }
}

void EquipmentQuickCompositionWindow::RenderSet(std::size_t index, ui::Component* item) {
  const Set& set = mDataList[index];
  for (std::size_t j = 0; j < 3 && j < set.size(); ++j) {
    if (const auto slot = item->GetChild<EquipmentItem>("item" + std::to_string(j + 1))) slot->Init(set[j]);
  }
  // The preview is a made-up piece, not one from the holdings: it takes the kind and level of the
  // set's first piece, which is its highest, and one quality more. Three pieces of quality 3 led
  // by level 12 preview as quality 4, level 12.
  if (const auto preview = item->GetChild<EquipmentItem>("item4"); preview && !set.empty()) {
    ExEquipment made;
    made.CfgId = set.front().CfgId.Value();
    made.Lv = set.front().Lv.Value();
    made.Quality = set.front().Quality.Value() + 1;
    preview->Init(made);
  }
  if (const auto cancel = item->GetChild("cancel")) {
    cancel->SetVisible(mDataList.size() > 1);
    // Rows are reused from the pool, so the handler is put in with Set and not Add; otherwise a
    // reused row would also run the handler of an earlier drawing, with its old index.
    cancel->onClick().Set([this, index] {
      if (mDataList.size() < 2 || index >= mDataList.size()) return;
      SoundHelper::PlayBtnOnSound();
      // The erase moves later sets down by one: dropping index 0 of three turns 1 and 2 into 0 and
      // 1. The refresh that follows gives the rows their new indexes.
      mDataList.erase(mDataList.begin() + static_cast<std::ptrdiff_t>(index));
      RefreshList();
    });
  }
}

// Everything needed after the wait is copied into locals first, because the window can be disposed
// of while the request is out. Past the co_await, `this` must not be used, only `self` after a
// fresh check.
engine::Routine EquipmentQuickCompositionWindow::CompositionAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn(kQuickName, "no main client; nothing is merged");
    co_return;
  }
  std::vector<std::int64_t> sent;
  std::string ids;
  // The ids are joined with commas in set order, three per set, so two sets read like
  // "12,7,9,30,4,8"; `sent` keeps the same order for TakeComposedPieces.
  for (const Set& set : mDataList) {
    for (const ExEquipment& piece : set) {
      sent.push_back(piece.Id.Value());
      ids += (ids.empty() ? "" : ",") + std::to_string(piece.Id.Value());
    }
  }
  const std::vector<Set> sets = mDataList;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  mSending = true;
  UIHelper::Lock(true);
  auto ask = client->ICompositionEquipment(ids);
  const auto result = co_await ask;
  auto self = std::static_pointer_cast<EquipmentQuickCompositionWindow>(weak.lock());
  // Cleared before the answer is looked at, so the button works again after a failure as well.
  if (self && !self->isDisposed()) self->mSending = false;
  const Msg::CompositionEquipmentA& a = result.value;
  // An answer without new pieces counts as a failure: the sent pieces stay in the holdings and the
  // proposal stays on screen. The input lock has to be released on this path too.
  if (a.newequipment().empty()) {
    UIHelper::DataErrTips();
    UIHelper::UnLock();
    co_return;
  }
  SoundHelper::PlaySound(SoundHelper::EQUIPMENT_O);
  // Must come before FileComposedPieces, which refuses ids still held; taking the used pieces out
  // first also frees their ids in case the answer gives one of them to a new piece.
  std::vector<ExEquipment> oldList = TakeComposedPieces(sent, kQuickName);
  // Reported from the copied sets, with the kind, quality and level of each set's first piece
  // before the merge.
  for (const Set& set : sets) {
    if (!set.empty()) StatisticalHelper::EquipmentQualityUp(set.front().CfgId.Value(), set.front().Quality.Value(), set.front().Lv.Value(), {});
  }
  FileComposedPieces(a, kQuickName);
  GameData::EquipmentChanged();
  ModelHelper::NeedRefreshEquipmentAdd = true;
  // The result window has room for one new piece, so several go to the token window together.
  if (a.newequipment_size() > 1) {
    UIHelper::ShowWindow<EquipmentGetTokenWindow>(EquipmentGetTokenWindowData{std::nullopt, a});
  } else {
    EquipmentCompositionWindowData data;
    data.OldList = std::move(oldList);
    data.NewEquipment = ExEquipment(a.newequipment(0));
    // The answer is handed on only when it also brings gold; the result window then opens the
    // token window as it hides. Without gold, hiding it ends the sequence.
    if (a.getgold() > 0) data.a = a;
    UIHelper::ShowWindow<EquipmentCompositionWindow>(std::move(data));
  }
  // Looked up again, because the calls since the last check may have closed or released the
  // window.
  self = std::static_pointer_cast<EquipmentQuickCompositionWindow>(weak.lock());
  if (self && !self->isDisposed()) self->Hide();
  // Sent after the holdings are changed and the refresh flag is set, so that listeners read the
  // new state.
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  UIHelper::UnLock();
}

// --- The result window

void EquipmentCompositionWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kResultName);
  if (!content) return;
  const auto panel = content->GetChild<ui::Component>("n12");
  if (!panel) return;
  mList = panel->GetChild<ui::List>("AttrList");
  // A place missing from the design is kept as null, so index i still means "Item" i + 1; users of
  // mItems test each entry.
  for (int i = 1; i <= 3; ++i) mItems.push_back(panel->GetChild<EquipmentItem>("Item" + std::to_string(i)));
  mAnim = panel->GetTransition("t0");
}

void EquipmentCompositionWindow::OnShown() {
  // A new number for each showing; the fade and animation callbacks of an earlier one see that it
  // differs and stop.
  ++mShowing;
  RemoveTap();
  const auto* data = std::any_cast<EquipmentCompositionWindowData>(&mData);
  if (!data) Warn(kResultName, "opened without a result; it shows nothing");
  // Copied out of mData, because the animation's hook needs the new piece after this call has
  // returned.
  mNewData = data ? data->NewEquipment : ExEquipment{};
  mMsgA = data ? data->a : std::nullopt;
  if (data && data->OldList.size() != mItems.size()) {
    Warn(kResultName, "a result of " + std::to_string(data->OldList.size()) + " used pieces; 3 places are shown");
  }
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i] && data && i < data->OldList.size()) mItems[i]->Init(data->OldList[i]);
  }
  if (data) {
    FillEquipmentAttrs(mList.get(), mNewData, false, false);
  } else if (mList) {
    mList->RemoveChildrenToPool();
  }
}

// The panel stays hidden while the background fades in, then `reveal` shows it and plays "t0", and
// only the end of "t0" lets a tap close the window.
void EquipmentCompositionWindow::DoShowAnimation() {
  ui::Component* content = contentPane();
  if (!content) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  content->SetTouchable(true);
  ui::UiTweens::Kill(content);
  ui::Window::DoShowAnimation();  // OnShown
  CheckSetLanguage();
  content->SetAlpha(1);
  content->SetScale(1, 1);
  const auto background = content->GetChild("n2");
  const auto panel = content->GetChild<ui::Component>("n12");
  if (panel) panel->SetVisible(false);
  // Read after the base call above, since that runs OnShown, which raises the number. Read any
  // earlier it would be one behind, and `reveal` would return without showing the panel.
  const std::uint64_t showing = mShowing;
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  auto reveal = [weak, showing] {
    const auto self = std::static_pointer_cast<EquipmentCompositionWindow>(weak.lock());
    if (!self || self->isDisposed() || !self->isShowing() || self->mShowing != showing) return;
    ui::Component* c = self->contentPane();
    if (const auto p = c ? c->GetChild("n12") : nullptr) p->SetVisible(true);
    auto tapFromNowOn = [weak, showing] {
      const auto w = std::static_pointer_cast<EquipmentCompositionWindow>(weak.lock());
      if (!w || w->isDisposed() || !w->isShowing() || w->mShowing != showing) return;
      // The handler sits on the stage, which outlives this window, so it holds a weak pointer. Its
      // key is the one RemoveTap uses, and both must stay the same or the tap could not be
      // removed.
      ui::Stage::Instance().onClick().Add({w.get(), kResultName}, [weak] {
        const auto tapped = std::static_pointer_cast<EquipmentCompositionWindow>(weak.lock());
        if (tapped && !tapped->isDisposed()) tapped->OnClick();
      });
    };
    // Without the transition there is neither a hook nor an end to wait for, so the new piece is
    // put in place and the tap allowed at once.
    if (!self->mAnim) {
      if (!self->mItems.empty() && self->mItems[0]) self->mItems[0]->Init(self->mNewData);
      tapFromNowOn();
      return;
    }
    // Swaps the first place from a used piece to the new one when the transition reaches this
    // label, so the change happens in the middle of the animation.
    self->mAnim->SetHook("ChangeInfo", [weak] {
      const auto w = std::static_pointer_cast<EquipmentCompositionWindow>(weak.lock());
      if (w && !w->isDisposed() && !w->mItems.empty() && w->mItems[0]) w->mItems[0]->Init(w->mNewData);
    });
    self->mAnim->Play(tapFromNowOn);
  };
  if (background) {
    background->SetAlpha(0);
    ui::UiTweens::Fade(background.get(), 1.0f, kFadeSeconds)->SetUnscaled(true)->OnComplete(reveal);
  } else {
    reveal();
  }
}

void EquipmentCompositionWindow::RemoveTap() { ui::Stage::Instance().onClick().Remove({this, kResultName}); }

// The tap is removed before hiding, so a second tap during the hide does not play the sound or
// call Hide again.
void EquipmentCompositionWindow::OnClick() {
  RemoveTap();
  SoundHelper::PlayBtnOnSound();
  Hide();
}

// Also reached when something other than a tap hides the window, hence the second RemoveTap;
// removing an absent handler must stay harmless.
void EquipmentCompositionWindow::OnHide() {
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  RemoveTap();
  if (mMsgA) {
    // mMsgA is emptied while it is read, so the token window opens once for this answer and a
    // later hide does not bring it up again.
    const Msg::CompositionEquipmentA answer = *std::exchange(mMsgA, std::nullopt);
    UIHelper::ShowWindow<EquipmentGetTokenWindow>(EquipmentGetTokenWindowData{std::nullopt, answer});
  }
}

}  // namespace XGame
