#pragma once
// The live room's one masking helper: every log line of this library that carries a message,
// a request or an answer passes its text through MaskCredentials, so that the lobby sign-in
// token and the host's login code never reach a log.

#include <string>
#include <string_view>

namespace XGame {

// A copy of `text` in which the value of every JSON member "token" and every text value of a
// member "code" (the host's login code; a numeric "code" is a result code and stays) reads
// "***". It scans the text itself rather than parsing it, so that text that is not sound JSON
// (a cut or broken message in an error line) is masked as well; a value cut off by the end of
// the text is masked to the end.
std::string MaskCredentials(std::string_view text);

}  // namespace XGame
