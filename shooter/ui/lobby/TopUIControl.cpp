/*
 * Keeps a few text fields and a progress image in step with the player's data. The constructor
 * looks the widgets up once, fills them through InitValues and then subscribes to update events,
 * whose handlers write the values carried by the event instead of reading the model again. A
 * widget that was not found is null, and the Change methods skip it. The handlers capture the
 * object, so the connections in mRegisterList must end before it does; the destructor sees to that
 * through Dispose.
 */
#include "shooter/ui/lobby/TopUIControl.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/lobby/LvDetailWindow.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

// Gives null for a missing component, holder or child alike, so the constructor needs no checks
// between the steps.
template <class T>
ui::Ptr<T> Field(ui::Component* c, const char* item, const char* child) {
  if (!c) return nullptr;
  auto holder = c->GetChild<ui::Component>(item);
  return holder ? holder->GetChild<T>(child) : nullptr;
}

}  // namespace

TopUIControl::TopUIControl(ui::Component* c) {
  if (c) mCom = c->SharedAs<ui::Component>();
  mGoldText = Field<ui::TextField>(c, "GoldItem", "Text");
  mGemText = Field<ui::TextField>(c, "GemItem", "Text");
  mEnergyText = Field<ui::TextField>(c, "EnergyItem", "Text");
  mLvText = Field<ui::TextField>(c, "ExpItem", "LvText");
  mExpProgress = Field<ui::Image>(c, "ExpItem", "Progress");
  // Read before InitValues, because ChangeEnergy prints it: energy 20 with a maximum of 30 shows
  // "20/30", while the other order would show "20/0".
  if (const auto rd = UIHelper::GetConfigRd()) mMaxEnergy = rd->tilimax();
  InitValues();

  if (c) {
    if (auto exp = c->GetChild("ExpItem")) {
      exp->onClick().Set([] {
        SoundHelper::PlayBtnOnSound();
        UIHelper::ShowWindow<LvDetailWindow>();
      });
    }
    if (auto energy = c->GetChild("EnergyItem")) {
      energy->onClick().Set([this] {
        const UserDataModel* user = User();
        // The model is asked at each click. Below the maximum, say 29 of 30, the purchase opens;
        // 30 of 30, more than that or a missing model gives the toast.
        if (user && user->energy < mMaxEnergy) {
          SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
          UiNeighbours::openAddEnergyWindow();
        } else {
          UIHelper::ShowTipsWithErrSound(UIHelper::GetText("energy_full"));
        }
      });
    }
    if (auto menu = c->GetChild("n4")) {
      menu->onClick().Set([] {
        SoundHelper::PlayBtnOnSound();
        UIHelper::ShowWindow<MenuWindow>();
      });
    }
  }

  auto& bus = MainContainer::Instance().Bus();
  mRegisterList.push_back(bus.Subscribe<UpdateGemUIEvent>([this](UpdateGemUIEvent& e) { ChangeGem(e.curValue); }));
  mRegisterList.push_back(
      bus.Subscribe<UpdateGoldUIEvent>([this](UpdateGoldUIEvent& e) { ChangeGold(e.curValue); }));
  mRegisterList.push_back(
      bus.Subscribe<UpdateEnergyUIEvent>([this](UpdateEnergyUIEvent& e) { ChangeEnergy(e.curValue); }));
  mRegisterList.push_back(
      bus.Subscribe<UpdateExpUIEvent>([this](UpdateExpUIEvent& e) { ChangeExp(e.curExp, e.curLv); }));
  mRegisterList.push_back(bus.Subscribe<MainTopAnimEvent>([this](MainTopAnimEvent& e) {
    // While the bar is forced hidden the event changes nothing, so the end of an animation cannot
    // bring it back.
    if (mForceHideTop) return;
    if (auto com = mCom.lock()) com->SetVisible(!e.animing);
  }));
  if (MainClient* client = MainClient::Ins()) {
    mRegisterList.push_back(client->OnReconnected.Connect([this] { OnReconnected(); }));
  }
}

TopUIControl::~TopUIControl() { Dispose(); }

void TopUIControl::InitValues() {
  const UserDataModel* user = User();
  if (!user) return;
  ChangeGem(user->gem);
  ChangeGold(user->gold);
  ChangeEnergy(user->energy);
  ChangeExp(user->playerExp, user->playerLv);
}

void TopUIControl::ChangeGem(std::int64_t value) {
  if (mGemText) mGemText->SetText(UIHelper::GetFormValueStr(value));
}

void TopUIControl::ChangeGold(std::int64_t value) {
  if (mGoldText) mGoldText->SetText(UIHelper::GetFormValueStr(value));
}

void TopUIControl::ChangeEnergy(std::int32_t value) {
  if (mEnergyText) mEnergyText->SetText(std::to_string(value) + "/" + std::to_string(mMaxEnergy));
}

void TopUIControl::ChangeExp(std::int64_t exp, std::int32_t lv) {
  if (mLvText) mLvText->SetText(std::to_string(lv));
  if (mExpProgress) mExpProgress->SetFillAmount(ExpFill(exp, lv));
}

// The division is done in double, since integers would give 0 below a full level: 50 of 200 gives
// 0.25, and 250 of 200 is cut to 1. A missing level or a need of 0 returns first, which also
// avoids dividing by 0.
float TopUIControl::ExpFill(std::int64_t exp, std::int32_t lv) {
  const auto level = lobby::LevelExpOf(exp, lv);
  if (!level || level->need == 0) return 0;
  return static_cast<float>(std::min(static_cast<double>(level->done) / static_cast<double>(level->need), 1.0));
}

// May be called early and then again by the destructor, as clearing an empty list does nothing.
void TopUIControl::Dispose() {
  // Ends the bus subscriptions and the reconnect notice alike.
  mRegisterList.clear();
}

void UIFormUnKnown::OnShow() {
  UiNeighbours::showToast("敬请期待");
  engine::Log::Info("UIFormUnKnown OnShow");
}

void UIFormUnKnown::OnHide() { engine::Log::Info("UIFormUnKnown OnHide"); }

}  // namespace XGame
