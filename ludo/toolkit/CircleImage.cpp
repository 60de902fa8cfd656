/*
 * Builds a triangle fan with vertex 0 at the centre of the rectangle and the rim points after it,
 * in order of angle. Each rim point takes its position and its uv from the same direction vector,
 * so the two stay in step.
 */
#include "ludo/toolkit/CircleImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/ComponentRegistry.h"

namespace Tessaro::TrevikGame {

void CircleImage::OnPopulateMesh(engine::CanvasMesh& mesh) const {
  mesh.Clear();
  engine::CanvasPlacement* p = placement();
  const glm::vec2 size = p ? p->rect().size : glm::vec2(0);
  const glm::vec2 pivot = p ? p->pivot() : glm::vec2(0.5f);
  const float w = size.x, h = size.y;
  const float radius = std::min(w, h) / 2;
  glm::vec4 uv(0);
  if (sprite) uv = {sprite->uvMin(), sprite->uvMax()};
  const glm::vec2 centre((uv.x + uv.z) / 2, (uv.y + uv.w) / 2);
  // Uv per unit of length, with zero for an empty side to avoid dividing by it. For a 200 by 100
  // rectangle and uv 0 to 1 the radius is 50, so u runs from 0.25 to 0.75.
  const glm::vec2 scale(w != 0 ? (uv.z - uv.x) / w : 0, h != 0 ? (uv.w - uv.y) / h : 0);
  const glm::vec2 origin(w * (0.5f - pivot.x), h * (0.5f - pivot.y));
  mesh.vertices.push_back({origin, color, centre});
  const auto n = segements > 0 ? static_cast<std::int32_t>(fillPercent * static_cast<float>(segements)) : 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const float angle = static_cast<float>(k) * 2 * std::numbers::pi_v<float> / static_cast<float>(segements);
    const glm::vec2 dir(std::cos(angle), std::sin(angle));
    mesh.vertices.push_back({origin + radius * dir, color, centre + scale * radius * dir});
  }
  // Here k is a vertex index, one above the rim point's number. With 40 points this loop ends at
  // {39, 0, 40}, and the closing triangle is {40, 0, 1}.
  for (std::int32_t k = 1; k < n; ++k) mesh.triangles.push_back({k, 0, k + 1});
  if (fillPercent == 1 && n > 0) mesh.triangles.push_back({n, 0, 1});
}

TREVIK_REGISTER_COMPONENT(CircleImage, "Tessaro.TrevikGame.CircleImage",
                          .With(engine::CanvasGraphic::Fields<CircleImage>)
                          .Field("sprite", &CircleImage::sprite)
                          .Field("segements", &CircleImage::segements)
                          .Field("fillPercent", &CircleImage::fillPercent));

}  // namespace Tessaro::TrevikGame
