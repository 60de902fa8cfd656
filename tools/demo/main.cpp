// Starts the module the way the host does, runs 60 frames at 30 frames per second and quits.
// The module's log goes to stderr.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "module/trevik.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "trevik-demo";
  std::string data = (base / "data").string();
  std::string cache = (base / "cache").string();

  if (trevik_start(data.c_str(), cache.c_str()) != 0) {
    std::fprintf(stderr, "demo: the module did not start\n");
    return EXIT_FAILURE;
  }
  trevik_send_message("NativeBridge", "Ping", nullptr);
  for (int frame = 0; frame < 60; ++frame) trevik_frame(1.0 / 30.0);
  trevik_quit();
  std::printf("demo: ran 60 frames\n");
  return EXIT_SUCCESS;
}
