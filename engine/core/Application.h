#pragma once
// What the running application asks of the platform it runs on. A web address is opened by
// the platform's opener where the host has given one (SetURLOpener, set by the host bridge at
// start-up); headless, without an opener, the address is kept in the list of opened
// addresses, which is what a test reads. A plain-text mail (one recipient, a subject and a
// body) is handed to the platform's mail application in the same way: to the host's sender
// where it has given one (SetMailSender), else only kept in the list of mails asked for.
// Main thread only.
//
//   engine::Application::OpenURL("https://example.com/news");
//   engine::Application::SendMail({"support@example.com", "Hello", "Text\r\n"});

#include <functional>
#include <string>
#include <vector>

namespace engine {

// A plain-text mail for the device's mail application to write.
struct MailRequest {
  std::string recipient;
  std::string subject;
  std::string body;  // sent as it is, byte for byte
  bool operator==(const MailRequest&) const = default;
};

class Application {
 public:
  // The host's opener: true when it took the address.
  using URLOpener = std::function<bool(const std::string& url)>;
  // The host's mail sender: true when it took the mail.
  using MailSender = std::function<bool(const MailRequest& mail)>;

  // Opens the address with the platform's opener. Every address asked for is recorded, in
  // order. False for an empty address (logged) and when the host's opener refused it.
  static bool OpenURL(const std::string& url);
  // The host's opener from now on; an empty one leaves the addresses recorded only.
  static void SetURLOpener(URLOpener opener);
  static bool HasURLOpener();
  // The addresses asked for since the last Reset, in order.
  static const std::vector<std::string>& OpenedURLs();

  // Hands the mail to the platform's mail sender. Every mail asked for is recorded, in order.
  // False for a mail without a recipient (logged) and when the host's sender refused it.
  static bool SendMail(const MailRequest& mail);
  // The host's mail sender from now on; an empty one leaves the mails recorded only.
  static void SetMailSender(MailSender sender);
  static bool HasMailSender();
  // The mails asked for since the last Reset, in order.
  static const std::vector<MailRequest>& SentMails();

  // Forgets the recorded addresses and mails (the opener and the sender stay: they are the
  // host's).
  static void Reset();
};

}  // namespace engine
