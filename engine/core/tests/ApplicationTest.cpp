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
    Application::SetURLOpener({});
    Application::Reset();
  }
  void TearDown() override {
    Application::SetURLOpener({});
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

}  // namespace
}  // namespace engine
