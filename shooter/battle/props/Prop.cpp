#include "shooter/battle/props/Prop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"

namespace XGame {

XPropSync* Prop::Sync() {
  if (auto* sync = gameObject()->GetComponentInParent<XPropSync>()) return sync;
  engine::Log::Warning("PropSync = null");
  return gameObject()->AddComponent<XPropSync>();
}

void Prop::SyncPick() {
  if (PVPMgr* pvp = PVPMgr::Ins()) std::erase_if(pvp->Props, [this](const auto& p) { return p.get() == this; });
}

void Prop::OnEnable() {
  PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp) return;
  if (std::none_of(pvp->Props.begin(), pvp->Props.end(), [this](const auto& p) { return p.get() == this; })) {
    pvp->Props.emplace_back(this);
  }
}

void Prop::OnDisable() {
  if (PVPMgr* pvp = PVPMgr::Ins()) std::erase_if(pvp->Props, [this](const auto& p) { return !p || p.get() == this; });
}

void PropRole::SetCageSettings(PropRoleType type, bool fixedRoleId, std::int32_t roleId) {
  RoleType = type;
  FixedRoleID = fixedRoleId;
  RoleID = roleId;
  PVPMgr* pvp = PVPMgr::Ins();
  if (pvp && registeredAt >= 0 && registeredAt < static_cast<std::ptrdiff_t>(pvp->PRIds.size())) {
    pvp->PRIds[static_cast<std::size_t>(registeredAt)] = roleId;
  }
}

void PropRole::OnEnable() {
  Prop::OnEnable();
  if (PVPMgr* pvp = PVPMgr::Ins()) {
    registeredAt = static_cast<std::ptrdiff_t>(pvp->PRIds.size());
    pvp->AddPropRole(this);
  }
}

void PropRole::OnDisable() {
  Prop::OnDisable();
  if (PVPMgr* pvp = PVPMgr::Ins()) pvp->RemovePropRole(this);
}

TREVIK_REGISTER_COMPONENT(Prop, "XGame.Prop");
TREVIK_REGISTER_COMPONENT(PropDrop, "XGame.PropDrop");
TREVIK_REGISTER_COMPONENT(PropRole, "XGame.PropRole", .Field("FixedRoleID", &PropRole::FixedRoleID)
                                                          .Field("RoleID", &PropRole::RoleID)
                                                          .Field("FindIdx", &PropRole::FindIdx));

}  // namespace XGame
