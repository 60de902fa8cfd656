// Cutting a byte stream at its delimiter: messages over several reads, several in one read,
// characters cut across reads, an early stop, and the cap on bytes without a delimiter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/DelimitedReader.h"

namespace engine {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The messages after each read.
std::vector<std::vector<std::string>> Read(DelimitedReader& reader, const std::vector<std::string>& reads) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& r : reads) {
    std::vector<std::string>& got = out.emplace_back();
    EXPECT_TRUE(reader.Feed(Bytes(r), [&got](std::string m) {
      got.push_back(std::move(m));
      return true;
    }));
  }
  return out;
}

TEST(DelimitedReader, CutsAtTheDelimiterWhateverTheReadsAre) {
  using Reads = std::vector<std::string>;
  using Got = std::vector<std::vector<std::string>>;
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    Reads reads;
    Got got;
  } cases[] = {
      {"two in one read, in order", {"a" + nul + "b" + nul}, {{"a", "b"}}},
      {"one over two reads, once", {"hel", "lo" + nul}, {{}, {"hello"}}},
      {"a three-byte separator cut after its first byte", {"m\xEF", "\xBF\xBF" "p" + nul}, {{}, {"m\xEF\xBF\xBFp"}}},
      {"a character cut in the middle", {"\xE4\xBD", "\xA0" + nul + "x"}, {{}, {"\xE4\xBD\xA0"}}},
      {"an empty message between two", {"a" + nul + nul + "b" + nul}, {{"a", "", "b"}}},
      {"no delimiter yet", {"abc", "def"}, {{}, {}}},
  };
  for (const Case& c : cases) {
    DelimitedReader reader;
    EXPECT_EQ(Read(reader, c.reads), c.got) << c.what;
  }
}

TEST(DelimitedReader, AnotherDelimiterAndAStopThatLeavesTheRestWaiting) {
  DelimitedReader reader('\n');
  std::vector<std::string> got;
  EXPECT_TRUE(reader.Feed(Bytes("one\ntwo\nthr"), [&](std::string m) {
    got.push_back(m);
    return false;  // the first only
  }));
  EXPECT_EQ(got, std::vector<std::string>{"one"});
  EXPECT_EQ(reader.pending(), std::string("two\nthr").size());
  EXPECT_TRUE(reader.Feed(Bytes("ee\n"), [&](std::string m) {
    got.push_back(m);
    return true;
  }));
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(DelimitedReader, BytesPastTheCapWithoutADelimiterAreDropped) {
  DelimitedReader reader('\0', 8);
  std::vector<std::string> got;
  auto keep = [&](std::string m) {
    got.push_back(m);
    return true;
  };
  EXPECT_TRUE(reader.Feed(Bytes(std::string("12345678")), keep));  // at the cap: kept
  EXPECT_FALSE(reader.Feed(Bytes(std::string("9")), keep));
  EXPECT_EQ(reader.pending(), 0u);
  // Whole messages of the same read still come out; only what waits counts.
  EXPECT_TRUE(reader.Feed(Bytes(std::string("0123456789") + '\0' + "ab"), keep));
  EXPECT_EQ(got, std::vector<std::string>{"0123456789"});
  EXPECT_EQ(reader.pending(), 2u);
}

}  // namespace
}  // namespace engine
