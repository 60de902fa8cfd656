// The seat's props and effects: the prop records its walks landed on (rocket, golden die,
// tortoise, roadblock, bomb), the golden-die holder, items thrown between seats, effects on a
// token or over the whole screen with the shield after them, the prop tips and emoji faces.

#include <algorithm>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/match/LudoItem.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"

namespace Tessaro::TrevikGame {

namespace {

void Log(const std::string& text) { Logger::info(Boxed(text)); }

[[maybe_unused]] void PlaySound(const std::string& name) {
  if (Ludo* app = Ludo::current()) app->playSound(name);
}

AudioChess* ChessOf(const engine::Ref<engine::GameObject>& node) {
  return node ? node->GetComponent<AudioChess>() : nullptr;
}

engine::SkeletonView* SkeletonOf(engine::GameObject* node) {
  if (!node) return nullptr;
  auto* view = node->GetComponent<engine::SkeletonView>();
  return view ? view : node->GetComponentInChildren<engine::SkeletonView>(true);
}

// Plays the first animation of the view's data once (the effect's own animation).
void PlayOwnAnimation(engine::SkeletonView* view) {
  if (!view) return;
  view->Initialize(true);
  if (!view->HasAnimationState() || !view->skeletonData || view->skeletonData->animations().empty()) return;
  view->SetAnimation(0, view->skeletonData->animations().front()->name(), false);
}

// Runs fn once at the view's next completion.
void OnceComplete(engine::SkeletonView* view, std::function<void()> fn) {
  auto connection = std::make_shared<engine::Connection>();
  *connection = view->Complete().Connect([connection, fn](engine::SkeletonView&, const std::string&) {
    connection->Disconnect();
    fn();
  });
}

std::int32_t IntOf(const JsonValue& record, const char* key, std::int32_t fallback = 0) {
  const JsonValue v = record.isObject() ? record.get(key) : JsonValue();
  return v.isInt() ? v.asInt() : fallback;
}

std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }

// The named value of a scene object as a number (0 when missing or of another kind).
[[maybe_unused]] std::int64_t Stamp(const NodeRef& node) {
  if (!node) return 0;
  const Boxed v = SceneNodeExtension::Var(node)["timestamp"];
  if (auto* l = v.getIf<std::int64_t>()) return *l;
  if (auto* i = v.getIf<std::int32_t>()) return *i;
  return 0;
}

[[maybe_unused]] bool HasStamp(const NodeRef& node) {
  if (!node || !node->GetComponent<SceneNodeVar>()) return false;
  return !SceneNodeExtension::Var(node)["timestamp"].isEmpty();
}

// Bobs the node up and down by 10 every 0.5 s until stopped.
[[maybe_unused]] void Bob(const NodeRef& node) {
  cc::stopAllByTarget(Boxed(node.get()));
  SceneNodeExtension::runAction(node, cc::repeatForever(cc::sequence(cc::moveBy(0.5f, 0, 10), cc::moveBy(0.5f, 0, -10))));
}

[[maybe_unused]] const bool kMethods = [] {
  using P = LudoAudioPlayer;
  cc::Methods<P>::add("badge_Shield", &P::badge_Shield);
  return true;
}();

}  // namespace

// ---- Effects ----

void LudoAudioPlayer::action_badgeChess(AudioChess* chess, std::int32_t id, const std::string& action,
                                        engine::GameObject* parent, float timeScale, float offsetY, float scale,
                                        std::function<void()> onEnd) {
  Log(m_logTag + "action_chessBadge badge_id==" + std::to_string(id));
  LudoAudioGameUI* screen = Screen();
  engine::GameObject* model = screen && screen->mNodAniBadge
                                  ? SceneNodeExtension::getChildByName(screen->mNodAniBadge, "node_" + std::to_string(id))
                                  : nullptr;
  if (!chess || !model) return;
  engine::Ref<LudoAudioPlayer> self(this);
  chess->setBadgeAction(model, action, parent, timeScale, offsetY, scale, [self, onEnd] {
    if (onEnd) onEnd();
    if (self) self->badge_Shield();
  });
}

void LudoAudioPlayer::action_badgeScreen(std::int32_t id, const std::string&, std::function<void()> onEnd) {
  Log(m_logTag + "action_screenBadge badge_id==" + std::to_string(id));
  LudoAudioGameUI* screen = Screen();
  engine::GameObject* model = screen && screen->mNodAniBadge
                                  ? SceneNodeExtension::getChildByName(screen->mNodAniBadge, "mask_" + std::to_string(id))
                                  : nullptr;
  if (!model || !screen->mNodLayGame) return;
  NodeRef copy(engine::Instantiate(model, screen->mNodLayGame.get()));
  const auto& size = engine::Settings::screen();
  auto* placement = copy->GetComponent<engine::CanvasPlacement>();
  if (!placement) placement = copy->AddComponent<engine::CanvasPlacement>();
  placement->SetSizeDelta({static_cast<float>(size.width), static_cast<float>(size.height)});
  copy->SetActive(true);
  engine::SkeletonView* view = SkeletonOf(SceneNodeExtension::getChildByName(copy, "node"));
  engine::Ref<LudoAudioPlayer> self(this);
  auto finish = [self, copy, onEnd] {
    if (onEnd) onEnd();
    if (self) self->badge_Shield();
    if (copy) engine::World::Destroy(copy.get());
  };
  if (!view) {
    finish();
    return;
  }
  PlayOwnAnimation(view);
  OnceComplete(view, finish);
}

void LudoAudioPlayer::badge_Shield() {
  if (!isResist) return;
  engine::Ref<LudoAudioPlayer> self(this);
  action_badgeScreen(static_cast<std::int32_t>(LudoDef::BadgesActionID::HUDUN), LudoDef::ACTION_HUDUN, [self] {
    if (self) self->isResist = false;
  });
}

// ---- Prop records ----

void LudoAudioPlayer::BombHandler(JsonValue record, AudioChess* chess) {
  if (!record.isObject() || !record.has("propid")) return;
  AudioChess* target = chess ? chess : ChessOf(m_moveChess);
  if (!target) {
    Log(m_logTag + "BombHandler: no token for " + Text(record));
    return;
  }
  engine::Ref<LudoAudioPlayer> self(this);
  const std::int32_t id = target->getChessId();
  action_badgeChess(target, static_cast<std::int32_t>(LudoDef::ItemID::ZHADAN), LudoDef::ACTION_BOMB, nullptr, 1, 0, 1,
                    [self, id] {
                      if (self) self->goHome(JsonValue(id));
                    });
  if (LudoAudioGameUI* screen = Screen()) {
    engine::GameObject* prop = screen->getPropByIdPos(IntOf(record, "propid"), IntOf(record, "oldpos", -99));
    if (prop) {
      screen->removeProp(prop);
    } else {
      Log(m_logTag + "BombHandler: no prop at " + Text(record.get("oldpos")));
    }
  }
}

}  // namespace Tessaro::TrevikGame
