/*
 * Acts on the host's answers: each OnResponse writes what came back to the shared room, user,
 * volume or UI settings, and several send the next command. Start-up is therefore a chain from the
 * configuration to the audio room to the token step, and it halts at a link whose answer does not
 * come. The code answer reads the app name from the room, so the configuration answer must have
 * been handled before it.
 */
#include "shooter/live/sdk/HostCmds.h"

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/model/XSignCmds.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

std::string SdkAnswerText(const std::string& json) {
  // An answer without content becomes an empty object, so that code reading fields from it meets
  // an object and not a parse error or a JSON null.
  if (json.empty() || json == "null") return "{}";
  return json;
}

// Codes are compared whole and case-sensitively: "zh-HK" gives "ChineseTraditional", while "zh",
// "zh-cn" and "fr-FR" all fall through to "English".
std::string XGetGameConfigsSdkCmd::LanguageOf(const std::string& code) {
  if (code == "zh-CN") return "ChineseSimplified";
  if (code == "zh-TW" || code == "zh-HK") return "ChineseTraditional";
  if (code == "id-ID") return "Indonesian";
  return "English";
}

void XGetGameConfigsSdkCmd::OnResponse(RespGameConfigs& resp) {
  XGame::GameData::MusicVolume(resp.bgMusicSwitch ? 1.0f : 0.0f);
  XGame::GameData::UIVolume(resp.dynamicMusicSwitch ? 1.0f : 0.0f);
  auto& room = LiveHooks::Room();
  room.SetEnv(resp.env);
  room.SetAppName(resp.appName);
  room.SetOs(resp.os);
  room.SetCountryCode(resp.countryCode);
  // A missing user model costs only the open id: the language is still set and the room still
  // requested.
  if (auto* user = XUserModel::Ins()) {
    user->OpenID = resp.openId;
  } else {
    engine::Log::Error("<sdk> no user model for the open id");
  }
  const std::string language = LanguageOf(resp.language);
  engine::Log::Warning(engine::text::Format("<sdk> set language:{0}", language));
  LiveHooks::Ui().SetSdkLanguage(language);
  // The streamer's client tells the host that the room type may change once the room state
  // names it the streamer's: before that no client can know it is.
  std::make_shared<XGetGameAudioRoomInfoCmd>()->Send();
}

void XGetGameAudioRoomInfoCmd::OnResponse(RespGetGameAudioRoom& resp) {
  if (auto* user = XUserModel::Ins()) {
    user->RoomId(resp.roomId);
  } else {
    LiveHooks::Room().SetRoomId(resp.roomId);
  }
  // Runs on both branches, once the room id has been handed over.
  XTokenCmd().Send({});
}

void XGetCodeCmd::OnResponse(RespGetCode& resp) {
  engine::Log::Info("getcode :***");
  auto req = std::make_shared<ReqSignVerifyOpenId>();
  req->code = resp.code;
  req->app = LiveHooks::Room().appName();
  std::make_shared<XSignVerifyOpenIdCmd>()->Send(req);
}

void XOpenWalletCmd::OnResponse(RespOpenWallet& resp) {
  auto req = std::make_shared<ReqRefreshWallet>();
  // Each balance pairs a kind with an amount: coin 30 and diamond 5 go out as {0, 30} and {1, 5}.
  // This is sent whatever the result, which only selects the tip's text.
  req->balance = {Balance{0, resp.coin}, Balance{1, resp.diamond}};
  std::make_shared<XRefreshWalletCmd>()->Send(req);
  auto& ui = LiveHooks::Ui();
  ui.ShowTips(ui.GetString(resp.result ? "dating_pub_tip_55" : "dating_pub_tip_56"), TipsType::OneBtn, nullptr, nullptr,
              false);
}

namespace {

// Exact comparison works because the code here writes volumes only as 1.0f or 0.0f; a volume of
// 0.5 counts as off.
bool IsOne(float volume) { return volume == 1.0f; }

void SendSwitch(bool music, bool effects, std::function<void()> onAnswer) {
  auto req = std::make_shared<RqpSwitchSound>();
  req->bgMusicSwitch = music;
  req->dynamicMusicSwitch = effects;
  std::make_shared<XSwitchSoundCmd>()->Send(req, [onAnswer = std::move(onAnswer)](XServerData::SdkResp&) { onAnswer(); });
}

}  // namespace

void XSwitchSoundCmd::SendMusic(bool on) {
  // With effects at volume 1, SendMusic(false) sends music off and effects on, and the music
  // volume drops to 0 on the answer. The lambda copies the flag because it may run after this
  // function has returned.
  SendSwitch(on, IsOne(XGame::GameData::UIVolume()), [on] { XGame::GameData::MusicVolume(on ? 1.0f : 0.0f); });
}

void XSwitchSoundCmd::SendEffects(bool on) {
  SendSwitch(IsOne(XGame::GameData::MusicVolume()), on, [on] { XGame::GameData::UIVolume(on ? 1.0f : 0.0f); });
}

void XSwitchSoundCmd::OnResponse(XServerData::SdkResp&) { engine::Log::Info("关闭声音回调"); }

}  // namespace XGame
