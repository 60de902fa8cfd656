#pragma once
// The Pomelo wire format: packages (a type byte and a 24-bit big-endian length around a body),
// the messages inside data packages (flag byte, varint request id, route, JSON body text), and
// the body text coding. Stateless static operations; failures throw ProtocolError.
//
//   Bytes body = Protocol::strencode(R"({"id":"7"})");
//   Bytes msg = Protocol::Message::encode(1, Protocol::Message::TYPE_REQUEST, false,
//                                         std::string("connector.entryHandler.enter"), body);
//   socket.SendBinary(Protocol::Package::encode(Protocol::Package::TYPE_DATA, msg));
//
// Body text coding: text is read as UTF-16 units and every unit is written on its own (1, 2 or
// 3 bytes), so text within the basic plane comes out as standard UTF-8 and a character beyond
// it as two 3-byte sequences, one per surrogate. Texts are UTF-8 std::strings on our side; the
// decoder joins each pair into its character and reads a half that is not one of a pair (a text
// a server cut between the two) as U+FFFD, so what it gives is well-formed UTF-8. The encoder
// writes a lone surrogate of our text in its 3-byte form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace betting_b {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A message route: none, route text, or a compressed route code.
using Route = std::variant<std::monostate, std::string, std::int64_t>;

struct PackageRecord {
  int type = 0;
  std::optional<Bytes> body;  // none when the length is 0
  bool operator==(const PackageRecord&) const = default;
};

struct MessageRecord {
  std::uint64_t id = 0;  // 0 when the type carries no id
  int type = 0;
  bool compressRoute = false;
  Route route;  // text, code, or none when the type carries no route
  Bytes body;
  bool operator==(const MessageRecord&) const = default;
};

class Protocol {
 public:
  static constexpr int PKG_HEAD_BYTES = 4;
  static constexpr int MSG_FLAG_BYTES = 1;
  static constexpr int MSG_ROUTE_CODE_BYTES = 2;
  static constexpr int MSG_ID_MAX_BYTES = 5;
  static constexpr int MSG_ROUTE_LEN_BYTES = 1;
  static constexpr int MSG_ROUTE_CODE_MAX = 0xFFFF;
  static constexpr int MSG_COMPRESS_ROUTE_MASK = 0x1;
  static constexpr int MSG_TYPE_MASK = 0x7;

  static Bytes strencode(std::string_view text);  // throws on text that is not UTF-8
  static std::string strdecode(ByteView bytes);   // throws on a cut-off sequence

  // Copies `length` bytes; nothing when either array is absent or the length is not positive.
  static void copyArray(std::span<std::uint8_t> dest, std::size_t destOffset, ByteView src,
                        std::size_t srcOffset, std::int64_t length);

  static bool msgHasId(int type);
  static bool msgHasRoute(int type);
  static int caculateMsgIdBytes(std::uint64_t id);
  // Each writes its field at `offset` and returns the offset after it.
  static std::size_t encodeMsgFlag(int type, bool compressRoute, std::span<std::uint8_t> buffer,
                                   std::size_t offset);
  static std::size_t encodeMsgId(std::uint64_t id, std::span<std::uint8_t> buffer, std::size_t offset);
  static std::size_t encodeMsgRoute(bool compressRoute, const Route& route,
                                    std::span<std::uint8_t> buffer, std::size_t offset);
  static std::size_t encodeMsgBody(ByteView body, std::span<std::uint8_t> buffer, std::size_t offset);

  class Package {
   public:
    static constexpr int TYPE_HANDSHAKE = 1;
    static constexpr int TYPE_HANDSHAKE_ACK = 2;
    static constexpr int TYPE_HEARTBEAT = 3;
    static constexpr int TYPE_DATA = 4;
    static constexpr int TYPE_KICK = 5;

    static Bytes encode(int type, ByteView body = {});
    // One record when the frame holds exactly one package, else the records in frame order
    // (none for an empty frame).
    static std::variant<PackageRecord, std::vector<PackageRecord>> decode(ByteView frame);
  };

  class Message {
   public:
    static constexpr int TYPE_REQUEST = 0;
    static constexpr int TYPE_NOTIFY = 1;
    static constexpr int TYPE_RESPONSE = 2;
    static constexpr int TYPE_PUSH = 3;

    static Bytes encode(std::uint64_t id, int type, bool compressRoute, const Route& route,
                        ByteView body = {});
    static MessageRecord decode(ByteView bytes);
  };
};

}  // namespace betting_b
