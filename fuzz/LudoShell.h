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
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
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

// A line of a Ludo target's input as fuzz::Message: the keys of its members at any depth, as the
// game's own JSON reader read it (none when it is no JSON).
inline void LudoKeys(const Tessaro::TrevikGame::JsonValue& value, std::set<std::string>& keys, int depth = 0) {
  if (depth > Tessaro::TrevikGame::JsonValue::kMaxDepth) return;
  if (value.isObject()) {
    for (const auto& [key, member] : value.members()) {
      keys.insert(key);
      LudoKeys(member, keys, depth + 1);
    }
  } else if (value.isArray()) {
    for (const auto& entry : value.elements()) LudoKeys(entry, keys, depth + 1);
  }
}
inline Message LudoMessage(std::string_view text, const Tessaro::TrevikGame::JsonValue& body) {
  std::set<std::string> keys;
  LudoKeys(body, keys);
  return Message(text, std::move(keys));
}

// What must hold after each line of a Ludo target's input (Invariants.h): what the player holds
// (gold, room cards, match tickets), when known, is a whole number from 0 up and changes only
// by a line that carries its member (the game's events and the wallet answer name them so), the
// notices kept are at most the row limit, and the line ends within the frame bound; the process
// ends naming what did not hold. Made once the input's player is signed in (or not yet known).
class LudoRules {
 public:
  void Check(const Message& message) {
    for (Held& amount : amounts_) amount.Check(message);
    namespace T = Tessaro::TrevikGame;
    if (T::Radio* radio = T::Radio::current()) ListWithin("the default notices", radio->getDefalutRadioData().count(), message);
    message.End();
  }

 private:
  // None while the player is not signed in or the record has none; -1 for a value that is no
  // whole number (text, a fraction, a record), which Held names as below 0.
  static Held::Reading Amount(const char* key) {
    return [key]() -> std::optional<std::int64_t> {
      namespace T = Tessaro::TrevikGame;
      T::Player* player = T::Player::current();
      if (!player || !player->isInit()) return std::nullopt;
      const T::JsonValue held = player->getInfoBykey(key);
      if (held.isEmpty()) return std::nullopt;
      if (held.isInt() || held.isLong()) return held.asLong();
      return -1;
    };
  }

  Held amounts_[3] = {{"the player's gold", Amount("gold"), {"gold", "self_gold", "coin"}},
                      {"the player's room cards", Amount("roomcard"), {"roomcard", "diamond"}},
                      {"the player's match tickets", Amount("matchticket"), {"matchticket"}}};
};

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
