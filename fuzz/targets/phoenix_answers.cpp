// The phoenix slot server's answers as its HTTP client receives them: each line of the input
// is one answer body, parsed once with the engine's depth limit and logged masked as the
// client logs it, its envelope read, then read as every answer record of the game and handed
// to the spin logic as a spin request's callback hands it (the battle's damage split, the
// player, monster and room state).
#include <string>

#include "betting_b/common/Games.h"
#include "betting_b/common/TextCoding.h"
#include "betting_b/common/Timer.h"
#include "betting_b/phoenix/model/Records.h"
#include "betting_b/phoenix/network/HttpManager.h"
#include "betting_b/phoenix/view/SlotLogic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

using namespace betting_b;
using namespace betting_b::phoenix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  engine::GameObject::Create("timer")->AddComponent<Timer<PhoenixGame>>();
  GameContext& ctx = ContextOf<PhoenixGame>();
  SlotLogic& logic = SlotLogicOf<PhoenixGame>::Ins();
  for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
    const std::string body(line);
    MaskedBodyText(body);
    std::optional<Value> answer = engine::ParseJson<Value>(body);
    if (!answer) continue;
    MaskedLogText(*answer);
    if (!ReadRecord<HttpRespInfo>(*answer, &ctx)) continue;
    ReadRecord<LoginInfo>(*answer, &ctx);
    ReadRecord<QueryMonsterInfo>(*answer, &ctx);
    ReadRecord<QueryHistoryInfo>(*answer, &ctx);
    ReadRecord<SyncInfo>(*answer, &ctx);
    logic.onAnswer(&*answer);
  }
  engine::World::DestroyAll();
  return 0;
}
