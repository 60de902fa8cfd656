/*
 * Works out which live-room server to talk to, and fits texts and images for display. The endpoint
 * getters look at an environment variable first and otherwise take the settings, caching neither.
 * The two text functions cut at character starts rather than at byte positions, so a well-formed
 * multi-byte character is not split.
 */
#include "shooter/live/XConfig.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Format.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Widgets.h"
#include "shooter/live/LiveHooks.h"

namespace XGame {
namespace {

bool Production() { return LiveHooks::Room().Env() == 1; }

std::optional<std::string> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty text counts as unset, so it cannot blank out an endpoint.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// TREVIK_LIVEROOM_SOCKET as host and port; nothing when unset or not "host:port".
std::optional<std::pair<std::string, std::int32_t>> SocketOverride() {
  const auto value = FromEnvironment("TREVIK_LIVEROOM_SOCKET");
  if (!value) return std::nullopt;
  // The last colon splits the value, so a host may hold colons itself: ::1:9501 gives host ::1 and
  // port 9501.
  const std::size_t colon = value->rfind(':');
  char* end = nullptr;
  const long port = colon == std::string::npos ? 0 : std::strtol(value->c_str() + colon + 1, &end, 10);
  // Rejects an empty host, a missing port (strtol reads 0), trailing characters as in host:80x,
  // and ports outside 1 to 65535. Without a colon end stays null, so it is tested before *end.
  if (colon == 0 || colon == std::string::npos || end == nullptr || *end != '\0' || port <= 0 || port > 65535) {
    engine::Log::Error("TREVIK_LIVEROOM_SOCKET is not host:port: " + *value);
    return std::nullopt;
  }
  return std::make_pair(value->substr(0, colon), static_cast<std::int32_t>(port));
}

}  // namespace

XConfig::Endpoints& XConfig::Settings() {
  static Endpoints endpoints;
  return endpoints;
}

std::string XConfig::HostURL() {
  if (auto url = FromEnvironment("TREVIK_LIVEROOM_HTTP")) return *url;
  return Production() ? Settings().productionHttp : Settings().testHttp;
}

std::string XConfig::GameHost() {
  // GameHost and GamePort parse the variable separately but by the same rule, so a malformed value
  // sends both back to the settings, with an error line at each call.
  if (auto target = SocketOverride()) return target->first;
  return Production() ? Settings().productionGameHost : Settings().testGameHost;
}

std::int32_t XConfig::GamePort() {
  if (auto target = SocketOverride()) return target->second;
  return Settings().gamePort;
}

namespace {

// Where each character starts; characters are code points, a malformed byte counts as one.
std::vector<std::size_t> CharacterStarts(const std::string& str) {
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < str.size();) {
    starts.push_back(pos);
    char32_t cp = 0;
    // When no character can be read, this steps one byte so that the loop goes on past malformed
    // input.
    if (!engine::text::NextUtf8(str, pos, cp, false)) ++pos;
  }
  return starts;
}

}  // namespace

std::string XConfig::SubString(const std::string& str, int len) {
  if (str.empty()) return str;
  const std::vector<std::size_t> starts = CharacterStarts(str);
  engine::Log::Info(engine::text::Format("字符串长度：{0}  len {1}  str:{2}", static_cast<int>(str.size()),
                                         static_cast<int>(starts.size()), str));
  // Has to precede the casts below, where a negative len would become a huge size.
  if (len <= 0) return "...";
  if (starts.size() < static_cast<std::size_t>(len)) return str;
  // For len 3, abcde is cut at starts[3]; abc has no fourth start, so its cut falls at the end.
  // Both give abc...
  const std::size_t cut = static_cast<std::size_t>(len) < starts.size() ? starts[len] : str.size();
  return str.substr(0, cut) + "...";
}

void XConfig::SetGTextFiled_Ellipsis(engine::ui::TextField* gt, const std::string& content, float width) {
  if (gt == nullptr || content.empty()) return;
  gt->SetText(content);
  const float full = gt->textWidth();
  if (full < width) return;
  const std::vector<std::size_t> starts = CharacterStarts(content);
  std::size_t index = 0;
  float sum = 0.0f;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : content.size();
    // The field itself is the ruler, so its text is overwritten for each character until the
    // SetText after the loop. With characters 10 wide and width 100, a sum of 60 makes 93, still
    // short, and 70 makes 103, so index is 6 and seven characters are kept.
    gt->SetText(content.substr(starts[i], end - starts[i]));
    sum += gt->textWidth();
    if (width <= sum + kEllipsisReserve) {
      index = i;
      break;
    }
  }
  const std::size_t cut = index + 1 < starts.size() ? starts[index + 1] : content.size();
  gt->SetText(content.substr(0, cut) + "...");
  engine::Log::Info(engine::text::Format("SetGTextFiled_Ellipsis content:{0} width:{1} textWidth:{2} index:{3} sum:{4}",
                                         content, width, full, static_cast<int>(index), sum));
}

std::shared_ptr<engine::Texture2D> XConfig::ScaleTexture(const std::shared_ptr<engine::Texture2D>& texture, int width,
                                                         int height) {
  if (!texture || width < 1 || height < 1) {
    engine::Log::Error(engine::text::Format("ScaleTexture: no texture or a size of {0} x {1}", width, height));
    return nullptr;
  }
  auto result = std::make_shared<engine::Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts prevent integer division, which would give 0 throughout. The ratio stays below
      // 1: a width of 4 samples at 0, 0.25, 0.5 and 0.75.
      result->SetPixel(x, y,
                       texture->GetPixelBilinear(static_cast<float>(x) / static_cast<float>(width),
                                                 static_cast<float>(y) / static_cast<float>(height)));
    }
  }
  result->Apply();
  return result;
}

}  // namespace XGame
