#pragma once
// The lobby screen as the shipped sample scene "AudioMainUI" lays it out, built in the active
// scene, with the lobby bundle "LuAudioMain" (its layer templates) served on loopback, the
// local player signed in (id 5) and the game socket connected to the loopback Ludo server, so
// what the lobby sends is read as the frames the server received; host requests reach the
// stand-in host.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "engine/render/Texture2D.h"
#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/room/lobby/LuAudioMain.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

namespace fs = std::filesystem;

class LobbyFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    ServeLobby();
    BuildLaunch();
    engine::test::RunFrames(1);
    BundleManager::getInstance()->loadBundle("LuAudioMain", nullptr);
    Player::getInstance()->setInfo(JsonValue::parse(
        R"({"user":{"id":5,"nick":"me","gold":10,"roomcard":3,"openId":"o5"},"props":[]})"));
    ConnectSocket();
  }
  void TearDown() override {
    NetSocket::getInstance()->release();
    NetSocket::delInstance();
    MySocket::delInstance();
    peer.reset();
    if (auto* bundles = BundleManager::current()) bundles->releaseBundle("LuAudioMain", false);
    if (LuAudioMain* app = LuAudioMain::current()) app->clearData();
    ShellFixture::TearDown();
  }

  void ServeLobby() {
    fs::copy(fs::path(LUDO_ASSETS) / "ludo_lobby", assets / "ludo_lobby", fs::copy_options::recursive);
    nlohmann::json shipped = nlohmann::json::parse(engine::test::ReadText(fs::path(LUDO_ASSETS) / "content.json"));
    nlohmann::json bundles = nlohmann::json::array();
    for (const auto& b : shipped["bundles"]) {
      if (b["name"] == "ludo_lobby") bundles.push_back(b);
    }
    // The default head picture (4 × 4) of the common content, and a remote head (2 × 2).
    engine::Texture2D big(4, 4), small(2, 2);
    auto bigPng = big.EncodeToPNG();
    auto smallPng = small.EncodeToPNG();
    engine::test::WriteText(assets / "lobby_test" / "audio_defaulthead.png", std::string(bigPng.begin(), bigPng.end()));
    engine::test::WriteText(site / "heads" / "player_head_9.png", std::string(smallPng.begin(), smallPng.end()));
    bundles.push_back({{"name", "lobby_test"},
                       {"assets", {{{"address", "Common/Texture/audio_defaulthead.png"}, {"file", "audio_defaulthead.png"}}}}});
    engine::test::WriteText(assets / "content.json", nlohmann::json{{"id", "demo"}, {"bundles", bundles}}.dump());
    Build();
    Serve();
    LoadCatalog();
  }

  void ConnectSocket() {
    peer = ConnectGameServer();
    ASSERT_TRUE(peer);
  }

  // The shipped lobby scene's "Canvas" built in the active scene; its screen.
  AudioMainUI* BuildLobby() {
    std::ifstream in(LUDO_ASSETS "/ludo_lobby/AudioMainUI.json");
    auto scene = nlohmann::json::parse(in);
    canvas = engine::BuildInScene(scene["objects"][0], engine::World::ActiveScene());
    ui = canvas->GetComponent<AudioMainUI>();
    return ui;
  }

  // The lobby built with the signed-in user in the room "r1", a frame run.
  void BuildRoom() {
    BuildLobby();
    ui->m_userInfo = Player::getInstance()->getAllInfo();
    ui->m_audioRoomId = "r1";
    engine::test::RunFrames(1);
  }

  // The next frame the server received, as event and payload (without "netstatus"); "none"
  // when none came.
  std::string Frame(std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    auto line = peer->Expect("frame", limit);
    if (!line) return "none";
    auto frame = (*line)["frame"];
    if (frame["payload"].is_object()) frame["payload"].erase("netstatus");
    return frame["event"].get<std::string>() + " " + frame["payload"].dump();
  }
  // The frames the server received until the socket's next ping answer round: every frame sent
  // so far, in order, pings left out.
  std::vector<std::string> Frames() {
    JsonValue marker = JsonValue::object();
    marker.set("n", JsonValue(++markers));
    NetSocket::getInstance()->send("test.mark", marker);
    std::vector<std::string> out;
    for (;;) {
      std::string f = Frame();
      if (f == "none" || f.rfind("test.mark ", 0) == 0) break;
      if (f.rfind("ping ", 0) == 0) continue;
      out.push_back(f);
    }
    return out;
  }
  // The host requests sent so far as method and parameters.
  static std::vector<std::string> HostCalls() {
    std::vector<std::string> out;
    for (const auto& s : Sent()) {
      const auto bar = s.find('|');
      out.push_back(s.substr(0, bar) + " " + s.substr(s.rfind('|') + 1));
    }
    return out;
  }
  // Answers the latest host request of that method.
  static void AnswerHost(const std::string& method, const char* text) {
    auto sent = Sent();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->rfind(method + "|", 0) != 0) continue;
      const auto first = it->find('|');
      Answer(it->substr(first + 1, it->rfind('|') - first - 1), text);
      engine::test::RunFrames(2);
      return;
    }
    ADD_FAILURE() << "no host request " << method;
  }
  // A finger on the lobby's button of that name (a seat's "close" by the seat's number), where
  // it lies on the screen, through the canvases' hit test.
  void Press(const std::string& name, int seat = 0) {
    if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    engine::GameObject* control = nullptr;
    if (seat > 0) {
      control = Kick(seat);
    } else {
      for (auto* b : canvas->GetComponentsInChildren<engine::CanvasButton>(true)) {
        if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy()) control = b->gameObject();
      }
    }
    ASSERT_TRUE(control) << name;
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  engine::GameObject* Seat(int n) const { return ui->nodsPlayer[static_cast<size_t>(n - 1)].get(); }
  engine::GameObject* Kick(int n) const { return Seat(n)->transform().Find("close")->gameObject(); }

  std::unique_ptr<trevik::test::EventPeer> peer;
  engine::GameObject* canvas = nullptr;
  AudioMainUI* ui = nullptr;
  engine::CanvasInput* input = nullptr;
  int markers = 0;
};

}  // namespace Tessaro::TrevikGame::test
