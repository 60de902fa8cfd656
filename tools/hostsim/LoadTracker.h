#pragma once
// The loads the simulator asked for and what became of them. The loader runs one scene
// request at a time and drops a game or avatar load that has not ended when the next load or
// unload request comes, without telling the host; such a load counts as superseded. An
// outcome the host sees belongs to the waiting load of its kind.

#include <optional>
#include <string>

namespace hostsim {

enum class LoadKind { Game, AvatarScene };

struct Load {
  LoadKind kind;
  std::string label;  // e.g. game "demo"
  std::string name;   // e.g. demo
};

class LoadTracker {
 public:
  // A load request (or, with nothing, an unload request). Returns the load it supersedes.
  std::optional<Load> Ask(std::optional<Load> load);
  // A load outcome seen by the host: the load it ends, or nothing when no load of that kind
  // waits (the simulator did not ask for it).
  std::optional<Load> Outcome(LoadKind kind, bool completed);

  const std::optional<Load>& waiting() const { return waiting_; }
  int asked() const { return asked_; }
  int completed() const { return completed_; }
  int failed() const { return failed_; }
  int superseded() const { return superseded_; }
  bool AllCompleted() const { return completed_ == asked_; }

 private:
  std::optional<Load> waiting_;
  int asked_ = 0;
  int completed_ = 0;
  int failed_ = 0;
  int superseded_ = 0;
};

}  // namespace hostsim
