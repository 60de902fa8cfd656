// Replays stored inputs through a fuzz target's entry point, without libFuzzer: the ordinary
// test build links each target with this, under AddressSanitizer and UndefinedBehaviorSanitizer,
// so that every input that once showed a fault keeps being run.
//
//   fuzz_<target>_replay <folder or file> ...
//
// Each argument is a file or a folder of files (in name order). Prints one line per input;
// a fault aborts the run through the sanitizers, and an input that runs longer than
// kSecondsPerInput ends it with status 1 (the fuzzer's own time-out, with room for the
// slower builds the replay runs in).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kSecondsPerInput = 60;

// The input being replayed, for the time-out's line.
char g_input[4096];

void TimedOut(int) {
  static const char kPrefix[] = "replay: ran past the time-out of one input: ";
  (void)!::write(STDERR_FILENO, kPrefix, sizeof kPrefix - 1);
  (void)!::write(STDERR_FILENO, g_input, std::strlen(g_input));
  (void)!::write(STDERR_FILENO, "\n", 1);
  ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    fs::path arg = argv[i];
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::directory_iterator(arg)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else if (fs::is_regular_file(arg)) {
      inputs.push_back(arg);
    } else {
      std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  ::signal(SIGALRM, TimedOut);
  for (const auto& file : inputs) {
    std::snprintf(g_input, sizeof g_input, "%s", file.c_str());
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("replay: %s (%zu bytes)\n", file.filename().c_str(), bytes.size());
    std::fflush(stdout);
    ::alarm(kSecondsPerInput);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ::alarm(0);
  }
  std::printf("replay: %zu input(s), no fault\n", inputs.size());
  return 0;
}
