// Loading a 50 MB bundle: from the content cache and from a loopback server, against reading
// the same bytes with plain file I/O and downloading them with a plain libcurl transfer.
//
// Goal, as a ratio of this run: a load from the cache within 1.2x of a plain read of the
// bundle's bytes. Each is measured five times; the fastest of each counts (see bench/Ratios.h).

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/Ratios.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Packs a random 50 MiB asset into a bundle, serves it from a loopback server in this process, and
// times loading it through ContentSystem beside plain fread and libcurl. One static Fixture, built
// by the first benchmark that calls Get(), owns the folders, the server and the content settings
// that all four share. Setup or transfer failures abort the run, so a failed load is never timed
// as a fast one. The benchmarks do not depend on each other's order: the cached one fills the
// cache itself and the server one empties it before each load.
constexpr size_t kBytes = size_t{50} << 20;

struct Fixture {
  Fixture() {
    test::ResetEngine();
    Log::SetStderrSink(false);
    // The process id keeps runs at the same time apart; a folder left under a reused id is removed
    // first.
    root = fs::temp_directory_path() / ("trevik-content-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "big");
    {
      // The inner block closes both streams, and so flushes them, before the packing tool reads
      // the files.
      std::ofstream manifest(root / "assets" / "content.json");
      manifest << R"({"id":"bench","bundles":[{"name":"big","assets":[{"address":"blob","file":"blob.bin"}]}]})";
      std::ofstream blob(root / "assets" / "big" / "blob.bin", std::ios::binary);
      // A fixed seed gives the same bytes in every run.
      std::mt19937_64 random(1);
      std::string chunk(1 << 20, '\0');
      // Whole chunks are written, so kBytes must be a multiple of 1 MiB: 50 passes give exactly
      // 52,428,800 bytes. Any other size would overshoot and fail the size check in Load().
      for (size_t written = 0; written < kBytes; written += chunk.size()) {
        for (size_t i = 0; i < chunk.size(); i += 8) {
          uint64_t v = random();
          std::memcpy(&chunk[i], &v, 8);
        }
        blob.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      }
    }
    std::string command = std::string(MKCONTENT_EXE) + " " + (root / "assets").string() + " " +
                          (root / "site").string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    // The bundle is found by its extension alone; the manifest above names just one.
    for (const auto& entry : fs::directory_iterator(root / "site")) {
      if (entry.path().extension() == ".bundle") bundle = entry.path();
    }
    server = std::make_unique<test::LoopbackHttpServer>(root / "site");
    ContentSystem::settings().cacheFolder = root / "cache";
    auto catalog = ContentSystem::LoadContentCatalogAsync(server->Url("/catalog.json"));
    if (!catalog.WaitForCompletion() || catalog.Status() != AsyncOperationStatus::Succeeded) std::abort();
  }
  // The content system shuts down while the server still runs, and the folder goes last because
  // the server and the cache both use it.
  ~Fixture() {
    ContentSystem::Shutdown();
    server.reset();
    fs::remove_all(root);
  }

  void Load() {
    auto handle = ContentSystem::LoadAssetAsync<Bytes>("blob");
    if (!handle.WaitForCompletion() || handle.Status() != AsyncOperationStatus::Succeeded ||
        handle.Result().size() != kBytes) {
      std::abort();
    }
    ContentSystem::Release(handle);
  }

  fs::path root;
  fs::path bundle;
  std::unique_ptr<test::LoopbackHttpServer> server;
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void PlainFileRead(benchmark::State& state) {
  auto& f = Get();
  // This is the size of the packed file, while the ContentSystem loads count kBytes of asset, so
  // the reported bytes per second rest on slightly different totals.
  const size_t size = fs::file_size(f.bundle);
  for (auto _ : state) {
    // A fresh buffer each time, as a load that hands out the bytes needs.
    std::vector<char> bytes(size);
    std::FILE* file = std::fopen(f.bundle.c_str(), "rb");
    size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (n != bytes.size()) std::abort();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void ContentLoadFromCache(benchmark::State& state) {
  auto& f = Get();
  f.Load();  // fills the cache
  for (auto _ : state) f.Load();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// libcurl expects the number of bytes taken. A short fwrite returns fewer, which makes
// curl_easy_perform fail and the benchmark abort.
size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void PlainCurlDownload(benchmark::State& state) {
  auto& f = Get();
  std::string path = "/";
  path += f.bundle.filename().string();
  std::string url = f.server->Url(path);
  fs::path target = f.root / "plain.download";
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    // Opening with "wb" empties the file, so each pass writes the whole download again; closing it
    // inside the loop makes the final flush count too.
    std::FILE* file = std::fopen(target.c_str(), "wb");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    if (curl_easy_perform(curl) != CURLE_OK) std::abort();
    std::fclose(file);
  }
  curl_easy_cleanup(curl);
  fs::remove(target);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f.bundle)));
}

void ContentLoadFromServer(benchmark::State& state) {
  auto& f = Get();
  for (auto _ : state) {
    // Emptying the cache is not timed, but without it every load after the first could be served
    // from disk.
    state.PauseTiming();
    if (!ContentSystem::ClearCache()) std::abort();
    state.ResumeTiming();
    f.Load();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// Wall time is used because CPU time would leave out waiting on the disk, the server or other
// threads. The two benchmarks behind the goal are the ones repeated.
BENCHMARK(PlainFileRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5);
BENCHMARK(ContentLoadFromCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5);
BENCHMARK(PlainCurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ContentLoadFromServer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("load from the cache / plain read of the same bytes",
                     r.Ratio("ContentLoadFromCache", "PlainFileRead"), 1.2),
    };
  });
}
