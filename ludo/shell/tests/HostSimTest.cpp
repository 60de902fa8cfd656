// The entry scene through the module API: the host simulator loads "GameLaunch" from the
// content that mkcontent builds of ludo/assets, the launch runs its first commands up to the
// lobby, which waits for its login code, and the host's unload releases the run; the host
// answers the configuration request and leaves the lobby's requests unanswered.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/tests/ContentFixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LudoHostSim, TheHostLoadsTheEntrySceneAndItsUnloadReleasesTheRun) {
  fs::path dir = engine::test::FreshFolder("ludo-hostsim");
  std::string build = std::string(MKCONTENT_EXE) + " " + LUDO_ASSETS + " " + (dir / "site" / "ludo").string() + " > /dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  fs::path out = dir / "out.txt";
  fs::path answers = dir / "answers.json";
  std::ofstream(answers) << R"({"getGameConfigs": {"openId": "u1", "gameMode": 8, "env": 2, "language": "ar-EG"}})";
  std::string run = std::string(HOSTSIM) + " --module " + TREVIK_MODULE + " --fast --data " + (dir / "data").string() +
                    " --answers " + answers.string() +
                    " --serve " + (dir / "site").string() +
                    " 'wait-for TrevikInitializeComplete' 'load-game ludo {content}/ludo/catalog.json GameLaunch'"
                    " 'wait-for GameLoadCompleted 20' 'wait-log \"LogTrevikLudo onSceneLoadOver end\" 20'"
                    " 'unload' 'wait-for SceneUnloaded 20' 'wait 0.5' > " +
                    out.string() + " 2>&1";
  int status = std::system(run.c_str());
  std::vector<std::string> lines = LinesOf(out);
  std::ostringstream all;
  for (const auto& l : lines) all << l << "\n";
  EXPECT_EQ(WEXITSTATUS(status), 0) << all.str();

  size_t at = 0;
  for (const char* text :
       {"host: TrevikInitializeComplete()", "content: GET /ludo/catalog.json -> 200",
        "LogTrevikLudo Launch cfg.Version=======1.4.4,cfg.PLATFORM_ARGS====", "LogTrevikLudo Launch EnterGame start",
        "LogTrevikLudo G init",
        "host: NativeProtocol(getGameConfigs|Callback_1#1|{})", "LogTrevikLudo Instance loadLocalLang newLangName===ar-EG",
        "host: NativeProtocol(getGameAudioRoomInfo|Callback_2#2|{})", "host: NativeProtocol(getCode|Callback_3#3|{})",
        "> unload", "LogTrevikLudo GameCenterWrapper OnGameReleaseEvent", "LogTrevikLudo G uninit start",
        "LogTrevikLudo GameCenterWrapper UnInit", "LogTrevikLudo G uninit end"}) {
    while (at < lines.size() && lines[at].find(text) == std::string::npos) ++at;
    ASSERT_LT(at, lines.size()) << "missing, or out of order: " << text << "\n" << all.str();
    ++at;
  }
  for (const char* text : {"LogTrevikLudo this.GameConfig====", "host: GameLoadCompleted()"}) {
    EXPECT_NE(all.str().find(text), std::string::npos) << text << "\n" << all.str();
  }
  // After the teardown: the launch object's end (at the end of the frame) and the host's notice.
  for (const char* text : {"LogTrevikLudo Launch OnDestroy", "host: SceneUnloaded()"}) {
    bool found = false;
    for (size_t i = at; i < lines.size(); ++i) found = found || lines[i].find(text) != std::string::npos;
    EXPECT_TRUE(found) << text << "\n" << all.str();
  }
  // The host requests were these, each once under a name of its own, and nothing failed.
  std::vector<std::string> requests;
  for (const auto& l : lines)
    if (l.rfind("host: NativeProtocol(", 0) == 0) requests.push_back(l.substr(l.find('(')));
  EXPECT_EQ(requests, (std::vector<std::string>{"(getGameConfigs|Callback_1#1|{})", "(getGameAudioRoomInfo|Callback_2#2|{})",
                                                "(getCode|Callback_3#3|{})"}))
      << all.str();
  EXPECT_EQ(all.str().find("Exception"), std::string::npos) << all.str();
  fs::remove_all(dir);
}

}  // namespace
