#pragma once
// A fresh engine and UI toolkit on a 1125 x 2436 pixel screen scaled to the 750 x 800 design
// (factor 1.5: 750 x 1624 design units), with a small UI package of the frame's pop-ups under
// each profile's package name: "Popup_tongyong" (600 x 400: "n3" message, "n8" confirm and
// "n7" cancel buttons of 160 x 60 at x 80 and 360), "Popup_small" (200 x 100 with a "kongbai"
// blank strip) and "Popup_plain" (300 x 300).

#include <gtest/gtest.h>

#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "engine/core/TestSupport.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"

namespace betting_b::test {

namespace ui = engine::ui;

inline ui::PackageDesign PopupPackage(const std::string& id, const std::string& name) {
  using ui::ChildBuilder;
  using ui::ItemBuilder;
  using ui::Kind;
  return ui::PackageBuilder(id, name)
      .Item(ItemBuilder(id + "b", "Button", Kind::Button).Size(160, 60))
      .Item(ItemBuilder(id + "t", "Popup_tongyong")
                .Size(600, 400)
                .Child(ChildBuilder(Kind::Text, "n3").Rect(50, 40, 500, 120).Text("designed"))
                .Child(ChildBuilder(Kind::Button, "n8").Url(id + "b").Rect(80, 300, 160, 60))
                .Child(ChildBuilder(Kind::Button, "n7").Url(id + "b").Rect(360, 300, 160, 60)))
      .Item(ItemBuilder(id + "s", "Popup_small")
                .Size(200, 100)
                .Child(ChildBuilder(Kind::Component, "kongbai").Rect(0, 80, 200, 20)))
      .Item(ItemBuilder(id + "p", "Popup_plain").Size(300, 300))
      .Build();
}

class FambUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    ui::Toolkit::Reset();
    SetScreen(1125, 2436);
    ui::Package::Add(PopupPackage("gr", "Greedy"));
    ui::Package::Add(PopupPackage("wh", "wheel"));
    ui::Package::Add(PopupPackage("ph", "Phoenix"));
  }
  void TearDown() override { ui::Toolkit::Reset(); }

  static void SetScreen(int width, int height) {
    ui::Stage::Instance().SetSize(width, height);
    ui::Root::Instance()->SetContentScaleFactor(750, 800);
  }

  // The game's context after its start: texts and UI layers in place.
  template <class Game>
  static GameContext& Started() {
    GameContext& ctx = ContextOf<Game>();
    ctx.locale().init(DynValue::Parse(R"({"btn_confirm":"OK","btn_cancel":"Cancel"})"));
    ctx.uiLayer().init();
    return ctx;
  }

  static ui::Root* root() { return ui::Root::Instance(); }
  static ui::Stage& stage() { return ui::Stage::Instance(); }
  // A screen point (pixels) of a point in root units.
  static glm::vec2 Screen(float x, float y) { return {x * 1.5f, y * 1.5f}; }

  engine::test::LogCapture log;
};

}  // namespace betting_b::test
