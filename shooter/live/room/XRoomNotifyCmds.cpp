/*
 * Turns the notices pushed by the room server into actions on this client. Path() gives the name a
 * command answers to; OnNotify gets the typed payload and passes it on to the session, room, HUD,
 * UI or user model, reached through LiveHooks and XUserModel::Ins(). The commands keep no room
 * state themselves, so one notice affects the handling of the next only through those shared
 * objects. RoomNotifyCmds builds the list that is registered.
 */
#include "shooter/live/room/XRoomNotifyCmds.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/Events.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"

namespace XGame {
namespace {

// The notice concerns the room's creator and this is a viewer's client.
bool CreatorSeenByViewer(std::int32_t playerid) {
  // With creator 7, a notice about player 8 stops here; one about 7 passes only on a client whose
  // user model exists and is not the anchor. Without a user model the answer is false, so neither
  // caller touches the toast.
  if (playerid != LiveHooks::Room().CreatorId()) return false;
  const XUserModel* user = XUserModel::Ins();
  return user && !user->IsAnchor();
}

}  // namespace

std::string XResultNotifyCmd::Path() const { return XConfig::Notify::Result; }

void XResultNotifyCmd::OnNotify(XServerData::Result& notify) { RoomSession::ApplyResult(notify); }

std::string XChangeRuleNotifyCmd::Path() const { return XConfig::Notify::ChangeRule; }

void XChangeRuleNotifyCmd::OnNotify(NotifyChangeRule& notify) {
  // The event below carries no data, so the leader has to be stored first: a subscriber that reads
  // it from the session then finds the new one.
  LiveHooks::Session().SetLeader(notify.states.leader);
  engine::Log::Info("change rule notify :" + std::to_string(notify.states.leader));
  MainContainer::Instance().Bus().Publish<CaptainChangeEvent>();
}

void XCommonNotifyCmd::OnNotify(XServerData::Notify&) {
  // The class is registered under two paths with the same empty payload, so the stored path alone
  // decides; the WatchQuit instance ends here.
  if (m_path != XConfig::Notify::Destroy) return;
  engine::Log::Info("destroy----------");
  LiveHooks::Session().BackMain();
}

std::string XBoardNotifyCmd::Path() const { return XConfig::Notify::Board; }

void XBoardNotifyCmd::OnNotify(NotifyBoard& notify) {
  engine::Log::Info(engine::text::Format("错误码为{0}", notify.code));
  // Code 11 makes the client leave: the user is deleted if there is one, ready is cleared and the
  // launcher comes back, with no tip. Another code, say 3, only shows the text "3" in a one-button
  // tip.
  if (notify.code == 11) {
    if (XUserModel* user = XUserModel::Ins()) user->DeleteUser();
    LiveHooks::Room().SetReady(false);
    LiveHooks::Ui().BackGameLauncher();
    return;
  }
  LiveHooks::Ui().ShowTips(std::to_string(notify.code), TipsType::OneBtn, nullptr, nullptr, false);
}

std::string XTipNotifyCmd::Path() const { return XConfig::Notify::Tips; }

void XTipNotifyCmd::OnNotify(NotifyTip& notify) { LiveHooks::Session().ShowToast(notify.Msg(), true); }

std::string XBarrageNotifyCmd::Path() const { return XConfig::Notify::Barrage; }

void XBarrageNotifyCmd::OnNotify(NotifyBarrage& notify) {
  // A language key takes precedence over the plain message: with both set, msg is ignored and the
  // string looked up under lang is shown.
  const std::string text = notify.lang.empty() ? notify.msg : LiveHooks::Ui().GetString(notify.lang);
  LiveHooks::Session().ShowBarrage(notify.type, text);
}

std::string XStartGameNotifyCmd::Path() const { return XConfig::Notify::StartGame; }

void XStartGameNotifyCmd::OnNotify(NotifyStart& notify) {
  // The session takes the state from the notice before the enter request goes out.
  LiveHooks::Session().OnState(notify.states);
  XEnterGameCmd::New()->Send({});
}

std::string XOfflineNotifyCmd::Path() const { return XConfig::Notify::Offline; }

void XOfflineNotifyCmd::OnNotify(NotifyPlayer& notify) {
  if (!CreatorSeenByViewer(notify.playerid)) return;
  LiveHooks::Session().ShowToast(LiveHooks::Ui().GetString("dating_hall_label_14"), false);
}

std::string XOnlineNotifyCmd::Path() const { return XConfig::Notify::Online; }

void XOnlineNotifyCmd::OnNotify(NotifyPlayer& notify) {
  // Uses the same test as the offline notice, so another player coming online does not hide the
  // toast about the creator.
  if (CreatorSeenByViewer(notify.playerid)) LiveHooks::Session().HideToast();
}

std::string XUserUpdateNotifyCmd::Path() const { return XConfig::Notify::UpdateUserData; }

void XUserUpdateNotifyCmd::OnNotify(NotifyUserUpdate& notify) {
  engine::Log::Info("update user data notify:" + notify.ToJson());
  // The wallet and the props are handled independently. With gold 100, roomcard 2 and no props,
  // SendRefreshWallet(100, 2) runs and the next line returns; a notice with props only skips the
  // wallet, so default amounts are not sent on.
  if (!notify.info_update.IsDefault()) SendRefreshWallet(notify.info_update.gold, notify.info_update.roomcard);
  if (notify.prop_update.empty()) return;
  if (XUserModel* user = XUserModel::Ins()) user->UpdateProps(notify.prop_update, true, "the user update");
  // Reached only when there were props, but also without a user model to apply them to.
  LiveHooks::Hud().SendBackCardOk();
}

std::string XGetHelpNotifyCmd::Path() const { return XConfig::Notify::GetHelp; }

std::vector<std::shared_ptr<INotifyCmd>> RoomNotifyCmds() {
  // Each call builds new command objects, shared with whoever holds the returned list.
  return {
      std::make_shared<XResultNotifyCmd>(),
      std::make_shared<XFrameSyncNotifyCmd>(),
      std::make_shared<XChangeRuleNotifyCmd>(),
      std::make_shared<XCommonNotifyCmd>(XConfig::Notify::Destroy),
      std::make_shared<XCommonNotifyCmd>(XConfig::Notify::WatchQuit),
      std::make_shared<XBoardNotifyCmd>(),
      std::make_shared<XTipNotifyCmd>(),
      std::make_shared<XBarrageNotifyCmd>(),
      std::make_shared<XStartGameNotifyCmd>(),
      std::make_shared<XOfflineNotifyCmd>(),
      std::make_shared<XOnlineNotifyCmd>(),
      std::make_shared<XUserUpdateNotifyCmd>(),
  };
}

}  // namespace XGame
