#pragma once
// A family-A game run through the module API as the host app runs it: content built with
// mkcontent and served on loopback, the stand-in host bridges (answered by a script), and the
// scripted loopback game server. The host loads the game's entry scene, lets it run, and
// unloads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "betting_a/common/Env.h"
#include "betting_a/common/Request.h"
#include "betting_a/common/tests/GameServer.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "host/AddressableFunction.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"

namespace fama_test {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A short sound file (a WAVE header and no samples).
inline std::string WaveFile() {
  std::string h = "RIFF";
  h += std::string("\x24\x00\x00\x00", 4);
  h += "WAVEfmt ";
  h += std::string("\x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 20);
  h += "data";
  h += std::string(4, '\0');
  return h;
}

class ModuleTest : public ::testing::Test {
 protected:
  // Writes the game's content folder (`files` relative to it, with content.json) and builds it.
  void BuildContent(const std::string& game, const std::map<std::string, std::string>& files) {
    root = fs::temp_directory_path() / ("fama-module-" + std::to_string(::getpid()) + "-" + game);
    fs::remove_all(root);
    for (const auto& [path, text] : files) WriteFile(root / "assets" / path, text);
    std::string cmd = std::string(MKCONTENT_EXE) + " " + (root / "assets").string() + " " +
                      (root / "site/games" / game).string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
  }
  void StartModule() {
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
    Lumo::AddressableFunction::ResourcesList() = {content->Url()};
    Lumo::AddressableFunction::SetResourcesDomain(content->Url());
    qel::betting_a::Env::settings().scheme = "http";
    qel::betting_a::Env::settings().productionHost = qel::betting_a::Env::settings().stagingHost =
        "127.0.0.1:" + std::to_string(server.port());
  }
  void TearDown() override {
    trevik_quit();
    server.Stop();
    if (content) content->Stop();
    qel::betting_a::Env::settings() = qel::betting_a::EnvSettings{};
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The host answers the game's calls: per method, the answer text (or none: no answer).
  std::map<std::string, std::function<std::optional<std::string>(int n)>> answers;
  void AnswerHost() {
    auto calls = fakehost::ArgumentsOf("NativeProtocol");
    for (size_t i = answered_; i < calls.size(); ++i) {
      const std::string& a = calls[i];
      size_t p1 = a.find('|'), p2 = a.find('|', p1 + 1);
      std::string method = a.substr(0, p1), callback = a.substr(p1 + 1, p2 - p1 - 1);
      int n = counts_[method]++;
      auto it = answers.find(method);
      if (it == answers.end()) continue;
      if (auto text = it->second(n)) FakeGameCenter_FireNativeProtocolCallback(callback.c_str(), text->c_str());
    }
    answered_ = calls.size();
  }
  // Runs frames, the host's calls answered before each check, until `done`.
  bool RunUntil(const std::function<bool()>& done) {
    return engine::test::WaitUntil(
        [&] {
          AnswerHost();
          return done();
        },
        [] { trevik_frame(1.0 / 30); });
  }
  // The host calls without the log lines, the game-center methods shortened to their names.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (auto& c : fakehost::CallsWithoutLog()) {
      if (c.rfind("NativeProtocol(", 0) == 0) {
        std::string a = c.substr(15, c.size() - 16);
        size_t p1 = a.find('|'), p2 = a.find('|', p1 + 1);
        std::string method = a.substr(0, p1);
        out.push_back(method == "openWallet" ? method + " " + a.substr(p2 + 1) : method);
      } else {
        out.push_back(c);
      }
    }
    return out;
  }
  bool Saw(const std::string& call) const {
    auto c = Calls();
    return std::find(c.begin(), c.end(), call) != c.end();
  }
  int CountOf(const std::string& call) const {
    auto c = Calls();
    return static_cast<int>(std::count(c.begin(), c.end(), call));
  }

  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
  GameServer server;
  engine::test::LogCapture log;

 private:
  size_t answered_ = 0;
  std::map<std::string, int> counts_;
};

}  // namespace fama_test
