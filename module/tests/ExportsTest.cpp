#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

// Loads libtrevik.so the way the host does and drives it through its exports alone.
TEST(ExportsTest, TheSharedLibraryExportsTheModuleApiAndNothingElse) {
  void* lib = dlopen(TREVIK_SO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto start = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(lib, "trevik_start"));
  auto frame = reinterpret_cast<void (*)(double)>(dlsym(lib, "trevik_frame"));
  auto send = reinterpret_cast<void (*)(const char*, const char*, const char*)>(dlsym(lib, "trevik_send_message"));
  auto pause = reinterpret_cast<void (*)(int)>(dlsym(lib, "trevik_set_paused"));
  auto quit = reinterpret_cast<void (*)()>(dlsym(lib, "trevik_quit"));
  auto touch = reinterpret_cast<void (*)(int, float, float)>(dlsym(lib, "trevik_touch"));
  auto touchPoint = reinterpret_cast<void (*)(int, int, float, float)>(dlsym(lib, "trevik_touch_point"));
  auto clipboard = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "trevik_set_clipboard"));
  ASSERT_TRUE(start && frame && send && pause && quit && touch && touchPoint && clipboard);
  // Engine internals stay hidden.
  EXPECT_EQ(dlsym(lib, "_ZN6engine10PlayerLoop8RunFrameEd"), nullptr);

  namespace fs = std::filesystem;
  fs::path base = fs::temp_directory_path() / ("exports-test-" + std::to_string(::getpid()));
  std::string data = (base / "d").string(), cache = (base / "c").string();
  ASSERT_EQ(start(data.c_str(), cache.c_str()), 0);
  send("Nobody", "Ping", nullptr);
  for (int i = 0; i < 5; ++i) frame(1.0 / 30);
  touch(0, 10, 10);
  touch(2, 10, 10);
  touchPoint(3, 0, 10, 10);
  frame(1.0 / 30);
  touchPoint(3, 2, 10, 10);
  clipboard("[]");
  clipboard(nullptr);
  pause(1);
  pause(0);
  quit();
  fs::remove_all(base);
  dlclose(lib);
}

}  // namespace
