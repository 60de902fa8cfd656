/*
 * Resets what the last battle left behind, shows the start menu and runs the captain choice that
 * the menu opens. Both screens keep one 3D captain model, loaded by id and shown through an object
 * wrapper, and they destroy the old instance before taking a new one. An equip request goes to the
 * room model and a purchase to the main client. The screens redraw when the bus brings
 * CaptainChangeEvent or ChangeLeaderEvent, to which they listen only from OnShow until OnHide or
 * OnDestroy. The event handlers capture the form, so these subscriptions must not outlive it.
 */
#include "shooter/ui/live/LiveRoomMenu.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/live/LivePanels.h"
#include "engine/core/Json.h"

namespace XGame {

namespace ui = engine::ui;
using json = nlohmann::json;

namespace {

// False also while there is no user model, so such a client is treated as a viewer.
bool Anchor() {
  const XUserModel* user = XUserModel::Ins();
  return user && user->IsAnchor();
}

// The path may be dotted to reach a nested child, as in "n3.title".
void SetKey(ui::Component* from, const char* path, const char* key) {
  UIHelper::SetText(from, path, LanguagesTool::GetString(key));
}

void OnClick(const ui::NodePtr& node, std::function<void()> action) {
  if (node) node->onClick().Set(std::move(action));
}

void Select(ui::Controller* c, int page) {
  if (c) c->SetSelectedIndex(page);
}

// Clears the reference as well as destroying the object, so a second call, for example from
// OnDestroy after a failed load, finds nothing to do.
void DestroyModel(engine::Ref<engine::GameObject>& model) {
  if (engine::GameObject* old = model.get()) engine::World::Destroy(old);
  model = nullptr;
}

// Turns a lookup exception into a logged error and a null row. Callers must handle null: the
// captain list then shows an empty name and a price of 0.
std::shared_ptr<const Config::leaders::Record> LeaderRow(std::int32_t id) {
  try {
    return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::leaders>(), id);  // a missing row is logged
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

// Without user data this is 0, which puts every captain with a price out of reach.
std::int64_t Gems() {
  const UserDataModel* user = ModelHelper::GetUserData();
  return user ? user->gem : 0;
}

}  // namespace

// The fallback to 1 covers only a missing model; a model whose Leader_ is 0 still gives 0, which
// ChangeCaptain handles itself.
std::int32_t RoomLeader() {
  const XGameModel* model = XGameModel::Ins();
  return model ? model->Leader_ : 1;
}

// The id is appended to the prefix, so id 3 loads "3DModels/captain/captain3". The caller has to
// destroy the returned instance; both screens store it in a reference that they pass to
// DestroyModel. Null means that the template or the instance could not be made.
engine::GameObject* LoadCaptainModel(std::int32_t id, glm::vec3 position, float scale) {
  const std::string address = XGameMenu::kCaptainModel + std::to_string(id);
  const auto document = XResources::LoadMould(address);
  if (!document) return nullptr;  // the content system's line names the missing address
  engine::GameObject* instance = engine::Instantiate(*document);
  if (!instance) {
    engine::Log::Warning("captain " + std::to_string(id) + ": the model " + address + " could not be made");
    return nullptr;
  }
  instance->transform().SetLocalPosition(position);
  instance->transform().SetLocalScale(glm::vec3(scale));
  instance->transform().SetLocalEulerAngles({0, 180, 0});
  return instance;
}

// --- The room scene's start

void XGameMenuMgr::Start() {
  UiNeighbours::callHost("dismissLoading", "", nullptr);
  // The leftovers are cleared before the menu is added, so the menu is not built on top of the
  // last battle's data.
  GameData::ClearRole();
  ModelHelper::ClearBattleData();
  UiNeighbours::clearBattleHud();
  UiNeighbours::clearFramePropIds();
  // This flag is static and outlives the scene, so a value left from an earlier round has to be
  // reset by hand.
  XGameStartCmd::isLock = false;
  UIFormMgr::Instance().AddUIForm<XGameMenu>("Menu", "MenuUI2", ui::Root::Instance(), false)->DoShow();
  // Both host calls below receive the same text, {"state":0}.
  const std::string idle = engine::WriteJson(json{{"state", 0}});
  UiNeighbours::callHost("gameRoomState", idle, nullptr);
  UiNeighbours::callHost("myGameRoomState", idle, nullptr);
}

TREVIK_REGISTER_COMPONENT(XGameMenuMgr, "XGame.XGameMenuMgr");

// --- The start menu

void XGameMenu::OnInit() {
  ui::Component* com = mCom.get();
  const bool anchor = Anchor();
  engine::Log::Info(std::string("是否是主播：") + (anchor ? "True" : "False"));
  com->MakeFullScreen();

  // Created once and handed to the graph; ChangeCaptain later swaps only its target. It must exist
  // before the ChangeCaptain call that ends this method, or the first model would have nowhere to
  // appear.
  m_wrapper = std::make_shared<ui::ObjectWrapper>();
  if (auto graph = com->GetChild<ui::Graph>("RoleIma")) {
    graph->SetNativeObject(m_wrapper);
    graph->SetSortingOrder(10);
  }
  auto drop = com->GetChild<ui::Component>("n13");
  if (drop) {
    drop->SetVisible(false);
    // 100 puts the drop-down above the captain model and the rules page, which both use 10.
    drop->SetSortingOrder(100);
  }
  SetKey(com, "title", "waiting_txt");

  m_helpCom = com->GetChild<ui::Component>("n9");
  if (m_helpCom) {
    m_helpCom->SetSortingOrder(10);
    m_helpController = m_helpCom->GetController("c1");
    InitHelpUI(m_helpCom.get());
    m_helpCom->SetVisible(false);
  }

  // The button toggles: it asks for the opposite of m_menuIson, which SetMenu keeps equal to the
  // drop-down's visibility.
  OnClick(com->GetChildByPath("n14.n4"), [this] { SetMenu(!m_menuIson); });
  if (drop) {
    if (auto entries = drop->GetChildByPath<ui::Component>("n3.List")) {
      static constexpr const char* kKeys[] = {"settings", "rules3", "notice"};
      // Bounded by both the three keys and the entries present, so a shorter list is filled as far
      // as it goes and further entries stay untouched.
      for (int i = 0; i < 3 && i < entries->numChildren(); ++i) {
        auto entry = entries->GetChildAt<ui::Component>(i);
        if (!entry) continue;
        SetKey(entry.get(), "title", kKeys[i]);
        // The index is captured by value and picks the action: 0 opens the settings, 1 the rules
        // and 2 asks for the announcement. The drop-down closes first in each case.
        OnClick(entry, [this, i] {
          SetMenu(false);
          if (i == 0) {
            UIFormMgr::Instance().AddUIForm<XSettingPanel>("Menu", "SettingWindow2", ui::Root::Instance(), false)->DoShow();
          } else if (i == 1) {
            if (m_helpCom) m_helpCom->SetVisible(true);
          } else {
            // Only sends the request with the current language name; no notice panel is opened
            // here.
            XNoticeCmd::SendNotice(LanguagesTool::LanguageName());
          }
        });
      }
    }
    OnClick(drop->GetChild("n1"), [this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
      SetMenu(false);
    });
  }

  // Opens the rules unasked on a first visit. Anything but the exact text "true" counts as not yet
  // shown, and the flag is saved before the page appears.
  if (engine::Prefs::GetString(kHelpShownPref, "false") != "true") {
    ShooterPrefs::SetString(kHelpShownPref, "true");
    engine::Prefs::Save();
    if (m_helpCom) m_helpCom->SetVisible(true);
  }

  m_startBtn = com->GetChild("n3");
  SetKey(com, "n3.title", "fight");
  SetKey(com, "n4.title", "new_leader_guide_text2");
  OnClick(m_startBtn, [this] { OnStart(); });
  auto captainBtn = com->GetChild("n4");
  OnClick(captainBtn, [this] { OnCaptain(); });

  if (captainBtn) captainBtn->SetVisible(anchor);
  // The two controllers number the roles in opposite ways: the streamer gets page 1 of the rules
  // and page 0 of the menu, a viewer gets 0 and 1.
  Select(m_helpController, anchor ? 1 : 0);
  Select(com->GetController("c1"), anchor ? 0 : 1);
  ChangeCaptain();
}

// The connection is kept in a member because assigning an empty one, as OnHide does, is what ends
// the subscription.
void XGameMenu::OnShow() {
  m_captainHandler = MainContainer::Instance().Bus().Subscribe<CaptainChangeEvent>([this](CaptainChangeEvent&) { ChangeCaptain(); });
}

void XGameMenu::OnHide() { m_captainHandler = {}; }

// Drops the subscription again in case the form is destroyed without having been hidden.
void XGameMenu::OnDestroy() {
  m_captainHandler = {};
  DestroyModel(m_captainModel);
}

// The one place that changes the flag and the visibility, so that the toggle button cannot get out
// of step with the screen.
void XGameMenu::SetMenu(bool open) {
  m_menuIson = open;
  if (auto drop = mCom->GetChild("n13")) drop->SetVisible(open);
}

void XGameMenu::InitHelpUI(ui::Component* help) {
  SetKey(help, "n4", "rules3");
  static constexpr const char* kTexts[][2] = {{"n17", "anchor_rule_1"}, {"n18", "anchor_rule_2"},
                                              {"n19", "anchor_rule_3"}, {"n20", "anchor_rule_4"},
                                              {"n21", "viewer_rule_1"}, {"n22", "viewer_rule_2"},
                                              {"n23", "viewer_rule_3"}, {"n24", "viewer_rule_4"}};
  for (const auto& [field, key] : kTexts) SetKey(help, field, key);
  // Closing only hides the page, so the drop-down's rules entry can show the same component again.
  OnClick(help->GetChild("n3"), [this] {
    if (m_helpCom) m_helpCom->SetVisible(false);
  });
}

void XGameMenu::OnStart() {
  // The role is looked up at the moment of the press and does not rely on which buttons the menu
  // shows.
  if (!Anchor()) {
    engine::Log::Warning("start pressed on a viewer's client: only the streamer starts the game");
    return;
  }
  XGameStartCmd::SendFromMenu();
}

void XGameMenu::OnCaptain() {
  if (!Anchor()) {
    engine::Log::Warning("captain choice pressed on a viewer's client: only the streamer chooses");
    return;
  }
  UIFormMgr::Instance().AddUIForm<XChooseLeader>("ChooseRole", "ChooseRoleUI", ui::Root::Instance(), false)->DoShow();
}

void XGameMenu::ChangeCaptain() {
  std::int32_t id = RoomLeader();
  // RoomLeader gives 1 without a model, but a model that names no captain gives 0, and that needs
  // this second fallback.
  if (id == 0) id = 1;
  DestroyModel(m_captainModel);
  // This address serves the two log lines only; LoadCaptainModel builds its own from the same
  // prefix.
  const std::string address = kCaptainModel + std::to_string(id);
  engine::Log::Info("path:<<<<<<" + address);
  engine::Log::Info("加载预制体：" + address);
  engine::GameObject* instance = LoadCaptainModel(id, {0, 50, 300}, 200);
  m_captainModel = instance;
  // After a failed load the instance is null, and the wrapper is given that null so that it does
  // not keep pointing at the destroyed model.
  if (m_wrapper) m_wrapper->SetTarget(instance);
}

// --- The captain choice

std::pair<std::string, std::string> XChooseLeader::TitleArt(const std::string& language) {
  if (language == "ChineseSimplified") return {"ui://Common/3_2", "ui://Common/2_2"};
  if (language == "ChineseTraditional") return {"ui://Common/3_1", "ui://Common/2_1"};
  if (language == "Indonesian") return {"ui://Common/3_4", "ui://Common/2_4"};
  return {"ui://Common/3_3", "ui://Common/2_3"};
}

void XChooseLeader::OnInit() {
  ui::Component* com = mCom.get();
  com->MakeFullScreen();
  isAnchor = Anchor();
  selectLeader = RoomLeader();
  auto panel = com->GetChild<ui::Component>("n48");
  // Returning here leaves the widget members null while OnShow still subscribes, which is why the
  // refresh methods check the list, the texts and the wrapper before use.
  if (!panel) {
    engine::Log::Error("XChooseLeader: no n48 in its component; the page stays empty");
    return;
  }
  m_wrapper = std::make_shared<ui::ObjectWrapper>();
  if (auto graph = panel->GetChild<ui::Graph>("n16")) graph->SetNativeObject(m_wrapper);
  leaderName = panel->GetChild<ui::TextField>("n8");
  leaderDec = panel->GetChild<ui::TextField>("n9");
  list = panel->GetChild<ui::List>("n11");
  closeBtn = panel->GetChild("n3");
  equipContr = panel->GetController("c1");
  equipBtn = panel->GetChild("n15");
  SetKey(panel.get(), "n15.n1", "captain_equip2");

  const auto [title, equipped] = TitleArt(LanguagesTool::LanguageName());
  m_titleLoad = panel->GetChild<ui::Loader>("n19");
  if (m_titleLoad) m_titleLoad->SetUrl(title);
  auto equippedLoad = panel->GetChild<ui::Loader>("n20");
  if (equippedLoad) equippedLoad->SetUrl(equipped);
  engine::Log::Info("已装备：" + (equippedLoad ? equippedLoad->name() : std::string()) + "    " + equipped);

  Select(equipContr, 0);
  SetKey(panel.get(), "n3.n2", "new_leader_guide_text4");
  OnClick(closeBtn, [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
    DoHide();
  });
  OnClick(equipBtn, [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_OFF);
    OnSelectAsync(selectLeader);
  });
  // The renderer has to be in place before RefreshList sets the item count, since that is what
  // gets the rows drawn.
  if (list) list->itemRenderer = [this](int index, ui::Node* item) { RenderListItem(index, item); };
  RefreshTopUI(RoomLeader());
  RefreshList();
  if (!isAnchor && closeBtn) closeBtn->SetEnabled(false);
}

void XChooseLeader::OnShow() {
  auto& bus = MainContainer::Instance().Bus();
  // A bought captain changes the rows, while a new room captain changes the top part, so each
  // event has its own redraw.
  m_handlers.push_back(bus.Subscribe<CaptainChangeEvent>([this](CaptainChangeEvent&) { RefreshList(); }));
  m_handlers.push_back(bus.Subscribe<ChangeLeaderEvent>([this](ChangeLeaderEvent& e) { RefreshTopUI(e); }));
}

void XChooseLeader::OnHide() { m_handlers.clear(); }

void XChooseLeader::OnDestroy() {
  m_handlers.clear();
  DestroyModel(model);
}

// An id below 1 leaves the page as it is, with the current model still standing. The order matters
// for the rest: the old model goes before the new one is loaded.
void XChooseLeader::RefreshTopUI(std::int32_t id) {
  if (id < 1) return;
  DestroyModel(model);
  engine::GameObject* instance = LoadCaptainModel(id, {0, -100, 100}, 130);
  engine::Log::Info("加载模型：" + std::string(kCaptainModel) + std::to_string(id));
  model = instance;
  if (m_wrapper) m_wrapper->SetTarget(instance);
  const auto row = LeaderRow(id);
  if (leaderName) leaderName->SetText(row ? LanguagesTool::GetString(row->name()) : std::string());
  // The id follows a fixed zero, so captain 3 uses the key "captain_description_03".
  if (leaderDec) leaderDec->SetText(LanguagesTool::GetString("captain_description_0" + std::to_string(id)));
  // Page 1 marks the captain the room is using now; any other captain being looked at gets page 0.
  Select(equipContr, id == RoomLeader() ? 1 : 0);
}

// The event's own content is not used: the new id is read from the room model. GameData is updated
// before the redraw. Without a room the id is 0, and the redraw returns at once.
void XChooseLeader::RefreshTopUI(const ChangeLeaderEvent&) {
  const XGameModel* room = XGameModel::Ins();
  const std::int32_t id = room ? room->changeLeaderId : 0;
  GameData::RemoveNewLeader(id);
  GameData::SetLeader(id);
  RefreshTopUI(id);
}

// Copies the roster into mList in the roster's order, so a row's index is also its index in mList.
// The copy must be complete before the item count is set, because the renderer reads from it.
void XChooseLeader::RefreshList() {
  engine::Log::Info("刷新列表");
  mList.clear();
  for (const auto& [id, leader] : GameData::AllLeader()) mList.push_back(static_cast<Msg::Leader>(leader));
  if (list) list->SetNumItems(static_cast<int>(mList.size()));
}

void XChooseLeader::RenderListItem(int index, ui::Node* node) {
  auto* item = dynamic_cast<ui::Component*>(node);
  engine::Log::Info(engine::text::Format("刷新列表：1: {0} 2: {1}  3: {2}", index, mList.size(),
                                         item ? item->name() : std::string()));
  if (item && index >= 0 && index < static_cast<int>(mList.size())) {
    const Msg::Leader& c = mList[static_cast<std::size_t>(index)];
    const std::int32_t id = c.cfgid();
    const auto row = LeaderRow(id);
    if (auto n7 = item->GetChild("n7")) engine::Log::Info("itemdata==== : " + n7->Describe());
    UIHelper::SetText(item, "n7", row ? LanguagesTool::GetString(row->name()) : std::string());
    if (auto icon = item->GetChildByPath<ui::Loader>("n6.n1")) {
      icon->SetTouchable(false);
      icon->SetUrl(UIUrlHelper::CaptainIconUrl(id));
    }
    Select(item->GetController("c2"), id == selectLeader ? 1 : 0);
    SetKey(item, "n11", id == RoomLeader() ? "captain_has_equip" : "has_unlock");
    // A missing config row gives a price of 0, which the purchase branch below refuses, so such a
    // captain is never offered for nothing.
    const std::int32_t price = row ? row->cost_gem() : 0;
    ui::NodePtr button = item->GetChild("n2");
    ui::Controller* state = item->GetController("c1");
    if (c.owned()) {
      Select(state, 0);
      // The id is captured by value because RefreshList rebuilds mList, which would leave a
      // reference to the entry dangling.
      OnClick(button, [this, id] {
        engine::Log::Info("选中");
        selectLeader = id;
        RefreshList();
      });
    } else if (price >= 1 && Gems() >= price) {
      Select(state, 1);
      OnClick(button, [this, id, price] {
        engine::Log::Info("购买");
        engine::StartRoutine(OnBuyAsync(id, price));
      });
    } else {
      Select(state, 2);
      // The empty action takes the place of a selection or purchase handler that the row may carry
      // from an earlier drawing.
      OnClick(button, [] {});
    }
    if (!isAnchor && button) button->SetEnabled(false);
  }
  // This is how a click reaches the top part: it sets selectLeader and refreshes the list, and
  // each row drawn then ends by showing the selected captain.
  RefreshTopUI(selectLeader);
}

// Only sends the request. Nothing on the page changes here; the top part follows when
// ChangeLeaderEvent arrives.
void XChooseLeader::OnSelectAsync(std::int32_t id) {
  XGameModel* room = XGameModel::Ins();
  if (!Anchor() || !room) {
    engine::Log::Warning("equip pressed on a viewer's client or outside a room: no captain change is asked for");
    return;
  }
  room->OnChangeLeader(id);
}

engine::Routine XChooseLeader::OnBuyAsync(std::int32_t id, std::int32_t price) {
  if (!Anchor()) {
    engine::Log::Warning("purchase pressed on a viewer's client: nothing is bought");
    co_return;
  }
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning("captain purchase: no main client");
    UIHelper::DataErrTips();
    co_return;
  }
  // The early exits above come before the lock. From here every path must reach UnLock at the end,
  // so a new co_return in between would have to unlock first.
  UIHelper::Lock(true);
  auto ask = client->IBuyCaptain(id);
  // After this wait no member of the page is used: id and price are copies in the coroutine's
  // frame, and the result goes to the shared data and the bus.
  const auto result = co_await ask;
  // A lost link or a refusal changes nothing: the gems stay as they are.
  Gains gains(result, "XChooseLeader: the captain purchase");
  if (gains) {
    auto& roster = GameData::AllLeader();
    // Must precede the event published below, because RefreshList copies the roster and would
    // otherwise draw the captain as still unowned.
    if (const auto it = roster.find(id); it != roster.end()) it->second.Owned = true;
    UiNeighbours::openGetCaptainWindow(id);
    GameData::AddNewLeader(id);
    StatisticalHelper::CaptainUnLock(id, Msg::GR_Gem, price);
    StatisticalHelper::GetCaptain(id, "钻石购买队长", 1);
    StatisticalHelper::CostToken(Msg::GR_Gem, "钻石购买队长" + std::to_string(id), price, 0, -1);
    MainContainer::Instance().Bus().Publish<CaptainChangeEvent>();
    // The gem total comes from the answer and is not worked out by subtracting the price.
    gains.Total(Msg::GR_Gem, result.value.curgem());
  } else {
    UIHelper::DataErrTips();
  }
  UIHelper::UnLock();
}

}  // namespace XGame
