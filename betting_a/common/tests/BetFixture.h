#pragma once
// A family-A table on the stage with its bet controller set up: the table view made from the
// game's package, a translation table, and a game server that answers bets as the test says
// (polls are left unanswered so that the round state is the test's).

#include "betting_a/common/ApiHooks.h"
#include "betting_a/common/Bet.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/LocaleManager.h"
#include "betting_a/common/Tips.h"
#include "betting_a/common/Utils.h"
#include "betting_a/common/tests/TableFixture.h"

namespace fama_test {

class BetTest : public TableTest {
 protected:
  explicit BetTest(fa::GameKind kind = fa::GameKind::TeenPatti) : TableTest(kind) {}
  void SetUp() override {
    TableTest::SetUp();
    engine::ui::Stage::Instance().SetSize(800, 750);
    const char* chip = kind_ == fa::GameKind::TeenPatti ? "ComBet" : kind_ == fa::GameKind::Dice ? "Combet" : "Com_bet";
    fa::RegisterLogic<fa::Bet>(*game, chip);
    game->global().loginData->betPrices = {10, 50, 100, 500, 1000, 5000};
    if (kind_ == fa::GameKind::Roulette) game->global().loginData->betPrices.pop_back();
    game->locale().data = std::map<std::string, std::string>{
        {"not_bet", "No bets now"}, {"phase_bet", "Bet {1}s"}, {"rewar_bet", "All {1}"}, {"rewar_bet_my", "Mine {1}"},
        {"players", "Players"},   {"contiune_bet", "Again"}, {"tips", "tips"}, {"pop_buy_desc", "buy?"}};
    if (kind_ != fa::GameKind::TeenPatti) {
      game->locale().data->at("phase_bet") = "Bet ";
      game->locale().data->at("rewar_bet") = "All ";
      game->locale().data->at("rewar_bet_my") = "Mine ";
    }
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target.find("user/ping") != std::string::npos) {
        reply.hang = true;
      } else if (r.target.find("user/bet") != std::string::npos) {
        reply.body = betReply ? betReply(r) : Envelope(EchoBets(r.body));
      }
      return reply;
    });
    fa::Utils::SetRandomForTests([](int32_t start, int32_t end) { return end > start ? end - 1 : start; });
    BeforeView();
    view = std::dynamic_pointer_cast<fa::MainView>(fa::CreateInstance(game->profile().name, "Main"));
    ASSERT_NE(view, nullptr);
    engine::ui::Root::Instance()->AddChild(view);
    game->events().bind(fa::GameEvent::PLAY_BET_AUDIO, this,
                        {engine::ui::HandlerKey(this, "sound"), [this](const void*, const std::any& a) {
                           auto& r = std::any_cast<const fa::PLAY_BET_AUDIO&>(a);
                           sounds.push_back(r.musicName + "@" + fa::Log::Text(r.delay));
                         }});
    game->events().bind(fa::GameEvent::UPDATE_HUD_DIAMOND, this,
                        {engine::ui::HandlerKey(this, "hud"), [this](const void*, const std::any&) { ++diamonds; }});
  }
  // Game parts to wire before the table is made.
  virtual void BeforeView() {}
  void TearDown() override {
    fa::Utils::SetRandomForTests({});
    TableTest::TearDown();
  }
  // The answer to a bet: every bet accepted, the totals grown by them.
  static std::string EchoBets(const std::string& body) {
    fa::Json b = fa::Json::parse(body);
    fa::Json stats = fa::Json::object();
    for (auto& bet : b["bets"]) {
      std::string k = std::to_string(bet["pos"].get<int>());
      int64_t c = bet["cost"];
      if (!stats.contains(k)) stats[k] = {{"total", 0}, {"my", 0}, {"other", 0}};
      stats[k]["total"] = stats[k]["total"].get<int64_t>() + c;
      stats[k]["my"] = stats[k]["my"].get<int64_t>() + c;
    }
    return fa::Json{{"bets", b["bets"]}, {"userInfo", {{"uid", "me"}, {"silverCoin", 999000}}}, {"posStat", stats}}.dump();
  }
  // Puts the round in a phase with `leftMs` left.
  void Phase(int32_t phase, int64_t leftMs, fa::PhaseData payload = {}) {
    data().handleSeverData(Answer(phase, fa::UseServerTime::serverTime(*game) + leftMs, payload));
  }
  // Runs frames of `dt` simulated seconds until `done` holds; false after `maxSeconds`.
  static bool RunFor(const std::function<bool()>& done, double maxSeconds = 30, double dt = 0.1) {
    for (double t = 0; t < maxSeconds; t += dt) {
      if (done()) return true;
      engine::test::RunFrames(1, dt);
    }
    return done();
  }
  std::vector<fa::Json> BetBodies() {
    std::vector<fa::Json> out;
    for (auto& r : server.Requests()) {
      if (r.target.find("user/bet") != std::string::npos) out.push_back(fa::Json::parse(r.body));
    }
    return out;
  }
  int TipsShown() {
    int n = 0;
    for (auto& c : engine::ui::Root::Instance()->children()) n += c->TryAs<fa::Tips>() ? 1 : 0;
    return n;
  }
  fa::CardItem* Area(int k) { return bet().Area(k); }
  std::string Text(engine::ui::Node* n) {
    auto* t = dynamic_cast<engine::ui::TextField*>(n);
    return t ? t->text() : "(none)";
  }
  size_t Chips() {
    size_t n = 0;
    for (auto& [pos, pile] : bet().bets) n += pile.size();
    return n;
  }

  std::shared_ptr<fa::MainView> view;
  std::function<std::string(const GameServer::Request&)> betReply;
  std::vector<std::string> sounds;
  int diamonds = 0;
};

}  // namespace fama_test
