// Writes the UI package descriptions of the three family-A games (built from their UI tables)
// into the given folder as <game>.json. Run it after changing a table or a layout, and put
// the files in each game's assets folder.
#include <fstream>
#include <iostream>

#include "betting_a/common/UiPackages.h"
#include "engine/ui/PackageWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER\n";
    return 2;
  }
  using qel::betting_a::GameKind;
  for (GameKind kind : {GameKind::TeenPatti, GameKind::Dice, GameKind::Roulette}) {
    auto package = qel::betting_a::BuildPackage(kind);
    std::ofstream out(std::string(argv[1]) + "/" + package.name + ".json", std::ios::binary);
    out << engine::ui::WritePackageJson(package);
    if (!out) return 1;
  }
  return 0;
}
