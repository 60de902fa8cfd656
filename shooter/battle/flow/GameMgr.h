#pragma once
// The battle session: one per battle, on its own object "GameMgr" kept across the scene loads
// of a chapter, from StartNewGame until FinishCurrentGame. It holds the game mode, the wave
// counter, the battle team's level and experience and the battle's identifier; it declares the
// session's events (created once per process); and it answers the queries several battle
// parts share: is any enemy left, chick offers, levels per chapter.
//
//   GameMgr::StartNewGame(false, GameType::Default);
//   if (GameMgr::Ins()->LevelUp()) ...;
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/core/GameObject.h"
#include "shooter/battle/flow/BattleDropMgr.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

enum class GameType : std::int32_t { Default = 1, TiaoZhan_JiSha = 2, TiaoZhan_ShiJian = 3, XianShi_JiSha = 4 };

class Enemy;

class GameMgr : public GameBehaviour {
 public:
  enum class EGameOverState : std::int32_t { Win = 0, Lose = 1 };

  // The session's events.
  static inline engine::Event<const std::vector<std::int32_t>&> OnLevelUp;
  static inline engine::Event<> OnLevelUpOk;
  static inline engine::Event<const std::vector<std::int32_t>&> OnChooseXiaoJi;
  static inline engine::Event<std::int32_t, std::int32_t> OnChooseXiaoJiOk;
  static inline engine::Event<> XiaoJiOkEvent;
  static inline engine::Event<EGameOverState> OnGameOver;
  static inline engine::Event<> OnAllEnemiesDie;
  static inline engine::Event<> OnFirstAddRole;
  static inline engine::Event<> OnSpecialDraw;
  static inline engine::Event<> OnSpecialDrawOk;
  static inline engine::Event<float> OnTimeChange;
  static inline engine::Event<> OnPickupLevelGold;
  static inline engine::Event<> OnWaveChange;
  static inline engine::Event<> OnTeamExpChange;

  // The session of the running battle; null outside one.
  static GameMgr* Ins() { return ins; }

  // Replaces any session by a new one of `type`: a continued battle restores the squad, the
  // team level and experience, the identifier and the stopwatch drops; a new one gets a fresh
  // identifier and resets the per-battle marks. InBattle is then true.
  static void StartNewGame(bool isContinue, GameType type);
  static void FinishCurrentGame();
  // Stores what a continued battle restores: the chapter and level, the squad, the scene
  // groups, and the session's team level and experience. Runs when the app is paused during
  // a battle (and, once the level portal exists, after each stage clear).
  static void CacheData();
  // The chapter and level where a chick was taken (from a cage, or shown in a movie) and the
  // squad list; CacheRoles stores only the squad list.
  static void CachePickRole();
  static void CacheMovieRole();
  static void CacheRoles();

  // The battle's identifier; setting it writes "game_id".
  static const std::string& GameId() { return gameId; }
  static void GameId(std::string id);
  // The identifier of a new battle: a random RFC 4122 version 4 UUID in its 36-character
  // lower-case text form.
  static std::string NewGameId();

  GameType gameType = GameType::Default;
  std::int32_t MaxWave = 0;
  // Mode 3: seconds to the next wave; mode 4: seconds left (-1 without random waves).
  float NextWaveTime = 0.0f;
  // Modes 2 and 3: one group object per wave, in wave order.
  std::vector<engine::Ref<engine::GameObject>> listWaveMonsters;
  // A wave routine is running; no other wave may start.
  bool waiting4next = false;
  // Where the last enemy died or the last caged chick left.
  glm::vec3 _Position{0.0f};
  // The lasting rewards of this battle; none when no chapter is set.
  std::unique_ptr<BattleDropMgr> DropMgr;
  // Seconds before the merchant's lottery (`lua` `DelayChouJiang`, milliseconds).
  float DelayChouJiang = 1.0f;
  // The wave set-up is complete: from then on each wave change is announced ("p7").
  bool isInitTiaoZhanMonsters = false;

  std::int32_t TimerDropCount() const { return timerDropCount; }
  void TimerDropCount(std::int32_t value);
  std::int32_t TeamLevel() const { return teamLevel; }
  void TeamLevel(std::int32_t value) { teamLevel = value; }
  std::int32_t TeamExp() const { return teamExp; }
  void TeamExp(std::int32_t value);
  std::int32_t CurrentWave() const { return currentWave; }
  bool IsTiaoZhan() const { return gameType != GameType::Default; }
  bool IsFinalWave() const { return currentWave >= MaxWave; }
  // The group of the current wave, or the first group when there is none at that index; null
  // without groups.
  engine::GameObject* CurrentWaveGroup() const;
  // A new value raises OnWaveChange, moves the streamer's frame wave along and, once the wave
  // set-up is complete, queues "p7".
  void CurrentWave(std::int32_t value);

  // The team level cap of the chapter (`MeiZhangZuiDaDengji` of `lua` row 1 at the chapter;
  // no cap past its end).
  std::int32_t MaxTeamLv();
  // One cleared stage's team experience and at most one level; true when the level rose.
  bool LevelUp();

  // The scene controller lists an enemy or counts one still dying.
  static bool HasAnyEnemy();
  // The scene controller lists a caged chick.
  static bool HasAnyPropRole();
  // False only for a stage whose `scenes` row has a non-zero `tianshiguan`.
  static bool IsCurrentSceneBattle();
  // Levels per chapter, from the `scenes` ids (built once per process).
  static const std::map<std::int32_t, std::int32_t>& DictChapterLv();
  static std::int32_t GetChapterLvCount(std::int32_t chapter);

  // `draw` chick ids from the owned chicks not excluded (with repetition when fewer remain);
  // without an exclusion list a newly unlocked chick may be boosted to the front. None when no
  // candidate remains.
  static std::optional<std::vector<std::int32_t>> RandomChick(std::int32_t draw,
                                                              const std::vector<std::int32_t>* exclusion);

  // One random owned chick (1 when none is owned); one random owned chick of the squad list
  // (1 when there is none).
  static std::int32_t RandomChick1();
  static std::int32_t RandomChick2();
  // The `random_monsters` rows by `scene_id`, each group in table order (built once).
  static const std::map<std::string, std::vector<std::int32_t>>& DictRM();

  // The special event's marker "问号" at the captain, who is invincible while it shows.
  static void PlayAllEnemyDieFx();
  static void HideAllEnemyDieFx();
  // Test operations: the captain at 1 HP; the heal buffs 1003 and 1004.
  static void Set1HP();
  static void AddHPBuff();
  static void AddHPPlusBuff();
  // A won battle makes the captain invincible.
  void OnGameOverEvent(EGameOverState state);
  // The result flow's difficulty hook; no rule reads it.
  void SaveDynamicDifficalData(std::int32_t /*result*/) {}
  // Logs "current = {0}, next = {1}" with the two scenes' names.
  void OnActiveSceneChanged(const engine::Scene& current, const engine::Scene& next);
  // The scene controller's start of each battle scene; nothing to do.
  void OnEnterNewScene() {}

  // Buff offers: the level-up offer (3 of every `buffs` row the buff manager may add), the
  // same without the excluded ids and with `draw` draws, and a buff with its `quality`
  // partner. Empty (one warning for the pair) when nothing qualifies.
  static std::vector<std::int32_t> GetLevelUpBuffs();
  static std::vector<std::int32_t> GetRandomBuffs(std::int32_t draw, const std::vector<std::int32_t>* exclusion);
  static std::optional<std::vector<std::int32_t>> Get2Buffs();

  // The mode set-up of a battle scene (the scene controller's start): the wave groups of
  // modes 2 and 3, the random waves of mode 4.
  void Init();
  void InitTiaoZhanMonsters();
  void InitXianShiGame();
  // Bring a wave in: after the first, a pause and warning circles at the spawn spots.
  engine::Routine ActiveWaveMonsters(std::int32_t wave);
  engine::Routine ActiveRandomMonsters(std::int32_t wave);
  // An enemy died: mode 4's stopwatch or gems, the enemy's lasting reward, then the check
  // for the next wave or the all-clear.
  void OnEnemyDie(Enemy* enemy, const glm::vec3& position);
  // Mode 4's stopwatch at a kill, within the chapter's allowance and chance.
  bool TryDropTimer(const glm::vec3& position);
  // True while the stage goes on, or when the all-clear step was taken.
  bool CheckHasAnyEnemy();

  // The stage-clear chain's entry points: merchant lottery, level-up offer, level portal.
  void SpecialDrawOk();
  void OnPropRoleRemoved(const glm::vec3& position);
  void XiaoJiOk();
  void OnDeactivatedTianShi(const glm::vec3& position);
  void OnDeactivedShangRen();
  void LevelUpOk();
  void ShangRenChouJiang();

  void Awake() override;
  // Each frame the HUD's gift-buff timers run first.
  void Update() override;
  // A pause or a quit of the host during a battle caches it for the continue offer.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Forgets the process-wide state (identifier, chapter counts). Tests only.
  static void ResetForTesting();

 private:
  static inline GameMgr* ins = nullptr;
  static inline std::string gameId;
  std::int32_t currentWave = 0;
  std::int32_t timerDropCount = 0;
  std::int32_t teamLevel = 1;
  std::int32_t maxTeamLv = 0;
  std::int32_t teamExp = 0;
  std::vector<engine::Connection> subscriptions;
  // Modes 3 and 4, each frame.
  void RunModeClocks(float dt);
  // The chain's steps from `first` on: 0 merchant, 1 level-up, 2 portal.
  void StageClearFrom(int first, bool portal = true);
  void OpenPortal();
};

}  // namespace XGame
