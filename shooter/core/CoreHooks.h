#pragma once
// What the shooter's core asks of the libraries above it (progression rules, battle). Those
// libraries set the hooks when they start; until then each hook has the core's own answer.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "shooter/core/data/EventData.h"

namespace XGame {

// A scene change that a screen starts, read by the loading windows.
struct ChangeSceneDate {
  std::string homeScene;      // when set, loaded instead of the others
  std::string nextScene;      // a battle scene path of `scenes`, or another scene
  std::string nextScene_Env;  // the environment scene of a battle scene; empty when none
  // 0 plain scene change, 1 battle from the lobby, 2 back to the home scene, 101 battle
  // straight after login.
  std::int32_t type = 0;
  bool isContinue = false;
};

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

  // Texts of the language table: the current language's name ("English" without the hook),
  // and the text of a key used as a composite pattern with `args` (the key itself without the
  // hook).
  static inline std::function<std::string()> languageName;
  static inline std::function<std::string(const std::string& key, const std::vector<std::string>& args)> getString;
  static std::string LanguageName();
  static std::string GetString(const std::string& key, const std::vector<std::string>& args = {});

  // The short tip (a log line without the hook), the UI's input lock released, the
  // request-failure tip.
  static inline std::function<void(const std::string& text)> showTips;
  static inline std::function<void()> unlockUI;
  static inline std::function<void()> dataErrTips;
  static void ShowTips(const std::string& text);

  // A scene change through the loading mask. Without showLoadingMask the core performs the
  // changes of type 0 (the next scene loaded) and 101 (the battle started and its scene
  // opened) itself.
  using SceneChange = ChangeSceneDate;
  static inline std::function<void(const SceneChange& data)> showLoadingMask;

  // What the login scene tears down and starts: the UI of the previous scene, the battle
  // HUD's state, the new battle's HUD.
  static inline std::function<void()> clearUIByChangeScene;
  // The end of the shooter's session (the game's release, ShooterSession::End): what the
  // libraries above the core end with it, after the link has closed and the quit notice has
  // gone, before the kept objects are destroyed: every window and screen, the battle's HUD and
  // data. Without it only the core's part ends.
  static inline std::function<void()> endSession;
  static inline std::function<void()> clearGamePlayUI;
  static inline std::function<void(bool isContinue)> initNewBattle;

  // The battle's scene manager: the scene path of a stage and its environment path, the ask
  // for a newer scene setting, and the load of a battle scene (after the ask).
  static inline std::function<std::pair<std::string, std::string>(std::int32_t chapter, std::int32_t level,
                                                                   bool isContinue)>
      scenePath;
  static inline std::function<engine::Routine(std::string scenePath)> getSceneSetting;
  static inline std::function<engine::Routine(std::string scenePath, bool isContinue)> loadBattleScene;

  // The pending offer of an account that a binding found linked to another player (kept by
  // the progression helpers): set, or cleared with none.
  static inline std::function<void(std::optional<OtherAccountInfo> info)> setOtherAccountInfo;

  // The battle pass: its purchase window (BpWindow), and a page of the lobby opened and shown
  // by its package and component ("BattlePass", "BattlePassUI").
  static inline std::function<void()> showBpWindow;
  static inline std::function<void(const std::string& packageName, const std::string& comName)> openLobbyForm;

  // The battle HUD's quick win of the battle being played (development builds bind it);
  // without it, or outside a battle, nothing happens.
  static inline std::function<void()> quickWin;
  // The developers' video panel (development builds bind it); without it nothing happens.
  static inline std::function<void()> openVideoPanel;

  // The live room's game-ready command, run to its completion; without it (no live-room
  // session) the step completes at once.
  static inline std::function<engine::Routine()> gameReady;
};

}  // namespace XGame
