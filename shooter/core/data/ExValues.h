#pragma once
// Protected values: holders that keep a value in memory only enciphered (XXTEA under the
// program key), so the numbers that decide the game economy never sit there in the clear.
// They encipher only; they detect no change and sign nothing.
//
//   ExInt gold = 120;          // enciphered at once
//   int left = gold - 20;      // deciphered where a plain value is wanted
//   gold = left;               // a new value replaces the old bytes as a whole
//
// Plain bytes: ExInt 4 (little-endian two's complement), ExBool 1 (1 or 0), ExLong 8, ExFloat 4
// and ExDouble 8 (IEEE 754, little-endian), ExString the UTF-8 text. A holder that was never
// assigned, or whose bytes do not decipher to enough plain bytes, reads 0, false or "".
// Holders are plain values: copy them freely. Main thread only (the program key).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "shooter/core/data/XXTEA.h"

namespace XGame {

// The plain bytes of each protected type, shared by the holders and ExPrefs.
// Numbers here, text below.
template <class T>
struct ExPlain {
  static_assert(std::is_arithmetic_v<T>, "a protected value is a number or a text");
  static Bytes ToBytes(T value);
  // The value in the first bytes; nothing when there are fewer than it takes.
  static std::optional<T> FromBytes(std::span<const std::uint8_t> bytes);
};

template <>
struct ExPlain<std::string> {
  static Bytes ToBytes(std::string_view value) { return Bytes(value.begin(), value.end()); }
  static std::optional<std::string> FromBytes(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
  }
};

template <class T>
class ExValue {
 public:
  ExValue() = default;
  ExValue(T value);  // NOLINT: stands wherever a plain value does
  // Text holders also take a C string or a view.
  template <class U>
    requires(std::is_same_v<T, std::string> && std::is_convertible_v<const U&, std::string_view> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::string>)
  ExValue(const U& text) : ExValue(std::string(std::string_view(text))) {}  // NOLINT

  operator T() const { return Value(); }  // NOLINT
  T Value() const;
  // Decimal digits for ExInt and ExLong, the text itself for ExString, the platform's text of
  // the value for the others ("True", "0.5").
  std::string ToString() const;

  // The enciphered bytes; empty for a holder never assigned.
  const Bytes& data() const { return data_; }

 private:
  Bytes data_;
};

using ExInt = ExValue<std::int32_t>;
using ExBool = ExValue<bool>;
using ExLong = ExValue<std::int64_t>;
using ExFloat = ExValue<float>;
using ExDouble = ExValue<double>;
using ExString = ExValue<std::string>;

extern template struct ExPlain<std::int32_t>;
extern template struct ExPlain<bool>;
extern template struct ExPlain<std::int64_t>;
extern template struct ExPlain<float>;
extern template struct ExPlain<double>;
extern template class ExValue<std::int32_t>;
extern template class ExValue<bool>;
extern template class ExValue<std::int64_t>;
extern template class ExValue<float>;
extern template class ExValue<double>;
extern template class ExValue<std::string>;

}  // namespace XGame
