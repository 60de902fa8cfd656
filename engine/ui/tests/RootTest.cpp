// The root and the stage: content scaling, resize notice, windows and their hooks, the modal
// layer and waiting indicator, pop-ups and per-frame listeners.

#include <vector>

#include "engine/ui/tests/UiFixture.h"

namespace {

class RootTest : public UiTest {};

TEST_F(RootTest, ContentScalingFitsTheDesignToTheScreen) {
  struct Case {
    int sw, sh;
    float dw, dh;
    ui::ScreenMatchMode mode;
    float factor, rootW, rootH;
  };
  const Case cases[] = {
      {1080, 2400, 800, 750, ui::ScreenMatchMode::MatchWidthOrHeight, 1.35f, 800, 2400 / 1.35f},
      {1125, 2436, 750, 800, ui::ScreenMatchMode::MatchWidthOrHeight, 1.5f, 750, 1624},
      {2400, 1080, 750, 1104, ui::ScreenMatchMode::MatchWidthOrHeight, 1080 / 1104.0f, 2400 / (1080 / 1104.0f), 1104},
      {1080, 1920, 750, 1334, ui::ScreenMatchMode::MatchWidth, 1.44f, 750, 1920 / 1.44f},
      {1080, 1920, 750, 1334, ui::ScreenMatchMode::MatchHeight, 1920 / 1334.0f, 1080 / (1920 / 1334.0f), 1334},
  };
  for (const Case& c : cases) {
    stage().SetSize(c.sw, c.sh);
    root->SetContentScaleFactor(c.dw, c.dh, c.mode);
    EXPECT_FLOAT_EQ(ui::Root::contentScaleFactor(), c.factor) << c.sw << "x" << c.sh;
    EXPECT_NEAR(root->width(), c.rootW, 1e-3) << c.sw << "x" << c.sh;
    EXPECT_NEAR(root->height(), c.rootH, 1e-3) << c.sw << "x" << c.sh;
    EXPECT_NEAR(root->LocalToGlobal({root->width(), root->height()}).x, static_cast<float>(c.sw), 1e-2);
  }
}

TEST_F(RootTest, ResizeNoticeRescalesAndRunsEachHandlerOnce) {
  root->SetContentScaleFactor(750, 1334);
  int resized = 0;
  int owner = 0;
  // Subscribed twice under one key: one handler.
  stage().onResized().Add({&owner, "UpdateUi"}, [&] { ++resized; });
  stage().onResized().Add({&owner, "UpdateUi"}, [&] { ++resized; });
  stage().SetSize(1500, 2668);
  EXPECT_EQ(resized, 1);
  EXPECT_FLOAT_EQ(ui::Root::contentScaleFactor(), 2);
  EXPECT_EQ(root->size(), glm::vec2(750, 1334));
}

// A window that records its hooks.
class LogWindow : public ui::Window {
 public:
  std::vector<std::string> hooks;
  bool animateHide = false;
  bool makeModal = false;

 protected:
  void OnInit() override {
    hooks.push_back("init");
    SetContentPane(Box("content", 0, 0, 300, 200));
    if (makeModal) SetModal(true);
  }
  void OnShown() override { hooks.push_back("shown"); }
  void OnHide() override { hooks.push_back("hide"); }
  void DoHideAnimation() override {
    if (!animateHide) return ui::Window::DoHideAnimation();
    hooks.push_back("hide animation");
    ui::Stage::Instance().Later([this] {
      if (hiding()) HideImmediately();
    });
  }
  static ui::Ptr<ui::Component> Box(std::string n, float x, float y, float w, float h) {
    auto c = std::make_shared<ui::Component>();
    c->SetName(std::move(n));
    c->SetXY(x, y);
    c->SetSize(w, h);
    return c;
  }
};

TEST_F(RootTest, WindowInitRunsOnceOverTwoShows) {
  auto w = std::make_shared<LogWindow>();
  auto other = std::make_shared<LogWindow>();
  w->Show();
  EXPECT_TRUE(w->isShowing());
  EXPECT_EQ(w->contentPane()->name(), "content");
  EXPECT_EQ(w->size(), glm::vec2(300, 200));
  other->Show();
  EXPECT_EQ(root->GetTopWindow(), other.get());
  w->Show();  // already shown: only moves to the top
  EXPECT_EQ(root->GetTopWindow(), w.get());
  EXPECT_EQ(w->hooks, (std::vector<std::string>{"init", "shown"}));

  w->Hide();
  EXPECT_FALSE(w->isShowing());
  w->Hide();  // not on the stage: nothing
  w->Show();
  EXPECT_EQ(w->hooks, (std::vector<std::string>{"init", "shown", "hide", "shown"}));

  // A hide animation that ends a frame later; the hook runs when the window leaves.
  w->animateHide = true;
  w->Hide();
  EXPECT_TRUE(w->isShowing());
  engine::test::RunFrames(1);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(w->hooks.back(), "hide");

  // Any removal from the root runs the hide hook; dispose does not.
  other->RemoveFromParent();
  EXPECT_EQ(other->hooks.back(), "hide");
  other->Show();
  auto content = other->contentPaneShared();
  other->Dispose();
  EXPECT_EQ(other->hooks, (std::vector<std::string>{"init", "shown", "hide", "shown"}));
  EXPECT_TRUE(content->isDisposed());
  EXPECT_EQ(root->numChildren(), 0);
  other->Show();  // a disposed window does not come back
  EXPECT_EQ(root->numChildren(), 0);
}

TEST_F(RootTest, AShowDuringTheHideAnimationCancelsTheHideAndShowsTheWindowAgain) {
  auto w = std::make_shared<LogWindow>();
  auto other = std::make_shared<LogWindow>();
  w->animateHide = true;
  w->Show();
  other->Show();
  w->Hide();
  EXPECT_TRUE(w->hiding());
  w->Show();  // while it fades: it stays, on top, and its show runs again
  EXPECT_FALSE(w->hiding());
  EXPECT_EQ(root->GetTopWindow(), w.get());
  engine::test::RunFrames(2);
  EXPECT_TRUE(w->isShowing());
  EXPECT_EQ(w->hooks, (std::vector<std::string>{"init", "shown", "hide animation", "shown"}));

  // A hide that runs to its end clears the state; a later show is an ordinary arrival.
  w->Hide();
  engine::test::RunFrames(1);
  EXPECT_FALSE(w->isShowing());
  EXPECT_FALSE(w->hiding());
  w->Show();
  EXPECT_EQ(w->hooks, (std::vector<std::string>{"init", "shown", "hide animation", "shown", "hide animation", "hide",
                                                "shown"}));
}

TEST_F(RootTest, ModalLayerLiesRightUnderTheTopmostModalWindow) {
  ui::Toolkit::config().modalLayerColor = ui::Color(255, 255, 255, 0);
  auto plain = std::make_shared<LogWindow>();
  auto modal = std::make_shared<LogWindow>();
  modal->makeModal = true;
  auto above = std::make_shared<LogWindow>();
  plain->Show();
  modal->Show();
  above->Show();
  ui::Graph* layer = root->modalLayer();
  ASSERT_EQ(layer->parent(), root);
  EXPECT_EQ(root->GetChildIndex(layer), root->GetChildIndex(modal.get()) - 1);
  EXPECT_EQ(layer->fillColor(), ui::Color(255, 255, 255, 0));
  EXPECT_EQ(layer->size(), root->size());

  // Below the layer nothing takes taps; the modal window and what is above it do.
  EXPECT_FALSE(stage().Tap(plain->contentPane()));
  EXPECT_TRUE(stage().Tap(above->contentPane()));
  EXPECT_TRUE(stage().Tap(modal->contentPane()));  // comes to the front, with its layer
  EXPECT_EQ(root->GetChildIndex(layer), root->GetChildIndex(modal.get()) - 1);
  EXPECT_FALSE(stage().Tap(above->contentPane()));
  EXPECT_EQ(stage().TapAt({700, 1300}), layer);  // the layer catches taps beside the windows

  plain->SetModal(true);
  plain->BringToFront();
  EXPECT_EQ(root->GetChildIndex(layer), root->GetChildIndex(plain.get()) - 1);
  plain->Hide();
  modal->Hide();
  EXPECT_EQ(layer->parent(), nullptr);
  EXPECT_FALSE(root->hasModalWindow());
}

TEST_F(RootTest, ModalWaitingIndicatorTakesEveryTouch) {
  auto button = std::make_shared<ui::Button>();
  button->SetSize(100, 50);
  root->AddChild(button);
  auto w = std::make_shared<LogWindow>();
  w->Show();
  root->ShowModalWait();
  EXPECT_TRUE(root->modalWaiting());
  EXPECT_FALSE(stage().Tap(button.get()));
  EXPECT_FALSE(stage().Tap(w->contentPane()));
  EXPECT_EQ(stage().TapAt({10, 10}), root->modalWaitingObject());
  auto late = std::make_shared<LogWindow>();
  late->Show();  // a window shown meanwhile stays below it
  EXPECT_EQ(root->GetChildAt(root->numChildren() - 1).get(), root->modalWaitingObject());
  root->CloseModalWait();
  EXPECT_FALSE(root->modalWaiting());
  EXPECT_TRUE(stage().Tap(button.get()));
}

TEST_F(RootTest, PopupIsPlacedAtItsTargetAndClosesOnATapElsewhere) {
  auto anchor = Box("anchor", 100, 200, 80, 40);
  root->AddChild(anchor);
  auto other = Box("other", 400, 400, 50, 50);
  root->AddChild(other);
  auto menu = Box("menu", 0, 0, 200, 300);
  auto item = Box("item", 0, 0, 200, 50);
  menu->AddChild(item);

  root->ShowPopup(menu.get(), anchor.get());
  EXPECT_EQ(menu->xy(), glm::vec2(100, 240));  // right below the target
  EXPECT_TRUE(root->IsPopupShowing(menu.get()));
  stage().Tap(item.get());  // inside: stays
  EXPECT_TRUE(root->hasAnyPopup());
  int otherClicks = 0;
  other->onClick().Add([&] { ++otherClicks; });
  stage().Tap(other.get());  // elsewhere: closes, and the tap goes on to its object
  EXPECT_FALSE(root->hasAnyPopup());
  EXPECT_EQ(menu->parent(), nullptr);
  EXPECT_EQ(otherClicks, 1);

  // Near the bottom it opens above the target; a tap on empty stage closes it too.
  anchor->SetY(1200);
  root->ShowPopup(menu.get(), anchor.get());
  EXPECT_EQ(menu->xy(), glm::vec2(100, 900));
  stage().TapAt({740, 10});
  EXPECT_FALSE(root->hasAnyPopup());

  // A window as a pop-up runs its hooks.
  auto w = std::make_shared<LogWindow>();
  root->ShowPopup(w.get());
  EXPECT_EQ(w->xy(), glm::vec2(225, 567));  // centred
  root->HidePopup();
  EXPECT_EQ(w->hooks, (std::vector<std::string>{"init", "shown", "hide"}));
}

TEST_F(RootTest, WindowsComeToTheFrontOnTouchUnlessSwitchedOff) {
  auto a = std::make_shared<LogWindow>();
  auto b = std::make_shared<LogWindow>();
  a->Show();
  b->Show();
  stage().Tap(a->contentPane());
  EXPECT_EQ(root->GetTopWindow(), a.get());
  ui::Toolkit::config().bringWindowToFrontOnClick = false;
  stage().Tap(b->contentPane());
  EXPECT_EQ(root->GetTopWindow(), a.get());

  root->CloseAllWindows();
  EXPECT_EQ(root->numChildren(), 0);
  EXPECT_EQ(a->hooks.back(), "hide");
  EXPECT_FALSE(a->isDisposed());
}

TEST_F(RootTest, UpdateListenersRunOncePerFrame) {
  int owner = 0, ticks = 0;
  stage().onUpdate().Add({&owner, "tick"}, [&] { ++ticks; });
  engine::test::RunFrames(3);
  EXPECT_EQ(ticks, 3);
  stage().onUpdate().Remove({&owner, "tick"});
  engine::test::RunFrames(1);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
