/*
 * Runs the two closing screens of a battle in sequence, handing one BattleOverWindowData from the
 * first to the second. The banner picks its win or loss look, plays the matching transition and
 * sound, and starts a short real-time wait when the transition ends or is missing. That wait hides
 * the banner, and hiding it opens the result window. The result window fills its texts once on
 * creation and then waits for a tap, whose effect depends on whether a live-room model exists and
 * on its country code.
 */
#include "shooter/ui/battle/BattleOverWindows.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/live/XRankPanel.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kPackage = "Battle";

// The pointer form of any_cast gives null for an empty or differently typed value instead of
// throwing, so a wrong opening falls back to default data, which has win false.
BattleOverWindowData DataOf(const std::any& data, const char* window) {
  if (const auto* d = std::any_cast<BattleOverWindowData>(&data)) return *d;
  engine::Log::Error(std::string(window) + " opened without its BattleOverWindowData; a loss is shown");
  return {};
}

// Holds the window weakly so that the wait does not keep it alive. current points into that
// window, so it may be read only after the lock has succeeded; the order of the tests below
// ensures this. If showing 1 started the wait and the window was shown again meanwhile, the
// counter is 2 and the old wait ends without hiding anything.
engine::Routine WaitThenHide(std::weak_ptr<ui::Node> window, std::int32_t showing, const std::int32_t* current) {
  co_await engine::WaitForSecondsRealtime{BattleOverAnimWindow::kCloseWaitSeconds};
  auto self = std::static_pointer_cast<ui::Window>(window.lock());
  if (!self || self->isDisposed() || showing != *current) co_return;
  self->Hide();
}

}  // namespace

// --- The banner

void BattleOverAnimWindow::OnInit() {
  if (!SetFullScreenModalContent(kPackage, "BattleOverAnimWindow")) return;
  CheckSetLanguage();
}

void BattleOverAnimWindow::DoShowAnimation() {
  ui::Component* content = contentPane();
  if (!content) {
    engine::Log::Error("BattleOverAnimWindow: no content pane (its component is missing); it stays hidden");
    HideImmediately();
    return;
  }
  content->SetTouchable(true);
  content->SetAlpha(1);
  // With no opening animation to end, the show step is called directly.
  OnShown();
}

void BattleOverAnimWindow::OnShown() {
  // Counted up before a transition can start a close wait, so waits left from an earlier showing
  // no longer match.
  ++mShowing;
  // Kept as a member because OnHide passes it on to the result window.
  mShown = DataOf(mData, "BattleOverAnimWindow");
  ui::Component* content = contentPane();
  if (ui::Controller* state = content->GetController("state")) state->SetSelectedIndex(mShown.win ? 1 : 0);
  // Time ran out in the time-limited kill mode with the captain alive.
  const auto hp = UiNeighbours::leaderHp();
  const bool timeOut = GamePlayUIMgr::Instance()->PlayType == GameType::XianShi_JiSha && hp && hp->first > 0;
  if (ui::Controller* type = content->GetController("type")) type->SetSelectedIndex(timeOut ? 1 : 0);
  UIHelper::SetText(content, "n8", LanguagesTool::GetString(timeOut ? "battle_lose_text2" : "battle_lose_text"));

  if (mShown.win) {
    if (ui::Transition* t0 = content->GetTransition("t0")) t0->Play();
    auto n5 = content->GetChild<ui::Component>("n5");
    ui::Transition* banner = n5 ? n5->GetTransition("t0") : nullptr;
    // Each branch from here on has to reach StartCloseWait, since a banner without it would stay
    // open and the result would not follow. The sound normally comes from the transition's hook,
    // so it is played by hand when the transition is missing.
    if (!banner) {
      engine::Log::Warning("BattleOverAnimWindow: no n5.t0; the win banner is skipped");
      SoundHelper::PlayBattleOverSound(true);
      StartCloseWait();
      return;
    }
    // Plays the banner at one and a half times its speed: 3 seconds take 2.
    banner->SetTimeScale(1.5f);
    banner->SetHook("playSound", [] { SoundHelper::PlayBattleOverSound(true); });
    banner->Play([this] { StartCloseWait(); });
    return;
  }
  SoundHelper::PlayBattleOverSound(false);
  if (ui::Transition* t1 = content->GetTransition("t1")) {
    t1->Play([this] { StartCloseWait(); });
  } else {
    engine::Log::Warning("BattleOverAnimWindow: no t1; the loss banner is skipped");
    StartCloseWait();
  }
}

// Passes the count twice: its value now, and its address to compare with after the wait.
void BattleOverAnimWindow::StartCloseWait() { engine::StartRoutine(WaitThenHide(weak_from_this(), mShowing, &mShowing)); }

// Hiding is what leads on to the result, so anything that hides the banner this way also opens the
// next window.
void BattleOverAnimWindow::OnHide() {
  WindowBase::OnHide();
  UIHelper::ShowWindow<BattleOverWindow>(mShown);
}

// --- The result

std::string BattleOverWindow::TitleArt(const std::string& language) {
  if (language == "ChineseSimplified") return "ui://Battle/1_2";
  if (language == "ChineseTraditional") return "ui://Battle/1_1";
  if (language == "Indonesian") return "ui://Battle/1_4";
  return "ui://Battle/1_3";
}

void BattleOverWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "BattleOverWindow");
  if (!content) return;
  const BattleOverWindowData data = DataOf(mData, "BattleOverWindow");
  const XGameModel* model = XGameModel::Ins();
  if (auto n29 = content->GetChild<ui::Component>("n29")) {
    if (auto art = n29->GetChild<ui::Loader>("n28")) art->SetUrl(TitleArt(LanguagesTool::LanguageName()));
    // The line's text is set even while it is hidden, with an empty name if the data has none.
    if (auto kill = n29->GetChild<ui::TextField>("n26")) {
      // A stand-alone battle has no live-room player: no kill line.
      kill->SetVisible(model && model->LuckPlayer.id != 0);
      kill->SetText(LanguagesTool::GetString("battle_over3", {data.killName}));
    }
    UIHelper::SetText(n29.get(), "n27", LanguagesTool::GetString("battle_over1"));
    if (auto n24 = n29->GetChild<ui::Component>("n24")) {
      UIHelper::SetText(n24.get(), "LvText", std::to_string(data.wave));
      UIHelper::SetText(n24.get(), "bo", LanguagesTool::GetString("battle_over2"));
    }
  }
  if (auto n32 = content->GetChild<ui::TextField>("n32")) {
    n32->SetText(LanguagesTool::GetString("battle_over_continue"));
    n32->SetAlpha(1);
  }
  if (auto n33 = content->GetChild("n33")) n33->onClick().Set([this] { OnTap(); });
}

void BattleOverWindow::DoShowAnimation() {
  ui::Component* content = contentPane();
  if (!content) {
    engine::Log::Error("BattleOverWindow: no content pane (its component is missing); it stays hidden");
    HideImmediately();
    return;
  }
  content->SetTouchable(true);
  content->SetAlpha(1);
}

// Without a live-room model the tap loads the lobby scene. With one, a "CN" room sends the check
// command and others open the rank panel.
void BattleOverWindow::OnTap() {
  const XGameModel* model = XGameModel::Ins();
  if (!model) {
    // After a stand-alone battle: back to the lobby.
    engine::Time::SetTimeScale(1.0);
    ChangeSceneDate data;
    data.type = 2;
    data.homeScene = MainClient::kLobbyScene;
    UIHelper::ShowLoadingMask(std::move(data));
    return;
  }
  if (model->CountryCode() == "CN") {
    XCommonCmd::SendCheck();
    return;
  }
  UIFormMgr::Instance().AddUIForm<XRankPanel>(kPackage, "BattleRankUI", ui::Root::Instance(), false)->DoShow();
}

}  // namespace XGame
