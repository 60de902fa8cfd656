#pragma once
// The payload records of the live-room HTTP sign-in; requests go out as form fields
// (ToHash), answers come back as JSON.

#include <cstdint>
#include <string>

#include "shooter/live/records/Data.h"

namespace XGame {

struct ReqSignVerifyOpenId : XServerData::Req {
  std::string code;  // the host's login code
  std::string app = "todo";
  XGAME_RECORD(ReqSignVerifyOpenId, XServerData::Req, code, app)
};

struct RespSignVerifyOpenId : XServerData::HttpResp {
  std::string token;
  XGAME_RECORD(RespSignVerifyOpenId, XServerData::HttpResp, token)
};

struct RespSignGuest : XServerData::HttpResp {
  std::int32_t userid = 0;
  std::string token;
  XGAME_RECORD(RespSignGuest, XServerData::HttpResp, userid, token)
};

struct ReqAudiopkCreate : XServerData::Req {
  std::int32_t userid = 0;
  std::string roomid;
  XGAME_RECORD(ReqAudiopkCreate, XServerData::Req, userid, roomid)
};

struct RespAudiopkCreate : XServerData::HttpResp {
  std::int64_t serverTime = 0;
  std::string result;
  XGAME_RECORD(RespAudiopkCreate, XServerData::HttpResp, serverTime, result)
};

}  // namespace XGame
