#pragma once
// Which host calls the simulator shows. A call repeats frame after frame when the same call
// (its export and its arguments as printed) also came in the frame before (an avatar's live
// info, pulled and pushed every frame): the first frame of such a run of frames shows it, the
// later ones only count it. A frame without it ends the run; when it comes again it is shown
// again. At the end of a run each export with calls that went unshown is told with its counts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hostsim {

class RepeatedCalls {
 public:
  // A call of `exportName`, printed as `call`, in frame `frame` (frames count up): true when
  // it is to be shown.
  bool Show(const std::string& exportName, const std::string& call, uint64_t frame);
  // "NAME repeated frame after frame: N calls, M shown" for each export with calls that went
  // unshown, by name; N and M count all its calls.
  std::vector<std::string> Summary() const;

 private:
  struct Run {
    uint64_t firstFrame = 0;
    uint64_t lastFrame = 0;
  };
  struct Counts {
    uint64_t calls = 0;
    uint64_t shown = 0;
  };
  std::map<std::string, Run> runs_;  // by call, only those of this frame and the one before
  uint64_t frame_ = 0;               // the frame the runs were last pruned in
  std::map<std::string, Counts> counts_;  // by export
};

}  // namespace hostsim
