/*
 * Builds the lobby from one root component and keeps its pages, bottom tabs, red dots and timed
 * refreshes in step. Start makes the pages in a fixed order and records in mTabValues which
 * positions exist; InitCompenents binds the bottom bar from that table, so it has to run
 * afterwards. Tab clicks, swipes and GotoEvent just ask the scroll pane for a page, and OnScroll
 * turns the pane's position into the current page, the form shown and the fill of the tab bars.
 * Bus events and routines repaint the dots, while Update compares server time with the energy,
 * season and quest deadlines.
 */
#include "shooter/ui/lobby/MainUIMgr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/lobby/TopUIControl.h"

namespace XGame {

namespace ui = engine::ui;
using lobby::Due;
using lobby::Holds;
using lobby::UnlockCondition;
using lobby::User;

namespace {

// Mixes each channel linearly, alpha included. The difference is taken as int, so a falling
// channel works too: 200 to 100 at rate 0.25 gives 175. The clamp keeps a rate outside 0 to 1 from
// leaving the byte range before the cast.
ui::Color Blend(ui::Color from, ui::Color to, float rate) {
  const auto mix = [rate](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(a + (b - a) * rate, 0.0f, 255.0f)));
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

// The pages by position: package, component, tab number; the menu is made here, the others
// through their screens' slot.
constexpr const char* kMenuPackage = "Menu";
constexpr const char* kMenuComponent = "MenuUI";

}  // namespace

// The unlock systems of the positions (0: always present).
const int MainUIMgr::kSystems[kPageCount] = {3, 1, 0, 18, 2};

MainUIMgr::~MainUIMgr() { *mAlive = false; }

// A page is present when its system is unlocked, when IsIosAudit holds, or when the player is past
// the unlock level. The comparison is strict: a condition of 5 is met at curLevelIndex 6, not at
// 5. A locked system without a condition counts as absent.
bool MainUIMgr::PagePresent(int sysId) {
  if (sysId == 0) return true;
  const UserDataModel& user = User();
  if (Holds(user.hasUnlockSys, sysId) || GameData::IsIosAudit()) return true;
  const auto condition = UnlockCondition(sysId);
  return condition && *condition < user.curLevelIndex;
}

// Scales the distance to a root kSwipeScreenWidth wide, so one threshold serves different root
// widths: on a root half that wide, 100 units in 0.2 seconds count as 200 and give a speed of
// 1000. A positive result means the finger moved right. Equal times or a root without width give
// no value instead of a division by zero.
std::optional<float> MainUIMgr::SwipeSpeed(float xDown, float xUp, float rootWidth, double tDown, double tUp) {
  if (tUp == tDown || rootWidth <= 0) return std::nullopt;
  return static_cast<float>((xUp - xDown) * (kSwipeScreenWidth / rootWidth) / (tUp - tDown));
}

// Finds the page whose stop i / (n - 1) lies nearest to the scroll share p. Five pages stop at 0,
// 0.25, 0.5, 0.75 and 1, so 0.3 gives page 1. On a tie the lower page wins: 0.125 gives page 0. A
// share a full range or more outside 0 to 1 finds none, and n below 2 is refused because n - 1 is
// the divisor.
std::optional<int> MainUIMgr::NearestPage(float p, int n) {
  if (n < 2) return std::nullopt;
  std::optional<int> best;
  float bestDistance = 1.0f;
  for (int i = 0; i < n; ++i) {
    const float distance = std::fabs(static_cast<float>(i) / static_cast<float>(n - 1) - p);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

void MainUIMgr::Start() {
  NewLeaderGuideMgr::NeedLeaderGuideId = -1;
  ModelHelper::NeedChickenWeekGuide = true;
  ModelHelper::NeedTalentWeekGuide = true;
  ModelHelper::NeedEquipmentGuide = true;
  StatisticalHelper::ChangeScene(StatisticalHelper::ESceneType::Main, true);
  mCurPopIndex = EPopType::None;
  SoundHelper::StopMusic();
  SoundHelper::PlayMusic(1);

  ui::Root* stage = ui::Root::Instance();
  stage->SetVisible(true);
  mRoot = ui::Package::GetByName("Main")
              ? std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Main", "MainBgUI"))
              : nullptr;
  // Without the root nothing further is set up: no pages, tabs, subscriptions or routines.
  if (!mRoot) {
    engine::Log::Error("MainUIMgr: no Main/MainBgUI; the lobby is not built");
    return;
  }
  stage->AddChild(mRoot);
  mRoot->MakeFullScreen();
  mRoot->AddRelation(stage, ui::RelationType::Size);
  UIHelper::SetMainUI(mRoot);

  mPageView = mRoot->GetChild<ui::List>("PageView");
  if (mPageView) {
    mPageView->SetLayout(ui::ListLayout::SingleRow);
    mPageView->RemoveChildrenToPool();
  }

  // The pages, in position order; a page that cannot be made counts as absent.
  mMainPageIndex = 0;
  // These two bounds are positions, while mMainPageIndex counts the present pages before the menu
  // and so is a list index. With just the first of five positions absent and the menu third, the
  // main index is 1, the minimum 1 and the maximum 4.
  mMinPageIndex = 0;
  mMaxPageIndex = kPageCount - 1;
  for (int position = 0; position < kPageCount; ++position) {
    UIFormBase* form = nullptr;
    ui::NodePtr item;
    if (mPageView && PagePresent(kSystems[position])) {
      item = mPageView->AddItemFromPool();
      auto* parent = dynamic_cast<ui::Component*>(item.get());
      if (position == kMenuPosition) {
        form = UIFormMgr::Instance().AddUIForm<UIFormMenu>(kMenuPackage, kMenuComponent, parent, false);
      } else {
        form = UiNeighbours::createLobbyPage(position, parent);
      }
    }
    // The pooled item goes back when no form was made, so the list holds one child for each entry
    // of mUIForms and both share the same index.
    if (!form) {
      if (item) mPageView->RemoveChildToPool(item.get());
      // An absent position gets a value above 100, such as 104 for position 3, while a present one
      // gets its page index. Other methods test for more than 100 to recognise a missing page.
      mTabValues[position] = 100 + position + 1;
      continue;
    }
    if (position == kMenuPosition) mMenuFormIndex = static_cast<int>(mUIForms.size());
    mTabValues[position] = static_cast<int>(mUIForms.size());
    mUIForms.push_back(form);
    mMaxPageIndex = position;
    if (position < kMenuPosition) ++mMainPageIndex;
  }
  // The absent positions before the first present one.
  for (int position = 0; position < kPageCount && mTabValues[position] > 100; ++position) ++mMinPageIndex;

  if (mPageView) {
    ui::ScrollPane* pane = mPageView->scrollPane() ? mPageView->scrollPane()
                                                    : mPageView->SetupScroll(ui::ScrollType::Horizontal);
    pane->SetPageMode(true);
    pane->SetDecelerationRate(kDecelerationRate);
    mPageView->onScroll().Add({this, "scroll"}, [this] { OnScroll(); });
    mPageView->onScrollEnd().Add({this, "scrollEnd"}, [this] { OnScrollEnd(); });
  }
  // Has to follow the page loop, since it sorts the tab bars and buttons by mTabValues;
  // CheckUnLock in turn needs the buttons collected here.
  InitCompenents(mRoot.get());
  CheckUnLock();
  RegisterEvents();
  StartCoroutine(CheckDotsAsync());
  if (mPageView) {
    mPageView->onTouchBegin().Add({this, "touch"}, [this](ui::EventContext& c) {
      // Dividing by the scale factor turns the touch position into root units, the same units as
      // the root width that TouchEnd passes to SwipeSpeed.
      TouchBegin(c.position.x / ui::Root::Instance()->contentScaleFactor(), engine::Time::unscaledTime());
    });
    mPageView->onTouchEnd().Add({this, "touch"}, [this](ui::EventContext& c) {
      TouchEnd(c.position.x / ui::Root::Instance()->contentScaleFactor(), engine::Time::unscaledTime());
    });
    // Comes after the scroll listeners are attached, so that scroll events raised by this jump can
    // reach OnScroll and select the main page.
    ScrollToPage(mMainPageIndex, false);
  }
  // Sets the resting picture, one full bar under the main page. The bars are indexed by page
  // index, not by tab number.
  for (int i = 0; i < static_cast<int>(BottomItemBgs.size()); ++i) {
    BottomItemBgs[static_cast<std::size_t>(i)]->SetFillAmount(i == mMainPageIndex ? 1.0f : 0.0f);
  }
  CheckWeakGuide();
  StartCoroutine(CheckPopAsync());
  StartSubscriptionWatch();
}

void MainUIMgr::InitCompenents(ui::Component* root) {
  UIHelper::RecursiveSetLanguage(root, false);
  mTop = root->GetChild<ui::Component>("Top");
  if (mTop) {
    mTop->SetY(mTop->y() + static_cast<float>(UIHelper::TopDistance()));
    mTopUI = std::make_unique<TopUIControl>(mTop.get());
  }
  mBottom = root->GetChild<ui::Component>("Bottom");
  if (mTop) UIHelper::RecursiveSetLanguage(mTop.get(), false);
  if (mBottom) UIHelper::RecursiveSetLanguage(mBottom.get(), false);
  mBg = root->GetChild<ui::Graph>("n12");
  mIsHard = ModelHelper::HardMode;
  if (mBg) mBg->SetColor(mIsHard ? BG_COLOR2 : BG_COLOR1);
  OtherPanel = root->GetChild<ui::Component>("OtherPanel");
  if (!mBottom) return;
  for (int n = 1; n <= kPageCount; ++n) {
    auto button = mBottom->GetChild<ui::Button>("Btn" + std::to_string(n));
    auto bg = mBottom->GetChild<ui::Image>("ItemBg" + std::to_string(n));
    // Pushed even when null, so the index stays the tab number minus one; Tab then returns null
    // for a missing button.
    BottomItemBtns.push_back(button);
    // Bars and active buttons are collected for present pages, which gives them page indices. With
    // the first position absent, tab 2 is entry 1 of BottomItemBtns but entry 0 of
    // ActiveBottomItemBtns.
    if (mTabValues[n - 1] > 100) {
      if (bg) bg->SetFillAmount(0);
    } else {
      if (bg) BottomItemBgs.push_back(bg);
      ActiveBottomItemBtns.push_back(button);
    }
    // Tabs of absent pages get the handler too, because OnTabClick answers them with the unlock
    // condition.
    if (button) button->onClick().Set([this, n] { OnTabClick(n); });
  }
  const auto tip = [this](int n, const char* key) {
    if (ui::Button* b = Tab(n)) {
      if (auto text = b->GetChild<ui::TextField>("n7")) text->SetText(UIHelper::GetText(key));
    }
  };
  tip(2, "chicken_lvup_guide_tips");
  tip(5, "talent_lvup_guide_tips");
  tip(4, "equipment_lvup_guide_tips");
}

// Gives the page index, a value above 100 for an absent page, or -1 for a number that is no tab.
int MainUIMgr::TabValue(int tabNumber) const {
  return tabNumber >= 1 && tabNumber <= kPageCount ? mTabValues[tabNumber - 1] : -1;
}

ui::Button* MainUIMgr::Tab(int tabNumber) const {
  if (tabNumber < 1 || tabNumber > static_cast<int>(BottomItemBtns.size())) return nullptr;
  return BottomItemBtns[static_cast<std::size_t>(tabNumber - 1)].get();
}

void MainUIMgr::SetTabController(int tabNumber, const char* controller, int index) {
  ui::Button* tab = Tab(tabNumber);
  if (ui::Controller* c = tab ? tab->GetController(controller) : nullptr) c->SetSelectedIndex(index);
}

// A missing tab or controller reads as 0, the same as an unset page, so callers need no check of
// their own.
int MainUIMgr::TabController(int tabNumber, const char* controller) const {
  ui::Button* tab = Tab(tabNumber);
  ui::Controller* c = tab ? tab->GetController(controller) : nullptr;
  return c ? c->selectedIndex() : 0;
}

// Expects a page index among the present pages, not a position or a tab number.
void MainUIMgr::ScrollToPage(int index, bool animated) {
  if (!mPageView || !mPageView->scrollPane()) return;
  mPageView->scrollPane()->SetCurrentPageX(index, animated);
}

void MainUIMgr::OnTabClick(int tabNumber) {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  const int value = TabValue(tabNumber);
  if (value > 100) {
    // Tab numbers start at 1 and kSystems at 0, hence the minus one. A system without a condition
    // shows 0 in the toast.
    const auto condition = UnlockCondition(kSystems[tabNumber - 1]);
    UiNeighbours::showToast(LanguagesTool::GetString("unlock_condition", {std::to_string(condition.value_or(0))}));
    return;
  }
  ScrollToPage(value, true);
}

// Page 1 of "hasUnlock" stands for still locked, the reverse of what the name suggests. Tab 3 is
// left out because its system is 0, and the numbers used here have to agree with kSystems.
void MainUIMgr::CheckUnLock() {
  const bool audit = GameData::IsIosAudit();
  const auto& done = User().hasUnlockSys;
  SetTabController(1, "hasUnlock", !audit && !Holds(done, 3) ? 1 : 0);
  SetTabController(2, "hasUnlock", !audit && !Holds(done, 1) ? 1 : 0);
  SetTabController(5, "hasUnlock", !audit && !Holds(done, 2) ? 1 : 0);
  SetTabController(4, "hasUnlock", !audit && !Holds(done, 18) ? 1 : 0);
}

// The subscriptions stay in mRegisterList until OnDestroy clears it. The handlers capture this, so
// they must not outlive the manager.
void MainUIMgr::RegisterEvents() {
  auto& bus = MainContainer::Instance().Bus();
  mRegisterList.push_back(bus.Subscribe<HidePageAndBottomEvent>(
      [this](HidePageAndBottomEvent& e) { HidePageAndBottom(e.needHide, e.hideTop); }));
  mRegisterList.push_back(bus.Subscribe<ToNextPopEnvent>([this](auto&) { StartCoroutine(CheckPopAsync()); }));
  mRegisterList.push_back(bus.Subscribe<RefreshGoldPackStateEvent>([this](auto&) { CheckShopDot(); }));
  mRegisterList.push_back(bus.Subscribe<UpdateChickPackKeyUIEvent>([this](auto&) { CheckShopDot(); }));
  mRegisterList.push_back(bus.Subscribe<UpdateSeniorChickPackKeyUIEvent>([this](auto&) { CheckShopDot(); }));
  mRegisterList.push_back(bus.Subscribe<CaptainChangeEvent>([this](auto&) { CheckEquipmentDot(); }));
  mRegisterList.push_back(bus.Subscribe<ChickenChangeEvent>([this](auto&) { CheckChooseChickenDot(); }));
  mRegisterList.push_back(bus.Subscribe<UpdateGoldUIEvent>([this](auto&) {
    CheckTalentDot();
    CheckChooseChickenDot();
    CheckEquipmentDot();
  }));
  mRegisterList.push_back(bus.Subscribe<ChangeEquipmentEvent>([this](auto&) { CheckEquipmentDot(); }));
  // While a guide shows, dragging the page view is switched off, so the player cannot move the
  // page away from under it; the hide event switches it on again.
  mRegisterList.push_back(bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
    if (mPageView && mPageView->scrollPane()) mPageView->scrollPane()->SetTouchEffect(!e.isShow);
  }));
  mRegisterList.push_back(bus.Subscribe<GotoEvent>([this](GotoEvent& e) {
    // A negative index leaves the current page as it is.
    if (e.mainIndex >= 0) ScrollToPage(e.mainIndex, true);
  }));
  mRegisterList.push_back(bus.Subscribe<ShowBackMainGuideEvent>([this](auto&) { SetTabController(3, "needGuide", 1); }));
  mRegisterList.push_back(
      bus.Subscribe<ChangeHardModeEvent>([this](ChangeHardModeEvent& e) { OnChangeHardMode(e.IsHardMode); }));
  mRegisterList.push_back(bus.Subscribe<ShowOtherAccountTips>([this](auto&) { OnShowOtherAccountTips(); }));
  mRegisterList.push_back(bus.Subscribe<RefreshSubscriptionState>([this](auto&) { StartSubscriptionWatch(); }));
}

// --- Red dots

void MainUIMgr::CheckShopDot() {
  const UserDataModel& u = User();
  const Moment now = ServerTime::Now();
  bool dot = false;
  if (UIHelper::CanShowDot() && Holds(u.hasUnlockSys, 3)) {
    const int gem = UiNeighbours::freeGemState();
    // Offers paired with a HasLook flag stop raising the dot once looked at. The super equipment
    // and skin packs, the keys and a gem state of 0 have no such flag and keep it up as long as
    // their condition holds. Both equipment offers also need system 18.
    dot = (Due(u.nextFreeChickPackTime, now) && !ModelHelper::HasLookChickenPack) ||
          (Due(u.nextFreeEquipmentPackTime, now) && !ModelHelper::HasLookEquipmentPack && UIHelper::SysHasUnlock(18)) ||
          (gem == 1 && !ModelHelper::HasLookFreeGem) || gem == 0 ||
          (Due(u.nextFreeGoldPackTime, now) && !ModelHelper::HasLookGoldPack) ||
          (Due(u.nextFreeSuperEquipmentPackTime, now) && UIHelper::SysHasUnlock(18)) ||
          Due(u.nextFreeSkinPackTime, now) || u.chickenPackKey >= 1 || u.superChickenPackKey >= 1 ||
          u.equipmentPackKey >= 1 || u.superEquipmentPackKey >= 1 || u.skinPackKey >= 1;
  }
  SetTabController(1, "showDot", dot ? 1 : 0);
}

void MainUIMgr::CheckChooseChickenDot() {
  SetTabController(2, "showDot", UIHelper::CanShowDot() && UiNeighbours::showChickenDot() ? 1 : 0);
}

void MainUIMgr::CheckMainDot() {
  // The page registry's menu, not the one kept here: a battle's start clears the pages while
  // the lobby stays until the battle has loaded.
  UIFormMenu* menu = mMenuFormIndex < 0 ? nullptr : UIFormMgr::Instance().GetUIForm<UIFormMenu>();
  if (!menu) return;
  SetTabController(3, "showDot", UIHelper::CanShowDot() && menu->CheckRefreshByTimeDot() ? 1 : 0);
}

void MainUIMgr::CheckEquipmentDot() {
  // One true condition is enough; HasEquipmentAdPromotion gives a value that counts when it is not
  // 0.
  const bool dot = !GameData::NewLeader().empty() || ModelHelper::HasCanCompositionEquipments() ||
                   ModelHelper::HasCanLvupEquipment() || ModelHelper::HasEquipmentCanEquip() ||
                   ModelHelper::HasEquipmentAdPromotion() != 0;
  SetTabController(4, "showDot", UIHelper::CanShowDot() && dot ? 1 : 0);
}

void MainUIMgr::CheckTalentDot() {
  const bool dot = Holds(User().hasUnlockSys, 2) && UiNeighbours::checkTalentCanLvUp();
  SetTabController(5, "showDot", UIHelper::CanShowDot() && dot ? 1 : 0);
}

// Sets the chicken, equipment and talent dots once, as bus events refresh them later. The menu and
// shop dots depend on the time and are checked each second of real time, so a changed game time
// scale does not slow them. The loop runs while mTopUI exists and ends after OnDestroy resets it.
engine::Routine MainUIMgr::CheckDotsAsync() {
  CheckChooseChickenDot();
  CheckEquipmentDot();
  CheckTalentDot();
  while (mTopUI) {
    CheckMainDot();
    CheckShopDot();
    co_await engine::WaitForSecondsRealtime{1.0};
  }
}

// --- Weak-guide hint

void MainUIMgr::CheckWeakGuide() {
  int kind = UiNeighbours::needShowWeekGuideTips();
  // Drops a hint that cannot be followed: kind 1 needs a chicken to level up, kind 2 a talent,
  // kind 3 a piece of equipment. An unknown kind also becomes 0.
  if ((kind == 1 && UiNeighbours::hasChickenCanLvUp() == -1) || (kind == 2 && !UiNeighbours::checkTalentCanLvUp()) ||
      (kind == 3 && !ModelHelper::HasCanLvupEquipment()) || kind < 0 || kind > 3) {
    kind = 0;
  }
  // Each call writes all three tabs, so a hint left from an earlier call is cleared. The page for
  // a shown hint is 1 on tab 2 but 2 on tabs 4 and 5.
  SetTabController(2, "week_guide", kind == 1 ? 1 : 0);
  SetTabController(5, "week_guide", kind == 2 ? 2 : 0);
  SetTabController(4, "week_guide", kind == 3 ? 2 : 0);
  if (kind == 0) {
    RemoveHand();
    return;
  }
  if (!mBottom) return;
  // One hand is reused between calls and just moved, until RemoveHand drops it.
  if (!mHand) {
    mHand = ui::Package::GetByName("Common")
                ? std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Common", "HandAnim"))
                : nullptr;
    if (!mHand) return;
    mBottom->AddChild(mHand);
  }
  if (ui::Button* tab = Tab(kind == 1 ? 2 : kind == 2 ? 5 : 4)) {
    // The hand and the tabs are children of the same bar, so tab coordinates apply directly: a tab
    // at x 300 and 140 wide puts the hand at 370.
    mHand->SetXY(tab->x() + tab->width() / 2, tab->y() + tab->height() / 2);
  }
}

void MainUIMgr::RemoveHand() {
  if (!mHand) return;
  mHand->RemoveFromParent();
  mHand->Dispose();
  // The empty pointer tells CheckWeakGuide to make a new hand for the next hint.
  mHand.reset();
}

// --- Swipes and page tracking

void MainUIMgr::TouchBegin(float x, double unscaledTime) {
  mBegintouchX = x;
  mBegintouchTime = unscaledTime;
  // Remembered so that TouchEnd can tell whether the drag itself has already changed the page.
  mBeginPageIndex = mCurPageIndex;
}

void MainUIMgr::TouchEnd(float x, double unscaledTime) {
  // If the drag has already crossed to another page, a further step here would skip one, so the
  // swipe counts just while the page is unchanged.
  if (!mHasScroll || mBeginPageIndex != mCurPageIndex || !mPageView) return;
  const auto v = SwipeSpeed(mBegintouchX, x, mRoot ? mRoot->width() : 0, mBegintouchTime, unscaledTime);
  if (!v) return;
  // Moving the finger right pulls the previous page in, so a positive speed goes back and a
  // negative one forward. The first and last pages have no neighbour on that side.
  if (*v > kSwipeSpeed && mBeginPageIndex > 0) {
    ScrollToPage(mBeginPageIndex - 1, true);
  } else if (*v < -kSwipeSpeed && mBeginPageIndex < mPageView->numItems() - 1) {
    ScrollToPage(mCurPageIndex + 1, true);
  }
}

void MainUIMgr::OnScroll() {
  mHasScroll = true;
  ui::ScrollPane* pane = mPageView ? mPageView->scrollPane() : nullptr;
  if (!pane) return;
  const float range = pane->contentWidth() - pane->viewWidth();
  // The scroll share runs from 0 at the first page to 1 at the last; content no wider than the
  // view counts as 0.
  const float p = range > 0 ? pane->posX() / range : 0.0f;
  const int n = static_cast<int>(BottomItemBgs.size());
  const auto d = NearestPage(p, n);
  // Ignores an index without a bar, and changes the fill origin only when one is given.
  const auto fill = [this](int i, float amount, std::optional<int> origin = std::nullopt) {
    if (i < 0 || i >= static_cast<int>(BottomItemBgs.size())) return;
    ui::Image* image = BottomItemBgs[static_cast<std::size_t>(i)].get();
    if (origin) image->SetFillOrigin(*origin);
    image->SetFillAmount(amount);
  };
  const auto selected = [this](int i, int value) {
    if (i < 0 || i >= static_cast<int>(ActiveBottomItemBtns.size())) return;
    if (ui::Controller* c = ActiveBottomItemBtns[static_cast<std::size_t>(i)]->GetController("selected")) {
      c->SetSelectedIndex(value);
    }
  };
  if (d && *d != mCurPageIndex) {
    // There is nothing to hide before the first page is chosen, and during mInit the pages passed
    // on the way to the main one were not shown, so the sound and Hide are skipped.
    if (mCurPageIndex != -1 && !mInit) {
      SoundHelper::PlaySound(SoundHelper::PAGE_CHANEG);
      mUIForms[static_cast<std::size_t>(mCurPageIndex)]->Hide();
      selected(mCurPageIndex, 0);
      if (mCurPageIndex == mMainPageIndex && UiNeighbours::needShowGuideTips()) SetTabController(3, "needGuide", 1);
    }
    mCurPageIndex = *d;
    // While mInit holds, a passing page becomes current without being shown; the main page is the
    // one that gets Show in that phase.
    if (!mInit || *d == mMainPageIndex) {
      mUIForms[static_cast<std::size_t>(*d)]->Show();
      if (*d == mMainPageIndex && UiNeighbours::needShowGuideTips()) {
        SetTabController(3, "needGuide", 0);
      } else {
        // Holds the number of the tab whose hint is finished, or 0 for none, so the tab's page and
        // the hand are cleared together.
        int cleared = 0;
        if (*d == mMainPageIndex - 1 && TabController(2, "week_guide") != 0) {
          cleared = 2;
        } else if (*d == mMainPageIndex + 1 && TabController(4, "week_guide") != 0) {
          cleared = 4;
        } else if (*d == mMainPageIndex + 1 && TabController(5, "week_guide") != 0) {
          cleared = 5;
        }
        if (cleared) {
          SetTabController(cleared, "week_guide", 0);
          RemoveHand();
        }
      }
      selected(*d, 1);
    }
    // Resets every bar on a page change, because the code below touches just the current bar and
    // one neighbour and would leave older partial fills standing.
    for (int i = 0; i < n; ++i) fill(i, i == *d ? 1.0f : 0.0f);
  }
  if (mCurPageIndex != -1 && n >= 2) {
    const float g = static_cast<float>(mCurPageIndex) / static_cast<float>(n - 1);
    // The main bar's fill is read before and after the update, so the background is recoloured
    // only when that fill has moved.
    const float f0 = mMainPageIndex < n ? BottomItemBgs[static_cast<std::size_t>(mMainPageIndex)]->fillAmount() : 0;
    const float span = static_cast<float>(n - 1);
    if (p > g) {
      // The current bar loses what the neighbour gains. With five pages, page 2 current at 0.5 and
      // a share of 0.55, the current bar falls to 0.8 and the next rises to 0.2. The opposite fill
      // origins make the two parts meet at their common edge; the branch below mirrors this.
      fill(mCurPageIndex, 1 - (p - g) * span, 1);
      if (mCurPageIndex + 1 < n) fill(mCurPageIndex + 1, (p - g) * span, 0);
    } else if (p < g) {
      fill(mCurPageIndex, 1 - (g - p) * span, 0);
      if (mCurPageIndex > 0) fill(mCurPageIndex - 1, (g - p) * span, 1);
    } else {
      for (int i = 0; i < n; ++i) fill(i, i == mCurPageIndex ? 1.0f : 0.0f);
    }
    const float f = mMainPageIndex < n ? BottomItemBgs[static_cast<std::size_t>(mMainPageIndex)]->fillAmount() : 0;
    // In hard mode the background follows the main bar: BG_COLOR2 with the main page fully in
    // view, fading to BG_COLOR1 as it leaves.
    if (mIsHard && f != f0) ChangeBgColor(f);
  }
  // Cleared last, so the whole call that reaches the main page still counts as part of the start.
  if (d && *d == mMainPageIndex && mInit) mInit = false;
}

// --- Hiding, colours, prompts

void MainUIMgr::HidePageAndBottom(bool needHide, bool hideTop) {
  if (mPageView) mPageView->SetVisible(!needHide);
  if (mBottom) mBottom->SetVisible(!needHide);
  // Without hideTop the top bar keeps its state, so a hide made with hideTop has to be undone with
  // hideTop as well.
  if (hideTop) {
    if (mTopUI) mTopUI->ForceHideTop(needHide);
    if (mTop) mTop->SetVisible(!needHide);
  }
}

void MainUIMgr::ChangeBgColor(float rate) {
  if (mBg) mBg->SetColor(Blend(BG_COLOR1, BG_COLOR2, rate));
}

void MainUIMgr::OnChangeHardMode(bool isHardMode) {
  mIsHard = isHardMode;
  // The old tween is stopped first, as two would write the same colour. The new one starts from
  // the colour now on screen, so a switch halfway through does not jump.
  if (mBgColorAnim) mBgColorAnim->Kill();
  mBgColorAnim.reset();
  if (!mBg) return;
  ui::Graph* bg = mBg.get();
  const ui::Color from = bg->color();
  const ui::Color to = isHardMode ? BG_COLOR2 : BG_COLOR1;
  // The tween runs a plain rate from 0 to 1, shared by its getter and setter, and the setter turns
  // it into a colour between the two fixed ends.
  auto rate = std::make_shared<float>(0.0f);
  mBgColorAnim = engine::Tweens::To<float>([rate] { return *rate; },
                                           [rate, bg, from, to](float v) {
                                             *rate = v;
                                             bg->SetColor(Blend(from, to, v));
                                           },
                                           1.0f, kBgColorSeconds);
  mBgColorAnim->SetTarget(bg);
}

void MainUIMgr::OnShowOtherAccountTips() {
  UIHelper::CheckShowOtherAccountTips([] {
    if (ModelHelper::otherAccountInfo) ModelHelper::otherAccountInfo->HasShow = true;
  });
}

// --- Each frame

void MainUIMgr::Update() {
  UserDataModel& user = User();
  const Moment now = ServerTime::Now();
  if (const auto rd = UIHelper::GetConfigRd()) {
    if (user.energy < rd->tilimax() && Due(user.nextRestoryEnergyTime, now)) {
      *user.nextRestoryEnergyTime += std::chrono::seconds(rd->restore_power_cd());
      // The sum is taken in 64 bits and capped before it is narrowed, so it cannot overflow and
      // does not exceed tilimax.
      UIHelper::ChangeEnergy(static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t{user.energy} + rd->restore_power_per(), rd->tilimax())));
    }
  }
  const auto& bp = GameData::BPInfo();
  // Asks once the season has ended and the next one is due to begin. mCheckingBp stops the
  // following frames from sending the same request while one is running.
  if (bp && !mCheckingBp && UIHelper::SysHasUnlock(17) && Due(bp->SeasonEndTime, now) &&
      Due(bp->NextSeasonBeginTime, now)) {
    StartCoroutine(CheckBpAsync());
  }
  if (GameData::DailyQuestInfo() && !mCheckingQuest && UIHelper::SysHasUnlock(8) &&
      Due(GameData::QuestRefreshTime(), now)) {
    StartCoroutine(CheckQuestAsync());
  }
}

engine::Routine MainUIMgr::CheckBpAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) co_return;
  mCheckingBp = true;
  // A copy, since the reply may replace the stored season; comparing it afterwards shows whether
  // anything changed.
  const auto before = GameData::BPInfo() ? GameData::BPInfo()->SeasonEndTime : std::nullopt;
  {
    // The named request lives through the wait, and the block releases it before the result is
    // read.
    auto ask = client->IGetBattlePassInfo();
    co_await ask;
  }
  mCheckingBp = false;
  const auto after = GameData::BPInfo() ? GameData::BPInfo()->SeasonEndTime : std::nullopt;
  if (after != before) MainContainer::Instance().Bus().Publish(RefreshBpStateEvent{});
}

engine::Routine MainUIMgr::CheckQuestAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) co_return;
  mCheckingQuest = true;
  const auto before = GameData::QuestRefreshTime();
  {
    auto ask = client->IGetQuestInfo();
    co_await ask;
  }
  mCheckingQuest = false;
  const auto& info = GameData::DailyQuestInfo();
  // Announces new quests when the refresh time has moved and the info is either not marked new or
  // already received.
  if (info && (!info->isnew() || info->hasreceived()) && GameData::QuestRefreshTime() != before) {
    MainContainer::Instance().Bus().Publish(RefreshQuestEvent{});
  }
}

void MainUIMgr::StartSubscriptionWatch() {
  const auto& end = User().subscriptionEndTime;
  // Starting only for an end time still ahead also prevents a loop: CheckSubscriptionAsync
  // publishes the event that leads back here, and by then the time has passed or is gone.
  if (end && *end > ServerTime::Now()) StartCoroutine(CheckSubscriptionAsync());
}

engine::Routine MainUIMgr::CheckSubscriptionAsync() {
  for (;;) {
    // Read afresh each round, so an extended subscription prolongs the watch and a removed one
    // ends it. The end is noticed at the first check after it, about a second late at most at
    // normal time scale.
    const auto& end = User().subscriptionEndTime;
    if (!end || *end <= ServerTime::Now()) break;
    co_await engine::WaitForSeconds{1.0};
  }
  MainContainer::Instance().Bus().Publish(RefreshSubscriptionState{});
}

void MainUIMgr::OnDestroy() {
  if (mPageView) {
    mPageView->onTouchBegin().Remove({this, "touch"});
    mPageView->onTouchEnd().Remove({this, "touch"});
  }
  if (mTopUI) mTopUI->Dispose();
  mTopUI.reset();
  // Dropping the subscriptions keeps later bus events from calling into the destroyed lobby.
  mRegisterList.clear();
  // A queue run stopped with the lobby leaves no lock behind.
  if (mPopLocks > 0) UIHelper::UnLock();
  mPopLocks = 0;
  // The tween's setter holds a raw pointer to the background graph, so it is stopped before that
  // graph can go away.
  if (mBgColorAnim) mBgColorAnim->Kill();
  mBgColorAnim.reset();
}

TREVIK_REGISTER_COMPONENT(MainUIMgr, "XGame.MainUIMgr");

}  // namespace XGame
