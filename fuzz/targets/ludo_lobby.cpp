// The Ludo voice-room lobby and the lists its game server sends it: the desk with its players
// and states, the shop's items and trials ("store.list"), the badges, the game icons and the
// rest that reach the lobby screen and its windows while they are open. Every input runs in a
// fresh launch of the shell (LudoShell.h) with a signed-in player, the lobby screen built from
// the shipped sample scene "AudioMainUI" in room "r1", and its five layers (rules settings,
// shop, rules, badges, prop introduction) placed as the lobby places them once loaded.
//
// Each line of the input is one of:
//   a text frame of the game server, read and handed to the socket's receive path as in
//   ludo_frames (the connection is on its way to a loopback listener that never accepts)
//   "> NAME" or "> NAME N": a tap, at its centre on the screen, on the first (or N-th) button
//   or toggle named NAME that a touch reaches there; nothing when there is none
// one frame of 10 ms follows each line, then what must hold is checked (fuzz::LudoRules: the
// player's amounts never below 0 and changed only by a frame that carries them, a tap changing
// none of them; the notices kept within the row limit; the line handled within the frame bound;
// and the desk's players at most the row limit).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Prefab.h"
#include "fuzz/Loopback.h"
#include "fuzz/LudoShell.h"
#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/room/lobby/LuAudioMain.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/cc/resources.h"

using namespace Tessaro::TrevikGame;

namespace {

nlohmann::json ReadDocument(const std::string& file) {
  std::ifstream in(std::string(TREVIK_LUDO_ASSETS) + "/ludo_lobby/" + file);
  return nlohmann::json::parse(in);
}

struct Lobby {
  nlohmann::json scene = ReadDocument("AudioMainUI.json");
  // The layers by the lobby field that holds each once loaded.
  std::vector<std::pair<AudioMainUI::NodeRef AudioMainUI::*, cc::Template>> layers;
  Lobby() {
    const std::pair<AudioMainUI::NodeRef AudioMainUI::*, const char*> files[] = {
        {&AudioMainUI::nodLayGameSet, "layer_audiogameset"}, {&AudioMainUI::nodLayShopList, "layer_shoplist"},
        {&AudioMainUI::nodLayAudioRule, "layer_audiorule"},  {&AudioMainUI::BadgeResult, "layer_GetBadgeResult"},
        {&AudioMainUI::nodLayGameProp, "layer_audiopropintro"}};
    for (const auto& [field, name] : files) {
      layers.push_back({field, cc::Template{name, ReadDocument(std::string("Prefab/") + name + ".prefab.json")}});
    }
  }
};

// The controls named `name` that a touch at their centre reaches, in tree order.
template <class Control>
void Reachable(engine::GameObject* root, const std::string& name, std::vector<engine::GameObject*>& out) {
  for (Control* control : root->GetComponentsInChildren<Control>()) {
    engine::GameObject* object = control->gameObject();
    auto* placement = object->GetComponent<engine::CanvasPlacement>();
    if (object->name() != name || !control->interactable || !control->isActiveAndEnabled() || !placement) continue;
    const engine::CanvasHit hit = engine::CanvasInput::HitTest(placement->screenRect().center());
    for (engine::GameObject* at = hit ? hit.object() : nullptr; at; at = at->parent()) {
      if (at == object) {
        out.push_back(object);
        break;
      }
    }
  }
}

void Tap(engine::CanvasInput* input, engine::GameObject* canvas, std::string_view line) {
  std::string_view what = line.substr(1);
  while (!what.empty() && what.front() == ' ') what.remove_prefix(1);
  std::size_t index = 0;
  if (const std::size_t space = what.find(' '); space != std::string_view::npos) {
    std::from_chars(what.data() + space + 1, what.data() + what.size(), index);
    what = what.substr(0, space);
  }
  std::vector<engine::GameObject*> controls;
  Reachable<engine::CanvasButton>(canvas, std::string(what), controls);
  Reachable<engine::CanvasToggle>(canvas, std::string(what), controls);
  if (index >= controls.size()) return;
  const glm::vec2 at = controls[index]->GetComponent<engine::CanvasPlacement>()->screenRect().center();
  if (input->PointerDown(0, at)) input->PointerUp(0, at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::SilentListener game;
  static fuzz::LudoShell shell("ludo_lobby", 9, game.port());  // no account server
  static const Lobby lobby;
  shell.Start();
  NetSocket::getInstance()->buildConnect(NetModel::getGameSvr(), nullptr);
  Player::getInstance()->setInfo(
      JsonValue::parse(R"({"user":{"id":5,"nick":"me","gold":10,"roomcard":3,"openId":"o5"},"props":[]})"));
  engine::GameObject* canvas = engine::BuildInScene(lobby.scene["objects"][0], engine::World::ActiveScene());
  auto* screen = canvas->GetComponent<AudioMainUI>();
  auto* input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
  if (!screen) std::abort();
  screen->m_userInfo = Player::getInstance()->getAllInfo();
  screen->m_audioRoomId = "r1";
  engine::test::RunFrames(1, 0.01);
  for (const auto& [field, fab] : lobby.layers) {
    if (!(screen->*field)) screen->*field = screen->loadResCallback(fab);
  }

  fuzz::LudoRules rules;
  for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
    // A tap carries no member; a frame its own.
    fuzz::Message message(line, std::set<std::string>{});
    if (!line.empty() && line.front() == '>') {
      Tap(input, canvas, line);
    } else {
      JsonValue frame;
      try {
        frame = JsonValue::parse(std::string(line));
      } catch (const std::exception&) {
        engine::test::RunFrames(1, 0.01);
        continue;
      }
      message = fuzz::LudoMessage(line, frame);
      try {
        if (NetSocket* net = NetSocket::current()) net->onMessage(frame);
      } catch (const std::exception&) {
        // The connection logs what its owner throws ("MySocket onMessage owner error") and goes on.
      }
    }
    engine::test::RunFrames(1, 0.01);
    rules.Check(message);
    const JsonValue players = screen->m_data.isObject() ? screen->m_data.get("players") : JsonValue();
    if (players.isArray()) fuzz::ListWithin("the desk's players", players.count(), message);
  }
  if (LuAudioMain* app = LuAudioMain::current()) app->clearData();
  engine::World::Destroy(canvas);
  engine::World::Destroy(input->gameObject());
  shell.Release();
  return 0;
}
