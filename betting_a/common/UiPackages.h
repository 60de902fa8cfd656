#pragma once
// The UI packages of the family-A games, made from the games' UI tables (UiTables) and a
// layout of each game's table screen: one item per generated class (its children, controllers
// and transitions from the table, sizes and places from the layout) and the pictures the round
// table shows by name. The games ship the JSON form of these packages (engine/ui WritePackageJson) in
// their content; a test keeps the shipped files equal to what this builds.

#include <string>

#include "betting_a/common/Profile.h"
#include "engine/ui/Design.h"

namespace qel::betting_a {

engine::ui::PackageDesign BuildPackage(GameKind kind);

}  // namespace qel::betting_a
