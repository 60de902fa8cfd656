#pragma once
// The one generic confirm dialog: a title, a text and two buttons ("Common"/"PromptWindow":
// texts "title" and "content", buttons "OkBtn" and "CancelBtn" with their "title"). Each
// button plays its sound, runs its action (before the hide animation starts) and hides the
// prompt. Opened while it shows, the prompt keeps the texts and actions it was shown with.
//
//   PromptWindowData data;   // title, ok and cancel texts default to "prompt", "ok", "cancel"
//   data.content = LanguagesTool::GetString("quit_battle");
//   data.okCallback = [] { Quit(); };
//   UIHelper::ShowPromptWindow(std::move(data));

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

// The prompt's data; the defaults are taken in the current language when it is made.
struct PromptWindowData {
  PromptWindowData();
  std::string title;
  std::string content;
  std::string cancelText;
  std::string okText;
  std::function<void()> okCallback;
  std::function<void()> cancelCallback;
  // Sorting order 999 from now on (it is not set back for later prompts).
  bool needTop = false;
};

class PromptWindow : public WindowBase {
 public:
  static constexpr int kTopSortingOrder = 999;

  std::function<void()> mOkCallback;
  std::function<void()> mCancelCallback;
  engine::ui::Ptr<engine::ui::TextField> mTitle;
  engine::ui::Ptr<engine::ui::TextField> mContent;
  engine::ui::Ptr<engine::ui::TextField> mCancelText;
  engine::ui::Ptr<engine::ui::TextField> mOkText;

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  // Sound, action, hide.
  void Answer(std::string_view sound, const std::function<void()>& action);
};

}  // namespace XGame
