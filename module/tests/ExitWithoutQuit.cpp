// A host (with the stand-in bridge libraries) that loads the module, starts it, runs some
// frames and simply exits, never calling trevik_quit. Whatever the module still holds then
// goes with the static teardown; under AddressSanitizer any use of state already torn down
// fails this program.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

int main() {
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
  for (int i = 0; i < 3; ++i) frame(1.0 / 30);
  fs::remove_all(base);
  return 0;  // no trevik_quit, no dlclose: the process ends here
}
