#pragma once
// The messages of the developer proxy, which relays host calls in development builds.

#include <cstdint>
#include <string>

#include "shooter/live/records/Data.h"

namespace XGame {

struct ReqProxyMsg : XServerData::Req {
  std::int32_t id = 0;
  std::string name;
  std::string args;
  XGAME_RECORD(ReqProxyMsg, XServerData::Req, id, name, args)
};

struct RespProxyMsg : XServerData::Resp {
  std::int32_t id = 0;
  std::string resp;
  XGAME_RECORD(RespProxyMsg, XServerData::Resp, id, resp)
};

}  // namespace XGame
