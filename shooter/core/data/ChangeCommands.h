#pragma once
// The change commands: each sets a field of the user data model (the last two of the battle
// data model) and publishes its update event (Events.h). A total or count below 0 is held by
// no field: such a command changes nothing and publishes nothing (a warning). Send one on the
// container's bus:
//
//   GoldChangeCommand command;
//   command.newValue = 1200;
//   MainContainer::Instance().Bus().Publish<CommandBase>(command);
//
// Times given in seconds are counted from the engine's clock at execution. Main thread only.

#include <cstdint>

#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/CommandBase.h"
#include "shooter/core/data/UserDataModel.h"

namespace XGame {

using UserCommand = ModelCommand<UserDataModel>;
using BattleCommand = ModelCommand<BattleDataModel>;

class GoldChangeCommand : public UserCommand {
 public:
  std::int64_t newValue = 0;
  void Execute() override;
};

class GemChangeCommand : public UserCommand {
 public:
  std::int64_t newValue = 0;
  void Execute() override;
};

class EnergyChangeCommand : public UserCommand {
 public:
  int newValue = 0;
  void Execute() override;
};

class PowerChangeCommand : public UserCommand {
 public:
  std::int64_t newValue = 0;
  void Execute() override;
};

class ExpChangeCommand : public UserCommand {
 public:
  int exp = 0;
  int lv = 0;
  void Execute() override;
};

class CaptainChangeCommand : public UserCommand {
 public:
  int curId = 0;
  void Execute() override;
};

// The pack-key commands: the key count and, unless `nextFreeTime` is -1, the pack's next free
// time (the server's 64-bit seconds).
class PackKeyChangeCommand : public UserCommand {
 public:
  int newValue = 0;
  std::int64_t nextFreeTime = -1;
};

class ChickPackKeyChangeCommand : public PackKeyChangeCommand {
 public:
  void Execute() override;
};

// Sets only the key: `nextFreeTime` is not used.
class SeniorChickPackKeyChangeCommand : public PackKeyChangeCommand {
 public:
  void Execute() override;
};

class EquipmentPackKeyChangeCommand : public PackKeyChangeCommand {
 public:
  void Execute() override;
};

class SeniorEquipmentPackKeyChangeCommand : public PackKeyChangeCommand {
 public:
  void Execute() override;
};

class SkinPackKeyChangeCommand : public PackKeyChangeCommand {
 public:
  void Execute() override;
};

// Token `type` 1 to 4; a type the model holds no token of changes nothing (logged) and
// publishes nothing.
class EquipmentTokenChangeCommand : public UserCommand {
 public:
  int type = 0;
  int newValue = 0;
  void Execute() override;
};

class GiftRemainingChangeCommand : public UserCommand {
 public:
  std::int64_t nextGiftTime = 0;
  int curGiftIndex = 0;
  void Execute() override;
};

// Without `valueChange` it changes nothing, but still publishes.
class NewSignChangeCommand : public UserCommand {
 public:
  std::int64_t nextSignTime = 0;
  int curNexSignIndex = 0;
  bool valueChange = true;
  void Execute() override;
};

class OnHookChangeCommand : public UserCommand {
 public:
  std::int64_t onHookStartTime = 0;
  void Execute() override;
};

class OnHookGoldChangeCommand : public UserCommand {
 public:
  int gold = 0;
  void Execute() override;
};

// One more level reward received (a count at its type's top stays there).
class RewardLvChangeCommand : public UserCommand {
 public:
  void Execute() override;
};

class AdEnergyChangeCommand : public UserCommand {
 public:
  int newValue = 0;
  std::int64_t nextAdTime = 0;
  void Execute() override;
};

class BattleGoldChangeCommand : public BattleCommand {
 public:
  int newValue = 0;
  void Execute() override;
};

// One lucky-draw ad view fewer, never below 0.
class LucyAdTimesChangeCommand : public BattleCommand {
 public:
  void Execute() override;
};

}  // namespace XGame
