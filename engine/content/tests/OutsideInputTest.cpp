// Catalogs, bundles and documents as a hostile content server or a damaged cache may serve
// them: each is refused with an error that says why, and the next load works.
#include <zip.h>

#include <cstring>
#include <map>

#include "engine/content/BundleArchive.h"
#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentException.h"
#include "engine/content/ContentHash.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/render/MeshModel.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

// Builds the text in loops, so any depth is fine here: Nested(2, "[", "]", "1") gives "[[1]]".
std::string Nested(int depth, const std::string& open, const std::string& close, const std::string& inner) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// The method is chosen per member because a false size is detected differently for deflated and
// for stored data.
struct Member {
  std::string bytes;
  bool deflate = false;
};

// A zip of the given members, written with libzip.
void WriteZip(const fs::path& file, const std::map<std::string, Member>& members) {
  fs::create_directories(file.parent_path());
  int code = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, member] : members) {
    // The last argument 0 leaves the buffer with the caller: libzip does not copy it and reads it
    // only in zip_close, so `members` has to live until then.
    zip_source_t* source = zip_source_buffer(za, member.bytes.data(), member.bytes.size(), 0);
    zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(za);
    // Set explicitly for both cases, since libzip's default method may compress a member that a
    // test needs stored.
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), member.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  // Compression and writing happen in zip_close, so most write errors show up only here. A failed
  // ASSERT leaves just this helper; the calling test goes on.
  ASSERT_EQ(zip_close(za), 0);
}

// Rewrites the uncompressed size that the one member of `file` claims, in its local header
// and in the central directory alike, so that the archive stays consistent.
void ClaimSize(const fs::path& file, uint32_t size) {
  std::string bytes = ReadText(file);
  auto put = [&](size_t at) { std::memcpy(bytes.data() + at, &size, 4); };  // little-endian host
  ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
  // The uncompressed size is at offset 22 of a local header and at offset 24 of a central
  // directory record. The compressed size and the CRC stay as they were.
  put(22);
  // Finds the first central record only, hence the single member; its data must not contain this
  // signature either.
  size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  put(central + 24);
  WriteText(file, bytes);
}

// Each text has to be refused with a ContentException; another exception type would escape the
// loop and fail the test. The nesting sits once under the extra key "extra" and once in "format",
// so both an unexpected and an expected field are covered.
TEST(OutsideInput, CatalogsNestedTooDeepOrWithNumbersThatDoNotFitAreRefused) {
  const std::string deep = Nested(200000, "{\"a\":", "}", "1");
  // Stops right after "size": so that each case can append its own number. 1e300 is far beyond any
  // 64-bit integer, and 18446744073709551615 (2^64 - 1) fits an unsigned 64-bit integer but not
  // the signed one the catalog's size is kept in.
  const std::string bundle =
      R"({"name":"b","url":"b.bundle","hash":"0000000000000000000000000000000000000000000000000000000000000000","size":)";
  struct Case {
    std::string text;
    std::string why;
  } cases[] = {
      {R"({"format":1,"id":"x","bundles":[],"entries":[],"extra":)" + deep + "}", "nested deeper than 512 levels"},
      {R"({"format":)" + Nested(100000, "[", "]", "1") + "}", "nested deeper than 512 levels"},
      // 2^32 + 1 is format 1 only when cut down to an int.
      {R"({"format":4294967297,"id":"x","bundles":[],"entries":[]})", "unsupported format"},
      {R"({"format":1,"id":"x","bundles":[)" + bundle + R"(1e300}],"entries":[]})", "bad size"},
      {R"({"format":1,"id":"x","bundles":[)" + bundle + R"(18446744073709551615}],"entries":[]})", "bad size"},
  };
  for (const auto& c : cases) {
    try {
      ContentCatalog::Parse(c.text);
      // The text is cut to 60 characters because the nested ones are huge: 200000 levels of 6
      // characters make 1.2 MB.
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 60);
    } catch (const ContentException& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.why));
    }
  }
}

// The honest archive comes first, to show that the limits let through 16 MiB of zeros, which
// deflate to a tiny fraction of their size. The false claims follow, each made on the same 14-byte
// text.
TEST(OutsideInput, BundleMembersMustHoldTheBytesTheyClaimBeforeAnyIsAllocated) {
  fs::path folder = FreshFolder("claims");
  const std::string text = R"({"owned":true})";
  const std::string zeros(16 << 20, '\0');  // deflates close to its best ratio
  WriteZip(folder / "honest.zip", {{"zeros.bin", {zeros, true}}, {"text.json", {text, false}}});
  auto honest = BundleArchive::Open(folder / "honest.zip", "honest");
  EXPECT_EQ(honest->Read("zeros.bin").size(), zeros.size());
  EXPECT_EQ(honest->Read("text.json").size(), text.size());

  // 0x80000000 is 2 GiB, eight times the 256 MiB limit. The 1 MiB claims stay below that limit, so
  // they reach the later checks: deflate expands at most about 1032 to 1, which gives a few dozen
  // compressed bytes far less than 1 MiB, and a stored member of 14 bytes cannot be 1048576 long.
  struct Case {
    const char* name;
    bool deflate;
    uint32_t claim;
    const char* why;
  } cases[] = {
      {"deflated, 2 GiB", true, 0x80000000u, "larger than 256 MiB"},
      {"deflated, past deflate's ratio", true, 1u << 20, "more bytes than its compressed data can hold"},
      {"stored, more than stored", false, 1u << 20, "other than its stored bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = folder / "claim.zip";
    WriteZip(file, {{"a", {text, c.deflate}}});
    ClaimSize(file, c.claim);
    if (c.claim == 0x80000000u) {
      EXPECT_LT(fs::file_size(file), 200u);  // a tiny file claiming 2 GiB
    }
    // Opening stays outside the try: the archive itself has to open, and the refusal has to come
    // from Read.
    auto archive = BundleArchive::Open(file, "claim");
    try {
      archive->Read("a");
      ADD_FAILURE() << "read";
    } catch (const ContentException& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.why));
      EXPECT_THAT(e.what(), HasSubstr("member \"a\" refused"));
    }
  }
  fs::remove_all(folder);
}

// Adds to the shared fixture a way to put a hand-made bundle on the test server. The tests call
// Serve before Publish, which needs the server for the URL it returns.
class OutsideContentTest : public ContentFixture {
 protected:
  // A hand-made bundle "evil" of `members`, listed in a catalog "evil" under the addresses
  // of `entries` (address, member, type).
  std::string Publish(const std::map<std::string, Member>& members,
                      const std::vector<CatalogEntry>& entries, uint32_t claim = 0) {
    fs::path folder = site / "evil";
    WriteZip(folder / "evil.bundle", members);
    // Has to come before the size and hash are taken below, so that the catalog describes the
    // altered file and the load gets as far as the member's claim. A claim of 0 changes nothing;
    // any other needs `members` to hold exactly one.
    if (claim) ClaimSize(folder / "evil.bundle", claim);
    ContentCatalog catalog;
    catalog.id = "evil";
    fs::path bundle = folder / "evil.bundle";
    catalog.bundles.push_back({"evil", "evil.bundle", static_cast<int64_t>(fs::file_size(bundle)), Sha256::HexOfFile(bundle)});
    catalog.entries = entries;
    // The same string is written and hashed, so catalog.hash matches catalog.json byte for byte.
    std::string text = catalog.ToJson().dump();
    WriteText(folder / "catalog.json", text);
    WriteText(folder / "catalog.hash", Sha256::Hex(text));
    return server->Url("/evil/catalog.json");
  }
};

// Both scenes share one bundle, so the second load also shows that a refused member does not spoil
// its neighbours. Each of the 20000 steps opens an object and an array, about 40000 JSON levels
// against the 512 allowed.
TEST_F(OutsideContentTest, ASceneNestedTooDeepFailsItsLoadAndTheNextSceneLoads) {
  Serve();
  const std::string deep = R"({"name":"Deep","objects":[)" +
                           Nested(20000, R"({"name":"n","children":[)", "]}", R"({"name":"leaf"})") + "]}";
  auto catalog = ContentSystem::LoadContentCatalogAsync(
      Publish({{"Deep.json", {deep, true}}, {"Fine.json", {R"({"name":"Fine","objects":[{"name":"Hero"}]})", true}}},
              {{"Deep", {}, ResourceType::Scene, "evil", "Deep.json", {}},
               {"Fine", {}, ResourceType::Scene, "evil", "Fine.json", {}}}));
  ASSERT_TRUE(Finish(catalog));
  ASSERT_EQ(catalog.Status(), AsyncOperationStatus::Succeeded) << Why(catalog);

  auto refused = ContentSystem::LoadSceneAsync("Deep");
  ASSERT_TRUE(Finish(refused));
  EXPECT_EQ(refused.Status(), AsyncOperationStatus::Failed);
  EXPECT_THAT(Why(refused), HasSubstr("nested deeper than 512 levels"));
  // "leaf" is the innermost object.
  EXPECT_EQ(GameObject::Find("leaf"), nullptr);  // nothing of it was built

  auto fine = ContentSystem::LoadSceneAsync("Fine");
  ASSERT_TRUE(Finish(fine));
  ASSERT_EQ(fine.Status(), AsyncOperationStatus::Succeeded) << Why(fine);
  EXPECT_NE(GameObject::Find("Hero"), nullptr);
}

// Here the damage is in an asset that a field names, not in the scene: the load succeeds, the
// component exists with a null mesh, and the reason goes to the log.
TEST_F(OutsideContentTest, ADocumentNamedByASceneNestedTooDeepIsRefusedAndTheSceneStillLoads) {
  Serve();
  const std::string scene = R"({"name":"Named","objects":[{"name":"Prop","components":[
      {"type":"MeshModel","fields":{"mesh":{"asset":"deep"}}}]}]})";
  auto catalog = ContentSystem::LoadContentCatalogAsync(
      Publish({{"Named.json", {scene, true}}, {"deep.json", {Nested(200000, "[", "]", R"({"asset":"deep"})"), true}}},
              {{"Named", {}, ResourceType::Scene, "evil", "Named.json", {}},
               {"deep", {}, ResourceType::Json, "evil", "deep.json", {}}}));
  ASSERT_TRUE(Finish(catalog));
  ASSERT_EQ(catalog.Status(), AsyncOperationStatus::Succeeded) << Why(catalog);

  auto named = ContentSystem::LoadSceneAsync("Named");
  ASSERT_TRUE(Finish(named));
  ASSERT_EQ(named.Status(), AsyncOperationStatus::Succeeded) << Why(named);
  GameObject* prop = GameObject::Find("Prop");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->GetComponent<MeshModel>()->mesh, nullptr);
  // The message is built in layers: Assets::MakeErased names the kind and key, ParseDocument adds
  // "not a JSON document", and the JSON parser gives the cause.
  EXPECT_TRUE(log.Contains("the mesh asset 'deep' is refused: not a JSON document: nested deeper than 512 levels"));
}

// The catalog loads, since its size and hash were taken from the altered bundle; only reading the
// member fails.
TEST_F(OutsideContentTest, ABundleMemberClaimingGigabytesFailsItsLoad) {
  Serve();
  auto catalog = ContentSystem::LoadContentCatalogAsync(
      Publish({{"a.json", {R"({"owned":true})", true}}}, {{"evil", {}, ResourceType::Json, "evil", "a.json", {}}},
              0x80000000u));
  ASSERT_TRUE(Finish(catalog));
  ASSERT_EQ(catalog.Status(), AsyncOperationStatus::Succeeded) << Why(catalog);
  auto evil = ContentSystem::LoadAssetAsync<nlohmann::json>("evil");
  ASSERT_TRUE(Finish(evil));
  EXPECT_EQ(evil.Status(), AsyncOperationStatus::Failed);
  EXPECT_THAT(Why(evil), HasSubstr("member \"a.json\" refused: it is larger than 256 MiB"));
}

}  // namespace
}  // namespace engine::test
