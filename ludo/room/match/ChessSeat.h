#pragma once
// What a board token asks of the seat that owns it: the seat's path and victory position, its
// player record, its match screen, its flags, its skin ids and the operations a touch or a
// choice of step leads to. The match seat implements it; a seat outlives its tokens.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class ChessSeat {
 public:
  virtual ~ChessSeat() = default;

  // The path by position id (61 grid ids once built), shared with the seat's tokens.
  std::shared_ptr<std::vector<std::int32_t>> m_runGridPaths = std::make_shared<std::vector<std::int32_t>>();
  std::int32_t m_victoryPos = 0;
  JsonValue m_playerInfo;                 // the player record ("idx": seat index 1 to 4)
  engine::Ref<engine::Component> m_uiScript;  // the match screen, when the seat has found it
  bool mSingle = false;
  bool m_isAuto = false;
  bool m_isAction = false;
  bool m_isRocketFly = false;
  bool m_isHandMoving = false;  // set by a token when a touch starts a walk
  bool canExpendExtra = false;  // cleared by a token placed or reaching the goal

  // Whether the seat is the local user's.
  virtual bool isMine() const = 0;
  // The seat's token and dice skin ids.
  virtual std::int32_t getChessId() const = 0;
  virtual std::int32_t getDiceId() const = 0;
  virtual void chessBeSelect(std::int32_t chessId) = 0;
  virtual void clearOtherChessSelectState(std::int32_t chessId) = 0;
  virtual void clearOtherChessMoveState(std::int32_t chessId) = 0;
  virtual void setShaiziNum(std::int32_t num) = 0;
  // Walks the token being moved; with no data the walk is the seat's own (a touch).
  virtual void goRun(const JsonValue& data) = 0;
};

}  // namespace Tessaro::TrevikGame
