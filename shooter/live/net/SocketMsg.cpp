/*
 * Turns a received frame body into message fields. Unpack goes by the flag to inflate the payload
 * or take it as it is, makes sure the text is well-formed, and only then lets the record reader
 * fill the fields, so an earlier failure leaves them untouched. Error and CanDebug are then asked
 * about the filled message.
 */
#include "shooter/live/net/SocketMsg.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "shooter/live/net/XNetHelper.h"

namespace XGame::XServerData {
namespace {

bool IsUtf8(std::string_view text) {
  std::size_t at = 0;
  char32_t codePoint = 0;
  while (at < text.size()) {
    // Plain ASCII is stepped over here, so the decoder is called only for longer sequences. Empty
    // text counts as valid.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (!engine::text::NextUtf8(text, at, codePoint, false)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> SocketMsg::Unpack(std::span<const std::uint8_t> body) {
  // A body of exactly 7 bytes passes with an empty payload, which then fails as JSON.
  if (body.size() < kHeaderBytes) {
    engine::Log::Error("<socket> a message body of " + std::to_string(body.size()) + " bytes is shorter than its " +
                       std::to_string(kHeaderBytes) + "-byte header; dropped");
    return std::nullopt;
  }
  // Of the header only the flag is looked at; the sequence and the two bytes after it are skipped.
  const auto payloadBytes = body.subspan(kHeaderBytes);
  std::string raw;
  if (body[0] == kCompressed) {
    std::string error;
    const auto inflated = XNetHelper::Uncompress(payloadBytes, error);
    if (!inflated) {
      engine::Log::Error("<socket> a compressed message of " + std::to_string(payloadBytes.size()) +
                         " bytes does not inflate: " + error + "; dropped");
      return std::nullopt;
    }
    raw.assign(inflated->begin(), inflated->end());
  } else {
    raw.assign(payloadBytes.begin(), payloadBytes.end());
  }
  std::string text;
  if (IsUtf8(raw)) {
    text = std::move(raw);
  } else {
    engine::Log::Error("<socket> a message of " + std::to_string(raw.size()) +
                       " bytes is not valid UTF-8; its ill-formed text is read as U+FFFD");
    // Mended as every document is (each maximal ill-formed part of a string one U+FFFD), so what
    // is passed on and logged is well-formed; text that is not JSON is refused below.
    if (auto mended = engine::WellFormedJsonText(raw)) {
      text = std::move(*mended);
    } else {
      engine::text::AppendUtf8Lenient(text, raw);
    }
  }
  if (!Data::Unpack(text)) return std::nullopt;
  return text;
}

std::optional<SocketMsg::Payload::Error> SocketMsg::Error() const {
  // With code 5 in the payload and code 9 at the top level, the result is the payload's 5.
  if (payload.error.code != 0) return payload.error;
  if (!error.IsDefault()) return error;
  return std::nullopt;
}

bool SocketMsg::CanDebug(std::string_view eventName) {
  // Whole names are compared, so a longer name that merely starts with "f" or "q" can still be
  // logged.
  return eventName != "ping" && eventName != "f" && eventName != "q";
}

}  // namespace XGame::XServerData
