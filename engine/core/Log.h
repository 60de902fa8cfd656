#pragma once
// The engine log. Lines logged on the main thread raise `messageReceived` (content, stack
// trace, type); lines from any thread raise `messageReceivedThreaded`. The default sink
// writes every line to stderr and can be switched off (tests and hosts that forward lines).

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  // An exception line: its text, with the stack trace text when there is one.
  static void Exception(const std::exception& error, std::string_view stackTrace = {});
  static void Exception(std::exception_ptr error, std::string_view stackTrace = {});
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  static Event<const std::string&, const std::string&, LogType>& messageReceived();
  static Event<const std::string&, const std::string&, LogType>& messageReceivedThreaded();

  static void SetStderrSink(bool enabled);
  static bool StderrSink();
};

}  // namespace engine
