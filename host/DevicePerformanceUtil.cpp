#include "host/DevicePerformanceUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace Lumo {
namespace {

struct Thresholds {
  int processors, graphicsMemory, systemMemory;
};
struct Row {
  Thresholds mid, high;
};

// A desktop Linux build has no row of its own and takes the editor's thresholds.
Row RowFor(engine::RuntimePlatform platform) {
  switch (platform) {
    case engine::RuntimePlatform::Android:
      return {{4, 1000, 4000}, {4, 2000, 6000}};
    case engine::RuntimePlatform::IPhonePlayer:
      return {{2, 500, 3000}, {2, 1000, 4000}};
    default:
      return {{2, 2000, 4000}, {2, 2000, 8000}};
  }
}

const char* PlatformName(engine::RuntimePlatform p) {
  switch (p) {
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case engine::RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case engine::RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case engine::RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
  }
  return "LinuxPlayer";
}

DevicePerformanceLevel Classify() {
  const auto& device = engine::Settings::device();
  if (device.graphicsDeviceVendorID == 0x8086) return DevicePerformanceLevel::Low;
  auto platform = engine::Settings::application().platform;
  engine::Log::Info(PlatformName(platform));
  engine::Log::Info("GetDevicePerformanceLevel deviceType = " + device.deviceName +
                    " processorCount = " + std::to_string(device.processorCount) +
                    " graphicsMemorySize = " + std::to_string(device.graphicsMemorySize) +
                    " , systemMemorySize = " + std::to_string(device.systemMemorySize));
  Row row = RowFor(platform);
  auto meets = [&](const Thresholds& t) {
    return device.processorCount >= t.processors && device.graphicsMemorySize >= t.graphicsMemory &&
           device.systemMemorySize >= t.systemMemory;
  };
  if (meets(row.high)) return DevicePerformanceLevel::High;
  if (meets(row.mid)) return DevicePerformanceLevel::Mid;
  return DevicePerformanceLevel::Low;
}

void ApplyQuality(int frameRate, int level) {
  engine::Settings::application().targetFrameRate = frameRate;
  engine::Settings::SetQualityLevel(level);
  engine::Settings::quality().globalTextureMipmapLimit = 0;
}

}  // namespace

const char* DevicePerformanceLevelName(DevicePerformanceLevel level) {
  switch (level) {
    case DevicePerformanceLevel::Low: return "Low";
    case DevicePerformanceLevel::Mid: return "Mid";
    case DevicePerformanceLevel::High: return "High";
    case DevicePerformanceLevel::Ultra: return "Ultra";
  }
  return "Low";
}

DevicePerformanceLevel DevicePerformanceUtil::GetDevicePerformanceLevelByPerformanceConfig() { return Classify(); }
DevicePerformanceLevel DevicePerformanceUtil::GetDevicePerformanceLevelByPerformanceConfigForGames() {
  return Classify();
}

void DevicePerformanceUtil::AdjustQualityLevelForAvatar() {
  SetAvatarQuality(static_cast<int>(GetDevicePerformanceLevelByPerformanceConfig()), 20);
}

void DevicePerformanceUtil::SetAvatarQuality(int level, int frameRate) {
  engine::Log::Info("GetDevicePerformanceLevel = " + std::to_string(level));
  ApplyQuality(frameRate, level);
}

void DevicePerformanceUtil::AdjustQualityLevelForGame() {
  DevicePerformanceLevel level = GetDevicePerformanceLevelByPerformanceConfigForGames();
  engine::Log::Info(std::string("DevicePerformanceLevel = ") + DevicePerformanceLevelName(level));
  switch (level) {
    case DevicePerformanceLevel::High:
      SetGameQuality(GameQualityProfileHigh);
      break;
    case DevicePerformanceLevel::Mid:
      SetGameQuality(GameQualityProfileMid);
      break;
    default:
      SetGameQuality(GameQualityProfileLow);
      break;
  }
}

void DevicePerformanceUtil::SetGameQuality(const GameQualityDetails& q) {
  ApplyQuality(q.FrameRate, static_cast<int>(q.QualityLevel));
}

}  // namespace Lumo
