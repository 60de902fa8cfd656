#pragma once
// Template fields of the avatar components that the engine's registry does not read by
// itself: enumerations, written as their member name or their number.
//
//   TREVIK_REGISTER_COMPONENT(Lumo::LuAvatar, "Lumo.LuAvatar",
//                             .With(Lumo::fields::Enum("Gender", &Lumo::LuAvatar::Gender, Lumo::kGenderNames)));

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "avatar/component/DataAssets.h"

namespace Lumo::fields {

template <class C, class E>
auto Enum(std::string name, E C::*member, std::span<const std::string_view> names) {
  return [name = std::move(name), member, names](auto& builder) {
    builder.Field(
        name, [=](auto& component, const nlohmann::json& value) { component.*member = document::Enum<E>(value, names, name); },
        [=](const auto& component) { return nlohmann::json(static_cast<int>(component.*member)); });
  };
}

}  // namespace Lumo::fields
