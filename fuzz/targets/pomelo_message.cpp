// Pomelo data messages (flag, request id, route, body) as they arrive inside data packages.
// A message that decodes is written again and must decode to the same record.
#include <cstdlib>

#include "betting_b/common/Protocol.h"
#include "fuzz/FuzzInput.h"

using namespace betting_b;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MessageRecord record;
  try {
    record = Protocol::Message::decode(ByteView(data, size));
    Protocol::strdecode(record.body);
  } catch (const ProtocolError&) {
    return 0;
  }
  Bytes again;
  try {
    again = Protocol::Message::encode(record.id, record.type, record.compressRoute, record.route, record.body);
  } catch (const ProtocolError&) {
    return 0;  // a record the encoder refuses (a type or route it does not write)
  }
  if (Protocol::Message::decode(again) != record) std::abort();
  return 0;
}
