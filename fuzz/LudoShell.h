#pragma once
// For the Ludo targets: the shell started as a launch starts it (the entry object's scheduler,
// audio player and game configuration, then the single instances, in host mode with the
// stand-in host libraries) and released again after each input, with its preferences in a
// scratch folder and both environments' servers on loopback: the account server is
// `accountPort`, the game server `gamePort`, and every other address a port that nothing
// listens on.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "host/fakehost/FakeHost.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/G.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/Radio.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/timer.h"

namespace fuzz {

// What must hold after each line of a Ludo target's input, whatever it carried: what the player
// holds (gold, room cards, match tickets), when known, is a whole number from 0 up, and the
// notices kept are at most the row limit; the process ends naming what did not hold.
inline void CheckLudoHolds(const char* target) {
  namespace T = Tessaro::TrevikGame;
  if (T::Player* player = T::Player::current(); player && player->isInit()) {
    for (const char* key : T::Player::kAmounts) {
      const T::JsonValue held = player->getInfoBykey(key);
      if (held.isEmpty() || ((held.isInt() || held.isLong()) && held.asLong() >= 0)) continue;
      std::fprintf(stderr, "%s: the player holds %s %s\n", target, key, held.toJson().c_str());
      std::abort();
    }
  }
  if (T::Radio* radio = T::Radio::current(); radio && radio->getDefalutRadioData().count() > engine::RowLimit::kListRows) {
    std::fprintf(stderr, "%s: %zu default notices kept\n", target, radio->getDefalutRadioData().count());
    std::abort();
  }
}

class LudoShell {
 public:
  LudoShell(const char* target, std::uint16_t accountPort, std::uint16_t gamePort) {
    StartEngine();
    engine::Prefs::Load(ScratchFolder(target).string());
    namespace T = Tessaro::TrevikGame;
    T::Logger::_option = {true, true, "LogTrevikLudo"};
    for (T::NetModel::Servers& s : T::NetModel::servers) {
      s = {};
      s.userHttpHost = "127.0.0.1:";
      s.userPort = std::to_string(accountPort);
      s.userWsHost = "127.0.0.1:";
      s.svrPorts = {gamePort};
      s.manageHost = s.webHost = "127.0.0.1:";
      s.managePort = s.webPort = "9";
      s.updateHost = "http://127.0.0.1:9/";
    }
  }

  // A fresh launch: nothing kept from the input before.
  void Start() {
    namespace T = Tessaro::TrevikGame;
    FakeHost_Reset();
    engine::Prefs::DeleteAll();
    T::LocalDB::setInt("game_trelk_env", 2);
    T::LocalDB::setString("userOpenid", "fuzz");
    T::NetModel::reset();
    T::NetModel::initServerList();
    entry_ = engine::GameObject::Create("GameLaunch");
    entry_->AddComponent<T::timer>();
    entry_->AddComponent<T::AudioManager>();
    entry_->AddComponent<T::AssetsManager>()->GameConfig = T::JsonValue::parse(
        R"({"scene":"AudioMainUI","main":"1.0.0","activity":"1.0.0","ludo":"1.0.0","domino":"1.0.0","env":"product"})");
    T::G::init();
  }
  // The host's release of the game; then what it left in flight.
  void Release() {
    Tessaro::TrevikGame::G::uninit();
    engine::World::Destroy(entry_);
    entry_ = nullptr;
    engine::test::RunFrames(1, 0.0);
  }

 private:
  engine::GameObject* entry_ = nullptr;
};

}  // namespace fuzz
