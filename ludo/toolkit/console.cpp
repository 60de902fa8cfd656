/*
 * Formats Boxed values as text, masks credentials and writes the result to the engine log at the
 * matching level. The stopwatches share one process-wide table from name to start time, which time
 * fills and timeEnd reads.
 */
#include "ludo/toolkit/console.h"

#include <cstdint>
#include <unordered_map>

#include "engine/core/Log.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Secrets.h"
#include "ludo/toolkit/cc/Date.h"

namespace Tessaro::TrevikGame {
namespace {

std::unordered_map<std::string, std::int64_t>& timeKey() {
  static std::unordered_map<std::string, std::int64_t> table;
  return table;
}

}  // namespace

void console::log(const Boxed& msg) { engine::Log::Info(MaskSecrets(msg.toText())); }
void console::log(const std::vector<Boxed>& list) { engine::Log::Info(MaskSecrets(listLines(list))); }
void console::log(std::string_view txt, const std::vector<Boxed>& list) {
  engine::Log::Info(MaskSecrets(std::string(txt) + " " + listLines(list)));
}
void console::warn(const Boxed& msg) { engine::Log::Warning(MaskSecrets(msg.toText())); }
void console::error(const Boxed& msg) { engine::Log::Error(MaskSecrets(msg.toText())); }

void console::time(const std::string& key) { timeKey()[key] = cc::Date::now(); }

void console::timeEnd(const std::string& key) {
  // Uses find because operator[] would insert a start time of 0 for an unknown name and report a
  // meaningless duration.
  auto it = timeKey().find(key);
  if (it == timeKey().end()) {
    warn("console.timeEnd: no stopwatch named " + key);
    return;
  }
  log(key + ": " + std::to_string(cc::Date::now() - it->second) + " ms");  // local clock
}

}  // namespace Tessaro::TrevikGame
