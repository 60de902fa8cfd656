// The shop's five packs: how each pack item is set from the player data, their per-frame
// countdowns and the one purchase routine with its per-pack table.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/routine/ValueRoutine.h"
#include "engine/text/Format.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/shop/OpenPackWindowData.h"
#include "shooter/ui/progression/shop/UIFormShop.h"

namespace XGame {

using AdType = StatisticalHelper::EAdType;
using AdResult = XSdkMgr::EAdCallbackType;

namespace {

constexpr const char* kPage = "UIFormShop";

// What the purchase routine needs of each pack, by ShopPack.
struct PackRow {
  const char* name;           // in log lines
  const char* reason;         // the statistics' reason
  Msg::GameResType keyKind;
  std::int32_t quests[2];     // quest counters advanced on success; 0: none
  std::int32_t q;             // the pack window's quality
  std::int32_t type;          // the kind of the contents: 0 chicks, 1 skins, 2 equipment
  bool failureEvent;          // a failure is announced to the guide (NetMsgEvent 2)
  bool* looked;               // the looked-at flag cleared on every answer, or null
  AdType ad;                  // the ad of a free opening (ordinary packs)
  std::int32_t keyIcon;       // the pack icon of a key opening
};

// Row() indexes this table with the enum value, so the rows must stand in ShopPack order:
// ShopPack::Equipment is 2 and gets the third row, with quality 2, contents kind 2 and key icon 3.
// A new pack needs its row here at the same position and a case in the switches below.
const PackRow kPacks[] = {
    {"the chick pack", "购买队员包", Msg::GR_OrdinaryChickBoxKey, {9, 11}, 0, 0, false,
     &ModelHelper::HasLookChickenPack, AdType::ChickenPack, 1},
    {"the senior chick pack", "购买高级队员包", Msg::GR_SeniorChickBoxKey, {10, 11}, 1, 0, true, nullptr, AdType::None,
     2},
    {"the equipment pack", "购买装备包", Msg::GR_OrdinaryResBoxKey, {0, 0}, 2, 2, false,
     &ModelHelper::HasLookEquipmentPack, AdType::EquipmentPack, 3},
    {"the senior equipment pack", "购买高级装备包", Msg::GR_SeniorResBoxKey, {0, 0}, 3, 2, true, nullptr, AdType::None,
     4},
    {"the skin pack", "购买皮肤包", Msg::GR_SkinBoxKey, {0, 0}, 4, 1, true, nullptr, AdType::None, 5},
};

const PackRow& Row(ShopPack pack) { return kPacks[static_cast<int>(pack)]; }

UserDataModel* User() { return ModelHelper::GetUserData(); }

// The pack's key count and free time in the player data (no free time: the senior chick pack).
int& Keys(UserDataModel& user, ShopPack pack) {
  // The result refers to the live player data, so what is read through it changes once a key
  // command has been applied. Skin leaves the switch for the final return, which gives each path a
  // value.
  switch (pack) {
    case ShopPack::Chicken: return user.chickenPackKey;
    case ShopPack::SuperChicken: return user.superChickenPackKey;
    case ShopPack::Equipment: return user.equipmentPackKey;
    case ShopPack::SuperEquipment: return user.superEquipmentPackKey;
    case ShopPack::Skin: break;
  }
  return user.skinPackKey;
}
std::optional<Moment>* FreeTime(UserDataModel& user, ShopPack pack) {
  // Null comes back for the senior chick pack alone. The refresh and tick methods for ordinary and
  // free packs dereference the result unchecked, so they must not be called with that pack.
  switch (pack) {
    case ShopPack::Chicken: return &user.nextFreeChickPackTime;
    case ShopPack::Equipment: return &user.nextFreeEquipmentPackTime;
    case ShopPack::SuperEquipment: return &user.nextFreeSuperEquipmentPackTime;
    case ShopPack::Skin: return &user.nextFreeSkinPackTime;
    case ShopPack::SuperChicken: break;
  }
  return nullptr;
}

// The gem price of a pack bought with gems (row 1 of `lua`); 0 without the row.
std::int32_t GemPrice(ShopPack pack) {
  const auto rd = UIHelper::GetConfigRd();
  if (!rd) return 0;
  switch (pack) {
    case ShopPack::SuperChicken: return rd->res_pack_price();
    case ShopPack::SuperEquipment: return rd->equipment_pack_price();
    case ShopPack::Skin: return rd->skin_pack_price();
    // The ordinary packs end here: they are opened with a key or after an ad and have no gem
    // price.
    default: return 0;
  }
}

// One opening costs one key, shown against the keys held: with 3 keys the text is "1/3".
std::string KeyCost(std::int32_t keys) { return engine::text::Format("1/{0}", keys); }

// The countdown slot of the per-frame step of a pack.
int CountdownSlot(ShopPack pack) {
  // These numbers repeat the first four values of UIFormShop::Countdown, which is private and out
  // of reach for a free function; change both together. The skin pack takes the default, 3. The
  // senior chick pack would land there too, but it has no countdown and never asks.
  switch (pack) {
    case ShopPack::Chicken: return 0;
    case ShopPack::Equipment: return 1;
    case ShopPack::SuperEquipment: return 2;
    default: return 3;
  }
}

// What an opening answer says, whatever pack it came from.
struct PackOutcome {
  // 1 means the pack was opened and 2 that the gems did not suffice. The purchase routine treats
  // the rest as failures, and logs those outside 0 to 4 as unknown.
  int rlt = 0;
  std::vector<PackReward> rewards;
  // The total held after the opening, not the change.
  std::int32_t keys = 0;
  std::int64_t nextFree = 0;
  // The gem total after the opening, filled for the senior and skin packs; the two ordinary
  // answers carry none.
  std::optional<std::int64_t> curGem;
};

// Each answer lists its own message type; the range constructor turns every element into the
// PackReward variant, which Store later takes apart again.
template <class List>
std::vector<PackReward> Rewards(const List& list) {
  return std::vector<PackReward>(list.begin(), list.end());
}

// The Read overloads fill PackOutcome by position (result, rewards, keys, next free time, gems),
// so a change in the order of its fields must be followed in all five.
PackOutcome Read(const Msg::OpenChickBoxA& a) {
  return {a.rlt(), Rewards(a.chicks()), a.curordinarykey(), a.nextfreechickboxtime(), std::nullopt};
}
PackOutcome Read(const Msg::OpenSeniorChickBoxA& a) {
  return {a.rlt(), Rewards(a.chicks()), a.curseniorkey(), a.nextfreeseniorchickboxtime(), a.curgem()};
}
PackOutcome Read(const Msg::OpenEquipmentBoxA& a) {
  return {a.rlt(), Rewards(a.equipments()), a.curordinarykey(), a.nextfreeequipmentboxtime(), std::nullopt};
}
PackOutcome Read(const Msg::OpenSeniorEquipmentBoxA& a) {
  return {a.rlt(), Rewards(a.equipments()), a.curseniorkey(), a.nextfreeseniorequipmentboxtime(), a.curgem()};
}
PackOutcome Read(const Msg::OpenSkinBoxA& a) {
  return {a.rlt(), Rewards(a.skins()), a.curkey(), a.nextfreeskinboxtime(), a.curgem()};
}

// The outcome of a request whose answer arrived; none otherwise.
template <class A>
engine::ValueRoutine<std::optional<PackOutcome>> Outcome(RequestRoutine<A> request) {
  // The request is a by-value parameter, so it lives in this routine's own frame while the answer
  // is awaited.
  const auto result = co_await request;
  if (!result.answered) co_return std::nullopt;
  co_return Read(result.value);
}

// The five requests answer with different types, so each is awaited inside its own case and
// reduced to a PackOutcome there. That is what lets a single purchase routine serve all packs.
engine::ValueRoutine<std::optional<PackOutcome>> Ask(MainClient& client, ShopPack pack, std::int32_t method) {
  switch (pack) {
    case ShopPack::Chicken: co_return co_await Outcome(client.IBuyChickenPack(method));
    case ShopPack::SuperChicken: co_return co_await Outcome(client.IBuySupserChickenPack(method));
    case ShopPack::Equipment: co_return co_await Outcome(client.IBuyEquipmentPack(method));
    case ShopPack::SuperEquipment: co_return co_await Outcome(client.IBuySupserEquipmentPack(method));
    case ShopPack::Skin: co_return co_await Outcome(client.IBuySkinPack(method));
  }
  // Reached just for a value outside the enum; the caller then sees the same as for a request
  // without an answer.
  co_return std::nullopt;
}

// The key commands share the fields newValue and nextFreeTime, which is all this template relies
// on. CommandBase is named explicitly in the publish call because the type would otherwise be
// deduced as C.
template <class C>
void SendKeys(std::int32_t keys, std::int64_t nextFree) {
  C command;
  command.newValue = keys;
  command.nextFreeTime = nextFree;
  MainContainer::Instance().Bus().Publish<CommandBase>(command);
}

void SendKeyCommand(ShopPack pack, std::int32_t keys, std::int64_t nextFree) {
  switch (pack) {
    case ShopPack::Chicken: SendKeys<ChickPackKeyChangeCommand>(keys, nextFree); break;
    case ShopPack::SuperChicken: SendKeys<SeniorChickPackKeyChangeCommand>(keys, nextFree); break;
    case ShopPack::Equipment: SendKeys<EquipmentPackKeyChangeCommand>(keys, nextFree); break;
    case ShopPack::SuperEquipment: SendKeys<SeniorEquipmentPackKeyChangeCommand>(keys, nextFree); break;
    case ShopPack::Skin: SendKeys<SkinPackKeyChangeCommand>(keys, nextFree); break;
  }
}

// Stores one reward of an opening in the player data, in answer order; false for a reward
// the answer cannot mean (a negative count, a piece without an id, which would read as an
// empty worn slot), logged and neither stored nor shown. A chick or skin without a roster
// record is shown but not stored.
bool Store(const PackRow& row, const PackReward& reward) {
  // The common start of the log lines below, for example "UIFormShop: the chick pack gave chick
  // 12".
  const std::string gave = std::string(kPage) + ": " + row.name + " gave ";
  if (const auto* chick = std::get_if<Msg::Member>(&reward)) {
    // The count and the id are both checked before the roster is touched, so a rejected reward
    // leaves the player data as it was.
    if (!UIHelper::AcceptCount(chick->picecnt(), gave + "chick " + std::to_string(chick->cfgid()), "pieces")) {
      return false;
    }
    if (!UIHelper::AcceptId(chick->cfgid(), gave + "a chick of id")) return false;
    auto& members = GameData::AllMember();
    const auto it = members.find(chick->cfgid());
    if (it == members.end()) {
      engine::Log::Warning(gave + "chick " + std::to_string(chick->cfgid()) +
                           ", which the roster does not hold; it is shown, not stored");
      return true;
    }
    // Pieces arrive as a gain and are credited to the count already held, with kCountTop as the
    // limit, unlike keys and gems, which arrive as new totals.
    it->second.PiceCnt = static_cast<std::int32_t>(Holdings::CreditWithin(
        it->second.PiceCnt.Value(), chick->picecnt(), Holdings::kCountTop, gave + "chick pieces"));
    // Any accepted reward for a chick makes it owned, whatever number of pieces came with it.
    it->second.Owned = true;
    StatisticalHelper::GetToken(Msg::GR_ChickPice, row.reason, chick->picecnt(), -1, chick->cfgid());
  } else if (const auto* skin = std::get_if<Msg::MemberSkin>(&reward)) {
    if (!UIHelper::AcceptCount(skin->token(), gave + "skin " + std::to_string(skin->cfgid()), "tokens")) return false;
    if (!UIHelper::AcceptId(skin->cfgid(), gave + "a skin of id")) return false;
    auto& skins = GameData::AllSkin();
    const auto it = skins.find(skin->cfgid());
    if (it == skins.end()) {
      engine::Log::Warning(gave + "skin " + std::to_string(skin->cfgid()) +
                           ", which the roster does not hold; it is shown, not stored");
      return true;
    }
    it->second.Token = static_cast<std::int32_t>(Holdings::CreditWithin(
        it->second.Token.Value(), skin->token(), Holdings::kCountTop, gave + "skin tokens"));
    StatisticalHelper::GetToken(Msg::GR_Skin, row.reason, skin->token(), -1, skin->cfgid());
  } else if (const auto* piece = std::get_if<Msg::Equipment>(&reward)) {
    if (!UIHelper::AcceptId(piece->id(), gave + "a piece of id")) return false;
    if (!Holdings::AcceptRecord(*piece, gave + "a piece")) return false;
    // The whole record is written under its id, so a piece whose id is already held replaces the
    // old record instead of adding a second one. EquipmentChanged has to come after this write.
    GameData::AllEquipment()[piece->id()] = ExEquipment(*piece);
    GameData::EquipmentChanged();
    StatisticalHelper::GetEquipment(piece->id(), row.reason);
  }
  return true;
}

}  // namespace

// The pointer may be null, which is why the refresh and tick methods test the item before they use
// it.
std::shared_ptr<ShopPackItem>& UIFormShop::Item(ShopPack pack) {
  switch (pack) {
    case ShopPack::Chicken: return mChickenItem;
    case ShopPack::SuperChicken: return mSuperChickenItem;
    case ShopPack::Equipment: return mEquipmentItem;
    case ShopPack::SuperEquipment: return mSuperEquipmentItem;
    case ShopPack::Skin: break;
  }
  return mSkinItem;
}

// --- Setting the items

void UIFormShop::RefreshChickenPack() { RefreshOrdinaryPack(ShopPack::Chicken); }
void UIFormShop::RefreshEquipmentPack() { RefreshOrdinaryPack(ShopPack::Equipment); }
void UIFormShop::RefreshSuperEquipmentPack() { RefreshFreePack(ShopPack::SuperEquipment); }
void UIFormShop::RefreshSkinPack() { RefreshFreePack(ShopPack::Skin); }

// Keys come first here: with 2 keys held and the free time already reached, the item still goes to
// state 1 with the cost "1/2". Without keys it is state 0 (free, after an ad) once the time is
// reached, otherwise state 3 with the countdown. There is no gem price among the states.
void UIFormShop::RefreshOrdinaryPack(ShopPack pack) {
  UserDataModel* user = User();
  ShopPackItem* item = Item(pack).get();
  if (!user || !item) return;
  const PackRow& row = Row(pack);
  const std::int32_t keys = Keys(*user, pack);
  const std::optional<Moment>& free = *FreeTime(*user, pack);
  if (keys >= 1) {
    item->State(1);
    item->SetCost(KeyCost(keys));
    item->SetCostIcon(UIUrlHelper::PackIconUrl(row.keyIcon));
    // Clears what an earlier state 3 wrote, as the per-frame step does not touch the text in state
    // 1.
    item->SetRemainigTime("");
  } else if (Reached(free, ServerTime::Now())) {
    item->State(0);
    item->SetCost(UIHelper::GetText("free"));
    // Counted on each refresh that ends in the free state, so additional refreshes add to the
    // statistics.
    StatisticalHelper::AdBtnShow(row.ad, 0);
  } else {
    item->State(3);
    // Remembering the seconds just drawn keeps the next per-frame step from writing the same text
    // again.
    mShown[CountdownSlot(pack)] = TimeHelper::GetNowTimeSpanSec(free);
    item->SetRemainigTime(TimeHelper::GetShopPackTime(free));
  }
}

// This pack has no free time, so it knows two states: 1 with a key and 2 with the gem price.
// Nothing in it needs a per-frame step.
void UIFormShop::RefreshSuperChickenPack() {
  const UserDataModel* user = User();
  if (!user || !mSuperChickenItem) return;
  if (user->superChickenPackKey >= 1) {
    mSuperChickenItem->State(1);
    mSuperChickenItem->SetCost(KeyCost(user->superChickenPackKey));
    mSuperChickenItem->SetCostIcon(UIUrlHelper::PackIconUrl(Row(ShopPack::SuperChicken).keyIcon));
  } else {
    mSuperChickenItem->State(2);
    mSuperChickenItem->SetCost(std::to_string(GemPrice(ShopPack::SuperChicken)));
    mSuperChickenItem->SetCostIcon(UIUrlHelper::GemIconUrl());
  }
}

// Three outcomes: state 4 when the free time is reached, otherwise state 1 with keys or state 2
// with the gem price.
void UIFormShop::RefreshFreePack(ShopPack pack) {
  UserDataModel* user = User();
  ShopPackItem* item = Item(pack).get();
  if (!user || !item) return;
  const std::optional<Moment>& free = *FreeTime(*user, pack);
  // The free opening comes first, whatever keys are held.
  if (Reached(free, ServerTime::Now())) {
    item->State(4);
    item->SetCost(UIHelper::GetText("free"));
    return;
  }
  // The countdown is set before keys and gems are told apart, because it belongs to both states.
  mShown[CountdownSlot(pack)] = TimeHelper::GetNowTimeSpanSec(free);
  item->SetRemainigTime(TimeHelper::GetShopPackTime(free));
  const std::int32_t keys = Keys(*user, pack);
  if (keys >= 1) {
    item->State(1);
    item->SetCost(KeyCost(keys));
    item->SetCostIcon(UIUrlHelper::PackIconUrl(Row(pack).keyIcon));
  } else {
    item->State(2);
    item->SetCost(std::to_string(GemPrice(pack)));
    item->SetCostIcon(UIUrlHelper::GemIconUrl());
  }
}

// --- Per frame

void UIFormShop::TickOrdinaryPack(ShopPack pack, Moment now) {
  UserDataModel* user = User();
  ShopPackItem* item = Item(pack).get();
  // States 0 and 1 show no countdown, which leaves state 3. When the time is reached, the refresh
  // below moves the item to state 0 or 1, so later frames stop here and the ad button is not
  // counted again on each of them.
  if (!user || !item || item->State() < 2) return;
  const std::optional<Moment>& free = *FreeTime(*user, pack);
  if (Reached(free, now)) {
    RefreshOrdinaryPack(pack);
    return;
  }
  const std::int32_t seconds = TimeHelper::GetNowTimeSpanSec(free);
  // At 60 frames a second about 59 of 60 steps end here, since the whole seconds have not changed.
  if (mShown[CountdownSlot(pack)] == seconds) return;
  mShown[CountdownSlot(pack)] = seconds;
  item->SetRemainigTime(TimeHelper::GetShopPackTime(free));
}

void UIFormShop::TickFreePack(ShopPack pack, Moment now) {
  UserDataModel* user = User();
  ShopPackItem* item = Item(pack).get();
  // RefreshFreePack never sets state 0, so an item in that state is left alone until something
  // refreshes it.
  if (!user || !item || item->State() == 0) return;
  const std::optional<Moment>& free = *FreeTime(*user, pack);
  if (Reached(free, now)) {
    // In state 4 this re-checks every frame; a pack still free stays as it is.
    if (item->State() != 4) RefreshFreePack(pack);
    return;
  }
  // The item still offers the free opening although the free time now lies ahead, as after a free
  // opening was applied; the refresh brings back the price and the countdown.
  if (item->State() == 4) {
    RefreshFreePack(pack);
    return;
  }
  const std::int32_t seconds = TimeHelper::GetNowTimeSpanSec(free);
  if (mShown[CountdownSlot(pack)] == seconds) return;
  mShown[CountdownSlot(pack)] = seconds;
  item->SetRemainigTime(TimeHelper::GetShopPackTime(free));
}

// --- Clicks

void UIFormShop::BuyChickenPack(std::int32_t type) { StartPurchase(ShopPack::Chicken, type); }
void UIFormShop::BuySuperChickenPack(std::int32_t type) { StartPurchase(ShopPack::SuperChicken, type); }
void UIFormShop::BuyEquipmentPack(std::int32_t type) { StartPurchase(ShopPack::Equipment, type); }
void UIFormShop::BuySuperEquipmentPack(std::int32_t type) { StartPurchase(ShopPack::SuperEquipment, type); }
void UIFormShop::BuySkinPack(std::int32_t type) { StartPurchase(ShopPack::Skin, type); }

void UIFormShop::StartPurchase(ShopPack pack, std::int32_t type) {
  const PackRow& row = Row(pack);
  // The ad column doubles as the mark of an ordinary pack. So type 3 waits for an ad with the
  // chick pack, but starts at once with the skin pack.
  const bool ordinary = row.ad != AdType::None;
  if (ordinary && type == 3) {
    // A free ordinary pack comes after a rewarded ad.
    const std::weak_ptr<bool> alive = mAlive;
    UIHelper::ShowAd(
        [this, alive, pack, ad = row.ad](AdResult result) {
          // The ad can end after the page is gone, so the flag is tested before `this` is used.
          // The result goes to the statistics in either case, whether or not a reward was earned.
          if (result == AdResult::Reward && !alive.expired()) engine::StartRoutine(BuyPackAsync(pack, 3));
          StatisticalHelper::AdShowEnd(ad, static_cast<int>(result), 0);
        },
        row.ad, true, "", 0);
    return;
  }
  // Too few gems end the purchase here, before the input is locked or a request is sent.
  if (!ordinary && type == 1 && !UIHelper::CheckGem(GemPrice(pack))) return;
  engine::StartRoutine(BuyPackAsync(pack, type));
}

// --- The purchase routine

engine::Routine UIFormShop::BuyPackAsync(ShopPack pack, std::int32_t type) {
  // Taken before the first wait. After it the routine uses no member of the page: `row` points
  // into the static table and CheckSeconds is static, so it can finish without the page.
  const std::weak_ptr<bool> alive = mAlive;
  const PackRow& row = Row(pack);
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning(std::string(kPage) + ": no main client; " + row.name + " is not asked for");
    co_return;
  }
  // From here on each path must reach the UnLock at the end; a co_return in between would leave
  // the input locked. The exit without a client comes before the lock for that reason.
  UIHelper::Lock(true);
  auto ask = Ask(*client, pack, type);
  const std::optional<PackOutcome> outcome = co_await ask;
  auto& bus = MainContainer::Instance().Bus();
  // Looked up after the wait, so the costs below are reckoned from the holdings at the time of the
  // answer.
  UserDataModel* user = User();
  if (outcome && row.looked) *row.looked = false;
  // The branch below reads `outcome` and `user` without further checks, relying on this condition:
  // an answer arrived, its result is 1 and there is player data.
  Gains gains(outcome && outcome->rlt == 1 && user, std::string(kPage) + ": " + row.name);
  if (gains) {
    // The answer gives the new balance, so the price is the difference: 500 gems held and 380
    // answered make 120 spent. It has to be worked out before Total is given the new balance.
    if (type == 1 && outcome->curGem) {
      StatisticalHelper::CostToken(Msg::GR_Gem, row.reason,
                                   StatisticalHelper::Amount(engine::SaturatingSub(user->gem, *outcome->curGem)),
                                   StatisticalHelper::Amount(*outcome->curGem), 0);
      gains.Total(Msg::GR_Gem, *outcome->curGem);
    } else if (type == 2) {
      // 3 keys held and 2 answered make 1 spent. This needs the old count, so it must come before
      // SendKeyCommand below; the 64-bit subtraction cannot overflow. A free opening records no
      // cost.
      StatisticalHelper::CostToken(row.keyKind, row.reason,
                                   StatisticalHelper::Amount(std::int64_t{Keys(*user, pack)} - outcome->keys),
                                   outcome->keys, 0);
    }
    SoundHelper::PlaySound(SoundHelper::OPEN_BOX);
    if (outcome->rewards.empty()) {
      engine::Log::Warning(std::string(kPage) + ": " + row.name + " opened with no rewards");
    }
    OpenPackWindowData data;
    data.q = row.q;
    data.type = row.type;
    for (const PackReward& reward : gains.Rows(outcome->rewards, "the rewards")) {
      // A reward that Store rejects is missing from the window too, so the player is not shown
      // something that was refused.
      if (Store(row, reward)) data.Rewards.push_back(reward);
    }
    // The chick pack advances quests 9 and 11, the senior chick pack 10 and 11; zeros fill the
    // rows of packs without quests.
    for (const std::int32_t quest : row.quests) {
      if (quest != 0) UiNeighbours::updateTask(quest, 1);
    }
    if (!alive.expired()) UiNeighbours::openPackWindow(data);
    // The senior chick pack is left out because the player data keeps no free time for it.
    if (pack != ShopPack::SuperChicken) CheckSeconds(std::string(row.name) + "'s next free time", outcome->nextFree);
    // The keys are a total: one below 0 changes neither them nor the next free time.
    if (gains.Accepts(row.keyKind, outcome->keys)) SendKeyCommand(pack, outcome->keys, outcome->nextFree);
  } else {
    // Also sent when no answer arrived, as this branch covers both a refusal and a lost request.
    if (row.failureEvent) bus.Publish(NetMsgEvent{2, nullptr});
    if (outcome && outcome->rlt == 2) {
      UIHelper::ShowTipsWithErrSound(UIHelper::GetText("gem_not_enough"));
    } else {
      // A missing answer and the results 0, 3 and 4 get the general tip alone; a result such as 7
      // is logged as well.
      if (outcome && (outcome->rlt < 0 || outcome->rlt > 4)) {
        engine::Log::Warning(std::string(kPage) + ": " + row.name + " answered the unknown result " +
                             std::to_string(outcome->rlt));
      }
      UIHelper::DataErrTips();
    }
  }
  UIHelper::UnLock();
}

}  // namespace XGame
