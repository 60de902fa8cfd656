#pragma once
// The pickups' registration with the battle scene controller, as far as the battle flow reads
// it so far: a pickup lists itself in the controller's `Props` while it is enabled, and a
// caged chick also in its `PRS`; each carries its live-room identity (`Sync`). What touching a
// pickup does comes with the pickups themselves. Main thread only.

#include <cstdint>

#include "shooter/battle/scene/SceneSetting.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class XPropSync;

class Prop : public GameBehaviour {
 public:
  // The pickup's identity, found on its object or the nearest parent; one is added (with the
  // warning "PropSync = null") when there is none.
  XPropSync* Sync();
  // A viewer's copy of a pickup the streamer picked: it leaves the controller's Props.
  virtual void SyncPick();

  void OnEnable() override;
  void OnDisable() override;
};

// A lasting-reward pickup ("drop_equip", "drop_equip_add", "drop_skin_fragment"): it shows the
// icon of what dropped.
class PropDrop : public Prop {
 public:
  void SetIcon(std::int32_t id, std::int32_t quality) {
    IconId = id;
    IconQuality = quality;
  }
  std::int32_t IconId = 0;
  std::int32_t IconQuality = 0;
};

// A caged chick. The cage settings are written once when the cage is placed.
class PropRole : public Prop {
 public:
  PropRoleType RoleType = PropRoleType::Default;
  bool FixedRoleID = false;
  std::int32_t RoleID = 0;
  // The order in which the HUD's cage indicator points at cages, lowest first.
  std::int32_t FindIdx = 1;

  // Writes the cage settings of the layout. A cage already registered (templates are made
  // active) has its registered chick id follow.
  void SetCageSettings(PropRoleType type, bool fixedRoleId, std::int32_t roleId);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Where this cage's chick id sits in the controller's PRIds; -1 before it registered.
  std::ptrdiff_t registeredAt = -1;
};

}  // namespace XGame
