/*
 * Sends a request as a form post and routes its outcome back into the command. Send stamps the
 * command with the current session number and starts the post. Complete drops the outcome if that
 * session has ended, turns transport and status failures into OnError, and passes a 2xx body to
 * OnBody, from where typed commands come back through Judge. The answered flag is set before a
 * handler runs, and waiters poll that flag.
 */
#include "shooter/live/cmd/XHttpCmd.h"

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/XConfig.h"
#include "engine/core/Json.h"

namespace XGame {

engine::HttpFields XHttpCmdBase::FormOf(const XServerData::Data& req) {
  engine::HttpFields fields;
  const auto hash = req.ToHash();
  for (const auto& [name, value] : hash.items()) {
    // A string goes out bare, since writing it as JSON would put quotes round it; the number 5
    // becomes the text 5.
    fields.emplace_back(name, value.is_string() ? value.get<std::string>() : engine::WriteJson(value));
  }
  return fields;
}

IHttpCmd& XHttpCmdBase::Send(ReqPtr req) {
  if (!req) req = OnCreateReq();  // throws for commands that must be given one
  m_hasResp = false;
  m_session = s_session;
  KeepReq(req);
  engine::Log::Warning(engine::text::Format("<http> {0} send {1}", m_name,
                                            req ? MaskCredentials(req->ToJson()) : std::string()));
  auto request = engine::HttpRequest::PostForm(XConfig::HostURL() + Path(),
                                               req ? FormOf(*req) : engine::HttpFields{});
  request.timeout = Timeout;
  // The command lives until its outcome.
  engine::HttpClient::Send(std::move(request), [self = shared_from_this()](const engine::HttpResponse& response) {
    // shared_from_this yields an IHttpCmd; the cast holds because the captured object is the one
    // running this Send.
    static_cast<XHttpCmdBase&>(*self).Complete(response);
  });
  return *this;
}

void XHttpCmdBase::Complete(const engine::HttpResponse& response) {
  // A command sent in session 0 and answered after one EndSession compares 0 with 1 and stops
  // here.
  if (m_session != s_session) {
    engine::Log::Warning(engine::text::Format("<http> {0} answered after its live session ended: dropped", m_name));
    return;
  }
  m_hasResp = true;
  if (response.outcome != engine::HttpOutcome::Completed) {
    if (!response.error.empty()) engine::Log::Warning(engine::text::Format("<http> {0} {1}", m_name, response.error));
    OnError(-1, "net error");
    return;
  }
  if (response.status < 200 || response.status >= 300) {
    OnError(response.status, response.statusMessage);
    return;
  }
  engine::Log::Info(engine::text::Format("<http> {0} raw response {1}", m_name, MaskCredentials(response.body)));
  OnBody(response.body);
}

void XHttpCmdBase::Judge(XServerData::HttpResp& resp, const std::string& body,
                         const std::function<void()>& onResponse) {
  if (!resp.Unpack(body)) return;  // logged by the record layer
  engine::Log::Warning(engine::text::Format("<http> {0} response {1}", m_name, MaskCredentials(resp.ToJson())));
  if (resp.error.code != 0) {
    OnError(resp.error.code, resp.error.message);
  } else {
    onResponse();
  }
}

void XHttpCmdBase::OnError(std::int32_t code, const std::string& text) {
  engine::Log::Error(engine::text::Format("<http> {0} error {1}, {2}", m_name, code, MaskCredentials(text)));
  LiveHooks::Ui().ShowTips(std::to_string(code), TipsType::OneBtn, [] { LiveHooks::Ui().BackGameLauncher(); },
                           nullptr, false);
}

std::unique_ptr<HttpCmdWaitForCompletion> XHttpCmdBase::WaitForCompletion() {
  if (m_hasResp) return nullptr;
  // The waiter shares ownership, so the flag it polls outlives the caller's own pointer to the
  // command.
  return std::make_unique<HttpCmdWaitForCompletion>(shared_from_this());
}

}  // namespace XGame
