/*
 * Sells the battle pass, shows its rewards, help and season start, and binds these screens to the
 * slots others open them through. BpWindow ties a store product to the pass: OnInit starts a price
 * poll, OnShown rebuilds the season text and the skin model, and a successful purchase ends in
 * ApplyPurchase, which changes the shared BPInfo and publishes events. The window destroys the
 * skin model itself, on hiding, on disposal and before showing another. GetBpRewardWindow instead
 * draws the reward named by the data it was shown with.
 */
#include "shooter/ui/progression/battlepass/BpWindows.h"

#include <any>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/StorePrice.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/battlepass/UIFormBattlePass.h"
#include "shooter/ui/progression/offers/OfferPurchase.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// Does nothing when the parent or the child is missing, so a layout without a given button still
// opens.
void OnClick(ui::Component* from, const char* name, std::function<void()> action) {
  if (const auto node = from ? from->GetChild(name) : nullptr) node->onClick().Set(std::move(action));
}

}  // namespace

// --- BpWindow

void BpWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("BattlePass", "BpWindow");
  if (!content) return;
  mBuyBtn = content->GetChild<ui::Button>("n28");
  mSkinCell = content->GetChild<ui::Component>("n56");
  if (mBuyBtn) {
    mBuyBtn->SetTitle("");
    mBuyBtn->onClick().Set([this] { Buy(); });
  }
  const auto product = RowById<Config::iap_config>(kProductRow);
  mProductId = product ? product->product_id_android() : std::string();
  if (!product) {
    engine::Log::Warning(kProductMissing);
    if (mBuyBtn) mBuyBtn->SetEnabled(false);
  } else {
    // The poll gets the window weakly, but the price callback holds a bare this, which is why
    // OnDisposed stops the poll.
    mPoll = engine::StartRoutine(PollIapPrice(weak_from_this(), mBuyBtn, mProductId, [this](const std::string& price) {
      if (mBuyBtn) mBuyBtn->SetTitle(price);
    }));
  }
  if (const auto benefits = RowById<Config::subscription>(1)) {
    const auto buff = RowById<Config::buffs>(benefits->buff_id());
    std::string value;
    if (buff && buff->args_size() > 0) {
      value = std::to_string(buff->args(0));
    } else {
      engine::Log::Warning("BpWindow: the buff " + std::to_string(benefits->buff_id()) + " has no first argument");
    }
    UIHelper::SetText(content, "ItemDes1", LanguagesTool::GetString("subscription_item1", {value}));
    UIHelper::SetText(content, "ItemDes2",
                      LanguagesTool::GetString("subscription_item2", {std::to_string(benefits->add_bp_exp())}));
    UIHelper::SetText(
        content, "ItemDes3",
        LanguagesTool::GetString("subscription_item3", {std::to_string(benefits->add_equipment_drop_rate())}));
  }
  // The wrapper carries the scene model inside the UI layout: it is placed in Hold once here, and
  // later only its target changes.
  mWrapper = std::make_shared<ui::ObjectWrapper>();
  if (const auto hold = content->GetChild<ui::Graph>("Hold")) hold->SetNativeObject(mWrapper);
  OnClick(content, "CloseBtn", [this] { Hide(); });
  OnClick(content, "n61", [this] {
    const UIFormBattlePass* page = UIFormMgr::Instance().GetUIForm<UIFormBattlePass>();
    if (!page || !page->isShowing()) UIFormBattlePass::Open();
    Hide();
  });
}

void BpWindow::OnShown() {
  ui::Component* content = contentPane();
  const auto& pass = GameData::BPInfo();
  UIHelper::SetText(content, "Season",
                    LanguagesTool::GetString("bp_season_title", {std::to_string(pass ? pass->Season : 0)}));
  ShowSkin();
}

// Adds up the pass-line rows for skins the player lacks and shows the first such skin. Two rows of
// 10 and 20 for an unowned skin 5 give skin 5 and ×30; once skin 5 is owned, both are skipped. It
// runs on each showing, so the previous model is destroyed first, even if no row is found and it
// returns early.
void BpWindow::ShowSkin() {
  ui::Component* content = contentPane();
  DestroyModel();
  const auto table = TableOf<Config::battle_pass>();
  std::int32_t skinId = 0;
  std::int64_t amount = 0;
  bool found = false;
  const auto& skins = GameData::AllSkin();
  for (int p = 0; table && p < table->records_size(); ++p) {
    const auto& row = table->records(p);
    if (row.is_buy() != 1 || row.type() != 17) continue;
    // The pass pays gems for a skin the player owns (the pass page rewrites such a row): its
    // tokens are not the pass's to give.
    if (const auto owned = skins.find(row.reward_id()); owned != skins.end() && owned->second.Owned.Value()) continue;
    if (!found) skinId = row.reward_id();
    found = true;
    amount += row.num();
  }
  if (!found) {
    engine::Log::Warning("BpWindow: no pass-line skin in battle_pass that the player lacks; no skin is shown");
    return;
  }
  if (mSkinCell) {
    UIHelper::SetText(mSkinCell.get(), "num", "×" + std::to_string(amount));
    UIHelper::SetPage(mSkinCell.get(), "is_vip", 1);
    UIHelper::SetPage(mSkinCell.get(), "state", 0);
    if (const auto icon = mSkinCell->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::GetResUrlByType(17, skinId));
  }
  const auto skin = RowById<Config::skin>(skinId);
  if (!skin) return;
  UIHelper::SetText(content, "Name", UIHelper::GetChickenName(skin->chicken_id()));
  engine::Transform* model = UIHelper::GetChickenModelWithWing(skin->chicken_id(), skin->skin_index());
  if (!model) return;
  model->SetLocalPosition({0, 0, 500});
  model->SetLocalScale(glm::vec3(200));
  model->SetLocalEulerAngles({0, 210, 0});
  mModel = model->gameObject();
  if (mWrapper) mWrapper->SetTarget(mModel.get());
}

// Clears the wrapper before the object is destroyed, so that it is not left pointing at a dead
// model. Resetting mModel leaves a repeated call nothing to destroy, which matters because
// ShowSkin, OnHide and OnDisposed all come here.
void BpWindow::DestroyModel() {
  if (mWrapper) mWrapper->SetTarget(nullptr);
  if (engine::GameObject* model = mModel.get()) engine::World::Destroy(model);
  mModel = nullptr;
}

void BpWindow::OnHide() { DestroyModel(); }

// The poll and the model go before the base class disposes of the window they use.
void BpWindow::OnDisposed() {
  mPoll.Stop();
  DestroyModel();
  WindowBase::OnDisposed();
}

// With the pass already owned no purchase is started and the window just closes. Otherwise the
// purchase gets two endings: a member function for a window that is still there, and a lambda
// without captures that needs no window.
void BpWindow::Buy() {
  const auto& pass = GameData::BPInfo();
  if (pass && pass->IsVip) {
    Hide();
    return;
  }
  // Should the window go while the purchase runs, the pass still counts.
  PayPromotion(*this, mProductId, &BpWindow::OnBuyEnd, [](const Msg::BuyIapPromotionA&) { ApplyPurchase(); },
               "BpWindow");
}

// Reached from OnBuyEnd or from the windowless ending in Buy, so it uses only shared data. IsVip
// is set before the events go out, because a subscriber that redraws from BPInfo would otherwise
// still see the pass as not bought. Both events go out without a pass state too.
void BpWindow::ApplyPurchase() {
  if (auto& pass = GameData::BPInfo()) {
    pass->IsVip = true;
  } else {
    engine::Log::Warning("BpWindow: the pass was bought without a battle-pass state; the next one carries it");
  }
  auto& bus = MainContainer::Instance().Bus();
  bus.Publish<RefreshBpStateEvent>();
  bus.Publish<RefreshSubscriptionState>();
}

void BpWindow::OnBuyEnd(const Msg::BuyIapPromotionA* answer) {
  // Comes first, so that a missing or refused answer gives the interface back as well.
  UIHelper::UnLock();
  if (!answer || answer->rlt() != Msg::BuyIapPromotionA::Success) return;
  ApplyPurchase();
  Hide();
}

// --- GetBpRewardWindow

void GetBpRewardWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("BattlePass", "GetBpRewardWindow");
  if (!content) return;
  CheckSetLanguage();
  OnClick(content, "Btn", [this] { Hide(); });
}

void GetBpRewardWindow::OnShown() {
  ui::Component* content = contentPane();
  if (!content) {
    engine::Log::Error("GetBpRewardWindow: no content pane (its component is missing); it stays hidden");
    HideImmediately();
    return;
  }
  // The pointer form of any_cast gives null for empty or other data, where the value form would
  // throw; a default reward is then used.
  const auto* data = std::any_cast<GetBpRewardWindowData>(&mData);
  const GetBpRewardWindowData reward = data ? *data : GetBpRewardWindowData{};
  if (!data) engine::Log::Warning("GetBpRewardWindow: shown without its data");
  const auto num = content->GetChild("num");
  UIHelper::SetText(content, "num", std::to_string(reward.Num));
  if (num) num->SetVisible(reward.Num > 1);
  const auto icon = content->GetChild<ui::Loader>("icon");
  const auto card = content->GetChild<ui::Component>("n7");
  const int type = reward.Type;
  // Types 6 to 9 and 15 need just a picture chosen by type, while 16 and 17 name a specific item
  // by Id and use the card. A reward of type 8 shows the icon and hides the card; type 17 does the
  // reverse.
  if ((type >= 6 && type <= 9) || type == 15) {
    if (icon) {
      icon->SetVisible(true);
      icon->SetUrl(UIUrlHelper::GetResUrlByType(type, 0));
    }
    if (card) card->SetVisible(false);
  } else if (type == 16 || type == 17) {
    if (icon) icon->SetVisible(false);
    if (card) {
      card->SetVisible(true);
      if (type == 16) {
        ShowEquipment(card.get(), reward.Id);
      } else {
        ShowSkin(card.get(), reward.Id);
      }
      if (const auto n = card->GetChild("num")) n->SetVisible(false);
      if (const auto n6 = card->GetChild("n6")) n6->SetVisible(false);
    }
  }
  for (const char* name : {"t0", "t1"}) {
    if (ui::Transition* t = content->GetTransition(name)) t->Play();
  }
}

// The id is the key of one piece in AllEquipment; its CfgId leads to the icon and name, its
// Quality to the colours and the star. ShowSkin takes the id of a config row instead. A piece not
// in the map leaves the card's contents as they were.
void GetBpRewardWindow::ShowEquipment(ui::Component* card, std::int64_t id) {
  const auto it = GameData::AllEquipment().find(id);
  if (it == GameData::AllEquipment().end()) {
    engine::Log::Warning("GetBpRewardWindow: no equipment " + std::to_string(id) + " in the roster");
    return;
  }
  const std::int32_t cfgId = it->second.CfgId;
  const std::int32_t q = it->second.Quality;
  if (const auto icon = card->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::EquipmentIconUrl(cfgId));
  if (const auto title = card->GetChild<ui::TextField>("title")) {
    title->SetText(UIHelper::GetNameByType(16, cfgId));
    title->SetColor(UIHelper::GetEquipmentNameColorByQ(q));
  }
  UIHelper::SetPage(card, "type", 5);
  if (const auto bg = card->GetChild<ui::Loader>("n4")) bg->SetUrl(UIUrlHelper::CardBg(UIHelper::GetEquipmentQ(q)));
  if (const auto tint = card->GetChild("n16")) tint->SetColor(UIHelper::GetEquipmentColorByQ(q));
  if (const auto star = card->GetChild<ui::Loader>("n15")) {
    // The star level is derived from the quality; at 0 or less the loader is hidden and no icon is
    // asked for.
    const std::int32_t lv = UIHelper::GetShowEquipmentQLv(q);
    star->SetVisible(lv > 0);
    if (lv > 0) star->SetUrl(UIUrlHelper::EquipmentQIcon(lv));
  }
}

void GetBpRewardWindow::ShowSkin(ui::Component* card, std::int64_t id) {
  const auto skin = RowById<Config::skin>(static_cast<std::int32_t>(id));
  if (!skin) return;
  if (const auto icon = card->GetChild<ui::Loader>("chickenIcon")) {
    icon->SetUrl(UIUrlHelper::ChickenIconWithSkinUrl(skin->chicken_id(), skin->skin_index()));
  }
  if (const auto title = card->GetChild<ui::TextField>("title")) {
    title->SetText(UIHelper::GetNameByType(17, static_cast<std::int32_t>(id)));
    // No quality is read for a skin here; its title takes the colour of a fixed 2.
    title->SetColor(UIHelper::GetEquipmentNameColorByQ(2));
  }
  UIHelper::SetPage(card, "type", 4);
  if (const auto tint = card->GetChild("n16")) tint->SetColor(UIHelper::GetSkinBgColor());
}

// --- BpHelpPop

void BpHelpPop::OnInit() {
  ui::Component* content = SetFullScreenModalContent("BattlePass", "HelpPop");
  if (!content) return;
  CheckSetLanguage();
  OnClick(content, "n1", [this] {
    SoundHelper::PlayBtnOnSound();
    Hide();
  });
}

void BpHelpPop::DoShowAnimation() {
  OnShown();
  ui::Component* content = contentPane();
  if (ui::Transition* t0 = content ? content->GetTransition("t0") : nullptr) t0->Play();
}

// The window leaves the screen when the reversed transition ends, or at once if there is no
// transition, since no callback would then finish the hide.
void BpHelpPop::DoHideAnimation() {
  ui::Component* content = contentPane();
  ui::Transition* t0 = content ? content->GetTransition("t0") : nullptr;
  if (!t0) {
    HideImmediately();
    return;
  }
  std::weak_ptr<ui::Node> self = weak_from_this();
  t0->PlayReverse([self] {
    // The window may be gone or shown again before the transition ends: the weak pointer covers
    // the first case and hiding() the second, where a late callback would close a window that has
    // just reopened.
    if (auto window = std::static_pointer_cast<BpHelpPop>(self.lock());
        window && !window->isDisposed() && window->hiding()) {
      window->HideImmediately();
    }
  });
}

// --- BpNewSeasonWindow

void BpNewSeasonWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("BattlePass", "BpNewSeasonWindow");
  if (!content) return;
  OnClick(content, "n53", [this] { Hide(); });
}

void BpNewSeasonWindow::OnShown() {
  if (const auto& pass = GameData::BPInfo()) {
    UIHelper::SetText(contentPane(), "Text1",
                      LanguagesTool::GetString("new_season_title", {std::to_string(pass->Season)}));
  }
  // Sent on each showing, also when there is no pass state to take the season from.
  if (MainClient* client = MainClient::Ins()) client->LookNewSeason();
}

void BpNewSeasonWindow::OnHide() { MainContainer::Instance().Bus().Publish(ToNextPopEnvent{}); }

// --- Binding

void BindBattlePassScreens() {
  ui::ObjectFactory::SetExtension<BpLvCom>("ui://BattlePass/BpLvCom");
  CoreHooks::showBpWindow = [] { UIHelper::ShowWindow<BpWindow>(); };
  // This hook keeps no earlier binding to fall back on: a pair other than the pass page's is only
  // logged.
  CoreHooks::openLobbyForm = [](const std::string& package, const std::string& component) {
    if (package == UIFormBattlePass::kPackage && component == UIFormBattlePass::kComponent) {
      UIFormBattlePass::Open();
      return;
    }
    engine::Log::Warning("no lobby page " + package + "/" + component);
  };
  // Taken before Bind overwrites the slot, so that names not served below reach the earlier
  // binding. The addPage slot further down is chained the same way.
  auto windows = UiNeighbours::showWindow.call();
  UiNeighbours::showWindow.Bind([windows](const std::string& window, std::any data) {
    if (window == "BpNewSeasonWindow") {
      UIHelper::ShowWindow<BpNewSeasonWindow>(std::move(data));
    } else if (window == "BpWindow") {
      UIHelper::ShowWindow<BpWindow>(std::move(data));
    } else if (windows) {
      windows(window, std::move(data));
    } else {
      engine::Log::Warning("UiNeighbours: no window " + window + " is bound; nothing opens");
    }
  });
  auto pages = UiNeighbours::addPage.call();
  UiNeighbours::addPage.Bind([pages](const std::string& page, const std::string& package,
                                     const std::string& component, ui::Component* parent) -> UIFormBase* {
    if (page == "UIFormBattlePass") {
      return UIFormMgr::Instance().AddUIForm<UIFormBattlePass>(package, component, parent, false);
    }
    if (pages) return pages(page, package, component, parent);
    engine::Log::Warning("UiNeighbours: no page " + page + " is bound; nothing opens");
    return nullptr;
  });
}

}  // namespace XGame
