/*
 * Records the socket's frames with their time offsets and feeds them back through the socket's own
 * doMessage. Recording collects entries in memory and writes them to the preferences when it
 * stops; a replay runs as a coroutine over that list. While it runs, isPlaying is set, and the
 * socket reads it through a hook installed at start-up.
 */
#include "ludo/shell/devtools/NetSocketReplay.h"

#include <exception>
#include <string>

#include "engine/core/Clipboard.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Awaitables.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/toolkit/console.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<NetSocketReplay>& Held() {
  static std::unique_ptr<NetSocketReplay> instance;
  return instance;
}

float Now() { return static_cast<float>(engine::Time::time()); }

// The socket asks the tool whether a replay plays.
[[maybe_unused]] const bool kHooked = [] {
  NetSocket::replayPlaying = [] {
    // Uses current() rather than getInstance(), so the socket's question does not create the tool.
    const NetSocketReplay* replay = NetSocketReplay::current();
    return replay && replay->IsPlaying();
  };
  return true;
}();

// Parsed JSON, or none for text that is not.
JsonValue Parsed(const std::string& text) {
  if (text.empty()) return {};
  try {
    return JsonValue::parse(text);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

NetSocketReplay* NetSocketReplay::getInstance() {
  if (!Held()) Held() = std::make_unique<NetSocketReplay>();
  return Held().get();
}

void NetSocketReplay::delInstance() { Held().reset(); }

NetSocketReplay* NetSocketReplay::current() { return Held().get(); }

// The routine holds a reference to isPlaying, so it must end before this object's members go.
NetSocketReplay::~NetSocketReplay() { m_replay.Stop(); }

void NetSocketReplay::StartRecord() {
  isRecording = true;
  fRecordingTime = Now();
  mRecord = JsonValue::array();
  m_observer = NetSocket::getInstance()->OnMessage.Connect([this](const JsonValue& frame) { NetSocket_OnMessage(frame); });
}

void NetSocketReplay::StopRecord() {
  isRecording = false;
  m_observer.Disconnect();
  // The recording reaches the preferences only here; until then it exists in memory alone.
  engine::Prefs::SetString(kRecordKey, mRecord ? mRecord.toJson() : std::string());
}

void NetSocketReplay::NetSocket_OnMessage(const JsonValue& frame) {
  JsonValue entry = JsonValue::object();
  entry.set("time", JsonValue(static_cast<double>(Now() - fRecordingTime)));
  entry.set("message", Parsed(frame.toJson()));  // a copy of its own
  mRecord.add(entry);
}

void NetSocketReplay::Replay() {
  if (!mRecord) {
    // What is loaded stays in mRecord, so later replays use it without reading the preferences
    // again.
    mRecord = Parsed(engine::Prefs::GetString(kRecordKey));
    if (!mRecord) return;
  }
  // Stopped before the next one starts because both share isPlaying: the old routine's guard would
  // otherwise clear the flag while the new one plays.
  m_replay.Stop();
  m_replay = timer::startCoroutine(ReplayRoutine(mRecord));
}

// Takes the record by value, so a StartRecord during the replay, which gives mRecord a new array,
// does not affect the list being played.
engine::Routine NetSocketReplay::ReplayRoutine(JsonValue record) {
  // Whichever way the routine ends, the socket is live again.
  struct Playing {
    bool& flag;
    explicit Playing(bool& f) : flag(f) { flag = true; }
    ~Playing() { flag = false; }
  } playing(isPlaying);
  const float start = Now();
  if (!record.isArray()) co_return;
  for (const JsonValue& entry : record.elements()) {
    const JsonValue time = entry.isObject() ? entry.get("time") : JsonValue();
    const float at = time.isDouble() || time.isInt() || time.isLong() ? static_cast<float>(time.asDouble()) : 0.0f;
    // Measured from the start of the replay, so delays do not add up: a frame at 2.5 seconds with
    // 1.0 already gone waits 1.5. A late frame, or one without a numeric time, goes out at once.
    const float wait = at + start - Now();
    if (wait > 0) co_await engine::WaitForSeconds{wait};
    // Looked up again for each frame, since the socket may have gone during the wait.
    if (NetSocket* socket = NetSocket::current()) socket->doMessage(entry.isObject() ? entry.get("message") : JsonValue());
  }
}

void NetSocketReplay::CopyRecord() { engine::Clipboard::Set(engine::Prefs::GetString(kRecordKey)); }

void NetSocketReplay::PasteRecord() {
  const std::string text = engine::Clipboard::Get();
  // An empty clipboard is refused here too, and the stored recording stays as it was.
  if (!Parsed(text)) {
    console::error(std::string("非json数据！"));
    return;
  }
  engine::Prefs::SetString(kRecordKey, text);
}

}  // namespace Tessaro::TrevikGame
