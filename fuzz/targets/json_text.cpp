// JSON text as every reader of outside text takes it: engine::ParseJson into both document kinds.
// A document read holds only well-formed text (ill-formed text inside a string became U+FFFD), so
// the library's strict writer takes it, and what engine::WriteJson writes reads back the same.
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "fuzz/FuzzInput.h"

namespace {

template <class Json>
void Check(std::string_view text) {
  const std::optional<Json> document = engine::ParseJson<Json>(text);
  if (!document) return;
  std::string strict;
  try {
    strict = document->dump();
  } catch (const nlohmann::json::exception&) {
    std::abort();  // a string read that is not well-formed UTF-8
  }
  const std::string written = engine::WriteJson(*document);
  if (written != strict) std::abort();
  const std::optional<Json> again = engine::ParseJson<Json>(written);
  if (!again || *again != *document) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  Check<nlohmann::json>(text);
  Check<nlohmann::ordered_json>(text);
  return 0;
}
