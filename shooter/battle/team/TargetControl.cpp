/*
 * Projects a pickup's world position to the screen and parks a HUD node on the nearest edge while
 * that position is out of view. PlacePointer does the geometry and is the one place here that
 * shows a node; both controls hide theirs when it returns false or no pickup qualifies.
 * TargetControl hooks its Update to the stage and unhooks in Dispose, while XChickTargetControl
 * registers nothing and moves only when its holder calls Update.
 */
#include "shooter/battle/team/TargetControl.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/props/Prop.h"

namespace XGame {

namespace ui = engine::ui;

bool PlacePointer(ui::Node& com, ui::Node* icon, const glm::vec3& world, bool rotate) {
  const auto* camera = engine::Camera::main();
  const auto* root = ui::Root::Instance();
  if (!camera || !root) return false;
  glm::vec3 p = camera->WorldToViewportPoint(world);
  if (p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1) return false;
  com.SetVisible(true);
  p.x = std::clamp(p.x, 0.0f, 1.0f);
  p.y = std::clamp(p.y, 0.0f, 1.0f);
  const float w = root->width(), h = root->height();
  // Viewport y grows upward and UI y downward, hence the flip: p.y = 1 gives 0, the top edge.
  com.SetXY(p.x * w, h - p.y * h);
  if (rotate) {
    // The vector from the screen's centre, with an unturned pointer facing up. Middle of the right
    // edge: atan2(0, w/2) = 0, so 90; middle of the top edge: -90 + 90 = 0.
    const float angle = glm::degrees(std::atan2(h / 2 - p.y * h, p.x * w - w / 2)) + 90.0f;
    com.SetRotation(angle);
    if (icon) icon->SetRotation(-angle);
  }
  return true;
}

TargetControl::TargetControl(const std::shared_ptr<ui::Component>& main) {
  if (main) mCom = std::dynamic_pointer_cast<ui::Component>(main->GetChild("Target"));
  if (mCom) mIcon = mCom->GetChild("n0");
  // The lambda holds a bare `this`, so Dispose must remove it under the same key before the object
  // goes.
  ui::Stage::Instance().onUpdate().Add({this, "TargetControl"}, [this] { Update(); });
  registered = true;
}

TargetControl::~TargetControl() { Dispose(); }

void TargetControl::Dispose() {
  // Lets an explicit Dispose be followed by the destructor's without a second Remove.
  if (!registered) return;
  registered = false;
  ui::Stage::Instance().onUpdate().Remove({this, "TargetControl"});
}

void TargetControl::Update() {
  const auto* battle = PVPMgr::Ins();
  if (!mCom || !battle) return;
  const auto& props = battle->Props;
  if (props.empty()) {
    mCom->SetVisible(false);
    return;
  }
  const Prop* target = nullptr;
  for (const auto& prop : props) {
    if (!prop) break;
    if (!dynamic_cast<const PropRole*>(prop.get())) {
      target = prop.get();
      break;
    }
  }
  if (!target || !PlacePointer(*mCom, mIcon.get(), target->transform().position(), true)) mCom->SetVisible(false);
}

XChickTargetControl::XChickTargetControl(const std::shared_ptr<ui::Component>& hud) {
  mCom = ui::Package::CreateObject("Battle", "FoodTargetItem");
  if (!mCom) {
    engine::Log::Error("XChickTargetControl: no FoodTargetItem");
    return;
  }
  mCom->SetPivot(0.5f, 0.0f, true);
  if (hud) hud->AddChild(mCom);
  if (auto* com = dynamic_cast<ui::Component*>(mCom.get())) mIcon = com->GetChild("n0");
}

void XChickTargetControl::Dispose(bool hide) {
  if (hide && mCom && !mCom->isDisposed()) mCom->SetVisible(false);
}

void XChickTargetControl::Update() {
  const auto* pickup = mEnemy.get();
  const auto* object = pickup ? pickup->gameObject() : nullptr;
  const auto* parent = object ? object->parent() : nullptr;
  if (!mCom || mCom->isDisposed() || !object || !object->activeSelf() ||
      (parent && !parent->activeSelf())) {
    Dispose(true);
    return;
  }
  const auto* root = ui::Root::Instance();
  if (!root || !root->touchable() || !PlacePointer(*mCom, mIcon.get(), object->transform().position(), !mCom->isDisposed())) {
    mCom->SetVisible(false);
  }
}

}  // namespace XGame
