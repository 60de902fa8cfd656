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

}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (url.empty()) {
    Log::Warning("Application.OpenURL: no address; nothing is opened");
    return false;
  }
  State& s = S();
  s.opened.push_back(url);
  if (!s.opener) return true;
  try {
    if (s.opener(url)) return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  Log::Warning("Application.OpenURL: the platform did not open the address");
  return false;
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
  s.mails.push_back(mail);
  if (!s.mailSender) return true;
  try {
    if (s.mailSender(mail)) return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  Log::Warning("Application.SendMail: the platform did not take the mail");
  return false;
}

void Application::SetMailSender(MailSender sender) { S().mailSender = std::move(sender); }

bool Application::HasMailSender() { return static_cast<bool>(S().mailSender); }

const std::vector<MailRequest>& Application::SentMails() { return S().mails; }

void Application::Reset() {
  S().opened.clear();
  S().mails.clear();
}

}  // namespace engine
