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
//   std::string text = engine::WriteJson(doc);                   // compact; never throws
//
// A document nested deeper than kMaxJsonDepth is refused like text that is not JSON: as a
// whole, before the caller sees any of it.
//
// Text that is not well-formed inside a string is read, not refused: a name cut by its server
// inside an emoji keeps its message. Each ill-formed part of a string becomes U+FFFD, one for
// each maximal ill-formed part as the Unicode standard (chapter 3) and the WHATWG decoder count
// them: a byte that cannot begin or continue UTF-8 (0xFF, a lone continuation byte), a sequence
// cut short (at the end of the string or before another character), an overlong form (C0 AF is
// two parts), a UTF-16 half in its three-byte form (ED A0 BD is three parts), and an escaped
// half that is not one of a pair ("\ud83d" alone, "\ude00\ud83d"). A whole pair, escaped or
// as its four bytes, stays its character. Nothing else in the document changes.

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

// The JSON text of `document` for a server, the host or a file (compact for an indent of -1):
// every text the module writes goes through here. A string holding ill-formed UTF-8 (one built
// from bytes of another source) is written with U+FFFD in its place instead of throwing.
template <class Json>
std::string WriteJson(const Json& document, int indent = -1);

// `text` with every ill-formed part of its strings made U+FFFD as ParseJson reads them; none
// when there is nothing to mend (the text is read as it is).
std::optional<std::string> WellFormedJsonText(std::string_view text);

// The events of the document in `text` handed to `handler`, a reader of nlohmann's SAX kind
// that builds a tree of its own (no nlohmann document in between), under the same rules as
// ParseJson: ill-formed text in strings read as U+FFFD, deeper than kMaxJsonDepth refused.
// False when it is not JSON, nests too deep, or the handler stopped; `error` then says why
// (empty when the handler stopped, which keeps its own reason).
template <class Handler>
bool ReadJsonEvents(std::string_view text, Handler& handler, std::string* error = nullptr) {
  using J = nlohmann::json;
  struct Limited {
    Handler& inner;
    std::string why;
    int depth = 0;
    bool Enter() {
      if (++depth <= kMaxJsonDepth) return true;
      why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    bool null() { return inner.null(); }
    bool boolean(bool v) { return inner.boolean(v); }
    bool number_integer(J::number_integer_t v) { return inner.number_integer(v); }
    bool number_unsigned(J::number_unsigned_t v) { return inner.number_unsigned(v); }
    bool number_float(J::number_float_t v, const J::string_t& s) { return inner.number_float(v, s); }
    bool string(J::string_t& v) { return inner.string(v); }
    bool binary(J::binary_t& v) { return inner.binary(v); }
    bool key(J::string_t& v) { return inner.key(v); }
    bool start_object(std::size_t n) { return Enter() && inner.start_object(n); }
    bool end_object() { return --depth, inner.end_object(); }
    bool start_array(std::size_t n) { return Enter() && inner.start_array(n); }
    bool end_array() { return --depth, inner.end_array(); }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
      why = e.what();
      return inner.parse_error(at, token, e);
    }
  } limited{handler, {}, 0};
  const std::optional<std::string> repaired = WellFormedJsonText(text);
  const std::string_view read = repaired ? std::string_view(*repaired) : text;
  bool parsed = false;
  try {
    parsed = J::sax_parse(read.begin(), read.end(), &limited);
  } catch (const std::exception& e) {  // a size past what a container can hold
    limited.why = e.what();
  }
  if (!parsed && error) *error = limited.why;
  return parsed;
}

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
