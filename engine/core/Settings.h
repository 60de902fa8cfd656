#pragma once
// Application, screen, quality, audio and device facts. Everything is plain state that the
// system sets and reads and that tests inject; Reset() restores the defaults at each start.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

struct ApplicationSettings {
  // -1: the platform's default. Frame steps are timed in whole milliseconds (1000 / rate), so
  // no rate above 1000 frames a second is taken.
  static constexpr int kMaxTargetFrameRate = 1000;
  static bool IsTargetFrameRate(int rate) { return rate == -1 || (rate >= 1 && rate <= kMaxTargetFrameRate); }

  int targetFrameRate = -1;
  std::string persistentDataPath;
  std::string temporaryCachePath;
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string version = "1.0";
  bool isPlaying = false;
  bool runInBackground = false;
  // The process's command-line arguments, the program first (empty inside the host app).
  std::vector<std::string> arguments;
  // The running application's identifier (its bundle id): TREVIK_APP_IDENTIFIER when the
  // environment sets it, else the process's name (which the app's package name is on a phone).
  std::string identifier = DefaultIdentifier();
  // The product's and its maker's names, and the version of this platform layer.
  std::string productName;
  std::string companyName;
  std::string engineVersion = "1.0";

  static std::string DefaultIdentifier();
};

struct ScreenSettings {
  // No display has a side below 1 pixel or above this many.
  static constexpr int kMaxSide = 16384;
  static bool IsScreenSize(int width, int height) {
    return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
  }

  bool fullScreen = true;
  int width = 1080;
  int height = 1920;
  int dpi = 440;
  bool sleepTimeoutNever = false;
};

struct QualitySettingsState {
  std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  int level = 3;
  int globalShaderLOD = 2147483647;
  int globalTextureMipmapLimit = 0;
  float renderScale = 1.0f;  // rendering resolution as a share of the screen
  int antiAliasing = 0;
  int vSyncCount = 0;
};

struct AudioSettings {
  float volume = 1.0f;
  bool pause = false;
};

struct DeviceInfo {
  int graphicsDeviceVendorID = 0;
  std::string graphicsDeviceVendor;
  std::string graphicsDeviceName = "headless";
  std::string graphicsDeviceType = "Null";  // the graphics interface
  int graphicsDeviceID = 0;
  int graphicsMemorySize = 2048;  // MB
  int systemMemorySize = 4096;    // MB
  std::string processorType = "headless";
  int processorCount = 8;
  std::string deviceType = "Desktop";  // "Handheld" on a phone
  std::string deviceName = "headless";
  std::string deviceModel = "headless";
  std::string operatingSystem = "Linux";
  // A text that names this device and stays the same across starts. By default a keyed hash
  // of the machine's identity (/etc/machine-id, else the host name), never that identity
  // itself; the host may set its own.
  std::string deviceUniqueIdentifier = DefaultDeviceUniqueIdentifier();
  // The name of the device's system language ("English", "ChineseSimplified", ...).
  std::string systemLanguage = "English";

  static std::string DefaultDeviceUniqueIdentifier();
};

class Settings {
 public:
  static ApplicationSettings& application();
  static ScreenSettings& screen();
  static QualitySettingsState& quality();
  static AudioSettings& audio();
  static DeviceInfo& device();

  // Sets the quality level by index; an index out of range is clamped and logged.
  static void SetQualityLevel(int level);
  static void Reset();
};

}  // namespace engine
