/*
 * Compares the XXTEA code with a reference implementation and probes the inputs it has to reject.
 * The comparing tests first gather their operations in a JSON array, send them in one
 * ReferenceCipher call and then read the answers by index, so the order of pushing decides which
 * answer belongs to which case. Decrypt returns the plaintext itself, while DecryptSmall fills a
 * caller's fixed array and returns the byte count; both give an empty optional for a ciphertext
 * they refuse.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shooter/core/data/XXTEA.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace XGame {
namespace {

using namespace XGame::testing;

// Each length pushes two operations, so length n finds its encryption at 2n and its decryption at
// 2n + 1. The range covers the empty input and all remainders of a division by four.
TEST(XXTEATest, EveryPlainLengthUpTo17MatchesTheReferenceBothWays) {
  nlohmann::json ops = nlohmann::json::array();
  std::vector<Bytes> plains, ours;
  for (std::size_t n = 0; n <= 17; ++n) {
    plains.push_back(Pattern(n, static_cast<std::uint8_t>(n)));
    ours.push_back(XXTEA::Encrypt(plains.back(), kTestKey));
    ops.push_back({{"op", "encrypt"}, {"hex", Hex(plains.back())}});
    ops.push_back({{"op", "decrypt"}, {"hex", Hex(ours.back())}});
  }
  const auto reference = ReferenceCipher(ops);
  for (std::size_t n = 0; n <= 17; ++n) {
    SCOPED_TRACE("plain length " + std::to_string(n));
    // The plaintext is rounded up to whole words and one length word is added: 5 bytes take 2 + 1
    // words, 12 bytes. Empty input stays empty and gets no length word.
    EXPECT_EQ(ours[n].size(), n == 0 ? 0 : 4 * ((n + 3) / 4 + 1));
    EXPECT_EQ(ours[n].size(), XXTEA::CipherSize(n));
    EXPECT_EQ(Hex(ours[n]), reference[2 * n]["hex"].get<std::string>());      // same ciphertext
    EXPECT_EQ(reference[2 * n + 1]["hex"].get<std::string>(), Hex(plains[n]));  // it reads ours
    const auto back = XXTEA::Decrypt(FromHex(reference[2 * n]["hex"].get<std::string>()), kTestKey);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, plains[n]);  // we read its
    std::array<std::uint8_t, XXTEA::kSmallCipher> small{};
    const auto count = XXTEA::DecryptSmall(ours[n], kTestKey, small);
    ASSERT_TRUE(count.has_value());
    // Only the first *count bytes of the array are plaintext, so only they are compared.
    EXPECT_EQ(Bytes(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(*count)), plains[n]);
  }
  // A cipher past the small size is left to Decrypt.
  const Bytes large = XXTEA::Encrypt(Pattern(XXTEA::kSmallCipher), kTestKey);
  // A plaintext of kSmallCipher bytes grows by the length word, so its cipher no longer fits the
  // small form.
  std::array<std::uint8_t, XXTEA::kSmallCipher> small{};
  EXPECT_FALSE(XXTEA::DecryptSmall(large, kTestKey, small).has_value());
  EXPECT_EQ(XXTEA::Decrypt(large, kTestKey), Pattern(XXTEA::kSmallCipher));
}

// The blocks are built by hand with EncryptBlock, since Encrypt would write only fitting lengths.
// With 3 words there are 8 data bytes, so 5 to 8 are accepted; 4 would have fitted in one data
// word and 9 runs past the data.
TEST(XXTEATest, TheLengthWordIsAcceptedOnlyInsideItsWindowAsByTheReference) {
  // Words whose last one is the length m; with W words, 4(W-1)-3 <= m <= 4(W-1) is sound.
  struct Case {
    std::size_t words;
    std::uint32_t m;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {2, 0, false}, {2, 1, true},  {2, 4, true},  {2, 5, false},  {3, 4, false},
      {3, 5, true},  {3, 8, true},  {3, 9, false}, {6, 16, false}, {6, 17, true},
      {6, 20, true}, {6, 21, false}, {6, 0xFFFFFFFFu, false},
  };
  nlohmann::json ops = nlohmann::json::array();
  std::vector<Bytes> ciphers;
  for (const Case& c : cases) {
    std::vector<std::uint32_t> words(c.words);
    for (std::size_t i = 0; i + 1 < c.words; ++i) words[i] = 0x01020304u * static_cast<std::uint32_t>(i + 1);
    words.back() = c.m;
    XXTEA::EncryptBlock(words, kTestKey);
    Bytes cipher;
    for (std::uint32_t w : words) {
      // Words become bytes with the low byte first, so 0x01020304 would give 04 03 02 01.
      for (int b = 0; b < 4; ++b) cipher.push_back(static_cast<std::uint8_t>(w >> (8 * b)));
    }
    ciphers.push_back(cipher);
    ops.push_back({{"op", "decrypt"}, {"hex", Hex(cipher)}});
  }
  const auto reference = ReferenceCipher(ops);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("words " + std::to_string(cases[i].words) + ", m " + std::to_string(cases[i].m));
    const auto ours = XXTEA::Decrypt(ciphers[i], kTestKey);
    EXPECT_EQ(ours.has_value(), cases[i].accepted);
    std::array<std::uint8_t, XXTEA::kSmallCipher> small{};
    const auto count = XXTEA::DecryptSmall(ciphers[i], kTestKey, small);
    EXPECT_EQ(count.has_value(), cases[i].accepted);
    // Guards the dereferences: when the two forms disagree, the checks above report it.
    if (ours && count) {
      EXPECT_EQ(Bytes(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(*count)), *ours);
    }
    EXPECT_EQ(reference[i]["hex"].is_null(), !cases[i].accepted);
    if (ours && !reference[i]["hex"].is_null()) {
      EXPECT_EQ(ours->size(), cases[i].m);
      EXPECT_EQ(Hex(*ours), reference[i]["hex"].get<std::string>());
    }
  }
}

TEST(XXTEATest, CiphertextsThatAreNotTwoOrMoreWholeWordsGiveNothing) {
  EXPECT_EQ(XXTEA::Decrypt({}, kTestKey), Bytes{});
  // Four bytes are a whole word but only one; the other sizes do not divide by four. Empty input
  // is apart from these and decrypts to an empty result.
  for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 9u, 10u, 11u, 13u}) {
    EXPECT_FALSE(XXTEA::Decrypt(Pattern(n), kTestKey).has_value()) << n << " bytes";
    std::array<std::uint8_t, XXTEA::kSmallCipher> small{};
    EXPECT_FALSE(XXTEA::DecryptSmall(Pattern(n), kTestKey, small).has_value()) << n << " bytes";
  }
}

TEST(XXTEATest, TheKeyDecides) {
  const Bytes plain = Pattern(12);
  CipherKey other = kTestKey;
  other[15] ^= 0x80;
  const Bytes a = XXTEA::Encrypt(plain, kTestKey);
  EXPECT_EQ(XXTEA::Encrypt(plain, kTestKey), a);  // no random part
  EXPECT_NE(XXTEA::Encrypt(plain, other), a);
  const auto wrong = XXTEA::Decrypt(a, other);
  // A wrong key usually shows in the length word. For these four words a garbled length from 9 to
  // 12 would still be accepted, so a result is allowed as long as it differs.
  EXPECT_TRUE(!wrong || *wrong != plain);
}

}  // namespace
}  // namespace XGame
