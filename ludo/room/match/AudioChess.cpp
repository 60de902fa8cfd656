/*
 * Drives one token of a seat: its place on the path, the steps it may take, its taps, its ring of
 * light and its skeleton animations. A tap goes from touchClick to the seat; setSelect then either
 * moves the token by its only step or sends out the choices for a bubble, whose answer returns
 * through selectClick. Both ways end in moveOneStep, which hands the run to the seat. setParent
 * has to come before positions and moves, as path, seat state and skin are read through it.
 */
#include "ludo/room/match/AudioChess.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// The skin whose skeleton data the UFO of every token shows.
constexpr std::int32_t kUfoSkin = 20001;
constexpr float kBubbleY = 70;

// The grid ids where the step-choice bubble shifts right and left, by seat index 1 to 4.
struct BubbleSides {
  std::array<std::int32_t, 3> right, left;
};
constexpr std::array<BubbleSides, 4> kBubbleSides{{
    {{49, 50, 51}, {23, 24, 25}},
    {{10, 11, 12}, {36, 37, 38}},
    {{23, 24, 25}, {49, 50, 51}},
    {{36, 37, 38}, {10, 11, 12}},
}};

bool Contains(const std::array<std::int32_t, 3>& cells, std::int32_t id) {
  return std::find(cells.begin(), cells.end(), id) != cells.end();
}

[[maybe_unused]] const bool kMethods = [] {
  // Makes the two click handlers callable by name.
  cc::Methods<AudioChess>::add("touchClick", &AudioChess::touchClick);
  cc::Methods<AudioChess>::add("selectClick", &AudioChess::selectClick);
  return true;
}();

}  // namespace

void AudioChess::Awake() {
  if (mLabId) mLabId->text.clear();
  SceneNodeExtension::setZIndex(gameObject(), LudoDef::ZINDEX_AUDIOCHESS_INIT);
}

void AudioChess::OnEnable() {
  if (mLabId) mLabId->text.clear();
}

void AudioChess::OnDestroy() {
  // The listeners call into this token: none may outlive it.
  UnRegisterAll();
}

// Ties the token to a seat and borrows that seat's path. Steps left from an earlier seat are
// dropped; a null seat leaves no path, and setPosId then only logs.
void AudioChess::setParent(ChessSeat* seat, const engine::Ref<engine::GameObject>& homeSpot) {
  m_parent = seat;
  m_gridAry = seat ? seat->m_runGridPaths : nullptr;
  m_stepAry.clear();
  m_initChessNode = homeSpot;
}

void AudioChess::setPosId(std::int32_t id) {
  m_posId = id;
  // The position -3 has no entry of its own: it is read as entry 50 with 1 added to the grid id,
  // so if entry 50 holds 12, the token's grid id is 13.
  const std::int32_t index = id == -3 ? 50 : id;
  if (!m_gridAry || index < 0 || static_cast<size_t>(index) >= m_gridAry->size()) {
    Logger::info(Boxed("AudioChess setPosId " + std::to_string(id) + " is not on the path of token " +
                       std::to_string(m_chessId)));
    // m_posId already has the new id here, while m_gridId keeps the last cell that was on the
    // path.
    return;
  }
  m_gridId = (*m_gridAry)[static_cast<size_t>(index)] + (id == -3 ? 1 : 0);
}

void AudioChess::setChessId(std::int32_t id) {
  m_chessId = id;
  // The number is written only outside the host platform.
  if (!cfg::isPlatTrelk && mLabId) mLabId->text = std::to_string(id);
}

void AudioChess::setChessPos(glm::vec2 point) { SceneNodeExtension::setPosition(gameObject(), point.x, point.y); }

void AudioChess::setVictory(bool victory) {
  if (m_parent) m_parent->canExpendExtra = false;
  m_isVictory = victory;
}

void AudioChess::addStep(std::int32_t step) {
  // Zero and negative steps are dropped, while equal ones are kept, so two sixes stay two choices.
  if (step > 0) m_stepAry.push_back(step);
}

void AudioChess::setSteps(const std::vector<std::int32_t>* steps) {
  // Null keeps the current steps; an empty list clears them.
  if (steps) m_stepAry = *steps;
}

bool AudioChess::isChessInitPos() const {
  const std::int32_t victory = m_parent ? m_parent->m_victoryPos : 0;
  // The four positions right after the victory position are the yard: with a victory position of
  // 56 they are 57 to 60. Without a seat the victory position counts as 0.
  return m_posId >= victory + 1 && m_posId <= victory + 4;
}

// True when at least one of the steps can be used. A token that has won never moves.
bool AudioChess::checkIsCanMove(const std::vector<std::int32_t>& steps) const {
  if (m_isVictory) return false;
  // The last four path entries are not part of the run, so the run ends at size - 5. With 60
  // entries that is 55: a token at 52 can use a 3 but not a 4.
  const std::int32_t last = m_gridAry ? static_cast<std::int32_t>(m_gridAry->size()) - 5 : -1;
  const bool inYard = isChessInitPos();
  for (std::int32_t s : steps) {
    // A token in the yard leaves it with a 6, whatever the sum says.
    if ((inYard && s == 6) || m_posId + s <= last) return true;
  }
  return false;
}

// True for the local player's own seat or one marked mSingle. It also guarantees that m_parent is
// set, which setSelect and checkPosition rely on when they use the seat without a check.
bool AudioChess::SeatShowsLocal() const { return m_parent && (m_parent->isMine() || m_parent->mSingle); }

void AudioChess::ResortScreen() const {
  if (m_parent && m_parent->m_uiScript) cc::CallMethod(m_parent->m_uiScript.get(), "PlayerChessHierarchy");
}

// Starting a move takes away the light and the selection, returns the token to its resting
// animation and gives it the moving size. Ending one only resets the flag and sorts the tokens
// again; the size comes back through setMoveEnable.
void AudioChess::setMoving(bool move) {
  m_isMoving = move;
  if (move) {
    showLight(false);
    setSelect(false);
    setAction(LudoDef::ACTION_STATIC, 1, nullptr);
    SceneNodeExtension::setScale(gameObject(), LudoDef::SCALE_AUDIOCHESS_MOVE);
  }
  ResortScreen();
}

void AudioChess::setMoveEnable(bool enable) {
  m_moveEnable = enable;
  // Taps need both flags. moveOneStep clears isClick alone, so a second tap is ignored until the
  // token is enabled again.
  isClick = enable;
  // A token drawn small in a shared cell stays small when it is disabled.
  if (enable || transform().localScale().x != LudoDef::SCALE_AUDIOCHESS_CROSS) {
    SceneNodeExtension::setScale(gameObject(), LudoDef::SCALE_AUDIOCHESS_INIT);
  }
  showLight(enable);
}

void AudioChess::showLight(bool show) {
  isShowLight = show;
  if (img_light) SceneNodeExtension::setScale(img_light, LudoDef::SCALE_AUDIOCHESSLIGHT_INIT);
  // isShowLight records the request for every seat, but the ring is drawn only where
  // SeatShowsLocal holds.
  setLightImgVisible(show && SeatShowsLocal());
  ResortScreen();
}

void AudioChess::setLightImgVisible(bool visible) {
  if (!img_light) return;
  // One pulse at a time: a ring shown again starts its pulse afresh.
  cc::Tween::stopAllByTarget(Boxed(img_light.get()));
  if (visible) {
    img_light->SetActive(true);
    SceneNodeExtension::runAction(
        img_light, cc::repeatForever(cc::sequence(cc::scaleTo(0.5f, LudoDef::SCALE_AUDIOCHESSLIGHT_MOVE),
                                                  cc::scaleTo(0.5f, LudoDef::SCALE_AUDIOCHESSLIGHT_INIT))));
  } else {
    img_light->SetActive(false);
  }
}

// Selecting a token with one step moves it at once. With several steps on a locally shown seat the
// player has to choose first, so only the choices are sent out; on other seats the first step is
// taken.
void AudioChess::setSelect(bool select) {
  m_isSelect = select;
  if (!select) return;
  if (m_stepAry.empty()) {
    Logger::info(Boxed("AudioChess setSelect: token " + std::to_string(m_chessId) + " has no step"));
    return;
  }
  if (m_stepAry.size() > 1 && SeatShowsLocal()) {
    auto table = std::make_shared<Hashtable>();
    JsonValue steps = JsonValue::array();
    for (std::int32_t s : m_stepAry) steps.add(JsonValue(s));
    (*table)["newpos"] = Boxed(checkPosition());
    (*table)["Script"] = Boxed(this);
    (*table)["m_stepAry"] = Boxed(steps);
    (*table)["DiceId"] = Boxed(m_parent->getDiceId());
    // The token itself travels with the event as "Script", next to the bubble's position, the
    // steps and the dice id, so that the answer can be given to the right token.
    cc::director::emit(LudoDef::EVENTS::NOTIFY_WAISHAIZI, Boxed::Table(table));
    m_parent->clearOtherChessSelectState(m_chessId);
    return;
  }
  moveOneStep(m_stepAry.front());
  if (m_parent) m_parent->clearOtherChessSelectState(m_chessId);
}

// Gives the bubble's world position above the token, moved sideways on the listed cells, where
// each seat index has its own right and left lists.
glm::vec2 AudioChess::checkPosition() const {
  float x = 0;
  if (SeatShowsLocal() && cc::isValid(m_parent->m_playerInfo, "idx")) {
    const std::int32_t idx = cc::toInt32(m_parent->m_playerInfo.get("idx"));
    const std::int32_t n = static_cast<std::int32_t>(m_stepAry.size());
    // The shift grows with the number of choices: 40 for two, 38 * 3 - 36 = 78 for three, 116 for
    // four. For seat index 1 and three choices, grid id 49 shifts by 78 and grid id 23 by -78.
    const float w = n < 3 ? 40.0f : static_cast<float>(38 * n - 36);
    if (idx >= 1 && idx <= 4) {
      const BubbleSides& sides = kBubbleSides[static_cast<size_t>(idx - 1)];
      if (Contains(sides.right, m_gridId)) {
        x = w;
      } else if (Contains(sides.left, m_gridId)) {
        x = -w;
      }
    }
  }
  return SceneNodeExtension::convertToWorldSpaceAR(gameObject(), {x, kBubbleY});
}

// Starts the run with the chosen step. The token's own state is set and the bubble told to go even
// without a seat; the run itself needs one.
void AudioChess::moveOneStep(std::int32_t step) {
  isClick = false;
  setMoving(true);
  cc::director::emit(LudoDef::EVENTS::NOTIFY_YINWAISHAIZI);
  if (!m_parent) return;
  m_parent->m_isHandMoving = true;
  // The step and the other tokens' state are settled first, because goRun gets no step as an
  // argument.
  m_parent->setShaiziNum(step);
  m_parent->clearOtherChessMoveState(m_chessId);
  m_parent->goRun(JsonValue());
}

void AudioChess::selectClick(engine::GameObject* /*sender*/, std::string choice) {
  std::int32_t n = 0;
  auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), n);
  // Choices count from 1 and must be numbers as a whole. With the steps 6 and 3, "2" moves by 3,
  // while "0", "3" and "2x" are logged and ignored.
  if (error != std::errc() || end != choice.data() + choice.size() || n < 1 ||
      static_cast<size_t>(n) > m_stepAry.size()) {
    Logger::info(Boxed("AudioChess selectClick: choice '" + choice + "' is not one of the " +
                       std::to_string(m_stepAry.size()) + " step values of token " + std::to_string(m_chessId)));
    return;
  }
  moveOneStep(m_stepAry[static_cast<size_t>(n - 1)]);
}

void AudioChess::touchClick() {
  if (!m_parent) return;
  if (m_parent->m_isAuto) {
    Logger::info(Boxed("isauto,cannot touch!!!"));
    return;
  }
  // A tap counts only on a locally shown seat that is in action with no rocket flying, and on a
  // token still open to clicks. The selection goes through the seat, not straight to setSelect.
  if (SeatShowsLocal() && m_parent->m_isAction && !m_parent->m_isRocketFly && m_moveEnable && isClick) {
    m_parent->chessBeSelect(m_chessId);
  }
}

// Brings the token back to rest for reuse. The steps go last, and pending animation listeners are
// removed, so no old callback fires into the next game.
void AudioChess::clearAll() {
  setMoving(false);
  setSelect(false);
  setMoveEnable(false);
  UnRegisterAll();
  setUFOVisible(false);
  setLightImgVisible(false);
  m_stepAry.clear();
}

void AudioChess::InitAction(std::int32_t seatIndex, const std::string& action) {
  // Set before the skeleton is loaded, because setAction in the callback below adds it to the
  // animation name.
  m_actionChessType = LudoDef::ColourOf(seatIndex);
  Ludo* app = Ludo::getInstance();
  // A token without a seat uses the default skin of item type 2.
  const std::int32_t skin = m_parent ? m_parent->getChessId() : Ludo::getItemIdByType(JsonValue(), 2);
  engine::Ref<AudioChess> self(this);
  app->setPeopleSkeletonDataPath(m_skeChess, Ludo::getPeopleSkeletonDataPathById(skin), [self, action] {
    // The action can only be played once the skeleton data is there, and the token may be gone by
    // then.
    if (self) self->setAction(action, 1, nullptr);
  });
  app->setPeopleSkeletonDataPath(m_skeUfo, Ludo::getPeopleSkeletonDataPathById(kUfoSkin), nullptr);
}

void AudioChess::setAction(const std::string& action, float timeScale, Action onComplete) {
  // Only the resting and the winning animation repeat. The names carry the colour: "win" for
  // colour type "x" plays "win_x".
  const bool loop = action == LudoDef::ACTION_STATIC || action == "win";
  ActionBasis(m_skeChess, action + "_" + m_actionChessType, loop, timeScale, std::move(onComplete));
}

void AudioChess::setUFOAction(const std::string& action, float timeScale, Action onComplete) {
  // The UFO's names have no colour suffix, and those containing "loop" repeat.
  ActionBasis(m_skeUfo, action, action.find("loop") != std::string::npos, timeScale, std::move(onComplete));
}

void AudioChess::setUFOVisible(bool visible) {
  if (m_skeUfo) m_skeUfo->gameObject()->SetActive(visible);
}

void AudioChess::UFOActionFrame() {
  if (!m_skeUfo) return;
  m_skeUfo->SetTimeSegment(2, 4);
  m_skeUfo->timeScale = 1;
}

// Common path of the token, UFO and badge animations: rebuilds the skeleton, then starts the
// animation on track 0. A skeleton without an animation state plays nothing.
void AudioChess::ActionBasis(const engine::Ref<engine::SkeletonView>& skeleton, const std::string& name, bool loop,
                             float timeScale, Action onComplete) {
  if (!skeleton) return;
  skeleton->Initialize(true);
  if (skeleton->HasAnimationState()) {
    skeleton->timeScale = timeScale;
    skeleton->SetAnimation(0, name, loop);
  }
  if (onComplete) RegisterAll(skeleton, std::move(onComplete));
}

// The listener stays connected after its first call and fires at each completion until
// UnRegisterAll. Listeners add up, so a later animation on the same skeleton also sets off the
// earlier ones.
void AudioChess::RegisterAll(const engine::Ref<engine::SkeletonView>& skeleton, Action onComplete) {
  if (!skeleton || !onComplete) return;
  auto connection = std::make_shared<engine::Connection>(
      skeleton->Complete().Connect([onComplete](engine::SkeletonView&, const std::string&) { onComplete(); }));
  mUnRegisterEventActions.push_back([connection] { connection->Disconnect(); });
}

void AudioChess::UnRegisterAll() {
  // The list is moved out first, so an undo action that registers or clears listeners cannot
  // disturb the loop.
  std::vector<Action> actions = std::move(mUnRegisterEventActions);
  mUnRegisterEventActions.clear();
  for (const Action& undo : actions) undo();
}

// Plays a one-off animation on a copy of the prefab, placed under the given parent or under the
// token itself. The copy destroys itself when the animation completes, after the caller's callback
// has run.
void AudioChess::setBadgeAction(const engine::Ref<engine::GameObject>& prefab, const std::string& action,
                                const engine::Ref<engine::GameObject>& parent, float timeScale, float yOffset,
                                float scale, Action onComplete) {
  if (!prefab) return;
  engine::GameObject* copy = engine::Instantiate(prefab.get(), parent ? parent.get() : gameObject());
  copy->transform().SetLocalPosition({0, yOffset, 0});
  copy->transform().SetLocalScale({scale, scale, 0});
  copy->SetActive(true);
  engine::SkeletonView* skeleton = copy->GetComponentInChildren<engine::SkeletonView>();
  engine::Ref<engine::GameObject> made(copy);
  ActionBasis(skeleton, action, action.find("loop") != std::string::npos, timeScale, [made, onComplete] {
    if (onComplete) onComplete();
    // The callback may already have removed the copy, or the listener may fire again.
    if (made) engine::World::Destroy(made.get());
  });
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::AudioChess, "Tessaro.TrevikGame.AudioChess",
                          .Field("mLabId", &Tessaro::TrevikGame::AudioChess::mLabId)
                          .Field("img_light", &Tessaro::TrevikGame::AudioChess::img_light)
                          .Field("m_skeUfo", &Tessaro::TrevikGame::AudioChess::m_skeUfo)
                          .Field("m_skeChess", &Tessaro::TrevikGame::AudioChess::m_skeChess));
