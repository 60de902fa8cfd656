/*
 * Lets the player choose among offered buffs or chicks and reports the choice as an event. Build
 * binds the items, OnShown fills them from the offer in mData, and a tap goes through OnItem to
 * Pick, which holds the event in mEvent until OnHide publishes it. The ad handlers take another
 * way out: on a reward they empty mEvent, hide the window and publish a RefreshChooseItem
 * themselves, with 1 for new buffs, 2 for both angel buffs and 3 for new chicks. Recommendations
 * only set a mark and mTipId; they never reorder the items.
 */
#include "shooter/ui/battle/ChooseWindows.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = UIHelper::EAdCallbackType;

namespace {

constexpr const char* kPackage = "Battle";

void WatchAd() {
  if (MainClient* client = MainClient::Ins()) client->WatchAd();
}

// Serves both event types of these windows, BattleUIEvent and RefreshChooseItem; the argument's
// own type is what reaches the bus.
void Publish(auto event) { MainContainer::Instance().Bus().Publish(event); }

// Recommendations and their mark show below this chapter.
bool TipsShown() {
  // The limit itself is excluded: with close_chicken_tip_lv at 5, chapters up to 4 show tips and
  // chapter 5 does not. Without the config row there are no tips.
  const auto lua = UIHelper::GetConfigRd();
  return lua && GameData::Chapter() < lua->close_chicken_tip_lv();
}

void SetShown(ui::Component* item, const char* name, bool shown) {
  if (auto n = item->GetChild(name)) n->SetVisible(shown);
}

std::shared_ptr<const Config::buffs::Record> BuffRow(std::int32_t id) { return RowById<Config::buffs>(id); }

// Icon, title and description of a buff; empty without its row.
void ShowBuff(ui::Component* item, const std::shared_ptr<const Config::buffs::Record>& row) {
  // Each field is written even without a row, so an item never keeps the icon or text of an
  // earlier offer.
  if (auto icon = item->GetChild<ui::Loader>("icon")) icon->SetUrl(row ? UIUrlHelper::BuffIconUrl(row->icon_id()) : "");
  UIHelper::SetText(item, "title", row ? LanguagesTool::GetString(row->name()) : "");
  UIHelper::SetText(item, "des", row ? LanguagesTool::GetString(row->buff_des()) : "");
}

template <class T>
const T* DataOf(const std::any& data) {
  // The pointer form of any_cast gives null unless the stored type is exactly T, so a window
  // opened with another window's data ends up here too. The result points into `data` and is valid
  // only while that is unchanged.
  const T* d = std::any_cast<T>(&data);
  if (!d) engine::Log::Error("choice window opened without its offer");
  return d;
}

}  // namespace

// --- Shared

bool ChoiceWindowBase::Build(const char* component, int items) {
  ui::Component* content = SetFullScreenModalContent(kPackage, component);
  if (!content) return false;
  // Emptied first so that building again does not append a second set of items.
  mItems.clear();
  for (int i = 0; i < items; ++i) {
    auto item = content->GetChild<ui::Button>("Item" + std::to_string(i + 1));
    if (item) item->onClick().Set([this, i] { OnItem(i); });
    // A missing button is stored as null instead of skipped, so position i in mItems stays the
    // index its handler passes to OnItem: "Item1" is 0, "Item3" is 2. Users of mItems therefore
    // test for null.
    mItems.push_back(item);
  }
  return true;
}

void ChoiceWindowBase::ShowItems(std::size_t count) {
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (!mItems[i]) continue;
    // For an offer of 2 in a window of 3 items, positions 0 and 1 are shown and position 2 is
    // hidden. An empty offer hides them all.
    mItems[i]->SetVisible(i < count);
    mItems[i]->SetTouchable(i < count);
  }
}

void ChoiceWindowBase::Pick(EBattleUIEvent type, int index, std::int32_t tipId) {
  if (mEvent) return;
  SoundHelper::PlayBtnOnSound();
  BattleUIEvent e;
  e.eventType = type;
  // For these windows chooseId is the position in the offer, not a buff or chick id; tipId, by
  // contrast, is the id of the recommended entry, or 0.
  e.chooseId = index;
  e.tipId = tipId;
  mEvent = e;
  Hide();
}

void ChoiceWindowBase::OnHide() {
  WindowBase::OnHide();
  // The exchange empties mEvent as it reads it, so a pick is sent once; after a refresh reward
  // there is none left and nothing is sent here.
  if (const auto e = std::exchange(mEvent, std::nullopt)) Publish(*e);
  UiNeighbours::stopLeader(false);
}

// --- Three buffs

void Choose3BuffWindow::OnInit() {
  if (!Build("Choose3BuffWindow", 3)) return;
  mRefreshBtn = contentPane()->GetChild<ui::Button>("RefreshBtn");
  if (mRefreshBtn) {
    mRefreshBtn->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      UIHelper::ShowAd([this](AdResult r) { OnRefreshAd(r); }, AdType::RefreshBuff, true, "", 0);
    });
  }
}

std::size_t Choose3BuffWindow::Recommend(const std::vector<std::shared_ptr<const Config::buffs::Record>>& rows) {
  const auto hp = UiNeighbours::leaderHp();
  // Starts above any percentage, so the first HP buff that applies can always take over. Once one
  // of 100 or less has won, plain scores are no longer looked at.
  std::int32_t threshold = 1000;
  std::int32_t best = 0;
  std::size_t position = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (!row) continue;
    const std::int32_t recove = row->recommend_recove();
    // An HP buff whose threshold the captain has not fallen to drops out entirely; it does not
    // compete with its plain score. Take a plain buff scoring 5, then HP buffs at 50 and 30
    // percent. With 60 of 100 HP position 0 wins, with 40 position 1, and with 25 position 2,
    // since 30 is lower than 50.
    if (recove != 0 && recove < threshold) {
      // The threshold is a percentage of maximum HP and includes the boundary: 25 percent of 120
      // is 30, so 30 HP qualifies and 31 does not. Without a captain's HP no such buff qualifies.
      if (hp && static_cast<float>(hp->first) <= static_cast<float>(recove) / 100.0f * static_cast<float>(hp->second)) {
        threshold = recove;
        best = row->buff_recommend();
        position = i;
      }
    } else if (threshold > 100 && row->buff_recommend() > best) {
      best = row->buff_recommend();
      position = i;
    }
  }
  // Also 0 for an empty offer, so the caller has to check the position against the offer's size
  // before indexing.
  return position;
}

void Choose3BuffWindow::OnShown() {
  mEvent.reset();
  const auto* data = DataOf<Choose3BuffWindowData>(mData);
  const std::vector<std::int32_t> ids = data ? data->buffIds : std::vector<std::int32_t>{};
  const auto level = LevelRow(GameData::Chapter());
  // A redraw needs the level row, a nonzero refresh_buff_ad and an offer that is not itself a
  // redraw. The shown report below follows the same flag, so a hidden button is not counted.
  const bool refresh = level && level->refresh_buff_ad() != 0 && data && !data->hasRefresh;
  if (mRefreshBtn) mRefreshBtn->SetVisible(refresh);
  if (refresh) StatisticalHelper::AdBtnShow(AdType::RefreshBuff, 0);
  std::vector<std::shared_ptr<const Config::buffs::Record>> rows;
  // Null rows are kept so that rows[i] still belongs to ids[i]; Recommend passes over them and
  // ShowBuff empties the item.
  for (const std::int32_t id : ids) rows.push_back(BuffRow(id));  // a missing row is logged once
  const std::size_t recommended = Recommend(rows);
  const bool tips = TipsShown();
  mTipId = tips && recommended < ids.size() ? ids[recommended] : 0;
  ShowItems(ids.size());
  for (std::size_t i = 0; i < mItems.size() && i < ids.size(); ++i) {
    if (!mItems[i]) continue;
    ShowBuff(mItems[i].get(), rows[i]);
    UIHelper::SetPage(mItems[i].get(), "state", tips && i == recommended ? 1 : 0);
  }
}

void Choose3BuffWindow::OnItem(int index) { Pick(EBattleUIEvent::ChooseBuff, index, mTipId); }

void Choose3BuffWindow::OnRefreshAd(AdResult result) {
  if (result == AdResult::Reward) {
    // The held pick is dropped before hiding, as OnHide would otherwise publish a choice from the
    // offer that is being replaced.
    mEvent.reset();
    HideImmediately();
    Publish(RefreshChooseItem{1});
    WatchAd();
  }
  StatisticalHelper::AdShowEnd(AdType::RefreshBuff, static_cast<int>(result), 0);
}

// --- Two buffs

void Choose2BuffWindow::OnInit() {
  if (!Build("Choose2BuffWindow", 2)) return;
  mReceiveAll = contentPane()->GetChild<ui::Button>("ReceiveAll");
  if (!mReceiveAll) return;
  const auto level = LevelRow(GameData::Chapter());
  // OnShown reads this visibility back to decide whether the ad button is reported as shown.
  mReceiveAll->SetVisible(level && level->tianshi_ad_type() != 0);
  mReceiveAll->onClick().Set([this] {
    SoundHelper::PlayBtnOnSound();
    // The reward's name is put together at the tap, because OnShown fills the titles only after
    // this handler is bound. Titles A and B give "A和B".
    std::string reward;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
      auto title = mItems[i] ? mItems[i]->GetChild<ui::TextField>("title") : nullptr;
      if (i > 0) reward += "和";
      if (title) reward += title->text();
    }
    UIHelper::ShowAd([this](AdResult r) { OnReceiveAllAd(r); }, AdType::ReceiveAllBuff, true, reward, 0);
  });
}

void Choose2BuffWindow::OnShown() {
  mEvent.reset();
  if (mReceiveAll && mReceiveAll->visible()) StatisticalHelper::AdBtnShow(AdType::ReceiveAllBuff, 0);
  const auto* data = DataOf<Choose2BuffWindowData>(mData);
  const std::vector<std::int32_t> ids = data ? data->buffIds : std::vector<std::int32_t>{};
  ShowItems(ids.size());
  for (std::size_t i = 0; i < mItems.size() && i < ids.size(); ++i) {
    if (mItems[i]) ShowBuff(mItems[i].get(), BuffRow(ids[i]));
  }
}

void Choose2BuffWindow::OnItem(int index) { Pick(EBattleUIEvent::ChooseBuff, index, 0); }

void Choose2BuffWindow::OnReceiveAllAd(AdResult result) {
  if (result == AdResult::Reward) {
    // The reward covers both buffs, so a single held pick must not go out as well. The
    // RefreshChooseItem is published directly instead of waiting in mEvent for OnHide.
    mEvent.reset();
    Hide();
    Publish(RefreshChooseItem{2});
    WatchAd();
  }
  StatisticalHelper::AdShowEnd(AdType::ReceiveAllBuff, static_cast<int>(result), 0);
}

// --- Chicks

std::int32_t ChooseChickenWindowBase::Score(std::int32_t chickId) {
  const auto level = LevelRow(GameData::Chapter());
  if (!level) return 0;
  // The chick id is itself the index into both lists, which may differ in length, so it has to lie
  // inside each before either is read. A chick without an entry scores 0 and can still be ordered
  // by its other keys.
  if (chickId < 0 || chickId >= level->recommend_chickens_size() || chickId >= level->recommend_chickens_condition_size()) {
    engine::Log::Warning("recommend_chickens of chapter " + std::to_string(GameData::Chapter()) + " has no entry for chick " +
                         std::to_string(chickId));
    return 0;
  }
  const std::int32_t n = ModelHelper::GetRolesNum(chickId);
  // With a condition of 2 and an entry of 7, holding 1 copy scores 7 and holding 2 scores 0, so
  // the recommendation moves on once the squad has enough copies.
  return n < level->recommend_chickens_condition(chickId) ? level->recommend_chickens(chickId) : 0;
}

std::vector<std::int32_t> ChooseChickenWindowBase::Order(const std::vector<std::int32_t>& chickIds, bool withBonds) {
  using Key = std::tuple<std::int32_t, bool, std::int32_t, std::int32_t>;
  std::vector<std::pair<Key, std::int32_t>> keyed;
  for (const std::int32_t c : chickIds) {
    const auto& members = GameData::AllMember();
    const auto it = members.find(c);
    const std::int32_t lv = it == members.end() ? 0 : it->second.Lv.Value();
    // Tuples compare from left to right: score, then whether a bond would activate, then bond
    // level, then roster level. Without bonds the two middle parts are constant and only score and
    // level decide. Offer {3, 7, 9} with scores 0, 5, 5 and levels 40, 2, 6 becomes 9, 7, 3 there.
    const Key key = withBonds ? Key{Score(c), ModelHelper::YokeWillActive(c), ModelHelper::YokeLv(c), lv}
                              : Key{Score(c), false, 0, lv};
    keyed.emplace_back(key, c);
  }
  // Compares the keys alone, highest first; the stable sort is what leaves equal chicks in offer
  // order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::int32_t> order;
  for (const auto& [key, c] : keyed) order.push_back(c);
  return order;
}

void ChooseChickenWindowBase::OnInit() {
  if (!Build(mWithBonds ? "ChooseChickenWindow" : "ChooseChickenWindow2", 3)) return;
  ui::Component* content = contentPane();
  mRefreshBtn = content->GetChild<ui::Button>("RefreshBtn");
  if (mRefreshBtn) {
    mRefreshBtn->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      UIHelper::ShowAd([this](AdResult r) { OnRefreshAd(r); }, AdType::RefreshChicken, true, "", 0);
    });
  }
  // The pointing hand and its hint exist only in the bond window of chapter 1. Elsewhere both
  // members stay null, and OnShown tests mHand before using it.
  if (!mWithBonds || GameData::Chapter() != 1 || mItems.size() < 2 || !mItems[1]) return;
  const ui::Button& item = *mItems[1];
  mHand = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Common", "HandAnim"));
  if (!mHand) return;
  content->AddChild(mHand);
  // Puts the hand at the middle of the second item and 20 units up: an item at x 200 and 100 wide
  // gives x 250. OnShown may move it sideways later, but the height stays as set here.
  mHand->SetXY(item.x() + item.width() * 0.5f, item.y() + item.height() * 0.5f - 20.0f);
  mGuideWindow = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Common", "GuideTextWindow"));
  if (!mGuideWindow) return;
  content->AddChild(mGuideWindow);
  mGuideWindow->SetXY(mHand->x(), mHand->y() + 520.0f);
  UIHelper::SetText(mGuideWindow.get(), "title", LanguagesTool::GetString("choose_chicken_guide_tips"));
}

void ChooseChickenWindowBase::OnShown() {
  mEvent.reset();
  if (mHand) {
    if (ui::Transition* t = mHand->GetTransition("t0")) t->Play({}, -1);
  }
  const auto* data = DataOf<ChooseChickenWindowData>(mData);
  const std::vector<std::int32_t> ids = data ? data->buffIds : std::vector<std::int32_t>{};
  const auto level = LevelRow(GameData::Chapter());
  const bool refresh = level && level->refresh_chicken_ad() != 0 && data && !data->hasRefresh;
  if (mRefreshBtn) mRefreshBtn->SetVisible(refresh);
  if (refresh) StatisticalHelper::AdBtnShow(AdType::RefreshChicken, 0);

  // Used only to find the recommended chick. The items are filled in the order of `ids`, because
  // the index sent by Pick refers to the offer as it was given.
  const std::vector<std::int32_t> order = Order(ids, mWithBonds);
  const bool tips = TipsShown();
  mTipId = tips && !order.empty() ? order.front() : 0;
  const auto lua = UIHelper::GetConfigRd();
  const std::int32_t maxYoke = lua ? lua->max_yoke_lv() : 0;
  // An offer may hold the same chick twice. For {4, 4, 6} with chick 4 recommended, only the first
  // item gets the mark.
  bool marked = false;
  ShowItems(ids.size());
  for (std::size_t j = 0; j < mItems.size() && j < ids.size(); ++j) {
    ui::Button* item = mItems[j].get();
    if (!item) continue;
    const std::int32_t c = ids[j];
    if (auto icon = item->GetChild<ui::Loader>("icon")) {
      icon->SetUrl(UIUrlHelper::ChooseChickenIconUrl(c, GameData::GetRoleRank(c)));
    }
    UIHelper::SetText(item, "title", UIHelper::GetChickenName(c));
    if (auto bg = item->GetChild("ChickenBg")) bg->SetColor(UIHelper::GetChickenColorById(c));
    UIHelper::SetText(item, "des", LanguagesTool::GetString("chicken_des" + std::to_string(c)));

    const auto role = RowById<Config::roles>(c);
    const auto& members = GameData::AllMember();
    const auto member = members.find(c);
    const std::int32_t lv = member == members.end() ? 0 : member->second.Lv.Value();
    // With 30 `max_hp` entries, level 28 is still below the maximum and level 29 is not. A chick
    // outside the roster counts as level 0.
    const bool belowMax = role && lv < role->max_hp_size() - 1;
    SetShown(item, "ChickenMaxLv", !belowMax);
    SetShown(item, "ChickenLv", belowMax);
    SetShown(item, "lvText", belowMax);
    if (belowMax) UIHelper::SetText(item, "ChickenLv", std::to_string(std::max(UIHelper::GetChickenShowLv(c), 1)));

    const bool mark = tips && !marked && c == mTipId;
    if (mark) {
      marked = true;
      // Moves the hand from the second item to the recommended one, so that guide and mark point
      // at the same chick.
      if (mHand) mHand->SetX(item->x() + item->width() * 0.5f);
    }
    UIHelper::SetPage(item, "state", mark ? 1 : 0);

    if (mWithBonds) {
      const std::int32_t n = ModelHelper::GetRolesNum(c);
      // The text follows the copies held now, not the next one. With a maximum of 3, holding 0
      // copies gives text 1, page 0 and state 0; holding 2 gives text 2 and page 1. The inner
      // std::max keeps the upper bound from falling below the lower one when the config is absent,
      // which std::clamp does not allow.
      const std::int32_t shownLv = std::clamp(n, 1, std::max(maxYoke, 1));
      UIHelper::SetText(item, "YokeDes",
              LanguagesTool::GetString("chicken_yoke" + std::to_string(c) + "_" + std::to_string(shownLv)));
      UIHelper::SetPage(item, "yoke_lv", std::clamp(n - 1, 0, std::max(maxYoke, 0)));
      UIHelper::SetPage(item, "yoke_state", n > 0 ? 1 : 0);
    }
  }
}

void ChooseChickenWindowBase::OnItem(int index) { Pick(EBattleUIEvent::ChooseChicken, index, mTipId); }

void ChooseChickenWindowBase::OnRefreshAd(AdResult result) {
  if (result == AdResult::Reward) {
    // As with the buffs, a pick already held must not be sent, since its index belongs to the
    // offer being redrawn.
    mEvent.reset();
    HideImmediately();
    Publish(RefreshChooseItem{3});
    WatchAd();
  }
  // Reported for each ad result, rewarded or not.
  StatisticalHelper::AdShowEnd(AdType::RefreshChicken, static_cast<int>(result), 0);
}

}  // namespace XGame
