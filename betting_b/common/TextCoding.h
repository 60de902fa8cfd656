#pragma once
// Text helpers of the family-B frame: UTF-8 reading, form-style percent-decoding of received
// bodies, and the one masking helper that keeps credentials out of log lines.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/text/Utf8.h"

namespace betting_b {

using Value = nlohmann::ordered_json;

// UTF-8 reading and writing (surrogates as their three-byte forms).
using engine::text::NextUtf8;
using engine::text::AppendUtf8;

// Form-style percent-decoding: every "%" followed by two hexadecimal digits is a byte, each run
// of such bytes is read as UTF-8 (a malformed sequence becomes U+FFFD), "+" becomes a space;
// everything else stays as it is.
std::string PercentDecode(std::string_view text);

// A copy of `message` with the values of credential members replaced by "***", at any depth:
// "authCode", "userToken", "usertoken", "token", "access_token" and "refresh_token" always,
// and "code" when it holds text (a login code; a numeric "code" is a result code and stays).
Value MaskCredentials(const Value& message);

// Compact JSON text for a log line; text that is not valid UTF-8 is replaced, never thrown on.
std::string LogText(const Value& value);

// LogText(MaskCredentials(message)), without the copy when `message` holds no credential.
std::string MaskedLogText(const Value& message);

}  // namespace betting_b
