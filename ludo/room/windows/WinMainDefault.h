#pragma once
// The default window of the stand-alone main scene "MainUI" (outside the host): a developer's
// entry screen. It joins a test room by id ("btn_join"), creates one on the user service
// ("btn_create": a guest token for the test open id, then the room), opens the voice-room
// lobby or the shop, the set-up and rule pop-ups, tries a language key in a dialog
// ("btn_tan"), changes the language ("btn_en", "btn_zh", "btn_ar", "btn_pu") and loads the
// bridge proxy's test scene "ProtocolTest" ("btn_sdk_test", in a build with the developer
// tools). The guest token goes to the protected store as the cached sign-in token.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasTextInput.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class WinMainDefault : public engine::Component {
 public:
  engine::Ref<engine::CanvasTextInput> editLangId, editRoomId;
  engine::Ref<engine::GameObject> roomidTest, langTestLay;
  engine::Ref<engine::CanvasText> labText;
  std::string m_testRoomId;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void MainClicked(Boxed eventdata);
  // The answer handler of the screen's HTTP requests; never takes the outcome.
  bool NetHttpResult(std::string result, std::string event, JsonValue args, std::int32_t eventid);

 private:
  // The room field's text; a tip and none when it is empty.
  std::string RoomId() const;
  void Post(const std::string& path, const JsonValue& params, const std::string& event);
  // Stores mode 8 (the voice-room match) and switches to the lobby.
  static void ToLobby();

  engine::Connections m_clicks;
};

}  // namespace Tessaro::TrevikGame
