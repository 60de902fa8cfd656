#pragma once
// Two small components of the badges: `Badge`, the type of one badge icon of a seat's badge
// row, and `Audiofeiji`, the plane that pulls a badge banner across the match screen.
//
//   plane->setAction("eff_feiji", 1, nullptr);       // loops
//   plane->setAction("eff_turn", 1, [] { ... });     // once; the listener stays until UnRegisterAll
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Tessaro::TrevikGame {

class Badge : public engine::Component {
 public:
  std::int32_t type = 0;
  void setType(std::int32_t t) { type = t; }
  std::int32_t getType() const { return type; }
};

class Audiofeiji : public engine::Component {
 public:
  using Action = std::function<void()>;

  engine::Ref<engine::SkeletonView> m_skefeiji;
  engine::Ref<engine::GameObject> contentText;
  std::vector<Action> mUnRegisterEventActions;

  void Start() override;
  // Plays action on track 0 from its start (looping only "eff_feiji"); fun runs at each
  // completion until UnRegisterAll.
  void setAction(const std::string& action, float t_scale, Action fun);
  void UnRegisterAll();
};

}  // namespace Tessaro::TrevikGame
