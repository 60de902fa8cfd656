// Content bundles as they lie in the cache after a download: a zip archive opened with its
// member checks, then every member read.
#include <fstream>

#include "engine/content/BundleArchive.h"
#include "engine/content/ContentException.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::ScratchFolder("content_bundle") / "input.bundle";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    auto archive = engine::BundleArchive::Open(file, "fuzz");
    for (const auto& member : archive->members()) {
      try {
        archive->Read(member);
      } catch (const engine::ContentException&) {
      }
    }
  } catch (const engine::ContentException&) {
  }
  return 0;
}
