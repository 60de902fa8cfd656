#pragma once
// JSON that came from outside the module: game answers and pushes, catalogs, scene and UI
// documents, host messages, files in the cache. Every decoder of such text parses it here.
//
//   std::string why;
//   auto doc = engine::ParseJson(text, &why);      // none, with the reason, when refused
//   nlohmann::json doc = engine::ParseJsonOrThrow(text);        // engine::JsonError instead
//   auto doc = engine::ParseJson<nlohmann::ordered_json>(text);  // member order kept
//   std::optional<int> layer = engine::JsonInteger<int>(doc["layer"]);
//
// A document nested deeper than kMaxJsonDepth is refused like text that is not JSON: as a
// whole, before the caller sees any of it.

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Numbers.h"

namespace engine {

// Arrays and objects nested deeper than this are refused. Everything that walks a document
// (copying, dumping, building object trees from it) recurses once per level; 512 levels stay
// far inside the stack of any thread, while no document of ours comes near 64.
inline constexpr int kMaxJsonDepth = 512;

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The document in `text`, or none when it is not JSON or nests too deep; `error`, when given,
// then says why. For nlohmann::json and nlohmann::ordered_json.
template <class Json = nlohmann::json>
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// The same; throws JsonError with the reason.
template <class Json = nlohmann::json>
Json ParseJsonOrThrow(std::string_view text);

// Whether a document built in code nests no deeper than kMaxJsonDepth, as ParseJson would
// let it through; measured without recursion.
bool WithinJsonDepth(const nlohmann::json& document);

// The integer in a JSON number when it fits T (a float is taken toward zero); none for a
// number out of T's range, a float that is not finite, and anything that is not a number.
template <std::integral T, class Json>
  requires(!std::same_as<T, bool>)
std::optional<T> JsonInteger(const Json& value) {
  if (value.is_number_unsigned()) {
    return CheckedCast<T>(value.template get<typename Json::number_unsigned_t>());
  }
  if (value.is_number_integer()) return CheckedCast<T>(value.template get<typename Json::number_integer_t>());
  if (value.is_number_float()) return CheckedCast<T>(value.template get<typename Json::number_float_t>());
  return std::nullopt;
}

namespace detail {
template <class T>
struct JsonList : std::false_type {};
template <class E, class A>
struct JsonList<std::vector<E, A>> : std::true_type {};
template <class T>
struct JsonFixedList : std::false_type {};
template <class E, std::size_t N>
struct JsonFixedList<std::array<E, N>> : std::true_type {};
}  // namespace detail

// `value` read as T the way nlohmann reads it (value.get<T>()), except that a number read
// into an integer type must fit it, also as an element of a list (a std::vector or std::array,
// at any depth): one that does not throws std::out_of_range.
template <class T, class Json>
T JsonAs(const Json& value) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (value.is_number()) {
      if (std::optional<T> n = JsonInteger<T>(value)) return *n;
      throw std::out_of_range("the number " + value.dump() + " does not fit");
    }
  } else if constexpr (detail::JsonList<T>::value) {
    if (value.is_array()) {
      T list;
      list.reserve(value.size());
      for (const auto& element : value) list.push_back(JsonAs<typename T::value_type>(element));
      return list;
    }
  } else if constexpr (detail::JsonFixedList<T>::value) {
    if (value.is_array()) {
      T list{};
      for (std::size_t i = 0; i < list.size(); ++i) list[i] = JsonAs<typename T::value_type>(value.at(i));
      return list;
    }
  }
  return value.template get<T>();
}

}  // namespace engine
