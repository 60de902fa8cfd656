#pragma once
// A family-B game launched as its scene starts it: content built with mkcontent and served on
// loopback, the stand-in host bridge answering by script, the game component with the frame
// timer and the sound manager on objects of the scene, and the game's own hooks as fakes
// that record what the component asks of them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/Game.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b::test {

namespace fs = std::filesystem;

// A short sound file: an MP3 frame header after an ID3 tag.
inline std::string Mp3() { return std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + std::string("\xff\xfb\x90\x00", 4) + std::string(32, '\0'); }

inline std::string Png() {
  const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0,    0,   0,   4,   0,    0,    0,    2,    8, 6, 0, 0,  0,   0,   0,   0};
  return std::string(reinterpret_cast<const char*>(png), sizeof(png));
}

// One asset of the test content.
struct TestAsset {
  std::string address;
  std::string text;
  std::string type;  // "text", "json", "texture", "bytes"
  std::vector<std::string> labels = {};
};

// The package description of a game's main package.
inline std::string PackageJson(const std::string& name) {
  return R"({ "id": "pk)" + name + R"(", "name": ")" + name + R"(",
    "resources": [ { "name": ")" + name + R"(_atlas0", "kind": "texture" } ],
    "items": [ { "id": "m", "name": "Main", "width": 750, "height": 800 } ] })";
}

// The content every game finds: "version.txt", its main package (description and atlas, the
// atlas also under "spine-ui"), English and Chinese texts, music "01" and effect "dianjianniu".
inline std::vector<TestAsset> GameAssets(const std::string& prefix, const std::string& package,
                                         const std::string& textsKey = "lang/translate.") {
  return {
      {prefix + "version.txt", "1.2.3", "text"},
      {prefix + "ui/" + package + ".json", PackageJson(package), "json", {"ui"}},
      {prefix + "ui/" + package + "_atlas0.png", Png(), "texture", {"ui", "spine-ui"}},
      {prefix + textsKey + "en-US.json", R"({"btn_confirm":"OK","btn_cancel":"Cancel"})", "json"},
      {prefix + textsKey + "zh-TW.json", R"({"btn_confirm":"確定"})", "json"},
      {prefix + textsKey + "ja-JP.json", "{ not json", "text"},  // the catalog takes it as text
      {prefix + "music/01.mp3", Mp3(), "bytes"},
      {prefix + "music/02.mp3", Mp3(), "bytes"},
      {prefix + "music/dianjianniu.mp3", Mp3(), "bytes"},
  };
}

class StartupFixture : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    engine::ui::Toolkit::Reset();
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    Norbrix::GameCenterBridge::ClearContext();  // host answers reach the bridge inside the host's call
    FakeHost_Reset();
    engine::Settings::screen().width = 1080;
    engine::Settings::screen().height = 1920;
    fs::remove_all(assets);
  }
  void TearDown() override {
    for (GameContext* game : started_) game->gameCenter().clear();
    engine::World::DestroyAll();
    engine::ui::Toolkit::Reset();
    ContentFixture::TearDown();
  }

  // Builds `files` into a catalog of id `id` at site/games/<folder> and loads it.
  void Publish(const std::string& id, const std::vector<TestAsset>& files, const std::string& folder = "demo") {
    fs::remove_all(assets);
    nlohmann::json list = nlohmann::json::array();
    int n = 0;
    for (const TestAsset& a : files) {
      const std::string file = "f" + std::to_string(n++) + ".dat";
      engine::test::WriteText(assets / "game" / file, a.text);
      list.push_back({{"address", a.address}, {"file", file}, {"type", a.type}, {"labels", a.labels}});
    }
    nlohmann::json manifest = {{"id", id}, {"bundles", {{{"name", "game"}, {"assets", list}}}}};
    engine::test::WriteText(assets / "content.json", manifest.dump());
    Build("games/" + folder);
    if (!server) Serve();
    auto handle = engine::ContentSystem::LoadContentCatalogAsync(server->Url("/games/" + folder + "/catalog.json"), id);
    ASSERT_TRUE(Finish(handle));
    ASSERT_EQ(handle.Status(), engine::AsyncOperationStatus::Succeeded) << engine::test::Why(handle);
    engine::ContentSystem::Release(handle);
  }

  // What the fake hooks saw.
  struct Seen {
    std::vector<ScreenType> created;  // main views asked for
    std::vector<ScreenType> bound;    // layouts bound (the carnival edition)
    int bindAll = 0;
    int cleanMain = 0;
    std::vector<std::pair<engine::ui::Node*, std::string>> started;  // main module starts
  } seen;

  template <class G>
  void FakeHooks() {
    GameHooks& hooks = ContextOf<G>().hooks();
    hooks = GameHooks{};
    hooks.bindAll = [this] { ++seen.bindAll; };
    hooks.bindLayout = [this](ScreenType t) { seen.bound.push_back(t); };
    hooks.createMainView = [this](ScreenType t) {
      seen.created.push_back(t);
      auto view = std::make_shared<engine::ui::Component>();
      view->SetName("Main" + std::to_string(seen.created.size()));
      return view;
    };
    hooks.startMain = [this](const engine::ui::NodePtr& view, const std::string& version) {
      seen.started.push_back({view.get(), version});
    };
    hooks.cleanMain = [this] { ++seen.cleanMain; };
  }

  // Places the frame timer, the sound manager and the game component on objects of the scene;
  // the component starts in the next frame.
  template <class G>
  GameOf<G>* Launch(bool fakeHooks = true) {
    if (fakeHooks) FakeHooks<G>();
    if (!Timer<G>::ins()) engine::GameObject::Create("timer")->AddComponent<Timer<G>>();
    if (!GameSoundManager<G>::getInstance()) engine::GameObject::Create("sound")->AddComponent<GameSoundManager<G>>();
    gameObject_ = engine::GameObject::Create("Game");
    started_.push_back(&ContextOf<G>());
    return gameObject_->AddComponent<GameOf<G>>();
  }
  // Destroys the game's scene object (the host unloads the scene).
  void Quit() {
    engine::World::Destroy(gameObject_);
    engine::test::RunFrames(1);
  }

  // The host's answers: per method, the answer to its n-th call (none: no answer).
  std::map<std::string, std::function<std::optional<std::string>(int n)>> answers;
  void Answer(const std::string& method, std::string text) {
    answers[method] = [text](int) { return std::optional<std::string>(text); };
  }
  void AnswerHost() {
    auto calls = fakehost::ArgumentsOf("NativeProtocol");
    for (size_t i = answered_; i < calls.size(); ++i) {
      const std::string& a = calls[i];
      size_t p1 = a.find('|'), p2 = a.find('|', p1 + 1);
      std::string method = a.substr(0, p1), callback = a.substr(p1 + 1, p2 - p1 - 1);
      callbacks_[method] = callback;
      int n = counts_[method]++;
      auto it = answers.find(method);
      if (it == answers.end()) continue;
      if (auto text = it->second(n)) FakeGameCenter_FireNativeProtocolCallback(callback.c_str(), text->c_str());
    }
    answered_ = calls.size();
  }
  // Answers under the callback name of the last call of `method` once more.
  void AnswerAgain(const std::string& method, const std::string& text) {
    FakeGameCenter_FireNativeProtocolCallback(callbacks_.at(method).c_str(), text.c_str());
  }
  // Frames, the host's calls answered before each check, until `done` holds.
  bool Run(const std::function<bool()>& done) {
    return RunUntil([&] {
      AnswerHost();
      return done();
    });
  }
  void RunFor(int frames) {
    for (int i = 0; i < frames; ++i) {
      AnswerHost();
      engine::test::RunFrames(1);
      engine::MainThread::WaitForWork(std::chrono::milliseconds(2));
    }
    AnswerHost();
  }

  // The methods the game asked the host for, in order, and the parameters of each.
  static std::vector<std::string> Methods() {
    std::vector<std::string> out;
    for (const std::string& a : fakehost::ArgumentsOf("NativeProtocol")) out.push_back(a.substr(0, a.find('|')));
    return out;
  }
  static std::string ParamsOf(const std::string& method) {
    for (const std::string& a : fakehost::ArgumentsOf("NativeProtocol")) {
      if (a.substr(0, a.find('|')) == method) return a.substr(a.find('|', a.find('|') + 1) + 1);
    }
    return "(not sent)";
  }
  bool Sent(const std::string& method) const {
    auto m = Methods();
    return std::find(m.begin(), m.end(), method) != m.end();
  }
  // The game's log lines (without its tag) and the engine's own lines, in order.
  std::vector<std::string> GameLines(const std::string& tag) const {
    std::vector<std::string> out;
    const std::string prefix = "[" + tag + "] ";
    for (const auto& l : log.lines)
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
    return out;
  }
  bool HasLine(const std::string& tag, const std::string& line) const {
    auto lines = GameLines(tag);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  size_t Exactly(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : log.lines) n += l.text == text ? 1 : 0;
    return n;
  }

  // A full start of the standard answers: configuration, room.
  void StandardAnswers() {
    Answer("getGameConfigs", R"({"countryCode":"US","language":"en-US","env":1,"LiveModelType":1})");
    Answer("getGameAudioRoomInfo", R"({"roomId":"42"})");
  }

  engine::GameObject* gameObject_ = nullptr;

 private:
  std::vector<GameContext*> started_;
  size_t answered_ = 0;
  std::map<std::string, int> counts_;
  std::map<std::string, std::string> callbacks_;
};

}  // namespace betting_b::test
