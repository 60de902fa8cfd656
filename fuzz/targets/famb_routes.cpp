// Family-B Pomelo route bodies as a game receives them: each line of the input is a route and
// its body ("route<TAB>JSON"), handed on as the game's Pomelo client hands on a decoded push:
// the socket facade checks its code and delivers it to every service of the route table, which
// give it to the game's round data and to the models of its feature modules (phase, bets, HUD,
// history, last reward, rank, race field), as in a running game without its views. The first
// byte chooses the game: the greedy wheel's standard or carnival edition, or the horse race.
// After each line the rules of fuzz/Invariants.h hold: the player's diamonds never below 0 and
// changed only by a line that carries them, the history, top winners, bet records and racing
// horses within the row limit, the line taken in within the frame bound.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "betting_b/common/Games.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/model/Data.h"
#include "betting_b/greedy/mods/History.h"
#include "betting_b/greedy/mods/Hud.h"
#include "betting_b/greedy/mods/Notices.h"
#include "betting_b/greedy/mods/Phase.h"
#include "betting_b/greedy/mods/Rank.h"
#include "betting_b/horse/bet/Bet.h"
#include "betting_b/horse/bet/LastReward.h"
#include "betting_b/horse/hud/History.h"
#include "betting_b/horse/hud/Hud.h"
#include "betting_b/horse/model/Data.h"
#include "betting_b/horse/model/Phase.h"
#include "betting_b/horse/race/HorseField.h"
#include "betting_b/horse/race/HorseModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"

using namespace betting_b;

namespace {

using Models = std::vector<std::unique_ptr<ModModelBase>>;

template <class Game>
Models GreedyModels(GameContext& ctx) {
  greedy::Data& data = greedy::DataOf<Game>::Ins();
  ctx.setDataModel(&data);
  Models models;
  models.push_back(std::make_unique<greedy::HistoryModel>(ctx));
  models.push_back(std::make_unique<greedy::HudModel>(ctx, data));
  models.push_back(std::make_unique<greedy::LastRewardModel>(ctx));
  models.push_back(std::make_unique<greedy::PhaseModel>(ctx, data));
  models.push_back(std::make_unique<greedy::BetModel>(ctx, data));
  if (Game::profile.hasScreenType) models.push_back(std::make_unique<greedy::RankModel>(ctx, data));
  return models;
}

Models HorseModels(GameContext& ctx) {
  horse::Data& data = horse::DataOf<HorseGame>::Ins();
  ctx.setDataModel(&data);
  static horse::BetRecords records;
  Models models;
  models.push_back(std::make_unique<horse::HistoryModel>(ctx));
  models.push_back(std::make_unique<horse::HudModel>(ctx, data));
  models.push_back(std::make_unique<horse::LastRewardModel>(ctx));
  models.push_back(std::make_unique<horse::PhaseModel>(ctx, data));
  models.push_back(std::make_unique<horse::BetModel>(ctx, data, records));
  models.push_back(std::make_unique<horse::HorseFieldModel>(ctx, data));
  return models;
}

template <class Game>
void Receive(std::string_view lines) {
  engine::GameObject::Create("timer")->AddComponent<Timer<Game>>();
  GameContext& ctx = ContextOf<Game>();
  Models models;
  if constexpr (std::is_same_v<Game, HorseGame>) {
    models = HorseModels(ctx);
  } else {
    models = GreedyModels<Game>(ctx);
  }
  for (const auto& model : models) model->init();
  const auto& routes = Game::profile.hasScreenType ? CarnivalServiceDef::ALL : ServiceDef::ALL;
  for (const auto& [key, def] : routes) ModServiceBase::getService(ctx, *def);
  auto& data = [&]() -> auto& {
    if constexpr (std::is_same_v<Game, HorseGame>) {
      return horse::DataOf<HorseGame>::Ins();
    } else {
      return greedy::DataOf<Game>::Ins();
    }
  }();
  fuzz::Held diamond{"the diamonds", [&] { return data.userProfile ? std::optional(data.userProfile->diamond) : std::nullopt; },
                     {"diamond"}};
  for (std::string_view line : fuzz::Split(lines, '\n')) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    // The client parses each body with the engine's depth limit and drops what does not read.
    std::optional<Value> body = engine::ParseJson<Value>(line.substr(tab + 1));
    if (!body) continue;
    const fuzz::Message message(line, &*body);
    try {
      ctx.socket().pomelo().emit(std::string(line.substr(0, tab)), *body);
    } catch (const std::exception&) {
      // The timer that hands the client's messages on logs it; the next message is handled.
    }
    diamond.Check(message);
    fuzz::ListWithin("the history", data.history.size(), message);
    fuzz::ListWithin("the top winners", data.topRewardPlayers.Size(), message);
    if constexpr (std::is_same_v<Game, HorseGame>) {
      fuzz::ListWithin("the racing horses", horse::HorseModelOf<HorseGame>::Ins().horseBattle.Size(), message);
    } else {
      fuzz::ListWithin("the bet records", data.BET_RECORDS.Size(), message);
    }
    message.End();
  }
  for (const auto& model : models) model->unregisterAllService();
  ModServiceBase::clearAll(ctx);
  ctx.setDataModel(nullptr);
  engine::World::DestroyAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  fuzz::Reader in(data, size);
  switch (in.Byte() % 3) {
    case 0: Receive<GreedyGame>(in.Rest()); break;
    case 1: Receive<CarnivalGame>(in.Rest()); break;
    default: Receive<HorseGame>(in.Rest()); break;
  }
  return 0;
}
