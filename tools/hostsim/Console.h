#pragma once
// The simulator's output: whole lines from any thread, and on a terminal one progress bar
// that stays below them while a load runs. Without a terminal a load's progress is a plain
// line each time its whole percentage changes. A record file, when one is set, gets every
// line and the outcome of each load, and the lines kept from the output (RecordOnly); not the
// progress.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hostsim {

class Console {
 public:
  Console(std::FILE* out, bool terminal);

  // Whether `file` is a terminal that understands the bar's line redraw.
  static bool IsTerminal(std::FILE* file);

  bool terminal() const { return terminal_; }

  // The record file (not owned; it outlives the console's use), or none.
  void SetRecord(std::FILE* record);

  // Each line of `text` (split at '\n') as its own output line, `prefix` in front of each.
  void Line(std::string_view prefix, std::string_view text = {});
  // The same lines in the record only.
  void RecordOnly(std::string_view prefix, std::string_view text = {});

  // The running load's progress (0 to 1) and the bytes it has fetched, where known: on a
  // terminal the bar, else a line "load: LABEL 50%, 1.2 kB" when the percentage changed.
  void ShowProgress(const std::string& label, double progress, std::optional<uint64_t> bytes = {});
  // The end of a load: on a terminal the bar's last state (without the bytes) and the outcome,
  // else one line "load: LABEL OUTCOME".
  void EndLoad(const std::string& label, std::string_view outcome);

  // "load: LABEL [#####-----]  50%" and, with bytes, ", 1.2 kB"
  static std::string Bar(const std::string& label, double progress, std::optional<uint64_t> bytes = {});
  // "812 bytes", "4.2 kB", "1.3 MB"
  static std::string Bytes(uint64_t bytes);

 private:
  void ClearBarLocked();
  void DrawBarLocked();
  void RecordLocked(const std::string& lines);

  std::mutex mutex_;
  std::FILE* out_;
  std::FILE* record_ = nullptr;
  bool terminal_;
  struct BarState {
    std::string label;
    double progress;
    std::optional<uint64_t> bytes;
  };
  std::optional<BarState> bar_;
  std::optional<std::pair<std::string, int>> plainShown_;  // the label and percentage last printed
};

// Control characters of host texts as escapes (\n, \r, \t, \xNN), so one call stays one line.
std::string EscapeText(std::string_view text);

}  // namespace hostsim
