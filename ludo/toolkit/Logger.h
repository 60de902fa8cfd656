#pragma once
// The Ludo game's tagged log, switched by one process-wide option record. Every line goes to
// the engine log at information level, with its credentials masked (Secrets.h).
//
//   Logger::_option = {true, true, "LogTrevikLudo"};   // start-up does this once
//   Logger::info("ready");                             // "LogTrevikLudo ready"
//   Logger::info("room {0}", roomId);                  // written also when debugLog is off
//   Logger::info("list", {7, 9});                      // "LogTrevikLudo list [0]=7\r\n[1]=9\r\n"
//
// Before start-up sets the record everything is off, so nothing is written. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame {

struct LoggerOption {
  bool enable = false;    // master switch
  bool debugLog = false;  // second switch, for the one-argument info and debug
  std::string logTag;     // in front of every line, followed by one blank
};

class Logger {
 public:
  static inline LoggerOption _option;

  // Written when both switches are on; an empty msg writes the tag and the blank.
  static void info(const Boxed& msg);
  static void debug(const Boxed& msg);
  // format with its placeholder {0} replaced by par; written when enable is on.
  static void info(std::string_view format, std::string_view par);
  // txt, a blank and the lines of listLines; written when enable is on.
  static void info(std::string_view txt, const std::vector<Boxed>& list);
};

// One line "[{0}]={1}\r\n" per entry: its index from 0 and its text form, joined.
std::string listLines(const std::vector<Boxed>& list);

}  // namespace Tessaro::TrevikGame
