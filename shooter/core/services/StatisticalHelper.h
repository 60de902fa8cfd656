#pragma once
// The shooter's one place for usage statistics: local counters kept in plain preferences
// ("sta_" keys), the texts that name ad positions, rewards, shop items, activities and game
// systems in reports, and the event hooks that screens and battle code report to.
//
// The hooks take their parameters and report nowhere: no statistics leave the module. The
// counters are real and read and advanced by the battle and its screens. Four of them are
// cached (StaMaxChapterLv, StaMaxChapter, StaMaxActiveLv, StaActiveLv): a read loads the
// cache from the preference when it is -1; a write sets the cache and stores the value, but
// writing -1 only forgets the cache, so the next read loads the stored value again. The other
// counters read and write the preference at every access. Every write goes through the
// shooter's preference layer (ShooterPrefs.h). A static class. Main thread only.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/repeated_ptr_field.h>

#include "shooter/messages/MsgTypes.h"

namespace XGame {

// One reported reward or cost.
struct StaReward {
  int type = 0;  // a Msg::GameResType value
  int num = 0;
  int id = 0;  // the member or item the amount belongs to
  std::vector<std::string> strList;
};

class StatisticalHelper {
 public:
  // Ad positions.
  enum class EAdType : int {
    None = 0,
    Rebirth = 1,
    BattleOver = 2,
    OnHook = 3,
    AddEnergy = 4,
    Gift = 5,
    BattleLucyDraw = 6,
    ChickenPack = 7,
    RefreshChicken = 8,
    RefreshBuff = 9,
    ReceiveAllBuff = 10,
    FreeChicken1 = 11,
    FreeChicken2 = 12,
    ReceiveLucyDrawReward = 13,
    EventWrong = 14,
    EventRight = 15,
    WorkGetMore = 16,
    AddLife = 17,
    SpecialSkill = 18,
    BlackBox = 19,
    AdPromotion = 20,
    BattleEnd = 21,
    GetCaptain = 22,
    TalentLvUp = 23,
    ExtraChicken = 24,
    DoubleLvReward = 25,
    GoldPack = 26,
    EquipmentPack = 27,
    EquipmentAdPromtion = 28,
  };
  enum class EActivetyId : int { None = 0, NewSign = 1, LvReward = 2, LvUp = 3 };
  enum class EShopItemId : int { None = 0, Gold1 = 1, Gold2 = 2, Gold3 = 3, ResPack = 4, ChickenPack = 5 };
  enum class ESceneType : int { None = 0, StartLogin = 1, LoginResult = 2, BattleGuide = 3, Main = 4 };
  enum class ESystemType : int {
    None = 0,
    ChooseRole = 1,
    Talent = 2,
    Shop = 3,
    Working = 4,
    LvReward = 5,
    Sign = 6,
    Active = 7,
    Quest = 8,
    Yoke = 9,
    QualityUpReward = 10,
    QualityUpReward2 = 11,
    QualityUpReward3 = 12,
    AdPromotion = 13,
    BindAccountReward = 14,
    HardMode = 15,
    BattlePass = 16,
    ActiveQuest = 17,
  };

  // --- Counters
  // Highest level reached in the highest chapter, and that chapter.
  static int StaMaxChapterLv();
  static void StaMaxChapterLv(int value);
  static int StaMaxChapter();
  static void StaMaxChapter(int value);
  static int StaMaxActiveLv();
  static void StaMaxActiveLv(int value);
  static int StaActiveLv();
  static void StaActiveLv(int value);
  static int RebirthTimes();
  static void RebirthTimes(int value);
  static int ExChickenTimes();
  static void ExChickenTimes(int value);
  static int DoubleChickenTimes();
  static void DoubleChickenTimes(int value);
  static int BuffAdTimes();
  static void BuffAdTimes(int value);
  static int BuffRefreshTimes();
  static void BuffRefreshTimes(int value);
  static int ChickenRefreshTimes();
  static void ChickenRefreshTimes(int value);
  static int BlackBoxAdTimes();
  static void BlackBoxAdTimes(int value);
  static int WheelAdTimes();
  static void WheelAdTimes(int value);
  static int AddLifeAdTimes();
  static void AddLifeAdTimes(int value);
  static int GetGemNum();
  static void GetGemNum(int value);
  static int GetBreadNum();
  static void GetBreadNum(int value);
  static int BeHitTimes();
  static void BeHitTimes(int value);
  // Stored as decimal text.
  static std::int64_t BeHitDamage();
  static void BeHitDamage(std::int64_t value);
  // The rounds of the special-skill events, decimal texts joined by ",".
  static std::string SpecialSkill1Times();
  static void SpecialSkill1Times(std::string_view value);
  static std::string SpecialSkill2Times();
  static void SpecialSkill2Times(std::string_view value);
  static void AddSpecialSkill1Times(int round);
  static void AddSpecialSkill2Times(int round);
  // Every plain counter to 0 and both round lists to empty text; the cached four are left.
  static void ClearGameStaInfo();
  // Marks the first start ("sta_first_active" = 1) unless it is marked.
  static void DvFirstActive();
  // Counts one more job reward in MsgStaInfo.
  static void ReceiveWorkReward(int id, const google::protobuf::RepeatedPtrField<Msg::WorkingReward>& rewards,
                                bool isSpecial, bool isAd);

  // --- Values kept for reports
  static std::int64_t& RegistTime();
  static Msg::StatisticalInfoA& MsgStaInfo();
  static int& TotalBuyBpTimes();
  static int& TotalBuyVipTimes();
  // Once true they stay true.
  static bool HasBuyFirstPack();
  static void HasBuyFirstPack(bool value);
  static bool HasBuyPromotionPack();
  static void HasBuyPromotionPack(bool value);
  static int& FightTimes();
  static bool& IsContinue();
  static std::int64_t& BeginTime();
  // Four decimal counters, one per equipment token kind 1 to 4.
  static std::vector<std::string>& EquipmentTokens();
  // Decimal counters indexed by member id - 1.
  static std::vector<std::string>& Skins();
  static std::vector<std::string>& Pices();
  static std::vector<std::string>& Equipments();
  static bool& EndWatchAd();
  static bool& IsShowAd();
  static std::vector<ESceneType>& HasChangeScene();

  // --- Report texts
  static std::string GetAdPos(int type, int workId);
  static std::string GetAdPosType(int type);
  static int GetIntAdId(bool isInterstitial);
  static std::string GetActivityNameById(int id);
  static std::string GetShopIteTypeById(int id);
  static std::string GetShopItemNameById(int id);
  // `type` is a Msg::GameResType value.
  static std::string GetRewardNameByType(int type, int chickenId);
  // `type` is an ESystemType value.
  static std::string GetSysNameByType(int type, int workId);

  // --- Event hooks: they report nowhere.
  // Session and app
  static void SetDeviceId() {}
  static void Login() {}
  static void Logout() {}
  static void Pre() {}
  static void InitInfo() {}
  static void ChangeScene(ESceneType, bool) {}
  static void OpenNotice(std::string_view, bool) {}
  static void SendUserSet(std::string_view, std::string_view) {}
  static void SendUserSet(const std::map<std::string, std::string>&) {}
  static void Guide() {}
  static void BattleGuide(int, std::string_view) {}
  // Ads; `type` of AdShowEnd is the ad's outcome.
  static void AdBtnShow(EAdType, int) {}
  static void AdBtnClick(EAdType, int) {}
  static void AdShow(EAdType, std::string_view, int) {}
  static void AdShowEnd(EAdType, int, int) {}
  static void AdRequest() {}
  static void AdRequest2() {}
  static void AdResponse(std::string_view) {}
  static void AdResponse2(std::string_view) {}
  static void AdShow2(EAdType) {}
  static void AdShowEnd2(EAdType) {}
  // Battle
  static void Fight(bool) {}
  static void FightB(bool, int) {}
  static void BattleEnd(std::string_view, int) {}
  static void BattleEndB(std::string_view, float, const std::vector<std::string>&, const std::vector<std::string>&, int) {}
  static void Rebirth(int) {}
  static void SelcetBuff(int, const std::vector<int>&, int) {}
  static void SelcetChicken(int, const std::vector<int>&, int) {}
  static void GamePlayLvUp(int) {}
  static void LvUp() {}
  // An amount or total as the reports take it (a 32-bit int): at the nearer end when it does
  // not fit.
  static int Amount(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  // Roster, progression and economy; `curNum` is -1 when the caller does not know it.
  static void GetToken(Msg::GameResType, std::string_view, int, int, int) {}
  static void CostToken(Msg::GameResType, std::string_view, int, int, int) {}
  static void ResChange(int, std::string_view, const std::vector<StaReward>&) {}
  static void ResChange(int, std::string_view, int, int, int, int) {}
  static void ResChange(int, std::string_view, int, int, int) {}
  static void ResChange(int, std::string_view, const std::vector<StaReward>&, const std::vector<StaReward>&) {}
  static void CommonDevConsume(int, int, int, int, const std::vector<StaReward>&) {}
  static void GetCaptain(int, std::string_view, int) {}
  static void GetChicken(int, std::string_view, int) {}
  static void GetEquipment(std::int64_t, std::string_view) {}
  static void GetChickenSkin(int, std::string_view) {}
  static void CaptainUnLock(int, Msg::GameResType, int) {}
  static void CaptainLvUp(int) {}
  static void ChickUnLock(int, int, int) {}
  static void ChickLvUp(int, int, int, int) {}
  static void ChickenLvUp(int, int) {}
  static void ChickenQulityUp(int) {}
  static void EquipmentQulityUp(int) {}
  static void SkinUnLock(int, int, int, int) {}
  static void TalentLvUp(int) {}
  static void TalentLvUp2() {}
  static void EquipmentLvUp(int, int, int, int, int, int) {}
  static void EquipmentLvUp(std::int64_t, int) {}
  static void EquipmentQualityUp(int, int, int, const std::vector<StaReward>&) {}
  static void EquipDecomposition(const std::vector<std::string>&, const std::vector<std::string>&,
                                 const std::vector<std::string>&, int, const std::vector<std::string>&) {}
  static void GetActivityReward(EActivetyId, int, int, int) {}
  static void ReceiveBpReward() {}
  static void UpdateTask(const std::vector<std::string>&) {}
  static void ReceiveTask(int) {}
  static void IapShowEvent(int, int, int) {}
  static void IapBEvent(std::string_view, std::string_view, float, std::string_view, float) {}
  static void BuyIapEvent(float) {}
  static void BuyShopItem(int, int, Msg::GameResType, int, int = 0) {}
  static void JoinSystem(ESystemType, bool, int) {}
  static void UnlockSystem(ESystemType, int) {}

  // Back to the state of a new process (caches unread, records empty). Tests only.
  static void ResetForTesting();
};

}  // namespace XGame
