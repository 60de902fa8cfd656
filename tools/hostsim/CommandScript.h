#pragma once
// The simulator's commands: one per line, from a script file or from the command line.
//
// A line is split into words at blanks; '...' keeps its text as it stands, "..." too except
// that \" and \\ stand for " and \; quoted and unquoted parts next to each other make one
// word; a word that starts with # outside quotes begins a comment. Blank and comment lines
// hold no command.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hostsim/RoundTracker.h"
#include "tools/hostsim/TouchScript.h"

namespace hostsim {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class CommandKind {
  LoadGame,            // load-game NAME CATALOG_URL ENTRY_SCENE
  LoadVersionedGame,   // load-versioned-game NAME CATALOG_URL ENTRY_SCENE GAME_VERSION [APP_VERSION [DEVICE [FEATURE]]]
  LoadAvatarScene,     // load-avatar-scene SCENE
  Unload,              // unload
  Send,                // send OBJECT METHOD [ARGUMENT]
  SetGameConfigs,      // set-game-configs JSON
  LoadConfiguredGame,  // load-configured-game NAME
  Wait,                // wait SECONDS
  WaitFor,             // wait-for HOST_CALL [TIME_LIMIT_SECONDS]
  WaitLog,             // wait-log TEXT [TIME_LIMIT_SECONDS]: a forwarded log line holding TEXT
  WaitForRound,        // wait-for-round betting|bet|reveal|payout [TIME_LIMIT_SECONDS]
  Tap,                 // tap X Y
  Touch,               // touch ID PHASE X Y
  Pinch,               // pinch X Y FROM_PX TO_PX STEPS
  Drag,                // drag X Y DX DY STEPS [FINGERS]
  AvatarData,          // avatar-data user|others|host [N] FILE
  LiveInfo,            // live-info local|host [N] FILE
  Clipboard,           // clipboard TEXT: the device's clipboard holds TEXT
  Quit,                // quit
};

struct Command {
  CommandKind kind = CommandKind::Quit;
  std::vector<std::string> args;  // the words after the command word
  double seconds = 0;             // Wait: frame time to run; WaitFor, WaitForRound: wall-clock time limit
  RoundStep step = RoundStep::Betting;  // WaitForRound
  int device = 0;                 // LoadVersionedGame
  int feature = 0;                // LoadVersionedGame
  int slot = -1;                  // AvatarData, LiveInfo: the host slot 0..3, or -1 (user, others, local)
  std::string file;               // AvatarData, LiveInfo: the JSON file
  float x = 0, y = 0;             // Tap: the screen point in pixels
  std::vector<TouchStep> touches; // Touch, Pinch, Drag: the touch steps (Pinch, Drag: one frame apart)
  std::string text;               // the line as written, without surrounding blanks
  std::string where;              // "FILE:LINE" or "argument N", for messages
};

// The default time limit of wait-for and wait-for-round, in seconds.
inline constexpr double kDefaultWaitForLimit = 60;

// Throws ScriptError on an unterminated quote.
std::vector<std::string> SplitWords(std::string_view line);

// One command line; nothing for a blank or comment line. Throws ScriptError naming the fault.
std::optional<Command> ParseCommand(std::string_view line);

// Every line of a script; errors are prefixed with "SOURCE:LINE: ".
std::vector<Command> ParseScript(std::string_view text, const std::string& source);

// The command list for the usage text.
const char* CommandHelp();

}  // namespace hostsim
