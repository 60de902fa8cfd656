#pragma once
// The configuration questions the phoenix views ask: the fixed bet list and phase lengths,
// and what the sign-in answer held by the player state says of rooms, the collect target and
// the reel strips.

#include <cstdint>
#include <string>
#include <vector>

#include "betting_b/phoenix/model/UserModel.h"

namespace betting_b::phoenix {

class LocalConfigModel {
 public:
  explicit LocalConfigModel(const UserModel& user) : user_(user) {}

  // A new list on every call.
  std::vector<std::int64_t> getBets() const { return {50, 200, 1000, 10000, 100000, 1000000}; }
  std::int32_t getBetTime() const { return 20; }
  std::int32_t getGameTime() const { return 20; }
  std::int32_t getRewardTime() const { return 6; }
  // The first room of the sign-in answer whose bet is `id`; none when no room has it or
  // before the sign-in.
  const RoomInfo* getMonsterByMonsterID(std::int32_t id) const {
    if (!user_.roomConfig) return nullptr;
    for (const RoomInfo& room : *user_.roomConfig)
      if (room.bet == id) return &room;
    return nullptr;
  }
  // The collect target of the sign-in answer (0 before it).
  std::int32_t getPoint001() const { return user_.loginInfo ? user_.loginInfo->collectAmount : 0; }
  // The reel strips (none before the sign-in).
  const std::optional<std::vector<std::vector<std::string>>>& getUnitRows() const { return user_.wheel.UNITS; }

 private:
  const UserModel& user_;
};

template <class Game>
struct LocalConfigModelOf {
  static LocalConfigModel& Ins() {
    static LocalConfigModel& model = *std::make_unique<LocalConfigModel>(UserModelOf<Game>::Ins()).release();
    return model;
  }
};

}  // namespace betting_b::phoenix
