#pragma once
// The roster grants of the progression rewards, applied locally after the server granted
// them: a chick's pieces (the chick becomes owned; the count ends at its type's top) and a new
// captain (owned and announced as new). Each sends its change event. The server granted the
// reward, so a chick or captain missing from the roster is added to it (a warning): a chick
// of level 0 and quality 1 with the pieces, a captain of level 0. A negative count of pieces
// credits nothing (a warning). `what` names the screen in the log. Also what the reward
// windows share for their requests: the main client, and the window still alive when an
// answer comes. Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/ui/Node.h"

namespace XGame {

class MainClient;

void GrantChickPieces(std::int32_t id, std::int32_t pieces, std::string_view what);
void GrantCaptain(std::int32_t id, std::string_view what);

// The main client for a reward request; none, with a warning naming `what`, when there is no
// client.
MainClient* RewardClient(std::string_view what);

// The window or item behind `weak` while it lives and is not disposed: what a routine or an
// answer that may outlive it reads first.
template <class T>
std::shared_ptr<T> AliveNode(const std::weak_ptr<engine::ui::Node>& weak) {
  auto self = std::static_pointer_cast<T>(weak.lock());
  return self && !self->isDisposed() ? self : nullptr;
}

}  // namespace XGame
