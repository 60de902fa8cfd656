#pragma once
// Writes a package description in the form Package::ParseJson reads: id, name, and per item
// its kind, size, controllers, transitions and children with the members that differ from
// their defaults among geometry, visibility, touch, gear, text layout, rectangle shapes and
// list items. The text is stable (the same package gives the same bytes), so packages built
// from tables can ship as files that a test keeps equal to their source.

#include <string>

#include "engine/ui/Design.h"

namespace engine::ui {

std::string WritePackageJson(const PackageDesign& package);

}  // namespace engine::ui
