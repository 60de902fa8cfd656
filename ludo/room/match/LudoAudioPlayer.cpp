/*
 * Runs one seat of the match: its tokens, its dice, its timers and the reroll offer. A seat is set
 * up by init and initPlayerPath, which builds the seat's own path of grid cells and places the
 * tokens as indices into it. During a turn a roll goes through showRollNum and aniEnd into the
 * dice list, findChessForWalk turns that list into allowed steps, and goRun walks a token either
 * from the local choice or from a server record. Walks that move a token end in runOver, which
 * settles goal, capture and props and then has the screen lay out the tokens again. The path, the
 * dice list and the moving token are shared by nearly all these steps, so they must be set in that
 * order.
 */
#include "ludo/room/match/LudoAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/BadgeManager.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/ZIndex.h"
#include "ludo/toolkit/cc/EaseType.h"
#include "ludo/toolkit/cc/Tween.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/toolkit/SceneScale.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

// Stands outside the unnamed namespace because the registration at the bottom names it from global
// scope and passes it to With.
void LudoAudioPlayerViewFields(engine::ComponentRegistry::Builder<LudoAudioPlayer>& b);

namespace {

// Start cell, first home cell, first yard cell and goal cell by seat index; row 0 is the
// fallback of an index outside 1 to 4.
struct SeatCells {
  std::int32_t start, home, yard, goal;
};
// Seat 1, for example, starts on cell 39, has its home cells from 67, its yard on 84 to 87 and its
// goal on 91.
constexpr SeatCells kSeatCells[] = {{0, 52, 72, 0}, {39, 67, 84, 91}, {0, 52, 72, 88}, {13, 57, 76, 89}, {26, 62, 80, 90}};

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}

// Gives null for an empty reference as well as for a node without the component, so loops over the
// tokens can skip both with one test.
AudioChess* ChessOf(const engine::Ref<engine::GameObject>& node) {
  return node ? node->GetComponent<AudioChess>() : nullptr;
}

// A record flag: set by the integer 1 only (a flag of another kind reads as unset).
bool Flag(const JsonValue& record, const char* key) {
  JsonValue v = record ? record.get(key) : JsonValue();
  return v.isInt() && v.asInt() == 1;
}

std::int32_t ScreenHeight() { return engine::Settings::screen().height; }

void PlaySound(const std::string& name) {
  if (Ludo* app = Ludo::current()) app->playSound(name);
}

void SetText(engine::GameObject* node, const std::string& text) {
  if (auto* label = node ? node->GetComponent<engine::CanvasText>() : nullptr) label->text = text;
}

void SetFill(const engine::Ref<engine::GameObject>& node, float fill) {
  if (auto* ring = node ? node->GetComponent<engine::CanvasImage>() : nullptr) ring->SetFillAmount(fill);
}

// A component on the node itself wins over one found among its children.
engine::SkeletonView* SkeletonOf(engine::GameObject* node) {
  if (!node) return nullptr;
  auto* view = node->GetComponent<engine::SkeletonView>();
  return view ? view : node->GetComponentInChildren<engine::SkeletonView>(true);
}

// Makes the two click handlers callable by name; the registration happens once, during static
// initialisation.
[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<LudoAudioPlayer>::add("onDiceClick", &LudoAudioPlayer::onDiceClick);
  cc::Methods<LudoAudioPlayer>::add("onRerollClick", &LudoAudioPlayer::onRerollClick);
  return true;
}();

}  // namespace

// Creates the shared path list that addGridPath, getPosByGrid and the walks dereference without a
// check, so it has to run before them.
void LudoAudioPlayer::Awake() {
  chongrolling = false;
  mSingle = false;
  angle = 0;
  m_runGridPaths = std::make_shared<std::vector<std::int32_t>>();
  mNodsChess.clear();
  mNodsInitChess.clear();
  HideDice();
  // Remembers the resting height of the arrow as a whole number; showArrow puts the arrow back
  // there before each bounce.
  if (node_arrow) node_arrowY = static_cast<std::int32_t>(SceneNodeExtension::getPosition(node_arrow).y);
  m_isMicOpen = true;
  RegisterRoutine("feijiMove", [this] { return feijiMove(); });
}

void LudoAudioPlayer::Start() {
  // The screen is the object six levels up the parent chain.
  engine::GameObject* up = gameObject();
  // Stops early when the chain is shorter than six, which leaves mGameUI and mRoot as they were.
  // Moving the seat to another depth in the scene breaks this lookup.
  for (int i = 0; i < 6 && up; ++i) up = up->parent();
  if (up) {
    mGameUI = up->GetComponent<LudoAudioGameUI>();
    if (engine::Transform* root = up->transform().Find("Root")) mRoot = root->gameObject();
  }
}

// The tokens normally sit on the screen's player layer and not below the seat, so they do not go
// away with it and are destroyed here one by one. The refresh timer is taken off first, since it
// is bound to this object.
void LudoAudioPlayer::OnDestroy() {
  SceneNodeExtension::unschedule(this, TimerCallback::bind(this, &LudoAudioPlayer::UIScriptreFreshChesses));
  m_chessTween.reset();
  m_runGridPaths->clear();
  for (auto& chess : mNodsChess) {
    if (chess) engine::World::Destroy(chess.get());
  }
  mNodsChess.clear();
  isOpenTips = false;
}

// Null until setUIScript has run, and also when the scene's script is of another type, so callers
// check the result. ChessHierarchy uses mGameUI from Start instead.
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

// Fetches the scene script that Screen relies on, so it comes before calls that need the screen.
// Desk 1 borrows the screen's reroll controls; for another desk the reroll fields stay as they
// are.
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
  resetView();
}

// The tag goes in front of the seat's log lines, so a line can be matched to its desk.
void LudoAudioPlayer::setDeskId(std::int32_t desk) {
  m_deskId = desk;
  m_logTag = "LudoAudioPlayer " + std::to_string(desk) + " ";
}

// Keeps the whole record, from which id, seat index and tokens are read later. A missing or
// non-integer sex counts as 2.
void LudoAudioPlayer::setPlayerInfo(const JsonValue& info) {
  m_playerInfo = info;
  m_sexId = info && info.get("sex").isInt() ? info.get("sex").asInt() : 2;
}

// Resets the seat for a player record, which may be empty. The user info and the record are stored
// before the view calls, because isMine and getPlayerIdx read them; flags and lists are emptied
// before the record's own values are filled in.
void LudoAudioPlayer::init(std::int32_t deskId, const JsonValue& playerInfo, std::int32_t angleValue) {
  isPlayDiceAni = false;
  m_isPrePlayDiceAni = false;
  angle = angleValue;
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  if (playerInfo && playerInfo.has("items")) mItemData = playerInfo.get("items");
  setDeskId(deskId);
  setPlayerInfo(playerInfo);
  resetView();
  Show(mTipsPorp, false);
  Show(node_tipsprop, false);
  Show(nodRerollTip, false);
  Show(mNodPlayerEff, false);
  Show(mBtnUseProp, playerInfo && playerInfo.has("id"));
  // Comes before the setters below, which then apply what the record says about offline, auto and
  // door state.
  chongrolling = m_isWin = m_isCreator = m_isAction = m_isReady = m_isHandMoving = m_isRocketFly = false;
  setOffline(Flag(playerInfo, "offline"));
  setAuto(Flag(playerInfo, "auto"));
  setDoorOpen(Flag(playerInfo, "dooropen"));
  // While this is set, showReroll returns at once and neither starts nor stops the reroll ring.
  m_isSkipReroll = Flag(playerInfo, "skipreroll");
  JsonValue gvp = playerInfo ? playerInfo.get("gvp") : JsonValue();
  setGVP(GameUtil::isGVP(gvp.isInt() ? gvp.asInt() : 0));
  setExpAni(false, 0);
  setVolOpen(false);
  showChat(false, "");
  checkMineView();
  m_shaiziNum = 0;
  // Emptied before the record's dice are added, so a second init does not double them.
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
    // Has to follow the reset of m_propInfo and the other prop state above.
    if (playerInfo.get("props").isArray()) initGoldDice(playerInfo.get("props"));
  }
  Debug("init desk " + std::to_string(deskId) + " idx " + std::to_string(getPlayerIdx()));
  // Besides stopping the effects, this clears the state of tokens left from before and both dice
  // animation flags, through stopMoveAction.
  stopAnimation();
  initTriggerBadges();
}

// Collects the yard spots chess1 to chess4 and hides them, as they serve as position marks. A
// missing spot is skipped, so the list can be shorter than four. With no layer the list is empty,
// and initChessPos then does nothing.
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

// With init true the four tokens are put in the yard, otherwise they go where the record says. The
// path must exist first, because initChessPos works with m_victoryPos and the path length.
void LudoAudioPlayer::initPlayerPath(bool init) {
  std::int32_t idx = getPlayerIdx();
  const SeatCells& cells = kSeatCells[idx >= 1 && idx <= 4 ? idx : 0];
  addGridPath(cells.start, cells.home, cells.yard, cells.goal);
  initChessPos(init);
}

// Lays out the path by index: 0 to 50 are track cells, then come PATH_VICTORYN home cells, four
// yard cells and the goal. The walks demand 61 entries, which means five home cells: home is 51 to
// 55, m_victoryPos is 55, the yard is 56 to 59 and the goal is 60.
void LudoAudioPlayer::addGridPath(std::int32_t start, std::int32_t home, std::int32_t yard, std::int32_t goal) {
  auto& path = *m_runGridPaths;
  // A path that is already built is kept; without this test a second call would append another
  // whole path and shift no index but break the length of 61.
  if (!path.empty()) return;
  // The modulo carries a seat that starts midway, such as on cell 39, over the end of the track
  // and on from cell 0.
  for (std::int32_t i = 0; i <= 50; ++i) path.push_back((start + i) % LudoDef::PATH_MAXN);
  for (std::int32_t i = 0; i < LudoDef::PATH_VICTORYN; ++i) path.push_back(home + i);
  m_victoryPos = static_cast<std::int32_t>(path.size()) - 1;
  for (std::int32_t i = 0; i < 4; ++i) path.push_back(yard + i);
  path.push_back(goal);
}

// Places the tokens, making those that do not exist yet. With init true the record's token list
// only has to be present and its content is ignored; otherwise each entry needs an integer id from
// 1 to 4 and an integer pos, and a bad entry is logged and skipped without stopping the others.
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
    // For init the ids simply count up: i 0 is token 1, i 3 is token 4.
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
    // Entries that have no yard spot to belong to are skipped, which also bounds the index used
    // for home below.
    const std::size_t spotIndex = init ? static_cast<std::size_t>(id - 1) : i;
    if (spotIndex >= mNodsInitChess.size()) continue;
    // The token at this list index, or a new copy of the template on the player layer.
    engine::GameObject* node = i < mNodsChess.size() ? mNodsChess[i].get() : nullptr;
    if (!node) {
      if (!mFabChess) {
        Logger::info(Boxed(m_logTag + "initChessPos: no token template"));
        return;
      }
      // Without a screen the copy goes under the seat's own object. A slot that exists but is
      // empty is filled again at the same index, so list order is kept.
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
      // The yard follows the home cells in the path, so with m_victoryPos 55 token 3 gets index
      // 58, the third yard cell.
      posId = m_victoryPos + id;
    } else {
      chess->setParent(this, home);
      // In the record -1 means the token's yard spot and -2 the goal; another value is a grid cell
      // that is looked up on the path.
      if (p == -1) {
        posId = m_victoryPos + id;
      } else if (p == -2) {
        posId = static_cast<std::int32_t>(m_runGridPaths->size()) - 1;
      } else {
        posId = getPosByGrid(p);
        // The lookup also gives -3 for the cell just before the seat's start, which the path
        // leaves out on purpose. A token may stand there after a full round, so that cell is not
        // logged.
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
    // A token in the goal is hidden and counted, so it needs no place on the board.
    if (!init && p == -2) {
      // Indices above m_victoryPos that get here are yard spots and take the spot's position. The
      // value -3 falls through to the branch below, which places the token by its grid cell.
      refDestChessView(*chess);
    } else if (init || posId > m_victoryPos) {
      glm::vec2 at = layer ? Tools::convetOtherNodeSpaceAR(spot, layer) : glm::vec2(0);
      chess->setChessPos({at.x, at.y + LudoDef::CHESS_OFFSET});
    } else if (screen && layer) {
      glm::vec2 at = screen->getConvertGridVec2(chess->getGridId(), layer);
      chess->setChessPos({at.x, at.y + LudoDef::CHESS_OFFSET});
    }
  }
  // Comes last because the draw order is worked out from the scales and positions set in the loop.
  ChessHierarchy();
}

// Starts or ends the seat's turn; w is the time left, and 0 gives the full time. It clears
// isReRoll, which otherwise stays set after a reroll and keeps aniEnd from offering another one.
void LudoAudioPlayer::setTurn(bool t, float w) {
  isReRoll = false;
  m_isReady = t;
  if (img_diceBg) {
    Show(img_diceBg, t);
    Show(img_dice, t);
    setDiceImg(0);  // the blank die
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
    // Ending the turn throws away the remaining dice together with their icons, so none of them
    // carries over into the next turn.
    clearShaiziLayer();
    m_isAction = false;
    showRollTime(false, 0);
  }
}

// Starts the phase in which a token is picked: the timer runs at full length, and the dice already
// in the list decide which tokens may move and how far.
void LudoAudioPlayer::setAction(bool a) {
  m_isAction = a;
  if (a) {
    showRollTime(true, 0);
    findChessForWalk();
  } else {
    showRollTime(false, 0);
  }
}

// Drives the turn ring. It does nothing while chongrolling is set, so the turn timer does not run
// against the reroll countdown. A left value of 0 or less stands for ROLL_TIME.
void LudoAudioPlayer::showRollTime(bool show, float left) {
  if (chongrolling || !pro_timer) return;
  pro_timer->SetActive(show);
  // Stops an earlier countdown first; two tweens would otherwise both write the ring's fill.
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

// The bounce uses relative moves, so an arrow stopped halfway must go back to its stored height
// first, or it would drift with each restart.
void LudoAudioPlayer::showArrow(bool show) {
  if (!node_arrow) return;
  cc::stopAllByTarget(Boxed(node_arrow.get()));
  SceneNodeExtension::setY(node_arrow, static_cast<float>(node_arrowY));
  node_arrow->SetActive(show);
  if (show) {
    SceneNodeExtension::runAction(node_arrow, cc::repeatForever(cc::sequence(cc::moveBy(0.5f, 0, 30), cc::moveBy(0.5f, 0, -30))));
  }
}

// Pulses the head once: half a second up to 1.2, half a second back to 1.
void LudoAudioPlayer::showHeadAction() {
  if (!node_head) return;
  cc::tween(node_head)
      ->to(0.5f, {{"scale", 1.2f}})
      ->easing(cc::easeBackIn())
      ->to(0.5f, {{"scale", 1.0f}})
      ->easing(cc::easeBackOut())
      ->start();
}

// A watcher never gets a reroll. In a tower room it is refused when the game state holds the
// integer 0 for reroll; a missing value allows it. Without a screen the answer is yes.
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

// Icons and dice list are emptied together, because removeOneShaizi and showRollNum match them by
// position.
void LudoAudioPlayer::clearShaiziLayer() {
  if (mLayShaiZi) SceneNodeExtension::destroyAllChildren(mLayShaiZi);
  m_shaiziAry.clear();
  m_shaiziNum = 0;
  m_isReady = m_isReadyReroll = false;
}

// Works out for each token which dice it can use. With m_victoryPos 55, a token at index 52 and
// dice 6 and 3, the 6 would reach 58 and is refused, while the 3 reaches 55 and is added. Steps
// are recorded for other players' tokens too, but only the local player's tokens become movable.
void LudoAudioPlayer::findChessForWalk() {
  if (m_shaiziAry.empty()) return;
  const bool six = std::find(m_shaiziAry.begin(), m_shaiziAry.end(), 6) != m_shaiziAry.end();
  const bool mine = isMine();
  for (const auto& node : mNodsChess) {
    AudioChess* chess = ChessOf(node);
    if (!chess) continue;
    // Old marks are wiped before the tests, so the method can be called again whenever the dice or
    // positions change.
    chess->setMoveEnable(false);
    chess->clearStep();
    if (chess->isVictory()) continue;
    if (isChessRun(node)) {
      const std::int32_t pos = chess->getPosId();
      for (std::int32_t d : m_shaiziAry) {
        const auto& steps = chess->getSteps();
        // One past m_victoryPos stands for the goal, so a token must enter it with an exact throw.
        // A face rolled twice is offered once.
        if (pos + d <= m_victoryPos + 1 && std::find(steps.begin(), steps.end(), d) == steps.end()) chess->addStep(d);
      }
      if (mine && !chess->getSteps().empty()) chess->setMoveEnable(true);
    } else if (chess->isChessInitPos() && six) {
      chess->addStep(6);
      if (mine) chess->setMoveEnable(true);
    }
  }
}

// Moves a token from the board to the goal display and raises the count on each call, so callers
// must not pass a token that has been counted already; runOver tests for that.
void LudoAudioPlayer::refDestChessView(AudioChess& chess) {
  chess.gameObject()->SetActive(false);
  ++m_endPlayerNum;
  if (LudoAudioGameUI* screen = Screen()) screen->showDestChess(getPlayerIdx(), getChessId(), m_endPlayerNum, m_deskId);
}

// Empties the seat for reuse. Running animations are stopped before the tokens are hidden. The
// tokens, the path and the player record are kept, and initChessPos can take up the same tokens
// again.
void LudoAudioPlayer::clearAll() {
  stopAnimation();
  if (LudoAudioGameUI* screen = Screen(); screen && m_playerInfo) screen->hideDestChess(getPlayerIdx());
  if (m_playerInfo) delGoldDice(true);
  if (mLayShaiZi) SceneNodeExtension::destroyAllChildren(mLayShaiZi);
  setExpAni(false, 0);
  setVolOpen(false);
  showChat(false, "");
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
    // This node is destroyed and not just hidden, so the reference is cleared; later Show calls
    // then skip it.
    engine::World::Destroy(node_tipsprop.get());
    node_tipsprop = nullptr;
  }
  clearTriggerBadges();
}

// Gives each token a z-index from its height on the board. With a screen height of 1000, a token
// at y 200 gets 800 and one at y 600 gets 400, so lower tokens have the larger value.
void LudoAudioPlayer::ChessHierarchy() {
  LudoAudioGameUI* screen = mGameUI ? mGameUI.get() : nullptr;
  const std::int32_t height = ScreenHeight();
  const std::int32_t idx = getPlayerIdx();
  for (auto& node : mNodsChess) {
    AudioChess* chess = ChessOf(node);
    if (!chess) continue;
    const float scale = SceneNodeExtension::getScale(node);
    // This test takes the grid cell and not the path index. Cells above m_victoryPos use the
    // node's own height; the others use the height of their cell, so a token lifted by the chess
    // offset sorts by where it stands.
    if (chess->getGridId() > m_victoryPos) {
      const auto y = static_cast<std::int32_t>(SceneNodeExtension::getPosition(node).y);
      SceneNodeExtension::setZIndex(node, std::abs(y - height));
    } else if (std::abs(scale - LudoDef::SCALE_AUDIOCHESS_INIT) < 1e-4f) {
      // Scales are floats, so they are compared with a small tolerance.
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

// Returns 0 when there is no integer index, which initPlayerPath maps to the fallback row.
std::int32_t LudoAudioPlayer::getPlayerIdx() const {
  return m_playerInfo && m_playerInfo.get("idx").isInt() ? m_playerInfo.get("idx").asInt() : 0;
}

// Needs integer ids on both sides. An empty seat therefore does not pass as the local player's, as
// it would if missing ids were both read as 0.
bool LudoAudioPlayer::isMine() const {
  if (!m_playerInfo || !m_playerInfo.get("id").isInt() || !m_userInfo || !m_userInfo.get("id").isInt()) return false;
  return m_playerInfo.get("id").asInt() == m_userInfo.get("id").asInt();
}

// Finds the first token flagged as moving, so the flag must be set before this is called, as
// ServerWalk does.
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

// True on track and home cells and on the cell before the start, which has index -3. Yard and goal
// are excluded.
bool LudoAudioPlayer::isChessRun(const NodeRef& node) const {
  AudioChess* chess = ChessOf(node);
  if (!chess) return false;
  const std::int32_t pos = chess->getPosId();
  return (pos >= 0 && pos <= m_victoryPos) || pos == -3;
}

// A seat that has no tokens yet also gives true, because only a token outside the goal makes it
// false.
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

// Turns a grid cell into a path index. For seat 1, cell 39 gives 0, cell 67 gives 51 and the goal
// cell 91 gives 60. The result -3 covers both the cell before the start and cells of other seats,
// so callers that care compare with path[50] + 1.
std::int32_t LudoAudioPlayer::getPosByGrid(std::int32_t gridId) const {
  const auto& path = *m_runGridPaths;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == gridId) return static_cast<std::int32_t>(i);
  }
  return -3;
}

// Asks each token itself whether one of the remaining dice fits; with no dice the list is empty.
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

// Writes the same id and pos pairs that initChessPos reads, with -2 for a token in the goal, and
// stops after four.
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

// Calls a method by name. A missing target is ignored and a standard exception is logged, so a
// failed effect does not break off the game step that asked for it.
void LudoAudioPlayer::Later(engine::Component* target, const char* name, std::vector<Boxed> args) const {
  Debug(std::string("call ") + name);
  if (!target) return;
  try {
    cc::CallMethod(target, name, args);
  } catch (const std::exception& e) {
    Logger::info(Boxed(m_logTag + name + " failed: " + e.what()));
  }
}

// Returns 0 when there is no screen, no state or no integer game type.
std::int32_t LudoAudioPlayer::GameType() const {
  LudoAudioGameUI* screen = Screen();
  JsonValue states = screen ? screen->getGameStates() : JsonValue();
  return states.isObject() && states.get("gametype").isInt() ? states.get("gametype").asInt() : 0;
}

// The flag decides in OwnWalk whether a token may turn into its home cells or has to go round the
// track again; the screen is told so that it can redraw.
void LudoAudioPlayer::setDoorOpen(bool v) {
  m_isDoorOpen = v;
  if (LudoAudioGameUI* screen = Screen()) screen->updateDoors(this);
}

// The other tokens lose their selection first, so one token at most stays selected.
void LudoAudioPlayer::chessBeSelect(std::int32_t chessId) {
  clearOtherChessSelectState(chessId);
  if (AudioChess* chess = getChessScriptById(chessId)) chess->setSelect(true);
  Later(Screen(), "cancelAuto");
}

void LudoAudioPlayer::clearOtherChessSelectState(std::int32_t chessId) {
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && chess->getChessId() != chessId) chess->setSelect(false);
  }
}

// An id below 1 matches no token and so takes the move mark from all of them.
void LudoAudioPlayer::clearOtherChessMoveState(std::int32_t chessId) {
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node); chess && (chessId < 1 || chess->getChessId() != chessId)) {
      chess->setMoveEnable(false);
    }
  }
}

void LudoAudioPlayer::resetChessStates() {
  for (const auto& node : mNodsChess) {
    if (AudioChess* chess = ChessOf(node)) chess->clearAll();
  }
}

// A server record takes precedence. Without one, only the local player's seat walks, and only
// while a hand move is under way; otherwise the call just clears the reroll view.
void LudoAudioPlayer::goRun(const JsonValue& data) {
  if (data) {
    ServerWalk(data);
    return;
  }
  showRerollUI(false);
  if (isMine() && m_isHandMoving) OwnWalk();
}

// Walks the token the local player picked before the server answers, then reports the move.
// m_shaiziNum holds the chosen die, and the token must already be flagged as moving; if either is
// missing, runOver closes the move without a message.
void LudoAudioPlayer::OwnWalk() {
  bool doubled = false;
  // Doubling is used up here and affects the distance only. A die of 4 walks 8 cells, and half of
  // that is taken again below for the dice list and the message.
  if (isShuangBei) {
    badge_Shuangbei(false);
    m_shaiziNum *= 2;
    doubled = true;
  }
  engine::GameObject* node = getMoveChess();
  AudioChess* chess = node ? node->GetComponent<AudioChess>() : nullptr;
  LudoAudioGameUI* screen = Screen();
  if (m_shaiziNum <= 0 || !chess || !screen) {
    runOver();
    return;
  }
  m_moveChess = node;
  const auto& path = *m_runGridPaths;
  const std::int32_t n = m_shaiziNum;
  // From the cell before the start the next cell is index 0, so the walk counts from -1: a die of
  // 3 ends on index 2.
  const std::int32_t q = chess->getPosId() == -3 ? -1 : chess->getPosId();
  const NodeRef& layer = screen->mNodLayPlayer;
  std::vector<glm::vec2> points;
  bool fromYard = false;
  if (isChessRun(node) && path.size() == 61) {
    std::int32_t centre = q + n, end = q + n;
    std::vector<std::int32_t> wrap;
    // With the door open the token goes on into the home cells. From index 53 a die of 3 gives 56,
    // past m_victoryPos 55, so it walks 54 and 55 and then the goal at 60.
    if (GameType() == 1 || m_isDoorOpen) {
      if (q + n > m_victoryPos) {
        centre = m_victoryPos;
        end = 60;
      }
    } else if (q + n >= 51) {
      // Around the board again: the cells after the last track cell, then the own path.
      centre = 50;
      // With the door closed, the steps beyond index 50 go round again. From index 48 a die of 3
      // gives k 1, the cell before the start, stored as -3; a die of 4 gives k 2 and ends on index
      // 0.
      const std::int32_t k = q + n - 50;
      for (std::int32_t j = 1; j <= k; ++j) wrap.push_back((path[50] + j) % LudoDef::PATH_MAXN);
      end = k == 1 ? -3 : k - 2;
    }
    // Assumes an unhindered walk; the loop below overwrites it when a roadblock stops the token
    // sooner.
    chess->setPosId(end);
    bool blocked = false;
    for (std::int32_t id = q + 1; id <= centre; ++id) {
      const std::int32_t cell = path[static_cast<std::size_t>(id)];
      points.push_back(screen->getConvertGridVec2(cell, layer));
      // The cell with the roadblock is already in the list, so the token walks onto it and stops
      // there.
      if (screen->getPropByIdPos(static_cast<std::int32_t>(LudoDef::ItemID::LUZHANG), cell)) {
        chess->setPosId(id);
        blocked = true;
        break;
      }
    }
    // A roadblock ends the whole walk: neither the cells after the track's end nor the goal.
    if (!blocked) {
      for (std::int32_t cell : wrap) points.push_back(screen->getConvertGridVec2(cell, layer));
      if (end == 60) {
        points.push_back(screen->getConvertGridVec2(path.back(), layer));
        chess->setVictory(true);
        PlaySound("goal");
      }
    }
  } else if (path.size() == 61) {
    // Leaving the yard puts the token on its start cell; the rest of the die is not walked.
    chess->setPosId(0);
    points.push_back(screen->getConvertGridVec2(path[0], layer));
    fromYard = true;
  }
  StartWalk(*chess, points, fromYard);
  const std::int32_t die = doubled ? n / 2 : n;
  // Uses the rolled face and not the doubled distance, since the list and the message know only
  // rolled dice.
  removeOneShaizi(die);
  JsonValue move = JsonValue::object();
  move.set("chessid", JsonValue(chess->getChessId()));
  move.set("step", JsonValue(die));
  // The screen's event count at this moment is sent along with the token and the step.
  move.set("eventcount", JsonValue(screen->getEventCount()));
  screen->SendTurn(screen->getMsgType() + "move", move);
}

// Plays a move sent by the server. The record is checked completely before a token is touched, so
// a rejected move leaves the tokens where they were.
void LudoAudioPlayer::ServerWalk(const JsonValue& data) {
  showRerollUI(false);
  if (isShuangBei) badge_Shuangbei(false);
  LudoAudioGameUI* screen = Screen();
  const JsonValue path = data.isObject() ? data.get("path") : JsonValue();
  const JsonValue id = data.isObject() ? data.get("chessid") : JsonValue();
  const JsonValue step = data.isObject() ? data.get("step") : JsonValue();
  AudioChess* chess = id.isInt() ? getChessScriptById(id.asInt()) : nullptr;
  const auto& own = *m_runGridPaths;
  std::string bad;
  if (!path.isArray() || path.count() == 0) {
    bad = "no path";
  } else if (!chess || !screen || own.size() != 61) {
    bad = "no token " + (id ? id.toJson() : std::string("null"));
  } else if (path.count() > own.size()) {
    // No move walks further than from the yard to the goal.
    bad = std::to_string(path.count()) + " cells, more than the seat's path";
  } else {
    // Only cells this seat can stand on: its path, its home spots, its goal and the cell
    // before its start.
    for (const JsonValue& g : path.elements()) {
      // A cell counts as known when it is -1 for the yard, -2 for the goal, on the seat's path, or
      // the cell before the start, which the path lookup cannot find.
      const bool known = g.isInt() && (g.asInt() == -1 || g.asInt() == -2 || getPosByGrid(g.asInt()) != -3 ||
                                       g.asInt() == own[50] + 1);
      if (!known) {
        bad = "grid " + g.toJson() + " off the path";
        break;
      }
    }
  }
  if (!bad.empty()) {
    // The board is out of step with the server's: its whole state puts it right.
    Logger::info(Boxed(m_logTag + "goRun: move " + data.toJson() + " walks nothing: " + bad));
    if (screen && !screen->m_syncinfoOk) screen->cmd_send_syncinfo(JsonValue("move"));
    return;
  }
  chess->setMoveEnable(true);
  // Must come before getMoveChess below, which finds the token by this flag.
  chess->setMoving(true);
  clearOtherChessMoveState(chess->getChessId());
  m_moveChess = getMoveChess();
  if (!m_moveChess) return;
  const NodeRef& layer = screen->mNodLayPlayer;
  // Read before the token's index is changed, because the loop compares the record's cells with
  // where the token stands now.
  const std::int32_t current = chess->getGridId();
  std::vector<glm::vec2> points;
  bool fromYard = false;
  for (const JsonValue& entry : path.elements()) {
    const std::int32_t g = entry.asInt();
    // The record may contain the cell the token is already on; skipping it avoids a hop in place.
    if (g == current) continue;
    // Decided by the first cell that is really walked, so a path that begins in the yard also
    // scales the token up.
    if (points.empty()) fromYard = g == -1;
    if (g == -1) {
      points.push_back(layer && chess->m_initChessNode ? Tools::convetOtherNodeSpaceAR(chess->m_initChessNode, layer)
                                                       : glm::vec2(0));
    } else {
      points.push_back(screen->getConvertGridVec2(g == -2 ? own.back() : g, layer));
    }
  }
  // The end state is set at once while the animation still has to run, so later code sees the
  // token at its new place.
  const std::int32_t last = path.at(path.count() - 1).asInt();
  if (last == -2) {
    chess->setPosId(static_cast<std::int32_t>(own.size()) - 1);
    chess->setVictory(true);
    PlaySound("goal");
  } else if (last == -1) {
    chess->setPosId(m_victoryPos + chess->getChessId());  // its home spot
  } else {
    // For the cell before the start the lookup gives -3, which is exactly the index used for that
    // cell.
    chess->setPosId(getPosByGrid(last));
  }
  if (points.empty()) {
    // With nothing to walk there is no animation to call runOver, so it is called directly to
    // clear the moving state and handle capture and props.
    runOver();
  } else {
    StartWalk(*chess, points, fromYard);
  }
  if (step.isInt()) removeOneShaizi(step.asInt());
  Debug("checkBadgeEvent " + data.toJson());
  // Runs after the token's index and the dice list have been updated, so a badge sees the state
  // after the move.
  BadgeManager::getInstance()->checkBadgeEvent(data, this, nullptr);
}

// Adds a tenth of a second and the call to runOver to the walk. The callback goes through a
// reference and tests it, because the seat can be destroyed while the token is still moving.
void LudoAudioPlayer::StartWalk(AudioChess& chess, const std::vector<glm::vec2>& points, bool fromYard) {
  NodeRef node(chess.gameObject());
  engine::Ref<LudoAudioPlayer> self(this);
  cc::TweenPtr walk = moveActionWithPoints(node, points, fromYard);
  walk->list->push_back(cc::delayTime(0.1f));
  walk->list->push_back(cc::callFunc([self] {
    if (self) self->runOver();
  }));
  m_chessTween = walk;
  SceneNodeExtension::runAction(node, walk);
}

cc::TweenPtr LudoAudioPlayer::moveActionWithPoints(const NodeRef& chess, const std::vector<glm::vec2>& points,
                                                   bool fromYard) {
  std::vector<cc::TweenPtr> steps;
  // The steps run later, so they hold a reference and test it before they start the jump.
  engine::Ref<AudioChess> token(ChessOf(chess));
  for (const glm::vec2& p : points) {
    // The move last: the group ends with it, not a frame after.
    std::vector<cc::TweenPtr> group{cc::callFunc([token] {
                                      if (token) token->setAction(LudoDef::ACTION_JUMP, 2, nullptr);
                                    }),
                                    cc::callFunc([] { PlaySound("move"); })};
    // The scaling is part of each step of a yard walk, but after the first one the token already
    // has that size.
    if (fromYard) group.push_back(cc::scaleTo(0.2f, LudoDef::SCALE_AUDIOCHESS_MOVE));
    // The offset matches the one used when tokens are placed, so a walked token stands as high as
    // a placed one.
    group.push_back(cc::moveTo(0.2f, p.x, p.y + LudoDef::CHESS_OFFSET));
    steps.push_back(cc::spawn(std::move(group)));
  }
  return cc::sequence(std::move(steps));
}

// Common end of walks, empty moves and captured tokens going home. The token is released first,
// then the goal is settled, then capture and props, and the board refresh comes last.
void LudoAudioPlayer::runOver() {
  m_chessTween.reset();
  m_shaiziNum = 0;
  LudoAudioGameUI* screen = Screen();
  if (AudioChess* chess = ChessOf(m_moveChess)) {
    chess->setAction(LudoDef::ACTION_STATIC, 1, nullptr);
    chess->setMoving(false);
    chess->setSelect(false);
    chess->setMoveEnable(false);
    chess->clearStep();
    // A token already shown in the goal display (hidden on the board) is not counted again.
    if (chess->isVictory() && chess->gameObject()->activeSelf()) {
      chess->setAction(LudoDef::ACTION_WIN, 1, nullptr);
      // Shown once and then set to zero, so the next token that reaches the goal does not show the
      // same amount again.
      if (m_addExpNum > 0) {
        Later(this, "setExpAni", {Boxed(true), Boxed(m_addExpNum)});
        m_addExpNum = 0;
      }
      if (screen && !m_runGridPaths->empty()) screen->starFlyToPlayer(m_runGridPaths->back(), m_playerInfo, 1);
      // Hides the token, which is what makes the activeSelf test above fail if runOver comes again
      // for it.
      refDestChessView(*chess);
      checkWin();
    }
  }
  const bool captured = checkGohomeInfo();
  Later(this, "checkPropInfo");
  // After a capture the refresh is left to the captured seat, whose own runOver starts it once its
  // token is back in the yard; refreshing now would cut into that animation.
  if (!captured) {
    SceneNodeExtension::schedule(this, TimerCallback::bind(this, &LudoAudioPlayer::UIScriptreFreshChesses), 0.1f);
  }
}

// Runs every tenth of a second until no rocket is in flight, then takes itself off the schedule
// and refreshes once.
void LudoAudioPlayer::UIScriptreFreshChesses(float) {
  if (m_isRocketFly || m_isTwoRocketFly) return;
  SceneNodeExtension::unschedule(this, TimerCallback::bind(this, &LudoAudioPlayer::UIScriptreFreshChesses));
  UIScriptreFreshChessesBase();
}

// When the game state has prop set to 1, the allowed steps are worked out again after the refresh.
void LudoAudioPlayer::UIScriptreFreshChessesBase() {
  LudoAudioGameUI* screen = Screen();
  if (!screen) return;
  screen->refreshChesses(0);
  JsonValue states = screen->getGameStates();
  if (states.isObject() && states.get("prop").isInt() && states.get("prop").asInt() == 1) findChessForWalk();
}

// Stops the walk on the token itself, so the runOver at its end does not follow. The token states
// and dice flags that runOver or aniEnd would have cleared are reset here instead.
void LudoAudioPlayer::stopMoveAction() {
  if (m_moveChess) cc::stopAllByTarget(Boxed(m_moveChess.get()));
  m_chessTween.reset();
  resetChessStates();
  isPlayDiceAni = m_isPrePlayDiceAni = false;
}

// Carries out a pending capture and returns whether there was one. Capturing opens this seat's
// door, so its tokens may enter the home cells from now on.
bool LudoAudioPlayer::checkGohomeInfo() {
  if (!m_gohomeInfo.isObject()) return false;
  canExpendExtra = false;
  setDoorOpen(true);
  // Works on a copy and clears the member before anything else happens, so a further runOver does
  // not carry out the same capture again.
  const JsonValue record = JsonValue::parse(m_gohomeInfo.toJson());
  m_gohomeInfo = JsonValue();
  LudoAudioGameUI* screen = Screen();
  LudoAudioPlayer* other = screen && record.get("playerid").isInt() ? screen->getPlayer(record.get("playerid").asInt())
                                                                    : nullptr;
  if (other) {
    AudioChess* chess = record.get("chessid").isInt() ? other->getChessScriptById(record.get("chessid").asInt()) : nullptr;
    // Runs before goHome, while the captured token is still on the cell where it was hit; -1 is
    // passed when the token is unknown.
    screen->starFlyToPlayer(chess ? chess->getGridId() : -1, m_playerInfo, 0);
    Later(this, "action_face", {Boxed(7)});
    Later(other, "action_face", {Boxed(4)});
    other->goHome(record);
    if (isMine() || other->isMine()) {
      Later(this, "openPorpTip");
      Later(other, "openPorpTip");
    }
  }
  return true;
}

// Accepts a record with at least two entries, such as playerid and chessid, or a plain token id.
// While isResist or isTransfer is set the token stays where it is. Only the record form zooms the
// camera to the token.
void LudoAudioPlayer::goHome(const JsonValue& target) {
  if (!target || isResist || isTransfer) return;
  std::int32_t id = 0;
  const bool record = target.isObject() && target.count() >= 2;
  if (record) {
    id = target.get("chessid").isInt() ? target.get("chessid").asInt() : 0;
  } else if (target.isInt()) {
    id = target.asInt();
  }
  AudioChess* chess = getChessScriptById(id);
  if (!chess) {
    Logger::info(Boxed(m_logTag + "goHome: no token " + target.toJson()));
    return;
  }
  NodeRef node(chess->gameObject());
  if (record && mRoot) {
    SceneScale* zoom = mRoot->GetComponent<SceneScale>();
    if (!zoom) zoom = mRoot->AddComponent<SceneScale>();
    zoom->RunCameraScale(node->transform().localPosition());
  }
  engine::Ref<LudoAudioPlayer> self(this);
  engine::Ref<AudioChess> token(chess);
  // The return starts when the die action reports its end. Seat and token are held by reference
  // and tested, as both may be gone by then.
  chess->setAction(LudoDef::ACTION_DIE, 1, [self, token, id] {
    if (!self || !token) return;
    token->UnRegisterAll();
    token->setAction(LudoDef::ACTION_STATIC, 1, nullptr);
    // Back to the token's own yard index: with m_victoryPos 55, token 2 gets 57.
    token->setPosId(self->m_victoryPos + id);
    NodeRef spot = token->m_initChessNode;
    LudoAudioGameUI* screen = self->Screen();
    // Without a yard spot or player layer the token is moved to where it already is, so the
    // sequence still runs and still reaches runOver.
    const glm::vec2 at = spot && screen && screen->mNodLayPlayer
                             ? Tools::convetOtherNodeSpaceAR(spot, screen->mNodLayPlayer)
                             : SceneNodeExtension::getPosition(token->gameObject());
    cc::TweenPtr back = cc::sequence(cc::moveTo(0.1f, at.x, at.y), cc::callFunc([self] {
                                       if (self) self->runOver();
                                     }));
    self->m_chessTween = back;
    SceneNodeExtension::runAction(token->gameObject(), back);
  });
  PlaySound("kill");
}

// In game type 3, a token reaching the goal sends the seat's other running tokens home.
void LudoAudioPlayer::checkWin() {
  if (GameType() == 3) chessFlyToBegin();
}

// Sends running tokens back to the yard in half a second. Tokens in the goal or already in the
// yard lose their move marks but stay in place.
void LudoAudioPlayer::chessFlyToBegin() {
  LudoAudioGameUI* screen = Screen();
  for (const auto& node : mNodsChess) {
    AudioChess* chess = ChessOf(node);
    if (!chess) continue;
    chess->setMoveEnable(false);
    chess->clearStep();
    if (chess->isVictory() || !isChessRun(node)) continue;
    // Set before the flight, so the token counts as in the yard at once and isChessRun is false
    // for it.
    chess->setPosId(m_victoryPos + chess->getChessId());
    const NodeRef& spot = chess->m_initChessNode;
    glm::vec2 at = spot && screen && screen->mNodLayPlayer ? Tools::convetOtherNodeSpaceAR(spot, screen->mNodLayPlayer)
                                                           : SceneNodeExtension::getPosition(node);
    SceneNodeExtension::runAction(node, cc::moveTo(0.5f, at.x, at.y + LudoDef::CHESS_OFFSET));
    PlaySound("move");
  }
}

void LudoAudioPlayer::setDiceImg(std::int32_t face) {
  auto* image = img_dice ? img_dice->GetComponent<engine::CanvasImage>() : nullptr;
  if (image) Ludo::getInstance()->setSpriteFrameByPath(image, Ludo::getDicePathById(face, getDiceId()), nullptr);
}

// The templates are children of the screen's dice node, named after the dice id; null means there
// is no screen, no such node or no child for this id.
engine::GameObject* LudoAudioPlayer::RollingDieTemplate() const {
  LudoAudioGameUI* screen = Screen();
  return screen && screen->mNodAniDice ? SceneNodeExtension::getChildByName(screen->mNodAniDice, std::to_string(getDiceId()))
                                       : nullptr;
}

// The holder shows a fresh copy of the rolling die of the seat's skin; toEnd: its end calls
// aniEnd (at once when the skin has no rolling die, or when the die is not shown: a die on a
// hidden seat, as while the board is laid out again after a whole state, never plays to its end
// and would hold the match's events back; the die is still recorded).
void LudoAudioPlayer::PlayRollingDie(bool loop, bool toEnd) {
  // Removes the copy of an earlier roll, such as the looping die of prePlayDiceAni. The holder is
  // used without a check here, so callers test ani_dice first.
  SceneNodeExtension::destroyAllChildren(ani_dice);
  ani_dice->SetActive(true);
  if (toEnd && !ani_dice->activeInHierarchy()) {
    Logger::info(Boxed(m_logTag + "die rolled on a hidden seat, ended at once"));
    PlaySound("roll");
    aniEnd();
    return;
  }
  if (engine::GameObject* die = RollingDieTemplate()) {
    Show(img_dice, false);
    engine::GameObject* copy = engine::Instantiate(die, ani_dice.get());
    copy->SetActive(true);
    if (engine::SkeletonView* view = SkeletonOf(copy)) {
      view->Initialize(true);
      view->SetAnimation(0, "animation", loop);
      if (toEnd) {
        engine::Ref<LudoAudioPlayer> self(this);
        // The handler needs its own connection to cut it, so the connection lives in a shared
        // pointer that the handler captures. Cutting it before aniEnd keeps one roll from adding
        // its die twice.
        auto connection = std::make_shared<engine::Connection>();
        *connection = view->Complete().Connect([self, connection](engine::SkeletonView&, const std::string&) {
          connection->Disconnect();
          if (self) self->aniEnd();
        });
      }
    } else if (toEnd) {
      aniEnd();
    }
  } else if (toEnd) {
    Logger::info(Boxed(m_logTag + "no rolling die of skin " + std::to_string(getDiceId())));
    PlaySound("roll");
    aniEnd();
    return;
  }
  PlaySound("roll");
}

// Shows a looping die before the face is known; the roll's own animation or aniEnd replaces it.
// The flag is set even on a seat without a holder.
void LudoAudioPlayer::prePlayDiceAni() {
  m_isPrePlayDiceAni = true;
  if (!ani_dice) return;
  PlayRollingDie(true, false);
}

// Accepts a face from 1 to 6 and logs anything else. The keys reroll and propid work by being
// present, whatever their value.
void LudoAudioPlayer::showRollAction(const JsonValue& roll) {
  const JsonValue dice = roll.isObject() ? roll.get("dice") : JsonValue();
  if (!dice.isInt() || dice.asInt() < 1 || dice.asInt() > 6) {
    Logger::info(Boxed(m_logTag + "showRollAction: roll " + (roll ? roll.toJson() : std::string("null")) +
                       " has no die 1 to 6"));
    return;
  }
  showRollNum(dice.asInt(), roll.has("reroll"));
  if (roll.has("propid")) delGoldDice(false);
}

// Takes in a new roll. A reroll replaces the latest die: with 6 and 3 in the list and a reroll of
// 5, the 3 is dropped here and aniEnd adds the 5, leaving 6 and 5.
void LudoAudioPlayer::showRollNum(std::int32_t face, bool reroll) {
  isPlayDiceAni = true;
  showReroll(false);
  if (reroll) {
    isReRoll = true;
    if (!m_shaiziAry.empty()) {
      const std::size_t last = m_shaiziAry.size() - 1;
      m_shaiziAry.pop_back();
      // There can be fewer icons than dice, so the index is tested against the child count.
      if (mLayShaiZi && last < mLayShaiZi->transform().childCount()) {
        engine::World::Destroy(mLayShaiZi->transform().GetChild(last)->gameObject());
      }
    }
  } else {
    m_isReady = false;
  }
  // The seat's dice view may still be hidden when a roll arrives; it is then set up with the blank
  // die, as setTurn would do, but without starting the timer.
  if (img_diceBg && !img_diceBg->activeSelf()) {
    Show(img_diceBg, true);
    Show(img_dice, true);
    setDiceImg(0);
    Show(ani_dice, false);
    chongrolling = false;
    Show(node_reroll, canReroll());
  }
  showArrow(false);
  showRollTime(false, 0);
  // A six from a reroll takes back the permission to move, so no token can be walked with the dice
  // from before it.
  if (face == 6 && isReRoll) {
    canExpendExtra = false;
    m_isAction = false;
    for (const auto& node : mNodsChess) {
      if (AudioChess* chess = ChessOf(node)) chess->setMoveEnable(false);
    }
  }
  // aniEnd takes the face from here, because it may run only after the animation has finished.
  mShowNum = face;
  if (!ani_dice) {
    isPlayDiceAni = false;
    // Without a holder there is no animation to wait for, so the die is recorded directly.
    m_shaiziAry.push_back(face);
    return;
  }
  const bool mine = isMine();
  // Rolls of other players, own rerolls and automatic rolls are animated. Only the local player's
  // own first roll by hand skips this and shows its face at once.
  if (((reroll || m_isAuto) && mine) || !mine) {
    PlayRollingDie(false, true);
  } else {
    aniEnd();
  }
}

// Ends a roll: the rolling copy goes, the face appears and the die enters the list. The die is
// added only here when the seat has a holder, so findChessForWalk does not see it earlier.
void LudoAudioPlayer::aniEnd() {
  m_isPrePlayDiceAni = false;
  if (ani_dice) {
    SceneNodeExtension::destroyAllChildren(ani_dice);
    ani_dice->SetActive(false);
  }
  Show(img_dice, true);
  setDiceImg(mShowNum);
  // No new offer follows a reroll, since isReRoll stays set until setTurn.
  if (!isReRoll) showReroll(true);
  m_shaiziAry.push_back(mShowNum);
  engine::Ref<LudoAudioPlayer> self(this);
  // Keeps the seat marked as rolling for another 0.2 seconds after the face is shown.
  SceneNodeExtension::scheduleOnce(
      this,
      [self](float) {
        if (self) self->isPlayDiceAni = false;
      },
      0.2f);
}

// Starts or stops the reroll offer. The button's visibility depends on canReroll alone; show
// decides whether the ring and the price are set up.
void LudoAudioPlayer::showReroll(bool show) {
  if (!node_reroll || m_isSkipReroll) return;
  m_isReadyReroll = show;
  node_reroll->SetActive(canReroll());
  chongrolling = false;
  LudoAudioGameUI* screen = Screen();
  engine::GameObject* button = SceneNodeExtension::getChildByName(node_reroll, "btn_reroll");
  if (screen && screen->isWatcher()) {
    if (button) SceneNodeExtension::opacity(button, 0);
    if (auto* back = SceneNodeExtension::getChildByName(node_reroll, "zuanshi_di2")) back->SetActive(false);
  }
  // A stopped countdown does not reach its closing call, which is why chongrolling is already
  // cleared above.
  if (pro_reroll) cc::stopAllByTarget(Boxed(pro_reroll.get()));
  if (!show) {
    SetFill(pro_reroll, 0);
    return;
  }
  // The price is 2 unless the badge makes it 0 or the game state names another cost. A rerollcost
  // of 4 shows 4, while an integer 0 or the string "0" leaves the 2.
  std::string price = "2";
  if (isuseBadgeReroll) {
    price = "0";
  } else if (JsonValue states = screen ? screen->getGameStates() : JsonValue(); states.isObject()) {
    const JsonValue cost = states.get("rerollcost");
    if (cost.isInt() && cost.asInt() != 0) price = std::to_string(cost.asInt());
    if (cost.isString() && !cost.asString().empty() && cost.asString() != "0") price = cost.asString();
  }
  SetText(lab_reroll.get(), price);
  SetFill(pro_reroll, 1);
  engine::GameObject* marks = button ? SceneNodeExtension::getChildByName(button, "biaoji") : nullptr;
  engine::GameObject* diamond = marks ? SceneNodeExtension::getChildByName(marks, "zuanshi") : nullptr;
  engine::GameObject* card = marks ? SceneNodeExtension::getChildByName(marks, "chongroll") : nullptr;
  if (diamond) diamond->SetActive(false);
  if (card) card->SetActive(false);
  engine::GameObject* diamondPrice = diamond ? SceneNodeExtension::getChildByName(diamond, "price") : nullptr;
  const JsonValue cards = Player::current() ? Player::current()->getPropByKey("1001", "itemn") : JsonValue();
  // A player who owns a card sees the card mark and no diamond price; otherwise the diamond with
  // its price is shown.
  if (cards.isInt() && cards.asInt() > 0) {
    if (card) card->SetActive(true);
    SetText(diamondPrice, "");
  } else {
    if (diamond) diamond->SetActive(true);
    SetText(diamondPrice, isuseBadgeReroll ? "0" : "2");
  }
  if (!pro_reroll) return;
  engine::Ref<LudoAudioPlayer> self(this);
  cc::tween(pro_reroll)
      ->call([self] {
        if (self) self->chongrolling = true;
      })
      ->to(LudoDef::REROLL_TIME, {{"progress", 0.0f}})
      ->call([self] {
        if (!self) return;
        Show(self->node_reroll, self->canReroll());
        // Must be cleared before the turn timer is started, because showRollTime returns at once
        // while it is set. The timer restarts with 7 only if the seat is in its move phase.
        self->chongrolling = false;
        if (self->m_isAction) self->showRollTime(true, 7);
      })
      ->start();
}

void LudoAudioPlayer::showRerollUI(bool show) {
  Show(img_diceBg, show);
  Show(img_dice, show);
  Show(ani_dice, show);
  Show(pro_timer, show);
  // Cleared before the calls below, so that showRollTime really stops the turn ring.
  chongrolling = false;
  Show(node_reroll, canReroll());
  showReroll(false);
  showRollTime(false, 0);
}

// Remembers the free reroll for the next offer and also rewrites both price labels of an offer
// that is already on screen.
void LudoAudioPlayer::IsUseBadgeReroll(bool v) {
  isuseBadgeReroll = v;
  const std::string price = v ? "0" : "2";
  SetText(lab_reroll.get(), price);
  engine::GameObject* diamond =
      node_reroll ? SceneNodeExtension::getChildByName(node_reroll, "btn_reroll/biaoji/zuanshi") : nullptr;
  SetText(diamond ? SceneNodeExtension::getChildByName(diamond, "price") : nullptr, price);
}

void LudoAudioPlayer::setRerollTipView(bool visible) { Show(nodRerollTip, visible); }

void LudoAudioPlayer::onDiceClick(std::string text) {
  // After a reroll the die takes clicks only when it shows a six.
  if (isReRoll && mShowNum != 6) return;
  Later(Screen(), "PlayBtnClicked", {Boxed(text)});
}

void LudoAudioPlayer::onRerollClick(std::string text) { Later(Screen(), "PlayBtnClicked", {Boxed(text)}); }

// Stops the seat's effects and the walk; used by init and by clearAll to get a still seat.
void LudoAudioPlayer::stopAnimation() {
  Later(this, "setExpAni", {Boxed(false), Boxed(0)});
  showArrow(false);
  stopMoveAction();
  Later(this, "closePorpTip");
}

// Adds to the list and does not empty it first, so a caller that wants to replace the dice must
// clear them before.
void LudoAudioPlayer::setShaiziData(const JsonValue& dice) {
  if (!dice.isArray()) return;
  for (const JsonValue& d : dice.elements()) {
    if (d.isInt()) m_shaiziAry.push_back(d.asInt());
  }
}

// Removes one die even when the face occurs more than once: taking 6 from 6, 6 and 2 leaves 6 and
// 2. A face that is not in the list changes nothing.
void LudoAudioPlayer::removeOneShaizi(std::int32_t face) {
  auto it = std::find(m_shaiziAry.begin(), m_shaiziAry.end(), face);
  if (it == m_shaiziAry.end()) return;
  const auto index = static_cast<std::size_t>(it - m_shaiziAry.begin());
  m_shaiziAry.erase(it);
  if (mLayShaiZi && index < mLayShaiZi->transform().childCount()) {
    engine::GameObject* icon = mLayShaiZi->transform().GetChild(index)->gameObject();
    // Detaching moves the later icons up at once, so child positions keep matching the shortened
    // list even if the object is destroyed a little later.
    icon->transform().SetParent(nullptr);
    engine::World::Destroy(icon);
  }
}

// Sets the doubling that OwnWalk reads; both kinds of walk switch it off again.
void LudoAudioPlayer::badge_Shuangbei(bool on) {
  isShuangBei = on;
  Show(node_shuangbei, on);
}

void LudoAudioPlayer::badge_Extra(bool on) {
  isExtra = on;
  Show(node_extra, on);
}

}  // namespace Tessaro::TrevikGame

// Lists the fields by name for the component registry. A new field of this kind needs its own
// entry here or in LudoAudioPlayerViewFields, which receives the same builder.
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
                          .Field("nodRerollTip", &Tessaro::TrevikGame::LudoAudioPlayer::nodRerollTip)
                          .Field("node_shuangbei", &Tessaro::TrevikGame::LudoAudioPlayer::node_shuangbei)
                          .Field("node_extra", &Tessaro::TrevikGame::LudoAudioPlayer::node_extra)
                          .Field("img_debuff", &Tessaro::TrevikGame::LudoAudioPlayer::img_debuff)
                          .With(Tessaro::TrevikGame::LudoAudioPlayerViewFields));
