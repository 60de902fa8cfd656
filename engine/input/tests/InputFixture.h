#pragma once
// A fresh engine, UI toolkit and touch state per test on a 1000 x 2000 pixel screen; touches
// are injected at host points (pixels from the top-left) as the host sends them, and frames
// run with a fixed delta.

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/input/TouchRouting.h"
#include "engine/ui/Root.h"

class InputTest : public ::testing::Test {
 protected:
  using Input = engine::input::Input;

  void SetUp() override {
    engine::test::ResetEngine();
    engine::ui::Toolkit::Reset();
    Input::Reset();
    engine::input::GestureService::Reset();
    engine::Settings::screen().width = 1000;
    engine::Settings::screen().height = 2000;
  }
  void TearDown() override {
    Input::Reset();
    engine::input::GestureService::Reset();
    engine::input::TouchRouting::SetScenePick({});
    engine::input::TouchRouting::SetCanvasReceiver(nullptr);
    engine::ui::Toolkit::Reset();
    engine::World::DestroyAll();
  }

  static void Down(int id, float x, float y) { ASSERT_TRUE(Input::InjectTouch(id, Input::kBegin, {x, y})); }
  static void Move(int id, float x, float y) { ASSERT_TRUE(Input::InjectTouch(id, Input::kMove, {x, y})); }
  static void Up(int id, float x, float y) { ASSERT_TRUE(Input::InjectTouch(id, Input::kEnd, {x, y})); }
  static void Frame(int count = 1) { engine::test::RunFrames(count); }

  engine::test::LogCapture log;
};
