/*
 * Draws the captain page from the player's data and redraws the parts an event has made stale.
 * OnInit finds the children under "main", binds the buttons, subscribes to the bus and makes the
 * first draw. A change of captain goes through ChangeCaptain, which replaces the model and then
 * calls RefreshAttr and RefreshEquipment; an equipment change redraws the bag, the tokens, the
 * slots and the attributes without touching the model. RefreshEquipment ends by setting the dots,
 * so they follow the worn pieces. The listener for the lobby's swipe is added in OnShow and
 * removed in OnHide, or in OnDestroy.
 */
#include "shooter/ui/roster/UIFormChooseCaptain.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/roster/ChooseCaptainWindow.h"
#include "shooter/ui/roster/LevelLists.h"
#include "shooter/ui/roster/RosterModels.h"
#include "shooter/ui/roster/equipment/EquipmentAttrPop.h"
#include "shooter/ui/roster/equipment/EquipmentItem.h"
#include "shooter/ui/roster/equipment/EquipmentLvupWindow.h"
#include "shooter/ui/roster/equipment/EquipmentTokenWindows.h"
#include "shooter/ui/roster/equipment/EquipmentWindow.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kPage = "UIFormChooseCaptain";
constexpr int kAdPromotionGuide = 18;  // ad-promotion pieces are listed from this guide step on

void Warn(const std::string& text) { engine::Log::Warning(std::string(kPage) + ": " + text); }

bool Worn(std::int64_t id) {
  const auto& worn = lobby::User().curEquipment;
  return std::find(worn.begin(), worn.end(), id) != worn.end();
}

// The worn id of part `part` (1 to 4); 0 when the slot is empty or unknown.
std::int64_t WornOfPart(std::int32_t part) {
  const auto& worn = lobby::User().curEquipment;
  // Testing part < 1 first keeps a negative part from becoming a huge index in the cast. Part 3
  // reads worn[2]; with two entries in the list it gives 0.
  if (part < 1 || static_cast<std::size_t>(part) > worn.size()) return 0;
  return worn[static_cast<std::size_t>(part - 1)];
}

void OpenPiece(const ExEquipment& piece) {
  if (piece.IsAdPromotion) {
    UIHelper::ShowWindow<EquipmentAdPromotionWindow>(piece.Id.Value());
  } else {
    UIHelper::ShowWindow<EquipmentLvupWindow>(ExLong(piece.Id.Value()));
  }
}

}  // namespace

// The integer division counts the rows after the first: 5 pieces give 216, 6 give 414 and 11 give
// 612. Zero is answered first, because n - 1 would wrap around for an unsigned n.
float UIFormChooseCaptain::List1Height(std::size_t n) {
  return n == 0 ? 0.0f : 216.0f + 198.0f * static_cast<float>((n - 1) / 5);
}

UIFormChooseCaptain::~UIFormChooseCaptain() { *mAlive = false; }

// --- Build, show, hide, destroy

void UIFormChooseCaptain::OnInit() {
  mMain = mCom ? mCom->GetChild<ui::Component>("main") : nullptr;
  if (!mMain) {
    Warn("no main; the page shows nothing");
    // Leaving here also skips the subscriptions below. The guide handler and SetDots use mMain
    // without testing it, and both are reached only when it was found.
    return;
  }
  mShowState = mMain->GetController("show_state");
  mWrapper = std::make_shared<ui::ObjectWrapper>(nullptr);
  if (const auto hold = mMain->GetChild<ui::Graph>("Hold")) hold->SetNativeObject(mWrapper);
  mListView1 = mMain->GetChild<ui::List>("List1");
  mListView2 = mMain->GetChild<ui::Component>("List2");
  // The listener is keyed by the page and the child's name. The child is returned, null when the
  // layout lacks it, so that a caller can take more from it, as the sort button does for its
  // title.
  const auto bind = [this](const char* name, std::function<void()> call) {
    const auto button = mMain->GetChild(name);
    if (button) button->onClick().Add({this, name}, std::move(call));
    return button;
  };
  const auto tab = [this](int page) {
    if (!mShowState || mShowState->selectedIndex() == page) return;
    SoundHelper::PlayBtnOnSound();
    mShowState->SetSelectedIndex(page);
  };
  bind("TagBtn1", [tab] { tab(0); });
  bind("TagBtn2", [tab] { tab(1); });
  bind("n39", [] {
    SoundHelper::PlayBtnOnSound();
    UIHelper::ShowWindow<EquipmentAttrPop>();
  });
  // The click flips the order and lets RefreshList1 do the rest, since that method also writes the
  // button's title. The first title comes from the RefreshList1 call at the end of OnInit.
  if (const auto sort = bind("n50", [this] {
        SoundHelper::PlayBtnOnSound();
        mSortByQuality = !mSortByQuality;
        RefreshList1();
      })) {
    if (const auto* button = dynamic_cast<ui::Button*>(sort.get())) mSortText = button->titleObject();
  }
  bind("ChangeBtn", [] {
    SoundHelper::PlayBtnOnSound();
    UIHelper::ShowWindow<ChooseCaptainWindow>();
  });
  bind("EquipmentBtn", [] {
    SoundHelper::PlayBtnOnSound();
    UIHelper::ShowWindow<EquipmentWindow>();
  });
  ChangeCaptain();
  auto& bus = MainContainer::Instance().Bus();
  AddRegister(bus.Subscribe<CaptainChangeEvent>([this](CaptainChangeEvent&) { ChangeCaptain(); }));
  // While a guide is showing, the page does not scroll by touch; the event with isShow false,
  // which OnHide can publish itself, gives the scrolling back.
  AddRegister(bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
    if (ui::ScrollPane* pane = mMain->scrollPane()) pane->SetTouchEffect(!e.isShow);
  }));
  AddRegister(bus.Subscribe<ChangeEquipmentEvent>([this](ChangeEquipmentEvent&) {
    RefreshList1();
    RefreshList2();
    RefreshEquipment();
    RefreshAttr();
  }));
  AddRegister(bus.Subscribe<UpdateGoldUIEvent>([this](UpdateGoldUIEvent&) { RefreshEquipment(); }));
  // Must come after ChangeCaptain: its RefreshEquipment ends with SetDots(false), which would wipe
  // out a dot owed to the ad-promotion piece alone. Later refreshes pass false, so that piece
  // counts for the dot just in this first draw.
  SetDots(true);
  RefreshList1();
  RefreshList2();
}

void UIFormChooseCaptain::OnShow() {
  if (ui::List* pageView = lobby::PageView()) {
    // The closure keeps a weak handle to mAlive, which expires when the page's members are
    // destroyed. A scroll end reported after that does not reach WaitScrollEnd.
    const std::weak_ptr<bool> alive = mAlive;
    pageView->onScrollEnd().Add({this, kPage}, [this, alive] {
      if (!alive.expired()) WaitScrollEnd();
    });
  }
  if (ui::ScrollPane* pane = mMain ? mMain->scrollPane() : nullptr) pane->SetPosY(0, false);
}

void UIFormChooseCaptain::OnHide() {
  if (UiNeighbours::needShowWeekGuideTips() >= 1) {
    ModelHelper::NeedEquipmentGuide = false;
    MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
  }
  if (ui::List* pageView = lobby::PageView()) pageView->onScrollEnd().Remove({this, kPage});
}

// Removes the listener again under the same key, for a page destroyed while it is still shown, and
// destroys the model held by the wrapper.
void UIFormChooseCaptain::OnDestroy() {
  if (ui::List* pageView = lobby::PageView()) pageView->onScrollEnd().Remove({this, kPage});
  DestroyHeld(mWrapper);
}

void UIFormChooseCaptain::WaitScrollEnd() {
  const std::int64_t id = ModelHelper::HasEquipmentAdPromotion();
  if (id == 0 || !ModelHelper::NeedShowEquipmentAdPromotion || lobby::User().guideIndex <= 17) return;
  // Cleared before the window opens, so later swipes do not bring the offer up again until
  // something sets the flag. The guide test above lets step 18 through and stops 17, the same
  // border as kAdPromotionGuide.
  ModelHelper::NeedShowEquipmentAdPromotion = false;
  UIHelper::ShowWindow<EquipmentAdPromotionWindow>(id);
}

// --- The captain

void UIFormChooseCaptain::ChangeCaptain() {
  if (!mMain) return;
  const std::int32_t id = lobby::User().curCaptainId;
  if (id == mCurCaptainId) return;
  // Stored before the redraws, because RefreshAttr takes the captain from this field. It also
  // makes a repeated event for the same captain return above without rebuilding the model.
  mCurCaptainId = id;
  DestroyHeld(mWrapper);
  if (id != 0) {
    SetAnimatorSpeed(ShowInGraph(mWrapper, nullptr, CaptainModel(id), {0, 210, 0}, 200, {0, 0, 2500}), 0);
  }
  const auto row = id != 0 ? RowById<Config::leaders>(id) : nullptr;
  UIHelper::SetText(mMain.get(), "Name", row ? LanguagesTool::GetString(row->name()) : "");
  RefreshAttr();
  RefreshEquipment();
}

void UIFormChooseCaptain::RefreshAttr() {
  if (!mMain) return;
  const std::int32_t id = mCurCaptainId;
  double captainHp = 0;
  if (id != 0) {
    const auto row = RowById<Config::leaders>(id);
    const auto& leaders = GameData::AllLeader();
    const auto leader = leaders.find(id);
    if (leader == leaders.end()) Warn("captain " + std::to_string(id) + " is not in the roster; its level reads 0");
    const std::int64_t lv = leader == leaders.end() ? 0 : leader->second.Lv.Value();
    if (row) captainHp = static_cast<double>(LevelEntry(row->max_hp(), lv, "leaders " + std::to_string(id) + " max_hp"));
  }
  // The first number is a row id of equipment_add_value, not a slot: rows 1, 2, 3 and 5 fill
  // AttrItem1 to AttrItem4 in that order. The captain adds a base value to the first alone; the
  // others show the equipment total.
  const std::tuple<int, ETotalAdd, double> items[] = {{1, ETotalAdd::AddHp, captainHp},
                                                      {2, ETotalAdd::AddMiss, 0},
                                                      {3, ETotalAdd::AddAct, 0},
                                                      {5, ETotalAdd::AddCrit, 0}};
  int slot = 1;
  for (const auto& [rowId, kind, base] : items) {
    // The slot number advances before the checks, so a missing config row leaves its own item
    // untouched and does not shift the items after it.
    const auto item = mMain->GetChild<ui::Component>("AttrItem" + std::to_string(slot++));
    const auto row = RowById<Config::equipment_add_value>(rowId);
    if (!item || !row) continue;
    UIHelper::SetText(item.get(), "title", LanguagesTool::GetString(row->title_key()));
    UIHelper::SetText(item.get(), "num", engine::text::Format(row->ui_des_value(), ModelHelper::GetTotalAddValue(kind) + base));
  }
}

// --- The worn slots and the dots

void UIFormChooseCaptain::RefreshEquipment() {
  if (!mMain) return;
  const auto& worn = lobby::User().curEquipment;
  auto& pieces = GameData::AllEquipment();
  for (int i = 1; i <= 4; ++i) {
    const auto slot = mMain->GetChild<ui::Component>("EquipmentItem" + std::to_string(i));
    if (!slot) continue;
    // The worn list may be shorter than four; a slot past its end reads as id 0 and is drawn
    // empty. Page 0 of "state" is the empty slot, 1 a worn piece and 2 a worn piece that can be
    // levelled up.
    const std::int64_t id = static_cast<std::size_t>(i) <= worn.size() ? worn[static_cast<std::size_t>(i - 1)] : 0;
    const auto piece = pieces.find(id);
    if (id < 1 || piece == pieces.end()) {
      if (id >= 1) Warn("worn piece " + std::to_string(id) + " is not in the bag; its slot shows empty");
      UIHelper::SetPage(slot.get(), "state", 0);
      continue;
    }
    UIHelper::SetPage(slot.get(), "state", ModelHelper::EquipmentCanLvUp(id) ? 2 : 1);
    if (const auto item = slot->GetChild<EquipmentItem>("n5")) {
      item->Init(piece->second, [id] { UIHelper::ShowWindow<EquipmentLvupWindow>(ExLong(id)); });
    }
  }
  SetDots(false);
}

void UIFormChooseCaptain::SetDots(bool countAdPromotion) {
  // Kept apart from the other reasons because it is used twice: any reason lights "EquipmentDot",
  // but only a possible composition switches the "show_dot" page of the button.
  const bool composable = ModelHelper::HasCanCompositionEquipments();
  const bool dot = composable || ModelHelper::HasCanLvupEquipment() || ModelHelper::HasEquipmentCanEquip() ||
                   (countAdPromotion && ModelHelper::HasEquipmentAdPromotion() != 0);
  if (const auto mark = mMain->GetChild("EquipmentDot")) mark->SetVisible(dot);
  if (const auto button = mMain->GetChild<ui::Component>("EquipmentBtn")) {
    UIHelper::SetPage(button.get(), "show_dot", composable ? 1 : 0);
  }
}

// --- The bag and the tokens

void UIFormChooseCaptain::RefreshList1() {
  if (!mListView1) return;
  mListView1->RemoveChildrenToPool();
  const bool adShown = lobby::User().guideIndex >= kAdPromotionGuide;
  // The tuple is compared in ascending order, so quality and level are negated to put high values
  // first, and the negated flag puts ad-promotion pieces before all others. Take quality 4 of part
  // 2 and quality 3 of part 1: by quality the keys go on with (-4, 2) and (-3, 1), so the first
  // piece leads; by part they go on with (2, -4) and (1, -3), so the second does. The id settles
  // what is still equal.
  const auto keyOf = [this](const ExEquipment& e, std::int32_t part) {
    const std::int32_t first = mSortByQuality ? -e.Quality.Value() : part;
    const std::int32_t second = mSortByQuality ? part : -e.Quality.Value();
    return std::make_tuple(!e.IsAdPromotion.Value(), first, second, -e.Lv.Value(), e.CfgId.Value(), e.Id.Value());
  };
  // Each piece's key and part are read once: a comparison that read the protected values
  // would decipher them again at every step of the sort.
  struct Entry {
    std::invoke_result_t<decltype(keyOf), const ExEquipment&, std::int32_t> key;
    std::int32_t part;
    ExEquipment piece;
  };
  std::vector<Entry> entries;
  for (const auto& [id, piece] : GameData::AllEquipment()) {
    if ((piece.IsAdPromotion && !adShown) || Worn(id)) continue;
    const std::int32_t part = EquipmentPartType(piece);
    entries.push_back({keyOf(piece, part), part, piece});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  mEquipments.clear();
  mEquipments.reserve(entries.size());
  for (const Entry& entry : entries) mEquipments.push_back(entry.piece);
  if (mSortText) mSortText->SetText(LanguagesTool::GetString(mSortByQuality ? "sort_by_quality" : "sort_by_part"));
  mListView1->SetHeight(List1Height(mEquipments.size()));
  for (const Entry& entry : entries) {
    const ExEquipment& piece = entry.piece;
    const auto item = std::dynamic_pointer_cast<EquipmentItemS>(mListView1->AddItemFromPool());
    if (!item) {
      Warn("List1's item is not an equipment item; the piece is left out");
      continue;
    }
    // The closure captures a copy of the piece, as the entries are gone by the time of a click.
    // The dot below marks a piece whose part has nothing worn.
    item->Init(piece, [piece] { OpenPiece(piece); });
    item->ShowDot(WornOfPart(entry.part) < 1);
  }
}

void UIFormChooseCaptain::RefreshList2() {
  if (!mListView2) return;
  const auto& tokens = lobby::User().equipmentToken;
  for (int p = 0; p < mListView2->numChildren(); ++p) {
    const auto child = std::dynamic_pointer_cast<ui::Component>(mListView2->GetChildAt(p));
    if (!child) continue;
    if (const auto icon = child->GetChild<ui::Loader>("n2")) icon->SetUrl(UIUrlHelper::EquipmentTokenIconUrl(p + 1));
    // Token kinds are numbered from 1 and their counts stored from 0: the child at position 2
    // shows icon 3 and tokens[2]. A position past the stored counts shows 0.
    const std::size_t at = static_cast<std::size_t>(p);
    UIHelper::SetText(child.get(), "num", std::to_string(at < tokens.size() ? tokens[at] : 0));
  }
}

}  // namespace XGame
