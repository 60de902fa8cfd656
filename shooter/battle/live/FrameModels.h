#pragma once
// The live room's state-frame models. The streamer's client is the battle's only authority:
// ten times a second its model (XAnchorFrameModel) sends a state frame ("f") with the frame
// commands queued since the last one, and queries ("q") the monsters, props and gifts that
// viewers sent, which it then spawns around the captain. A viewer's model (XPlayerFrameModel)
// keeps the latest relayed frame and replays it: it creates what it lacks, sets hit points,
// lets what the streamer no longer has die, steers the captain and mirrors picks, chicks,
// level changes, gifts and the theme. Both apply the state of the ready answer once when a
// battle is joined or resumed.
//
// The counters the battle reads (wave, countdown, viewer units, picked pickups, the ready
// state) are the frame model's and are kept once for the process: only the model in use on
// this client (XFrameModel::Ins) ever writes them. Without a live room they stay at their
// defaults. Main thread only.
//
//   world.models: XAnchorFrameModel anchor; XPlayerFrameModel viewer; anchor.Init(); viewer.Init();
//   each frame:   anchor.Update(); viewer.Update();

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/records/FrameRecords.h"
#include "shooter/live/records/SocketPayloads.h"

namespace engine {
class NavAgent;
}

namespace XGame {

class Enemy;
class XEnemySync;

// The world's models: created in the world's order, Init once, Update every frame.
class IModel {
 public:
  virtual ~IModel() = default;
  virtual void Init() = 0;
  virtual void Update() = 0;
};

class XFrameModel : public IModel {
 public:
  using FrameState = XServerData::FrameState;
  using EnemyData = FrameState::SceneData::EnemyData;
  using PropData = FrameState::SceneData::PropData;

  ~XFrameModel() override;

  // The streamer's model on the streamer's client, else the viewer's; null before the world
  // created them.
  static XFrameModel* Ins();

  // Ids this client has created from frames (enemies and props), never created twice.
  static inline std::unordered_set<std::int32_t> m_createInfo;
  // The index of the current wave (0 for the first, -1 before it, 10 after the last portal).
  static constexpr std::int32_t kLastWave = 10;
  static inline std::int32_t Wave = -1;
  // The streamer's wave countdown, seconds.
  static inline float NextWaveTime = 0.0f;
  // Viewer-sent monsters and props on the field.
  static inline std::int32_t PMonsterNum = 0;
  static inline std::int32_t PPropNum = 0;
  // Viewer gifts still waiting on the server.
  static inline std::int32_t QueueLength = 0;
  // The ids of the pickups picked so far on this level, in pick order.
  static inline std::vector<std::int32_t> syncPropIds;
  // The state frame of the ready answer, waiting to be applied once; null when none.
  static inline std::shared_ptr<FrameState> ReadyFrameState;
  // The scene theme changed (the new index).
  static inline engine::Event<std::int32_t> OnThemeChanged;

  static std::int32_t Theme() { return theme; }
  // Raises OnThemeChanged when the value changes.
  static void Theme(std::int32_t value);
  // The wave number (the index plus one).
  static std::int32_t CurrentWave() { return Wave + 1; }
  // Waves over the whole run: Wave + ChapterLv * 10 - 10.
  static std::int32_t GetTotalWave();
  // The captain's position in the ready state; the origin without one.
  static glm::vec3 LeaderPos();
  static bool ContainsProp(std::int32_t id);
  // Whether the model in use holds the id among the picked props (the stage leaves those out).
  static bool OpenPropId(std::int32_t id) { return ContainsProp(id); }
  // Forgets the created ids (a new level's scene).
  static void Clear() { m_createInfo.clear(); }

  void Init() override {}
  // Both clients: the HUD's viewer counts, and the ready state applied once.
  void Update() override;
  // The ready answer: idx 0 means no battle to join (Wave -1, nothing pending).
  virtual void OnResp(const RespGameReady& resp);
  // Applies a state: counters (those it carries; a wave only within -1 to kLastWave),
  // enemies (created once, hit points, placed only with `initState`), enemies the state lacks
  // die, viewer props created once, the captain's HP.
  virtual void SyncState(const FrameState& state, bool initState);
  virtual void AddProp(std::int32_t id) = 0;
  // Empties the picked props and the viewer-unit counts.
  virtual void ClearPropIds();

  // Tests only: every counter back to its default, no model in use.
  static void ResetForTesting();

 protected:
  // Whether a state read from JSON holds the part (one error line when not); a state built
  // in code holds them all.
  static bool HasPart(const FrameState& state, bool present, const char* part);
  // A record's position or scale text, or nothing (with one error line naming the record).
  static std::optional<glm::vec3> ReadPos(const std::string& text, const char* what, std::int32_t id);
  static void ApplyCounters(const FrameState::SceneData& scene);

  static inline std::int32_t theme = 0;
  // The local enemy identities by id, rebuilt for each applied state.
  std::unordered_map<std::int64_t, XEnemySync*> m_localEnemies;
  std::unordered_set<std::int64_t> m_stateEnemies;
};

class XAnchorFrameModel : public XFrameModel {
 public:
  static constexpr double kSyncInterval = 0.1;

  ~XAnchorFrameModel() override;

  // The streamer's model once created; Current only on the streamer's client.
  static XAnchorFrameModel* Ins() { return ins; }
  static XAnchorFrameModel* Current();

  // False once the streamer's captain died: no further state frames go out.
  static inline bool EnableUpdate = true;

  // The fixed-step clock of the last frame and the last query.
  double m_lastSyncTime = 0.0;
  double m_lasyQueryTime = 0.0;
  // Frame commands queued for the next frame, in queueing order.
  std::vector<std::unique_ptr<XServerData::FrameCmd>> m_cmds;
  // The chicks that joined the squad from cages, sent as c.r.
  std::vector<std::int32_t> m_roleIds;
  // Viewer units waiting to be spawned.
  std::vector<QueryItem> m_monsters;
  std::vector<QueryItem> m_props;

  void Init() override;
  void Update() override;
  // One state frame now, with every queued command.
  void Sync();
  // The request of the next frame filled from the battle (Sync sends it); the queued
  // commands stay queued.
  ReqFrameSync& BuildFrame();
  void AddItems(const std::vector<QueryItem>& monsters, const std::vector<QueryItem>& props);
  // The portal to the next level: "lv" with the level, the wave before the first.
  void UpdateChapterLv(std::int32_t lv);
  // The session's wave number changed: the frame's wave index follows (never below -1).
  static void UpdateWave(std::int32_t wave);
  void AddRole(std::int32_t roleId) { m_roleIds.push_back(roleId); }
  // A pickup was picked: listed, and "p2" (Prop, Kill, id).
  void AddProp(std::int32_t id) override;
  void SendCmd(std::unique_ptr<XServerData::FrameCmd> cmd) { m_cmds.push_back(std::move(cmd)); }
  void ClearPropIds() override;
  // A resuming streamer: also its picks and chicks from the state.
  void SyncState(const FrameState& state, bool initState) override;

  // The request of the last frame sent (reused from frame to frame).
  const ReqFrameSync& LastFrame() const { return *m_req; }
  // State frames sent since creation.
  std::int64_t FramesSent() const { return m_framesSent; }

 private:
  void SpawnQueued();
  static inline XAnchorFrameModel* ins = nullptr;
  std::shared_ptr<ReqFrameSync> m_req = std::make_shared<ReqFrameSync>();
  std::int64_t m_framesSent = 0;
};

class XPlayerFrameModel : public XFrameModel {
 public:
  ~XPlayerFrameModel() override;

  static XPlayerFrameModel* Ins() { return ins; }
  // The viewer's model on a viewer's client, else null.
  static XPlayerFrameModel* Current();

  // `idx` of the last applied frame (0 before the first).
  std::int32_t m_lastFrameId = 0;
  // The latest frame received; only the latest is kept.
  std::optional<NotifyFrameSync> m_frame;
  glm::vec3 m_leaderPos{0.0f};
  XFrameCmdTable m_frameCmd;

  // Registers the eight frame commands.
  void Init() override;
  // Keeps the notice as the latest frame (replacing one not yet applied), each of its lists
  // cut to the row limit (engine::RowLimit), as the ready answer's state is.
  void OnResp(const NotifyFrameSync& notice);
  using XFrameModel::OnResp;
  void Update() override;
  // The latest frame's commands, then its state.
  void OnSyncScene();
  void SyncState(const FrameState& state, bool initState) override;
  // Picked locally: listed once.
  void AddProp(std::int32_t id) override;
  // The scene of the current chapter and level, announced to the loading screens.
  void NextScene();
  // The latest frame's record of the enemy with this id; null without one. Monsters and
  // bosses steer and aim with it.
  const EnemyData* GetEnemyData(std::int64_t id) const;
  // The chick id of c.r at the index of the local team's chick count; -1 without one.
  std::int32_t PickRoleId() const;

 private:
  void IndexFrame();
  static inline XPlayerFrameModel* ins = nullptr;
  std::unordered_map<std::int64_t, std::size_t> m_frameEnemies;
};

namespace TrevikExtension {
// Steers an agent to a frame position: the streamer's agents go to `point`, a viewer's to the
// latest frame's position of enemy `id` (nothing without one).
void SetDestination(engine::NavAgent* agent, const glm::vec3& point, std::int64_t id);
}  // namespace TrevikExtension

}  // namespace XGame
