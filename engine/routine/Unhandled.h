#pragma once
// Where errors go that no caller can see: a routine or fire-and-forget task that throws, a
// main-thread action that throws. The core library routes them to the engine log; until it
// does, they are written to stderr.

#include <exception>
#include <functional>
#include <string_view>

namespace engine {

using UnhandledHandler = std::function<void(std::exception_ptr, std::string_view where)>;

void SetUnhandledHandler(UnhandledHandler handler);
void ReportUnhandled(std::exception_ptr error, std::string_view where);

// Text of an exception for log lines: what() of a std::exception, else a fixed text.
std::string DescribeException(std::exception_ptr error);

}  // namespace engine
