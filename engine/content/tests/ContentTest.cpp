#include <sys/stat.h>
#include <zip.h>

#include <algorithm>

#include "engine/content/AssetReference.h"
#include "engine/content/ContentHash.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Task.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

class ContentTest : public ContentFixture {};

TEST_F(ContentTest, ASceneLoadsByAddressWithRisingProgressThenComesFromTheCache) {
  Build();
  Serve();
  LoadCatalog();
  EXPECT_EQ(ContentSystem::PendingOperations(), 0u);
  ASSERT_EQ(ContentSystem::ResourceLocators().size(), 1u);
  EXPECT_EQ(ContentSystem::ResourceLocators()[0]->LocatorId(), "demo");
  EXPECT_EQ(ContentSystem::ResourceLocators()[0]->providerSuffix(), "demo");

  // The big bundle stops half-way until the test lets it go on.
  const int64_t half = BundleSize("big") / 2;
  server->HoldAfter(BundlePath("big"), static_cast<size_t>(half));
  auto scene = ContentSystem::LoadSceneAsync("Level");
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  ASSERT_TRUE(RunUntil([&] { return scene.GetDownloadStatus().downloadedBytes >= half; }));
  std::vector<float> seen{scene.GetDownloadStatus().percent()};
  EXPECT_GT(seen.back(), 0.0f);
  EXPECT_LT(seen.back(), 1.0f);
  EXPECT_FALSE(scene.IsDone());
  EXPECT_LT(scene.PercentComplete(), 1.0f);
  EXPECT_EQ(scene.Status(), AsyncOperationStatus::None);
  EXPECT_GE(ContentSystem::PendingOperations(), 1u);  // the scene, and the bundles it waits for

  server->Resume();
  ASSERT_TRUE(RunUntil([&] {
    seen.push_back(scene.GetDownloadStatus().percent());
    return scene.IsDone();
  }));
  seen.push_back(scene.GetDownloadStatus().percent());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_EQ(scene.PercentComplete(), 1.0f);
  ASSERT_EQ(scene.Status(), AsyncOperationStatus::Succeeded) << Why(scene);
  EXPECT_EQ(ContentSystem::PendingOperations(), 0u);
  EXPECT_EQ(scene.GetDownloadStatus().totalBytes, BundleSize("scenes") + BundleSize("shared") + BundleSize("big"));

  const SceneInstance& instance = scene.Result();
  EXPECT_TRUE(instance.IsValid());
  EXPECT_TRUE(instance.activated());
  EXPECT_EQ(instance.name(), "Level");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
  EXPECT_NE(GameObject::Find("Hero"), nullptr);
  EXPECT_THAT(server->AccessLog(),
              UnorderedElementsAre("/games/demo/catalog.hash", "/games/demo/catalog.json", BundlePath("scenes"),
                                   BundlePath("shared"), BundlePath("big")));
  EXPECT_EQ(server->AccessLog()[0], "/games/demo/catalog.hash");
  EXPECT_EQ(CachedBundles(), 3u);
  EXPECT_EQ(TempFiles(), 0u);

  // Released and loaded again: everything comes from the cache.
  ContentSystem::Release(scene);
  EXPECT_FALSE(scene.IsValid());
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());
  server->ClearLog();
  auto again = ContentSystem::LoadSceneAsync("Level");
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(again.Status(), AsyncOperationStatus::Succeeded) << Why(again);
  EXPECT_EQ(again.GetDownloadStatus().totalBytes, 0);
  EXPECT_EQ(again.GetDownloadStatus().percent(), 1.0f);
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ElementsAre("big", "scenes", "shared"));
  EXPECT_THAT(server->AccessLog(), ElementsAre());

  // A new start over the same cache asks the server only whether the catalog changed.
  ContentSystem::Shutdown();
  EXPECT_FALSE(again.IsValid());
  LoadCatalog();
  auto third = ContentSystem::LoadSceneAsync("Level", LoadSceneMode::Single);
  ASSERT_TRUE(Finish(third));
  EXPECT_EQ(third.Status(), AsyncOperationStatus::Succeeded) << Why(third);
  EXPECT_THAT(server->AccessLog(), ElementsAre("/games/demo/catalog.hash"));
}

TEST_F(ContentTest, CatalogUpdatesFollowTheHashFile) {
  Build();
  Serve();
  LoadCatalog();
  auto greeting = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(greeting));
  EXPECT_EQ(greeting.Result(), "hello");

  auto check = [&] {
    server->ClearLog();
    auto handle = ContentSystem::CheckForCatalogUpdates(false);
    EXPECT_TRUE(Finish(handle));
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
    EXPECT_THAT(server->AccessLog(), ElementsAre("/games/demo/catalog.hash"));
    auto ids = handle.Result();
    ContentSystem::Release(handle);
    return ids;
  };
  EXPECT_THAT(check(), ElementsAre());
  Build();  // the same assets again: the same bytes, the same hash
  EXPECT_THAT(check(), ElementsAre());

  WriteText(assets / "shared" / "greeting.txt", "hello again");
  Build();
  EXPECT_THAT(check(), ElementsAre("demo"));

  auto update = ContentSystem::UpdateCatalogs({}, false);
  ASSERT_TRUE(Finish(update));
  ASSERT_EQ(update.Status(), AsyncOperationStatus::Succeeded) << Why(update);
  ASSERT_EQ(update.Result().size(), 1u);
  EXPECT_EQ(update.Result()[0]->LocatorId(), "demo");
  EXPECT_EQ(update.Result()[0]->catalogHash(), Trim(ReadText(builtFolder / "catalog.hash")));
  ContentSystem::Release(update);
  EXPECT_EQ(ContentSystem::ResourceLocators().size(), 1u);
  EXPECT_THAT(check(), ElementsAre());

  // What was loaded stays as it was; a new load reads the new catalog.
  EXPECT_EQ(greeting.Result(), "hello");
  ContentSystem::Release(greeting);
  auto fresh = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(fresh));
  EXPECT_EQ(fresh.Result(), "hello again");
}

TEST_F(ContentTest, TheTransformRewritesCatalogHashAndBundleRequests) {
  Build("games/demo/1.2.0");
  Serve();
  // Published under the unversioned URL; the transform moves every request to the version.
  auto insertVersion = [](std::string url) {
    auto slash = url.rfind('/');
    return url.substr(0, slash) + "/1.2.0" + url.substr(slash);
  };
  std::vector<ResourceLocation> seen;
  ContentSystem::SetInternalIdTransform([&](const ResourceLocation& location) {
    seen.push_back(location);
    switch (location.resourceType) {
      case ResourceType::CatalogData: return insertVersion(location.internalId);
      case ResourceType::CatalogHash: return insertVersion(location.internalId) + "?ts=42";
      case ResourceType::Bundle: return insertVersion(location.internalId) + "?v=1.2.0";
      default: return location.internalId;
    }
  });
  ContentSystem::settings().mainCatalogUrl = server->Url("/games/demo/catalog.json");

  auto init = ContentSystem::InitializeAsync();
  ASSERT_TRUE(Finish(init));
  ASSERT_EQ(init.Status(), AsyncOperationStatus::Succeeded) << Why(init);
  ASSERT_NE(init.Result(), nullptr);
  EXPECT_EQ(init.Result()->LocatorId(), ContentSystem::kMainCatalogId);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].resourceType, ResourceType::CatalogHash);
  EXPECT_EQ(seen[0].primaryKey, ContentSystem::kMainCatalogHashKey);
  EXPECT_EQ(seen[0].internalId, server->Url("/games/demo/catalog.hash"));
  EXPECT_EQ(seen[1].resourceType, ResourceType::CatalogData);
  EXPECT_EQ(seen[1].primaryKey, ContentSystem::kMainCatalogId);
  EXPECT_EQ(seen[1].internalId, server->Url("/games/demo/catalog.json"));

  auto greeting = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(greeting));
  EXPECT_EQ(greeting.Status(), AsyncOperationStatus::Succeeded) << Why(greeting);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].resourceType, ResourceType::Bundle);
  EXPECT_EQ(seen[2].primaryKey, "shared");
  EXPECT_EQ(seen[2].internalId, server->Url("/games/demo/" + BundleFile("shared")));

  auto check = ContentSystem::CheckForCatalogUpdates(false);
  ASSERT_TRUE(Finish(check));
  EXPECT_EQ(check.Status(), AsyncOperationStatus::Succeeded) << Why(check);
  EXPECT_THAT(check.Result(), ElementsAre());

  EXPECT_THAT(server->AccessLog(),
              ElementsAre("/games/demo/1.2.0/catalog.hash?ts=42", "/games/demo/1.2.0/catalog.json",
                          "/games/demo/1.2.0/" + BundleFile("shared") + "?v=1.2.0",
                          "/games/demo/1.2.0/catalog.hash?ts=42"));

  // A transform that throws fails the load that asked for the fetch.
  ContentSystem::SetInternalIdTransform([](const ResourceLocation&) -> std::string {
    throw std::runtime_error("no route");
  });
  auto logo = ContentSystem::LoadAssetAsync<Texture>("logo");
  ASSERT_TRUE(Finish(logo));
  EXPECT_EQ(logo.Status(), AsyncOperationStatus::Failed);
  auto error = ErrorAs<ContentException>(logo);
  ASSERT_NE(error, nullptr);
  EXPECT_THAT(error->what(), HasSubstr("no route"));
}

// A main catalog loaded after the start: it takes the main catalog's place and keys (so a
// transform can tell its hash from other catalogs'), is checked and updated under its id,
// and a second one replaces the first.
TEST_F(ContentTest, AMainCatalogLoadedAfterTheStartIsRegisteredAndCheckedAsTheMainCatalog) {
  Build();
  Serve();
  auto init = ContentSystem::InitializeAsync();
  ASSERT_TRUE(Finish(init));
  ASSERT_EQ(init.Result(), nullptr);  // no main catalog in the settings
  std::vector<ResourceLocation> seen;
  ContentSystem::SetInternalIdTransform([&](const ResourceLocation& location) {
    seen.push_back(location);
    return location.internalId;
  });

  auto main = ContentSystem::LoadMainCatalogAsync(CatalogUrl());
  ASSERT_TRUE(Finish(main));
  ASSERT_EQ(main.Status(), AsyncOperationStatus::Succeeded) << Why(main);
  EXPECT_EQ(main.Result()->LocatorId(), ContentSystem::kMainCatalogId);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].resourceType, ResourceType::CatalogHash);
  EXPECT_EQ(seen[0].primaryKey, ContentSystem::kMainCatalogHashKey);
  EXPECT_EQ(seen[1].resourceType, ResourceType::CatalogData);
  EXPECT_EQ(seen[1].primaryKey, ContentSystem::kMainCatalogId);
  ContentSystem::Release(main);
  auto greeting = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(greeting));
  EXPECT_EQ(greeting.Result(), "hello");

  // A changed hash: the check names the main catalog, with the main catalog's hash key.
  WriteText(assets / "shared" / "greeting.txt", "hello again");
  Build();
  seen.clear();
  auto check = ContentSystem::CheckForCatalogUpdates(false);
  ASSERT_TRUE(Finish(check));
  ASSERT_EQ(check.Status(), AsyncOperationStatus::Succeeded) << Why(check);
  EXPECT_THAT(check.Result(), ElementsAre(ContentSystem::kMainCatalogId));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].primaryKey, ContentSystem::kMainCatalogHashKey);
  auto update = ContentSystem::UpdateCatalogs({ContentSystem::kMainCatalogId}, false);
  ASSERT_TRUE(Finish(update));
  ASSERT_EQ(update.Status(), AsyncOperationStatus::Succeeded) << Why(update);
  ASSERT_EQ(update.Result().size(), 1u);
  EXPECT_EQ(update.Result()[0]->LocatorId(), ContentSystem::kMainCatalogId);
  ContentSystem::Release(check);
  ContentSystem::Release(update);

  // Loaded again: still one locator, the main one.
  auto again = ContentSystem::LoadMainCatalogAsync(CatalogUrl());
  ASSERT_TRUE(Finish(again));
  ASSERT_EQ(again.Status(), AsyncOperationStatus::Succeeded) << Why(again);
  ContentSystem::Release(again);
  auto locators = ContentSystem::ResourceLocators();
  ASSERT_EQ(locators.size(), 1u);
  EXPECT_EQ(locators[0]->LocatorId(), ContentSystem::kMainCatalogId);

  // A catalog that cannot be fetched fails the handle and leaves the registered one.
  auto missing = ContentSystem::LoadMainCatalogAsync(server->Url("/games/none/catalog.json"));
  ASSERT_TRUE(Finish(missing));
  EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
  ContentSystem::Release(missing);
  EXPECT_EQ(ContentSystem::ResourceLocators().size(), 1u);
}

enum class Fault { ServerDown, NotFound, CutMidway, WrongHash, Truncated };

class DownloadFaultTest : public ContentFixture, public ::testing::WithParamInterface<Fault> {};

TEST_P(DownloadFaultTest, FailsTheHandleWithADownloadErrorAndLeavesTheCacheClean) {
  Build();
  Serve();
  LoadCatalog();
  const fs::path file = builtFolder / BundleFile("big");
  const std::string original = ReadText(file);
  switch (GetParam()) {
    case Fault::ServerDown: server->Stop(); break;
    case Fault::NotFound: fs::remove(file); break;
    case Fault::CutMidway: server->CutAfter(BundlePath("big"), original.size() / 2); break;
    case Fault::WrongHash: {
      std::string changed = original;
      changed[changed.size() / 2] ^= 0x5a;
      WriteText(file, changed);
      break;
    }
    case Fault::Truncated: WriteText(file, original.substr(0, original.size() / 2)); break;
  }

  auto noise = ContentSystem::LoadAssetAsync<Bytes>("noise");
  ASSERT_TRUE(Finish(noise));
  EXPECT_EQ(noise.Status(), AsyncOperationStatus::Failed);
  EXPECT_TRUE(noise.Result().empty());
  auto error = ErrorAs<RemoteProviderException>(noise);
  ASSERT_NE(error, nullptr) << DescribeException(noise.OperationException());
  EXPECT_EQ(error->url(), server->Url(BundlePath("big")));
  if (GetParam() == Fault::NotFound) {
    EXPECT_EQ(error->httpStatus(), 404);
  }
  if (GetParam() == Fault::WrongHash) {
    EXPECT_THAT(error->what(), HasSubstr("hash mismatch"));
  }
  EXPECT_TRUE(log.Contains(error->what()));
  EXPECT_EQ(CachedBundles(), 0u);
  EXPECT_EQ(TempFiles(), 0u);
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());
  ContentSystem::Release(noise);

  // A failure is not remembered: once the server is right again the load succeeds.
  if (GetParam() == Fault::ServerDown) return;
  WriteText(file, original);
  server->CutAfter(BundlePath("big"), SIZE_MAX);
  auto retry = ContentSystem::LoadAssetAsync<Bytes>("noise");
  ASSERT_TRUE(Finish(retry));
  ASSERT_EQ(retry.Status(), AsyncOperationStatus::Succeeded) << Why(retry);
  EXPECT_EQ(retry.Result().size(), kNoiseBytes);
  EXPECT_EQ(CachedBundles(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadFaultTest,
                         ::testing::Values(Fault::ServerDown, Fault::NotFound, Fault::CutMidway, Fault::WrongHash,
                                           Fault::Truncated),
                         [](const auto& info) {
                           switch (info.param) {
                             case Fault::ServerDown: return "ServerDown";
                             case Fault::NotFound: return "NotFound";
                             case Fault::CutMidway: return "CutMidway";
                             case Fault::WrongHash: return "WrongHash";
                             case Fault::Truncated: return "Truncated";
                           }
                           return "";
                         });

// A bundle made by hand, with one member named `member` (a link to `linkTarget` when given),
// listed in a hand-made catalog under the address "evil".
void WriteHandMadeContent(const fs::path& folder, const std::string& member, const std::string& linkTarget,
                          const std::string& assetPath) {
  fs::create_directories(folder);
  fs::path bundle = folder / "evil.bundle";
  int code = 0;
  zip_t* za = zip_open(bundle.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  static const std::string kBody = R"({ "owned": true })";
  const std::string& body = linkTarget.empty() ? kBody : linkTarget;
  zip_source_t* source = zip_source_buffer(za, body.data(), body.size(), 0);
  zip_int64_t index = zip_file_add(za, member.c_str(), source, ZIP_FL_ENC_UTF_8);
  ASSERT_GE(index, 0) << zip_strerror(za);
  unsigned mode = linkTarget.empty() ? (S_IFREG | 0644) : (S_IFLNK | 0777);
  zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
  ASSERT_EQ(zip_close(za), 0);

  ContentCatalog catalog;
  catalog.id = "evil";
  catalog.bundles.push_back({"evil", "evil.bundle", static_cast<int64_t>(fs::file_size(bundle)), Sha256::HexOfFile(bundle)});
  catalog.entries.push_back({"evil", {}, ResourceType::Json, "evil", assetPath, {}});
  std::string text = catalog.ToJson().dump();
  WriteText(folder / "catalog.json", text);
  WriteText(folder / "catalog.hash", Sha256::Hex(text));
}

TEST_F(ContentTest, BundleMembersThatLeaveTheBundleAreRefused) {
  Serve();
  struct Case {
    std::string member;
    std::string linkTarget;
  };
  const Case cases[] = {{"../../evil.json", ""}, {"/tmp/evil.json", ""}, {"evil.json", "../../../etc/passwd"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member + " " + c.linkTarget);
    std::string folder = "evil" + std::to_string(++n);
    WriteHandMadeContent(site / folder, c.member, c.linkTarget, "evil.json");
    auto catalog = ContentSystem::LoadContentCatalogAsync(server->Url("/" + folder + "/catalog.json"));
    ASSERT_TRUE(Finish(catalog));
    ASSERT_EQ(catalog.Status(), AsyncOperationStatus::Succeeded) << Why(catalog);
    auto evil = ContentSystem::LoadAssetAsync<nlohmann::json>("evil");
    ASSERT_TRUE(Finish(evil));
    EXPECT_EQ(evil.Status(), AsyncOperationStatus::Failed);
    auto error = ErrorAs<ContentException>(evil);
    ASSERT_NE(error, nullptr);
    EXPECT_THAT(error->what(), HasSubstr("refused"));
    EXPECT_EQ(CachedBundles(), 0u);  // the refused file is not kept
    ContentSystem::Release(evil);
    ContentSystem::Release(catalog);
  }
  // Nothing was written outside the cache: no member was ever extracted.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    EXPECT_NE(entry.path().filename(), "evil.json") << entry.path();
  }

  // A catalog whose asset path leaves its bundle is refused as a whole.
  WriteHandMadeContent(site / "evil9", "evil.json", "", "../evil.json");
  auto catalog = ContentSystem::LoadContentCatalogAsync(server->Url("/evil9/catalog.json"));
  ASSERT_TRUE(Finish(catalog));
  EXPECT_EQ(catalog.Status(), AsyncOperationStatus::Failed);
  auto error = ErrorAs<ContentException>(catalog);
  ASSERT_NE(error, nullptr);
  EXPECT_THAT(error->what(), HasSubstr("leaves its bundle"));
}

// A cached bundle found damaged after its download (same size, bytes changed: a member that
// fails its check, large ones read in windows as small ones, in the middle of the member as at
// its last byte; a file that no longer opens) is dropped, and the load that found it fetches it
// again and goes on: the server sees the bundle fetched once more, and the load after it reads
// the new copy from the cache.
TEST_F(ContentTest, ADamagedCachedBundleIsFetchedAgainByTheLoadThatFindsIt) {
  Build();
  Serve();
  LoadCatalog();
  enum class Damage { MemberMiddle, MemberLastByte, ArchiveEnd };
  struct Case {
    std::string address;
    fs::path source;
    std::string bundle;
    Damage damage;
  };
  const Case cases[] = {{"noise", assets / "big" / "noise.bin", "big", Damage::MemberMiddle},
                        {"noise", assets / "big" / "noise.bin", "big", Damage::MemberLastByte},
                        {"greeting", assets / "shared" / "greeting.txt", "shared", Damage::MemberMiddle},
                        {"greeting", assets / "shared" / "greeting.txt", "shared", Damage::ArchiveEnd}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address + " " + std::to_string(static_cast<int>(c.damage)));
    ASSERT_TRUE(ContentSystem::ClearCache());  // the bundle comes intact from the server again
    const std::string expected = ReadText(c.source);
    auto intact = ContentSystem::LoadAssetAsync<Bytes>(c.address);
    ASSERT_TRUE(Finish(intact));
    ASSERT_EQ(intact.Status(), AsyncOperationStatus::Succeeded) << Why(intact);
    ContentSystem::Release(intact);

    const fs::path cached = cache / "bundles" / (BundleInfo(c.bundle)["hash"].get<std::string>() + ".bundle");
    std::string bytes = ReadText(cached);
    if (c.damage == Damage::ArchiveEnd) {
      // The end of the central directory: the file no longer opens as an archive.
      ASSERT_GE(bytes.size(), 22u);
      for (size_t i = bytes.size() - 22; i < bytes.size() - 18; ++i) bytes[i] = 0;
    } else {
      // The member is stored as it is: find its bytes and change one.
      size_t at = bytes.find(expected);
      ASSERT_NE(at, std::string::npos);
      bytes[at + (c.damage == Damage::MemberLastByte ? expected.size() - 1 : expected.size() / 2)] ^= 0x20;
    }
    WriteText(cached, bytes);

    server->ClearLog();
    auto healed = ContentSystem::LoadAssetAsync<Bytes>(c.address);
    ASSERT_TRUE(Finish(healed));
    ASSERT_EQ(healed.Status(), AsyncOperationStatus::Succeeded) << Why(healed);
    EXPECT_EQ(healed.Result(), Bytes(expected.begin(), expected.end()));
    ContentSystem::Release(healed);
    auto requests = server->AccessLog();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), BundlePath(c.bundle)), 1) << "fetched once more";
    EXPECT_TRUE(log.Contains("The cached bundle " + c.bundle));

    server->ClearLog();
    auto again = ContentSystem::LoadAssetAsync<Bytes>(c.address);
    ASSERT_TRUE(Finish(again));
    ASSERT_EQ(again.Status(), AsyncOperationStatus::Succeeded) << Why(again);
    EXPECT_EQ(server->RequestCount(), 0u);  // the new copy, from the cache
    ContentSystem::Release(again);
  }
}

// Where the server cannot be reached, the load that finds the damage fails with the download's
// error, the damaged copy is gone, and the next load fetches the bundle.
TEST_F(ContentTest, ADamagedCachedBundleWithTheServerDownFailsItsLoadAndTheNextOneFetches) {
  Build();
  Serve();
  LoadCatalog();
  auto intact = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(intact));
  ASSERT_EQ(intact.Status(), AsyncOperationStatus::Succeeded) << Why(intact);
  ContentSystem::Release(intact);
  const fs::path cached = cache / "bundles" / (BundleInfo("shared")["hash"].get<std::string>() + ".bundle");
  std::string bytes = ReadText(cached);
  size_t at = bytes.find("hello");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 2] ^= 0x20;
  WriteText(cached, bytes);

  server->Stop();
  auto broken = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(broken));
  EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(ErrorAs<RemoteProviderException>(broken), nullptr) << Why(broken);
  ContentSystem::Release(broken);
  EXPECT_FALSE(fs::exists(cached));

  Serve();  // the server is back (on a port of its own): the catalog from there
  LoadCatalog();
  auto next = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(next));
  ASSERT_EQ(next.Status(), AsyncOperationStatus::Succeeded) << Why(next);
  EXPECT_EQ(next.Result(), "hello");
  auto requests = server->AccessLog();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), BundlePath("shared")), 1);
  ContentSystem::Release(next);
}

// A bundle published damaged (the catalog's hash is that of the damaged bytes: a member that
// fails its check, or an archive that does not open) is the server's own copy: its loads fail
// with a clear line, it is not fetched again, neither by the next load nor by a new run of the
// content system finding it in the cache, and what of it is intact still loads. A catalog that
// names another copy brings that one.
TEST_F(ContentTest, ABundlePublishedDamagedIsFetchedOnceUntilTheCatalogNamesAnotherCopy) {
  enum class Damage { Member, ArchiveEnd };
  for (Damage damage : {Damage::Member, Damage::ArchiveEnd}) {
    SCOPED_TRACE(damage == Damage::Member ? "a damaged member" : "an archive that does not open");
    ContentSystem::Shutdown();
    ASSERT_TRUE(ContentSystem::ClearCache());
    Build();
    // Publish the shared bundle damaged, its size and hash in the catalog those of the damage.
    const fs::path published = builtFolder / BundleFile("shared");
    std::string bytes = ReadText(published);
    if (damage == Damage::ArchiveEnd) {
      ASSERT_GE(bytes.size(), 22u);
      for (size_t i = bytes.size() - 22; i < bytes.size() - 18; ++i) bytes[i] = 0;
    } else {
      size_t at = bytes.find("hello");
      ASSERT_NE(at, std::string::npos);
      bytes[at + 2] ^= 0x20;
    }
    WriteText(published, bytes);
    auto catalog = nlohmann::json::parse(ReadText(builtFolder / "catalog.json"));
    for (auto& b : catalog["bundles"]) {
      if (b["name"] == "shared") b["hash"] = Sha256::Hex(bytes);
    }
    WriteText(builtFolder / "catalog.json", catalog.dump());
    WriteText(builtFolder / "catalog.hash", Sha256::Hex(catalog.dump()));
    const fs::path cached = cache / "bundles" / (Sha256::Hex(bytes) + ".bundle");
    if (server) server->Stop();
    Serve();
    LoadCatalog();

    const std::string runs[] = {"the first load", "the next load", "a load of a new run"};
    for (const auto& run : runs) {
      SCOPED_TRACE(run);
      if (&run == &runs[2]) {
        ContentSystem::Shutdown();  // what this run learnt is gone; the cache stays
        LoadCatalog();
      }
      server->ClearLog();
      const size_t lines = log.CountContaining("damaged as published");
      auto broken = ContentSystem::LoadAssetAsync<std::string>("greeting");
      ASSERT_TRUE(Finish(broken));
      EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
      EXPECT_NE(ErrorAs<BundleDamagedException>(broken), nullptr) << Why(broken);
      ContentSystem::Release(broken);
      auto requests = server->AccessLog();
      EXPECT_EQ(std::count(requests.begin(), requests.end(), BundlePath("shared")), &run == &runs[0] ? 1 : 0);
      EXPECT_EQ(log.CountContaining("damaged as published"), lines + 1);
      EXPECT_FALSE(log.Contains("fetching it again"));
      EXPECT_TRUE(fs::exists(cached));
      if (damage == Damage::Member) {
        auto intact = ContentSystem::LoadAssetAsync<nlohmann::json>("config");
        ASSERT_TRUE(Finish(intact));
        ASSERT_EQ(intact.Status(), AsyncOperationStatus::Succeeded) << Why(intact);
        EXPECT_EQ(intact.Result()["speed"], 3);
        ContentSystem::Release(intact);
      }
    }

    Build();  // published again, intact: the catalog names another hash
    LoadCatalog();
    server->ClearLog();
    auto mended = ContentSystem::LoadAssetAsync<std::string>("greeting");
    ASSERT_TRUE(Finish(mended));
    ASSERT_EQ(mended.Status(), AsyncOperationStatus::Succeeded) << Why(mended);
    EXPECT_EQ(mended.Result(), "hello");
    auto requests = server->AccessLog();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), BundlePath("shared")), 1);
    ContentSystem::Release(mended);
  }
}

TEST_F(ContentTest, ReleaseCountsHandlesAndUnloadsTheLastOne) {
  Build();
  Serve();
  LoadCatalog();
  auto first = ContentSystem::LoadAssetAsync<nlohmann::json>("config");
  auto second = ContentSystem::LoadAssetAsync<nlohmann::json>("config");
  EXPECT_EQ(first.InternalOp(), second.InternalOp());
  ASSERT_TRUE(Finish(second));
  EXPECT_EQ(first.Result()["speed"], 3);
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ElementsAre("shared"));

  ContentSystem::Release(first);
  EXPECT_TRUE(second.IsValid());
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ElementsAre("shared"));
  ContentSystem::Release(second);
  EXPECT_FALSE(first.IsValid());
  EXPECT_FALSE(second.IsValid());
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());
  EXPECT_THROW(second.Result(), std::logic_error);
  ContentSystem::Release(second);  // an invalid handle: logged, nothing else
  EXPECT_TRUE(log.Contains("not valid"));

  server->ClearLog();
  auto reloaded = ContentSystem::LoadAssetAsync<nlohmann::json>("config");
  EXPECT_NE(reloaded.InternalOp(), first.InternalOp());
  ASSERT_TRUE(Finish(reloaded));
  EXPECT_EQ(reloaded.Result()["speed"], 3);
  EXPECT_THAT(server->AccessLog(), ElementsAre());

  // An asset reference reports done before any load, holds its load, and lets it go.
  AssetReference reference("greeting");
  EXPECT_TRUE(reference.IsDone());
  EXPECT_FALSE(reference.IsValid());
  auto text = reference.LoadAssetAsync<std::string>();
  ASSERT_TRUE(Finish(text));
  EXPECT_TRUE(reference.IsValid());
  EXPECT_EQ(text.Result(), "hello");
  reference.ReleaseAsset();
  EXPECT_FALSE(text.IsValid());
  EXPECT_TRUE(reference.IsDone());

  // Handles dropped without a release keep their asset until unused assets are unloaded.
  ContentSystem::Release(reloaded);
  {
    auto dropped = ContentSystem::LoadAssetAsync<std::string>("greeting");
    ASSERT_TRUE(Finish(dropped));
  }
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ElementsAre("shared"));
  auto unload = SceneManager::UnloadUnusedAssets();
  ASSERT_TRUE(RunUntil([&] { return unload->isDone(); }));
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());
}

TEST_F(ContentTest, InstancesKeepTheirTemplateUntilReleasedOrUnused) {
  Build();
  Serve();
  LoadCatalog();
  GameObject* parent = GameObject::Create("Parent");
  AssetReference box("Box");
  auto made = box.InstantiateAsync(parent);
  ASSERT_TRUE(Finish(made));
  ASSERT_EQ(made.Status(), AsyncOperationStatus::Succeeded) << Why(made);
  GameObject* instance = made.Result().get();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->name(), "Box(Clone)");
  EXPECT_EQ(instance->parent(), parent);
  EXPECT_NE(instance->transform().Find("Lid"), nullptr);
  EXPECT_FALSE(box.IsValid());  // instantiating does not load through the reference
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ElementsAre("shared"));

  EXPECT_TRUE(ContentSystem::ReleaseInstance(instance));
  EXPECT_FALSE(made.IsValid());
  RunFrames(1);
  EXPECT_EQ(GameObject::Find("Box(Clone)"), nullptr);
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());
  EXPECT_FALSE(ContentSystem::ReleaseInstance(parent));

  // An instance destroyed without release keeps its template until unused assets go.
  auto orphan = ContentSystem::InstantiateAsync("Box");
  ASSERT_TRUE(Finish(orphan));
  World::Destroy(orphan.Result().get());
  RunFrames(1);
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ElementsAre("shared"));
  auto unload = SceneManager::UnloadUnusedAssets();
  ASSERT_TRUE(RunUntil([&] { return unload->isDone(); }));
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());
  EXPECT_FALSE(orphan.IsValid());

  // Only templates instantiate.
  auto notATemplate = ContentSystem::InstantiateAsync("config");
  ASSERT_TRUE(Finish(notATemplate));
  EXPECT_EQ(notATemplate.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(ErrorAs<InvalidKeyException>(notATemplate), nullptr);
}

// A template made again inside an instance of itself (at any depth) fails, naming it, and
// leaves the instance as it was; made anywhere else it is made as ever.
TEST_F(ContentTest, ATemplateIsNotMadeInsideAnInstanceOfItself) {
  Build();
  Serve();
  LoadCatalog();
  auto outer = ContentSystem::InstantiateAsync("Box");
  ASSERT_TRUE(Finish(outer));
  ASSERT_EQ(outer.Status(), AsyncOperationStatus::Succeeded) << Why(outer);
  GameObject* box = outer.Result().get();
  Transform* lid = box->transform().Find("Lid");
  ASSERT_NE(lid, nullptr);
  GameObject* deep = GameObject::Create("Deep");
  deep->transform().SetParent(lid, false);
  for (GameObject* inside : {box, lid->gameObject(), deep}) {
    SCOPED_TRACE(inside->name());
    auto again = ContentSystem::InstantiateAsync("Box", inside);
    ASSERT_TRUE(Finish(again));
    EXPECT_EQ(again.Status(), AsyncOperationStatus::Failed);
    EXPECT_THAT(Why(again), HasSubstr("The template 'Box' is not made inside an instance of itself"));
    EXPECT_EQ(inside->transform().Find("Box(Clone)"), nullptr);
    ContentSystem::Release(again);
  }
  EXPECT_NE(box->transform().Find("Lid"), nullptr);
  GameObject* beside = GameObject::Create("Beside");
  auto elsewhere = ContentSystem::InstantiateAsync("Box", beside);
  ASSERT_TRUE(Finish(elsewhere));
  EXPECT_EQ(elsewhere.Status(), AsyncOperationStatus::Succeeded) << Why(elsewhere);
}

TEST_F(ContentTest, AScenePreparedWithoutActivationActivatesOnDemandAndUnloads) {
  Build();
  Serve();
  LoadCatalog();
  const int64_t frame = Time::frameCount();
  auto scene = ContentSystem::LoadSceneAsync("Level", LoadSceneMode::Additive, false);
  ASSERT_TRUE(scene.WaitForCompletion());
  EXPECT_EQ(Time::frameCount(), frame);  // no frame ran
  ASSERT_EQ(scene.Status(), AsyncOperationStatus::Succeeded) << Why(scene);
  SceneInstance instance = scene.Result();
  EXPECT_TRUE(instance.IsValid());
  EXPECT_FALSE(instance.activated());
  EXPECT_EQ(instance.name(), "Level");
  EXPECT_FALSE(SceneManager::GetSceneByName("Level").IsValid());

  auto activation = instance.ActivateAsync();
  EXPECT_EQ(instance.ActivateAsync(), activation);
  ASSERT_TRUE(activation->WaitForCompletion());
  EXPECT_TRUE(instance.activated());
  EXPECT_TRUE(instance.scene().IsValid());
  EXPECT_EQ(SceneManager::sceneCount(), 2);  // added to the test scene
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Test");

  auto unload = ContentSystem::UnloadSceneAsync(scene);
  ASSERT_TRUE(Finish(unload));
  EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded) << Why(unload);
  EXPECT_FALSE(SceneManager::GetSceneByName("Level").IsValid());
  EXPECT_FALSE(scene.IsValid());
  EXPECT_FALSE(instance.IsValid());
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());

  // Released before activation: nothing reaches the scene manager.
  auto dropped = ContentSystem::LoadSceneAsync("Level", LoadSceneMode::Single, false);
  ASSERT_TRUE(dropped.WaitForCompletion());
  SceneInstance never = dropped.Result();
  ContentSystem::Release(dropped);
  EXPECT_FALSE(never.IsValid());
  EXPECT_TRUE(never.ActivateAsync()->failed());
  RunFrames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Test");
}

TEST_F(ContentTest, DownloadSizesLocationsAndDependencyDownloads) {
  Build();
  Serve();
  LoadCatalog();
  auto size = [](auto keys) {
    auto handle = ContentSystem::GetDownloadSizeAsync(keys);
    EXPECT_TRUE(Finish(handle));
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
    return handle.Result();
  };
  const int64_t all = BundleSize("scenes") + BundleSize("shared") + BundleSize("big");
  EXPECT_EQ(size(std::string("Level")), all);
  // Bundles needed by several keys count once; unknown keys are skipped.
  EXPECT_EQ(size(std::vector<std::string>{"Level", "greeting", "config", "nope"}), all);
  auto unknown = ContentSystem::GetDownloadSizeAsync(std::string("nope"));
  ASSERT_TRUE(Finish(unknown));
  EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
  auto invalid = ErrorAs<InvalidKeyException>(unknown);
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(invalid->key(), "nope");

  auto locations = ContentSystem::LoadResourceLocationsAsync("settings");
  ASSERT_TRUE(Finish(locations));
  ASSERT_EQ(locations.Result().size(), 1u);
  const ResourceLocation& config = locations.Result()[0];
  EXPECT_EQ(config.primaryKey, "config");
  EXPECT_EQ(config.resourceType, ResourceType::Json);
  ASSERT_EQ(config.dependencies.size(), 1u);
  EXPECT_EQ(config.dependencies[0].primaryKey, "shared");
  EXPECT_EQ(config.dependencies[0].size, BundleSize("shared"));

  server->ClearLog();
  auto download = ContentSystem::DownloadDependenciesAsync({"greeting", "config", "Box"}, MergeMode::Union, true);
  ASSERT_TRUE(RunUntil([&] { return download.IsDone(); }));
  EXPECT_FALSE(download.IsValid());  // released by itself once complete
  EXPECT_THAT(server->AccessLog(), ElementsAre(BundlePath("shared")));
  EXPECT_EQ(size(std::string("greeting")), 0);
  EXPECT_EQ(size(std::string("Level")), BundleSize("scenes") + BundleSize("big"));
  EXPECT_TRUE(ContentSystem::LoadedBundleNames().empty());  // downloaded, not loaded

  auto bundle = ContentSystem::LoadBundleAsync(config.dependencies[0]);
  ASSERT_TRUE(Finish(bundle));
  ASSERT_EQ(bundle.Status(), AsyncOperationStatus::Succeeded) << Why(bundle);
  EXPECT_FALSE(bundle.Result().downloaded);
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ElementsAre("shared"));

  // Clearing keeps what is loaded and drops the rest.
  EXPECT_TRUE(ContentSystem::ClearCache());
  EXPECT_EQ(CachedBundles(), 1u);
  ContentSystem::Release(bundle);
  EXPECT_TRUE(ContentSystem::ClearCache());
  EXPECT_EQ(CachedBundles(), 0u);
  EXPECT_EQ(size(std::string("greeting")), BundleSize("shared"));

  EXPECT_TRUE(ContentSystem::RemoveResourceLocator("demo"));
  EXPECT_TRUE(ContentSystem::ResourceLocators().empty());
  auto gone = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(Finish(gone));
  EXPECT_NE(ErrorAs<InvalidKeyException>(gone), nullptr);
}

Task<std::string> LoadGreeting(std::string url, int* completions) {
  auto catalog = ContentSystem::LoadContentCatalogAsync(url);
  co_await catalog;
  auto handle = ContentSystem::LoadAssetAsync<std::string>("greeting");
  handle.Completed([completions](const AsyncOperationHandle<std::string>& h) {
    EXPECT_TRUE(MainThread::IsMainThread());
    EXPECT_TRUE(h.IsDone());
    ++*completions;
  });
  co_await handle;
  co_return handle.Result();
}

TEST_F(ContentTest, HandlesAreAwaitableNotifyOnceAndWaitWithoutFrames) {
  Build();
  Serve();
  int completions = 0;
  auto task = LoadGreeting(CatalogUrl(), &completions);
  ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(task.Result(), "hello");
  RunFrames(3);
  EXPECT_EQ(completions, 1);

  // A handler added after the end runs at once.
  auto greeting = ContentSystem::LoadAssetAsync<std::string>("greeting");
  ASSERT_TRUE(greeting.IsDone());  // the same, already loaded operation
  int late = 0;
  greeting.Completed([&](const AsyncOperationHandle<std::string>&) { ++late; });
  EXPECT_EQ(late, 1);

  // A first load, downloads included, finished by a blocking wait.
  const int64_t frame = Time::frameCount();
  auto logo = ContentSystem::LoadAssetAsync<Texture>("logo");
  ASSERT_TRUE(logo.WaitForCompletion());
  EXPECT_EQ(Time::frameCount(), frame);
  ASSERT_EQ(logo.Status(), AsyncOperationStatus::Succeeded) << Why(logo);
  EXPECT_EQ(logo.Result().name, "logo");
  EXPECT_EQ(logo.Result().width, 4);
  EXPECT_EQ(logo.Result().height, 2);
  auto photo = ContentSystem::LoadAssetAsync<Texture>("photo");
  ASSERT_TRUE(photo.WaitForCompletion());
  ASSERT_EQ(photo.Status(), AsyncOperationStatus::Succeeded) << Why(photo);
  EXPECT_EQ(photo.Result().width, 5);
  EXPECT_EQ(photo.Result().height, 3);

  // A key whose asset is of another kind.
  auto wrongKind = ContentSystem::LoadAssetAsync<Texture>("greeting");
  ASSERT_TRUE(wrongKind.WaitForCompletion());
  EXPECT_NE(ErrorAs<InvalidKeyException>(wrongKind), nullptr);
  AsyncOperationHandle<> untyped = logo;
  EXPECT_THROW(untyped.Convert<std::string>(), std::logic_error);
  EXPECT_EQ(&untyped.Convert<Texture>().Result(), &logo.Result());
}

// A cached catalog that no longer reads is dropped: while the server answers, the load fetches
// the catalog again and goes on; without it, the load fails and no damaged copy is left.
TEST_F(ContentTest, ADamagedCachedCatalogIsFetchedAgain) {
  Build();
  Serve();
  LoadCatalog();
  auto damage = [&] {
    for (const auto& entry : fs::directory_iterator(cache / "catalogs")) {
      if (entry.path().extension() != ".json") continue;
      std::string text = ReadText(entry.path());
      text[text.size() / 2] = '\x01';
      WriteText(entry.path(), text);
    }
  };
  damage();
  server->ClearLog();
  LoadCatalog();
  auto requests = server->AccessLog();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "/games/demo/catalog.json"), 1);
  EXPECT_TRUE(log.Contains("The cached copy of the catalog"));

  damage();
  const std::string url = CatalogUrl();
  server->Stop();
  auto catalog = ContentSystem::LoadContentCatalogAsync(url);
  ASSERT_TRUE(Finish(catalog));
  EXPECT_EQ(catalog.Status(), AsyncOperationStatus::Failed);
  ContentSystem::Release(catalog);
  EXPECT_EQ(Count(cache / "catalogs"), 0u);
}

TEST_F(ContentTest, ACachedCatalogServesWhileTheServerIsDown) {
  Build();
  Serve();
  LoadCatalog();
  auto config = ContentSystem::LoadAssetAsync<nlohmann::json>("config");
  ASSERT_TRUE(Finish(config));
  const std::string url = CatalogUrl();
  ContentSystem::Shutdown();
  server->Stop();

  auto catalog = ContentSystem::LoadContentCatalogAsync(url);
  ASSERT_TRUE(Finish(catalog));
  ASSERT_EQ(catalog.Status(), AsyncOperationStatus::Succeeded) << Why(catalog);
  EXPECT_TRUE(log.Contains("Using the cached copy of the catalog"));
  auto cached = ContentSystem::LoadAssetAsync<nlohmann::json>("config");
  ASSERT_TRUE(Finish(cached));
  EXPECT_EQ(cached.Result()["speed"], 3);
  // What was never downloaded fails with the download error.
  auto noise = ContentSystem::LoadAssetAsync<Bytes>("noise");
  ASSERT_TRUE(Finish(noise));
  EXPECT_NE(ErrorAs<RemoteProviderException>(noise), nullptr);
}

TEST_F(ContentTest, OnlyVerifiedTransportsAreUsed) {
  // Plain http leaves the machine never; nothing is even tried.
  auto remote = ContentSystem::LoadContentCatalogAsync("http://192.0.2.1/games/demo/catalog.json");
  ASSERT_TRUE(Finish(remote));
  EXPECT_EQ(remote.Status(), AsyncOperationStatus::Failed);
  auto refused = ErrorAs<RemoteProviderException>(remote);
  ASSERT_NE(refused, nullptr);
  EXPECT_THAT(refused->what(), HasSubstr("only allowed for loopback"));

  // https with a certificate that nobody vouches for is refused during the handshake.
  Build();
  Serve({.tls = true});
  auto untrusted = ContentSystem::LoadContentCatalogAsync(CatalogUrl());
  ASSERT_TRUE(Finish(untrusted));
  EXPECT_EQ(untrusted.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(ErrorAs<RemoteProviderException>(untrusted), nullptr);
  EXPECT_EQ(server->RequestCount(), 0u);
}

}  // namespace
}  // namespace engine::test
