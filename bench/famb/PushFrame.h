#pragma once
// The family-B push frame of the benchmarks: made once from a route and a body text, then
// delivered as the Pomelo client's frame handler takes it (the package, the message decoded by
// the client, its body taken out and emitted under its route).

#include <optional>
#include <string>
#include <variant>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/Protocol.h"
#include "betting_b/common/Socket.h"

namespace betting_b::bench {

inline Bytes PushFrame(const std::string& route, const std::string& body) {
  using Protocol = betting_b::Protocol;
  return Protocol::Package::encode(Protocol::Package::TYPE_DATA,
                                   Protocol::Message::encode(0, Protocol::Message::TYPE_PUSH, false, route,
                                                             Protocol::strencode(body)));
}

inline void DeliverFrame(GameContext& ctx, const Bytes& frame) {
  PomeloClient& client = ctx.socket().pomelo();
  auto decoded = Protocol::Package::decode(frame);
  const auto& record = std::get<PackageRecord>(decoded);
  std::optional<Value> message = client.decode(*record.body);
  Value body = message->at("body");
  client.emit(message->at("route").get<std::string>(), body);
}

}  // namespace betting_b::bench
