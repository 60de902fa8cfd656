// A host (with the stand-in bridge libraries) that loads the module, starts it, runs some
// frames and simply exits, never calling trevik_quit. Whatever the module still holds then
// (objects, routines, the content system's threads) goes with the static teardown; under
// AddressSanitizer any use of state already torn down fails this program.
//
//   trevik_exit_tests             exits with the home scene up: nothing may leak either
//   trevik_exit_tests --loading   exits while games are being loaded and unloaded (their
//                                 catalogs from a loopback port nothing listens on); what
//                                 those loads hold is left to the process's end, so the
//                                 exit's leak check is off
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {
bool g_loading = false;
}

// Asked by LeakSanitizer before its check at the process's end.
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_loading ? 1 : 0; }

int main(int argc, char** argv) {
  g_loading = argc > 1 && std::strcmp(argv[1], "--loading") == 0;
  void* lib = dlopen(TREVIK_SO, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto start = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(lib, "trevik_start"));
  auto frame = reinterpret_cast<void (*)(double)>(dlsym(lib, "trevik_frame"));
  auto send = reinterpret_cast<void (*)(const char*, const char*, const char*)>(dlsym(lib, "trevik_send_message"));
  if (!start || !frame || !send) return 2;

  namespace fs = std::filesystem;
  fs::path base = fs::temp_directory_path() / ("exit-without-quit-" + std::to_string(::getpid()));
  std::string data = (base / "d").string(), cache = (base / "c").string();
  if (start(data.c_str(), cache.c_str()) != 0) return 2;
  for (int i = 0; i < 3; ++i) frame(1.0 / 30);
  send("NativeBridge", "SetTargetFrameRate", "30");
  for (const char* game : {"teenpatti", "dice", "roulette"}) {
    if (!g_loading) break;
    send("NativeBridge", "LoadGame",
         (std::string(R"({"gameName":")") + game + R"(","gameContentCatalog":"http://127.0.0.1:9/)" + game +
          R"(/catalog.json","gameEntryScene":"Main"})")
             .c_str());
    send("NativeBridge", "UnloadCurrentScene", nullptr);
    for (int i = 0; i < 2; ++i) frame(1.0 / 30);
  }
  for (int i = 0; i < 2; ++i) frame(1.0 / 30);
  fs::remove_all(base);
  return 0;  // no trevik_quit, no dlclose: the process ends here
}
