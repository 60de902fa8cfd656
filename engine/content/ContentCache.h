#pragma once
// The content cache folder:
//   bundles/<sha-256>.bundle     downloaded bundles, named by their verified content hash
//   catalogs/<key>.json, .hash   the last catalog loaded from each URL, with its hash
//   tmp/                         downloads in progress (emptied at start)
// Files only ever appear in bundles/ and catalogs/ by a rename from tmp/, once complete.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace engine {

class ContentCache {
 public:
  // Creates the folders and removes what an earlier run left in tmp/. Throws
  // std::filesystem::filesystem_error when the folder cannot be made.
  explicit ContentCache(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path bundlesFolder() const { return root_ / "bundles"; }
  std::filesystem::path tempFolder() const { return root_ / "tmp"; }

  std::filesystem::path BundlePath(const std::string& hash) const;
  // A cached bundle of this hash and size (the hash was checked when it was downloaded). Its
  // members are checked as they are read: a copy found damaged then is removed and fetched
  // again (ContentSystem), so no load pays for hashing a whole bundle; only a copy that is the
  // server's own bytes (damaged as published) stays.
  bool HasBundle(const std::string& hash, int64_t size) const;
  void RemoveBundle(const std::string& hash) const;
  // A fresh name in tmp/. Safe from any thread.
  std::filesystem::path NewTempPath() const;

  struct CachedCatalog {
    std::string text;
    std::string hash;
  };
  // Safe from any thread.
  std::optional<CachedCatalog> ReadCatalog(const std::string& url) const;
  // Forgets the cached copy (a damaged one). Safe from any thread.
  void RemoveCatalog(const std::string& url) const;
  // Throws std::runtime_error when it cannot be written. Safe from any thread.
  void WriteCatalog(const std::string& url, const std::string& text, const std::string& hash) const;

  // Removes every cached file but those in `keep`; false when something could not be removed.
  bool Clear(const std::set<std::filesystem::path>& keep) const;

 private:
  std::filesystem::path CatalogPath(const std::string& url, const char* extension) const;
  void WriteAtomically(const std::filesystem::path& target, const std::string& text) const;
  std::filesystem::path root_;
};

}  // namespace engine
