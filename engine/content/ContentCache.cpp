/*
 * Keeps downloaded bundles and catalogs on disk so that a reader finds a whole file or none.
 * Catalog writes go to a unique name in the temp folder and are renamed into place; for bundles
 * this code only hands out the temp and final paths. A catalog counts as cached when both its
 * files can be read, so its hash file works as the mark of a finished write: removed first,
 * written last. Apart from the root path, the methods share only the counter and salt behind the
 * temp names.
 */
#include "engine/content/ContentCache.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/content/ContentHash.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// An empty file gives an empty string, not nullopt: the failed insertion marks the output stream,
// which is not looked at.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

ContentCache::ContentCache(fs::path root) : root_(std::move(root)) {
  // A folder that cannot be made throws; a leftover that cannot be removed is passed over through
  // the error code.
  fs::create_directories(bundlesFolder());
  fs::create_directories(root_ / "catalogs");
  fs::create_directories(tempFolder());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(tempFolder(), ec)) fs::remove_all(entry.path(), ec);
}

fs::path ContentCache::BundlePath(const std::string& hash) const { return bundlesFolder() / (hash + ".bundle"); }

bool ContentCache::HasBundle(const std::string& hash, int64_t size) const {
  std::error_code ec;
  auto found = fs::file_size(BundlePath(hash), ec);
  // On an error file_size gives the largest unsigned value, which casts to -1, so the error code
  // is tested as well as the size.
  return !ec && static_cast<int64_t>(found) == size;
}

void ContentCache::RemoveBundle(const std::string& hash) const {
  std::error_code ec;
  fs::remove(BundlePath(hash), ec);
}

fs::path ContentCache::NewTempPath() const {
  static std::atomic<uint64_t> counter{0};
  // Drawn once per process; with the process id it keeps names apart between runs, and the counter
  // keeps them apart within one: "812-40417-1.part", then "812-40417-2.part".
  static const uint64_t salt = std::random_device{}();
  return tempFolder() / (std::to_string(getpid()) + "-" + std::to_string(salt % 100000) + "-" +
                         std::to_string(++counter) + ".part");
}

fs::path ContentCache::CatalogPath(const std::string& url, const char* extension) const {
  // Hashing the URL gives a file name of fixed length whatever characters the URL holds; both
  // files of one catalog share these 32 digits.
  return root_ / "catalogs" / (Sha256::Hex(url).substr(0, 32) + extension);
}

std::optional<ContentCache::CachedCatalog> ContentCache::ReadCatalog(const std::string& url) const {
  auto hash = ReadFile(CatalogPath(url, ".hash"));
  if (!hash) return std::nullopt;
  auto text = ReadFile(CatalogPath(url, ".json"));
  if (!text) return std::nullopt;
  return CachedCatalog{std::move(*text), std::move(*hash)};
}

void ContentCache::WriteAtomically(const fs::path& target, const std::string& text) const {
  fs::path temp = NewTempPath();
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed by hand so that a failed flush shows in the stream state; the destructor would drop
    // that error.
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw std::runtime_error("cannot write " + temp.string());
    }
  }
  std::error_code ec;
  // Replaces an older target in one step, so a reader sees the old text or the new one.
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("cannot write " + target.string());
  }
}

void ContentCache::RemoveCatalog(const std::string& url) const {
  // The hash first: a catalog is only taken from the cache when its hash file is there.
  std::error_code ec;
  fs::remove(CatalogPath(url, ".hash"), ec);
  fs::remove(CatalogPath(url, ".json"), ec);
}

void ContentCache::WriteCatalog(const std::string& url, const std::string& text, const std::string& hash) const {
  // The hash goes last: a catalog is only taken from the cache when its hash file is there.
  std::error_code ec;
  // With the old hash left in place, a stop after the next line would pair the new text with the
  // old hash.
  fs::remove(CatalogPath(url, ".hash"), ec);
  WriteAtomically(CatalogPath(url, ".json"), text);
  WriteAtomically(CatalogPath(url, ".hash"), hash);
}

bool ContentCache::Clear(const std::set<fs::path>& keep) const {
  bool ok = true;
  for (const fs::path& folder : {bundlesFolder(), root_ / "catalogs", tempFolder()}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      // Paths are compared as written, so `keep` must hold them as BundlePath and NewTempPath
      // build them.
      if (keep.count(entry.path())) continue;
      std::error_code removeError;
      fs::remove_all(entry.path(), removeError);
      // A failed removal is noted and the sweep goes on with the remaining entries.
      if (removeError) ok = false;
    }
    if (ec) ok = false;
  }
  return ok;
}

}  // namespace engine
