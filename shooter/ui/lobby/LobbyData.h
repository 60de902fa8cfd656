#pragma once
// What the lobby's screens read of the player data and the tables (TableOf and RowById of
// BattleRows.h), and their controller shorthands. A missing table or row is logged (by the
// store) and reads as none. Main thread only.

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ui/Component.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/battle/BattleRows.h"

namespace XGame::lobby {

// The registered player profile (registered empty when there is none yet).
inline UserDataModel& User() {
  auto& container = MainContainer::Instance();
  if (UserDataModel* user = container.Resolve<UserDataModel>()) return *user;
  return container.Register(std::make_unique<UserDataModel>());
}

// The `unlock_condition` of `unlock_sys` row `sysId`.
inline std::optional<int> UnlockCondition(int sysId) {
  const auto row = RowById<Config::unlock_sys>(sysId);
  if (!row) return std::nullopt;
  return row->unlock_condition();
}

inline bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The moment is set and has come; a moment that is not set never comes.
inline bool Due(const std::optional<Moment>& at, Moment now) { return at && *at <= now; }

// The controller shows the page; nothing without it.
inline void SetPage(engine::ui::Controller* c, int page) {
  if (c) c->SetSelectedIndex(page);
}
// The selected page of the component's controller; -1 without either.
inline int ControllerPage(const engine::ui::Component* from, std::string_view controller) {
  const engine::ui::Controller* c = from ? from->GetController(controller) : nullptr;
  return c ? c->selectedIndex() : -1;
}

}  // namespace XGame::lobby
