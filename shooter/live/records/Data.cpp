/*
 * Turns records into JSON text and back through the virtual AppendJson and ReadValue, and numbers
 * local notices from one shared counter.
 */
#include "shooter/live/records/Data.h"

#include "engine/core/Log.h"
#include "shooter/live/LogMask.h"
#include "engine/core/Json.h"

namespace XGame::XServerData {
namespace {

constexpr std::int32_t kFirstNotifyId = 501;
std::atomic<std::int32_t> g_nextNotifyId{kFirstNotifyId};

}  // namespace

std::string Data::ToJson() const {
  std::string out;
  AppendJson(out);
  return out;
}

void Data::ToJson(std::string& out) const {
  out.clear();
  AppendJson(out);
}

bool Data::Unpack(std::string_view text) {
  // A failed parse becomes a default value, so one check below covers broken text and non-objects
  // alike.
  const records::Value value = engine::ParseJson<records::Value>(text).value_or(records::Value());
  if (!value.is_object()) {  // text that is not JSON is none, which is no object either
    engine::Log::Error("json parse err " + MaskCredentials(text));
    return false;
  }
  ReadValue(value);
  return true;
}

std::int32_t NotifyID::Id() {
  // The first notice asked gets 501 and keeps it; the next gets 502.
  if (id == 0) id = g_nextNotifyId++;
  return id;
}

void NotifyID::ResetCounterForTesting() { g_nextNotifyId = kFirstNotifyId; }

}  // namespace XGame::XServerData
