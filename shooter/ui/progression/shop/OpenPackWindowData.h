#pragma once
// What a pack opener hands the pack-opening window: the rewards of one opening, all of one
// kind, the pack's quality `q` (0 ordinary chick, 1 senior chick, 2 ordinary equipment, 3
// senior equipment, 4 skin, 5 the ten-equipment offer), which selects the window's look and
// title, and the kind `type` of the rewards (0 chicks, 1 skins, 2 equipment).

#include <variant>
#include <vector>

#include "shooter/messages/msg.pb.h"

namespace XGame {

using PackReward = std::variant<Msg::Member, Msg::MemberSkin, Msg::Equipment>;

struct OpenPackWindowData {
  std::vector<PackReward> Rewards;
  int q = 0;
  int type = 0;
};

}  // namespace XGame
