/*
 * Carries a socket request from send to outcome and decides who returns the command to its pool.
 * SendImpl fills the message under a fresh id and gives it to the socket manager; the outcome
 * comes in through OnHandler or OnClosed, and both end in Finish. There an unawaited command is
 * recycled at once, while an awaited one is left to its waiter. WaitForCompletion has to follow
 * Send, which clears the awaited mark.
 */
#include "shooter/live/cmd/XSocketCmd.h"

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/cmd/ErrorTips.h"
#include "shooter/live/net/SocketMsg.h"

namespace XGame {
namespace {

std::int32_t g_firstId = 0;

}  // namespace

// This check has a side effect: when it first sees the answer, it recycles the command. From then
// on done_ answers alone, so the command is not recycled twice, nor read while another send may be
// using it.
bool SocketCmdWaitForCompletion::keepWaiting() {
  if (done_) return false;
  if (!cmd->HasResp()) return true;
  done_ = true;
  cmd->Recycle();
  return false;
}

std::int32_t XSocketCmdBase::AutoID() {
  // 0 means no id has been drawn yet. A first draw of 50100 is returned as it is and leaves 50101
  // for the next send.
  if (XConfig::SocketID == 0) {
    XConfig::SocketID = LiveHooks::Random().Range(50100, 60100);
    g_firstId = XConfig::SocketID;
  }
  return XConfig::SocketID++;
}

std::int32_t XSocketCmdBase::FirstID() { return g_firstId; }

std::string XSocketCmdBase::Tag() const {
  return engine::text::Format("[{0}-{1}]", m_reqSocket.event, m_reqSocket.id);
}

bool XSocketCmdBase::CanDebug() const { return XServerData::SocketMsg::CanDebug(Path()); }

ISocketCmd& XSocketCmdBase::SendImpl(ReqPtr req) {
  if (!req) req = OnCreateReq();  // throws for commands that must be given one
  m_hasResp = false;
  m_isCoroutine = false;
  // m_reqSocket gets only a raw pointer below, so m_sent must own the request first.
  m_sent = std::move(req);
  KeepReq(m_sent);
  m_reqSocket.Set(AutoID(), Path(), m_sent.get());
  if (CanDebug()) {
    engine::Log::Warning(engine::text::Format("<socket> {0} send {1}", Tag(),
                                              m_sent ? MaskCredentials(m_sent->ToJson()) : std::string()));
  }
  if (XNetSocketMgr* mgr = XNetSocketMgr::Ins()) {
    mgr->Send(*this);
  } else {
    // Without a manager the command fails inside Send itself, so a WaitForCompletion right after
    // it returns null.
    OnHandler(XErrorCode::Code_Net, XNetSocketMgr::kNotConnected);
  }
  return *this;
}

void XSocketCmdBase::OnHandler(std::int32_t code, const std::string& text) {
  if (code != 0) {
    OnError(code, text);
  } else {
    if (CanDebug()) engine::Log::Warning(engine::text::Format("<socket> {0} raw json {1}", Tag(), MaskCredentials(text)));
    // Marked answered even when the answer's handler throws (the dispatch logs it).
    struct Done {
      XSocketCmdBase& cmd;
      ~Done() { cmd.Finish(); }
    } done{*this};
    OnAnswer(text);
    return;
  }
  Finish();
}

void XSocketCmdBase::Finish() {
  m_hasResp = true;
  if (!m_isCoroutine) Recycle();
}

// A closed connection bypasses OnError, so it shows no tip, but it still releases a waiter.
void XSocketCmdBase::OnClosed(const std::string& why) {
  engine::Log::Warning(engine::text::Format("<socket> {0} no answer: {1}", Tag(), why));
  Finish();
}

std::unique_ptr<SocketCmdWaitForCompletion> XSocketCmdBase::WaitForCompletion() {
  if (m_hasResp) return nullptr;
  m_isCoroutine = true;
  return std::make_unique<SocketCmdWaitForCompletion>(shared_from_this());
}

void XSocketCmdBase::OnError(std::int32_t code, const std::string& message) {
  engine::Log::Error(engine::text::Format("<socket> {0} error {1}, {2}", Tag(), code, MaskCredentials(message)));
  ShowErrorTip(code);
}

void LogSocketResponse(const XSocketCmdBase& cmd, const std::string& json) {
  if (cmd.CanDebug()) {
    engine::Log::Warning(engine::text::Format("<socket> {0} response {1}", cmd.Tag(), MaskCredentials(json)));
  }
}

}  // namespace XGame
