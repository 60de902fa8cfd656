// The request routines of the economy: energy, gold, rewards, boxes, jobs, activities,
// quests, ads, purchases, the battle pass and equipment.

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/ProgressRecords.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/requests/Stores.h"
#include "shooter/core/services/StatisticalHelper.h"

namespace XGame {
namespace {

using ESystemType = StatisticalHelper::ESystemType;

// Marks the stored entry `id` of `store` unlocked and reports the unlock; an id the store
// lacks is only logged.
template <class Store>
void MarkUnlocked(Store& store, std::int32_t id, ESystemType system, const char* what) {
  // Looked up with find, so an id the store lacks adds no entry. With entries 1 and 2 stored, id 2
  // is marked and reported, while id 5 ends in the warning with neither a mark nor a report.
  const auto it = store.find(id);
  if (it == store.end()) {
    engine::Log::Warning(std::string("解锁") + what + " " + std::to_string(id) + "：本地没有记录，不标记");
    return;
  }
  it->second.IsUnLocked = true;
  StatisticalHelper::UnlockSystem(system, id);
}

// The rows of table T; 0 (with the store's error line) without the table.
template <ConfigTable T>
int Rows() {
  // The missing table is handled here because Rows runs inside the lambdas that fill requests.
  // They see 0, the same as for a table without rows, and hand that count to NextEntry.
  try {
    return CfgMgr::GetTable<T>()->records_size();
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(e.what());
    return 0;
  }
}

// A count of an answer that replaces a stored record: the answer's when it is not below 0,
// else what was held (a warning).
std::int32_t CountOr(std::int32_t value, std::int32_t held, const std::string& what) {
  // An answer of 9 over a held 4 gives 9; an answer of -1 gives the held 4. `held` itself is not
  // checked, so a caller without a record passes 0.
  return Holdings::AcceptWithin(value, Holdings::kCountTop, what) ? value : held;
}

// A quest set of the server as it is stored: a score below 0 is not taken (the stored set's
// score is kept, 0 without one); its quests are taken up to the row limit (the first cut
// logged), and a quest that cannot be held as it is (Holdings::AcceptRecord) is dropped.
template <class A>
void TakeQuests(A& answer, const std::optional<A>& held, const char* what) {
  // The fallback comes from the set still stored, so this must run before the caller replaces that
  // set. A score of -5 over a stored 40 becomes 40; with nothing stored it becomes 0.
  answer.set_score(CountOr(answer.score(), held ? held->score() : 0, std::string(what) + "'s score"));
  auto& quests = *answer.mutable_questinfos();
  engine::RowLimit rows(std::string(what) + ": the quests");
  const int n = static_cast<int>(rows.of(quests.size()));
  // Cuts from the tail, so the first quests stay in their order: with 12 quests and n at 10, the
  // two from index 10 on go. As this precedes the check below, a quest dropped there is not
  // replaced by one from beyond the limit.
  if (n < quests.size()) quests.DeleteSubrange(n, quests.size() - n);
  // Runs from the back because DeleteSubrange moves the later quests down. Of quests 0 to 3,
  // dropping 2 puts the old 3 in its place, but that one has been checked already and the loop
  // goes on with 1. Counting upward would skip the quest after each dropped one. An empty list
  // starts at -1 and does nothing.
  for (int i = quests.size() - 1; i >= 0; --i) {
    if (!Holdings::AcceptRecord(quests.Get(i), what)) quests.DeleteSubrange(i, 1);
  }
}

}  // namespace

// --- Energy, gold, sign-in and level rewards, idle rewards

RequestRoutine<Msg::BuyPowerA> MainClient::IBuyEnergy() {
  // Ask is given the client, a maker for the request and a step that turns the answer into the
  // routine's value. AnswerItself goes with the return type Msg::BuyPowerA: the caller gets the
  // whole message and reads the outcome from it.
  return Requests::Ask<Msg::BuyPowerA>(*this, Requests::Make<Msg::BuyPowerR>(), Requests::AnswerItself());
}

RequestRoutine<Msg::WatchPowerAdA> MainClient::IAdEnergy() {
  return Requests::Ask<Msg::WatchPowerAdA>(*this, Requests::Make<Msg::WatchPowerAdR>(), Requests::AnswerItself());
}

// `index` is captured by value, so filling the request does not depend on this call's parameter
// still existing. The captures in the routines below follow the same rule.
RequestRoutine<Msg::ExchangeGoldA> MainClient::IExchangeGold(std::int32_t index) {
  return Requests::Ask<Msg::ExchangeGoldA>(
      *this, Requests::Make<Msg::ExchangeGoldR>([index](Msg::ExchangeGoldR& r) { r.set_idx(index); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::ReceiveHomeGiftA> MainClient::IReceiveHomeGift() {
  return Requests::Ask<Msg::ReceiveHomeGiftA>(
      *this, Requests::MakeIf<Msg::ReceiveHomeGiftR>([](Msg::ReceiveHomeGiftR& r) {
        // The caller gives no index. It is worked out from the user's curGiftIndex and the rows of
        // the homegift table when the lambda runs, so it follows the user's state at that moment.
        const auto idx = Requests::NextEntry(Requests::User().curGiftIndex, Rows<Config::homegift>(), "IReceiveHomeGift");
        if (idx) r.set_idx(*idx);
        // Without an index the request stays unfilled, and the false result tells MakeIf so.
        return idx.has_value();
      }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::ReceiveNewSignRewardA> MainClient::IReceiveNewSignReward() {
  return Requests::Ask<Msg::ReceiveNewSignRewardA>(
      *this, Requests::MakeIf<Msg::ReceiveNewSignRewardR>([](Msg::ReceiveNewSignRewardR& r) {
        // The scheme of IReceiveHomeGift, with newSignIndex set against the rows of the Sign
        // table.
        const auto idx = Requests::NextEntry(Requests::User().newSignIndex, Rows<Config::Sign>(), "IReceiveNewSignReward");
        if (idx) r.set_idx(*idx);
        return idx.has_value();
      }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::ReceiveAchievementRewardA::Rlt> MainClient::IReceiveAchievementReward() {
  return Requests::Ask<Msg::ReceiveAchievementRewardA>(
      *this, Requests::MakeIf<Msg::ReceiveAchievementRewardR>([](Msg::ReceiveAchievementRewardR& r) {
        // Works from curRewardLvIndex over the level_achievement rows. The result is sent as
        // `achcfgid`, so the number from NextEntry has to be valid as that id, not just as a
        // position.
        const auto id = Requests::NextEntry(Requests::User().curRewardLvIndex, Rows<Config::level_achievement>(),
                                            "IReceiveAchievementReward");
        if (id) r.set_achcfgid(*id);
        return id.has_value();
      }),
      Requests::Code<Msg::ReceiveAchievementRewardA>());
}

RequestRoutine<Msg::OnHookRewardInfoA> MainClient::IGetOnHookRewardInfo() {
  return Requests::Ask<Msg::OnHookRewardInfoA>(*this, Requests::Make<Msg::OnHookRewardInfoR>(),
                                               Requests::AnswerItself());
}

RequestRoutine<Msg::ReceiveOnHookRewardA> MainClient::IReceiveOnHookReward(bool watchAd) {
  return Requests::Ask<Msg::ReceiveOnHookRewardA>(
      *this,
      Requests::Make<Msg::ReceiveOnHookRewardR>([watchAd](Msg::ReceiveOnHookRewardR& r) { r.set_watchad(watchAd); }),
      Requests::AnswerItself());
}

// --- Boxes

RequestRoutine<Msg::OpenChickBoxA> MainClient::IBuyChickenPack(std::int32_t type) {
  // `type` fills the request's `method` field, as in the four routines below that also take a
  // type. Which box is meant follows from the message class alone, so a new kind of box needs its
  // own request and answer pair.
  return Requests::Ask<Msg::OpenChickBoxA>(
      *this, Requests::Make<Msg::OpenChickBoxR>([type](Msg::OpenChickBoxR& r) { r.set_method(type); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::OpenSeniorChickBoxA> MainClient::IBuySupserChickenPack(std::int32_t type) {
  return Requests::Ask<Msg::OpenSeniorChickBoxA>(
      *this, Requests::Make<Msg::OpenSeniorChickBoxR>([type](Msg::OpenSeniorChickBoxR& r) { r.set_method(type); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::OpenEquipmentBoxA> MainClient::IBuyEquipmentPack(std::int32_t type) {
  return Requests::Ask<Msg::OpenEquipmentBoxA>(
      *this, Requests::Make<Msg::OpenEquipmentBoxR>([type](Msg::OpenEquipmentBoxR& r) { r.set_method(type); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::OpenSeniorEquipmentBoxA> MainClient::IBuySupserEquipmentPack(std::int32_t type) {
  return Requests::Ask<Msg::OpenSeniorEquipmentBoxA>(
      *this,
      Requests::Make<Msg::OpenSeniorEquipmentBoxR>([type](Msg::OpenSeniorEquipmentBoxR& r) { r.set_method(type); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::OpenSkinBoxA> MainClient::IBuySkinPack(std::int32_t type) {
  return Requests::Ask<Msg::OpenSkinBoxA>(
      *this, Requests::Make<Msg::OpenSkinBoxR>([type](Msg::OpenSkinBoxR& r) { r.set_method(type); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::OpenEquipment10A> MainClient::IOpenEquipment10() {
  // Make without a lambda leaves the request's fields at their defaults; there is no `method` to
  // choose here.
  return Requests::Ask<Msg::OpenEquipment10A>(*this, Requests::Make<Msg::OpenEquipment10R>(), Requests::AnswerItself());
}

// --- Jobs and activities

RequestRoutine<NoValue> MainClient::IAllWorkingInfos() {
  // NoneAfter runs the lambda on the answer and gives the caller no value. The jobs therefore have
  // to be read from the local store, which Stores::Fill updates from the answer.
  return Requests::Ask<Msg::AllWorkingInfosA>(
      *this, Requests::Make<Msg::AllWorkingInfosR>(),
      Requests::NoneAfter([](const Msg::AllWorkingInfosA& a) { Stores::Fill(a); }));
}

RequestRoutine<Msg::StartWorkingA::Rlt> MainClient::IStartWorking(std::int32_t id) {
  // The id travels in `job` here, while the reward and unlock requests for jobs carry it in
  // `jobcfgid`.
  return Requests::Ask<Msg::StartWorkingA>(
      *this, Requests::Make<Msg::StartWorkingR>([id](Msg::StartWorkingR& r) { r.set_job(id); }),
      Requests::Code<Msg::StartWorkingA>());
}

RequestRoutine<Msg::GetWorkingRewardA> MainClient::IGetWorkingReward(std::int32_t id) {
  return Requests::Ask<Msg::GetWorkingRewardA>(
      *this, Requests::Make<Msg::GetWorkingRewardR>([id](Msg::GetWorkingRewardR& r) { r.set_jobcfgid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::ReceiveWorkingRewardsA> MainClient::IReceiveWorkingRewards(std::int32_t id, bool watchAd) {
  return Requests::Ask<Msg::ReceiveWorkingRewardsA>(
      *this, Requests::Make<Msg::ReceiveWorkingRewardsR>([id, watchAd](Msg::ReceiveWorkingRewardsR& r) {
        r.set_jobcfgid(id);
        r.set_watchad(watchAd);
      }),
      Requests::AnswerItself());
}

RequestRoutine<NoValue> MainClient::IUnlockWorking(std::int32_t id) {
  return Requests::Ask<Msg::UnlockJobA>(*this, Requests::Make<Msg::UnlockJobR>([id](Msg::UnlockJobR& r) {
    // The entry is marked while the request is being filled, so the mark does not wait for the
    // server's answer, and None() passes nothing of that answer to the caller. An id without a
    // local entry is logged and still sent, since the next line runs either way.
    MarkUnlocked(GameData::AllWorkingInfo(), id, ESystemType::Working, "工作");
    r.set_jobcfgid(id);
  }),
                                        Requests::None());
}

RequestRoutine<NoValue> MainClient::IAllActiveInfos() {
  return Requests::Ask<Msg::AllActiveInfosA>(*this, Requests::Make<Msg::AllActiveInfosR>(),
                                             Requests::NoneAfter([](const Msg::AllActiveInfosA& answer) {
                                               Stores::Fill(answer);
                                               for (const Msg::ActiveInfo& record : answer.activeinfos()) {
                                                 const MyActiveInfo info = MyActiveInfo::Parse(record);
                                                 // Only the activity with Id 1 counts, and its
                                                 // recorded level can only rise here: with 7
                                                 // recorded, a received 9 is written, while a 5
                                                 // leaves the 7. StaActiveLv reads without an
                                                 // argument and writes with one.
                                                 if (info.Id == 1 && info.Lv > StatisticalHelper::StaActiveLv())
                                                   StatisticalHelper::StaActiveLv(info.Lv);
                                               }
                                             }));
}

RequestRoutine<Msg::BuyActiveTimesA> MainClient::IBuyAcitveTimes(std::int32_t id) {
  return Requests::Ask<Msg::BuyActiveTimesA>(
      *this, Requests::Make<Msg::BuyActiveTimesR>([id](Msg::BuyActiveTimesR& r) { r.set_activeid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<NoValue> MainClient::IUnlockActive(std::int32_t id) {
  return Requests::Ask<Msg::UnlockActiveA>(*this, Requests::Make<Msg::UnlockActiveR>([id](Msg::UnlockActiveR& r) {
    // As in IUnlockWorking, the mark does not wait for the answer; here it goes to the activity
    // store and is reported as ESystemType::Active.
    MarkUnlocked(GameData::AllActiveInfo(), id, ESystemType::Active, "活动");
    r.set_activeid(id);
  }),
                                           Requests::None());
}

// --- Daily and activity quests

RequestRoutine<NoValue> MainClient::IGetQuestInfo() {
  return Requests::Ask<Msg::QuestInfosA>(*this, Requests::Make<Msg::QuestInfosR>(),
                                         Requests::NoneAfter([](Msg::QuestInfosA& answer) {
                                           // Comes first because it needs both sets: the answer,
                                           // which it corrects in place, and the stored one, whose
                                           // score is the fallback. This is also why the lambda
                                           // takes the answer by non-const reference.
                                           TakeQuests(answer, GameData::DailyQuestInfo(), "IGetQuestInfo");
                                           // `refreshtime` has to be read before the move in the
                                           // next line, after which the content of `answer` can't
                                           // be relied on.
                                           GameData::QuestRefreshTime() = ServerTime::FromNow(answer.refreshtime());
                                           GameData::DailyQuestInfo() = std::move(answer);
                                         }));
}

RequestRoutine<Msg::ReceiveQuestRewardA> MainClient::IReceiveQuestReward(std::int32_t id) {
  return Requests::Ask<Msg::ReceiveQuestRewardA>(
      *this, Requests::Make<Msg::ReceiveQuestRewardR>([id](Msg::ReceiveQuestRewardR& r) { r.set_cfgid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::ReceiveFinalQuestRewardA::Rlt> MainClient::IReceiveFinalQuestReward() {
  return Requests::Ask<Msg::ReceiveFinalQuestRewardA>(*this, Requests::Make<Msg::ReceiveFinalQuestRewardR>(),
                                                      Requests::Code<Msg::ReceiveFinalQuestRewardA>());
}

RequestRoutine<NoValue> MainClient::IGetActiveQuestInfo() {
  return Requests::Ask<Msg::ActiveQuestInfosA>(*this, Requests::Make<Msg::ActiveQuestInfosR>(),
                                               Requests::NoneAfter([](Msg::ActiveQuestInfosA& answer) {
                                                 // An answer with cfgid 0 changes nothing: the stored
                                                 // set and its end time both stay as they were.
                                                 if (answer.cfgid() == 0) return;
                                                 // From here the order is that of IGetQuestInfo:
                                                 // correct against the stored set, read the time,
                                                 // then move the answer into place.
                                                 TakeQuests(answer, GameData::ActiveQuestInfo(), "IGetActiveQuestInfo");
                                                 GameData::ActiveQuestEndTime() = ServerTime::FromNow(answer.endtime());
                                                 GameData::ActiveQuestInfo() = std::move(answer);
                                               }));
}

RequestRoutine<Msg::ReceiveActiveQuestRewardA> MainClient::IReceiveActiveQuestReward(std::int32_t id) {
  return Requests::Ask<Msg::ReceiveActiveQuestRewardA>(
      *this,
      Requests::Make<Msg::ReceiveActiveQuestRewardR>([id](Msg::ReceiveActiveQuestRewardR& r) { r.set_cfgid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::ReceiveActiveFinalQuestRewardA::Rlt> MainClient::IReceiveActiveFinalQuestReward() {
  return Requests::Ask<Msg::ReceiveActiveFinalQuestRewardA>(*this,
                                                            Requests::Make<Msg::ReceiveActiveFinalQuestRewardR>(),
                                                            Requests::Code<Msg::ReceiveActiveFinalQuestRewardA>());
}

// --- Ads, offers, rewards and codes

RequestRoutine<NoValue> MainClient::IGetAdPromotion() {
  return Requests::Ask<Msg::GetAdPromotionA>(*this, Requests::Make<Msg::GetAdPromotionR>(),
                                             Requests::NoneAfter([](const Msg::GetAdPromotionA& answer) {
                                               // A count below 0 keeps what the stored offer held.
                                               const auto& held = GameData::AdPromotionInfo();
                                               // Built as a separate object, because `held` refers
                                               // to the stored offer and both fallbacks are read
                                               // from it. Writing to GameData before the second
                                               // CountOr would replace the value it may need.
                                               MyAdPromotionInfo info = MyAdPromotionInfo::Parse(answer);
                                               // Replaces what Parse put there with the checked
                                               // count. An adtimes of -1 over a held 3 gives 3;
                                               // with no offer stored yet it gives 0.
                                               info.AdTimes = CountOr(answer.adtimes(), held ? held->AdTimes : 0,
                                                                      "IGetAdPromotion: the ads to watch");
                                               info.ShowTimes = CountOr(answer.showtimes(), held ? held->ShowTimes : 0,
                                                                        "IGetAdPromotion: the showings");
                                               GameData::AdPromotionInfo() = info;
                                             }));
}

RequestRoutine<std::int32_t> MainClient::IWatchAdPromotion() {
  // Number takes a pointer to a getter of the answer and makes its value the routine's result. The
  // lambda-free form means that nothing here writes the new count to GameData::AdPromotionInfo();
  // the caller receives it instead.
  return Requests::Ask<Msg::WatchAdPromotionA>(*this, Requests::Make<Msg::WatchAdPromotionR>(),
                                               Requests::Number(&Msg::WatchAdPromotionA::adtimes));
}

// Flag works like Number for a bool getter: the caller sees `ok` and nothing else of the answer.
RequestRoutine<bool> MainClient::IReceiveAdPromotion(std::int32_t id) {
  return Requests::Ask<Msg::ReceiveAdPromotionA>(
      *this, Requests::Make<Msg::ReceiveAdPromotionR>([id](Msg::ReceiveAdPromotionR& r) { r.set_cfgid(id); }),
      Requests::Flag(&Msg::ReceiveAdPromotionA::ok));
}

RequestRoutine<std::int64_t> MainClient::IReceiveEquipmentAdpromotion() {
  return Requests::Ask<Msg::ReceiveEquipmentAdPromotionA>(*this, Requests::Make<Msg::ReceiveEquipmentAdPromotionR>(),
                                                          Requests::Number(&Msg::ReceiveEquipmentAdPromotionA::id));
}

// The four fields are written whatever `type` is. `chickId` is never left out, so a caller that
// has none must still choose a value to pass.
RequestRoutine<bool> MainClient::IBlackBoxReward(std::int32_t type, std::int32_t num, bool ad, std::int32_t chickId) {
  return Requests::Ask<Msg::BlackBoxRewardA>(
      *this, Requests::Make<Msg::BlackBoxRewardR>([type, num, ad, chickId](Msg::BlackBoxRewardR& r) {
        r.set_rewardtype(type);
        r.set_rewardnum(num);
        r.set_watchad(ad);
        r.set_chickid(chickId);
      }),
      Requests::Flag(&Msg::BlackBoxRewardA::ok));
}

RequestRoutine<Msg::ReceiveQualityUpRewardA> MainClient::IReceiveQualityUpReward(std::int32_t id) {
  return Requests::Ask<Msg::ReceiveQualityUpRewardA>(
      *this,
      Requests::Make<Msg::ReceiveQualityUpRewardR>([id](Msg::ReceiveQualityUpRewardR& r) { r.set_memberid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<bool> MainClient::IReceiveBindAccountReward() {
  return Requests::Ask<Msg::ReceiveBindAccountRewardA>(*this, Requests::Make<Msg::ReceiveBindAccountRewardR>(),
                                                       Requests::Flag(&Msg::ReceiveBindAccountRewardA::ok));
}

// Both strings are moved into the lambda, which owns them from then on. It is not mutable, so
// inside it they are const and the setters copy them; filling the request leaves them intact.
RequestRoutine<bool> MainClient::IExchangeReward(std::string code, std::string rewards) {
  return Requests::Ask<Msg::ExchangeRewardA>(
      *this,
      Requests::Make<Msg::ExchangeRewardR>(
          [code = std::move(code), rewards = std::move(rewards)](Msg::ExchangeRewardR& r) {
            r.set_code(code);
            r.set_rewardstr(rewards);
          }),
      Requests::Flag(&Msg::ExchangeRewardA::ok));
}

// --- Purchases: receipts, signatures and order codes go to the server as they are.

RequestRoutine<std::int64_t> MainClient::IPreIap(std::string id) {
  // The result is the answer's `orderno`, an int64 like the `orderId` that IBuyGem and
  // IBuyIapPromotion write to their own `orderno`.
  return Requests::Ask<Msg::PreIapA>(
      *this, Requests::Make<Msg::PreIapR>([id = std::move(id)](Msg::PreIapR& r) { r.set_productid(id); }),
      Requests::Number(&Msg::PreIapA::orderno));
}

RequestRoutine<Msg::BuyGemA> MainClient::IBuyGem(std::int32_t payChannel, std::string orderCode, std::string sign,
                                                 std::int64_t orderId) {
  // The [=] copies the numbers the body uses, payChannel and orderId; the strings are listed
  // separately so that they are moved. AnswerAfter lets its lambda report the total to the
  // statistics and still gives the caller the whole answer.
  return Requests::Ask<Msg::BuyGemA>(
      *this,
      Requests::Make<Msg::BuyGemR>([=, orderCode = std::move(orderCode), sign = std::move(sign)](Msg::BuyGemR& r) {
        r.set_ordercode(orderCode);
        r.set_signature(sign);
        r.set_paychanid(payChannel);
        r.set_orderno(orderId);
      }),
      Requests::AnswerAfter(
          [](const Msg::BuyGemA& answer) { StatisticalHelper::BuyIapEvent(answer.totaliapvalue()); }));
}

RequestRoutine<Msg::BuyIapPromotionA> MainClient::IBuyIapPromotion(std::int32_t payChannel, std::string orderCode,
                                                                   std::string sign, std::int64_t orderId,
                                                                   std::string transactionID,
                                                                   std::int64_t subscript_time) {
  return Requests::Ask<Msg::BuyIapPromotionA>(
      *this,
      Requests::Make<Msg::BuyIapPromotionR>([=, orderCode = std::move(orderCode), sign = std::move(sign),
                                             transactionID = std::move(transactionID)](Msg::BuyIapPromotionR& r) {
        // `orderCode` goes out as `receiptdata` here but as `ordercode` in IBuyGem, and payChannel
        // as `channeltype` instead of `paychanid`, so the two fill steps cannot be swapped.
        r.set_receiptdata(orderCode);
        r.set_signature(sign);
        r.set_channeltype(payChannel);
        r.set_orderno(orderId);
        r.set_transid(transactionID);
        r.set_subscribeexpire(subscript_time);
      }),
      Requests::AnswerAfter([](const Msg::BuyIapPromotionA& answer) {
        // Both totals are overwritten by each answer, whereas the two flags below can only go from
        // false to true here.
        StatisticalHelper::TotalBuyBpTimes() = answer.totalbuybptimes();
        StatisticalHelper::TotalBuyVipTimes() = answer.totalbuyviptimes();
        // Written only while still false, so a later answer carrying false cannot take back a
        // purchase already recorded. A stored false takes whatever the answer says. The promotion
        // pack follows the same rule.
        if (!StatisticalHelper::HasBuyFirstPack()) StatisticalHelper::HasBuyFirstPack(answer.hasbuyfirstpack());
        if (!StatisticalHelper::HasBuyPromotionPack()) {
          StatisticalHelper::HasBuyPromotionPack(answer.hasbuypromotionpack());
        }
        StatisticalHelper::BuyIapEvent(answer.totaliapvalue());
      }));
}

// --- Battle pass

RequestRoutine<Msg::BattlePassInfoA> MainClient::IGetBattlePassInfo() {
  return Requests::Ask<Msg::BattlePassInfoA>(
      *this, Requests::Make<Msg::BattlePassInfoR>(),
      Requests::AnswerAfter([](const Msg::BattlePassInfoA& answer) {
        // A score or count below 0 keeps what the stored pass held.
        const auto& held = GameData::BPInfo();
        // Parsed into a local first: `held` refers to the stored pass, and both fallbacks must be
        // read before the move at the end replaces it.
        MyBpInfo pass = MyBpInfo::Parse(answer);
        // The fallback is the stored TotalScore. A curscore of -1 over a TotalScore of 250 ends in
        // SetCurScore(250); without a stored pass it ends in SetCurScore(0).
        pass.SetCurScore(CountOr(answer.curscore(), held ? held->TotalScore : 0, "IGetBattlePassInfo: the score"));
        pass.FinalRewardReceiveTimes = CountOr(answer.finalrewardreceivetimes(), held ? held->FinalRewardReceiveTimes : 0,
                                               "IGetBattlePassInfo: the final rewards taken");
        GameData::BPInfo() = std::move(pass);
      }));
}

RequestRoutine<Msg::ReceiveBPRewardA> MainClient::IReceiveBpReward(std::int32_t index, bool isVip) {
  return Requests::Ask<Msg::ReceiveBPRewardA>(
      *this, Requests::Make<Msg::ReceiveBPRewardR>([index, isVip](Msg::ReceiveBPRewardR& r) {
        r.set_index(index);
        r.set_isvip(isVip);
      }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::BuyBPScoreA> MainClient::IBuyBPScore(std::int32_t index) {
  return Requests::Ask<Msg::BuyBPScoreA>(
      *this, Requests::Make<Msg::BuyBPScoreR>([index](Msg::BuyBPScoreR& r) { r.set_index(index); }),
      Requests::AnswerItself());
}

// --- Equipment

RequestRoutine<NoValue> MainClient::IAllEquipment() {
  // The path of IAllWorkingInfos: the Stores::Fill overload for this answer takes it in, and the
  // caller gets no value.
  return Requests::Ask<Msg::AllEquipmentA>(*this, Requests::Make<Msg::AllEquipmentR>(),
                                           Requests::NoneAfter([](const Msg::AllEquipmentA& a) { Stores::Fill(a); }));
}

RequestRoutine<Msg::EquipmentLvUpA> MainClient::IEquipmentLvUp(std::int64_t id) {
  return Requests::Ask<Msg::EquipmentLvUpA>(
      *this, Requests::Make<Msg::EquipmentLvUpR>([id](Msg::EquipmentLvUpR& r) { r.set_id(id); }),
      Requests::AnswerItself());
}

RequestRoutine<bool> MainClient::IEquipmentUse(std::int32_t type, std::int64_t id) {
  // `type` is sent as `index`. Only `ok` comes back, and nothing here changes the equipment held
  // locally, so acting on a true result is left to the caller.
  return Requests::Ask<Msg::EquipmentUseA>(*this, Requests::Make<Msg::EquipmentUseR>([type, id](Msg::EquipmentUseR& r) {
    r.set_index(type);
    r.set_id(id);
  }),
                                           Requests::Flag(&Msg::EquipmentUseA::ok));
}

RequestRoutine<Msg::DecompositionEquipmentA> MainClient::IDecompositionEquipment(std::vector<std::int64_t> ids) {
  return Requests::Ask<Msg::DecompositionEquipmentA>(
      *this, Requests::Make<Msg::DecompositionEquipmentR>([ids = std::move(ids)](Msg::DecompositionEquipmentR& r) {
        // Adds one entry for each element, in the caller's order and with duplicates: {5, 5, 8}
        // sends three ids, and an empty vector sends a request without ids.
        for (const std::int64_t id : ids) r.add_ids(id);
      }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::CompositionEquipmentA> MainClient::ICompositionEquipment(std::string ids) {
  return Requests::Ask<Msg::CompositionEquipmentA>(
      *this, Requests::Make<Msg::CompositionEquipmentR>([ids = std::move(ids)](Msg::CompositionEquipmentR& r) {
        // Unlike IDecompositionEquipment, the ids arrive as one ready-made string and go out
        // unchanged, so the caller must already have joined them in the form the server reads.
        r.set_ids(ids);
      }),
      Requests::AnswerItself());
}

}  // namespace XGame
