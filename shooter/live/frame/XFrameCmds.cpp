/*
 * Packs the streamer's battle events into frame-command records and replays received ones for a
 * viewer. Each Send stores its arguments in the command's single instance, then SendImpl leads to
 * QueueFrameCmd, which calls OnPack before it returns, so a later Send cannot change a record
 * already queued. On the receiving side XFrameCmdTable::Run finds the command by name, and OnInit
 * and OnRun do the work. The values carry no names, so their order in OnPack is the format that
 * readers depend on.
 */
#include "shooter/live/frame/XFrameCmds.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/cmd/XPoolFrameCmd.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

// Scoped enums do not convert to integers by themselves; this lets them stand in one list with the
// 64-bit values.
std::int64_t V(auto e) { return static_cast<std::int64_t>(e); }

}  // namespace

void QueueFrameCmd(const std::string& name, const std::function<void(XServerData::FrameCmd&)>& pack, bool now) {
  // Leaving here, before a record is taken, means that other clients neither touch the pool nor
  // call pack.
  if (!XUserModel::IsAnchorClient()) return;
  auto record = XPoolFrameCmd::Ins().New();
  record->c = name;
  pack(*record);
  auto& frame = LiveHooks::Frame();
  frame.SendCmd(std::move(record));
  // Sync comes after SendCmd so that the frame sent at once can include this command.
  if (now && frame.HasAnchorModel()) frame.Sync();
}

void XPlayerFrameCmd::Send(EType t, EAction a, std::int64_t i) {
  type = t;
  action = a;
  id = i;
  SendImpl(false);
}
// Creating an enemy with id 7 appends 1, 0, 7.
void XPlayerFrameCmd::OnPack(XServerData::FrameCmd& cmd) { cmd.p.p2.insert(cmd.p.p2.end(), {V(type), V(action), id}); }

void XPlayerFrame2Cmd::Send(std::int64_t u, EAction a, std::int64_t h) {
  uid = u;
  action = a;
  hp = h;
  SendImpl(action == EAction::Kill);
}
void XPlayerFrame2Cmd::OnPack(XServerData::FrameCmd& cmd) { cmd.p.p2.insert(cmd.p.p2.end(), {uid, V(action), hp}); }

void XPlayerFrame3Cmd::Send(EAction a, std::int64_t i, std::int32_t wave) {
  action = a;
  id = i;
  finalWave = wave;
  SendImpl(true);
}
void XPlayerFrame3Cmd::OnPack(XServerData::FrameCmd& cmd) {
  // A death with id 7 on wave 3 appends 1, 7, 3.
  cmd.p.p2.insert(cmd.p.p2.end(), {V(action), id, V(finalWave)});
}

void XPlayerFrame4Cmd::Send(std::int32_t u, EAction a, std::int64_t h, EType t) {
  uid = u;
  action = a;
  hp = h;
  type = t;
  SendImpl(true);
}
void XPlayerFrame4Cmd::OnPack(XServerData::FrameCmd& cmd) {
  // A kill of a boss by uid 12 with hp 300 appends 12, 1, 300, 2.
  cmd.p.p2.insert(cmd.p.p2.end(), {V(uid), V(action), hp, V(type)});
}

void XPlayerFrame5Cmd::Send(EType t) {
  type = t;
  SendImpl(true);
}
void XPlayerFrame5Cmd::OnPack(XServerData::FrameCmd& cmd) { cmd.p.p2.push_back(V(type)); }

void XPlayerFrame6Cmd::Send(std::int32_t w, std::int32_t total) {
  wave = w;
  totalWave = total;
  SendImpl(true);
}
void XPlayerFrame6Cmd::OnPack(XServerData::FrameCmd& cmd) { cmd.p.p2.insert(cmd.p.p2.end(), {V(wave), V(totalWave)}); }

void XChapterLvFrameCmd::Send(std::int32_t lv) {
  chapterLv = lv;
  engine::Log::Warning(engine::text::Format("chapter lv {0}", lv));
  SendImpl(false);
}
void XChapterLvFrameCmd::OnPack(XServerData::FrameCmd& cmd) { cmd.p.p2.push_back(V(chapterLv)); }

void XEnemyShowFrameCmd::Send(EEnemyShow s, std::int64_t i, std::int64_t d) {
  show = s;
  id = i;
  damage = d;
  SendImpl(false);
}
void XEnemyShowFrameCmd::OnPack(XServerData::FrameCmd& cmd) { cmd.p.p2.insert(cmd.p.p2.end(), {V(show), id, damage}); }

bool XEnemyShowFrameCmd::OnInit(const XServerData::FrameCmd& cmd) {
  const auto& p = cmd.p.p2;
  // OnPack writes exactly three values and the reads below index without checks, so a different
  // count has to stop here.
  if (p.size() != 3) {
    engine::Log::Warning(engine::text::Format("<live> frame command e1 with {0} values skipped", p.size()));
    return false;
  }
  // Checked before the cast: a 3 would otherwise become an enum value that no case in OnRun
  // handles.
  if (p[0] < V(EEnemyShow::Damage) || p[0] > V(EEnemyShow::BeKilled)) {
    engine::Log::Warning(engine::text::Format("<live> frame command e1 with show {0} skipped", p[0]));
    return false;
  }
  show = static_cast<EEnemyShow>(p[0]);
  id = p[1];
  damage = p[2];
  return true;
}

bool XEnemyShowFrameCmd::OnRun() {
  IFrameEnemy* enemy = LiveHooks::Frame().GetEnemySync(id);
  // With no enemy for this id there is nothing to show. Run ignores the false and goes on with the
  // next record.
  if (!enemy) return false;
  switch (show) {
    case EEnemyShow::Damage:
      enemy->ShowDamage(damage);
      break;
    case EEnemyShow::Crit:
      enemy->ShowCrit(damage);
      break;
    case EEnemyShow::BeKilled:
      // An instant kill does not use damage, though the record still carries that value.
      enemy->SyncBeKilled();
      break;
  }
  return true;
}

// The table stores plain pointers. They stay valid because each Ins instance is a static, so the
// table can be returned and copied by value.
XFrameCmdTable XFrameCmdTable::Viewer() {
  XFrameCmdTable table;
  table.Register(XEnemyShowFrameCmd::Ins());
  table.Register(XPlayerFrameCmd::Ins());
  table.Register(XPlayerFrame2Cmd::Ins());
  table.Register(XPlayerFrame3Cmd::Ins());
  table.Register(XPlayerFrame4Cmd::Ins());
  table.Register(XPlayerFrame5Cmd::Ins());
  table.Register(XPlayerFrame6Cmd::Ins());
  table.Register(XChapterLvFrameCmd::Ins());
  return table;
}

void XFrameCmdTable::Run(const std::vector<XServerData::FrameCmd>& cmds) const {
  for (const auto& cmd : cmds) {
    if (!cmd.valid) continue;  // the record layer has named its bad member
    const auto it = m_cmds.find(cmd.c);
    if (it == m_cmds.end()) {
      engine::Log::Error(engine::text::Format("the FrameCmd {0} don't impl", cmd.c));
      continue;
    }
    // Records of one name share one instance, so each is handled to its end before the next
    // overwrites the fields.
    it->second->OnHandler(cmd);
  }
}

std::string XFrameSyncCmd::Path() const { return XConfig::Socket::FrameSync; }

std::string XFrameSyncNotifyCmd::Path() const { return XConfig::Notify::FrameSync; }
void XFrameSyncNotifyCmd::OnNotify(NotifyFrameSync& notify) { LiveHooks::Frame().OnFrame(notify); }

}  // namespace XGame
