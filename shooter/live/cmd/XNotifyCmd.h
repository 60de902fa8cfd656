#pragma once
// Notice commands: registered once with the socket manager under their event name, they
// handle every notice of that name. Main thread only.

#include <memory>
#include <string>

#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/records/Data.h"

namespace XGame {

class INotifyCmd {
 public:
  virtual ~INotifyCmd() = default;
  virtual std::string Path() const = 0;
  // The whole JSON text of one notice.
  virtual void OnHandler(const std::string& text) = 0;
};

// Logs the notice (not for "ping", "f", "q") and reads it; nothing when the text is no JSON
// object (the record layer logs it).
bool ReadNotice(const std::string& path, const std::string& text, XServerData::Data& msg,
                const XServerData::Data& payload);

template <class TNotify>
  requires std::derived_from<TNotify, XServerData::Notify>
class XNotifyCmd : public INotifyCmd {
 public:
  void OnHandler(const std::string& text) override {
    XServerData::NotifyMsg<TNotify> msg;
    if (ReadNotice(Path(), text, msg, msg.payload)) OnNotify(msg.payload);
  }
  bool CanDebug() const { return XServerData::SocketMsg::CanDebug(Path()); }

 protected:
  virtual void OnNotify(TNotify& notify) = 0;
};

}  // namespace XGame
