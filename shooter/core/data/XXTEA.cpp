/*
 * Enciphers byte strings with the XXTEA block cipher and turns them back. The bytes are packed
 * into 32-bit words, lowest byte first, and a last word holding the plain byte count is added
 * before EncryptBlock mixes them all in place. Decrypt and DecryptSmall undo this and use that
 * count to cut off the fill bytes. Both directions must agree on byte order, round count and key
 * words, or the text does not come back.
 */
#include "shooter/core/data/XXTEA.h"

#include <stdexcept>

namespace XGame {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

std::array<std::uint32_t, 4> KeyWords(const CipherKey& key) {
  std::array<std::uint32_t, 4> k{};
  // The cast comes before the shift because a byte would otherwise be promoted to a signed int and
  // could reach its sign bit.
  for (std::size_t i = 0; i < 16; ++i) k[i / 4] |= static_cast<std::uint32_t>(key[i]) << (8 * (i % 4));
  return k;
}

// z is the word before position p and y the one after it, the words being taken as a ring. Both p
// & 3 and e lie in 0 .. 3, so their XOR is a valid index into k.
inline std::uint32_t Mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                        const std::array<std::uint32_t, 4>& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// Bytes are ORed in, so `words` must be zero beforehand and hold at least as many bytes as
// `bytes`.
void PutWords(std::span<const std::uint8_t> bytes, std::span<std::uint32_t> words) {
  for (std::size_t i = 0; i < bytes.size(); ++i) words[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
}

std::vector<std::uint32_t> ToWords(std::span<const std::uint8_t> bytes, std::size_t count) {
  std::vector<std::uint32_t> words(count, 0);
  PutWords(bytes, words);
  return words;
}

// Whether the cipher can be whole words of a text (see Decrypt).
bool CipherShape(std::span<const std::uint8_t> cipher) { return cipher.size() % 4 == 0 && cipher.size() >= 8; }

// The plain byte count that deciphered words carry in their last one, if it fits them.
std::optional<std::size_t> PlainCount(std::span<const std::uint32_t> words) {
  const std::size_t m = words.back();
  const std::size_t n = 4 * (words.size() - 1);
  // At most 3 fill bytes can precede the count. A cipher of 12 bytes has 3 words, so n is 8 and
  // only counts 5 to 8 pass.
  if (m + 3 < n || m > n) return std::nullopt;
  return m;
}

}  // namespace

void XXTEA::EncryptBlock(std::span<std::uint32_t> v, const CipherKey& key) {
  const std::size_t n = v.size();
  if (n < 2) return;
  const auto k = KeyWords(key);
  std::uint32_t z = v[n - 1], y, sum = 0;
  // Short blocks get more rounds: 2 words give 32, 13 give 10, and more than 52 give 6.
  for (std::size_t rounds = 6 + 52 / n; rounds > 0; --rounds) {
    sum += kDelta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    for (; p < n - 1; ++p) {
      y = v[p + 1];
      z = v[p] += Mx(sum, y, z, p, e, k);
    }
    // The last word's right neighbour is the first word, already changed in this round;
    // DecryptBlock therefore restores the last word first.
    y = v[0];
    z = v[n - 1] += Mx(sum, y, z, p, e, k);
  }
}

void XXTEA::DecryptBlock(std::span<std::uint32_t> v, const CipherKey& key) {
  const std::size_t n = v.size();
  if (n < 2) return;
  const auto k = KeyWords(key);
  const std::size_t rounds = 6 + 52 / n;
  // Starts from the sum that encryption ended with, modulo 2^32, and steps it down after each
  // round.
  std::uint32_t y = v[0], z, sum = static_cast<std::uint32_t>(rounds * kDelta);
  for (std::size_t r = rounds; r > 0; --r) {
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = n - 1;
    for (; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= Mx(sum, y, z, p, e, k);
    }
    z = v[n - 1];
    y = v[0] -= Mx(sum, y, z, p, e, k);
    sum -= kDelta;
  }
}

void XXTEA::EncryptAppend(std::span<const std::uint8_t> plain, const CipherKey& key, Bytes& out) {
  if (plain.empty()) return;
  // The cipher is at most 7 bytes longer than the plain text (3 of fill, 4 of count), so its size
  // stays within 32 bits too.
  if (plain.size() > 0xFFFFFFFFu - 7) throw std::length_error("XXTEA: more bytes than a length word holds");
  // 5 bytes need 2 words and the count a third, which makes 12 bytes of cipher. There are at least
  // 2 words, the fewest EncryptBlock works on.
  const std::size_t count = (plain.size() + 3) / 4 + 1;
  auto words = ToWords(plain, count);
  words[count - 1] = static_cast<std::uint32_t>(plain.size());
  EncryptBlock(words, key);
  const std::size_t at = out.size();
  out.resize(at + 4 * count);
  for (std::size_t i = 0; i < 4 * count; ++i) out[at + i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
}

Bytes XXTEA::Encrypt(std::span<const std::uint8_t> plain, const CipherKey& key) {
  Bytes out;
  EncryptAppend(plain, key, out);
  return out;
}

std::optional<Bytes> XXTEA::Decrypt(std::span<const std::uint8_t> cipher, const CipherKey& key) {
  // Mirrors Encrypt, which gives no bytes for no bytes; nullopt is kept for input that cannot be
  // deciphered.
  if (cipher.empty()) return Bytes{};
  if (!CipherShape(cipher)) return std::nullopt;
  auto words = ToWords(cipher, cipher.size() / 4);
  DecryptBlock(words, key);
  const auto m = PlainCount(words);
  if (!m) return std::nullopt;
  Bytes out(*m);
  for (std::size_t i = 0; i < *m; ++i) out[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
  return out;
}

// Takes the steps of Decrypt in a buffer on the stack. `plain` is written only on success, and its
// bytes past the returned count keep what they held.
std::optional<std::size_t> XXTEA::DecryptSmall(std::span<const std::uint8_t> cipher, const CipherKey& key,
                                               std::array<std::uint8_t, kSmallCipher>& plain) {
  if (cipher.empty()) return 0;
  if (!CipherShape(cipher) || cipher.size() > kSmallCipher) return std::nullopt;
  std::array<std::uint32_t, kSmallCipher / 4> buffer{};
  // The span covers just the cipher's own words, since their number sets the rounds and the last
  // one must be the count.
  const std::span<std::uint32_t> words(buffer.data(), cipher.size() / 4);
  PutWords(cipher, words);
  DecryptBlock(words, key);
  const auto m = PlainCount(words);
  if (!m) return std::nullopt;
  for (std::size_t i = 0; i < *m; ++i) plain[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
  return m;
}

}  // namespace XGame
