#include "engine/routine/Unhandled.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
std::mutex g_mutex;
UnhandledHandler g_handler;
}  // namespace

void SetUnhandledHandler(UnhandledHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

void ReportUnhandled(std::exception_ptr error, std::string_view where) {
  UnhandledHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  if (handler) {
    handler(error, where);
    return;
  }
  std::string text = DescribeException(error);
  std::fprintf(stderr, "unhandled exception in %.*s: %s\n", static_cast<int>(where.size()),
               where.data(), text.c_str());
}

std::string DescribeException(std::exception_ptr error) {
  if (!error) return "no exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace engine
