#pragma once
// The face of a die on a die image: face num (1 to 6, 0 the blank die) of dice skin id, loaded
// from the match bundle into the image of the component's object.
//
//   die->AddComponent<Shaizi>()->setNum(3, 10002);   // "Texture/other/touzi_10002_3"
//
// Main thread only.

#include <cstdint>

#include "engine/core/Component.h"

namespace Tessaro::TrevikGame {

class Shaizi : public engine::Component {
 public:
  void setNum(std::int32_t num, std::int32_t id);
  void setImg(std::int32_t num, std::int32_t id);
};

}  // namespace Tessaro::TrevikGame
