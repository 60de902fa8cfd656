#include "betting_b/common/TextCoding.h"

#include <array>

namespace betting_b {
namespace {

bool IsCredentialKey(std::string_view key) {
  static constexpr std::array<std::string_view, 6> kKeys = {
      "authCode", "userToken", "usertoken", "token", "access_token", "refresh_token"};
  for (auto k : kKeys) {
    if (key == k) return true;
  }
  return false;
}

bool IsCredential(const std::string& key, const Value& value) {
  return IsCredentialKey(key) || (key == "code" && value.is_string());
}

bool HoldsCredentials(const Value& message) {
  if (message.is_array()) {
    for (const auto& item : message) {
      if (HoldsCredentials(item)) return true;
    }
  } else if (message.is_object()) {
    for (auto it = message.begin(); it != message.end(); ++it) {
      if (IsCredential(it.key(), it.value()) || HoldsCredentials(it.value())) return true;
    }
  }
  return false;
}

}  // namespace

std::string PercentDecode(std::string_view text) { return engine::text::PercentDecode(text, true); }

Value MaskCredentials(const Value& message) {
  if (message.is_array()) {
    Value out = Value::array();
    for (const auto& item : message) out.push_back(MaskCredentials(item));
    return out;
  }
  if (!message.is_object()) return message;
  Value out = Value::object();
  for (auto it = message.begin(); it != message.end(); ++it) {
    const std::string& key = it.key();
    if (IsCredential(key, it.value())) {
      out[key] = "***";
    } else {
      out[key] = MaskCredentials(it.value());
    }
  }
  return out;
}

std::string LogText(const Value& value) {
  return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string MaskedLogText(const Value& message) {
  return HoldsCredentials(message) ? LogText(MaskCredentials(message)) : LogText(message);
}

}  // namespace betting_b
