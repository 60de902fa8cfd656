// The global pop-up layer over a layer object with sample panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "ludo/toolkit/GlobalUI.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {
namespace {

// Stands for the voice-room rules panel's script, which hears "show" with the parameters.
class RulesScript : public engine::Component {
 public:
  std::vector<std::string> heard;
  void show(Boxed params) { heard.push_back(params.toText()); }
};

const bool kRegistered = [] {
  cc::Methods<RulesScript>::add("show", &RulesScript::show);
  if (!engine::ComponentRegistry::Find("Tessaro.TrevikGame.layer_audiorule")) {
    engine::ComponentRegistry::Register<RulesScript>("Tessaro.TrevikGame.layer_audiorule");
  }
  return true;
}();

class GlobalUITest : public ::testing::Test {
 protected:
  // The layer on a canvas, each panel laid out as the shipped ones mean it: a backdrop over the
  // whole screen ("heidi") and a frame in the middle with the close control ("guanbi").
  void SetUp() override {
    engine::test::ResetEngine();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::CanvasRoot>();
    canvas->AddComponent<engine::CanvasPlacement>();
    canvas->AddComponent<engine::CanvasInput>();
    layer = engine::GameObject::Create("GlobalUI", canvas);
    Stretch(layer);
    for (const char* name : {"layer_set", "layer_rule", "layer_audiorule"}) {
      auto* pop = engine::GameObject::Create(name, layer);
      Stretch(pop);
      Control(engine::GameObject::Create("heidi", pop));
      Stretch(pop->FindInChildren("heidi"));
      auto* frame = engine::GameObject::Create("frame", pop);
      frame->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({300, 300});
      auto* close = Control(engine::GameObject::Create("guanbi", frame));
      close->GetComponent<engine::CanvasPlacement>()->SetSizeDelta({60, 60});
      close->GetComponent<engine::CanvasPlacement>()->SetAnchoredPosition({120, 120});
      pop->SetActive(false);
    }
    ui = layer->AddComponent<GlobalUI>();
    layer->SetActive(false);
  }
  void TearDown() override { engine::World::DestroyAll(); }
  static void Stretch(engine::GameObject* object) {
    auto* placement = object->GetComponent<engine::CanvasPlacement>();
    if (!placement) placement = object->AddComponent<engine::CanvasPlacement>();
    placement->SetAnchors({0, 0}, {1, 1});
    placement->SetSizeDelta({0, 0});
  }
  static engine::GameObject* Control(engine::GameObject* object) {
    object->AddComponent<engine::CanvasPlacement>();
    object->AddComponent<engine::CanvasImage>();
    object->AddComponent<engine::CanvasButton>();
    return object;
  }
  engine::GameObject* Pop(const char* name) { return layer->FindInChildren(name); }
  // A finger on the panel's control where it lies on the screen, through the canvases' hit
  // test: the close control at its middle, the backdrop near its corner, beside the frame.
  static void Press(engine::GameObject* pop, const char* control) {
    engine::GameObject* object = pop->FindInChildren(control);
    ASSERT_TRUE(object) << control;
    const engine::CanvasRect rect = object->GetComponent<engine::CanvasPlacement>()->screenRect();
    const glm::vec2 at = std::string(control) == "heidi" ? rect.min() + glm::vec2(10, 10) : rect.center();
    ASSERT_TRUE(engine::test::TapCanvasAt(object, at));
  }
  engine::GameObject* layer = nullptr;
  GlobalUI* ui = nullptr;
};

TEST_F(GlobalUITest, TheCloseControlShrinksThePanelRunsTheCallbackAndHidesTheLayer) {
  auto params = std::make_shared<Hashtable>();
  int called = 0;
  (*params)["callback"] = Boxed(Boxed::TableCallback([&](const Boxed::Table& p) {
    EXPECT_EQ(p, params);
    ++called;
  }));
  cc::CallMethod(ui, "show", {GlobalUI::TYPE_CREATE_RULE, Boxed(params)});
  engine::GameObject* rules = Pop("layer_rule");
  EXPECT_TRUE(layer->activeSelf());
  EXPECT_TRUE(rules->activeSelf());
  ui->show(GlobalUI::TYPE_CREATE_RULE, Boxed(params));  // already open: nothing
  EXPECT_EQ(ui->pops().size(), 1u);
  Press(rules, "guanbi");
  engine::test::RunFrames(1, 0.05);
  EXPECT_LT(rules->transform().localScale().x, 1);
  EXPECT_TRUE(rules->activeSelf());
  engine::test::RunFrames(3, 0.05);
  EXPECT_FLOAT_EQ(rules->transform().localScale().x, 0.1f);
  EXPECT_FALSE(rules->activeSelf());
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(ui->pops().empty());
  EXPECT_FALSE(layer->activeSelf());
}

TEST_F(GlobalUITest, TheLayerStaysWhileAPanelIsOpenAndClearClosesAllAtOnce) {
  ui->show(GlobalUI::TYPE_CREATE_SET, {});
  ui->show(GlobalUI::TYPE_CREATE_RULE, {});
  ui->hide(GlobalUI::TYPE_PROPINTRO, {});  // not open: nothing
  engine::test::RunFrames(3, 0.05);
  EXPECT_TRUE(layer->activeSelf());
  ui->hide(GlobalUI::TYPE_CREATE_RULE, {});
  engine::test::RunFrames(4, 0.05);
  EXPECT_FALSE(Pop("layer_rule")->activeSelf());
  EXPECT_TRUE(layer->activeSelf());
  // The settings panel binds no close control.
  Press(Pop("layer_set"), "guanbi");
  engine::test::RunFrames(4, 0.05);
  EXPECT_TRUE(Pop("layer_set")->activeSelf());

  int called = 0;
  auto params = std::make_shared<Hashtable>();
  (*params)["callback"] = Boxed(Boxed::TableCallback([&](const Boxed::Table&) { ++called; }));
  ui->show(GlobalUI::TYPE_CREATE_RULE, Boxed(params));
  ui->clear();
  EXPECT_FALSE(Pop("layer_set")->activeSelf());
  EXPECT_FALSE(Pop("layer_rule")->activeSelf());
  EXPECT_FALSE(layer->activeSelf());
  EXPECT_TRUE(ui->pops().empty());
  engine::test::RunFrames(4, 0.05);
  EXPECT_EQ(called, 0);
}

TEST_F(GlobalUITest, TheRulesScriptHearsShowAndEveryShowBindsTheCloseControlsAgain) {
  EXPECT_EQ(ui->getUIScript(GlobalUI::TYPE_CREATE_ROOM), nullptr);  // no such panel
  EXPECT_EQ(ui->getUIScript(GlobalUI::TYPE_CREATE_SET), nullptr);   // a panel without a script
  engine::GameObject* rules = Pop("layer_audiorule");
  rules->AddComponent<RulesScript>();
  auto* script = dynamic_cast<RulesScript*>(ui->getUIScript(GlobalUI::TYPE_CREATE_AUDIORULE));
  ASSERT_NE(script, nullptr);
  auto params = std::make_shared<Hashtable>();
  ui->show(GlobalUI::TYPE_CREATE_AUDIORULE, Boxed(params));
  EXPECT_EQ(script->heard, std::vector<std::string>{"Hashtable"});
  ui->clear();
  ui->show(GlobalUI::TYPE_CREATE_AUDIORULE, Boxed(params));
  // Two shows: two listeners on the close button, so one press asks to close twice; the
  // second finds the panel already closing.
  int called = 0;
  (*params)["callback"] = Boxed(Boxed::TableCallback([&](const Boxed::Table&) { ++called; }));
  Press(rules, "heidi");
  engine::test::RunFrames(4, 0.05);
  EXPECT_FALSE(rules->activeSelf());
  EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
