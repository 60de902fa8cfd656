#pragma once
// The one masking function of the Ludo game: every line that its log writers write passes
// through it. The values of the members "token", "userToken" and "usertoken" (the sign-in
// token) and the text values of "code" (the host's login code; a numeric "code" is a result
// code and stays) are replaced by "***", in JSON text and in JSON text that was itself written
// into a JSON string (escaped quotes, to any depth).

#include <string>
#include <string_view>

namespace Tessaro::TrevikGame {

inline constexpr std::string_view kSecretMask = "***";

std::string MaskSecrets(std::string_view line);

}  // namespace Tessaro::TrevikGame
