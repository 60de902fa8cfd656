#pragma once
// The host's content-delivery service, on loopback: serves the files of one folder over
// HTTP GET and HEAD on 127.0.0.1, at a free port, while the simulator runs. A request's path
// names a file under the folder (its query is ignored); a path that leaves the folder, or a
// file that is not there, is answered 404. Each answer closes its connection; a request that
// has not arrived whole within ten seconds is dropped.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace hostsim {

class ContentServer {
 public:
  // `onRequest` sees one line per answered request, e.g. "GET /demo/catalog.json -> 200 (812 bytes)",
  // on the server's thread. Throws std::runtime_error when the folder is missing or no port opens.
  ContentServer(std::filesystem::path root, std::function<void(const std::string&)> onRequest);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string Url() const;

  // The bytes of the files answered so far (bodies of GET answers), from any thread.
  uint64_t BytesServed() const;

  // The file that a request target names, or an empty path when it names none.
  static std::filesystem::path FileFor(const std::filesystem::path& root, const std::string& target);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace hostsim
