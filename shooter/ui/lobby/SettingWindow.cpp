/*
 * Builds the settings page from its package, fills it from stored settings and the profile, and
 * wires its buttons. Both account bindings take the same path: the platform sign-in calls back,
 * the callback starts a routine in mBind, and the routine waits for the main server under the
 * waiting lock. They share that one handle, so starting either bind stops the one before it.
 * Callbacks that may arrive late hold the window weakly and check isDisposed before touching it.
 * Dispose stops the routine first and then releases the lock, because a stopped routine no longer
 * reaches its own Wait(false).
 */
#include "shooter/ui/lobby/SettingWindow.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/components/Common.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/ui/framework/LanguageWindow.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/LobbyWindows.h"

namespace XGame {

namespace ui = engine::ui;
using lobby::User;

namespace {

// The system whose chapter opens the social binding.
constexpr int kBindFbSystem = 14;

void Toast(const char* key) { TipsMgr::ShowTips(LanguagesTool::GetString(key)); }

// The main-server link closed and the login scene loaded, so that the game signs in again.
void BackToLogin() {
  if (MainClient* client = MainClient::Ins()) client->Disconnect();
  UiNeighbours::loadScene(MainClient::kLoginScenePath, engine::LoadSceneMode::Single);
}

// The `language` of the `languages_setting` row of the current language; empty without one.
std::string CurrentLanguageTitle() {
  try {
    for (const auto& row : CfgMgr::GetTable<Config::languages_setting>()->records()) {
      if (row.id() == LanguagesTool::LanguageName()) return row.language();
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return {};
  }
  engine::Log::Warning("SettingWindow: languages_setting has no row " + LanguagesTool::LanguageName());
  return {};
}

}  // namespace

// Without the package object the window has no content pane, which is why CheckAccountState and
// CheckFbBtnState test contentPane() themselves. The pane is set before those two run, as they
// reach the buttons through it.
void SettingWindow::OnInit() {
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Menu", "SettingWindow"));
  if (!content) return;
  SetContentPane(content);
  const ui::Root* root = ui::Root::Instance();
  const auto top = static_cast<float>(UIHelper::TopDistance());
  // The page starts below the top distance and gives up that height: with a root 1920 high and a
  // distance of 80 it sits at y 80 and is 1840 high.
  SetSize(root->width(), root->height() - top);
  SetXY(0, top);
  content->SetSize(root->width(), root->height() - top);
  SetModal(true);
  CheckSetLanguage();

  UIHelper::SetText(content.get(), "VersionText",
                    LanguagesTool::GetString("cur_version", {engine::Settings::application().version}));
  UIHelper::SetText(content.get(), "IdText", Common::ID2String(User().playerId));

  if (auto back = content->GetChild("ReturnBtn")) back->onClick().Add({this, "return"}, [this] { Hide(); });

  const auto sound = content->GetChild<ui::Button>("SoundBtn");
  const auto music = content->GetChild<ui::Button>("MusicBtn");
  if (sound) mSoundBtnState = sound->GetController("c1");
  if (music) mMusicBtnState = music->GetController("c1");
  lobby::SetPage(mSoundBtnState, GameData::UIVolume() == 0 ? 1 : 0);
  lobby::SetPage(mMusicBtnState, GameData::MusicVolume() == 0 ? 1 : 0);
  if (music) music->onClick().Add({this, "music"}, [this] { SwitchMusic(); });
  if (sound) sound->onClick().Add({this, "sound"}, [this] { SwitchSound(); });

  if (auto fb = content->GetChild("FBBtn")) fb->onClick().Add({this, "fb"}, [this] { BindFB(); });
  UIHelper::SetText(content.get(), "n28", LanguagesTool::GetString("bind_account_reward_des"));

  if (auto account = content->GetChild<ui::Button>("BindAccountBtn")) {
    UIHelper::SetPage(account.get(), "platform",
                      engine::Settings::application().platform == engine::RuntimePlatform::Android ? 1 : 0);
    // The choice is made at each click, so the same button signs in or out according to the
    // binding of that moment.
    account->onClick().Add({this, "account"}, [this] {
      if (GameData::LastLoginID().empty()) {
        BindAccount();
      } else {
        Logout();
      }
    });
  }

  CheckAccountState();
  CheckFbBtnState();

  if (auto language = content->GetChild<ui::Button>("LanguageBtn")) {
    language->SetTitle(CurrentLanguageTitle());
    language->onClick().Add({this, "language"}, [] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      UIHelper::ShowWindow<LanguageWindow>();
    });
  }

  for (const char* hidden : {"PrivateBtn", "ServiceBtn"}) {
    if (auto button = content->GetChild(hidden)) button->SetVisible(false);
  }
  if (auto feedback = content->GetChild("FeedBackBtn")) {
    feedback->onClick().Add({this, "feedback"}, [this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      PromptWindowData prompt;
      prompt.content = LanguagesTool::GetString("feed_back_tips");
      // The prompt can outlast the window, so its callback holds a weak pointer; with the window
      // gone or disposed, OK does nothing.
      std::weak_ptr<ui::Node> self = weak_from_this();
      prompt.okCallback = [self] {
        if (auto w = std::static_pointer_cast<SettingWindow>(self.lock()); w && !w->isDisposed()) w->OnSendMailOk();
      };
      UIHelper::ShowPromptWindow(std::move(prompt));
    });
  }
}

void SettingWindow::DoShowAnimation() { OnShown(); }
void SettingWindow::DoHideAnimation() { HideImmediately(); }

void SettingWindow::OnShown() { UIHelper::ShowFullWindow(true); }
void SettingWindow::OnHide() { UIHelper::HideFullWindow(true); }

void SettingWindow::Dispose() {
  mBind.Stop();
  Wait(false);
  WindowBase::Dispose();
}

// The page doubles as the next volume, since page 1 means off and volume 1 means on. With page 0
// showing, the click stores volume 0 and the page becomes 1; with page 1 showing, it stores 1 and
// returns to page 0. The click sound is picked first, while MusicVolume still holds the old state.
void SettingWindow::SwitchMusic() {
  SoundHelper::PlaySound(GameData::MusicVolume() != 0 ? SoundHelper::BUTTON_OFF : SoundHelper::BUTTON_ON);
  if (mMusicBtnState) GameData::MusicVolume(static_cast<float>(mMusicBtnState->selectedIndex()));
  lobby::SetPage(mMusicBtnState, GameData::MusicVolume() == 0 ? 1 : 0);
}

// Works like SwitchMusic, except that the click sound comes after the new volume is stored and
// only for volume 1, so switching off plays nothing.
void SettingWindow::SwitchSound() {
  if (mSoundBtnState) GameData::UIVolume(static_cast<float>(mSoundBtnState->selectedIndex()));
  lobby::SetPage(mSoundBtnState, GameData::UIVolume() == 0 ? 1 : 0);
  if (GameData::UIVolume() == 1) SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
}

void SettingWindow::CheckAccountState() {
  ui::Component* content = contentPane();
  const auto button = content ? content->GetChild<ui::Button>("BindAccountBtn") : nullptr;
  if (!button) return;
  button->SetTitle(GameData::LastLoginID().empty() ? LanguagesTool::GetString("bind_account")
                                                   : GameData::LastLoginName());
}

void SettingWindow::CheckFbBtnState() {
  ui::Component* content = contentPane();
  if (!content) return;
  const UserDataModel& user = User();
  // Starts as locked, so store review and a missing unlock condition both leave it that way. The
  // comparison is strict: with a condition of 5, chapter 5 is still locked and chapter 6 unlocks
  // it.
  bool unlocked = false;
  if (!GameData::IsIosAudit()) {
    const auto condition = lobby::UnlockCondition(kBindFbSystem);
    unlocked = condition && *condition < user.curLevelIndex;
  }
  UIHelper::SetPage(content, "unlock_bind_fb", unlocked ? 1 : 0);
  UIHelper::SetPage(content, "account_state", user.accountId.empty() ? 0 : 1);
  if (auto fb = content->GetChild<ui::Button>("FBBtn")) {
    fb->SetTitle(LanguagesTool::GetString(user.accountId.empty() ? "setting_fb_btn_title1" : "setting_fb_btn_title2"));
  }
}

void SettingWindow::BindAccount() {
  XSdkMgr* sdk = XSdkMgr::Ins();
  if (!sdk) {
    engine::Log::Warning("SettingWindow: no platform services; no sign-in");
    Toast("bind_account_fail");
    return;
  }
  // The platform services keep the callback beyond this window's life.
  std::weak_ptr<ui::Node> self = weak_from_this();
  sdk->DoLogin(XSdkMgr::ELoginTypeGoogle, [self](const SdkLoginInfo& info) {
    if (auto w = std::static_pointer_cast<SettingWindow>(self.lock()); w && !w->isDisposed()) {
      w->BindAccountCallbackAsync(info);
    }
  });
}

void SettingWindow::BindAccountCallbackAsync(const SdkLoginInfo& info) {
  if (!info.cur_is_succeed) {
    Toast("bind_account_fail");
    return;
  }
  // Ends a bind that is still pending, so that two answers cannot both write the login.
  mBind.Stop();
  // The routine takes its strings by value, because `info` is a reference that need not live until
  // the server answers.
  mBind = engine::StartRoutine(BindAcountAsync(App::AccountId(info), info.cur_name));
}

// An unanswered bind returns before the login is stored. After an answer the id and name are
// stored first, and result.value then picks the way on: true goes back to the login scene, false
// keeps the session and reports success. The value is therefore no success flag, unlike in
// BindFBAsync.
engine::Routine SettingWindow::BindAcountAsync(std::string id, std::string name) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning("SettingWindow: no main-server client; the account is not bound");
    Toast("bind_account_fail");
    co_return;
  }
  Wait(true);
  auto bind = client->IBind(id, true);
  // The window may be disposed during this wait; Dispose then stops the routine, so the lines
  // below make no check of their own.
  const auto result = co_await bind;
  Wait(false);
  if (!result.answered) {
    engine::Log::Warning("SettingWindow: the bind was not answered; the last binding stays");
    Toast("bind_account_fail");
    co_return;
  }
  GameData::LastLoginID(id);
  GameData::LastLoginName(name);
  if (result.value) {
    BackToLogin();
    co_return;
  }
  Toast("bind_account_success");
  CheckAccountState();
}

void SettingWindow::BindFB() {
  XSdkMgr* sdk = XSdkMgr::Ins();
  if (!sdk) {
    engine::Log::Warning("SettingWindow: no platform services; no sign-in");
    Toast("bind_fb_fail");
    return;
  }
  std::weak_ptr<ui::Node> self = weak_from_this();
  sdk->DoLogin(XSdkMgr::ELoginTypeFB, [self](const SdkLoginInfo& info) {
    auto w = std::static_pointer_cast<SettingWindow>(self.lock());
    // A window that has gone gets neither the toast nor the bind request, as this test comes
    // before the sign-in result.
    if (!w || w->isDisposed()) return;
    if (!info.cur_is_succeed) {
      Toast("bind_fb_fail");
      return;
    }
    w->mBind.Stop();
    w->mBind = engine::StartRoutine(w->BindFBAsync(info.cur_uid));
  });
}

engine::Routine SettingWindow::BindFBAsync(std::string id) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning("SettingWindow: no main-server client; the social account is not bound");
    Toast("bind_fb_fail");
    co_return;
  }
  Wait(true);
  auto bind = client->IBindFb(id);
  const auto result = co_await bind;
  Wait(false);
  // A true value means success here. The profile's account id is written only then, and before
  // CheckFbBtnState, which reads it for the page and the title.
  if (!result.value) {
    Toast("bind_fb_fail");
    co_return;
  }
  // The server keeps the id as the profile's bound account; the profile shows it from now on.
  User().accountId = id;
  UIHelper::ShowWindow<BindAccountWindow>();
  CheckFbBtnState();
}

// The OK callback captures nothing of the window and so needs no weak pointer. The stored login is
// replaced before the scene loads, so that the old one is not found there.
void SettingWindow::Logout() {
  PromptWindowData prompt;
  prompt.title = LanguagesTool::GetString("prompt");
  prompt.content = LanguagesTool::GetString("logout_account_tips");
  prompt.okCallback = [] {
    GameData::LastLoginID("");
    GameData::LastLoginName("");
    BackToLogin();
  };
  UIHelper::ShowPromptWindow(std::move(prompt));
}

// Six line breaks leave room above a rule of 27 dashes, and the player's data follows below it.
// Lines end in CR LF, the line break of mail text.
std::string SettingWindow::FeedbackBody(const std::string& playerName, std::int64_t playerId,
                                        const std::string& version, const std::string& language) {
  std::string body;
  for (int i = 0; i < 6; ++i) body += "\r\n";
  body += std::string(27, '-');
  body += "\r\nPlayerId:" + playerName + " " + Common::ID2String(playerId);
  body += "\r\nVersion:" + version;
  body += "\r\nLanguage:" + language + "\r\n";
  return body;
}

void SettingWindow::OnSendMailOk() {
  if (GameConfig::SupportMail.empty()) {
    engine::Log::Warning("SettingWindow: no support address is set; no feedback mail");
    return;
  }
  const UserDataModel& user = User();
  engine::Application::SendMail({GameConfig::SupportMail, kFeedbackSubject,
                                 FeedbackBody(user.playerName, user.playerId, engine::Settings::application().version,
                                              engine::Settings::device().systemLanguage)});
}

// Acts only on a change, so Lock and UnLock stay paired however often it is called. When a new
// bind replaces one that was waiting, mWaiting is still true and the second Wait(true) adds no
// second lock.
void SettingWindow::Wait(bool on) {
  if (on == mWaiting) return;
  mWaiting = on;
  if (on) {
    UIHelper::Lock(true);
  } else {
    UIHelper::UnLock();
  }
}

}  // namespace XGame
