/*
 * Lays values out as little-endian bytes and keeps them enciphered under the program key. A value
 * is enciphered once, when constructed, and deciphered again at each read, since no plain copy is
 * kept. Unreadable data gives the type's zero value, not an error.
 */
#include "shooter/core/data/ExValues.h"

#include <bit>
#include <cstring>

#include "engine/text/Format.h"
#include "shooter/core/data/ProgramKey.h"

namespace XGame {
namespace {

// The unsigned integer of the same width, for the little-endian byte order.
template <class T>
using Bits = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

}  // namespace

// The int 300 becomes the bytes 44, 1, 0, 0 whatever the machine's byte order.
template <class T>
Bytes ExPlain<T>::ToBytes(T value) {
  Bits<T> bits;
  if constexpr (std::is_same_v<T, bool>) {
    bits = value ? 1 : 0;
  } else {
    // Keeps the exact bit pattern, so negative numbers and floats survive the round trip.
    bits = std::bit_cast<Bits<T>>(value);
  }
  Bytes out(sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return out;
}

template <class T>
std::optional<T> ExPlain<T>::FromBytes(std::span<const std::uint8_t> bytes) {
  // Only too few bytes fail; extra ones are ignored, so eight bytes read as an int give the low 32
  // bits.
  if (bytes.size() < sizeof(T)) return std::nullopt;
  if constexpr (std::is_same_v<T, bool>) {
    return bytes[0] != 0;
  } else {
    Bits<T> bits = 0;
    // The byte is widened before the shift, as shifting a promoted int by 32 or more is undefined.
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Bits<T>>(bytes[i]) << (8 * i);
    return std::bit_cast<T>(bits);
  }
}

template <class T>
ExValue<T>::ExValue(T value) : data_(XXTEA::Encrypt(ExPlain<T>::ToBytes(value), ProgramKey::Get())) {}

template <class T>
T ExValue<T>::Value() const {
  // No cipher is held, so there is nothing to decipher.
  if (data_.empty()) return T{};
  if constexpr (std::is_arithmetic_v<T>) {
    // A number's cipher is a few words: deciphered on the stack, so a read takes no heap.
    if (data_.size() <= XXTEA::kSmallCipher) {
      std::array<std::uint8_t, XXTEA::kSmallCipher> bytes;
      const auto count = XXTEA::DecryptSmall(data_, ProgramKey::Get(), bytes);
      if (!count) return T{};
      return ExPlain<T>::FromBytes(std::span<const std::uint8_t>(bytes.data(), *count)).value_or(T{});
    }
  }
  // Text comes this way, as does a number whose cipher exceeds the stack buffer.
  const auto plain = XXTEA::Decrypt(data_, ProgramKey::Get());
  if (!plain) return T{};
  return ExPlain<T>::FromBytes(*plain).value_or(T{});
}

template <class T>
std::string ExValue<T>::ToString() const {
  const T value = Value();
  if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    return std::to_string(value);
  } else {
    // Takes bool, float and double.
    return engine::text::ToText(value);
  }
}

// The member templates are defined in this source file, so another type needs its own line here to
// link elsewhere.
template struct ExPlain<std::int32_t>;
template struct ExPlain<bool>;
template struct ExPlain<std::int64_t>;
template struct ExPlain<float>;
template struct ExPlain<double>;
template class ExValue<std::int32_t>;
template class ExValue<bool>;
template class ExValue<std::int64_t>;
template class ExValue<float>;
template class ExValue<double>;
template class ExValue<std::string>;

}  // namespace XGame
