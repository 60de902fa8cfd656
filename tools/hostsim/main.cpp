// hostsim: runs the module as the host app would, from one command.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/hostsim/CommandScript.h"
#include "tools/hostsim/Console.h"
#include "tools/hostsim/ContentServer.h"
#include "tools/hostsim/GameCenterAnswers.h"
#include "tools/hostsim/HostSimulator.h"
#include "tools/hostsim/ModuleApi.h"

namespace {

namespace fs = std::filesystem;
using namespace hostsim;

// The text is a printf format: its two %s take the default module path and the command help, in
// this order, and a percent sign meant as text would have to be doubled.
void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: hostsim [options] [COMMAND ...]\n"
               "\n"
               "Loads the module, plays the host app around it and carries out the commands of the\n"
               "script file, then those given as arguments (one command each), in order.\n"
               "\n"
               "options:\n"
               "  -s, --script FILE    commands, one per line ('#' starts a comment)\n"
               "  -a, --answers FILE   game-center answers: a JSON object from host method name to the\n"
               "                       text to call back with (a JSON string as it stands, other\n"
               "                       values as their JSON text)\n"
               "      --rate N         frames per second (default 30)\n"
               "      --fast           no pause between frames (each still advances 1/N seconds)\n"
               "      --data DIR       the module's data and cache folders go under DIR and stay\n"
               "                       (default: a new temporary folder, removed at the end)\n"
               "      --serve DIR      serve the files of DIR over HTTP on a free loopback port while\n"
               "                       running; {content} in a command stands for its address\n"
               "                       (http://127.0.0.1:PORT)\n"
               "      --rounds FILE    follow the rounds a game server tells in FILE as it grows (one JSON\n"
               "                       object a line: betting, bet, reveal, payout) for wait-for-round,\n"
               "                       the \"round: \" lines and the rounds played in the verdict\n"
               "      --log FILE       write every line of the run to FILE as well, each host call in\n"
               "                       full, also those that repeat frame after frame (the standard\n"
               "                       output shows those once, and how often they came at the end),\n"
               "                       and each load's outcome, not its progress\n"
               "      --module FILE    the module library (default: %s)\n"
               "  -h, --help           this text\n"
               "\n"
               "commands:\n%s"
               "\n"
               "Output: \"> \" each command, \"host: \" each call of the module to the host (one that\n"
               "repeats frame after frame in its first frame only, and its count at the end), \"log: \"\n"
               "each log line the module forwards, \"answer: \" and \"unanswered: \" the game-center\n"
               "protocol, \"load: \" the loads (a progress bar on a terminal, else a line per whole\n"
               "percentage) with the bytes served for them and their outcome, \"content: \" each request\n"
               "for the served content, \"round: \" each round event. The last line is the verdict:\n"
               "\"hostsim: OK: 1 load completed, 1 round played (dice)\" or \"hostsim: FAILED: \" and why.\n"
               "\n"
               "Exit status: 0 when the verdict is OK (every load asked for completed, no wait ran out\n"
               "of time or went wrong); 1 when it is FAILED: a load failed, was superseded or did not\n"
               "finish, a wait ran out of time, or a bet was refused or a round went by without its\n"
               "reveal or payout; 2 for bad options, script or answers; 3 when the module could not be\n"
               "loaded or started or the content not served; 128 + N when stopped by signal N.\n",
               HOSTSIM_DEFAULT_MODULE, CommandHelp());
}

// Returns the exit status as well as printing, so that main can leave with a single return
// statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "hostsim: %s\n(hostsim --help shows the usage)\n", message.c_str());
  return kExitUsage;
}

// Leaves text untouched when the file cannot be opened. An empty file counts as read and gives an
// empty text.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Runs in signal context, at whatever point the program was interrupted, so RequestStop must keep
// to what a signal handler may do.
extern "C" void OnStopSignal(int signal) { HostSimulator::RequestStop(signal); }

constexpr std::string_view kContentPlaceholder = "{content}";

bool Mentions(const Command& command, std::string_view text) {
  for (const auto& arg : command.args) {
    if (arg.find(text) != std::string::npos) return true;
  }
  return false;
}

// Goes on behind the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty, since an empty one is found everywhere and
// the loop would not end.
void ReplaceAll(std::string& s, std::string_view from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

}  // namespace

// Checks the options, script and answers first, then loads the module, prepares the data folder,
// the signals and the content server, and runs the script last. Mistakes in the input thus end
// with the usage status before any code of the module is loaded.
int main(int argc, char** argv) {
  std::string scriptPath, answersPath, dataDir, servePath, logPath, modulePath = HOSTSIM_DEFAULT_MODULE;
  SimulatorOptions options;
  std::vector<std::string> commandArgs;

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again. It gives false when the option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    // The first argument that is no option ends the options: after it, even a text such as --fast
    // is taken as a command.
    if (!commandArgs.empty() || arg.empty() || arg[0] != '-') {
      commandArgs.push_back(arg);
    } else if (arg == "--") {
      for (++i; i < argc; ++i) commandArgs.emplace_back(argv[i]);
    } else if (arg == "-h" || arg == "--help") {
      PrintUsage(stdout);
      return 0;
    } else if (arg == "-s" || arg == "--script") {
      if (!value(scriptPath)) return UsageError(arg + " needs a file");
    } else if (arg == "-a" || arg == "--answers") {
      if (!value(answersPath)) return UsageError(arg + " needs a file");
    } else if (arg == "--data") {
      if (!value(dataDir)) return UsageError(arg + " needs a folder");
    } else if (arg == "--serve") {
      if (!value(servePath)) return UsageError(arg + " needs a folder");
    } else if (arg == "--rounds") {
      if (!value(options.roundsPath)) return UsageError(arg + " needs a file");
    } else if (arg == "--log") {
      if (!value(logPath)) return UsageError(arg + " needs a file");
    } else if (arg == "--module") {
      if (!value(modulePath)) return UsageError(arg + " needs a file");
    } else if (arg == "--fast") {
      options.fast = true;
    } else if (arg == "--rate") {
      std::string text;
      if (!value(text)) return UsageError(arg + " needs a number");
      char* end = nullptr;
      options.framesPerSecond = std::strtod(text.c_str(), &end);
      // An empty text needs its own test, since strtod then stops at the terminating zero just as
      // after a full number. The negated comparison also refuses NaN, which compares false with
      // everything, and the upper limit refuses infinity.
      if (text.empty() || *end != '\0' || !(options.framesPerSecond > 0) || options.framesPerSecond > 1000) {
        return UsageError("--rate: \"" + text + "\" is not a number of frames per second from above 0 to 1000");
      }
    } else {
      return UsageError("unknown option " + arg);
    }
  }

  std::vector<Command> script;
  try {
    if (!scriptPath.empty()) {
      std::string text;
      if (!ReadFile(scriptPath, text)) return UsageError("cannot read the script " + scriptPath);
      script = ParseScript(text, scriptPath);
    }
    // Counts commands, not program arguments: in "hostsim --fast unload", the command unload is
    // argument 1. They join the end of the script, so they run after the commands of the file.
    for (size_t n = 0; n < commandArgs.size(); ++n) {
      std::string where = "argument " + std::to_string(n + 1);
      try {
        // A text can parse to no command at all; it is then left out but still keeps its number.
        if (auto command = ParseCommand(commandArgs[n])) {
          command->where = where;
          script.push_back(std::move(*command));
        }
      } catch (const ScriptError& e) {
        // Puts the position in front and hands the error to the outer handler, which turns it into
        // a usage error as it does for the script file.
        throw ScriptError(where + ": " + e.what());
      }
    }
  } catch (const ScriptError& e) {
    return UsageError(e.what());
  }
  // These checks need the whole command line: an option for rounds or content counts wherever it
  // stands among the options, and commands from the file and the arguments are treated alike.
  for (const Command& command : script) {
    if (command.kind == CommandKind::WaitFor && !HostLibraryOf(command.args[0])) {
      return UsageError(command.where + ": wait-for: \"" + command.args[0] +
                        "\" is no export of the host libraries SceneBridge, GameCenterBridge, LuAvatarBridge");
    }
    if (command.kind == CommandKind::WaitForRound && options.roundsPath.empty()) {
      return UsageError(command.where + ": wait-for-round follows the rounds of a game server, but none are followed (--rounds)");
    }
    if (servePath.empty() && Mentions(command, kContentPlaceholder)) {
      return UsageError(command.where + ": {content} stands for the served content, but nothing is served (--serve)");
    }
  }

  GameCenterAnswers answers;
  if (!answersPath.empty()) {
    try {
      answers = GameCenterAnswers::Load(answersPath);
    } catch (const std::exception& e) {
      return UsageError(std::string("answers file: ") + e.what());
    }
  }

  // Owns the log file until main returns. It is declared before the console, which just borrows
  // the pointer, so the file is closed after the console is gone.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> record(nullptr, &std::fclose);
  if (!logPath.empty()) {
    record.reset(std::fopen(logPath.c_str(), "w"));
    if (!record) return UsageError("cannot write the log " + logPath);
  }

  std::string error;
  auto module = ModuleApi::Load(modulePath, &error);
  if (!module) {
    std::fprintf(stderr, "hostsim: %s\n", error.c_str());
    return kExitModule;
  }

  // Remembered before dataDir is filled in: a folder made here is removed at the end, while one
  // the user named is kept.
  bool temporary = dataDir.empty();
  std::error_code ec;
  if (temporary) {
    // mkdtemp replaces the XXXXXX in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (fs::temp_directory_path(ec) / "hostsim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "hostsim: cannot make a temporary folder %s\n", pattern.c_str());
      return kExitModule;
    }
    dataDir = pattern;
  }
  options.dataDir = dataDir;

  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second signal ends the process at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);

  Console console(stdout, Console::IsTerminal(stdout));
  // Without --log this hands over a null pointer.
  console.SetRecord(record.get());
  char rate[32];
  // With %g a rate of 30 is printed as "30" and one of 29.97 as "29.97", without trailing zeros.
  std::snprintf(rate, sizeof rate, "%g", options.framesPerSecond);
  console.Line("hostsim: ", "module " + modulePath + ", " + rate + " frames per second" +
                                (options.fast ? ", as fast as possible" : "") + ", " +
                                std::to_string(answers.size()) + " game-center answer(s)");
  // Declared after the console, because the callback keeps a reference to it: on every way out the
  // server is destroyed first.
  std::unique_ptr<ContentServer> server;
  if (!servePath.empty()) {
    try {
      server = std::make_unique<ContentServer>(servePath, [&console](const std::string& line) {
        console.Line("content: ", line);
      });
    } catch (const std::exception& e) {
      std::fprintf(stderr, "hostsim: %s\n", e.what());
      // This early return skips the cleanup at the end of main, so it has to remove the temporary
      // folder itself. The error code overload keeps a failed removal from throwing.
      if (temporary) fs::remove_all(dataDir, ec);
      return kExitModule;
    }
    // The address is known only now that the server has its port, so the placeholder could not be
    // filled in while parsing. The command's text is changed too, so that its "> " line shows the
    // address really used.
    for (Command& command : script) {
      for (auto& arg : command.args) ReplaceAll(arg, kContentPlaceholder, server->Url());
      ReplaceAll(command.text, kContentPlaceholder, server->Url());
    }
    console.Line("hostsim: ", "serving " + servePath + " at " + server->Url());
    // Captures a plain pointer, which is valid as long as the server lives. Without --serve the
    // function stays unset.
    options.bytesServed = [served = server.get()] { return served->BytesServed(); };
  }
  int status;
  {
    // The inner block ends the simulator before the server goes away, because its options call
    // into the server. The answers are moved out here, so their count had to be printed earlier.
    HostSimulator simulator(*module, console, std::move(answers), options);
    status = simulator.Run(script);
  }
  // Stops serving before the temporary folder is removed.
  server.reset();
  if (temporary) fs::remove_all(dataDir, ec);
  return status;
}
