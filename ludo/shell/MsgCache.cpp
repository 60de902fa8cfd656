/*
 * Holds listed server events back in an optional queue whose presence marks the cache as open.
 * addMsg fills it at the back and handleMsg empties it from the front; overflow and a lost frame
 * both raise the sync flag in NetData before the overflow handler runs, so the handler finds the
 * flag set.
 */
#include "ludo/shell/MsgCache.h"

#include <memory>

#include "ludo/shell/EventHandler.h"
#include "ludo/toolkit/Logger.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<MsgCache>& Held() {
  static std::unique_ptr<MsgCache> instance;
  return instance;
}

}  // namespace

MsgCache* MsgCache::getInstance() {
  if (!Held()) Held() = std::make_unique<MsgCache>();
  return Held().get();
}

void MsgCache::delInstance() { Held().reset(); }

MsgCache* MsgCache::current() { return Held().get(); }

void MsgCache::openCache(const std::vector<std::string>& events) {
  if (events.empty()) return;
  if (!mMsgQue) mMsgQue.emplace();
  if (!mDelayEvents) mDelayEvents.emplace();
  if (!mCacheListeners) mCacheListeners.emplace();
  // Names add up over several calls, and one given twice counts once.
  mDelayEvents->insert(events.begin(), events.end());
}

void MsgCache::closeCache() {
  mAgent = nullptr;
  mOverflow = nullptr;
  mDelayEvents.reset();
  mCacheListeners.reset();
  mMsgQue.reset();
}

void MsgCache::clearCache() {
  if (mMsgQue) mMsgQue->clear();
}

void MsgCache::addMsg(const std::string& event, const JsonValue& args, std::int32_t id) {
  if (!mMsgQue || !mDelayEvents || !mDelayEvents->contains(event)) return;
  if (mMsgQue->size() >= MAX_EVENTS) {
    // Too long a backlog to replay: the whole state is asked for instead.
    Logger::info(Boxed("MsgCache more than " + std::to_string(MAX_EVENTS) + " events held back at " + event +
                       ": cleared for a resync"));
    // The event that finds 1000 queued is dropped with them, so the queue ends up empty rather
    // than holding one.
    mMsgQue->clear();
    NetData::setSyncFlag(1);
    if (mOverflow) {
      std::function<void()> handler = mOverflow;  // the handler may close the cache
      handler();
    }
    return;
  }
  mMsgQue->emplace_back(event, args, id);
}

void MsgCache::lostMsg(const std::string& why) {
  if (!mMsgQue) return;
  Logger::info(Boxed("MsgCache a frame lost unread (" + why + "): a resync"));
  NetData::setSyncFlag(1);
  if (mOverflow) {
    std::function<void()> handler = mOverflow;  // the handler may close the cache
    handler();
  }
}

bool MsgCache::handleMsg() {
  if (!mMsgQue || mMsgQue->empty()) return false;
  NetMsg msg = std::move(mMsgQue->front());
  // Popped before the agent runs, so an agent that calls handleMsg or closeCache works on a queue
  // without this event.
  mMsgQue->pop_front();
  if (!mAgent) return false;
  Agent agent = mAgent;  // the agent may close the cache while it runs
  return agent(msg.mEvent, msg.mArgs, msg.mId);
}

}  // namespace Tessaro::TrevikGame
