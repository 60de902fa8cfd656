/*
 * Sets up the staging panel once in OnInit and refills its lists each time it is shown. Each click
 * in a squad or cage row opens one shared choice panel, whose entries remember the list position
 * and the asking list, then pass the pick to a small method that edits through BattleGMTool or
 * CameraCenter. Squad rows are read back from GameData::Roles, cage rows from the tool's pickups,
 * so OnShown readies the tool before it fills them. Sound is separate: SwitchSound and OnHide
 * share mCurSoundVolume, the effects volume that closing puts back.
 */
#include "shooter/ui/battle/VideoWindow.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/debug/BattleGMTool.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// The key is built from the chick's id: 7 gives "chicken_name7_1".
std::string ChickName(int id) { return LanguagesTool::GetString("chicken_name" + std::to_string(id) + "_1"); }
std::string RankName(int rank) { return std::to_string(rank) + "阶"; }

// The click on the child at `path` of `from` runs `fn`, replacing what an earlier filling of
// a pooled row bound there.
void OnClick(ui::Component* from, const char* path, std::function<void()> fn) {
  // A missing parent or child is passed over without a log line, so a layout lacking the node
  // loses that click and nothing else.
  ui::NodePtr node = from ? from->GetChildByPath(path) : nullptr;
  if (node) node->onClick().Set(std::move(fn));
}

void SetTitle(ui::Component* from, const char* path, const std::string& title) {
  const auto button = from ? from->GetChild<ui::Button>(path) : nullptr;
  if (button) button->SetTitle(title);
}

// The caged chicks of the scene; none without the tool.
std::vector<int> CagedChicks() {
  std::vector<int> chicks;
  BattleGMTool* tool = BattleGMTool::Existing();
  if (!tool) return chicks;
  for (const auto& pickup : tool->PRs()) {
    if (const PropRole* cage = pickup.get()) chicks.push_back(cage->RoleID);
  }
  return chicks;
}

// The number of rows of table T; 0 without it (logged by the store).
template <class T>
int RowCount() {
  const auto table = TableOf<T>();
  // With 0 rows the loops of ShowChoosePanel add no entry, and the panel opens empty.
  return table ? table->records_size() : 0;
}

}  // namespace

void VideoWindow::OnInit() {
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "VideoWindow"));
  // Without the content the list members stay null, which is why the filling methods test them
  // before use.
  if (!content) return;
  SetContentPane(content);
  const ui::Root* root = ui::Root::Instance();
  const auto top = static_cast<float>(UIHelper::TopDistance());
  // The height gives up what the position takes, so the lower edge stays on the root's: with a
  // root of 1000 and a top of 50 the window is 950 high from y 50.
  SetSize(root->width(), root->height() - top);
  SetXY(0, top);
  content->SetSize(root->width(), root->height() - top);
  SetModal(true);

  mList1 = content->GetChild<ui::List>("n16");
  mList2 = content->GetChild<ui::List>("n20");
  mList3 = content->GetChild<ui::List>("n25");
  mList4 = content->GetChild<ui::List>("n28");
  mChoosePanel = content->GetChild<ui::Group>("n30");
  const char* labels[][2] = {{"Btn1", "队伍"},         {"Btn2", "其他"},        {"Btn3", "牢笼"},
                             {"ContinueBtn", "继续"}, {"AddBtn", "添加小鸡"}, {"RemoveBtn", "移除小鸡"}};
  for (const auto& [button, label] : labels) SetTitle(content.get(), button, label);

  OnClick(content.get(), "ContinueBtn", [this] { Hide(); });
  OnClick(content.get(), "n29", [this] {
    if (mChoosePanel) mChoosePanel->SetVisible(false);
  });
  // An addition has no row to retitle, and its branch reads only the picked id, so the button is
  // null and the index a filler.
  OnClick(content.get(), "AddBtn", [this] { ShowChoosePanel(kChick, nullptr, 0, kAdd); });
  OnClick(content.get(), "RemoveBtn", [this] {
    RemoveMember();
    RefreshMemberList();
  });

  if (auto sound = content->GetChild<ui::Button>("SoundBtn")) {
    // SwitchSound flips this page and uses its number as the volume, so the page has to start out
    // matching the current state.
    UIHelper::SetPage(sound.get(), "c1", GameData::MainVolume() > 0 ? 1 : 0);
    sound->onClick().Add({this, "sound"}, [this] { SwitchSound(); });
  }

  if (mList3) {
    mList3->RemoveChildrenToPool();
    // The order is tied to BtnOnclick: the position of a text is the case it runs, so position 3
    // toggles the damage numbers. A new text needs its case there and a higher loop bound.
    const char* functions[] = {"添加无敌++", "添加天使特效", "添加恶魔特效", "伤害数字开关", "切换关卡", "切换相机角度"};
    for (int i = 0; i < 6; ++i) {
      auto item = std::dynamic_pointer_cast<ui::Component>(mList3->AddItemFromPool());
      if (!item) continue;
      SetTitle(item.get(), "n0", functions[i]);
      item->onClick().Set([this, i] { BtnOnclick(i); });
    }
  }
}

// No opening transition runs: OnShown is called directly, after the language step, because the
// rows it fills take chick names from LanguagesTool.
void VideoWindow::DoShowAnimation() {
  CheckSetLanguage();
  OnShown();
}
void VideoWindow::DoHideAnimation() { HideImmediately(); }

void VideoWindow::OnShown() {
  BattleGMTool::Ins()->Init();
  // The pointer form of any_cast gives null instead of throwing, and only for an exact float: an
  // int or a double in the window data also ends in the fallback.
  if (const float* volume = std::any_cast<float>(&mData)) {
    mCurSoundVolume = *volume;
  } else {
    engine::Log::Warning("VideoWindow: opened without the volume to restore; the current one is kept");
    mCurSoundVolume = GameData::UIVolume();
  }
  if (mList2) {
    // Cage rows are filled only here. RefreshMemberList rebuilds the squad alone, so a later pick
    // shows in a cage row through its button's title.
    mList2->RemoveChildrenToPool();
    const std::vector<int> cages = CagedChicks();
    for (std::size_t i = 0; i < cages.size(); ++i) {
      auto row = std::dynamic_pointer_cast<ui::Component>(mList2->AddItemFromPool());
      const int index = static_cast<int>(i);
      // Labels count from 1 and positions from 0: "牢笼1" edits position 0 of the tool.
      if (row) FillRow(row.get(), "牢笼" + std::to_string(index + 1), cages[i], index, kCage);
    }
  }
  RefreshMemberList();
}

void VideoWindow::OnHide() {
  engine::Time::SetTimeScale(1);
  // The music setting is only tested for zero, so 0.3 plays at 1 just as 1 does. This also ends
  // the half volume that SwitchSound may have left.
  GameData::SetMusicVolume(GameData::MusicVolume() == 0 ? 0.0f : 1.0f);
  GameData::SetSoundVolume(mCurSoundVolume);
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->ResetAllRoles();
}

void VideoWindow::FillRow(ui::Component* row, const std::string& label, int chick, int index, int openBy) {
  UIHelper::SetText(row, "n1", label);
  SetTitle(row, "n2", RankName(1));
  SetTitle(row, "n0", ChickName(chick));
  const auto chickBtn = row->GetChild<ui::Button>("n0");
  const auto rankBtn = row->GetChild<ui::Button>("n2");
  // The raw pointer is enough, since the click comes from that very button. Capturing the shared
  // pointer would let the button keep itself alive through its own handler.
  OnClick(row, "n0", [this, btn = chickBtn.get(), index, openBy] { ShowChoosePanel(kChick, btn, index, openBy); });
  OnClick(row, "n2", [this, btn = rankBtn.get(), index, openBy] { ShowChoosePanel(kRank, btn, index, openBy); });
}

// Rebuilds every row, because adding or removing a chick can shift the positions that the row
// clicks have captured.
void VideoWindow::RefreshMemberList() {
  if (!mList1) return;
  mList1->RemoveChildrenToPool();
  const std::vector<int> squad = GameData::Roles();
  for (std::size_t i = 0; i < squad.size(); ++i) {
    auto row = std::dynamic_pointer_cast<ui::Component>(mList1->AddItemFromPool());
    const int index = static_cast<int>(i);
    if (row) FillRow(row.get(), "队员" + std::to_string(index + 1), squad[i], index, kSquad);
  }
}

void VideoWindow::ShowChoosePanel(int type, ui::Button* btn, int index, int openBy) {
  if (mChoosePanel) mChoosePanel->SetVisible(true);
  if (!mList4) return;
  // One list serves all four kinds, so the entries of the previous kind go back to the pool first.
  mList4->RemoveChildrenToPool();
  // The button whose title follows the choice, unless it went with its row.
  std::weak_ptr<ui::Node> follow = btn ? btn->weak_from_this() : std::weak_ptr<ui::Node>();
  const auto entry = [this](const std::string& title, std::function<void()> pick) {
    auto item = std::dynamic_pointer_cast<ui::Button>(mList4->AddItemFromPool());
    if (!item) return;
    item->SetTitle(title);
    item->onClick().Set([this, pick = std::move(pick)] {
      if (mChoosePanel) mChoosePanel->SetVisible(false);
      pick();
    });
  };
  // Does nothing when no button was given or its row is gone; the edit that follows in the pick
  // still runs.
  const auto retitle = [follow](const std::string& title) {
    if (auto b = std::dynamic_pointer_cast<ui::Button>(follow.lock()); b && !b->isDisposed()) b->SetTitle(title);
  };
  switch (type) {
    case kChick:
      for (int j = 0; j < RowCount<Config::roles>(); ++j) {
        // Ids are derived from the row count and not read from the rows: 12 rows offer ids 1 to
        // 12, so the table has to number its rows from 1 without gaps.
        const int id = j + 1;
        entry(ChickName(id), [this, retitle, id, index, openBy] {
          retitle(ChickName(id));
          if (openBy == kCage) {
            ResetPropChickenId(index, id);
          } else if (openBy == kAdd) {
            AddMember(id);
          } else {
            ResetChickenId(index, id);
          }
        });
      }
      break;
    case kLevel: {
      const auto chapter = LevelRow(static_cast<std::int32_t>(GameData::Chapter()));
      // A chapter without a row offers no levels. With a max_level of 10 the entries pass 1 to 10
      // to SwitchLv.
      const int levels = chapter ? chapter->max_level() : 0;
      for (int j = 0; j < levels; ++j) entry("第" + std::to_string(j + 1) + "关", [this, j] { SwitchLv(j + 1); });
      break;
    }
    case kAngle:
      for (int j = 0; j < CameraCenter::GetCameraSettingCount(); ++j) {
        // Titles count from 1, camera settings from 0: "角度1" selects setting 0.
        entry("角度" + std::to_string(j + 1), [this, j] { SwitchCamera(j); });
      }
      break;
    // Takes kRank and also any unlisted type.
    default:
      for (int j = 0; j < RowCount<Config::roles_quality>(); ++j) {
        const int rank = j + 1;
        entry(RankName(rank), [this, retitle, rank, index, openBy] {
          retitle(RankName(rank));
          if (openBy == kCage) {
            ResetPropChickenQuality(index, rank);
          } else {
            ResetChickenQuality(index, rank);
          }
        });
      }
      break;
  }
}

void VideoWindow::BtnOnclick(int index) {
  switch (index) {
    case 0:
      // Each press switches it on again; unlike the damage numbers this is no toggle.
      if (PVPMgr* battle = PVPMgr::Ins(); battle && battle->Leader) battle->Leader->Wudi(true);
      break;
    case 1:
    case 2:
      // The button's own number, 1 or 2, tells the tool which effect is meant.
      BattleGMTool::Ins()->SwitchTeJiState(index);
      break;
    case 3:
      if (BattleGMTool* tool = BattleGMTool::Existing()) tool->showDamageText = !tool->showDamageText;
      break;
    // The level and angle branches never read openBy, so 3 and 4 need no entry in OpenBy.
    case 4: ShowChoosePanel(kLevel, nullptr, 0, 3); break;
    case 5: ShowChoosePanel(kAngle, nullptr, 0, 4); break;
    default: break;
  }
}

void VideoWindow::ResetChickenId(int index, int value) {
  // Like the other edits below, this uses Existing: without a tool the pick is dropped quietly.
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->SetRoleId(index, value);
}
void VideoWindow::ResetChickenQuality(int index, int value) {
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->SetRoleQuality(index, value);
}
void VideoWindow::ResetPropChickenId(int index, int value) {
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->SetPropRoleId(index, value);
}
void VideoWindow::ResetPropChickenQuality(int index, int value) {
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->SetPropRoleQuality(index, value);
}

void VideoWindow::AddMember(int id) {
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->AddRole(id);
  RefreshMemberList();
}
void VideoWindow::RemoveMember() {
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->RemoveRole();
}

void VideoWindow::SwitchCamera(int index) { CameraCenter::SetCameraSetting(index); }
void VideoWindow::SwitchLv(int index) {
  if (BattleGMTool* tool = BattleGMTool::Existing()) tool->SwitchLv(index);
}

void VideoWindow::SwitchSound() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  ui::Component* content = contentPane();
  const auto sound = content ? content->GetChild<ui::Button>("SoundBtn") : nullptr;
  ui::Controller* page = sound ? sound->GetController("c1") : nullptr;
  if (!page) return;
  // Works for exactly two pages: 1 - 0 gives 1 and 1 - 1 gives 0. The page number then serves as
  // the volume.
  page->SetSelectedIndex(1 - page->selectedIndex());
  const auto on = static_cast<float>(page->selectedIndex());
  GameData::MusicVolume(on);
  GameData::UIVolume(on);
  // Reads the setting stored just above, so switching on plays at 0.5 and switching off at 0.
  GameData::SetMusicVolume(GameData::MusicVolume() * 0.5f);
  GameData::SetSoundVolume(0);
  // The effects are muted now, so the chosen volume is kept here for OnHide to apply.
  mCurSoundVolume = on;
}

}  // namespace XGame
