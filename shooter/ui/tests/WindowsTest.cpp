/*
 * Checks the life of a window from opening to disposal: the order of its hooks, the language pass,
 * the show and hide animations, and the registry that keeps one instance per class. Small window
 * classes count their hook calls, and a dialog declared inline gives them texts and a button to
 * work on. The tests advance frames by hand and compare the state at given moments, so the frame
 * counts are tied to the lengths of the animations. Several run with the time scale at 0 to show
 * that windows animate on real time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Package.h"
#include "engine/ui/UiTweens.h"
#include "shooter/config/config.pb.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {

// A window over a dialog with designed texts that records its hooks.
class HookWindow : public WindowBase {
 public:
  std::string textAtShown;
  int inits = 0, shown = 0, hidden = 0;
  // Shared by all instances, so it can still be read after a window is disposed. It is never reset
  // by itself; a test that reads it must zero it first.
  static inline int hidesTotal = 0;

 protected:
  void OnInit() override {
    ++inits;
    SetContentPane(std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Sample", "Dialog")));
  }
  void OnShown() override {
    ++shown;
    // Taken before the data is written below, so it holds the text as it was when OnShown began.
    textAtShown = static_cast<ui::TextField*>(contentPane()->GetChild("content").get())->text();
    // The pointer form of any_cast gives null for an empty slot or another type instead of
    // throwing, so a window opened without data keeps its text.
    if (const auto* data = std::any_cast<std::string>(&mData)) {
      static_cast<ui::TextField*>(contentPane()->GetChild("content").get())->SetText(*data);
    }
  }
  void OnHide() override {
    ++hidden;
    ++hidesTotal;
  }
};
// Behaves the same but is a class of its own, so the registry gives it a separate instance.
class OtherWindow : public HookWindow {};
// A window whose designed component is missing.
class BrokenWindow : public WindowBase {
 public:
  int shown = 0;

 protected:
  void OnInit() override {
    // The package is loaded but has no such component, so the cast yields null and the window is
    // left without a pane.
    SetContentPane(std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Common", "NoSuchWindow")));
  }
  void OnShown() override { ++shown; }
};

namespace {

class WindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Texts("English", {{"prompt_content", "Body"}, {"prompt_title", "Title"}, {"ok", "OK"}});
    Package("Common");
    // The "data" entries tie the nodes to the text keys above: "prompt_content" fills the content
    // with "Body", and "title:ok" puts "OK" on the button's title.
    ui::Package::Add(PackageOutline::Read(R"({"package": "Sample", "components": [
        {"name": "Dialog", "size": [600, 420], "children": [
          {"name": "frame", "kind": "component", "item": "Frame", "rect": [0, 0, 600, 420], "data": "prompt_title"},
          {"name": "content", "kind": "text", "rect": [40, 120, 520, 160], "data": "prompt_content"},
          {"name": "OkBtn", "kind": "button", "item": "Btn", "rect": [200, 320, 200, 70], "data": "title:ok"}]},
        {"name": "Frame", "size": [600, 420], "children": [["title", "text"]]},
        {"name": "Btn", "kind": "button", "size": [200, 70], "children": [["title", "text"]]}]})"));
  }
  // The content's alpha and scale at real time t of the show animation.
  static float AlphaAt(float t) {
    // The whole 0.30 s sequence is itself eased, so real time is first mapped to a position inside
    // it. At t = 0.15 the sine gives about 0.293, so the position is only about 0.088 s and the
    // fade-in, which takes the first 0.13 s, is still running.
    const float at = engine::EaseValue(engine::Ease::InSine, std::min(t / 0.30f, 1.0f)) * 0.30f;
    return engine::EaseValue(engine::kDefaultEase, std::min(at / 0.13f, 1.0f));
  }
  static float ScaleAt(float t) {
    const float at = engine::EaseValue(engine::Ease::InSine, std::min(t / 0.30f, 1.0f)) * 0.30f;
    // The scale grows from 1 to 1.1 in the first 0.13 s and returns in the remaining 0.17 s.
    // Because of the outer ease the peak falls at about 0.185 s of real time.
    if (at <= 0.13f) return 1.0f + 0.1f * engine::EaseValue(engine::kDefaultEase, at / 0.13f);
    return 1.1f - 0.1f * engine::EaseValue(engine::kDefaultEase, std::min((at - 0.13f) / 0.17f, 1.0f));
  }
};

TEST_F(WindowsTest, ShowRunsOnShownThenTheLanguagePassThenOneSineInSequenceOnRealTime) {
  engine::Time::SetTimeScale(0);  // a paused battle
  auto* w = Open<HookWindow>();
  ui::Component* content = w->contentPane();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(w->textAtShown, "");               // OnShown ran before the pass
  EXPECT_EQ(Text(content, "content"), "Body");  // the pass overwrote it
  EXPECT_EQ(Text(content, "frame.title"), "Title");
  EXPECT_EQ(Text(content, "OkBtn.title"), "OK");
  EXPECT_EQ(content->alpha(), 0.0f);
  // A frame is 1/30 s, so nine frames cover exactly the 0.30 s of the sequence.
  for (int frame = 1; frame <= 9; ++frame) {
    Frame(1);
    const float t = static_cast<float>(frame) / 30.0f;
    EXPECT_NEAR(content->alpha(), AlphaAt(t), 1e-3) << t;
    EXPECT_NEAR(content->scaleX(), ScaleAt(t), 1e-3) << t;
    EXPECT_EQ(content->scaleX(), content->scaleY());
  }
  // Exact equality, unlike the tolerance in the loop: the animation must end on its final values
  // and not merely near them.
  EXPECT_EQ(content->alpha(), 1.0f);
  EXPECT_EQ(content->scaleX(), 1.0f);
  EXPECT_FALSE(ui::UiTweens::IsTweening(content));
  EXPECT_EQ(w->inits, 1);
  EXPECT_EQ(w->shown, 1);
}

TEST_F(WindowsTest, HideFadesOutOnRealTimeWithoutTouchesThenLeavesTheRoot) {
  auto* w = Open<HookWindow>();
  Frame(9);
  engine::Time::SetTimeScale(0);
  ui::Component* content = w->contentPane();
  w->Hide();
  // Hide only starts the fade; the alpha does not move until a frame runs.
  EXPECT_EQ(content->alpha(), 1.0f);
  EXPECT_FALSE(Reaches(content, "OkBtn"));  // no second tap while it fades
  // Three frames make 0.1 s, which is still inside the fade; OnHide waits until the window really
  // leaves.
  Frame(3);
  EXPECT_TRUE(w->isShowing());
  EXPECT_EQ(w->hidden, 0);
  Frame(1);  // 0.133 s
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(w->hidden, 1);
  EXPECT_EQ(content->alpha(), 0.0f);
  // The fade changes only the alpha, so the scale stays at 1 throughout.
  EXPECT_EQ(content->scaleX(), 1.0f);
  w->Hide();  // off the stage: nothing
  Frame(5);
  EXPECT_EQ(w->hidden, 1);
  // Shown again it takes touches from the start.
  Open<HookWindow>();
  EXPECT_TRUE(Tap(content, "OkBtn"));
}

TEST_F(WindowsTest, AShowDuringTheHideFadeCancelsItAndShowsTheNewData) {
  auto* w = Open<HookWindow>(std::string("first"));
  Frame(9);
  ui::Component* content = w->contentPane();
  w->Hide();
  Frame(2);  // fading
  ASSERT_TRUE(w->isShowing());
  EXPECT_EQ(Open<HookWindow>(std::string("second")), w);
  // Far longer than what was left of the fade, so a hide still pending from the first call would
  // take the window away here.
  RealSeconds(1.0);
  EXPECT_TRUE(w->isShowing());
  // OnShown ran again and wrote the new data, and no language pass followed to overwrite it as on
  // the first show.
  EXPECT_EQ(Text(content, "content"), "second");
  EXPECT_EQ(w->shown, 2);
  EXPECT_EQ(w->hidden, 0);  // it never left
  EXPECT_EQ(content->alpha(), 1.0f);
  EXPECT_TRUE(Tap(content, "OkBtn"));  // it takes touches again
}

TEST_F(WindowsTest, OneInstancePerClassUnderItsFullNameUntilTheRegistryIsCleared) {
  auto* first = Open<HookWindow>(std::string("one"));
  // The registry key is the full class name with dots between the namespaces.
  EXPECT_EQ(WindowMgr::Instance().mWindows.count("XGame.testing.HookWindow"), 1u);
  auto* other = Open<OtherWindow>();
  EXPECT_EQ(Top(), other);
  Frame(9);

  // Showing: new data, moved to the top, no OnShown and no animation.
  EXPECT_EQ(Open<HookWindow>(std::string("two")), first);
  EXPECT_EQ(Top(), first);
  EXPECT_EQ(std::any_cast<std::string>(first->mData), "two");
  EXPECT_EQ(first->shown, 1);
  // "one" was overwritten by the language pass of the first show, and "two" only reached mData
  // because OnShown did not run.
  EXPECT_EQ(Text(first->contentPane(), "content"), "Body");
  EXPECT_FALSE(ui::UiTweens::IsTweening(first->contentPane()));

  // Hidden: OnShown and the animation again, no OnInit.
  first->Hide();
  Frame(5);
  Open<HookWindow>(std::string("three"));
  EXPECT_EQ(first->inits, 1);
  EXPECT_EQ(first->shown, 2);
  EXPECT_EQ(Text(first->contentPane(), "content"), "three");  // the pass ran once only
  EXPECT_TRUE(ui::UiTweens::IsTweening(first->contentPane()));

  // Without data the slot is empty.
  first->Hide();
  Frame(5);
  Open<HookWindow>();
  // The slot held "three" from the last show, so opening without data must clear it, not leave it
  // as it was.
  EXPECT_FALSE(first->mData.has_value());

  WindowMgr::Instance().ClearAll();
  EXPECT_TRUE(WindowMgr::Instance().mWindows.empty());
  // `first` is not used past the clearing; a new instance starts with one OnInit and gets its
  // language pass again.
  auto* fresh = Open<HookWindow>();
  EXPECT_EQ(fresh->inits, 1);
  EXPECT_EQ(Text(fresh->contentPane(), "content"), "Body");
  EXPECT_TRUE(Showing<HookWindow>());
  EXPECT_FALSE(Showing<OtherWindow>());
}

TEST_F(WindowsTest, EveryLoadingMaskIsANewCoverAboveAllWindowsOutsideTheRegistry) {
  ExpectError("GetRecordById loading_tip_");  // the shipped tips have no texts here
  Open<HookWindow>();
  ChangeSceneDate data;
  data.type = 1;
  data.nextScene = "Scenes/B";
  auto* a = UIHelper::ShowLoadingMask(data);
  auto* b = UIHelper::ShowLoadingMask(data);
  EXPECT_NE(a, b);
  // The high order keeps a mask on top even of windows opened after it, as the last step shows.
  // Between equal masks the later one is on top.
  EXPECT_EQ(a->sortingOrder(), 1000);
  EXPECT_TRUE(a->isShowing() && b->isShowing());
  EXPECT_EQ(std::any_cast<ChangeSceneDate>(a->mData).nextScene, "Scenes/B");
  // Only the HookWindow is registered; neither mask is added.
  EXPECT_EQ(WindowMgr::Instance().mWindows.size(), 1u);
  EXPECT_EQ(Top(), b);
  Open<OtherWindow>();  // order 0 stays below the masks
  EXPECT_EQ(Top(), b);
}

TEST_F(WindowsTest, AWindowWithoutItsComponentStaysHidden) {
  ExpectError("XGame.testing.BrokenWindow: no content pane");
  auto* w = Open<BrokenWindow>();
  // Ten frames outlast a whole show animation, so the window is not just late.
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(w->contentPane(), nullptr);
  EXPECT_EQ(w->shown, 0);
  // One opening logs one message; the frames in between must not repeat it.
  EXPECT_EQ(log.CountContaining("BrokenWindow"), 1u);
}

TEST_F(WindowsTest, DisposingAShownWindowDoesNotRunOnHide) {
  // Windows hidden in earlier tests of the same process have already raised this counter.
  HookWindow::hidesTotal = 0;
  Open<HookWindow>();
  Frame(9);
  WindowMgr::Instance().ClearAll();
  EXPECT_TRUE(WindowMgr::Instance().mWindows.empty());
  EXPECT_EQ(root()->GetTopWindow(), nullptr);
  EXPECT_EQ(HookWindow::hidesTotal, 0);
}

}  // namespace
}  // namespace XGame::testing
