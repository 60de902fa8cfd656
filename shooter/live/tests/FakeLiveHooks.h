#pragma once
// Recording stand-ins for the live room's hooks, installed for as long as they live.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shooter/live/LiveHooks.h"

namespace XGame::testing {

// Draws what the test queued (Next), else counts up from 1; Range gives the queued ranges'
// values, else the lower bound.
struct FakeRandom : IRandomHook {
  FakeRandom() { LiveHooks::SetRandom(this); }
  ~FakeRandom() override { LiveHooks::SetRandom(nullptr); }
  std::int32_t Next() override {
    ++nextCalls;
    if (nexts.empty()) return nextCalls;
    const std::int32_t v = nexts.front();
    nexts.pop_front();
    return v;
  }
  int Range(int minInclusive, int maxExclusive) override {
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
    const auto it = texts.find(std::string(key));
    return it != texts.end() ? it->second : "<" + std::string(key) + ">";
  }
  void BackGameLauncher() override { ++backToLauncher; }
  void SetSdkLanguage(const std::string& language) override { languages.push_back(language); }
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
    ++releases;
    if (onRelease) onRelease();
  }
  void ConnectGame() override { ++connects; }
  int releases = 0;
  int connects = 0;
  std::function<void()> onRelease;
};

// All of them at once.
struct FakeLiveHooks {
  FakeRandom random;
  FakeRoom room;
  FakeUi ui;
  FakeWorld world;
};

}  // namespace XGame::testing
