/*
 * Exercises the two requests an application hands to its host, opening an address and sending a
 * mail, both with a host function set and without one. Application keeps its state in statics: the
 * host functions and the records of what was asked. The fixture therefore empties both before and
 * after a test. Without a host function a request is just recorded and accepted. With one, its
 * answer becomes the result, and the request is recorded even when it is refused.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"

namespace engine {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty function takes the host's away. Reset alone would not do, since it keeps the opener
    // and the sender and clears the records.
    Application::SetURLOpener({});
    Application::SetMailSender({});
    Application::Reset();
  }
  void TearDown() override {
    Application::SetURLOpener({});
    Application::SetMailSender({});
    Application::Reset();
  }
  test::LogCapture log;
};

TEST_F(ApplicationTest, HeadlessEveryAddressIsRecordedInOrderAndAnEmptyOneIsRefused) {
  EXPECT_FALSE(Application::HasURLOpener());
  EXPECT_TRUE(Application::OpenURL("https://example.com/a"));
  EXPECT_TRUE(Application::OpenURL("market://details?id=x"));  // the opener decides on schemes, not this layer
  EXPECT_FALSE(Application::OpenURL(""));
  EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{"https://example.com/a", "market://details?id=x"}));
  EXPECT_TRUE(log.Contains("no address"));
  Application::Reset();
  EXPECT_TRUE(Application::OpenedURLs().empty());
}

TEST_F(ApplicationTest, TheHostsOpenerGetsEachAddressAndItsAnswerIsTheResult) {
  std::vector<std::string> handed;
  bool accept = true;
  Application::SetURLOpener([&](const std::string& url) {
    // The address is noted before the throw, so the throwing call still shows in the list compared
    // below.
    handed.push_back(url);
    if (url == "https://throws") throw std::runtime_error("opener broke");
    return accept;
  });
  EXPECT_TRUE(Application::HasURLOpener());
  EXPECT_TRUE(Application::OpenURL("https://example.com/a"));
  accept = false;
  EXPECT_FALSE(Application::OpenURL("https://example.com/b"));
  EXPECT_TRUE(log.Contains("did not open"));
  // A throwing opener is logged and reads as refused; the caller goes on.
  EXPECT_FALSE(Application::OpenURL("https://throws"));
  EXPECT_TRUE(log.Contains("opener broke"));
  EXPECT_EQ(handed, (std::vector<std::string>{"https://example.com/a", "https://example.com/b", "https://throws"}));
  EXPECT_EQ(Application::OpenedURLs(), handed);
  // Reset keeps the host's opener.
  Application::Reset();
  EXPECT_TRUE(Application::HasURLOpener());
}

TEST_F(ApplicationTest, HeadlessAMailIsRecordedByteForByteAndOneWithoutRecipientIsRefused) {
  EXPECT_FALSE(Application::HasMailSender());
  // The explicit length 9 keeps the zero byte: four line-end bytes, A, zero, B and two more. Built
  // from the bare literal, the string would stop after A with 5 bytes.
  const MailRequest mail{"help@example.com", "[Hi] there!", std::string("\r\n\r\nA\0B\r\n", 9)};
  EXPECT_TRUE(Application::SendMail(mail));
  EXPECT_FALSE(Application::SendMail({"", "no one", "body"}));
  EXPECT_TRUE(log.Contains("no recipient"));
  // The mail without a recipient leaves no record, so one entry remains after two calls.
  ASSERT_EQ(Application::SentMails().size(), 1u);
  EXPECT_EQ(Application::SentMails()[0], mail);
  EXPECT_EQ(Application::SentMails()[0].body.size(), 9u);
  Application::Reset();
  EXPECT_TRUE(Application::SentMails().empty());
}

TEST_F(ApplicationTest, TheHostsMailSenderGetsEachMailAndItsAnswerIsTheResult) {
  std::vector<MailRequest> handed;
  bool accept = true;
  Application::SetMailSender([&](const MailRequest& mail) {
    handed.push_back(mail);
    if (mail.subject == "throws") throw std::runtime_error("sender broke");
    return accept;
  });
  EXPECT_TRUE(Application::HasMailSender());
  EXPECT_TRUE(Application::SendMail({"a@example.com", "one", "1"}));
  accept = false;
  EXPECT_FALSE(Application::SendMail({"a@example.com", "two", "2"}));
  EXPECT_TRUE(log.Contains("did not take the mail"));
  EXPECT_FALSE(Application::SendMail({"a@example.com", "throws", "3"}));
  EXPECT_TRUE(log.Contains("sender broke"));
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_EQ(Application::SentMails(), handed);
  // Reset keeps the host's sender, and the opener is not the sender.
  Application::Reset();
  EXPECT_TRUE(Application::HasMailSender());
  EXPECT_FALSE(Application::HasURLOpener());
}

}  // namespace
}  // namespace engine
