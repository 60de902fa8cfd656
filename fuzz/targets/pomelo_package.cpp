// Pomelo packages as a game server sends them: one WebSocket frame cut into packages, each
// package body read as the protocol's text.
#include "betting_b/common/Protocol.h"
#include "fuzz/FuzzInput.h"

using namespace betting_b;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<PackageRecord> records;
  try {
    auto decoded = Protocol::Package::decode(ByteView(data, size));
    if (auto* one = std::get_if<PackageRecord>(&decoded)) {
      records.push_back(std::move(*one));
    } else {
      records = std::move(std::get<std::vector<PackageRecord>>(decoded));
    }
  } catch (const ProtocolError&) {
    return 0;
  }
  for (const auto& record : records) {
    if (!record.body) continue;
    try {
      Protocol::strdecode(*record.body);
    } catch (const ProtocolError&) {
    }
  }
  return 0;
}
