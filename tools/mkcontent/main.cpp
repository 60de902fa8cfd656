// mkcontent: builds a content catalog, its hash file and its bundles from a folder of assets.
//
//   mkcontent [--catalog NAME] [--base-url URL] <input folder> <output folder>
//
// The input folder's "content.json" describes the bundles (see ContentBuilder.h).

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "tools/mkcontent/ContentBuilder.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: mkcontent [--catalog NAME] [--base-url URL] <input folder> <output folder>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  mkcontent::BuildOptions options;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--catalog" || arg == "--base-url") && i + 1 < argc) {
      (arg == "--catalog" ? options.catalogName : options.baseUrl) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "mkcontent: unknown option %s\n", arg.c_str());
      return Usage();
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.size() != 2) return Usage();
  options.input = folders[0];
  options.output = folders[1];
  try {
    auto result = mkcontent::Build(options);
    std::printf("mkcontent: %s (%zu bundles, %zu entries, hash %s)\n", result.catalog.c_str(), result.bundles,
                result.entries, result.catalogHash.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkcontent: %s\n", e.what());
    return 1;
  }
}
