#pragma once
// One token on the match board: where it stands (position id on its seat's path, grid id on
// the board), whether it reached the goal, the step values it may walk after the current roll,
// whether it is movable, selected or walking; a touch on it becomes a move request of its seat,
// several step values ask for the step-choice bubble ("notify_event_waishaizi"). Its look: the
// token character and the UFO of rocket moves as skeleton views, a light ring that pulses under
// a movable token of the local user, and badge effects played on copies of effect templates.
//
// Positions: 0 to 50 the track from the seat's start cell, 51 to 55 the home column (55 the
// victory position), 56 to 59 the yard, 60 the goal, -3 the track cell just before the start
// cell. The seat (ChessSeat.h) decides the walks; the token decides no rule. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/room/match/ChessSeat.h"

namespace Tessaro::TrevikGame {

class AudioChess : public engine::Component {
 public:
  using Action = std::function<void()>;

  engine::Ref<engine::CanvasText> mLabId;  // debug label: the token id in stand-alone mode
  engine::Ref<engine::GameObject> img_light;
  bool isShowLight = false;
  engine::Ref<engine::SkeletonView> m_skeUfo;
  engine::Ref<engine::SkeletonView> m_skeChess;
  std::string m_actionChessType;  // colour suffix of the seat
  std::vector<Action> mUnRegisterEventActions;
  std::int32_t m_chessId = 0;
  std::shared_ptr<std::vector<std::int32_t>> m_gridAry;
  std::vector<std::int32_t> m_stepAry;
  std::int32_t m_posId = -1;
  std::int32_t m_gridId = -1;
  bool m_isSelect = false;
  bool m_isVictory = false;
  bool m_isRun = false;
  bool m_isMoving = false;
  bool m_moveEnable = false;
  ChessSeat* m_parent = nullptr;
  bool isClick = false;
  engine::Ref<engine::GameObject> m_initChessNode;
  std::int32_t offset_X = 0;
  bool isBadgeEffect = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Placement and state.
  void setParent(ChessSeat* seat, const engine::Ref<engine::GameObject>& homeSpot);
  void setPosId(std::int32_t id);
  std::int32_t getPosId() const { return m_posId; }
  void setGridId(std::int32_t id) { m_gridId = id; }
  std::int32_t getGridId() const { return m_gridId; }
  void setChessId(std::int32_t id);
  std::int32_t getChessId() const { return m_chessId; }
  void setChessPos(glm::vec2 point);
  void setVictory(bool victory);
  bool isVictory() const { return m_isVictory; }
  void setRun(bool run) { m_isRun = run; }
  bool isRun() const { return m_isRun; }
  bool isMoving() const { return m_isMoving; }
  bool isMoveEnable() const { return m_moveEnable; }
  bool isSelect() const { return m_isSelect; }
  bool IsInBadgeEffect() const { return isBadgeEffect; }
  void SetBadgeEffect(bool on) { isBadgeEffect = on; }
  engine::GameObject* getInitChessNode() const { return m_initChessNode.get(); }
  const std::string& M_Type() const { return m_actionChessType; }
  void setAgainMoving(bool move) { m_isMoving = move; }

  void addStep(std::int32_t step);
  const std::vector<std::int32_t>& getSteps() const { return m_stepAry; }
  void clearStep() { m_stepAry.clear(); }
  void setSteps(const std::vector<std::int32_t>* steps);
  bool isChessInitPos() const;
  bool checkIsCanMove(const std::vector<std::int32_t>& steps) const;

  void setMoving(bool move);
  void setMoveEnable(bool enable);
  void showLight(bool show);
  void setLightImgVisible(bool visible);
  void setSelect(bool select);
  void clearAll();

  // Input of the scene design: a touch on the token, and a button of the step-choice bubble
  // (choice: the text of a 1-based index into the step values).
  void touchClick();
  void selectClick(engine::GameObject* sender, std::string choice);

  // Animation.
  void InitAction(std::int32_t seatIndex, const std::string& action);
  void setAction(const std::string& action, float timeScale, Action onComplete);
  void setUFOAction(const std::string& action, float timeScale, Action onComplete);
  void setUFOVisible(bool visible);
  void UFOActionFrame();
  void setBadgeAction(const engine::Ref<engine::GameObject>& prefab, const std::string& action,
                      const engine::Ref<engine::GameObject>& parent, float timeScale, float yOffset, float scale,
                      Action onComplete);
  void ActionBasis(const engine::Ref<engine::SkeletonView>& skeleton, const std::string& name, bool loop,
                   float timeScale, Action onComplete);
  void RegisterAll(const engine::Ref<engine::SkeletonView>& skeleton, Action onComplete);
  void UnRegisterAll();

  // The step-choice bubble's position in world space.
  glm::vec2 checkPosition() const;

 private:
  void moveOneStep(std::int32_t step);
  bool SeatShowsLocal() const;  // the local user's seat, or single mode
  void ResortScreen() const;
};

}  // namespace Tessaro::TrevikGame
