#pragma once
// What the host tells a family-A game about the viewer and the room: eight texts, each absent
// until the host sent it. Read from host answers with keys matched without regard to case.

#include <optional>
#include <string>

#include "betting_a/common/Record.h"

namespace qel::betting_a {

struct PlatformUserInfo {
  std::optional<std::string> roomId;
  std::optional<std::string> LiveModelType;  // LiveType
  std::optional<std::string> code;           // the host's login code (a secret)
  std::optional<std::string> openId;
  std::optional<std::string> userName;
  std::optional<std::string> countryCode;
  std::optional<std::string> language;
  std::optional<std::string> env;             // "1", "2" or "dev"
  template <class V>
  void Fields(V& v) {
    v("roomId", roomId);
    v("LiveModelType", LiveModelType);
    v("code", code);
    v("openId", openId);
    v("userName", userName);
    v("countryCode", countryCode);
    v("language", language);
    v("env", env);
  }
};

struct LiveType {
  static constexpr const char* voiceRoom = "0";
  static constexpr const char* videoRoom = "1";
};

}  // namespace qel::betting_a
