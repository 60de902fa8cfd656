#include "betting_b/common/TextCoding.h"

#include <array>
#include <vector>
#include "engine/core/Json.h"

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

// Both walks keep their own stack of the containers still to visit, so that a deep message
// costs memory, never the thread's stack.
bool HoldsCredentials(const Value& message) {
  std::vector<const Value*> pending{&message};
  while (!pending.empty()) {
    const Value& v = *pending.back();
    pending.pop_back();
    if (v.is_array()) {
      for (const auto& item : v) pending.push_back(&item);
    } else if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (IsCredential(it.key(), it.value())) return true;
        pending.push_back(&it.value());
      }
    }
  }
  return false;
}

}  // namespace

std::string PercentDecode(std::string_view text) { return engine::text::PercentDecode(text, true); }

Value MaskCredentials(const Value& message) {
  // Each step copies one container's members into its copy: scalars as they are, credentials
  // as "***", and containers as empty ones whose members are a later step's.
  struct Step {
    const Value* from;
    Value* to;
  };
  Value out = message.is_structured() ? Value(message.type()) : message;
  std::vector<Step> pending;
  if (message.is_structured()) pending.push_back({&message, &out});
  const auto shell = [](const Value& v) { return v.is_structured() ? Value(v.type()) : v; };
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    // The copy is filled first and its members are taken after: a member added later may
    // move the ones before it.
    if (step.from->is_array()) {
      for (const auto& item : *step.from) step.to->push_back(shell(item));
      for (std::size_t i = 0; i < step.from->size(); ++i) {
        if ((*step.from)[i].is_structured()) pending.push_back({&(*step.from)[i], &(*step.to)[i]});
      }
      continue;
    }
    // An object's keys are unique: its members are appended in order, without the
    // lookup of each key that would make a large object cost its size squared.
    const Value::object_t& members = step.from->get_ref<const Value::object_t&>();
    Value::object_t& copy = step.to->get_ref<Value::object_t&>();
    copy.reserve(members.size());
    for (const auto& [key, value] : members) copy.emplace_back(key, IsCredential(key, value) ? Value("***") : shell(value));
    auto into = copy.begin();
    for (auto from = members.begin(); from != members.end(); ++from, ++into) {
      if (from->second.is_structured() && !IsCredential(from->first, from->second))
        pending.push_back({&from->second, &into->second});
    }
  }
  return out;
}

std::string LogText(const Value& value) {
  return engine::WriteJson(value);
}

std::string MaskedLogText(const Value& message) {
  return HoldsCredentials(message) ? LogText(MaskCredentials(message)) : LogText(message);
}

}  // namespace betting_b
