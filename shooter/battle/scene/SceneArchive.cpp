/*
 * Unpacks a zip archive from memory into a folder in stages. ReadAll first loads each entry into a
 * list through libzip, so a refusal there comes before the disk is touched. Extract then writes
 * the file entries under a staging folder inside the target, runs the caller's callback and
 * renames the files one by one to their final names. A scope object removes the staging folder on
 * every return after it is made.
 */
#include "shooter/battle/scene/SceneArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/content/ContentCatalog.h"

namespace XGame {
namespace fs = std::filesystem;
namespace {

struct Entry {
  std::string name;
  std::string bytes;
  std::time_t mtime = 0;
  bool hasTime = false;
};

// Regular files and folders only.
bool IsPlainEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return true;
  // Entries made on Unix keep their file mode in the upper 16 bits of the attributes. For
  // 0xA1FF0000 the shift gives 0xA1FF and the mask 0xA000, a symbolic link, which is refused. A
  // mode of 0 carries no file type and passes.
  const unsigned mode = (attributes >> 16) & S_IFMT;
  return mode == 0 || mode == S_IFREG || mode == S_IFDIR;
}

// Copies the text, because libzip's string belongs to the error object and has to be taken before
// zip_error_fini.
std::string ZipError(zip_error_t* error) { return zip_error_strerror(error); }

// Reads and checks every entry; false with the reason when the archive is refused.
bool ReadAll(std::string_view archive, std::vector<Entry>& entries, std::string& error) {
  zip_error_t zerror;
  zip_error_init(&zerror);
  // The 0 leaves the buffer with the caller: libzip reads `archive` in place, so its bytes must
  // outlive `za`.
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &zerror);
  if (!source) {
    error = "cannot read the archive: " + ZipError(&zerror);
    zip_error_fini(&zerror);
    return false;
  }
  zip_t* opened = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror);
  if (!opened) {
    error = "not a readable zip archive: " + ZipError(&zerror);
    // A failed open leaves the source with the caller. After a successful one the archive owns it,
    // so it is freed only on this path.
    zip_source_free(source);
    zip_error_fini(&zerror);
    return false;
  }
  zip_error_fini(&zerror);
  std::unique_ptr<zip_t, void (*)(zip_t*)> za(opened, zip_discard);

  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > SceneArchive::kMaxEntries) {
    error = "the archive holds " + std::to_string(count) + " entries, more than " +
            std::to_string(SceneArchive::kMaxEntries);
    return false;
  }
  // Counts unpacked bytes over all entries together: with the 8 MiB cap, two files of 5 MiB each
  // are refused while the second is being read.
  std::uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* member = zip_get_name(za.get(), i, ZIP_FL_ENC_RAW);
    Entry entry;
    entry.name = member ? member : "";
    if (!engine::IsSafeMemberPath(entry.name)) {
      error = "entry \"" + entry.name + "\" leaves the folder";
      return false;
    }
    if (!IsPlainEntry(za.get(), i)) {
      error = "entry \"" + entry.name + "\" is a link or a special file";
      return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), i, 0, &st) != 0) {
      error = "cannot read entry \"" + entry.name + "\": " + zip_strerror(za.get());
      return false;
    }
    if (st.valid & ZIP_STAT_MTIME) {
      entry.mtime = st.mtime;
      entry.hasTime = true;
    }
    // A trailing slash marks a folder entry, which has no content to read.
    if (entry.name.back() != '/') {
      std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(za.get(), i, 0), zip_fclose);
      if (!file) {
        error = "cannot open entry \"" + entry.name + "\": " + zip_strerror(za.get());
        return false;
      }
      // The size the header claims is not trusted: reading stops past the cap.
      char buffer[64 * 1024];
      for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) {
          error = "cannot read entry \"" + entry.name + "\": " + zip_file_strerror(file.get());
          return false;
        }
        if (n == 0) break;
        // Counted before the append, so the piece that passes the cap is never stored and the
        // entries hold at most kMaxBytes.
        total += static_cast<std::uint64_t>(n);
        if (total > SceneArchive::kMaxBytes) {
          error = "the archive unpacks to more than " + std::to_string(SceneArchive::kMaxBytes) + " bytes";
          return false;
        }
        entry.bytes.append(buffer, static_cast<std::size_t>(n));
      }
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

// The error code is dropped on purpose of the flow: a file whose time cannot be set still counts
// as unpacked.
void SetTime(const fs::path& file, std::time_t mtime) {
  std::error_code ec;
  const auto at = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(mtime));
  fs::last_write_time(file, at, ec);
}

}  // namespace

bool SceneArchive::Extract(std::string_view archive, const fs::path& folder, std::string& error,
                           const std::function<void()>& beforePlacing) {
  std::vector<Entry> entries;
  if (!ReadAll(archive, entries, error)) return false;

  std::error_code ec;
  fs::create_directories(folder, ec);
  static std::atomic<unsigned> counter{0};
  // Staging lies inside the target folder so that the later renames stay on one file system. The
  // process id and the counter keep its name apart from that of other calls.
  const fs::path staging = folder / (".unpack-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  fs::remove_all(staging, ec);
  // create_directories also returns false for a folder that already exists, so leftovers of the
  // same name have to be removed first.
  if (!fs::create_directories(staging, ec)) {
    error = "cannot create " + staging.string() + ": " + ec.message();
    return false;
  }
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{staging};

  // Unpacked into the staging folder.
  std::set<std::string> files;
  for (const Entry& entry : entries) {
    // Folder entries make nothing themselves; folders come from the paths of the files, so an
    // empty one is not created.
    if (entry.name.back() == '/') continue;
    const fs::path target = staging / entry.name;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(entry.bytes.data(), static_cast<std::streamsize>(entry.bytes.size()));
    // Closed before the test, because a failed flush of the last bytes shows in the stream state
    // only then.
    out.close();
    if (!out) {
      error = "cannot write " + target.string();
      return false;
    }
    // Set after the close, as writing would change the time again; the rename then keeps it.
    if (entry.hasTime) SetTime(target, entry.mtime);
    files.insert(entry.name);
  }
  // Runs after every file has been written, so a failed unpacking never reaches the callback. An
  // empty std::function would throw if called.
  if (beforePlacing) beforePlacing();
  for (const std::string& name : files) {
    const fs::path target = folder / name;
    fs::create_directories(target.parent_path(), ec);
    fs::rename(staging / name, target, ec);
    if (ec) {
      error = "cannot move " + name + " into place: " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace XGame
