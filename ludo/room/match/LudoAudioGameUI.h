#pragma once
// The match screen "LudoAudioGameUI": the board of 92 points (15 × 15 cells of width W, origin at
// the board's centre, y upwards), the rotation that brings the own seat's yard to the bottom
// left, the match data built from the entry data, the four seats by desk (1 bottom left, 2 top
// left, 3 top right, 4 bottom right) and the goal display layout.
//
//   screen->initPath();                                     // after the board image is sized
//   glm::vec2 p = screen->getConvertGridVec2(12, screen->mNodLayPlayer);
//
// Seat index ("idx" 1 to 4 of a player entry) fixes a seat's place on the board; desk index
// the panel on the screen. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasTextInput.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/TipPop.h"

namespace Tessaro::TrevikGame {

class LudoAudioPlayer;

class LudoAudioGameUI : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  // Scene references.
  NodeRef mNodLayGame, mNodLayPlayer, mNodGameBG;
  NodeRef mNodChessBack, mNodChessBg, mNodChessBackTopBg;
  std::vector<NodeRef> mNodPlayers;  // seat panels, desk order 1 to 4
  NodeRef mNodYao;
  NodeRef nodTrophyBg;
  engine::Ref<engine::CanvasText> mLab_trophy;
  NodeRef mLudoItem;
  std::vector<NodeRef> img_doorArrows, img_doorStops, img_destChess, img_cornerChess;
  NodeRef nodRoomId;
  NodeRef mNodAniItem, mNodAniDice, mNodAniBadge;
  NodeRef node_reroll, pro_reroll, lab_reroll, nodRerollTip;
  NodeRef nod_face;

  // Run-time state.
  std::int32_t angle = 0;
  std::array<std::string, 1> messageType{"audiopk."};
  bool m_isGame = false, m_isVipRoom = false, m_isFriendRoom = false, m_isTowerRoom = false, m_isAudioPKRoom = false;
  std::string m_MsgType = "audiopk.";
  bool m_isWatcher = false, m_isAnchor = false;
  std::vector<engine::Ref<LudoAudioPlayer>> m_players;  // by desk index; slot 0 stays empty
  bool m_hasPlayers = false;
  std::int32_t m_state = 0;
  std::vector<glm::vec2> m_allGridPosAry;
  float m_GridWidth = 0;
  glm::vec2 m_initBoardSize{0}, m_boardOffset{0}, m_initPubSize{0};
  float m_newGridWidth = 0;
  std::int32_t m_curChessBoardId = 30001;
  std::int32_t m_MyPlayerId = 0, m_MyPlayerIdx = 0;
  std::map<std::int32_t, std::int32_t> m_PlayerIDXS;
  JsonValue m_userInfo, m_data;
  std::string LastUI = "MainUI";
  bool m_backOk = false, m_syncinfoOk = false, m_isBackGame = false, m_isInitGame = false;
  bool m_isRound = false;
  std::int32_t m_eventcount = 0;
  bool m_isMatchOver = false;
  bool m_changeuiOk = false, m_playAgain = false;
  std::int32_t m_updateTime = 0, m_timeLeft = 0;
  NodeRef node_setting, node_result, nodLayLevelUp;
  std::map<std::int32_t, std::vector<glm::vec3>> endPos;
  std::vector<NodeRef> m_testNodes;
  // Named animations: node, name and sound by index (the screen registers none itself).
  std::vector<NodeRef> m_aniNodes;
  std::vector<std::string> m_aniNames, m_aniSounds;
  void playAnimation(const std::string& aniname);
  void stopAnimation(const std::string& aniname);
  NodeRef mFabStar, mFabLieKai;  // experience star and goal burst templates
  // A star flies from the cell to the head of the seat whose id is playerinfo's "id"; with
  // isEndType the goal burst shows at the cell.
  void starFlyToPlayer(std::int32_t chessGrid, const JsonValue& playerinfo, std::int32_t isEndType);
  JsonValue m_trelkInfo;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Handler of "notify_update_playerinfo".
  void updatePlayerInfos(const Boxed& args);

  // The scene-script entry: match data, seats and board from the entry data. Never throws.
  void onCreate(JsonValue data);
  // Board and yard images of the board skin.
  void setBoardImg(bool init);
  // Handler of "uinode-resize": (scale, tag) of the adapting node.
  void chessBoardAdapt(const EventArgs& params);
  bool m_subscribed = false;
  NodeRef m_nodLayAudo;
  // Match data and seat table from the entry data.
  void initData(const JsonValue& data);
  void setBase(const JsonValue& states);
  // Match events. onMessage takes every event frame at once (only "signout", "back", "check"
  // and "skipreroll" act there); the board-changing events come one per frame through the
  // match event cache (the pump in Update) to onMessageCache, which drops what the event counter
  // says was applied already. Main thread only.
  void onMessage(std::string event, JsonValue args, std::int32_t eventid);
  bool onMessageCache(const std::string& event, const JsonValue& args, std::int32_t eventid);
  // The requests of a turn (roll, move, the hosted play): sent with the id each was asked
  // under kept, so that an answer asked for in a match the desk has since started again
  // (IsLate) is dropped.
  void SendTurn(const std::string& event, JsonValue payload);
  bool IsLate(const std::string& event, std::int32_t eventid) const;
  AskedRequests m_asked;
  // An error frame for a request of the match: true when the screen handled it.
  bool onError(std::int32_t code, std::string event, std::string message);
  // After the socket signed in again: leaves the match unless event is "audiopk.syncinfo".
  void ReloadConnect(Boxed event);
  void Update() override;
  // A seat walks a token or rolls a die.
  bool isAniPlaying();
  bool printAniIsPlaying = false;
  JsonValue m_marryData;
  void cache_start(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_rollstart(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_roll(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_ready(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_action(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_move(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_quit(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_offline(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_online(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_pushprop(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_face(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_dismiss(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_destroydesk(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_apply(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_chat(const std::string& event, const JsonValue& args, std::int32_t eventid, std::int32_t type);
  void cache_auto(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_watchjoin(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_watchquit(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_syncinfo(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_back(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_check(const std::string& event, const JsonValue& args, std::int32_t eventid);
  void cache_skipreroll(const std::string& event, const JsonValue& args, std::int32_t eventid);
  // Full states: "state" 1 running, 2 not started, 3 over, 4 the room is gone.
  void Syncinfo(const JsonValue& args);
  void gamePlay(const JsonValue& args);
  void reloadgame(const JsonValue& desk, const JsonValue& result);
  void setMarryData(const JsonValue& args);
  void setState(std::int32_t state);
  // Gives the turn to the seat of args' "playerid" after waitTime × 6 seconds.
  engine::Routine SetPlayerTurnDelay(std::int32_t waitTime, JsonValue args);
  // Asks the server for the whole state; until it arrives the match ignores events.
  void cmd_send_syncinfo(const JsonValue& pos);
  // With a resync flagged by the shell (a backlog dropped), asks for it with the reason when
  // connected; true when one was flagged.
  bool ResyncIfPending(const JsonValue& reason);

  // Match end, re-match and quit. The screen reports room states to the host in host mode:
  // 3 running, 4 result shown, 5 dismissed.
  void cache_result(std::string event, JsonValue args, std::int32_t eventid);
  // A seat asks after a token arrived: enough seats have won by the match's "gametype".
  bool checkGameOver();
  void gameAgain(JsonValue args);
  void gameUnStart(JsonValue args);
  void gameOver(JsonValue args);
  // Leaves for the lobby; again: the user chose to play again in the result window.
  void quitGame(bool again);
  void preChangeUI(bool backerror);
  void showQuit();
  // Dialog answers; 0 is the confirming button.
  void cmd_send_quit(std::int32_t result);
  void cmd_send_dismiss(std::int32_t result);
  void cmd_send_apply(std::int32_t result);
  void quitRoom(std::int32_t idx);
  // Hides the window of winid (3 to 9) and tells "notify_window_close" {"winid", "data"}.
  void closeUIWindow(std::int32_t winid, JsonValue uidata);
  // Handler of "notify_window_close": the result window closed with "back" clears the desk.
  void windowProcess(const Boxed& windata);
  void clearDesk();
  void clearPlayer(bool del);
  // The screen's once-a-second countdown (whole seconds in m_timeLeft).
  void initTimer();
  void TimerLogic(float dt);
  void releaseTimer();
  std::int64_t m_Timer = 0;
  JsonValue m_platformReward, resultBadge;

  // Buttons: each reads the name of the control just pressed (the input's selected object).
  void MainBtnClicked();
  void PlayBtnClicked(Boxed evt);
  void ChatBtnClicked();
  // A seat's head or prop button: "lb", "lt", "rt" or "rb".
  void onHeadClick(std::string pos);
  void onHeadItemClick(std::string pos);
  // Shows the window's panel and tells it uidata (ids 3, 4, 6 to 9).
  void showUIWindow(std::int32_t winid, Boxed uidata);
  void changeGameMic(std::string openid, std::int32_t status);
  void reportOpenProfile(const JsonValue& infos);
  void cancelAuto();
  void showAutoTip(bool autoPlay);
  // Host answers.
  void reportGameStart(JsonValue infos);
  void reportGameExit(const JsonValue& infos);
  void configResult(const JsonValue& infos);
  void reportGameMic(const JsonValue& infos);
  void reportGameChat(const JsonValue& infos);
  // Host notices (their JSON text).
  void balanceChange(const Boxed& text);
  void gameInvite(const Boxed& text);
  void showMessage(const Boxed& text);
  void unReadBadge(const Boxed& text);
  void webviewClose(const Boxed& text);
  void gameChatResult(const Boxed& text);
  void gameMicResult(const Boxed& text);
  // The app came back to the foreground (or left it).
  void showNotify();
  void hideNotify();
  // Subscribes (or drops) the host notices; enabling and disabling do it.
  void HostNotices(bool on);
  std::string ShareInfo() const { return {}; }
  void setRate(float) {}
  NodeRef node_sound, nodLayProp, nodLayFace;
  engine::Ref<engine::CanvasTextInput> mEditYao;
  std::shared_ptr<TipPop> mDlgExit;

  // Seats and rotation.
  void resetPlayerIdx();
  void setOnePlayerIdx(const JsonValue& player);
  void changeChessBoardDir();
  // Seats again after the players changed: offline and ready are not applied; seated players
  // build their paths unless a resumed match is being restored.
  void initPlayer();
  LudoAudioPlayer* getPlayer(std::int32_t pid) const;
  std::int32_t getDeskByPID(std::int32_t pid) const;
  std::int32_t getDeskPlayerNum() const;
  // The desk of a player id (0 when the table lacks it).
  std::int32_t DeskOf(std::int32_t pid) const;
  // Initialises desks 1 to 4 from the player entries; empty desks get {"idx": k}.
  void InitDesks(bool applyFlags, bool buildPaths);

  // Board.
  void initPath();
  glm::vec2 getGridVec2(std::int32_t id) const;
  glm::vec2 getConvertGridVec2(std::int32_t id, const NodeRef& target) const;
  float getGridWidth() const { return m_GridWidth; }
  engine::GameObject* getChessBoard() const { return mNodChessBg.get(); }

  // Token layout: the tokens of one cell (gridId 1 or more) or of every cell (below 1) shrink
  // and spread when they share it, a lone one stands 25 above its cell (or yard anchor); then
  // tokens and goal displays are re-ordered front to back.
  void refreshChesses(std::int32_t gridId);
  void PlayerChessHierarchy();

  // Grid-id markers (a test aid): made once from the marker template, one per board point.
  void showGridId(bool visible);
  bool m_showGridId = false;
  NodeRef mTestNode;
  // Door arrow and stop of one seat (of every seat with none), by its door state.
  void updateDoors(LudoAudioPlayer* player);
  // Shows show_num arrived tokens of seat index idx (token skin chessid) in the goal display of
  // deskId, placed by the layout for 1 to 4 tokens, each playing its "win_static" loop.
  void showDestChess(std::int32_t idx, std::int32_t chessid, std::int32_t show_num, std::int32_t deskId);
  // Hides the goal display tokens of a seat index.
  void hideDestChess(std::int32_t deskidx);

  // The props on the board, each a copy of the prop template on the player layer.
  void initProps(const JsonValue& data);
  void setPropData(const JsonValue& data);
  void changePropData(const JsonValue& data);
  engine::GameObject* getPropByIdPos(std::int32_t id, std::int32_t pos) const;
  void removeProp(const NodeRef& node);
  std::vector<NodeRef> m_ludoItems;
  // A copy of the prop at data's "oldpos" flies in 1 s into the golden-die holder of the seat
  // of "playerid" (LudoAudioGameUIProps.cpp).
  void propFlyToPlayer(JsonValue data);
  // Restarts the skeleton (state re-initialised) with the animation on track 0.
  void ActionBasis(engine::SkeletonView* skeleton, const std::string& action, bool loop);

  // Accessors.
  const std::string& getMsgType() const { return m_MsgType; }
  std::string getGameIdx() const { return "audiopk"; }
  bool isGame() const { return m_isGame; }
  bool isVipRoom() const { return m_isVipRoom; }
  bool isFriendRoom() const { return m_isFriendRoom; }
  bool isTowerRoom() const { return m_isTowerRoom; }
  bool isWatcher() const { return m_isWatcher; }
  bool isAudioPKRoom() const { return m_isAudioPKRoom; }
  engine::GameObject* getRootNode() const { return gameObject(); }
  engine::GameObject* getGameNode() const { return mNodLayGame.get(); }
  engine::GameObject* getPlayerNode() const { return mNodLayPlayer.get(); }
  engine::GameObject* getWatchNode() const { return nullptr; }
  engine::GameObject* getChatFab() const { return nullptr; }
  engine::GameObject* getItemAniNode() const { return mNodAniItem.get(); }
  engine::GameObject* getBadgeAniNode() const { return mNodAniBadge.get(); }
  engine::GameObject* getDiceAniNode() const { return mNodAniDice.get(); }
  engine::GameObject* getLudoItemNode() const { return mLudoItem.get(); }
  engine::GameObject* getRerollNode() const { return node_reroll.get(); }
  engine::GameObject* getRerollProNode() const { return pro_reroll.get(); }
  engine::GameObject* getRerollPriceLab() const { return lab_reroll.get(); }
  engine::GameObject* getRerollTipNode() const { return nodRerollTip.get(); }
  JsonValue getGameStates() const { return m_data ? m_data.get("states") : JsonValue(); }
  std::int32_t getPlayerId() const { return m_MyPlayerId; }
  std::int32_t getState() const { return m_state; }
  std::int32_t getEventCount() const { return m_eventcount; }

  // Badges: the start and destination animation, the banner plane and the result banners.
  NodeRef NodeAudiofeiji, feijiHenfu;
  glm::vec2 planeOriPos{0}, planeEndPos{0};
  void badge_StartDestAndOut(JsonValue args);
  engine::Routine AniOpen(engine::Ref<LudoAudioPlayer> player, NodeRef orichess, NodeRef endchess, bool type_2,
                          bool type_3, NodeRef orichess2);
  // The banner of one badge type: content (and the affected player's nick when given) fill
  // the type's text; the plane flies 0.1 s later.
  void BadgeEffect(std::int32_t type, std::string content, Boxed player);
  void feijiMoveDelay();
  void feijiReset(bool cleanall);
  // One banner per stored result badge, 6 s apart; then the stored badges are dropped.
  engine::Routine BadgeResult();

 private:
  JsonValue Players() const;
  void OnCreate(const JsonValue& data);
  void ReportRoomState();
  LudoAudioPlayer* BoardSeat() const;
  void AdaptDone();
  // Calls an operation by name (a later part of the match registers it), logging "call <name>".
  void Later(engine::Component* target, const char* name, std::vector<Boxed> args = {}) const;
  // Leaves the match: for the lobby, or with the back-error flag after a failed resume.
  void Leave(bool backError);
  // The seat of the payload's "playerid" (none when missing, of the wrong type or not seated).
  LudoAudioPlayer* SeatOf(const JsonValue& args, const char* key = "playerid") const;
  bool CheckBadge(const JsonValue& args, LudoAudioPlayer* seat, bool withScreen);
  void ReportHost(std::int32_t state, std::int32_t mine);
  void ReportEndThenLeave(const char* tag);
  bool OwnMoveMismatch(LudoAudioPlayer* seat, const JsonValue& args);
  engine::Connection m_thunder;
  std::string SelectedName() const;
  LudoAudioPlayer* OwnSeat() const;
};

}  // namespace Tessaro::TrevikGame
