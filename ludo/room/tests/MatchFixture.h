#pragma once
// The match bundle "Ludo" as content delivers it: the shipped sample of ludo/assets/ludo_match
// (token template, skeleton data of two skins) and test files beside it (sounds, a picture, a
// small template, bad skeleton data, common face and prop icons), built by mkcontent and served
// on loopback; the shell's entry object started in stand-alone mode and the bundle registered,
// so its app is the match app.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/canvas/CanvasInput.h"
#include "engine/core/Prefab.h"
#include "engine/render/Texture2D.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/SceneNodeExtension.h"

namespace Tessaro::TrevikGame::test {

namespace fs = std::filesystem;

class MatchFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    cfg::isPlatTrelk = false;  // stand-alone: no host request in the way
    Logger::_option = {true, true, "LogTrevikLudo"};
    ServeContent();
    BuildLaunch();
    engine::test::RunFrames(1);
    BundleManager::getInstance()->loadBundle("Ludo", nullptr);
  }
  void TearDown() override {
    if (scene) engine::World::Destroy(scene.get());
    // The registry drops the app it holds; one made after its release goes here.
    if (auto* bundles = BundleManager::current()) bundles->releaseBundle("Ludo", false);
    if (Ludo* app = Ludo::current()) app->clearData();
    ShellFixture::TearDown();
  }

  void ServeContent() {
    fs::copy(fs::path(LUDO_ASSETS) / "ludo_match", assets / "ludo_match", fs::copy_options::recursive);
    nlohmann::json shipped = nlohmann::json::parse(engine::test::ReadText(fs::path(LUDO_ASSETS) / "content.json"));
    nlohmann::json bundles = nlohmann::json::array();
    for (const auto& b : shipped["bundles"]) {
      if (b["name"] == "ludo_match") bundles.push_back(b);
    }
    nlohmann::json extra = nlohmann::json::array();
    auto add = [&](const std::string& address, const std::string& file, const std::string& text) {
      extra.push_back({{"address", "Games/Ludo/" + address}, {"file", file}});
      engine::test::WriteText(assets / "match_test" / file, text);
    };
    for (const char* sound : {"roll", "goal", "move", "kill", "getexp", "win", "loss", "rocket", "huodetouzi", "gettouzi",
                               "prop_1"}) {
      add(std::string("Sound/") + sound + ".mp3", std::string(sound) + ".mp3", std::string("ID3") + sound);
    }
    add("Sound/bgmusic.mp3", "bgmusic.mp3", "ID3bgmusic");
    engine::Texture2D texture(2, 2);
    auto png = texture.EncodeToPNG();
    add("Texture/other/touzi_10002_3.png", "touzi.png", std::string(png.begin(), png.end()));
    add("Texture/other/dj_luzhang.png", "dj_luzhang.png", std::string(png.begin(), png.end()));
    add("Texture/other/chatbox_50001.png", "chatbox_50001.png", std::string(png.begin(), png.end()));
    for (const char* board : {"chessboard", "chessboard_bg2", "chessbg_1", "chessbg_2", "chessbg_3", "chessbg_4"}) {
      add(std::string("Texture/audiobig/30001/") + board + ".png", std::string("board_") + board + ".png",
          std::string(png.begin(), png.end()));
    }
    add("Prefab/audio_tuoguan.prefab", "audio_tuoguan.prefab.json", R"({ "name": "audio_tuoguan" })");
    add("Spine/people/29001/29001_SkeletonData.asset", "negative.asset.json",
        R"({ "name": "negative", "animations": [ { "name": "static_red", "duration": -1 } ] })");
    add("Spine/people/29002/29002_SkeletonData.asset", "empty.asset.json", R"({ "name": "empty", "animations": [] })");
    bundles.push_back({{"name", "match_test"}, {"assets", extra}});
    // The common icons of the face and prop windows: faces 1 to 10 and the prop 3.
    nlohmann::json icons = nlohmann::json::array();
    for (int n = 1; n <= 11; ++n) {
      const std::string file = n <= 10 ? "emoji" + std::to_string(n) + ".png" : "3.png";
      icons.push_back({{"address", "Common/Texture/gameicon/" + file}, {"file", file}});
      engine::test::WriteText(assets / "icons_test" / file, std::string(png.begin(), png.end()));
    }
    bundles.push_back({{"name", "icons_test"}, {"assets", icons}});
    engine::test::WriteText(assets / "content.json", nlohmann::json{{"id", "demo"}, {"bundles", bundles}}.dump());
    Build();
    Serve();
    LoadCatalog();
  }

  // The next frame the loopback game server received, pings passed over, as event and payload
  // without "netstatus"; "none" when none came.
  static std::string ServerFrame(trevik::test::EventPeer& peer) {
    for (;;) {
      auto line = peer.Expect("frame");
      if (!line) return "none";
      auto frame = (*line)["frame"];
      if (frame["event"] == "ping") continue;
      frame["payload"].erase("netstatus");
      return frame["event"].get<std::string>() + " " + frame["payload"].dump();
    }
  }

  // The launch's loading view gone, as it goes once the match scene is shown.
  static void HideLoadingView() {
    if (engine::GameObject* loading = SceneNodeExtension::getChildByName(engine::GameObject::Find("GameLaunch"), "root/loadingHalf")) {
      loading->SetActive(false);
    }
  }

  // The shipped match scene's "Canvas" shown as the match opens it: the launch's loading view
  // gone, a canvas input taking touches. It goes at the end of the test.
  engine::GameObject* ShowMatchScene() {
    std::ifstream in(LUDO_ASSETS "/ludo_match/LudoAudioGameUI.json");
    scene = engine::Instantiate(nlohmann::json::parse(in)["objects"][0], nullptr);
    HideLoadingView();
    engine::GameObject::Create("input", scene.get())->AddComponent<engine::CanvasInput>();
    return scene.get();
  }

  // The asset at the match bundle's address through the app's cache, once it arrived.
  template <class T>
  std::shared_ptr<const T> Load(const std::string& url) {
    std::shared_ptr<const T> got;
    Ludo::getInstance()->loadResource<T>(url, [&](std::shared_ptr<const T> asset) { got = asset; });
    RunUntil([&] { return got != nullptr; });
    return got;
  }

  engine::Ref<engine::GameObject> scene;
};

}  // namespace Tessaro::TrevikGame::test
