/*
 * Fills the pause screen and carries out its buttons. OnInit finds the two panels and sets the
 * button handlers, while OnShown rebuilds what depends on the battle: the buff icons, the squad
 * cards and the two bond pops. mCurSoundVolume carries the effects volume through the pause: it
 * comes from the opening data, the sound switch may replace it, and OnHide applies it. Quit
 * collects the battle's figures first, then ends the game, returns to the main scene and reports
 * them.
 */
#include "shooter/ui/battle/PauseWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kPackage = "Battle";

// Gives null when the package has no such object or it is not a Component, so callers test the
// result before using it.
ui::Ptr<ui::Component> Create(const char* package, const char* name) {
  return std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(package, name));
}

}  // namespace

void PauseWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "PauseWindow");
  if (!content) return;
  // Page 1 for a numbered chapter, page 0 when the chapter is 0.
  UIHelper::SetPage(content, "state", GameData::Chapter() != 0 ? 1 : 0);
  mBuffPanel = content->GetChildByPath<ui::Component>("List.BuffPanel");
  mChickenPanel = content->GetChildByPath<ui::Component>("List.ChickenPanel");
  CheckSetLanguage();
  if (auto resume = content->GetChild<ui::Button>("ContinueBtn")) resume->onClick().Set([this] { Hide(); });
  if (auto exit = content->GetChild<ui::Button>("ExitBtn")) {
    exit->onClick().Set([this] {
      PromptWindowData data;
      data.title = LanguagesTool::GetString("quit_title");
      data.content = LanguagesTool::GetString("quit_tips");
      data.okText = LanguagesTool::GetString("continue");
      data.cancelText = LanguagesTool::GetString("quit");
      // The prompt's roles are swapped: its OK button reads "continue" and has no callback here,
      // so only the cancel button leaves the battle.
      data.cancelCallback = [this] { Quit(); };
      UIHelper::ShowPromptWindow(std::move(data));
    });
  }
  if (auto sound = content->GetChild<ui::Button>("SoundBtn")) {
    UIHelper::SetPage(sound.get(), "c1", GameData::MainVolume() > 0.0f ? 1 : 0);
    sound->onClick().Set([this] { OnSound(); });
  }
}

// There is no animation whose end could lead to OnShown, so it is called directly; without the
// call the lists and pops would not be built.
void PauseWindow::DoShowAnimation() { OnShown(); }
void PauseWindow::DoHideAnimation() { HideImmediately(); }

void PauseWindow::OnShown() {
  mQuitting = false;
  mPop1 = Create(kPackage, "PausePop1");
  mPop2 = Create(kPackage, "PausePop2");
  // Either pop may be null if its creation failed. A pop takes no touches itself, and its fixed
  // texts are translated here, once per showing.
  for (ui::Component* pop : {mPop1.get(), mPop2.get()}) {
    if (!pop) continue;
    pop->SetTouchable(false);
    UIHelper::RecursiveSetLanguage(pop, false);
  }
  // any_cast matches the exact type: data holding a double or an int gives null, which is logged,
  // and closing then restores the effects at full volume.
  const auto* volume = std::any_cast<float>(&mData);
  if (!volume) engine::Log::Error("PauseWindow opened without the volume before the pause");
  mCurSoundVolume = volume ? *volume : 1.0f;
  ShowBuffs();
  ShowChicks();
}

void PauseWindow::ShowBuffs() {
  std::vector<std::int32_t> icons;
  if (GameData::IsXianDanActive()) icons.push_back(kElixirIcon);
  const auto table = TableOf<Config::buffs>();
  for (const std::int32_t id : UiNeighbours::addedBuffs()) {
    // A buff without a row adds no icon, so the grid below closes up instead of leaving a gap.
    const auto row = table ? CfgMgr::GetRecordById(table, id) : nullptr;  // a missing row is logged
    if (row) icons.push_back(row->icon_id());
  }
  if (!mBuffPanel) return;
  mBuffPanel->RemoveChildren(0, -1, true);
  const int n = static_cast<int>(icons.size());
  // Five icons a row: 6 icons give 5 / 5 + 1 = 2 rows, 452 high. With none, -1 / 5 truncates to 0
  // and the panel keeps one row, 226.
  mBuffPanel->SetHeight(static_cast<float>(std::max((n - 1) / 5 * BUFF_ITEM_H + BUFF_ITEM_H, BUFF_ITEM_H)));
  const float w = mBuffPanel->width();
  for (int k = 0; k < n; ++k) {
    auto item = Create(kPackage, "PauseSkillItem");
    if (!item) return;
    mBuffPanel->AddChild(item);
    // Columns are centred on the panel: k = 0 lies 416 left of the middle, k = 2 on it, k = 4 416
    // right of it, and k = 5 starts the second row at y = 226.
    item->SetXY(w / 2 + static_cast<float>(k % 5 * BUFF_ITEM_W - 2 * BUFF_ITEM_W),
                static_cast<float>(k / 5 * BUFF_ITEM_H));
    if (auto icon = item->GetChild<ui::Loader>("icon")) icon->SetUrl(UIUrlHelper::BuffIconUrl(icons[static_cast<std::size_t>(k)]));
  }
}

void PauseWindow::ShowChicks() {
  if (!mChickenPanel) return;
  mChickenPanel->RemoveChildren(0, -1, true);
  const std::vector<int> squad = GameData::Roles();
  const int m = static_cast<int>(squad.size());
  // Four cards a row: 5 chicks give 4 / 4 + 1 = 2 rows, 634 high; an empty squad keeps the height
  // of one row.
  mChickenPanel->SetHeight(static_cast<float>(m == 0 ? CHICKEN_ITEM_H : (m - 1) / 4 * CHICKEN_ITEM_H + CHICKEN_ITEM_H));
  const float w = mChickenPanel->width();
  const auto roles = TableOf<Config::roles>();
  for (int k = 0; k < m; ++k) {
    const std::int32_t id = squad[static_cast<std::size_t>(k)];
    auto card = Create("Common", "ChickenItem");
    if (!card) return;
    mChickenPanel->AddChild(card);
    // With an even number of columns the middle falls between two cards: the offsets are -364.5,
    // -121.5, 121.5 and 364.5.
    card->SetXY((static_cast<float>(k % 4) - 1.5f) * CHICKEN_ITEM_W + w / 2, static_cast<float>(k / 4 * CHICKEN_ITEM_H));
    auto mask = Create(kPackage, "YokeMask");
    // The bond mask goes on before the roster is consulted, so a chick that fails the checks below
    // still shows its bond level on an otherwise unfilled card.
    if (mask) {
      card->AddChild(mask);
      UIHelper::SetPage(mask.get(), "state", ModelHelper::YokeLv(id));
    }
    const auto& members = GameData::AllMember();
    const auto member = members.find(id);
    if (member == members.end()) {
      engine::Log::Error("PauseWindow: squad chick " + std::to_string(id) + " is not in the roster");
      continue;
    }
    const auto role = roles ? CfgMgr::GetRecordById(roles, id) : nullptr;  // a missing row is logged
    if (!role) continue;
    const std::int32_t quality = member->second.Quality;
    if (auto icon = card->GetChild<ui::Loader>("Icon")) icon->SetUrl(UIUrlHelper::ChickenIconUrl(id, quality));
    if (auto bg = card->GetChild<ui::Loader>("Bg")) bg->SetUrl(UIUrlHelper::CardBg(quality));
    if (auto lv = card->GetChild<ui::TextField>("lv")) lv->SetText(std::to_string(std::max(UIHelper::GetChickenShowLv(id), 1)));
    if (auto tint = card->GetChild("n15")) tint->SetColor(UIHelper::GetChickenColorById(id));
    // The last entry of max_hp marks the top level: with 10 entries the card turns to its max page
    // from Lv 9 on.
    UIHelper::SetPage(card.get(), "lvMax", member->second.Lv.Value() >= role->max_hp_size() - 1 ? 1 : 0);
    // Set only for cards that passed the checks above, and only once bonds are unlocked. The
    // handler keeps a raw card pointer, which suits it because the mask is that card's child.
    if (mask && ModelHelper::YokeUnLock()) {
      ui::Component* target = card.get();
      const int column = k % 4;
      mask->onClick().Set([this, target, id, column] { ShowBond(target, id, column); });
    }
  }
}

void PauseWindow::ShowBond(ui::Component* card, std::int32_t chickId, int column) {
  SoundHelper::PlayBtnOnSound();
  // The two left columns use one pop and the two right columns the other. Both are shared by many
  // cards, so the texts and the level page are filled in again on every tap.
  ui::Component* pop = column < 2 ? mPop2.get() : mPop1.get();
  if (!pop) return;
  if (auto bubble = pop->GetChild<ui::Component>("bubble")) {
    for (int lv = 1; lv <= 3; ++lv) {
      if (auto des = bubble->GetChild<ui::TextField>("Des" + std::to_string(lv))) {
        // The key joins chick and level: chick 7 at level 2 reads "chicken_yoke7_2".
        des->SetText(LanguagesTool::GetString("chicken_yoke" + std::to_string(chickId) + "_" + std::to_string(lv)));
      }
    }
    UIHelper::SetPage(bubble.get(), "yoke_lv", ModelHelper::YokeLv(chickId));
  }
  ui::Root::Instance()->ShowPopup(pop, card, ui::PopupDirection::Up);
}

void PauseWindow::OnSound() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  ui::Component* content = contentPane();
  auto sound = content ? content->GetChild<ui::Component>("SoundBtn") : nullptr;
  ui::Controller* c1 = sound ? sound->GetController("c1") : nullptr;
  if (!c1) return;
  // Page 1 means sound on, and the page number doubles as the new volume, 0 or 1.
  const int index = c1->selectedIndex() == 1 ? 0 : 1;
  c1->SetSelectedIndex(index);
  const auto volume = static_cast<float>(index);
  GameData::MusicVolume(volume);
  GameData::UIVolume(volume);
  // The battle is still paused, so music gets half of the new setting and effects stay muted; the
  // chosen effects volume waits in mCurSoundVolume until OnHide.
  GameData::SetMusicVolume(GameData::MusicVolume() * 0.5f);
  GameData::SetSoundVolume(0.0f);
  mCurSoundVolume = volume;
}

void PauseWindow::OnHide() {
  WindowBase::OnHide();
  for (auto* pop : {&mPop1, &mPop2}) {
    if (*pop) {
      // The pop leaves the root before it is disposed of, so the root is not left showing a dead
      // object. OnShown creates a new pair.
      ui::Root::Instance()->HidePopup(pop->get());
      (*pop)->Dispose();
      pop->reset();
    }
  }
  engine::Time::SetTimeScale(1.0);
  // Music comes back at full volume, unless its setting is 0, in which case it stays silent.
  GameData::SetMusicVolume(GameData::MusicVolume() == 0.0f ? 0.0f : 1.0f);
  GameData::SetSoundVolume(mCurSoundVolume);
}

void PauseWindow::Quit() {
  // A second call in the same showing would end the game and report it twice; OnShown clears the
  // flag.
  if (mQuitting) return;
  mQuitting = true;
  // Set here as well as in OnHide, so that the steps below already run with the clock going.
  engine::Time::SetTimeScale(1.0);
  if (GameMgr* game = GameMgr::Ins()) game->SaveDynamicDifficalData(2);
  // Health, squad and buffs are copied before finishCurrentGame, so the report below does not
  // depend on what is left of them afterwards. Without a leader the health is reported as 0.
  const auto hp = UiNeighbours::leaderHp();
  std::vector<std::string> chicks;
  for (const int id : GameData::Roles()) chicks.push_back(std::to_string(id));
  std::vector<std::string> buffs;
  for (const std::int32_t id : UiNeighbours::addedBuffs()) buffs.push_back(std::to_string(id));
  const BattleDataModel* battle = ModelHelper::GetBattleData();
  UiNeighbours::finishCurrentGame();
  UIHelper::BackMain();
  StatisticalHelper::BattleEndB("中途退出", hp ? static_cast<float>(hp->first) : 0.0f, chicks, buffs,
                                battle ? battle->gold() : 0);
}

}  // namespace XGame
