#pragma once
// The language constants of the Ludo game: the long codes the host sends and the local store
// keeps, their short codes (what the managers hold and file names carry), the key of the
// chosen language and the load results.

#include <cstdint>
#include <string_view>
#include <utility>

namespace Tessaro::TrevikGame {

class LangDef {
 public:
  static constexpr const char* LANG_ZH = "zh-CN";
  static constexpr const char* LANG_EN = "en-US";
  static constexpr const char* LANG_AR = "ar-EG";
  static constexpr const char* LANG_PT = "pt-PT";
  // Long code to short code, in this order.
  static constexpr std::pair<std::string_view, std::string_view> LANGNAMES[] = {
      {"zh-CN", "zh"}, {"en-US", "en"}, {"ar-EG", "ar"}, {"pt-PT", "pt"}};
  static constexpr const char* LOCAL_LANGNAME = "game_langname";
  static constexpr std::int32_t LANG_LOAD_OK = 0;
  static constexpr std::int32_t LANG_LOAD_FAIL = 1;
  static constexpr std::int32_t LANG_ENCODE_LOAD_FAIL = 2;
  static constexpr const char* LANG_JSONNAME = "dating";
  static constexpr const char* LANG_TABLENAME = "dating_data";

  static bool isSupported(std::string_view longCode) {
    for (const auto& [code, shortCode] : LANGNAMES) {
      if (code == longCode) return true;
    }
    return false;
  }
};

}  // namespace Tessaro::TrevikGame
