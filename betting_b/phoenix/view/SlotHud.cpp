/*
 * Draws the balance and runs the buttons around the reels. The balance has one source,
 * userProfile.diamond: wallet answers write it, updateHud draws it, and a starting spin lowers
 * only the drawn number. doLogic runs at each set-up and rebuilds what belongs to the view (click
 * handlers, long press, icon rows), while most signal listeners are added only the first time.
 * Buttons either ask the host through the sdk or open a page through openUrl, which checks the
 * address.
 */
#include "betting_b/phoenix/view/SlotHud.h"

#include <algorithm>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/HudParts.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/PageAddress.h"
#include "betting_b/common/QEGame.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

// Finds a control inside the panel n263. The result is null before init or when the view lacks the
// control, so callers must allow for null.
ui::Node* SlotHud::hud(const char* name) const {
  return _slot ? FieldPath(_slot.get(), {"n263", name}) : nullptr;
}

void SlotHud::doLogic() {
  updateHud();
  // The lists hold plain node pointers into the view of the previous set-up, so they are emptied
  // before the new view's icons are added.
  leftIcons_.clear();
  rightIcons_.clear();
  // This object outlives a single view, and a second round of adding would make one event run its
  // handler twice.
  if (!_listening) {
    _listening = true;
    const LifeToken token = life_.token();
    GameEvents& game = p_.context.events();
    game.signal(GameEventId::UPDATE_HUD_DIAMOND).add(SignalListener(this, &SlotHud::updateHud), 0, token);
    p_.events.SLOT.add(SignalListener(this, &SlotHud::onSlot), 0, token);
    p_.events.SLOT_COMPLETE.add(SignalListener(this, &SlotHud::updateHud), 0, token);
  }
  // The game's tear-down empties the recharge signal: each launch listens to it again (once).
  p_.context.events().signal(GameEventId::SHOW_RECHARGE).add(SignalListener(this, &SlotHud::onShowRecharge), 0, life_.token());
  openWallet(10);
  const auto click = [this](ui::Node* node, void (SlotHud::*handler)()) {
    if (node) node->onClick().Set([this, handler, token = life_.token()] {
      if (token.alive()) (this->*handler)();
    });
  };
  ui::Node* topUp = _slot ? FieldPath(_slot.get(), {"n266", "n5"}) : nullptr;
  click(topUp, &SlotHud::onShowRecharge);
  click(hud("btn_help"), &SlotHud::onShowRule);
  click(hud("btn_quest"), &SlotHud::onShowQuest);
  click(hud("btn_sound"), &SlotHud::onSwitchMusic);
  click(hud("btn_clean"), &SlotHud::onClearScreen);
  click(hud("btn_shop"), &SlotHud::onBtnShopClick);
  click(hud("btn_rank"), &SlotHud::onBtnRankClick);
  // The button's selected state means that the music is off.
  if (auto* sound = dynamic_cast<ui::Button*>(hud("btn_sound"))) sound->SetSelected(!p_.context.qeGame().bgMusicSwitch);

  // The old gesture is dropped first, so none stays tied to an earlier view's button when the new
  // view has no top-up button.
  press_.reset();
  if (topUp) {
    press_ = std::make_unique<ui::LongPressGesture>(topUp->shared_from_this());
    press_->onAction().Add([this] { touchHandler(); });
  }
  // The anchors must be read before InitIcons moves the icons, since shop and quest are themselves
  // part of the rows.
  if (ui::Node* shop = hud("btn_shop")) _leftStartX = shop->x();
  if (ui::Node* quest = hud("btn_quest")) _rightStartX = quest->x();
  // With -1 as the last count, the SyncTaskInfo call below shows the plain status and does not
  // play the growth animation.
  _lastTaskCount = -1;

  const DynValue& live = p_.context.qeGame().LiveModelType;
  const bool voiceRoom = live.IsText() && live.AsText() == LiveType::voiceRoom;
  // The order of these calls is the order on screen, starting at the anchor. Without a task
  // address the quest icon is left out and the sound icon takes its place at the quest anchor. An
  // icon that is not added keeps the visibility it had.
  if (!p_.user.taskUrl().empty()) AddIcon(rightIcons_, hud("btn_quest"));
  AddIcon(rightIcons_, hud("btn_sound"));
  if (voiceRoom) AddIcon(rightIcons_, hud("btn_clean"));
  if (!p_.user.ruleUrl().empty()) AddIcon(rightIcons_, hud("btn_help"));
  if (!p_.user.rankingUrl().empty() && voiceRoom) AddIcon(leftIcons_, hud("btn_rank"));
  if (!p_.user.exchangeShopUrl().empty()) AddIcon(leftIcons_, hud("btn_shop"));
  InitIcons(leftIcons_, _leftStartX, true);
  InitIcons(rightIcons_, _rightStartX, false);
  SyncTaskInfo();
}

// Ignores null and repeated icons, so a row has no gap for a control the view lacks.
void SlotHud::AddIcon(std::vector<ui::Node*>& list, ui::Node* icon) {
  if (icon && std::find(list.begin(), list.end(), icon) == list.end()) list.push_back(icon);
}

// Left rows grow to the right and right rows to the left. With startX 600 and icons 47 wide, the
// step is 47 + 13 = 60: a right row stands at 600, 540, 480 and a left row at 600, 660, 720.
void SlotHud::InitIcons(const std::vector<ui::Node*>& list, float startX, bool isLeft) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    ui::Node* n = list[i];
    n->SetVisible(true);
    const float step = static_cast<float>(i) * (n->width() + kIconGap);
    n->SetX(isLeft ? startX + step : startX - step);
  }
}

void SlotHud::showBalance(std::int64_t balance) {
  if (auto text = _slot ? FieldPath<ui::TextField>(_slot.get(), {"n266", "n17"}) : nullptr) text->SetText(std::to_string(balance));
}

void SlotHud::updateHud() { showBalance(p_.user.userProfile.diamond); }

// Changes the shown number only. With a balance of 50000 and a bet of 1000 the cost is 27 x 1000 =
// 27000 and 23000 is shown; the profile stays at 50000 until an answer changes it, and updateHud
// draws from the profile again at completion.
void SlotHud::onSlot() {
  const std::int64_t cost = static_cast<std::int64_t>(logic_.line) * static_cast<std::int64_t>(logic_.bet);
  showBalance(p_.user.userProfile.diamond - cost);
}

void SlotHud::openWallet(std::int32_t type) {
  DynValue params = DynValue::Object();
  params.Set("type", DynValue(type));
  p_.context.sdk().request("openWallet", params, [this, token = life_.token()](const DynValue& answer) {
    if (token.alive()) onOpenWalletResult(answer);
  });
}

void SlotHud::onOpenWalletResult(const DynValue& answer) {
  // The type is used only for the log, so an unreadable one is noted and the balance is still
  // processed.
  try {
    p_.context.log(answer.Has("type") ? "type : " + std::to_string(answer.Get("type").AsInt32()) : "no type0");
  } catch (const DynValueError& e) {
    p_.context.log(std::string("wallet answer: type unreadable: ") + e.what(), engine::LogType::Warning);
  }
  if (!answer.Has("silver")) {
    p_.context.log("no silver0");
    return;
  }
  std::int64_t silver = 0;
  try {
    // The amount is read into a local first: if the conversion throws, the profile and the shown
    // balance stay unchanged.
    silver = answer.Get("silver").AsAmount();
  } catch (const DynValueError& e) {
    p_.context.log(std::string("wallet answer skipped: ") + e.what(), engine::LogType::Error);
    return;
  }
  p_.context.log("silver : " + std::to_string(silver));
  p_.user.userProfile.diamond = silver;
  updateHud();
  p_.user.sync();
}

void SlotHud::onShowRecharge() {
  p_.context.log("enter function onShowRecharge");
  openWallet(4);
}

void SlotHud::openUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    p_.context.log("the page \"" + url + "\" is not a web address: not opened", engine::LogType::Warning);
    return;
  }
  DynValue params = DynValue::Object();
  params.Set("url", DynValue(url));
  params.Set("type", DynValue(1));
  p_.context.sdk().request("openUrl", params, nullptr);
}

void SlotHud::onShowRule() {
  const std::string url = FillPageAddress(p_.user.ruleUrl(), "{0}", "phoenix");
  p_.context.log("rule url : " + url);
  openUrl(url);
}

void SlotHud::onShowQuest() {
  p_.context.log("enter function onShowQuest");
  // Only an env of exactly "dev" loads the Exit scene; an unset env goes on to the quest page.
  if (p_.context.qeGame().env == "dev") {
    engine::SceneManager::LoadSceneAsync("Exit");
    return;
  }
  openUrl(p_.user.taskUrl());
}

void SlotHud::onSwitchMusic() { SwitchMusic(p_.context, sound_); }

void SlotHud::onClearScreen() {
  p_.context.sdk().request("clearScreen", DynValue::Object(), [this, token = life_.token()](const DynValue&) {
    if (token.alive()) p_.context.log("clearScreen");
  });
}

void SlotHud::onBtnShopClick() {
  p_.context.log("shop url : " + p_.user.exchangeShopUrl());
  openUrl(FillPageAddress(p_.user.exchangeShopUrl(), "{0}", "phoenix"));
}

void SlotHud::onBtnRankClick() {
  p_.context.log("rank url : " + p_.user.rankingUrl());
  // Without a known locale, {code} is filled with an empty text. The log line above shows the
  // address before it is filled in.
  openUrl(FillPageAddress(p_.user.rankingUrl(), "{code}", p_.context.locale().locale().value_or("")));
}

void SlotHud::touchHandler() {
  const std::string text = "env : " + p_.context.qeGame().env.value_or("") + "\ncodeVersion : " +
                           p_.context.profile().startup.codeVersion + "\nresVersion : " +
                           p_.context.counters().resVersion;
  p_.context.uiLayer().popup(std::make_shared<NotificationPopup>(p_.context), PopupArgs{text});
}

void SlotHud::showTaskStatus() {
  if (auto* c1 = ControllerOf(hud("btn_quest"), "c1")) c1->SetSelectedIndex(p_.user.taskStatus() ? 1 : 0);
}

// Compares the task count with the one seen last. Growth, say from 2 to 3, selects page 2 and
// plays t0, whose end switches to the status page; an equal or smaller count, or the first call
// after set-up, goes straight to the status page.
void SlotHud::SyncTaskInfo() {
  const std::int32_t count = p_.user.taskCount();
  if (_lastTaskCount == -1 || _lastTaskCount >= count) {
    showTaskStatus();
  } else {
    if (auto* c1 = ControllerOf(hud("btn_quest"), "c1")) c1->SetSelectedIndex(2);
    if (ui::Transition* t0 = TransitionOf(hud("btn_quest"), "t0")) {
      t0->Play([this, token = life_.token()] {
        if (token.alive()) showTaskStatus();
      });
    } else {
      // Without the transition nothing would report an end, and the mark would stay on page 2.
      showTaskStatus();
    }
  }
  _lastTaskCount = count;
}

}  // namespace betting_b::phoenix
