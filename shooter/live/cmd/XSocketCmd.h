#pragma once
// Request commands of the live-room socket. A concrete command names its path and handles its
// typed answer:
//
//   class XPingCmd : public XPoolSocketCmd<ReqPing, RespPing, XPingCmd> {
//     std::string Path() const override { return XConfig::Socket::Ping; }
//     void OnResponse(RespPing&) override {}
//     std::unique_ptr<XPingCmd> Clone() const override { return std::make_unique<XPingCmd>(); }
//   };
//   XPingCmd::New()->Send(request);
//
// Each send takes the next request id (AutoID) and goes out through the socket manager, which
// hands the outcome to OnHandler: an answer is read into its record and reaches OnResponse, an
// error code reaches OnError, whose base logs it and shows the code's tip (XErrorCode). The
// traffic of "ping", "f" and "q" is never logged, their errors are. Main thread only.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "shooter/live/cmd/ISocketCmd.h"
#include "shooter/live/cmd/XPoolCmd.h"
#include "shooter/live/net/ReqSocketMsg.h"

namespace XGame {

class XSocketCmdBase;
// "<socket> {0} response {1}" when the command's traffic is logged.
void LogSocketResponse(const XSocketCmdBase& cmd, const std::string& json);

// What every request command shares, whatever its request and answer types.
class XSocketCmdBase : public ISocketCmd {
 public:
  std::optional<Bytes> Msg() const override { return m_reqSocket.Pack(); }
  std::int32_t ID() const override { return m_reqSocket.id; }
  bool HasResp() const override { return m_hasResp; }
  ISocketCmd& Send(ReqPtr req = nullptr) override { return SendImpl(std::move(req)); }
  std::unique_ptr<SocketCmdWaitForCompletion> WaitForCompletion() override;
  void OnHandler(std::int32_t code, const std::string& text) override;
  void Recycle() override {}
  void OnClosed(const std::string& why) override;

  virtual std::string Path() const = 0;

  // The next request id of the process: the first is drawn from 50,100 to 60,099, each next is
  // one more, whatever command or connection takes it.
  static std::int32_t AutoID();
  // The first id AutoID gave in this process; 0 before.
  static std::int32_t FirstID();
  // "[path-id]" of the last send.
  std::string Tag() const;
  bool CanDebug() const;
  bool IsCoroutine() const { return m_isCoroutine; }

 protected:
  // The request when none is given; the base has none.
  virtual ReqPtr OnCreateReq() { return nullptr; }
  // Logs the error and shows its tip; overrides call this to keep the tip.
  virtual void OnError(std::int32_t code, const std::string& message);
  // Reads an answer's JSON text into the typed record and hands it on.
  virtual void OnAnswer(const std::string& text) = 0;
  // Takes the request the last send carried.
  virtual void KeepReq(const ReqPtr& req) = 0;

  ISocketCmd& SendImpl(ReqPtr req);
  // Code 0 and the outcome's bookkeeping: answered, and back in the pool unless awaited.
  void Finish();

  XServerData::ReqSocketMsg m_reqSocket;
  ReqPtr m_sent;  // keeps the request that m_reqSocket points at
  bool m_hasResp = false;
  bool m_isCoroutine = false;

  friend class SocketCmdWaitForCompletion;
};

template <class TReq, class TResp>
  requires std::derived_from<TReq, XServerData::Req> && std::derived_from<TResp, XServerData::Resp>
class XSocketCmd : public XSocketCmdBase {
 public:
  // The request of the last send when it is a TReq.
  const std::shared_ptr<TReq>& Req() const { return m_req; }

 protected:
  virtual void OnResponse(TResp& resp) = 0;

  void OnAnswer(const std::string& text) override {
    XServerData::RespSocketMsg<TResp> resp;
    if (!resp.Unpack(text)) return;  // logged by the record layer
    LogSocketResponse(*this, resp.ToJson());
    OnResponse(resp.payload);
  }
  void KeepReq(const ReqPtr& req) override { m_req = std::dynamic_pointer_cast<TReq>(req); }

  std::shared_ptr<TReq> m_req;
};

// The request is a new TReq with its defaults when none is given.
template <class TReq, class TResp>
class XDefaultReqSocketCmd : public XSocketCmd<TReq, TResp> {
 protected:
  ReqPtr OnCreateReq() override { return std::make_shared<TReq>(); }
};

// Send must be given a request.
template <class TReq, class TResp>
class XMustReqSocketCmd : public XSocketCmd<TReq, TResp> {
 protected:
  ReqPtr OnCreateReq() override { throw std::logic_error("Must Req"); }
};

// A command class with one pool of its instances; New takes one from it, and the outcome (or
// the waiter that sees it) hands it back.
template <class TReq, class TResp, class TCmd>
class XPoolSocketCmd : public XSocketCmd<TReq, TResp>, public IPoolCmd<TCmd> {
 public:
  static auto& m_pool() {
    static XPoolCmd<TCmd, std::shared_ptr<TCmd>> pool(std::make_unique<TCmd>());
    return pool;
  }
  static std::shared_ptr<TCmd> New() { return m_pool().New(); }
  void Recycle() override {
    m_pool().Recycle(std::static_pointer_cast<TCmd>(this->shared_from_this()));
  }
};

}  // namespace XGame
