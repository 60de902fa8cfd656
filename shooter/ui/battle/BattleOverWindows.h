#pragma once
// The two windows that close a battle. BattleOverAnimWindow plays the win or loss banner with
// its sound and, 700 ms after its transition ends, hides and opens BattleOverWindow with the
// same data. BattleOverWindow is the game-over screen: the live-room player who dealt the last
// blow, the wave reached, and a tap that opens the rank page (in "CN" rooms: the streamer's
// check request); after a stand-alone battle (no live-room model) the tap goes back to the
// lobby. Neither window answers its opener. Main thread only.
//
//   UIHelper::ShowWindow<BattleOverAnimWindow>(BattleOverWindowData{true, answer, 0, ""});

#include <cstdint>
#include <optional>
#include <string>

#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

struct BattleOverWindowData {
  bool win = false;
  std::optional<Msg::FinishFightA> rewardInfo;  // the finish-fight answer of a stand-alone battle
  std::int32_t wave = 0;
  std::string killName;  // nickname of the live-room player who dealt the last blow
};

class BattleOverAnimWindow : public WindowBase {
 public:
  static constexpr double kCloseWaitSeconds = 0.7;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  // No scale or fade: the content is opaque at once and the show step runs.
  void DoShowAnimation() override;

 private:
  void StartCloseWait();
  BattleOverWindowData mShown;
  // Each showing's close wait hides only the showing that started it.
  std::int32_t mShowing = 0;
};

class BattleOverWindow : public WindowBase {
 public:
  // The art of the language: "ChineseSimplified" 1_2, "ChineseTraditional" 1_1,
  // "Indonesian" 1_4, anything else 1_3.
  static std::string TitleArt(const std::string& language);

 protected:
  // The texts are set here, once per instance, from the first opening's data.
  void OnInit() override;
  void OnShown() override {}
  void DoShowAnimation() override;

 private:
  void OnTap();
};

}  // namespace XGame
