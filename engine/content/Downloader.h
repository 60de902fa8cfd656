#pragma once
// Downloads over HTTP(S) with libcurl on a thread of its own, several at a time. TLS
// certificates and host names are always verified; plain http is refused except for
// loopback hosts. A body goes to memory or streams into a file while its size and SHA-256
// are checked; a file that passes every check is renamed to its final place, any other is
// removed, so a failed or cut download leaves nothing behind. Results come back on the main
// thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/AsyncOperationHandle.h"
#include "engine/routine/Task.h"

namespace engine {

struct FetchRequest {
  std::string url;
  // Where the body streams to; empty keeps it in memory.
  std::filesystem::path file;
  // With a file: where it is renamed once every check passed.
  std::filesystem::path moveTo;
  // The exact size the body must have, or -1.
  int64_t expectedSize = -1;
  // The SHA-256 (hex) the body must have, or empty.
  std::string expectedHash;
  // A body of unknown size may not grow beyond this.
  int64_t maxBytes = int64_t{64} << 20;
  std::shared_ptr<detail::TransferProgress> progress;
};

struct FetchResult {
  std::string body;  // memory downloads only
  int64_t bytes = 0;
  std::string hash;
};

class Downloader {
 public:
  struct Options {
    int maxConcurrent = 4;
    long connectTimeoutMs = 15000;
    // A transfer that moves no byte for this long fails.
    long stallTimeoutSeconds = 30;
  };

  explicit Downloader(Options options);
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Ends every transfer (their files are removed, their tasks never complete).
  void Stop();

  // Main thread. Fails with RemoteProviderException.
  Task<FetchResult> Fetch(FetchRequest request);

  // Throws RemoteProviderException for a URL that may not be fetched: not http(s), or plain
  // http to a host that is not loopback.
  static void CheckUrl(const std::string& url);
  static bool IsLoopbackUrl(const std::string& url);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
