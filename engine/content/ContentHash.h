#pragma once
// SHA-256 of content: bundles are named and checked by it, catalogs carry it in their .hash
// file. Hex digests are lower case.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t size);
  // The digest of everything given so far, as 64 lower-case hex digits. Ends the hash.
  std::string FinishHex();

  static std::string Hex(std::string_view data);
  // Throws std::runtime_error when the file cannot be read.
  static std::string HexOfFile(const std::filesystem::path& file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True for 64 lower-case hex digits.
bool IsSha256Hex(std::string_view text);

}  // namespace engine
