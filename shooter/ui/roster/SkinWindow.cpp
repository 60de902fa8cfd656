/*
 * Lets the player look through a chick's skins, put one on, or exchange tokens for a locked one.
 * The selection is a list position, not a skin id: 0 is the default look and n stands for entry n
 * - 1 of mSkinRds. ChangeSkin stores the position and then redraws the buttons, the items and the
 * model from it. UseAsync and UnlockAsync fix their skin at the start, change GameData only after
 * the server agrees, and then publish events for other screens. Wears wait for one another through
 * WearTurn; exchanges do not.
 */
#include "shooter/ui/roster/SkinWindow.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "shooter/battle/rules/ModelHelper.h"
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
#include "shooter/ui/roster/RosterModels.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kName = "SkinWindow";

void Warn(const std::string& text) { engine::Log::Warning(std::string(kName) + ": " + text); }

// The bonus in its shortest decimal form (a float's general form): 5 -> "5", 2.5 -> "2.5".
std::string Shortest(float value) { return engine::text::Format("{0}", value); }

// Wears go to the server one at a time: their answer does not name its skin, and a second
// request of the answer's type would end the first one's wait and take its answer. A wear
// takes its turn when it is asked for, waits for every wear before it, and passes the turn
// on however it ends (its routine stopped or destroyed as well).
std::set<std::uint64_t>& WearsWaiting() {
  static std::set<std::uint64_t> waiting;
  return waiting;
}

class WearTurn {
 public:
  WearTurn() {
    static std::uint64_t next = 0;
    mine_ = next++;
    WearsWaiting().insert(mine_);
  }
  // A copy would erase the shared number when destroyed and pass the turn on while the original
  // still needs it.
  WearTurn(const WearTurn&) = delete;
  WearTurn& operator=(const WearTurn&) = delete;
  ~WearTurn() { WearsWaiting().erase(mine_); }
  // Numbers only grow, so the lowest one left belongs to the oldest wear. With 4, 5 and 6 waiting,
  // 4 goes first; if 5 is dropped meanwhile, 6 follows 4. The set cannot be empty here, as it
  // holds this object's own number while the object lives.
  bool Mine() const { return *WearsWaiting().begin() == mine_; }

 private:
  std::uint64_t mine_ = 0;
};

}  // namespace

void SkinWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kName);
  if (!content) return;
  mList = content->GetChild<ui::List>("n22");
  mState = content->GetController("state");
  mIsDefault = content->GetController("is_default");
  mAddText = content->GetChild<ui::TextField>("n21");
  mText = content->GetChild<ui::TextField>("n19");
  mGraph = content->GetChild<ui::Graph>("n15");
  if (const auto close = content->GetChild("n14")) {
    close->onClick().Add({this, kName}, [this] {
      DestroyModel();
      Hide();
    });
  }
  if (const auto exchange = content->GetChild("Btn1")) {
    exchange->onClick().Add({this, kName}, [this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      engine::StartRoutine(UnlockAsync());
    });
  }
  if (const auto use = content->GetChild("Btn2")) {
    use->onClick().Add({this, kName}, [this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      engine::StartRoutine(UseAsync());
    });
  }
}

void SkinWindow::OnShown() {
  const auto* id = std::any_cast<std::int32_t>(&mData);
  if (!id) Warn("opened without a chick id; it shows chick 0");
  mCurMemberId = id ? *id : 0;

  mSkinRds.clear();
  const auto table = CfgMgr::GetTable<Config::skin>();
  for (const auto& [skinId, skin] : GameData::AllSkin()) {
    const auto row = CfgMgr::GetRecordById(table, skin.CfgId.Value());  // a missing row is the store's line
    if (row && row->chicken_id() == mCurMemberId) mSkinRds.push_back(row);
  }
  std::sort(mSkinRds.begin(), mSkinRds.end(), [](const SkinRow& a, const SkinRow& b) { return a->id() < b->id(); });

  if (mList) {
    mList->itemRenderer = [this](int index, ui::Node* item) { RenderItem(index, item); };
    // Set rather than Add, because this runs at each opening and a click must be handled once.
    mList->onClickItem().Set({this, kName}, [this](ui::EventContext& context) {
      // The position is the one RenderItem stored in the item. A click on the look already
      // selected is dropped without a sound.
      const auto* position = context.item ? std::any_cast<int>(&context.item->userData) : nullptr;
      if (!position || *position == mCurSkinId) return;
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      ChangeSkin(*position);
    });
    // One more than the rows, for the default look at index 0: 3 skins make 4 items.
    mList->SetNumItems(static_cast<int>(mSkinRds.size()) + 1);
  }
  // The worn skin's index is used as a list position, and BuildModel passes the position back as a
  // skin index. Both rely on the rows in id order having skin_index 1, 2, 3 and so on without
  // gaps.
  const std::int32_t worn = ModelHelper::GetSkinIndex(mCurMemberId);
  if (mList) {
    mList->SetSelectedIndex(worn);
    mList->ScrollToView(worn);
  }
  mCurSkinId = -1;  // a reopened window draws the worn look again
  ChangeSkin(worn);
}

void SkinWindow::ChangeSkin(std::int32_t position) {
  if (position == mCurSkinId) return;
  // Stored before the calls below, since Selected, CheckState and BuildModel all read it. The
  // default look has no row, so the bonus text is left as it was and only the is_default page
  // changes.
  mCurSkinId = position;
  if (const SkinRow row = Selected(); row && mAddText) mAddText->SetText("+" + Shortest(row->add_act()));
  if (mIsDefault) mIsDefault->SetSelectedIndex(position == 0 ? 1 : 0);
  CheckState();
  BuildModel();
}

// Null for the default look and for any position outside the list. With 3 rows, position 3 gives
// mSkinRds[2] and position 4 gives null.
SkinWindow::SkinRow SkinWindow::Selected() const {
  if (mCurSkinId < 1 || static_cast<std::size_t>(mCurSkinId) > mSkinRds.size()) return nullptr;
  return mSkinRds[static_cast<std::size_t>(mCurSkinId) - 1];
}

void SkinWindow::CheckState() {
  const SkinRow row = Selected();
  const auto& skins = GameData::AllSkin();
  const auto skin = row ? skins.find(row->id()) : skins.end();
  // Page 2 is what remains when no case below fits, such as an owned skin or the default look that
  // is not being worn. Page 3 is the worn look, 0 a locked skin short of tokens, 1 a locked skin
  // that can be exchanged.
  int state = 2;
  if (ModelHelper::GetSkinIndex(mCurMemberId) == mCurSkinId) {
    state = 3;
    if (mText) mText->SetText(LanguagesTool::GetString("skin_using"));
  } else if (skin != skins.end() && !skin->second.Owned.Value()) {
    // `row` needs no test here: without a row `skin` is the end iterator and this branch is not
    // reached.
    if (skin->second.Token.Value() < row->need()) {
      state = 0;
      if (mText) mText->SetText(LanguagesTool::GetString("skin_from") + std::to_string(row->from()));
    } else {
      state = 1;
    }
  }
  if (mState) mState->SetSelectedIndex(state);
  if (!mList) return;
  // Redraws the items that exist now. A child's place need not equal its item's position, so it is
  // converted first.
  for (int i = 0; i < mList->numChildren(); ++i) RenderItem(mList->ChildIndexToItemIndex(i), mList->GetChildAt(i).get());
}

void SkinWindow::RenderItem(int index, ui::Node* item) {
  auto* com = dynamic_cast<ui::Component*>(item);
  if (!com) return;
  // Must stay an int: the click handler reads it with any_cast<int> and ignores any other type.
  com->userData = index;
  if (index == 0) {
    if (const auto icon = com->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::ChickenIconUrl(mCurMemberId, 1));
    UIHelper::SetPage(com, "unlock", 1);
    return;
  }
  if (static_cast<std::size_t>(index) > mSkinRds.size()) return;
  const SkinRow& row = mSkinRds[static_cast<std::size_t>(index) - 1];
  const auto& skins = GameData::AllSkin();
  const auto skin = skins.find(row->id());
  const bool owned = skin != skins.end() && skin->second.Owned.Value();
  const std::int32_t token = skin != skins.end() ? skin->second.Token.Value() : 0;
  if (const auto icon = com->GetChild<ui::Loader>("icon")) {
    icon->SetUrl(UIUrlHelper::ChickenIconWithSkinUrl(row->chicken_id(), row->skin_index()));
  }
  // Page 1 is owned, 2 exchangeable, 0 locked. With a need of 20, 20 tokens give page 2 and 19
  // give page 0; an owned skin gives 1 whatever its tokens.
  UIHelper::SetPage(com, "unlock", owned ? 1 : token >= row->need() ? 2 : 0);
  UIHelper::SetText(com, "num", engine::text::Format("[color=#FF0000]{0}[/color]/{1}", token, row->need()));
}

void SkinWindow::BuildModel() {
  ShowInGraph(mWrapper, mGraph.get(), UIHelper::GetChickenModel(mCurMemberId, mCurSkinId), {0, 210, 0}, 250);
}

void SkinWindow::DestroyModel() { DestroyHeld(mWrapper); }

engine::Routine SkinWindow::UseAsync() {
  // Skin and chick are fixed before the first wait, as the player may select another look or open
  // another chick meanwhile. No row means the default look, which is sent as skin id 0.
  const SkinRow row = Selected();
  const std::int32_t skinId = row ? row->id() : 0;
  const std::int32_t chick = mCurMemberId;
  if (!MainClient::Ins()) {
    Warn("no main client; the look is not put on");
    co_return;
  }
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // Created before the first suspension, so wears are sent in the order of the clicks.
  const WearTurn turn;
  co_await engine::WaitUntil([&turn] { return turn.Mine(); });
  // Asked for again, because the client tested above may be gone after the wait.
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("the main client went while skin " + std::to_string(skinId) + " waited; it is not put on");
    co_return;
  }
  auto ask = client->IUseSkin(skinId, chick);
  const auto result = co_await ask;
  if (!result.value) {
    UIHelper::DataErrTips();
    co_return;
  }
  auto& members = GameData::AllMember();
  if (const auto member = members.find(chick); member != members.end()) {
    member->second.SkinId = skinId;
  } else {
    Warn("chick " + std::to_string(chick) + " is not in the roster; its look is not recorded");
  }
  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
  const auto self = std::static_pointer_cast<SkinWindow>(weak.lock());
  // The new look is recorded even if the window has gone; only the redraw needs it to be alive and
  // still on the same chick.
  if (self && !self->isDisposed() && self->mCurMemberId == chick) self->CheckState();
}

engine::Routine SkinWindow::UnlockAsync() {
  // The shared pointer keeps the row valid over the wait, even if a reopening fills mSkinRds anew.
  const SkinRow row = Selected();
  if (!row) co_return;  // the default look has nothing to exchange
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; the skin is not exchanged");
    co_return;
  }
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  auto ask = client->IUnlockSkin(row->id());
  const auto result = co_await ask;
  if (!result.value) {
    UIHelper::DataErrTips();
    co_return;
  }
  auto& skins = GameData::AllSkin();
  // Looked up only after the answer, since an iterator taken before the wait might no longer be
  // valid.
  const auto skin = skins.find(row->id());
  if (skin == skins.end()) {
    Warn("skin " + std::to_string(row->id()) + " has no record any more; the exchange is not recorded");
    co_return;
  }
  const std::int32_t token = skin->second.Token.Value();
  // The rest is computed in 64 bits so that the subtraction cannot overflow: 25 tokens and a need
  // of 20 are reported as 20 spent and 5 left.
  StatisticalHelper::CostToken(Msg::GR_Skin, "兑换皮肤", row->need(), StatisticalHelper::Amount(std::int64_t{token} - row->need()),
                               row->id());
  StatisticalHelper::GetChickenSkin(row->id(), "兑换皮肤");
  StatisticalHelper::SkinUnLock(row->id(), row->chicken_id(), row->need(), row->skin_index());
  // Set before the redraw and the events, because CheckState and the quality reward list both read
  // it.
  skin->second.Owned = true;
  const auto self = std::static_pointer_cast<SkinWindow>(weak.lock());
  if (self && !self->isDisposed()) self->CheckState();
  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
  // For a chick's first alternative skin, owning it can turn its entry in QualityUpRewardWindow
  // from MetNotUnlocked to Claimable, so a shown list has to rebuild.
  MainContainer::Instance().Bus().Publish(RefreshQualityUpRewardStateEvent{});
}

}  // namespace XGame
