#include "betting_b/common/Protocol.h"

#include <cstring>

#include "betting_b/common/TextCoding.h"

namespace betting_b {
namespace {

constexpr std::size_t kMaxPackageBody = 1u << 24;

void Put(std::span<std::uint8_t> buffer, std::size_t offset, std::uint8_t byte) {
  if (offset >= buffer.size()) throw ProtocolError("message buffer is too small");
  buffer[offset] = byte;
}

void AppendUnit(Bytes& out, std::uint32_t unit) {
  if (unit < 0x80) {
    out.push_back(static_cast<std::uint8_t>(unit));
  } else if (unit < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | (unit >> 6)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (unit & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (unit & 0x3F)));
  }
}

// Appends one UTF-16 unit to UTF-8 text, joining a low surrogate to the high one before it. A
// half that is not one of a pair (a server cut the text between the two) is U+FFFD, so the
// text is well-formed UTF-8.
struct UnitWriter {
  std::string& out;
  std::uint32_t pendingHigh = 0;

  void Flush() {
    if (pendingHigh) AppendUtf8(out, 0xFFFD);
    pendingHigh = 0;
  }
  void Add(std::uint32_t unit) {
    if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh) {
      AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
      pendingHigh = 0;
      return;
    }
    Flush();
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      pendingHigh = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else {
      AppendUtf8(out, unit);
    }
  }
};

const std::string* RouteText(const Route& route) { return std::get_if<std::string>(&route); }

}  // namespace

Bytes Protocol::strencode(std::string_view text) {
  Bytes out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = 0;
    if (!NextUtf8(text, i, cp, true)) throw ProtocolError("text is not valid UTF-8");
    if (cp >= 0x10000) {
      cp -= 0x10000;  // no catch-up: a code point
      AppendUnit(out, 0xD800 + (cp >> 10));
      AppendUnit(out, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendUnit(out, cp);
    }
  }
  return out;
}

std::string Protocol::strdecode(ByteView bytes) {
  std::string out;
  out.reserve(bytes.size());
  UnitWriter writer{out};
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto need = [&](std::size_t count) {
    if (n - i < count) throw ProtocolError("text sequence is cut off");
  };
  while (i < n) {
    std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      writer.Add(lead);
      i += 1;
    } else if (lead < 0xE0) {
      need(2);
      writer.Add(((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu));
      i += 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      // A standard 4-byte sequence (never written by strencode) is one astral character.
      need(4);
      std::uint32_t cp = ((lead & 0x07u) << 18) | ((bytes[i + 1] & 0x3Fu) << 12) |
                         ((bytes[i + 2] & 0x3Fu) << 6) | (bytes[i + 3] & 0x3Fu);
      if (cp > 0x10FFFF) {
        writer.Add(0xFFFD);
      } else if (cp < 0x10000) {
        writer.Add(cp);
      } else {
        writer.Add(0xD800 + ((cp - 0x10000) >> 10));
        writer.Add(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
      i += 4;
    } else {
      need(3);
      writer.Add(((lead & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu));
      i += 3;
    }
  }
  writer.Flush();
  return out;
}

void Protocol::copyArray(std::span<std::uint8_t> dest, std::size_t destOffset, ByteView src,
                         std::size_t srcOffset, std::int64_t length) {
  if (dest.data() == nullptr || src.data() == nullptr || length <= 0) return;
  auto len = static_cast<std::size_t>(length);
  if (destOffset > dest.size() || dest.size() - destOffset < len || srcOffset > src.size() ||
      src.size() - srcOffset < len) {
    throw ProtocolError("copy runs past the end of an array");
  }
  std::memmove(dest.data() + destOffset, src.data() + srcOffset, len);
}

bool Protocol::msgHasId(int type) {
  return type == Message::TYPE_REQUEST || type == Message::TYPE_RESPONSE;
}

bool Protocol::msgHasRoute(int type) {
  return type == Message::TYPE_REQUEST || type == Message::TYPE_NOTIFY ||
         type == Message::TYPE_PUSH;
}

int Protocol::caculateMsgIdBytes(std::uint64_t id) {
  int len = 1;
  while (id > 0x7F) {
    ++len;
    id >>= 7;
  }
  return len;
}

std::size_t Protocol::encodeMsgFlag(int type, bool compressRoute, std::span<std::uint8_t> buffer,
                                    std::size_t offset) {
  if (type < Message::TYPE_REQUEST || type > Message::TYPE_PUSH) {
    throw ProtocolError("unkonw message type: " + std::to_string(type));
  }
  Put(buffer, offset, static_cast<std::uint8_t>((type << 1) | (compressRoute ? 1 : 0)));
  return offset + MSG_FLAG_BYTES;
}

std::size_t Protocol::encodeMsgId(std::uint64_t id, std::span<std::uint8_t> buffer,
                                  std::size_t offset) {
  while (id > 0x7F) {
    Put(buffer, offset++, static_cast<std::uint8_t>((id & 0x7F) | 0x80));
    id >>= 7;
  }
  Put(buffer, offset++, static_cast<std::uint8_t>(id));
  return offset;
}

std::size_t Protocol::encodeMsgRoute(bool compressRoute, const Route& route,
                                     std::span<std::uint8_t> buffer, std::size_t offset) {
  if (compressRoute) {
    const auto* code = std::get_if<std::int64_t>(&route);
    if (!code) throw ProtocolError("error flag for number route!");
    if (*code < 0 || *code > MSG_ROUTE_CODE_MAX) throw ProtocolError("route number is overflow");
    Put(buffer, offset++, static_cast<std::uint8_t>((*code >> 8) & 0xFF));
    Put(buffer, offset++, static_cast<std::uint8_t>(*code & 0xFF));
    return offset;
  }
  if (std::holds_alternative<std::int64_t>(route)) throw ProtocolError("error flag for number route!");
  const std::string* text = RouteText(route);
  if (!text) {
    Put(buffer, offset++, 0);
    return offset;
  }
  Bytes bytes = strencode(*text);
  if (bytes.size() > 255) throw ProtocolError("route maxlength is overflow");
  Put(buffer, offset++, static_cast<std::uint8_t>(bytes.size()));
  copyArray(buffer, offset, bytes, 0, static_cast<std::int64_t>(bytes.size()));
  return offset + bytes.size();
}

std::size_t Protocol::encodeMsgBody(ByteView body, std::span<std::uint8_t> buffer,
                                    std::size_t offset) {
  copyArray(buffer, offset, body, 0, static_cast<std::int64_t>(body.size()));
  return offset + body.size();
}

Bytes Protocol::Message::encode(std::uint64_t id, int type, bool compressRoute, const Route& route,
                                ByteView body) {
  std::size_t size = MSG_FLAG_BYTES;
  if (msgHasId(type)) size += static_cast<std::size_t>(caculateMsgIdBytes(id));
  if (msgHasRoute(type)) {
    if (compressRoute) {
      if (!std::holds_alternative<std::int64_t>(route)) {
        throw ProtocolError("error flag for number route!");
      }
      size += MSG_ROUTE_CODE_BYTES;
    } else {
      if (std::holds_alternative<std::int64_t>(route)) {
        throw ProtocolError("error flag for number route!");
      }
      size += MSG_ROUTE_LEN_BYTES;
      if (const std::string* text = RouteText(route)) {
        std::size_t len = strencode(*text).size();
        if (len > 255) throw ProtocolError("route maxlength is overflow");
        size += len;
      }
    }
  }
  size += body.size();

  Bytes buffer(size);
  std::size_t offset = encodeMsgFlag(type, compressRoute, buffer, 0);
  if (msgHasId(type)) offset = encodeMsgId(id, buffer, offset);
  if (msgHasRoute(type)) offset = encodeMsgRoute(compressRoute, route, buffer, offset);
  if (!body.empty()) encodeMsgBody(body, buffer, offset);
  return buffer;
}

MessageRecord Protocol::Message::decode(ByteView bytes) {
  const std::size_t n = bytes.size();
  if (n == 0) throw ProtocolError("message is empty");
  MessageRecord record;
  std::uint8_t flag = bytes[0];
  record.type = (flag >> 1) & MSG_TYPE_MASK;
  record.compressRoute = (flag & MSG_COMPRESS_ROUTE_MASK) != 0;
  std::size_t offset = 1;

  if (msgHasId(record.type)) {
    std::uint64_t id = 0;
    for (int shift = 0;; shift += 7) {
      if (offset >= n) throw ProtocolError("message id is cut off");
      std::uint8_t b = bytes[offset++];
      std::uint64_t group = b & 0x7Fu;
      if (shift >= 64 || (shift > 0 && (group >> (64 - shift)) != 0)) {
        throw ProtocolError("message id is overflow");
      }
      id |= group << shift;
      if ((b & 0x80) == 0) break;
    }
    record.id = id;
  }

  if (msgHasRoute(record.type)) {
    if (record.compressRoute) {
      if (n - offset < MSG_ROUTE_CODE_BYTES) throw ProtocolError("message route is cut off");
      record.route = static_cast<std::int64_t>((bytes[offset] << 8) | bytes[offset + 1]);
      offset += MSG_ROUTE_CODE_BYTES;
    } else {
      if (offset >= n) throw ProtocolError("message route is cut off");
      std::size_t len = bytes[offset++];
      if (n - offset < len) throw ProtocolError("message route is cut off");
      record.route = len ? strdecode(bytes.subspan(offset, len)) : std::string();
      offset += len;
    }
  }

  record.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
  return record;
}

Bytes Protocol::Package::encode(int type, ByteView body) {
  if (type < 0 || type > 0xFF) throw ProtocolError("package type is not a byte: " + std::to_string(type));
  if (body.size() >= kMaxPackageBody) throw ProtocolError("package body is too long");
  Bytes out(PKG_HEAD_BYTES + body.size());
  out[0] = static_cast<std::uint8_t>(type);
  out[1] = static_cast<std::uint8_t>((body.size() >> 16) & 0xFF);
  out[2] = static_cast<std::uint8_t>((body.size() >> 8) & 0xFF);
  out[3] = static_cast<std::uint8_t>(body.size() & 0xFF);
  copyArray(out, PKG_HEAD_BYTES, body, 0, static_cast<std::int64_t>(body.size()));
  return out;
}

std::variant<PackageRecord, std::vector<PackageRecord>> Protocol::Package::decode(ByteView frame) {
  std::vector<PackageRecord> records;
  const std::size_t n = frame.size();
  std::size_t p = 0;
  while (p < n) {
    if (n - p < PKG_HEAD_BYTES) throw ProtocolError("package header is cut off");
    PackageRecord record;
    record.type = frame[p];
    std::size_t len = (static_cast<std::size_t>(frame[p + 1]) << 16) |
                      (static_cast<std::size_t>(frame[p + 2]) << 8) | frame[p + 3];
    p += PKG_HEAD_BYTES;
    if (n - p < len) throw ProtocolError("package body runs past the end of the frame");
    if (len > 0) record.body.emplace(frame.begin() + static_cast<std::ptrdiff_t>(p),
                                     frame.begin() + static_cast<std::ptrdiff_t>(p + len));
    p += len;
    records.push_back(std::move(record));
  }
  if (records.size() == 1) return std::move(records.front());
  return records;
}

}  // namespace betting_b
