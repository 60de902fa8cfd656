#pragma once
// The one door of the shooter to its live-room server: a component on the world object that
// connects (IConnect), pings through the world's middleware once a second, ends a link that
// has been silent for more than MsgTimeOut seconds, and routes each message: an answer (id not
// 0) to the request command waiting for that id, a notice (id 0) to the notice command
// registered for its event. A lost link (a loss, a failed connect, a failed connect routine)
// forgets the connection, shows the one-button tip "dating_pub_tip_29" that leads back to the
// launcher, and answers every pending request with -1; there is no reconnect.
//
//   mgr->Middleware = world;                     // OnPing sends the ping request
//   co_await mgr->IConnect();
//   if (mgr->Connected()) SignIn();
//
// Silence is measured on a monotonic clock (Clock), never the wall clock. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "shooter/live/cmd/ISocketCmd.h"
#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/net/ISocket.h"
#include "shooter/live/net/XNetSocket.h"

namespace XGame {

// The world's hooks; the manager calls only OnPing.
class ISocketMiddleware {
 public:
  virtual ~ISocketMiddleware() = default;
  virtual void OnPing() = 0;
  virtual void OnDisconnected() = 0;
  virtual void OnReconnected() = 0;
};

class XNetSocketMgr : public engine::Component, public ISocket {
 public:
  // The text a request gets when it is sent without a link.
  static constexpr const char* kNotConnected = "the socket.connect = false";

  // Seconds on a monotonic clock; by default the real time since start-up, which the frames
  // advance. Tests set their own; empty restores the default.
  using Clock = std::function<double()>;
  static void SetClock(Clock clock);
  // How a connect makes its connection: by default the TCP link (XNetSocket); a test may hand
  // one of its own that stands in for the server. Empty restores the default.
  using LinkMaker = std::function<std::unique_ptr<XNetSocket>(ISocket& owner)>;
  static void SetLinkMaker(LinkMaker maker);

  // The instance the world carries; none before it is added and after it is destroyed.
  static XNetSocketMgr* Ins();

  float MsgTimeOut = 60.0f;
  std::int32_t RequestCnt = 0;
  ISocketMiddleware* Middleware = nullptr;

  // A connection object exists and its socket is connected.
  bool Connected() const;
  // Registers each notice command under its Path ("Register the cmd {0}"). A path already
  // registered fails the call at that command (an error line, false); later commands stay
  // unregistered.
  bool Register(const std::vector<std::shared_ptr<INotifyCmd>>& cmds);
  // The connect routine for the caller to run; it ends once the attempt has its result.
  engine::Routine IConnect();
  // Queues the command's packed request and keeps the command for its answer; without a link
  // the command gets -1 "the socket.connect = false" at once.
  void Send(ISocketCmd& cmd);
  // Logs "NetSocketMgr Disconnect" and closes the connection. Without `ignoreTips` the
  // lost-link handling follows; with it the pending requests end unanswered, without a tip.
  void Disconnect(bool ignoreTips);
  // Requests waiting for their answer.
  std::size_t PendingCount() const { return m_handler.size(); }

  // ISocket: called by the connection's Update.
  void OnConnect(bool ok) override;
  void OnDisconnected() override;
  void OnMsgReceived(const Bytes& body) override;

  void Awake() override;
  // The silence watch: dispatches the connection's records, then ends a silent link.
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine ILoopPing();
  double Now() const;
  // Ends every pending request: with -1 after a loss, unanswered after a deliberate close.
  void EndPending(bool lost);

  std::unique_ptr<XNetSocket> m_socket;
  double m_lrt = 0.0;  // the link's last sign of life, on Clock
  bool m_hasRlt = false;
  std::map<std::int32_t, std::shared_ptr<ISocketCmd>> m_handler;
  std::map<std::string, std::shared_ptr<INotifyCmd>> m_notifys;
  engine::RoutineHandle m_ping;
};

}  // namespace XGame
