#pragma once
// Input pieces of the match scene's design, placed by the scene document.
//
// StepChoiceBubble: the step-choice bubble of the board. On "notify_event_waishaizi" (a token
// of the local user with several step values was touched) it shows `bubble` at the table's
// "newpos" (a world point) with one button of `buttons` per step value, in order, each
// button's text child "lab" showing its value, and keeps the table's token ("Script"); the
// other buttons are hidden. On "notify_event_yinwaishaizi" it hides the bubble and forgets
// the token. The buttons send it the message "selectClick" with "1", "2", ...: the kept
// token walks that step value (AudioChess::selectClick). A choice without a token is logged
// and dropped.
//
// ScriptMessages: hands each message named in `methods` to the scripts of its own object as
// a call by name (cc::Methods): every component of the object that has the method is called,
// with the message's argument as its one text argument when the message has one, with no
// argument otherwise. A failing call is logged; the message's sender never sees it. This is
// how the scene design binds a control's click to a script method (the token's "touchClick",
// the seat's "onDiceClick").

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame {

class AudioChess;

class StepChoiceBubble : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bubble;
  std::vector<engine::Ref<engine::GameObject>> buttons;

  StepChoiceBubble();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void showBubble(const Boxed& table);
  void hideBubble(const Boxed& unused);
  void selectClick(const std::string& choice);

  AudioChess* token() const;

 private:
  void Listen(bool on);
  engine::Ref<engine::Object> token_;
  bool listening_ = false;
};

class ScriptMessages : public engine::Component {
 public:
  std::vector<std::string> methods;

  void Awake() override;

 private:
  void Relay(const std::string& method, const std::optional<std::string>& argument);
};

}  // namespace Tessaro::TrevikGame
