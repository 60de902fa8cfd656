#pragma once
// The in-game debug overlay, drawn in the immediate-mode GUI pass: a frame-rate button that
// opens a panel with a log console (every main-thread engine log line, with filters and the
// selected line's stack trace), a system information page and a page of developer
// functions (the quick win, the video panel). A developer aid: it is in the core's
// development library only (shooter_core_dev), so that no shipped module shows a player the
// log or a cheat. It is placed on an object of a scene and works while AllowDebugging is on
// and the overlay is Available. Its log list has no limit.
//
//   engine::GameObject::Create("Debugger")->AddComponent<ETModel::DebuggerComponent>();
//   engine::imgui::Gui::Press("FPS:30");   // the panel opens in the next pass
//
// Main thread only.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/imgui/Gui.h"

namespace ETModel {

enum class DebugType { Console = 0, Memory = 1, System = 2, Screen = 3, Quality = 4, Environment = 5, Special = 6, Count = 7 };

struct LogData {
  std::string time;  // "HH:mm:ss" of the local clock
  std::string type;  // "Info", "Warning", "Error" or "Fatal"
  std::string message;
  std::string stackTrace;
};

class DebuggerComponent : public engine::Component {
 public:
  // Whether the overlay may show: a deployment setting, on by default.
  static bool Available;

  bool AllowDebugging = true;
  DebugType _debugType = DebugType::Console;
  std::vector<LogData> _logInformations;
  int _currentLogIndex = -1;
  int _infoLogCount = 0;
  int _warningLogCount = 0;
  int _errorLogCount = 0;
  int _fatalLogCount = 0;
  bool _showInfoLog = false;
  bool _showWarningLog = false;
  bool _showErrorLog = true;
  bool _showFatalLog = false;
  glm::vec2 _scrollLogView{0};
  glm::vec2 _scrollCurrentLogView{0};
  glm::vec2 _scrollSystemView{0};
  bool _expansion = false;
  engine::imgui::Rect _windowRect{0, 100, 100, 60};
  int _fps = 0;
  engine::imgui::Color _fpsColor = engine::imgui::colors::White;
  int _frameNumber = 0;
  float _lastShowFPSTime = 0;

  // The overlay and the frame-rate count run now.
  bool Running() const { return AllowDebugging && Available; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LogHandler(const std::string& message, const std::string& stackTrace, engine::LogType type);
  void OnGUI();
  void DrawWindow();
  void ConsolePage();
  void SystemPage();
  void MemoryPage();
  void ScreenPage();
  void QualityPage();
  void EnvironmentPage();
  void SpecialPage();
  void Clear();
  bool Shows(const LogData& entry) const;

  engine::Connection logStream_;
  engine::Connection guiPass_;
  // A size for the window that a button of this pass asked for.
  bool resize_ = false;
  glm::vec2 newSize_{0};
};

}  // namespace ETModel
