/*
 * Plays the celebration of a chick's quality-up and runs the list in which the gem reward for a
 * chick's first alternative skin is claimed. The order of the list and the page of an entry are
 * worked out from the player's live data (owned skins, tokens, taken states) each time they are
 * needed; an entry stores only its config row. A claim writes the taken state into the user model
 * and then publishes RefreshQualityUpRewardStateEvent, on which the shown list rebuilds. The
 * celebration is a timed routine that checks after each wait that its window is still in the same
 * showing.
 */
#include "shooter/ui/roster/QualityWindows.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "shooter/battle/components/AnimationHelper.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/roster/RosterModels.h"
#include "shooter/ui/roster/SkinWindow.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

// Null when the player has no record of the skin; Owned and Tokens read that as not owned and 0
// tokens. The pointer leads into the live map, so use it at once and do not keep it across a
// co_await.
const ExSkin* SkinOf(std::int32_t id) {
  const auto& skins = GameData::AllSkin();
  const auto it = skins.find(id);
  return it == skins.end() ? nullptr : &it->second;
}
bool Owned(const Config::skin::Record& row) {
  const ExSkin* skin = SkinOf(row.id());
  return skin && skin->Owned.Value();
}
std::int32_t Tokens(const Config::skin::Record& row) {
  const ExSkin* skin = SkinOf(row.id());
  return skin ? skin->Token.Value() : 0;
}
// A missing user model and an empty list both count as having no states: the list is then ordered
// by rank alone and RefreshList logs no gaps.
bool HasStates() {
  const UserDataModel* user = User();
  return user && !user->qualityUpRewardStates.empty();
}
// Chick ids count from 1: with 5 states, chicks 1 to 5 are reached, 0 and 6 are not. Without the
// lower bound, id 0 would pass and the caller would index at 0 - 1.
bool StateReaches(std::int32_t chick) {
  const UserDataModel* user = User();
  return user && chick >= 1 && static_cast<std::size_t>(chick) <= user->qualityUpRewardStates.size();
}

}  // namespace

// StateReaches has already ruled out a missing user model, an id below 1 and a list that is too
// short, so the lookup repeats none of these tests. Chick 3 reads element 2.
std::int32_t QualityRewardStateOf(std::int32_t chick) {
  if (!StateReaches(chick)) return 0;
  return User()->qualityUpRewardStates[static_cast<std::size_t>(chick) - 1];
}

// --- The quality-up celebration

void ChickenQualityUpWindow::OnInit() { SetFullScreenModalContent("ChooseRole", "ChickenQualityUpWindow"); }

// There is no tween to call OnShown at its end, so it is called here. It must not run without a
// content pane, because it looks up "Hold" there without a test.
void ChickenQualityUpWindow::DoShowAnimation() {
  if (!contentPane()) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  OnShown();
}

void ChickenQualityUpWindow::DoHideAnimation() { HideImmediately(); }

void ChickenQualityUpWindow::OnShown() {
  // The new number ends a Sequence left over from an earlier showing at its next check. Otherwise
  // a quick reopening could get the trigger too early or be closed by the old timer.
  ++mShowing;
  const auto* id = std::any_cast<std::int32_t>(&mData);
  if (!id) engine::Log::Warning("ChickenQualityUpWindow: opened without a chick id; it shows chick 0");
  const std::int32_t chick = id ? *id : 0;
  SoundHelper::PlaySound(SoundHelper::CHICKEN_QUALITY_UP);

  engine::Transform* first = UIHelper::GetChickenModel(chick, -1);
  engine::Transform* second = UIHelper::GetChickenModel(chick, -1);
  engine::GameObject* effect = engine::BuiltinResources::Instantiate(kEffectModel);
  if (!effect) engine::Log::Warning(std::string("ChickenQualityUpWindow: no ") + kEffectModel + "; the chicks show alone");
  if (effect) {
    for (const auto& [copy, slot] : {std::pair{first, "pos1"}, std::pair{second, "pos2"}}) {
      if (!copy) continue;
      engine::Transform* at = effect->transform().Find(slot);
      if (!at) engine::Log::Warning(std::string("ChickenQualityUpWindow: the effect model has no ") + slot);
      // A copy whose slot is missing goes under the effect model's root, so it is still destroyed
      // together with the effect.
      copy->SetParent(at ? at : &effect->transform(), false);
      copy->SetLocalPosition({0, 0, 0});
    }
  }
  const auto graph = contentPane()->GetChild<ui::Graph>("Hold");
  // Only the effect model is wrapped; the copies come along as its children. Without an effect the
  // holder gets null, which still destroys what it wrapped before.
  ShowInGraph(mWrapper, graph.get(), effect ? &effect->transform() : nullptr, {0, 180, 0}, 250);
  mEffect = effect;
  mFirst = first ? first->gameObject() : nullptr;
  mSecond = second ? second->gameObject() : nullptr;
  // Copies without an effect model to hold them are not shown.
  if (!effect) {
    // OnHide destroys only what the holder wraps, so these copies would otherwise stay in the
    // world for good.
    for (engine::Transform* copy : {first, second}) {
      if (copy) engine::World::Destroy(copy->gameObject());
    }
  }
  SetAnimatorSpeed(mFirst.get(), 0);
  SetAnimatorSpeed(mSecond.get(), 0);
  engine::StartRoutine(Sequence(mShowing));
}

engine::Routine ChickenQualityUpWindow::Sequence(std::uint64_t showing) {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // Gives the window only while it is alive, shown and in the showing that started this routine.
  // The number catches a hide and reopening during one wait, which isShowing() alone would miss.
  auto current = [weak, showing]() -> std::shared_ptr<ChickenQualityUpWindow> {
    auto self = std::static_pointer_cast<ChickenQualityUpWindow>(weak.lock());
    return self && !self->isDisposed() && self->mShowing == showing && self->isShowing() ? self : nullptr;
  };
  co_await engine::Delay(kTriggerDelayMs);
  if (const auto self = current()) {
    // Without a second copy only the trigger is skipped; the window still closes on time.
    if (engine::GameObject* copy = self->mSecond.get()) {
      if (auto* machine = copy->GetComponentInChildren<engine::AnimationMachine>(true)) machine->SetTrigger("lv_up");
    }
  } else {
    co_return;
  }
  // This wait starts after the trigger delay, so the window closes 1500 + 3000 = 4500 ms after it
  // was shown.
  co_await engine::Delay(kCloseDelayMs);
  if (const auto self = current()) self->Hide();
}

void ChickenQualityUpWindow::OnHide() {
  DestroyHeld(mWrapper);  // the effect model with both copies
  mEffect.reset();
  mFirst.reset();
  mSecond.reset();
}

// --- A reward entry

void QualityUpRewardItem::ConstructFromDesign(const ui::ItemDesign& design) {
  ui::Component::ConstructFromDesign(design);
  UIHelper::RecursiveSetLanguage(this, false);
  mState = GetController("state");
  mGraph = GetChild<ui::Graph>("n20");
  if (const auto button = GetChild("n5")) button->onClick().Add({this, "n5"}, [this] { OnClick(); });
}

// An entry lying in the list's pool keeps its model until the next Fill replaces it or this
// destroys it.
void QualityUpRewardItem::Dispose() {
  DestroyHeld(mWrapper);
  ui::Component::Dispose();
}

// The first rule that fits wins. With a need of 10: a taken reward is Claimed whatever else holds,
// an owned skin is Claimable, 4 tokens are NotMet, and 10 tokens without the skin are
// MetNotUnlocked.
QualityRewardState QualityUpRewardItem::StateOf(const Config::skin::Record& row) {
  if (HasStates() && QualityRewardStateOf(row.chicken_id()) > 0) return QualityRewardState::Claimed;
  if (Owned(row)) return QualityRewardState::Claimable;
  if (Tokens(row) < row.need()) return QualityRewardState::NotMet;
  return QualityRewardState::MetNotUnlocked;
}

void QualityUpRewardItem::Fill(const SkinRow& row, std::int32_t reward) {
  mRd = row;
  if (!row) return;
  const std::string name =
      LanguagesTool::GetString(engine::text::Format("chicken_name{0}_1", row->chicken_id()));
  UIHelper::SetText(this, "title", LanguagesTool::GetString("quality_up_item_des1", {name}));
  const QualityRewardState state = StateOf(*row);
  std::string condition = LanguagesTool::GetString(
      "quality_up_item_des2", {engine::text::Format("{0}/{1}", Tokens(*row), row->need())});
  if (state == QualityRewardState::MetNotUnlocked) {
    // Recolours each #FF0000 in the text once the need is met. The new colour has the same 7
    // characters and does not contain the searched one, so searching on from `at` is sure to end.
    for (std::size_t at = condition.find("#FF0000"); at != std::string::npos; at = condition.find("#FF0000", at)) {
      condition.replace(at, 7, "#ABFF3F");
    }
  }
  UIHelper::SetText(this, "Condition", condition);
  UIHelper::SetText(this, "RewardNum", std::to_string(reward));
  if (const auto pre = GetChild<ui::Component>("Pre")) {
    if (const auto icon = pre->GetChild<ui::Loader>("Icon")) icon->SetUrl(UIUrlHelper::ChickenIconUrl(row->chicken_id(), 1));
    if (const auto bg = pre->GetChild<ui::Loader>("Bg")) bg->SetUrl(UIUrlHelper::CardBg(1));
    if (const auto tint = pre->GetChild("n15")) tint->SetColor(UIHelper::GetSkinBgColor());
  }
  engine::GameObject* model = ShowInGraph(mWrapper, mGraph.get(), UIHelper::GetChickenModel(row->chicken_id(), row->skin_index()),
                                          {0, 210, 0}, 150);
  SetAnimatorSpeed(model, 0);
  // The enum values are used directly as page indices, so the enum and the pages of "state" have
  // to change together.
  if (mState) mState->SetSelectedIndex(static_cast<int>(state));
}

void QualityUpRewardItem::OnClick() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  if (!mRd) return;
  // Worked out again at the click, since tokens, ownership or the taken state may have changed
  // after Fill drew the entry.
  const QualityRewardState state = StateOf(*mRd);
  if (state == QualityRewardState::Claimable) {
    engine::StartRoutine(ClaimAsync(mRd->chicken_id()));
    return;
  }
  if (Tokens(*mRd) < mRd->need()) {
    UiNeighbours::showWindow("LevelRewardWindow", mRd->id());
    // QualityUpRewardWindow hides itself on this event, which clears the way for the window just
    // asked for.
    MainContainer::Instance().Bus().Publish(GotoEvent{-1});
    return;
  }
  UIHelper::ShowWindow<SkinWindow>(mRd->chicken_id());
}

// The chick id is passed by value because the entry may be refilled with another row or disposed
// of before the answer comes.
engine::Routine QualityUpRewardItem::ClaimAsync(std::int32_t chick) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning("QualityUpRewardItem: no main client; the reward is not claimed");
    co_return;
  }
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  UIHelper::Lock(true);
  auto ask = client->IReceiveQualityUpReward(chick);
  const auto result = co_await ask;
  // Released before the first return that follows the answer, so none of the exits below leaves
  // the input locked.
  UIHelper::UnLock();
  if (!result.answered) co_return;
  const Msg::ReceiveQualityUpRewardA& a = result.value;
  Gains gains(result, "QualityUpRewardItem: the reward");
  if (!gains) {
    UIHelper::DataErrTips();
    co_return;
  }
  // The entry serves only as the starting point of the flying gems; if it is gone, the gems and
  // the taken state are still recorded. Holding `self` keeps the node behind `from` alive.
  const auto self = weak.lock();
  ui::Node* from = nullptr;
  if (self && !self->isDisposed()) {
    if (const auto* com = dynamic_cast<ui::Component*>(self.get())) from = com->GetChild("n24").get();
  }
  if (from && a.curgem() >= 0) UiNeighbours::flyRewardAnim(AnimationHelper::kGem, a.curgem(), from);
  gains.Total(Msg::GR_Gem, a.curgem());
  if (UserDataModel* user = User(); user && chick >= 1) {
    auto& states = user->qualityUpRewardStates;
    // Fills the gap with 0: with 2 states and chick 5 the list grows to 5, and only element 4 is
    // then raised to 1.
    if (states.size() < static_cast<std::size_t>(chick)) states.resize(static_cast<std::size_t>(chick), 0);
    int& taken = states[static_cast<std::size_t>(chick) - 1];
    // StateOf treats any value above 0 as taken, so stopping at the limit loses nothing and avoids
    // a signed overflow.
    if (taken < std::numeric_limits<int>::max()) ++taken;
  }
  // Comes after the state is raised, so that a list rebuilding during Publish already draws this
  // entry as claimed.
  MainContainer::Instance().Bus().Publish(RefreshQualityUpRewardStateEvent{});
}

// --- The reward list

void QualityUpRewardWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "QualityUpRewardWindow");
  if (!content) return;
  mList = std::dynamic_pointer_cast<ui::List>(content->GetChildByPath("n4.n0"));
  if (const auto close = content->GetChild("n8")) close->onClick().Add({this, "close"}, [this] { Hide(); });
}

void QualityUpRewardWindow::OnShown() {
  RefreshList();
  // Dropping old connections first keeps a repeated show from handling each event twice.
  mRegisters.clear();
  auto& bus = MainContainer::Instance().Bus();
  mRegisters.push_back(bus.Subscribe<GotoEvent>([this](GotoEvent&) { Hide(); }));
  mRegisters.push_back(bus.Subscribe<RefreshQualityUpRewardStateEvent>([this](auto&) { RefreshList(); }));
}

void QualityUpRewardWindow::OnHide() { mRegisters.clear(); }

std::vector<QualityUpRewardItem::SkinRow> QualityUpRewardWindow::SortedRows() {
  std::vector<QualityUpRewardItem::SkinRow> rows =
      ListedRows(CfgMgr::GetTable<Config::skin>(), [](const Config::skin::Record& row) { return row.skin_index() == 1; });
  const bool byState = HasStates();
  // Owned first, then tokens that reach the need; that is the order of both later keys.
  auto key = [byState](const QualityUpRewardItem::SkinRow& r) {
    // The key sorts by taken state, then by rank, smaller first. An owned skin with its reward
    // open gives (0, 0), enough tokens (0, 1), too few (0, 2), and a taken reward (1, 0), which
    // puts it last. Equal keys keep the order of ListedRows.
    const int rank = Owned(*r) ? 0 : Tokens(*r) >= r->need() ? 1 : 2;
    return std::tuple{byState ? QualityRewardStateOf(r->chicken_id()) : 0, rank};
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  return rows;
}

void QualityUpRewardWindow::RefreshList() {
  if (!mList) return;
  const auto rows = SortedRows();
  if (HasStates()) {
    // Gaps are reported here, once per row and rebuild; QualityRewardStateOf returns 0 for them
    // without logging.
    for (const auto& row : rows) {
      if (StateReaches(row->chicken_id())) continue;
      engine::Log::Warning("QualityUpRewardWindow: the claimed states hold no entry for chick " +
                           std::to_string(row->chicken_id()) + "; it reads as not claimed");
    }
  }
  const auto quality = CfgMgr::GetRecordByQuality(CfgMgr::GetTable<Config::roles_quality>(), 2);  // a miss is the store's line
  // One amount serves all entries, and a missing row shows 0. It is for display only: ClaimAsync
  // books the gems from the server's answer.
  const std::int32_t reward = quality ? quality->qulity_up_reward() : 0;
  mList->RemoveChildrenToPool();
  for (const auto& row : rows) {
    if (auto* item = dynamic_cast<QualityUpRewardItem*>(mList->AddItemFromPool().get())) {
      item->Fill(row, reward);
    } else {
      engine::Log::Warning("QualityUpRewardWindow: the list's item is not bound to QualityUpRewardItem");
      // Stopping at the first item of the wrong class keeps the warning from repeating for each
      // row.
      break;
    }
  }
}

}  // namespace XGame
