// wss:// and https:// against a loopback server whose certificate was made for this test
// and names "localhost" only.

#include <gtest/gtest.h>

#include <optional>

#include "engine/net/HttpClient.h"
#include "engine/net/NetThread.h"
#include "engine/net/WebSocketClient.h"
#include "engine/net/tests/NetTestSupport.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

using test::PumpUntil;

// One certificate and one server serve the whole suite. Net settings are global, so TearDown puts
// the defaults back; without that, a CA added by one test would let the untrusted step of the next
// one succeed.
class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cert_ = std::make_unique<test::TestCertificate>();
    peer_ = std::make_unique<test::NetPeer>(cert_.get());
  }
  static void TearDownTestSuite() {
    // The reverse of the set-up: the net thread stops first, then the peer goes, and last the
    // certificate, whose pointer the peer was given.
    NetThread::Stop();
    peer_.reset();
    cert_.reset();
  }
  void TearDown() override { NetThread::SetSettings({}); }

  static std::string Url(const char* scheme, const char* host, const char* path) {
    return std::string(scheme) + "://" + host + ":" + std::to_string(peer_->httpPort()) + path;
  }

  // Connects, sends one text message and returns the echo, or the error.
  static std::string WebSocketRoundTrip(const std::string& url) {
    WebSocketClient client(url);
    std::string echo, error;
    bool closed = false;
    client.SetHandlers({
        .onOpen = [&] { client.SendText("over tls"); },
        .onMessage = [&](const WebSocketClient::Message& m) { echo = m.data; },
        .onError = [&](const std::string& e) { error = e; },
        .onClose = [&](int, const std::string&) { closed = true; },
    });
    client.Connect();
    // An error alone does not end the wait, because the close that follows it does; by then the
    // error text has been stored.
    EXPECT_TRUE(PumpUntil([&] { return !echo.empty() || closed; }));
    return echo.empty() ? "error: " + error : echo;
  }

  static std::string HttpFetch(const std::string& url) {
    std::optional<HttpResponse> got;
    HttpClient::Send(HttpRequest::Get(url), [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
    // Three outcomes stay apart in the text: no callback before the deadline, a success such as
    // "status 200", and a failure as "error: " plus its reason.
    if (!got) return "no answer";
    return got->Succeeded() ? "status " + std::to_string(got->status) : "error: " + got->error;
  }

  static std::unique_ptr<test::TestCertificate> cert_;
  static std::unique_ptr<test::NetPeer> peer_;
};
std::unique_ptr<test::TestCertificate> TlsTest::cert_;
std::unique_ptr<test::NetPeer> TlsTest::peer_;

TEST_F(TlsTest, WssNeedsTheCaAndTheRightHostName) {
  std::string untrusted = WebSocketRoundTrip(Url("wss", "localhost", "/echo"));
  EXPECT_NE(untrusted.find("certificate verify failed"), std::string::npos) << untrusted;

  // The test certificate itself serves as the extra CA, so the same address that just failed now
  // passes.
  NetThread::SetSettings({.extraCaFile = cert_->certFile()});
  EXPECT_EQ(WebSocketRoundTrip(Url("wss", "localhost", "/echo")), "over tls");

  // Trusted, but issued for another name than the one dialled.
  std::string wrongName = WebSocketRoundTrip(Url("wss", "127.0.0.1", "/echo"));
  EXPECT_NE(wrongName.find("certificate verify failed"), std::string::npos) << wrongName;
  EXPECT_NE(wrongName.find("mismatch"), std::string::npos) << wrongName;
}

TEST_F(TlsTest, HttpsNeedsTheCaAndTheRightHostName) {
  std::string untrusted = HttpFetch(Url("https", "localhost", "/echo"));
  // rfind with position 0 can match only at the start, so this is a "starts with" test.
  EXPECT_EQ(untrusted.rfind("error:", 0), 0u) << untrusted;

  NetThread::SetSettings({.extraCaFile = cert_->certFile()});
  EXPECT_EQ(HttpFetch(Url("https", "localhost", "/echo")), "status 200");
  std::string wrongName = HttpFetch(Url("https", "127.0.0.1", "/echo"));
  EXPECT_EQ(wrongName.rfind("error:", 0), 0u) << wrongName;

  // What the extra CA let through does not outlive the setting.
  NetThread::SetSettings({});
  // This address answered 200 a moment ago. It must fail now, so nothing kept from that trusted
  // exchange may serve the new request.
  std::string again = HttpFetch(Url("https", "localhost", "/echo"));
  EXPECT_EQ(again.rfind("error:", 0), 0u) << again;
}

}  // namespace
}  // namespace engine
