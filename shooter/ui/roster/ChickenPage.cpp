/*
 * Draws the chick roster as a list of cards and a panel for the selected chick, and sends the
 * request that unlocks or levels it. RefreshList copies the roster and RenderItem notes which
 * chick a card stands for, so that a click can pass the id to ShowChicken. ShowChicken draws the
 * panel and leaves the price in mNeedCardNum and mNeedGoldNum, where LvUpAsync picks it up. A
 * successful answer goes into the roster first, and ChickenChangeEvent then redraws panel and
 * cards. The quality animation runs in a loop of its own, and the window at the end shows a single
 * chick's model.
 */
#include "shooter/ui/roster/ChickenPage.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/roster/LevelLists.h"
#include "shooter/ui/roster/QualityWindows.h"
#include "shooter/ui/roster/RosterModels.h"
#include "shooter/ui/roster/SkinWindow.h"
#include "shooter/ui/roster/YokeWindows.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kPage = "UIFormChooseChicken";
constexpr std::int32_t kBondRulesSystem = 9;

void Warn(const std::string& text) { engine::Log::Warning(std::string(kPage) + ": " + text); }

// A table that fails to load is logged and becomes null, so the helpers below can fall back to
// null, 0 or false instead of letting the exception reach the page.
template <class T>
std::shared_ptr<const T> Table() {
  try {
    return CfgMgr::GetTable<T>();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

std::shared_ptr<const Config::roles::Record> RoleOf(std::int32_t id) {
  const auto roles = Table<Config::roles>();
  return roles ? CfgMgr::GetRecordById(roles, id) : nullptr;  // a missing row is the store's line
}

std::shared_ptr<const Config::roles_quality::Record> GradeOf(std::int32_t quality) {
  const auto grades = Table<Config::roles_quality>();
  return grades ? CfgMgr::GetRecordByQuality(grades, quality) : nullptr;
}

// The level cap of a quality (0 without its row, which the store logs).
std::int32_t MaxLevel(std::int32_t quality) {
  const auto grade = GradeOf(quality);
  return grade ? grade->max_level() : 0;
}

// Without a user model the gold counts as 0, so a card with a gold price then shows as not
// affordable.
std::int64_t Gold() {
  const UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>();
  return user ? user->gold : 0;
}

// Some skin of the chick that is not owned holds its row's tokens.
bool HasSkinToUnlock(std::int32_t chick) {
  const auto skins = Table<Config::skin>();
  if (!skins) return false;
  // Owned skins are passed over before their row is looked up. Tokens equal to the need already
  // count, so 20 of 20 returns true.
  for (const auto& [id, skin] : GameData::AllSkin()) {
    if (skin.Owned.Value()) continue;
    const auto row = CfgMgr::GetRecordById(skins, skin.CfgId.Value());
    if (row && row->chicken_id() == chick && skin.Token.Value() >= row->need()) return true;
  }
  return false;
}

// LvUpAsync sends 0 at its start and then one closing state on each path: 1 for success, 2 for a
// check or request that failed.
void Publish(int state) { MainContainer::Instance().Bus().Publish(NetMsgEvent{state, nullptr}); }

// Null when the parent, the child or the transition is missing, so callers test one pointer.
ui::Transition* TransitionOf(const ui::Component* com, const std::string& child, const std::string& name) {
  const auto holder = com ? com->GetChild<ui::Component>(child) : nullptr;
  return holder ? holder->GetTransition(name) : nullptr;
}

}  // namespace

// The level-up routine and the animation hook hold this flag weakly and test it with expired()
// before they touch the page.
UIFormChooseChicken::~UIFormChooseChicken() { *mAlive = false; }

// --- Build, show, hide, destroy

void UIFormChooseChicken::OnInit() {
  // The popup is created apart from mCom, which is why OnDestroy disposes of it separately.
  mPop = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, "YokePop"));
  if (mPop) {
    mPop->SetTouchable(false);
    if (const auto text = mPop->GetChild<ui::Component>("n1")) {
      UIHelper::SetText(text.get(), "text", LanguagesTool::GetString("yoke_des"));
      UIHelper::SetText(text.get(), "n3", LanguagesTool::GetString("what_is_yoke"));
    }
  } else {
    Warn("no YokePop; the bond help shows nothing");
  }
  // Without the page's component nothing below is bound or subscribed, and mCurChickId is not set
  // from the roster.
  if (!mCom) return;
  mState = mCom->GetController("state");
  mLookedYoke = mCom->GetController("looked_yoke");
  mShowState = mCom->GetController("show_state");
  mLvUpAnim = mCom->GetTransition("lvup");
  mHold = mCom->GetChild<ui::Graph>("Hold");
  mActProgress = mCom->GetChild<ui::ProgressBar>("ActProgress");
  mYokeUnlocked = ModelHelper::YokeUnLock();
  UIHelper::SetPage(mCom.get(), "yoke_unlock", mYokeUnlocked ? 1 : 0);

  // Adds the click handler and hands the button back, so that a caller can keep it. A missing
  // button gives null and binds nothing.
  const auto bind = [this](const char* name, std::function<void()> call) {
    const auto button = mCom->GetChild<ui::Component>(name);
    if (button) button->onClick().Add({this, kPage}, std::move(call));
    return button;
  };
  bind("HelpBtn", [this] { OnHelp(); });
  bind("TagBtn1", [this] { OnTag(0); });
  bind("TagBtn2", [this] { OnTag(1); });
  mSkinBtn = bind("SkinBtn", [this] {
    SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
    UIHelper::ShowWindow<SkinWindow>(mCurChickId);
  });
  // Both buttons start the same routine. What tells an unlock from a level-up is the price
  // ShowChicken stored and the level in the answer.
  mLvUpBtn = bind("LvUpBtn", [this] { engine::StartRoutine(LvUpAsync()); });
  mUnLockBtn = bind("UnLockBtn", [this] { engine::StartRoutine(LvUpAsync()); });

  mChickList = mCom->GetChild<ui::List>("List");
  if (mChickList) {
    // The renderer must be in place before RefreshList sets the number of items, since that call
    // is what fills the cards.
    mChickList->itemRenderer = [this](int index, ui::Node* item) { RenderItem(index, item); };
    mChickList->onClickItem().Set({this, kPage}, [this](ui::EventContext& context) {
      const auto* card = dynamic_cast<ui::Component*>(context.item);
      const ui::Controller* content = card ? card->GetController("show_content") : nullptr;
      // The id comes from the map RenderItem keeps, not from the card's position, so it stays
      // right when the list reuses a card for another chick.
      const auto id = card ? mItemIds.find(card) : mItemIds.end();
      if ((content && content->selectedIndex() == 1) || id == mItemIds.end()) return;  // an empty card
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      ShowChicken(id->second);
    });
    mChickList->SetSelectedIndex(0);
  } else {
    Warn("no List; no cards are drawn");
  }
  RefreshList();
  if (mList.empty()) {
    Warn("the roster is empty; no chick is shown");
  } else {
    // RefreshList has to run first, because the chick shown at the start is the front of the list
    // it fills.
    ShowChicken(mList.front().cfgid());
  }
  if (!TransitionOf(mLvUpBtn.get(), "n10", "t1")) Warn("LvUpBtn has no n10 with t1; the quality button stands still");
  // The button's transition drives the loop. Without it this call plays the cards' glow once and
  // nothing repeats it.
  PlayQualityAnim();

  auto& bus = MainContainer::Instance().Bus();
  AddRegister(bus.Subscribe<ChickenChangeEvent>([this](ChickenChangeEvent&) {
    // An id of -1 means that no chick has been selected yet, so there is no panel to redraw.
    if (mCurChickId != -1) ShowChicken(mCurChickId);
    RefreshList();
  }));
  AddRegister(bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
    // While a guide is shown the list cannot be scrolled by touch, which keeps the cards where
    // they are.
    if (ui::ScrollPane* pane = mChickList ? mChickList->scrollPane() : nullptr) pane->SetTouchEffect(!e.isShow);
  }));
  AddRegister(bus.Subscribe<RefreshSubscriptionState>([this](RefreshSubscriptionState&) {
    // The model is rebuilt directly because ShowChicken would keep the present one while chick and
    // skin are unchanged.
    if (mCurChickId != -1) BuildModel(mCurChickId);
  }));
}

void UIFormChooseChicken::OnShow() {
  if (mCurChickId != -1) ShowChicken(mCurChickId);
  RefreshList();
}

void UIFormChooseChicken::OnHide() {
  if (UiNeighbours::needShowWeekGuideTips() > 0) {
    // Leaving the page ends the week guide. The event also reaches this page's own subscription,
    // which lets the list scroll again.
    ModelHelper::NeedChickenWeekGuide = false;
    MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
  }
}

void UIFormChooseChicken::OnDestroy() {
  if (mPop && !mPop->isDisposed()) mPop->Dispose();
  mPop.reset();
  DestroyModel();
}

// --- The cards

void UIFormChooseChicken::RefreshList() {
  mList.clear();
  // The list holds copies, so a change in the roster reaches the cards at the next RefreshList and
  // not before.
  for (const auto& [id, member] : GameData::AllMember()) mList.push_back(member);
  const int count = static_cast<int>(mList.size());
  // Rounds the count down to a multiple of four and adds eight, which leaves 5 to 8 empty cards at
  // the end. Ten chicks give 10 - 2 + 8 = 16 cards, none give 8.
  if (mChickList) mChickList->SetNumItems(count - count % 4 + 8);
}

void UIFormChooseChicken::RenderItem(int index, ui::Node* item) {
  auto* card = dynamic_cast<ui::Component*>(item);
  if (!card) return;
  const bool empty = index < 0 || static_cast<std::size_t>(index) >= mList.size();
  UIHelper::SetPage(card, "show_content", empty ? 1 : 0);
  if (empty) {
    // A reused card must lose its former id, or a click and the glow animation would still take it
    // for that chick.
    mItemIds.erase(card);
    return;
  }
  const Msg::Member& m = mList[static_cast<std::size_t>(index)];
  const std::int32_t id = m.cfgid();
  mItemIds[card] = id;
  const std::int32_t need = UIHelper::GetChickenNextLvNeedCard(id);
  const std::int32_t nextGold = UIHelper::GetChickenNextLvNeedGold(id);
  const std::int32_t held = m.picecnt();
  UIHelper::SetPage(card, "has_skin", HasSkinToUnlock(id) ? 1 : 0);

  const auto inner = card->GetChild<ui::Component>("item");
  const std::string counted = engine::text::Format("{0}/{1}", held, need);
  // The order of the tests matters: being short of cards or gold comes before the level cap. A
  // chick at level 5 with enough of both is state 6 when its cap is 5 and state 2 when its cap is
  // 7; short of either, it is state 0 in both cases.
  int state = 0;
  bool bar = false;
  bool showLv = true;
  std::string progress = counted;
  if (!m.owned()) {
    state = 1;
    showLv = false;
    progress = LanguagesTool::GetString("locked");
  } else if (need == -1) {
    // A need of -1 means there is no further level, so the card shows just the number of pieces
    // held.
    state = 3;
    progress = "×" + std::to_string(held);
  } else if (m.lv() >= 1 && (held < need || Gold() < nextGold)) {
    state = 0;
    bar = true;
  } else if (m.lv() >= 1 && m.lv() == MaxLevel(m.quality())) {
    state = 6;
    progress = LanguagesTool::GetString("can_quality_up");
  } else if (m.lv() >= 1) {
    state = 2;
  } else if (held < need) {
    // An owned record below level 1 is still to be unlocked: state 4 while pieces are short, 5
    // once they suffice. Gold plays no part here, as ShowChicken sets the unlock's gold price to
    // 0.
    state = 4;
    showLv = false;
    bar = true;
  } else {
    state = 5;
    showLv = false;
  }
  UIHelper::SetPage(card, "state", state);
  if (inner) {
    UIHelper::SetPage(inner.get(), "lvMax", state == 3 ? 1 : 0);
    if (state != 3) {
      UIHelper::SetText(inner.get(), "lv", showLv ? std::to_string(UIHelper::GetChickenShowLv(id)) : "");
      if (const auto lvText = inner->GetChild("lvText")) lvText->SetVisible(showLv);
    }
    if (const auto icon = inner->GetChild<ui::Loader>("Icon")) icon->SetUrl(UIUrlHelper::ChickenIconUrl(id, m.quality()));
    if (const auto bg = inner->GetChild<ui::Loader>("Bg")) bg->SetUrl(UIUrlHelper::CardBg(m.quality()));
    if (const auto tint = inner->GetChild("n15")) tint->SetColor(UIHelper::GetChickenColorById(id));
  }
  UIHelper::SetText(card, "ProgressText", progress);
  if (bar) {
    if (const auto image = card->GetChild<ui::Image>("Progress1")) {
      // The limit of 1 covers a chick that has pieces to spare but is short of gold, and a need of
      // 0 fills the bar instead of dividing by it.
      const float fill = need > 0 ? std::min(1.0f, static_cast<float>(held) / static_cast<float>(need)) : 1.0f;
      image->SetFillAmount(fill);
      // Moves the image left by its unfilled part; at a full bar it stands at 24. With 3 of 12
      // pieces and a width of 100, the fill is 0.25 and x is 24 - 75 = -51.
      image->SetXY(24 - (1 - fill) * image->width(), image->y());
    }
  }
}

// --- The info panel

void UIFormChooseChicken::ShowChicken(std::int32_t c) {
  if (!mCom) return;
  const auto& members = GameData::AllMember();
  // An unknown id returns before anything changes, so the former chick stays selected and drawn.
  const auto found = members.find(c);
  if (found == members.end()) {
    Warn("chick " + std::to_string(c) + " is not in the roster; the panel is not drawn");
    return;
  }
  const ExMember& member = found->second;
  const std::int32_t lv = member.Lv;
  const std::int32_t quality = member.Quality;

  const auto& looked = GameData::HasLookedYokeChicken();
  const bool seen = std::find(looked.begin(), looked.end(), c) != looked.end();
  // Page 0 appears only when the bond rules are unlocked and this chick's bonds have not been
  // looked at.
  if (mLookedYoke) mLookedYoke->SetSelectedIndex(seen || !UIHelper::SysHasUnlock(kBondRulesSystem) ? 1 : 0);
  // Each redraw takes the panel back to its first tab, without raising the controller's change
  // event.
  if (mShowState) mShowState->SetSelectedIndexSilently(0);

  // The comparison needs the former chick and skin, so mCurChickId and mCurChickQ are set after
  // it. Set earlier, they would always match and the old model would stay. Despite its name,
  // mCurChickQ is compared with the skin id, not the quality.
  if (!mModel3D || !mModel3D->target() || c != mCurChickId || member.SkinId.Value() != mCurChickQ) BuildModel(c);
  mCurChickId = c;
  mCurChickQ = member.SkinId;
  SetAnimatorSpeed(mModel3D ? mModel3D->target() : nullptr, 0);
  if (mSkinBtn) UIHelper::SetPage(mSkinBtn.get(), "show_dot", HasSkinToUnlock(c) ? 1 : 0);

  const std::string name = UIHelper::GetChickenName(c);
  if (const auto field = mCom->GetChild<ui::TextField>("Name")) {
    field->SetText(name);
    field->SetColor(UIHelper::GetChickenNameColorById(c));
  }
  const auto role = RoleOf(c);
  UIHelper::SetText(mCom.get(), "Des", role ? LanguagesTool::GetString(role->desc()) : "");
  const std::int32_t gongsu = role ? role->gongsu() : 0;
  // One to three pips light up whatever the row holds: a value of 5 lights three, and a missing
  // role, read as 0, lights one. The text below still prints the unclamped number.
  const std::int32_t pips = std::clamp(gongsu, 1, 3);
  for (int i = 1; i <= 3; ++i) {
    if (const auto pip = mCom->GetChild<ui::Component>("Speed" + std::to_string(i))) {
      UIHelper::SetPage(pip.get(), "state", i <= pips ? 1 : 0);
    }
  }
  UIHelper::SetText(mCom.get(), "SpeedText", LanguagesTool::GetString("ack_rate_lv") + std::to_string(gongsu));
  static const char* const kCopies[] = {"x2", "x3", "x4"};
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    UIHelper::SetText(mCom.get(), "YokeDes" + n,
                      LanguagesTool::GetString(engine::text::Format("chicken_yoke{0}_{1}", c, i)));
    UIHelper::SetText(mCom.get(), "Name" + n, name + kCopies[i - 1]);
  }

  const std::int32_t cap = MaxLevel(quality);
  // Levels count on across qualities, so the cap of the quality below is taken off the shown
  // maximum. With caps of 10 and 25, a chick of quality 2 shows "/15". Quality 1 has nothing below
  // it and subtracts 0.
  const std::int32_t base = quality > 1 ? MaxLevel(quality - 1) : 0;
  const std::int32_t shown = UIHelper::GetChickenShowLv(c);
  UIHelper::SetText(mCom.get(), "LvText",
                    lv == cap ? engine::text::Format("[color=#EBAE2C]Lv.[/color][size=50]{0}[/size]", shown)
                              : engine::text::Format(
                                    "[color=#EBAE2C]Lv.[/color][size=50]{0}[/size][color=#6687E6]/{1}[/color]", shown,
                                    cap - base));

  const std::string damages = "roles " + std::to_string(c) + " damage";
  // Gives 0 without a role row, so the attack texts and the bar below need no test of their own.
  const auto damageAt = [&](std::int64_t k) -> std::int64_t {
    return role ? LevelEntry(role->damage(), k, damages) : 0;
  };
  const std::int64_t attack = damageAt(lv);
  // The bar is measured against the attack at the cap of the present quality, so it can be full
  // while further qualities remain.
  const std::int64_t top = damageAt(cap);
  if (top == 0) Warn("chick " + std::to_string(c) + " has no attack at level " + std::to_string(cap) + "; the bar reads 0");
  // The division is between integers: an attack of 30 against 120 gives 3000 / 120 = 25. The
  // saturating product keeps a huge attack from overflowing.
  if (mActProgress) mActProgress->SetValue(top == 0 ? 0 : static_cast<double>(engine::SaturatingMul<std::int64_t>(attack, 100) / top));

  const std::int32_t need = UIHelper::GetChickenNextLvNeedCard(c);
  const std::int32_t held = member.PiceCnt;
  // The page of the panel: 0 short of pieces for a level, 1 ready to level up, 2 no further level,
  // 3 locked and short of pieces, 4 ready to unlock. Holding 12 of 10 pieces at level 0 gives 4;
  // at level 1 it gives 1. Gold is not weighed here but in LvUpAsync.
  int state = 0;
  if (need == -1) {
    state = 2;
    UIHelper::SetText(mCom.get(), "ActText", std::to_string(attack));
  } else {
    const std::int64_t next = damageAt(std::int64_t{lv} + 1);
    UIHelper::SetText(mCom.get(), "ActText",
                      engine::text::Format("{0}[color=#79FC43][size=24](+{1})[/size][/color]", attack, next - attack));
    const std::int32_t nextGold = UIHelper::GetChickenNextLvNeedGold(c);
    if (held >= need && lv >= 1) {
      state = 1;
      if (mLvUpBtn) {
        // Page 1 of the button marks a chick standing at the cap of its quality.
        UIHelper::SetPage(mLvUpBtn.get(), "state", lv == cap ? 1 : 0);
        UIHelper::SetText(mLvUpBtn.get(), "costValue1", std::to_string(need));
        UIHelper::SetText(mLvUpBtn.get(), "costValue2", std::to_string(nextGold));
      }
      // The price is kept for LvUpAsync, which checks and reports these numbers. It is written
      // only in the two states that can be paid for, this one and the unlock.
      mNeedCardNum = need;
      mNeedGoldNum = nextGold;
    } else if (held >= need) {
      state = 4;
      if (mUnLockBtn) UIHelper::SetText(mUnLockBtn.get(), "costValue1", std::to_string(need));
      mNeedCardNum = need;
      mNeedGoldNum = 0;
    } else {
      state = lv >= 1 ? 0 : 3;
      UIHelper::SetText(mCom.get(), "NeedCard", engine::text::Format("{0}/{1}", held, need));
      if (lv >= 1) UIHelper::SetText(mCom.get(), "NeedGold", std::to_string(nextGold));
    }
  }
  if (mState) mState->SetSelectedIndex(state);
}

void UIFormChooseChicken::BuildModel(std::int32_t id) {
  // The former model is destroyed first, since mModel3D is reused for the new one.
  DestroyModel();
  engine::GameObject* model = ShowInGraph(mModel3D, mHold.get(), UIHelper::GetChickenModel(id, -1), {0, 210, 0}, 200,
                                          {0, 0, 2500});
  SetAnimatorSpeed(model, 0);
}

void UIFormChooseChicken::DestroyModel() { DestroyHeld(mModel3D); }

// --- Tabs and buttons

void UIFormChooseChicken::OnTag(int tab) {
  if (!mShowState) return;
  if (tab == 0) {
    // A tap on the tab already open does nothing and makes no sound.
    if (mShowState->selectedIndex() == 0) return;
    SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
    mShowState->SetSelectedIndex(0);
    return;
  }
  if (mShowState->selectedIndex() == 1) return;
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  if (ModelHelper::YokeUnLock()) {
    // Records that this chick's bonds were looked at. The controller is set by hand as well,
    // because the panel is not redrawn here.
    GameData::LookYoke(mCurChickId);
    if (mLookedYoke) mLookedYoke->SetSelectedIndex(1);
  }
  mShowState->SetSelectedIndex(1);
  if (!GameData::HasLookedYoke()) UIHelper::ShowWindow<YokeRulesWindow>(std::int32_t{0});
}

void UIFormChooseChicken::OnHelp() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  // The popup needs both the unlocked bonds and a YokePop built in OnInit; otherwise the rules
  // window opens in its place.
  if (ModelHelper::YokeUnLock() && mPop) {
    ui::Root::Instance()->ShowPopup(mPop.get(), mCom->GetChild("n93").get());
  } else {
    UIHelper::ShowWindow<YokeRulesWindow>(std::int32_t{0});
  }
}

void UIFormChooseChicken::PlayQualityAnim() {
  const std::string name = "t" + std::to_string(mCurQAnimIndex);
  if (ui::Transition* button = TransitionOf(mLvUpBtn.get(), "n10", name)) {
    const std::weak_ptr<bool> alive = mAlive;
    // The hook moves the number on from 1 to 4 and back, as 4 % 4 + 1 is 1, and starts the next
    // round. It is set before Play so that the running transition already carries it.
    button->SetHook("play_next", [this, alive] {
      // The flag is tested first, because mIsDisposed is read through this and the page may be
      // gone.
      if (alive.expired() || mIsDisposed) return;
      mCurQAnimIndex = mCurQAnimIndex % 4 + 1;
      PlayQualityAnim();
    });
    button->Play();
  }
  if (!mChickList) return;
  for (int i = 0; i < mChickList->numChildren(); ++i) {
    const auto card = std::dynamic_pointer_cast<ui::Component>(mChickList->GetChildAt(i));
    // Empty cards have no entry in mItemIds and do not glow. The others play the transition with
    // the button's number, which keeps them in step with it.
    if (!card || !mItemIds.count(card.get())) continue;
    if (ui::Transition* glow = TransitionOf(card.get(), "n26", name)) glow->Play();
  }
}

// --- The level-up

engine::Routine UIFormChooseChicken::LvUpAsync() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  Publish(0);
  // Id and price are copied before the wait, since another selected chick would overwrite the
  // members.
  const std::int32_t id = mCurChickId;
  const std::int32_t needGold = mNeedGoldNum;
  const std::int32_t needCards = mNeedCardNum;
  if (!UIHelper::CheckGold(needGold)) {
    Publish(2);
    co_return;
  }
  auto& members = GameData::AllMember();
  const auto found = members.find(id);
  // A chick missing from the roster gets the same answer as one with too few pieces.
  if (found == members.end() || found->second.PiceCnt.Value() < needCards) {
    Publish(2);
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("pice_not_enough"));
    co_return;
  }
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; the level-up is not asked for");
    Publish(2);
    co_return;
  }
  // After the wait the page may have been destroyed, and this flag is how the routine finds out.
  const std::weak_ptr<bool> alive = mAlive;
  // No path leaves the routine between here and UnLock. A return added in that stretch would keep
  // the input locked.
  UIHelper::Lock(true);
  auto ask = client->IChickenLvup(id);
  const auto result = co_await ask;
  const Msg::UpgradeMemberA& a = result.value;
  Gains gains(result, std::string(kPage) + ": the level-up");
  const bool ok = static_cast<bool>(gains);
  Publish(ok ? 1 : 2);
  // These two refusals have their own texts and count only when an answer came; other failures
  // fall through to the data error.
  if (result.answered && a.rlt() == Msg::UpgradeMemberA::Err_NotEnoughPices) {
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("pice_not_enough"));
  } else if (result.answered && a.rlt() == Msg::UpgradeMemberA::Err_NotEnoughGold) {
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("gold_not_enough"));
  } else if (!ok) {
    UIHelper::DataErrTips();
  } else {
    // Only the block under this test may touch the page's members. What follows works on locals
    // and shared data, so the result is stored even when the page has closed.
    const bool here = !alive.expired() && !mIsDisposed;
    if (here) {
      if (mLvUpAnim) mLvUpAnim->Play();
      if (engine::GameObject* model = mModel3D ? mModel3D->target() : nullptr) {
        if (auto* machine = model->GetComponentInChildren<engine::AnimationMachine>(true)) machine->SetTrigger("lv_up");
      }
    }
    const Msg::Member& member = a.member();
    // Read before the new total is applied at the end, or the spending would come out as 0. With
    // 500 before and 380 in the answer, 120 is reported.
    const std::int64_t goldBefore = Gold();
    const int goldSpent = StatisticalHelper::Amount(engine::SaturatingSub(goldBefore, a.curgold()));
    // An answered level of 1 means the chick was just unlocked; other levels are reported as an
    // upgrade.
    if (member.lv() == 1) {
      if (needGold > 0) StatisticalHelper::CostToken(Msg::GR_Gold, "小鸡解锁", goldSpent, StatisticalHelper::Amount(a.curgold()), 0);
      if (needCards > 0) StatisticalHelper::CostToken(Msg::GR_ChickPice, "小鸡解锁", needCards, member.picecnt(), id);
      ModelHelper::AddMyMember(id, true);
      StatisticalHelper::GetChicken(id, "使用碎片解锁", 1);
      StatisticalHelper::ChickUnLock(id, needCards, needGold);
    } else {
      StatisticalHelper::ChickLvUp(id, member.lv(), needCards, needGold);
      StatisticalHelper::CostToken(Msg::GR_Gold, "小鸡升级", goldSpent, StatisticalHelper::Amount(a.curgold()), 0);
      StatisticalHelper::CostToken(Msg::GR_ChickPice, "小鸡升级", needCards, member.picecnt(), id);
    }
    UiNeighbours::updateTask(4, 1);
    const auto held = members.find(id);
    // The roster still holds the old record here, so a higher quality in the answer shows as a
    // rise. Storing the answer first would make the two equal and the window would not open.
    if (held != members.end() && member.quality() > held->second.Quality.Value()) {
      UIHelper::ShowWindow<ChickenQualityUpWindow>(member.cfgid());
      UiNeighbours::updateTask(15, 1);
    } else {
      SoundHelper::PlaySound(SoundHelper::CHICKEN_LV_UP);
    }
    if (UiNeighbours::needShowWeekGuideTips() > 0 && UiNeighbours::hasChickenCanLvUp() == -1) {
      MainContainer::Instance().Bus().Publish(ShowBackMainGuideEvent{});
    }
    // The chick's record as the server holds it now; one that cannot be held keeps the old.
    if (member.cfgid() == id && gains.Record(member)) {
      // The index operator also adds the entry if the roster has none by now.
      members[id] = ExMember(member);
    } else if (member.cfgid() != id) {
      Warn("the level-up of chick " + std::to_string(id) + " answered the record of chick " +
           std::to_string(member.cfgid()) + "; it is not stored");
    }
    gains.Total(Msg::GR_Gold, a.curgold());
    // Comes after the record and the gold are applied, so that the redraw it sets off reads both
    // and works out the next price from them.
    MainContainer::Instance().Bus().Publish(ChickenChangeEvent{});
  }
  UIHelper::UnLock();
}

// --- The new-chick window

void GetChickenWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Main", "GetChickenWindow");
  if (!content) return;
  CheckSetLanguage();
  if (const auto close = content->GetChild("Btn")) close->onClick().Add({this, "GetChickenWindow"}, [this] { Hide(); });
}

void GetChickenWindow::DoShowAnimation() {
  if (!contentPane()) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  // Shows at once without the base animation, which is why OnShown is called from here.
  OnShown();
}

void GetChickenWindow::DoHideAnimation() { HideImmediately(); }

void GetChickenWindow::OnShown() {
  // Gives null unless the data is exactly a std::int32_t, so the caller has to pass that type.
  const auto* id = std::any_cast<std::int32_t>(&mData);
  if (!id) engine::Log::Warning("GetChickenWindow: opened without a chick id; it shows chick 0");
  const std::int32_t chick = id ? *id : 0;
  // The pane was tested in DoShowAnimation, so OnShown relies on it being there.
  const auto graph = contentPane()->GetChild<ui::Graph>("Hold");
  engine::GameObject* model =
      ShowInGraph(mWrapper, graph.get(), UIHelper::GetChickenModel(chick, -1), {0, 210, 0}, 250, {0, 0, 500});
  SetAnimatorSpeed(model, 0);
  for (const char* name : {"t0", "t1"}) {
    // A transition missing from the package is skipped, and the other one still plays.
    if (ui::Transition* t = contentPane()->GetTransition(name)) t->Play();
  }
}

void GetChickenWindow::OnHide() { DestroyHeld(mWrapper); }

}  // namespace XGame
