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

void PlaySound(const std::string& name) {
  if (Ludo* app = Ludo::current()) app->playSound(name);
}

AudioChess* ChessOf(const engine::Ref<engine::GameObject>& node) {
  return node ? node->GetComponent<AudioChess>() : nullptr;
}

// The node's own view wins over one found among its children.
engine::SkeletonView* SkeletonOf(engine::GameObject* node) {
  if (!node) return nullptr;
  auto* view = node->GetComponent<engine::SkeletonView>();
  return view ? view : node->GetComponentInChildren<engine::SkeletonView>(true);
}

// Plays the first animation of the view's data once (the effect's own animation).
void PlayOwnAnimation(engine::SkeletonView* view) {
  if (!view) return;
  view->Initialize(true);
  // An empty animation list has to be caught here, since front() on it would be undefined.
  if (!view->HasAnimationState() || !view->skeletonData || view->skeletonData->animations().empty()) return;
  view->SetAnimation(0, view->skeletonData->animations().front()->name(), false);
}

// Runs fn once at the view's next completion.
void OnceComplete(engine::SkeletonView* view, std::function<void()> fn) {
  // The handler needs the connection it is going to cut, but Connect returns it only after the
  // handler exists; the shared pointer lets it be filled in afterwards.
  auto connection = std::make_shared<engine::Connection>();
  *connection = view->Complete().Connect([connection, fn](engine::SkeletonView&, const std::string&) {
    // Cut before fn runs, so a later completion of the same view cannot run fn a second time.
    connection->Disconnect();
    fn();
  });
}

// Only a real integer counts: a missing key, a number sent as text or a record that is no object
// all give the fallback.
std::int32_t IntOf(const JsonValue& record, const char* key, std::int32_t fallback = 0) {
  const JsonValue v = record.isObject() ? record.get(key) : JsonValue();
  return v.isInt() ? v.asInt() : fallback;
}

// For log lines only; an absent value prints as null.
std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }

// Takes the prop that a handled record names off the board; a log line (`who`) when there is
// none. The effect plays either way: the server decided it.
void RemoveBoardProp(LudoAudioGameUI* screen, const JsonValue& record, const std::string& who) {
  if (!screen) return;
  if (engine::GameObject* prop = screen->getPropByIdPos(IntOf(record, "propid"), IntOf(record, "oldpos", -99))) {
    screen->removeProp(prop);
  } else {
    // The record must be an object by now; the handlers calling this return early on anything
    // else.
    Log(who + ": no prop at " + Text(record.get("oldpos")));
  }
}

// The named value of a scene object as a number (0 when missing or of another kind).
std::int64_t Stamp(const NodeRef& node) {
  if (!node) return 0;
  const Boxed v = SceneNodeExtension::Var(node)["timestamp"];
  // Both integer widths are tried, because a value of the other width would otherwise read as 0
  // and make its icon look like the oldest.
  if (auto* l = v.getIf<std::int64_t>()) return *l;
  if (auto* i = v.getIf<std::int32_t>()) return *i;
  return 0;
}

bool HasStamp(const NodeRef& node) {
  // A node without the SceneNodeVar component is answered before Var is called on it. itemOnStop
  // uses this to leave unstamped children alone.
  if (!node || !node->GetComponent<SceneNodeVar>()) return false;
  return !SceneNodeExtension::Var(node)["timestamp"].isEmpty();
}

// Bobs the node up and down by 10 every 0.5 s until stopped.
void Bob(const NodeRef& node) {
  // Running actions are stopped first, so opening a tip that still bobs does not stack a second
  // bob on it.
  cc::stopAllByTarget(Boxed(node.get()));
  SceneNodeExtension::runAction(node, cc::repeatForever(cc::sequence(cc::moveBy(0.5f, 0, 10), cc::moveBy(0.5f, 0, -10))));
}

// Initialising this constant registers the methods under their names; its value is of no use. The
// strings are the lookup keys, so a method renamed in code still answers to the old text until its
// string changes too.
[[maybe_unused]] const bool kMethods = [] {
  using P = LudoAudioPlayer;
  cc::Methods<P>::add("checkPropInfo", &P::checkPropInfo);
  cc::Methods<P>::add("RocketFlyHandler", &P::RocketFlyHandler);
  cc::Methods<P>::add("TortoiesHandler", &P::TortoiesHandler);
  cc::Methods<P>::add("LuzhangHandler", &P::LuzhangHandler);
  cc::Methods<P>::add("BombHandler", &P::BombHandler);
  cc::Methods<P>::add("initGoldDice", &P::initGoldDice);
  cc::Methods<P>::add("addGoldDice", &P::addGoldDice);
  cc::Methods<P>::add("delGoldDice", &P::delGoldDice);
  cc::Methods<P>::add("action_item", &P::action_item);
  cc::Methods<P>::add("itemOnStop", &P::itemOnStop);
  cc::Methods<P>::add("ClearDebuff", &P::ClearDebuff);
  cc::Methods<P>::add("openPorpTip", &P::openPorpTip);
  cc::Methods<P>::add("closePorpTip", &P::closePorpTip);
  cc::Methods<P>::add("badge_Shield", &P::badge_Shield);
  cc::Methods<P>::add("action_face", &P::action_face);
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

// Plays a screen-sized copy of the model "mask_<id>" in the game layer. The action name is
// ignored: the copy plays the first animation of its own data, whatever the caller passes.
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
  // The copy is given the current screen size, not the size stored in the model.
  placement->SetSizeDelta({static_cast<float>(size.width), static_cast<float>(size.height)});
  copy->SetActive(true);
  engine::SkeletonView* view = SkeletonOf(SceneNodeExtension::getChildByName(copy, "node"));
  engine::Ref<LudoAudioPlayer> self(this);
  auto finish = [self, copy, onEnd] {
    // The order matters twice. onEnd needs the copy alive, since TortoiesHandler looks it up by
    // name, and it must precede badge_Shield, since the shield's own onEnd clears isResist; the
    // other way round the shield would start itself again.
    if (onEnd) onEnd();
    if (self) self->badge_Shield();
    if (copy) engine::World::Destroy(copy.get());
  };
  // Without a skeleton there is no completion to wait for, so the follow-up runs at once instead
  // of being lost.
  if (!view) {
    finish();
    return;
  }
  PlayOwnAnimation(view);
  OnceComplete(view, finish);
}

// Called at the end of every badge effect, its own included. A set isResist starts the shield;
// when that ends, the callback clears the flag and the call after it returns here at once.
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
  // The callback keeps the token's id, not its pointer, so it does not depend on the token object
  // when the effect ends.
  const std::int32_t id = target->getChessId();
  action_badgeChess(target, static_cast<std::int32_t>(LudoDef::ItemID::ZHADAN), LudoDef::ACTION_BOMB, nullptr, 1, 0, 1,
                    [self, id] {
                      if (self) self->goHome(JsonValue(id));
                    });
  // The prop leaves the board as the effect starts, not when it ends.
  RemoveBoardProp(Screen(), record, m_logTag + "BombHandler");
}

// Handles the first pending record, one per call, by starting the effect for its propid. The
// result is false on every path, so it does not tell a caller whether something was started.
bool LudoAudioPlayer::checkPropInfo() {
  if (isTransfer || !m_propInfo.isArray() || m_propInfo.count() == 0) return false;
  const JsonValue record = m_propInfo.at(0);
  LudoAudioGameUI* screen = Screen();
  Log(m_logTag + "checkPropInfo " + Text(record));
  switch (static_cast<LudoDef::ItemID>(IntOf(record, "propid"))) {
    case LudoDef::ItemID::ROCKET:
      // A rocket met during a flight is parked in m_TwoPropInfo, and the landing step of the
      // current flight launches it. Starting it here would run two flights on the same token.
      if (m_isRocketFly) {
        m_isTwoRocketFly = true;
        m_TwoPropInfo = record;
      } else {
        RocketFlyHandler(record);
      }
      break;
    case LudoDef::ItemID::GOLDEN_DICE:
      // The die must still be on the board; otherwise the holder is neither hidden nor added to,
      // though the record is still dropped below.
      if (!screen || !screen->getPropByIdPos(IntOf(record, "propid"), IntOf(record, "oldpos", -99))) {
        Log(m_logTag + "checkPropInfo: no golden die at " + Text(record.get("oldpos")));
        break;
      }
      // The holder stays hidden for the second until the timer runs, then reappears with the new
      // die already in it.
      if (img_goldDice) img_goldDice->SetActive(false);
      {
        engine::Ref<LudoAudioPlayer> self(this);
        SceneNodeExtension::scheduleOnce(
            this,
            [self, record](float) {
              if (!self) return;
              self->addGoldDice(record);
              PlaySound("huodetouzi");
              LudoAudioGameUI* ui = self->Screen();
              if (ui) ui->propFlyToPlayer(record);
              if (self->img_goldDice) self->img_goldDice->SetActive(true);
              if (ui) ui->changePropData(record);
            },
            1.0f);
      }
      break;
    case LudoDef::ItemID::WUGUI:
      TortoiesHandler(record);
      break;
    case LudoDef::ItemID::LUZHANG:
      LuzhangHandler(record);
      break;
    case LudoDef::ItemID::ZHADAN:
      // Null makes BombHandler take the walked token.
      BombHandler(record, nullptr);
      break;
    default:
      Log(m_logTag + "checkPropInfo: unknown prop " + Text(record));
      break;
  }
  // The handled record leaves the list (a handler may have replaced the list meanwhile).
  if (m_propInfo.isArray()) {
    JsonValue rest = JsonValue::array();
    bool dropped = false;
    // Only the first match is dropped, so a second equal record waits for the next call: [A, A, B]
    // becomes [A, B]. If a handler put in a list without this record, that list is kept whole.
    for (const JsonValue& r : m_propInfo.elements()) {
      if (!dropped && r.isSame(record)) {
        dropped = true;
        continue;
      }
      rest.add(r);
    }
    m_propInfo = rest;
  }
  return false;
}

// Flies the walked token to the record's movepos in stages: the UFO rises, the token rises, both
// travel for a second, then come down, and the landing ends the walk or starts a parked rocket. It
// returns false whether or not it takes off; m_isRocketFly is what tells the two apart.
bool LudoAudioPlayer::RocketFlyHandler(JsonValue record) {
  LudoAudioGameUI* screen = Screen();
  AudioChess* chess = ChessOf(m_moveChess);
  // m_runGridPaths must be set before the call, as it is dereferenced before any check.
  const auto& path = *m_runGridPaths;
  // The size is checked because index 50 and the last index, 60, are read below. All refusals come
  // before the first change of state, so a refused flight leaves the token and the flags as they
  // were.
  if (!screen || !screen->mNodLayPlayer || !chess || path.size() != 61 || !record.isObject()) {
    Log(m_logTag + "RocketFlyHandler: no token to fly for " + Text(record));
    return false;
  }
  const JsonValue movepos = record.get("movepos");
  const std::int32_t beforeStart = path[50] + 1;
  // Three targets are accepted: -2 for the last path position, a grid that getPosByGrid finds, and
  // the grid numbered one above path[50], which may be off the path. If path[50] were 20, grid 21
  // would pass although the lookup gives -3.
  if (!movepos.isInt() || (movepos.asInt() != -2 && getPosByGrid(movepos.asInt()) == -3 && movepos.asInt() != beforeStart)) {
    Log(m_logTag + "RocketFlyHandler: movepos " + Text(movepos) + " is off the path");
    return false;
  }
  engine::GameObject* rocket = screen->getPropByIdPos(IntOf(record, "propid"), IntOf(record, "oldpos", -99));
  if (!rocket) {
    Log(m_logTag + "RocketFlyHandler: no rocket at " + Text(record.get("oldpos")));
    return false;
  }
  // Kept until the landing, which passes it to changePropData.
  curPropInfo = record;
  std::int32_t posId;
  if (movepos.asInt() == -2) {
    // With 61 entries this is position 60; the win is marked at take-off.
    posId = static_cast<std::int32_t>(path.size()) - 1;
    chess->setVictory(true);
    PlaySound("goal");
  } else {
    posId = getPosByGrid(movepos.asInt());
  }
  // The token's data moves to the target now while its picture is still at the old place, so
  // during the flight the two differ.
  chess->setPosId(posId);
  // Position -3 is no valid index, so the grid is then asked from the token, after setPosId has
  // given it the new position.
  const std::int32_t cell = posId == -3 ? chess->getGridId() : path[static_cast<std::size_t>(posId)];
  const NodeRef& layer = screen->mNodLayPlayer;
  // Between m_victoryPos and the last position, both excluded, the token lands at its own starting
  // node. If m_victoryPos were 55, that would be positions 56 to 59, while 60 uses the grid cell.
  const bool inYard = posId > m_victoryPos && posId < static_cast<std::int32_t>(path.size()) - 1;
  glm::vec2 end = inYard && chess->m_initChessNode ? Tools::convetOtherNodeSpaceAR(chess->m_initChessNode, layer)
                                                   : screen->getConvertGridVec2(cell, layer);
  end.y += LudoDef::CHESS_OFFSET;
  Log(m_logTag + "RocketFlyHandler chessGrid:" + std::to_string(cell) + ",curPosId:" + std::to_string(posId));
  // Only hidden here; the board's prop data is brought up to date on landing.
  rocket->SetActive(false);
  NodeRef node(chess->gameObject());
  SceneNodeExtension::setZIndex(node, 2999);
  PlaySound("rocket");
  chess->setUFOVisible(true);
  // From now on checkPropInfo parks another rocket instead of launching it.
  m_isRocketFly = true;
  chess->setLightImgVisible(false);
  chess->setAgainMoving(true);

  engine::Ref<LudoAudioPlayer> self(this);
  engine::Ref<AudioChess> token(chess);
  // The stages are written last to first, because each lambda captures the one that follows it.
  auto landed = [self, token, end] {
    if (!self || !token) return;
    Log(self->m_logTag + "RocketFlyHandler ACTION_PIECE_DOWN over m_isTwoRocketFly==" +
        (self->m_isTwoRocketFly ? "true" : "false"));
    token->UnRegisterAll();
    token->setUFOVisible(false);
    SceneNodeExtension::setPosition(token->gameObject(), end.x, end.y);
    // Must come before a parked rocket is launched, since that flight overwrites curPropInfo.
    if (LudoAudioGameUI* ui = self->Screen()) ui->changePropData(self->curPropInfo);
    // Cleared before the second launch, so that the flag read after it is true only if that rocket
    // really took off. Left set, a refused second flight would look airborne and the walk would
    // never end.
    self->m_isRocketFly = false;
    // A waiting second rocket flies on now; the walk then ends when it lands, so the token is
    // not put into the goal display, or its capture applied, in the middle of that flight.
    bool flying = false;
    if (self->m_isTwoRocketFly) {
      const JsonValue second = self->m_TwoPropInfo;
      // The parking slot is emptied before the launch, otherwise the second landing would find it
      // full and fly the same record again.
      self->m_isTwoRocketFly = false;
      self->m_TwoPropInfo = JsonValue();
      self->RocketFlyHandler(second);
      flying = self->m_isRocketFly;
    }
    self->m_isTwoRocketFly = false;
    if (flying) return;
    // Reached once for a chain of flights: with two rockets the first landing returns above and
    // the second gets here. Captures are applied before the walk is closed.
    self->checkGohomeInfo();
    self->runOver();
    self->m_TwoPropInfo = JsonValue();
  };
  auto flown = [self, token, landed] {
    if (!self || !token) return;
    Log(self->m_logTag + "RocketFlyHandler chessMove");
    token->setUFOAction(LudoDef::ACTION_UFO_DOWN, LudoDef::ACTION_UFO_TIME, nullptr);
    token->gameObject()->SetActive(true);
    // UFO and token come down over the same time, but only the token's action carries the next
    // step, so landed runs once.
    token->setAction(LudoDef::ACTION_PIECE_DOWN, LudoDef::ACTION_UFO_TIME, landed);
  };
  auto up = [self, token, end, flown] {
    if (!self || !token) return;
    Log(self->m_logTag + "RocketFlyHandler ACTION_PIECE_UP over");
    token->UnRegisterAll();
    token->setUFOAction(LudoDef::ACTION_UFO_STATIC, 1, nullptr);
    // The travel takes one second whatever the distance. The references are tested again at its
    // end, as in each stage, because the seat or token may be gone by then.
    cc::TweenPtr move = cc::sequence(cc::moveTo(1, end.x, end.y), cc::callFunc([token, flown] {
                                       if (token) flown();
                                     }));
    self->m_chessTween = move;
    SceneNodeExtension::runAction(token->gameObject(), move);
  };
  // Starts the chain; everything above has only been prepared until this call.
  chess->setUFOAction(LudoDef::ACTION_UFO_UP, LudoDef::ACTION_UFO_TIME, [self, token, up] {
    if (!self || !token) return;
    Log(self->m_logTag + "RocketFlyHandler ACTION_UFO_UP over");
    token->UnRegisterAll();
    token->setLightImgVisible(false);
    token->setAction(LudoDef::ACTION_PIECE_UP, LudoDef::ACTION_UFO_TIME, up);
  });
  return false;
}

// Plays the full-screen effect, then dresses its copy as a thrown item so that itemOnStop can move
// the icon into img_debuff.
void LudoAudioPlayer::TortoiesHandler(JsonValue record) {
  if (!record.isObject() || !record.has("propid")) return;
  engine::Ref<LudoAudioPlayer> self(this);
  // Must equal the name that the instantiated copy gets in action_badgeScreen: the model's name
  // plus "(Clone)". A renamed copy would not be found and no icon would appear.
  const std::string name = "mask_" + std::to_string(static_cast<std::int32_t>(LudoDef::ItemID::WUGUI)) + "(Clone)";
  action_badgeScreen(static_cast<std::int32_t>(LudoDef::ItemID::WUGUI), LudoDef::ACTION_TORTOIES, [self, name] {
    LudoAudioGameUI* ui = self ? self->Screen() : nullptr;
    engine::GameObject* copy = ui && ui->mNodLayGame ? SceneNodeExtension::getChildByName(ui->mNodLayGame, name) : nullptr;
    if (!copy) return;
    NodeRef item(copy);
    SceneNodeExtension::Var(item)["itemid"] = Boxed(static_cast<std::int32_t>(LudoDef::ItemID::WUGUI));
    SceneNodeExtension::Var(item)["targetplayer"] = Boxed(self.get());
    if (engine::GameObject* icon = SceneNodeExtension::getChildByName(item, "itemicon")) {
      // The stamp lets itemOnStop tell this icon from older ones in the same holder and remove
      // those.
      SceneNodeExtension::Var(icon)["timestamp"] = Boxed(cc::Date::getTime());
      icon->SetActive(false);
    }
    // self needs no further test: copy is found only through ui, and ui only through self. If
    // img_debuff is empty, itemOnStop falls back to the seat's own prop button.
    self->itemOnStop(copy, self->img_debuff.get(), 0.5f, 0.3f);
  });
  RemoveBoardProp(Screen(), record, m_logTag + "TortoiesHandler");
}

void LudoAudioPlayer::LuzhangHandler(JsonValue record) {
  if (!record.isObject() || !record.has("propid")) return;
  engine::Ref<LudoAudioPlayer> self(this);
  engine::Ref<AudioChess> token(ChessOf(m_moveChess));
  // The second effect starts from the end of the first, so they play one after the other on the
  // same token. Without a walked token both are left out, but the prop still leaves the board.
  if (token) {
    action_badgeChess(token.get(), static_cast<std::int32_t>(LudoDef::ItemID::LUZHANG), LudoDef::ACTION_LUZHANG, nullptr,
                      1, 0, 1, [self, token] {
                        if (!self || !token) return;
                        self->action_badgeChess(token.get(), static_cast<std::int32_t>(LudoDef::BadgesActionID::XUANYUN),
                                                LudoDef::ACTION_XUANYUN, nullptr, 1, 0, 1, nullptr);
                      });
  } else {
    Log(m_logTag + "LuzhangHandler: no walked token for " + Text(record));
  }
  RemoveBoardProp(Screen(), record, m_logTag + "LuzhangHandler");
}

// ---- Golden-die holder ----

void LudoAudioPlayer::initGoldDice(JsonValue props) {
  if (!img_goldDice) return;
  SceneNodeExtension::destroyAllChildren(img_goldDice);
  if (!props.isArray()) return;
  for (const JsonValue& record : props.elements()) addGoldDice(record);
}

void LudoAudioPlayer::addGoldDice(JsonValue record) {
  Log(m_logTag + "addGoldDice ,prop==" + Text(record));
  LudoAudioGameUI* screen = Screen();
  if (!img_goldDice || !screen || !screen->mLudoItem) return;
  engine::GameObject* die = engine::Instantiate(screen->mLudoItem.get(), img_goldDice.get());
  die->SetActive(true);
  // Each die sits at the holder's origin, so several lie on top of each other and the count shows
  // only in the number of children.
  SceneNodeExtension::setPosition(die, 0, 0);
  if (auto* item = die->GetComponent<LudoItem>()) item->setId(IntOf(record, "propid"));
}

void LudoAudioPlayer::delGoldDice(bool all) {
  if (!img_goldDice) return;
  if (all) {
    SceneNodeExtension::destroyAllChildren(img_goldDice);
    return;
  }
  const std::size_t n = img_goldDice->transform().childCount();
  if (n == 0) return;
  engine::GameObject* last = img_goldDice->transform().GetChild(n - 1)->gameObject();
  // Detached before the destroy, so childCount drops at once and a second call straight after
  // takes the next die, even if the destroy acts later.
  last->transform().SetParent(nullptr);
  engine::World::Destroy(last);
}

// ---- Thrown items ----

void LudoAudioPlayer::action_item(LudoAudioPlayer* target, std::int32_t itemId, bool watcher) {
  Log(m_logTag + "action_item item_id==" + std::to_string(itemId) + ",watcher:" + (watcher ? "true" : "false"));
  LudoAudioGameUI* screen = Screen();
  engine::GameObject* model = screen && screen->mNodAniItem
                                  ? SceneNodeExtension::getChildByName(screen->mNodAniItem, "node_" + std::to_string(itemId))
                                  : nullptr;
  if (!model || !target || !screen->mNodLayGame) return;
  const NodeRef& layer = screen->mNodLayGame;
  NodeRef item(engine::Instantiate(model, layer.get()));
  SceneNodeExtension::Var(item)["itemid"] = Boxed(itemId);
  SceneNodeExtension::Var(item)["targetplayer"] = Boxed(target);
  // Stays at the layer's origin when the watch node or this seat's head is missing.
  glm::vec2 from(0);
  if (watcher) {
    if (engine::GameObject* anchor = screen->getWatchNode()) from = Tools::convetOtherNodeSpaceAR(anchor, layer);
  } else if (node_head) {
    from = Tools::convetOtherNodeSpaceAR(node_head, layer);
  }
  // A target without a head node makes the item land where it started, and the later steps still
  // run.
  const glm::vec2 to = target->node_head ? Tools::convetOtherNodeSpaceAR(target->node_head, layer) : from;
  SceneNodeExtension::setPosition(item, from.x, from.y);
  item->SetActive(true);
  // Listed while it is under way; itemOnStop takes it out again.
  m_item.push_back(item);
  engine::Ref<LudoAudioPlayer> self(this);
  SceneNodeExtension::runAction(item, cc::sequence(cc::moveTo(0.6f, to.x, to.y), cc::callFunc([self, item, itemId] {
                                  PlaySound("prop_" + std::to_string(itemId));
                                  if (!item) return;
                                  if (engine::GameObject* icon = SceneNodeExtension::getChildByName(item, "itemicon")) {
                                    // Stamped on arrival, not at the throw, so of two items the
                                    // one that lands later counts as the newer.
                                    SceneNodeExtension::Var(icon)["timestamp"] = Boxed(cc::Date::getTime());
                                    icon->SetActive(false);
                                  }
                                  engine::GameObject* hit = SceneNodeExtension::getChildByName(item, "node");
                                  if (hit) hit->SetActive(true);
                                  engine::SkeletonView* view = SkeletonOf(hit);
                                  auto land = [self, item] {
                                    // No container is given, so the icon goes to the target's prop
                                    // button, in two steps of 0.2 s and at half scale.
                                    if (self && item) self->itemOnStop(item.get(), nullptr, 0.2f, 0.5f);
                                  };
                                  // An item without a skeleton lands at once, since no completion
                                  // would ever call land.
                                  if (!view) {
                                    land();
                                    return;
                                  }
                                  PlayOwnAnimation(view);
                                  OnceComplete(view, land);
                                })));
}

// Leaves a small copy of the item's icon in a holder and destroys the item. The destroy happens
// even if icon, target or holder is missing; then just no icon is left behind.
void LudoAudioPlayer::itemOnStop(engine::GameObject* item, engine::GameObject* container, float time, float scale) {
  if (!item) return;
  NodeRef itemRef(item);
  // Entries whose object has gone are swept out along with this item.
  std::erase_if(m_item, [&](const NodeRef& n) { return !n || n.get() == item; });
  engine::GameObject* icon = SceneNodeExtension::getChildByName(itemRef, "itemicon");
  auto* target = SceneNodeExtension::Var(itemRef)["targetplayer"].object<LudoAudioPlayer>();
  engine::GameObject* holder = container;
  // Without a container the icon goes into the child "rongqi" of the target's prop button.
  if (!holder && target && target->mBtnUseProp) holder = SceneNodeExtension::getChildByName(target->mBtnUseProp, "rongqi");
  if (icon && target && holder) {
    NodeRef parent(holder);
    glm::vec2 from(0);
    // With a container the icon starts where the item is now; otherwise it starts from the
    // target's head.
    if (container) {
      from = Tools::convetOtherNodeSpaceAR(itemRef, parent);
    } else if (target->node_head) {
      from = Tools::convetOtherNodeSpaceAR(target->node_head, target->mBtnUseProp);
    }
    NodeRef copy(engine::Instantiate(icon, holder));
    // Read before the item is destroyed at the end; the callback uses this number and not the
    // original icon. An icon without a stamp gives 0 and so displaces none with a positive stamp.
    const std::int64_t stamp = Stamp(NodeRef(icon));
    SceneNodeExtension::Var(copy)["timestamp"] = Boxed(stamp);
    SceneNodeExtension::setPosition(copy, from.x, from.y);
    SceneNodeExtension::setScale(copy, 0);
    copy->SetActive(true);
    // Growing and moving each take the given time, so a thrown item needs 0.4 s in all and the
    // tortoise 1 s. Older icons go only after that, which keeps the holder from being empty
    // meanwhile.
    SceneNodeExtension::runAction(copy, cc::sequence(cc::scaleTo(time, scale), cc::moveTo(time, 0, -10), cc::callFunc([copy, stamp] {
                                    if (!copy || !copy->parent()) return;
                                    for (const auto& sibling : copy->parent()->children()) {
                                      NodeRef other(sibling.get());
                                      if (other.get() == copy.get() || !HasStamp(other)) continue;
                                      // Strictly older icons go: a copy stamped 100 removes a
                                      // sibling stamped 90 but keeps those stamped 100 or 120. An
                                      // icon that arrived later is thus not removed by an earlier
                                      // one finishing late.
                                      if (Stamp(other) < stamp) engine::World::Destroy(other.get());
                                    }
                                  })));
  }
  engine::World::Destroy(item);
}

// Empties the holder that TortoiesHandler fills; icons at the prop button are not touched.
void LudoAudioPlayer::ClearDebuff() {
  if (img_debuff) SceneNodeExtension::destroyAllChildren(img_debuff);
}

// ---- Prop tips ----

void LudoAudioPlayer::openPorpTip() {
  if (isOpenTips || !mTipsPorp) return;
  // Set before the load begins, so a second call during loading is ignored. closePorpTip does not
  // clear it, so closing alone does not allow another opening.
  isOpenTips = true;
  auto hideLater = [](const NodeRef& node) {
    timer::setTimeout(
        [node](float) {
          // The timer is not cancelled by closePorpTip, so the node may be hidden or gone by now;
          // hiding it again changes nothing.
          if (!node) return;
          cc::stopAllByTarget(Boxed(node.get()));
          node->SetActive(false);
        },
        5000);
  };
  if (m_deskId == 1) {
    mTipsPorp->SetActive(true);
    Bob(mTipsPorp);
    hideLater(mTipsPorp);
    return;
  }
  if (m_deskId < 2 || m_deskId > 4) return;
  // Hidden but still needed: its position is where the loaded tip is placed.
  mTipsPorp->SetActive(false);
  // Desk 2 reads element 1, and the range check above keeps the index between 1 and 3.
  const std::string name = NAMES_TIPSPROP[static_cast<std::size_t>(m_deskId - 1)];
  engine::Ref<LudoAudioPlayer> self(this);
  Ludo::getInstance()->loadResource<cc::Template>(
      "Prefab/" + name + ".prefab", [self, hideLater](std::shared_ptr<const cc::Template> t) {
        // The seat or its screen may have gone during the load, so both are looked up again here.
        LudoAudioGameUI* ui = self ? self->Screen() : nullptr;
        if (!t || !ui || !ui->mNodLayPlayer) return;
        // Created and placed only the first time; later openings show the same node again.
        if (!self->node_tipsprop) {
          self->node_tipsprop = t->Instantiate(ui->mNodLayPlayer.get());
          const glm::vec2 at = self->mTipsPorp ? Tools::convetOtherNodeSpaceAR(self->mTipsPorp, ui->mNodLayPlayer)
                                               : glm::vec2(0);
          SceneNodeExtension::setPosition(self->node_tipsprop, at.x, at.y);
          // Higher than the 2999 that RocketFlyHandler gives a flying token.
          SceneNodeExtension::setZIndex(self->node_tipsprop, 3001);
        }
        self->node_tipsprop->SetActive(true);
        Bob(self->node_tipsprop);
        hideLater(self->node_tipsprop);
      });
}

void LudoAudioPlayer::closePorpTip() {
  // Which of the two nodes is in use depends on the desk, so both are handled. The bob is stopped
  // as well, otherwise it would go on for a hidden node.
  for (const NodeRef& tip : {mTipsPorp, node_tipsprop}) {
    if (!tip) continue;
    cc::stopAllByTarget(Boxed(tip.get()));
    tip->SetActive(false);
  }
}

// ---- Emoji faces ----

void LudoAudioPlayer::action_face(std::int32_t faceid) {
  const std::string name = "emoji" + std::to_string(faceid);
  Log(m_logTag + "action_face facename:" + name);
  if (!mNodPlayerEff) return;
  engine::Ref<LudoAudioPlayer> self(this);
  Ludo::getInstance()->loadResource<engine::SkeletonData>(
      "Spine/emoji/" + name + "/" + name + "_SkeletonData.asset", [self](std::shared_ptr<const engine::SkeletonData> data) {
        if (!data || !self || !self->mNodPlayerEff) return;
        engine::GameObject* holder = self->mNodPlayerEff.get();
        holder->SetActive(true);
        // A face still playing is replaced. Its view is removed immediately, so the holder does
        // not carry two views when the new one is added.
        if (auto* old = holder->GetComponent<engine::SkeletonView>()) engine::World::DestroyImmediate(old);
        auto* view = holder->AddComponent<engine::SkeletonView>();
        // The data has to be in place before Initialize, which builds the view from it.
        view->skeletonData = std::move(data);
        view->Initialize(true);
        view->SetAnimation(0, "animation", false);
        // The end callback destroys the view made by this call, not whatever view the holder has
        // by then, so a face begun later is not cut off. The holder itself stays active.
        engine::Ref<engine::SkeletonView> made(view);
        OnceComplete(view, [self, made] {
          if (self) Log(self->m_logTag + "action_face over");
          if (made) engine::World::Destroy(made.get());
        });
      });
}

}  // namespace Tessaro::TrevikGame
