/*
 * Turns server and plain records into protected ones and back. For six server records, one field
 * list per record drives both directions, so the two cannot drift apart; the two progress records
 * are copied by hand. Nothing is shared between conversions: each builds a fresh record from the
 * one it is given.
 */
#include "shooter/core/data/ExRecords.h"

#include "shooter/messages/msg.pb.h"

namespace XGame {

// Each record's fields with the accessor of its server field.
#define XGAME_PLAYER_FIELDS(X) \
  X(ID, id) \
  X(Name, name) \
  X(Gem, gem) \
  X(Gold, gold) \
  X(Power, power) \
  X(Energy, energy) \
  X(Exp, exp) \
  X(Lv, lv) \
  X(RestorePowerStartTime, restorepowerstarttime) \
  X(OnHookStartTime, onhookstarttime) \
  X(ChapterIndex, chapterindex) \
  X(ChapterLevel, chapterlevel) \
  X(NewSignIndex, newsignindex) \
  X(NewSignRefreshTime, newsignrefreshtime) \
  X(CurLeader, curleader) \
  X(ReceivedAchProcess, receivedachprocess) \
  X(HomeGiftProcess, homegiftprocess) \
  X(NextHomeGiftTime, nexthomegifttime) \
  X(OrdinaryChickBoxKey, ordinarychickboxkey) \
  X(SeniorChickBoxKey, seniorchickboxkey) \
  X(OrdinaryResBoxKey, ordinaryresboxkey) \
  X(SeniorResBoxKey, seniorresboxkey) \
  X(WatchPowerAdTimes, watchpoweradtimes) \
  X(NextWatchPowerAdTime, nextwatchpoweradtime) \
  X(OnSaleGolds, onsalegolds) \
  X(NextFreeChickBoxTime, nextfreechickboxtime) \
  X(NextFreeResBoxTime, nextfreeresboxtime) \
  X(OnHookGoldPerMin, onhookgoldpermin) \
  X(LvUpNum, lvupnum) \
  X(FinishedGuideStep, finishedguidestep) \
  X(FightCnt, fightcnt) \
  X(UnlockedFight, unlockedfight) \
  X(HasChapterReward, haschapterreward)
// A member of the struct that is missing from its list still compiles, but it keeps its default on
// the way in and is lost on the way out.
#define XGAME_LEADER_FIELDS(X) \
  X(Id, id) \
  X(CfgId, cfgid) \
  X(Lv, lv) \
  X(Owned, owned) \
  X(AdTimes, adtimes)
#define XGAME_MEMBER_FIELDS(X) \
  X(Id, id) \
  X(CfgId, cfgid) \
  X(Lv, lv) \
  X(Owned, owned) \
  X(Quality, quality) \
  X(Exp, exp) \
  X(PiceCnt, picecnt) \
  X(SkinId, skinid)
#define XGAME_EQUIPMENT_FIELDS(X) \
  X(Id, id) \
  X(CfgId, cfgid) \
  X(Lv, lv) \
  X(Quality, quality) \
  X(IsAdPromotion, isadpromotion)
// The accessor is listed apart from the field because the names can differ by more than case:
// Owned pairs with own.
#define XGAME_SKIN_FIELDS(X) \
  X(CfgId, cfgid) \
  X(Token, token) \
  X(Owned, own)
#define XGAME_TALENT_FIELDS(X) \
  X(CfgId, cfgid) \
  X(Lv, lv)

// Relies on the constructor's parameter being called record.
#define XGAME_FROM_SERVER(field, accessor) field = record.accessor();
// Pastes the accessor into the setter's name: X(Lv, lv) becomes out.set_lv(Lv.Value());
#define XGAME_TO_SERVER(field, accessor) out.set_##accessor(field.Value());

// FIELDS is a list macro passed by name and applied to each of the two step macros in turn. The
// constructor assigns in its body, so its fields are default-constructed first.
#define XGAME_CONVERSIONS(Record, Server, FIELDS)        \
  Record::Record(const Server& record) { FIELDS(XGAME_FROM_SERVER) } \
  Record::operator Server() const {                     \
    Server out;                                         \
    FIELDS(XGAME_TO_SERVER)                             \
    return out;                                         \
  }

// A new server record needs its list above, a line here and both conversions declared in its
// struct.
XGAME_CONVERSIONS(ExPlayer, Msg::Player, XGAME_PLAYER_FIELDS)
XGAME_CONVERSIONS(ExLeader, Msg::Leader, XGAME_LEADER_FIELDS)
XGAME_CONVERSIONS(ExMember, Msg::Member, XGAME_MEMBER_FIELDS)
XGAME_CONVERSIONS(ExEquipment, Msg::Equipment, XGAME_EQUIPMENT_FIELDS)
XGAME_CONVERSIONS(ExSkin, Msg::MemberSkin, XGAME_SKIN_FIELDS)
XGAME_CONVERSIONS(ExTalent, Msg::Talent, XGAME_TALENT_FIELDS)

ExActiveInfo::ExActiveInfo(const MyActiveInfo& record)
    : Id(record.Id),
      LeftTimes(record.LeftTimes),
      CanBuyTimes(record.CanBuyTimes),
      RefreshTime(record.RefreshTime),
      IsUnLocked(record.IsUnLocked),
      Lv(record.Lv) {}

// Must name the same six fields as the constructor above; one left out would return with its
// default.
ExActiveInfo::operator MyActiveInfo() const {
  MyActiveInfo out;
  out.Id = Id;
  out.LeftTimes = LeftTimes;
  out.CanBuyTimes = CanBuyTimes;
  // An optional moment, held unprotected: an unset one stays unset.
  out.RefreshTime = RefreshTime;
  out.IsUnLocked = IsUnLocked;
  out.Lv = Lv;
  return out;
}

// The initialisers follow the declaration order of the struct, which is the order they run in.
ExWorkingInfo::ExWorkingInfo(const MyWorkingInfo& record)
    : Id(record.Id),
      LeftTimes(record.LeftTimes),
      EndTime(record.EndTime),
      State(record.State),
      IsUnLocked(record.IsUnLocked) {}

ExWorkingInfo::operator MyWorkingInfo() const {
  MyWorkingInfo out;
  out.Id = Id;
  out.LeftTimes = LeftTimes;
  out.EndTime = EndTime;
  out.State = State;
  out.IsUnLocked = IsUnLocked;
  return out;
}

}  // namespace XGame
