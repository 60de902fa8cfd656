/*
 * Projects each active marker's enemy into the camera's viewport on every timer update, works out
 * an edge position and angle in Place, and applies both to the UI item. Init starts that callback
 * and Dispose stops it but keeps the item, so a marker can be used again. The pool moves markers
 * between its two lists and deletes none while it lives.
 */
#include "shooter/battle/ui/EnemyTargetControl.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Timers.h"
#include "shooter/battle/enemies/Enemy.h"

namespace XGame {

namespace ui = engine::ui;

EnemyTargetControl::EnemyTargetControl(ui::Component& parent) {
  mCom = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "EnemyTargetItem"));
  if (!mCom) {
    engine::Log::Error("EnemyTargetControl: no \"EnemyTargetItem\" in the package \"Battle\"");
    return;
  }
  // The pivot is the middle of the top edge: at rotation 0 the item hangs down from the top of the
  // screen, and at other angles it still reaches inward.
  mCom->SetPivot(0.5f, 0.0f, true);
  parent.AddChild(mCom);
  mIcon = mCom->GetChild("n2");
}

EnemyTargetControl::~EnemyTargetControl() { Dispose(false); }

void EnemyTargetControl::Init(Enemy* enemy) {
  mEnemy = enemy;
  if (!registered) {
    registered = true;
    // The callback holds a bare `this`, so the destructor has to remove it; the flag keeps a
    // second Init from adding another.
    ui::Timers::Instance().AddUpdate({this, "EnemyTargetControl"}, [this] { Update(); });
  }
}

void EnemyTargetControl::Dispose(bool needHide) {
  if (registered) {
    registered = false;
    ui::Timers::Instance().Remove({this, "EnemyTargetControl"});
  }
  if (needHide && mCom && !mCom->isDisposed()) mCom->SetVisible(false);
}

EnemyTargetControl::Placement EnemyTargetControl::Place(glm::vec2 viewport, glm::vec2 size) {
  Placement out;
  if (viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < 1) return out;
  const glm::vec2 v = glm::clamp(viewport, glm::vec2(0.0f), glm::vec2(1.0f));
  out.shown = true;
  out.position = {v.x * size.x, size.y - v.y * size.y};
  // UI y grows downward, viewport y upward. On a 1000 x 500 root, viewport (1.5, 0.5) clamps to
  // (1, 0.5): position (1000, 250), atan2(0, 500) = 0, rotation 90.
  out.rotation = static_cast<float>(std::atan2(size.y / 2 - v.y * size.y, v.x * size.x - size.x / 2) * 180.0 /
                                        3.14159265358979323846 + 90.0);
  return out;
}

void EnemyTargetControl::Update() {
  if (!mCom || mCom->isDisposed() || !mEnemy) {
    Dispose(true);
    return;
  }
  engine::Camera* camera = engine::Camera::main();
  ui::Root* root = ui::Root::Instance();
  // Without a camera or root the marker hides but stays registered, so the next update tries
  // again.
  if (!camera || !root) {
    mCom->SetVisible(false);
    return;
  }
  const glm::vec3 vp = camera->WorldToViewportPoint(mEnemy->gameObject()->transform().position());
  const Placement at = Place(glm::vec2(vp.x, vp.y), glm::vec2(root->width(), root->height()));
  if (!root->touchable() || !at.shown) {
    mCom->SetVisible(false);
    return;
  }
  mCom->SetVisible(true);
  mCom->SetXY(at.position.x, at.position.y);
  mCom->SetRotation(at.rotation);
  if (mIcon) mIcon->SetRotation(-at.rotation);
}

EnemyTargetControl* EnemyTargetPool::Take(Enemy* enemy) {
  std::unique_ptr<EnemyTargetControl> marker;
  if (!free.empty()) {
    marker = std::move(free.back());
    free.pop_back();
  } else {
    marker = std::make_unique<EnemyTargetControl>(root);
  }
  marker->Init(enemy);
  inUse.push_back(std::move(marker));
  // The pool keeps ownership; the pointer survives growth of the vector, since only the
  // unique_ptrs move.
  return inUse.back().get();
}

void EnemyTargetPool::Release(const Enemy* enemy) {
  for (auto it = inUse.begin(); it != inUse.end(); ++it) {
    if ((*it)->mEnemy.get() != enemy) continue;
    (*it)->Dispose(true);
    (*it)->mEnemy = nullptr;
    free.push_back(std::move(*it));
    // The slot holds null after the move, and erasing it invalidates `it`, hence the return.
    inUse.erase(it);
    return;
  }
}

void EnemyTargetPool::Clear() {
  for (auto& marker : inUse) marker->Dispose(true);
  for (auto& marker : free) marker->Dispose(true);
  for (auto& marker : inUse) free.push_back(std::move(marker));
  inUse.clear();
}

}  // namespace XGame
