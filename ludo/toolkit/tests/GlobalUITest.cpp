// The global pop-up layer over a layer object with sample panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/CanvasWidgets.h"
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
  void SetUp() override {
    engine::test::ResetEngine();
    layer = engine::GameObject::Create("GlobalUI");
    for (const char* name : {"layer_set", "layer_rule", "layer_audiorule"}) {
      auto* pop = engine::GameObject::Create(name, layer);
      for (const char* control : {"guanbi", "heidi"}) {
        engine::GameObject::Create(control, engine::GameObject::Create("frame", pop))->AddComponent<engine::CanvasButton>();
      }
      pop->SetActive(false);
    }
    ui = layer->AddComponent<GlobalUI>();
    layer->SetActive(false);
  }
  void TearDown() override { engine::World::DestroyAll(); }
  engine::GameObject* Pop(const char* name) { return layer->FindInChildren(name); }
  static void Press(engine::GameObject* pop, const char* control) {
    pop->FindInChildren(control)->GetComponent<engine::CanvasButton>()->onClick.Raise();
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
