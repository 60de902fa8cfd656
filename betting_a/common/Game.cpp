/*
 * Builds the parts of one game and wires them together through callbacks that differ by profile.
 * Login data flows into Data, and the release and resume hooks keep its chip queue and roulette
 * lists current. The table gets its controllers from tableControllers, and the destructor takes
 * things down in a fixed order.
 */
#include "betting_a/common/Game.h"

#include "betting_a/common/AddManager.h"
#include "betting_a/common/Api.h"
#include "betting_a/common/ApiHooks.h"
#include "betting_a/common/AudioModel.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/CardReward.h"
#include "betting_a/common/Hud.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/Init.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/ContentSource.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/LocaleManager.h"

namespace qel::betting_a {

Singletons& SingletonsOf(Game& game) { return game.singletons(); }

// The parts receive a game that is still being built, so their constructors must not use members
// declared after them. The log suffix is read from profile_, as the parameter has already been
// moved from.
Game::Game(Profile profile)
    : profile_(std::move(profile)),
      log_(profile_.logSuffix),
      events_(std::make_unique<EventCenter>(*this)),
      heartbeat_(std::make_unique<Heartbeat>()),
      content_(std::make_unique<EngineContentSource>()),
      assets_(std::make_unique<AddManager>(*this)),
      locale_(std::make_unique<LocaleManager>(*this)),
      global_(std::make_unique<Global>(*this)),
      api_(std::make_unique<Api>(*this)),
      init_(std::make_unique<Init>(*this)),
      clock_(std::make_unique<ServerClock>()),
      audio_(std::make_unique<AudioState>()),
      frame_(std::make_unique<MainFrame>(*this)) {
  onLogin = [this](const LoginData& login) { Instance<Data>().TakeLogin(login); };
  // Teen patti gets no such hook here, because its chips live in the phase payloads and not in
  // betList.
  if (profile_.dice()) hooks.onRelease = [this] { Instance<Data>().betList.clear(); };
  if (profile_.roulette()) {
    hooks.onRelease = [this] {
      Instance<Data>().betList.clear();
      Instance<Hud>().OnRelease();
    };
  }
  if (profile_.roulette()) {
    hooks.onResume = [this] {
      engine::Task<> sync = Instance<Data>().Top5Sync();
      (void)sync;
    };
  }
}

// The controllers run in list order, with the reveal between bets and rewards. The revealInit hook
// is copied now, so it must be set before this call.
std::vector<std::function<void(MainView&)>> Game::tableControllers() {
  std::vector<std::function<void(MainView&)>> out;
  out.push_back([this](MainView& view) { Instance<CardBet>().Init(view); });
  if (hooks.revealInit) out.push_back(hooks.revealInit);
  out.push_back([this](MainView& view) { Instance<CardReward>().Init(view); });
  out.push_back([this](MainView& view) { Instance<Hud>().Init(view); });
  return out;
}

Game::~Game() {
  // The instances (and the views they keep) still reach the event bus and the timers as they go.
  frame_.reset();
  singletons_.Clear();
}

// The former source is destroyed here, so a replacement belongs before the first load.
void Game::SetContentSource(std::unique_ptr<ContentSource> source) { content_ = std::move(source); }

}  // namespace qel::betting_a
