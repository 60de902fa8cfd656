#include "ludo/room/match/LudoAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/ZIndex.h"
#include "ludo/toolkit/cc/EaseType.h"
#include "ludo/toolkit/cc/Tween.h"
#include "engine/canvas/CanvasGraphic.h"

namespace Tessaro::TrevikGame {

namespace {

// Start cell, first home cell, first yard cell and goal cell by seat index; row 0 is the
// fallback of an index outside 1 to 4.
struct SeatCells {
  std::int32_t start, home, yard, goal;
};
constexpr SeatCells kSeatCells[] = {{0, 52, 72, 0}, {39, 67, 84, 91}, {0, 52, 72, 88}, {13, 57, 76, 89}, {26, 62, 80, 90}};

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}

AudioChess* ChessOf(const engine::Ref<engine::GameObject>& node) {
  return node ? node->GetComponent<AudioChess>() : nullptr;
}

// A record flag: set by the integer 1 only (a flag of another kind reads as unset).
bool Flag(const JsonValue& record, const char* key) {
  JsonValue v = record ? record.get(key) : JsonValue();
  return v.isInt() && v.asInt() == 1;
}

std::int32_t ScreenHeight() { return engine::Settings::screen().height; }

}  // namespace

void LudoAudioPlayer::Awake() {
  chongrolling = false;
  mSingle = false;
  angle = 0;
  m_runGridPaths = std::make_shared<std::vector<std::int32_t>>();
  mNodsChess.clear();
  mNodsInitChess.clear();
  HideDice();
  if (node_arrow) node_arrowY = static_cast<std::int32_t>(SceneNodeExtension::getPosition(node_arrow).y);
  m_isMicOpen = true;
}

void LudoAudioPlayer::Start() {
  // The screen is the object six levels up the parent chain.
  engine::GameObject* up = gameObject();
  for (int i = 0; i < 6 && up; ++i) up = up->parent();
  if (up) {
    mGameUI = up->GetComponent<LudoAudioGameUI>();
    if (engine::Transform* root = up->transform().Find("Root")) mRoot = root->gameObject();
  }
}

void LudoAudioPlayer::OnDestroy() {
  m_runGridPaths->clear();
  for (auto& chess : mNodsChess) {
    if (chess) engine::World::Destroy(chess.get());
  }
  mNodsChess.clear();
  isOpenTips = false;
}

LudoAudioGameUI* LudoAudioPlayer::Screen() const {
  return m_uiScript ? dynamic_cast<LudoAudioGameUI*>(m_uiScript.get()) : nullptr;
}

void LudoAudioPlayer::Debug(const std::string& text) const { Logger::debug(Boxed(m_logTag + text)); }

void LudoAudioPlayer::HideDice() {
  Show(img_diceBg, false);
  Show(img_dice, false);
  Show(ani_dice, false);
  Show(pro_timer, false);
}

void LudoAudioPlayer::setUIScript(std::int32_t desk) {
  m_uiScript = Manager::current() ? Manager::current()->getSceneScript() : nullptr;
  LudoAudioGameUI* screen = Screen();
  if (desk == 1 && screen) {
    node_reroll = screen->node_reroll;
    pro_reroll = screen->pro_reroll;
    lab_reroll = screen->lab_reroll;
    nodRerollTip = screen->nodRerollTip;
  }
  Show(node_reroll, false);
  chongrolling = false;
  Show(nodRerollTip, false);
}

void LudoAudioPlayer::setDeskId(std::int32_t desk) {
  m_deskId = desk;
  m_logTag = "LudoAudioPlayer " + std::to_string(desk) + " ";
}

void LudoAudioPlayer::setPlayerInfo(const JsonValue& info) {
  m_playerInfo = info;
  m_sexId = info && info.get("sex").isInt() ? info.get("sex").asInt() : 2;
}

void LudoAudioPlayer::init(std::int32_t deskId, const JsonValue& playerInfo, std::int32_t angleValue) {
  isPlayDiceAni = false;
  m_isPrePlayDiceAni = false;
  angle = angleValue;
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  if (playerInfo && playerInfo.has("items")) mItemData = playerInfo.get("items");
  setDeskId(deskId);
  setPlayerInfo(playerInfo);
  Show(mTipsPorp, false);
  Show(node_tipsprop, false);
  Show(nodRerollTip, false);
  Show(mNodPlayerEff, false);
  Show(mBtnUseProp, playerInfo && playerInfo.has("id"));
  chongrolling = m_isWin = m_isCreator = m_isAction = m_isReady = m_isHandMoving = m_isRocketFly = false;
  setOffline(Flag(playerInfo, "offline"));
  setAuto(Flag(playerInfo, "auto"));
  setDoorOpen(Flag(playerInfo, "dooropen"));
  m_isSkipReroll = Flag(playerInfo, "skipreroll");
  m_isExpAni = false;
  m_isVolOpen = false;
  m_shaiziNum = 0;
  m_shaiziAry.clear();
  m_endPlayerNum = 0;
  m_gohomeInfo = JsonValue();
  m_propInfo = JsonValue();
  m_addExpNum = 0;
  if (playerInfo) {
    JsonValue dices = playerInfo.get("dices");
    if (dices.isArray()) {
      for (const JsonValue& d : dices.elements()) {
        if (d.isInt()) m_shaiziAry.push_back(d.asInt());
      }
    }
  }
  Debug("init desk " + std::to_string(deskId) + " idx " + std::to_string(getPlayerIdx()));
}

void LudoAudioPlayer::setInitChessLay(const NodeRef& layer) {
  mNodLayInitChess = layer;
  mNodsInitChess.clear();
  if (!layer) return;
  engine::GameObject* chesses = SceneNodeExtension::getChildByName(layer, "layer_chess");
  if (!chesses) return;
  for (int n = 1; n <= 4; ++n) {
    engine::GameObject* spot = SceneNodeExtension::getChildByName(chesses, "chess" + std::to_string(n));
    if (!spot) continue;
    spot->SetActive(false);
    mNodsInitChess.emplace_back(spot);
  }
}

void LudoAudioPlayer::initPlayerPath(bool init) {
  std::int32_t idx = getPlayerIdx();
  const SeatCells& cells = kSeatCells[idx >= 1 && idx <= 4 ? idx : 0];
  addGridPath(cells.start, cells.home, cells.yard, cells.goal);
  initChessPos(init);
}

void LudoAudioPlayer::addGridPath(std::int32_t start, std::int32_t home, std::int32_t yard, std::int32_t goal) {
  auto& path = *m_runGridPaths;
  if (!path.empty()) return;
  for (std::int32_t i = 0; i <= 50; ++i) path.push_back((start + i) % LudoDef::PATH_MAXN);
  for (std::int32_t i = 0; i < LudoDef::PATH_VICTORYN; ++i) path.push_back(home + i);
  m_victoryPos = static_cast<std::int32_t>(path.size()) - 1;
  for (std::int32_t i = 0; i < 4; ++i) path.push_back(yard + i);
  path.push_back(goal);
}

void LudoAudioPlayer::initChessPos(bool init) {
  if (mNodsInitChess.empty() || !m_playerInfo) return;
  JsonValue chesses = m_playerInfo.get("chesses");
  if (!chesses) return;
  LudoAudioGameUI* screen = Screen();
  const std::int32_t idx = getPlayerIdx();
  const std::size_t count = init ? 4 : (chesses.isArray() ? chesses.count() : 0);
  if (!init && !chesses.isArray()) {
    Logger::info(Boxed(m_logTag + "initChessPos: \"chesses\" is not a list"));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::int32_t id = static_cast<std::int32_t>(i) + 1;
    std::int32_t p = -1;
    if (!init) {
      JsonValue entry = chesses.at(i);
      if (!entry.isObject() || !entry.get("id").isInt() || !entry.get("pos").isInt()) {
        Logger::info(Boxed(m_logTag + "initChessPos: token entry " + entry.toJson() + " is not {pos, id}"));
        continue;
      }
      id = entry.get("id").asInt();
      p = entry.get("pos").asInt();
      if (id < 1 || id > 4) {
        Logger::info(Boxed(m_logTag + "initChessPos: token id " + std::to_string(id) + " is not 1 to 4"));
        continue;
      }
    }
    const std::size_t spotIndex = init ? static_cast<std::size_t>(id - 1) : i;
    if (spotIndex >= mNodsInitChess.size()) continue;
    // The token at this list index, or a new copy of the template on the player layer.
    engine::GameObject* node = i < mNodsChess.size() ? mNodsChess[i].get() : nullptr;
    if (!node) {
      if (!mFabChess) {
        Logger::info(Boxed(m_logTag + "initChessPos: no token template"));
        return;
      }
      node = engine::Instantiate(mFabChess.get(), screen ? screen->mNodLayPlayer.get() : gameObject());
      if (i < mNodsChess.size()) {
        mNodsChess[i] = node;
      } else {
        mNodsChess.emplace_back(node);
      }
    }
    AudioChess* chess = node->GetComponent<AudioChess>();
    if (!chess) continue;
    NodeRef home = mNodsInitChess[spotIndex];
    NodeRef layer = screen ? screen->mNodLayPlayer : NodeRef();
    std::int32_t posId;
    if (init) {
      node->SetActive(true);
      SceneNodeExtension::setScale(node, LudoDef::SCALE_AUDIOCHESS_INIT);
      chess->setParent(this, home);
      posId = m_victoryPos + id;
    } else {
      chess->setParent(this, home);
      if (p == -1) {
        posId = m_victoryPos + id;
      } else if (p == -2) {
        posId = static_cast<std::int32_t>(m_runGridPaths->size()) - 1;
      } else {
        posId = getPosByGrid(p);
        if (posId == -3 && p != (*m_runGridPaths)[50] + 1) {
          Logger::info(Boxed(m_logTag + "initChessPos: grid " + std::to_string(p) + " of token " +
                             std::to_string(id) + " is not on the path"));
        }
      }
      chess->setUFOVisible(false);
    }
    chess->setPosId(posId);
    chess->setVictory(!init && p == -2);
    chess->InitAction(idx, LudoDef::ACTION_STATIC);
    chess->setChessId(id);
    chess->setMoveEnable(false);
    node->SetActive(true);
    SceneNodeExtension::setScale(node, LudoDef::SCALE_AUDIOCHESS_INIT);
    NodeRef spot = init ? home : mNodsInitChess[static_cast<std::size_t>(id - 1) < mNodsInitChess.size()
                                                   ? static_cast<std::size_t>(id - 1)
                                                   : spotIndex];
    if (!init && p == -2) {
      refDestChessView(*chess);
    } else if (init || posId > m_victoryPos) {
      glm::vec2 at = layer ? Tools::convetOtherNodeSpaceAR(spot, layer) : glm::vec2(0);
      chess->setChessPos({at.x, at.y + LudoDef::CHESS_OFFSET});
    } else if (screen && layer) {
      glm::vec2 at = screen->getConvertGridVec2(chess->getGridId(), layer);
      chess->setChessPos({at.x, at.y + LudoDef::CHESS_OFFSET});
    }
  }
  ChessHierarchy();
}

void LudoAudioPlayer::setTurn(bool t, float w) {
  isReRoll = false;
  m_isReady = t;
  if (img_diceBg) {
    Show(img_diceBg, t);
    Show(img_dice, t);
    Show(ani_dice, false);
    if (t) showRollTime(true, w);
    chongrolling = false;
    Show(node_reroll, canReroll());
  }
  if (t) {
    showHeadAction();
    if (Ludo* app = Ludo::current()) app->playSound("turn");
    showArrow(true);
  } else {
    clearShaiziLayer();
    m_isAction = false;
    showRollTime(false, 0);
  }
}

void LudoAudioPlayer::setAction(bool a) {
  m_isAction = a;
  if (a) {
    showRollTime(true, 0);
    findChessForWalk();
  } else {
    showRollTime(false, 0);
  }
}

void LudoAudioPlayer::showRollTime(bool show, float left) {
  if (chongrolling || !pro_timer) return;
  pro_timer->SetActive(show);
  cc::stopAllByTarget(Boxed(pro_timer.get()));
  auto* ring = pro_timer->GetComponent<engine::CanvasImage>();
  if (!show) {
    if (ring) ring->SetFillAmount(0);
    return;
  }
  if (ring) ring->SetFillAmount(1);
  const float time = left > 0 ? left : static_cast<float>(LudoDef::ROLL_TIME);
  cc::tween(pro_timer)->to(time, {{"progress", 0.0f}})->start();
}

void LudoAudioPlayer::showArrow(bool show) {
  if (!node_arrow) return;
  cc::stopAllByTarget(Boxed(node_arrow.get()));
  SceneNodeExtension::setY(node_arrow, static_cast<float>(node_arrowY));
  node_arrow->SetActive(show);
  if (show) {
    SceneNodeExtension::runAction(node_arrow, cc::repeatForever(cc::sequence(cc::moveBy(0.5f, 0, 30), cc::moveBy(0.5f, 0, -30))));
  }
}

void LudoAudioPlayer::showHeadAction() {
  if (!node_head) return;
  cc::tween(node_head)
      ->to(0.5f, {{"scale", 1.2f}})
      ->easing(cc::easeBackIn())
      ->to(0.5f, {{"scale", 1.0f}})
      ->easing(cc::easeBackOut())
      ->start();
}

bool LudoAudioPlayer::canReroll() const {
  LudoAudioGameUI* screen = Screen();
  if (!screen) return true;
  if (screen->isWatcher()) return false;
  if (screen->isTowerRoom()) {
    JsonValue states = screen->getGameStates();
    JsonValue reroll = states ? states.get("reroll") : JsonValue();
    return !(reroll.isInt() && reroll.asInt() == 0);
  }
  return true;
}

void LudoAudioPlayer::clearShaiziLayer() {
  m_shaiziAry.clear();
  if (mLayShaiZi) SceneNodeExtension::destroyAllChildren(mLayShaiZi);
}

void LudoAudioPlayer::findChessForWalk() {
  if (m_shaiziAry.empty()) return;
  const bool six = std::find(m_shaiziAry.begin(), m_shaiziAry.end(), 6) != m_shaiziAry.end();
  const bool mine = isMine();
  for (const auto& node : mNodsChess) {
    AudioChess* chess = ChessOf(node);
    if (!chess) continue;
    chess->setMoveEnable(false);
    chess->clearStep();
    if (chess->isVictory()) continue;
    if (isChessRun(node)) {
      const std::int32_t pos = chess->getPosId();
      for (std::int32_t d : m_shaiziAry) {
        const auto& steps = chess->getSteps();
        if (pos + d <= m_victoryPos + 1 && std::find(steps.begin(), steps.end(), d) == steps.end()) chess->addStep(d);
      }
      if (mine && !chess->getSteps().empty()) chess->setMoveEnable(true);
    } else if (chess->isChessInitPos() && six) {
      chess->addStep(6);
      if (mine) chess->setMoveEnable(true);
    }
  }
}

void LudoAudioPlayer::refDestChessView(AudioChess& chess) {
  chess.gameObject()->SetActive(false);
  ++m_endPlayerNum;
  if (LudoAudioGameUI* screen = Screen()) screen->showDestChess(getPlayerIdx(), getChessId(), m_endPlayerNum, m_deskId);
}

void LudoAudioPlayer::clearAll() {
  if (LudoAudioGameUI* screen = Screen(); screen && m_playerInfo) screen->hideDestChess(getPlayerIdx());
  if (mLayShaiZi) SceneNodeExtension::destroyAllChildren(mLayShaiZi);
  m_isExpAni = false;
  m_isVolOpen = false;
  chongrolling = m_isWin = m_isReady = m_isReadyReroll = m_isAction = m_isRocketFly = m_isHandMoving = false;
  m_shaiziNum = 0;
  m_shaiziAry.clear();
  m_endPlayerNum = 0;
  m_gohomeInfo = JsonValue();
  m_propInfo = JsonValue();
  m_addExpNum = 0;
  m_item.clear();
  for (auto& chess : mNodsChess) Show(chess, false);
  HideDice();
  Show(node_reroll, false);
  Show(mNodPlayerEff, false);
  if (node_tipsprop) {
    node_tipsprop->SetActive(false);
    engine::World::Destroy(node_tipsprop.get());
    node_tipsprop = nullptr;
  }
}

void LudoAudioPlayer::ChessHierarchy() {
  LudoAudioGameUI* screen = mGameUI ? mGameUI.get() : nullptr;
  const std::int32_t height = ScreenHeight();
  const std::int32_t idx = getPlayerIdx();
  for (auto& node : mNodsChess) {
    AudioChess* chess = ChessOf(node);
    if (!chess) continue;
    const float scale = SceneNodeExtension::getScale(node);
    if (chess->getGridId() > m_victoryPos) {
      const auto y = static_cast<std::int32_t>(SceneNodeExtension::getPosition(node).y);
      SceneNodeExtension::setZIndex(node, std::abs(y - height));
    } else if (std::abs(scale - LudoDef::SCALE_AUDIOCHESS_INIT) < 1e-4f) {
      if (screen && screen->mNodLayPlayer) {
        const auto y = static_cast<std::int32_t>(screen->getConvertGridVec2(chess->getGridId(), screen->mNodLayPlayer).y);
        SceneNodeExtension::setZIndex(node, std::abs(y - height));
      }
    } else if (std::abs(scale - LudoDef::SCALE_AUDIOCHESS_CROSS) < 1e-4f && chess->isShowLight) {
      ZIndex* z = node->GetComponent<ZIndex>();
      const std::int32_t current = z ? z->zindex : 0;
      SceneNodeExtension::setZIndex(node, current + idx * (chess->getChessId() + 2) +
                                              LudoDef::ZINDEX_AUDIOCHESS_BESELECT_LIGHT);
    }
  }
}

std::int32_t LudoAudioPlayer::getPlayerId() const {
  return m_playerInfo && m_playerInfo.get("id").isInt() ? m_playerInfo.get("id").asInt() : 0;
}

std::int32_t LudoAudioPlayer::getPlayerIdx() const {
  return m_playerInfo && m_playerInfo.get("idx").isInt() ? m_playerInfo.get("idx").asInt() : 0;
}

bool LudoAudioPlayer::isMine() const {
  if (!m_playerInfo || !m_playerInfo.get("id").isInt() || !m_userInfo || !m_userInfo.get("id").isInt()) return false;
  return m_playerInfo.get("id").asInt() == m_userInfo.get("id").asInt();
}

engine::GameObject* LudoAudioPlayer::getMoveChess() const {
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && chess->isMoving()) return node.get();
  }
  return nullptr;
}

AudioChess* LudoAudioPlayer::getChessScriptById(std::int32_t id) const {
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && chess->getChessId() == id) return chess;
  }
  return nullptr;
}

engine::GameObject* LudoAudioPlayer::getChessNodeById(std::int32_t id) const {
  AudioChess* chess = getChessScriptById(id);
  return chess ? chess->gameObject() : nullptr;
}

bool LudoAudioPlayer::isChessRun(const NodeRef& node) const {
  AudioChess* chess = ChessOf(node);
  if (!chess) return false;
  const std::int32_t pos = chess->getPosId();
  return (pos >= 0 && pos <= m_victoryPos) || pos == -3;
}

bool LudoAudioPlayer::isChessAllWin() const {
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && !chess->isVictory()) return false;
  }
  return true;
}

bool LudoAudioPlayer::isChessOneWin() const {
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && chess->isVictory()) return true;
  }
  return false;
}

std::int32_t LudoAudioPlayer::getPosByGrid(std::int32_t gridId) const {
  const auto& path = *m_runGridPaths;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == gridId) return static_cast<std::int32_t>(i);
  }
  return -3;
}

std::vector<engine::GameObject*> LudoAudioPlayer::getCanMoveChess() const {
  std::vector<engine::GameObject*> out;
  if (m_shaiziAry.empty()) return out;
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && chess->checkIsCanMove(m_shaiziAry)) out.push_back(node.get());
  }
  return out;
}

std::vector<std::int32_t> LudoAudioPlayer::getChessByGridId(std::int32_t gridId) const {
  std::vector<std::int32_t> out;
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && chess->getGridId() == gridId) out.push_back(chess->getChessId());
  }
  return out;
}

JsonValue LudoAudioPlayer::getChessesData() const {
  JsonValue out = JsonValue::array();
  for (const auto& node : mNodsChess) {
    if (out.count() >= 4) break;
    AudioChess* chess = ChessOf(node);
    if (!chess) continue;
    JsonValue entry = JsonValue::object();
    entry.set("pos", JsonValue(chess->isVictory() ? -2 : chess->getGridId()));
    entry.set("id", JsonValue(chess->getChessId()));
    out.add(entry);
  }
  return out;
}

std::int32_t LudoAudioPlayer::getItemIdByType(std::int32_t type) const { return Ludo::getItemIdByType(mItemData, type); }

void LudoAudioPlayer::chessBeSelect(std::int32_t chessId) { Debug("chessBeSelect " + std::to_string(chessId)); }
void LudoAudioPlayer::clearOtherChessSelectState(std::int32_t chessId) {
  Debug("clearOtherChessSelectState " + std::to_string(chessId));
}
void LudoAudioPlayer::clearOtherChessMoveState(std::int32_t chessId) {
  Debug("clearOtherChessMoveState " + std::to_string(chessId));
}
void LudoAudioPlayer::goRun(const JsonValue&) { Debug("goRun"); }

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::LudoAudioPlayer, "Tessaro.TrevikGame.LudoAudioPlayer",
                          .Field("mFabChess", &Tessaro::TrevikGame::LudoAudioPlayer::mFabChess)
                          .Field("mLayShaiZi", &Tessaro::TrevikGame::LudoAudioPlayer::mLayShaiZi)
                          .Field("mNodInitChessBg", &Tessaro::TrevikGame::LudoAudioPlayer::mNodInitChessBg)
                          .Field("node_arrow", &Tessaro::TrevikGame::LudoAudioPlayer::node_arrow)
                          .Field("node_head", &Tessaro::TrevikGame::LudoAudioPlayer::node_head)
                          .Field("img_diceBg", &Tessaro::TrevikGame::LudoAudioPlayer::img_diceBg)
                          .Field("img_dice", &Tessaro::TrevikGame::LudoAudioPlayer::img_dice)
                          .Field("ani_dice", &Tessaro::TrevikGame::LudoAudioPlayer::ani_dice)
                          .Field("pro_timer", &Tessaro::TrevikGame::LudoAudioPlayer::pro_timer)
                          .Field("img_auto", &Tessaro::TrevikGame::LudoAudioPlayer::img_auto)
                          .Field("img_goldDice", &Tessaro::TrevikGame::LudoAudioPlayer::img_goldDice)
                          .Field("mBtnUseProp", &Tessaro::TrevikGame::LudoAudioPlayer::mBtnUseProp)
                          .Field("mTipsPorp", &Tessaro::TrevikGame::LudoAudioPlayer::mTipsPorp)
                          .Field("mNodPlayerEff", &Tessaro::TrevikGame::LudoAudioPlayer::mNodPlayerEff)
                          .Field("node_reroll", &Tessaro::TrevikGame::LudoAudioPlayer::node_reroll)
                          .Field("pro_reroll", &Tessaro::TrevikGame::LudoAudioPlayer::pro_reroll)
                          .Field("lab_reroll", &Tessaro::TrevikGame::LudoAudioPlayer::lab_reroll)
                          .Field("nodRerollTip", &Tessaro::TrevikGame::LudoAudioPlayer::nodRerollTip));
