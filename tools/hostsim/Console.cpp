#include "tools/hostsim/Console.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace hostsim {
namespace {
constexpr int kBarWidth = 30;
constexpr const char* kClearLine = "\r\x1b[K";
}  // namespace

Console::Console(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

bool Console::IsTerminal(std::FILE* file) {
  const char* term = std::getenv("TERM");
  return isatty(fileno(file)) == 1 && term && *term && std::strcmp(term, "dumb") != 0;
}

std::string Console::Bar(const std::string& label, double progress) {
  double p = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
  int filled = static_cast<int>(std::floor(p * kBarWidth + 1e-9));
  int percent = static_cast<int>(std::floor(p * 100 + 1e-9));
  char pct[8];
  std::snprintf(pct, sizeof pct, "%3d%%", percent);
  return "load: " + label + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " + pct;
}

void Console::ClearBarLocked() {
  if (bar_) std::fputs(kClearLine, out_);
}

void Console::DrawBarLocked() {
  if (bar_) std::fputs(Bar(bar_->label, bar_->progress).c_str(), out_);
}

void Console::Line(std::string_view prefix, std::string_view text) {
  std::lock_guard lock(mutex_);
  ClearBarLocked();
  do {
    size_t eol = text.find('\n');
    std::string line(prefix);
    line += text.substr(0, eol);
    line += '\n';
    std::fputs(line.c_str(), out_);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
  } while (!text.empty());
  DrawBarLocked();
  std::fflush(out_);
}

void Console::ShowProgress(const std::string& label, double progress) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  ClearBarLocked();
  bar_ = BarState{label, progress};
  DrawBarLocked();
  std::fflush(out_);
}

void Console::EndLoad(const std::string& label, std::string_view outcome) {
  std::lock_guard lock(mutex_);
  std::string line;
  if (terminal_) {
    ClearBarLocked();
    double last = bar_ && bar_->label == label ? bar_->progress : 0.0;
    line = Bar(label, last) + " " + std::string(outcome) + "\n";
    bar_.reset();
  } else {
    line = "load: " + label + " " + std::string(outcome) + "\n";
  }
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

}  // namespace hostsim
