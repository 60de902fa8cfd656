/*
 * Carries the battle state from the streamer's client to the viewers and applies it there. The
 * streamer's model gathers enemies, props, counters, buffs and commands into one reused request
 * and sends it when more than kSyncInterval has passed. The viewer's model stores each notice and
 * applies it in its next Update, once per frame index. Both share the base SyncState, which
 * matches local objects to records by id, creates the missing ones and kills what is gone. A ready
 * answer takes the same path: OnResp keeps it in ReadyFrameState and the next base Update applies
 * it with initState set.
 */
#include "shooter/battle/live/FrameModels.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/text/Format.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/live/cmd/XPoolFrameCmd.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

using SceneData = XServerData::FrameState::SceneData;

namespace {

// Puts `entry` at `index` of a list that the streamer's frame reuses: an entry already there is
// assigned over, so its texts keep their room and the steady state allocates nothing.
template <class T>
void PutEntry(std::vector<T>& list, std::size_t index, const T& entry) {
  // The index must not exceed the list's size. Callers count up from 0 and afterwards resize the
  // list to the count, which drops entries left from a longer frame.
  if (index < list.size()) {
    list[index] = entry;
  } else {
    list.push_back(entry);
  }
}

// The lists of a state from outside cut to the row limit (a warning for each list cut): the
// enemies, pickups, picked ids and buffs of the scene and the captain's chicks.
void KeepRows(XServerData::FrameState& state, const char* what) {
  const std::string tag = std::string("<live> ") + what + ": ";
  engine::RowLimit("the enemies").cut(state.s.i, tag);
  engine::RowLimit("the pickups").cut(state.s.p, tag);
  engine::RowLimit("the picked pickups").cut(state.s.o, tag);
  engine::RowLimit("the buffs").cut(state.s.b, tag);
  engine::RowLimit("the chicks").cut(state.c.r, tag);
}

}  // namespace

// --- both clients

XFrameModel::~XFrameModel() = default;

// The role is asked on each call, so callers should not hold the result across a change of role.
XFrameModel* XFrameModel::Ins() {
  if (XUserModel::IsAnchorClient()) return XAnchorFrameModel::Ins();
  return XPlayerFrameModel::Ins();
}

// Frames repeat the theme, so an equal value returns early and listeners hear only real changes.
// The field is set before the event, so a listener that reads it back sees the new value.
void XFrameModel::Theme(std::int32_t value) {
  if (theme == value) return;
  theme = value;
  OnThemeChanged.Raise(value);
}

// Each level counts for ten waves: level 3 with Wave 4 gives 4 + 30 - 10 = 24, and level 1 gives
// Wave itself.
std::int32_t XFrameModel::GetTotalWave() { return Wave + static_cast<std::int32_t>(GameData::ChapterLv()) * 10 - 10; }

// Gives a position only while a ready answer waits to be applied. Once Update has taken that
// state, the result is the origin.
glm::vec3 XFrameModel::LeaderPos() { return ReadyFrameState ? ReadyFrameState->c.Position() : glm::vec3(0.0f); }

bool XFrameModel::ContainsProp(std::int32_t id) {
  return std::find(syncPropIds.begin(), syncPropIds.end(), id) != syncPropIds.end();
}

void XFrameModel::Update() {
  HudHooks::Hud().UpdatePlayerNum();
  if (ReadyFrameState) {
    // Moving the pointer out empties the member before the state is applied, so a ready answer is
    // applied once, even if SyncState throws.
    const auto state = std::move(ReadyFrameState);
    SyncState(*state, true);
  }
}

void XFrameModel::ApplyCounters(const SceneData& scene) {
  // A counter the state does not carry keeps its value; a wave outside its range is refused.
  if (scene.w != SceneData::kNotSent) {
    if (scene.w >= -1 && scene.w <= kLastWave) {
      Wave = scene.w;
    } else {
      engine::Log::Error(engine::text::Format("the state frame's wave {0} is outside -1 to {1}: the wave stays {2}",
                                              scene.w, kLastWave, Wave));
    }
  }
  // The wave time has no "not sent" test, so each scene part applied replaces it.
  NextWaveTime = scene.wt;
  if (auto* buffs = XBuffModel::Ins()) buffs->FrameSync(scene.b);
  if (scene.t != SceneData::kNotSent) Theme(scene.t);
  // A negative count other than the marker is stored as 0.
  if (scene.pn != SceneData::kNotSent) PMonsterNum = std::max(scene.pn, 0);
  if (scene.ql != SceneData::kNotSent) QueueLength = std::max(scene.ql, 0);
}

void XFrameModel::OnResp(const RespGameReady& resp) {
  // An answer with index 0 carries no state to restore: the wave returns to -1, a waiting state is
  // dropped and the rest of the answer is not read.
  if (resp.idx == 0) {
    Wave = -1;
    ReadyFrameState.reset();
    return;
  }
  // The state is copied so that KeepRows can shorten its lists. The counters, picked ids and team
  // are taken over at once, while enemies, props and HP wait for the next Update.
  ReadyFrameState = std::make_shared<FrameState>(resp.s);
  KeepRows(*ReadyFrameState, "the ready answer");
  const auto& s = *ReadyFrameState;
  if (HasPart(s, s.s.check.has_value(), "s")) {
    syncPropIds = s.s.o;
    ApplyCounters(s.s);
  }
  // The id counter only moves forward: with 40 here and 25 in the state it stays 40.
  if (s.IsDefault() || s.e.check) XEnv::DynamicEnemyId = std::max(XEnv::DynamicEnemyId, s.e.a);
  if (HasPart(s, s.c.check.has_value(), "c")) {
    // The team comes from outside: only chicks the roles table knows.
    auto& roles = GameData::Roles();
    // The team is replaced, not merged. The state's order is kept, and an empty list leaves an
    // empty team.
    roles.clear();
    for (const std::int32_t id : s.c.r) {
      if (CfgMgr::GetRecordById(CfgMgr::GetTable<Config::roles>(), id)) {
        roles.push_back(id);
      } else {
        engine::Log::Error(engine::text::Format("the frame's chick {0} has no roles row: left out", id));
      }
    }
  }
}

// A default state passes for any part without a message, so its default values get applied.
// Otherwise a missing part is logged and the caller skips it, keeping the values it has.
bool XFrameModel::HasPart(const FrameState& state, bool present, const char* part) {
  if (present || state.IsDefault()) return true;
  engine::Log::Error(engine::text::Format("the state frame has no part \"{0}\": that part is skipped", part));
  return false;
}

std::optional<glm::vec3> XFrameModel::ReadPos(const std::string& text, const char* what, std::int32_t id) {
  auto point = TrevikExtension::TryConvertPos(text);
  if (!point) {
    engine::Log::Error(engine::text::Format("the frame's {0} {1} has the position text \"{2}\": record skipped", what, id,
                                            text));
  }
  return point;
}

// Brings the local scene in line with a state. Enemies are matched by sync id, then created,
// scaled and given their HP, and those absent from the state die. Props are only created here, and
// the captain gets his HP last. With initState set, enemies are also moved to their recorded
// positions.
void XFrameModel::SyncState(const FrameState& state, bool initState) {
  PVPMgr* pvp = PVPMgr::Ins();
  const bool hasScene = HasPart(state, state.s.check.has_value(), "s");
  if (hasScene) {
    const auto& scene = state.s;
    ApplyCounters(scene);
    // Both lookups are members that serve one call at a time, so entries of the previous state
    // must go first. The map holds raw pointers to live enemies.
    m_localEnemies.clear();
    m_stateEnemies.clear();
    if (pvp) {
      for (const auto& enemy : pvp->Enemys) {
        if (!enemy) continue;
        if (auto* sync = enemy->gameObject()->GetComponentInParent<XEnemySync>()) m_localEnemies.emplace(sync->id, sync);
      }
    }
    bool allRead = true;
    for (const EnemyData& data : scene.i) {
      if (!data.valid) {  // the record layer has named the bad member
        // One unreadable record is enough to cancel the killing pass below, since its enemy cannot
        // be told from one that is gone.
        allRead = false;
        continue;
      }
      // The id is noted before the texts are parsed, so an enemy with a bad position or scale is
      // not updated but still counts as present and stays alive.
      m_stateEnemies.insert(data.id);
      const auto position = ReadPos(data.p, "enemy", data.id);
      const auto scale = position ? ReadPos(data.s, "enemy", data.id) : std::nullopt;
      if (!position || !scale) continue;
      XEnemySync* sync = nullptr;
      if (const auto it = m_localEnemies.find(data.id); it != m_localEnemies.end()) sync = it->second;
      // An id that was created once is not created again, so an enemy that died here does not come
      // back while frames still list it.
      if (!sync && !m_createInfo.contains(data.id)) {
        engine::GameObject* parent = SceneMgr::CurrentWaveObject();
        switch (data.t) {
          case static_cast<std::int32_t>(ESyncType::Boss):
            sync = SceneMgr::CreateBoss(data, parent);
            engine::Log::Warning(engine::text::Format("create Boss {0}", data.id));
            break;
          case static_cast<std::int32_t>(ESyncType::MiniBoss):
            sync = SceneMgr::CreateMiniBoss(data, parent);
            engine::Log::Warning(engine::text::Format("create MiniBoss {0}", data.id));
            break;
          case static_cast<std::int32_t>(ESyncType::Monster):
            sync = SceneMgr::CreateMonster(data, parent);
            engine::Log::Warning(engine::text::Format("create Monster {0}", data.id));
            break;
          default:
            engine::Log::Error(engine::text::Format("the frame's enemy {0} has the unknown kind {1}: not created",
                                                    data.id, data.t));
            break;
        }
        // Noted for an unknown kind too, so its error is logged once per id and not with every
        // frame.
        m_createInfo.insert(data.id);
      }
      if (!sync) continue;
      sync->transform().SetLocalScale(*scale);
      // Later frames leave the position alone; viewers move enemies by the recorded position
      // through TrevikExtension::SetDestination.
      if (initState) sync->transform().SetPosition(*position);
      if (XGame::Enemy* enemy = sync->GetEnemy()) enemy->SyncHP(data.hp);
    }
    // What the streamer no longer has dies, unless an unreadable record may have named it.
    if (pvp && allRead) {
      // Goes from the end because a death may remove entries. With 5 enemies, if the death at
      // index 4 leaves 3, index 3 is skipped by the size test and the walk goes on at 2.
      for (auto i = pvp->Enemys.size(); i-- > 0;) {
        if (i >= pvp->Enemys.size()) continue;  // a death may shorten the list
        XGame::Enemy* enemy = pvp->Enemys[i].get();
        if (!enemy) continue;
        XEnemySync* sync = enemy->gameObject()->GetComponentInParent<XEnemySync>();
        if (sync && !m_stateEnemies.contains(sync->id)) enemy->SyncHP(0);
      }
    }
    for (const PropData& data : scene.p) {
      if (!data.valid) continue;
      // Props share m_createInfo with the enemies, so the ids of both must not overlap. A prop
      // created once, or already in the scene, is not created again.
      if (m_createInfo.contains(data.id) || (pvp && pvp->GetPropSync(data.id))) continue;
      const auto position = ReadPos(data.p, "prop", data.id);
      if (!position) continue;
      SceneMgr::CreateProp(data.id, data.iid, "HP", data.pid, *position, SceneMgr::CurrentWaveObject());
      m_createInfo.insert(data.id);
    }
  }
  if (HasPart(state, state.c.check.has_value(), "c") && pvp && pvp->Leader) pvp->Leader->SyncHP(state.c.hp);
}

void XFrameModel::ClearPropIds() {
  syncPropIds.clear();
  PMonsterNum = 0;
  PPropNum = 0;
}

void XFrameModel::ResetForTesting() {
  m_createInfo.clear();
  Wave = -1;
  NextWaveTime = 0.0f;
  PMonsterNum = 0;
  PPropNum = 0;
  QueueLength = 0;
  syncPropIds.clear();
  ReadyFrameState.reset();
  theme = 0;
  XAnchorFrameModel::EnableUpdate = true;
}

// --- the streamer

XAnchorFrameModel::~XAnchorFrameModel() {
  // A newer model may have registered itself before this one is destroyed, so the pointer is
  // cleared only if it still names this object.
  if (ins == this) ins = nullptr;
  // Commands that were not sent yet go back to the pool.
  for (auto& cmd : m_cmds) XPoolFrameCmd::Ins().Recycle(std::move(cmd));
}

XAnchorFrameModel* XAnchorFrameModel::Current() { return XUserModel::IsAnchorClient() ? ins : nullptr; }

void XAnchorFrameModel::Init() {
  ins = this;
  EnableUpdate = true;
  PMonsterNum = 0;
}

void XAnchorFrameModel::Update() {
  GameMgr* session = GameMgr::Ins();
  // Until the battle is ready and updates are enabled, nothing here runs: a ready state, the
  // timers and the queued items all wait.
  if (!PVPMgr::Ins() || !session || !XUserModel::IsAnchorClient() || !EnableUpdate ||
      !session->isInitTiaoZhanMonsters) {
    return;
  }
  XFrameModel::Update();
  const double now = engine::Time::time();
  if (now - m_lastSyncTime > kSyncInterval) {
    Sync();
    // The timer is set to the current time, not advanced by one interval, so a long pause is
    // followed by one send and not by a burst.
    m_lastSyncTime = now;
  }
  if (now - m_lasyQueryTime > kSyncInterval) {
    XQueryCmd::SendQuery();
    m_lasyQueryTime = now;
  }
  SpawnQueued();
}

// Turns the items queued by AddItems into objects around the captain and announces each with a
// Create command. Each item asks for its own round position; without a captain it appears at the
// origin.
void XAnchorFrameModel::SpawnQueued() {
  PVPMgr* pvp = PVPMgr::Ins();
  XGame::Leader* leader = pvp ? pvp->Leader.get() : nullptr;
  for (const QueryItem& item : m_monsters) {
    // Only items with a non-zero pid count towards PMonsterNum.
    if (item.pid != 0) ++PMonsterNum;
    const auto row = item.Item();
    const std::int32_t cfgId = item.CfgId();
    const glm::vec3 at = leader ? leader->GetRoundPos() : glm::vec3(0.0f);
    if (row) {
      engine::GameObject* parent = SceneMgr::CurrentWaveObject();
      // The config row's table name selects the kind of enemy. A row from another table creates
      // nothing.
      const std::string& table = row->table_name();
      if (table == "monsters") {
        SceneMgr::CreateMonster(item.id, cfgId, item.pid, at.x, at.y, at.z, parent);
      } else if (table == "mini_bosses") {
        SceneMgr::CreateMiniBoss(item.id, cfgId, item.pid, at, parent);
      } else if (table == "bosses") {
        SceneMgr::CreateBoss(item.id, cfgId, item.pid, at, parent);
      }
    }
    XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Enemy, XPlayerFrameCmd::EAction::Create, item.id);
  }
  // Each item is spawned once. AddItems must not be reached from inside the loop, as growing the
  // vector would invalidate the iteration.
  m_monsters.clear();
  for (const QueryItem& item : m_props) {
    if (item.pid != 0) ++PPropNum;
    const glm::vec3 at = leader ? leader->GetRoundPos() : glm::vec3(0.0f);
    SceneMgr::CreateProp(item.id, item.itemid, item.Path(), item.pid, at, SceneMgr::CurrentWaveObject());
    XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Prop, XPlayerFrameCmd::EAction::Create, item.id);
  }
  m_props.clear();
}

// BuildFrame copies the contents of the waiting commands into the request, so after the send the
// command objects can return to the pool. Recycling them earlier would let others reuse them
// before they are copied.
void XAnchorFrameModel::Sync() {
  BuildFrame();
  XFrameSyncCmd::New()->Send(m_req);
  ++m_framesSent;
  for (auto& cmd : m_cmds) XPoolFrameCmd::Ins().Recycle(std::move(cmd));
  m_cmds.clear();
}

ReqFrameSync& XAnchorFrameModel::BuildFrame() {
  // The request is reused: its lists keep their room from frame to frame.
  ReqFrameSync& req = *m_req;
  req.fidx = static_cast<std::int32_t>(engine::Time::frameCount() + ReqFrameSync::FrameIndex);
  auto& state = req.s;
  state.e.a = XEnv::DynamicEnemyId;
  auto& scene = state.s;
  auto& leader = state.c;
  PVPMgr* pvp = PVPMgr::Ins();
  // The request still holds the last frame's values, so HP is zeroed first and stays 0 when there
  // is no captain.
  leader.hp = 0;
  leader.SetPosition(pvp && pvp->Leader ? pvp->Leader->ToSyncPos() : glm::vec3(0.0f));
  if (pvp && pvp->Leader) leader.hp = pvp->Leader->CurHP();
  std::size_t enemies = 0;
  std::size_t props = 0;
  if (pvp) {
    for (const auto& enemy : pvp->Enemys) {
      if (!enemy) continue;
      XEnemySync* sync = enemy->gameObject()->GetComponentInParent<XEnemySync>();
      if (!sync) {
        engine::Log::Error("enemy = null");
        continue;
      }
      // The counter rises only for entries written, so skipped enemies leave no gaps in the list.
      PutEntry(scene.i, enemies++, sync->SyncData());
    }
    for (const auto& prop : pvp->Props) {
      if (!prop) continue;
      XPropSync* sync = prop->Sync();
      // Only props with ids above PlayerGenPropId are sent; the limit itself is not.
      if (sync->id > XEnv::PlayerGenPropId) PutEntry(scene.p, props++, sync->SyncData());
    }
  }
  // Cuts what the previous frame left over: after 8 enemies then and 5 now, the last 3 entries
  // would otherwise be sent again.
  scene.i.resize(enemies);
  scene.p.resize(props);
  scene.o = syncPropIds;
  leader.r = m_roleIds;
  scene.w = Wave;
  scene.lv = static_cast<std::int32_t>(GameData::ChapterLv());
  scene.t = Theme();
  scene.pn = PMonsterNum;
  scene.ql = QueueLength;
  scene.wt = NextWaveTime;
  scene.id = 0;
  scene.b.clear();
  if (auto* buffs = XBuffModel::Ins()) {
    for (const auto& head : buffs->CurBuffData()) {
      // The type is narrowed to one byte, so buff types must stay within 0 to 255.
      scene.b.push_back({static_cast<std::uint8_t>(head->type), head->time, head->pid});
    }
  }
  req.f.resize(m_cmds.size());
  for (std::size_t i = 0; i < m_cmds.size(); ++i) {
    req.f[i].c = m_cmds[i]->c;
    req.f[i].p.p1 = m_cmds[i]->p.p1;
    req.f[i].p.p2 = m_cmds[i]->p.p2;
  }
  return req;
}

// Items are only appended here and appear with the next SpawnQueued, so several answers may pile
// up between two updates.
void XAnchorFrameModel::AddItems(const std::vector<QueryItem>& monsters, const std::vector<QueryItem>& props) {
  m_monsters.insert(m_monsters.end(), monsters.begin(), monsters.end());
  m_props.insert(m_props.end(), props.begin(), props.end());
}

void XAnchorFrameModel::UpdateChapterLv(std::int32_t lv) {
  Wave = -1;
  XChapterLvFrameCmd::Ins().Send(lv);
}

void XAnchorFrameModel::UpdateWave(std::int32_t wave) {
  // The stored wave is one less than the argument and not below -1: 3 becomes 2, 1 becomes 0, and
  // 0 or less becomes -1.
  Wave = std::max(-1, wave - 1);
  engine::Log::Warning("UpdateWave " + std::to_string(Wave));
}

void XAnchorFrameModel::AddProp(std::int32_t id) {
  // The id goes out in the picked list of each frame until the list is cleared or replaced,
  // besides the single Kill command below.
  syncPropIds.push_back(id);
  XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Prop, XPlayerFrameCmd::EAction::Kill, id);
}

void XAnchorFrameModel::ClearPropIds() {
  XFrameModel::ClearPropIds();
  m_roleIds.clear();
}

// After the shared part, the streamer adopts the state's picked ids and chicks, because BuildFrame
// sends both lists whole and would otherwise lose the restored ones.
void XAnchorFrameModel::SyncState(const FrameState& state, bool initState) {
  XFrameModel::SyncState(state, initState);
  if (HasPart(state, state.s.check.has_value(), "s")) syncPropIds = state.s.o;
  if (HasPart(state, state.c.check.has_value(), "c")) m_roleIds = state.c.r;
  // Restarts the send interval from the moment the state was applied.
  m_lastSyncTime = engine::Time::time();
  if (state.s.i.empty()) {
    if (GameMgr* session = GameMgr::Ins()) session->CheckHasAnyEnemy();
  }
}

// --- the viewer

XPlayerFrameModel::~XPlayerFrameModel() {
  if (ins == this) ins = nullptr;
}

XPlayerFrameModel* XPlayerFrameModel::Current() { return XUserModel::IsAnchorClient() ? nullptr : ins; }

void XPlayerFrameModel::Init() {
  ins = this;
  m_frameCmd = XFrameCmdTable::Viewer();
}

// Only stores the notice; Update applies it. A newer notice replaces one that still waits. The
// lists must be cut before IndexFrame, because the index stores positions in them.
void XPlayerFrameModel::OnResp(const NotifyFrameSync& notice) {
  m_frame = notice;
  KeepRows(m_frame->f.s, "the state frame");
  engine::RowLimit("the frame commands").cut(m_frame->f.f, "<live> the state frame: ");
  IndexFrame();
}

void XPlayerFrameModel::IndexFrame() {
  m_frameEnemies.clear();
  if (!m_frame) return;
  const auto& enemies = m_frame->f.s.s.i;
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    // For a repeated id the first record keeps its place, since emplace does not overwrite.
    // Invalid records are left out, so GetEnemyData does not find them.
    if (enemies[i].valid) m_frameEnemies.emplace(enemies[i].id, i);
  }
}

void XPlayerFrameModel::Update() {
  if (!PVPMgr::Ins() || XUserModel::IsAnchorClient()) return;
  try {
    XFrameModel::Update();
    if (m_frame && m_frame->idx != m_lastFrameId) {
      const auto& state = m_frame->f.s;
      if (state.IsDefault() || state.c.check) m_leaderPos = state.c.Position();
      // Marked as handled before it is applied, so a frame that throws is reported once and not
      // tried again on each update.
      m_lastFrameId = m_frame->idx;
      OnSyncScene();
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("the state frame was not applied whole: ") + e.what());
  }
  PVPMgr* pvp = PVPMgr::Ins();
  // Runs on each update, also between frames and after a failed one, so the captain keeps being
  // given the last known position. Nothing is sent to him before a frame with a positive index.
  if (m_lastFrameId > 0 && pvp && pvp->Leader) pvp->Leader->SyncPos(m_leaderPos.x, m_leaderPos.y, m_leaderPos.z);
}

void XPlayerFrameModel::OnSyncScene() {
  if (!m_frame) return;
  // Commands run before the state, and they run even when the state is refused below.
  m_frameCmd.Run(m_frame->f.f);
  // A default state would pass HasPart for each part and its default values would be applied as
  // real ones. It is accepted only when the whole notice is default.
  if (m_frame->f.s.IsDefault() && !m_frame->IsDefault()) {
    engine::Log::Error("the state frame has no part \"s\": no state applied");
    return;
  }
  SyncState(m_frame->f.s, false);
}

void XPlayerFrameModel::SyncState(const FrameState& state, bool initState) {
  XFrameModel::SyncState(state, initState);
  PVPMgr* pvp = PVPMgr::Ins();
  if (HasPart(state, state.s.check.has_value(), "s")) {
    const auto& picked = state.s.o;
    if (pvp) {
      // Walks from the end with a repeated size check, because a pick may shorten the list.
      for (auto i = pvp->Props.size(); i-- > 0;) {
        if (i >= pvp->Props.size()) continue;
        Prop* prop = pvp->Props[i].get();
        if (prop && std::find(picked.begin(), picked.end(), prop->Sync()->id) != picked.end()) prop->SyncPick();
      }
    }
    const std::int32_t lv = state.s.lv;
    const std::int32_t count = GameMgr::GetChapterLvCount(static_cast<std::int32_t>(GameData::Chapter()));
    // The level only goes up. At level 2 of 5, a frame with 3 moves on, 2 or less changes nothing,
    // and 6 is logged and ignored.
    if (lv > static_cast<std::int32_t>(GameData::ChapterLv())) {
      if (lv <= count) {
        GameData::ChapterLv() = lv;
        NextScene();
      } else {
        engine::Log::Error(engine::text::Format("the frame's level {0} is past the chapter's {1} levels: ignored", lv,
                                                count));
      }
    }
  }
  if (HasPart(state, state.c.check.has_value(), "c")) {
    auto& team = GameData::Roles();
    for (const std::int32_t id : state.c.r) {
      // Chicks are only added: those already in the team are passed over, and one missing from the
      // frame stays.
      if (std::find(team.begin(), team.end(), id) != team.end()) continue;
      if (!CfgMgr::GetRecordById(CfgMgr::GetTable<Config::roles>(), id)) {
        engine::Log::Error(engine::text::Format("the frame's chick {0} has no roles row: left out", id));
        continue;
      }
      if (pvp) pvp->PickRole(id, 1);
      GameData::AddRole(id, 1);
      GameMgr::CacheRoles();
    }
  }
}

void XPlayerFrameModel::AddProp(std::int32_t id) {
  if (!ContainsProp(id)) syncPropIds.push_back(id);
}

// Reads the level from GameData, so the caller must store the new level first. It only publishes
// the scene change and loads nothing itself.
void XPlayerFrameModel::NextScene() {
  if (!CoreHooks::scenePath) {
    engine::Log::Error("no scene lookup registered: the next level's scene is unknown");
    return;
  }
  auto [scene, env] = CoreHooks::scenePath(static_cast<std::int32_t>(GameData::Chapter()),
                                           static_cast<std::int32_t>(GameData::ChapterLv()), false);
  MainContainer::Instance().Bus().Publish(ChangeNextSceneEvent{std::move(scene), std::move(env)});
}

// The pointer leads into the stored frame and is valid only until the next notice replaces it.
// Null means no frame yet or no valid record with this id.
const XFrameModel::EnemyData* XPlayerFrameModel::GetEnemyData(std::int64_t id) const {
  if (!m_frame) return nullptr;
  const auto it = m_frameEnemies.find(id);
  return it == m_frameEnemies.end() ? nullptr : &m_frame->f.s.s.i[it->second];
}

std::int32_t XPlayerFrameModel::PickRoleId() const {
  if (!m_frame) return -1;
  const auto& roles = m_frame->f.s.c.r;
  const auto index = GameData::Roles().size();
  // The team's size serves as the index of the next chick: with 2 in the team and 4, 7, 9 in the
  // frame, the result is 9. It is -1 when the frame has no more chicks than the team.
  return index < roles.size() ? roles[index] : -1;
}

void TrevikExtension::SetDestination(engine::NavAgent* agent, const glm::vec3& point, std::int64_t id) {
  if (!agent) return;
  if (XUserModel::IsAnchorClient()) {
    agent->SetDestination(point);
    return;
  }
  // A viewer ignores the given point and steers to the enemy's position in the latest frame. With
  // no record or an unreadable position, the agent gets no new destination.
  const XPlayerFrameModel* viewer = XPlayerFrameModel::Ins();
  const auto* data = viewer ? viewer->GetEnemyData(id) : nullptr;
  if (!data) return;
  if (const auto at = TrevikExtension::TryConvertPos(data->p)) agent->SetDestination(*at);
}

}  // namespace XGame
