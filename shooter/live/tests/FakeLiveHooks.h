/*
 * A hook object installs itself in LiveHooks when it is built and clears that slot when it is
 * destroyed, so the code under test reaches it without being handed anything. Answers come from
 * public fields that a test sets beforehand, and calls land in lists and counters that it compares
 * afterwards. Order is kept within one object's list, not between objects. The enemy is the
 * exception: it has no slot of its own and is found through the frame hook.
 */
#pragma once
// Recording stand-ins for the live room's hooks, installed for as long as they live.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shooter/live/LiveHooks.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame::testing {

// Draws what the test queued (Next), else counts up from 1; Range gives the queued ranges'
// values, else the lower bound.
struct FakeRandom : IRandomHook {
  FakeRandom() { LiveHooks::SetRandom(this); }
  // The slot goes back to nullptr, not to an earlier hook. With two objects of the same kind
  // alive, the first one destroyed would leave the other uninstalled, so keep one at a time. The
  // same holds for the other self-installing hooks here.
  ~FakeRandom() override { LiveHooks::SetRandom(nullptr); }
  std::int32_t Next() override {
    // Counted before the queue is looked at, so the fallback value is the number of the call, not
    // of the fallback. With 9 queued, the first call gives 9 and the second gives 2.
    ++nextCalls;
    if (nexts.empty()) return nextCalls;
    const std::int32_t v = nexts.front();
    nexts.pop_front();
    return v;
  }
  int Range(int minInclusive, int maxExclusive) override {
    // The bounds are recorded even when a queued value is returned, and that value is not checked
    // against them. Range(0, 4) with 2 queued records {0, 4} and gives 2; a test must queue values
    // that fit.
    ranges.push_back({minInclusive, maxExclusive});
    if (rangeValues.empty()) return minInclusive;
    const int v = rangeValues.front();
    rangeValues.pop_front();
    return v;
  }
  std::deque<std::int32_t> nexts;
  std::deque<int> rangeValues;
  int nextCalls = 0;
  std::vector<std::pair<int, int>> ranges;
};

// Plain fields behind the hook's getters and setters. The creator has no setter in the hook: a
// test writes the field, or FakeSession::OnJoin does when it is linked to this room.
struct FakeRoom : IRoomModelHook {
  FakeRoom() { LiveHooks::SetRoom(this); }
  ~FakeRoom() override { LiveHooks::SetRoom(nullptr); }
  int Env() const override { return env; }
  bool NetErrorTipIsOn() const override { return tipIsOn; }
  void SetNetErrorTipIsOn(bool on) override { tipIsOn = on; }
  void SetEnv(int e) override { env = e; }
  std::string appName() const override { return app; }
  void SetAppName(const std::string& name) override { app = name; }
  std::string os() const override { return osName; }
  void SetOs(const std::string& o) override { osName = o; }
  std::string CountryCode() const override { return country; }
  void SetCountryCode(const std::string& code) override { country = code; }
  std::string RoomId() const override { return roomId; }
  void SetRoomId(const std::string& id) override { roomId = id; }
  bool Ready() const override { return ready; }
  void SetReady(bool r) override { ready = r; }
  std::int32_t CreatorId() const override { return creator; }
  std::int32_t LimitMonster() const override { return limitMonster; }
  void SetLimitMonster(std::int32_t limit) override { limitMonster = limit; }
  std::int32_t LimitProp() const override { return limitProp; }
  void SetLimitProp(std::int32_t limit) override { limitProp = limit; }
  int env = 2;
  bool tipIsOn = false;
  std::string app, osName, country, roomId;
  bool ready = false;
  std::int32_t creator = 0, limitMonster = 0, limitProp = 0;
};

// Keeps every tip shown; texts are "<key>" unless the test gave one.
struct FakeUi : IUiHook {
  struct Tip {
    std::string text;
    TipsType type;
    // The two actions are stored and not run, so a test can play the button press itself by
    // calling them.
    std::function<void()> first;
    std::function<void()> second;
    bool hideCloseBtn;
  };
  FakeUi() { LiveHooks::SetUi(this); }
  ~FakeUi() override { LiveHooks::SetUi(nullptr); }
  void ShowTips(const std::string& text, TipsType type, std::function<void()> first, std::function<void()> second,
                bool hideCloseBtn) override {
    tips.push_back({text, type, std::move(first), std::move(second), hideCloseBtn});
  }
  std::string GetString(std::string_view key) override {
    // Presence decides, not content: a key mapped to an empty text gives that empty text. Without
    // an entry, "ok" comes back as "<ok>", which lets a test see which key was asked for.
    const auto it = texts.find(std::string(key));
    return it != texts.end() ? it->second : "<" + std::string(key) + ">";
  }
  void BackGameLauncher() override { ++backToLauncher; }
  void SetSdkLanguage(const std::string& language) override { languages.push_back(language); }
  // A balance rather than a count: 0 means that shows and hides match, and a negative value means
  // more hides than shows.
  void ShowLoadingMask() override { ++masks; }
  void HideLoadingMask() override { --masks; }
  void ClearBattleHud() override { ++hudClears; }
  void ClearFramePropIds() override { ++propIdClears; }
  int masks = 0;
  int hudClears = 0;
  int propIdClears = 0;
  std::vector<Tip> tips;
  std::vector<std::string> languages;
  std::map<std::string, std::string> texts;
  int backToLauncher = 0;
};

// Counts the releases and connects; runs `onRelease` (which may throw) in each.
struct FakeWorld : IWorldHook {
  FakeWorld() { LiveHooks::SetWorld(this); }
  ~FakeWorld() override { LiveHooks::SetWorld(nullptr); }
  void Release() override {
    // Counted before onRelease runs, so the release is on record even when the callback throws.
    ++releases;
    if (onRelease) onRelease();
  }
  void ConnectGame() override { ++connects; }
  bool HasWorld() const override { return hasWorld; }
  // The world manager joins `world` (and exists from then on unless `worldComes` is false).
  void AddWorldMgr(engine::GameObject& world) override {
    // Stores the address only; the object stays with its owner, so compare these pointers but do
    // not follow them once the object may be gone.
    added.push_back(&world);
    hasWorld = worldComes;
  }
  // Counts the call and leaves hasWorld alone; a test that needs the world gone afterwards sets
  // the field itself.
  void DestroyWorld() override { ++destroyed; }
  int releases = 0;
  int connects = 0;
  int destroyed = 0;
  bool hasWorld = true;
  bool worldComes = true;
  std::vector<engine::GameObject*> added;
  std::function<void()> onRelease;
};

// Records what the enemies were shown.
struct FakeEnemy : IFrameEnemy {
  void ShowDamage(std::int64_t d) override { shown.push_back("damage " + std::to_string(d)); }
  void ShowCrit(std::int64_t d) override { shown.push_back("crit " + std::to_string(d)); }
  void SyncBeKilled() override { shown.push_back("killed"); }
  std::vector<std::string> shown;
};

// The frame models and battle controller: keeps the queued commands as "name:v1,v2,..."
// and the immediate syncs as "|" entries in the same list.
struct FakeFrame : IFrameHook {
  FakeFrame() { LiveHooks::SetFrame(this); }
  ~FakeFrame() override { LiveHooks::SetFrame(nullptr); }
  bool HasAnchorModel() const override { return anchorModel; }
  void SendCmd(std::unique_ptr<XServerData::FrameCmd> cmd) override {
    // The text has to be built before the move below, which leaves cmd null. A command "p3" with
    // the values 9, 0 and 40 becomes "p3:9,0,40"; one without values becomes "p3:".
    std::string text = cmd->c + ":";
    for (std::size_t i = 0; i < cmd->p.p2.size(); ++i) text += (i ? "," : "") + std::to_string(cmd->p.p2[i]);
    sent.push_back(text);
    records.push_back(std::move(cmd));
  }
  void Sync() override { sent.push_back("|"); }
  void AddItems(const std::vector<QueryItem>& m, const std::vector<QueryItem>& p) override {
    // Items pile up over several calls; addItemsCalls tells one call from several and also counts
    // a call with two empty lists.
    addedMonsters.insert(addedMonsters.end(), m.begin(), m.end());
    addedProps.insert(addedProps.end(), p.begin(), p.end());
    ++addItemsCalls;
  }
  void SetQueueLength(std::int32_t length) override { queueLength = length; }
  std::int32_t ViewerMonsterCount() const override { return monsters; }
  std::int32_t ViewerPropCount() const override { return props; }
  void OnFrame(const NotifyFrameSync& frame) override { frames.push_back(frame); }
  IFrameEnemy* GetEnemySync(std::int64_t id) override {
    // A lookup with find, so an unknown id gives nullptr and creates no enemy. A test adds the
    // enemy first with enemies[id]. Map nodes do not move, so a reference taken then stays valid
    // while other enemies are added.
    const auto it = enemies.find(id);
    return it != enemies.end() ? &it->second : nullptr;
  }
  void AddTeJi(std::int32_t id, float duration, bool isTimer) override {
    // std::to_string writes a float with six decimals: id 2, duration 1 and isTimer false give
    // "2/1.000000/count".
    teji.push_back(std::to_string(id) + "/" + std::to_string(duration) + "/" + (isTimer ? "timer" : "count"));
  }
  bool anchorModel = true;
  std::vector<std::string> sent;
  // Owns the commands that were sent. Clearing `sent` between cases leaves this list as it is, so
  // the two indexes then no longer match.
  std::vector<std::unique_ptr<XServerData::FrameCmd>> records;
  std::vector<QueryItem> addedMonsters, addedProps;
  int addItemsCalls = 0;
  // A queue length of -1 means SetQueueLength has not been called, which tells it apart from a
  // length of 0.
  std::int32_t queueLength = -1, monsters = 0, props = 0;
  std::vector<NotifyFrameSync> frames;
  std::map<std::int64_t, FakeEnemy> enemies;
  std::vector<std::string> teji;
};

// The HUD's reports, in order: "ok 1", "fail 2", "reset", "back", "state 1",
// "countdown", "free fail 0".
struct FakeHud : IHudHook {
  FakeHud() { LiveHooks::SetHud(this); }
  ~FakeHud() override { LiveHooks::SetHud(nullptr); }
  void SendBackCardOk() override { calls.push_back("back"); }
  void SendFourCardOk(std::int32_t s) override { calls.push_back("ok " + std::to_string(s)); }
  void SendFourCardFaild(std::int32_t s) override { calls.push_back("fail " + std::to_string(s)); }
  void ResetFourPoint() override { calls.push_back("reset"); }
  void RefreshCardState(std::int32_t s) override { calls.push_back("state " + std::to_string(s)); }
  void CoundownFreeCard() override { calls.push_back("countdown"); }
  void SendFreeFaild(std::int32_t s) override { calls.push_back("free fail " + std::to_string(s)); }
  std::vector<std::string> calls;
};

// The game model, world manager, frame models and screens: what they were told, in order, as
// "join <creator>", "state <roomid>", "leader <id>", "result <wave>", "wait pvp",
// "ready <idx>", "notice <text>", "back main", "toast <text>", "standing <text>", "hide toast",
// "barrage <type> <text>".
struct FakeSession : ISessionHook {
  FakeSession() { LiveHooks::SetSession(this); }
  ~FakeSession() override { LiveHooks::SetSession(nullptr); }
  void OnJoin(const XServerData::State& s) override {
    calls.push_back("join " + std::to_string(s.creator));
    // Keeps the two fakes consistent after a join, as code that asks the room for its creator
    // would otherwise see the old one.
    if (room) room->creator = s.creator;
  }
  void OnState(const XServerData::State& s) override { calls.push_back("state " + s.roomid); }
  std::int32_t Leader() const override { return leader; }
  void SetLeader(std::int32_t l) override {
    leader = l;
    calls.push_back("leader " + std::to_string(l));
  }
  std::vector<std::string> InitScenePaths(std::int32_t chapter) override {
    // The chapter goes into the record only; the returned paths are the ones the test set,
    // whatever the chapter.
    calls.push_back("paths " + std::to_string(chapter));
    return paths;
  }
  void OnResult(const XServerData::Result& r) override { calls.push_back("result " + std::to_string(r.wave)); }
  void WaitPVPMgr() override { calls.push_back("wait pvp"); }
  void OnReady(const RespGameReady& r) override { calls.push_back("ready " + std::to_string(r.idx)); }
  void ShowNotice(const std::string& c) override { calls.push_back("notice " + c); }
  void BackMain() override { calls.push_back("back main"); }
  void ShowToast(const std::string& t, bool animated) override {
    calls.push_back((animated ? "toast " : "standing ") + t);
  }
  void HideToast() override { calls.push_back("hide toast"); }
  void ShowBarrage(std::int32_t type, const std::string& t) override {
    calls.push_back("barrage " + std::to_string(type) + " " + t);
  }
  // Not owned, and still null inside FakeLiveHooks: a test that wants joins to reach the room sets
  // session.room = &room.
  FakeRoom* room = nullptr;  // takes the creator of a join
  std::int32_t leader = 0;
  std::vector<std::string> paths;
  std::vector<std::string> calls;
};

// All of them at once.
struct FakeLiveHooks {
  FakeRandom random;
  FakeRoom room;
  FakeUi ui;
  FakeWorld world;
  FakeFrame frame;
  FakeHud hud;
  FakeSession session;
};

}  // namespace XGame::testing
