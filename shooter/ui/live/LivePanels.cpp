/*
 * Drives the live room's settings, notice and loading panels and the pooled message dialogs. The
 * panels look up their parts by node name in OnInit and mostly skip a part that is missing. The
 * dialogs move between two shared queues: ShowTips takes one from the closed queue, or from the
 * open one at the limit, and Close puts it back. Sound switches go through the host, and the
 * stored volumes change only when it answers.
 */
#include "shooter/ui/live/LivePanels.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "engine/core/Json.h"

namespace XGame {

namespace ui = engine::ui;
using json = nlohmann::json;

namespace {

void SetKey(ui::Component* from, const char* path, const char* key) {
  UIHelper::SetText(from, path, LanguagesTool::GetString(key));
}

// Replaces the node's click handlers instead of adding to them. Pooled dialogs are bound again at
// each showing, and without the Clear one click would also run the actions of earlier messages.
void OnClick(ui::Component* from, const char* path, std::function<void()> action) {
  if (!from) return;
  if (auto node = from->GetChildByPath(path)) {
    node->onClick().Clear();
    node->onClick().Add(std::move(action));
  }
}

// Dialogs waiting for reuse and dialogs on screen. New entries go to the back, so the front of
// show is the one opened longest ago.
struct TipsQueues {
  std::deque<ui::Ptr<ui::Component>> hide;
  std::deque<ui::Ptr<ui::Component>> show;
};
TipsQueues& Queues() {
  static TipsQueues queues;
  return queues;
}

bool Alive(const ui::Ptr<ui::Component>& tips, const char* name) {
  const auto node = tips->GetChild(name);
  return node && !node->isDisposed();
}

}  // namespace

// --- Settings

void XSettingPanel::OnInit() {
  ui::Component* com = mCom.get();
  com->MakeFullScreen();
  SetKey(com, "n5", "settings");
  SetKey(com, "n6", "music");
  SetKey(com, "n7", "sound");
  if (auto backdrop = com->GetChild("n8")) backdrop->SetHeight(ui::Root::Instance()->height() + 200);
  // Sets up one switch row: n0 turns the sound on and n1 turns it off. The controller starts at
  // index 1 for a volume of 0 and at index 0 for any other volume.
  const auto row = [this](const char* name, bool music) {
    auto r = mCom->GetChild<ui::Component>(name);
    if (!r) return;
    SetKey(r.get(), "n2", "settings_off");
    SetKey(r.get(), "n3", "settings_on");
    const float volume = music ? GameData::MusicVolume() : GameData::UIVolume();
    if (ui::Controller* c = r->GetController(kSwitchController)) c->SetSelectedIndex(volume == 0 ? 1 : 0);
    OnClick(r.get(), "n0", [this, music] { Switch(music, true); });
    OnClick(r.get(), "n1", [this, music] { Switch(music, false); });
  };
  row("n9", true);
  row("n10", false);
  OnClick(com, "n2", [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
    DoHide();
  });
}

// The request carries both switches, so the one not being changed is filled in from its stored
// volume. Turning music off while the UI volume is 1 sends bgMusicSwitch false and
// dynamicMusicSwitch true.
void XSettingPanel::Switch(bool music, bool on) {
  const bool bg = music ? on : GameData::MusicVolume() == 1;
  const bool dynamic = music ? GameData::UIVolume() == 1 : on;
  const json request{{"bgMusicSwitch", bg}, {"dynamicMusicSwitch", dynamic}};
  // The answer captures only the two flags, not the panel, so it does not depend on the panel
  // still being there.
  UiNeighbours::callHost("switchSound", engine::WriteJson(request), [music, on](const std::string&) {
    engine::Log::Info("关闭声音回调");
    if (music) {
      GameData::MusicVolume(on ? 1.0f : 0.0f);
    } else {
      GameData::UIVolume(on ? 1.0f : 0.0f);
    }
  });
}

// --- Message dialogs

std::deque<ui::Ptr<ui::Component>>& XTipsPanel::mHideTipsStack() { return Queues().hide; }
std::deque<ui::Ptr<ui::Component>>& XTipsPanel::mShowTipsStack() { return Queues().show; }
void XTipsPanel::ResetForTesting() { Queues() = TipsQueues{}; }

// Picks a component in three steps: a closed one if there is one, else the longest-open one once
// MAX_COUNT are showing, else a new one. A dialog taken over while open gets the new text and
// handlers, and its earlier confirm and cancel never run.
void XTipsPanel::ShowTips(const std::string& str, TipsType type, std::function<void()> confirm,
                          std::function<void()> cancel, bool hideCloseBtn) {
  UiNeighbours::callHost("dismissLoading", "", nullptr);
  TipsQueues& q = Queues();
  ui::Ptr<ui::Component> tips;
  if (!q.hide.empty()) {
    tips = std::move(q.hide.front());
    q.hide.pop_front();
  } else if (static_cast<int>(q.show.size()) >= MAX_COUNT) {
    tips = std::move(q.show.front());
    q.show.pop_front();
  } else {
    tips = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, kComponent));
  }
  if (!tips) return;  // logged by the toolkit
  tips->SetVisible(true);
  tips->SetAlpha(1);
  tips->RemoveFromParent();
  // The component has already left its queue here, so one that has lost a needed part is not
  // offered for reuse.
  if (tips->isDisposed() || !Alive(tips, "n3") || !Alive(tips, "n5") || !Alive(tips, "n9")) {
    tips->SetVisible(false);
    return;
  }
  SetKey(tips.get(), "n3", "dating_pub_tip_33");
  UIHelper::SetText(tips.get(), "n5", str);
  UIHelper::SetText(tips.get(), "n9", str);
  tips->MakeFullScreen();
  q.show.push_back(tips);
  tips->SetSortingOrder(kSortingOrder);
  ui::Root::Instance()->AddChild(tips);
  if (ui::Controller* c1 = tips->GetController("c1")) c1->SetSelectedIndex(type == TipsType::TwoBtn ? 1 : 0);
  if (auto close = tips->GetChild("n2")) close->SetVisible(!hideCloseBtn);
  SetKey(tips.get(), "n6.n2", "dating_pub_tip_50");
  SetKey(tips.get(), "n10.n2", "dating_pub_tip_50");
  SetKey(tips.get(), "n7.n2", "dating_pub_tip_51");
  // The component is held weakly: a handler must not keep its own dialog alive.
  const std::weak_ptr<ui::Component> weak = tips;
  // Closing comes before the action, so an action that opens another prompt finds this dialog in
  // the closed queue already. An empty action, as for n2, just closes.
  const auto answer = [weak](std::function<void()> action) {
    return [weak, action = std::move(action)] {
      if (auto self = weak.lock()) Close(self);
      if (action) action();
    };
  };
  // Both n6 and n10 confirm, so each gets its own copy of the action; cancel has one button and is
  // moved.
  OnClick(tips.get(), "n6", answer(confirm));
  OnClick(tips.get(), "n10", answer(confirm));
  OnClick(tips.get(), "n7", answer(std::move(cancel)));
  OnClick(tips.get(), "n2", answer(nullptr));
}

// Pass a pointer held outside the queues: the erase would destroy a queue element that the
// reference named, and it is still used afterwards.
void XTipsPanel::Close(const ui::Ptr<ui::Component>& tips) {
  TipsQueues& q = Queues();
  // The dialog that closes leaves the in-use queue (not whichever is oldest there).
  const auto it = std::find(q.show.begin(), q.show.end(), tips);
  // Without this return a second close would put the dialog into the hide queue twice, and two
  // messages could then share one component.
  if (it == q.show.end()) return;  // closed already
  q.show.erase(it);
  q.hide.push_back(tips);
  tips->RemoveFromParent();
  tips->SetVisible(false);
}

// --- Notice

void XNoticePanel::OnInit() {
  ui::Component* com = mCom.get();
  com->MakeFullScreen();
  SetKey(com, "n19", "notice");
  SetKey(com, "n20.n1", "ok");
  // Stays null when the node is missing or is not a text field; DoData then leaves the text alone.
  m_contentTxt = std::dynamic_pointer_cast<ui::TextField>(com->GetChildByPath("n21.n0"));
  const auto close = [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
    DoHide();
  };
  OnClick(com, "n17", close);
  OnClick(com, "n20", close);
}

void XNoticePanel::DoData(const std::string& str) {
  if (m_contentTxt) m_contentTxt->SetText(str);
}

void ShowRoomNotice(const std::string& content) {
  auto* panel = UIFormMgr::Instance().AddUIForm<XNoticePanel>("Main", "NoticeWindow", ui::Root::Instance(), false);
  panel->DoShow();
  panel->DoData(content);
}

// --- Loading

void XLoadingPanel::OnInit() {
  // The bar, the tips text and the animation all sit inside n14; without it the three members are
  // left as they were.
  auto n14 = mCom->GetChild<ui::Component>("n14");
  if (n14) {
    mProgressBar = n14->GetChild<ui::ProgressBar>("Progress");
    mTips = n14->GetChild<ui::TextField>("Tips");
    mAnim = n14->GetChild<ui::MovieClip>("n13");
  }
  mCom->MakeFullScreen();
  if (mProgressBar) {
    mProgressBar->SetVisible(true);
    mProgressBar->SetValue(0);
  }
}

// The value goes to the bar unscaled, so callers must use the bar's own range.
void XLoadingPanel::UpdateSliderValue(float value) {
  if (mProgressBar) mProgressBar->SetValue(value);
}

}  // namespace XGame
