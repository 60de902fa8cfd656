/*
 * Lets a developer type a room number and then create or join that room. Awake binds the button
 * messages, and Start resets what an earlier battle left behind and fills in the remembered
 * number. Create runs as a coroutine because it may have to sign in a guest first, while join
 * connects directly.
 */
#include "shooter/live/XTestRoom.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/model/XSignCmds.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"

namespace XGame {

void XTestRoom::Awake() {
  RegisterMessage("OnClickNumber", [this](const std::string& digit) {
    // The argument arrives as text, so its form is checked before the subtraction below: "7" gives
    // 7, while "" and "12" are refused.
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') {
      engine::Log::Error("<testroom> OnClickNumber takes one digit, not '" + digit + "'");
      return;
    }
    OnClickNumber(digit[0] - '0');
  });
  RegisterMessage("ClearNumber", [this] { ClearNumber(); });
  RegisterMessage("OnCreateRoom", [this] { OnCreateRoom(); });
  RegisterMessage("OnJoinRoom", [this] { OnJoinRoom(); });
  RegisterMessage("OnDeleteUser", [this] { OnDeleteUser(); });
}

void XTestRoom::Start() {
  isOnClick1 = false;
  isOnClick2 = false;
  engine::Log::Warning("clear battle data");
  GameData::ClearRole();
  // Unregistered only when one is registered, since the scene may open with no battle before it.
  if (MainContainer::Instance().Resolve<BattleDataModel>()) MainContainer::Instance().Unregister<BattleDataModel>();
  LiveHooks::Ui().ClearBattleHud();
  LiveHooks::Ui().ClearFramePropIds();
  // This flag is static and outlives the scene, so each visit clears it.
  XGameStartCmd::isLock = false;
  // Only the field gets the remembered number, not m_inputStr. On a fresh component showing "123",
  // pressing 5 therefore leaves "5", not "1235".
  if (m_roomId) m_roomId->SetText(ExPrefs::GetString(kRoomKey));
}

void XTestRoom::OnClickNumber(int index) {
  m_inputStr += std::to_string(index);
  if (m_roomId) m_roomId->SetText(m_inputStr);
}

void XTestRoom::ClearNumber() {
  m_inputStr.clear();
  if (m_roomId) m_roomId->SetText("");
}

// The field wins over the typed digits, so a remembered number works without any key press.
std::string XTestRoom::RoomText() const { return m_roomId ? m_roomId->text() : m_inputStr; }

void XTestRoom::Remember(const std::string& roomId) {
  ExPrefs::SetString(kRoomKey, roomId);
  ExPrefs::Save();
}

void XTestRoom::OnCreateRoom() {
  if (isOnClick1) return;
  isOnClick1 = true;
  XUserModel* user = XUserModel::Ins();
  if (!user) {
    engine::Log::Error("<testroom> no user model: no room is created");
    return;
  }
  const std::string roomId = RoomText();
  user->RoomId(roomId);
  StartCoroutine(ICreateRoom(roomId));
}

// roomId is taken by value because the coroutine outlives the caller's local string.
engine::Routine XTestRoom::ICreateRoom(std::string roomId) {
  XUserModel* user = XUserModel::Ins();
  if (user && !user->IsLogin()) {
    auto sign = std::make_shared<XSignGuestCmd>();
    sign->Send();
    // An empty wait means the sign-in already has its outcome, so there is nothing to await.
    if (auto wait = sign->WaitForCompletion()) co_await *wait;
  }
  // Fetched again because the wait spans frames, in which the model may have gone or been
  // replaced.
  user = XUserModel::Ins();
  if (!user) co_return;
  auto req = std::make_shared<ReqAudiopkCreate>();
  req->userid = user->UserId;
  req->roomid = roomId;
  std::make_shared<XAudiopkCreateCmd>()->Send(req);
  // Stored once the request is sent, without waiting for its answer.
  Remember(roomId);
}

void XTestRoom::OnJoinRoom() {
  if (isOnClick2) return;
  isOnClick2 = true;
  const std::string roomId = RoomText();
  if (XUserModel* user = XUserModel::Ins()) user->RoomId(roomId);
  LiveHooks::World().ConnectGame();
  Remember(roomId);
}

void XTestRoom::OnDeleteUser() {
  if (XUserModel* user = XUserModel::Ins()) user->DeleteUser();
  std::make_shared<XTokenCmd>()->Send({});
}

TREVIK_REGISTER_COMPONENT(XTestRoom, "XGame.XTestRoom",
                          .Field("m_roomId", &XTestRoom::m_roomId)
                              .Field("btns", &XTestRoom::btns));

}  // namespace XGame
