#pragma once
// Device classes (Low, Mid, High) from processor count, graphics and system memory, and the
// two quality schemes: avatar scenes at 20 frames per second, games by profile.

#include <string>

namespace Lumo {

enum class DevicePerformanceLevel : int { Low = 0, Mid = 1, High = 2, Ultra = 3 };
const char* DevicePerformanceLevelName(DevicePerformanceLevel level);

struct GameQualityDetails {
  int FrameRate;
  DevicePerformanceLevel QualityLevel;
};

class DevicePerformanceUtil {
 public:
  static constexpr GameQualityDetails GameQualityProfileLow{30, DevicePerformanceLevel::Low};
  static constexpr GameQualityDetails GameQualityProfileMid{30, DevicePerformanceLevel::Mid};
  static constexpr GameQualityDetails GameQualityProfileHigh{60, DevicePerformanceLevel::High};

  static DevicePerformanceLevel GetDevicePerformanceLevelByPerformanceConfig();
  static DevicePerformanceLevel GetDevicePerformanceLevelByPerformanceConfigForGames();
  static void AdjustQualityLevelForAvatar();
  static void SetAvatarQuality(int level, int frameRate);
  static void AdjustQualityLevelForGame();
  static void SetGameQuality(const GameQualityDetails& qualityDetails);
};

}  // namespace Lumo
