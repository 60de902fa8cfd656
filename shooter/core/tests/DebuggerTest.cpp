// The debug overlay over the recording GUI: its console with filters and counters, the
// frame-rate button's colour, its pages, when it shows at all, and the app frame's
// frame-rate label.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/imgui/Gui.h"
#include "shooter/core/App.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/services/DebuggerComponent.h"
#include "shooter/core/tests/DataTestSupport.h"

namespace XGame::testing {
namespace {

using engine::LogType;
using engine::imgui::Gui;
using engine::imgui::Item;
using engine::imgui::Kind;
using engine::imgui::Rect;
using ETModel::DebuggerComponent;
using ETModel::DebugType;
namespace colors = engine::imgui::colors;

// Fixture with a started overlay in a fresh engine. DataTest sets the engine up first and takes it
// down last, because the overlay's object lives in the engine's world. The tests press items by
// their drawn text and then read either the last GUI pass or the component's own fields.
class DebuggerTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Gui::Reset();
    debugger = engine::GameObject::Create("Debugger")->AddComponent<DebuggerComponent>();
    Frame();  // started: the capture runs from here
  }
  void TearDown() override {
    // Objects go while the engine and the GUI are still set up. The flag and the hooks below are
    // static and would carry over into the next test.
    engine::World::DestroyAll();
    DebuggerComponent::Available = true;
    // The hooks that tests bind capture local counters by reference, so none may stay bound after
    // its test has ended.
    CoreHooks::quickWin = nullptr;
    CoreHooks::openVideoPanel = nullptr;
    Gui::Reset();
    DataTest::TearDown();
  }
  // An eighth of a second is exact in binary, so four frames add up to exactly the half second
  // over which the rate is measured.
  static void Frame(int n = 1) { engine::test::RunFrames(n, 0.125); }
  // The pass that the press reaches, then one that shows what it did; frames of no time, so
  // that no new frame rate changes the labels meanwhile.
  void Press(const std::string& label) {
    // The label must be the full text as drawn, counters included: "Info [1]" no longer matches
    // once a second info entry is logged. A press that finds no item fails the test here.
    Gui::Press(label);
    engine::test::RunFrames(1, 0.0);
    EXPECT_TRUE(Gui::UnmatchedPresses().empty()) << label;
    engine::test::RunFrames(1, 0.0);
  }
  // The same button opens and closes the panel, so a second call would close it again. Its text
  // holds the current rate, which is why the label is built at the time of the call.
  void Open() { Press("FPS:" + std::to_string(debugger->_fps)); }
  // Texts of one kind of item from the last pass, in drawing order and with duplicates kept, so
  // that tests can compare whole lists.
  static std::vector<std::string> Texts(Kind kind) {
    std::vector<std::string> texts;
    for (const Item& item : Gui::LastPass()) {
      if (item.kind == kind) texts.push_back(item.text);
    }
    return texts;
  }
  // Throws for a missing item, so the test fails with the item's name instead of reading through a
  // null pointer.
  static const Item& Get(const std::string& text) {
    const Item* item = Gui::Find(text);
    if (!item) throw std::runtime_error("nothing drawn as " + text);
    return *item;
  }

  DebuggerComponent* debugger = nullptr;
};

TEST_F(DebuggerTest, TheDefaultFiltersShowOnlyErrorsWhileTheCountersCountEveryKind) {
  Open();
  // The open panel takes the full width of the 1080 x 1920 screen and 80% of its height, 1536,
  // starting 100 from the top.
  EXPECT_EQ(debugger->_windowRect, (Rect{0, 100, 1080, 1920 * 0.8f}));
  engine::Log::Info("plain line");
  engine::Log::Warning("careful");
  engine::Log::Error("broken");
  engine::Log::Exception(std::runtime_error("thrown"));
  engine::Log::Write(LogType::Assert, "asserted");
  // Log entries reach the screen only with the next pass. An exception counts as an error, which
  // gives "Error [2]", and an assertion counts as fatal.
  Frame();
  EXPECT_EQ(Texts(Kind::Toggle).size(), 4u + 2u);  // the filters, then one row per error
  for (const auto& [label, on] : {std::pair{"Info [1]", false}, std::pair{"Warning [1]", false},
                                  std::pair{"Error [2]", true}, std::pair{"Fatal [1]", false}}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(Get(label).on, on);
    EXPECT_EQ(Get(label).color, on ? colors::White : colors::Gray);
    EXPECT_EQ(Get(label).fontSize, 30);
  }
  const std::vector<std::string> shown = Texts(Kind::Label);
  EXPECT_EQ(shown, (std::vector<std::string>{"broken", "thrown"}));
  EXPECT_EQ(Get("broken").color, colors::Red);
  // Filters affect only what is drawn: all five entries are kept, in the order they were written.
  ASSERT_EQ(debugger->_logInformations.size(), 5u);
  const std::vector<std::string> kinds = {"Info", "Warning", "Error", "Error", "Fatal"};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(debugger->_logInformations[i].type, kinds[i]);
    EXPECT_TRUE(std::regex_match(debugger->_logInformations[i].time, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")));
  }
  // A row's toggle holds only the kind and the time, with a trailing space; the message is a label
  // of its own.
  const std::string errorRow = "[Error] [" + debugger->_logInformations[2].time + "] ";
  EXPECT_EQ(Get(errorRow).kind, Kind::Toggle);

  // Info and warnings on: every entry but the fatal one, in order, in its colour.
  Press("Info [1]");
  Press("Warning [1]");
  EXPECT_EQ(Texts(Kind::Label), (std::vector<std::string>{"plain line", "careful", "broken", "thrown"}));
  EXPECT_EQ(Get("plain line").color, colors::White);
  EXPECT_EQ(Get("careful").color, colors::Yellow);

  // A selected row shows its message and stack trace below the list.
  engine::Log::Write(LogType::Error, "with trace", "at Frame (1)");
  // Errors logged within the same second share one row text, and the press goes to the first of
  // them. The index counts stored entries from 0: "plain line" is 0, "careful" 1 and "broken" 2.
  Press("[Error] [" + debugger->_logInformations.back().time + "] ");  // the first error row
  EXPECT_EQ(debugger->_currentLogIndex, 2);
  // The detail text is the message, two line breaks and then the stack trace, which is empty for
  // this entry.
  EXPECT_NE(Gui::Find("broken\r\n\r\n"), nullptr);
}

TEST_F(DebuggerTest, OneWarningTurnsTheButtonYellowALaterErrorRedAndClearWhite) {
  // Draws first and builds the label afterwards, since the frame itself may change the rate that
  // the button shows.
  const auto fpsColor = [this] {
    Frame();
    return Get("FPS:" + std::to_string(debugger->_fps)).color;
  };
  EXPECT_EQ(fpsColor(), colors::White);
  engine::Log::Warning("w");
  EXPECT_EQ(fpsColor(), colors::Yellow);
  engine::Log::Error("e");
  EXPECT_EQ(fpsColor(), colors::Red);
  // A newer warning must not hide an earlier error: the button keeps the colour of the worst
  // entry.
  engine::Log::Warning("w again");
  EXPECT_EQ(fpsColor(), colors::Red);
  Open();
  Press("Clear");
  EXPECT_TRUE(debugger->_logInformations.empty());
  EXPECT_EQ(debugger->_errorLogCount + debugger->_warningLogCount + debugger->_infoLogCount, 0);
  // -1 means that no row is selected; an old index would point into the emptied list.
  EXPECT_EQ(debugger->_currentLogIndex, -1);
  EXPECT_EQ(fpsColor(), colors::White);
  EXPECT_NE(Gui::Find("Error [0]"), nullptr);
}

TEST_F(DebuggerTest, TheFrameRateIsMeasuredOverHalfSecondsOfRealTimeAndTheWindowDragsByItsStrip) {
  Frame(3);  // four frames of 0.125 s since the start
  // Four frames, the one from SetUp() included, in 0.5 s give 4 / 0.5 = 8.
  EXPECT_EQ(debugger->_fps, 8);
  EXPECT_EQ(Get("FPS:8").rect, (Rect{Gui::kWindowBorder, 100 + Gui::kWindowTitle, 80, 30}));
  EXPECT_EQ(Get("DEBUGGER").rect, (Rect{0, 100, 100, 60}));
  engine::Time::SetTimeScale(0.0);  // real time still runs
  // Two frames of 0.25 s fill the next half second: 2 / 0.5 = 4. With the time scale at 0, scaled
  // time would never get there.
  engine::test::RunFrames(2, 0.25);
  EXPECT_EQ(debugger->_fps, 4);
  // The drag starts inside the strip and moves by (30, 40), which takes the window from (0, 100)
  // to (30, 140).
  Gui::Drag(0, {50, 110}, {30, 40});
  Frame();
  EXPECT_EQ(debugger->_windowRect, (Rect{30, 140, 100, 60}));
  Open();
  EXPECT_EQ(Get("Console").color, colors::White);
  EXPECT_EQ(Get("System").color, colors::Gray);
  EXPECT_EQ(Get("Console").rect.height, 50);
  Press("FPS:" + std::to_string(debugger->_fps));  // closes the panel
  // Closing brings back the small window at the place it was dragged to, not at its first
  // position.
  EXPECT_EQ(debugger->_windowRect, (Rect{30, 140, 100, 60}));
  EXPECT_FALSE(debugger->_expansion);
}

TEST_F(DebuggerTest, TheSystemPageListsTheEnginesDeviceFacts) {
  engine::DeviceInfo& d = engine::Settings::device();
  // `d` refers to the engine's own settings, so a copy is kept to put back at the end.
  const engine::DeviceInfo saved = d;
  d.operatingSystem = "Android OS 14";
  d.systemMemorySize = 7800;
  d.processorType = "ARM64";
  d.processorCount = 8;
  d.graphicsDeviceName = "Adreno 740";
  d.graphicsDeviceType = "Vulkan";
  d.graphicsMemorySize = 2048;
  d.graphicsDeviceID = 0x43050a01;
  d.graphicsDeviceVendor = "Qualcomm";
  d.graphicsDeviceVendorID = 20803;
  d.deviceModel = "Phone 9";
  d.deviceName = "my phone";
  d.deviceType = "Handheld";
  d.deviceUniqueIdentifier = "0123abcd";
  Open();
  Press("System");
  // Labels are compared in drawing order. The device number is printed in decimal: 0x43050a01 is
  // 1124403713.
  EXPECT_EQ(Texts(Kind::Label),
            (std::vector<std::string>{"System Information", "操作系统：Android OS 14", "系统内存：7800MB", "处理器：ARM64",
                                      "处理器数量：8", "显卡：Adreno 740", "显卡类型：Vulkan", "显存：2048MB",
                                      "显卡标识：1124403713", "显卡供应商：Qualcomm", "显卡供应商标识码：20803",
                                      "设备模式：Phone 9", "设备名称：my phone", "设备类型：Handheld",
                                      "设备标识：0123abcd"}));
  EXPECT_EQ(Get("System").color, colors::White);
  EXPECT_EQ(Get("Console").color, colors::Gray);
  d = saved;
}

TEST_F(DebuggerTest, PagesWithoutAButtonShowWhenChosenFromOutside) {
  engine::ApplicationSettings& app = engine::Settings::application();
  app.productName = "Korvant";
  app.companyName = "Studio";
  app.version = "2.4.0";
  Open();
  // Setting the field is enough to change the page; the next pass draws it.
  debugger->_debugType = DebugType::Quality;
  Frame();
  EXPECT_NE(Gui::Find("图形质量：High"), nullptr);
  Press("提升一级图形质量");
  Press("提升一级图形质量");
  // Two steps up from High reach the top level, which the label marks with a suffix; the lowest
  // level has one too. Pressing on at either end leaves the level as it is.
  EXPECT_NE(Gui::Find("图形质量：Ultra [最高]"), nullptr);
  Press("提升一级图形质量");  // already the highest
  EXPECT_EQ(engine::Settings::quality().level, 5);
  engine::Settings::SetQualityLevel(0);
  Frame();
  EXPECT_NE(Gui::Find("图形质量：Very Low [最低]"), nullptr);
  Press("降低一级图形质量");
  EXPECT_EQ(engine::Settings::quality().level, 0);

  debugger->_debugType = DebugType::Screen;
  Frame();
  EXPECT_EQ(Texts(Kind::Label), (std::vector<std::string>{"Screen Information", "DPI：440", "分辨率：1080 x 1920"}));
  Press("全屏");
  EXPECT_FALSE(engine::Settings::screen().fullScreen);

  debugger->_debugType = DebugType::Memory;
  // No Frame() is needed after the page change, because the first pass that Press() runs already
  // draws the new page with its button.
  Press("卸载未使用的资源");
  Press("使用GC垃圾回收");
  EXPECT_EQ(Texts(Kind::Label), std::vector<std::string>{"Memory Information"});

  debugger->_debugType = DebugType::Environment;
  Frame();
  EXPECT_EQ(Texts(Kind::Label), (std::vector<std::string>{"Environment Information", "项目名称：Korvant",
                                                          "项目版本：2.4.0", "Trevik版本：1.0", "公司名称：Studio"}));
  Press("退出程序");  // the overlay goes at once
  EXPECT_FALSE(debugger->AllowDebugging);
  Frame();
  EXPECT_TRUE(Gui::LastPass().empty());
}

TEST_F(DebuggerTest, TheQuickWinRunsTheHudsOnlyWhereOneIsBound) {
  Open();
  Press("专属功能");
  EXPECT_EQ(Get("快速胜利").rect.height, 80);
  // With the hook unset the button is still drawn, and pressing it must do nothing rather than
  // call an empty function.
  Press("快速胜利");  // outside a battle: nothing
  int wins = 0;
  CoreHooks::quickWin = [&] { ++wins; };
  Press("快速胜利");
  EXPECT_EQ(wins, 1);
}

TEST_F(DebuggerTest, TheVideoPanelEntryOpensThePanelWhereOneIsBound) {
  Open();
  Press("专属功能");
  const std::vector<std::string> buttons = Texts(Kind::Button);
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "视频面板"), buttons.end());
  Press("视频面板");  // nothing bound: nothing
  int opened = 0;
  CoreHooks::openVideoPanel = [&] { ++opened; };
  Press("视频面板");
  EXPECT_EQ(opened, 1);
}

TEST_F(DebuggerTest, WithoutTheSwitchesThereIsNoOverlayAndNoCapture) {
  // Not available in this build: nothing drawn, no frame counted; the capture begun at the
  // start goes on.
  DebuggerComponent::Available = false;
  engine::Log::Error("hidden");
  Frame();
  EXPECT_TRUE(Gui::LastPass().empty());
  // The single frame of SetUp() is too short for a first measurement, so the rate is still 0.
  EXPECT_EQ(debugger->_fps, 0);
  DebuggerComponent::Available = true;
  engine::Log::Error("counted");
  EXPECT_EQ(debugger->_errorLogCount, 2);  // the capture started while it was on

  // Off when it started: no capture, even once it is turned on.
  debugger->AllowDebugging = false;
  auto* late = engine::GameObject::Create("Late")->AddComponent<DebuggerComponent>();
  // Must be cleared before the next frame, which is when the component starts and decides whether
  // to capture.
  late->AllowDebugging = false;
  Frame();
  late->AllowDebugging = true;
  engine::Log::Error("after");
  EXPECT_EQ(late->_errorLogCount, 0);
  // Still the pass drawn while both overlays were off. The next frame draws one window, that of
  // `late`, since `debugger` stays off.
  EXPECT_EQ(Texts(Kind::Window).size(), 0u);
  Frame();
  EXPECT_EQ(Texts(Kind::Window).size(), 1u);

  // Destroyed while its flag is off: the capture ends with it.
  engine::World::Destroy(debugger->gameObject());
  Frame();
  // Nothing is expected of this write except that it returns: a capture still bound would call
  // into the destroyed component.
  engine::Log::Error("after the end");
}

TEST_F(DebuggerTest, TheAppFrameDrawsItsFrameRateLabelOnlyWhenDebugging) {
  // The overlay draws a window of its own, which would spoil the checks below for an empty pass
  // and for a single item.
  engine::World::Destroy(debugger->gameObject());
  Frame();
  auto* app = engine::GameObject::Create("App")->AddComponent<App>();
  engine::test::RunFrames(1, 0.5);
  EXPECT_TRUE(Gui::LastPass().empty());
  app->IsDebug = true;
  // The frame drawn while debugging was off counts as well: two frames of 0.5 s make one second,
  // hence "FPS:2".
  engine::test::RunFrames(1, 0.5);  // a full second: 2 frames
  ASSERT_EQ(Gui::LastPass().size(), 1u);
  const Item& label = Gui::LastPass()[0];
  EXPECT_EQ(label.kind, Kind::Label);
  EXPECT_EQ(label.text, "FPS:2");
  EXPECT_EQ(label.rect, (Rect{0, 0, 80, 30}));
  EXPECT_EQ(label.color, colors::Red);
  EXPECT_EQ(label.fontSize, 30);
  EXPECT_FALSE(label.box);
}

}  // namespace
}  // namespace XGame::testing
