#pragma once
// The host methods the live-room shooter calls, one command each (XSdkCmd), and its one host
// notice. Each send makes a new command:
//
//   std::make_shared<XGetGameConfigsSdkCmd>()->Send();       // starts the host chain
//   XSwitchSoundCmd::SendMusic(false);                       // the settings panel's music off
//
// The configuration answer applies the volumes, the room model's host values, the open id and
// the language, then asks for the room; the room answer sets the room id and runs the token
// step (XTokenCmd); the code answer signs in by the open id; the wallet answer refreshes the
// wallet and shows whether it worked. The other answers are only logged.

#include <memory>
#include <string>

#include "shooter/live/records/HostPayloads.h"
#include "shooter/live/sdk/XSdkCmd.h"

namespace XGame {

// A host call with a fixed method name.
template <class TReq, class TResp = XServerData::SdkResp>
class XHostCmd : public XSdkCmd<TReq, TResp> {
 public:
  std::string Path() const override { return m_path; }

 protected:
  XHostCmd(std::string name, std::string path) : XSdkCmd<TReq, TResp>(std::move(name)), m_path(std::move(path)) {}

 private:
  std::string m_path;
};

class XGetGameConfigsSdkCmd : public XHostCmd<XServerData::Req, RespGameConfigs> {
 public:
  XGetGameConfigsSdkCmd() : XHostCmd("XGame.XGetGameConfigsSdkCmd", "getGameConfigs") {}
  // "ChineseSimplified", "ChineseTraditional", "Indonesian" or "English" for the host's code.
  static std::string LanguageOf(const std::string& code);

 protected:
  void OnResponse(RespGameConfigs& resp) override;
};

class XGetGameAudioRoomInfoCmd : public XHostCmd<XServerData::Req, RespGetGameAudioRoom> {
 public:
  XGetGameAudioRoomInfoCmd() : XHostCmd("XGame.XGetGameAudioRoomInfoCmd", "getGameAudioRoomInfo") {}

 protected:
  void OnResponse(RespGetGameAudioRoom& resp) override;
};

class XGetCodeCmd : public XHostCmd<XServerData::Req, RespGetCode> {
 public:
  XGetCodeCmd() : XHostCmd("XGame.XGetCodeCmd", "getCode") {}

 protected:
  void OnResponse(RespGetCode& resp) override;
};

class XCouldChangeRoomTypeCmd : public XHostCmd<ReqCouldMyGameRoomState> {
 public:
  XCouldChangeRoomTypeCmd() : XHostCmd("XGame.XCouldChangeRoomTypeCmd", "couldChangeRoomType") {}
};

class XGameRoomStateCmd : public XHostCmd<ReqGameRoomState> {
 public:
  XGameRoomStateCmd() : XHostCmd("XGame.XGameRoomStateCmd", "gameRoomState") {}
};

class XMyGameRoomStateCmd : public XHostCmd<ReqMyGameRoomState> {
 public:
  XMyGameRoomStateCmd() : XHostCmd("XGame.XMyGameRoomStateCmd", "myGameRoomState") {}
};

class XDismissLoadingCmd : public XHostCmd<XServerData::Req> {
 public:
  XDismissLoadingCmd() : XHostCmd("XGame.XDismissLoadingCmd", "dismissLoading") {}
};

class XClearScreenCmd : public XHostCmd<XServerData::Req> {
 public:
  XClearScreenCmd() : XHostCmd("XGame.XClearScreenCmd", "clearScreen") {}
};

class XOpenWalletCmd : public XHostCmd<ReqOpenWallet, RespOpenWallet> {
 public:
  XOpenWalletCmd() : XHostCmd("XGame.XOpenWalletCmd", "openWallet") {}

 protected:
  void OnResponse(RespOpenWallet& resp) override;
};

class XRefreshWalletCmd : public XHostCmd<ReqRefreshWallet> {
 public:
  XRefreshWalletCmd() : XHostCmd("XGame.XRefreshWalletCmd", "refreshWallet") {}
};

class XIsMyFriendCmd : public XHostCmd<ReqIsMyFriend> {
 public:
  XIsMyFriendCmd() : XHostCmd("XGame.XIsMyFriendCmd", "isMyFriend") {}
};

class XAddMyFriendCmd : public XHostCmd<ReqAddFriend> {
 public:
  XAddMyFriendCmd() : XHostCmd("XGame.XAddMyFriendCmd", "addMyFriend") {}
};

class XChangeGameRoomCmd : public XHostCmd<ReqChangeGameRoom> {
 public:
  XChangeGameRoomCmd() : XHostCmd("XGame.XChangeGameRoomCmd", "changeGameRoom") {}
};

class XSwitchSoundCmd : public XHostCmd<RqpSwitchSound> {
 public:
  XSwitchSoundCmd() : XHostCmd("XGame.XSwitchSoundCmd", "switchSound") {}
  // The settings panel's buttons: both switches go out, the other one as it stands (on when
  // its volume is exactly 1); the volume changes when the host answers, whatever its result.
  static void SendMusic(bool on);
  static void SendEffects(bool on);

 protected:
  void OnResponse(XServerData::SdkResp& resp) override;
};

class XSdkQuitCmd : public XHostCmd<XServerData::Req> {
 public:
  XSdkQuitCmd() : XHostCmd("XGame.XSdkQuitCmd", "quit") {}
};

}  // namespace XGame
