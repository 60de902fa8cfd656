#pragma once
// The state-frame records: one state frame of the streamer's battle (captain, enemies, props,
// gift buffs, counters) and the frame commands that ride with it. The battle's frame models fill
// and read these; they are the one definition of the frame format.

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "shooter/live/XEnv.h"
#include "shooter/live/records/Data.h"
#include "shooter/live/records/IPoolCmd.h"
#include "shooter/live/records/TrevikExtension.h"

namespace XGame::XServerData {

struct FrameCmdParam : Data {
  std::vector<std::string> p1;
  std::vector<std::int64_t> p2;

  std::vector<std::string>& Strings() { return p1; }
  const std::vector<std::string>& Strings() const { return p1; }
  std::vector<std::int64_t>& Longs() { return p2; }
  const std::vector<std::int64_t>& Longs() const { return p2; }
  // Empties both lists.
  void Reset();

  XGAME_RECORD(FrameCmdParam, Data, p1, p2)
};

// One frame command: a name and its parameters.
struct FrameCmd : Data, IPoolCmd<FrameCmd> {
  bool valid = true;  // false once a member of the read text had the wrong type
  std::string c;
  FrameCmdParam p;

  const std::string& Name() const { return c; }
  void SetName(std::string name) { c = std::move(name); }
  std::vector<std::string>& ParamStrings() { return p.p1; }
  std::vector<std::int64_t>& ParamLongs() { return p.p2; }
  const std::vector<std::int64_t>& ParamLongs() const { return p.p2; }
  // The name becomes "" and both parameter lists empty, whatever the command held.
  void Reset();
  // A new empty command (nothing is copied): how the command pool makes instances.
  std::unique_ptr<FrameCmd> Clone() const override;

  XGAME_RECORD(FrameCmd, Data, c, p)
};

struct FrameState : Data {
  // Each part (and each entry) read from JSON is marked: a part's `check` tells that the
  // text held it, an entry's `valid` that all its members were readable. Neither is written.
  struct EnvData {
    std::optional<IsNull> check;
    std::int32_t a = 0;
    std::int32_t& EnemyId() { return a; }
    std::int32_t EnemyId() const { return a; }
    XGAME_VALUE_RECORD(EnvData, a)
  };

  struct SceneData {
    // A gift buff in force: its kind (EBuffType), seconds left and sender.
    struct BuffData {
      std::uint8_t type = 0;
      float time = 0.0f;
      std::int32_t pid = 0;
      XGAME_VALUE_RECORD(BuffData, type, time, pid)
    };
    // A prop on the field: sync id, item id, sender, position text.
    struct PropData {
      bool valid = true;
      std::int32_t id = 0;
      std::int32_t iid = 0;
      std::int32_t pid = 0;
      std::string p;
      glm::vec3 Position() const { return TrevikExtension::ConvertPos(p); }
      void SetPosition(const glm::vec3& v) { TrevikExtension::ToSyncPos(v, p); }
      XGAME_VALUE_RECORD(PropData, id, iid, pid, p)
    };
    // An enemy: sync id, configuration id, sender, origin id, parameter, type, position and
    // scale texts, hit points.
    struct EnemyData {
      bool valid = true;
      std::int32_t id = 0;
      std::int32_t cid = 0;
      std::int32_t pid = 0;
      std::int32_t oid = 0;
      std::int32_t pa = 0;
      std::int32_t t = 0;
      std::string p;
      std::string s;
      std::int64_t hp = 0;
      std::int32_t Type() const { return t; }
      glm::vec3 Position() const { return TrevikExtension::ConvertPos(p); }
      void SetPosition(const glm::vec3& v) { TrevikExtension::ToSyncPos(v, p); }
      glm::vec3 LocalScale() const { return TrevikExtension::ConvertPos(s); }
      void SetLocalScale(const glm::vec3& v) { TrevikExtension::ToSyncPos(v, s); }
      // The enemy it stems from: `oid`, or its own `id` when `oid` is 0.
      std::int32_t OriginId() const { return oid != 0 ? oid : id; }
      XGAME_VALUE_RECORD(EnemyData, id, cid, pid, oid, pa, t, p, s, hp)
    };

    // A counter the text does not give (the wave, the theme, the viewer units, the queue)
    // reads kNotSent, which the frame models leave unapplied: a missing member is not 0.
    static constexpr std::int32_t kNotSent = std::numeric_limits<std::int32_t>::min();

    std::optional<IsNull> check;
    std::int32_t lv = 0;
    std::int32_t w = kNotSent;
    float wt = 0.0f;
    std::vector<BuffData> b;
    std::int32_t t = kNotSent;
    std::int32_t pn = kNotSent;
    std::int32_t ql = kNotSent;
    std::int32_t id = 0;
    std::vector<PropData> p;
    std::vector<EnemyData> i;
    std::vector<std::int32_t> o;

    std::int32_t& ChapterLv() { return lv; }
    std::int32_t& Wave() { return w; }
    float& NextWaveTime() { return wt; }
    std::vector<BuffData>& BuffList() { return b; }
    std::int32_t& theme() { return t; }
    std::int32_t& PMonsterNum() { return pn; }
    std::int32_t& QueueLength() { return ql; }
    const std::vector<PropData>& Props() const { return p; }
    const std::vector<EnemyData>& Enemys() const { return i; }
    std::vector<std::int32_t>& PropIds() { return o; }
    // Whether an enemy of the frame has this sync id.
    bool ContainEnemyId(std::int32_t enemyId) const;

    XGAME_VALUE_RECORD(SceneData, lv, w, wt, b, t, pn, ql, id, p, i, o)
  };

  // The captain: hit points, position text, the chicks that joined the squad.
  struct LeaderData {
    std::optional<IsNull> check;
    std::int64_t hp = 0;
    std::string p;
    std::vector<std::int32_t> r;
    glm::vec3 Position() const { return TrevikExtension::ConvertPos(p); }
    void SetPosition(const glm::vec3& v) { TrevikExtension::ToSyncPos(v, p); }
    std::vector<std::int32_t>& Roles() { return r; }
    XGAME_VALUE_RECORD(LeaderData, hp, p, r)
  };

  // A new frame counts enemies from the world's current dynamic enemy id.
  FrameState() { e.a = XEnv::DynamicEnemyId; }

  EnvData e;
  SceneData s;
  LeaderData c;

  EnvData& Env() { return e; }
  SceneData& Scene() { return s; }
  const SceneData& Scene() const { return s; }
  LeaderData& Leader() { return c; }

  XGAME_RECORD(FrameState, Data, e, s, c)
};

}  // namespace XGame::XServerData
