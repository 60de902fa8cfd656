#include "betting_b/common/HttpDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/tests/FreshGame.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetThread.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/MainThread.h"
#include "tests/support/Loopback.h"
#include "tests/support/Peers.h"

namespace betting_b {
namespace {

using namespace std::chrono_literals;
using engine::ui::TexturePtr;

class HttpDownloadTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    engine::test::ResetEngine();
    server = std::make_unique<trevik::test::PeerProcess>("net_server.js");
    auto listening = server->Next(engine::test::kEventDeadline);
    ASSERT_TRUE(listening && listening->contains("http")) << "net_server.js did not start";
    base = "http://127.0.0.1:" + std::to_string(listening->at("http").get<int>());
  }
  void TearDown() override { engine::World::DestroyAll(); }

  // Frames, each before `done` is asked, until it holds (the large pictures take a while to
  // make and decode in a sanitizer build on a busy machine).
  static bool Pump(const std::function<bool()>& done) {
    return engine::test::WaitUntil([&] {
      engine::PlayerLoop::RunFrame(1.0 / 30);
      return done();
    });
  }
  // Runs frames until every download of `d` has ended.
  static void Settle(HttpDownload& d) {
    EXPECT_TRUE(Pump([&] { return d.RunningRoutineCount() == 0; }));
  }
  // How many requests the server had for `pathAndQuery`.
  int Hits(const std::string& pathAndQuery) {
    std::optional<engine::HttpResponse> r;
    engine::HttpClient::Send(engine::HttpRequest::Get(base + "/hits?url=" + Escape(pathAndQuery)),
                             [&](const engine::HttpResponse& got) { r = got; });
    EXPECT_TRUE(Pump([&] { return r.has_value(); }));
    return r ? std::stoi(r->body) : -1;
  }
  static std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '?' || c == '&' || c == '=') {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
        out += buf;
      } else {
        out += c;
      }
    }
    return out;
  }

  std::unique_ptr<trevik::test::PeerProcess> server;
  std::string base;
  engine::test::LogCapture log;
};

TEST_F(HttpDownloadTest, OneFetchPerUrlSharedTextureInRequestOrderAndAtOnceOnceDownloaded) {
  using G = test::Fresh<__COUNTER__>;
  HttpDownload& d = HttpDownloadOf<G>::ins();
  const std::string path = "/png?w=3&h=2&seed=9";
  std::vector<std::pair<int, TexturePtr>> got;
  d.DownloadNTexture(base + path, [&](const TexturePtr& t) { got.emplace_back(1, t); });
  d.DownloadNTexture(base + path, [&](const TexturePtr& t) { got.emplace_back(2, t); });
  EXPECT_TRUE(got.empty());  // never inside the request
  Settle(d);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 1);
  EXPECT_EQ(got[1].first, 2);
  ASSERT_TRUE(got[0].second);
  EXPECT_EQ(got[0].second, got[1].second);
  const TexturePtr& t = got[0].second;
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  ASSERT_TRUE(t->pixels);
  EXPECT_EQ(t->pixels->GetPixel32(2, 1), glm::u8vec4(2, 0, 9, 255));  // top right (row 0 at the bottom)
  EXPECT_EQ(t->pixels->GetPixel32(0, 0), glm::u8vec4(0, 1, 9, 255));
  EXPECT_EQ(Hits(path), 1);

  TexturePtr third;
  d.DownloadNTexture(base + path, [&](const TexturePtr& tex) { third = tex; });
  EXPECT_EQ(third, t);  // before DownloadNTexture returned
  EXPECT_EQ(Hits(path), 1);
}

TEST_F(HttpDownloadTest, AFailedDownloadIsToldOnceToEachRequesterAndNeverFetchedAgain) {
  using G = test::Fresh<__COUNTER__>;
  HttpDownload& d = HttpDownloadOf<G>::ins();
  const trevik::test::RefusingPort refused;
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(refused.port()) + "/a.png";
  struct Case {
    std::string url;
    std::string hitsPath;  // on our server, else empty
  };
  const std::vector<Case> cases = {
      {base + "/status/404", "/status/404"},
      {base + "/echo", "/echo"},                       // a text body
      {base + "/png?w=4097&h=1", "/png?w=4097&h=1"},   // over 4096 on a side
      {base + "/bytes?n=5000000", "/bytes?n=5000000"},  // over 4 MB
      {unreachable, ""},
      {"", ""},
      {"file:///etc/passwd", ""},
  };
  std::map<std::string, int> failures;  // callbacks without a texture, per URL
  const auto count = [&](const std::string& url) {
    return [&failures, url](const TexturePtr& t) { failures[url] += t ? 100 : 1; };
  };
  for (const Case& c : cases) {
    d.DownloadNTexture(c.url, count(c.url));
    d.DownloadNTexture(c.url, count(c.url));
  }
  Settle(d);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(failures[c.url], 2);
    ASSERT_NE(d.entry(c.url), nullptr);
    EXPECT_EQ(d.entry(c.url)->obj, nullptr);
    EXPECT_FALSE(d.entry(c.url)->_task);  // nobody left waiting
    d.DownloadNTexture(c.url, count(c.url));
    EXPECT_EQ(failures[c.url], 3);  // at once
  }
  Settle(d);
  for (const Case& c : cases)
    if (!c.hitsPath.empty()) {
      EXPECT_EQ(Hits(c.hitsPath), 1) << c.url;
    }
  EXPECT_TRUE(log.Contains("[HttpDownload] picture not taken: not a PNG or JPEG picture"));
  EXPECT_TRUE(log.Contains(
      "[HttpDownload] picture not taken: the picture's size 4097 x 1 is over the cap of 4096 pixels on a side"));
}

// 64 MB of decoded pixels are kept: four pictures of 2048 x 2048; a fifth lets the least
// recently requested go, which is fetched again when asked for.
TEST_F(HttpDownloadTest, TheLeastRecentlyUsedPicturesGoPastSixtyFourMegabytes) {
  using G = test::Fresh<__COUNTER__>;
  HttpDownload& d = HttpDownloadOf<G>::ins();
  const auto path = [](int seed) { return "/png?w=2048&h=2048&seed=" + std::to_string(seed); };
  int shown = 0;
  const auto show = [&](const TexturePtr& t) { shown += t != nullptr; };
  // One after the other: a picture's use begins when it is delivered, and downloads side by
  // side end in any order.
  for (int seed = 1; seed <= 4; ++seed) {
    d.DownloadNTexture(base + path(seed), show);
    ASSERT_TRUE(Pump([&] { return shown == seed; }));
  }
  Settle(d);
  ASSERT_EQ(shown, 4);
  EXPECT_EQ(d.cachedBytes(), HttpDownload::kMaxCachedBytes);
  d.DownloadNTexture(base + path(1), show);  // picture 2 is now the least recently used
  d.DownloadNTexture(base + path(5), show);
  Settle(d);
  EXPECT_EQ(shown, 6);
  EXPECT_EQ(d.cachedBytes(), HttpDownload::kMaxCachedBytes);
  EXPECT_EQ(d.entry(base + path(2)), nullptr);
  for (int seed : {1, 3, 4, 5}) EXPECT_NE(d.entry(base + path(seed)), nullptr) << seed;
  d.DownloadNTexture(base + path(2), show);
  Settle(d);
  EXPECT_EQ(shown, 7);
  EXPECT_EQ(Hits(path(2)), 2);
  EXPECT_EQ(Hits(path(1)), 1);
  EXPECT_EQ(d.entry(base + path(3)), nullptr);
}

TEST_F(HttpDownloadTest, AfterTheSceneGoesAUrlIsDownloadedAnewAndUnfinishedOnesNeverCallBack) {
  using G = test::Fresh<__COUNTER__>;
  const std::string path = "/png?w=1&h=1&seed=3";
  int calls = 0;
  HttpDownloadOf<G>::ins().DownloadNTexture(base + path, [&](const TexturePtr&) { ++calls; });
  Settle(HttpDownloadOf<G>::ins());
  EXPECT_EQ(calls, 1);
  HttpDownloadOf<G>::ins().DownloadNTexture(base + "/hang", [&](const TexturePtr&) { ++calls; });
  engine::World::DestroyAll();  // the game scene is unloaded
  HttpDownload& fresh = HttpDownloadOf<G>::ins();
  EXPECT_EQ(fresh.entry(base + path), nullptr);
  fresh.DownloadNTexture(base + path, [&](const TexturePtr&) { ++calls; });
  Settle(fresh);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Hits(path), 2);
}

}  // namespace
}  // namespace betting_b
