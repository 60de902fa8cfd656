#include "shooter/ui/lobby/SettingWindow.h"

#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

void SettingWindow::OnInit() {
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Menu", "SettingWindow"));
  if (!content) return;
  SetContentPane(content);
  const ui::Root* root = ui::Root::Instance();
  const auto top = static_cast<float>(UIHelper::TopDistance());
  SetSize(root->width(), root->height() - top);
  SetXY(0, top);
  content->SetSize(root->width(), root->height() - top);
  SetModal(true);
  CheckSetLanguage();
  if (auto button = content->GetChild<ui::Button>("SoundBtn")) mSoundBtnState = button->GetController("c1");
  if (auto button = content->GetChild<ui::Button>("MusicBtn")) mMusicBtnState = button->GetController("c1");
  if (auto back = content->GetChild("ReturnBtn")) back->onClick().Add({this, "return"}, [this] { Hide(); });
}

void SettingWindow::DoShowAnimation() { OnShown(); }
void SettingWindow::DoHideAnimation() { HideImmediately(); }

void SettingWindow::OnShown() { UIHelper::ShowFullWindow(true); }
void SettingWindow::OnHide() { UIHelper::HideFullWindow(true); }

}  // namespace XGame
