/*
 * Shows one of two views by the user's role when the waiting room starts, and turns the button
 * messages registered in Awake into calls.
 */
#include "shooter/live/XRoomWait.h"

#include "engine/core/ComponentRegistry.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"

namespace XGame {

void XRoomWait::Awake() {
  RegisterMessage("OnStartGame", [this] { OnStartGame(); });
  RegisterMessage("OnChangeLeader", [this] { OnChangeLeader(); });
}

void XRoomWait::Start() {
  const XUserModel* user = XUserModel::Ins();
  // Without a user model the viewer's side is shown. The role is read once, in Start.
  const bool anchor = user && user->IsAnchor();
  if (m_anchor) m_anchor->SetActive(anchor);
  if (m_player) m_player->SetActive(!anchor);
}

void XRoomWait::OnStartGame() { XGameStartCmd::New()->Send(); }

TREVIK_REGISTER_COMPONENT(XRoomWait, "XGame.XRoomWait",
                          .Field("m_anchor", &XRoomWait::m_anchor)
                              .Field("m_player", &XRoomWait::m_player));

}  // namespace XGame
