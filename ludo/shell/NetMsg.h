#pragma once
// One received server event: its name, its payload (none when the frame had none) and the
// frame's id (0 for a notice, the request's number for an answer).

#include <cstdint>
#include <string>
#include <utility>

#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

struct NetMsg {
  NetMsg(std::string event, JsonValue args, std::int32_t id)
      : mEvent(std::move(event)), mArgs(std::move(args)), mId(id) {}

  std::string mEvent;
  JsonValue mArgs;
  std::int32_t mId = 0;
};

}  // namespace Tessaro::TrevikGame
