/*
 * Gives a canvas its size in canvas units, converts points to and from screen pixels, and lays out
 * the elements again when that size changes. Everything rests on scaleFactor(), which is worked
 * out from the current screen settings at each call, so size(), rect() and the conversions agree
 * with each other. LateUpdate compares the size with the one last laid out and passes a change on
 * to the placements and layout groups. The enabled canvases stand in one shared list that OnEnable
 * and OnDisable keep.
 */
#include "engine/canvas/CanvasRoot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/canvas/CanvasFields.h"
#include "engine/canvas/CanvasLayoutGroup.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

// A static inside the function is made at the first call, so the list exists whenever a canvas
// asks for it, whatever the order in which other statics are set up.
std::vector<CanvasRoot*>& Enabled() {
  static std::vector<CanvasRoot*> list;
  return list;
}

void Refuse(const CanvasRoot& canvas, const std::string& what) {
  Log::Error("CanvasRoot '" + canvas.objectName() + "': refused " + what + "; the scaler keeps its setting");
}

}  // namespace

void CanvasRoot::SetConstantScaleFactor(float factor) {
  // size() and ScreenToCanvas divide by the factor, so zero must not get in.
  if (!std::isfinite(factor) || factor <= 0) return Refuse(*this, "the scale factor " + std::to_string(factor));
  constantFactor_ = factor;
}

void CanvasRoot::SetReferenceResolution(glm::vec2 size) {
  if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x <= 0 || size.y <= 0) {
    return Refuse(*this, "the reference size " + std::to_string(size.x) + " x " + std::to_string(size.y));
  }
  reference_ = size;
}

void CanvasRoot::SetMatch(float match) {
  // NaN compares false with both bounds and would pass through the clamp; an infinity is simply
  // clamped to 0 or 1.
  if (std::isnan(match)) return Refuse(*this, "a match that is not a number");
  match_ = std::clamp(match, 0.0f, 1.0f);
}

float CanvasRoot::scaleFactor() const {
  if (!isScreenSpace()) return 1.0f;
  if (scaleMode == CanvasScaleMode::ConstantSize) return constantFactor_;
  const auto& screen = Settings::screen();
  // A screen without a size would give the logarithm of zero or less.
  if (screen.width <= 0 || screen.height <= 0) return 1.0f;
  float logWidth = std::log2(static_cast<float>(screen.width) / reference_.x);
  float logHeight = std::log2(static_cast<float>(screen.height) / reference_.y);
  // Blends the two ratios as logarithms, so that twice as wide and half as high cancel out. For a
  // screen of 1600 x 300 and a reference of 800 x 600 the logarithms are 1 and -1; a match of 0.5
  // gives 0 and so a factor of 1, where a plain average would give 1.25. A match of 0 follows the
  // width alone, 1 the height alone.
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

bool CanvasRoot::isOutermost() const {
  // Starts at the parent, so the canvas does not find itself.
  for (const GameObject* go = gameObject()->parent(); go; go = go->parent()) {
    if (go->GetComponent<CanvasRoot>()) return false;
  }
  return true;
}

glm::vec2 CanvasRoot::size() const {
  const auto& screen = Settings::screen();
  return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / scaleFactor();
}

// Centred on the origin: a screen of 1600 x 900 at factor 2 gives the size (800, 450) and the
// lower-left corner (-400, -225).
CanvasRect CanvasRoot::rect() const {
  glm::vec2 s = size();
  return {-s * 0.5f, s};
}

glm::vec2 CanvasRoot::ScreenToCanvas(glm::vec2 screen) const {
  const auto& settings = Settings::screen();
  glm::vec2 centre = glm::vec2(static_cast<float>(settings.width), static_cast<float>(settings.height)) * 0.5f;
  // Undoes CanvasToScreen. On that same screen the pixel (1600, 900) lies (800, 450) from the
  // centre and becomes (400, 225), the upper right corner.
  return (screen - centre) / scaleFactor();
}

glm::vec2 CanvasRoot::CanvasToScreen(glm::vec2 canvasPoint) const {
  const auto& settings = Settings::screen();
  glm::vec2 centre = glm::vec2(static_cast<float>(settings.width), static_cast<float>(settings.height)) * 0.5f;
  return canvasPoint * scaleFactor() + centre;
}

CanvasRoot* CanvasRoot::Of(const GameObject* object) {
  CanvasRoot* found = nullptr;
  for (const GameObject* go = object; go; go = go->parent()) {
    // The walk goes on after a find, so the last one met, the outermost, is the result.
    if (auto* c = go->GetComponent<CanvasRoot>()) found = c;
  }
  return found;
}

const std::vector<CanvasRoot*>& CanvasRoot::enabledCanvases() { return Enabled(); }

void CanvasRoot::OnEnable() {
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void CanvasRoot::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CanvasRoot::LateUpdate() {
  if (!isScreenSpace() || !isOutermost()) return;
  glm::vec2 now = size();
  // Comparing the size also catches a new scale factor, mode, reference or match, which is why
  // their setters start no layout themselves: the elements follow at the next LateUpdate.
  if (now == laidOutSize_) return;
  laidOutSize_ = now;
  CanvasPlacement::SyncChildrenOf(*gameObject(), rect());
  CanvasLayoutGroup::SizesChanged();
}

// The scale factor written is the constant setting, not the computed scaleFactor(). It, the
// reference size and the match load through their setters, so a refused value leaves the former
// setting in place.
TREVIK_REGISTER_COMPONENT(
    CanvasRoot, "engine.CanvasRoot",
    .Field("renderMode", [](CanvasRoot& c, const nlohmann::json& j) { c.renderMode = canvas_fields::Enum<CanvasRenderMode>(j, 1, "render mode"); },
           [](const CanvasRoot& c) { return nlohmann::json(static_cast<int>(c.renderMode)); })
    .Field("sortingOrder", &CanvasRoot::sortingOrder)
    .Field("scaleMode", [](CanvasRoot& c, const nlohmann::json& j) { c.scaleMode = canvas_fields::Enum<CanvasScaleMode>(j, 1, "scale mode"); },
           [](const CanvasRoot& c) { return nlohmann::json(static_cast<int>(c.scaleMode)); })
    .Field("scaleFactor", [](CanvasRoot& c, const nlohmann::json& j) { c.SetConstantScaleFactor(j.get<float>()); },
           [](const CanvasRoot& c) { return nlohmann::json(c.constantScaleFactor()); })
    .Field("referenceResolution", [](CanvasRoot& c, const nlohmann::json& j) { c.SetReferenceResolution(j.get<glm::vec2>()); },
           [](const CanvasRoot& c) { return nlohmann::json(c.referenceResolution()); })
    .Field("match", [](CanvasRoot& c, const nlohmann::json& j) { c.SetMatch(j.get<float>()); },
           [](const CanvasRoot& c) { return nlohmann::json(c.match()); }));

}  // namespace engine
