#include "engine/core/Json.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

// nlohmann's own document builder, with the nesting counted on the way: past the limit the
// parse stops, so a too deep document is never built at all.
template <class Json>
class DepthLimitedBuilder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  explicit DepthLimitedBuilder(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& text) { return dom_.number_float(v, text); }
  bool string(string_t& v) { return dom_.string(v); }
  bool binary(binary_t& v) { return dom_.binary(v); }
  bool key(string_t& v) { return dom_.key(v); }
  bool start_object(std::size_t elements) { return Enter() && dom_.start_object(elements); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t elements) { return Enter() && dom_.start_array(elements); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool Enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  std::string error_;
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 unit of the escape "\uXXXX" at `at`, or -1 when there is none.
int EscapedUnit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    const int digit = Hex(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool IsHigh(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// How many bytes from `at` (a byte of 0x80 or above) form one well-formed UTF-8 sequence, as a
// negative count when they are only its maximal ill-formed part: the longest start of a
// well-formed sequence there (at least the byte itself), which becomes one U+FFFD.
int Utf8Sequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;  // shorter forms are overlong
    if (lead == 0xED) high = 0x9F;  // ED A0..BF are the UTF-16 halves
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return -1;  // a continuation byte, C0, C1 or F5..FF: nothing starts with it
  }
  for (int k = 1; k < length; ++k) {
    const std::size_t i = at + static_cast<std::size_t>(k);
    const bool fits = i < text.size() && byte(i) >= (k == 1 ? low : 0x80) && byte(i) <= (k == 1 ? high : 0xBF);
    if (!fits) return -k;
  }
  return length;
}

// `text` with every ill-formed part of its strings replaced by U+FFFD: a byte that cannot begin
// or continue UTF-8, a sequence cut short, an overlong form, a UTF-16 half as its three bytes
// (each one maximal ill-formed part), and an escaped half that is not one of a pair ("\ud83d"
// alone, a low half first). Outside strings nothing is touched: what is not JSON stays so. None
// when there was nothing to replace.
std::optional<std::string> WellFormedStrings(std::string_view text) {
  std::string out;
  bool replaced = false;
  std::size_t kept = 0;  // text before this is in `out`, once something is replaced
  const auto replace = [&](std::size_t from, std::size_t to, std::string_view with) {
    if (!replaced) out.reserve(text.size() + 16);
    replaced = true;
    out.append(text.substr(kept, from - kept));
    out.append(with);
    kept = to;
  };
  bool inString = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!inString) {
      inString = c == '"';
      ++i;
    } else if (c == '"') {
      inString = false;
      ++i;
    } else if (c == '\\') {
      const int unit = EscapedUnit(text, i);
      if (IsHigh(unit) && IsLow(EscapedUnit(text, i + 6))) {
        i += 12;  // a whole pair
      } else if (IsHigh(unit) || IsLow(unit)) {
        replace(i, i + 6, "\\ufffd");
        i += 6;
      } else {
        i += i + 1 < text.size() ? 2 : 1;  // any other escape; the parser judges it
      }
    } else if (c < 0x80) {
      ++i;
    } else if (const int length = Utf8Sequence(text, i); length > 0) {
      i += static_cast<std::size_t>(length);
    } else {
      replace(i, i + static_cast<std::size_t>(-length), kReplacement);
      i += static_cast<std::size_t>(-length);
    }
  }
  if (!replaced) return std::nullopt;
  out.append(text.substr(kept));
  return out;
}

}  // namespace

std::optional<std::string> WellFormedJsonText(std::string_view text) { return WellFormedStrings(text); }

template <class Json>
std::optional<Json> ParseJson(std::string_view original, std::string* error) {
  const std::optional<std::string> repaired = WellFormedStrings(original);
  const std::string_view text = repaired ? std::string_view(*repaired) : original;
  Json document;
  DepthLimitedBuilder<Json> builder(document);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {  // a size past what a container can hold
    if (error) *error = e.what();
    return std::nullopt;
  }
  if (parsed) return document;
  if (error) *error = builder.error().empty() ? "not JSON" : builder.error();
  return std::nullopt;
}

template <class Json>
Json ParseJsonOrThrow(std::string_view text) {
  std::string error;
  std::optional<Json> document = ParseJson<Json>(text, &error);
  if (!document) throw JsonError(error);
  return std::move(*document);
}

template <class Json>
std::string WriteJson(const Json& document, int indent) {
  return document.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool WithinJsonDepth(const nlohmann::json& document) {
  std::vector<std::pair<const nlohmann::json*, int>> left{{&document, 1}};
  while (!left.empty()) {
    auto [value, depth] = left.back();
    left.pop_back();
    if (!value->is_structured()) continue;
    if (depth > kMaxJsonDepth) return false;
    for (const auto& inner : *value) left.emplace_back(&inner, depth + 1);
  }
  return true;
}

template std::optional<nlohmann::json> ParseJson<nlohmann::json>(std::string_view, std::string*);
template std::optional<nlohmann::ordered_json> ParseJson<nlohmann::ordered_json>(std::string_view,
                                                                        std::string*);
template nlohmann::json ParseJsonOrThrow<nlohmann::json>(std::string_view);
template nlohmann::ordered_json ParseJsonOrThrow<nlohmann::ordered_json>(std::string_view);
template std::string WriteJson<nlohmann::json>(const nlohmann::json&, int);
template std::string WriteJson<nlohmann::ordered_json>(const nlohmann::ordered_json&, int);

}  // namespace engine
