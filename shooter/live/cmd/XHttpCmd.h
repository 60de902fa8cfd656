#pragma once
// HTTP commands of the live-room game server: a form post of the request's top-level members
// to XConfig::HostURL() followed by the command's Path, and a typed JSON answer.
//
//   auto cmd = std::make_shared<XSignGuestCmd>();   // gives Name, Path and OnResponse
//   cmd->Send();
//   if (auto wait = cmd->WaitForCompletion()) co_await *wait;
//
// No response (a failed connection, or none within Timeout) is -1 "net error"; a status that
// is not 2xx is that status; an answer whose error.code is not 0 is that code. All three reach
// OnError, whose base logs them and shows the code in a one-button tip that leads back to the
// launcher. A body that is not JSON marks the command answered and runs neither handler.
// Every logged text has its credentials masked. Main thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/routine/Awaitables.h"
#include "shooter/live/cmd/ISocketCmd.h"  // ReqPtr
#include "shooter/live/records/Data.h"

namespace XGame {

class HttpCmdWaitForCompletion;

class IHttpCmd : public std::enable_shared_from_this<IHttpCmd> {
 public:
  virtual ~IHttpCmd() = default;
  virtual std::string Path() const = 0;
  virtual bool HasResp() const = 0;
  virtual IHttpCmd& Send(ReqPtr req = nullptr) = 0;
  virtual std::unique_ptr<HttpCmdWaitForCompletion> WaitForCompletion() = 0;
};

// Awaited by a routine until the command has its outcome.
class HttpCmdWaitForCompletion {
 public:
  explicit HttpCmdWaitForCompletion(std::shared_ptr<IHttpCmd> command) : cmd(std::move(command)) {}
  std::shared_ptr<IHttpCmd> cmd;
  bool keepWaiting() const { return !cmd->HasResp(); }
  auto operator co_await() const { return engine::WaitUntil([this] { return !keepWaiting(); }); }
};

// What every HTTP command shares.
class XHttpCmdBase : public IHttpCmd {
 public:
  // No response within this is -1 "net error" too; a setting for tests.
  static inline std::chrono::milliseconds Timeout{30000};

  bool HasResp() const override { return m_hasResp; }
  IHttpCmd& Send(ReqPtr req = nullptr) override;
  std::unique_ptr<HttpCmdWaitForCompletion> WaitForCompletion() override;
  // The command class's full name, such as "XGame.XSignGuestCmd", for the log lines.
  const std::string& Name() const { return m_name; }

  // The live game's session ends (its release): the answer to a command sent so far, whenever
  // it comes, reaches no handler (no model, no world, no tip of a later session).
  static void EndSession() { ++s_session; }

  // The form fields of a request: one per top-level member of its JSON, numbers in decimal
  // and texts as they are (other values as their JSON text).
  static engine::HttpFields FormOf(const XServerData::Data& req);

 protected:
  explicit XHttpCmdBase(std::string name) : m_name(std::move(name)) {}
  virtual ReqPtr OnCreateReq() { return nullptr; }
  virtual void OnError(std::int32_t code, const std::string& text);
  // Reads the body into the typed answer and hands it on.
  virtual void OnBody(const std::string& body) = 0;
  virtual void KeepReq(const ReqPtr& req) = 0;

  // The answer's record read, logged and judged by its error code.
  void Judge(XServerData::HttpResp& resp, const std::string& body, const std::function<void()>& onResponse);

  bool m_hasResp = false;

 private:
  void Complete(const engine::HttpResponse& response);
  std::string m_name;
  std::uint64_t m_session = 0;  // the session that sent it
  static inline std::uint64_t s_session = 0;  // main thread
};

template <class TReq, class TResp>
  requires std::derived_from<TReq, XServerData::Req> && std::derived_from<TResp, XServerData::HttpResp>
class XHttpCmd : public XHttpCmdBase {
 public:
  const std::shared_ptr<TReq>& Req() const { return m_req; }

 protected:
  using XHttpCmdBase::XHttpCmdBase;
  virtual void OnResponse(TResp& /*resp*/) {}

  void OnBody(const std::string& body) override {
    TResp resp;
    Judge(resp, body, [&] { OnResponse(resp); });
  }
  void KeepReq(const ReqPtr& req) override { m_req = std::dynamic_pointer_cast<TReq>(req); }

  std::shared_ptr<TReq> m_req;
};

template <class TReq, class TResp>
class XDefaultReqHttpCmd : public XHttpCmd<TReq, TResp> {
 protected:
  using XHttpCmd<TReq, TResp>::XHttpCmd;
  ReqPtr OnCreateReq() override { return std::make_shared<TReq>(); }
};

template <class TReq, class TResp>
class XMustReqHttpCmd : public XHttpCmd<TReq, TResp> {
 protected:
  using XHttpCmd<TReq, TResp>::XHttpCmd;
  ReqPtr OnCreateReq() override { throw std::logic_error("Must Req"); }
};

}  // namespace XGame
