/*
 * Shows the lost-link notice, whose button goes through the UiNeighbours::reConnect slot that
 * BindConnectionNotices fills, and runs the maintenance countdown. The window releases the screen
 * lock when shown and takes one again when hidden.
 */
#include "shooter/ui/framework/ConnectionNotices.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

void NetDisconnectWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Common", "NetDisconnectWindow");
  if (!content) return;
  if (auto text = content->GetChild<ui::TextField>("content")) text->SetText(UIHelper::GetText("net_disconnect"));
  if (auto button = content->GetChild<ui::Button>("Btn")) {
    button->SetTitle(UIHelper::GetText("net_disconnect_btn_text"));
    button->onClick().Set([this] {
      UiNeighbours::reConnect(true);
      Hide();
    });
  }
}

void BindConnectionNotices() {
  UiNeighbours::reConnect.Bind([](bool restoreTimeScale) {
    if (MainClient* client = MainClient::Ins()) client->ReConnect(restoreTimeScale);
  });
}

void NetDisconnectWindow::OnShown() {
  mShown = true;
  UIHelper::UnLock();
}

void NetDisconnectWindow::OnHide() {
  // The lock the reconnect runs under; the lock counts, so only a window that showed (and
  // unlocked the screen) takes it.
  if (mShown) UIHelper::Lock(true);
  // Cleared so that a second hide without a show between takes no second lock.
  mShown = false;
}

void MaintainUI::Update() {
  const float end = static_cast<float>(GameData::MaintainEnd());
  // dur starts at 0, so with an end of 600 the first frame takes 600 (0 < 597); after that frame
  // time drives it while it stays within 3 of the end.
  if (dur < end - 3 || dur > end + 3) dur = end;
  // The cast drops the fraction, so the object goes off as soon as dur is below 1, for example at
  // 0.9.
  if (static_cast<int>(dur) == 0) gameObject()->SetActive(false);
  dur -= static_cast<float>(engine::Time::deltaTime());
}

}  // namespace XGame
