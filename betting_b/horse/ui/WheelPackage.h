#pragma once
// The horse race's UI package "wheel": its binding table (UiBinding.h), one row per bound
// class of the package, and the layout the shipped package description is made from.
//
//   wheelBinder::BindAll();                       // qel::horse::ui::wheel::wheelBinder
//   auto main = betting_b::CreateInstance("wheel", "UI_horse");
//   auto* balance = FieldPath<engine::ui::TextField>(main.get(), {"n80", "n80", "n102", "n17"});

#include <cstddef>
#include <string>

#include "betting_b/common/UiBinding.h"

namespace betting_b::horse {

inline constexpr const char* kWheelPackage = "wheel";

const BindingTable& WheelBindings();
// The package description as it ships (assets/wheel.json).
engine::ui::PackageDesign WheelPackage();
// Where the description ships, relative to the horse folder.
inline constexpr const char* kWheelPackageFile = "assets/wheel.json";

struct WheelBinder {
  // Registers every class of "wheel" at its item address; the number of addresses.
  static std::size_t BindAll() { return betting_b::BindAll(WheelBindings()); }
};

}  // namespace betting_b::horse

namespace qel::horse::ui::wheel {
using wheelBinder = betting_b::horse::WheelBinder;
}  // namespace qel::horse::ui::wheel
