// A catalog is outside input: every member of one mutated in turn (the session harness's
// mutations) is taken or refused with a line naming the fault, never thrown out as anything
// else and never allocating by a count it carries; the sizes it claims add up without wrapping.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <typeindex>

#include "engine/content/AsyncOperationHandle.h"
#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentException.h"
#include "engine/content/ContentHash.h"
#include "engine/content/tests/ContentFixture.h"
#include "tests/session/Allocations.h"
#include "tests/session/Mutations.h"

namespace engine::test {
namespace {

namespace session = trevik::session;
using ::testing::HasSubstr;

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

std::string Hash(char digit) { return std::string(64, digit); }

// Two bundles, two entries, with labels and dependencies: every kind of member a catalog has.
std::string SampleCatalog() {
  return R"({"format":1,"id":"sample",
    "bundles":[{"name":"scenes","url":"scenes_1.bundle","size":2048,"hash":")" + Hash('a') + R"("},
               {"name":"shared","url":"https://cdn.example/shared_1.bundle","size":512,"hash":")" + Hash('b') + R"("}],
    "entries":[{"address":"Level","labels":["levels","entry"],"type":"scene","bundle":"scenes",
                "asset":"scenes/Level.json","dependencies":["shared"]},
               {"address":"greeting","labels":[],"type":"text","bundle":"shared","asset":"greeting.txt",
                "dependencies":[]}]})";
}

TEST(CatalogMutations, EveryMemberMutatedIsTakenOrRefusedWithItsFaultAndNothingAllocatesByACountItCarries) {
  session::Step step;
  step.kind = session::Kind::Load;
  step.route = "catalog";
  step.payload = SampleCatalog();
  const ContentCatalog original = ContentCatalog::Parse(step.payload);
  ASSERT_EQ(original.entries.size(), 2u);

  const std::vector<session::Mutation> mutations = session::MutationsOf(step);
  std::set<std::string> members;
  for (const session::Mutation& m : mutations) members.insert(m.member);
  for (const char* member : {"bundles[0].size", "entries[0].dependencies", "entries[0].labels[0]", "format"})
    EXPECT_TRUE(members.count(member)) << member;
  std::size_t taken = 0, refused = 0;
  for (const session::Mutation& m : mutations) {
    const std::string text = session::Mutate(step, m);
    SCOPED_TRACE(m.Describe());
    // A catalog of 5000 copies of an entry is a few megabytes; a count read as a size is not.
    session::allocations::Arm(std::size_t{64} << 20, -1, false);
    try {
      const ContentCatalog catalog = ContentCatalog::Parse(text);
      ++taken;
      // What is taken is whole: every entry's bundle and dependencies are listed bundles,
      // every size is a size.
      for (const CatalogBundle& b : catalog.bundles) EXPECT_GE(b.size, 0);
      for (const CatalogEntry& e : catalog.entries) {
        auto listed = [&](const std::string& name) {
          for (const CatalogBundle& b : catalog.bundles)
            if (b.name == name) return true;
          return false;
        };
        EXPECT_TRUE(listed(e.bundle)) << e.address;
        for (const std::string& d : e.dependencies) EXPECT_TRUE(listed(d)) << e.address << " needs " << d;
      }
    } catch (const ContentException& e) {
      ++refused;
      EXPECT_GT(std::string(e.what()).size(), 0u);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "thrown past the catalog's reader: " << e.what();
    }
    session::allocations::Disarm();
  }
  // Both happen: a label list emptied is still a catalog, a bundle without its hash is not.
  EXPECT_GT(taken, 0u);
  EXPECT_GT(refused, 0u);
}

TEST(CatalogMutations, TheBytesOfTransfersClaimingTheLargestSizesAddUpWithoutWrapping) {
  detail::ContentOperation op("two huge bundles", std::type_index(typeid(int)));
  auto first = std::make_shared<detail::TransferProgress>(kLargest);
  auto second = std::make_shared<detail::TransferProgress>(kLargest);
  first->received = kLargest;
  second->received = 1;
  op.AddTransfer(first);
  op.AddTransfer(second);
  const DownloadStatus status = op.downloadStatus();
  EXPECT_EQ(status.totalBytes, kLargest);
  EXPECT_EQ(status.downloadedBytes, kLargest);
  EXPECT_GE(status.percent(), 0.0f);
  EXPECT_LE(status.percent(), 1.0f);
}

class CatalogSizesTest : public ContentFixture {};

TEST_F(CatalogSizesTest, TheDownloadSizeOfBundlesClaimingTheLargestSizesDoesNotWrap) {
  const std::string catalog = R"({"format":1,"id":"huge",
    "bundles":[{"name":"one","url":"one.bundle","size":9223372036854775807,"hash":")" + Hash('c') + R"("},
               {"name":"two","url":"two.bundle","size":9223372036854775807,"hash":")" + Hash('d') + R"("}],
    "entries":[{"address":"Both","labels":[],"type":"text","bundle":"one","asset":"a.txt","dependencies":["two"]}]})";
  WriteText(site / "huge" / "catalog.json", catalog);
  WriteText(site / "huge" / "catalog.hash", Sha256::Hex(catalog));
  Serve();
  auto load = ContentSystem::LoadContentCatalogAsync(server->Url("/huge/catalog.json"), "huge");
  ASSERT_TRUE(Finish(load));
  ASSERT_EQ(load.Status(), AsyncOperationStatus::Succeeded) << Why(load);
  ContentSystem::Release(load);

  auto size = ContentSystem::GetDownloadSizeAsync(std::string("Both"));
  ASSERT_TRUE(Finish(size));
  ASSERT_EQ(size.Status(), AsyncOperationStatus::Succeeded) << Why(size);
  EXPECT_EQ(size.Result(), kLargest);
}

}  // namespace
}  // namespace engine::test
