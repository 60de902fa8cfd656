#pragma once
// The match event cache: holds back copies of the server events whose names the current app
// listed, in arrival order, and gives them out one per `handleMsg` call to the installed agent,
// so that a screen replays them at its own pace.
//
//   MsgCache::getInstance()->openCache({"audiopk.move", "audiopk.roll"});
//   MsgCache::getInstance()->setAgent([](const std::string& event, const JsonValue& args, std::int32_t id) {...});
//   MsgCache::getInstance()->handleMsg();   // one event, the agent's answer; false when none
//
// Closed (no queue) until the first `openCache`; while closed nothing is kept. The queue holds at
// most MAX_EVENTS events: one more empties it and flags a resync (as a long backlog found when
// the app comes back does), and the overflow handler, when set, asks for it. A frame lost
// unread while the cache is open (`lostMsg`) does the same, the queue kept: the event it held
// is known to be missing, and only the whole state says what it was. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ludo/shell/NetMsg.h"

namespace Tessaro::TrevikGame {

class MsgCache {
 public:
  using Agent = std::function<bool(const std::string& event, const JsonValue& args, std::int32_t id)>;
  static constexpr std::size_t MAX_EVENTS = 1000;

  static MsgCache* getInstance();
  static void delInstance();
  // The instance when there is one (none is made).
  static MsgCache* current();

  // Adds the names to the held-back set (creating the queue when missing); nothing for none.
  void openCache(const std::vector<std::string>& events);
  // Forgets the agent, the overflow handler, the names and the queue with its events.
  void closeCache();
  void setAgent(Agent agent) { mAgent = std::move(agent); }
  void setOverflow(std::function<void()> handler) { mOverflow = std::move(handler); }
  bool isOpen() const { return mMsgQue.has_value(); }
  void clearCache();
  std::size_t cacheSize() const { return mMsgQue ? mMsgQue->size() : 0; }
  void addMsg(const std::string& event, const JsonValue& args, std::int32_t id);
  // A frame of the server that could not be read as an event (`why` says how): while the cache
  // is open, a resync is flagged and the overflow handler asks for it; nothing when closed.
  void lostMsg(const std::string& why);
  // Releases the oldest event to the agent and answers its answer; false when none is queued
  // or no agent is installed (the event is then lost).
  bool handleMsg();

 private:
  Agent mAgent;
  std::function<void()> mOverflow;
  std::optional<std::unordered_set<std::string>> mDelayEvents;
  std::optional<std::map<std::string, std::vector<std::int32_t>>> mCacheListeners;
  std::optional<std::deque<NetMsg>> mMsgQue;
};

}  // namespace Tessaro::TrevikGame
