#pragma once
// A game's session as the game receives it: the server's answers and pushes, the host's data,
// picture downloads and content loads, in the order they came, with the player's actions
// between them. The session mutation harness (Harness.h) replays it with one member of one
// message mutated at a time.
//
//   trevik::session::Recorder recorder("greedy round", [] { return NowMs(); });
//   recorder.Json(Kind::Host, "getCode", R"({"code":"host-code"})");
//   recorder.Json(Kind::Answer, "connector.entryHandler.enter", text);
//   recorder.Act("bet on cell 8");
//   recorder.Protobuf(Kind::Push, "LoginRes", message);      // a protobuf message, its bytes
//   Session session = recorder.Take();
//   session.Save(path);  Session again = Session::Load(path);  // JSON lines
//
// A step's `route` is the adapter's own name for where it goes (a route, a request path, a host
// method, a content address; for an action, the action's name); `at` is the session's clock
// when it came (milliseconds), which a replay moves the game's clock to.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace google::protobuf {
class Descriptor;
class Message;
}  // namespace google::protobuf

namespace trevik::session {

// What a step is: something the game receives, or the player's action.
enum class Kind {
  Answer,   // a server's answer to a request the game made
  Push,     // a server's message the game did not ask for
  Host,     // data the host hands the game (an answer or a notice)
  Picture,  // a picture download the game asked for
  Load,     // a content load the game asked for
  Action,   // what the player did; nothing is received
};
const char* KindName(Kind kind);

enum class Format { Json, Protobuf, None };

struct Step {
  Kind kind = Kind::Push;
  std::string route = {};
  std::string payload = {};  // the JSON text or the protobuf message's bytes; empty for an action
  Format format = Format::Json;
  const google::protobuf::Descriptor* type = nullptr;  // the protobuf message type
  std::int64_t at = 0;

  bool IsMessage() const { return kind != Kind::Action; }
  // Answers, pictures and loads were asked for: they can come late.
  bool CanBeLate() const { return kind == Kind::Answer || kind == Kind::Picture || kind == Kind::Load; }
};

struct Session {
  std::string name;
  std::vector<Step> steps;

  // How a failure names a step: "step 12 (answer data.dataHandler.betOn)".
  std::string NameOf(std::size_t index) const;
  std::size_t Messages() const;

  // One JSON line per step; protobuf payloads in Base64 with their type's full name, which
  // Load finds among the program's generated types.
  void Save(const std::filesystem::path& path) const;
  static Session Load(const std::filesystem::path& path);
};

class Recorder {
 public:
  explicit Recorder(std::string name, std::function<std::int64_t()> clock = {});

  void Json(Kind kind, std::string route, std::string text);
  void Protobuf(Kind kind, std::string route, const google::protobuf::Message& message);
  void Act(std::string name);
  void Add(Step step);  // `at` set from the clock when it is 0

  const Session& session() const { return session_; }
  Session Take() { return std::move(session_); }

 private:
  std::int64_t Now() const { return clock_ ? clock_() : 0; }
  Session session_;
  std::function<std::int64_t()> clock_;
};

}  // namespace trevik::session
