#pragma once
// The one masking helper of the family-A frame: the values of the credential keys "code"
// (the host's login code), "authCode" (the login request) and "token" (the login answer) are
// replaced by a mask wherever they appear in a text that holds JSON. Every line of the frame's
// log passes through it.

#include <string>
#include <string_view>

namespace qel::betting_a {

inline constexpr const char* kMask = "***";

// The text with the value of every credential key masked (JSON members, quoted or not).
std::string MaskSecrets(std::string_view text);

}  // namespace qel::betting_a
