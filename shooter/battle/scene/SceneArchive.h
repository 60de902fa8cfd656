#pragma once
// Unpacking of the zip archives that carry newer scene settings, held in memory. An archive is
// checked whole before anything is written: an entry whose path would leave the folder (a
// "..", an absolute path, a drive, a backslash or a control character), a link or special
// entry, a name listed twice, more than kMaxEntries entries or more than kMaxBytes unpacked
// refuses it. A checked archive is unpacked into a fresh folder beside the files and only then
// moved into place, each entry replacing a file of its name and keeping its time stamp. Main
// thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace XGame {

class SceneArchive {
 public:
  static constexpr std::size_t kMaxEntries = 64;
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{8} << 20;

  // Unpacks `archive` into `folder` (created when missing). False, with the reason in
  // `error`, when the archive is refused or cannot be read; nothing is written then.
  // `beforePlacing`, when given, runs once the archive is unpacked, before its files move in.
  static bool Extract(std::string_view archive, const std::filesystem::path& folder, std::string& error,
                      const std::function<void()>& beforePlacing = {});
};

}  // namespace XGame
