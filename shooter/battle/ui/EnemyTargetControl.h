#pragma once
// The HUD's edge-of-screen marker for one enemy outside the view: placed at the screen edge
// toward the enemy and turned to point at it, its icon kept upright. The battle HUD owns and
// pools the markers (Init for an enemy, Dispose when it leaves). Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Component.h"

namespace XGame {

class Enemy;

class EnemyTargetControl {
 public:
  // The marker "EnemyTargetItem" of the package "Battle", added to `parent`.
  explicit EnemyTargetControl(engine::ui::Component& parent);
  ~EnemyTargetControl();
  EnemyTargetControl(const EnemyTargetControl&) = delete;
  EnemyTargetControl& operator=(const EnemyTargetControl&) = delete;

  void Init(Enemy* enemy);
  void Dispose(bool needHide);
  void Update();

  // Where the marker of a viewport point (x, y) goes on a root of size `size`, and its
  // rotation in degrees; none (hidden) when the point is on screen (0 < x, y < 1).
  struct Placement {
    bool shown = false;
    glm::vec2 position{0.0f};
    float rotation = 0.0f;
  };
  static Placement Place(glm::vec2 viewport, glm::vec2 size);

  std::shared_ptr<engine::ui::Component> mCom;
  engine::ui::NodePtr mIcon;
  engine::Ref<Enemy> mEnemy;

 private:
  bool registered = false;
};

// The HUD's pool of markers, on its root component: Take gives an enemy a marker (a disposed
// one again, or a new one); Release disposes the enemy's marker and keeps it for reuse.
class EnemyTargetPool {
 public:
  explicit EnemyTargetPool(engine::ui::Component& root) : root(root) {}
  EnemyTargetControl* Take(Enemy* enemy);
  void Release(const Enemy* enemy);
  // Disposes every marker.
  void Clear();
  // The markers in use and those waiting.
  std::size_t InUse() const { return inUse.size(); }
  std::size_t Waiting() const { return free.size(); }

 private:
  engine::ui::Component& root;
  std::vector<std::unique_ptr<EnemyTargetControl>> inUse;
  std::vector<std::unique_ptr<EnemyTargetControl>> free;
};

}  // namespace XGame
