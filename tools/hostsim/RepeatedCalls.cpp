/*
 * Decides by frame numbers whether a printed call is new or goes on from the frame before, and
 * counts both cases per export for the summary.
 */
#include "tools/hostsim/RepeatedCalls.h"

namespace hostsim {

bool RepeatedCalls::Show(const std::string& exportName, const std::string& call, uint64_t frame) {
  // Prunes at the first call of a new frame: a run last seen in frame 5 stays in frame 6 and goes
  // in frame 7, as 5 + 1 < 7.
  if (frame != frame_) {
    // Calls that did not come in the frame before have ended their run.
    std::erase_if(runs_, [frame](const auto& entry) { return entry.second.lastFrame + 1 < frame; });
    frame_ = frame;
  }
  auto [it, fresh] = runs_.try_emplace(call, Run{frame, frame});
  Run& run = it->second;
  if (!fresh && (frame > run.lastFrame + 1 || frame < run.lastFrame)) run.firstFrame = frame;
  run.lastFrame = frame;
  // Compares frames rather than freshness, so the same call made twice in the first frame of its
  // run is shown both times.
  const bool show = frame == run.firstFrame;
  Counts& counts = counts_[exportName];
  ++counts.calls;
  if (show) ++counts.shown;
  return show;
}

std::vector<std::string> RepeatedCalls::Summary() const {
  std::vector<std::string> lines;
  for (const auto& [name, c] : counts_) {
    if (c.shown == c.calls) continue;
    lines.push_back(name + " repeated frame after frame: " + std::to_string(c.calls) + " calls, " +
                    std::to_string(c.shown) + " shown");
  }
  return lines;
}

}  // namespace hostsim
