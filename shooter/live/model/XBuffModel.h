#pragma once
// The viewers' gifts that act on the streamer's battle for a while: wings, blessing and curse,
// waiting in one queue per kind, at most three in force and one of each kind, 30 seconds
// each, with the sender's name and avatar for the HUD's head list. The streamer's client
// brings gifts into force and counts them down; viewers mirror the state frames' list
// (FrameSync). A curse strikes (isTriggerSwear) when it comes into force, at 20 and 10 seconds
// left and in the frame after it ends. Main thread only.

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame {

enum class EBuffType : std::int32_t { MianBao = 0, ZhuFu = 1, ZuZhou = 2, ChiBang = 3 };

// One gift in force.
struct BuffHeadData {
  EBuffType type = EBuffType::MianBao;
  float time = 0.0f;  // seconds left
  std::string icon;   // the sender's avatar URL, decoded (empty until known)
  std::string name;   // the sender's nick, or id as text (empty until known)
  std::int32_t pid = 0;
};

}  // namespace XGame

class XBuffModel {
 public:
  static constexpr float kBuffSeconds = 30.0f;
  static constexpr std::size_t kMaxBuffs = 3;

  XBuffModel() { curBuffData.reserve(kMaxBuffs); }
  ~XBuffModel();
  XBuffModel(const XBuffModel&) = delete;
  XBuffModel& operator=(const XBuffModel&) = delete;

  static XBuffModel* Ins();

  bool isTriggerSwear = false;
  std::deque<XGame::QueryItem> speedUp;
  std::deque<XGame::QueryItem> bless;
  std::deque<XGame::QueryItem> swear;
  // The gifts in force in the order they came; the sender look-ups hold entries by handle.
  std::vector<std::shared_ptr<XGame::BuffHeadData>> curBuffData;
  float lastSwearSecond = std::numeric_limits<float>::infinity();
  bool lastFrameHasSwear = false;

  void Init();
  // One frame of `deltaTime` seconds (the engine's frame time by default).
  void Update();
  void Update(float deltaTime);

  const std::vector<std::shared_ptr<XGame::BuffHeadData>>& CurBuffData() const { return curBuffData; }
  void PushBuffs(XGame::EBuffType kind, const std::vector<XGame::QueryItem>& items);
  std::optional<XGame::QueryItem> PopBuff(XGame::EBuffType kind);
  bool UseBuff(std::size_t index, XGame::EBuffType kind);
  bool IsHaveBuff(XGame::EBuffType kind) const;
  // Fills the entry's name and avatar once the user model knows the sender (checked every
  // 0.1 s, at most 200 times); ends without writing once the entry has left the list. UseBuff
  // starts it for the model, which stops it when it goes.
  static engine::Routine GetPlayerIconAndName(std::weak_ptr<XGame::BuffHeadData> entry, std::int32_t pid);
  // The list becomes the state frame's gift list (its first three entries).
  void FrameSync(const std::vector<XGame::XServerData::FrameState::SceneData::BuffData>& buffs);
  void CheckBuffs();
  void CheckSwear();

 private:
  std::deque<XGame::QueryItem>* Queue(XGame::EBuffType kind);
  void Strike();
  // The sender look-ups, which end with the model.
  std::vector<engine::RoutineHandle> m_lookups;
};
