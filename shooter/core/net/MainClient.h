#pragma once
// The shooter's one client of its main server: a component reached through MainClient::Ins().
//
//   auto* client = XGame::MainClient::Ins();
//   co_await client->IConnect();                         // GameConfig::MainHost:MainPort
//   auto fight = co_await client->IFight(false, 0);      // a request routine (requests/)
//   if (fight.answered) ...
//
// It owns the frame transport (TCPClient), hands each received plaintext to the handler
// registered for its MsgType (MainFuncs), keeps the link alive with a heartbeat (one empty
// Beat per second of real time), closes it after MsgTimeOut seconds without any message
// (the engine's UTC clock), and offers the request wait IDoRequest on which every request
// routine rests. A lost link is handled by the active scene: "main" shows the disconnect
// window, "boot_up" and "login" leave it to the login flow, any other scene (a battle)
// starts the quick reconnect unless a reconnect is counting tries.
//
// One live client: a second one destroys its own object. Main thread only; the transport's
// threads touch only its queues.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/routine/ValueRoutine.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/net/TCPClient.h"
#include "shooter/core/requests/RequestResult.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/messages/msg_type.pb.h"

namespace XGame {

class MainClient : public GameBehaviour {
 public:
  // Scene names the disconnect handling tells apart; every other scene is a battle.
  static constexpr const char* kLobbyScene = "main";
  static constexpr const char* kBootScene = "boot_up";
  static constexpr const char* kLoginScene = "login";
  static constexpr const char* kLoginScenePath = "Scenes/login";

  using Handler = std::function<void(const Bytes& plain)>;

  // The live client, or null.
  static MainClient* Ins();
  ~MainClient() override;

  // Raised once for each handled disconnect, before the scene's reaction.
  engine::Event<> OnDisconnected;
  // Raised when a reconnect has finished successfully.
  engine::Event<> OnReconnected;
  // Requests completed through IDoRequest since the last connection attempt or disconnect.
  std::int32_t RequestCnt = 0;
  // Requests that ended unanswered because the link went while they waited.
  std::int32_t LostRequestCnt = 0;
  // Tries of the running reconnect; 0 when none runs.
  std::int32_t ReconnectedCount = 0;
  // When the last message arrived (also set when an attempt starts, when its result arrives
  // and when the app comes back to the foreground).
  std::chrono::system_clock::time_point lrt{};
  // Seconds without any message after which the link is closed.
  float MsgTimeOut = 10.0f;
  // The disconnect tip sends the player to the login scene instead of the window.
  bool NeedToLogin = false;
  // True while the disconnect window waits for the player.
  bool WaitReconnect = false;
  // The engine's time scale saved by a reconnect that changes it.
  float curTimeScale = 1.0f;
  // The dispatch table: at most one handler per type.
  std::map<Msg::MsgType, Handler> MainFuncs;
  // Starts the quick reconnect of a battle scene anew (stopping a running one); set by the
  // reconnect flow. Without it a battle scene's lost link starts nothing.
  std::function<void()> QuickReconnect;

  bool Connected() const;
  // A connection attempt has started and its result has not arrived.
  bool Connecting() const;
  // The transport's receive progress of the frame coming in, 0 without a transport.
  int Percent() const;

  // One connection attempt to GameConfig::MainHost:MainPort; ends at once when connected.
  // A new attempt ends one still connecting: that one fails and its waiter ends.
  engine::Routine IConnect();
  // Hands `bmsg` to the transport while connected; drops it otherwise.
  void Send(std::span<const std::uint8_t> bmsg);
  // Closes the transport (the disconnect path follows); nothing without one.
  void Disconnect();
  // The end of the shooter's session (the game's release): the reconnects and the re-login
  // stop, the disconnect handlers go and the link closes with no scene reaction; the requests
  // still waiting end unanswered. From then on a lost link or a failed attempt starts nothing,
  // whatever scene is active (another game's is no battle).
  void EndSession();

  // Sends `r` and waits for the answer of `a`'s type, merged into `a`; ends with whether it
  // arrived. With a mock manager holding a canned answer of that type, `a` is filled from
  // it in the same step and nothing is sent. Without an answer `a` is left at its defaults:
  // the link lost (in a battle scene the disconnect tip shows), a body that did not decode,
  // or a later request of the same answer type (this one then ends at its next step, with a
  // warning). `r` and `a` must outlive the routine. No time-out of its own.
  engine::ValueRoutine<bool> IDoRequest(const google::protobuf::Message& r, google::protobuf::Message& a);
  // Gives up the waiting request of the answer type `type` (its routine ends unanswered at its
  // next step). The answers carry no request number, so on a link that stays up the answers
  // of that type still to come there are dropped, and no request of that type is sent on it
  // any more: one that is asked renews the link instead (it is closed, the lost-link path
  // follows and the request ends unanswered). With `renew` the link is renewed at once. A new
  // link, and every answer of the type that was sent for on this one arriving, end the
  // give-up. False when no request of that type waits.
  bool AbandonRequest(Msg::MsgType type, bool renew = false);
  // A request of the answer type was given up on this link and its answer is still to come:
  // asking for the type now renews the link.
  bool Owes(Msg::MsgType type) const;
  // A request of the answer type waits for its answer.
  bool Waiting(Msg::MsgType type) const;

  // --- Reconnect, table sync and sign-in (net/Reconnect.cpp).
  static constexpr const char* kFullReconnect = "IEReConnect";
  static constexpr const char* kQuickReconnect = "IEReConnect2";
  static constexpr const char* kFirstSets = "IFirstSets";
  static constexpr const char* kAutoRelogin = "IAutoRelogin";
  static constexpr std::int32_t kMaxReconnectTries = 9;
  // While set, a full reconnect that gives up shows no disconnect window: its caller (the
  // login scene's first connection) shows its own prompt.
  bool LeaveGiveUpToCaller = false;
  // Seconds of real time the automatic re-login waits after `failures` failed connections in
  // a row: 1, 2, 4, 8, 16, then 30.
  static double AutoReloginWait(std::int32_t failures);

  // Starts the reconnect that fits the active scene (the full one in the boot, login and
  // lobby scenes, the quick one elsewhere), stopping a running one of that name first; with
  // `change` the engine's time scale is saved and set to 1 until a full reconnect succeeds.
  void ReConnect(bool change);
  // The reconnects' gate step: the main server's address (and, when the gate says so, the
  // server's) asked of the gate client; false when there is none or the gate gave no address.
  engine::ValueRoutine<bool> IAskGate();
  // One try of the full reconnect: gate, connection, tables, sign-in, player and lists. Only
  // when every step was answered: the tip "reconnect_success", the UI unlocked, the saved
  // time scale back, OnReconnected, then the first sets (IFirstSets). Otherwise the next try
  // (1 s apart) or, after kMaxReconnectTries, the disconnect tip.
  engine::Routine IEReConnect();
  // The sets the lobby's quest, activity and pass entries show, each request to its end in
  // turn: daily quests, activities, event quests, battle pass, ad promotion. Their results
  // are not examined.
  engine::Routine IFirstSets();
  // The quick reconnect of a battle scene: gate, connection, sign-in and the player record,
  // keeping the squad; OnReconnected once the player record came.
  engine::Routine IEReConnect2();
  // The player record read again in a battle: as IGetPlayerInfo, the squad the battle plays
  // (the user model's chickenIds as they stand when the routine starts) kept.
  RequestRoutine<NoValue> IGetPlayerInfoKeepingSquad();
  // A sign-in's own requests are under way: a reconnect, the first sets after one, or the
  // automatic re-login runs.
  bool SigningIn() const;
  // The active scene is a battle: neither the lobby, the boot nor the login scene, and the
  // session has not ended.
  bool InBattleScene() const;
  // Asks the server for the tables newer than the loaded ones and stores them; MsgTimeOut is
  // 60 while it waits.
  RequestRoutine<NoValue> ITables();
  // Signs in with the last account id (else the device id); the answer's NeedRelogin.
  RequestRoutine<bool> ILogin();
  // Adds one handler to OnDisconnected that starts IAutoRelogin unless another device took
  // the account or one runs already.
  void AutoRelogin();
  // Connects, at once and then after AutoReloginWait of each failure in a row (the lost link
  // had its scene reaction: a failed try has none), and signs in; when the server asks for a
  // new sign-in the disconnect handlers go, the link closes and the login scene loads. Ends
  // without signing in when another device took the account or the link came back otherwise.
  engine::Routine IAutoRelogin();
  // Routines started and stopped by name: at most one of each name runs.
  void StartNamed(const std::string& name, engine::Routine routine);
  void StopNamed(const std::string& name);
  bool IsRunning(const std::string& name) const;

  // The disconnect tip: the login scene when NeedToLogin, else the disconnect window.
  void ShowDisconnectTipWindow();
  void ChangeToLogin();

  // The transport's message callback: one deciphered plaintext to the handler of its type
  // (public so that received frames can be handed in without a socket).
  void OnMsgReceiveDo(const Bytes& plain);

  // --- Request routines (requests/). A factory only stores its arguments: the routine
  // reads the player data when it first runs. Each ends with the answer, one flag, code or
  // number of it, or NoValue, and whether the answer arrived; a store or an amount changes
  // only when it did. Receipts, signatures, order codes and transaction ids go to the server
  // unchanged and are never logged.

  // Account, player and progress.
  // The result is the answer's NeedRelogin.
  RequestRoutine<bool> IBind(std::string id, bool needBind);
  RequestRoutine<bool> IBindFb(std::string id);
  // Replaces the stored profile (GameData::MyInfo, the user model, LastPlayerId) with the
  // answer's player record; an answer without one keeps the stored profile.
  RequestRoutine<NoValue> IGetPlayerInfo();
  RequestRoutine<NoValue> IGetStatisticalInfo();
  // The level-up reported as seen; true when the server accepted it (`ok`).
  RequestRoutine<bool> IPlayLvUpAnim();
  // Before sending: the user model's guideIndex = index.
  RequestRoutine<NoValue> IFininshGuide(std::int32_t index);
  // Before sending: id appended to the user model's hasUnlockSys (also when it is there).
  RequestRoutine<NoValue> IUnlockSys(std::int32_t id);
  // The user model's curLevelIndex.
  RequestRoutine<Msg::ReceiveChapterRewardA::Rlt> IReceiveChapterReward();
  // The scene setting: with NeedUpdate the battle's scene manager gets the answer's name,
  // version and data.
  RequestRoutine<Msg::SceneSettingA> ISceneSetting(std::string name, std::int64_t version);

  // Captains, chicks, talents and skins. The All... routines refill their store of GameData
  // from the answer's list (a later record of one key replaces an earlier one).
  // Logs the number of records, then each record as a warning.
  RequestRoutine<NoValue> IAllLeader();
  RequestRoutine<Msg::UpgradeLeaderA> ICaptainLvUp(std::int32_t id);
  RequestRoutine<Msg::ChangeLeaderA> ICaptainEquip(std::int32_t id);
  // Sent one frame after the first resumption.
  RequestRoutine<Msg::BuyCaptianA> IBuyCaptain(std::int32_t id);
  RequestRoutine<bool> IWatchLeaderAd(std::int32_t id);
  // Also appends each default chick (`morenji` of the settings table's record 1) that the
  // answer lists to the user model's chickenIds, once.
  RequestRoutine<NoValue> IAllMembers();
  RequestRoutine<Msg::UpgradeMemberA> IChickenLvup(std::int32_t id);
  RequestRoutine<NoValue> IAllTalent();
  RequestRoutine<Msg::UpgradeTalentA> IUpgradeTalent();
  RequestRoutine<Msg::TalentLvUpA> ITalentLvUp(bool ad);
  RequestRoutine<NoValue> IAllSkin();
  RequestRoutine<bool> IUseSkin(std::int32_t id, std::int32_t chickId);
  RequestRoutine<bool> IUnlockSkin(std::int32_t id);

  // Battle.
  // The battle start: StartFightR of GameData's chapter and level; registers and fills the
  // battle data model and sets MaxDropCountToday (999 when the answer asks for equipment
  // drops, else 0). Without an answer the battle gets the model's defaults.
  RequestRoutine<Msg::StartFightA> IFight(bool isContinue, std::int32_t activeId);
  // The battle report: the battle data model's gold (0 without a model) when the request is
  // built; the tokens under the keys 1 to 4, others left out.
  RequestRoutine<Msg::FinishFightA> IFinishFight(bool win, std::int32_t chapterIndex, std::int32_t chapterLv,
                                                 std::string chickens, std::int32_t activeId,
                                                 std::vector<Msg::Equipment> equipments,
                                                 std::vector<Msg::MemberSkin> skins,
                                                 std::map<std::int32_t, std::int32_t> equipmentTokens);
  RequestRoutine<Msg::LuckyDrawInBattleA> ILuckyDrawInBattle(std::int32_t type, std::int32_t num, bool ad,
                                                             bool receiveByAd);
  RequestRoutine<Msg::RebornA> IRebirth(std::int32_t type);
  // The battle-over advert: the battle gold, GameData's chapter, level lv, the chicks and the
  // rewards of the battle report's answer fa.
  RequestRoutine<Msg::WatchAdAfterFightA> IWatchBattleOverAd(std::int32_t lv, std::vector<Msg::Member> chickens,
                                                             Msg::FinishFightA fa);
  // Sent one frame after the first resumption.
  RequestRoutine<Msg::SkipAdInBattleA> ISkipAdInBattle(std::int32_t type);

  // Energy, gold, sign-in and level rewards, idle rewards.
  RequestRoutine<Msg::BuyPowerA> IBuyEnergy();
  RequestRoutine<Msg::WatchPowerAdA> IAdEnergy();
  RequestRoutine<Msg::ExchangeGoldA> IExchangeGold(std::int32_t index);
  // The next of the user model's curGiftIndex, newSignIndex, curRewardLvIndex.
  RequestRoutine<Msg::ReceiveHomeGiftA> IReceiveHomeGift();
  RequestRoutine<Msg::ReceiveNewSignRewardA> IReceiveNewSignReward();
  RequestRoutine<Msg::ReceiveAchievementRewardA::Rlt> IReceiveAchievementReward();
  RequestRoutine<Msg::OnHookRewardInfoA> IGetOnHookRewardInfo();
  RequestRoutine<Msg::ReceiveOnHookRewardA> IReceiveOnHookReward(bool watchAd);

  // Boxes; `type` is the payment method.
  RequestRoutine<Msg::OpenChickBoxA> IBuyChickenPack(std::int32_t type);
  RequestRoutine<Msg::OpenSeniorChickBoxA> IBuySupserChickenPack(std::int32_t type);
  RequestRoutine<Msg::OpenEquipmentBoxA> IBuyEquipmentPack(std::int32_t type);
  RequestRoutine<Msg::OpenSeniorEquipmentBoxA> IBuySupserEquipmentPack(std::int32_t type);
  RequestRoutine<Msg::OpenSkinBoxA> IBuySkinPack(std::int32_t type);
  RequestRoutine<Msg::OpenEquipment10A> IOpenEquipment10();

  // Jobs and activities.
  RequestRoutine<NoValue> IAllWorkingInfos();
  RequestRoutine<Msg::StartWorkingA::Rlt> IStartWorking(std::int32_t id);
  RequestRoutine<Msg::GetWorkingRewardA> IGetWorkingReward(std::int32_t id);
  RequestRoutine<Msg::ReceiveWorkingRewardsA> IReceiveWorkingRewards(std::int32_t id, bool watchAd);
  // Before sending: the stored job (activity) marked unlocked; an id not in the store is
  // sent without marking anything (a warning).
  RequestRoutine<NoValue> IUnlockWorking(std::int32_t id);
  // Also raises the usage statistics' StaActiveLv to activity 1's level.
  RequestRoutine<NoValue> IAllActiveInfos();
  RequestRoutine<Msg::BuyActiveTimesA> IBuyAcitveTimes(std::int32_t id);
  RequestRoutine<NoValue> IUnlockActive(std::int32_t id);

  // Daily and activity quests: the answer itself is stored, with its refresh (end) time from
  // now; an activity answer naming no activity changes nothing.
  RequestRoutine<NoValue> IGetQuestInfo();
  RequestRoutine<Msg::ReceiveQuestRewardA> IReceiveQuestReward(std::int32_t id);
  RequestRoutine<Msg::ReceiveFinalQuestRewardA::Rlt> IReceiveFinalQuestReward();
  RequestRoutine<NoValue> IGetActiveQuestInfo();
  RequestRoutine<Msg::ReceiveActiveQuestRewardA> IReceiveActiveQuestReward(std::int32_t id);
  RequestRoutine<Msg::ReceiveActiveFinalQuestRewardA::Rlt> IReceiveActiveFinalQuestReward();

  // Ads, offers, rewards and codes.
  // Stores the advert offer (GameData::AdPromotionInfo).
  RequestRoutine<NoValue> IGetAdPromotion();
  RequestRoutine<std::int32_t> IWatchAdPromotion();
  RequestRoutine<bool> IReceiveAdPromotion(std::int32_t id);
  // The claimed equipment's new id; 0 is a refusal.
  RequestRoutine<std::int64_t> IReceiveEquipmentAdpromotion();
  RequestRoutine<bool> IBlackBoxReward(std::int32_t type, std::int32_t num, bool ad, std::int32_t chickId);
  RequestRoutine<Msg::ReceiveQualityUpRewardA> IReceiveQualityUpReward(std::int32_t id);
  RequestRoutine<bool> IReceiveBindAccountReward();
  RequestRoutine<bool> IExchangeReward(std::string code, std::string rewards);

  // Purchases; the amounts of the purchase statistics follow the answer.
  RequestRoutine<std::int64_t> IPreIap(std::string id);
  RequestRoutine<Msg::BuyGemA> IBuyGem(std::int32_t payChannel, std::string orderCode, std::string sign,
                                       std::int64_t orderId);
  RequestRoutine<Msg::BuyIapPromotionA> IBuyIapPromotion(std::int32_t payChannel, std::string orderCode,
                                                         std::string sign, std::int64_t orderId,
                                                         std::string transactionID, std::int64_t subscript_time);

  // Battle pass: IGetBattlePassInfo stores GameData::BPInfo.
  RequestRoutine<Msg::BattlePassInfoA> IGetBattlePassInfo();
  RequestRoutine<Msg::ReceiveBPRewardA> IReceiveBpReward(std::int32_t index, bool isVip);
  RequestRoutine<Msg::BuyBPScoreA> IBuyBPScore(std::int32_t index);

  // Equipment.
  RequestRoutine<NoValue> IAllEquipment();
  RequestRoutine<Msg::EquipmentLvUpA> IEquipmentLvUp(std::int64_t id);
  RequestRoutine<bool> IEquipmentUse(std::int32_t type, std::int64_t id);
  RequestRoutine<Msg::DecompositionEquipmentA> IDecompositionEquipment(std::vector<std::int64_t> ids);
  // `ids`: decimal ids joined by ",".
  RequestRoutine<Msg::CompositionEquipmentA> ICompositionEquipment(std::string ids);

  // --- One-way notices: sent while connected, dropped silently otherwise.
  void WatchAd();
  void LookNewSeason();
  void ShowAdPromotion(std::int32_t cfgId);
  void ForceEndBattle(std::int32_t index);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  friend struct MainClientProbe;  // benchmarks look at the transport
  struct Waiter;

  // With `retry` (a failed try of the automatic re-login) the scene does not react again.
  void OnDisconnectDo(bool retry = false);
  // What a link owed and what was given up on it end with the link.
  void ForgetLinkAnswers();
  void OnConnectResult(bool connected, const std::shared_ptr<bool>& arrived, bool retry);
  engine::Routine Connect(bool retry);
  void OnMsgOtherLogin(const Bytes& plain);
  void OnMsgMaintainSoon(const Bytes& plain);
  engine::Routine ILoopBeat();
  static std::string ActiveSceneName();

  std::unique_ptr<TCPClient> client_;
  // The arrival flag of the attempt under way, if any.
  std::shared_ptr<bool> pending_;
  // Transports whose disconnect was handled, maybe inside their own callbacks; dropped at
  // the next step.
  std::vector<std::unique_ptr<TCPClient>> retired_;
  // The requests waiting, by answer type.
  std::map<Msg::MsgType, std::shared_ptr<Waiter>> waiting_;
  // Requests sent on this link whose answer has not come, by answer type.
  std::map<Msg::MsgType, int> unanswered_;
  // Answer types given up on this link while answers of them were still to come (AbandonRequest).
  std::set<Msg::MsgType> givenUp_;
  engine::RoutineHandle beat_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::map<std::string, engine::RoutineHandle> named_;
  // curTimeScale holds a time scale that a successful full reconnect puts back.
  bool timeScaleSaved_ = false;
  // A disconnect of our own that no scene reaction follows.
  bool quietDisconnect_ = false;
  // The session ended (EndSession): nothing reacts to the link any more.
  bool ended_ = false;
  // A reconnect routine hands over to the next try: it leaves the names and calls ReConnect.
  void NextTry(const std::string& self);
};

}  // namespace XGame
