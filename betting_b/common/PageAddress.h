#pragma once
// The family's rule for page addresses handed to the host: only http and https URLs are
// opened, and a value put into an address is percent-encoded.
//
//   FillPageAddress("https://pages.example/rank?lang={code}", "{code}", "en-US");

#include <string>

namespace betting_b {

// Whether the address is an http or https URL.
bool IsWebAddress(const std::string& url);
// The address with every `placeholder` replaced by the percent-encoded `value`.
std::string FillPageAddress(std::string url, const std::string& placeholder, const std::string& value);

}  // namespace betting_b
