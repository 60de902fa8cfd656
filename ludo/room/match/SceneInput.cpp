/*
 * Feeds canvas clicks and director events of the match scene into its scripts. StepChoiceBubble
 * listens on the director only while enabled: a show event fills the bubble and stores the token,
 * a click passes through selectClick to that token, and a hide event clears both. ScriptMessages
 * has no such state; it looks its targets up by method name at each message. Bad input and
 * unanswered messages end in a log line, not an exception.
 */
#include "ludo/room/match/SceneInput.h"

#include <exception>

#include "engine/canvas/CanvasText.h"
#include "engine/core/ComponentRegistry.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/director.h"

namespace Tessaro::TrevikGame {

namespace {

using Listener = cc::director::Listener;

void Info(const std::string& text) { Logger::info(Boxed(text)); }

}  // namespace

StepChoiceBubble::StepChoiceBubble() {
  RegisterMessage("selectClick", [this](const std::string& choice) { selectClick(choice); });
}

void StepChoiceBubble::Awake() {
  if (bubble) bubble->SetActive(false);
}

void StepChoiceBubble::OnEnable() { Listen(true); }
void StepChoiceBubble::OnDisable() { Listen(false); }
void StepChoiceBubble::OnDestroy() { Listen(false); }

// Runs from OnEnable, OnDisable and OnDestroy; the listening_ guard keeps a disable followed by a
// destroy from removing the listeners twice. The listeners are bound afresh each time, so off
// matches them by object and method, not by identity.
void StepChoiceBubble::Listen(bool on) {
  if (on == listening_) return;
  listening_ = on;
  const Listener show = Listener::bind(this, &StepChoiceBubble::showBubble);
  const Listener hide = Listener::bind(this, &StepChoiceBubble::hideBubble);
  if (on) {
    cc::director::on(LudoDef::EVENTS::NOTIFY_WAISHAIZI, show);
    cc::director::on(LudoDef::EVENTS::NOTIFY_YINWAISHAIZI, hide);
  } else {
    cc::director::off(LudoDef::EVENTS::NOTIFY_WAISHAIZI, show);
    cc::director::off(LudoDef::EVENTS::NOTIFY_YINWAISHAIZI, hide);
  }
}

AudioChess* StepChoiceBubble::token() const { return dynamic_cast<AudioChess*>(token_.get()); }

void StepChoiceBubble::showBubble(const Boxed& table) {
  const Boxed::Table* t = table.getIf<Boxed::Table>();
  if (!t || !*t) {
    Info("StepChoiceBubble: the bubble's table is missing");
    return;
  }
  const Hashtable& data = **t;
  auto field = [&data](const char* key) {
    auto it = data.find(key);
    return it == data.end() ? Boxed() : it->second;
  };
  AudioChess* chess = field("Script").object<AudioChess>();
  // Held in a named local because steps points into it; a temporary would leave that pointer
  // dangling.
  const Boxed stepsBox = field("m_stepAry");
  const JsonValue* steps = stepsBox.getIf<JsonValue>();
  if (!chess || !steps || !steps->isArray()) {
    Info("StepChoiceBubble: the bubble's table has no token or no step list");
    return;
  }
  // Stored only after the checks, so a bad table leaves the earlier token and bubble as they were.
  token_ = engine::Ref<engine::Object>(chess);
  if (!bubble) return;
  const Boxed newpos = field("newpos");
  if (const glm::vec2* at = newpos.getIf<glm::vec2>()) {
    const glm::vec3 now = bubble->transform().position();
    bubble->transform().SetPosition({at->x, at->y, now.z});
  }
  // With steps [6, 2] and four buttons, n is 2: buttons 0 and 1 show 6 and 2, buttons 2 and 3 are
  // hidden. Values beyond the last button are not shown.
  const std::size_t n = steps->count();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    engine::GameObject* button = buttons[i].get();
    if (!button) continue;
    button->SetActive(i < n);
    if (i >= n) continue;
    if (engine::GameObject* lab = SceneNodeExtension::getChildByName(buttons[i], "lab")) {
      if (auto* text = lab->GetComponent<engine::CanvasText>()) text->text = steps->at(i).toText();
    }
  }
  bubble->SetActive(true);
}

void StepChoiceBubble::hideBubble(const Boxed&) {
  token_ = nullptr;
  if (bubble) bubble->SetActive(false);
}

void StepChoiceBubble::selectClick(const std::string& choice) {
  AudioChess* chess = token();
  if (!chess) {
    Info("StepChoiceBubble selectClick " + choice + ": no token waits for a choice");
    return;
  }
  // The token stays stored here; only hideBubble clears it, so the bubble can still take another
  // click if the token ignores this choice.
  chess->selectClick(gameObject(), choice);
}

// Registration waits for Awake because methods is a scene field, still empty in the constructor.
// Names added later are not registered.
void ScriptMessages::Awake() {
  for (const std::string& method : methods) {
    RegisterMessageRaw(method, [this, method](const std::optional<std::string>& argument) { Relay(method, argument); });
  }
}

void ScriptMessages::Relay(const std::string& method, const std::optional<std::string>& argument) {
  cc::Args args;
  if (argument) args.push_back(Boxed(*argument));
  bool called = false;
  // The handler may change the object's components: call the ones there now.
  std::vector<engine::Ref<engine::Component>> scripts;
  for (const auto& c : gameObject()->components()) {
    if (c.get() != this) scripts.emplace_back(c.get());
  }
  for (const auto& script : scripts) {
    // An earlier handler may have destroyed this component, which empties its Ref.
    if (!script) continue;
    cc::BoundMethod bound = cc::GetMethod(script.get(), method);
    if (!bound) continue;
    // Set before the call, so a handler that throws still counts as found.
    called = true;
    try {
      bound(args);
    } catch (const std::exception& e) {
      Info("ScriptMessages " + method + " on " + gameObject()->name() + " failed: " + e.what());
    }
  }
  if (!called) Info("ScriptMessages: no script of " + gameObject()->name() + " has " + method);
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::StepChoiceBubble, "Tessaro.TrevikGame.StepChoiceBubble",
                          .Field("bubble", &Tessaro::TrevikGame::StepChoiceBubble::bubble)
                          .Field("buttons", &Tessaro::TrevikGame::StepChoiceBubble::buttons));
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::ScriptMessages, "Tessaro.TrevikGame.ScriptMessages",
                          .Field("methods", &Tessaro::TrevikGame::ScriptMessages::methods));
