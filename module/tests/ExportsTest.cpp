#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Loads libtrevik.so the way the host does and drives it through its exports alone.
TEST(ExportsTest, TheSharedLibraryExportsTheModuleApiAndNothingElse) {
  void* lib = dlopen(TREVIK_SO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto start = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(lib, "trevik_start"));
  auto frame = reinterpret_cast<void (*)(double)>(dlsym(lib, "trevik_frame"));
  auto send = reinterpret_cast<void (*)(const char*, const char*, const char*)>(dlsym(lib, "trevik_send_message"));
  auto pause = reinterpret_cast<void (*)(int)>(dlsym(lib, "trevik_set_paused"));
  auto quit = reinterpret_cast<void (*)()>(dlsym(lib, "trevik_quit"));
  auto touch = reinterpret_cast<void (*)(int, float, float)>(dlsym(lib, "trevik_touch"));
  auto touchPoint = reinterpret_cast<void (*)(int, int, float, float)>(dlsym(lib, "trevik_touch_point"));
  auto clipboard = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "trevik_set_clipboard"));
  ASSERT_TRUE(start && frame && send && pause && quit && touch && touchPoint && clipboard);
  // Engine internals stay hidden.
  EXPECT_EQ(dlsym(lib, "_ZN6engine10PlayerLoop8RunFrameEd"), nullptr);

  namespace fs = std::filesystem;
  fs::path base = fs::temp_directory_path() / ("exports-test-" + std::to_string(::getpid()));
  std::string data = (base / "d").string(), cache = (base / "c").string();
  ASSERT_EQ(start(data.c_str(), cache.c_str()), 0);
  send("Nobody", "Ping", nullptr);
  for (int i = 0; i < 5; ++i) frame(1.0 / 30);
  touch(0, 10, 10);
  touch(2, 10, 10);
  touchPoint(3, 0, 10, 10);
  frame(1.0 / 30);
  touchPoint(3, 2, 10, 10);
  clipboard("[]");
  clipboard(nullptr);
  pause(1);
  pause(0);
  quit();
  fs::remove_all(base);
  dlclose(lib);
}

// Which of `markers` the file holds, read in blocks (a sanitizer build's module is some
// hundred MB).
std::vector<bool> FileHolds(const char* path, const std::vector<std::string>& markers) {
  std::vector<bool> found(markers.size(), false);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "cannot read " << path;
    return found;
  }
  std::size_t longest = 0;
  for (const std::string& m : markers) longest = std::max(longest, m.size());
  std::string window;
  std::vector<char> block(1 << 20);
  while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0) {
    window.append(block.data(), static_cast<std::size_t>(file.gcount()));
    for (std::size_t i = 0; i < markers.size(); ++i) {
      if (!found[i] && window.find(markers[i]) != std::string::npos) found[i] = true;
    }
    // What a marker cut by the block's end needs of it.
    if (window.size() > longest) window.erase(0, window.size() - longest);
  }
  return found;
}

// The developer aids reach the module of a development build only: a default build's holds none
// of their texts or names, whether the tests are on or not (their libraries are built for the
// tests, but only a development build links them into the module).
TEST(ExportsTest, TheModuleHoldsTheDeveloperAidsOnlyInADevelopmentBuild) {
  struct Marker {
    const char* text;
    // Whether a development build's module holds it: the linker may drop the code of an aid
    // that nothing in the module calls (and, with clang, its texts).
    bool developmentModuleHoldsIt = true;
  };
  const Marker markers[] = {
      {"GM: AddRole: "},                    // the battle debug tool's log line
      {"BattleGMTool"},                     // its object's name and its code
      {"ETModel.DebuggerComponent"},        // the debug overlay's component type
      {"快速胜利"},                          // the overlay's quick win
      {"_ZN5XGame13GamePlayUIMgr4SkipEv"},  // the battle's quick win
      {"添加天使特效"},                      // a button of the video panel
      {"qel.phoenix.Test"},                 // the phoenix slot's development start-up
      {"SDK  mock init "},                  // the canned host SDK
      {"_ZN5XGame8Sdk_Mock"},               // its code
      {"korvant3dproxy"},                   // the proxy host SDK's identifier
      {"_ZN5XGame9Sdk_Proxy"},              // its code
      {"XGame.ProxyClient"},                // the developer proxy's client component
      {"XGame.ProxyServer"},                // and its server
      {"mock barrage", false},              // the live-room stand-in's simulated notice
      {"_ZN5XGame7MockMgr17LoadLauncherLevelEv", false},  // its developer operations
      {"_ZN5XGame7MockMgr8BackMainEv", false},
      {"_ZN5XGame7MockMgr21SendGameBarrageNotifyEv", false},
      {"_ZN7Tessaro10TrevikGame15NetSocketReplay"},  // the Ludo game socket's replay
      {"_ZN7Tessaro10TrevikGame11ProxyServer"},      // the Ludo bridge proxy
      {"_ZN7Tessaro10TrevikGame11ProxyClient"},
      {"_ZN7Tessaro10TrevikGame11ProxySocket"},
      {"_ZN7Tessaro10TrevikGame12ProtocolTest"},     // its test scene's component
  };
  std::vector<std::string> texts;
  for (const Marker& m : markers) texts.emplace_back(m.text);
  const std::vector<bool> found = FileHolds(TREVIK_SO, texts);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (TREVIK_DEVELOPMENT_BUILD == 0) {
      EXPECT_FALSE(found[i]) << texts[i];
    } else if (markers[i].developmentModuleHoldsIt) {
      EXPECT_TRUE(found[i]) << texts[i];
    }
  }
}

// What a command prints on its standard output; fails the test when it cannot run or ends
// with another status than 0.
std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

std::vector<std::string> DevelopmentLibraries() {
  std::vector<std::string> files;
  std::stringstream list(TREVIK_DEV_LIBRARIES);
  for (std::string file; std::getline(list, file, ':');) {
    if (!file.empty()) files.push_back(file);
  }
  return files;
}

// The symbols an object file or archive defines for other files to use (not the weak ones of
// inline functions and templates, which every library that uses a header has), by the first
// word of `nm`'s lines.
std::set<std::string> StrongSymbols(const std::string& file, bool externalOnly) {
  std::set<std::string> symbols;
  std::istringstream lines(Run(std::string(TREVIK_NM) + " --defined-only" + (externalOnly ? " --extern-only" : "") +
                               " --format=posix '" + file + "' 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, type;
    if (!(fields >> name >> type) || name.empty() || name.back() == ':') continue;  // an archive member's heading
    if (type == "T" || type == "D" || type == "B" || type == "R") symbols.insert(name);
    if (!externalOnly) symbols.insert(name);
  }
  return symbols;
}

// The component names a library registers (the registrations' section).
std::vector<std::string> RegisteredNames(const std::string& file) {
  std::vector<std::string> names;
  std::istringstream lines(Run(std::string(TREVIK_READELF) + " -p trevik_components '" + file + "' 2>/dev/null"));
  static const std::regex entry(R"(^\s*\[\s*[0-9a-fA-F]+\]\s+(\S.*)$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, entry)) names.push_back(m[1]);
  }
  return names;
}

// The rule behind the markers above, for every aid: the development libraries themselves say
// what must be absent from a default module (every symbol they define for others, every
// component name they register), so an aid added to one of them later is checked without
// naming it here.
TEST(ExportsTest, NothingTheDevelopmentLibrariesDefineOrRegisterIsInADefaultModule) {
  const std::vector<std::string> libraries = DevelopmentLibraries();
  ASSERT_FALSE(libraries.empty());
  const std::set<std::string> moduleSymbols = StrongSymbols(TREVIK_SO, false);
  ASSERT_GT(moduleSymbols.size(), 1000u) << "the module's symbol table does not read";
  // What the module registers (a name may still stand in it as a text, such as a lookup that
  // finds a development component missing).
  const std::vector<std::string> moduleNames = RegisteredNames(TREVIK_SO);
  const std::set<std::string> moduleComponents(moduleNames.begin(), moduleNames.end());
  ASSERT_TRUE(moduleComponents.contains("XGame.MainClient")) << "the module's registrations do not read";
  std::size_t names = 0;
  for (const std::string& library : libraries) {
    SCOPED_TRACE(library);
    const std::set<std::string> defined = StrongSymbols(library, true);
    EXPECT_FALSE(defined.empty()) << "the library's symbols do not read";
    std::vector<std::string> inModule;
    for (const std::string& symbol : defined) {
      if (moduleSymbols.contains(symbol)) inModule.push_back(symbol);
    }
    const std::vector<std::string> registered = RegisteredNames(library);
    names += registered.size();
    if (TREVIK_DEVELOPMENT_BUILD == 0) {
      for (const std::string& symbol : inModule) ADD_FAILURE() << "the default module holds " << symbol;
      for (const std::string& name : registered) {
        EXPECT_FALSE(moduleComponents.contains(name)) << "the default module registers the component " << name;
      }
    } else {
      // A development module registers every component they register.
      for (const std::string& name : registered) EXPECT_TRUE(moduleComponents.contains(name)) << name;
    }
  }
  // The aids that register components (the test room, the video panel, the debug overlay...).
  EXPECT_GT(names, 0u);
}

}  // namespace
