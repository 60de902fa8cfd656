/*
 * Joins the HUD widgets to the host pages, the wallet and the music switch, and keeps the balance
 * on screen. setView wires the buttons once for a view and, in the standard edition, hides them;
 * update then writes the balance and reveals the buttons whose conditions hold, laid out from two
 * anchors. A wallet answer stores the new balance in the user profile, redraws and then starts a
 * login sync. The constructor of Hud picks the layout and supplies the carnival rule pop-up.
 */
#include "betting_b/greedy/mods/Hud.h"

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/PageAddress.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/popups/CarnivalPopups.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy {
namespace {

namespace ui = engine::ui;

}  // namespace

void HudModel::init() {
  if (data_.edition().carnival) {
    for (const auto& [key, def] : CarnivalServiceDef::ALL) registerService(*def);
  } else {
    for (const auto& [key, def] : ServiceDef::ALL) registerService(*def);
  }
}

// The four addresses go by position: task, rule, ranking, exchange shop. `sound` is a function
// that gives the manager, not the manager itself, so nothing is fetched here.
HudView::HudView(GameContext& context, Data& data, SoundInstance sound, bool fullScreen)
    : context_(context), data_(data), sound_(sound), fullScreen_(fullScreen),
      pages_(context, "greedy", {data.taskUrl, data.ruleUrl, data.rankingUrl, data.exchangeShopUrl}) {}

// Searches from the current `_view` on each call, so the result follows a view replaced by
// setView.
ui::Node* HudView::hud(const char* button) const { return FieldPath(_view.get(), {"hud", button}); }

void HudView::setView(const ui::NodePtr& view) {
  _view = view;
  // Both lists hold raw pointers into the previous view's tree, so they must be emptied before
  // buttons of the new one are collected.
  leftIcons_.clear();
  rightIcons_.clear();
  // Back to the starting value of a new HudView, because the count belonged to the previous view's
  // badge.
  _lastTaskCount = -1;
  LifeToken alive = life_.token();
  // Wires a button if the layout has it; a null node is passed over. The token stops a click from
  // reaching a HudView that is gone.
  auto onClick = [alive](ui::Node* node, std::function<void()> fn) {
    if (node) node->onClick().Add([alive, fn = std::move(fn)] {
        if (alive.alive()) fn();
      });
  };
  if (!carnival()) {
    // The anchors must be read before InitIcons moves these same buttons. If a button is absent,
    // its anchor keeps its value, which is 0 at first.
    if (auto* rank = hud("btn_rank")) _leftStartX = rank->x();
    if (auto* quest = hud("btn_quest")) _rightStartX = quest->x();
    if (auto* label = FieldPath<ui::TextField>(_view.get(), {"hud", "btn_quest", "n6", "n8"}))
      label->SetText(context_.locale().getString("quest_complete"));
    onClick(FieldPath(_view.get(), {"com_game", "com_content", "com_bottom", "com_silver_info", "btn_recharge"}),
            [this] { onShowRecharge(); });
    onClick(hud("btn_help"), [this] { onShowRule(); });
    onClick(hud("btn_quest"), [this] { onShowQuest(); });
    onClick(hud("btn_sound"), [this] { onSwitchMusic(); });
    onClick(hud("btn_clean"), [this] { onClearScreen(); });
    onClick(hud("btn_rank"), [this] { onBtnRankClick(); });
    onClick(hud("btn_shop"), [this] { onBtnShopClick(); });
    // Everything starts hidden and only InitIcons shows a button again, so one whose condition
    // never holds stays out of sight, such as "btn_help" without a rule address.
    for (const char* b : {"btn_help", "btn_quest", "btn_sound", "btn_clean", "btn_shop", "btn_rank"}) {
      if (auto* n = hud(b)) n->SetVisible(false);
    }
  } else {
    onClick(FieldPath(_view.get(), {"com_game", "com_content", "com_silver_info", "btn_recharge"}), [this] { onShowRecharge(); });
    onClick(FieldPath(_view.get(), {"com_game", "com_content", "n37"}), [this] { onShowRule(); });
    onClick(FieldPath(_view.get(), {"com_game", "com_content", "n51"}), [this] { onSwitchMusic(); });
    // The name is kept percent-encoded: "A%20B" is shown as "A B". Without a profile or a name the
    // label is emptied.
    if (auto* name = FieldPath<ui::TextField>(_view.get(), {"com_game", "com_content", "com_silver_info", "n18"}))
      name->SetText(engine::text::PercentDecode(data_.userProfile ? data_.userProfile->username.value_or("") : "", false));
  }
  showMusicState();
  // Lets other code open the wallet through the event; the listener is keyed by this view and tied
  // to its life token.
  context_.events().signal(GameEventId::SHOW_RECHARGE).add(SignalListener::Keyed(this, [this] { onShowRecharge(); }), 0, alive);
  // Outside "dev" the wallet is also called once during set-up, and its answer goes through
  // onWalletAnswer like that of a tap.
  if (context_.qeGame().env != "dev") showRechargeByType(10);
}

void HudView::showMusicState() {
  // Both editions mark the off state: page 1 of "c1" in the carnival one, the selected look of the
  // button in the standard one.
  const bool off = !context_.qeGame().bgMusicSwitch;
  if (carnival()) {
    if (auto* c1 = ControllerOf(FieldPath(_view.get(), {"com_game", "com_content", "n51"}), "c1")) c1->SetSelectedIndex(off ? 1 : 0);
  } else if (auto* sound = dynamic_cast<ui::Button*>(hud("btn_sound"))) {
    sound->SetSelected(off);
  }
}

void HudView::update(const std::string&) {
  // Without a user profile the balance reads 0.
  const std::string balance = std::to_string(data_.userProfile ? data_.userProfile->diamond : 0);
  if (carnival()) {
    if (auto* t = FieldPath<ui::TextField>(_view.get(), {"com_game", "com_content", "com_silver_info", "tf_silver"})) t->SetText(balance);
    return;
  }
  if (auto* t = FieldPath<ui::TextField>(_view.get(), {"com_game", "com_content", "com_bottom", "com_silver_info", "tf_silver"}))
    t->SetText(balance);
  // A missing live model type counts as 0, so the clear-screen and ranking buttons are then
  // allowed.
  const bool liveMode0 = context_.qeGame().LiveModelType.IsNull() || context_.qeGame().LiveModelType.AsInt32() == 0;
  // The order of these calls sets the order in the rows. Without a task address the sound button
  // takes the right anchor. If the address comes in a later update, the quest button joins at the
  // end of the row, since icons already listed keep their places.
  if (!data_.taskUrl.value_or("").empty()) AddIcons(hud("btn_quest"), false);
  AddIcons(hud("btn_sound"), false);
  if (liveMode0) AddIcons(hud("btn_clean"), false);
  if (!data_.ruleUrl.value_or("").empty()) AddIcons(hud("btn_help"), false);
  if (!data_.exchangeShopUrl.value_or("").empty()) AddIcons(hud("btn_shop"), true);
  if (!data_.rankingUrl.value_or("").empty() && liveMode0) AddIcons(hud("btn_rank"), true);
  InitIcons(leftIcons_, _leftStartX, true);
  InitIcons(rightIcons_, _rightStartX, false);
  UpdateQuestBadge(hud("btn_quest"), _lastTaskCount, data_.userProfile, life_, [this] { showTaskStatus(); });
}

void HudView::AddIcons(ui::Node* component, bool isLeft) {
  if (!component) return;
  auto& list = isLeft ? leftIcons_ : rightIcons_;
  // update runs many times for one view; without this test a button would be listed twice and
  // leave a gap in the row.
  if (std::find(list.begin(), list.end(), component) == list.end()) list.push_back(component);
}

void HudView::InitIcons(const std::vector<ui::Node*>& list, float startX, bool isLeft) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    ui::Node* n = list[i];
    n->SetVisible(true);
    // The left row grows to the right and the right row to the left. With width 80, a left row
    // from 20 stands at 20, 100, 180 and a right row from 600 at 600, 520, 440. The step uses the
    // icon's own width, so even gaps need equal widths.
    const float step = static_cast<float>(i) * n->width();
    n->SetX(isLeft ? startX + step : startX - step);
  }
}

void HudView::showTaskStatus() { ShowTaskStatus(hud("btn_quest"), data_.userProfile); }

void HudView::showRechargeByType(std::int32_t type) {
  pages_.openWallet(type, [this](const DynValue& a) { onWalletAnswer(a); });
}

void HudView::onWalletAnswer(const DynValue& answer) {
  try {
    context_.log(answer.Has("type") ? "type : " + answer.Get("type").AsText() : "no type0");
    // The carnival half-screen view reads the balance from "diamond", the others from "silver".
    const char* key = carnival() && !fullScreen_ ? "diamond" : "silver";
    // An answer without the key changes nothing, and neither redraw nor sync follows.
    if (!answer.Has(key)) {
      context_.log(std::string("no ") + key + "0");
      return;
    }
    // The amount is read in full before the profile is touched, so a value that cannot be read
    // leaves the old balance.
    const std::int64_t balance = answer.Get(key).AsAmount();
    if (data_.userProfile) data_.userProfile->diamond = balance;
    context_.log(std::string(key) + " : " + std::to_string(balance));
  } catch (const DynValueError& e) {
    context_.log(std::string("wallet answer skipped: ") + e.what(), engine::LogType::Error);
    return;
  }
  // The redraw comes first, so the new balance shows without waiting for the sync.
  update(ViewUpdateActionEnum::SYNC);
  context_.loginService().sync();
}

void HudView::onShowRecharge() { showRechargeByType(carnival() ? 1 : 4); }

void HudView::onShowRule() {
  if (carnival()) {
    if (openRulePopup) {
      openRulePopup(fullScreen_);
    } else {
      context_.log("no rule pop-up");
    }
    return;
  }
  pages_.onShowRule();
}

void HudView::onSwitchMusic() {
  // The switch must come first, because showMusicState reads `bgMusicSwitch` as it then stands.
  SwitchMusic(context_, sound_);
  showMusicState();
}


Hud::Hud(GameContext& context, Data& data, HudView::SoundInstance sound) {
  setModel(std::make_unique<HudModel>(context, data));
  std::unique_ptr<HudView> view;
  if (FullScreenLayout(context, data)) {
    view = std::make_unique<HudViewFullScreen>(context, data, sound);
  } else {
    view = std::make_unique<HudView>(context, data, sound);
  }
  if (data.edition().carnival) {
    // Set while `view` is still held here, before setView takes it over. The callback keeps a
    // reference to `context`, which must therefore outlive the view.
    view->openRulePopup = [&context](bool fullScreen) {
      PopupPtr popup;
      if (fullScreen) {
        popup = std::make_shared<RulePopupFull>(context);
      } else {
        popup = std::make_shared<RulePopup>(context);
      }
      context.uiLayer().popup(popup, std::nullopt);
    };
  }
  setView(std::move(view));
}

}  // namespace betting_b::greedy
