#pragma once
// The payload records of the host calls; a call's method name is its command's path. The calls
// "clearScreen", "dismissLoading", "getCode", "getGameAudioRoomInfo", "getGameConfigs" and
// "quit" send the plain XServerData::Req; calls without an answer record of their own answer
// with XServerData::SdkResp.

#include <cstdint>
#include <string>
#include <vector>

#include "shooter/live/records/Data.h"

namespace XGame {

// A wallet balance: type 0 the coins (or gold), 1 the diamonds (or room cards).
struct Balance {
  std::int32_t type = 0;
  std::int64_t value = 0;
  XGAME_VALUE_RECORD(Balance, type, value)
};

// "addMyFriend"
struct ReqAddFriend : XServerData::Req {
  std::string openId;
  XGAME_RECORD(ReqAddFriend, XServerData::Req, openId)
};

// "isMyFriend"
struct ReqIsMyFriend : XServerData::Req {
  std::string openId;
  XGAME_RECORD(ReqIsMyFriend, XServerData::Req, openId)
};

// "changeGameRoom"
struct ReqChangeGameRoom : XServerData::Req {
  std::int32_t gameType = 0;
  std::int32_t type = 0;
  std::string roomId;
  std::string openId;
  XGAME_RECORD(ReqChangeGameRoom, XServerData::Req, gameType, type, roomId, openId)
};

// "couldChangeRoomType"
struct ReqCouldMyGameRoomState : XServerData::Req {
  bool cloud = false;
  XGAME_RECORD(ReqCouldMyGameRoomState, XServerData::Req, cloud)
};

// "gameRoomState"
struct ReqGameRoomState : XServerData::Req {
  std::int32_t state = 0;
  XGAME_RECORD(ReqGameRoomState, XServerData::Req, state)
};

// "myGameRoomState"
struct ReqMyGameRoomState : XServerData::Req {
  std::int32_t state = 0;
  XGAME_RECORD(ReqMyGameRoomState, XServerData::Req, state)
};

// "openWallet"
struct ReqOpenWallet : XServerData::Req {
  std::int32_t type = 0;
  XGAME_RECORD(ReqOpenWallet, XServerData::Req, type)
};

// "refreshWallet"
struct ReqRefreshWallet : XServerData::Req {
  std::vector<Balance> balance;
  XGAME_RECORD(ReqRefreshWallet, XServerData::Req, balance)
};

// "switchSound"
struct RqpSwitchSound : XServerData::Req {
  bool bgMusicSwitch = false;
  bool dynamicMusicSwitch = false;
  XGAME_RECORD(RqpSwitchSound, XServerData::Req, bgMusicSwitch, dynamicMusicSwitch)
};

// "getCode"
struct RespGetCode : XServerData::SdkResp {
  std::string code;  // the login code
  XGAME_RECORD(RespGetCode, XServerData::SdkResp, code)
};

// "getGameAudioRoomInfo"
struct RespGetGameAudioRoom : XServerData::SdkResp {
  std::string roomId;
  XGAME_RECORD(RespGetGameAudioRoom, XServerData::SdkResp, roomId)
};

// "getGameConfigs"
struct RespGameConfigs : XServerData::SdkResp {
  std::string appName;
  bool bgMusicSwitch = false;
  bool dynamicMusicSwitch = false;
  std::int32_t env = 0;
  std::string os;
  std::string language;
  std::string countryCode;
  std::string openId;
  XGAME_RECORD(RespGameConfigs, XServerData::SdkResp, appName, bgMusicSwitch, dynamicMusicSwitch, env, os, language,
               countryCode, openId)
};

// "openWallet"
struct RespOpenWallet : XServerData::SdkResp {
  std::int32_t type = 0;
  std::int64_t coin = 0;
  std::int64_t diamond = 0;
  XGAME_RECORD(RespOpenWallet, XServerData::SdkResp, type, coin, diamond)
};

// The host notice "onSendGameBarrageResponse".
struct NotifyGameBarrage : XServerData::Notify {
  std::string text;
  std::int32_t state = 0;
  std::int32_t type = 0;
  XGAME_RECORD(NotifyGameBarrage, XServerData::Notify, text, state, type)
};

}  // namespace XGame
