#pragma once
// A canvas: the root of a tree of canvas elements, drawn in screen space (over everything,
// scaled to the screen) or in world space (lying in its object's plane, like plates over
// characters' heads). The sorting order puts canvases over one another: higher is drawn, and
// hit, above lower.
//
// The scaler sets the scale factor, screen pixels per canvas unit: either a constant factor,
// or scaling with the screen from a reference size, matching the width (match 0), the height
// (match 1) or a blend between them (the blend is taken on a logarithmic scale, so that a
// screen twice as wide and half as high as the reference gives 1 at match 0.5). A canvas in
// world space has factor 1. A screen-space canvas is as large as the screen divided by the
// factor, with its origin at its centre and y up.
//
// A canvas root inside another canvas lays out as an element of the outer one; only the
// outermost canvases are canvases of their own.

#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Component.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 1 };
enum class CanvasScaleMode { ConstantSize = 0, ScaleWithScreen = 1 };

class CanvasRoot : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  int sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ConstantSize;

  // Scaler settings. Each setter refuses (and logs) a value it cannot use: a factor or a
  // reference size that is not a positive number, a match that is not a number (a match
  // outside 0..1 is clamped).
  float constantScaleFactor() const { return constantFactor_; }
  void SetConstantScaleFactor(float factor);
  glm::vec2 referenceResolution() const { return reference_; }
  void SetReferenceResolution(glm::vec2 size);
  float match() const { return match_; }
  void SetMatch(float match);

  // Screen pixels per canvas unit, as the scaler gives it for the screen now.
  float scaleFactor() const;
  bool isScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
  // Not inside another canvas.
  bool isOutermost() const;
  // The canvas's size in canvas units (a screen-space canvas's) and its rectangle, centred.
  glm::vec2 size() const;
  CanvasRect rect() const;
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

  // The outermost canvas root at or above the object, or none.
  static CanvasRoot* Of(const GameObject* object);
  // The canvases enabled on active objects, in the order they became so.
  static const std::vector<CanvasRoot*>& enabledCanvases();

  void OnEnable() override;
  void OnDisable() override;
  // A screen-space canvas whose size changed (the screen, the scaler) places its elements
  // again.
  void LateUpdate() override;

 private:
  float constantFactor_ = 1.0f;
  glm::vec2 reference_{800.0f, 600.0f};
  float match_ = 0.0f;
  glm::vec2 laidOutSize_{-1.0f};
};

}  // namespace engine
