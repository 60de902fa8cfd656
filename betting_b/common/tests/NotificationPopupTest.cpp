/*
 * Checks the notification dialog and the toast on a running UI stage. Dialog tests open a popup
 * through the context's UI layer, tap its buttons and look at places, labels, callbacks and
 * disposal. Toast tests take a toaster from the context's pool, run frames of fixed length and
 * follow it from showing to pooled. Tests start game types of their own, so popups, toasts and
 * locale texts are not carried from one test into the next.
 */
#include "betting_b/common/NotificationPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/Toaster.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/TestSupport.h"

namespace betting_b {
namespace {

using test::FambUiTest;
using test::Fresh;
namespace ui = engine::ui;

// The dialog's parts as the designed item places them (PopupFixture.h).
constexpr float kContentWidth = 600, kButtonWidth = 160, kConfirmX = 80, kCancelX = 360;

// Gives null when the layer refuses the arguments, so a caller that goes on to use the dialog has
// to check first.
PopupPtr Open(GameContext& ctx, PopupArgs args) {
  return ctx.uiLayer().popup(std::make_shared<NotificationPopup>(ctx), std::move(args));
}

// The cast is unchecked: the pointer must be non-null and really hold a NotificationPopup. The
// reference is valid only while some shared pointer keeps the dialog alive.
NotificationPopup& Dialog(const PopupPtr& p) { return *std::static_pointer_cast<NotificationPopup>(p); }

TEST_F(FambUiTest, AMessageAloneGetsACentredConfirmButton) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  PopupPtr opened = Open(ctx, PopupArgs{"Server closed"});
  ASSERT_NE(opened, nullptr);
  NotificationPopup& dialog = Dialog(opened);
  EXPECT_EQ(dialog.popupName(), "Greedy/Popup_tongyong");
  auto message = dialog.view()->GetChild<ui::TextField>("n3");
  EXPECT_EQ(message->text(), "Server closed");
  EXPECT_EQ(message->align(), ui::AlignType::Center);
  // The dialog is centred on the 750 by 1624 root: (750 - 600) / 2 = 75 and (1624 - 400) / 2 =
  // 612.
  EXPECT_EQ(dialog.xy(), glm::vec2((750 - 600) / 2.0f, (1624 - 400) / 2.0f));
  ui::Button* confirm = dialog.confirmButton();
  ui::Button* cancel = dialog.cancelButton();
  EXPECT_TRUE(confirm->visible());
  EXPECT_FALSE(cancel->visible());
  EXPECT_EQ(confirm->title(), "OK");
  // A lone button ignores its designed place and goes to the middle: (600 - 160) * 0.5 = 220.
  EXPECT_FLOAT_EQ(confirm->x(), (kContentWidth - kButtonWidth) * 0.5f);
  EXPECT_FALSE(dialog.closeWhenClickOutside());

  // With no callback given, the tap just closes the dialog, which must also leave the layer's list
  // of open popups.
  ASSERT_TRUE(engine::test::Tap(confirm));
  EXPECT_TRUE(dialog.isDisposed());
  EXPECT_TRUE(ctx.uiLayer().popupLayer()->popups().empty());

  // A confirm callback runs while the dialog is still open, then it closes.
  std::vector<bool> openWhenCalled;
  // The lambda holds `second` by reference. It is still unassigned while the options are built,
  // but is set by the time the button is tapped. The numeric message 12 is shown as text.
  PopupPtr second = Open(ctx, PopupArgs{12, PopupOptions{{"confirmCallback", [&] {
                                                           openWhenCalled.push_back(second->window().onStage());
                                                         }}}});
  EXPECT_EQ(Dialog(second).view()->GetChild<ui::TextField>("n3")->text(), "12");
  ASSERT_TRUE(engine::test::Tap(Dialog(second).confirmButton()));
  // One element that is true proves two things: the callback ran exactly once, and the window was
  // still on stage then.
  EXPECT_EQ(openWhenCalled, std::vector<bool>{true});
  EXPECT_TRUE(Dialog(second).isDisposed());
}

TEST_F(FambUiTest, OptionsChooseTheButtonsAndTheirPlaces) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  int cancels = 0, confirms = 0;
  PopupPtr both = Open(ctx, PopupArgs{"Leave?", PopupOptions{{"showCancel", true},
                                                             {"cancelCallback", [&] { ++cancels; }},
                                                             {"confirmCallback", [&] { ++confirms; }},
                                                             {"cancelLabel", "No"}}});
  ASSERT_NE(both, nullptr);
  NotificationPopup& dialog = Dialog(both);
  EXPECT_TRUE(dialog.confirmButton()->visible());
  EXPECT_TRUE(dialog.cancelButton()->visible());
  // With both buttons shown, the designed places 80 and 360 are kept; centring applies only to a
  // single one.
  EXPECT_FLOAT_EQ(dialog.confirmButton()->x(), kConfirmX);
  EXPECT_FLOAT_EQ(dialog.cancelButton()->x(), kCancelX);
  EXPECT_EQ(dialog.cancelButton()->title(), "No");
  ASSERT_TRUE(engine::test::Tap(dialog.cancelButton()));
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(confirms, 0);
  EXPECT_TRUE(dialog.isDisposed());
  // `both` still owns the disposed dialog, so its button can be read. Disposal must have removed
  // the click listeners, or a later click could call back into a closed dialog.
  EXPECT_EQ(dialog.cancelButton()->onClick().size(), 0u);

  // Cancel alone is centred; the record form of the options and a "content" entry that wins
  // over the first argument.
  PopupPtr alone = Open(ctx, PopupArgs{"ignored", DynValue::Parse(R"({"showConfirm":false,"showCancel":true,)"
                                                                  R"("content":"from the options"})")});
  ASSERT_NE(alone, nullptr);
  EXPECT_FALSE(Dialog(alone).confirmButton()->visible());
  EXPECT_FLOAT_EQ(Dialog(alone).cancelButton()->x(), (kContentWidth - kButtonWidth) * 0.5f);
  EXPECT_EQ(Dialog(alone).cancelButton()->title(), "Cancel");
  EXPECT_EQ(Dialog(alone).view()->GetChild<ui::TextField>("n3")->text(), "from the options");
  // showClose was not among the options, so this is the default that remains when a record sets
  // only some entries.
  EXPECT_TRUE(Dialog(alone).conf().Get("showClose").asBool());
  ASSERT_TRUE(engine::test::Tap(Dialog(alone).cancelButton()));
  EXPECT_TRUE(Dialog(alone).isDisposed());
  EXPECT_EQ(cancels, 1) << "the callback of another dialog";
}

TEST_F(FambUiTest, TouchesBesideTheDialogsControlsReachTheViewsBelow) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  // This view fills the whole root and is added before the dialog, so it lies beneath it and
  // receives any touch that the dialog lets through.
  auto below = std::make_shared<ui::Component>();
  below->SetSize(750, 1624);
  root()->AddChild(below);
  int touches = 0;
  below->onClick().Add([&] { ++touches; });
  PopupPtr opened = Open(ctx, PopupArgs{"Hello", PopupOptions{{"showCancel", true}}});
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(stage().TapAt(Screen(5, 5)), below.get()) << "outside the dialog";
  // The point lies in the gap between the buttons: confirm spans x 80 to 240 and cancel begins at
  // 360, so x = 300 hits neither.
  const glm::vec2 blank = Dialog(opened).view()->LocalToRoot({300, 250});
  EXPECT_EQ(stage().TapAt(Screen(blank.x, blank.y)), below.get()) << "a blank part of the dialog";
  EXPECT_EQ(touches, 2);
  // Neither touch may close the dialog, which fits closeWhenClickOutside being false.
  EXPECT_TRUE(opened->window().onStage());
  // Ten units inside the confirm button's left edge, at (90, 310). This tap has to stay with the
  // dialog and close it.
  const glm::vec2 onConfirm = Dialog(opened).view()->LocalToRoot({kConfirmX + 10, 310});
  EXPECT_NE(stage().TapAt(Screen(onConfirm.x, onConfirm.y)), below.get());
  EXPECT_TRUE(Dialog(opened).isDisposed());
}

TEST_F(FambUiTest, ABadNotificationOpensNothingAndSaysSo) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  struct Case {
    const char* what;
    // Optional, because no arguments at all and an empty argument list are two separate cases, and
    // both must be refused.
    std::optional<PopupArgs> args;
  };
  const std::vector<Case> cases{
      {"no arguments", std::nullopt},
      {"an empty list", PopupArgs{}},
      {"a second argument that is not a record", PopupArgs{"m", 5}},
      {"a flag that is not a bool", PopupArgs{"m", PopupOptions{{"showCancel", "yes"}}}},
      {"a message that is an action", PopupArgs{PopupArg([] {})}},
      {"a callback that is not an action", PopupArgs{"m", PopupOptions{{"confirmCallback", 5}}}},
      {"an index that is not a number", PopupArgs{"m", PopupOptions{{"selectIndex", PopupOptions{}}}}},
  };
  const int children = root()->numChildren();
  for (const Case& c : cases) {
    // The log keeps growing over the loop, so each case is measured against the count just before
    // it, and exactly one new line is expected.
    const size_t errors = log.CountContaining("Greedy/Popup_tongyong is not opened");
    // Made here and not through Open, so the test still holds the dialog after the layer has
    // refused it and can inspect its state.
    auto dialog = std::make_shared<NotificationPopup>(ctx);
    EXPECT_EQ(ctx.uiLayer().popup(dialog, c.args), nullptr) << c.what;
    EXPECT_EQ(log.CountContaining("Greedy/Popup_tongyong is not opened"), errors + 1) << c.what;
    EXPECT_TRUE(dialog->isDisposed()) << c.what;
    // Several cases carry the valid message "m" beside a bad option. The content staying empty
    // shows that all arguments are checked before any is applied.
    EXPECT_EQ(dialog->conf().Get("content").text(), "") << c.what << ": nothing half applied";
    EXPECT_EQ(root()->numChildren(), children) << c.what;
    EXPECT_TRUE(ctx.uiLayer().popupLayer()->popups().empty()) << c.what;
  }
  EXPECT_EQ(Open(ctx, PopupArgs{"fine"}) != nullptr, true) << "the layer stays usable";
}

// The carnival edition's rank dialogs replace hide; the dialog's buttons close through it.
class KeptDialog : public NotificationPopup {
 public:
  using NotificationPopup::NotificationPopup;
  int hides = 0;
  // The base is not called, so the dialog stays on stage. Had the button closed the dialog by
  // another way than this virtual call, the test below would see no hide or a closed dialog.
  void hide() override { ++hides; }
};

TEST_F(FambUiTest, EachGameTakesItsPackageAndLabels) {
  using Horse = Fresh<__COUNTER__, HorseGame>;
  using Phoenix = Fresh<__COUNTER__, PhoenixGame>;
  using Carnival = Fresh<__COUNTER__, CarnivalGame>;
  EXPECT_EQ(Dialog(Open(Started<Horse>(), PopupArgs{"h"})).popupName(), "wheel/Popup_tongyong");
  GameContext& phoenix = Started<Phoenix>();
  // The texts are loaded before the dialog is opened. They take the place of the "OK" and "Cancel"
  // labels seen in the other tests.
  phoenix.locale().init(DynValue::Parse(R"({"btn_confirm":"Sure","btn_cancel":"Back"})"));
  PopupPtr p = Open(phoenix, PopupArgs{"p", PopupOptions{{"showCancel", true}}});
  EXPECT_EQ(Dialog(p).popupName(), "Phoenix/Popup_tongyong");
  EXPECT_EQ(Dialog(p).confirmButton()->title(), "Sure");
  EXPECT_EQ(Dialog(p).cancelButton()->title(), "Back");

  GameContext& carnival = Started<Carnival>();
  auto kept = std::make_shared<KeptDialog>(carnival);
  carnival.uiLayer().popup(kept, PopupArgs{"c"});
  ASSERT_TRUE(engine::test::Tap(kept->confirmButton()));
  EXPECT_EQ(kept->hides, 1);
  // The tap reached the replaced hide once and nothing else disposed of the dialog.
  EXPECT_TRUE(kept->onStage());
}

// ----- the toast

TEST_F(FambUiTest, AToastHoldsThenFadesRisingAndGoesBackToThePool) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  ToastPool& pool = ctx.toasts();
  ToasterPtr toast = Toaster::create(ctx, "Max bet 5000");
  ui::TextField* text = toast->text();
  // create already registers the toast as current and as showing; putting it on screen is left to
  // show.
  EXPECT_EQ(pool.current, toast);
  EXPECT_EQ(pool.TOASTERS_SHOWING, std::vector<ToasterPtr>{toast});
  EXPECT_EQ(text->text(), "Max bet 5000");
  EXPECT_EQ(text->textFormat().color, ui::Color::White());
  EXPECT_EQ(text->stroke(), 2);
  EXPECT_EQ(text->strokeColor(), ui::Color::Black());
  EXPECT_EQ(text->fontSize(), 35);
  EXPECT_EQ(text->width(), 750);
  EXPECT_EQ(text->align(), ui::AlignType::Center);
  EXPECT_EQ(text->parent(), nullptr) << "not on screen before show";

  toast->show();
  const float middle = root()->height() / 2;
  EXPECT_EQ(text->y(), middle);
  EXPECT_EQ(text->parent(), root());
  // 15 frames of 0.05 s end just short of the 0.8 s hold, so neither alpha nor position may have
  // moved.
  engine::test::RunFrames(15, 0.05);  // 0.75 s: still held
  EXPECT_EQ(text->alpha(), 1);
  EXPECT_EQ(text->y(), middle);
  engine::test::RunFrames(8, 0.05);  // 1.15 s: fading and rising
  EXPECT_GT(text->alpha(), 0);
  EXPECT_LT(text->alpha(), 1);
  EXPECT_LT(text->y(), middle);
  // The rise stays below 200 units while the fade is still running.
  EXPECT_GT(text->y(), middle - 200);
  EXPECT_EQ(pool.TOASTERS_SHOWING.size(), 1u);
  engine::test::RunFrames(10, 0.05);  // 1.65 s: ended
  // On ending, the toast is reset before it is pooled: place, text and alpha go back to their
  // starting values, so the next user inherits nothing from this one.
  EXPECT_EQ(text->y(), 0);
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(toast->content(), "");
  EXPECT_EQ(text->alpha(), 1);
  EXPECT_EQ(text->parent(), nullptr);
  EXPECT_TRUE(pool.TOASTERS_SHOWING.empty());
  EXPECT_EQ(pool.TOASTERS_POOL.size(), 1u);

  // The next one reuses it, once, and is placed in the middle again.
  ToasterPtr next = Toaster::create(ctx, "again");
  EXPECT_EQ(next, toast);
  EXPECT_TRUE(pool.TOASTERS_POOL.empty());
  EXPECT_EQ(pool.TOASTERS_SHOWING, std::vector<ToasterPtr>{next});
  next->show();
  EXPECT_EQ(text->y(), middle);
  // A position of its own holds.
  engine::test::RunFrames(40, 0.05);
  Toaster::create(ctx, "placed")->setPosY(300)->setSize(40)->show();
  // show keeps a position that was set beforehand and uses the middle of the root only when there
  // is none.
  EXPECT_EQ(text->y(), 300);
  EXPECT_EQ(text->fontSize(), 40);
}

TEST_F(FambUiTest, ASecondToastEndsTheFirstAtOnce) {
  using Game = Fresh<__COUNTER__>;
  GameContext& ctx = Started<Game>();
  ToastPool& pool = ctx.toasts();
  ToasterPtr first = Toaster::create(ctx, "first");
  first->show();
  engine::test::RunFrames(20, 0.05);  // 1 s: fading
  ASSERT_LT(first->text()->alpha(), 1);

  // create ends the current toast first, which pools it, and then takes that same object out
  // again. One toast is therefore showing and the pool is empty.
  ToasterPtr second = Toaster::create(ctx, "second");
  EXPECT_EQ(second, first) << "the ended toast is reused";
  // The old fade has to be stopped along with the toast. Left running, it would go on dimming and
  // lifting the text that now belongs to the second message.
  EXPECT_FALSE(ui::UiTweens::IsTweening(second->text()));
  EXPECT_EQ(second->text()->alpha(), 1);
  EXPECT_EQ(second->text()->y(), 0);
  EXPECT_EQ(second->text()->text(), "second");
  EXPECT_EQ(pool.TOASTERS_SHOWING.size(), 1u);
  EXPECT_TRUE(pool.TOASTERS_POOL.empty());
  second->show();
  // 0.75 s counted from the second show. If the time of the first toast still counted, the text
  // would already be fading.
  engine::test::RunFrames(15, 0.05);  // its own 0.8 s hold
  EXPECT_EQ(second->text()->alpha(), 1);
  EXPECT_EQ(second->text()->text(), "second");

  // hide of a toast that is not taken does nothing.
  Toaster idle(ctx);
  // This toaster was built directly and is in neither list. Pooling it would leave the pool with a
  // toast that create never handed out, here one that lives on the stack.
  idle.hide();
  EXPECT_EQ(pool.TOASTERS_POOL.size(), 0u);
}

}  // namespace
}  // namespace betting_b
