#pragma once
// Builds content from a folder of assets: the bundles (zip archives), the catalog and its
// hash file. The folder holds a manifest, "content.json":
//
//   { "id": "ludo",
//     "bundles": [
//       { "name": "ludo_scenes", "folder": "scenes", "dependencies": ["ludo_shared"],
//         "assets": [ { "address": "LudoMain", "file": "LudoMain.json", "type": "scene",
//                       "labels": ["entry"] } ] },
//       { "name": "ludo_shared" } ] }
//
// A bundle's folder defaults to its name; without "assets" every file under the folder is an
// asset whose address is its path in the folder and whose type follows its name
// (".scene.json" scene, ".prefab.json" template, ".spritesheet.json" spritesheet, ".json" json,
// ".txt" text, ".png"/".jpg" texture, anything else bytes). An entry depends on its bundle's dependencies, transitively.
// Members are deflated when that makes them at least 5 % smaller, else stored. Output:
// "<catalog>.json", "<catalog>.hash" and "<bundle>_<hash prefix>.bundle" files; the same input
// always gives the same bytes.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace mkcontent {

struct BuildOptions {
  std::filesystem::path input;
  std::filesystem::path output;
  std::string catalogName = "catalog";
  // Prefix that makes bundle URLs absolute; empty: relative to the catalog.
  std::string baseUrl;
};

struct BuildResult {
  std::filesystem::path catalog;
  std::string catalogHash;
  size_t bundles = 0;
  size_t entries = 0;
};

class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws BuildError naming what is wrong with the input.
BuildResult Build(const BuildOptions& options);

}  // namespace mkcontent
