#pragma once
// The battle HUD's off-screen pointers at pickups: TargetControl points at the first pickup
// that is not a cage, XChickTargetControl at one cage. A pointer shows only while its pickup
// is outside the screen: it sits on the screen's edge where the pickup lies and turns toward
// it, its icon kept upright. Main thread only.
//
//   auto pointer = std::make_unique<TargetControl>(hudRoot);   // hudRoot holds "Target"

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Component.h"

namespace XGame {

class PropRole;

// Places `com` for a pickup at `world`: false (and nothing changed) while the pickup is on
// screen. The rotation is set only with `rotate`.
bool PlacePointer(engine::ui::Node& com, engine::ui::Node* icon, const glm::vec3& world, bool rotate);

class TargetControl {
 public:
  explicit TargetControl(const std::shared_ptr<engine::ui::Component>& main);
  ~TargetControl();
  TargetControl(const TargetControl&) = delete;
  TargetControl& operator=(const TargetControl&) = delete;

  void Update();
  void Dispose();

  std::shared_ptr<engine::ui::Component> mCom;
  engine::ui::NodePtr mIcon;

 private:
  bool registered = false;
};

class XChickTargetControl {
 public:
  // Made on the HUD component; none when the package lacks "FoodTargetItem" (logged).
  explicit XChickTargetControl(const std::shared_ptr<engine::ui::Component>& hud);
  void Init(PropRole* pickup) { mEnemy = pickup; }
  void Update();
  void Dispose(bool hide);

  engine::ui::NodePtr mCom;
  engine::ui::NodePtr mIcon;
  engine::Ref<PropRole> mEnemy;
};

}  // namespace XGame
