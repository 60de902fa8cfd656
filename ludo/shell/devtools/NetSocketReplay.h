#pragma once
// A developer tool of the game socket: records every frame the server sends with its time
// since the recording started, keeps the recording in the engine's preferences under
// "NetSocketReplay_Record1" (no per-instance suffix), moves it through the clipboard between
// devices, and replays it into the socket's frame handling with the recorded timing while the
// live connection is muted (nothing sent, live frames ignored). Nothing in the game starts it.
//
//   NetSocketReplay::getInstance()->StartRecord();
//   ...
//   NetSocketReplay::getInstance()->StopRecord();    // stored
//   NetSocketReplay::getInstance()->Replay();        // the frames again, at their offsets
//
// A replay stopped early (its routine stopped, the scheduler's object destroyed or the tool
// forgotten) ends playing too, so the socket is not left muted. Main thread only.

#include <memory>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class NetSocketReplay {
 public:
  static constexpr const char* kRecordKey = "NetSocketReplay_Record1";

  static NetSocketReplay* getInstance();
  static void delInstance();
  static NetSocketReplay* current();
  ~NetSocketReplay();

  void StartRecord();
  void StopRecord();
  // The recording in memory, or else the stored one; nothing when neither is there (or the
  // stored text does not parse). A recording that is not an array replays nothing.
  void Replay();
  // The stored recording's text to the clipboard.
  static void CopyRecord();
  // The clipboard's text, when it is JSON, becomes the stored recording.
  static void PasteRecord();

  bool IsRecording() const { return isRecording; }
  bool IsPlaying() const { return isPlaying; }

  // The recording observer of the socket's live frames.
  void NetSocket_OnMessage(const JsonValue& frame);

 private:
  engine::Routine ReplayRoutine(JsonValue record);

  bool isRecording = false;
  float fRecordingTime = 0;
  JsonValue mRecord;
  bool isPlaying = false;
  engine::Connection m_observer;
  engine::RoutineHandle m_replay;
};

}  // namespace Tessaro::TrevikGame
