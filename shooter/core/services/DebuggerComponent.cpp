/*
 * Draws a debug window and gathers what it shows. Log lines arrive through the connection made in
 * Start and are added to a list with counters per kind, Update measures the frame rate, and the
 * GUI pass calls OnGUI, which draws the window and the chosen page from that state. Buttons write
 * straight into the same fields or into the engine settings. Running is asked anew by Update and
 * OnGUI, so the flags can hide or show the window at run time.
 */
#include "shooter/core/services/DebuggerComponent.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "shooter/core/CoreHooks.h"

namespace ETModel {

bool DebuggerComponent::Available = true;

TREVIK_REGISTER_COMPONENT(DebuggerComponent, "ETModel.DebuggerComponent",
                          .Field("AllowDebugging", &DebuggerComponent::AllowDebugging));

namespace {

using engine::imgui::Gui;
using engine::imgui::Options;
using engine::imgui::Style;
namespace colors = engine::imgui::colors;

constexpr int kWindowId = 0;
// The closed size matches the starting size of _windowRect in the header; change them together.
constexpr float kClosedWidth = 100;
constexpr float kClosedHeight = 60;
constexpr float kFpsPeriod = 0.5f;

std::string LocalTime() {
  const std::time_t t = std::chrono::system_clock::to_time_t(engine::Time::UtcNow());
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share a static one.
  localtime_r(&t, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// These names are compared as strings in LogHandler, ColorOf and Shows, so a renamed kind must be
// changed there too. Exceptions count as errors, and a value outside the enum becomes "Info".
const char* KindOf(engine::LogType type) {
  switch (type) {
    case engine::LogType::Assert: return "Fatal";
    case engine::LogType::Warning: return "Warning";
    case engine::LogType::Log: return "Info";
    case engine::LogType::Error:
    case engine::LogType::Exception: return "Error";
  }
  return "Info";
}

engine::imgui::Color ColorOf(const std::string& kind) {
  if (kind == "Warning") return colors::Yellow;
  if (kind == "Info") return colors::White;
  return colors::Red;
}

engine::imgui::Color OnOff(bool on) { return on ? colors::White : colors::Gray; }

}  // namespace

void DebuggerComponent::Awake() {
  guiPass_ = engine::imgui::GuiPass::Add(*this, [this] { OnGUI(); });
}

void DebuggerComponent::Start() {
  // Asked once for the log: an overlay that is off at Start captures no lines even if it is
  // switched on later. Once connected, LogHandler goes on collecting while the window is hidden.
  if (!Running()) return;
  logStream_ = engine::Log::messageReceived().Connect(
      [this](const std::string& message, const std::string& stackTrace, engine::LogType type) {
        LogHandler(message, stackTrace, type);
      });
}

void DebuggerComponent::OnDestroy() {
  // Whatever the flag says now: a capture must not outlive the overlay.
  logStream_.Disconnect();
  // Both connections hold lambdas that capture `this`, so neither may remain once the component is
  // gone.
  guiPass_.Disconnect();
}

void DebuggerComponent::LogHandler(const std::string& message, const std::string& stackTrace, engine::LogType type) {
  const std::string kind = KindOf(type);
  if (kind == "Fatal") {
    ++_fatalLogCount;
  } else if (kind == "Warning") {
    ++_warningLogCount;
  } else if (kind == "Info") {
    ++_infoLogCount;
  } else {
    ++_errorLogCount;
  }
  // Lines are only appended until Clear empties the list, so _currentLogIndex keeps pointing at
  // the same line.
  _logInformations.push_back({LocalTime(), kind, message, stackTrace});
  // Red is set after yellow, so an error outranks warnings. The counts stay until Clear, and so
  // does the colour: an info line after an error leaves the button red.
  if (_warningLogCount > 0) _fpsColor = colors::Yellow;
  if (_errorLogCount > 0) _fpsColor = colors::Red;
}

void DebuggerComponent::Update() {
  if (!Running()) return;
  ++_frameNumber;
  const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  const float elapsed = now - _lastShowFPSTime;
  // Averages over at least half a second of real time, which also keeps the divisor above zero. 31
  // frames in 0.52 s give 59.6, cut to 59.
  if (elapsed >= kFpsPeriod) {
    _fps = static_cast<int>(static_cast<float>(_frameNumber) / elapsed);
    _frameNumber = 0;
    _lastShowFPSTime = now;
  }
}

void DebuggerComponent::OnGUI() {
  if (!Running()) return;
  resize_ = false;
  _windowRect = Gui::Window(kWindowId, _windowRect, [this](int) { DrawWindow(); }, "DEBUGGER");
  // Gui::Window's result overwrites _windowRect, so a size set inside DrawWindow would be lost.
  // The buttons leave their wish in newSize_, and it is applied here, after the assignment.
  if (resize_) {
    _windowRect.width = newSize_.x;
    _windowRect.height = newSize_.y;
  }
}

void DebuggerComponent::DrawWindow() {
  // The drag strip is the top 20 units; its width of 10000 is meant to exceed the window's, so the
  // whole title row can be gripped.
  Gui::DragWindow({0, 0, 10000, 20});
  const std::string fps = "FPS:" + std::to_string(_fps);
  if (!_expansion) {
    if (Gui::Button(fps, {.color = _fpsColor}, {80, 30})) {
      _expansion = true;
      resize_ = true;
      newSize_ = {Gui::ScreenWidth(), Gui::ScreenHeight() * 0.8f};
    }
    return;
  }

  Gui::BeginHorizontal();
  if (Gui::Button(fps, {.fontSize = 20, .color = _fpsColor}, {.height = 50})) {
    _expansion = false;
    resize_ = true;
    newSize_ = {kClosedWidth, kClosedHeight};
  }
  // Marks the current page white and the others gray. Pages without a button in this row are
  // reached by setting the public _debugType.
  const auto page = [this](const char* label, DebugType type) {
    if (Gui::Button(label, {.fontSize = 20, .color = OnOff(_debugType == type)}, {.height = 50})) _debugType = type;
  };
  page("Console", DebugType::Console);
  page("System", DebugType::System);
  page("专属功能", DebugType::Special);
  Gui::EndHorizontal();
  // A press that closed the panel leaves here and not at the button, because the horizontal group
  // has to be ended first.
  if (!_expansion) return;

  switch (_debugType) {
    case DebugType::Console: ConsolePage(); break;
    case DebugType::Memory: MemoryPage(); break;
    case DebugType::System: SystemPage(); break;
    case DebugType::Screen: ScreenPage(); break;
    case DebugType::Quality: QualityPage(); break;
    case DebugType::Environment: EnvironmentPage(); break;
    case DebugType::Special: SpecialPage(); break;
    case DebugType::Count: break;
  }
}

bool DebuggerComponent::Shows(const LogData& entry) const {
  if (entry.type == "Info") return _showInfoLog;
  if (entry.type == "Warning") return _showWarningLog;
  if (entry.type == "Fatal") return _showFatalLog;
  // Takes "Error" and whatever else is not one of the three kinds above.
  return _showErrorLog;
}

void DebuggerComponent::Clear() {
  _logInformations.clear();
  _infoLogCount = _warningLogCount = _errorLogCount = _fatalLogCount = 0;
  // The selection must go with the list, or the old index would later pick an unrelated new line.
  _currentLogIndex = -1;
  _fpsColor = colors::White;
}

void DebuggerComponent::ConsolePage() {
  Gui::BeginHorizontal();
  if (Gui::Button("Clear")) Clear();
  // `on` is a reference, so the toggle writes into the filter field itself. The colour is worked
  // out from the value before the click and follows in the next pass. The count includes lines
  // that the filter hides.
  const auto filter = [](bool& on, const std::string& name, int count) {
    on = Gui::Toggle(on, name + " [" + std::to_string(count) + "]", {.fontSize = 30, .color = OnOff(on)});
  };
  filter(_showInfoLog, "Info", _infoLogCount);
  filter(_showWarningLog, "Warning", _warningLogCount);
  filter(_showErrorLog, "Error", _errorLogCount);
  filter(_showFatalLog, "Fatal", _fatalLogCount);
  Gui::EndHorizontal();

  // The factor 0.8 is the one DrawWindow uses for the open window's height. On a screen 1000 high,
  // `area` is 680: 408 for the list and 272 for the selected line.
  const float area = Gui::ScreenHeight() * 0.8f - 120;
  _scrollLogView = Gui::BeginScrollView(_scrollLogView, {.box = true}, {.height = area * 0.6f});
  for (std::size_t i = 0; i < _logInformations.size(); ++i) {
    const LogData& entry = _logInformations[i];
    if (!Shows(entry)) continue;
    Gui::BeginHorizontal();
    // The index counts in the full list, not among the visible lines, so changing a filter does
    // not move the selection.
    const bool selected = _currentLogIndex == static_cast<int>(i);
    // Clicking the selected line again changes nothing; the selection moves to another line or
    // ends with Clear.
    if (Gui::Toggle(selected, "[" + entry.type + "] [" + entry.time + "] ") && !selected) {
      _currentLogIndex = static_cast<int>(i);
    }
    Gui::Label(entry.message, {.fontSize = 30, .color = ColorOf(entry.type)});
    Gui::EndHorizontal();
  }
  Gui::EndScrollView();

  _scrollCurrentLogView = Gui::BeginScrollView(_scrollCurrentLogView, {.box = true}, {.height = area * 0.4f});
  // Covers -1, which stands for no selection. A selected line that a filter now hides is still
  // shown here.
  if (_currentLogIndex >= 0 && _currentLogIndex < static_cast<int>(_logInformations.size())) {
    const LogData& entry = _logInformations[static_cast<std::size_t>(_currentLogIndex)];
    Gui::Label(entry.message + "\r\n\r\n" + entry.stackTrace);
  }
  Gui::EndScrollView();
}

void DebuggerComponent::SystemPage() {
  const engine::DeviceInfo& d = engine::Settings::device();
  Gui::Label("System Information");
  _scrollSystemView = Gui::BeginScrollView(_scrollSystemView, {.box = true});
  Gui::Label("操作系统：" + d.operatingSystem);
  Gui::Label("系统内存：" + std::to_string(d.systemMemorySize) + "MB");
  Gui::Label("处理器：" + d.processorType);
  Gui::Label("处理器数量：" + std::to_string(d.processorCount));
  Gui::Label("显卡：" + d.graphicsDeviceName);
  Gui::Label("显卡类型：" + d.graphicsDeviceType);
  Gui::Label("显存：" + std::to_string(d.graphicsMemorySize) + "MB");
  Gui::Label("显卡标识：" + std::to_string(d.graphicsDeviceID));
  Gui::Label("显卡供应商：" + d.graphicsDeviceVendor);
  Gui::Label("显卡供应商标识码：" + std::to_string(d.graphicsDeviceVendorID));
  Gui::Label("设备模式：" + d.deviceModel);
  Gui::Label("设备名称：" + d.deviceName);
  Gui::Label("设备类型：" + d.deviceType);
  Gui::Label("设备标识：" + d.deviceUniqueIdentifier);
  Gui::EndScrollView();
}

void DebuggerComponent::MemoryPage() {
  Gui::Label("Memory Information");
  if (Gui::Button("卸载未使用的资源")) (void)engine::SceneManager::UnloadUnusedAssets();
  // malloc_trim is a glibc function; with another C library the button is drawn but does nothing.
  if (Gui::Button("使用GC垃圾回收")) {
    // Nothing here collects garbage; the nearest step gives freed heap back to the system.
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
  }
}

void DebuggerComponent::ScreenPage() {
  // A reference to the live settings, so the button below changes them directly.
  engine::ScreenSettings& screen = engine::Settings::screen();
  Gui::Label("Screen Information");
  Gui::Label("DPI：" + std::to_string(screen.dpi));
  Gui::Label("分辨率：" + std::to_string(screen.width) + " x " + std::to_string(screen.height));
  if (Gui::Button("全屏")) screen.fullScreen = !screen.fullScreen;
}

void DebuggerComponent::QualityPage() {
  const engine::QualitySettingsState& quality = engine::Settings::quality();
  // With no quality names this is -1, the range test below fails and the name stays empty. With
  // three names it is 2, so at level 2 the raise button does nothing.
  const int last = static_cast<int>(quality.names.size()) - 1;
  const int level = quality.level;
  Gui::Label("Quality Information");
  std::string name = level >= 0 && level <= last ? quality.names[static_cast<std::size_t>(level)] : std::string();
  // With a single level, 0 is also the last, and the first branch wins: it is marked as the
  // lowest.
  if (level == 0) {
    name += " [最低]";
  } else if (level == last) {
    name += " [最高]";
  }
  Gui::Label("图形质量：" + name);
  // The button stands first in the condition so that it is drawn even when the level cannot go
  // lower.
  if (Gui::Button("降低一级图形质量") && level > 0) engine::Settings::SetQualityLevel(level - 1);
  if (Gui::Button("提升一级图形质量") && level < last) engine::Settings::SetQualityLevel(level + 1);
}

void DebuggerComponent::EnvironmentPage() {
  const engine::ApplicationSettings& app = engine::Settings::application();
  Gui::Label("Environment Information");
  Gui::Label("项目名称：" + app.productName);
  Gui::Label("项目版本：" + app.version);
  Gui::Label("Trevik版本：" + app.engineVersion);
  Gui::Label("公司名称：" + app.companyName);
  // Makes Running false, so the next OnGUI draws nothing and the frame count stops.
  if (Gui::Button("退出程序")) AllowDebugging = false;
}

void DebuggerComponent::SpecialPage() {
  // The hook is tested after the button, so the button is drawn without a hook too, and a press
  // then does nothing.
  if (Gui::Button("快速胜利", {}, {.height = 80}) && XGame::CoreHooks::quickWin) XGame::CoreHooks::quickWin();
  if (Gui::Button("视频面板", {}, {.height = 80}) && XGame::CoreHooks::openVideoPanel) {
    XGame::CoreHooks::openVideoPanel();
  }
}

}  // namespace ETModel
