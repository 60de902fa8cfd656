#include "betting_b/common/UILayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "engine/ui/TestSupport.h"

namespace betting_b {
namespace {

using test::Fresh;
using test::FambUiTest;
namespace ui = engine::ui;

using Journal = std::vector<std::string>;

// A pop-up that notes its updates in a journal, with whether it was shown or listed by then.
class Probe : public BasePopup {
 public:
  Probe(GameContext& ctx, Journal& journal, std::string item = "Popup_small", float alpha = 0.7f,
        bool outside = true)
      : BasePopup(ctx, "Greedy", std::move(item), alpha), journal_(journal), outside_(outside) {}
  bool closeWhenClickOutside() override { return outside_; }
  std::vector<std::optional<PopupArgs>> updates;

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override {
    bool listed = false;
    for (auto& p : context().uiLayer().popupLayer()->popups()) listed |= p.get() == this;
    journal_.push_back(std::string("update shown:") + (onStage() ? "yes" : "no") + " listed:" + (listed ? "yes" : "no"));
    updates.push_back(args);
  }

 private:
  Journal& journal_;
  bool outside_;
};

class TestPanel : public Panel {
 public:
  using Panel::Panel;
  int updates = 0;

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override {
    ++updates;
    if (updates == 1) view()->AddChild(std::make_shared<ui::Component>())->SetName(args->at(0).text());
  }
};

bool Listed(UILayer& layer, const IPopup* popup) {
  for (auto& p : layer.popupLayer()->popups()) {
    if (p.get() == popup) return true;
  }
  return false;
}

TEST_F(FambUiTest, ActualSizeIsTheScreenInDesignUnitsRoundedUp) {
  struct Case {
    int width, height;
    float factor;
    int actualWidth, actualHeight;
  };
  for (const Case& c : {Case{1125, 2436, 1.5f, 750, 1624}, Case{1080, 1920, 1.44f, 750, 1334}}) {
    SetScreen(c.width, c.height);
    ASSERT_FLOAT_EQ(ui::Root::contentScaleFactor(), c.factor);
    EXPECT_EQ(UILayer::ActualSize(c.width, c.factor), c.actualWidth);
    EXPECT_EQ(UILayer::ActualSize(c.height, c.factor), c.actualHeight);
  }

  SetScreen(1125, 2436);
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = ContextOf<Game>();
  UILayer& layer = UILayerOf<Game>::Ins();
  EXPECT_EQ(layer.ACTUAL_WIDTH(), 0);
  EXPECT_EQ(layer.rootLayer(), nullptr);
  Journal early;
  EXPECT_EQ(layer.popup(std::make_shared<Probe>(ctx, early), {}), nullptr) << "before init";
  root()->SetXY(30, 40);
  layer.init();
  EXPECT_EQ(layer.rootLayer(), root());
  EXPECT_EQ(layer.ACTUAL_WIDTH(), 750);
  EXPECT_EQ(layer.ACTUAL_HEIGHT(), 1624);
  EXPECT_EQ(root()->xy(), glm::vec2(0, 0));

  // resizeWin takes the new screen and puts the root back at (0, 0); the root's size and the
  // open pop-ups stay as they are.
  Journal journal;
  auto open = layer.popup(std::make_shared<Probe>(ctx, journal), PopupArgs{});
  ASSERT_NE(open, nullptr);
  const glm::vec2 placed = open->window().xy();
  SetScreen(1080, 1920);
  const glm::vec2 rootSize = root()->size();
  root()->SetXY(5, 5);
  layer.resizeWin();
  EXPECT_EQ(layer.ACTUAL_WIDTH(), 750);
  EXPECT_EQ(layer.ACTUAL_HEIGHT(), 1334);
  EXPECT_EQ(root()->xy(), glm::vec2(0, 0));
  EXPECT_EQ(root()->size(), rootSize);
  EXPECT_EQ(open->window().xy(), placed);
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(FambUiTest, ScreenLocksNestAndInitClosesTheIndicator) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  UILayer& layer = ctx.uiLayer();
  EXPECT_FALSE(ui::Toolkit::config().bringWindowToFrontOnClick);
  layer.lockScreen(true);
  layer.lockScreen(true);
  layer.lockScreen(false);
  EXPECT_TRUE(root()->modalWaiting());
  layer.lockScreen(false);
  EXPECT_FALSE(root()->modalWaiting());
  layer.lockScreen(false);
  EXPECT_FALSE(root()->modalWaiting());
  EXPECT_EQ(layer.lockScreenCount(), 0);
  EXPECT_EQ(layer.lockUICount(), 0);
  layer.lockUI(true);
  EXPECT_EQ(layer.lockUICount(), 1);
  EXPECT_FALSE(root()->modalWaiting());

  // init closes the indicator of one open lock and starts an empty pop-up layer.
  Journal journal;
  layer.popup(std::make_shared<Probe>(ctx, journal), PopupArgs{});
  const UIPopupLayer* before = layer.popupLayer();
  layer.lockScreen(true);
  layer.init();
  EXPECT_FALSE(root()->modalWaiting());
  EXPECT_NE(layer.popupLayer(), before);
  EXPECT_TRUE(layer.popupLayer()->popups().empty());
}

TEST_F(FambUiTest, OpeningUpdatesThenShowsThenListsInOrder) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  UILayer& layer = ctx.uiLayer();
  Journal journal;
  auto a = std::make_shared<Probe>(ctx, journal);
  auto b = std::make_shared<Probe>(ctx, journal, "Popup_plain");
  EXPECT_TRUE(a->hasLoaded());

  EXPECT_EQ(layer.popup(nullptr, PopupArgs{1}), nullptr);
  EXPECT_TRUE(layer.popupLayer()->popups().empty());

  EXPECT_EQ(layer.popup(a, PopupArgs{1}), a);
  EXPECT_EQ(journal, Journal{"update shown:no listed:no"});
  EXPECT_TRUE(a->onStage());
  EXPECT_EQ(layer.popup(b, std::nullopt), b);
  ASSERT_EQ(b->updates.size(), 1u);
  EXPECT_FALSE(b->updates[0].has_value()) << "null arguments reach onUpdate as null";
  EXPECT_GT(root()->GetChildIndex(b.get()), root()->GetChildIndex(a.get()));
  EXPECT_EQ(layer.popup(a, PopupArgs{2}), a);
  EXPECT_EQ(layer.popupLayer()->popups(), (std::vector<PopupPtr>{a, b, a}));
  EXPECT_GT(root()->GetChildIndex(a.get()), root()->GetChildIndex(b.get())) << "shown again on top";
  // The window and its content are centred on the screen.
  EXPECT_EQ(a->xy(), glm::vec2((750 - 200) / 2.0f, (1624 - 100) / 2.0f));
  EXPECT_EQ(a->view()->xy(), glm::vec2(0, 0));

  // Touching the upper pop-up keeps it on top; the lower one no finger reaches, the upper
  // one's background lying over the screen.
  ASSERT_TRUE(engine::test::Tap(a->view()));
  EXPECT_FALSE(engine::test::LandsOn(b->view(), engine::test::Centre(*b->view())));
  EXPECT_GT(root()->GetChildIndex(a.get()), root()->GetChildIndex(b.get()));

  layer.clearAllPopUp();
  EXPECT_TRUE(log.Contains("[" + std::string(Game::profile.name) + "] [UILayer]clearAllPopUp"));
  EXPECT_TRUE(layer.popupLayer()->popups().empty());
  EXPECT_TRUE(a->isDisposed());
  EXPECT_TRUE(b->isDisposed());
  EXPECT_FALSE(layer.popupLayer()->isLock());
}

TEST_F(FambUiTest, TheBackgroundDimsTheWholeScreenAndClosesOnATouchWhenAllowed) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  UILayer& layer = ctx.uiLayer();
  for (float alpha : {0.7f, 0.3f, 0.0f}) {
    Journal journal;
    auto p = std::make_shared<Probe>(ctx, journal, "Popup_small", alpha);
    layer.popup(p, PopupArgs{});
    ui::Graph* graph = p->backgroundGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->shape(), ui::Graph::Shape::Rect);
    EXPECT_EQ(graph->lineSize(), 1);
    EXPECT_EQ(graph->lineColor(), ui::Color::Black());
    EXPECT_NEAR(graph->fillColor().alpha(), alpha, 1.0 / 255) << alpha;
    EXPECT_EQ(graph->fillColor().r + graph->fillColor().g + graph->fillColor().b, 0);
    EXPECT_EQ(p->GetChildIndex(p->backgroundHolder()), 0);
    EXPECT_EQ(graph->size(), glm::vec2(750, 1624));
    // It covers the screen from its top-left corner, whatever the size of the content.
    EXPECT_EQ(p->backgroundHolder()->LocalToRoot({0, 0}), glm::vec2(0, 0));
    EXPECT_EQ(stage().HitTest(Screen(5, 5)), graph) << alpha;
    layer.clearAllPopUp();
  }

  // A touch on the background hides a pop-up that allows it, without destroying it, and it
  // leaves the open list; one that does not allow it stays.
  Journal journal;
  auto stays = std::make_shared<Probe>(ctx, journal, "Popup_plain", 0.7f, false);
  auto closes = std::make_shared<Probe>(ctx, journal);
  layer.popup(stays, PopupArgs{});
  stage().TapAt(Screen(5, 5));
  EXPECT_TRUE(stays->onStage());
  layer.popup(closes, PopupArgs{});
  stage().TapAt(Screen(5, 5));
  EXPECT_FALSE(closes->onStage());
  EXPECT_FALSE(closes->isDisposed());
  EXPECT_EQ(layer.popupLayer()->popups(), (std::vector<PopupPtr>{stays}));
  EXPECT_TRUE(stays->onStage());

  // The blank area closes the same way.
  layer.popup(closes, PopupArgs{});
  ASSERT_TRUE(engine::test::Tap(closes->view()->GetChild("kongbai").get()));
  EXPECT_FALSE(closes->onStage());
  EXPECT_FALSE(Listed(layer, closes.get()));
}

TEST_F(FambUiTest, UpdatingTwiceKeepsOneTouchHandlerEach) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  Journal journal;
  auto p = std::make_shared<Probe>(ctx, journal);
  ctx.uiLayer().popup(p, PopupArgs{"first"});
  p->update(PopupArgs{"second"});
  ASSERT_EQ(p->updates.size(), 2u);
  EXPECT_EQ(p->updates[1]->at(0).text(), "second");
  EXPECT_EQ(p->backgroundHolder()->onClick().size(), 1u);
  EXPECT_EQ(p->view()->GetChild("kongbai")->onClick().size(), 1u);
  EXPECT_EQ(log.CountContaining("[BasePopup] 有点击空白处关闭"), 2u);

  // A content without the blank area logs nothing of it.
  auto plain = std::make_shared<Probe>(ctx, journal, "Popup_plain");
  ctx.uiLayer().popup(plain, PopupArgs{});
  EXPECT_EQ(log.CountContaining("[BasePopup] 有点击空白处关闭"), 2u);
}

TEST_F(FambUiTest, ChainsAndCloseCallbacks) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  UILayer& layer = ctx.uiLayer();
  Journal journal;

  // chain puts the identity in front of the caller's list and records it.
  auto chained = std::make_shared<Probe>(ctx, journal);
  PopupArgs list{"a", "b"};
  EXPECT_FALSE(chained->hasChain());
  EXPECT_EQ(chained->chain("X", list), chained);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].text() + list[1].text() + list[2].text(), "Xab");
  EXPECT_TRUE(chained->hasChain());

  // A pop-up hidden by a touch opens its next chain entry; a destroyed one drops its chain.
  layer.popup(chained, PopupArgs{});
  stage().TapAt(Screen(5, 5));
  EXPECT_TRUE(chained->onStage());
  ASSERT_EQ(chained->updates.size(), 2u);
  EXPECT_EQ(chained->updates[1]->at(0).text(), "X");
  EXPECT_FALSE(chained->hasChain());
  PopupArgs again{"c"};
  chained->chain("Y", again);
  chained->hide();
  EXPECT_TRUE(log.Contains("Greedy/Popup_small: closed for good, its chain of 1 is dropped"));
  EXPECT_EQ(chained->updates.size(), 2u);
  EXPECT_TRUE(chained->isDisposed());
  EXPECT_FALSE(Listed(layer, chained.get()));

  // Release: the default close callback, then the close callbacks in order; one added during
  // the release runs in it; the list is empty afterwards.
  auto p = std::make_shared<Probe>(ctx, journal);
  layer.popup(p, PopupArgs{});
  Journal order;
  p->onCloseDefault([&](IPopup& closed) {
    order.push_back(std::string("default listed:") + (Listed(layer, &closed) ? "yes" : "no"));
  });
  p->onClose([&] {
    order.push_back("A");
    p->onClose([&] { order.push_back("late"); });
  });
  p->onClose([&] { order.push_back("B"); });
  p->hide();
  EXPECT_EQ(order, (Journal{"default listed:yes", "A", "B", "late"}));
  p->hide();
  p->dispose();
  EXPECT_EQ(order.size(), 4u) << "a destroyed pop-up is not released again";
}

TEST_F(FambUiTest, EveryWayOffTheRootReleasesThePopUp) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  UILayer& layer = ctx.uiLayer();
  Journal journal;
  auto a = std::make_shared<Probe>(ctx, journal);
  auto b = std::make_shared<Probe>(ctx, journal, "Popup_plain", 0.7f, false);
  auto c = std::make_shared<Probe>(ctx, journal);
  for (auto& p : {a, b, c}) layer.popup(p, PopupArgs{});

  // The error notice closes every window: they leave the list and can be shown again.
  root()->CloseAllWindows();
  EXPECT_TRUE(layer.popupLayer()->popups().empty());
  EXPECT_FALSE(a->isDisposed());

  // hide on a pop-up that a touch only hid destroys it; hide and dispose afterwards do nothing.
  layer.popup(a, PopupArgs{});
  stage().TapAt(Screen(5, 5));
  ASSERT_FALSE(a->onStage());
  a->hide();
  EXPECT_TRUE(a->isDisposed());
  a->hide();
  a->dispose();
  EXPECT_EQ(layer.popup(a, PopupArgs{}), nullptr) << "a destroyed pop-up is not opened";
  EXPECT_TRUE(layer.popupLayer()->popups().empty());

  // dispose of a shown pop-up releases it too.
  layer.popup(b, PopupArgs{});
  layer.popup(c, PopupArgs{});
  c->dispose();
  EXPECT_EQ(layer.popupLayer()->popups(), (std::vector<PopupPtr>{b}));

  // closeCurrent closes the top one only when it closes on a touch outside.
  layer.popupLayer()->closeCurrent();
  EXPECT_TRUE(b->onStage());
  auto d = std::make_shared<Probe>(ctx, journal);
  layer.popup(d, PopupArgs{});
  layer.popupLayer()->onLock(true);
  layer.popupLayer()->onClickClose();
  EXPECT_TRUE(d->onStage());
  layer.popupLayer()->onLock(false);
  layer.popupLayer()->onClickClose();
  EXPECT_TRUE(d->isDisposed());
  EXPECT_EQ(layer.popupLayer()->popups(), (std::vector<PopupPtr>{b}));
}

TEST_F(FambUiTest, AMissingItemOpensNothing) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  Journal journal;
  const int children = root()->numChildren();
  auto missing = std::make_shared<Probe>(ctx, journal, "Popup_absent");
  EXPECT_FALSE(missing->hasLoaded());
  EXPECT_EQ(missing->view(), nullptr);
  EXPECT_TRUE(log.Contains("Greedy/Popup_absent"));
  EXPECT_EQ(ctx.uiLayer().popup(missing, PopupArgs{}), nullptr);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(ctx.uiLayer().popupLayer()->popups().empty());
  EXPECT_EQ(root()->numChildren(), children);
  EXPECT_EQ(log.CountContaining("Greedy/Popup_absent"), 2u);
}

// The background itself is tapped: the panel's full-screen view lies over it, and a panel's
// own content carries its way out.
TEST_F(FambUiTest, APanelIsFullScreenItsBackgroundItselfHidesItAndItComesBackAsItWas) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  auto panel = std::make_shared<TestPanel>(ctx);
  EXPECT_TRUE(panel->hasLoaded());
  ASSERT_NE(panel->view(), nullptr);
  EXPECT_EQ(panel->view()->numChildren(), 0);
  panel->update(PopupArgs{"inside"});
  EXPECT_EQ(panel->updates, 1) << "the content is there: the update runs at once";
  EXPECT_EQ(panel->size(), glm::vec2(750, 1624));
  EXPECT_EQ(panel->view()->size(), glm::vec2(750, 1624));
  EXPECT_NEAR(panel->backgroundGraph()->fillColor().alpha(), 0.7f, 1.0 / 255);

  ctx.uiLayer().popup(panel, PopupArgs{"again"});
  ASSERT_TRUE(stage().Tap(panel->backgroundHolder()));  // under the full-screen view
  EXPECT_FALSE(panel->onStage());
  EXPECT_FALSE(panel->isDisposed());
  panel->show();
  EXPECT_TRUE(panel->onStage());
  ASSERT_EQ(panel->view()->numChildren(), 1);
  EXPECT_EQ(panel->view()->GetChildAt(0)->name(), "inside");
  panel->hide();
  EXPECT_FALSE(panel->onStage());
  EXPECT_FALSE(panel->isDisposed());
}

}  // namespace
}  // namespace betting_b
