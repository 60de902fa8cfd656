#pragma once
// Content made with mkcontent, served by the loopback server, fetched into a cache folder of
// the test's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"

namespace engine::test {

namespace fs = std::filesystem;

inline fs::path FreshFolder(const std::string& what) {
  static std::atomic<int> counter{0};
  fs::path dir = fs::temp_directory_path() /
                 ("trevik-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string Trim(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Runs mkcontent; its exit code, with what it printed in `output`.
inline int RunMkcontent(const std::string& arguments, std::string* output = nullptr) {
  fs::path log = FreshFolder("mkcontent-log") / "out.txt";
  std::string command = std::string(MKCONTENT_EXE) + " " + arguments + " > " + log.string() + " 2>&1";
  int status = std::system(command.c_str());
  if (output) *output = ReadText(log);
  fs::remove_all(log.parent_path());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline size_t Count(const fs::path& folder) {
  if (!fs::exists(folder)) return 0;
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The demo content:
//   scenes: Level (scene, label "levels"), needs shared and big
//   shared: greeting (text), config (json, label "settings"), Box (template)
//   big:    noise (1.5 MB of bytes)
//   extra:  logo, photo (textures)
class ContentFixture : public ::testing::Test {
 protected:
  static constexpr size_t kNoiseBytes = 1536 * 1024;

  void SetUp() override {
    ResetEngine();
    ContentSystem::Shutdown();
    root = FreshFolder("content");
    assets = root / "assets";
    site = root / "site";
    cache = root / "cache";
    ContentSystem::settings() = ContentSettings{};
    ContentSystem::settings().cacheFolder = cache;
    ContentSystem::SetInternalIdTransform(nullptr);
    WriteDemoAssets();
  }

  void TearDown() override {
    ContentSystem::Shutdown();
    ContentSystem::SetInternalIdTransform(nullptr);
    ContentSystem::settings() = ContentSettings{};
    if (server) server->Stop();
    server.reset();
    World::DestroyAll();
    Scheduler::DestroyAllFrames();
    MainThread::Clear();
    fs::remove_all(root);
  }

  void WriteDemoAssets() {
    WriteText(assets / "content.json", R"({
      "id": "demo",
      "bundles": [
        { "name": "scenes", "dependencies": ["shared", "big"],
          "assets": [ { "address": "Level", "file": "Level.json", "type": "scene", "labels": ["levels"] } ] },
        { "name": "shared",
          "assets": [ { "address": "greeting", "file": "greeting.txt" },
                      { "address": "config", "file": "config.json", "labels": ["settings"] },
                      { "address": "Box", "file": "Box.prefab.json" } ] },
        { "name": "big", "assets": [ { "address": "noise", "file": "noise.bin" } ] },
        { "name": "extra", "assets": [ { "address": "logo", "file": "logo.png" },
                                       { "address": "photo", "file": "photo.jpg" } ] }
      ] })");
    WriteText(assets / "scenes" / "Level.json",
              R"({ "name": "Level", "objects": [ { "name": "Hero" }, { "name": "Ground" } ] })");
    WriteText(assets / "shared" / "greeting.txt", "hello");
    WriteText(assets / "shared" / "config.json", R"({ "speed": 3 })");
    WriteText(assets / "shared" / "Box.prefab.json", R"({ "name": "Box", "children": [ { "name": "Lid" } ] })");
    std::string noise(kNoiseBytes, '\0');
    std::mt19937 random(7);
    for (auto& c : noise) c = static_cast<char>(random());
    WriteText(assets / "big" / "noise.bin", noise);
    // A PNG signature and header: 4 x 2 pixels.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   0,   4,   0,    0,    0,    2,    8, 6, 0, 0,  0,   0,   0,   0};
    WriteText(assets / "extra" / "logo.png", std::string(reinterpret_cast<const char*>(png), sizeof(png)));
    // A JPEG start and frame header: 5 x 3 pixels.
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 3, 0, 5, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    WriteText(assets / "extra" / "photo.jpg", std::string(reinterpret_cast<const char*>(jpeg), sizeof(jpeg)));
  }

  // Builds the assets into site/<folder> with mkcontent.
  void Build(const std::string& folder = "games/demo") {
    std::string output;
    ASSERT_EQ(RunMkcontent(assets.string() + " " + (site / folder).string(), &output), 0) << output;
    builtFolder = site / folder;
  }

  void Serve(LoopbackHttpServer::Options options = {}) {
    server = std::make_unique<LoopbackHttpServer>(site, options);
  }

  std::string CatalogUrl() const { return server->Url("/games/demo/catalog.json"); }

  nlohmann::json BundleInfo(const std::string& name) const {
    auto catalog = nlohmann::json::parse(ReadText(builtFolder / "catalog.json"));
    for (const auto& b : catalog["bundles"]) {
      if (b["name"] == name) return b;
    }
    ADD_FAILURE() << "no bundle " << name;
    return {};
  }
  std::string BundleFile(const std::string& name) const { return BundleInfo(name)["url"]; }
  int64_t BundleSize(const std::string& name) const { return BundleInfo(name)["size"]; }
  // The path the server sees for a bundle of the demo content.
  std::string BundlePath(const std::string& name) const { return "/games/demo/" + BundleFile(name); }

  // Runs frames until `done` holds, waiting for handed-over work between them; false when it
  // does not hold within the tests' event deadline.
  static bool RunUntil(const std::function<bool()>& done) { return FramesUntil(done); }

  template <class T>
  static bool Finish(const AsyncOperationHandle<T>& handle) {
    return RunUntil([&] { return handle.IsDone(); });
  }

  void LoadCatalog() {
    auto handle = ContentSystem::LoadContentCatalogAsync(CatalogUrl(), "demo");
    ASSERT_TRUE(Finish(handle));
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.DebugName();
    ContentSystem::Release(handle);
  }

  size_t CachedBundles() const { return Count(cache / "bundles"); }
  size_t TempFiles() const { return Count(cache / "tmp"); }

  fs::path root, assets, site, cache, builtFolder;
  std::unique_ptr<LoopbackHttpServer> server;
  LogCapture log;
};

// What made a handle fail, for assertion messages.
inline std::string Why(const AsyncOperationHandle<>& handle) {
  return handle.OperationException() ? DescribeException(handle.OperationException()) : std::string("no error");
}

// The exception of a failed handle, rethrown as E; null when it is not an E.
template <class E>
std::shared_ptr<E> ErrorAs(const AsyncOperationHandle<>& handle) {
  try {
    if (handle.OperationException()) std::rethrow_exception(handle.OperationException());
  } catch (const E& e) {
    return std::make_shared<E>(e);
  } catch (...) {
  }
  return nullptr;
}

}  // namespace engine::test
