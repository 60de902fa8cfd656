#pragma once
// What the shooter's core asks of the libraries above it (progression rules, battle). Those
// libraries set the hooks when they start; until then each hook has the core's own answer.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace XGame {

struct CoreHooks {
  // The skin index a chick wears, as the progression rules decide it.
  static inline std::function<std::int32_t(std::int32_t roleId)> skinIndex;

  // skinIndex when set; otherwise from the roster and the `skin` table: 0 when the chick is
  // not owned or wears no skin (or a skin without a row), else the row's `skin_index`.
  static std::int32_t SkinIndex(std::int32_t roleId);

  // The lobby's disconnect window (NetDisconnectWindow, shown through the window framework);
  // without it nothing is shown.
  static inline std::function<void()> showDisconnectWindow;

  // The battle's scene manager takes a newer scene setting (its name, version and the bytes
  // of the setting); without it the setting is dropped.
  static inline std::function<void(const std::string& name, std::int64_t version, const std::string& datas)>
      updateSceneSetting;

  // The live room: a notice delivered as if the host had sent it (its name and JSON text),
  // and the release of the live-room world.
  static inline std::function<void(const std::string& name, const std::string& json)> sdkMock;
  static inline std::function<void()> releaseLiveRoom;

  // The UI toolkit: its package settings, and the check of its stage camera against the
  // scene's main camera after a scene load.
  static inline std::function<void()> initUIConfig;
  static inline std::function<void()> checkStageCamera;

  // The UI framework's own package of a resource path ("UI/Common"), added under the prefix;
  // false when it ships none, and XResources::AddPackage then loads it from the content.
  static inline std::function<bool(const std::string& path, const std::string& prefix)> addUiPackage;
};

}  // namespace XGame
