#pragma once
// Frame commands: discrete events of the streamer's battle, each a name with a list of 64-bit
// values, queued for the next state frame ("f") and replayed by the viewers. One instance per
// command class for the process (Ins); Send stores the values and queues the command:
//
//   XPlayerFrame2Cmd::Ins().Send(viewerId, XPlayerFrame2Cmd::EAction::Kill, damage);
//
// Only the streamer's client queues anything (XUserModel::IsAnchorClient); some commands send
// the state frame at once. A viewer's frame model runs the received commands through
// XFrameCmdTable::Viewer(). These are the only frame-command records of the module: the
// battle's frame models queue and send through them. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/cmd/XSocketCmd.h"
#include "shooter/live/records/FrameRecords.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame {

class IFrameCmd {
 public:
  virtual ~IFrameCmd() = default;
  // OnInit, then OnRun when that held; false when either failed.
  virtual bool OnHandler(const XServerData::FrameCmd& cmd) = 0;
  virtual std::string Name() const = 0;
};

// Queues a record of `name` filled by `pack` on the streamer's client; `now` also sends the
// state frame at once.
void QueueFrameCmd(const std::string& name, const std::function<void(XServerData::FrameCmd&)>& pack, bool now);

template <class T>
class XFrameCmd : public IFrameCmd {
 public:
  static T& Ins() {
    static T ins;
    return ins;
  }
  bool OnHandler(const XServerData::FrameCmd& cmd) override { return OnInit(cmd) && OnRun(); }

 protected:
  virtual bool OnInit(const XServerData::FrameCmd& cmd) = 0;
  virtual void OnPack(XServerData::FrameCmd& cmd) = 0;
  virtual bool OnRun() = 0;
  void SendImpl(bool now) { QueueFrameCmd(Name(), [this](XServerData::FrameCmd& cmd) { OnPack(cmd); }, now); }
};

// Commands for the live-room server: viewers accept them and do nothing.
template <class T>
class XServerFrameCmd : public XFrameCmd<T> {
 protected:
  bool OnInit(const XServerData::FrameCmd&) override { return true; }
  bool OnRun() override { return true; }
};

// "p2": a unit or gift created or removed.
class XPlayerFrameCmd : public XServerFrameCmd<XPlayerFrameCmd> {
 public:
  enum class EAction : std::int32_t { Create = 0, Kill = 1 };
  enum class EType : std::int32_t { Prop = 0, Enemy = 1, ChiBang = 2, ZhuFu = 3, ZuZhou = 4 };
  std::string Name() const override { return "p2"; }
  void Send(EType type, EAction action, std::int64_t id);
  EAction action = EAction::Create;
  EType type = EType::Prop;
  std::int64_t id = 0;

 protected:
  void OnPack(XServerData::FrameCmd& cmd) override;
};

// "p3": the captain hurt by a viewer's unit; a kill sends the frame at once.
class XPlayerFrame2Cmd : public XServerFrameCmd<XPlayerFrame2Cmd> {
 public:
  enum class EAction : std::int32_t { Damage = 0, Kill = 1 };
  std::string Name() const override { return "p3"; }
  void Send(std::int64_t uid, EAction action, std::int64_t hp);
  std::int64_t uid = 0;
  std::int64_t hp = 0;
  EAction action = EAction::Damage;

 protected:
  void OnPack(XServerData::FrameCmd& cmd) override;
};

// "p4": the battle's end (success, or the captain's death and who killed it).
class XPlayerFrame3Cmd : public XServerFrameCmd<XPlayerFrame3Cmd> {
 public:
  enum class EAction : std::int32_t { Success = 0, Death = 1 };
  std::string Name() const override { return "p4"; }
  void Send(EAction action, std::int64_t id, std::int32_t finalWave);
  EAction action = EAction::Success;
  std::int64_t id = 0;
  std::int32_t finalWave = 0;

 protected:
  void OnPack(XServerData::FrameCmd& cmd) override;
};

// "p5": a hit on an enemy, or its death.
class XPlayerFrame4Cmd : public XServerFrameCmd<XPlayerFrame4Cmd> {
 public:
  enum class EAction : std::int32_t { Damage = 0, Kill = 1 };
  enum class EType : std::int32_t { Monster = 0, MiniBoss = 1, Boss = 2 };
  std::string Name() const override { return "p5"; }
  void Send(std::int32_t uid, EAction action, std::int64_t hp, EType type);
  std::int32_t uid = 0;
  EAction action = EAction::Damage;
  std::int64_t hp = 0;
  EType type = EType::Monster;

 protected:
  void OnPack(XServerData::FrameCmd& cmd) override;
};

// "p6": a gift's effect.
class XPlayerFrame5Cmd : public XServerFrameCmd<XPlayerFrame5Cmd> {
 public:
  enum class EType : std::int32_t { MianBao = 0, JiaSu = 1, ZhuFu = 2, ZuZhou = 3 };
  std::string Name() const override { return "p6"; }
  void Send(EType type);
  EType type = EType::MianBao;

 protected:
  void OnPack(XServerData::FrameCmd& cmd) override;
};

// "p7": the current wave.
class XPlayerFrame6Cmd : public XServerFrameCmd<XPlayerFrame6Cmd> {
 public:
  std::string Name() const override { return "p7"; }
  void Send(std::int32_t wave, std::int32_t totalWave);
  std::int32_t wave = 0;
  std::int32_t totalWave = 0;

 protected:
  void OnPack(XServerData::FrameCmd& cmd) override;
};

// "lv": the next chapter level.
class XChapterLvFrameCmd : public XServerFrameCmd<XChapterLvFrameCmd> {
 public:
  std::string Name() const override { return "lv"; }
  void Send(std::int32_t chapterLv);
  std::int32_t chapterLv = 0;

 protected:
  void OnPack(XServerData::FrameCmd& cmd) override;
};

// "e1": a damage number, critical number or instant kill that viewers replay.
class XEnemyShowFrameCmd : public XFrameCmd<XEnemyShowFrameCmd> {
 public:
  enum class EEnemyShow : std::int32_t { Damage = 0, Crit = 1, BeKilled = 2 };
  std::string Name() const override { return "e1"; }
  void Send(EEnemyShow show, std::int64_t id, std::int64_t damage);
  EEnemyShow show = EEnemyShow::Damage;
  std::int64_t damage = 0;
  std::int64_t id = 0;

 protected:
  bool OnInit(const XServerData::FrameCmd& cmd) override;
  void OnPack(XServerData::FrameCmd& cmd) override;
  bool OnRun() override;
};

// The commands a viewer's frame model runs, by name.
class XFrameCmdTable {
 public:
  // The eight commands above.
  static XFrameCmdTable Viewer();
  void Register(IFrameCmd& cmd) { m_cmds[cmd.Name()] = &cmd; }
  // Each record's command, in list order; an unknown name is logged and skipped, and so is a
  // record the reading marked unreadable.
  void Run(const std::vector<XServerData::FrameCmd>& cmds) const;

 private:
  std::map<std::string, IFrameCmd*> m_cmds;
};

// "f": the streamer's state frame with its queued commands; the answer is ignored.
class XFrameSyncCmd : public XPoolSocketCmd<ReqFrameSync, XServerData::Resp, XFrameSyncCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XFrameSyncCmd> Clone() const override { return std::make_unique<XFrameSyncCmd>(); }

 protected:
  void OnResponse(XServerData::Resp&) override {}
};

// The notice "f": the viewer's frame model keeps it as its latest frame.
class XFrameSyncNotifyCmd : public XNotifyCmd<NotifyFrameSync> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyFrameSync& notify) override;
};

}  // namespace XGame
