/*
 * Shows a confirm dialog and builds two ready-made prompts on top of it. The data passed to
 * ShowPromptWindow arrives in OnShown, which copies texts and actions into the window; a click
 * then goes through Answer, which plays the sound, runs the action and hides the window. The click
 * handlers are set once in OnInit and look up the current action when clicked.
 */
#include "shooter/ui/framework/PromptWindow.h"

#include <utility>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Package.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// Null when the button or its title is missing; OnShown tests for that before it sets a text.
ui::Ptr<ui::TextField> ButtonTitle(const ui::Component& content, const char* button) {
  auto b = content.GetChild<ui::Component>(button);
  return b ? b->GetChild<ui::TextField>("title") : nullptr;
}

}  // namespace

PromptWindowData::PromptWindowData()
    : title(LanguagesTool::GetString("prompt")),
      cancelText(LanguagesTool::GetString("cancel")),
      okText(LanguagesTool::GetString("ok")) {}

void PromptWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Common", "PromptWindow");
  // Without content the text fields stay null, and OnShown then skips them.
  if (!content) return;
  mTitle = content->GetChild<ui::TextField>("title");
  mContent = content->GetChild<ui::TextField>("content");
  mCancelText = ButtonTitle(*content, "CancelBtn");
  mOkText = ButtonTitle(*content, "OkBtn");
  if (auto ok = content->GetChild("OkBtn")) {
    // The handler captures the window, not the action, so a later OnShown can swap mOkCallback
    // without binding again.
    ok->onClick().Set([this] { Answer(SoundHelper::BUTTON_ON, mOkCallback); });
  }
  if (auto cancel = content->GetChild("CancelBtn")) {
    cancel->onClick().Set([this] { Answer(SoundHelper::BUTTON_OFF, mCancelCallback); });
  }
}

// An empty action is skipped, and the prompt still hides.
void PromptWindow::Answer(std::string_view sound, const std::function<void()>& action) {
  SoundHelper::PlaySound(sound);
  // The action may open the next prompt; it runs on its own copy.
  if (const auto run = action) run();
  Hide();
}

void PromptWindow::OnShown() {
  // The pointer form of any_cast gives null instead of throwing when mData is empty or holds
  // another type; the prompt then shows its default texts and an empty content.
  const auto* given = std::any_cast<PromptWindowData>(&mData);
  const PromptWindowData data = given ? *given : PromptWindowData{};
  if (mTitle) mTitle->SetText(data.title);
  if (mContent) mContent->SetText(data.content);
  if (mOkText) mOkText->SetText(data.okText);
  if (mCancelText) mCancelText->SetText(data.cancelText);
  mOkCallback = data.okCallback;
  mCancelCallback = data.cancelCallback;
  if (data.needTop) SetSortingOrder(kTopSortingOrder);
}

// --- The prompts on UIHelper

PromptWindow* UIHelper::ShowPromptWindow(PromptWindowData data) { return ShowWindow<PromptWindow>(std::move(data)); }

// True means a prompt was opened. On false the cancel action is dropped without being run, so the
// caller has to go on by itself.
bool UIHelper::CheckShowOtherAccountTips(std::function<void()> cancel) {
  const auto& info = ModelHelper::otherAccountInfo;
  if (!info || info->HasShow) return false;
  PromptWindowData data;
  data.title = LanguagesTool::GetString("prompt");
  data.needTop = true;
  data.content = LanguagesTool::GetString("other_account_tips", {otherAccountStoreLabel, info->AccountName});
  // Id and name are copied because otherAccountInfo can change or go away before the click; for
  // the same reason it is tested again below.
  data.okCallback = [id = info->AccountId, name = info->AccountName] {
    GameData::LastLoginID(id);
    GameData::LastLoginName(name);
    if (auto& record = ModelHelper::otherAccountInfo) record->HasShow = true;
    if (MainClient* client = MainClient::Ins()) client->Disconnect();
    UiNeighbours::loadScene("Scenes/login", engine::LoadSceneMode::Single);
  };
  data.cancelCallback = std::move(cancel);
  ShowPromptWindow(std::move(data));
  return true;
}

void UIHelper::ShowOpenNoticeTips(std::int32_t type) {
  // The prompt is skipped only when a value is stored and it is on. No stored value, or a stored
  // false, lets it show.
  if (engine::Prefs::HasKey(GameData::kOpenNotice) && GameData::OpenNotice()) return;
  PromptWindowData data;
  data.title = LanguagesTool::GetString("prompt");
  data.content = LanguagesTool::GetString("open_notice_tips") + std::to_string(type);
  data.okText = LanguagesTool::GetString("notify_tips_btn_text2");
  data.cancelText = LanguagesTool::GetString("notify_tips_btn_text1");
  // Any type other than 1 gets the second label. Both actions hold their own copy, since guide is
  // gone by the time of the click.
  const std::string guide = type == 1 ? "打工引导结束" : "关鸡引导结束";
  data.okCallback = [guide] { StatisticalHelper::OpenNotice(guide, true); };
  data.cancelCallback = [guide] {
    StatisticalHelper::OpenNotice(guide, false);
    GameData::OpenNotice(false);
  };
  ShowPromptWindow(std::move(data));
}

}  // namespace XGame
