#pragma once
// A content bundle: a zip archive in the cache, opened for reading its members. Opening
// checks every member: one whose path would leave the bundle's folder (a "..", an absolute
// path, a drive) or that is a link or a device is refused, and so is the whole bundle.
// Members are read straight from the archive; nothing is extracted.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"

struct zip;
struct zip_stat;

namespace engine {

class BundleArchive {
 public:
  // Throws BundleDamagedException for a file that is not a readable zip archive, and
  // ContentException for one that holds a refused member.
  static std::shared_ptr<BundleArchive> Open(const std::filesystem::path& file, std::string name);
  ~BundleArchive();
  BundleArchive(const BundleArchive&) = delete;
  BundleArchive& operator=(const BundleArchive&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }
  const std::vector<std::string>& members() const { return members_; }
  bool Contains(std::string_view member) const;
  // The member's bytes. Throws BundleDamagedException when it fails its check or cannot be
  // read, ContentException when it is missing or refused. Safe from any thread.
  Bytes Read(std::string_view member) const;

 private:
  BundleArchive() = default;
  Bytes ReadStored(std::uint64_t index, const struct zip_stat& st) const;
  struct zip* zip_ = nullptr;
  std::string name_;
  std::filesystem::path path_;
  std::vector<std::string> members_;
  mutable std::mutex mutex_;  // an archive is read by one thread at a time
};

}  // namespace engine
