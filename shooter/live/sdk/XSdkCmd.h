#pragma once
// Host calls and host notices as typed commands. A host call names its method (Path), may
// give a default request (OnCreateReq) and handles its answer (OnResponse); there is no error
// path: every answer, whatever its `result`, reaches the send's callback and then OnResponse,
// and a host that never answers leaves HasResp false.
//
//   auto cmd = std::make_shared<XGetCodeCmd>();
//   cmd->Send(nullptr, [](RespGetCode& answer) { ... });
//
// Every logged text has its credentials masked. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/cmd/XHttpCmd.h"
#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/sdk/SdkManager.h"

namespace XGame {

// The answer text read as a record: "{}" when it is empty or null.
std::string SdkAnswerText(const std::string& json);

template <class TReq, class TResp>
  requires std::derived_from<TResp, XServerData::SdkResp>
class XSdkCmd : public XHttpCmd<TReq, TResp> {
 public:
  using Callback = std::function<void(TResp&)>;

  IHttpCmd& Send(ReqPtr req = nullptr) override { return Send(std::move(req), Callback{}); }

  XSdkCmd& Send(ReqPtr req, Callback callback) {
    this->m_hasResp = false;
    if (!req) req = this->OnCreateReq();
    this->KeepReq(req);
    const std::string params = req ? req->ToJson() : std::string();
    engine::Log::Warning(engine::text::Format("<sdk> {0} call {1}", this->Path(),
                                              req ? MaskCredentials(params) : std::string("null")));
    // The command lives until its answer has been handled.
    auto self = std::static_pointer_cast<XSdkCmd>(this->shared_from_this());
    SdkManager::getInstance().request(this->Path(), params, [self, callback = std::move(callback)](const std::string& json) {
      self->Answer(json, callback);
    });
    return *this;
  }

  virtual void Proxy(ReqPtr /*req*/) {}

 protected:
  explicit XSdkCmd(std::string name) : XHttpCmd<TReq, TResp>(std::move(name)) {}
  void OnBody(const std::string&) override {}  // host answers arrive through Send

 private:
  void Answer(const std::string& json, const Callback& callback) {
    const std::string path = this->Path();
    engine::Log::Warning(engine::text::Format("<sdk> {0} json {1}", path, MaskCredentials(json)));
    this->m_hasResp = true;
    TResp resp;
    resp.Unpack(SdkAnswerText(json));  // what is not JSON keeps the defaults (logged)
    engine::Log::Warning(engine::text::Format("<sdk> {0} response {1}", path, MaskCredentials(resp.ToJson())));
    if (callback) callback(resp);
    this->OnResponse(resp);
  }
};

// A host notice is the record itself (not under "payload" as the socket's notices are).
template <class T>
class XSdkNotifyCmd : public XNotifyCmd<T> {
 public:
  void OnHandler(const std::string& json) override {
    const std::string path = this->Path();
    if (this->CanDebug()) {
      engine::Log::Warning(engine::text::Format("<sdk.notify> {0} raw json {1}", path, MaskCredentials(json)));
    }
    T notify;
    notify.Unpack(SdkAnswerText(json));
    if (this->CanDebug()) {
      engine::Log::Warning(engine::text::Format("<sdk.notify> {0} data {1}", path, MaskCredentials(notify.ToJson())));
    }
    this->OnNotify(notify);
  }
};

}  // namespace XGame
