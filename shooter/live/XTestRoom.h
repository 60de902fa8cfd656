#pragma once
// The test room of the development environment: a keypad for a room number, and buttons that
// create a debug room over HTTP, join a room and drop the stored sign-in. Create and join act
// once per visit of the scene; the typed number is kept in the protected preferences under
// "room_id". Main thread only. The scene's buttons reach it as messages: "OnClickNumber"
// (argument: the digit), "ClearNumber", "OnCreateRoom", "OnJoinRoom" and "OnDeleteUser".

#include <string>
#include <vector>

#include "engine/canvas/CanvasTextInput.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class XTestRoom : public GameBehaviour {
 public:
  static constexpr const char* kRoomKey = "room_id";

  engine::Ref<engine::CanvasTextInput> m_roomId;
  std::vector<engine::Ref<engine::CanvasButton>> btns;
  std::string m_inputStr;
  bool isOnClick1 = false;  // create pressed
  bool isOnClick2 = false;  // join pressed

  void Awake() override;
  void Start() override;
  void OnClickNumber(int index);
  void ClearNumber();
  void OnCreateRoom();
  void OnJoinRoom();
  void OnDeleteUser();

 private:
  engine::Routine ICreateRoom(std::string roomId);
  std::string RoomText() const;
  static void Remember(const std::string& roomId);
};

}  // namespace XGame
