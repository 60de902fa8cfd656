#pragma once
// The simulator's output: whole lines from any thread, and on a terminal one progress bar
// that stays below them while a load runs.

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hostsim {

class Console {
 public:
  Console(std::FILE* out, bool terminal);

  // Whether `file` is a terminal that understands the bar's line redraw.
  static bool IsTerminal(std::FILE* file);

  bool terminal() const { return terminal_; }

  // Each line of `text` (split at '\n') as its own output line, `prefix` in front of each.
  void Line(std::string_view prefix, std::string_view text = {});

  // Terminal only: shows or moves the bar of the running load (progress 0 to 1).
  void ShowProgress(const std::string& label, double progress);
  // The end of a load: on a terminal the bar's last state and the outcome, else one line.
  void EndLoad(const std::string& label, std::string_view outcome);

  // "load: LABEL [#####-----]  50%"
  static std::string Bar(const std::string& label, double progress);

 private:
  void ClearBarLocked();
  void DrawBarLocked();

  std::mutex mutex_;
  std::FILE* out_;
  bool terminal_;
  struct BarState {
    std::string label;
    double progress;
  };
  std::optional<BarState> bar_;
};

// Control characters of host texts as escapes (\n, \r, \t, \xNN), so one call stays one line.
std::string EscapeText(std::string_view text);

}  // namespace hostsim
