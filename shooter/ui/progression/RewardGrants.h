#pragma once
// The roster grants of the progression rewards, applied locally after the server granted
// them: a chick's pieces (the chick becomes owned) and a new captain (owned and announced as
// new). Each sends its change event; a chick or captain missing from the roster is logged and
// only the event is sent. `what` names the screen in the log. Main thread only.

#include <cstdint>
#include <string_view>

namespace XGame {

void GrantChickPieces(std::int32_t id, std::int32_t pieces, std::string_view what);
void GrantCaptain(std::int32_t id, std::string_view what);

}  // namespace XGame
