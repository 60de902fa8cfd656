#pragma once
// The notices the live-room server pushes to every client of a room, one command each; the
// world registers RoomNotifyCmds() with the socket manager when it starts:
//
//   XNetSocketMgr::Ins()->Register(RoomNotifyCmds());
//
// "pkgame.gethelp" has a command but is not registered, so it stays unhandled. Main thread
// only.

#include <memory>
#include <string>
#include <vector>

#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame {

class XResultNotifyCmd : public XNotifyCmd<XServerData::Result> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(XServerData::Result& notify) override;
};

class XChangeRuleNotifyCmd : public XNotifyCmd<NotifyChangeRule> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyChangeRule& notify) override;
};

// A notice without a payload: "pkgame.destroydesk" takes the client back to the room's home
// scene, any other path does nothing.
class XCommonNotifyCmd : public XNotifyCmd<XServerData::Notify> {
 public:
  explicit XCommonNotifyCmd(std::string path) : m_path(std::move(path)) {}
  std::string Path() const override { return m_path; }

 protected:
  void OnNotify(XServerData::Notify& notify) override;

 private:
  std::string m_path;
};

class XBoardNotifyCmd : public XNotifyCmd<NotifyBoard> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyBoard& notify) override;
};

class XTipNotifyCmd : public XNotifyCmd<NotifyTip> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyTip& notify) override;
};

class XBarrageNotifyCmd : public XNotifyCmd<NotifyBarrage> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyBarrage& notify) override;
};

class XStartGameNotifyCmd : public XNotifyCmd<NotifyStart> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyStart& notify) override;
};

class XOfflineNotifyCmd : public XNotifyCmd<NotifyPlayer> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyPlayer& notify) override;
};

class XOnlineNotifyCmd : public XNotifyCmd<NotifyPlayer> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyPlayer& notify) override;
};

class XUserUpdateNotifyCmd : public XNotifyCmd<NotifyUserUpdate> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyUserUpdate& notify) override;
};

class XGetHelpNotifyCmd : public XNotifyCmd<NotifyGetHelp> {
 public:
  std::string Path() const override;

 protected:
  void OnNotify(NotifyGetHelp&) override {}
};

// The twelve notice commands the world registers, in its order (the frame notice second).
std::vector<std::shared_ptr<INotifyCmd>> RoomNotifyCmds();

}  // namespace XGame
