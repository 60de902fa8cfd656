#pragma once
// The store of the scene settings (scene-layout documents) and the loading of battle scenes.
//
// Each scene path of the `scenes` table ("Chapter1/Forest") has a document named after it with
// "." for "/" ("Chapter1.Forest"), kept in two copies: the built-in one in the game content
// (text asset "SceneSettings/" + name) and a downloaded one, file downloadPath() + name +
// ".txt", that the main server sends as a zip archive. Two version lists decide which copy is
// read: the built-in one (the application resource "SceneSettings/version") and the download
// one (downloadPath() + "version.txt", which starts as a copy of the built-in list), both lines
// of "<name>.7z=<version>". The newer download wins when its file exists.
//
//   std::string scene = SceneMgr::PrevLoadBattleScene("Chapter1/Forest");  // BattleSceneSetting set
//   component->StartCoroutine(SceneMgr::AsyncLoadScene("Chapter1/Forest"));  // asks, prepares, loads
//
// It also fixes which scene each level of a run uses and keeps the scene groups that a
// continued battle saves. All state is static; no instance is needed. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/routine/AsyncOperation.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/scene/SceneSetting.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/records/FrameRecords.h"

namespace XGame {

// Versions by key, in the order in which the keys first came.
class SceneVersions {
 public:
  void Set(const std::string& key, std::int64_t version);
  std::int64_t Get(const std::string& key) const;  // 0 when unknown
  const std::vector<std::pair<std::string, std::int64_t>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::int64_t>> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

class SceneMgr : public GameBehaviour {
 public:
  static constexpr const char* kLocalPath = "SceneSettings/";
  static constexpr const char* kVersionFile = "version";
  static constexpr const char* kEmptyScene = "Scenes/FinalScenes/Outside/Empty_Scene";
  static constexpr const char* kBattleSceneFolder = "Scenes/New Scenes/2uv/";

  // The scene chosen by the by-id choice and its environment scene.
  static std::string current;
  static std::string current_env;
  // Per scene group, the ids of the scenes not used yet.
  static std::map<std::int32_t, std::vector<std::string>> _DictGroupScenes;
  // The document of the battle being loaded or played; none without one.
  static std::shared_ptr<const SceneSetting> BattleSceneSetting;

  // The persistent data folder followed by "/SceneSettings/".
  static std::string downloadPath();

  // "Chapter1/Forest" -> "Chapter1.Forest", and its version key "Chapter1.Forest.7z".
  static std::string DocumentName(std::string_view scenePath);
  static std::string VersionKey(std::string_view scenePath);

  // The version lists, read at first use.
  static const SceneVersions& DictVersions();
  static const SceneVersions& LocalVersions();
  static std::int64_t GetSceneSettingVersion(std::string_view scenePath);
  static std::int64_t GetSceneSettingLocalVersion(std::string_view scenePath);

  // The winning copy of the path's document; none when there is none (or it is not a JSON
  // object: a broken download falls back to the built-in copy).
  static std::shared_ptr<const SceneSetting> GetSceneSetting(std::string_view scenePath);
  // Reads the document into BattleSceneSetting: the path itself without a document, else its
  // ScenePath.
  static std::string PrevLoadBattleScene(std::string_view tableScenePath);
  // The engine scene of a prepared path: kEmptyScene for the empty text, else the path
  // under kBattleSceneFolder.
  static std::string SceneAddress(std::string_view preparedPath);

  // Prepares the scene and loads it, waiting for the load; the operation that activates the
  // loaded scene (null, logged, when it could not be loaded). Asks the server nothing.
  static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(std::string_view scenePath,
                                                               engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
  // Asks the main server for a newer document, prepares the scene and loads it, resuming
  // once per frame.
  static engine::Routine AsyncLoadScene(std::string scenePath, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
  // Only asks the main server for a newer document (without a main client: nothing).
  static engine::Routine IE_GetSceneSetting(std::string scenePath);

  // Stores a document archive that the main server sent: the name must be a plain version key
  // (no path separator, no "..", no control character). The old file goes, the archive is
  // unpacked into downloadPath() (a refused archive writes nothing and records nothing), the
  // version is recorded and the version file rewritten. False, with an error line, when
  // nothing was stored.
  static bool UpdateSceneSetting(const std::string& name, std::int64_t version, const std::string& datas);
  // Sets the core's hook that hands the answers of ISceneSetting here: an answer whose name is
  // not the key of a request this class is waiting for is ignored with an error line.
  static void InstallHooks();

  // The scene of each level of a run: one `scenes` row drawn per group 1, 2, ... (up to the
  // first group without rows), later rows of the drawn theme left out; "{path};{path_env}".
  // The chapter is not used.
  static std::vector<std::string> GetScenePath(std::int32_t chapter);
  // The scene and environment scene of one level of the run: the live-room game model's
  // entry for `chapterLv` (1 the first; "" with an error line when it has none, or without a
  // model) split at ";". The frame model forgets the objects it created. The continue flag is
  // not used. The core's scene-path hook, so the portal, the frame models and the login
  // scene all take the scene that the room's state carries.
  static void GetScenePath(std::int32_t chapter, std::int32_t chapterLv, std::string& path, std::string& envPath,
                           bool continueBattle);

  // The scene groups: filled from `scenes`, saved to and loaded from the preferences
  // "current_scene", "current_env" and "group_scenes" ("1:a,b;2:c").
  static void Initialize();
  static void Save();
  static void Load(std::string_view id);
  // The by-id choice: with `isContinue` the saved scene; else the row's path, or (when its
  // group has ids left) one of them drawn and taken out. "" (logged) for an unknown id.
  static std::string GetScenePath(std::string_view id, bool isContinue);

  static bool EnableRandom() { return true; }

  // Stage building. Templates come from the battle resources; every object made from a
  // layout record is attached to its container, then given the record's world position,
  // world Euler angles and local scale. Without battle resources nothing is made.
  //
  // Builds the whole stage of `setting` (the error "空的场景配置" without one): containers
  // "Obts", "Monsters", "MiniBosses", "Bosses", "Props", "XJs", "NPC", "Grass" for the lists
  // that hold entries, the waves "1", "2", ... under "Monsters" (only the frame model's
  // current wave active), then "Cages". A record whose template is missing, or a trap whose
  // args are too short, is skipped; the rest is built.
  static void GenerateSceneObjects(const SceneSetting* setting);
  // The variant group of a wave whose highest monster tag is r: a draw from [0, r - 1)
  // (0 when r is 0 or 1).
  static std::int32_t DrawVariantGroup(std::int32_t r);

  static XEnemySync* CreateMonster(const MonsterInfo& info, engine::GameObject* parent);
  static XEnemySync* CreateMiniBoss(const MonsterInfo& info, engine::GameObject* parent);
  static XEnemySync* CreateBoss(const BossInfo& info, engine::GameObject* parent);
  static XPropSync* CreateProp(const PropInfo& info, engine::GameObject* parent);
  // From a state frame's enemy record (named by its origin id in the battle's document).
  static XEnemySync* CreateMonster(const XServerData::FrameState::SceneData::EnemyData& data, engine::GameObject* parent);
  static XEnemySync* CreateMiniBoss(const XServerData::FrameState::SceneData::EnemyData& data, engine::GameObject* parent);
  static XEnemySync* CreateBoss(const XServerData::FrameState::SceneData::EnemyData& data, engine::GameObject* parent);
  // By value, named after the id (a cfgId of 0 makes no monster).
  static XEnemySync* CreateMonster(std::int32_t id, std::int32_t cfgId, std::int32_t pid, float x, float y, float z,
                                   engine::GameObject* parent);
  static XEnemySync* CreateMiniBoss(std::int32_t id, std::int32_t cfgId, std::int32_t pid, const glm::vec3& position,
                                    engine::GameObject* parent);
  static XEnemySync* CreateBoss(std::int32_t id, std::int32_t cfgId, std::int32_t pid, const glm::vec3& position,
                                engine::GameObject* parent);
  static XPropSync* CreateProp(std::int32_t id, std::int32_t itemId, const std::string& path, std::int32_t pid,
                               const glm::vec3& position, engine::GameObject* parent);
  // At a spawn point, without an identity.
  static engine::GameObject* CreateMonster(const MonsterInfo& info, engine::GameObject* parent, const MonsterPointInfo& point);
  static engine::GameObject* CreateMiniBoss(const MonsterInfo& info, engine::GameObject* parent,
                                            const MonsterPointInfo& point);
  static engine::GameObject* CreateBoss(const BossInfo& info, engine::GameObject* parent, const MonsterPointInfo& point);
  static engine::GameObject* CreateProp(const PropInfo& info, engine::GameObject* parent, const MonsterPointInfo& point);
  // Wave i of the setting on demand, every entry made.
  static void CreateWaveMonsters(const SceneSetting* setting, std::int32_t i);
  // The named template m at spawn point p (time-limited kill mode); none when either is missing.
  static engine::GameObject* CreateHuoDongWaveMonsters(const SceneSetting* setting, std::int32_t p, std::string_view m);
  // The template of a spawnable record, placed and set up, without an identity.
  static engine::GameObject* Instantiate(const MonsterPrefabInfo& info);
  // The object of the current wave: the session's current wave group; without one, child
  // Wave of "Monsters" (the frame model's wave), else "Monsters" itself; null without one.
  static engine::GameObject* CurrentWaveObject();

  // Forgets everything (version lists, groups, document, waiting requests). Tests only.
  static void ResetForTesting();
};

}  // namespace XGame
