// The phoenix slot server's answers as its HTTP client receives them: each line of the input
// is one answer body, parsed once with the engine's depth limit and logged masked as the
// client logs it, its envelope read, then read as every answer record of the game and handed
// to the spin logic as a spin request's callback hands it (the battle's damage split, the
// player, monster and room state). After each line the rules of fuzz/Invariants.h hold: the
// player's diamonds and coins never below 0 and changed only by a line that carries them, the
// history, win lines, reel strips and rooms within the row limit, the line taken in within the
// frame bound.
#include <string>

#include "betting_b/common/Games.h"
#include "betting_b/common/TextCoding.h"
#include "betting_b/common/Timer.h"
#include "betting_b/phoenix/model/Records.h"
#include "betting_b/phoenix/model/UserModel.h"
#include "betting_b/phoenix/network/HttpManager.h"
#include "betting_b/phoenix/view/SlotLogic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"

using namespace betting_b;
using namespace betting_b::phoenix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  engine::GameObject::Create("timer")->AddComponent<Timer<PhoenixGame>>();
  GameContext& ctx = ContextOf<PhoenixGame>();
  SlotLogic& logic = SlotLogicOf<PhoenixGame>::Ins();
  UserModel& user = UserModelOf<PhoenixGame>::Ins();
  fuzz::Held diamond{"the diamonds", [&] { return std::optional<std::int64_t>(user.userProfile.diamond); }, {"diamond"}};
  fuzz::Held coin{"the coins", [&] { return std::optional<std::int64_t>(user.userProfile.coin); }, {"coin"}};
  for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
    const std::string body(line);
    MaskedBodyText(body);
    std::optional<Value> answer = engine::ParseJson<Value>(body);
    if (!answer) continue;
    const fuzz::Message message(line, &*answer);
    MaskedLogText(*answer);
    if (!ReadRecord<HttpRespInfo>(*answer, &ctx)) continue;
    ReadRecord<LoginInfo>(*answer, &ctx);
    ReadRecord<QueryMonsterInfo>(*answer, &ctx);
    ReadRecord<QueryHistoryInfo>(*answer, &ctx);
    ReadRecord<SyncInfo>(*answer, &ctx);
    logic.onAnswer(&*answer);
    diamond.Check(message);
    coin.Check(message);
    fuzz::ListWithin("the history", user.queryHistoryInfo ? user.queryHistoryInfo->history.size() : 0, message);
    fuzz::ListWithin("the win lines", user.wheel.LINES ? user.wheel.LINES->size() : 0, message);
    fuzz::ListWithin("the reel strips", user.wheel.UNITS ? user.wheel.UNITS->size() : 0, message);
    fuzz::ListWithin("the rooms", user.roomConfig ? user.roomConfig->size() : 0, message);
    message.End();
  }
  engine::World::DestroyAll();
  return 0;
}
