#include "engine/routine/Unhandled.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/routine/ProcessWide.h"

namespace engine {
namespace {
// Reported from any thread (a network thread, a work queue's), also while the process ends.
struct UnhandledHook {
  std::mutex mutex;
  UnhandledHandler handler;
};
using SharedHook = ProcessWide<UnhandledHook>;
}  // namespace

void SetUnhandledHandler(UnhandledHandler handler) {
  auto& hook = SharedHook::Instance();
  std::lock_guard lock(hook.mutex);
  hook.handler = std::move(handler);
}

void ReportUnhandled(std::exception_ptr error, std::string_view where) {
  UnhandledHandler handler;
  if (!SharedHook::Ended()) {  // from the end on, what the handler reaches may be gone: stderr only
    auto& hook = SharedHook::Instance();
    std::lock_guard lock(hook.mutex);
    handler = hook.handler;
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
