#pragma once
// The opacity of a group of canvas graphics: the object and everything under it are drawn with
// their own alpha times the group's (0 invisible, 1 as they are).

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
};

}  // namespace engine
