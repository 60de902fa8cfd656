#include "engine/content/BundleArchive.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <system_error>
#include <thread>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentException.h"

namespace engine {
namespace {

// No asset of ours comes near this; a member claiming more is refused before anything is
// allocated for it.
constexpr zip_uint64_t kMaxMemberBytes = zip_uint64_t{256} << 20;
// Deflate cannot expand its input by more than this (a 258-byte match costs at least two
// bits, and every block has a header): a member claiming more than this many times its
// compressed size lies about its size.
constexpr zip_uint64_t kMaxDeflateRatio = 1032;

// Why the size a member claims cannot be true, or nullptr when it can.
const char* ImplausibleSize(const zip_stat_t& st) {
  if (st.size > kMaxMemberBytes) return "is larger than 256 MiB";
  if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) return nullptr;
  if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) return "claims a size other than its stored bytes";
  if (st.comp_method != ZIP_CM_STORE && st.comp_size < st.size / kMaxDeflateRatio) {
    return "claims more bytes than its compressed data can hold";
  }
  return nullptr;
}

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Stored members larger than this are read in windows of this size (see ReadStored).
constexpr zip_uint64_t kWindowBytes = zip_uint64_t{1} << 20;

bool IsLargeStoredMember(const zip_stat_t& st) {
  constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
  bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  return (st.valid & kNeeded) == kNeeded && !encrypted && st.comp_method == ZIP_CM_STORE &&
         st.comp_size == st.size && st.size > kWindowBytes;
}

// Regular files and folders only; links, devices and pipes are refused.
bool IsPlainEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return true;
  unsigned mode = (attributes >> 16) & S_IFMT;
  return mode == 0 || mode == S_IFREG || mode == S_IFDIR;
}

// The CRC-32 of a buffer that is filled from its start, computed on a thread of its own as
// the bytes arrive. Destroying it without asking for the result abandons the check.
class WindowChecker {
 public:
  WindowChecker(const std::uint8_t* data, size_t size) : data_(data), size_(size) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to spare: Crc checks the whole buffer at the end.
    }
  }
  ~WindowChecker() {
    if (thread_.joinable()) {
      abandoned_.store(true);
      Ready(ready_.load());
      thread_.join();
    }
  }
  WindowChecker(const WindowChecker&) = delete;
  WindowChecker& operator=(const WindowChecker&) = delete;

  // The bytes before `end` are in place.
  void Ready(size_t end) {
    ready_.store(end, std::memory_order_release);
    ++signal_;
    signal_.notify_one();
  }
  // Waits for the check of every byte.
  std::uint32_t Crc() {
    if (thread_.joinable()) {
      thread_.join();
    } else {
      crc_ = libdeflate_crc32(0, data_, size_);
    }
    return crc_;
  }

 private:
  void Run() {
    size_t done = 0;
    while (done < size_) {
      const unsigned seen = signal_.load();
      if (abandoned_.load()) return;
      const size_t end = ready_.load(std::memory_order_acquire);
      if (end == done) {
        signal_.wait(seen);
        continue;
      }
      crc_ = libdeflate_crc32(crc_, data_ + done, end - done);
      done = end;
    }
  }

  const std::uint8_t* data_;
  const size_t size_;
  std::atomic<size_t> ready_{0};
  std::atomic<unsigned> signal_{0};
  std::atomic<bool> abandoned_{false};
  std::uint32_t crc_ = 0;
  std::thread thread_;
};

}  // namespace

std::shared_ptr<BundleArchive> BundleArchive::Open(const std::filesystem::path& file, std::string name) {
  int code = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za) {
    throw BundleDamagedException("bundle " + name + " is not a readable zip archive: " + ZipErrorText(code));
  }
  std::shared_ptr<BundleArchive> archive(new BundleArchive());
  archive->zip_ = za;
  archive->name_ = std::move(name);
  archive->path_ = file;
  zip_int64_t count = zip_get_num_entries(za, 0);
  std::set<std::string, std::less<>> seen;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* member = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    std::string path = member ? member : "";
    if (!IsSafeMemberPath(path)) {
      throw ContentException("bundle " + archive->name_ + " refused: member path \"" + path +
                             "\" leaves the bundle");
    }
    if (!IsPlainEntry(za, static_cast<zip_uint64_t>(i))) {
      throw ContentException("bundle " + archive->name_ + " refused: member \"" + path +
                             "\" is a link or a special file");
    }
    if (!seen.insert(path).second) {
      throw ContentException("bundle " + archive->name_ + " refused: member \"" + path + "\" is listed twice");
    }
    if (path.back() != '/') archive->members_.push_back(std::move(path));
  }
  return archive;
}

BundleArchive::~BundleArchive() {
  if (zip_) zip_discard(zip_);
}

bool BundleArchive::Contains(std::string_view member) const {
  return std::find(members_.begin(), members_.end(), member) != members_.end();
}

Bytes BundleArchive::Read(std::string_view member) const {
  std::lock_guard lock(mutex_);
  std::string name(member);
  zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
  if (index < 0 || !Contains(member)) {
    throw ContentException("bundle " + name_ + " has no member \"" + name + "\"");
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    throw BundleDamagedException("bundle " + name_ + ": cannot read \"" + name + "\"");
  }
  if (const char* why = ImplausibleSize(st)) {
    throw ContentException("bundle " + name_ + ": member \"" + name + "\" refused: it " + why);
  }
  if (IsLargeStoredMember(st)) return ReadStored(static_cast<zip_uint64_t>(index), st);
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0),
                                                      &zip_fclose);
  if (!f) {
    throw BundleDamagedException("bundle " + name_ + ": cannot open \"" + name + "\": " + zip_strerror(zip_));
  }
  Bytes bytes(static_cast<size_t>(st.size));
  zip_uint64_t done = 0;
  while (done < st.size) {
    zip_int64_t n = zip_fread(f.get(), bytes.data() + done, st.size - done);
    if (n <= 0) {
      throw BundleDamagedException("bundle " + name_ + ": cannot read \"" + name + "\": " +
                                   zip_file_strerror(f.get()));
    }
    done += static_cast<zip_uint64_t>(n);
  }
  // The end of the stream is where the checksum is checked.
  char extra;
  if (zip_fread(f.get(), &extra, 1) != 0) {
    throw BundleDamagedException("bundle " + name_ + ": member \"" + name + "\" is damaged");
  }
  return bytes;
}

// libzip checks a whole member's CRC-32 with zlib, which costs a large member more than reading
// it. Read in windows, which libzip hands over as they are, the member is checked here with
// libdeflate's CRC-32 instead: same check, a fraction of the cost. The check runs on a thread
// of its own one window behind the reads, each window while it is fresh in the cache, so a
// load takes about as long as reading the bytes.
Bytes BundleArchive::ReadStored(zip_uint64_t index, const zip_stat_t& st) const {
  const std::string name = st.name ? st.name : "";
  Bytes bytes(static_cast<size_t>(st.size));
  WindowChecker checker(bytes.data(), static_cast<size_t>(st.size));
  for (zip_uint64_t at = 0; at < st.size;) {
    const zip_uint64_t length = std::min(kWindowBytes, st.size - at);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> window(
        zip_source_zip(zip_, zip_, index, 0, at, static_cast<zip_int64_t>(length)), &zip_source_free);
    if (!window || zip_source_open(window.get()) != 0) {
      throw BundleDamagedException("bundle " + name_ + ": cannot open \"" + name + "\": " + zip_strerror(zip_));
    }
    zip_uint64_t done = 0;
    while (done < length) {
      zip_int64_t n = zip_source_read(window.get(), bytes.data() + at + done, length - done);
      if (n <= 0) break;
      done += static_cast<zip_uint64_t>(n);
    }
    zip_source_close(window.get());
    if (done != length) {
      throw BundleDamagedException("bundle " + name_ + ": cannot read \"" + name + "\"");
    }
    at += length;
    checker.Ready(static_cast<size_t>(at));
  }
  if (checker.Crc() != st.crc) {
    throw BundleDamagedException("bundle " + name_ + ": member \"" + name + "\" is damaged");
  }
  return bytes;
}

}  // namespace engine
