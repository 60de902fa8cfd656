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
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

enum class GameType : std::int32_t { Default = 1, TiaoZhan_JiSha = 2, TiaoZhan_ShiJian = 3, XianShi_JiSha = 4 };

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
  // The wave set-up is complete: from then on each wave change is announced ("p7").
  bool isInitTiaoZhanMonsters = false;

  std::int32_t TimerDropCount() const { return timerDropCount; }
  void TimerDropCount(std::int32_t value);
  std::int32_t TeamLevel() const { return teamLevel; }
  void TeamLevel(std::int32_t value) { teamLevel = value; }
  std::int32_t TeamExp() const { return teamExp; }
  void TeamExp(std::int32_t value);
  std::int32_t CurrentWave() const { return currentWave; }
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

  // Buff offers: the level-up offer (3 of every `buffs` row the buff manager may add), the
  // same without the excluded ids and with `draw` draws, and a buff with its `quality`
  // partner. Empty (one warning for the pair) when nothing qualifies.
  static std::vector<std::int32_t> GetLevelUpBuffs();
  static std::vector<std::int32_t> GetRandomBuffs(std::int32_t draw, const std::vector<std::int32_t>* exclusion);
  static std::optional<std::vector<std::int32_t>> Get2Buffs();

  void Awake() override;
  // Each frame the HUD's gift-buff timers run first.
  void Update() override;
  void OnApplicationPause(bool paused) override;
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
  engine::Connection gameOver;
};

}  // namespace XGame
