// Writes the UI package descriptions of the family-B games (built from their binding tables
// and layouts) under the given family folder: greedy/assets/standard/Greedy.json,
// greedy/assets/carnival/Greedy.json, greedy/assets/carnival/Greedy2.json and
// horse/assets/wheel.json and phoenix/assets/Phoenix.json. Run it after changing a table or a layout.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

#include "betting_b/greedy/ui/GreedyPackages.h"
#include "betting_b/horse/ui/WheelPackage.h"
#include "betting_b/phoenix/ui/PhoenixBinder.h"
#include "engine/ui/PackageWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " BETTING_B_FOLDER\n";
    return 2;
  }
  namespace fs = std::filesystem;
  using betting_b::greedy::GreedyPackage;
  std::vector<std::pair<fs::path, engine::ui::PackageDesign>> packages;
  for (GreedyPackage p : {GreedyPackage::Standard, GreedyPackage::Carnival, GreedyPackage::Carnival2}) {
    packages.emplace_back(fs::path("greedy") / betting_b::greedy::PackageFileOf(p), betting_b::greedy::PackageOf(p));
  }
  packages.emplace_back(fs::path("horse") / betting_b::horse::kWheelPackageFile, betting_b::horse::WheelPackage());
  packages.emplace_back(fs::path("phoenix") / betting_b::phoenix::kPhoenixPackageFile, betting_b::phoenix::BuildPhoenixPackage());
  for (const auto& [file, design] : packages) {
    const fs::path path = fs::path(argv[1]) / file;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << engine::ui::WritePackageJson(design);
    if (!out) {
      std::cerr << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
