/*
 * Checks how content addresses are rewritten before loading and how the avatar resource version is
 * read, raised and reset. The fixture tests set a domain and a version, pass a ContentLocation
 * through IdTransformer and compare the exact resulting address, at times with libcurl's reading
 * of it or with the log line. The last two tests leave the fixture aside and drive
 * LuAvatarResources directly and through AvatarCatalogTaskImpl. The domain, version and hooks are
 * process-wide state, so tests reset them before and after use, and the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include "engine/core/TestSupport.h"
#include "host/AddressableFunction.h"
#include "host/AvatarCatalogTaskImpl.h"
#include "host/NativeBridge.h"
#include "host/LuAvatarResources.h"

using namespace engine;
using namespace Lumo;

namespace {

// A second reading of a URL, by libcurl's parser.
struct Parsed {
  std::string host, path, query;
};
// Splits a URL into host, path and query. A part the URL lacks leaves its field empty, and a URL
// that does not parse fails the test without stopping it.
Parsed CurlParse(const std::string& url) {
  Parsed p;
  CURLU* h = curl_url();
  EXPECT_EQ(curl_url_set(h, CURLUPART_URL, url.c_str(), 0), CURLUE_OK) << url;
  char* part = nullptr;
  if (curl_url_get(h, CURLUPART_HOST, &part, 0) == CURLUE_OK) p.host = part;
  curl_free(part);
  // Cleared after each free, so a get that yields nothing leaves a null to free rather than the
  // old pointer.
  part = nullptr;
  if (curl_url_get(h, CURLUPART_PATH, &part, 0) == CURLUE_OK) p.path = part;
  curl_free(part);
  part = nullptr;
  if (curl_url_get(h, CURLUPART_QUERY, &part, 0) == CURLUE_OK) p.query = part;
  curl_free(part);
  curl_url_cleanup(h);
  return p;
}

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    AddressableFunction::Reset();
    LuAvatarResources::Reset();
    AddressableFunction::ResourcesList() = {"https://cdn-a.test", "https://cdn-b.test", "https://cdn-c.test"};
    AddressableFunction::SetResourcesDomain("https://cdn-a.test");
    // A fixed clock makes the ts query of unversioned hashes predictable, so whole addresses can
    // be compared.
    AddressableFunction::LocalMillisecondsHook() = [] { return int64_t{63870000000123}; };
  }
  void TearDown() override {
    AddressableFunction::Reset();
    LuAvatarResources::Reset();
  }
  // With both flags false the location is neither a catalog nor the main hash, so its id alone
  // tells a game hash from a bundle.
  static ContentLocation Loc(std::string id, bool catalog = false, bool mainHash = false) {
    return ContentLocation{std::move(id), "key", catalog, mainHash};
  }
  // GoogleTest builds a new fixture object for each test, so the captured lines start empty and
  // also cover SetUp.
  test::LogCapture log;
};

// The version becomes a path segment just before the file name, for hashes and for catalogs that
// do not hold it yet.
TEST_F(TransformTest, GameCatalogsAndHashesFollowTheVersion) {
  AddressableFunction::setAddressableTransformer("ludo", std::string("1.2.0"));
  const std::string hash = "https://cdn-a.test/games/ludo/catalog.hash";
  std::string out = AddressableFunction::IdTransformer(Loc(hash));
  EXPECT_EQ(out, "https://cdn-a.test/games/ludo/1.2.0/catalog.hash");
  EXPECT_EQ(CurlParse(out).path, "/games/ludo/1.2.0/catalog.hash");
  EXPECT_TRUE(log.Contains("Transforming versioned game internal id: " + hash + " -> " + out));
  // A hash that already holds the version gets it again; a catalog does not.
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc("https://cdn-a.test/games/ludo/1.2.0/catalog.hash")),
            "https://cdn-a.test/games/ludo/1.2.0/1.2.0/catalog.hash");
  const std::string versioned = "https://cdn-a.test/games/ludo/1.2.0/catalog.json";
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc(versioned, true)), versioned);
  EXPECT_TRUE(log.Contains("Transforming game catalog, no need to transform: " + versioned));
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc("https://cdn-a.test/games/ludo/catalog.json", true)),
            "https://cdn-a.test/games/ludo/1.2.0/catalog.json");

  // An empty version still counts as a version. The hash gains an empty segment, hence the double
  // slash, while the catalog stays as it was, since "//" already occurs after "https:".
  AddressableFunction::setAddressableTransformer("ludo", std::string(""));
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc(hash)), "https://cdn-a.test/games/ludo//catalog.hash");
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc("https://cdn-a.test/games/ludo/catalog.json", true)),
            "https://cdn-a.test/games/ludo/catalog.json");
}

TEST_F(TransformTest, AnUnversionedHashGetsAFreshQuery) {
  // No version at all differs from an empty one: the path stays and the hash gets the time as its
  // query.
  AddressableFunction::setAddressableTransformer("dice", std::nullopt);
  std::string out = AddressableFunction::IdTransformer(Loc("https://cdn-a.test/games/dice/catalog.hash"));
  EXPECT_EQ(out, "https://cdn-a.test/games/dice/catalog.hash?ts=63870000000123");
  Parsed p = CurlParse(out);
  EXPECT_EQ(p.query, "ts=63870000000123");
  EXPECT_EQ(p.path, "/games/dice/catalog.hash");
  EXPECT_TRUE(log.Contains("Transforming game internal id: "));
  // The unversioned catalog keeps its address ("//" is in every URL).
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc("https://cdn-a.test/games/dice/catalog.json", true)),
            "https://cdn-a.test/games/dice/catalog.json");
}

TEST_F(TransformTest, AvatarCatalogAndHashGoToTheVersionInUse) {
  AddressableFunction::setAddressableTransformer("avatar", std::string("167"));
  std::string id = "https://cdn-a.test/avatar/catalog/android/catalog_android_0000A0.hash";
  // The main hash flag selects the avatar route, which replaces the file name instead of inserting
  // a segment. Version 167 is A7 in hex, padded to six digits: 0000A7.
  std::string out = AddressableFunction::IdTransformer(Loc(id, false, true));
  EXPECT_EQ(out, "https://cdn-a.test/avatar/catalog/android/catalog_android_0000A7.hash");
  EXPECT_TRUE(log.Contains("Transforming avatar hash: " + id + " -> " + out));
  // The whole address is replaced, so nothing of the 2024 path survives.
  std::string cat = AddressableFunction::IdTransformer(Loc("https://cdn-a.test/avatar/2024/catalog.json", true));
  EXPECT_EQ(cat, LuAvatarResources::ContentCatalogUrl());
  EXPECT_TRUE(log.Contains("Transforming avatar catalog: "));

  // Bundles move to the domain of the last successful base; ids off the first base stay.
  AddressableFunction::SetResourcesDomain("https://cdn-b.test");
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc("https://cdn-a.test/avatar/2024/hat.bundle")),
            "https://cdn-b.test/avatar/2024/hat.bundle");
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc("https://elsewhere.test/x/hat.bundle")),
            "https://elsewhere.test/x/hat.bundle");
  EXPECT_EQ(LuAvatarResources::ContentCatalogUrl(),
            "https://cdn-b.test/avatar/catalog/android/catalog_android_0000A7.json");
  // Ids that are not URLs are left alone.
  EXPECT_EQ(AddressableFunction::IdTransformer(Loc("Assets/Local/catalog.hash")), "Assets/Local/catalog.hash");
}

TEST_F(TransformTest, InstallingHandsTheTransformToTheContentSystemAndLocatorsAreListed) {
  std::function<std::string(const ContentLocation&)> installed;
  // This must be set before setAddressableTransformer, which hands the transform over. The lambda
  // refers to a local variable, so the hook is cleared at the end of the test.
  AddressableFunction::InstallHook() = [&](auto f) { installed = std::move(f); };
  AddressableFunction::LocatorIdsHook() = [] { return std::vector<std::string>{"Main", "ludo"}; };
  AddressableFunction::setAddressableTransformer("ludo", std::string("2.0"));
  ASSERT_TRUE(installed);
  // The inserted version is the one set last; the path names g, not ludo, and still gets 2.0.
  EXPECT_EQ(installed(Loc("https://cdn-a.test/g/catalog.hash")), "https://cdn-a.test/g/2.0/catalog.hash");
  // The exact comparison below must not see lines logged by the transform.
  log.lines.clear();
  AddressableFunction::ResourceLocatorsLog();
  // Each locator is framed by a rule above and below, so two rules meet between neighbours.
  std::string rule(27, '-');
  std::vector<std::string> lines;
  for (auto& l : log.lines) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"ResourceLocatorsLog", rule, "Main", rule, rule, "ludo", rule}));
  AddressableFunction::InstallHook() = nullptr;
  AddressableFunction::LocatorIdsHook() = nullptr;
}

TEST(AvatarVersionTest, VersionTextsAreReadAsHexOfAtMostEightDigits) {
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  };
  // Case and surrounding spaces do not matter and a 0x prefix is allowed: a8 is 10 * 16 + 8 = 168.
  // Nine digits exceed 32 bits, and a bare prefix holds no digits, so both give no value.
  for (Case c : {Case{"A7", 167}, Case{"a8", 168}, Case{"A8", 168}, Case{"FFFFFFFF", 4294967295u},
                 Case{" 0xC0 ", 192}, Case{"100000000", std::nullopt}, Case{"zz", std::nullopt},
                 Case{"", std::nullopt}, Case{"0x", std::nullopt}, Case{"-1", std::nullopt}}) {
    EXPECT_EQ(LuAvatarResources::ParseVersionCode(c.text), c.value) << c.text;
  }
  LuAvatarResources::Reset();
  LuAvatarResources::ResourcesVersionCode() = 0x1234;
  EXPECT_NE(LuAvatarResources::ContentCatalogHashUrl().find("catalog_android_001234.hash"), std::string::npos);
  // Six digits is a minimum width, not a limit: 0x1234 is padded to 001234, while eight digits are
  // kept whole.
  LuAvatarResources::ResourcesVersionCode() = 0xFFFFFFFF;
  EXPECT_NE(LuAvatarResources::ContentCatalogUrl().find("catalog_android_FFFFFFFF.json"), std::string::npos);
  LuAvatarResources::Reset();
}

TEST(AvatarCatalogTaskTest, AnnouncedVersionsOnlyGrowAndTheTaskAlwaysCompletes) {
  MainThread::SetMainThread(std::this_thread::get_id());
  test::LogCapture log;
  LuAvatarResources::Reset();
  // The task copies a raised version into this object, which is read back below.
  NativeBridge::UserCustomizationData() = std::make_shared<norbrix::AvatarCustomizationData>();
  auto run = [&](const std::string& text) {
    auto task = std::make_shared<AvatarCatalogTaskImpl>(1, text);
    task->Start();
    // Start finishes the task before it returns, even for text that cannot be parsed.
    EXPECT_EQ(task->State(), SceneLoadingState::Completed) << text;
    return task;
  };
  // A7 equals the current 167, so no update is flagged.
  run("A7");
  EXPECT_FALSE(LuAvatarResources::update());
  EXPECT_TRUE(log.Contains("Parsed catalog: 167, current: 167"));
  auto t = run("a8");
  EXPECT_EQ(LuAvatarResources::ResourcesVersionCode(), 168u);
  EXPECT_TRUE(LuAvatarResources::update());
  EXPECT_NE(t->currentCatalog().find("catalog_android_0000A8.json"), std::string::npos);
  EXPECT_EQ(NativeBridge::UserCustomizationData()->resourceversioncode(), 168u);
  run("C0");
  // B0 is 176, below the 192 set by C0, so it is ignored.
  run("B0");
  EXPECT_EQ(LuAvatarResources::ResourcesVersionCode(), 192u);
  // Each unreadable text logs one error and leaves the version at 192.
  size_t errorsBefore = log.Count(LogType::Error);
  run("100000000");
  run("zz");
  EXPECT_EQ(log.Count(LogType::Error), errorsBefore + 2);
  EXPECT_EQ(LuAvatarResources::ResourcesVersionCode(), 192u);
  // The reset may lower the version, unlike an announcement, and it also leaves update() true.
  NativeBridge::ResetResourceVersionCode();
  EXPECT_EQ(LuAvatarResources::ResourcesVersionCode(), 167u);
  EXPECT_TRUE(LuAvatarResources::update());
  EXPECT_TRUE(log.Contains("Reset ResourcesVersionCode to 167"));
  // The largest 32-bit value counts as higher than 167, so the comparison has to be unsigned.
  run("FFFFFFFF");
  EXPECT_EQ(LuAvatarResources::ResourcesVersionCode(), 4294967295u);
  NativeBridge::Reset();
  LuAvatarResources::Reset();
}

}  // namespace
