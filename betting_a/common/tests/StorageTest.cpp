// The key-value cache with expiry, MD5 file names and the seven-day image file cache.
#include <cstdio>
#include <fstream>

#include "betting_a/common/Cache.h"
#include "betting_a/common/Persistent.h"
#include "betting_a/common/tests/FrameFixture.h"
#include "engine/core/Time.h"

namespace fama_test {
namespace {

namespace fs = std::filesystem;

class StorageTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetNow(1'700'000'000'000);
  }
  void TearDown() override {
    engine::Time::SetUtcClock({});
    FrameTest::TearDown();
  }
  // Sets the clock to a Unix time in milliseconds.
  void SetNow(int64_t ms) {
    now = ms;
    engine::Time::SetUtcClock([this] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(now));
    });
  }
  int64_t now = 0;
};

TEST_F(StorageTest, CacheEntriesExpireAfterTheirInstantAndNotAtIt) {
  EXPECT_EQ(fa::Cache::get("never"), "");
  fa::Cache::set("plain", "v");
  EXPECT_FALSE(engine::Prefs::HasKey("plain_ttl"));
  EXPECT_EQ(fa::Cache::get("plain"), "v");

  SetNow(1'700'000'000'400);  // the clock counts whole seconds
  EXPECT_EQ(fa::getTime(), 1'700'000'000'000);
  fa::Cache::set("k", "v", fa::getTime());
  EXPECT_EQ(fa::Cache::get("k"), "v");  // expiry == now
  SetNow(1'700'000'001'000);
  EXPECT_EQ(fa::Cache::get("k"), "");
  EXPECT_FALSE(engine::Prefs::HasKey("k"));
  EXPECT_FALSE(engine::Prefs::HasKey("k_ttl"));

  // An expiry that is no number counts as expired.
  engine::Prefs::SetString("bad", "v");
  engine::Prefs::SetString("bad_ttl", "soon");
  EXPECT_EQ(fa::Cache::get("bad"), "");
  EXPECT_FALSE(engine::Prefs::HasKey("bad"));
}

// MD5 digests written by python3's hashlib for the same texts.
std::vector<std::string> PythonMd5(const std::vector<std::string>& texts, const fs::path& dir) {
  fs::path input = dir / "md5_input.json";
  {
    std::ofstream out(input, std::ios::binary);
    out << fa::Json(texts).dump();
  }
  std::string cmd = "python3 -c \"import hashlib,json,sys; "
                    "[print(hashlib.md5(t.encode()).hexdigest().upper()) for t in json.load(open(sys.argv[1],encoding='utf-8'))]\" '" +
                    input.string() + "'";
  std::vector<std::string> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char line[128];
  while (fgets(line, sizeof line, p)) out.emplace_back(std::string(line, 32));
  pclose(p);
  return out;
}

TEST_F(StorageTest, FileNamesAreTheMd5OfTheExactAddressInUpperCaseHex) {
  std::vector<std::string> urls = {"https://cdn.example/a.png", "https://CDN.example/a.png", "",
                                   "https://cdn.example/头像.png?x=1&y=é"};
  auto expected = PythonMd5(urls, dir);
  ASSERT_EQ(expected.size(), urls.size());
  for (size_t i = 0; i < urls.size(); ++i) EXPECT_EQ(fa::HashUtils::GetHash32(urls[i]), expected[i]) << urls[i];
  EXPECT_NE(fa::HashUtils::GetHash32(urls[0]), fa::HashUtils::GetHash32(urls[1]));
  EXPECT_EQ(fa::Persistent::folder(), dir.string() + "/persistent/");
  EXPECT_TRUE(fs::is_directory(dir / "persistent"));
  EXPECT_TRUE(log.Contains("[Persistent] Path: " + dir.string() + "/persistent/"));
}

// A 3 x 5 PNG header (enough to read the size).
std::vector<uint8_t> Png() {
  return {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 3, 0, 0, 0, 5, 8, 6, 0, 0, 0};
}

class TextureCacheTest : public StorageTest {
 protected:
  // Looks the address up; the answer (none or a texture) arrives at once or a frame later.
  std::optional<engine::ui::TexturePtr> Lookup(const std::string& url, bool* atOnce = nullptr) {
    std::optional<engine::ui::TexturePtr> answer;
    fa::Persistent::LoadTexture(url, [&](engine::ui::TexturePtr t) { answer = t; });
    if (atOnce) *atOnce = answer.has_value();
    if (!answer) engine::test::RunFrames(1);
    return answer;
  }
  std::string PathOf(const std::string& url) { return fa::Persistent::folder() + fa::HashUtils::GetHash32(url); }
  const std::string url = "https://cdn.example/avatar.png";
};

TEST_F(TextureCacheTest, ACachedFileAnswersOneFrameLaterAndAMissingOneAtOnce) {
  bool atOnce = false;
  auto none = Lookup(url, &atOnce);
  EXPECT_TRUE(atOnce);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, nullptr);

  fa::Persistent::SaveTexture(Png(), url);
  EXPECT_EQ(engine::Prefs::GetString(PathOf(url)), std::to_string(now));
  auto hit = Lookup(url, &atOnce);
  EXPECT_FALSE(atOnce);
  ASSERT_TRUE(hit && *hit);
  EXPECT_EQ((*hit)->width, 3);
  EXPECT_EQ((*hit)->height, 5);

  // A file that does not decode still answers, as a 2 x 2 texture.
  fa::Persistent::SaveTexture({1, 2, 3}, url + "?broken");
  auto broken = Lookup(url + "?broken");
  ASSERT_TRUE(broken && *broken);
  EXPECT_EQ((*broken)->width, 2);
  // A file without a stamp is used without an age test.
  engine::Prefs::DeleteKey(PathOf(url));
  SetNow(now + 30LL * 24 * 3600 * 1000);
  auto unstamped = Lookup(url);
  EXPECT_TRUE(unstamped && *unstamped);
}

TEST_F(TextureCacheTest, AFileLivesSevenDaysFromItsFirstDownload) {
  const int64_t first = now;
  fa::Persistent::SaveTexture(Png(), url);
  SetNow(first + 3LL * 24 * 3600 * 1000);
  fa::Persistent::SaveTexture(Png(), url);  // within the seven days: the stamp stays
  EXPECT_EQ(engine::Prefs::GetString(PathOf(url)), std::to_string(first));
  SetNow(first + fa::Persistent::DefaultTTLInMS);
  auto edge = Lookup(url);
  EXPECT_TRUE(edge && *edge);
  SetNow(first + fa::Persistent::DefaultTTLInMS + 1000);  // four days after the second download
  auto gone = Lookup(url);
  ASSERT_TRUE(gone);
  EXPECT_EQ(*gone, nullptr);
  EXPECT_FALSE(fs::exists(PathOf(url)));
  fa::Persistent::SaveTexture(Png(), url);  // the next download is stamped anew
  EXPECT_EQ(engine::Prefs::GetString(PathOf(url)), std::to_string(now));
}

TEST_F(TextureCacheTest, AStampThatIsNoNumberCountsAsExpired) {
  fa::Persistent::SaveTexture(Png(), url);
  engine::Prefs::SetString(PathOf(url), "yesterday");
  auto gone = Lookup(url);
  ASSERT_TRUE(gone);
  EXPECT_EQ(*gone, nullptr);
  fa::Persistent::SaveTexture(Png(), url);
  EXPECT_EQ(engine::Prefs::GetString(PathOf(url)), std::to_string(now));
}

}  // namespace
}  // namespace fama_test
