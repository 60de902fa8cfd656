/*
 * Checks that JSON outlines of UI packages become working components and that bad ones are
 * refused. The tests that build something take one path: PackageOutline::Read turns the text into
 * a design, engine::ui::Package::Add registers it, and CreateObject then builds a component by
 * package and component name. Tests that ask about visibility or touches also hang the component
 * under root() first. Errors surface in two ways: Read throws OutlineError, while
 * PackageOutline::Add returns null and logs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

class PackageOutlineTest : public ScreenTest {};

TEST_F(PackageOutlineTest, AnOutlineBuildsItsComponentsWithChildrenInFileOrder) {
  const auto design = PackageOutline::Read(R"({"package": "Common", "components": [
      {"name": "PromptWindow", "size": [600, 420], "controllers": {"state": 2},
       "transitions": [{"name": "t0", "duration": 0.3, "labels": {"playSound": 0.1}}],
       "children": [["title", "text"], ["OkBtn", "button", "Btn"],
                    {"name": "List", "kind": "list", "item": "Row", "rect": [0, 100, 600, 300], "data": "n1:ok",
                     "scroll": "vertical"},
                    ["pic", "loader", "ui://Other/Pic"], ["spin", "movieclip", "Spin"]]},
      {"name": "Btn", "kind": "button", "size": [80, 40], "children": [["title", "text"]]},
      {"name": "Row", "size": [600, 60]},
      {"name": "Spin", "kind": "movieclip", "size": [50, 50], "frames": 4, "interval": 0.25}]})");
  // Fatal on purpose, since the end of the test indexes design.items[0].
  ASSERT_EQ(design.items.size(), 4u);
  engine::ui::Package::Add(design);
  // The cast gives null both when nothing was created and when the object is no Component, so the
  // next check covers both cases.
  auto prompt = std::dynamic_pointer_cast<engine::ui::Component>(engine::ui::Package::CreateObject("Common", "PromptWindow"));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->width(), 600);
  ASSERT_EQ(prompt->numChildren(), 5);
  // A clip child plays the frames of its item.
  auto* spin = dynamic_cast<engine::ui::MovieClip*>(Child(prompt.get(), "spin"));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->frameCount(), 4);
  EXPECT_FLOAT_EQ(spin->interval(), 0.25f);
  // The child has no rect of its own, so its width comes from the item Spin, [50, 50].
  EXPECT_EQ(spin->width(), 50);
  EXPECT_EQ(prompt->GetChildAt(0)->name(), "title");
  EXPECT_EQ(prompt->GetChildAt(1)->kind(), engine::ui::Kind::Button);
  // Likewise 80 comes from the size of Btn, [80, 40].
  EXPECT_EQ(Child(prompt.get(), "OkBtn")->width(), 80);
  EXPECT_EQ(Child(prompt.get(), "List")->customData(), "n1:ok");
  // A rect is x, y, width, height, so [0, 100, 600, 300] puts the list at y 100.
  EXPECT_EQ(Child(prompt.get(), "List")->y(), 100);
  // The "scroll" key is what gives the list its pane; OkBtn has no such key and its pane stays
  // null.
  EXPECT_NE(dynamic_cast<engine::ui::Component*>(Child(prompt.get(), "List"))->scrollPane(), nullptr);
  EXPECT_EQ(dynamic_cast<engine::ui::Component*>(Child(prompt.get(), "OkBtn"))->scrollPane(), nullptr);
  ASSERT_NE(prompt->GetController("state"), nullptr);
  EXPECT_EQ(prompt->GetController("state")->pageCount(), 2);
  ASSERT_NE(prompt->GetTransition("t0"), nullptr);
  // Read from the design, not from the built object; PromptWindow is items[0] because it comes
  // first in the outline.
  EXPECT_FLOAT_EQ(design.items[0].transitions[0].Duration(), 0.3f);
  EXPECT_EQ(design.items[0].transitions[0].labels[0].name, "playSound");
  // Child 2 is List. Its bare item "Row" is stored as a full path, completed with the package that
  // holds the outline.
  EXPECT_EQ(design.items[0].children[2].defaultItem, "ui://Common/Row");
}

TEST_F(PackageOutlineTest, AChildOfAGroupIsShownOnlyWithItsGroup) {
  // "in" and "g" are siblings under the panel; the "group" key alone ties them together. "out" has
  // no such key and serves as the control.
  engine::ui::Package::Add(PackageOutline::Read(R"({"package": "G", "components": [
      {"name": "Panel", "size": [100, 100],
       "children": [{"name": "g", "kind": "group", "rect": [0, 0, 100, 100]},
                    {"name": "in", "kind": "graph", "group": "g"}, ["out", "graph"]]}]})"));
  auto panel = std::dynamic_pointer_cast<engine::ui::Component>(engine::ui::Package::CreateObject("G", "Panel"));
  ASSERT_NE(panel, nullptr);
  root()->AddChild(panel);
  Child(panel.get(), "g")->SetVisible(false);
  // Nothing was set on "in" itself: it is hidden through its group, and showing the group again
  // brings it back.
  EXPECT_FALSE(Child(panel.get(), "in")->IsVisibleInTree());
  EXPECT_TRUE(Child(panel.get(), "out")->IsVisibleInTree());
  Child(panel.get(), "g")->SetVisible(true);
  EXPECT_TRUE(Child(panel.get(), "in")->IsVisibleInTree());
}

// A component that is not opaque takes the touches on its children only: the others reach
// what lies below it (the lobby's empty full-screen panel over its tab bar).
TEST_F(PackageOutlineTest, ATouchOffTheChildrenOfAComponentThatIsNotOpaquePassesThrough) {
  // Later children lie above earlier ones, so from the bottom up the order is tab, over, cover.
  // Over spans the whole screen, but its child page fills only y 0 to 50.
  engine::ui::Package::Add(PackageOutline::Read(R"({"package": "O", "components": [
      {"name": "Screen", "size": [100, 100],
       "children": [{"name": "tab", "kind": "button", "item": "Btn", "rect": [0, 80, 100, 20]},
                    {"name": "over", "kind": "component", "item": "Over", "rect": [0, 0, 100, 100]},
                    {"name": "cover", "kind": "component", "item": "Cover", "rect": [0, 0, 100, 50]}]},
      {"name": "Btn", "kind": "button", "size": [100, 20]},
      {"name": "Over", "size": [100, 100], "opaque": false,
       "children": [{"name": "page", "kind": "graph", "rect": [0, 0, 100, 50]}]},
      {"name": "Cover", "size": [100, 50]}]})"));
  auto screen = std::dynamic_pointer_cast<engine::ui::Component>(engine::ui::Package::CreateObject("O", "Screen"));
  ASSERT_NE(screen, nullptr);
  root()->AddChild(screen);
  auto& stage = engine::ui::Stage::Instance();
  // The point (50, 90) is inside over but below its page, so over lets it through to tab, which
  // spans y 80 to 100. HitTest works in global coordinates, hence the conversion.
  EXPECT_EQ(stage.HitTest(screen->LocalToGlobal({50, 90})), Child(screen.get(), "tab"));
  // Here cover and page both lie under the point. Cover is on top and, being opaque by default,
  // takes the touch itself although it has no children.
  EXPECT_EQ(stage.HitTest(screen->LocalToGlobal({50, 25})), Child(screen.get(), "cover"));
  screen->RemoveChild(Child(screen.get(), "cover"));
  // With cover gone the same point reaches the graph inside over; the dot in the name steps down
  // into a child.
  EXPECT_EQ(stage.HitTest(screen->LocalToGlobal({50, 25})), Child(screen.get(), "over.page"));
  // The default stays opaque, and the key takes a flag only.
  EXPECT_TRUE(dynamic_cast<engine::ui::Component*>(Child(screen.get(), "tab"))->opaque());
  // The number 1 is not taken as true.
  EXPECT_THROW(PackageOutline::Read(R"({"package": "P", "components": [{"name": "C", "opaque": 1}]})"), OutlineError);
}

TEST_F(PackageOutlineTest, BadOutlinesAreRefusedNamingPackageComponentAndChild) {
  struct Case {
    const char* outline;
    // A part of the expected text, matched with find, so a case may leave out the leading package
    // name.
    const char* message;
  };
  // The large numbers are chosen to look valid if cut to 32 bits: 4294967298 is 2^32 + 2 and would
  // become 2, and 4294967297 would become page 1 of a controller with two pages. By contrast
  // 2000000000 fits a signed 32-bit integer, so it is the limit of 1000 pages that refuses it.
  // Broken JSON ends in the same OutlineError as a broken rule.
  const Case cases[] = {
      {R"({"package": "P", "components": [{"name": "C", "children": [["x", "knob"]]}]})",
       "package P, component C, child x: unknown kind \"knob\""},
      {R"({"package": "P", "components": [{"name": "C", "children": [["x", "text"], ["x", "graph"]]}]})",
       "package P, component C, child x: duplicate child name"},
      {R"({"package": "P", "components": [{"name": "C", "children": [["b", "button", "Nope"]]}]})",
       "package P, component C, child b: missing item \"Nope\""},
      {R"({"package": "P", "components": [{"name": "C", "children": [["b", "button"]]}]})",
       "package P, component C, child b: a button needs its item"},
      {R"({"package": "P", "components": [{"name": "C"}, {"name": "C"}]})", "component C: duplicate component name"},
      {R"({"package": "P", "components": [{"name": "C", "children": [{"name": "l", "kind": "list", "margin": [1]}]}]})",
       "package P, component C, child l: \"margin\" is [left, right, top, bottom]"},
      {R"({"package": "P", "components": [{"name": "A", "kind": "image", "children": [["x", "text"]]}]})",
       "component A: an image has no children"},
      {R"({"package": "P", "components": [{"name": "M", "kind": "movieclip", "children": [["x", "text"]]}]})",
       "component M: a movie clip has no children"},
      {R"({"package": "P", "components": [{"name": "M", "kind": "movieclip", "frames": 0}]})",
       "component M: \"frames\" is a count of 1 or more"},
      {R"({"package": "P", "components": [{"name": "M", "kind": "movieclip", "interval": 0}]})",
       "component M: \"interval\" is a time above 0"},
      // Whole numbers past their type are refused, not wrapped into another valid one.
      {R"({"package": "P", "components": [{"name": "M", "kind": "movieclip", "frames": 4294967298}]})",
       "component M: \"frames\" is a count of 1 or more"},
      {R"({"package": "P", "components": [{"name": "C", "controllers": {"c": 2},
           "children": [{"name": "t", "kind": "text", "pages": {"c": [0, 4294967297]}}]}]})",
       "component C, child t: \"pages\" holds a page number out of range"},
      {R"({"package": "P", "components": [{"name": "C", "controllers": {"c": 4294967298}}]})",
       "component C: controller \"c\" has 0 to 1000 pages"},
      {R"({"package": "P", "components": [{"name": "C", "controllers": {"c": 2000000000}}]})",
       "component C: controller \"c\" has 0 to 1000 pages"},
      {R"({"package": "P", "components": [{"name": "C", "controllers": {"c": -1}}]})",
       "component C: controller \"c\" has 0 to 1000 pages"},
      {R"({"components": []})", "no package name"},
      {R"([1)", "not JSON"},
  };
  for (const Case& c : cases) {
    // Names the outline in a failure message, as all cases share the same checks.
    SCOPED_TRACE(c.outline);
    try {
      PackageOutline::Read(c.outline);
      // Reached when Read accepts a bad outline. The failure does not end the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "read";
    } catch (const OutlineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(PackageOutlineTest, TheShippedOutlinesReadAndAMissingOneIsOneError) {
  Package("Common");
  // Adding a package that is already registered returns the existing one, not a second copy.
  EXPECT_EQ(PackageOutline::Add("Common"), engine::ui::Package::GetByName("Common"));  // once
  // The error is announced before the call that logs it.
  ExpectError("package NoSuchPackage");
  EXPECT_EQ(PackageOutline::Add("NoSuchPackage"), nullptr);
  // Exactly one log entry names the package, so a missing outline is not reported again further
  // up.
  EXPECT_EQ(log.CountContaining("NoSuchPackage"), 1u);
}

}  // namespace
}  // namespace XGame::testing
