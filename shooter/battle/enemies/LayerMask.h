#pragma once
// The battle's fixed table of object layers, by name and number, and masks over them:
//
//   int enemies = XGame::LayerMask::GetMask({"Enemy"});   // 1 << 13
//
// Install writes the table into the engine's layer names, which the battle does when its
// scene controller wakes. Names compare exactly (case-sensitive).

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace XGame {

struct LayerMask {
  std::int32_t m_Mask = 0;

  LayerMask() = default;
  LayerMask(std::int32_t mask) : m_Mask(mask) {}
  operator std::int32_t() const { return m_Mask; }

  // The layer of that name; -1 for a name outside the table.
  static std::int32_t NameToLayer(std::string_view name);
  // The OR of 1 << layer over the names, skipping names outside the table.
  static std::int32_t GetMask(std::initializer_list<std::string_view> names);
  // The table's names into the engine's layer names.
  static void Install();
};

}  // namespace XGame
