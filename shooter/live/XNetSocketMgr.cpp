/*
 * Keeps one link to the server and turns its events into calls on commands. Update drives the
 * connection, whose callbacks arrive as OnConnect, OnMsgReceived and OnDisconnected. m_hasRlt
 * joins those callbacks to the waiting IConnect, and m_lrt feeds the silence check. A sent request
 * stays in m_handler until its answer arrives or EndPending empties the map, while notice commands
 * stay registered in m_notifys.
 */
#include "shooter/live/XNetSocketMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/cmd/ErrorTips.h"
#include "shooter/live/cmd/XSocketCmd.h"
#include "shooter/live/net/SocketMsg.h"

namespace XGame {
namespace {

XNetSocketMgr* g_ins = nullptr;
XNetSocketMgr::Clock g_clock;
XNetSocketMgr::LinkMaker g_linkMaker;

}  // namespace

void XNetSocketMgr::SetClock(Clock clock) { g_clock = std::move(clock); }

void XNetSocketMgr::SetLinkMaker(LinkMaker maker) { g_linkMaker = std::move(maker); }

XNetSocketMgr* XNetSocketMgr::Ins() { return g_ins; }

double XNetSocketMgr::Now() const { return g_clock ? g_clock() : engine::Time::realtimeSinceStartup(); }

void XNetSocketMgr::Awake() { g_ins = this; }

void XNetSocketMgr::OnDestroy() {
  // A newer manager may have taken g_ins in its Awake; destroying the older one must not clear it.
  if (g_ins == this) g_ins = nullptr;
  m_socket.reset();  // ends the link without calling back
  EndPending(false);
}

bool XNetSocketMgr::Connected() const { return m_socket && m_socket->Connected(); }

bool XNetSocketMgr::Register(const std::vector<std::shared_ptr<INotifyCmd>>& cmds) {
  for (const auto& cmd : cmds) {
    const std::string path = cmd->Path();
    // emplace leaves an existing entry alone, so the first command keeps the path; commands
    // earlier in this list stay registered after a failure.
    if (!m_notifys.emplace(path, cmd).second) {
      engine::Log::Error(engine::text::Format("Register the cmd {0}: the path is already registered", path));
      return false;
    }
    engine::Log::Info(engine::text::Format("Register the cmd {0}", path));
  }
  return true;
}

engine::Routine XNetSocketMgr::IConnect() {
  m_hasRlt = false;
  if (Connected()) co_return;
  try {
    const std::string host = XConfig::GameHost();
    const std::int32_t port = XConfig::GamePort();
    if (g_linkMaker) m_socket = g_linkMaker(*this);
    // Also covers a link maker that returned null.
    if (!m_socket) m_socket = std::make_unique<XNetSocket>(*this);
    RequestCnt = 0;
    // The TCP client resolves the name on its own thread and takes the first address.
    m_lrt = Now();
    m_socket->BeginConnect(host, port);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("<socket> the connect cannot start: ") + e.what());
    // Set here because no callback will come from an attempt that never started.
    m_hasRlt = true;
    OnDisconnected();
    co_return;
  }
  while (!m_hasRlt) co_await engine::NextFrame{};
}

void XNetSocketMgr::OnConnect(bool ok) {
  engine::Log::Warning(std::string("socket connect：") + (ok ? "True" : "False"));
  m_hasRlt = true;
  m_lrt = Now();
  if (ok) {
    // Stops the loop of an earlier link, so two loops never ping side by side.
    m_ping.Stop();
    m_ping = StartCoroutine(ILoopPing());
  } else {
    OnDisconnected();
  }
}

engine::Routine XNetSocketMgr::ILoopPing() {
  double last = Now();
  for (;;) {
    co_await engine::NextFrame{};
    const double now = Now();
    if (now - last >= 1.0) {
      // Restarts from now instead of adding a second, so a long frame causes one ping, not a
      // burst: with last at 10.0 and a frame at 13.2, one ping goes out and the next is due from
      // 14.2.
      last = now;
      if (Middleware) Middleware->OnPing();
    }
    if (!Connected()) co_return;
  }
}

void XNetSocketMgr::Update() {
  if (!m_socket) return;
  // A message handled here may take the manager down with its world (a removal from the
  // room goes back to the launcher), or forget m_socket.
  const engine::Ref<XNetSocketMgr> self(this);
  m_socket->Update();
  if (!self) return;
  // With the default 60, a link last heard at 100.0 survives a check at 160.0 and ends at the
  // first one after it.
  if (Connected() && Now() - m_lrt > MsgTimeOut) Disconnect(false);
}

void XNetSocketMgr::OnMsgReceived(const Bytes& body) {
  // Taken before unpacking, so a body that cannot be read still counts as a sign of life.
  m_lrt = Now();
  XServerData::SocketMsg msg;
  const auto text = msg.Unpack(body);
  if (!text) return;  // logged by Unpack
  if (msg.CanDebug()) {
    engine::Log::Info(engine::text::Format("msg receive [{0}-{1}] json {2}", msg.event, msg.id, MaskCredentials(*text)));
  }
  if (msg.id != 0) {
    const auto it = m_handler.find(msg.id);
    if (it == m_handler.end()) {
      // Ids rise from the first one drawn: one below the counter was sent and handled already.
      const bool handled = msg.id >= XSocketCmdBase::FirstID() && msg.id < XConfig::SocketID;
      if (!handled) {
        engine::Log::Error(engine::text::Format("<socket> answer [{0}-{1}] to a request never registered", msg.event, msg.id));
      }
      return;
    }
    const std::shared_ptr<ISocketCmd> cmd = it->second;
    // Erased before the handler runs, so a disconnect inside the handler cannot end the same
    // command again; the local pointer keeps the command alive meanwhile.
    m_handler.erase(it);
    const auto error = msg.Error();
    // An error record with code 0 counts as success, and the command gets the whole JSON text.
    if (error && error->code != 0) {
      cmd->OnHandler(error->code, error->message);
    } else {
      cmd->OnHandler(0, *text);
    }
    return;
  }
  const auto it = m_notifys.find(msg.event);
  if (it == m_notifys.end()) {
    engine::Log::Warning(engine::text::Format("<notify> {0} don't impl", msg.event));
    return;
  }
  const std::shared_ptr<INotifyCmd> cmd = it->second;
  cmd->OnHandler(*text);
}

void XNetSocketMgr::Send(ISocketCmd& cmd) {
  if (!Connected()) {
    cmd.OnHandler(-1, kNotConnected);
    return;
  }
  auto packed = cmd.Msg();
  if (!packed) {  // refused with an error line by the packer
    cmd.OnClosed("the request does not fit a frame");
    return;
  }
  // Entered before the bytes are handed over, so the command can already be found when its outcome
  // comes. shared_from_this needs a command that is owned by a shared pointer.
  m_handler[cmd.ID()] = cmd.shared_from_this();
  m_socket->Send(*packed);
}

void XNetSocketMgr::Disconnect(bool ignoreTips) {
  engine::Log::Warning("NetSocketMgr Disconnect");
  if (ignoreTips && m_socket && !m_hasRlt) {
    // A connect under way would end in a failure and its tip: it is dropped instead, and the
    // connect routine ends.
    m_socket.reset();
    m_hasRlt = true;
  }
  if (m_socket) m_socket->Disconnect(ignoreTips);  // without ignoreTips: OnDisconnected
  if (ignoreTips) EndPending(false);
}

void XNetSocketMgr::OnDisconnected() {
  m_socket.reset();
  engine::Log::Warning("与主服务器断开连接");
  // Shown before the pending requests get -1: it sets NetErrorTipIsOn, so a command that passes -1
  // to ShowErrorTip adds no second tip.
  ShowLostConnectionTip();
  RequestCnt = 0;
  EndPending(true);
}

void XNetSocketMgr::EndPending(bool lost) {
  // Moved out first because a handler may send again or close the link, which would change
  // m_handler during the loop.
  auto pending = std::move(m_handler);
  m_handler.clear();
  for (auto& [id, cmd] : pending) {
    if (lost) {
      cmd->OnHandler(-1, "the link to the server is lost");
    } else {
      cmd->OnClosed("the link was closed");
    }
  }
}

}  // namespace XGame
