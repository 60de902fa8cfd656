#pragma once
// One seat of the match screen: its player's record as the server sent it, its four tokens on
// the seat's path of 61 grid ids (0 to 50 the track from the start cell, 51 to 55 the home
// column, 56 to 59 the yard, 60 the goal; -3 the track cell before the start cell), the dice of
// the current turn and the flags the screen, the tokens and the badges read and write.
//
//   seat->setUIScript(1);
//   seat->init(1, entry, screen->angle);
//   seat->setInitChessLay(yard);          // once the board skin's yard layer arrived
//   seat->initPlayerPath(false);          // tokens where the record's "chesses" put them
//
// Scene references may be missing; what would use one is skipped. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "ludo/room/match/ChessSeat.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/cc/Tween.h"

namespace Tessaro::TrevikGame {

class AudioChess;
class LudoAudioGameUI;

class LudoAudioPlayer : public engine::Component, public ChessSeat {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  // Scene references.
  NodeRef mFabChess;  // token template
  NodeRef mLayShaiZi, mNodInitChessBg, mNodLayInitChess, mRoot;
  engine::Ref<LudoAudioGameUI> mGameUI;
  NodeRef node_arrow, node_head;
  NodeRef img_diceBg, img_dice, ani_dice, pro_timer;
  NodeRef img_auto;
  NodeRef img_goldDice, mBtnUseProp, mTipsPorp, mNodPlayerEff;
  NodeRef node_reroll, pro_reroll, lab_reroll, nodRerollTip, node_tipsprop;
  NodeRef node_shuangbei, node_extra;  // double-dice and add-one marks

  // State.
  bool isGameStart = true;
  std::vector<std::int32_t> BadgeTrigger;
  JsonValue m_userInfo;
  std::vector<NodeRef> mNodsChess;
  std::vector<NodeRef> mNodsInitChess;
  cc::TweenPtr m_chessTween;  // the running walk
  std::int32_t m_shaiziNum = 0;
  std::vector<std::int32_t> m_shaiziAry;
  NodeRef m_moveChess;
  std::int32_t m_deskId = 0, m_sexId = 2;
  JsonValue m_gohomeInfo, m_propInfo;
  std::int32_t m_addExpNum = 0;
  bool m_isWin = false, m_isCreator = false, m_isReady = false, m_isReadyReroll = false, m_isOffline = false,
       m_isGVP = false, m_isDoorOpen = false;
  bool m_isTwoRocketFly = false;
  JsonValue m_TwoPropInfo;
  bool m_isSkipReroll = false, m_isMicOpen = false, m_isVolOpen = false, m_isExpAni = false;
  bool m_isRound = false;
  std::int32_t angle = 0;
  static constexpr std::array<const char*, 4> NAMES_TIPSPROP{"", "audio_imgtips_lt", "audio_imgtips_rt",
                                                            "audio_imgtips_rb"};
  bool isReRoll = false;
  std::int32_t mShowNum = 0;
  bool isShuangBei = false, isExtra = false, isResist = false, isTransfer = false;
  engine::Ref<LudoAudioPlayer> MbTargetPlayer;
  JsonValue badgeAffectPlayerInfo;
  bool isPlayDiceAni = false, m_isPrePlayDiceAni = false;
  std::int32_t node_arrowY = 0;
  JsonValue mItemData;
  std::string m_logTag = "LudoAudioPlayer ";
  bool chongrolling = false;
  std::vector<NodeRef> m_item;
  bool isOpenTips = false;
  std::int32_t m_endPlayerNum = 0;
  std::int32_t m_boardId = 0;
  bool isuseBadgeReroll = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Set-up and tear-down.
  void setUIScript(std::int32_t desk);
  void init(std::int32_t deskId, const JsonValue& playerInfo, std::int32_t angle);
  void setInitChessLay(const NodeRef& layer);
  void initPlayerPath(bool init);
  void addGridPath(std::int32_t start, std::int32_t home, std::int32_t yard, std::int32_t goal);
  void initChessPos(bool init);
  void uninit() { clearAll(); }
  void clearAll();
  void ChessHierarchy();

  // Queries.
  std::int32_t getPlayerId() const;
  std::int32_t getPlayerIdx() const;
  bool isMine() const override;
  engine::GameObject* getMoveChess() const;
  AudioChess* getChessScriptById(std::int32_t id) const;
  engine::GameObject* getChessNodeById(std::int32_t id) const;
  bool isChessRun(const NodeRef& chess) const;
  bool isChessAllWin() const;
  bool isChessOneWin() const;
  std::int32_t getPosByGrid(std::int32_t gridId) const;
  std::vector<engine::GameObject*> getCanMoveChess() const;
  std::vector<std::int32_t> getChessByGridId(std::int32_t gridId) const;
  JsonValue getChessesData() const;
  std::int32_t getItemIdByType(std::int32_t type) const;
  std::int32_t getChessId() const override { return getItemIdByType(2); }
  std::int32_t getChessBoardId() const { return getItemIdByType(3); }
  std::int32_t getHeadFrameId() const { return getItemIdByType(4); }
  std::int32_t getDiceId() const override { return getItemIdByType(1); }
  std::int32_t getChatId() const { return getItemIdByType(5); }

  // Plain accessors.
  const JsonValue& getPlayerInfo() const { return m_playerInfo; }
  void setDeskId(std::int32_t desk);
  void setPlayerInfo(const JsonValue& info);
  std::int32_t getSexId() const { return m_sexId; }
  std::int32_t getDeskId() const { return m_deskId; }
  void setGoHomeInfo(const JsonValue& v) { m_gohomeInfo = v; }
  const JsonValue& getGoHomeInfo() const { return m_gohomeInfo; }
  void setPropInfo(const JsonValue& v) { m_propInfo = v; }
  const JsonValue& getPropInfo() const { return m_propInfo; }
  void setAddExp(std::int32_t v) { m_addExpNum = v; }
  std::int32_t getAddExp() const { return m_addExpNum; }
  void setWin(bool v) { m_isWin = v; }
  bool isWin() const { return m_isWin; }
  void setRoomCreator(bool v) { m_isCreator = v; }
  bool isRoomCreator() const { return m_isCreator; }
  void setReady(bool v) { m_isReady = v; }
  bool isReady() const { return m_isReady; }
  void setReadyReroll(bool v) { m_isReadyReroll = v; }
  bool isReadyReroll() const { return m_isReadyReroll; }
  bool isAction() const { return m_isAction; }
  void setOffline(bool v);
  bool isOffline() const { return m_isOffline; }
  void setAuto(bool v);
  bool isAuto() const { return m_isAuto; }
  // The screen shows the seat's door arrow or stop sign again.
  void setDoorOpen(bool v);
  bool isDoorOpen() const { return m_isDoorOpen; }
  bool isGVP() const { return m_isGVP; }
  void setSkipReroll(bool v) { m_isSkipReroll = v; }
  bool isSkipReroll() const { return m_isSkipReroll; }
  bool isRocketFly() const { return m_isRocketFly; }
  bool isMicOpen() const { return m_isMicOpen; }
  bool isVolOpen() const { return m_isVolOpen; }
  bool isExpAni() const { return m_isExpAni; }
  void setRound(bool v) { m_isRound = v; }
  bool getRound() const { return m_isRound; }
  void setHandMoving(bool v) { m_isHandMoving = v; }
  bool isHandMoving() const { return m_isHandMoving; }
  void setSingle(bool v) { mSingle = v; }
  bool getSingle() const { return mSingle; }
  std::int32_t getShaiziNum() const { return m_shaiziNum; }
  const std::vector<std::int32_t>& getShaiziData() const { return m_shaiziAry; }
  const std::vector<std::int32_t>& getGridPathData() const { return *m_runGridPaths; }
  const std::vector<std::int32_t>& Get_m_runGridPaths() const { return *m_runGridPaths; }
  const std::vector<NodeRef>& getChessAry() const { return mNodsChess; }
  const std::vector<NodeRef>& getInitChessAry() const { return mNodsInitChess; }
  engine::GameObject* getInitChessLay() const { return mNodLayInitChess.get(); }
  engine::GameObject* getInitChessBg() const { return mNodInitChessBg.get(); }
  std::int32_t getVictoryPos() const { return m_victoryPos; }
  engine::GameObject* getHeadNode() const { return node_head.get(); }
  engine::GameObject* getBtnUseProp() const { return mBtnUseProp.get(); }
  engine::GameObject* getGoldDiceNode() const { return img_goldDice.get(); }
  bool getShuangbei() const { return isShuangBei; }
  bool getExtra() const { return isExtra; }
  void setCanExpendExtra(bool v) { canExpendExtra = v; }
  bool getCanExpendExtra() const { return canExpendExtra; }
  void setMbPlayer(LudoAudioPlayer* p) { MbTargetPlayer = p; }
  LudoAudioPlayer* getMbPlayer() const { return MbTargetPlayer.get(); }
  void setResist(bool v) { isResist = v; }
  void setTransfer(bool v) { isTransfer = v; }
  bool getDiceAniIsPlaying() const { return isPlayDiceAni; }
  bool IsUseBadgeReroll() const { return isuseBadgeReroll; }
  // The free reroll of a badge: the prices read "0" with it, "2" without.
  void IsUseBadgeReroll(bool v);
  bool getChessIsMoving() const { return m_chessTween != nullptr; }

  // The turn: t starts the countdown (w seconds, 9.5 when 0), bounces the head, plays "turn"
  // and bobs the arrow; without t the dice of the turn are cleared and the countdown stops.
  void setTurn(bool t, float w);
  // May move now: the countdown restarts and the movable tokens are marked.
  void setAction(bool a);
  void showRollTime(bool show, float left);
  void showArrow(bool show);
  void showHeadAction();
  bool canReroll() const;

  // The die. The tap starts the local roll's animation; the server's roll shows its face (an
  // animation first for a reroll, an automatic seat or another player), then records the die
  // and, unless it was a reroll, opens the 2 s reroll offer on the local user's seat.
  void prePlayDiceAni();
  void showRollAction(const JsonValue& roll);
  void showRollNum(std::int32_t face, bool reroll);
  void aniEnd();
  void showReroll(bool show);
  void showRerollUI(bool show);
  void setRerollTipView(bool visible);
  void setDiceImg(std::int32_t face);
  void onDiceClick(std::string text);
  void onRerollClick(std::string text);
  // The experience label, the arrow, any walk and the prop tips stop.
  void stopAnimation();

  // The dice of the turn.
  void setShaiziData(const JsonValue& dice);
  void removeOneShaizi(std::int32_t face);
  void clearShaiziLayer();

  void badge_Shuangbei(bool on);
  void badge_Extra(bool on);

  // Marks the tokens that may move with the dice of the turn and the step values of each (only
  // the local user's tokens become movable); nothing with no dice.
  void findChessForWalk();

  // A token arrived in the goal: hidden, counted and shown in the screen's goal display.
  void refDestChessView(AudioChess& chess);

  // Walking. goRun without data walks the token the local user moved by m_shaiziNum and sends
  // the move; with a move payload it walks the server's path (a move it cannot walk - no path,
  // no such token, a cell off this seat's - walks nothing and asks for the whole state). Each
  // point takes 0.2 s, then runOver ends the walk 0.1 s later.
  void chessBeSelect(std::int32_t chessId) override;
  void clearOtherChessSelectState(std::int32_t chessId) override;
  void clearOtherChessMoveState(std::int32_t chessId) override;
  void setShaiziNum(std::int32_t num) override { m_shaiziNum = num; }
  void goRun(const JsonValue& data) override;
  cc::TweenPtr moveActionWithPoints(const NodeRef& chess, const std::vector<glm::vec2>& points, bool fromYard);
  void runOver();
  void stopMoveAction();
  void resetChessStates();
  // Applies a pending capture: true when there was one.
  bool checkGohomeInfo();
  // Sends a token home: a capture record {playerid, chessid, ...} or a token id.
  void goHome(const JsonValue& target);
  void checkWin();
  void chessFlyToBegin();
  // The refresh polling after a walk: waits out rocket flights, then re-lays the board once.
  void UIScriptreFreshChesses(float elapsed);
  void UIScriptreFreshChessesBase();

  // The player view: nick, head, frames, badge row, marks, microphone, experience and chat.
  NodeRef mLabNick, mLabScore, mNodNickBg, mNodHead, mNodHeadFrame;
  NodeRef img_offline, img_gvp, node_exp, lab_exp;
  NodeRef node_micon, node_micoff, node_volbg, node_yuyin;
  NodeRef node_chat, node_chat_img, lab_chat;
  NodeRef Badge;  // the badge row: "badge_1" to "badge_3"
  glm::vec3 mInitExpPos{0}, m_initItemAniPos{0};
  std::int32_t mIntPosChatDis = 0;
  void resetView();
  void refPlayerInfoView(std::int32_t boardId);
  void setGVP(bool on);
  void checkMineView();
  void setMicOpen(bool open);
  void micClick(std::string sender, std::string state);
  void setVolOpen(bool open);
  void playVolAni(bool play);
  void setExpAni(bool open, std::int32_t amount);
  void playExpAni(bool play);
  void SetInitExpPos();
  void showChat(bool show, std::string text);
  void action_chat(std::int32_t type, JsonValue payload);
  void chatover();
  void setPlayerScore(std::string text);
  void onHeadClick(std::string corner);
  void onHeadItemClick(std::string corner);
  void touchHead();
  void cancelAutoClick(std::string sender, std::string text);

  // Badges: the triggered list, the badge row and the badge sequences of the seat.
  void initTriggerBadges();
  void clearTriggerBadges();
  void freshBadge(const JsonValue& badges);
  void badge_Skip(JsonValue args);
  void badge_Transfer(JsonValue args);
  void TransferToPlayer(JsonValue args);
  void ClearAffectPlayer() { badgeAffectPlayerInfo = JsonValue(); }
  // Shows the banners of BadgeTrigger 6 s apart (started by name: "feijiMove").
  engine::Routine feijiMove();

  // Props the seat's walk landed on, the golden-die holder, thrown items, effects on the
  // tokens and the screen, the prop tips and emoji faces (LudoAudioPlayerProps.cpp).
  NodeRef img_debuff;      // debuff holder: the tortoise icons
  JsonValue curPropInfo;   // the record of the rocket flight running now
  // Applies the first pending prop record (none while a transfer is pending); always false.
  bool checkPropInfo();
  bool RocketFlyHandler(JsonValue record);
  // Records without "propid" are ignored. The bomb plays on chess, else on the walked token.
  void TortoiesHandler(JsonValue record);
  void LuzhangHandler(JsonValue record);
  void BombHandler(JsonValue record, AudioChess* chess);
  void initGoldDice(JsonValue props);
  void addGoldDice(JsonValue record);
  void delGoldDice(bool all);
  // An item thrown from this seat (from a watcher: run on the target) at the target's head.
  void action_item(LudoAudioPlayer* target, std::int32_t itemId, bool watcher);
  // Lands a copy of the item's icon under container (none: the target's prop button holder).
  void itemOnStop(engine::GameObject* item, engine::GameObject* container, float time, float scale);
  void ClearDebuff();
  void openPorpTip();
  void closePorpTip();
  // Effect "node_" + id on a token (under parent, else the token), then onEnd, then the shield.
  void action_badgeChess(AudioChess* chess, std::int32_t id, const std::string& action, engine::GameObject* parent,
                         float timeScale, float offsetY, float scale, std::function<void()> onEnd);
  // Full-screen effect "mask_" + id on the screen's game layer: onEnd, the shield, destroyed.
  void action_badgeScreen(std::int32_t id, const std::string& action, std::function<void()> onEnd);
  // A pending shield plays effect 18 and is spent at its end.
  void badge_Shield();
  void action_face(std::int32_t faceid);

 private:
  LudoAudioGameUI* Screen() const;
  void Debug(const std::string& text) const;
  void HideDice();
  void OwnWalk();
  void ServerWalk(const JsonValue& data);
  // Runs the walk's animation on the token, then runOver.
  void StartWalk(AudioChess& chess, const std::vector<glm::vec2>& points, bool fromYard);
  // A call by name into an operation another part of the seat or screen provides.
  void Later(engine::Component* target, const char* name, std::vector<Boxed> args = {}) const;
  engine::GameObject* RollingDieTemplate() const;
  void PlayRollingDie(bool loop, bool toEnd);
  std::int32_t GameType() const;
};

}  // namespace Tessaro::TrevikGame
