#pragma once
// The bullet-comment lanes of the live-room battle: five lanes across the screen at fixed
// heights; each comment becomes one item of "Battle"/"News4" (type 0) or "Battle"/"News1"
// (every other type) on the UI root, queued in a lane (a random one while four or five lanes
// are empty, else the least-filled, the lowest on a tie) and flown from the right edge to the
// left at about 144 units a second on scaled time. A lane's next item starts when the one
// before it has fully entered the screen; an item is disposed when its flight ends. A lane
// takes a comment only while it would start within one crossing of the screen (the way left
// to the latest item's hand-over and the widths of those waiting, at most the screen's
// width); in a flood the rest are dropped (the other lanes are tried first), and the drops are
// told in one log line per second. Lanes are drawn from a generator of their own, so
// comments never change the battle's seeded draws.
//
//   XBarrageUI lanes(hud);
//   lanes.ShowBarrage(0, text);   // text as rich text: escape viewer texts first
//
// The lanes' state outlives this object while items still fly, so that a HUD built again
// lets the last one's comments finish. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/Component.h"

namespace XGame {

enum class EBarrageType : std::int32_t { type0 = 0, type1 = 1, type2 = 2, type3 = 3, type4 = 4 };

class XBarrageUI {
 public:
  static constexpr const char* kPackage = "Battle";
  static constexpr std::size_t kLanes = 5;
  // UI units a second, before the flight time is cut to whole seconds.
  static constexpr float kSpeed = 144.0f;

  explicit XBarrageUI(engine::ui::Component* com);
  ~XBarrageUI();
  XBarrageUI(const XBarrageUI&) = delete;
  XBarrageUI& operator=(const XBarrageUI&) = delete;

  void ShowBarrage(EBarrageType type, const std::string& dec);
  void ShowBarrage(std::int32_t type, const std::string& dec) { ShowBarrage(static_cast<EBarrageType>(type), dec); }

  // What the lanes hold, for the HUD's tests and the benchmark.
  const std::string& LastText() const;
  std::size_t QueueLength(std::size_t lane) const;
  // 1-based queue position of the item the lane started last.
  std::int32_t AnimIndex(std::size_t lane) const;
  // The comments' own random source (lanes, the debug comment's type).
  engine::Random& Draws();
  static constexpr std::array<std::int32_t, kLanes> kHeights{155, 255, 355, 455, 555};

  struct Lanes;

 private:
  std::shared_ptr<Lanes> m_lanes;
};

}  // namespace XGame
