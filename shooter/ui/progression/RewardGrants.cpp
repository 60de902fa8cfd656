#include "shooter/ui/progression/RewardGrants.h"

#include <string>

#include "engine/core/Log.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"

namespace XGame {

void GrantChickPieces(std::int32_t id, std::int32_t pieces, std::string_view what) {
  auto& members = GameData::AllMember();
  if (auto it = members.find(id); it != members.end()) {
    it->second.PiceCnt = it->second.PiceCnt + pieces;
    it->second.Owned = true;
  } else {
    engine::Log::Warning(std::string(what) + ": chick " + std::to_string(id) + " is not in the roster; its pieces are not kept");
  }
  MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
}

void GrantCaptain(std::int32_t id, std::string_view what) {
  auto& leaders = GameData::AllLeader();
  if (auto it = leaders.find(id); it != leaders.end()) {
    it->second.Owned = true;
  } else {
    engine::Log::Warning(std::string(what) + ": captain " + std::to_string(id) + " is not in the roster");
  }
  GameData::AddNewLeader(id);
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
}

MainClient* RewardClient(std::string_view what) {
  MainClient* client = MainClient::Ins();
  if (!client) engine::Log::Warning(std::string(what) + ": no main client; nothing is asked for");
  return client;
}

}  // namespace XGame
