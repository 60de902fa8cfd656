// The request routines of the account, the player and progress, the roster and the battle.

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/requests/Stores.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/messages/MsgContract.h"

namespace XGame {
namespace {

// The battle gold of the battle data model; 0 without one.
std::int32_t BattleGold() {
  const auto* battle = MainContainer::Instance().Resolve<BattleDataModel>();
  return battle ? battle->gold() : 0;
}

template <class List, class Items>
void AddAll(List* list, const Items& items) {
  for (const auto& item : items) *list->Add() = item;
}

}  // namespace

// --- Account, player and progress

RequestRoutine<bool> MainClient::IBind(std::string id, bool needBind) {
  return Requests::Ask<Msg::BindA>(*this, Requests::Make<Msg::BindR>([id = std::move(id), needBind](Msg::BindR& r) {
    r.set_id(id);
    r.set_needbind(needBind);
  }),
                                   Requests::Flag(&Msg::BindA::needrelogin));
}
RequestRoutine<bool> MainClient::IBindFb(std::string id) {
  return Requests::Ask<Msg::BindFbA>(
      *this, Requests::Make<Msg::BindFbR>([id = std::move(id)](Msg::BindFbR& r) { r.set_mail(id); }),
      Requests::Flag(&Msg::BindFbA::ok));
}

RequestRoutine<NoValue> MainClient::IGetPlayerInfo() {
  return Requests::Ask<Msg::PlayerInfoA>(*this, Requests::Make<Msg::PlayerInfoR>(),
                                         Requests::NoneAfter(&Requests::TakePlayerInfo));
}

void Requests::TakePlayerInfo(const Msg::PlayerInfoA& answer) {
  if (!answer.has_info()) {
    engine::Log::Warning("玩家信息没有玩家记录，保留当前资料");
    return;
  }
  GameData::MyInfo() = ExPlayer(answer.info());
  Requests::User().Parse(answer.info());
  GameData::LastPlayerId(std::to_string(answer.info().id()));
}

RequestRoutine<NoValue> MainClient::IGetStatisticalInfo() {
  return Requests::Ask<Msg::StatisticalInfoA>(*this, Requests::Make<Msg::StatisticalInfoR>(), Requests::None());
}

RequestRoutine<bool> MainClient::IPlayLvUpAnim() {
  return Requests::Ask<Msg::PlayLvUpAnimationA>(*this, Requests::Make<Msg::PlayLvUpAnimationR>(),
                                                Requests::Flag(&Msg::PlayLvUpAnimationA::ok));
}

RequestRoutine<NoValue> MainClient::IFininshGuide(std::int32_t index) {
  return Requests::Ask<Msg::FinishGuideA>(*this, Requests::Make<Msg::FinishGuideR>([index](Msg::FinishGuideR& r) {
    Requests::User().guideIndex = index;
    StatisticalHelper::Guide();
    r.set_guideindex(index);
  }),
                                          Requests::None());
}

RequestRoutine<NoValue> MainClient::IUnlockSys(std::int32_t id) {
  return Requests::Ask<Msg::UnlockFightA>(*this, Requests::Make<Msg::UnlockFightR>([id](Msg::UnlockFightR& r) {
    Requests::User().hasUnlockSys.push_back(id);
    StatisticalHelper::UnlockSystem(static_cast<StatisticalHelper::ESystemType>(id), 0);
    r.set_fightid(id);
  }),
                                          Requests::None());
}

RequestRoutine<Msg::ReceiveChapterRewardA::Rlt> MainClient::IReceiveChapterReward() {
  return Requests::Ask<Msg::ReceiveChapterRewardA>(
      *this, Requests::Make<Msg::ReceiveChapterRewardR>([](Msg::ReceiveChapterRewardR& r) {
        r.set_chapterindex(Requests::User().curLevelIndex);
      }),
      Requests::Code<Msg::ReceiveChapterRewardA>());
}

// --- Captains

RequestRoutine<NoValue> MainClient::IAllLeader() {
  return Requests::Ask<Msg::AllLeadersA>(*this, Requests::Make<Msg::AllLeadersR>(),
                                         Requests::NoneAfter([](const Msg::AllLeadersA& answer) {
                                           engine::Log::Info("aaa=========" + std::to_string(answer.leaders_size()));
                                           // The records the store can take, at most its row limit.
                                           const int logged = std::min<int>(answer.leaders_size(), engine::RowLimit::kListRows);
                                           for (int i = 0; i < logged; ++i)
                                             engine::Log::Warning("leader " + Msg::MsgToJson(answer.leaders(i)));
                                           Stores::Fill(answer);
                                         }));
}

RequestRoutine<Msg::UpgradeLeaderA> MainClient::ICaptainLvUp(std::int32_t id) {
  return Requests::Ask<Msg::UpgradeLeaderA>(
      *this, Requests::Make<Msg::UpgradeLeaderR>([id](Msg::UpgradeLeaderR& r) { r.set_leadercfgid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::ChangeLeaderA> MainClient::ICaptainEquip(std::int32_t id) {
  return Requests::Ask<Msg::ChangeLeaderA>(
      *this, Requests::Make<Msg::ChangeLeaderR>([id](Msg::ChangeLeaderR& r) { r.set_cfgid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::BuyCaptianA> MainClient::IBuyCaptain(std::int32_t id) {
  return Requests::Ask<Msg::BuyCaptianA>(
      *this, Requests::Make<Msg::BuyCaptianR>([id](Msg::BuyCaptianR& r) { r.set_captainid(id); }),
      Requests::AnswerItself(), Requests::Start::NextFrame);
}

RequestRoutine<bool> MainClient::IWatchLeaderAd(std::int32_t id) {
  return Requests::Ask<Msg::WatchLeaderAdA>(
      *this, Requests::Make<Msg::WatchLeaderAdR>([id](Msg::WatchLeaderAdR& r) { r.set_leaderid(id); }),
      Requests::Flag(&Msg::WatchLeaderAdA::ok));
}

// --- Chicks and talents

RequestRoutine<NoValue> MainClient::IAllMembers() {
  return Requests::Ask<Msg::AllMembersA>(*this, Requests::Make<Msg::AllMembersR>(),
                                         Requests::NoneAfter([](const Msg::AllMembersA& answer) {
                                           Stores::Fill(answer);
                                           Stores::JoinDefaultMembers(answer, Requests::User().chickenIds);
                                         }));
}

RequestRoutine<Msg::UpgradeMemberA> MainClient::IChickenLvup(std::int32_t id) {
  return Requests::Ask<Msg::UpgradeMemberA>(
      *this, Requests::Make<Msg::UpgradeMemberR>([id](Msg::UpgradeMemberR& r) { r.set_cfgid(id); }),
      Requests::AnswerItself());
}

RequestRoutine<NoValue> MainClient::IAllTalent() {
  return Requests::Ask<Msg::AllTalentA>(*this, Requests::Make<Msg::AllTalentR>(),
                                        Requests::NoneAfter([](const Msg::AllTalentA& a) { Stores::Fill(a); }));
}

RequestRoutine<Msg::UpgradeTalentA> MainClient::IUpgradeTalent() {
  return Requests::Ask<Msg::UpgradeTalentA>(*this, Requests::Make<Msg::UpgradeTalentR>(), Requests::AnswerItself());
}

RequestRoutine<Msg::TalentLvUpA> MainClient::ITalentLvUp(bool ad) {
  return Requests::Ask<Msg::TalentLvUpA>(
      *this, Requests::Make<Msg::TalentLvUpR>([ad](Msg::TalentLvUpR& r) { r.set_ad(ad); }), Requests::AnswerItself());
}

// --- Skins

RequestRoutine<NoValue> MainClient::IAllSkin() {
  return Requests::Ask<Msg::AllSkinA>(*this, Requests::Make<Msg::AllSkinR>(),
                                      Requests::NoneAfter([](const Msg::AllSkinA& a) { Stores::Fill(a); }));
}

RequestRoutine<bool> MainClient::IUseSkin(std::int32_t id, std::int32_t chickId) {
  return Requests::Ask<Msg::UseSkinA>(*this, Requests::Make<Msg::UseSkinR>([id, chickId](Msg::UseSkinR& r) {
    r.set_skinid(id);
    r.set_chickcfgid(chickId);
  }),
                                      Requests::Flag(&Msg::UseSkinA::ok));
}

RequestRoutine<bool> MainClient::IUnlockSkin(std::int32_t id) {
  return Requests::Ask<Msg::UnlockSkinA>(
      *this, Requests::Make<Msg::UnlockSkinR>([id](Msg::UnlockSkinR& r) { r.set_skinid(id); }),
      Requests::Flag(&Msg::UnlockSkinA::ok));
}

// --- Battle (IFight with the framework)

RequestRoutine<Msg::FinishFightA> MainClient::IFinishFight(bool win, std::int32_t chapterIndex, std::int32_t chapterLv,
                                                           std::string chickens, std::int32_t activeId,
                                                           std::vector<Msg::Equipment> equipments,
                                                           std::vector<Msg::MemberSkin> skins,
                                                           std::map<std::int32_t, std::int32_t> equipmentTokens) {
  return Requests::Ask<Msg::FinishFightA>(
      *this,
      Requests::Make<Msg::FinishFightR>([=, chickens = std::move(chickens), equipments = std::move(equipments),
                                         skins = std::move(skins),
                                         tokens = std::move(equipmentTokens)](Msg::FinishFightR& r) {
        r.set_iswin(win);
        r.set_chapterindex(chapterIndex);
        r.set_chapterlevel(chapterLv);
        r.set_fightchicks(chickens);
        r.set_rewardgold(BattleGold());
        r.set_activeid(activeId);
        AddAll(r.mutable_rewardequipments(), equipments);
        AddAll(r.mutable_rewardskins(), skins);
        const auto token = [&tokens](std::int32_t kind) {
          const auto it = tokens.find(kind);
          return it == tokens.end() ? 0 : it->second;
        };
        r.set_rewardequipmenttoken1(token(1));
        r.set_rewardequipmenttoken2(token(2));
        r.set_rewardequipmenttoken3(token(3));
        r.set_rewardequipmenttoken4(token(4));
      }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::LuckyDrawInBattleA> MainClient::ILuckyDrawInBattle(std::int32_t type, std::int32_t num, bool ad,
                                                                       bool receiveByAd) {
  return Requests::Ask<Msg::LuckyDrawInBattleA>(
      *this, Requests::Make<Msg::LuckyDrawInBattleR>([type, num, ad, receiveByAd](Msg::LuckyDrawInBattleR& r) {
        r.set_rewardtype(type);
        r.set_rewardnum(num);
        r.set_watchad(ad);
        r.set_watchadwhenreceive(receiveByAd);
      }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::RebornA> MainClient::IRebirth(std::int32_t type) {
  return Requests::Ask<Msg::RebornA>(*this, Requests::Make<Msg::RebornR>([type](Msg::RebornR& r) { r.set_type(type); }),
                                     Requests::AnswerItself());
}

RequestRoutine<Msg::WatchAdAfterFightA> MainClient::IWatchBattleOverAd(std::int32_t lv,
                                                                       std::vector<Msg::Member> chickens,
                                                                       Msg::FinishFightA fa) {
  return Requests::Ask<Msg::WatchAdAfterFightA>(
      *this,
      Requests::Make<Msg::WatchAdAfterFightR>(
          [lv, chickens = std::move(chickens), fa = std::move(fa)](Msg::WatchAdAfterFightR& r) {
            r.set_rewardgold(BattleGold());
            r.set_chapterindex(GameData::Chapter());
            r.set_chapterlevel(lv);
            AddAll(r.mutable_rewardchicks(), chickens);
            AddAll(r.mutable_rewardequipments(), fa.rewardequipments());
            AddAll(r.mutable_rewardskins(), fa.rewardskins());
            r.set_rewardequipmenttoken1(fa.rewardequipmenttoken1());
            r.set_rewardequipmenttoken2(fa.rewardequipmenttoken2());
            r.set_rewardequipmenttoken3(fa.rewardequipmenttoken3());
            r.set_rewardequipmenttoken4(fa.rewardequipmenttoken4());
          }),
      Requests::AnswerItself());
}

RequestRoutine<Msg::SkipAdInBattleA> MainClient::ISkipAdInBattle(std::int32_t type) {
  return Requests::Ask<Msg::SkipAdInBattleA>(
      *this, Requests::Make<Msg::SkipAdInBattleR>([type](Msg::SkipAdInBattleR& r) { r.set_type(type); }),
      Requests::AnswerItself(), Requests::Start::NextFrame);
}

}  // namespace XGame
