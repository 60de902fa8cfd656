#include "shooter/live/records/SharedRecords.h"

#include "engine/text/Format.h"
#include "engine/text/Utf8.h"

namespace XGame::XServerData {

std::string PlayerInfo::Nick() const { return nick.empty() ? std::to_string(id) : nick; }

std::string PlayerInfo::Avatar() const { return engine::text::PercentDecode(avatar, false); }

std::string Rank::ToString() const {
  return engine::text::Format("id:{0}+rank:{1}+val:{2}+nick:{3}+avatar:{4}", id, rank, val, Nick(), Avatar());
}

}  // namespace XGame::XServerData
