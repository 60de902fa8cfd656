/*
 * Shows one held piece with its level costs, and levels it up or puts it on and takes it off. The
 * window keeps only the piece's id; each step looks the piece up again in the shared holdings,
 * because they can change while a request is out. Both actions lock input, wait for the server,
 * and write to the holdings only after a successful answer. They then mark the equipment bonuses
 * for refresh and publish the change. After a wait the window is used only if its weak pointer
 * still leads to a live one.
 */
#include "shooter/ui/roster/equipment/EquipmentLvupWindow.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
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

constexpr const char* kName = "EquipmentLvupWindow";
constexpr ui::Color kShort{255, 0, 0};

void Warn(const std::string& text) { engine::Log::Warning(std::string(kName) + ": " + text); }

UserDataModel* User() { return ModelHelper::GetUserData(); }

bool Worn(std::int64_t id) {
  const UserDataModel* user = User();
  if (!user) return false;
  return std::find(user->curEquipment.begin(), user->curEquipment.end(), id) != user->curEquipment.end();
}

// Part types count from 1 and the token list from 0, so part 3 reads index 2. A part outside the
// list, such as the 0 of a piece without a config row, or missing user data gives 0 tokens.
std::int32_t HeldTokens(std::int32_t partType) {
  const UserDataModel* user = User();
  if (!user || partType < 1 || static_cast<std::size_t>(partType) > user->equipmentToken.size()) return 0;
  return user->equipmentToken[static_cast<std::size_t>(partType) - 1];
}

template <class E>
void Publish(E event = {}) {
  MainContainer::Instance().Bus().Publish(event);
}

}  // namespace

void EquipmentLvupWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kName);
  if (!content) return;
  mState = content->GetController("state");
  mMaxLv = content->GetController("max_lv");
  mName = content->GetChild<ui::TextField>("Name");
  mQDes = content->GetChild<ui::TextField>("QualityDes");
  mLvText = content->GetChild<ui::TextField>("n6");
  mItem = content->GetChild<EquipmentItem>("n21");
  mAttrList = content->GetChild<ui::List>("AttrList");
  mTokenIcon = content->GetChild<ui::Loader>("n15");
  mTokenText = content->GetChild<ui::TextField>("n17");
  mCostGoldText = content->GetChildByPath<ui::TextField>("LvupBtn.costValue");
  mAnimCom = content->GetChild<ui::Component>("LvupAnim");
  if (const auto close = content->GetChild("n2")) close->onClick().Add({this, kName}, [this] { Hide(); });
  // Both buttons start the same routine, which decides from the worn list whether to put on or
  // take off, so the request does not depend on which button was clicked.
  for (const char* button : {"EquipBtn", "UnEquipBtn"}) {
    if (const auto b = content->GetChild(button)) {
      b->onClick().Add({this, kName}, [this] { engine::StartRoutine(EquipAsync()); });
    }
  }
  if (const auto lvup = content->GetChild("LvupBtn")) lvup->onClick().Add({this, kName}, [this] { CheckLvUp(); });
}

// The pointer leads into the holdings map and is good only until that entry is erased. It must not
// be kept across a co_await; look the piece up again instead.
ExEquipment* EquipmentLvupWindow::Piece() const {
  auto& pieces = GameData::AllEquipment();
  const auto it = pieces.find(mId);
  if (it == pieces.end()) {
    Warn("piece " + std::to_string(mId) + " is not among the player's equipment");
    return nullptr;
  }
  return &it->second;
}

void EquipmentLvupWindow::OnShown() {
  // Tells WaitAsync whether the window was closed and opened again during its delay.
  ++mShowing;
  const auto* id = std::any_cast<ExLong>(&mData);
  if (!id) Warn("opened without a piece id; it shows nothing");
  mId = id ? id->Value() : 0;
  // Hidden at each showing, in case the window was closed while the level-up animation of the last
  // one was still running.
  if (mAnimCom) mAnimCom->SetVisible(false);
  // Page 1 stands for a worn piece, page 0 for one that is not; EquipAsync sets the same pages
  // after its answer.
  if (mState) mState->SetSelectedIndex(Worn(mId) ? 1 : 0);
  const ExEquipment* piece = Piece();
  if (!piece) return;
  const std::int32_t q = piece->Quality.Value();
  if (mName) {
    mName->SetText(LanguagesTool::GetString("equipment_name" + std::to_string(piece->CfgId.Value())));
    mName->SetColor(UIHelper::GetEquipmentNameColorByQ(q));
  }
  if (mQDes) mQDes->SetText(LanguagesTool::GetString("equipment_q_name" + std::to_string(q)));
  if (mItem) mItem->Init(*piece);
  if (mTokenIcon) mTokenIcon->SetUrl(UIUrlHelper::EquipmentTokenIconUrl(EquipmentPartType(*piece)));
  RefreshLv();
  engine::StartRoutine(WaitAsync(mShowing));
}

// Holds the parts that change with the level, so that LvUpAsync can redraw them without running
// OnShown again. Name, quality and icon stay as OnShown drew them.
void EquipmentLvupWindow::RefreshLv() {
  const ExEquipment* piece = Piece();
  if (!piece) return;
  const std::int32_t q = piece->Quality.Value();
  const std::int32_t lv = piece->Lv.Value();
  const std::int32_t part = EquipmentPartType(*piece);
  const std::int32_t max = ModelHelper::GetEquipmentMaxLv(q);
  if (mMaxLv) mMaxLv->SetSelectedIndex(lv >= max ? 1 : 0);
  if (mLvText) mLvText->SetText(LanguagesTool::GetString("equipment_lv_with_max", {std::to_string(lv), std::to_string(max)}));
  const std::int32_t held = HeldTokens(part);
  const std::int32_t need = ModelHelper::GetEquipmentNeedToken(part, q, lv);
  if (mTokenText) {
    mTokenText->SetText(engine::text::Format("{0}/{1}", held, need));
    // Having exactly the needed amount is enough: 5/5 is white, 4/5 is red. CheckLvUp compares the
    // same way, so the colour agrees with what the button does.
    mTokenText->SetColor(held < need ? kShort : ui::Color::White());
  }
  if (mCostGoldText) mCostGoldText->SetText(std::to_string(ModelHelper::GetEquipmentNeedGold(part, q, lv)));
  FillEquipmentAttrs(mAttrList.get(), *piece, true, ModelHelper::EquipmentCanLvUp(mId));
}

// Waits in real time, then announces the equip button with NetMsgEvent 1. The showing number is
// passed in because mShowing may have moved on: if showing 3 is closed and showing 4 opened within
// the delay, the routine of 3 sees the difference and ends, and only that of 4 publishes.
engine::Routine EquipmentLvupWindow::WaitAsync(std::uint64_t showing) {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  co_await engine::WaitForSecondsRealtime{kGuideDelaySeconds};
  const auto self = std::static_pointer_cast<EquipmentLvupWindow>(weak.lock());
  if (!self || self->isDisposed() || self->mShowing != showing || !self->isShowing()) co_return;
  ui::Component* content = self->contentPane();
  Publish(NetMsgEvent{1, content ? content->GetChild("EquipBtn") : nullptr});
}

// Gold is tested before tokens, so when both are short only the gold check stops the player. Both
// prices are those of the current level, and no request is sent unless both tests pass.
void EquipmentLvupWindow::CheckLvUp() {
  const ExEquipment* piece = Piece();
  if (!piece) return;
  const std::int32_t q = piece->Quality.Value();
  const std::int32_t lv = piece->Lv.Value();
  const std::int32_t part = EquipmentPartType(*piece);
  if (!UIHelper::CheckGold(ModelHelper::GetEquipmentNeedGold(part, q, lv))) return;
  if (HeldTokens(part) < ModelHelper::GetEquipmentNeedToken(part, q, lv)) {
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("euquipment_token_not_enough"));
    return;
  }
  engine::StartRoutine(LvUpAsync());
}

engine::Routine EquipmentLvupWindow::LvUpAsync() {
  const ExEquipment* before = Piece();
  MainClient* client = MainClient::Ins();
  if (!before || !client) {
    if (!client) Warn("no main client; the piece is not levelled up");
    co_return;
  }
  // Everything used after the wait is copied here: the entry behind `before` can be erased, and
  // the window closed or opened for another piece, while the request is out. The prices belong to
  // the old level and could not be read from the piece once it is raised.
  const std::int64_t id = mId;
  const std::int32_t oldLv = before->Lv.Value();
  const std::int32_t q = before->Quality.Value();
  const std::int32_t part = EquipmentPartType(*before);
  const std::int32_t needGold = ModelHelper::GetEquipmentNeedGold(part, q, oldLv);
  const std::int32_t needToken = ModelHelper::GetEquipmentNeedToken(part, q, oldLv);
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  SoundHelper::PlayBtnOnSound();
  UIHelper::Lock(true);
  auto ask = client->IEquipmentLvUp(id);
  const auto result = co_await ask;
  // Released right after the wait and before any return, so no outcome leaves the input locked.
  UIHelper::UnLock();
  // No answer at all is kept apart from a refusal: it is logged, but the player gets no error tip.
  if (!result.answered) {
    Warn("the level-up of piece " + std::to_string(id) + " got no answer; nothing is applied");
    co_return;
  }
  const Msg::EquipmentLvUpA& a = result.value;
  auto& pieces = GameData::AllEquipment();
  // Searched again by the copied id, since the entry seen before the wait may be gone.
  const auto piece = pieces.find(id);
  // The answer has no result code: a level that did not rise is the refusal (one that leaves
  // every field out reads as level 0), and a refusal changes nothing (its gold and tokens, 0
  // when it leaves them out, are not the player's).
  const bool raised = a.curlv() > oldLv && piece != pieces.end() &&
                     Holdings::AcceptWithin(a.curlv(), Holdings::kCountTop,
                                            std::string(kName) + ": piece " + std::to_string(id) + "'s new level");
  // Built from `raised`, so a refusal ends here with the holdings unchanged. With an old level of
  // 4, an answer of 5 can pass, while 4 or 0 is a refusal.
  Gains gains(raised, kName);
  if (!gains) {
    if (piece == pieces.end()) Warn("piece " + std::to_string(id) + " is gone; its level-up is not recorded");
    UIHelper::DataErrTips();
    co_return;
  }
  // The token kinds follow each other in part order from part 1: part 1 gives GR_EquipmentToken1
  // itself, part 3 the value two above it.
  const auto token = static_cast<Msg::GameResType>(Msg::GR_EquipmentToken1 + part - 1);
  StatisticalHelper::CostToken(token, "装备升级", needToken, a.curtoken(), StatisticalHelper::Amount(id));
  StatisticalHelper::CostToken(Msg::GR_Gold, "装备升级", needGold, StatisticalHelper::Amount(a.curgold()),
                               StatisticalHelper::Amount(id));
  // Gold and tokens are set from the totals in the answer, not by subtracting the price here, so
  // the client takes over the server's count.
  gains.Total(Msg::GR_Gold, a.curgold());
  if (part > 0) gains.Total(token, a.curtoken());
  SoundHelper::PlaySound(SoundHelper::EQUIPMENT_LVUP);
  // The new level has to be in place before the change is announced below, or listeners and
  // RefreshLv would read the old one.
  piece->second.Lv = a.curlv();
  StatisticalHelper::EquipmentLvUp(id, a.curlv());
  GameData::EquipmentChanged();
  ModelHelper::NeedRefreshEquipmentAdd = true;
  Publish<ChangeEquipmentEvent>();
  const auto self = std::static_pointer_cast<EquipmentLvupWindow>(weak.lock());
  // The holdings are updated even when the window is gone; only the redraw depends on it. The id
  // is compared because the window may by now show another piece, which this animation does not
  // belong to.
  if (self && !self->isDisposed() && self->mId == id) {
    self->RefreshLv();
    if (const auto anim = self->mAnimCom) {
      anim->SetVisible(true);
      if (ui::Transition* t1 = anim->GetTransition("t1")) {
        // The callback holds the animation component weakly, so a transition still playing does
        // not keep it alive after the window is released.
        t1->Play([weakAnim = std::weak_ptr<ui::Component>(anim)] {
          if (const auto a = weakAnim.lock()) a->SetVisible(false);
        });
      } else {
        // Without the transition nothing would hide the component later, so it is hidden at once.
        anim->SetVisible(false);
      }
    }
  }
  // Tested after the level and the costs are booked, so it is the new state that decides whether
  // any piece can still be levelled up.
  if (ModelHelper::NeedShowWeekGuideTips() > 0 && !ModelHelper::HasCanLvupEquipment()) Publish<ShowBackMainGuideEvent>();
}

engine::Routine EquipmentLvupWindow::EquipAsync() {
  const ExEquipment* piece = Piece();
  MainClient* client = MainClient::Ins();
  if (!piece || !client) {
    if (!client) Warn("no main client; the piece is not worn or taken off");
    co_return;
  }
  const std::int64_t id = mId;
  const std::int32_t type = EquipmentPartType(*piece);
  // The part type is also the slot number, from 1 to kEquipmentSlots. Checking it here keeps the
  // index type - 1, used after the answer, inside the slot list.
  if (type < 1 || type > static_cast<std::int32_t>(UserDataModel::kEquipmentSlots)) {
    Warn("piece " + std::to_string(id) + " has no slot (part type " + std::to_string(type) + ")");
    co_return;
  }
  // Read once before the request and used for both the request and the result, so the local change
  // matches what was asked even if the worn list changes in between.
  const bool worn = Worn(id);
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  SoundHelper::PlayBtnOnSound();
  UIHelper::Lock(true);
  // Taking off is asked with -1 in place of a piece id, while the local list marks an empty slot
  // with 0.
  auto ask = client->IEquipmentUse(type, worn ? -1 : id);
  const auto result = co_await ask;
  UIHelper::UnLock();
  // A refusal leaves the worn list and the window as they were, so the player can try again.
  if (!result.value) {
    UIHelper::DataErrTips();
    co_return;
  }
  SoundHelper::PlaySound(SoundHelper::EQUIPMENT_EQUIP);
  // Fetched again after the wait, not carried over it.
  UserDataModel* user = User();
  if (user) {
    // A shorter list is filled up with empty slots first, so the write below stays in range: for
    // type 4 it goes to index 3. Putting a piece on replaces whatever that slot held, as a slot
    // has one entry.
    if (user->curEquipment.size() < UserDataModel::kEquipmentSlots) user->curEquipment.resize(UserDataModel::kEquipmentSlots, 0);
    user->curEquipment[static_cast<std::size_t>(type) - 1] = worn ? 0 : id;
  }
  GameData::EquipmentChanged();
  ModelHelper::NeedRefreshEquipmentAdd = true;
  const auto self = std::static_pointer_cast<EquipmentLvupWindow>(weak.lock());
  // The page is the opposite of the state before the request: a piece that was worn is now off, so
  // page 0.
  if (self && !self->isDisposed() && self->mState) self->mState->SetSelectedIndex(worn ? 0 : 1);
  Publish<ChangeEquipmentEvent>();
  Publish(NetMsgEvent{3, nullptr});
  // Hiding comes last, after the listeners have been told. Unlike a level-up, a successful change
  // of the slot closes the window.
  if (self && !self->isDisposed()) self->Hide();
}

}  // namespace XGame
