#include "shooter/live/XRoomWait.h"

#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"

namespace XGame {

void XRoomWait::Start() {
  const XUserModel* user = XUserModel::Ins();
  const bool anchor = user && user->IsAnchor();
  if (m_anchor) m_anchor->SetActive(anchor);
  if (m_player) m_player->SetActive(!anchor);
}

void XRoomWait::OnStartGame() { XGameStartCmd::New()->Send(); }

}  // namespace XGame
