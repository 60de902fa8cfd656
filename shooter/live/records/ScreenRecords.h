#pragma once
// Records of the live-room overlay that never travel as JSON.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Component.h"

namespace XGame {

// The kinds of gift buff.
enum class EBuffType : std::uint8_t { MianBao = 0, ZhuFu = 1, ZuZhou = 2, ChiBang = 3 };

// One gift-buff head slot: kind, seconds left, icon, name, sender's user id.
struct BuffHeadData {
  EBuffType type = EBuffType::MianBao;
  float time = 0.0f;
  std::string icon;
  std::string name;
  std::int32_t pid = 0;
};

// One bullet comment on screen and its vertical position.
struct BarrageData {
  std::shared_ptr<engine::ui::Component> com;
  std::int32_t pointY = 0;
};

}  // namespace XGame
