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

}  // namespace

template <class Json>
std::optional<Json> ParseJson(std::string_view text, std::string* error) {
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

}  // namespace engine
