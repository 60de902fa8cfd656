#pragma once
// Untagged log functions in the manner of a script console, with named stopwatches. They
// always write (no switch), to the engine log, with credentials masked (Secrets.h).
//
//   console::time("load");
//   ...
//   console::timeEnd("load");   // "load: 120 ms"
//
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame {

class console {
 public:
  static void log(const Boxed& msg);
  static void log(const std::vector<Boxed>& list);                    // the lines of listLines
  static void log(std::string_view txt, const std::vector<Boxed>& list);  // txt, a blank, the lines
  static void warn(const Boxed& msg);
  static void error(const Boxed& msg);

  // Starts (or starts again) the stopwatch `key` at the clock of cc::Date.
  static void time(const std::string& key);
  // Writes "{key}: {elapsed} ms" from the stopwatch's start, which stays; a stopwatch never
  // started is reported as a warning.
  static void timeEnd(const std::string& key);
};

}  // namespace Tessaro::TrevikGame
