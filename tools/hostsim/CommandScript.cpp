/*
 * Turns script text into Command values with their numeric words already converted, so a malformed
 * number fails while the script is read, not while it runs. ParseScript cuts the text into lines;
 * ParseCommand splits a line with SplitWords, finds its row in kForms, checks the argument count
 * and then converts words according to the command's kind. The converters take the row along so
 * that their errors can quote the command word and its usage. Faults travel as ScriptError, to
 * which ParseScript adds source and line. No state is kept from one line to the next.
 */
#include "tools/hostsim/CommandScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace hostsim {
namespace {

// A row of the command table. Both counts are inclusive and leave out the command word itself; the
// kind decides which conversions ParseCommand applies.
struct Form {
  const char* word;
  CommandKind kind;
  size_t minArgs;
  size_t maxArgs;
  const char* usage;
};

// Two words may share a kind: wait-for and wait-call both give WaitFor. The counts are a first
// filter: avatar-data allows 2 or 3 because "user FILE" has two arguments and "host 1 FILE" three,
// and ParseCommand settles later which count goes with which form. A new row whose words need
// converting also needs a case in ParseCommand's switch.
constexpr Form kForms[] = {
    {"load-game", CommandKind::LoadGame, 3, 3, "load-game NAME CATALOG_URL ENTRY_SCENE"},
    {"load-versioned-game", CommandKind::LoadVersionedGame, 4, 7,
     "load-versioned-game NAME CATALOG_URL ENTRY_SCENE GAME_VERSION [APP_VERSION [DEVICE [FEATURE]]]"},
    {"load-avatar-scene", CommandKind::LoadAvatarScene, 1, 1, "load-avatar-scene SCENE"},
    {"unload", CommandKind::Unload, 0, 0, "unload"},
    {"send", CommandKind::Send, 2, 3, "send OBJECT METHOD [ARGUMENT]"},
    {"set-game-configs", CommandKind::SetGameConfigs, 1, 1, "set-game-configs JSON"},
    {"load-configured-game", CommandKind::LoadConfiguredGame, 1, 1, "load-configured-game NAME"},
    {"wait", CommandKind::Wait, 1, 1, "wait SECONDS"},
    {"wait-for", CommandKind::WaitFor, 1, 2, "wait-for HOST_CALL [TIME_LIMIT_SECONDS]"},
    {"wait-call", CommandKind::WaitFor, 1, 2, "wait-call HOST_CALL [TIME_LIMIT_SECONDS]"},
    {"wait-log", CommandKind::WaitLog, 1, 2, "wait-log TEXT [TIME_LIMIT_SECONDS]"},
    {"wait-for-round", CommandKind::WaitForRound, 1, 2, "wait-for-round betting|bet|reveal|payout [TIME_LIMIT_SECONDS]"},
    {"tap", CommandKind::Tap, 2, 2, "tap X Y"},
    {"touch", CommandKind::Touch, 4, 4, "touch ID PHASE X Y"},
    {"pinch", CommandKind::Pinch, 5, 5, "pinch X Y FROM_PX TO_PX STEPS"},
    {"drag", CommandKind::Drag, 5, 6, "drag X Y DX DY STEPS [FINGERS]"},
    {"avatar-data", CommandKind::AvatarData, 2, 3, "avatar-data user|others|host N FILE"},
    {"live-info", CommandKind::LiveInfo, 2, 3, "live-info local|host N FILE"},
    {"clipboard", CommandKind::Clipboard, 1, 1, "clipboard TEXT"},
    {"quit", CommandKind::Quit, 0, 0, "quit"},
};

// Counting '\r' as a blank lets a script with CRLF line ends parse like one with plain newlines.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's text and must not outlive it; a text of blanks gives an
// empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A time limit must be above 0, while a plain wait may be 0; zeroAllowed tells the two apart, in
// the check and in the message.
double Seconds(const std::string& text, const Form& form, bool zeroAllowed) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it can't use, so "5s" leaves end before the 's' and is
  // refused. The empty text needs its own test, because there end equals the start and the value 0
  // would pass. "inf" and "nan" do parse, and isfinite turns them away.
  bool ok = !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) &&
            (zeroAllowed ? value >= 0 : value > 0);
  if (!ok) {
    throw ScriptError(std::string(form.word) + ": \"" + text + "\" is not a number of seconds" +
                      (zeroAllowed ? "" : " above 0") + " (" + form.usage + ")");
  }
  return value;
}

// A number of pixels from `lowest` to 100000.
float Pixels(const std::string& text, const Form& form, double lowest, const char* what) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // The isfinite test can't be left to the range: comparisons with NaN are false, so NaN would
  // slip through both limits.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < lowest || value > 100000) {
    throw ScriptError(std::string(form.word) + ": \"" + text + "\" is not " + what + " (" + form.usage + ")");
  }
  return static_cast<float>(value);
}

float Pixel(const std::string& text, const Form& form) {
  return Pixels(text, form, 0, "a screen coordinate in pixels");
}
float Distance(const std::string& text, const Form& form) { return Pixels(text, form, 0, "a distance in pixels"); }
// A movement may go left or up, hence the negative lower limit; positions and distances start at
// 0.
float Offset(const std::string& text, const Form& form) { return Pixels(text, form, -100000, "a movement in pixels"); }

// Decimal digits with an optional minus sign. from_chars skips no blanks and takes no plus sign,
// so "+5" and a quoted " 5" are refused; a number too large for int comes back as an error code,
// and "12a" fails because end stops short of the text's end.
int Integer(const std::string& text, const Form& form) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    throw ScriptError(std::string(form.word) + ": \"" + text + "\" is not an integer (" + form.usage + ")");
  }
  return value;
}

// Both limits belong to the range. Text that is no integer gets Integer's message, a number
// outside the range the one built from `what`.
int Bounded(const std::string& text, const Form& form, int low, int high, const char* what) {
  int value = Integer(text, form);
  if (value < low || value > high) {
    throw ScriptError(std::string(form.word) + ": \"" + text + "\" is not " + what + " (" + form.usage + ")");
  }
  return value;
}

}  // namespace

// Collects a word piece by piece, so ab"c d"e becomes the one word "abc de". inWord, not the
// length of the word, tells whether one has begun: that is how '' yields an empty argument instead
// of nothing.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (IsBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // built in it.
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '#' && !inWord) {
      // Reached only when no word is open, so the # in a#b is plain text, as is one right after a
      // closing quote.
      break;
    } else if (c == '\'' || c == '"') {
      size_t close = i + 1;
      std::string part;
      for (; close < line.size() && line[close] != c; ++close) {
        // Inside double quotes a backslash counts as an escape only before " or another backslash;
        // in "a\nb" both the backslash and the n stay. Single quotes have no escapes, so JSON can
        // be written in them unchanged.
        if (c == '"' && line[close] == '\\' && close + 1 < line.size() &&
            (line[close + 1] == '"' || line[close + 1] == '\\')) {
          // Steps onto the escaped character, which is then added as text; the loop's own
          // increment passes it, so an escaped quote does not end the part.
          ++close;
        }
        part += line[close];
      }
      if (close >= line.size()) throw ScriptError(std::string("unterminated ") + c + " quote");
      word += part;
      // Set even when the quoted part is empty, so that the word is still pushed.
      inWord = true;
      i = close + 1;
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// Checks run from coarse to fine: the word, the argument count, then the values. The switch may
// therefore index up to minArgs without asking, but must test the size before it reads an optional
// argument.
std::optional<Command> ParseCommand(std::string_view line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return std::nullopt;
  const Form* form = nullptr;
  for (const Form& f : kForms) {
    if (words[0] == f.word) form = &f;
  }
  if (!form) throw ScriptError("unknown command \"" + words[0] + "\"");

  Command cmd;
  cmd.kind = form->kind;
  // Taken from the raw line, so quotes and a trailing comment are still in it; args holds the
  // words with quotes resolved.
  cmd.text = std::string(Trim(line));
  cmd.args.assign(words.begin() + 1, words.end());
  if (cmd.args.size() < form->minArgs || cmd.args.size() > form->maxArgs) {
    throw ScriptError(std::string(form->word) + ": " + std::to_string(cmd.args.size()) +
                      " argument(s) given; usage: " + form->usage);
  }
  switch (cmd.kind) {
    case CommandKind::LoadVersionedGame:
      // Indexes count from 0 after the command word: with seven arguments, DEVICE is args[5] and
      // FEATURE args[6]. Left out, they keep the 0 that Command starts with. The names, the URL
      // and the versions stay as text in args.
      if (cmd.args.size() > 5) cmd.device = Integer(cmd.args[5], *form);
      if (cmd.args.size() > 6) cmd.feature = Integer(cmd.args[6], *form);
      break;
    case CommandKind::Wait:
      cmd.seconds = Seconds(cmd.args[0], *form, true);
      break;
    case CommandKind::WaitFor:
    case CommandKind::WaitLog:
      // Here seconds is a limit rather than a duration. A given limit of 0 is an error, not a way
      // to ask for the default.
      cmd.seconds = cmd.args.size() > 1 ? Seconds(cmd.args[1], *form, false) : kDefaultWaitForLimit;
      break;
    case CommandKind::WaitForRound: {
      // The step name is checked while parsing, so a misspelt one fails before any command of the
      // script is run from the returned list.
      auto step = RoundStepOf(cmd.args[0]);
      if (!step) throw ScriptError(std::string(form->word) + ": \"" + cmd.args[0] + "\" is no step of a round (" + form->usage + ")");
      cmd.step = *step;
      cmd.seconds = cmd.args.size() > 1 ? Seconds(cmd.args[1], *form, false) : kDefaultWaitForLimit;
      break;
    }
    case CommandKind::Tap:
      cmd.x = Pixel(cmd.args[0], *form);
      cmd.y = Pixel(cmd.args[1], *form);
      break;
    case CommandKind::Touch:
      // One step with one finger. The braced list is evaluated left to right, so of several bad
      // words the first is the one reported.
      cmd.touches = {{{Integer(cmd.args[0], *form), Bounded(cmd.args[1], *form, 0, 2, "a touch phase: 0, 1 or 2"),
                       Pixel(cmd.args[2], *form), Pixel(cmd.args[3], *form)}}};
      break;
    case CommandKind::Pinch:
      // The gesture is expanded into its touch steps here, so whoever runs the command just plays
      // cmd.touches. At least one step is required; 0 is refused before PinchSteps sees it.
      cmd.touches = PinchSteps(Pixel(cmd.args[0], *form), Pixel(cmd.args[1], *form), Distance(cmd.args[2], *form),
                               Distance(cmd.args[3], *form), Bounded(cmd.args[4], *form, 1, 10000, "a number of steps"));
      break;
    case CommandKind::Drag:
      cmd.touches = DragSteps(Pixel(cmd.args[0], *form), Pixel(cmd.args[1], *form), Offset(cmd.args[2], *form),
                              Offset(cmd.args[3], *form), Bounded(cmd.args[4], *form, 1, 10000, "a number of steps"),
                              cmd.args.size() > 5 ? Bounded(cmd.args[5], *form, 1, kMaxFingers, "a number of fingers")
                                                  : 1);
      break;
    case CommandKind::AvatarData:
    case CommandKind::LiveInfo: {
      const std::string& who = cmd.args[0];
      const bool data = cmd.kind == CommandKind::AvatarData;
      // Whose data it is decides the argument count: "host 2 FILE" needs three and sets slot to 2,
      // the others need two and leave slot at -1. The table's range of 2 to 3 can't express that,
      // hence the size tests in the branches.
      if (who == "host") {
        if (cmd.args.size() != 3) throw ScriptError(std::string(form->word) + ": host needs a slot (" + form->usage + ")");
        cmd.slot = Bounded(cmd.args[1], *form, 0, 3, "a host slot: 0 to 3");
      } else if (who == (data ? "user" : "local") || (data && who == "others")) {
        // Without this test, "user 1 FILE" would pass the table's count and the 1 would be dropped
        // silently.
        if (cmd.args.size() != 2) throw ScriptError(std::string(form->word) + ": " + who + " takes no slot (" + form->usage + ")");
      } else {
        throw ScriptError(std::string(form->word) + ": \"" + who + "\" is not whose data (" + form->usage + ")");
      }
      // The file comes last in both forms, so this holds with and without a slot.
      cmd.file = cmd.args.back();
      break;
    }
    // The remaining kinds use their words as text, straight from args.
    default:
      break;
  }
  return cmd;
}

// The first faulty line ends the parse with an exception, so a caller gets all the commands or
// none. Lines are parsed one at a time, so a quoted text can't run on into the next line.
std::vector<Command> ParseScript(std::string_view text, const std::string& source) {
  std::vector<Command> commands;
  size_t lineNo = 0;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // After a final newline the rest is empty and the loop ends, so no extra line is counted.
    // Without a newline the whole rest was the last line.
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    ++lineNo;
    std::string where = source + ":" + std::to_string(lineNo);
    try {
      if (auto cmd = ParseCommand(line)) {
        cmd->where = where;
        commands.push_back(std::move(*cmd));
      }
    } catch (const ScriptError& e) {
      // Rethrown as the same type, so callers catch ScriptError whether or not a position was
      // added.
      throw ScriptError(where + ": " + e.what());
    }
  }
  return commands;
}

// A fixed text, not built from kForms: when a command's arguments or limits change, the table, the
// checks and this text have to be changed together.
const char* CommandHelp() {
  return "  load-game NAME CATALOG_URL ENTRY_SCENE\n"
         "      the scene bridge's load-game request\n"
         "  load-versioned-game NAME CATALOG_URL ENTRY_SCENE GAME_VERSION [APP_VERSION [DEVICE [FEATURE]]]\n"
         "      the versioned load-game request (DEVICE and FEATURE are integers, 0 when left out)\n"
         "  load-avatar-scene SCENE\n"
         "      the scene bridge's avatar-scene request\n"
         "  avatar-data user|others|host N FILE\n"
         "      the customisation data the host holds from now on (FILE: its JSON form); for a host\n"
         "      slot N (0 to 3) the host's update callback is fired too\n"
         "  live-info local|host N FILE\n"
         "      the live info the host returns from now on, the local user's or host slot N's; for\n"
         "      a host slot the host's live-data notice is fired too\n"
         "  clipboard TEXT\n"
         "      the device's clipboard holds TEXT from now on (what the game pastes)\n"
         "  unload\n"
         "      the scene bridge's unload request: back to \"Bootstrap\"\n"
         "  send OBJECT METHOD [ARGUMENT]\n"
         "      a string message to a scene object, e.g. send NativeBridge SetTargetFrameRate 60\n"
         "  set-game-configs JSON\n"
         "      the preloading configuration: '{\"configs\":[{\"gameName\":...}]}'\n"
         "  load-configured-game NAME\n"
         "      load a game of the preloading configuration\n"
         "  wait SECONDS\n"
         "      run frames for SECONDS of frame time\n"
         "  wait-for HOST_CALL [TIME_LIMIT_SECONDS]\n"
         "      run frames until the module has made the next call of that host export not yet\n"
         "      waited for (e.g. GameLoadCompleted); after a load failed, until the next load\n"
         "      request, a wait ends at once, and a wait for a load's outcome ends when no load\n"
         "      waits; the limit is wall-clock time, 60 seconds unless given, and running out of\n"
         "      it is a failure\n"
         "  wait-for-round betting|bet|reveal|payout [TIME_LIMIT_SECONDS]\n"
         "      run frames until the game server (--rounds) tells that a bet phase is on, that it\n"
         "      answered the viewer's next bet (a refused bet is a failure), or the reveal or the\n"
         "      payout of the round of the viewer's last accepted bet; the limit as for wait-for\n"
         "  tap X Y\n"
         "      a tap on the module's view at the screen point (X, Y) in pixels from the top left\n"
         "      (the screen is 1080 x 1920 pixels), between two frames\n"
         "  touch ID PHASE X Y\n"
         "      one step of touch ID (any integer) between two frames: PHASE 0 begins it at (X, Y),\n"
         "      1 moves it there, 2 moves it there and ends it; several ids make several fingers\n"
         "  pinch X Y FROM_PX TO_PX STEPS\n"
         "      two fingers on a line across through (X, Y), FROM_PX apart, move apart or together in\n"
         "      STEPS equal steps until they are TO_PX apart, and lift; a frame follows every step\n"
         "  drag X Y DX DY STEPS [FINGERS]\n"
         "      FINGERS fingers (1 unless given, at most 10; 40 pixels apart across, around (X, Y))\n"
         "      move by (DX, DY) in STEPS equal steps, and lift; a frame follows every step\n"
         "  quit\n"
         "      stop here\n"
         "\n"
         "Blanks separate words; '...' quotes text as it stands, \"...\" too but with \\\" and \\\\\n"
         "for \" and \\; a word that starts with # begins a comment.\n";
}

}  // namespace hostsim
