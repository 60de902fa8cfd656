#pragma once
// Toasts: a line of text over every screen that plays its designed animation ("Battle"/
// "BattleNotice", text "n0", transition "t0") and goes. Queued toasts play one after another
// in the order asked for; a toast asked for with isShow plays at once beside a playing one;
// a persistent toast (isPlayAnim false) stays 50 units below the centre until HideTips. The
// components are kept for reuse; at most MAX_COUNT are in use, and one more reuses the
// oldest. Components disposed by a scene change are dropped when the queues are next taken
// from (and ClearUIByChangeScene runs Clear), so a scene change neither hands out a dead
// toast nor stalls the line. A toast takes no touch: a tap reaches what it covers. Main
// thread only.
//
//   TipsMgr::ShowTips(LanguagesTool::GetString("data_err"));   // queued
//   TipsMgr::ShowTips("Connecting...", false);                  // persistent
//   TipsMgr::HideTips();

#include <deque>
#include <string>
#include <vector>

#include "engine/ui/Component.h"

namespace XGame {

class TipsMgr {
 public:
  static constexpr int MAX_COUNT = 50;
  static constexpr int kSortingOrder = 100;
  // How far below the centre a persistent toast sits.
  static constexpr float kPersistentOffset = 50;
  static constexpr float kFirstStateSeconds = 0.01f;
  static constexpr const char* kPackage = "Battle";
  static constexpr const char* kComponent = "BattleNotice";

  static void ShowTips(const std::string& content, bool isPlayAnim = true, bool isShow = false);
  // Hides the persistent toast, when there is one.
  static void HideTips();
  // Forgets the persistent toast, the playing state and the waiting texts; components in
  // use stay where they are.
  static void Clear();
  // Starts the next waiting toast when none is playing.
  static void OnShowNext();

  // Idle components, oldest first, and those in use, oldest first.
  static const std::deque<engine::ui::Ptr<engine::ui::Component>>& mHideTipsStack() { return S().hide; }
  static const std::deque<engine::ui::Ptr<engine::ui::Component>>& mShowTipsStack() { return S().show; }
  // The last persistent toast (none at first).
  static engine::ui::Component* m_tip() { return S().tip.get(); }
  static bool m_isShow() { return S().isShow; }
  static const std::vector<std::string>& m_Tips() { return S().waiting; }

  // Everything forgotten (tests: a new toolkit).
  static void ResetForTesting();

 private:
  struct State {
    std::deque<engine::ui::Ptr<engine::ui::Component>> hide;
    std::deque<engine::ui::Ptr<engine::ui::Component>> show;
    engine::ui::Ptr<engine::ui::Component> tip;
    bool isShow = false;
    std::vector<std::string> waiting;
  };
  static State& S();
  static engine::ui::Ptr<engine::ui::Component> Take();
  static void Finished(const engine::ui::Ptr<engine::ui::Component>& tip);
};

}  // namespace XGame
