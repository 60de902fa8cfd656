/*
 * Draws the talent stars one constellation page at a time, buys the next star and animates the
 * gain. talentLv is the id of the last star gained: a star is lit when its id is not above it, and
 * the next to buy is talentLv + 1. Two panels take turns: TurnPage lays out the hidden one with
 * Rebuild, slides it in and then lets DrawPage update the texts and buttons. A purchase runs from
 * Buy to BuyAsync, which books the stars and starts LineAnim and StarAnim; these alternate until
 * the gain is shown or PageCompleted turns the page. TalentAttrPop lists the values that purchases
 * have stored, and BindTalentScreens hooks the page into the lobby.
 */
#include "shooter/ui/roster/UIFormTalent.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kPackage = "Talent";

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }
int TalentLv() {
  const UserDataModel* user = User();
  return user ? user->talentLv : 0;
}

const google::protobuf::RepeatedPtrField<Config::constellation::Record>& Stars() {
  return CfgMgr::GetTable<Config::constellation>()->records();
}
// The star of id `id`; none (the store's line) when the table has no such row.
std::shared_ptr<const Config::constellation::Record> StarRow(int id) {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::constellation>(), id);
}
std::shared_ptr<const Config::tianfu::Record> TalentRow(int id) {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::tianfu>(), id);
}
// The talent's value at level `lv` of its list; none (logged) past the list.
std::optional<double> ValueAt(const Config::tianfu::Record& talent, int lv) {
  // The level is used as a zero-based index: a list of five values covers levels 0 to 4, and level
  // 5 gives none.
  if (lv >= 0 && lv < talent.add_value_size()) return talent.add_value(lv);
  engine::Log::Warning("UIFormTalent: talent " + std::to_string(talent.id()) + " has no value at level " +
                       std::to_string(lv) + " of " + std::to_string(talent.add_value_size()));
  return std::nullopt;
}
// The talent's effect text at the star's level ("" without a talent row or value).
std::string EffectText(const Config::constellation::Record& star) {
  const auto talent = TalentRow(star.talent_id());
  if (!talent) return {};
  const auto value = ValueAt(*talent, star.lv());
  return value ? LanguagesTool::GetString(talent->ui_des(), {UIHelper::GetString(*value)}) : std::string();
}
std::int32_t Price(int star) {
  const auto row = StarRow(star);
  return row ? row->need_gold() : 0;
}
void SetState(ui::Component* com, int state) {
  if (ui::Controller* c = com ? com->GetController("state") : nullptr) c->SetSelectedIndex(state);
}
// A null result tells the caller to carry on as if the transition had ended. The steps that follow
// a transition release the input lock, so they have to run even when the layout lacks it.
ui::Transition* TransitionOf(ui::Component* com, const std::string& name, const char* what) {
  ui::Transition* t = com ? com->GetTransition(name) : nullptr;
  if (!t) engine::Log::Warning(std::string("UIFormTalent: ") + what + " has no transition " + name + "; it counts as played");
  return t;
}
std::string ConstellationName(int page) { return LanguagesTool::GetString("constellation" + std::to_string(page)); }

}  // namespace

// Clears the pointer that mSelf shares, so a coroutine or callback that has locked its weak handle
// finds null instead of a dead page. The running line fill is stopped as well.
UIFormTalent::~UIFormTalent() {
  *mSelf = nullptr;
  if (mLvUpAnim) mLvUpAnim->Kill(false);
}

// Wraps a call for later use by animations, ads and tweens. When it fires, it runs only if the
// page still exists and its component is present and not disposed; otherwise it does nothing.
std::function<void()> UIFormTalent::Guarded(std::function<void(UIFormTalent&)> call) {
  return [self = std::weak_ptr<UIFormTalent*>(mSelf), call = std::move(call)] {
    const auto alive = self.lock();
    if (alive && *alive && (*alive)->mCom && !(*alive)->mCom->isDisposed()) call(**alive);
  };
}

std::vector<const UIFormTalent::Star*> UIFormTalent::PageRows(int page) {
  std::vector<const Star*> rows;
  const auto listed =
      ListedRows(CfgMgr::GetTable<Config::constellation>(), [page](const Star& row) { return row.constellation_id() == page; });
  for (const auto& row : listed) rows.push_back(row.get());  // the store keeps the table
  return rows;
}

// --- Build, show, hide

void UIFormTalent::OnInit() {
  ui::Component* com = mCom.get();
  mPanels = {com->GetChild<ui::Component>("n9"), com->GetChild<ui::Component>("n13")};
  // The two bubbles are created on their own and not added to the page's component, which is why
  // OnDestroy disposes them. With touch off, the bubble itself takes no taps.
  for (auto* pop : {&mPop1, &mPop2}) {
    *pop = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, pop == &mPop1 ? "TalentPop1" : "TalentPop2"));
    if (*pop) (*pop)->SetTouchable(false);
  }
  mState = com->GetController("state");
  const auto click = [com, this](const char* name, std::function<void()> action, bool sound) {
    const auto button = com->GetChild(name);
    if (!button) {
      engine::Log::Warning(std::string("UIFormTalent: TalentUI has no ") + name);
      return;
    }
    button->onClick().Add({this, name}, [action = std::move(action), sound] {
      if (sound) SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      action();
    });
  };
  click("n3", [] { UIHelper::ShowWindow<TalentAttrPop>(); }, true);
  click("BackBtn", [this] { TurnPage(mReachPage); }, false);
  click("n5", [this] { TurnPage(mCurPageIndex - 1); }, true);
  click("n6", [this] { TurnPage(mCurPageIndex + 1); }, true);
  click("Btn", [this] { Buy(false); }, true);
  // The ad reports back later, when the page may be gone, so the purchase goes through a guarded
  // call. Any callback type other than Reward buys nothing.
  click("n14",
        [guard = Guarded([](UIFormTalent& page) { page.Buy(true); })] {
          UIHelper::ShowAd(
              [guard](XSdkMgr::EAdCallbackType type) {
                if (type == XSdkMgr::EAdCallbackType::Reward) guard();
              },
              StatisticalHelper::EAdType::None, false, "", 0);
          StatisticalHelper::AdShowEnd(StatisticalHelper::EAdType::None, 0, 0);
        },
        true);

  // No page has this number, so the DrawPage(1, true) below gets past its same-page test. mPanelX
  // keeps the panel's resting place, from which TurnPage measures its shift.
  mCurPageIndex = -1;
  mPanelX = mPanels[0] ? mPanels[0]->x() : 0;
  const int count = Stars().size();
  if (count == 0) {
    engine::Log::Warning("UIFormTalent: the constellation table has no stars; the page stays empty");
    return;
  }
  if (TalentLv() > count) {
    engine::Log::Warning("UIFormTalent: talentLv " + std::to_string(TalentLv()) + " is above the " + std::to_string(count) +
                         " stars; all of them count as gained");
  }
  // Takes the page count from the last record, which relies on the table being ordered so that the
  // last page comes last.
  mPageNum = Stars()[count - 1].constellation_id();
  // Records count from 0, so index talentLv is the star after the last one gained: at level 5 it
  // is the sixth record. The clamp keeps a full or too high level on the last record, and the
  // return for an empty table above keeps its upper bound from going below 0.
  mReachPage = Stars()[std::clamp(TalentLv(), 0, count - 1)].constellation_id();
  DrawPage(1, true);
}

void UIFormTalent::OnShow() {
  engine::Log::Info("UIFormTalent OnShow");
  // The reached page is already on display, so the buttons alone are brought up to date, as gold
  // or ads may have changed while the page was hidden. Any other page is replaced by the reached
  // one.
  if (mReachPage == mCurPageIndex) {
    UpdateBuyBtns();
  } else {
    DrawPage(mReachPage, true);
  }
}

void UIFormTalent::OnHide() {
  engine::Log::Info("UIFormTalent OnHide");
  if (UiNeighbours::needShowWeekGuideTips() > 0) {
    ModelHelper::NeedTalentWeekGuide = false;
    ShowGuideEvent e;
    e.isShow = false;
    MainContainer::Instance().Bus().Publish(e);
  }
}

void UIFormTalent::OnDestroy() {
  for (auto* pop : {&mPop1, &mPop2}) {
    if (*pop) (*pop)->Dispose();
    pop->reset();
  }
}

// --- Drawing

void UIFormTalent::DrawPage(int page, bool rebuild) {
  // This is the one place that moves mCurPageIndex to a new page. TurnPage passes rebuild as false
  // because it has already filled the incoming panel, and a second layout would throw those items
  // away.
  if (page == mCurPageIndex) return;
  mCurPageIndex = page;
  ui::Component* com = mCom.get();
  UIHelper::SetText(com, "n7", ConstellationName(page));
  // PageCompleted may have hidden the purchase buttons, so every new page shows them again at full
  // scale.
  for (const char* name : {"Btn", "n14", "ActivedBtn"}) {
    if (const auto button = com->GetChild(name)) {
      button->SetVisible(std::string(name) != "ActivedBtn");
      button->SetScale(1, 1);
    }
  }
  const int count = Stars().size();
  // The pages of "state" are 0 for buying with gold, 1 for a page other than the reached one (with
  // the way back), 2 for all stars gained and 3 for buying with an ad. State 3 is set in
  // UpdateBuyBtns, which is why that call follows the choice made here.
  if (page == mReachPage) {
    if (TalentLv() < count) {
      SetState(com, 0);
      SetCost();
    } else {
      SetState(com, 2);
    }
  } else {
    SetState(com, 1);
    UIHelper::SetText(com, "BackBtn.title", ConstellationName(mReachPage));
  }
  if (rebuild) Rebuild(mPanels[static_cast<std::size_t>(mCurPanelIndex)].get(), page);
  UpdateBuyBtns();
}

void UIFormTalent::SetCost() {
  ui::Component* com = mCom.get();
  const std::int32_t price = Price(TalentLv() + 1);
  const UserDataModel* user = User();
  UIHelper::SetText(com, "Btn.costValue", std::to_string(price));
  if (const auto btn = com->GetChild<ui::Component>("Btn")) UIHelper::SetPage(btn.get(), "dot", user && user->gold >= price ? 1 : 0);
}

void UIFormTalent::Rebuild(ui::Component* panel, int page) {
  // These lists always describe the panel laid out last. They are emptied before the panel is
  // tested, so a missing panel leaves nothing for the animations to pick up.
  mItems.clear();
  mLines.clear();
  mCurIndex = -1;
  if (!panel) {
    engine::Log::Warning("UIFormTalent: TalentUI lacks a page panel; page " + std::to_string(page) + " is not laid out");
    return;
  }
  panel->RemoveChildren(0, -1, true);
  const auto rows = PageRows(page);
  const int lv = TalentLv();
  // Lines are added before the stars so that the stars lie on top of them. n stars have n - 1
  // lines, and mLines[i - 1] leads to star i. An object that could not be created is still stored,
  // as null, to keep that numbering.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Star& a = *rows[i - 1];
    const Star& b = *rows[i];
    auto line = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, "TalentLine"));
    mLines.push_back(line);
    if (!line) continue;
    const float dx = b.posx() - a.posx(), dy = b.posy() - a.posy();
    line->SetXY(a.posx(), a.posy());
    // Stretches and turns one piece of kLineLength to join two stars. With dx 30 and dy 40 the
    // distance is 50, the scale 50 / kLineLength and the angle about 53 degrees. atan2 also
    // handles lines that run straight up or to the left.
    line->SetScale(std::hypot(dx, dy) / kLineLength, 1);
    line->SetRotation(static_cast<float>(std::atan2(dy, dx) * 180.0 / 3.14159265358979323846));
    SetState(line.get(), lv >= b.id() ? 1 : 0);
    panel->AddChild(line);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Star& row = *rows[i];
    auto star = std::dynamic_pointer_cast<ui::Component>(
        ui::Package::CreateObject(kPackage, "TalentItem" + std::to_string(row.size())));
    mItems.push_back(star);
    // Keeps the position of the first star not yet gained; it stays -1 when the whole page is
    // gained. On a page with ids 6 to 10 at level 7, it is 2, the star with id 8.
    if (mCurIndex < 0 && lv < row.id()) mCurIndex = static_cast<int>(i);
    if (!star) continue;
    star->SetXY(row.posx(), row.posy());
    const auto talent = TalentRow(row.talent_id());
    if (const auto icon = star->GetChild<ui::Loader>("n1")) icon->SetUrl(UIUrlHelper::TalentIconUrl(talent ? talent->icon() : 0));
    SetState(star.get(), lv >= row.id() ? 1 : 0);
    const int id = row.id();
    // The listener belongs to the star, so the plain pointer is good whenever it fires; a shared
    // pointer here would make the star own itself and never be freed.
    ui::Component* raw = star.get();
    star->onClick().Add({this, "star"}, [this, id, raw] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      if (const auto r = StarRow(id)) ShowBubble(*r, raw);
    });
    panel->AddChild(star);
  }
}

void UIFormTalent::ShowBubble(const Star& row, ui::Component* star) {
  ui::Component* pop = (row.posx() > kRightPopFrom ? mPop1 : mPop2).get();
  if (!pop) {
    engine::Log::Warning("UIFormTalent: the package Talent has no bubble pop-up; nothing shows");
    return;
  }
  if (const auto bubble = pop->GetChild<ui::Component>("bubble")) UIHelper::SetText(bubble.get(), "text", EffectText(row));
  // Sizes count from 1 and controller pages from 0, so a star of size 2 uses page 1.
  UIHelper::SetPage(pop, "type", row.size() - 1);
  const auto anchor = star->GetChild("n2");
  ui::Root::Instance()->ShowPopup(pop, anchor ? anchor.get() : star, ui::PopupDirection::Up);
}

void UIFormTalent::UpdateBuyBtns() {
  const UserDataModel* user = User();
  if (!user || !mState || TalentLv() >= static_cast<int>(Stars().size())) return;
  const std::int32_t price = Price(TalentLv() + 1);
  const int state = mState->selectedIndex();
  // Moves between state 0 and 3 and leaves 1 and 2 alone. At a price of 100, 60 gold and two ads
  // left, the ad button replaces the gold button; once the gold reaches 100 or no ad is left, the
  // gold button returns.
  if (state == 0 && user->gold < price && user->talentAdTimes > 0) {
    mState->SetSelectedIndex(3);
    StatisticalHelper::AdBtnShow(StatisticalHelper::EAdType::None, 0);
    const auto lua = UIHelper::GetConfigRd();
    UIHelper::SetText(mCom.get(), "n14.title",
                      LanguagesTool::GetString("talent_ad_text", {std::to_string(user->talentAdTimes),
                                                                  std::to_string(lua ? lua->talent_ad_times() : 0)}));
  } else if (state == 3 && (user->gold >= price || user->talentAdTimes < 1)) {
    mState->SetSelectedIndex(0);
  }
}

// --- Page turns

void UIFormTalent::TurnPage(int page) {
  const int other = 1 - mCurPanelIndex;
  ui::Component* current = mPanels[static_cast<std::size_t>(mCurPanelIndex)].get();
  ui::Component* next = mPanels[static_cast<std::size_t>(other)].get();
  // Decided before the page number wraps. From the last of 8 pages, the next is asked for as 9,
  // which counts as forward and then becomes 1; tested after the wrap, the turn would slide
  // backwards.
  const bool forward = page > mCurPageIndex;
  if (next) next->SetXY(mPanelX + (forward ? kTurnShift : -kTurnShift), next->y());
  if (page < 1) page = mPageNum;
  if (page > mPageNum) page = 1;
  if (current) current->SetAlpha(1);
  if (next) {
    next->SetAlpha(0);
    next->SetVisible(true);
  }
  // From here mItems, mLines and mCurIndex belong to the incoming page, while mCurPageIndex still
  // names the old one until the turn ends. The lock that follows keeps the player from acting on
  // that mix.
  Rebuild(next, page);
  UIHelper::Lock(false);
  // Names are "t", the panel and a direction. Forward from panel 0, "t02" plays for the panel that
  // leaves and "t11" runs in reverse for the one that enters; backwards they are "t01" and "t12".
  const auto name = [forward](int panel, bool leaving) {
    return "t" + std::to_string(panel) + ((leaving == forward) ? "2" : "1");
  };
  ui::Transition* out = TransitionOf(mCom.get(), name(mCurPanelIndex, true), "TalentUI");
  ui::Transition* in = TransitionOf(mCom.get(), name(other, false), "TalentUI");
  // The old panel is hidden while mCurPanelIndex still points to it, and only then does the index
  // move. The lock is released last, when the page number, the buttons and the panel agree again.
  auto done = Guarded([page, other](UIFormTalent& self) {
    if (ui::Component* old = self.mPanels[static_cast<std::size_t>(self.mCurPanelIndex)].get()) old->SetVisible(false);
    self.mCurPanelIndex = other;
    if (ui::Component* now = self.mPanels[static_cast<std::size_t>(other)].get()) now->SetAlpha(1);
    self.DrawPage(page, false);
    UIHelper::UnLock();
  });
  if (out) out->Play();
  if (in) {
    in->PlayReverse(std::move(done));
  } else {
    done();
  }
}

// --- Purchase

void UIFormTalent::Buy(bool ad) {
  const int lv = TalentLv() + 1;
  if (lv > static_cast<int>(Stars().size())) {
    engine::Log::Warning("UIFormTalent: every star is gained; nothing to buy");
    return;
  }
  // A purchase with gold is stopped here when the player cannot pay, before any request goes out.
  // One with an ad skips the check.
  if (!ad && !UIHelper::CheckGold(Price(lv))) return;
  engine::StartRoutine(BuyAsync(ad));
}

engine::Routine UIFormTalent::BuyAsync(bool ad) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning("UIFormTalent: no main client; the star is not bought");
    co_return;
  }
  // Taken before the first wait, since the page may be destroyed while the answer is on its way.
  // After that the code reaches the page through this handle alone, and a star bought is booked
  // even if the page is gone.
  const std::weak_ptr<UIFormTalent*> self = mSelf;
  UIHelper::Lock(true);
  co_await engine::EndOfFrame{};
  auto ask = client->ITalentLvUp(ad);
  const auto result = co_await ask;
  UserDataModel* user = User();
  Gains gains(result, "UIFormTalent: the star");
  // The ads left are the server's with every answer, a refusal too, before the result is
  // read; a count below 0 is not the player's.
  if (result.answered && user &&
      Holdings::AcceptWithin(result.value.adtimes(), Holdings::kCountTop, "UIFormTalent: the ads left")) {
    user->talentAdTimes = result.value.adtimes();
  }
  UIHelper::UnLock();
  // No wait follows this point, so the pointer is looked up once and used to the end of the
  // routine.
  const auto alive = self.lock();
  UIFormTalent* page = alive ? *alive : nullptr;
  const Msg::TalentLvUpA& a = result.value;
  // Listeners are told of a failure with state 2 and of a gain with state 1. The server's refusals
  // for a full level and for too little gold have their own tips; everything else, a lost answer
  // included, gets the data-error tip.
  if (!gains || !user) {
    NetMsgEvent failed;
    failed.state = 2;
    MainContainer::Instance().Bus().Publish(failed);
    if (result.answered && a.rlt() == Msg::TalentLvUpA::Err_FullLv) {
      UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("has_max_lv"));
    } else if (result.answered && a.rlt() == Msg::TalentLvUpA::Err_NotEnoughGold) {
      UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("gold_not_enough"));
    } else {
      UIHelper::DataErrTips();
    }
    if (page) page->UpdateBuyBtns();
    co_return;
  }

  // Stars that cost nothing come along with the one bought. At level 4, star 5 is bought; if 6 and
  // 7 cost 0 and 8 does not, lv ends at 7 and added at 3.
  int lv = user->talentLv + 1;
  int added = 1;
  const int count = Stars().size();
  for (;;) {
    if (lv + 1 > count) break;
    const auto next = StarRow(lv + 1);  // a missing row ends the chain (the store's line)
    if (!next || next->need_gold() != 0) break;
    ++lv;
    ++added;
  }
  // Has to run while talentLv still holds the old level, as the ids are counted from it: stars 5,
  // 6 and 7 in the case above. When two of them share a talent, the value of the later one stays.
  for (int i = 0; i < added; ++i) {
    const auto star = StarRow(user->talentLv + 1 + i);
    if (!star) break;
    const auto talent = TalentRow(star->talent_id());
    if (!talent) continue;
    if (const auto value = ValueAt(*talent, star->lv())) GameData::AllTalentValues()[star->talent_id()] = *value;
  }
  user->talentLv = lv;
  gains.Total(Msg::GR_Gold, a.curgold());
  UiNeighbours::updateTask(5, 1);
  if (const auto last = StarRow(lv)) TipsMgr::ShowTips(EffectText(*last), true);
  if (page) page->mAddNum = added;
  NetMsgEvent gained;
  gained.state = 1;
  if (page && page->mCurIndex >= 0 && page->mCurIndex < static_cast<int>(page->mItems.size())) {
    gained.target = page->mItems[static_cast<std::size_t>(page->mCurIndex)];
  }
  MainContainer::Instance().Bus().Publish(gained);
  if (UiNeighbours::needShowWeekGuideTips() > 0 && !UiNeighbours::checkTalentCanLvUp()) {
    MainContainer::Instance().Bus().Publish(ShowBackMainGuideEvent{});
  }
  if (!page) co_return;
  if (page->mCurIndex < 0 || page->mCurIndex >= static_cast<int>(page->mItems.size())) {
    engine::Log::Warning("UIFormTalent: the page shown has no star to gain; nothing animates");
    page->UpdateBuyBtns();
    co_return;
  }
  // A second lock for the animations, since the one for the request is already released. StarAnim
  // gives it back after the last star, or the callbacks of PageCompleted do.
  UIHelper::Lock(false);
  // The first star of a page has no line leading to it, so its animation starts with the star
  // itself.
  if (page->mCurIndex == 0) {
    page->StarAnim();
  } else {
    if (page->mCurIndex == static_cast<int>(page->mItems.size()) - 1) UiNeighbours::updateTask(6, 1);
    page->LineAnim();
  }
  page->UpdateBuyBtns();
}

// --- Animations

void UIFormTalent::LineAnim() {
  if (mLvUpAnim) {
    mLvUpAnim->Kill(false);
    mLvUpAnim.reset();
  }
  // For index 0 the subtraction wraps to a huge number, which the mCurIndex >= 1 test below keeps
  // from being used.
  const std::size_t at = static_cast<std::size_t>(mCurIndex) - 1;
  ui::Component* line = mCurIndex >= 1 && at < mLines.size() ? mLines[at].get() : nullptr;
  const auto fill = line ? line->GetChild<ui::Image>("n1") : nullptr;
  if (!fill) {
    engine::Log::Warning("UIFormTalent: no line fill before star " + std::to_string(mCurIndex) + "; the star follows at once");
    if (line) SetState(line, 1);
    StarAnim();
    return;
  }
  SetState(line, 1);
  fill->SetFillAmount(0);
  const std::weak_ptr<ui::Image> image = fill;
  mLvUpAnim = ui::UiTweens::To(0, 1, kLineFillSeconds, [image](float v) {
    if (const auto i = image.lock()) i->SetFillAmount(v);
  });
  // The finished tween is dropped before StarAnim is called. When the star lacks its transition,
  // StarAnim can start the next LineAnim at once, and a reset after it would throw away the new
  // tween.
  mLvUpAnim->OnComplete(Guarded([](UIFormTalent& self) {
    self.mLvUpAnim.reset();
    self.StarAnim();
  }));
}

void UIFormTalent::StarAnim() {
  const std::size_t at = static_cast<std::size_t>(mCurIndex);
  ui::Component* star = mCurIndex >= 0 && at < mItems.size() ? mItems[at].get() : nullptr;
  auto changed = Guarded([at](UIFormTalent& self) {
    SoundHelper::PlaySound(SoundHelper::TALENT_LV_UP);
    if (at < self.mItems.size()) SetState(self.mItems[at].get(), 1);
    // The index moves on before LineAnim, which picks its line by it. With mAddNum at 3, the first
    // star lowers it to 2 and the second to 1, each starting another line; the third finds 1,
    // refreshes the price and unlocks. The last star of the page ends in PageCompleted instead.
    if (self.mCurIndex < static_cast<int>(self.mItems.size()) - 1) {
      ++self.mCurIndex;
      if (self.mAddNum > 1) {
        --self.mAddNum;
        self.LineAnim();
      } else {
        self.SetCost();
        UIHelper::UnLock();
      }
      return;
    }
    self.PageCompleted();
  });
  ui::Transition* t0 = TransitionOf(star, "t0", "the star");
  // A negative label time means that the transition has no such label. The hook would then never
  // fire and the input would stay locked, so the change is made at once.
  if (!t0 || t0->LabelTime("change_icon") < 0) {
    if (t0) engine::Log::Warning("UIFormTalent: the star's t0 has no label change_icon; it counts as reached");
    changed();
    return;
  }
  t0->SetHook("change_icon", std::move(changed));
  t0->Play();
}

void UIFormTalent::PageCompleted() {
  const int state = mState ? mState->selectedIndex() : -1;
  if (const auto btn = mCom->GetChild("Btn")) btn->SetVisible(state == 0);
  if (const auto ad = mCom->GetChild("n14")) ad->SetVisible(state == 3);
  if (mCurPageIndex < mPageNum) {
    // Raised before the turn, so that DrawPage finds the new page to be the reached one and offers
    // the next star for sale.
    ++mReachPage;
    PlayPage("t0", Guarded([](UIFormTalent& self) {
      UIHelper::UnLock();  // the level-up's lock: the turn takes its own (the lock counts)
      self.TurnPage(self.mReachPage);
    }));
    return;
  }
  PlayPage("t1", Guarded([](UIFormTalent& self) {
    SetState(self.mCom.get(), 2);
    UIHelper::UnLock();
  }));
}

void UIFormTalent::PlayPage(const char* name, std::function<void()> done) {
  if (ui::Transition* t = TransitionOf(mCom.get(), name, "TalentUI")) {
    t->Play(std::move(done));
  } else {
    done();
  }
}

// --- The values pop-up

void TalentAttrPop::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "TalentAttrPop");
  if (!content) return;
  const float top = static_cast<float>(UIHelper::TopDistance());
  // The content fills the screen below the top margin: with a height of 1000 and a margin of 60 it
  // is 940 high and starts at 60.
  content->SetSize(ui::Root::Instance()->width(), ui::Root::Instance()->height() - top);
  content->SetXY(0, top);
  UIHelper::RecursiveSetLanguage(content, true);
  mList = std::dynamic_pointer_cast<ui::List>(content->GetChildByPath("n4.n3"));
  if (const auto close = content->GetChild("n5")) {
    close->onClick().Add({this, "close"}, [this] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      Hide();
    });
  }
}

void TalentAttrPop::OnShown() {
  if (!mList) {
    engine::Log::Warning("TalentAttrPop: the pop-up has no list n4.n3; nothing is listed");
    return;
  }
  mList->RemoveChildrenToPool();
  for (const auto& [id, value] : GameData::AllTalentValues()) {
    const auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (!item) break;
    const auto talent = TalentRow(id);
    if (!talent) continue;
    UIHelper::SetText(item.get(), "n3", LanguagesTool::GetString(talent->ui_des_tag()));
    UIHelper::SetText(item.get(), "n4", engine::text::Format(talent->ui_des_value(), UIHelper::GetString(value.Value())));
    if (const auto icon = item->GetChildByPath<ui::Loader>("n2.n1")) icon->SetUrl(UIUrlHelper::TalentIconUrl(talent->icon()));
  }
}

void TalentAttrPop::DoShowAnimation() {
  ui::Component* content = contentPane();
  if (!content) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  content->SetTouchable(true);
  // The list is filled before the opening transition starts, so the rows are in place while it
  // plays. The base class's animation is not run on this path.
  OnShown();
  if (ui::Transition* t0 = content->GetTransition("t0")) t0->Play();
}

void TalentAttrPop::DoHideAnimation() {
  ui::Transition* t0 = contentPane() ? contentPane()->GetTransition("t0") : nullptr;
  if (!t0) {
    HideImmediately();
    return;
  }
  // The window may be destroyed while the transition runs backwards; the weak handle then makes
  // the callback do nothing. Without a transition the window hides at once.
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  t0->PlayReverse([weak] {
    if (const auto self = std::static_pointer_cast<TalentAttrPop>(weak.lock())) self->HideImmediately();
  });
}

// --- Bindings

void BindTalentScreens() {
  // Keeps the function bound so far and wraps it: position 4 is answered here and all others are
  // passed on, or get null when nothing was bound. This must therefore run after the bindings it
  // should extend, since a plain Bind made later would replace it.
  auto pages = UiNeighbours::createLobbyPage.call();
  UiNeighbours::createLobbyPage.Bind([pages](int position, ui::Component* item) -> UIFormBase* {
    if (position != 4) return pages ? pages(position, item) : nullptr;
    if (!ui::Package::GetByName(kPackage)) {
      engine::Log::Warning("lobby: the UI package Talent is not loaded; the talent page is left out");
      return nullptr;
    }
    return UIFormMgr::Instance().AddUIForm<UIFormTalent>(kPackage, "TalentUI", item, false);
  });
  // The same chaining, by page name. The form is looked up at each call, so the answer is null as
  // long as no talent page exists.
  auto components = UiNeighbours::pageComponent.call();
  UiNeighbours::pageComponent.Bind([components](const std::string& page) -> ui::Component* {
    if (page != "UIFormTalent") return components ? components(page) : nullptr;
    const UIFormTalent* talent = UIFormMgr::Instance().GetUIForm<UIFormTalent>();
    return talent ? talent->com() : nullptr;
  });
}

}  // namespace XGame
