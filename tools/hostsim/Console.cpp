/*
 * Keeps one unfinished progress line at the bottom of a terminal while whole lines are printed
 * above it. The bar is written without a newline, so anything else must first erase it, then
 * write, then draw it again; the functions ending in Locked do these parts and expect mutex_ to be
 * held. Without a terminal bar_ is never set, which makes erasing and drawing do nothing, and
 * plainShown_ holds back repeated percentages instead. Lines and load outcomes also go to the
 * record file when one is set.
 */
#include "tools/hostsim/Console.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace hostsim {
namespace {
constexpr int kBarWidth = 30;
// Back to the first column, then erase to the end of the line.
constexpr const char* kClearLine = "\r\x1b[K";
}  // namespace

Console::Console(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

bool Console::IsTerminal(std::FILE* file) {
  const char* term = std::getenv("TERM");
  return isatty(fileno(file)) == 1 && term && *term && std::strcmp(term, "dumb") != 0;
}

namespace {
// NaN and both infinities count as 0, so the conversions to int below stay in range.
double Clamped(double progress) { return std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0); }
// The small addition makes up for binary rounding: 0.29 * 100 gives slightly less than 29, which
// floor alone would turn into 28.
int Percent(double progress) { return static_cast<int>(std::floor(Clamped(progress) * 100 + 1e-9)); }
}  // namespace

// Units are decimal: 4200 gives "4.2 kB".
std::string Console::Bytes(uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  char text[32];
  if (bytes < 1000 * 1000) {
    std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  }
  return text;
}

std::string Console::Bar(const std::string& label, double progress, std::optional<uint64_t> bytes) {
  // Rounded down, so the bar is full only at the end: 0.5 fills 15 of 30 places, 0.99 fills 29.
  int filled = static_cast<int>(std::floor(Clamped(progress) * kBarWidth + 1e-9));
  char pct[8];
  std::snprintf(pct, sizeof pct, "%3d%%", Percent(progress));
  return "load: " + label + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " + pct +
         (bytes ? ", " + Bytes(*bytes) : "");
}

void Console::ClearBarLocked() {
  if (bar_) std::fputs(kClearLine, out_);
}

void Console::DrawBarLocked() {
  if (bar_) std::fputs(Bar(bar_->label, bar_->progress, bar_->bytes).c_str(), out_);
}

namespace {
// Each line of `text` with `prefix` in front, one output line each.
std::string Lines(std::string_view prefix, std::string_view text) {
  std::string lines;
  // The body runs at least once, so an empty text still gives one line holding the prefix. A
  // newline at the very end adds no empty line.
  do {
    size_t eol = text.find('\n');
    lines += prefix;
    lines += text.substr(0, eol);
    lines += '\n';
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
  } while (!text.empty());
  return lines;
}
}  // namespace

void Console::SetRecord(std::FILE* record) {
  std::lock_guard lock(mutex_);
  record_ = record;
}

void Console::RecordLocked(const std::string& lines) {
  if (!record_) return;
  std::fputs(lines.c_str(), record_);
  // Flushed at once, so the record is up to date even if the process dies later.
  std::fflush(record_);
}

void Console::Line(std::string_view prefix, std::string_view text) {
  // Built before the lock is taken, to hold it just for the writing.
  const std::string lines = Lines(prefix, text);
  std::lock_guard lock(mutex_);
  ClearBarLocked();
  std::fputs(lines.c_str(), out_);
  DrawBarLocked();
  std::fflush(out_);
  RecordLocked(lines);
}

void Console::RecordOnly(std::string_view prefix, std::string_view text) {
  const std::string lines = Lines(prefix, text);
  std::lock_guard lock(mutex_);
  RecordLocked(lines);
}

void Console::ShowProgress(const std::string& label, double progress, std::optional<uint64_t> bytes) {
  std::lock_guard lock(mutex_);
  if (!terminal_) {
    int percent = Percent(progress);
    // Label and percentage are compared together, so a new load prints its first state even at the
    // percentage the last one showed.
    if (plainShown_ && plainShown_->first == label && plainShown_->second == percent) return;
    plainShown_.emplace(label, percent);
    std::string line = "load: " + label + " " + std::to_string(percent) + "%" + (bytes ? ", " + Bytes(*bytes) : "") + "\n";
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    return;
  }
  ClearBarLocked();
  bar_ = BarState{label, progress, bytes};
  DrawBarLocked();
  std::fflush(out_);
}

void Console::EndLoad(const std::string& label, std::string_view outcome) {
  std::lock_guard lock(mutex_);
  std::string line;
  if (terminal_) {
    ClearBarLocked();
    // A bar left by another label says nothing about this load, so its progress is not used and
    // the bar shows 0%.
    double last = bar_ && bar_->label == label ? bar_->progress : 0.0;
    line = Bar(label, last) + " " + std::string(outcome) + "\n";
    bar_.reset();
  } else {
    line = "load: " + label + " " + std::string(outcome) + "\n";
    // Forgotten so that a second load with the same label prints its first percentage again.
    plainShown_.reset();
  }
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
  // The record gets the plain form on a terminal too, without bar or control codes.
  RecordLocked("load: " + label + " " + std::string(outcome) + "\n");
}

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Read as unsigned, bytes from 0x80 up don't compare as negative, so UTF-8 text passes
  // unchanged.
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
