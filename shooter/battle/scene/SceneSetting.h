#pragma once
// The scene-layout document of one battle stage: the engine scene to load and what to place in
// it (the captain's start, obstacles, monsters, mini bosses, bosses, chick cages, pickups,
// traps, NPCs, grass, the waves of a wave mode, and the spawn points and spawnable templates of
// the time-limited kill mode). Documents are JSON objects read by member name with the live
// room's record layer: keys exact and case-sensitive, unknown keys ignored, absent keys keep
// the defaults below, vectors as {"x", "y", "z"}, enumerations as integers.
//
//   auto setting = XGame::SceneSetting::Parse(text);   // none (one error line) when not JSON
//   if (const MonsterInfo* m = setting->GetMonsterInfoByID(7)) ...
//
// Documents are read, never changed, by the battle. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "shooter/live/records/Record.h"

namespace XGame {

struct LeaderInfo {
  glm::vec3 leaderPos{0.0f};
  glm::vec3 moveDir{0.0f};
  float leaderRotationY = 0.0f;
  XGAME_VALUE_RECORD(LeaderInfo, leaderPos, moveDir, leaderRotationY)
};

struct ObtInfo {
  std::string path;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  XGAME_VALUE_RECORD(ObtInfo, path, position, rotation, scale)
};

// A monster or a mini boss.
struct MonsterInfo {
  std::int32_t id = 0;
  std::string name;
  std::string path;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  std::int32_t cfgId = 0;
  float patrolRadios = 0.0f;
  bool trackPlayer = false;
  bool followPlayer = false;
  bool beatBack = false;
  std::int32_t tag = 0;
  XGAME_VALUE_RECORD(MonsterInfo, id, name, path, position, rotation, scale, cfgId, patrolRadios, trackPlayer,
                     followPlayer, beatBack, tag)
};

struct BossInfo {
  std::int32_t id = 0;
  std::string name;
  std::string path;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  std::int32_t cfgId = 0;
  std::int32_t tag = 0;
  XGAME_VALUE_RECORD(BossInfo, id, name, path, position, rotation, scale, cfgId, tag)
};

enum class PropRoleType : std::int32_t { Default = 0, GuangGao = 1, Random = 2, Gold = 3 };

// A chick cage.
struct RoleJInfo {
  std::int32_t id = 0;
  std::string path;
  std::int32_t roleID = 0;
  PropRoleType roleType = PropRoleType::Default;
  bool fixedRoleId = false;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  XGAME_VALUE_RECORD(RoleJInfo, id, path, roleID, roleType, fixedRoleId, position, rotation, scale)
};

struct PropInfo {
  std::int32_t id = 0;
  std::string path;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  XGAME_VALUE_RECORD(PropInfo, id, path, position, rotation, scale)
};

enum class XJType : std::int32_t { JianCi = 0, JuChi = 1, PenHuo = 2 };

// The settings of a spikes trap, a saw and a fire jet, read from a trap's `args`.
struct JianCiArgs {
  std::int32_t StartDelay = 0;
  std::int32_t ActiveDuration = 0;
  std::int32_t DeactiveDuration = 0;
};
struct JuChiArgs {
  float Size = 0.0f;
  float MoveSpeed = 0.0f;
  float RotateSpeed = 0.0f;
  std::int32_t StartDelayTime = 0;
  std::int32_t Interval = 0;
  float LiefengScaleZ = 0.0f;  // local z scale of the saw's child "liefeng"
};
struct PenHuoArgs {
  float TriggerDelay = 0.0f;
  float OffDelay = 0.0f;
};
using TrapArgs = std::variant<JianCiArgs, JuChiArgs, PenHuoArgs>;

// A trap.
struct XJInfo {
  std::string path;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  XJType type = XJType::JianCi;
  std::vector<float> args;
  XGAME_VALUE_RECORD(XJInfo, path, position, rotation, scale, type, args)

  // The values of `args` by position for `type` (spikes 3, saw 6, fire jet 2; whole-number
  // settings rounded up, further values ignored). None, with one error line, when `args` is
  // shorter than the type reads or the type is unknown.
  std::optional<TrapArgs> ReadArgs() const;
};

struct NPCInfo {
  std::string path;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  XGAME_VALUE_RECORD(NPCInfo, path, position, rotation, scale)
};

struct GrassInfo {
  std::string path;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  XGAME_VALUE_RECORD(GrassInfo, path, position, rotation, scale)
};

struct WaveInfo {
  std::string name;
  std::vector<MonsterInfo> Monsters;
  std::vector<MonsterInfo> MiniBosses;
  std::vector<BossInfo> Bosses;
  std::vector<PropInfo> Props;
  std::vector<RoleJInfo> RoleJs;
  XGAME_VALUE_RECORD(WaveInfo, name, Monsters, MiniBosses, Bosses, Props, RoleJs)
};

struct MonsterPointInfo {
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  XGAME_VALUE_RECORD(MonsterPointInfo, position, rotation, scale)
};

enum class MonsterPrefabType : std::int32_t { Monster = 0, MiniBoss = 1, Boss = 2, Prop = 3 };

// A named spawnable template of the time-limited kill mode.
struct MonsterPrefabInfo {
  std::string name;
  std::string path;
  MonsterPrefabType type = MonsterPrefabType::Monster;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{0.0f};
  std::int32_t cfgId = 0;
  float patrolRadios = 0.0f;
  bool trackPlayer = false;
  bool followPlayer = false;
  bool beatBack = false;
  XGAME_VALUE_RECORD(MonsterPrefabInfo, name, path, type, position, rotation, scale, cfgId, patrolRadios,
                     trackPlayer, followPlayer, beatBack)
};

struct SceneSetting {
  std::string FilePath;
  std::string ScenePath;
  LeaderInfo Leader;
  std::vector<ObtInfo> Obts;
  std::vector<MonsterInfo> Monsters;
  std::vector<MonsterInfo> MiniBosses;
  std::vector<BossInfo> Bosses;
  std::vector<RoleJInfo> RoleJs;
  std::vector<PropInfo> Props;
  std::vector<XJInfo> XianJing;
  std::vector<NPCInfo> NPC;
  std::vector<GrassInfo> Grasses;
  std::vector<WaveInfo> Waves;
  std::vector<MonsterPointInfo> MonsterPoints;
  std::vector<MonsterPrefabInfo> MonsterPrefabInfos;
  XGAME_VALUE_RECORD(SceneSetting, FilePath, ScenePath, Leader, Obts, Monsters, MiniBosses, Bosses, RoleJs, Props,
                     XianJing, NPC, Grasses, Waves, MonsterPoints, MonsterPrefabInfos)

  // The document in `text`; none, with one error line naming `source`, when the text is not
  // a JSON object (or not UTF-8).
  static std::unique_ptr<SceneSetting> Parse(std::string_view text, std::string_view source = "scene setting");

  // The first record with the id: the top-level list first, then each wave's in order. None
  // logs the error "GetMonsterById {0} = null" (mini bosses: the warning
  // "GetMiniBossInfoById {0} = null"; bosses: the error "GetBossInfoById {0} = null").
  const MonsterInfo* GetMonsterInfoByID(std::int32_t id) const;
  const MonsterInfo* GetMiniBossInfoById(std::int32_t id) const;
  const BossInfo* GetBossInfoById(std::int32_t id) const;
  // The spawn point at index i; none below 0 or past the end.
  const MonsterPointInfo* GetMonsterPoint(std::int32_t i) const;
  // The first template whose name equals `name` exactly.
  const MonsterPrefabInfo* GetMonsterPrefab(std::string_view name) const;
};

// The stored collection of documents; the battle never reads it.
struct SceneSettings {
  std::vector<SceneSetting> Settings;
  XGAME_VALUE_RECORD(SceneSettings, Settings)
};

}  // namespace XGame
