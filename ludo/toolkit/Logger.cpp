/*
 * Turns messages into text, drops them when the switches are off, and sends the rest through one
 * writer to the engine log.
 */
#include "ludo/toolkit/Logger.h"

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "ludo/toolkit/Secrets.h"

namespace Tessaro::TrevikGame {
namespace {

void Write(std::string_view text) {
  // Tag and text are masked as one string, and each info overload passes through here.
  engine::Log::Info(MaskSecrets(Logger::_option.logTag + " " + std::string(text)));
}

}  // namespace

// An empty list gives the empty string.
std::string listLines(const std::vector<Boxed>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    out.append("[").append(std::to_string(i)).append("]=").append(list[i].toText()).append("\r\n");
  }
  return out;
}

void Logger::info(const Boxed& msg) {
  if (!_option.enable || !_option.debugLog) return;
  Write(msg.toText());
}

void Logger::debug(const Boxed& msg) { info(msg); }

void Logger::info(std::string_view format, std::string_view par) {
  if (!_option.enable) return;
  Write(engine::text::Format(format, par));
}

void Logger::info(std::string_view txt, const std::vector<Boxed>& list) {
  std::string text = std::string(txt) + " " + listLines(list);
  if (!_option.enable) return;
  Write(text);
}

}  // namespace Tessaro::TrevikGame
