#pragma once
// The head-up display of a family-A table: the row(s) of small buttons at the top (task, rank,
// shop, rules, sound, clear screen), the balance with its add-coins button, the task button's
// state, the version notice behind a long press on the balance, and the history button (a
// pop-up in teen patti and dice; a strip on the table in roulette, during which the host room
// must not scroll). The pages behind the buttons are web pages the host opens.

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"
#include "engine/routine/Task.h"

namespace engine::ui {
class Node;
struct EventContext;
}  // namespace engine::ui

namespace qel::betting_a {

class MainView;

class Hud : public Singleton<Hud> {
 public:
  explicit Hud(Game& game) : Singleton(game) {}

  float timer = 0;
  std::vector<std::weak_ptr<engine::ui::Node>> leftIcons;
  std::vector<std::weak_ptr<engine::ui::Node>> rightIcons;
  float _leftStartX = 0;
  float _rightStartX = 0;
  int _lastTaskCount = -1;
  bool _historyOpen = false;  // roulette

  void Init(MainView& view);
  void DoLogic();
  void UpdateHud(const std::any&);
  // Starts a refresh of the task button from the server (not waited for).
  void SyncTaskInfo();
  engine::Task<> SyncTaskInfoTask();
  void showTaskStatus(const std::optional<TaskInfoResponse>& answer);
  void AddIcons(engine::ui::Node* icon, bool left);
  void InitIcons(const std::vector<std::weak_ptr<engine::ui::Node>>& icons, float startX, bool left);
  void InitMusicBtn();

  // Taps and presses.
  void OnClickMusic();
  engine::Task<> OnOpenTask();
  engine::Task<> OnClicClearScreen();
  engine::Task<> OnRule();
  engine::Task<> OnRankList();
  engine::Task<> OnExchangeShop();
  void OnAddSilver();
  void OnHistory(engine::ui::EventContext& context);
  void OnOpenVersionBegin();
  void OnOpenVersionEnd();
  void UpDateVersion(const std::any& = {});
  void OnviewClick();
  engine::Task<> HistoryHandler();
  // At release: a roulette strip left open lets the host room scroll again.
  void OnRelease();

  // The elements (none while there is no table).
  engine::ui::Node* soundButton() const;
  engine::ui::Node* ruleButton() const;
  engine::ui::Node* taskButton() const;
  engine::ui::Node* clearButton() const;
  engine::ui::Node* rankButton() const;
  engine::ui::Node* shopButton() const;
  engine::ui::Node* balancePanel() const;
  engine::ui::Node* balanceText() const;
  engine::ui::Node* addButton() const;
  engine::ui::Node* historyButton() const;

 private:
  engine::ui::Node* bar() const;
  MainView* view() const;
  bool voiceRoom() const;
  template <class F>
  void OnTap(engine::ui::Node* node, const char* name, F handler);

  std::weak_ptr<engine::ui::Node> view_;
};

}  // namespace qel::betting_a
