/*
 * Credits a granted chick or captain to the local roster maps and tells the rest of the game
 * through the event bus. Both grants work alike: check the id, update the record found under it or
 * wrap a newly filled message into a new entry, then publish the change. They differ on a refused
 * id: the chick grant still publishes, while the captain grant returns before it marks or
 * publishes anything.
 */
#include "shooter/ui/progression/RewardGrants.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

void GrantChickPieces(std::int32_t id, std::int32_t pieces, std::string_view what) {
  auto& members = GameData::AllMember();
  if (!UIHelper::AcceptId(id, std::string(what) + ": a chick was given under the id")) {
    // No record is made for it; the change still goes out, as for any grant.
  } else if (!UIHelper::AcceptCount(pieces, std::string(what) + ": chick " + std::to_string(id) + " was given", "pieces")) {
    // Nothing is credited; the change still goes out, as for any grant.
  } else if (auto it = members.find(id); it != members.end()) {
    // The sum stops at the top of the type: with 32-bit counts, 2147483640 plus 10 gives
    // 2147483647, where a plain addition would overflow.
    it->second.PiceCnt = engine::SaturatingAdd(it->second.PiceCnt.Value(), pieces);
    it->second.Owned = true;
  } else {
    engine::Log::Warning(std::string(what) + ": chick " + std::to_string(id) + " is not in the roster; it is added with its pieces");
    Msg::Member record;
    record.set_cfgid(id);
    record.set_quality(1);
    record.set_picecnt(pieces);
    record.set_owned(true);
    members.emplace(id, ExMember(record));
  }
  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
}

void GrantCaptain(std::int32_t id, std::string_view what) {
  auto& leaders = GameData::AllLeader();
  if (!UIHelper::AcceptId(id, std::string(what) + ": a captain was given under the id")) return;
  if (auto it = leaders.find(id); it != leaders.end()) {
    it->second.Owned = true;
  } else {
    engine::Log::Warning(std::string(what) + ": captain " + std::to_string(id) + " is not in the roster; it is added as owned");
    Msg::Leader record;
    record.set_cfgid(id);
    record.set_owned(true);
    leaders.emplace(id, ExLeader(record));
  }
  // Runs for a captain already owned too; nothing here filters out a repeated grant.
  GameData::AddNewLeader(id);
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
}

MainClient* RewardClient(std::string_view what) {
  MainClient* client = MainClient::Ins();
  if (!client) engine::Log::Warning(std::string(what) + ": no main client; nothing is asked for");
  return client;
}

}  // namespace XGame
