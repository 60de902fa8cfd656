#pragma once
// Touching the toolkit's screens where a finger would, for tests: whether a touch at a screen
// point lands on a node (the stage's hit test gives the node or something inside it, so that
// whatever lies over it, a window, a modal layer, the waiting indicator or an untouchable
// root, takes the touch as it would take a player's), what it lands on otherwise, and a tap
// made there.
//
//   ASSERT_TRUE(engine::test::Tap(button));  // fails naming what lies over the button
//   ASSERT_TRUE(engine::test::TouchBeginOn(slot));  // then Stage::TouchMove, Stage::TouchEnd

#include <gtest/gtest.h>

#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/Root.h"

namespace engine::test {

// The node's centre on the screen.
inline glm::vec2 Centre(const ui::Node& node) { return node.LocalToGlobal({node.width() / 2, node.height() / 2}); }

// Whether `hit` is the node or lies inside it.
inline bool Inside(const ui::Node* node, const ui::Node* hit) {
  if (!node || !hit) return false;
  if (hit == node) return true;
  const auto* component = dynamic_cast<const ui::Component*>(node);
  return component && component->IsAncestorOf(hit);
}

// The node and the path to it from the root, for failure messages.
inline std::string Where(const ui::Node* node) {
  if (!node) return "nothing (the stage: no object there takes touches)";
  std::string path;
  for (const ui::Node* n = node; n && n != ui::Root::Instance(); n = n->parent()) {
    const std::string name = n->name().empty() ? std::string("(") + ui::KindName(n->kind()) + ")" : n->name();
    path = path.empty() ? name : name + "." + path;
  }
  return node->Describe() + " at " + path;
}

// Whether a finger at the screen point `at` lands on the node or inside it; the failure names
// what it lands on instead.
inline ::testing::AssertionResult LandsOn(const ui::Node* node, glm::vec2 at) {
  if (!node) return ::testing::AssertionFailure() << "no node to touch";
  const ui::Node* hit = ui::Stage::Instance().TouchTargetAt(at);
  if (Inside(node, hit)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a finger on " << Where(node) << " lands on " << Where(hit);
}

// A finger on the node at its point `at` (the node's own coordinates): the touch begins and
// ends at that screen point through the stage once it is seen to land on the node; otherwise
// nothing is touched and the failure says what lies there.
inline ::testing::AssertionResult TapAt(ui::Node* node, glm::vec2 at) {
  if (!node) return ::testing::AssertionFailure() << "no node to touch";
  const glm::vec2 screen = node->LocalToGlobal(at);
  ::testing::AssertionResult lands = LandsOn(node, screen);
  if (lands) ui::Stage::Instance().TapAt(screen);
  return lands;
}

// The same at the node's centre.
inline ::testing::AssertionResult Tap(ui::Node* node) {
  if (!node) return ::testing::AssertionFailure() << "no node to touch";
  return TapAt(node, {node->width() / 2, node->height() / 2});
}

// A finger put down on the node's centre, once it is seen to land there; the test moves it
// (Stage::TouchMove) and lifts it (Stage::TouchEnd).
inline ::testing::AssertionResult TouchBeginOn(ui::Node* node) {
  if (!node) return ::testing::AssertionFailure() << "no node to touch";
  const glm::vec2 screen = Centre(*node);
  ::testing::AssertionResult lands = LandsOn(node, screen);
  if (lands) ui::Stage::Instance().TouchBeginAt(screen);
  return lands;
}

}  // namespace engine::test
