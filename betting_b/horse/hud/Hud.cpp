/*
 * Joins the HUD's nodes to the host pages, the wallet, the music switch and the version pop-up.
 * setView wires the buttons and hides them; each update then reads the balance and page addresses
 * from the shared round data and shows the buttons that apply. A wallet answer writes the balance
 * into that data, redraws through update and asks the login service for a sync.
 */
#include "betting_b/horse/hud/Hud.h"

#include <algorithm>
#include <memory>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/Heartbeat.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/PageAddress.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse {
namespace {

namespace ui = engine::ui;

}  // namespace

void HudModel::init() {
  for (const auto& [key, def] : ServiceDef::ALL) registerService(*def);
}

// The beat added in OnOpenVersionBegin captures a bare `this`; left registered after a press still
// held at this point, it would call a destroyed view.
HudView::~HudView() { context_.heartbeat().Remove({this, "version"}); }

ui::Node* HudView::hud(const char* button) const { return FieldPath(_view.get(), {"hud", button}); }

void HudView::setView(const ui::NodePtr& view) {
  // Bare pointers into the old view's tree, so they are dropped before that tree is let go.
  leftIcons_.clear();
  _view = view;
  _lastTaskCount = -1;
  if (auto* label = FieldPath<ui::TextField>(_view.get(), {"hud", "n24", "n4", "n12"}))
    label->SetText(context_.locale().getString("quest_complete"));
  // Read before InitIcons first moves the buttons: the row starts where the rank button was laid
  // out, even when that button is not in it.
  if (auto* rank = hud("btn_rank")) _leftStartX = rank->x();
  LifeToken alive = life_.token();
  // Each handler keeps its own copy of the token and tests it before calling, so a node that
  // outlives this view does nothing. A null listener, from a node the layout lacks, is skipped.
  auto on = [alive](ui::EventListener* listener, std::function<void()> fn) {
    if (listener) listener->Add([alive, fn = std::move(fn)] {
        if (alive.alive()) fn();
      });
  };
  auto click = [&on](ui::Node* node, std::function<void()> fn) { on(node ? &node->onClick() : nullptr, std::move(fn)); };
  ui::Node* panel = FieldPath(_view.get(), {"n80", "n80", "n102"});
  click(FieldPath(panel, {"n5"}), [this] { onShowRecharge(); });
  click(hud("n23"), [this] { onShowRule(); });
  click(hud("n24"), [this] { onShowQuest(); });
  click(hud("n22"), [this] { onSwitchMusic(); });
  click(hud("n26"), [this] { onClearScreen(); });
  click(hud("btn_rank"), [this] { onBtnRankClick(); });
  click(hud("btn_shop"), [this] { onBtnShopClick(); });
  // Selected stands for music off, hence the negation.
  if (auto* music = dynamic_cast<ui::Button*>(hud("n22"))) music->SetSelected(!context_.qeGame().bgMusicSwitch);
  if (panel) {
    on(&panel->onTouchBegin(), [this] { OnOpenVersionBegin(); });
    on(&panel->onTouchEnd(), [this] { OnOpenVersionEnd(); });
    on(&panel->onRollOut(), [this] { OnOpenVersionEnd(); });
  }
  for (const char* b : {"n24", "n23", "n22", "n26", "btn_shop", "btn_rank"}) {
    if (auto* n = hud(b)) n->SetVisible(false);
  }
  context_.events().signal(GameEventId::SHOW_RECHARGE).add(SignalListener::Keyed(this, [this] { onShowRecharge(); }), 0, alive);
  showRechargeByType(10);
}

void HudView::update(const std::string&) {
  if (auto* t = FieldPath<ui::TextField>(_view.get(), {"n80", "n80", "n102", "n17"}))
    t->SetText(std::to_string(data_.userProfile ? data_.userProfile->diamond : 0));
  const DynValue& mode = context_.qeGame().LiveModelType;
  const bool liveMode0 = mode.IsNull() || DisplayText(mode) == "0";
  // Icons join in this order and stay until the next setView, so one whose address arrives later
  // lands at the end of the row.
  if (!data_.rankingUrl.value_or("").empty() && liveMode0) AddIcons(hud("btn_rank"));
  if (!data_.exchangeShopUrl.value_or("").empty()) AddIcons(hud("btn_shop"));
  if (!data_.ruleUrl.value_or("").empty()) AddIcons(hud("n23"));
  if (liveMode0) AddIcons(hud("n26"));
  AddIcons(hud("n22"));
  // Not part of the row: its visibility is set afresh on each update, so it hides again when the
  // task address goes.
  if (auto* quest = hud("n24")) quest->SetVisible(!data_.taskUrl.value_or("").empty());
  InitIcons(leftIcons_, _leftStartX);
  context_.log("leftIcons" + std::to_string(leftIcons_.size()));
  UpdateQuestBadge(hud("n24"), _lastTaskCount, data_.userProfile, life_, [this] { showTaskStatus(); });
}

void HudView::AddIcons(ui::Node* component) {
  if (component && std::find(leftIcons_.begin(), leftIcons_.end(), component) == leftIcons_.end())
    leftIcons_.push_back(component);
}

void HudView::InitIcons(const std::vector<ui::Node*>& list, float startX) {
  context_.log("starPx:" + DisplayText(DynValue(static_cast<double>(startX))));
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i]->SetVisible(true);
    // With icons 75 wide and a start of 10, the spacing of 25 gives x = 10, 110 and 210.
    list[i]->SetX(startX + static_cast<float>(i) * (list[i]->width() + kSpacing));
  }
}

void HudView::showTaskStatus() { ShowTaskStatus(hud("n24"), data_.userProfile); }

void HudView::showRechargeByType(std::int32_t type) {
  pages_.openWallet(type, [this](const DynValue& a) { onWalletAnswer(a); });
}

// An answer without "silver" ends at the log line and an unreadable amount ends in the catch; in
// both cases the balance stays and no sync is asked for.
void HudView::onWalletAnswer(const DynValue& answer) {
  try {
    context_.log(answer.Has("type") ? "type : " + DisplayText(answer.Get("type")) : "no type0");
    if (!answer.Has("silver")) {
      context_.log("no silver0");
      return;
    }
    const std::int64_t balance = answer.Get("silver").AsAmount();
    if (data_.userProfile) data_.userProfile->diamond = balance;
    context_.log("silver : " + std::to_string(balance));
  } catch (const DynValueError& e) {
    context_.log(std::string("wallet answer skipped: ") + e.what(), engine::LogType::Error);
    return;
  }
  // Comes after the balance is stored, because update reads it from the profile.
  update(ViewUpdateActionEnum::SYNC);
  context_.loginService().sync();
}

void HudView::onSwitchMusic() { SwitchMusic(context_, sound_); }

void HudView::OnOpenVersionBegin() {
  timer = engine::Time::realtimeSinceStartup();
  Heartbeat& beat = context_.heartbeat();
  beat.Remove({this, "version"});
  beat.Add({this, "version"}, 0.001f, 0, [this] { checkVersionHold(); });
}

void HudView::checkVersionHold() {
  const double now = engine::Time::realtimeSinceStartup();
  // The hold must exceed 2 s: pressed at 100.0, a beat at 102.0 still waits and one at 102.1 goes
  // on.
  if (now - timer <= kVersionHold) return;
  // Removed before the pop-up opens, so one long press shows it once.
  context_.heartbeat().Remove({this, "version"});
  timer = now;
  const std::string text = std::string("资源版本号：") + context_.counters().resVersion + "\n游戏版本号：" +
                           context_.profile().startup.codeVersion;
  context_.uiLayer().popup(std::make_shared<NotificationPopup>(context_), PopupArgs{text});
}

void HudView::OnOpenVersionEnd() { context_.heartbeat().Remove({this, "version"}); }

Hud::Hud(GameContext& context, Data& data, HudView::SoundInstance sound) {
  setModel(std::make_unique<HudModel>(context, data));
  setView(std::make_unique<HudView>(context, data, sound));
}

}  // namespace betting_b::horse
