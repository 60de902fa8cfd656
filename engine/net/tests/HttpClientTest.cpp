/*
 * Runs HttpClient against a Node server on loopback that the suite starts once and shares. Most
 * tests go through Fetch, which sends a request and runs main-thread work until its callback has
 * come; tests that need the handle or several requests at once call Send and pump themselves.
 * Callbacks run inside PumpUntil or Drain on the test's own thread, so the locals they write need
 * no locking. The network thread and its settings are shared by the tests too, so a test that
 * changes a setting has to put it back.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/net/NetThread.h"
#include "engine/net/tests/NetTestSupport.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;
using nlohmann::json;

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = std::make_unique<test::NetPeer>(); }
  // The network thread is stopped while the server still runs, so no request is left to see its
  // server vanish.
  static void TearDownTestSuite() {
    NetThread::Stop();
    peer_.reset();
  }

  // Sends and waits for the one callback.
  static HttpResponse Fetch(HttpRequest request) {
    std::optional<HttpResponse> got;
    int calls = 0;
    HttpClient::Send(std::move(request), [&](const HttpResponse& r) {
      got = r;
      ++calls;
    });
    EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
    // One more drain runs whatever is still queued, so a callback delivered twice shows up in
    // `calls`.
    MainThread::Drain();
    EXPECT_EQ(calls, 1);
    // After a time-out there is no response; the default one lets the caller's own checks fail
    // instead of reading an empty optional.
    return got.value_or(HttpResponse{});
  }

  static std::unique_ptr<test::NetPeer> peer_;
};
std::unique_ptr<test::NetPeer> HttpClientTest::peer_;

TEST_F(HttpClientTest, GetAndBothPostsReachTheServerWithTheirHeadersAndBodies) {
  struct Case {
    const char* name;
    HttpRequest request;
    const char* method;
    const char* body;
    std::vector<std::pair<const char*, const char*>> headers;
  };
  auto get = HttpRequest::Get(peer_->Http("/echo?x=1"));
  get.SetHeader("X-Trace", "abc");

  // The values are chosen to need form encoding: the space becomes '+', '&' becomes %26, '='
  // becomes %3D, and each two-byte UTF-8 letter becomes two escapes, %C3%A9.
  auto form = HttpRequest::PostForm(peer_->Http("/echo"),
                                    {{"userid", "7"}, {"roomid", "r 1&x=y"}, {"name", "\xc3\xa9t\xc3\xa9"}});

  auto json = HttpRequest::PostJson(peer_->Http("/echo"), R"({"authCode":"c0de","n":[1,2]})");
  // The name is given in lower case to show that replacing a header ignores case.
  json.SetHeader("content-type", "text/json");  // replaces the default one
  json.SetHeader("authorization", "token-123");

  // Built field by field, without a factory function, to cover a method that has none here and a
  // content type set by hand.
  HttpRequest put;
  put.method = "PUT";
  put.url = peer_->Http("/echo");
  put.body = "a=1&b=2";
  put.SetHeader("Content-Type", "text/plain;charset=UTF-8");

  Case cases[] = {
      {"get", get, "GET", "", {{"x-trace", "abc"}}},
      {"form", form, "POST", "userid=7&roomid=r+1%26x%3Dy&name=%C3%A9t%C3%A9",
       {{"content-type", "application/x-www-form-urlencoded"}}},
      {"json", json, "POST", R"({"authCode":"c0de","n":[1,2]})",
       {{"content-type", "text/json"}, {"authorization", "token-123"}}},
      {"put", put, "PUT", "a=1&b=2", {{"content-type", "text/plain;charset=UTF-8"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse r = Fetch(c.request);
    ASSERT_TRUE(r.Succeeded()) << r.error;
    EXPECT_EQ(r.status, 200);
    // The server answers with a JSON description of the request it saw. Left of "::" the name
    // `json` still means the type, because that lookup ignores variables such as the request
    // above.
    auto seen = json::parse(r.body);
    EXPECT_EQ(seen["method"], c.method);
    EXPECT_EQ(seen["body"], c.body);
    for (auto [name, value] : c.headers) EXPECT_EQ(seen["headers"].value(name, ""), value) << name;
    // An Expect header would make the client wait for the server's go-ahead before it sends a
    // body.
    EXPECT_FALSE(seen["headers"].contains("expect"));
    if (std::string(c.name) == "get") {
      EXPECT_EQ(seen["url"], "/echo?x=1");
    }
  }
}

TEST_F(HttpClientTest, StatusCodesAndRedirectsAreTheCallersToRead) {
  // An error status is still a completed exchange: `outcome` tells whether a response arrived, and
  // Succeeded also looks at the status, so it is false for 500.
  HttpResponse error = Fetch(HttpRequest::Get(peer_->Http("/status/500")));
  EXPECT_EQ(error.outcome, HttpOutcome::Completed);
  EXPECT_EQ(error.status, 500);
  EXPECT_EQ(error.body, "status 500");
  EXPECT_EQ(error.statusMessage, "Internal Server Error");  // Node's reason phrase
  EXPECT_FALSE(error.Succeeded());

  HttpResponse redirect = Fetch(HttpRequest::Get(peer_->Http("/redirect")));
  EXPECT_EQ(redirect.status, 302);  // not followed unless asked

  auto follow = HttpRequest::Get(peer_->Http("/redirect"));
  follow.followRedirects = true;
  HttpResponse followed = Fetch(follow);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.statusMessage, "OK");  // the last status line's
  // The echoed path shows that the second request really went to the redirect's target.
  EXPECT_EQ(json::parse(followed.body)["url"], "/echo");
}

TEST_F(HttpClientTest, ATimeOutEndsTheRequestAsAnError) {
  auto request = HttpRequest::Get(peer_->Http("/hang"));
  request.timeout = 300ms;
  HttpResponse r = Fetch(request);  // the server never answers
  EXPECT_EQ(r.outcome, HttpOutcome::TimedOut);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(r.Succeeded());
}

TEST_F(HttpClientTest, ABodyOverTheLimitIsRefused) {
  // The limit has to hold both for a plain response and for one asked for with chunked=1, so both
  // rounds check the same boundary.
  for (const char* chunked : {"", "&chunked=1"}) {
    SCOPED_TRACE(chunked);
    auto fits = HttpRequest::Get(peer_->Http(std::string("/bytes?n=5000") + chunked));
    // The limit is inclusive: 5000 bytes pass under a limit of 5000, and 5001 are refused.
    fits.maxBodyBytes = 5000;
    EXPECT_EQ(Fetch(fits).body.size(), 5000u);

    auto over = HttpRequest::Get(peer_->Http(std::string("/bytes?n=5001") + chunked));
    over.maxBodyBytes = 5000;
    HttpResponse r = Fetch(over);
    EXPECT_EQ(r.outcome, HttpOutcome::TooLarge);
    // What had arrived before the limit was hit is not handed over as a partial body.
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("limit of 5000 bytes"), std::string::npos) << r.error;
  }
  // This request sets no limit of its own, so the one from the settings applies and 101 bytes
  // exceed 100.
  NetThread::SetSettings({.maxMessageBytes = 100});
  EXPECT_EQ(Fetch(HttpRequest::Get(peer_->Http("/bytes?n=101"))).outcome, HttpOutcome::TooLarge);
  // Back to the defaults; with 100 left in place, the 300000-byte download in a later test would
  // be refused.
  NetThread::SetSettings({});
}

TEST_F(HttpClientTest, ManyRequestsRunAtOnceAndACancelledOneNeverCallsBack) {
  bool hangCalled = false;
  HttpHandle hang = HttpClient::Send(HttpRequest::Get(peer_->Http("/hang")),
                                     [&](const HttpResponse&) { hangCalled = true; });
  constexpr int kCount = 40;
  std::vector<std::string> urls(kCount);
  int done = 0;
  for (int i = 0; i < kCount; ++i) {
    // `i` is captured by value because the loop has moved on by the time the callback runs. The
    // returned handle is dropped, which does not cancel the request.
    HttpClient::Send(HttpRequest::Get(peer_->Http("/echo?i=" + std::to_string(i))),
                     [&, i](const HttpResponse& r) {
                       urls[i] = json::parse(r.body)["url"];
                       ++done;
                     });
  }
  ASSERT_TRUE(PumpUntil([&] { return done == kCount; }));
  // Each slot must hold its own address, so answers that reached the wrong callback would show
  // here.
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(urls[i], "/echo?i=" + std::to_string(i));
  EXPECT_FALSE(hang.Done());  // still waiting beside them

  hang.Cancel();
  // Done holds as soon as Cancel returns, before the network thread is known to have dealt with
  // it.
  EXPECT_TRUE(hang.Done());
  // A request sent after the cancel completes, so the cancel has been handled by then.
  EXPECT_EQ(Fetch(HttpRequest::Get(peer_->Http("/echo"))).status, 200);
  EXPECT_FALSE(hangCalled);
}

TEST_F(HttpClientTest, DownloadsToAFileOnlyWhenComplete) {
  test::TestCertificate scratch;  // a temporary folder
  std::string path = scratch.folder() + "/bundle.bin";

  std::optional<HttpResponse> got;
  HttpHandle handle = HttpClient::Send(HttpRequest::Download(peer_->Http("/bytes?n=300000"), path),
                                       [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
  ASSERT_TRUE(got->Succeeded()) << got->error;
  // The bytes went to the file, so the response carries none.
  EXPECT_TRUE(got->body.empty());
  EXPECT_EQ(handle.BytesReceived(), 300000);
  EXPECT_EQ(handle.BytesExpected(), 300000);
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(data.size(), 300000u);
  // The server's byte at offset i is i % 251, so offset 997 holds 244. Since 251 is prime, a lost
  // or repeated block shifts the pattern: one of 16384 bytes would move it by 69. Steps of 997
  // check 301 places in the 300000 bytes.
  for (std::size_t i = 0; i < data.size(); i += 997) ASSERT_EQ(static_cast<unsigned char>(data[i]), i % 251);
  // Data is collected under the name with ".part" added; nothing may remain there once the
  // download is complete.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  std::string missing = scratch.folder() + "/missing.bin";
  // A 404 is a completed request but not a successful download, so neither the target nor its
  // ".part" file may exist afterwards.
  HttpResponse notFound = Fetch(HttpRequest::Download(peer_->Http("/status/404"), missing));
  EXPECT_EQ(notFound.status, 404);
  std::string tooBig = scratch.folder() + "/big.bin";
  auto over = HttpRequest::Download(peer_->Http("/bytes?n=5000&chunked=1"), tooBig);
  over.maxBodyBytes = 1000;
  EXPECT_EQ(Fetch(over).outcome, HttpOutcome::TooLarge);
  for (const auto& p : {missing, missing + ".part", tooBig, tooBig + ".part"}) {
    EXPECT_FALSE(std::filesystem::exists(p)) << p;
  }
}

TEST_F(HttpClientTest, BadRequestsFailWithAReason) {
  auto injected = HttpRequest::Get(peer_->Http("/echo"));
  // Sent as it stands, this value would end its header line and add a second header to the
  // request.
  injected.SetHeader("X-Evil", "a\r\nX-Injected: 1");
  HttpRequest badMethod = HttpRequest::Get(peer_->Http("/echo"));
  // The space would break up the request line, so such a method has to be refused before anything
  // is sent.
  badMethod.method = "GET /x";
  const test::RefusingPort refused;
  struct Case {
    const char* name;
    HttpRequest request;
    const char* errorHas;
  } cases[] = {
      {"header with a line break", injected, "bad header"},
      {"bad method", badMethod, "bad HTTP method"},
      {"not http", HttpRequest::Get("file:///etc/hostname"), ""},
      {"refused", HttpRequest::Get("http://127.0.0.1:" + std::to_string(refused.port()) + "/"), ""},
      {"unwritable download", HttpRequest::Download(peer_->Http("/echo"), "/nonexistent-dir/x"), "cannot write"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse r = Fetch(c.request);
    EXPECT_EQ(r.outcome, HttpOutcome::Failed);
    // No response was received in any of these cases, so there is no status to report.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace engine
