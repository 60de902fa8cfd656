#pragma once
// The language list ("Menu"/"LanguageWindow"): the current language first and marked, then
// the others in table order. Choosing another language makes it current, closes the main
// server's link and restarts at the login scene, so every screen is built again in it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

#include "engine/ui/List.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class LanguageWindow : public WindowBase {
 public:
  std::shared_ptr<engine::ui::List> mList;

 protected:
  void OnInit() override;
};

// Components that listen to the language change notice while enabled. Nothing raises the
// notice, so they change nothing on screen.
class LanguageFont : public GameBehaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Connection mListening;
};

class LanguageLabel : public LanguageFont {
 public:
  enum class LetterCase { None, Upper, Lower };
  std::string Value;
  LetterCase Case = LetterCase::None;
  std::vector<std::string> Params;
  bool ChangeFont = true;

  void UpdateValue(std::string value) { Value = std::move(value); }
  void UpdateParams(std::vector<std::string> params) { Params = std::move(params); }
};

}  // namespace XGame
