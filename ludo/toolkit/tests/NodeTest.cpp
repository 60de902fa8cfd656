// Node operations over scene objects and the canvas, draw order among siblings, the node
// adapter and the test click handler.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/NodeAdapter.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/ZIndex.h"
#include "module/trevik.h"

namespace Tessaro::TrevikGame {
namespace {

using engine::GameObject;
using engine::World;
using engine::test::RunFrames;
using N = SceneNodeExtension;

// Gives each test a fresh engine and a captured log, and undoes the process-wide state the node
// operations leave behind: timers, event listeners, scene objects and logger options.
class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Logger::_option = {true, true, "LogTrevikLudo"};
  }
  void TearDown() override {
    // Callbacks registered by a test capture its local variables by reference, and those are gone
    // by now. The timers and listeners are dropped before the objects are destroyed, so none of
    // them can run late.
    timer::clear();
    timer::delInstance();
    EventManager::removeAll();
    World::DestroyAll();
    Logger::_option = {};
  }
  static GameObject* Make(const std::string& name, GameObject* parent = nullptr) { return GameObject::Create(name, parent); }
  // Returns the names in sibling order, which the draw order tests compare directly.
  static std::vector<std::string> Names(const GameObject* parent) {
    std::vector<std::string> names;
    for (const auto& c : parent->children()) names.push_back(c->name());
    return names;
  }
  engine::test::LogCapture log;
};

TEST_F(NodeTest, PlacementOperationsWorkInTheirOwnSpaces) {
  GameObject* token = Make("token");
  token->transform().SetLocalPosition({1, 2, 5});
  // Setting one axis leaves the other two alone, so z stays 5 here. setPosition below sets both
  // axes and puts z back to 0.
  N::setX(token, 7);
  N::setY(token, 8);
  EXPECT_EQ(token->transform().localPosition(), glm::vec3(7, 8, 5));
  N::setPosition(token, 3, 4);
  EXPECT_EQ(token->transform().localPosition(), glm::vec3(3, 4, 0));
  EXPECT_EQ(N::getPosition(token), glm::vec2(3, 4));
  // One number scales the three axes alike, z included.
  N::setScale(token, 1.5f);
  EXPECT_EQ(token->transform().localScale(), glm::vec3(1.5f));
  EXPECT_FLOAT_EQ(N::getScale(token), 1.5f);

  // Under a parent turned by 30 degrees and scaled by 2: world and local angles differ.
  GameObject* board = Make("board");
  board->transform().SetLocalPosition({10, 20, 0});
  board->transform().SetLocalEulerAngles({0, 0, 30});
  board->transform().SetLocalScale(glm::vec3(2));
  GameObject* seat = Make("seat", board);
  seat->transform().SetLocalPosition({5, 0, 0});
  // setAngle takes a world angle: 45 under a parent turned by 30 leaves a local angle of 15.
  N::setAngle(seat, 45);
  EXPECT_NEAR(N::getAngle(seat), 45, 1e-3);
  EXPECT_NEAR(N::getLocalAngle(seat), 15, 1e-3);
  // The local setter goes the other way: local 60 plus the parent's 30 gives a world angle of 90.
  N::setlocalAngle(seat, 60);
  EXPECT_NEAR(N::getLocalAngle(seat), 60, 1e-3);
  EXPECT_NEAR(N::getAngle(seat), 90, 1e-3);

  // The seat's local x axis points along world y now, at twice the length.
  glm::vec2 world = N::convertToWorldSpaceAR(seat, {1, 0});
  // Subtracting the converted origin leaves the direction and length of the axis without the
  // offset of the seat.
  glm::vec2 origin = N::convertToWorldSpaceAR(seat, {0, 0});
  EXPECT_NEAR(world.x - origin.x, 0, 1e-4);
  EXPECT_NEAR(world.y - origin.y, 2, 1e-4);
  // The seat lies 5 units along the board's x axis. Scaled by 2 and turned by 30 degrees that is
  // 10 * cos 30, added to the board's own 10: about 18.66.
  EXPECT_NEAR(origin.x, 10 + 10 * std::cos(glm::radians(30.0f)), 1e-4);
  // Converting to world space and back has to return the same point, for negative and fractional
  // coordinates too.
  for (glm::vec2 p : {glm::vec2(3, 4), glm::vec2(-120.5f, 0.25f)}) {
    glm::vec2 back = N::convertToNodeSpaceAR(seat, N::convertToWorldSpaceAR(seat, p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
}

TEST_F(NodeTest, OpacityIsTheAlphaOfTheObjectsOwnImageAndText) {
  GameObject* badge = Make("badge");
  auto* image = badge->AddComponent<engine::CanvasImage>();
  auto* text = badge->AddComponent<engine::CanvasText>();
  image->color = {0.2f, 0.4f, 0.6f, 1};
  auto* childImage = Make("glow", badge)->AddComponent<engine::CanvasImage>();

  // Opacity is given on a scale of 0 to 255 and stored as an alpha of 0 to 1, so 128 becomes about
  // 0.502. getOpacity returns the stored alpha, not the number that was set.
  N::opacity(badge, 128);
  EXPECT_FLOAT_EQ(image->color.a, 128.0f / 255.0f);
  EXPECT_EQ(glm::vec3(image->color), glm::vec3(0.2f, 0.4f, 0.6f));
  EXPECT_FLOAT_EQ(text->color.a, 128.0f / 255.0f);
  // The child has its own image and keeps its alpha: opacity does not spread down the tree.
  EXPECT_FLOAT_EQ(childImage->color.a, 1);
  EXPECT_NEAR(N::getOpacity(badge), 0.502, 1e-3);
  N::opacity(badge, 300);  // not clamped
  EXPECT_FLOAT_EQ(N::getOpacity(badge), 300.0f / 255.0f);

  GameObject* label = Make("label");
  // Without an image the opacity is read from the text component, and an object with neither
  // counts as fully opaque.
  label->AddComponent<engine::CanvasText>()->color.a = 0.25f;
  EXPECT_FLOAT_EQ(N::getOpacity(label), 0.25f);
  EXPECT_FLOAT_EQ(N::getOpacity(Make("plain")), 1);
  N::opacity(Make("plain"), 0);  // nothing to set, no error
}

TEST_F(NodeTest, LookupsFindChildrenRootsAndLudoComponentsOrNull) {
  GameObject* panel = Make("panel");
  GameObject* a = Make("a", panel);
  GameObject* b = Make("b", a);
  // A name with a slash is followed as a path, one child per part.
  EXPECT_EQ(N::getChildByName(panel, "a/b"), b);
  EXPECT_EQ(N::getChildByName(panel, "b"), nullptr);  // direct children only
  EXPECT_EQ(N::getChildByName(panel, "a"), a);

  engine::Scene scene = World::ActiveScene();
  // A second root whose name starts with the same letters, to show that the scene lookup compares
  // whole names.
  Make("panel 2");
  EXPECT_EQ(N::getChildByName(scene, "panel"), panel);
  EXPECT_EQ(N::getChildByName(scene, "pane"), nullptr);
  EXPECT_EQ(N::getChildByName(scene, "a"), nullptr);  // roots only
  // A default-made scene holds nothing, and the lookup returns null instead of raising.
  EXPECT_EQ(N::getChildByName(engine::Scene(), "panel"), nullptr);

  // Setting a z-index adds the ZIndex component if the object has none, which gives the lookup by
  // type name something to find.
  N::setZIndex(b, 3);
  EXPECT_EQ(N::getComponent(b, "ZIndex"), b->GetComponent<ZIndex>());
  EXPECT_EQ(N::getComponent(b, "NoSuchType"), nullptr);
  EXPECT_EQ(N::getComponent(a, "ZIndex"), nullptr);
  b->AddComponent<engine::CanvasImage>();
  EXPECT_EQ(N::getComponent(b, "engine.CanvasImage"), nullptr);  // not a Ludo name

  auto* placement = a->AddComponent<engine::CanvasPlacement>();
  // The content size comes from the placement's size delta, so the object needs a CanvasPlacement.
  placement->SetSizeDelta({120, 48});
  EXPECT_EQ(N::getContentSize(a), glm::vec2(120, 48));
  EXPECT_FLOAT_EQ(N::getWidth(a), 120);
  EXPECT_FLOAT_EQ(N::getHeight(a), 48);
}

TEST_F(NodeTest, ChildrenComeAndGoAsTheScriptsExpect) {
  GameObject* board = Make("board");
  board->transform().SetLocalPosition({100, 0, 0});
  GameObject* token = Make("token");
  token->transform().SetLocalPosition({5, 6, 0});
  // Arguments that are no node, here a number, a null pointer and a JSON object, are ignored
  // without an error.
  N::addChild(board, 7);
  N::addChild(board, nullptr);
  N::addChild(board, JsonValue::parse("{}"));
  EXPECT_EQ(token->parent(), nullptr);
  // The local position stays (5, 6), so under the board at x 100 the token jumps to world x 105.
  N::addChild(board, token);  // keeps its local placement
  EXPECT_EQ(token->parent(), board);
  EXPECT_EQ(token->transform().localPosition(), glm::vec3(5, 6, 0));
  N::addChild(board, Boxed(token->AddComponent<ZIndex>()));  // a component is no node: nothing

  // Leaving the parent does the opposite of addChild: the token stays where it is seen, so its
  // local x turns from 5 into 105.
  N::removeFromParent(token);  // keeps its world placement
  EXPECT_EQ(token->parent(), nullptr);
  EXPECT_EQ(token->transform().localPosition(), glm::vec3(105, 6, 0));
  N::setParent(token, nullptr);
  // setParent keeps the local numbers as addChild does. The token is still at local x 105, which
  // is now world x 205.
  N::setParent(token, board);
  EXPECT_EQ(token->parent(), board);
  EXPECT_EQ(token->transform().localPosition(), glm::vec3(105, 6, 0));

  Make("dice", board);
  Make("arrow", board);
  N::destroyAllChildren(board);
  // Destroying is deferred, so token, dice and arrow are still listed; code that counts children
  // has to wait for the frame to end.
  EXPECT_EQ(board->children().size(), 3u);  // until the end of the frame
  RunFrames(1);
  EXPECT_TRUE(board->children().empty());
  N::destroy(board);
  RunFrames(1);
  EXPECT_EQ(GameObject::Find("board"), nullptr);
}

TEST_F(NodeTest, VarHoldsNamedValuesOfEveryKindWithoutCopying) {
  GameObject* seat = Make("seat");
  SceneNodeVar& v = N::Var(seat);
  // Repeated calls return the same store, so a reference may be kept while the object lives.
  EXPECT_EQ(&N::Var(seat), &v);
  // Reading through a const reference uses the reading operator, and a name that was not set gives
  // an empty value. Assignments below use the non-const operator.
  EXPECT_TRUE(std::as_const(v)["idx"].isEmpty());
  v["idx"] = 2;
  JsonValue info = JsonValue::parse(R"({"coins": 5})");
  v["info"] = info;
  v["target"] = Make("other");
  // The store and this variable share one JSON value, so the change to 6 shows when "info" is read
  // back.
  info.set("coins", 6);  // the same value
  EXPECT_EQ(*std::as_const(v)["idx"].getIf<std::int32_t>(), 2);
  EXPECT_EQ(std::as_const(v)["info"].getIf<JsonValue>()->get("coins").asInt(), 6);
  EXPECT_EQ(std::as_const(v)["target"].object<GameObject>()->name(), "other");
  EXPECT_EQ(std::as_const(v)["target"].toText(), "other");
  // The store does not keep the object alive. After the frame ends the entry answers with null, so
  // a stored object must be checked before use.
  World::Destroy(GameObject::Find("other"));
  RunFrames(1);
  EXPECT_EQ(std::as_const(v)["target"].object(), nullptr);
}

TEST_F(NodeTest, PointerEntriesAreAddedAndTheFirstOfTheirKindRemoved) {
  GameObject* dice = Make("dice");
  // Removing a listener does not create the trigger component as a side effect.
  N::off(dice, 3, nullptr);  // no trigger: nothing
  EXPECT_EQ(dice->GetComponent<engine::CanvasPointerTrigger>(), nullptr);

  std::vector<std::string> calls;
  PointerCallback first = [&](const engine::PointerData&) { calls.push_back("first up"); };
  PointerCallback second = [&](const engine::PointerData&) { calls.push_back("second up"); };
  // The first listener adds the trigger, and later ones join it as further entries; the component
  // count below stays 1.
  N::on(dice, 3, first);
  auto* trigger = dice->GetComponent<engine::CanvasPointerTrigger>();
  ASSERT_NE(trigger, nullptr);
  N::on(dice, 2, [&](const engine::PointerData&) { calls.push_back("down"); });
  N::on(dice, 3, second);
  EXPECT_EQ(dice->GetComponents<engine::CanvasPointerTrigger>().size(), 1u);
  // Adding for an unknown event number raises, whereas removing for one, as with 8 below, does
  // nothing.
  EXPECT_THROW(N::on(dice, 9, first), std::invalid_argument);

  // Entries are matched by event number and not by callback. Although second is passed, first is
  // removed because it was added first, so a release then calls "second up".
  N::off(dice, 3, second);  // the first pointer-up entry goes, whatever its listener
  N::off(dice, 8, second);  // no such event: nothing
  engine::PointerData up;
  up.kind = engine::PointerEventKind::Release;
  trigger->OnPointerEvent(up);
  EXPECT_EQ(calls, (std::vector<std::string>{"second up"}));
  // Three entries were added and one was removed, which leaves "down" and "second up".
  EXPECT_EQ(trigger->entries().size(), 2u);
}

TEST_F(NodeTest, SchedulingAddsATimerAndOutlivesTheObject) {
  // This separate timer exists before the others, so timer passes still run after the seat and its
  // own timer are destroyed.
  GameObject::Create("timer")->AddComponent<timer>();
  GameObject* seat = Make("seat");
  // Scheduling takes a component and works on the object that owns it; a ZIndex serves as well as
  // another kind.
  auto* holder = seat->AddComponent<ZIndex>();
  std::vector<std::string> fired;
  TimerCallback tick = [&](float) { fired.push_back("tick"); };
  // The comparison is turned into a number, so "once 1" means the callback got an elapsed time
  // above 0.09 s. The delay is in seconds.
  N::scheduleOnce(holder, [&](float elapsed) { fired.push_back("once " + std::to_string(elapsed > 0.09f)); }, 0.1f);
  ASSERT_NE(seat->GetComponent<timer>(), nullptr);
  N::schedule(holder, tick, 0.1f);
  // The second registration reuses the timer component that the first one added to the seat.
  EXPECT_EQ(seat->GetComponents<timer>().size(), 1u);
  EXPECT_EQ(timer::time_list().size(), 1u);
  EXPECT_EQ(timer::interval_list().size(), 1u);

  World::Destroy(seat);  // the registrations stay
  // Four frames of 0.05 s make 0.2 s: the one-shot falls due at 0.1, the repeating timer at 0.1
  // and 0.2. One-shots run first within a frame, which puts "once 1" in front.
  RunFrames(4, 0.05);
  EXPECT_EQ(fired, (std::vector<std::string>{"once 1", "tick", "tick"}));

  GameObject* other = Make("other");
  // The callback identifies the timer, so another object can cancel it. The call adds a timer
  // component to that object even though it only cancels.
  N::unschedule(other->AddComponent<ZIndex>(), tick);
  EXPECT_NE(other->GetComponent<timer>(), nullptr);
  RunFrames(4, 0.05);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(NodeTest, DrawOrderPutsChildrenWithoutZIndexFirstThenByZIndex) {
  GameObject* parent = Make("parent");
  for (const char* n : {"X", "Y", "Z", "W"}) Make(n, parent);
  // X and Z have no z-index and keep their order at the front. W with -1 and Y with 5 follow,
  // sorted by value, so even a negative index draws after a child without one.
  N::setZIndex(N::getChildByName(parent, "Y"), 5);
  N::setZIndex(N::getChildByName(parent, "W"), -1);
  EXPECT_EQ(Names(parent), (std::vector<std::string>{"X", "Z", "W", "Y"}));

  // Equal values keep their current order.
  GameObject* v = Make("V", parent);
  N::setZIndex(v, 5);
  EXPECT_EQ(Names(parent), (std::vector<std::string>{"X", "Z", "W", "Y", "V"}));
  // Setting the same value again does not push Y behind V; an equal value leaves the order as it
  // was.
  N::setZIndex(N::getChildByName(parent, "Y"), 5);
  EXPECT_EQ(Names(parent), (std::vector<std::string>{"X", "Z", "W", "Y", "V"}));

  // A new child lands last until the next frame re-orders.
  Make("U", parent);
  EXPECT_EQ(Names(parent).back(), "U");
  // The frame sees a changed number of children and sorts again: U has no z-index, so it moves in
  // front of W.
  RunFrames(1);
  EXPECT_EQ(Names(parent), (std::vector<std::string>{"X", "Z", "U", "W", "Y", "V"}));

  // A z-index on a parentless object orders nothing until a parent re-orders.
  GameObject* loose = Make("loose");
  N::setZIndex(loose, -5);
  EXPECT_EQ(loose->parent(), nullptr);
  // Adding does not sort at once. The next frame puts loose with -5 after the plain children and
  // before W with -1.
  N::addChild(parent, loose);
  EXPECT_EQ(Names(parent).back(), "loose");
  RunFrames(1);
  EXPECT_EQ(Names(parent), (std::vector<std::string>{"X", "Z", "U", "loose", "W", "Y", "V"}));

  // A removal re-orders too: a child moved to the front by hand goes back.
  N::getChildByName(parent, "Y")->transform().SetAsFirstSibling();
  // The object is gone at once, so the next frame finds one child fewer and sorts, which also
  // moves Y back to the end.
  World::DestroyImmediate(N::getChildByName(parent, "U"));
  RunFrames(1);
  EXPECT_EQ(Names(parent), (std::vector<std::string>{"X", "Z", "loose", "W", "Y", "V"}));
  // With the count unchanged nothing is re-ordered.
  N::getChildByName(parent, "Y")->transform().SetAsFirstSibling();
  // The frame check compares the number of children and not their order, so a manual move lasts
  // until a child comes or goes or a z-index is set.
  RunFrames(1);
  EXPECT_EQ(Names(parent).front(), "Y");
}

TEST_F(NodeTest, AZIndexFromATemplateTakesEffectWhenTheParentFirstChecksAndUnknownFieldsAreSkipped) {
  GameObject* list = engine::Instantiate(nlohmann::json::parse(R"({
    "name": "list",
    "components": [ { "type": "Tessaro.TrevikGame.ZIndexParent" } ],
    "children": [
      { "name": "top", "components": [ { "type": "Tessaro.TrevikGame.ZIndex", "fields": { "zindex": 2, "depth": 1 } } ] },
      { "name": "plain" } ]
  })"));
  // Creating from the template fills in the fields but does not sort; the children stand in
  // template order until the first frame.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"top", "plain"}));
  EXPECT_TRUE(log.Contains("component Tessaro.TrevikGame.ZIndex has no field 'depth'"));  // skipped
  RunFrames(1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"plain", "top"}));
  // The unknown field is skipped on its own, and the zindex beside it is still applied.
  EXPECT_EQ(list->transform().Find("top")->gameObject()->GetComponent<ZIndex>()->zindex, 2);
}

TEST_F(NodeTest, TheNodeAdapterReportsItsScaleOnceWhenFirstActive) {
  std::vector<std::string> seen;
  // Records the two arguments of the report as text: the x scale of the node and the number in
  // int_callback.
  EventManager::on("uinode-resize", [&](const EventArgs& a) { seen.push_back(a[0].toText() + "," + a[1].toText()); }, nullptr);
  GameObject* hidden = Make("hidden");
  // An inactive parent keeps the child's adapter from starting, so nothing is reported until the
  // parent is switched on.
  hidden->SetActive(false);
  GameObject* node = Make("node", hidden);
  // x and y differ so that the recorded 1.5 shows which of the two is reported.
  node->transform().SetLocalScale({1.5f, 2, 1});
  auto* adapter = node->AddComponent<NodeAdapter>();
  adapter->int_callback = 3;
  // This adapter is active and starts, as the log line shows, but with int_callback 0 it sends no
  // report.
  auto* off = Make("off")->AddComponent<NodeAdapter>();  // int_callback 0
  RunFrames(2);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(log.CountContaining("LogTrevikLudo NodeAdapter start"), 1u);  // the switched-off one

  hidden->SetActive(true);
  RunFrames(3);
  // Three frames pass and a single report arrives, so it belongs to the start of the adapter and
  // not to its frame update.
  EXPECT_EQ(seen, (std::vector<std::string>{"1.5,3"}));
  EXPECT_EQ(log.CountContaining("LogTrevikLudo NodeAdapter start"), 2u);

  // This event makes a started adapter report again at once, without a frame in between.
  EventManager::emit("view-resize", {});
  EXPECT_EQ(seen, (std::vector<std::string>{"1.5,3", "1.5,3"}));
  // The component alone is destroyed and its node lives on; the unchanged count below shows that
  // the adapter stopped listening.
  World::Destroy(adapter);
  World::Destroy(off);
  RunFrames(1);
  EventManager::emit("view-resize", {});
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(NodeTest, OperationsOnMissingObjectsRaiseTheMissingObjectError) {
  GameObject* gone = Make("gone");
  // Both references are taken while the object lives, so they are not null but point to something
  // destroyed later. That case and a plain null raise the same error.
  NodeRef ref(gone);
  engine::Ref<engine::Component> holder(gone->AddComponent<ZIndex>());
  World::Destroy(gone);
  RunFrames(1);
  EXPECT_THROW(N::setPosition(ref, 1, 2), engine::MissingObjectError);
  EXPECT_THROW(N::getChildByName(ref, "a"), engine::MissingObjectError);
  EXPECT_THROW(N::opacity(nullptr, 3), engine::MissingObjectError);
  EXPECT_THROW(N::setZIndex(ref, 3), engine::MissingObjectError);
  EXPECT_THROW(N::scheduleOnce(holder, [](float) {}, 1), engine::MissingObjectError);
  // The object is alive here; the missing placement component is what raises.
  EXPECT_THROW(N::getWidth(Make("no placement")), engine::MissingObjectError);
  // A missing parent or child is ignored where the operation says so.
  GameObject* live = Make("live");
  // A destroyed parent leaves the node where it is and does not raise, unlike the operations
  // above.
  N::setParent(live, ref);
  N::addChild(live, Boxed());
  EXPECT_EQ(live->parent(), nullptr);
}

// Runs the node tests with the whole module started through its C interface, so that touches take
// the same path as in the app.
class NodeModuleTest : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    base = std::filesystem::temp_directory_path() / ("ludo-node-test-" + std::to_string(::getpid()));
    // A failed ASSERT here skips the test body, but TearDown still runs, so quitting and cleaning
    // up have to cope with a module that did not start.
    ASSERT_EQ(trevik_start((base / "data").c_str(), (base / "cache").c_str()), 0);
    // Set again after the start, so that the tag expected in the log holds whatever start-up put
    // into the options.
    Logger::_option = {true, true, "LogTrevikLudo"};
  }
  void TearDown() override {
    // The module is stopped before its data and cache directories are deleted, and the shared
    // clean-up comes last.
    trevik_quit();
    std::filesystem::remove_all(base);
    NodeTest::TearDown();
  }
  std::filesystem::path base;
};

TEST_F(NodeModuleTest, ATapThroughTheModuleReachesDownUpAndClickInOrder) {
  // On the 1080 x 1920 screen the canvas's origin is the host point (540, 960), y down.
  GameObject* hud = engine::Instantiate(nlohmann::json::parse(R"({
    "name": "Hud",
    "children": [
      { "name": "EventSystem", "components": [ { "type": "engine.CanvasInput" } ] },
      { "name": "Canvas", "components": [ { "type": "engine.CanvasRoot" } ],
        "children": [
          { "name": "Dice", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [-300, 0], "sizeDelta": [100, 100] } },
              { "type": "engine.CanvasImage" } ] },
          { "name": "Main", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [300, 0], "sizeDelta": [200, 80] } },
              { "type": "engine.CanvasImage" },
              { "type": "engine.CanvasButton", "fields": { "onClick": [ { "method": "MainClicked", "target": "Tester" } ] } } ] } ] },
      { "name": "Tester", "components": [ { "type": "Tessaro.TrevikGame.Jvhua" } ] } ]
  })"));
  trevik_frame(1.0 / 30);
  GameObject* dice = hud->transform().Find("Canvas/Dice")->gameObject();
  std::vector<int> kinds;
  // The listeners are added in reverse order, so the recorded 2, 3, 4 can come only from the order
  // of the events.
  for (int event : {4, 3, 2}) {
    N::on(dice, event, [&kinds](const engine::PointerData& d) { kinds.push_back(static_cast<int>(d.kind)); });
  }
  // The dice is centred at host x 540 - 300 = 240 and is 100 wide and high, so (240, 970) lies
  // inside it. Lifting one pixel to the side still counts as a click.
  trevik_touch(TREVIK_TOUCH_BEGIN, 240, 970);
  trevik_touch(TREVIK_TOUCH_END, 241, 970);
  EXPECT_EQ(kinds, (std::vector<int>{2, 3, 4}));

  // The bound handler names the object of the current canvas input.
  ASSERT_NE(hud->transform().Find("Canvas/Main")->gameObject()->GetComponent<engine::CanvasButton>(), nullptr);
  // The button is centred at x 540 + 300 = 840 and spans y 920 to 1000. Its click goes by name to
  // the method MainClicked on the object Tester.
  trevik_touch(TREVIK_TOUCH_BEGIN, 840, 950);
  trevik_touch(TREVIK_TOUCH_END, 840, 950);
  EXPECT_TRUE(log.Contains("LogTrevikLudo Jvhua MainClicked btnname:EventSystem"));
}

}  // namespace
}  // namespace Tessaro::TrevikGame
