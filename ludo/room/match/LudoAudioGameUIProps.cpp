// The match screen's side of the props that seats take: the golden die flying into a seat's
// holder, and the plain skeleton restart the prop and badge sequences use.

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoItem.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"

namespace Tessaro::TrevikGame {

namespace {

// Falls back when data is not an object, the key is missing or the value is not an integer, so
// callers need no checks of their own.
std::int32_t IntOf(const JsonValue& data, const char* key, std::int32_t fallback) {
  const JsonValue v = data.isObject() ? data.get(key) : JsonValue();
  return v.isInt() ? v.asInt() : fallback;
}

// The constant exists for its initialiser, which registers the method under its name during static
// initialisation so that it can be called by string.
[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<LudoAudioGameUI>::add("propFlyToPlayer", &LudoAudioGameUI::propFlyToPlayer);
  return true;
}();

}  // namespace

// Flies a copy of the item template from grid cell oldpos to the seat of playerid in one second.
// An unknown seat is logged and ends the call before a copy is made.
void LudoAudioGameUI::propFlyToPlayer(JsonValue data) {
  const std::int32_t playerid = IntOf(data, "playerid", 0);
  engine::Ref<LudoAudioPlayer> seat = getPlayer(playerid);
  if (!seat) {
    Logger::info(Boxed("LudoAudioGameUI propFlyToPlayer: no seat of player " + std::to_string(playerid)));
    return;
  }
  if (!mLudoItem || !mNodLayPlayer) return;
  const std::int32_t oldpos = IntOf(data, "oldpos", -1);
  NodeRef fly(engine::Instantiate(mLudoItem.get(), mNodLayPlayer.get()));
  fly->SetActive(true);
  if (auto* item = fly->GetComponent<LudoItem>()) {
    item->setId(IntOf(data, "propid", 0));
    item->setPos(oldpos, false);
  }
  SceneNodeExtension::setScale(fly, 1);
  SceneNodeExtension::setZIndex(fly, 3001);
  const glm::vec2 from = getConvertGridVec2(oldpos, mNodLayPlayer);
  SceneNodeExtension::setPosition(fly, from.x, from.y);
  // A seat without a holder gives the start point as target, so the copy stays in place for the
  // second and is still destroyed by the callback.
  const glm::vec2 to = seat->img_goldDice ? Tools::convetOtherNodeSpaceAR(seat->img_goldDice, mNodLayPlayer) : from;
  // The callback holds its own reference to the copy and destroys it last, after the sound.
  SceneNodeExtension::runAction(fly, cc::sequence(cc::moveTo(1, to.x, to.y), cc::callFunc([fly] {
                                  if (Ludo* app = Ludo::current()) app->playSound("gettouzi");
                                  if (fly) engine::World::Destroy(fly.get());
                                })));
}

// Rebuilds the skeleton before the state check, so the action starts on track 0 of a fresh state;
// a skeleton that still has no state is left alone.
void LudoAudioGameUI::ActionBasis(engine::SkeletonView* skeleton, const std::string& action, bool loop) {
  if (!skeleton) return;
  skeleton->Initialize(true);
  if (!skeleton->HasAnimationState()) return;
  skeleton->SetAnimation(0, action, loop);
}

}  // namespace Tessaro::TrevikGame
