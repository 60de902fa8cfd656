#pragma once
// The harness's watch over the allocations of a run: the largest single one, and a limit above
// which the run ends at once (a count from outside allocating without a limit would otherwise
// ask gigabytes and fill them). Sanitizer builds watch through the sanitizers' allocation
// hooks; other builds replace the global operator new with one over malloc that reports to it.

#include <cstddef>

namespace trevik::session::allocations {

// From now on, an allocation above `limit` bytes writes "allocation N" to `reportFd` (when not
// -1), prints where it was made to standard error and ends the process: with _exit(kExitCode)
// when `exitQuietly` (a forked run), else by abort().
void Arm(std::size_t limit, int reportFd, bool exitQuietly);
void Disarm();
// The largest single allocation since Arm.
std::size_t Largest();

inline constexpr int kExitCode = 86;

}  // namespace trevik::session::allocations
