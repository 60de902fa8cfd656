#pragma once
// One prop icon on the board (or in a seat's golden-die holder): its prop id picks the picture
// (1 rocket, 2 golden die, 3 tortoise, 4 roadblock, 5 bomb), its grid id the cell it stands on.
//
//   item->setData(JsonValue::parse(R"({"propid":4,"pos":17})"));   // the roadblock at cell 17
//
// Main thread only.

#include <cstdint>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/core/Component.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

class LudoItem : public engine::Component {
 public:
  engine::Ref<engine::CanvasImage> img_item;
  std::int32_t mId = 0;
  std::int32_t mPos = 0;
  engine::Ref<LudoAudioGameUI> m_sceneScript;

  // The prop id and its picture; an id outside 1 to 5 loads nothing.
  void setId(std::int32_t id);
  // Id from "propid", else "id"; the cell from "pos"; placed at once.
  void setData(const JsonValue& data);
  void setPos(std::int32_t gridId, bool update);
  // To the cell's point in the player layer (voice room) or on the board.
  void updatePosition();
  std::int32_t getId() const { return mId; }
  std::int32_t getPos() const { return mPos; }
};

}  // namespace Tessaro::TrevikGame
