#pragma once
// Protected records: the shooter's own copies of the roster and progress records the main
// server sends, every number held in a protected value (ExValues.h). Each converts
// implicitly from its server record and back; the server fields a record does not list are
// dropped on the way in and keep their defaults on the way out (Msg::Leader's
// euquipmentIds, Msg::Member's EnhanceNeedPice, Msg::Player's fields 34 to 57).
// ExActiveInfo and ExWorkingInfo convert the same way from and to the plain records of
// ProgressRecords.h, their moments copied as they are.

#include <optional>

#include "shooter/core/data/ExValues.h"
#include "shooter/core/data/ProgressRecords.h"
#include "shooter/messages/MsgTypes.h"

namespace XGame {

struct ExPlayer {
  ExLong ID;
  ExString Name;
  ExLong Gem;
  ExLong Gold;
  ExInt Power;
  ExLong Energy;
  ExLong Exp;
  ExInt Lv;
  ExLong RestorePowerStartTime;
  ExLong OnHookStartTime;
  ExInt ChapterIndex;
  ExInt ChapterLevel;
  ExInt NewSignIndex;
  ExLong NewSignRefreshTime;
  ExInt CurLeader;
  ExInt ReceivedAchProcess;
  ExInt HomeGiftProcess;
  ExLong NextHomeGiftTime;
  ExInt OrdinaryChickBoxKey;
  ExInt SeniorChickBoxKey;
  ExInt OrdinaryResBoxKey;
  ExInt SeniorResBoxKey;
  ExInt WatchPowerAdTimes;
  ExLong NextWatchPowerAdTime;
  ExString OnSaleGolds;
  ExLong NextFreeChickBoxTime;
  ExLong NextFreeResBoxTime;
  ExInt OnHookGoldPerMin;
  ExInt LvUpNum;
  ExInt FinishedGuideStep;
  ExInt FightCnt;
  ExString UnlockedFight;
  ExBool HasChapterReward;

  ExPlayer() = default;
  ExPlayer(const Msg::Player& record);  // NOLINT: converts implicitly
  operator Msg::Player() const;         // NOLINT
};

struct ExLeader {
  ExLong Id;
  ExInt CfgId;
  ExInt Lv;
  ExBool Owned;
  ExInt AdTimes;

  ExLeader() = default;
  ExLeader(const Msg::Leader& record);  // NOLINT
  operator Msg::Leader() const;         // NOLINT
};

struct ExMember {
  ExLong Id;
  ExInt CfgId;
  ExInt Lv;
  ExBool Owned;
  ExInt Quality;
  ExLong Exp;
  ExInt PiceCnt;
  ExInt SkinId;

  ExMember() = default;
  ExMember(const Msg::Member& record);  // NOLINT
  operator Msg::Member() const;         // NOLINT
};

struct ExEquipment {
  ExLong Id;
  ExInt CfgId;
  ExInt Lv;
  ExInt Quality;
  ExBool IsAdPromotion;

  ExEquipment() = default;
  ExEquipment(const Msg::Equipment& record);  // NOLINT
  operator Msg::Equipment() const;            // NOLINT
};

struct ExSkin {
  ExInt CfgId;
  ExInt Token;
  ExBool Owned;

  ExSkin() = default;
  ExSkin(const Msg::MemberSkin& record);  // NOLINT
  operator Msg::MemberSkin() const;       // NOLINT
};

struct ExTalent {
  ExInt CfgId;
  ExInt Lv;

  ExTalent() = default;
  ExTalent(const Msg::Talent& record);  // NOLINT
  operator Msg::Talent() const;         // NOLINT
};

struct ExActiveInfo {
  ExInt Id;
  ExInt LeftTimes;
  ExInt CanBuyTimes;
  std::optional<Moment> RefreshTime;
  ExBool IsUnLocked;
  ExInt Lv;

  ExActiveInfo() = default;
  ExActiveInfo(const MyActiveInfo& record);  // NOLINT
  operator MyActiveInfo() const;             // NOLINT
};

struct ExWorkingInfo {
  ExInt Id;
  ExInt LeftTimes;
  std::optional<Moment> EndTime;
  ExInt State;
  ExBool IsUnLocked;

  ExWorkingInfo() = default;
  ExWorkingInfo(const MyWorkingInfo& record);  // NOLINT
  operator MyWorkingInfo() const;              // NOLINT
};

}  // namespace XGame
