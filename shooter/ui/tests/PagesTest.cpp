/*
 * Checks the life of UI pages: how they are placed, shown, hidden, replaced and destroyed, and how
 * locks block touches. Pages are made through UIFormMgr::AddUIForm, and their hooks write into the
 * fixture's events list by way of a static pointer in HookPage. Tests that compare that list often
 * clear it first, so that it holds just the hooks of the step under test. UIHelper supplies the
 * top inset, the main UI, the full-window notices and the lock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {

// A page that records its hooks in a shared list.
class HookPage : public UIFormBase {
 public:
  // Static because AddUIForm creates the page from its type, which leaves a test no place to hand
  // in a list. The derived pages share it, and while it is null nothing is recorded.
  static inline std::vector<std::string>* events = nullptr;
  bool initWithEmptyRegisters = false;

 protected:
  void OnInit() override {
    // Captured inside the hook, since the list may have changed by the time a test can look. The
    // flag also stays false if OnInit never ran.
    initWithEmptyRegisters = mRegisterList.empty();
    Note("init");
  }
  void OnShow() override { Note("show"); }
  void OnHide() override { Note("hide"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const char* what) {
    // On a polymorphic object typeid gives the dynamic class, so a ShopPage notes
    // "XGame.testing.ShopPage init" through this one method.
    if (events) events->push_back(FullTypeName(typeid(*this)) + " " + what);
  }
};
// The manager holds one page per class, so tests that need two pages at once need distinct
// classes.
class ShopPage : public HookPage {};
class OtherPage : public HookPage {};

namespace {

class PagesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    HookPage::events = &events;
    // Margins are left, right, top, bottom. The numbers within each margin differ, so a swapped or
    // lost side shows up in the comparison.
    engine::ui::Package::Add(PackageOutline::Read(R"({"package": "Pages", "components": [
        {"name": "ShopUI", "size": [100, 100], "margin": [5, 6, 7, 8]}, {"name": "WorkingUI", "size": [100, 100],
         "margin": [1, 2, 3, 4],
         "children": [{"name": "List", "kind": "list", "rect": [0, 40, 100, 60], "margin": [5, 6, 7, 8]}]},
        {"name": "BattlePassUI", "size": [10, 10]}, {"name": "MenuUI", "size": [10, 10],
         "children": [{"name": "tip", "kind": "text", "data": "ok"}]}]})"));
    Texts("English", {{"ok", "OK"}});
  }
  void TearDown() override {
    // The pointer is cleared before the base teardown, so hooks run there are not recorded, and it
    // must not outlive events, which dies with the fixture.
    HookPage::events = nullptr;
    ScreenTest::TearDown();
  }
  std::vector<std::string> events;
};

TEST_F(PagesTest, PagesFillTheRootBelowTheTopInsetAndAreTranslatedBeforeOnInit) {
  for (const char* name : {"ShopUI", "WorkingUI", "BattlePassUI", "MenuUI"}) {
    SCOPED_TRACE(name);
    // All four use the class HookPage, so each pass replaces the page before it and only the
    // MenuUI page is left after the loop.
    auto* page = UIFormMgr::Instance().AddUIForm<HookPage>("Pages", name, root(), false);
    ASSERT_NE(page->com(), nullptr);
    EXPECT_EQ(page->com()->width(), root()->width());
    // The inset is taken off the height and added to y, so the page still ends at the bottom edge
    // of the root.
    EXPECT_EQ(page->com()->height(), root()->height() - UIHelper::TopDistance());
    EXPECT_EQ(page->com()->y(), UIHelper::TopDistance());
    EXPECT_EQ(page->com()->parent(), root());
    EXPECT_TRUE(page->initWithEmptyRegisters);
    EXPECT_FALSE(page->isShowing());
  }
  EXPECT_EQ(root()->width(), 750);
  EXPECT_EQ(root()->height(), 1104);
  // The outline gives the text the key "ok", which the table from SetUp turns into "OK".
  EXPECT_EQ(Text(UIFormMgr::Instance().GetUIForm<HookPage>()->com(), "tip"), "OK");
  // The lookup goes by page class: a component named ShopUI was added, but as a HookPage.
  EXPECT_EQ(UIFormMgr::Instance().GetUIForm<ShopPage>(), nullptr);
}

TEST_F(PagesTest, TheShopAndTheWorkingListKeepOnlyTheirTopAndBottomMargins) {
  const float top = static_cast<float>(UIHelper::TopDistance());
  auto* shop = UIFormMgr::Instance().AddUIForm<ShopPage>("Pages", "ShopUI", root(), false);
  // From [5, 6, 7, 8] the sides become 0, the top 7 gives way to the inset, and the bottom 8
  // stays.
  EXPECT_EQ(shop->com()->margin(), (engine::ui::Margin{0, 0, top, 8}));
  auto* working = UIFormMgr::Instance().AddUIForm<HookPage>("Pages", "WorkingUI", root(), false);
  EXPECT_EQ(working->com()->margin(), (engine::ui::Margin{1, 2, 3, 4}));  // the page's own stay
  auto list = working->com()->GetChild<engine::ui::Component>("List");
  // Unlike the shop, the list keeps its own top margin and adds the inset to it: 7 + top.
  EXPECT_EQ(list->margin(), (engine::ui::Margin{0, 0, 7 + top, 8}));
  auto* menu = UIFormMgr::Instance().AddUIForm<ShopPage>("Pages", "MenuUI", root(), false);
  // This is a ShopPage too, yet its margin stays empty, so the class alone does not bring in the
  // shop's margins.
  EXPECT_EQ(menu->com()->margin(), engine::ui::Margin{});
}

TEST_F(PagesTest, DoShowAndDoHideActOnAChangeOnlyWhileShowAndHideAlwaysRunTheirHook) {
  auto* page = UIFormMgr::Instance().AddUIForm<HookPage>("Pages", "MenuUI", root(), false);
  // Drops the "init" entry recorded while adding.
  events.clear();
  page->DoShow();
  page->DoShow();
  EXPECT_TRUE(page->com()->visible());
  page->DoHide();
  page->DoHide();
  EXPECT_FALSE(page->com()->visible());
  page->Show();
  page->Show();
  page->Hide();
  page->Hide();
  EXPECT_FALSE(page->com()->visible());  // Show and Hide leave the visibility
  const std::string me = "XGame.testing.HookPage ";
  // The two DoShow and two DoHide calls leave one entry each, as the repeats change nothing; the
  // four calls to Show and Hide leave four.
  EXPECT_EQ(events, (std::vector<std::string>{me + "show", me + "hide", me + "show", me + "show", me + "hide",
                                              me + "hide"}));
}

TEST_F(PagesTest, AnAsyncPageDestroyedBeforeItsComponentArrivesNeverInits) {
  auto* page = UIFormMgr::Instance().AddUIForm<HookPage>("Pages", "MenuUI", root(), true);
  // The last argument asked for asynchronous creation, so the page exists before its component
  // does.
  EXPECT_EQ(page->com(), nullptr);
  page->Destory();
  // Gives a late component time to arrive; the page must ignore it and leave nothing on the root.
  Frame(3);
  EXPECT_EQ(events, (std::vector<std::string>{"XGame.testing.HookPage destroy"}));
  EXPECT_EQ(root()->numChildren(), 0);

  // The control: the same request, left alone, has its component after two frames, so the three
  // frames above were enough.
  auto* later = UIFormMgr::Instance().AddUIForm<OtherPage>("Pages", "MenuUI", root(), true);
  Frame(2);
  EXPECT_NE(later->com(), nullptr);
  EXPECT_EQ(events.back(), "XGame.testing.OtherPage init");
}

TEST_F(PagesTest, ClearAllHidesEveryPageThenDestroysItAndDisposesTheMainUi) {
  auto* shown = UIFormMgr::Instance().AddUIForm<ShopPage>("Pages", "ShopUI", root(), false);
  UIFormMgr::Instance().AddUIForm<OtherPage>("Pages", "MenuUI", root(), false);
  shown->DoShow();
  auto main = std::make_shared<engine::ui::Component>();
  root()->AddChild(main);
  UIHelper::SetMainUI(main);
  auto second = std::make_shared<engine::ui::Component>();
  root()->AddChild(second);
  UIHelper::SetMainUI(second);  // the old main disposed
  EXPECT_TRUE(main->isDisposed());
  events.clear();
  UIFormMgr::Instance().ClearAll();
  // OtherPage gets its hide although it was never shown, and one page is finished completely
  // before the next begins.
  EXPECT_EQ(events, (std::vector<std::string>{"XGame.testing.OtherPage hide", "XGame.testing.OtherPage destroy",
                                              "XGame.testing.ShopPage hide", "XGame.testing.ShopPage destroy"}));
  EXPECT_TRUE(UIFormMgr::Instance().mForms.empty());
  EXPECT_EQ(UIFormMgr::Instance().MainUI(), nullptr);
  // The test's own shared pointer keeps the object alive, so its disposed state can still be
  // asked.
  EXPECT_TRUE(second->isDisposed());
  EXPECT_EQ(root()->numChildren(), 0);
}

TEST_F(PagesTest, AddingAPageOfAClassThatHasOneHidesAndDestroysTheEarlier) {
  auto* first = UIFormMgr::Instance().AddUIForm<HookPage>("Pages", "MenuUI", root(), false);
  first->DoShow();
  events.clear();
  UIFormMgr::Instance().AddUIForm<HookPage>("Pages", "MenuUI", root(), false);
  // The earlier page is gone before the new one inits, so the two never overlap. The pointer first
  // must not be used from here on.
  EXPECT_EQ(events, (std::vector<std::string>{"XGame.testing.HookPage hide", "XGame.testing.HookPage destroy",
                                              "XGame.testing.HookPage init"}));
  EXPECT_EQ(root()->numChildren(), 1);
}

TEST_F(PagesTest, FullWindowNoticesAskTheLobbyToHideAndShowItsPageView) {
  std::vector<std::pair<bool, bool>> seen;
  // The handler writes to seen by reference; seen is declared before c and so outlives it.
  auto c = MainContainer::Instance().Bus().Subscribe<HidePageAndBottomEvent>(
      [&](HidePageAndBottomEvent& e) { seen.emplace_back(e.needHide, e.hideTop); });
  UIHelper::ShowFullWindow(true);
  UIHelper::HideFullWindow(false);
  // Pairs are needHide, then hideTop. No frame is run in between, so the events arrive during the
  // calls themselves.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
}

TEST_F(PagesTest, TheLockCountsAndTheWaitingIndicatorBlocksTaps) {
  auto* page = UIFormMgr::Instance().AddUIForm<HookPage>("Pages", "MenuUI", root(), false);
  engine::ui::Node* tip = Child(page->com(), "tip");
  // Shows that the node can be tapped at all, without which the blocked taps below would prove
  // nothing.
  ASSERT_TRUE(Tap(tip));
  UIHelper::Lock(false);
  EXPECT_FALSE(Reaches(tip));
  UIHelper::Lock(true);
  EXPECT_TRUE(root()->modalWaiting());
  // Two locks are held, one of them with the indicator. One UnLock takes the indicator away, but
  // the remaining lock still blocks touches.
  UIHelper::UnLock();
  EXPECT_FALSE(root()->modalWaiting());
  EXPECT_FALSE(root()->touchable());
  EXPECT_FALSE(Reaches(tip));
  UIHelper::UnLock();
  EXPECT_TRUE(root()->touchable());
  EXPECT_TRUE(Tap(tip));
  // The count must stay at 0: at -1, the first UnLock in the loop below would already free the UI.
  UIHelper::UnLock();  // without a lock
  EXPECT_TRUE(root()->touchable());

  // Two requests under the lock (a guided press starts the guide's report and the page's own
  // request): the first answer leaves the UI locked while the other still waits.
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait);
    UIHelper::Lock(wait);
    UIHelper::Lock(wait);
    UIHelper::UnLock();
    EXPECT_FALSE(Reaches(tip));
    // With two waiting locks the indicator outlasts the first UnLock, unlike above, where only one
    // of the two was waiting.
    EXPECT_EQ(root()->modalWaiting(), wait);
    UIHelper::UnLock();
    EXPECT_TRUE(Reaches(tip));
    EXPECT_FALSE(root()->modalWaiting());
  }
  // A scene change frees the UI of every lock.
  UIHelper::Lock(true);
  UIHelper::Lock(false);
  // One call releases both locks and the indicator, with no matching UnLock calls.
  UIHelper::ClearUIByChangeScene();
  EXPECT_TRUE(root()->touchable());
  EXPECT_FALSE(root()->modalWaiting());
}

}  // namespace
}  // namespace XGame::testing
