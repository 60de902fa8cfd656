/*
 * Runs the shop page: it fills the gold and gem offers from the config tables, keeps buttons and
 * countdowns in step with the user's data, and asks the server for gold and gem gifts. OnInit
 * finds the widgets and subscribes to the bus, OnShow draws the page and attaches the per-frame
 * step, and OnHide removes that step. The Refresh methods draw a section's whole state; the gold
 * and gift ticks rewrite only a changed second and call Refresh when the time comes. Both share
 * mShown, the seconds last drawn. Requests and ads can outlast the page, so they hold mAlive
 * weakly and test it before using its widgets.
 */
#include "shooter/ui/progression/shop/UIFormShop.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/SubscriptionItem.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = XSdkMgr::EAdCallbackType;

namespace {

constexpr const char* kPage = "UIFormShop";

UserDataModel* User() { return ModelHelper::GetUserData(); }

template <class T>
std::shared_ptr<T> Find(ui::Component* from, const char* name) {
  // A missing parent, a missing child and a child of another class all end as null with one log
  // line, so callers have a single case to check.
  const ui::NodePtr node = from ? from->GetChild(name) : nullptr;
  auto typed = std::dynamic_pointer_cast<T>(node);
  if (!typed) engine::Log::Error(std::string(kPage) + ": no " + name + " of its kind in ShopUI");
  return typed;
}

void SetText(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  if (field) field->SetText(text);
}

// True when the shown seconds changed (and remembers the new ones).
bool Changed(std::int32_t& shown, std::int32_t seconds) {
  if (shown == seconds) return false;
  shown = seconds;
  return true;
}

template <class T>
std::shared_ptr<const T> Table() {
  // A table that cannot be loaded is logged and becomes null, which callers handle as a table
  // without rows. Otherwise the exception would break off the set-up or a running request.
  try {
    return CfgMgr::GetTable<T>();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

}  // namespace

void UIFormShop::CheckSeconds(const std::string& what, std::int64_t seconds) {
  // The limits are those of the 32-bit seconds the countdowns work with, 0 to 2147483647. A value
  // outside them is only reported; the caller goes on to use it.
  if (seconds >= 0 && seconds <= std::numeric_limits<std::int32_t>::max()) return;
  engine::Log::Warning(std::string(kPage) + ": " + what + " came as " + std::to_string(seconds) +
                       " s from now; it is kept as given");
}

UIFormShop::~UIFormShop() {
  *mAlive = false;
  Detach();
}

// Runs from both OnDestroy and the destructor, so it must stay harmless when repeated. The frame
// handler and the guide subscription both capture `this` and must not outlive the page.
void UIFormShop::Detach() {
  ui::Stage::Instance().onUpdate().Remove({this, kPage});
  mGuideRegistration.Disconnect();
}

// --- Set-up

void UIFormShop::OnInit() {
  // -1 stands for "nothing drawn yet": it equals no remaining time, so the first tick of a
  // countdown writes its text.
  mShown.fill(-1);
  ui::Component* page = mCom.get();
  mSuperChickenItem = Find<ShopPackItem>(page, "SuperChickenItem");
  mChickenItem = Find<ShopPackItem>(page, "ChickenItem");
  mSuperEquipmentItem = Find<ShopPackItem>(page, "SuperEquipmentItem");
  mEquipmentItem = Find<ShopPackItem>(page, "EquipmentItem");
  mSkinItem = Find<ShopPackItem>(page, "SkinItem");
  UIHelper::SetPage(page, "state", UIHelper::SysHasUnlock(18) ? 1 : 0);
  mAdVipItem = Find<AdVipItem>(page, "n32");
  mSubscriptionItem = Find<SubscriptionItem>(page, "n31");
  mFreeGemItem = Find<FreeGemItem>(page, "n22");
  if (mFreeGemItem) mFreeGemItem->mOnclickListener = [this](bool ad) { ReceiveGem(ad); };

  // The first gold item is the free offer. Its button is wired here, with its own state and text,
  // and InitGoldOffers leaves that button alone.
  if (auto first = Find<ui::Component>(page, "GoldItem1")) {
    mGoldBtn = first->GetChild<ui::Button>("Btn");
    if (mGoldBtn) {
      mGoldBtnState = mGoldBtn->GetController("state");
      mGoldText = mGoldBtn->GetChild<ui::TextField>("text");
      mGoldBtn->onClick().Set([this] { OnFreeGoldClick(); });
    }
  }
  InitGoldOffers();
  InitGemOffers();

  if (mChickenItem) mChickenItem->SetBtnOnClick([this](std::int32_t t) { BuyChickenPack(t); });
  if (mSuperChickenItem) mSuperChickenItem->SetBtnOnClick([this](std::int32_t t) { BuySuperChickenPack(t); });
  if (mEquipmentItem) mEquipmentItem->SetBtnOnClick([this](std::int32_t t) { BuyEquipmentPack(t); });
  if (mSuperEquipmentItem) {
    mSuperEquipmentItem->SetBtnOnClick([this](std::int32_t t) { BuySuperEquipmentPack(t); });
  }
  if (mSkinItem) mSkinItem->SetBtnOnClick([this](std::int32_t t) { BuySkinPack(t); });

  auto& bus = MainContainer::Instance().Bus();
  AddRegister(bus.Subscribe<UpdateChickPackKeyUIEvent>([this](auto&) { RefreshChickenPack(); }));
  AddRegister(bus.Subscribe<UpdateSeniorChickPackKeyUIEvent>([this](auto&) { RefreshSuperChickenPack(); }));
  AddRegister(bus.Subscribe<UpdateSeniorEquipmentPackKeyUIEvent>([this](auto&) { RefreshSuperEquipmentPack(); }));
  AddRegister(bus.Subscribe<UpdateEquipmentPackKeyUIEvent>([this](auto&) { RefreshEquipmentPack(); }));
  AddRegister(bus.Subscribe<UpdateSkinPackKeyUIEvent>([this](auto&) { RefreshSkinPack(); }));
  AddRegister(bus.Subscribe<UpdateGiftUIEvent>([this](auto&) { RefreshFreeGem(); }));
  AddRegister(bus.Subscribe<RefreshGoldPackStateEvent>([this](auto&) { RefreshGoldPack(); }));
  AddRegister(bus.Subscribe<RefreshAdVipState>([this](auto&) {
    if (mAdVipItem) mAdVipItem->CheckState();
  }));
  // Dropped before subscribing again, so that a repeated set-up does not leave two guide handlers.
  mGuideRegistration.Disconnect();
  mGuideRegistration = bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) { ShowGuide(e); });
  // Built after the lobby showed it (the component comes asynchronously): drawn now.
  if (mIsShowing) Refresh();
}

// Keeps mGoldItems and mGoldOffer in step: entry n - 1 of each belongs to "GoldItem" n, and
// BuyGoldAsync uses the same index for the icon its coins fly from.
void UIFormShop::InitGoldOffers() {
  mGoldItems.clear();
  mGoldOffer.fill(false);
  const auto table = Table<Config::dgchange>();
  const int rows = table ? table->records_size() : 0;
  if (rows < 3) {
    engine::Log::Warning(std::string(kPage) + ": the dgchange table has " + std::to_string(rows) +
                         " rows; a gold offer without its row does nothing");
  }
  for (int n = 1; n <= 3; ++n) {
    auto item = mCom->GetChild<ui::Component>("GoldItem" + std::to_string(n));
    if (!item) {
      engine::Log::Error(std::string(kPage) + ": no GoldItem" + std::to_string(n) + " in ShopUI");
      // The empty entry holds the place. Without it, a missing "GoldItem2" would move the icon of
      // "GoldItem3" to index 1.
      mGoldItems.push_back(nullptr);
      continue;
    }
    UIHelper::SetText(item.get(), "title", UIHelper::GetText("shop_gold_name" + std::to_string(n)));
    // The row is taken by position here, while BuyGoldAsync looks it up by id n. The first three
    // rows therefore need the ids 1, 2 and 3 in that order, or the price shown is not the price
    // checked.
    const Config::dgchange::Record* row = n <= rows ? &table->records(n - 1) : nullptr;
    mGoldOffer[static_cast<std::size_t>(n - 1)] = row != nullptr;
    auto btn = item->GetChild<ui::Button>("Btn");
    // Only offers 2 and 3 get a gem price and an exchange click; the first one's button shows
    // "free" or a countdown instead.
    if (n >= 2 && btn) {
      const std::int32_t index = n - 1;
      if (row) btn->SetTitle(std::to_string(row->diam()));
      btn->onClick().Set([this, index] {
        // The button stays enabled without a row, so the tap itself has to be refused. The flag is
        // read at the tap, so the handler need not hold on to the table.
        if (!mGoldOffer[static_cast<std::size_t>(index)]) {
          SoundHelper::PlayErrSound();
          return;
        }
        SoundHelper::PlayBtnOnSound();
        engine::StartRoutine(BuyGoldAsync(index));
      });
    }
    if (row) UIHelper::SetText(item.get(), "num", std::to_string(row->gold()));
    mGoldItems.push_back(item->GetChild<ui::Loader>("icon"));
  }
}

void UIFormShop::InitGemOffers() {
  auto list = mCom->GetChild<ui::List>("GemList");
  if (!list) {
    engine::Log::Error(std::string(kPage) + ": no GemList in ShopUI");
    return;
  }
  // Earlier items go back to the pool first, so building the list again does not double the
  // offers.
  list->RemoveChildrenToPool();
  const auto table = Table<Config::shop_gem>();
  if (!table) return;
  for (const auto& row : ListedRows(table)) {
    auto item = std::dynamic_pointer_cast<ShopGemItem>(list->AddItemFromPool());
    if (!item) {
      // The items come from the list's own pool, so one of the wrong class means the next rows
      // would fare no better, and the loop ends.
      engine::Log::Error(std::string(kPage) + ": the GemList item is not a ShopGemItem");
      return;
    }
    item->Init(*row);
  }
}

// --- Show, hide, destroy

void UIFormShop::OnShow() {
  engine::Log::Info("UIFormShop OnShow");
  ui::Stage::Instance().onUpdate().Add({this, kPage}, [this] { OnUpdate(); });
  // Has to come before the flags below, which read the gift state that this call sets.
  Refresh();
  const UserDataModel* user = User();
  if (!user) return;
  // One reading of the clock serves the three checks. Each flag records that a free offer was
  // ready while the page was open; BuyGoldAsync and ReceiveGemAsync clear theirs when the offer is
  // used.
  const Moment now = ServerTime::Now();
  // The gift's state was just worked out by RefreshFreeGem.
  if (mFreeGemItem && mFreeGemItem->State() == 1) ModelHelper::HasLookFreeGem = true;
  if (Reached(user->nextFreeChickPackTime, now)) ModelHelper::HasLookChickenPack = true;
  if (Reached(user->nextFreeGoldPackTime, now)) ModelHelper::HasLookGoldPack = true;
  if (Reached(user->nextFreeEquipmentPackTime, now)) ModelHelper::HasLookEquipmentPack = true;
}

void UIFormShop::OnHide() {
  engine::Log::Info("UIFormShop OnHide");
  // The countdowns stop while the page is hidden; the Refresh in OnShow brings them up to date
  // again.
  ui::Stage::Instance().onUpdate().Remove({this, kPage});
}

void UIFormShop::OnDestroy() { Detach(); }

void UIFormShop::ShowGuide(const ShowGuideEvent& e) {
  // Dragging the page is off while a guide shows, so what the guide points at cannot scroll away.
  if (ui::ScrollPane* pane = mCom ? mCom->scrollPane() : nullptr) pane->SetTouchEffect(!e.isShow);
}

// --- Sections

void UIFormShop::Refresh() {
  RefreshGoldPack();
  RefreshSuperChickenPack();
  RefreshChickenPack();
  RefreshEquipmentPack();
  RefreshSuperEquipmentPack();
  RefreshSkinPack();
  RefreshFreeGem();
  if (mAdVipItem) mAdVipItem->CheckState();
}

void UIFormShop::RefreshGoldPack() {
  const UserDataModel* user = User();
  if (!user || !mGoldBtnState) return;
  const bool available = Reached(user->nextFreeGoldPackTime, ServerTime::Now());
  // Index 1 is the free offer and 2 the waiting one. TickGold and OnFreeGoldClick both test for 1,
  // so these numbers must change together.
  mGoldBtnState->SetSelectedIndex(available ? 1 : 2);
  if (available) {
    StatisticalHelper::AdBtnShow(AdType::GoldPack, 0);
    SetText(mGoldText, UIHelper::GetText("free"));
    return;
  }
  // Remembered along with the text, so that the next tick within the same second does not write it
  // again.
  mShown[kGold] = TimeHelper::GetNowTimeSpanSec(user->nextFreeGoldPackTime);
  SetText(mGoldText, TimeHelper::GetRemainingTime(user->nextFreeGoldPackTime));
}

void UIFormShop::RefreshFreeGem() {
  UserDataModel* user = User();
  if (!user || !mFreeGemItem) return;
  const auto gifts = Table<Config::homegift>();
  const int n = gifts ? gifts->records_size() : 0;
  // Handled apart because there is no row to show, and the clamp below would get the range 0 to
  // -1, which is undefined for std::clamp.
  if (n == 0) {
    // The state stays 3 here, so TickGift calls this method every frame once nextGiftTime is
    // reached. The flag keeps the warning to one.
    if (!mGiftRowsLogged) {
      engine::Log::Warning(std::string(kPage) + ": the homegift table has no rows; the free gem gift waits");
      mGiftRowsLogged = true;
    }
    mFreeGemItem->State(3);
    SetText(mFreeGemItem->mBtnTopText, UIHelper::GetText("today_not_have_times"));
    mShown[kGift] = TimeHelper::GetNowTimeSpanSec(user->nextGiftTime);
    SetText(mFreeGemItem->mBtnBottomText, TimeHelper::GetRemainingTime(user->nextGiftTime));
    return;
  }
  // The state first: once the time has come it sends an index past the cycle back to the
  // first gift, which is the gift then shown.
  const std::int32_t state = ModelHelper::FreeGemState();
  // Keeps the row access within the table: with five rows, an index of 7 shows row 4 and one of -1
  // shows row 0.
  const int index = std::clamp(user->curGiftIndex, 0, n - 1);
  mFreeGemItem->State(state);
  SetText(mFreeGemItem->mGemNum,
          engine::text::Format("{0} x{1}", UIHelper::GetText("gem"), gifts->records(index).num()));
  // Counts only rows of type 2, and as remaining those from the current gift on. With the types 1,
  // 2, 2, 2 and index 2, total is 3 and remaining is 2. The text made from them is used in states
  // 0, 1 and 2.
  int total = 0, remaining = 0;
  for (int i = 0; i < n; ++i) {
    if (gifts->records(i).type() != 2) continue;
    ++total;
    if (i >= index) ++remaining;
  }
  const std::string times =
      LanguagesTool::GetString("today_times", {std::to_string(remaining), std::to_string(total)});
  switch (state) {
    case 2:
      // The countdown takes the top line in this state and the bottom line in the default case.
      // TickGift makes the same choice when it rewrites the time.
      mShown[kGift] = TimeHelper::GetNowTimeSpanSec(user->nextGiftTime);
      SetText(mFreeGemItem->mBtnTopText, TimeHelper::GetRemainingTime(user->nextGiftTime));
      SetText(mFreeGemItem->mBtnBottomText, times);
      break;
    case 1:
      // State 1 differs from 0 only in this report of a shown ad button; the texts are the same.
      StatisticalHelper::AdBtnShow(AdType::Gift, 0);
      [[fallthrough]];
    case 0:
      SetText(mFreeGemItem->mBtnTopText, UIHelper::GetText("receive"));
      SetText(mFreeGemItem->mBtnBottomText, times);
      break;
    default:
      SetText(mFreeGemItem->mBtnTopText, UIHelper::GetText("today_not_have_times"));
      mShown[kGift] = TimeHelper::GetNowTimeSpanSec(user->nextGiftTime);
      SetText(mFreeGemItem->mBtnBottomText, TimeHelper::GetRemainingTime(user->nextGiftTime));
      break;
  }
}

// --- The per-frame step

void UIFormShop::OnUpdate() {
  // Read once, so that the packs, the gold and the gift are judged against the same moment within
  // a frame.
  const Moment now = ServerTime::Now();
  TickOrdinaryPack(ShopPack::Chicken, now);
  TickOrdinaryPack(ShopPack::Equipment, now);
  TickFreePack(ShopPack::SuperEquipment, now);
  TickFreePack(ShopPack::Skin, now);
  TickGold(now);
  TickGift(now);
  // SetTime itself sets the state to 0 when the time is over, which ends these calls until
  // CheckState finds a running time again.
  if (mAdVipItem && mAdVipItem->State() == 1) mAdVipItem->SetTime();
}

void UIFormShop::TickGold(Moment now) {
  const UserDataModel* user = User();
  // Index 1 means the offer is already free and has no countdown to move.
  if (!user || !mGoldBtnState || mGoldBtnState->selectedIndex() == 1) return;
  if (Reached(user->nextFreeGoldPackTime, now)) {
    // Sets the button to index 1, so the following frames return at the check above and the shown
    // ad button is not reported every frame.
    RefreshGoldPack();
    return;
  }
  if (Changed(mShown[kGold], TimeHelper::GetNowTimeSpanSec(user->nextFreeGoldPackTime))) {
    SetText(mGoldText, TimeHelper::GetRemainingTime(user->nextFreeGoldPackTime));
  }
}

void UIFormShop::TickGift(Moment now) {
  const UserDataModel* user = User();
  if (!user || !mFreeGemItem) return;
  const std::int32_t state = mFreeGemItem->State();
  // States 0 and 1 can be claimed now and show no countdown.
  if (state != 2 && state != 3) return;
  if (Reached(user->nextGiftTime, now)) {
    RefreshFreeGem();
    return;
  }
  if (Changed(mShown[kGift], TimeHelper::GetNowTimeSpanSec(user->nextGiftTime))) {
    SetText(state == 3 ? mFreeGemItem->mBtnBottomText : mFreeGemItem->mBtnTopText,
            TimeHelper::GetRemainingTime(user->nextGiftTime));
  }
}

// --- The free gold offer and the gold exchange

void UIFormShop::OnFreeGoldClick() {
  // The row is checked before the ad starts: without it BuyGoldAsync could exchange nothing, and
  // the player would have watched the ad in vain.
  if (!mGoldBtnState || mGoldBtnState->selectedIndex() != 1 || !mGoldOffer[0]) {
    SoundHelper::PlayErrSound();
    return;
  }
  SoundHelper::PlayBtnOnSound();
  // The ad may end after the page is gone, so the callback tests this before it uses `this`. The
  // ad's end is reported either way.
  const std::weak_ptr<bool> alive = mAlive;
  UIHelper::ShowAd(
      [this, alive](AdResult result) {
        // Only a rewarded ad starts the exchange; one that is skipped or fails is just reported.
        if (result == AdResult::Reward && !alive.expired()) engine::StartRoutine(BuyGoldAsync(0));
        StatisticalHelper::AdShowEnd(AdType::GoldPack, static_cast<int>(result), 0);
      },
      AdType::GoldPack, true, "", 0);
}

// Index 0 is the free offer and 1 and 2 cost gems; the server and the table count from 1, so index
// 2 asks for offer 3. Once started, the exchange is carried through even if the page closes: the
// user's balances are updated, and only the flying icon needs the page.
engine::Routine UIFormShop::BuyGoldAsync(std::int32_t index) {
  const std::weak_ptr<bool> alive = mAlive;
  const auto table = Table<Config::dgchange>();
  if (!table) co_return;
  const auto row = CfgMgr::GetRecordById(table, index + 1);
  if (!row) {
    SoundHelper::PlayErrSound();
    co_return;
  }
  const std::int64_t need = row->diam();
  // The free offer needs no gems, and using it clears its looked-at flag even if the request later
  // fails. For the others, too few gems end the exchange before anything is sent.
  if (index == 0) {
    ModelHelper::HasLookGoldPack = false;
  } else if (!UIHelper::CheckGem(need)) {
    co_return;
  }
  // Checked before the lock is taken, so this return has nothing to release.
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning(std::string(kPage) + ": no main client; the gold exchange is not asked for");
    co_return;
  }
  // From here on each way out has to call UnLock, or the player's input stays blocked.
  UIHelper::Lock(true);
  auto ask = client->IExchangeGold(index + 1);
  const auto result = co_await ask;
  const Msg::ExchangeGoldA& a = result.value;
  // Fetched after the wait, so that no pointer to the user's data is carried across it.
  UserDataModel* user = User();
  Gains gains(result, std::string(kPage) + ": the gold exchange");
  if (gains && user) {
    // Balances the server cannot mean: nothing of the answer is applied.
    if (!gains.Accepts(Msg::GR_Gold, a.curgold()) || !gains.Accepts(Msg::GR_Gem, a.curgem())) {
      UIHelper::UnLock();
      co_return;
    }
    SoundHelper::PlayRewardSound();
    // Only the free offer has a waiting time. The event redraws the button through
    // RefreshGoldPack, which needs the new time to be stored first.
    if (index == 0) {
      CheckSeconds("the free gold offer's next time", a.nextfreegoldboxtime());
      user->nextFreeGoldPackTime = ServerTime::FromNow(a.nextfreegoldboxtime());
      MainContainer::Instance().Bus().Publish<RefreshGoldPackStateEvent>();
    }
    // Reported before the new gold is applied, because the amount bought is the difference from
    // the old balance: 1500 answered with 1000 held gives 500. Afterwards the difference would be
    // 0.
    StatisticalHelper::BuyShopItem(index + 1, StatisticalHelper::Amount(a.curgold() - user->gold), Msg::GR_Gem,
                                   StatisticalHelper::Amount(need));
    if (a.curgold() > user->gold) {
      ui::Node* from = nullptr;
      // The page's life is tested first because mGoldItems is its member. Then come the range, the
      // empty entry of a missing item and an icon disposed meanwhile; if one fails, the gold is
      // added without a starting node.
      if (!alive.expired() && static_cast<std::size_t>(index) < mGoldItems.size() && mGoldItems[index] &&
          !mGoldItems[index]->isDisposed()) {
        from = mGoldItems[index].get();
      }
      gains.Total(Msg::GR_Gold, a.curgold(), from);
    }
    gains.Total(Msg::GR_Gem, a.curgem());
  } else if (result.answered && a.rlt() == Msg::ExchangeGoldA::Err_NotEnoughGem) {
    // The server can count fewer gems than the local check did, so this refusal gets its own tip
    // instead of the general data error.
    UIHelper::ShowTipsWithErrSound(UIHelper::GetText("gem_not_enough"));
  } else {
    // An unknown result is logged for tracing but ends in the same tip as a missing answer.
    if (result.answered && !Msg::ExchangeGoldA::Rlt_IsValid(a.rlt())) {
      engine::Log::Warning(std::string(kPage) + ": the gold exchange answered the unknown result " +
                           std::to_string(static_cast<int>(a.rlt())));
    }
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

// --- The free gem gift

void UIFormShop::ReceiveGem(bool ad) {
  // A gift without an ad is asked for at once; otherwise the request waits for a rewarded ad.
  if (!ad) {
    engine::StartRoutine(ReceiveGemAsync(false));
    return;
  }
  const std::weak_ptr<bool> alive = mAlive;
  UIHelper::ShowAd(
      [this, alive](AdResult result) {
        // As with the gold ad, the page must still exist for the request to start, while the
        // report is sent in either case.
        if (result == AdResult::Reward && !alive.expired()) engine::StartRoutine(ReceiveGemAsync(true));
        StatisticalHelper::AdShowEnd(AdType::Gift, static_cast<int>(result), 0);
      },
      AdType::Gift, true, "", 0);
}

engine::Routine UIFormShop::ReceiveGemAsync(bool /*ad*/) {
  const std::weak_ptr<bool> alive = mAlive;
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning(std::string(kPage) + ": no main client; the home gift is not asked for");
    co_return;
  }
  // Taken only once a client exists, and released at the single exit at the end.
  UIHelper::Lock(true);
  auto ask = client->IReceiveHomeGift();
  const auto result = co_await ask;
  const Msg::ReceiveHomeGiftA& a = result.value;
  auto& bus = MainContainer::Instance().Bus();
  if (result.answered) {
    ModelHelper::HasLookFreeGem = false;
    // The gifts taken and the next gift's time are the server's with every answer, a refusal
    // too (a gift already taken, or not yet due): the gift state follows them before the
    // result is read, so a refused gift is not offered again. Only the gems wait for a
    // success.
    CheckSeconds("the home gift's next time", a.nexthomegifttime());
    GiftRemainingChangeCommand command;  // refuses a count below 0 itself
    command.curGiftIndex = a.homegiftprocess();
    command.nextGiftTime = a.nexthomegifttime();
    bus.Publish<CommandBase>(command);
  }
  const UserDataModel* user = User();
  Gains gains(result, std::string(kPage) + ": the home gift");
  // Kept apart from the balance check to tell two failures from each other: a refused or missing
  // answer still needs the error tip, while a success with an unacceptable balance does not need a
  // second one.
  const bool success = gains && user;
  if (success && gains.Accepts(Msg::GR_Gem, a.curgem())) {
    // Each finished request publishes one NetMsgEvent: 1 when the gems are accepted, 2 in every
    // other case.
    bus.Publish(NetMsgEvent{1, nullptr});
    UiNeighbours::updateTask(8, 1);
    ui::Node* from = nullptr;
    // mFreeGemItem belongs to the page, so the page's life is tested before the item is. Without a
    // node the animation is left out and the gems are still added.
    if (!alive.expired() && mFreeGemItem && !mFreeGemItem->isDisposed()) from = mFreeGemItem->GetChild("n7").get();
    if (from) UiNeighbours::flyRewardAnim(Msg::GR_Gem, a.curgem(), from);
    gains.Total(Msg::GR_Gem, a.curgem());
  } else {
    if (result.answered && !Msg::ReceiveHomeGiftA::Rlt_IsValid(a.rlt())) {
      engine::Log::Warning(std::string(kPage) + ": the home gift answered the unknown result " +
                           std::to_string(static_cast<int>(a.rlt())));
    }
    bus.Publish(NetMsgEvent{2, nullptr});
    if (!success) UIHelper::DataErrTips();  // a refused balance showed it
  }
  UIHelper::UnLock();
}

}  // namespace XGame
