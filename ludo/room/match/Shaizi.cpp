/*
 * Builds the sprite path from face number and skin id and has the Ludo singleton put that sprite
 * on the object's image.
 */
#include "ludo/room/match/Shaizi.h"

#include "engine/canvas/CanvasGraphic.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "ludo/room/match/Ludo.h"

namespace Tessaro::TrevikGame {

void Shaizi::setNum(std::int32_t num, std::int32_t id) { setImg(num, id); }

void Shaizi::setImg(std::int32_t num, std::int32_t id) {
  auto* image = gameObject()->GetComponent<engine::CanvasImage>();
  // Without a CanvasImage on the same object the call does nothing.
  if (!image) return;
  Ludo::getInstance()->setSpriteFrameByPath(image, Ludo::getDicePathById(num, id), nullptr);
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::Shaizi, "Tessaro.TrevikGame.Shaizi");
