#include "betting_b/common/PageAddress.h"

#include "engine/text/Utf8.h"

namespace betting_b {

bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

std::string FillPageAddress(std::string url, const std::string& placeholder, const std::string& value) {
  if (placeholder.empty()) return url;
  const std::string encoded = engine::text::PercentEncode(value);
  for (std::size_t at = url.find(placeholder); at != std::string::npos; at = url.find(placeholder, at + encoded.size()))
    url.replace(at, placeholder.size(), encoded);
  return url;
}

}  // namespace betting_b
