/*
 * Packs one outgoing request into its binary form. Set takes the name, the id and a borrowed
 * record, Pack builds the bytes without changing the message, and Reset lets go of the record,
 * which has to live until Pack is done. Sizes are checked before any byte is written, so a request
 * is packed whole or not at all.
 */
#include "shooter/live/net/ReqSocketMsg.h"

#include "engine/core/Log.h"
#include "shooter/live/net/XNetHelper.h"

namespace XGame::XServerData {
namespace {

std::optional<Bytes> Refuse(const std::string& event, const std::string& why) {
  // Cut to 64 bytes because the name may be the very thing that is too long.
  engine::Log::Error("<socket> the request " + event.substr(0, 64) + " is not sent: " + why);
  return std::nullopt;
}

}  // namespace

void ReqSocketMsg::Set(std::int32_t requestId, std::string eventName, const Req* payload) {
  id = requestId;
  event = std::move(eventName);
  m_payload = payload;
}

void ReqSocketMsg::Reset() {
  id = 0;
  event.clear();
  // The record belongs to the command; a pointer left here could outlive it.
  m_payload = nullptr;
}

std::optional<Bytes> ReqSocketMsg::Pack() const {
  if (event.size() > kMaxEventBytes) {
    return Refuse(event, "its event name has " + std::to_string(event.size()) + " bytes, more than " +
                             std::to_string(kMaxEventBytes));
  }
  // The payload's text goes into a string kept from one request to the next (ten state frames a
  // second reuse its room instead of growing a new one each time).
  thread_local std::string text;
  if (m_payload) {
    m_payload->ToJson(text);
  } else {
    text = "{}";
  }
  const std::span<const std::uint8_t> plain(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  Bytes compressed;
  if (XNetHelper::enableCompress) compressed = XNetHelper::Compress(plain);
  // On equal sizes the plain text wins, which spares the receiver the inflating.
  const bool useCompressed = XNetHelper::enableCompress && compressed.size() < plain.size();
  const std::span<const std::uint8_t> payload = useCompressed ? std::span<const std::uint8_t>(compressed) : plain;
  if (payload.size() > kMaxPayloadBytes) {
    return Refuse(event, "its payload has " + std::to_string(payload.size()) + " bytes, more than " +
                             std::to_string(kMaxPayloadBytes));
  }
  // The 8 is 1 byte of name length, 4 of id, 2 of payload length and 1 of flag: a 4-byte name with
  // 100 payload bytes packs into 112.
  const std::size_t packedSize = event.size() + payload.size() + 8;
  // Needed besides the two earlier checks: a 65,535-byte payload under a one-byte name passes
  // both, yet packs into 65,544 bytes.
  if (packedSize > kMaxPackedBytes) {
    return Refuse(event, "it packs into " + std::to_string(packedSize) + " bytes, more than " +
                             std::to_string(kMaxPackedBytes));
  }
  Bytes out;
  out.reserve(packedSize);
  out.push_back(static_cast<std::uint8_t>(event.size()));
  out.insert(out.end(), event.begin(), event.end());
  XNetHelper::PutBigEndian(out, static_cast<std::uint32_t>(id), 4);
  XNetHelper::PutBigEndian(out, static_cast<std::uint32_t>(payload.size()), 2);
  out.insert(out.end(), payload.begin(), payload.end());
  out.push_back(useCompressed ? kCompressed : kPlain);
  return out;
}

}  // namespace XGame::XServerData
