/*
 * Runs most of the lobby's dialogs. OnInit loads a window's content, and OnClick attaches handlers
 * to children found by path; a missing child costs that feature, not the window. NoticeWindow,
 * GuanWindow and ToRateWindow publish ToNextPopEnvent from OnHide, so the start-up queue does not
 * depend on which button closed them. Lasting state lives outside the windows, in GameData and the
 * profile from User(): seen notices, the rating answer and the received binding reward. The
 * binding claim runs on as a routine after Receive returns and must expect its window to be gone.
 */
#include "shooter/ui/lobby/LobbyWindows.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Application.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Package.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/economy/NoticeTables.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/SettingWindow.h"

namespace XGame {

namespace ui = engine::ui;
using lobby::User;

namespace {

void NextPop() { MainContainer::Instance().Bus().Publish(ToNextPopEnvent{}); }

// A click on the child at the path (of any kind) runs `fn`; nothing without the child.
void OnClick(ui::Component* from, const char* path, const void* owner, std::function<void()> fn) {
  ui::NodePtr node = from ? from->GetChildByPath(path) : nullptr;
  if (node) node->onClick().Add({owner, path}, std::move(fn));
}

}  // namespace

// --- MenuWindow

void MenuWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Main", "MenuWindow");
  if (!content) return;
  const auto panel = content->GetChild<ui::Component>("n2");
  // Shifts the panel down from where it stands, so running this twice on one content would shift
  // it twice.
  if (panel) panel->SetY(panel->y() + static_cast<float>(UIHelper::TopDistance()));
  const auto list = panel ? panel->GetChild<ui::List>("List") : nullptr;
  if (list) {
    list->RemoveChildrenToPool();
    // `list` is captured by reference because entry is used only inside this block; the click
    // handler outlives it and so owns its copy of `open`.
    const auto entry = [this, &list](const char* key, std::function<void()> open) {
      auto button = std::dynamic_pointer_cast<ui::Button>(list->AddItemFromPool());
      if (!button) return;
      button->SetTitle(UIHelper::GetText(key));
      button->onClick().Add({this, key}, [this, open = std::move(open)] {
        SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
        Hide();
        open();
      });
    };
    entry("settings", [] { UIHelper::ShowWindow<SettingWindow>(); });
    entry("notice", [] { UIHelper::ShowWindow<NoticeWindow>(); });
  } else {
    engine::Log::Warning("MenuWindow: no list n2.List; no entries");
  }
  OnClick(content, "n1", this, [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
    Hide();
  });
}

void MenuWindow::DoShowAnimation() { OnShown(); }
void MenuWindow::DoHideAnimation() { HideImmediately(); }

// --- NoticeWindow

bool NoticeWindow::OpenLink(const std::string& url) {
  // Cuts the text up to and including the first colon, to be lowercased next: HTTPS: becomes
  // https: and passes, mailto: is refused. Text without a colon gives an empty scheme and is
  // refused too.
  std::string scheme = url.substr(0, url.find(':') == std::string::npos ? 0 : url.find(':') + 1);
  // Taking unsigned char matters: tolower is undefined for most negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "https:" && scheme != "http:") {
    engine::Log::Warning("NoticeWindow: a link that is not https or http is not opened");
    return false;
  }
  return engine::Application::OpenURL(url);
}

void NoticeWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Main", "NoticeWindow");
  if (!content) return;
  mList = content->GetChild<ui::List>("n7");
  OnClick(content, "n11", this, [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
    Hide();
  });
}

void NoticeWindow::OnShown() {
  if (!mList) {
    engine::Log::Warning("NoticeWindow: no list n7; nothing is listed");
    return;
  }
  mList->RemoveChildrenToPool();
  NoticeBoard board;
  // The record of seen notices goes in here and is written back after the list is built. The early
  // return above leaves it untouched, so nothing is marked seen unless there was a list to show it
  // in.
  board.seen = GameData::HasLookedNotice();
  const auto entries = board.WindowList(TableOf<Config::gonggao>(), LocalDateTime::Now(), User().curLevelIndex,
                                        engine::Settings::application().platform);
  for (const NoticeBoard::Entry& entry : entries) {
    auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (!item) continue;
    // Pooled items can come back with the height an earlier show gave them. try_emplace stores the
    // height only the first time an item is met, so growth starts from the designed size and does
    // not add up.
    const float designed = mDesignedHeights.try_emplace(item.get(), item->height()).first->second;
    UIHelper::SetText(item.get(), "title", UIHelper::GetText(entry.row->biaoti()));
    UIHelper::SetText(item.get(), "time", entry.row->faburiqi());
    float height = designed;
    if (const auto body = item->GetChild<ui::RichTextField>("content")) {
      body->SetText(UIHelper::GetText(entry.row->neirong()));
      body->onClickLink().Set({this, "link"}, [](ui::EventContext& c) { OpenLink(c.data); });
      // A content 250 high gives 250 - 190 + 305 = 365; at 190 or less the entry keeps its
      // designed height.
      if (body->height() > kContentHeight) height = body->height() - kContentHeight + kEntryHeight;
    }
    item->SetHeight(height);
    UIHelper::SetPage(item.get(), "lv", entry.row->lv());
    if (const auto mark = item->GetChild("n0")) mark->SetVisible(entry.isNew);
  }
  // Heights changed after the items were added, so the list has to be laid out again.
  mList->Relayout();
  GameData::HasLookedNotice() = board.seen;
  GameData::LookedNotice();
}

void NoticeWindow::OnHide() { NextPop(); }

// --- GuanWindow

engine::AnimationMachine* GuanWindow::animator() const {
  engine::GameObject* model = model3D.get();
  return model ? model->GetComponentInChildren<engine::AnimationMachine>(true) : nullptr;
}

void GuanWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "GuanWindow");
  if (!content) return;
  CheckSetLanguage();
  // Wired before the model is loaded: a missing model costs the captain, not the fight button.
  OnClick(content, "btn", this, [this] { OnFight(); });
  engine::GameObject* model = engine::BuiltinResources::Instantiate(kModel);
  if (!model) {
    engine::Log::Warning(std::string("GuanWindow: no ") + kModel + "; the intro shows no captain");
    return;
  }
  model3D = model;
  engine::Transform& t = model->transform();
  t.SetLocalPosition({0, 0, 500});
  t.SetLocalScale(glm::vec3(250));
  t.SetLocalEulerAngles({0, 150, 0});
  mWrapper = std::make_shared<ui::ObjectWrapper>(model);
  if (const auto graph = std::dynamic_pointer_cast<ui::Graph>(content->GetChildByPath("n2.n4"))) {
    graph->SetNativeObject(mWrapper);
  }
  if (engine::AnimationMachine* machine = animator()) machine->SetFloat("speed", 0);
}

void GuanWindow::DoShowAnimation() { OnShown(); }
void GuanWindow::DoHideAnimation() { HideImmediately(); }

void GuanWindow::ShowAnim() {
  const auto panel = contentPane() ? contentPane()->GetChild<ui::Component>("n2") : nullptr;
  ui::Transition* intro = panel ? panel->GetTransition("t0") : nullptr;
  if (!intro) {
    engine::Log::Warning("GuanWindow: no transition n2.t0; the intro ends at once");
    Hide();
    return;
  }
  intro->SetHook("play_captain_anim", [this] {
    if (engine::AnimationMachine* machine = animator()) machine->SetTrigger("fight");
  });
  // The end callback may come after the window is gone, so it holds a weak pointer and checks
  // isDisposed before hiding.
  std::weak_ptr<ui::Node> self = weak_from_this();
  intro->Play([self] {
    if (auto window = std::static_pointer_cast<GuanWindow>(self.lock()); window && !window->isDisposed()) {
      window->Hide();
    }
  });
}

void GuanWindow::OnShown() {
  ShowAnim();
  ModelHelper::NeedCheckShowGuan = false;
  MainContainer::Instance().Bus().Publish(ChangeFightBtnVisibleEvent{false});
}

void GuanWindow::OnHide() {
  MainContainer::Instance().Bus().Publish(ChangeFightBtnVisibleEvent{true});
  NextPop();
}

void GuanWindow::OnFight() {
  // The daily quests' unlock condition is read as a chapter key: a value of 3 starts chapter 3,
  // level 1. Without the row the tap does nothing.
  const auto chapter = lobby::UnlockCondition(static_cast<int>(SysId::DailyQuests));
  if (!chapter) return;
  lobby::StartBattle(*chapter, 1, false);
}

void GuanWindow::Dispose() {
  // The model was instantiated by this window, so it is destroyed here; the reset lets a second
  // Dispose pass over it.
  if (engine::GameObject* model = model3D.get()) engine::World::Destroy(model);
  model3D.reset();
  WindowBase::Dispose();
}

// --- ToRateWindow

void ToRateWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "ToRateWindow");
  if (!content) return;
  OnClick(content, "n21", this, [this] {
    GameData::HasRate(false);
    Hide();
  });
  for (int i = 1; i <= kStars; ++i) {
    const std::string star = "Star" + std::to_string(i);
    OnClick(content, star.c_str(), this, [this, i] {
      // A tap on Star3 lights Star1 to Star3. The number of stars goes no further: any star stores
      // the same HasRate(true).
      for (int k = 1; k <= i; ++k) UIHelper::SetPage(contentPane()->GetChild<ui::Component>("Star" + std::to_string(k)).get(), "state", 1);
      GameData::HasRate(true);
      Hide();
    });
  }
}

void ToRateWindow::OnHide() { NextPop(); }

// --- QQWindow

void QQWindow::OnInit() { SetFullScreenModalContent("Menu", "QQWindow"); }

// --- BindAccountWindow

void BindAccountWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Menu", "BindAccountWindow");
  if (!content) return;
  mList = content->GetChild<ui::List>("List");
  mState = content->GetController("state");
  OnClick(content, "ReceiveBtn", this, [this] { Receive(); });
  const auto rd = UIHelper::GetConfigRd();
  if (!rd || !mList) return;
  const int types = rd->bind_account_reward_size();
  const int nums = rd->bind_account_reward_num_size();
  if (types != nums) {
    engine::Log::Warning("BindAccountWindow: " + std::to_string(types) + " rewards but " + std::to_string(nums) +
                         " counts; the rewards without a count are left out");
  }
  // Stops at the shorter list: three types with two counts give two entries.
  for (int i = 0; i < std::min(types, nums); ++i) {
    auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (!item) continue;
    if (const auto icon = item->GetChild<ui::Loader>("icon")) {
      icon->SetUrl(UIUrlHelper::GetResUrlByType(rd->bind_account_reward(i), 0));
    }
    UIHelper::SetText(item.get(), "num", std::to_string(rd->bind_account_reward_num(i)));
    mItems.push_back(item);
  }
}

void BindAccountWindow::Receive() {
  // Blocks further taps before anything else, so a second tap cannot start a second claim while
  // the first is waiting.
  if (ui::Component* content = contentPane()) content->SetTouchable(false);
  if (User().hasReceiveBindAccountReward) {
    // Granted before: nothing more, and the window does not stay in the way.
    Hide();
    return;
  }
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning("BindAccountWindow: no main client; the binding reward is not claimed");
    Hide();
    return;
  }
  engine::StartRoutine(ReceiveAsync(*client));
}

engine::Routine BindAccountWindow::ReceiveAsync(MainClient& client) {
  // Taken before the first suspension: the window may be destroyed while the answer is pending, so
  // after co_await the code goes through `self` and `here` instead of `this`.
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  UIHelper::Lock(true);
  auto ask = client.IReceiveBindAccountReward();
  const auto result = co_await ask;
  const auto self = std::static_pointer_cast<BindAccountWindow>(weak.lock());
  const bool here = self && !self->isDisposed();
  UserDataModel& user = User();
  // The flag is tested again because it may have been set during the wait. A granted answer with
  // the flag already set falls through both branches: no second credit and no error tip.
  if (result.answered && result.value && !user.hasReceiveBindAccountReward) {
    const auto rd = UIHelper::GetConfigRd();
    // The credit does not depend on the window: if it is gone, items is 0 and each reward is added
    // with a null item to animate from.
    const std::size_t items = here ? self->mItems.size() : 0;
    const int paired = rd ? std::min(rd->bind_account_reward_size(), rd->bind_account_reward_num_size()) : 0;
    for (int i = 0; i < paired; ++i) {
      const int type = rd->bind_account_reward(i);
      const int num = rd->bind_account_reward_num(i);
      const auto index = static_cast<std::size_t>(i);
      UIHelper::AddItemDataWithAnim(type, num, index < items ? self->mItems[index].get() : nullptr);
      StatisticalHelper::GetToken(static_cast<Msg::GameResType>(type), "绑定账号奖励", num, 0, 0);
    }
    user.hasReceiveBindAccountReward = true;
  } else if (!result.answered || !result.value) {
    UIHelper::DataErrTips();
  }
  // Reached after a grant, a refusal or a vanished window alike; the input lock taken before the
  // request would otherwise stay on.
  UIHelper::UnLock();
  if (here) self->Hide();
}

}  // namespace XGame
