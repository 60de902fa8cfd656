#pragma once
// Each family-B game's names for its copy of the shared frame: the greedy wheel
// (qel::greedy), its carnival edition (lu::casino::greedy), the horse race (global namespace)
// and the phoenix slot (qel::phoenix, which talks HTTP and has only the timer here).

#include "betting_b/common/Emitter.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/PomeloClient.h"
#include "betting_b/common/Protocol.h"
#include "betting_b/common/Timer.h"

namespace qel::greedy::utils {
using Emitter = betting_b::Emitter;
using timer = betting_b::Timer<betting_b::GreedyGame>;
}  // namespace qel::greedy::utils

namespace qel::greedy::pomelo {
using Protocol = betting_b::Protocol;
using pomelo_client = betting_b::PomeloClientInterface;
using pomelo_client_websocket = betting_b::PomeloClientWebSocket<betting_b::GreedyGame>;
}  // namespace qel::greedy::pomelo

namespace lu::casino::greedy::utils {
using Emitter = betting_b::Emitter;
using timer = betting_b::Timer<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::utils

namespace lu::casino::greedy::pomelo {
using Protocol = betting_b::Protocol;
using pomelo_client = betting_b::PomeloClientInterface;
using pomelo_client_websocket = betting_b::PomeloClientWebSocket<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::pomelo

// The horse race keeps these in the global namespace.
using Protocol = betting_b::Protocol;
using Emitter = betting_b::Emitter;
using timer = betting_b::Timer<betting_b::HorseGame>;
using pomelo_client = betting_b::PomeloClientInterface;
using pomelo_client_websocket = betting_b::PomeloClientWebSocket<betting_b::HorseGame>;

namespace qel::phoenix::utils {
using timer = betting_b::Timer<betting_b::PhoenixGame>;
}  // namespace qel::phoenix::utils
