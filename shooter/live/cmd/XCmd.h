#pragma once
// Local steps of the launcher: a command that runs at once on the messages it is sent.

#include <memory>
#include <vector>

namespace XGame {

class XCmd;

class ICmd {
 public:
  virtual ~ICmd() = default;
  struct Msg {
    virtual ~Msg() = default;
  };
  using Msgs = std::vector<std::shared_ptr<Msg>>;
  virtual void Send(Msgs msgs) = 0;
};

class XCmd : public ICmd {
 public:
  // Keeps the messages, then runs the step.
  void Send(Msgs msgs) override {
    m_msgs = std::move(msgs);
    OnExecute();
  }
  const ICmd::Msgs& GetMsgs() const { return m_msgs; }

 protected:
  virtual void OnExecute() = 0;
  ICmd::Msgs m_msgs;
};

}  // namespace XGame
