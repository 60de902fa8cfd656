#pragma once
// A fresh engine per test on the default 1080 x 1920 pixel screen, with helpers that build
// canvases and elements.

#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/ui/Root.h"

namespace canvas_test {

using namespace engine;

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    ui::Toolkit::Reset();
  }
  void TearDown() override {
    World::DestroyAll();
    ui::Toolkit::Reset();
  }

  // A screen-space canvas of constant factor 1 (canvas units are pixels).
  static CanvasRoot* Canvas(const std::string& name, int sortingOrder = 0) {
    auto* c = GameObject::Create(name)->AddComponent<CanvasRoot>();
    c->sortingOrder = sortingOrder;
    return c;
  }

  // An element anchored at its parent's centre, pivot centred.
  static CanvasPlacement* Element(GameObject* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    auto* p = GameObject::Create(name, parent)->AddComponent<CanvasPlacement>();
    p->SetSizeDelta(size);
    p->SetAnchoredPosition(position);
    return p;
  }
  template <class G = CanvasImage>
  static G* Graphic(GameObject* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    return Element(parent, name, position, size)->gameObject()->template AddComponent<G>();
  }

  // The screen point of a canvas point of a canvas of factor 1 (the screen's centre is the
  // canvas origin).
  static glm::vec2 Screen(glm::vec2 canvasPoint) { return canvasPoint + glm::vec2(540, 960); }

  test::LogCapture log;
};

}  // namespace canvas_test
