#pragma once
// The script and resource versions the live room reports. Main thread only.

#include <string>

namespace XGame {

struct XVersion {
  static constexpr const char* version = "20220802221155";
  // Read by the launcher from the "ResVersion" asset; "" until then.
  static inline std::string resVersion;
};

}  // namespace XGame
