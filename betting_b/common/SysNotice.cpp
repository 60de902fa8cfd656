/*
 * Carries a server-shutdown text from model to view through one string that both hold by
 * reference: an "onNotice" push fills it, and the next view update shows it.
 */
#include "betting_b/common/SysNotice.h"

#include <memory>

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/UILayer.h"

namespace betting_b {

void SysNoticeModel::init() { registerService(ServiceDef::SYS_NOTICE); }

void SysNoticeModel::update(const DynValue&, const std::string& service, const DynValue&) {
  if (service == "onNotice") notice_ = context_.locale().getString("server_shut");
}

void SysNoticeView::update(const std::string&) {
  if (notice_.empty()) return;
  context_.uiLayer().popup(std::make_shared<NotificationPopup>(context_), PopupArgs{notice_});
  // Clearing marks the notice as shown; two pushes before one view update open one message box.
  notice_.clear();
}

SysNotice::SysNotice(GameContext& context, std::string& notice) {
  setModel(std::make_unique<SysNoticeModel>(context, notice));
  setView(std::make_unique<SysNoticeView>(context, notice));
}

}  // namespace betting_b
