#pragma once
// What the fuzz targets share: the libFuzzer entry point that each of them defines (and that
// ReplayMain.cpp feeds stored inputs to), and the cutting of one input into the parts that a
// decoder takes.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The parts of `text` between `separator`s (an empty text has one empty part).
inline std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Reads an input from the front: single bytes and integers (zero once it is used up), then
// whatever is left.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : rest_(Text(data, size)) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  template <class T>
  T Integer() {
    unsigned char raw[sizeof(T)] = {};
    std::size_t n = std::min(sizeof(T), rest_.size());
    if (n > 0) std::memcpy(raw, rest_.data(), n);
    rest_.remove_prefix(n);
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A folder of the target's own under the system's temporary folder, made on first use and
// removed when the process ends.
inline const std::filesystem::path& ScratchFolder(const char* target) {
  struct Folder {
    std::filesystem::path path;
    explicit Folder(const char* target)
        : path(std::filesystem::temp_directory_path() /
               ("trevik-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()))) {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder(target);
  return folder.path;
}

}  // namespace fuzz
