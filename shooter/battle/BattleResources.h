#pragma once
// The battle's template loader: every captain, chick, enemy, projectile, effect, pickup,
// drop, trap, obstacle, NPC, grass and label of a battle is made through it. Each template
// is loaded once per scene by its content path and kept for the rest of the scene (a failed
// load is kept as none, except for chick projectiles, which are tried again). Projectiles and
// effects are pooled through GameBehaviour with capacity 100; the others are copied.
//
//   auto* shot = XGame::BattleResources::Ins()->BulletInsBoss(12, 2);   // "Bullets/Boss/12_2"
//
// Names that come from tables and layouts are refused, with an error and before any load,
// when they hold a ".." part or an absolute part. One instance per battle scene (Ins); a
// second one logs an error and replaces it. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class BattleResources : public GameBehaviour {
 public:
  static constexpr std::int32_t kPoolCapacity = 100;

  static BattleResources* Ins();

  engine::GameObject* LeaderIns(std::int32_t cfgID);
  engine::GameObject* RoleIns(std::int32_t cfgID);
  engine::GameObject* MonsterIns(std::int32_t cfgID);
  engine::GameObject* MiniBossIns(std::int32_t cfgID);
  engine::GameObject* BossIns(std::int32_t cfgID);
  engine::GameObject* BulletInsRole(std::int32_t id);
  engine::GameObject* BulletInsMonster(std::int32_t id);
  engine::GameObject* BulletInsBoss(std::int32_t id, std::int32_t skill);
  engine::GameObject* BulletInsBuff(std::string_view n);
  engine::GameObject* CircleIns();
  engine::GameObject* LineIns();
  engine::GameObject* UIIns(std::string_view ui);
  engine::GameObject* PropIns(std::string_view prop);
  engine::GameObject* DropIns(std::string_view prop);
  engine::GameObject* EffectIns(std::string_view prop);
  // Loads (and pools, unless the name holds "关斩") the effect without making a copy.
  void LoadEffect(std::string_view prop);
  engine::GameObject* XianJingIns(std::string_view prop);
  engine::GameObject* ObtIns(std::string_view prop);
  engine::GameObject* NPCIns(std::string_view prop);
  engine::GameObject* GrassIns(std::string_view prop);

  // Whether `path` is stored (a failed load is stored as none); how many loads were asked.
  bool IsLoaded(std::string_view path) const { return loadedAssets.contains(std::string(path)); }
  std::size_t LoadCount() const { return loads; }
  // A name is safe as a template path part unless it is empty, absolute ("/" or "\" first, or
  // a drive letter) or has a ".." part.
  static bool IsSafeName(std::string_view name);

  void Awake() override;
  void OnDestroy() override;

 private:
  enum class Copy { Pooled, Plain };
  using TemplateRef = engine::Ref<engine::GameObject>;
  // The stored template of `path`, loaded on first use; registered with a pool of 100 on that
  // first load when `pool` is set and it loaded.
  const TemplateRef& Template(const std::string& path, bool pool);
  engine::GameObject* Load(const std::string& path);
  static engine::GameObject* Make(const TemplateRef& templ, Copy copy);
  // The path of the parts (texts and numbers) joined, in the reused buffer `pathBuffer`: shots
  // build their path without allocating.
  template <class... Parts>
  const std::string& PathOf(const Parts&... parts);
  // prefix + name in `pathBuffer`, or false (logged) when the name is not safe.
  bool Checked(std::string_view prefix, std::string_view name);
  engine::GameObject* Named(std::string_view prefix, std::string_view name, bool pool, Copy copy);
  engine::GameObject* Common(const std::string& path, bool pool, Copy copy);

  std::unordered_map<std::string, engine::Ref<engine::GameObject>> loadedAssets;
  // Loaded templates wait, asleep, under this inactive child of the component's object.
  engine::Ref<engine::GameObject> holder;
  std::size_t loads = 0;
  std::string pathBuffer;
};

}  // namespace XGame
