// The host's string messages through the module API, as the host app sends them to the
// module's objects (above all "NativeBridge"), with the stand-in host bridge libraries loaded.
// Each line of the input is one message: object, method and argument, separated by tabs (no
// argument: a null one); the module then runs two frames.
//
// The module is started once, with its folders in a scratch folder, and every download goes
// to a proxy on a loopback port that nothing listens on, so that no input reaches a network.
// "ScreenCapture" is not delivered: writing the file its argument names is its job.
//
// Like a host that simply exits, the target never quits the module: what is still in flight
// when the process ends (a catalog load and the routines waiting on it) is left to the exit.
// The leak check of the exit is therefore off; the check after each input stays on.
#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "fuzz/FuzzInput.h"
#include "module/trevik.h"

namespace {
std::atomic<bool> g_exiting{false};
}

// Asked by LeakSanitizer before its check at the process's end.
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_exiting.load() ? 1 : 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    for (const char* proxy : {"ALL_PROXY", "all_proxy", "http_proxy", "https_proxy", "HTTPS_PROXY"}) {
      setenv(proxy, "http://127.0.0.1:9", 1);
    }
    unsetenv("NO_PROXY");
    unsetenv("no_proxy");
    engine::Log::SetStderrSink(false);
    const auto& folder = fuzz::ScratchFolder("host_messages");
    std::string persistent = (folder / "data").string(), cache = (folder / "cache").string();
    if (trevik_start(persistent.c_str(), cache.c_str()) != 0) std::abort();
    std::atexit([] { g_exiting = true; });  // runs before the exit's leak check
    trevik_frame(1.0 / 30);
    return true;
  }();
  (void)started;

  for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
    std::vector<std::string_view> fields = fuzz::Split(line, '\t');
    if (fields.size() < 2 || fields[1] == "ScreenCapture") continue;
    std::string object(fields[0]), method(fields[1]);
    std::string argument = fields.size() > 2 ? std::string(line.substr(fields[0].size() + fields[1].size() + 2)) : "";
    trevik_send_message(object.c_str(), method.c_str(), fields.size() > 2 ? argument.c_str() : nullptr);
  }
  trevik_frame(1.0 / 30);
  trevik_frame(1.0 / 30);
  return 0;
}
