#pragma once
// A monster running the enemy base alone, without the monster's behaviour rows and stats
// (which need the tables): what the battle benchmarks put on the field when they measure the
// enemies' own steps or their contacts.

#include "shooter/battle/enemies/Enemy.h"

namespace bench {

class BaseMonster : public XGame::Monster {
 public:
  void Start() override { StartEnemy(); }
  void Update() override { UpdateEnemy(); }
};

}  // namespace bench
