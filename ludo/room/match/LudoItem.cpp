/*
 * Turns a prop record into a picture and a place on the board. setData reads the record, finds the
 * current match screen, then runs setId and updatePosition. Within this class only setData sets
 * the screen, so setPos before it stores the cell without moving the icon.
 */
#include "ludo/room/match/LudoItem.h"

#include <array>

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/shell/Manager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"

namespace Tessaro::TrevikGame {

namespace {
constexpr std::array<const char*, 5> kIcons{"Texture/other/dj_huojian", "Texture/other/dj_jinguzi",
                                            "Texture/other/dj_wugui", "Texture/other/dj_luzhang",
                                            "Texture/other/dj_zhadan"};
}  // namespace

void LudoItem::setId(std::int32_t id) {
  mId = id;
  // The id is already stored here, so getId returns it even when out of range, and the previous
  // picture stays.
  if (id < 1 || id > 5) {
    Logger::info(Boxed("LudoItem setId: no picture for prop " + std::to_string(id)));
    return;
  }
  if (!img_item) return;
  // Ids start at 1 and the table at 0: id 4 loads the fourth entry, dj_luzhang.
  Ludo::getInstance()->setSpriteFrameByPath(img_item, kIcons[static_cast<std::size_t>(id - 1)], nullptr);
}

void LudoItem::setData(const JsonValue& data) {
  if (!data.isObject()) {
    Logger::info(Boxed("LudoItem setData: the prop record is not an object"));
    return;
  }
  JsonValue id = data.has("propid") ? data.get("propid") : data.get("id");
  Manager* manager = Manager::current();
  // Under any other scene script the cast gives null, and updatePosition then does nothing.
  m_sceneScript = manager ? dynamic_cast<LudoAudioGameUI*>(manager->getSceneScript()) : nullptr;
  // A missing or non-integer id becomes 0, which setId logs without loading a picture.
  setId(id.isInt() ? id.asInt() : 0);
  mPos = data.get("pos").isInt() ? data.get("pos").asInt() : 0;
  updatePosition();
}

void LudoItem::setPos(std::int32_t gridId, bool update) {
  mPos = gridId;
  if (update) updatePosition();
}

void LudoItem::updatePosition() {
  LudoAudioGameUI* screen = m_sceneScript.get();
  if (!screen) return;
  const glm::vec2 at = screen->isAudioPKRoom() ? screen->getConvertGridVec2(mPos, screen->mNodLayPlayer)
                                               : screen->getGridVec2(mPos);
  SceneNodeExtension::setPosition(gameObject(), at.x, at.y);
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::LudoItem, "Tessaro.TrevikGame.LudoItem",
                          .Field("img_item", &Tessaro::TrevikGame::LudoItem::img_item));
