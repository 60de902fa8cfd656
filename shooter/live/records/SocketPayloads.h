#pragma once
// The payload records of the live-room socket: Req* for requests, Resp* for answers, Notify*
// for notices. The path each travels with:
//
//   "lobby.signin"        ReqLobbySignin      RespLobbySignin
//   "signin"              ReqGameSignin       XServerData::Resp
//   "pkgame.watchjoin"    ReqGameSignin       RespWatchJoin
//   "pkgame.ready"        none ("{}")         RespGameReady
//   "pkgame.start"        ReqGameStart        XServerData::Resp
//   "pkgame.back"         none                RespGameBack
//   "quit"                ReqQuit             XServerData::Resp
//   "pkgame.changerule"   ReqChangeRule       XServerData::Resp
//   "pkgame.playersInfo"  ReqPlayersInfo      RespPlayersInfo
//   "notice"              ReqNotice           RespNotice
//   "ping"                ReqPing             RespPing
//   "pkgame.check", "pkgame.watchquit"   ReqPath   XServerData::Resp
//   "q"                   ReqQuery            RespQuery
//   "kaca"                ReqGameKaca         RespGameKaca
//   "pkgame.castbarrage"  ReqCastBarrage      XServerData::Resp
//   "pkgame.useFreeItem"  ReqUseFreeItems     RespUseFreeItems
//   "pkgame.useitems"     ReqUseItems         RespUseItems
//   "f"                   ReqFrameSync        XServerData::Resp
//
// Notices: "pkgame.result" XServerData::Result; "pkgame.changerule" NotifyChangeRule;
// "pkgame.destroydesk", "pkgame.watchquit" XServerData::Notify; "pkgame.startgame" NotifyStart;
// "pkgame.offline", "pkgame.online" NotifyPlayer; "pkgame.gethelp" NotifyGetHelp; "board"
// NotifyBoard; "tips" NotifyTip; "barrage" NotifyBarrage; "cast.user.update" NotifyUserUpdate;
// "f" NotifyFrameSync.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shooter/config/ConfigTypes.h"
#include "shooter/live/records/Data.h"
#include "shooter/live/records/FrameRecords.h"
#include "shooter/live/records/SharedRecords.h"

namespace XGame {

// The captain of a rule change.
struct ChangeRuleState {
  std::int32_t leader = 0;
  XGAME_VALUE_RECORD(ChangeRuleState, leader)
};

struct ReqLobbySignin : XServerData::Req {
  struct Verinfo {
    std::int32_t gameMode = 1;
    std::string os;
    std::string resv;  // "{0}:{1}" of the script and resource versions
    XGAME_VALUE_RECORD(Verinfo, gameMode, os, resv)
  };
  std::string token;
  Verinfo verinfo;
  XGAME_RECORD(ReqLobbySignin, XServerData::Req, token, verinfo)
};

struct RespLobbySignin : XServerData::Resp {
  XServerData::SigninUser user;
  std::vector<XServerData::Prop> props;
  XServerData::Info infos;
  XServerData::GameData gameData;
  XGAME_RECORD(RespLobbySignin, XServerData::Resp, user, props, infos, gameData)
};

struct ReqGameSignin : XServerData::Req {
  std::string roomid;
  std::string gamename = "pkgame";
  XGAME_RECORD(ReqGameSignin, XServerData::Req, roomid, gamename)
};

// No command sends it.
struct ReqWatchJoin : XServerData::Req {
  std::string roomid;
  XGAME_RECORD(ReqWatchJoin, XServerData::Req, roomid)
};

struct RespWatchJoin : XServerData::Resp {
  std::int32_t state = 0;
  std::vector<XServerData::Player> players;
  XServerData::State states;
  XServerData::Result result;
  XGAME_RECORD(RespWatchJoin, XServerData::Resp, state, players, states, result)
};

struct RespGameReady : XServerData::Resp {
  std::int32_t idx = 0;  // 0: no frame exists yet
  XServerData::FrameState s;
  XServerData::FrameState& State() { return s; }
  XGAME_RECORD(RespGameReady, XServerData::Resp, idx, s)
};

struct ReqGameStart : XServerData::Req {
  XServerData::StateBase states;
  XGAME_RECORD(ReqGameStart, XServerData::Req, states)
};

struct RespGameBack : XServerData::Resp {
  std::string gamename;
  std::int32_t state = 0;
  XServerData::DeskInfo deskinfo;
  XGAME_RECORD(RespGameBack, XServerData::Resp, gamename, state, deskinfo)
};

struct ReqQuit : XServerData::Req {
  std::string gamename;
  XGAME_RECORD(ReqQuit, XServerData::Req, gamename)
};

struct ReqChangeRule : XServerData::Req {
  ReqChangeRule() = default;
  explicit ReqChangeRule(std::int32_t leader) { states.leader = leader; }
  ChangeRuleState states;
  XGAME_RECORD(ReqChangeRule, XServerData::Req, states)
};

struct ReqPlayersInfo : XServerData::Req {
  std::vector<std::int32_t> players;  // user ids
  XGAME_RECORD(ReqPlayersInfo, XServerData::Req, players)
};

struct RespPlayersInfo : XServerData::Resp {
  std::vector<XServerData::PlayerInfo> infos;
  XGAME_RECORD(RespPlayersInfo, XServerData::Resp, infos)
};

struct ReqNotice : XServerData::Req {
  std::string lang;
  XGAME_RECORD(ReqNotice, XServerData::Req, lang)
};

struct RespNotice : XServerData::Resp {
  std::string content;
  XGAME_RECORD(RespNotice, XServerData::Resp, content)
};

// `t` is drawn from the world's generator when the request is made and at each Reset.
struct ReqPing : XServerData::Req {
  ReqPing();
  std::int32_t t = 0;
  ReqPing& Reset();
  XGAME_RECORD(ReqPing, XServerData::Req, t)
};

struct RespPing : XServerData::Resp {
  std::int32_t servertimestamp = 0;
  XGAME_RECORD(RespPing, XServerData::Resp, servertimestamp)
};

// Carries the path of the common commands; the path is not written.
struct ReqPath : XServerData::Req {
  std::string Path;
  XGAME_RECORD(ReqPath, XServerData::Req)
};

// 1 for each kind the streamer can take more of now.
struct ReqQuery : XServerData::Req {
  std::int32_t monsters = 0;
  std::int32_t mapitems = 0;
  std::int32_t agilitys = 0;
  std::int32_t attacks = 0;
  std::int32_t damages = 0;
  // Sets the five flags in this order.
  void Rest(std::int32_t monstersFlag, std::int32_t mapitemsFlag, std::int32_t agilitysFlag,
            std::int32_t attacksFlag, std::int32_t damagesFlag);
  XGAME_RECORD(ReqQuery, XServerData::Req, monsters, mapitems, agilitys, attacks, damages)
};

// One unit a viewer sent: sender's user id, the sync id it takes, its item.
struct QueryItem : XServerData::Data {
  std::int32_t pid = 0;
  std::int32_t id = 0;
  std::int32_t itemid = 0;

  // The `item` table row of `itemid` (the table store logs a missing row).
  std::shared_ptr<const Config::item_Record> Item() const;
  // That row's `table_id`; without a row, the error "the itemId {0} is invalid" and 0.
  std::int32_t CfgId() const;
  // The pickup template every unit uses.
  std::string Path() const { return "HP"; }

  XGAME_RECORD(QueryItem, XServerData::Data, pid, id, itemid)
};

struct RespQuery : XServerData::Resp {
  struct Ques {
    std::vector<QueryItem> monsters;
    std::vector<QueryItem> mapitems;
    std::vector<QueryItem> agilitys;
    std::vector<QueryItem> attacks;
    std::vector<QueryItem> damages;
    XGAME_VALUE_RECORD(Ques, monsters, mapitems, agilitys, attacks, damages)
  };
  Ques ques;
  std::int32_t length = 0;
  XGAME_RECORD(RespQuery, XServerData::Resp, ques, length)
};

struct ReqGameKaca : XServerData::Req {
  std::string action;
  std::vector<std::string> infos;
  void Reset(std::string newAction, std::vector<std::string> newInfos);
  XGAME_RECORD(ReqGameKaca, XServerData::Req, action, infos)
};

struct RespGameKaca : XServerData::Resp {
  XGAME_RECORD(RespGameKaca, XServerData::Resp)
};

struct ReqCastBarrage : XServerData::Req {
  struct Info {
    std::int32_t type = 0;
    std::string msg;
    XGAME_VALUE_RECORD(Info, type, msg)
  };
  Info infos;
  void Reset(std::int32_t type, std::string msg);
  XGAME_RECORD(ReqCastBarrage, XServerData::Req, infos)
};

struct ReqUseFreeItems : XServerData::Req {
  XGAME_RECORD(ReqUseFreeItems, XServerData::Req)
};

struct RespUseFreeItems : XServerData::Resp {
  std::int32_t itemid = 0;
  XGAME_RECORD(RespUseFreeItems, XServerData::Resp, itemid)
};

struct ReqUseItems : XServerData::Req {
  std::int32_t costtype = 0;
  std::int32_t itemid = 0;
  std::int32_t forceConvert = 0;
  void Reset(std::int32_t newCosttype, std::int32_t newItemid, std::int32_t newForceConvert);
  XGAME_RECORD(ReqUseItems, XServerData::Req, costtype, itemid, forceConvert)
};

struct RespUseItems : XServerData::Resp {
  std::vector<XServerData::Prop> prop_update;
  XServerData::CostInfo costInfo;
  XServerData::InfoUpdate info_update;
  XGAME_RECORD(RespUseItems, XServerData::Resp, prop_update, costInfo, info_update)
};

// The state frame the streamer sends.
struct ReqFrameSync : XServerData::Req {
  static constexpr std::int32_t FrameIndex = 50100;

  std::int32_t fidx = 0;
  XServerData::FrameState s;
  std::vector<XServerData::FrameCmd> f;

  // `fidx` becomes the engine's frame count plus FrameIndex and `s` a new state; the
  // commands stay.
  ReqFrameSync& Reset();
  XServerData::FrameState& State() { return s; }
  std::vector<XServerData::FrameCmd>& Cmds() { return f; }

  XGAME_RECORD(ReqFrameSync, XServerData::Req, fidx, s, f)
};

// The state frame viewers receive.
struct NotifyFrameSync : XServerData::Notify {
  struct FrameData {
    XServerData::FrameState s;
    std::vector<XServerData::FrameCmd> f;
    XServerData::FrameState& State() { return s; }
    std::vector<XServerData::FrameCmd>& Cmds() { return f; }
    XGAME_VALUE_RECORD(FrameData, s, f)
  };
  std::int32_t idx = 0;
  FrameData f;
  FrameData& Frame() { return f; }
  XGAME_RECORD(NotifyFrameSync, XServerData::Notify, idx, f)
};

struct NotifyChangeRule : XServerData::Notify {
  ChangeRuleState states;
  XGAME_RECORD(NotifyChangeRule, XServerData::Notify, states)
};

struct NotifyStart : XServerData::Notify {
  std::int32_t result = 0;
  std::vector<XServerData::Player> players;
  XServerData::State states;
  XGAME_RECORD(NotifyStart, XServerData::Notify, result, players, states)
};

struct NotifyPlayer : XServerData::Notify {
  std::int32_t playerid = 0;
  XGAME_RECORD(NotifyPlayer, XServerData::Notify, playerid)
};

struct NotifyGetHelp : XServerData::Notify {
  struct Info {
    std::int32_t htype = 0;
    XGAME_VALUE_RECORD(Info, htype)
  };
  std::int32_t playerid = 0;
  Info infos;
  XGAME_RECORD(NotifyGetHelp, XServerData::Notify, playerid, infos)
};

struct NotifyBoard : XServerData::Notify {
  std::int32_t type = 0;
  std::string msg;
  std::int32_t code = 0;
  XGAME_RECORD(NotifyBoard, XServerData::Notify, type, msg, code)
};

// A card announcement.
struct NotifyTip : XServerData::NotifyID {
  std::string nick;
  std::int32_t itemid = 0;
  // The toast: the text of "announcement" with `nick` cut to 9 characters (kept in `nick`)
  // and the card's coloured name.
  std::string Msg();
  XGAME_RECORD(NotifyTip, XServerData::NotifyID, nick, itemid)
};

// A bullet comment.
struct NotifyBarrage : XServerData::NotifyID {
  std::int32_t type = 0;
  std::string msg;
  std::string lang;
  XGAME_RECORD(NotifyBarrage, XServerData::NotifyID, type, msg, lang)
};

struct NotifyUserUpdate : XServerData::Notify {
  std::vector<XServerData::Prop> prop_update;
  XServerData::Reward reward;
  XServerData::InfoUpdate info_update;
  XGAME_RECORD(NotifyUserUpdate, XServerData::Notify, prop_update, reward, info_update)
};

}  // namespace XGame
