#pragma once
// A fresh engine and UI toolkit per test, on a 750 x 1334 pixel screen with the root at
// design scale 1.

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Window.h"

namespace ui = engine::ui;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    ui::Toolkit::Reset();
    engine::Settings::screen().width = 750;
    engine::Settings::screen().height = 1334;
    root = ui::Root::Instance();
  }
  void TearDown() override { ui::Toolkit::Reset(); }

  ui::Stage& stage() { return ui::Stage::Instance(); }

  static ui::Ptr<ui::Component> Box(std::string name, float x, float y, float w, float h) {
    auto c = std::make_shared<ui::Component>();
    c->SetName(std::move(name));
    c->SetXY(x, y);
    c->SetSize(w, h);
    return c;
  }

  ui::Root* root = nullptr;
  engine::test::LogCapture log;
};
