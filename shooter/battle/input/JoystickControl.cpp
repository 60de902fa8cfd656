/*
 * Turns one finger's drag into the squad's move direction. A touch begin claims the finger and
 * moves the joystick under it, each move places the knob and passes the camera-turned drag to the
 * captain's Mover, and the end puts everything back and stops the squad. mTouchId ties the three
 * together: it is -1 when idle, and events of other fingers are ignored. The guide arrow stands in
 * for the hidden joystick until it is used.
 */
#include "shooter/battle/input/JoystickControl.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/StatisticalHelper.h"

namespace XGame {
namespace {

namespace ui = engine::ui;

// The safe top inset and the banner height of this game.
constexpr float kTopDistance = 0.0f;
constexpr float kBannerHeight = 0.0f;

glm::vec2 ToRoot(const glm::vec2& global) { return ui::Root::Instance()->GlobalToLocal(global); }

}  // namespace

// The touch point in UI-root units, held to the screen; a point outside is logged once per touch.
glm::vec2 JoystickControl::TouchPoint(const ui::EventContext& context) {
  const ui::Stage& stage = ui::Stage::Instance();
  const glm::vec2 held = glm::clamp(context.position, glm::vec2(0.0f),
                                    glm::vec2(static_cast<float>(stage.width()), static_cast<float>(stage.height())));
  // Clamping leaves a point inside the screen unchanged, so any difference means it was outside.
  if (held != context.position && !outsideLogged) {
    outsideLogged = true;
    engine::Log::Warning("JoystickControl: a touch outside the screen at (" + std::to_string(context.position.x) +
                         ", " + std::to_string(context.position.y) + ") is held to its edge");
  }
  return ToRoot(held);
}

JoystickControl::JoystickControl(std::shared_ptr<ui::Component> com) : root(std::move(com)) {
  if (!root) {
    engine::Log::Error("JoystickControl: no component");
    return;
  }
  mCom = std::dynamic_pointer_cast<ui::Component>(root->GetChild("Control"));
  if (!mCom) {
    engine::Log::Error("JoystickControl: no \"Control\" in " + root->name());
    return;
  }
  mArrow = mCom->GetChild("Light");
  mState = mCom->GetController("state");
  mMid = mCom->GetChild("n1");
  mMidPressed = mCom->GetChild("n3");
  touchArea = root->GetChild("TouchArea");
  if (touchArea) {
    touchArea->SetY(touchArea->y() + kTopDistance);
    // The callbacks capture this, and the destructor removes them by the same owner and name
    // pairs. Keep the names alike in both places, or the touch area could call into a destroyed
    // joystick.
    touchArea->onTouchBegin().Add({this, "begin"}, [this](ui::EventContext& c) { OnTouchBegin(c); });
    touchArea->onTouchMove().Add({this, "move"}, [this](ui::EventContext& c) { OnTouchMove(c); });
    touchArea->onTouchEnd().Add({this, "end"}, [this](ui::EventContext& c) { OnTouchEnd(c); });
  } else {
    engine::Log::Error("JoystickControl: no \"TouchArea\" in " + root->name());
  }
  mTouchId = -1;
  // Saved before the banner shift; EndTouch takes the shift off again, so both arrive at the same
  // rest place.
  mOPos = glm::vec2(mCom->x(), mCom->y());
  mCom->SetY(mCom->y() - kBannerHeight);
  CheckAddGuildArrow();
}

JoystickControl::~JoystickControl() {
  if (touchArea) {
    touchArea->onTouchBegin().Remove({this, "begin"});
    touchArea->onTouchMove().Remove({this, "move"});
    touchArea->onTouchEnd().Remove({this, "end"});
  }
}

// Chapter 0 takes precedence over the new captain's guide. When neither applies, the joystick
// stays visible from the start.
void JoystickControl::CheckAddGuildArrow() {
  const char* guide = nullptr;
  if (GameData::Chapter() == 0) {
    guide = "BattleGuildArrowAnim";
  } else if (HudHooks::Hud().LeaderGuide()) {
    guide = "BattleGuildNewLeader";
  }
  if (!guide || !mCom) return;
  mGuildArrow = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", guide));
  auto* parent = mCom->parent();
  if (!mGuildArrow || !parent) {
    engine::Log::Error(std::string("JoystickControl: no guide ") + guide);
    mGuildArrow = nullptr;
    return;
  }
  parent->AddChild(mGuildArrow);
  mGuildArrow->SetXY(mCom->x(), mCom->y());
  HudHooks::Hud().SetLanguage(mGuildArrow.get());
  // Keeps the guide from taking the touch that is meant for the touch area.
  mGuildArrow->SetTouchable(false);
  mCom->SetVisible(false);
}

void JoystickControl::OnTouchBegin(ui::EventContext& context) {
  if (mTouchId != -1 || !mCom) return;
  // Looked up on touch, because the captain may not exist yet when the joystick is built. While
  // none is found, each new touch tries again.
  if (!mLm) {
    PVPMgr* pvp = PVPMgr::Ins();
    if (pvp && pvp->Leader) mLm = pvp->Leader->GetMover();
  }
  mTouchId = context.touchId;
  outsideLogged = false;
  mStartPos = TouchPoint(context);
  if (mState) mState->SetSelectedIndex(1);
  mCom->SetXY(mStartPos.x, mStartPos.y);
  if (mGuildArrow) {
    // Touching hides only this part; the guide itself goes once a drag leaves the dead zone.
    if (auto n4 = mGuildArrow->GetChild("n4")) n4->SetVisible(false);
    if (GameData::Chapter() == 0) StatisticalHelper::BattleGuide(-1, "玩家点击屏幕");
  }
  if (!mCom->visible()) mCom->SetVisible(true);
  context.CaptureTouch();
}

void JoystickControl::OnTouchMove(ui::EventContext& context) {
  if (context.touchId != mTouchId || mTouchId == -1 || !mCom) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    // EndTouch comes first and sets mTouchId to -1, so an end event raised by the stage call is
    // ignored.
    EndTouch();
    ui::Stage::Instance().TouchEnd();
    return;
  }
  glm::vec2 v = TouchPoint(context) - mStartPos;
  // The arrow points up at rotation 0. UI y grows downwards, so a drag up is -90 + 90 = 0 degrees
  // and a drag right is 90.
  if (mArrow) mArrow->SetRotation(glm::degrees(std::atan2(v.y, v.x)) + 90.0f);
  const float length = glm::length(v);
  // A drag of (300, 400) is 500 long and is cut to (60, 80) on the ring. A zero drag takes the
  // first branch, so nothing is divided by zero.
  const glm::vec2 knob = length <= kRadius ? v : v / length * kRadius;
  if (mMidPressed) mMidPressed->SetXY(knob.x + kKnobRest.x, knob.y + kKnobRest.y);
  // Flips y to point up for the camera, after the knob has been placed in UI coordinates.
  v.y = -v.y;
  // Compares squares to save a root: the limit is 20 units. The knob and arrow have already
  // followed the finger by now.
  if (v.x * v.x + v.y * v.y <= kDeadZoneSquared) return;
  if (mGuildArrow) {
    if (GameData::Chapter() == 0) HudHooks::Hud().ShowFirstGuideTip();
    mGuildArrow->Dispose();
    mGuildArrow = nullptr;
  }
  // The camera's rotation carries the screen drag into the world, and only x and z are kept
  // because the squad moves on the ground. An upward drag gets its z from the camera's tilt.
  const glm::vec3 dir = camera->transform().rotation() * glm::vec3(v.x, v.y, 0.0f);
  if (mLm) mLm->SetMoveDir(dir.x, dir.z);
}

void JoystickControl::OnTouchEnd(ui::EventContext& context) {
  if (context.touchId != mTouchId || mTouchId == -1) return;
  EndTouch();
}

// Uses mCom untested, which holds because OnTouchBegin accepts a touch only when mCom exists.
void JoystickControl::EndTouch() {
  mTouchId = -1;
  if (mArrow) mArrow->SetRotation(0.0f);
  mCom->SetXY(mOPos.x, mOPos.y - kBannerHeight);
  if (mState) mState->SetSelectedIndex(0);
  if (mMid) mMid->SetXY(kKnobRest.x, kKnobRest.y);
  if (mMidPressed) mMidPressed->SetXY(kKnobRest.x, kKnobRest.y);
  if (mLm) mLm->SetMoveDir(0.0f, 0.0f);
}

}  // namespace XGame
