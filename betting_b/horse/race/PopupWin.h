#pragma once
// The winner pop-up of a race: a full-screen, once-played sprite-sheet animation ("saima04",
// "mc_saima_win01") scaled to the screen width, with the winner's number badge, the "winner"
// caption and the horse's name on its sprites; it closes itself when the animation ends.
//
//   if (auto popup = PopupWin::Create(parts)) ctx.uiLayer().popup(popup);
//
// Main thread only.

#include <memory>
#include <optional>

#include "betting_b/common/BasePopup.h"
#include "betting_b/horse/race/HorseField.h"

namespace betting_b::horse {

class PopupWin final : public BasePopup {
 public:
  static constexpr const char* kSheet = "saima04";
  static constexpr const char* kClip = "mc_saima_win01";
  static constexpr float kDesignWidth = 750;
  static constexpr float kDesignHeight = 800;

  // The pop-up of the race in `parts.model`, or null (logged) when the race has no champion
  // or the animation is missing.
  static std::shared_ptr<PopupWin> Create(const RaceParts& parts);

  PopupWin(const RaceParts& parts, std::int32_t index, std::shared_ptr<SwfMovieClip> ani);

  engine::ui::Component* winView() const { return view(); }
  SwfMovieClip* ani() const { return ani_.get(); }
  void playComplete();

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override;
  void OnHide() override;

 private:
  RaceParts parts_;
  std::int32_t index_;
  std::shared_ptr<SwfMovieClip> ani_;
};

}  // namespace betting_b::horse
