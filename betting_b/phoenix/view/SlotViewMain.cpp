/*
 * Runs the launch as a chain split by the sign-in: init and login run at once, while hiding the
 * cover, checking the version and setting the parts up wait for the answer. The version check
 * needs that order, as it reads the minimum from the user model after the sign-in.
 */
#include "betting_b/phoenix/view/SlotViewMain.h"

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

void SlotViewMain::init(const ui::NodePtr& mainView, std::string codeVersion) {
  // A node that is not a component leaves _slot null; the sign-in still runs, but onViewAdded then
  // sets nothing up.
  _slot = std::dynamic_pointer_cast<ui::Component>(mainView);
  codeVersion_ = std::move(codeVersion);
  login();
}

void SlotViewMain::login() {
  context_.log("start login");
  user_.reqLogin([this, token = life_.token()] {
    // The answer may come after this object is gone, so the token is checked before any member is
    // used.
    if (!token.alive()) return;
    context_.log("finish login");
    hideLoading();
    if (checkVersion()) onViewAdded();
  });
}

void SlotViewMain::hideLoading() {
  if (ui::NodePtr loading = _slot ? _slot->GetChild("com_loading") : nullptr) loading->SetVisible(false);
}

bool SlotViewMain::checkVersion() {
  const bool passes = ModuleMain::VersionPasses(user_.minForceUpdateVersion(), codeVersion_, [this](const std::string& part) {
    context_.log("version part is not a number, read as 0: \"" + part + "\"", engine::LogType::Warning);
  });
  if (!passes) {
    context_.uiLayer().popup(std::make_shared<NotificationPopup>(context_),
                             PopupArgs{context_.locale().getString("phoenix_old_version")});
  }
  return passes;
}

void SlotViewMain::onViewAdded() {
  if (!_slot) {
    context_.log("no main view to set up", engine::LogType::Error);
    return;
  }
  for (const auto& entry : parts_) entry.second(_slot);
}

}  // namespace betting_b::phoenix
