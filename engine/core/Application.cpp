#include "engine/core/Application.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
  Application::URLOpener opener;
  std::vector<std::string> opened;
  Application::MailSender mailSender;
  std::vector<MailRequest> mails;
};

State& S() {
  static State s;
  return s;
}

// Records the request and hands it to the host's handler when there is one: true when it
// was recorded only or the handler took it; a refusal or a throw is logged as `refused`.
template <class Handler, class Request>
bool Hand(const Handler& handler, std::vector<Request>& record, const Request& request, const char* refused) {
  record.push_back(request);
  if (!handler) return true;
  try {
    if (handler(request)) return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  Log::Warning(refused);
  return false;
}

}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (url.empty()) {
    Log::Warning("Application.OpenURL: no address; nothing is opened");
    return false;
  }
  State& s = S();
  return Hand(s.opener, s.opened, url, "Application.OpenURL: the platform did not open the address");
}

void Application::SetURLOpener(URLOpener opener) { S().opener = std::move(opener); }

bool Application::HasURLOpener() { return static_cast<bool>(S().opener); }

const std::vector<std::string>& Application::OpenedURLs() { return S().opened; }

bool Application::SendMail(const MailRequest& mail) {
  if (mail.recipient.empty()) {
    Log::Warning("Application.SendMail: no recipient; nothing is sent");
    return false;
  }
  State& s = S();
  return Hand(s.mailSender, s.mails, mail, "Application.SendMail: the platform did not take the mail");
}

void Application::SetMailSender(MailSender sender) { S().mailSender = std::move(sender); }

bool Application::HasMailSender() { return static_cast<bool>(S().mailSender); }

const std::vector<MailRequest>& Application::SentMails() { return S().mails; }

void Application::Reset() {
  S().opened.clear();
  S().mails.clear();
}

}  // namespace engine
