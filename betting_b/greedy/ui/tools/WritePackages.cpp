// Writes the UI package descriptions of the greedy wheel's editions (built from their binding
// tables and layouts) under the given greedy folder: assets/standard/Greedy.json,
// assets/carnival/Greedy.json and assets/carnival/Greedy2.json. Run it after changing a table
// or a layout.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "betting_b/greedy/ui/GreedyPackages.h"
#include "engine/ui/PackageWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " GREEDY_FOLDER\n";
    return 2;
  }
  using betting_b::greedy::GreedyPackage;
  for (GreedyPackage p : {GreedyPackage::Standard, GreedyPackage::Carnival, GreedyPackage::Carnival2}) {
    const std::filesystem::path path = std::filesystem::path(argv[1]) / betting_b::greedy::PackageFileOf(p);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << engine::ui::WritePackageJson(betting_b::greedy::PackageOf(p));
    if (!out) return 1;
  }
  return 0;
}
