#pragma once
// The component of the live room's entry scene that starts the shooter: on creation it logs
// the script version, initialises the host SDK and registers the host's bullet-comment
// notice; a relaunch while a world exists destroys that world's object, hides the UI root's
// children and clears the battle team. Its start sequence (Launcher) loads the UI packages on
// the first start of the process, reads the resource version, adds the world, socket and mock
// managers to `m_world`, shows the loading mask, asks the host for its configuration, waits
// until the host chain has signed the user in (Ready), then connects to the room (or, in the
// development environment, opens the test room).
//
// The host's release (ReleaseGame) sets WorldDestory, which ends the sequence at its next
// check with "[Korvant] world destroy.", and releases the world, or destroys only the
// launcher while there is no world yet. Main thread only.

#include <nlohmann/json.hpp>

#include <string>

#include "engine/content/AsyncOperationHandle.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class XGameLauncher : public GameBehaviour {
 public:
  // Where the managers go; the launcher's own object when the scene sets none.
  engine::Ref<engine::GameObject> m_world;
  bool isFirst = false;
  // The loading mask is shown.
  bool window = false;
  bool WorldDestory = false;

  // The start sequence; it runs across frames.
  engine::Routine Launcher();
  // The host's configuration as a JSON object: only "language" is kept, as the language the
  // texts start with; a null object is ignored.
  static void configResult(const nlohmann::json& infos);
  // The language the texts start with as the host's configuration gave it ("" until then);
  // the UI's language tool reads it when it starts, nothing here applies it.
  static inline std::string startLanguage;
  // "ChineseSimplified" for "zh-CN", "ChineseTraditional" for "zh-TW", else "English".
  static std::string StartLanguage(const std::string& code);
  // The release of the game: the launcher of the scene stops, the world is released.
  static void ReleaseGame();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool Destroyed();
  engine::AsyncOperationHandle<nlohmann::json> roles_, monsters_;
};

}  // namespace XGame
