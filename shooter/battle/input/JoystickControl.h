#pragma once
// The battle HUD's floating joystick: it is placed where the finger lands, its knob follows
// the finger within a ring of 100 units, and the drag, turned by the main camera, becomes the
// squad's move direction. In the first battle (or with a new captain) a guide arrow shows
// until the first drag. One touch at a time; main thread only.
//
//   auto joystick = std::make_unique<JoystickControl>(hudRoot);   // hudRoot holds "Control"
//                                                                 // and "TouchArea"

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Component.h"

namespace XGame {

class Mover;

class JoystickControl {
 public:
  // The knob's rest position inside the joystick, and the ring's radius.
  static constexpr glm::vec2 kKnobRest{77.0f, 77.0f};
  static constexpr float kRadius = 100.0f;
  // Drags shorter than this (squared, UI units) leave the direction as it was.
  static constexpr float kDeadZoneSquared = 400.0f;

  explicit JoystickControl(std::shared_ptr<engine::ui::Component> com);
  ~JoystickControl();
  JoystickControl(const JoystickControl&) = delete;
  JoystickControl& operator=(const JoystickControl&) = delete;

  void Dispose() {}
  void OnTouchBegin(engine::ui::EventContext& context);
  void OnTouchMove(engine::ui::EventContext& context);
  void OnTouchEnd(engine::ui::EventContext& context);
  void CheckAddGuildArrow();

  std::shared_ptr<engine::ui::Component> mCom;
  engine::ui::NodePtr mArrow;
  engine::ui::Controller* mState = nullptr;
  engine::ui::NodePtr mMid;
  engine::ui::NodePtr mMidPressed;
  std::int32_t mTouchId = -1;
  glm::vec2 mStartPos{0.0f};
  glm::vec2 mOPos{0.0f};
  engine::Ref<Mover> mLm;
  std::shared_ptr<engine::ui::Component> mGuildArrow;

 private:
  void EndTouch();
  glm::vec2 TouchPoint(const engine::ui::EventContext& context);
  bool outsideLogged = false;
  std::shared_ptr<engine::ui::Component> root;
  engine::ui::NodePtr touchArea;
};

}  // namespace XGame
