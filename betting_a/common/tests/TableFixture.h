/*
 * Puts a logged-in player at a table on top of the server fixture, so that a test can start from a
 * ready game. Setup order matters: the package and the bindings go in before the logic classes,
 * and the prices are stored in the login data before they are copied from there into the bet
 * object. Five game events are recorded by name, while the static helpers only build values and
 * leave the fixture's state alone.
 */
#pragma once
// A family-A table: the game's generated UI package and class registrations, the scripted
// loopback game server, and helpers that build poll answers.

#include "betting_a/common/Binder.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/UiPackages.h"
#include "betting_a/common/tests/ServerFixture.h"

namespace fama_test {

class TableTest : public ServerTest {
 protected:
  explicit TableTest(fa::GameKind kind = fa::GameKind::TeenPatti) : ServerTest(kind) {}
  void SetUp() override {
    ServerTest::SetUp();
    engine::ui::Package::Add(fa::BuildPackage(kind_));
    fa::BindAll(kind_);
    fa::RegisterLogic<fa::MainView>(*game, "Main");
    fa::RegisterLogic<fa::CardItem>(*game, "CardItem");
    game->global().loginData = fa::LoginData{};
    game->global().loginData->token = "tok";
    game->global().loginData->betPrices = {10, 100, 1000, 5000, 10000, 50000};
    game->global().model.userInfo = fa::UserInfo{"me", "", "", "", 1000000};
    bet().SetPrices(game->global().loginData->betPrices);
    for (const char* e : {fa::GameEvent::UPDATE_POSSTAT, fa::GameEvent::PHASE_CHANGE, fa::GameEvent::DATA_UPDATE,
                          fa::GameEvent::UPDATE_HISTORY_ICON, fa::GameEvent::GAME_UPDATE_TOP5}) {
      std::string name = e;
      // The handler keeps its own copy of the name because the loop's string is gone when the
      // event fires, and the name in the key keeps the five handlers apart.
      game->events().bind(name, this, {engine::ui::HandlerKey(this, "record " + name), [this, name](const void*, const std::any&) {
                                         events.push_back(name);
                                       }});
    }
  }
  fa::Data& data() { return game->Instance<fa::Data>(); }
  fa::CardBet& bet() { return game->Instance<fa::CardBet>(); }
  fa::PhaseModel& phases() { return game->Instance<fa::PhaseModel>(); }

  // A poll answer of the phase, ending at `next`, with a payload.
  static fa::PingResponse Answer(int32_t phase, int64_t next, std::optional<fa::PhaseData> payload = fa::PhaseData{},
                                 int64_t reqTime = 0) {
    fa::PingResponse r;
    r.phase = phase;
    r.nextTime = next;
    r.reqTime = reqTime;
    // Leaving the argument out gives a payload that is present but empty; passing nullopt gives an
    // answer with no payload.
    r.phaseData = std::move(payload);
    return r;
  }
  static fa::PhaseData Stats(std::map<std::string, fa::PosStat> stats) {
    fa::PhaseData d;
    d.posStat = std::move(stats);
    return d;
  }

  // Names of the bound events in firing order, repeats included.
  std::vector<std::string> events;
};

}  // namespace fama_test
