#include "shooter/live/cmd/XNotifyCmd.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/net/SocketMsg.h"
#include "engine/core/Json.h"

namespace XGame {

bool ReadNotice(const std::string& path, const std::string& text, XServerData::Data& msg,
                const XServerData::Data& payload) {
  const bool debug = XServerData::SocketMsg::CanDebug(path);
  if (debug) engine::Log::Info(engine::text::Format("<notify> {0} raw json {1}", path, MaskCredentials(text)));
  if (!msg.Unpack(text)) return false;
  // A payload that is there but no object is no notice of this kind (the record layer has
  // logged its type); only an empty payload reads as the default one.
  if (payload.IsDefault()) {
    const nlohmann::json json = engine::ParseJson(text).value_or(nlohmann::json());
    const auto it = json.is_object() ? json.find("payload") : json.end();
    if (it != json.end() && !it->is_object() && !it->is_null()) {
      engine::Log::Error(engine::text::Format("<notify> {0} payload is not an object: notice dropped", path));
      return false;
    }
  }
  if (debug) {
    // A notice without a payload logs none.
    const std::string data = payload.IsDefault() ? std::string() : MaskCredentials(payload.ToJson());
    engine::Log::Warning(engine::text::Format("<notify> {0} data {1}", path, data));
  }
  return true;
}

}  // namespace XGame
