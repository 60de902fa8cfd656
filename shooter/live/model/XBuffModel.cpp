/*
 * Runs the viewers' timed gifts from queue to effect. On the streamer's client, Update counts the
 * active gifts down, drops the expired ones and lets CheckBuffs start waiting ones through
 * UseBuff, which also sends the frame commands and starts a look-up of the sender. Elsewhere the
 * active list comes from FrameSync. CheckSwear then runs on both sides and compares the curse's
 * time with the last one seen, so it must run once per update, after the list has settled.
 */
#include "shooter/live/model/XBuffModel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/model/XUserModel.h"

using XGame::BuffHeadData;
using XGame::EBuffType;
using XGame::QueryItem;

namespace {

XBuffModel* g_ins = nullptr;

// The special skill a curse strike starts, for one transporter activation.
constexpr std::int32_t kSwearTeJi = 2;

}  // namespace

XBuffModel::~XBuffModel() {
  // The look-ups are routines that could otherwise go on after the model is gone.
  for (const auto& lookup : m_lookups) lookup.Stop();
  if (g_ins == this) g_ins = nullptr;
}

XBuffModel* XBuffModel::Ins() { return g_ins; }

void XBuffModel::Init() { g_ins = this; }

void XBuffModel::Update() { Update(static_cast<float>(engine::Time::deltaTime())); }

void XBuffModel::Update(float deltaTime) {
  if (XGame::XUserModel::IsAnchorClient()) {
    // The order matters: expired gifts are removed before CheckBuffs, so a waiting gift can take
    // the free place in the same frame.
    for (auto& entry : curBuffData) {
      if (entry->time > 0) entry->time -= deltaTime;
    }
    // A gift leaves when its time is up (0 or less).
    std::erase_if(curBuffData, [](const auto& entry) { return entry->time <= 0; });
    CheckBuffs();
  }
  CheckSwear();
}

std::deque<QueryItem>* XBuffModel::Queue(EBuffType kind) {
  switch (kind) {
    case EBuffType::ChiBang:
      return &speedUp;
    case EBuffType::ZuZhou:
      return &swear;
    case EBuffType::ZhuFu:
      return &bless;
    default:
      // MianBao has no queue, so pushing that kind drops the items and popping it yields nothing.
      return nullptr;
  }
}

void XBuffModel::PushBuffs(EBuffType kind, const std::vector<QueryItem>& items) {
  if (auto* queue = Queue(kind)) queue->insert(queue->end(), items.begin(), items.end());
}

std::optional<QueryItem> XBuffModel::PopBuff(EBuffType kind) {
  auto* queue = Queue(kind);
  if (!queue || queue->empty()) return std::nullopt;
  QueryItem item = queue->front();
  queue->pop_front();
  return item;
}

bool XBuffModel::IsHaveBuff(EBuffType kind) const {
  return std::any_of(curBuffData.begin(), curBuffData.end(), [kind](const auto& e) { return e->type == kind; });
}

void XBuffModel::CheckBuffs() {
  if (curBuffData.size() > 2) return;
  // Kinds already in force are skipped, which keeps a second gift of the same kind waiting in its
  // queue until the first has left.
  const bool had[] = {IsHaveBuff(EBuffType::ChiBang), IsHaveBuff(EBuffType::ZhuFu), IsHaveBuff(EBuffType::ZuZhou)};
  const EBuffType kinds[] = {EBuffType::ChiBang, EBuffType::ZhuFu, EBuffType::ZuZhou};
  for (int i = 0; i < 3; ++i) {
    if (had[i]) continue;
    // The list holds at most two entries at this point, so index 2 lies past its end and UseBuff
    // appends.
    UseBuff(2, kinds[i]);
    if (curBuffData.size() > 2) return;
  }
}

bool XBuffModel::UseBuff(std::size_t index, EBuffType kind) {
  if (index > 2) {
    engine::Log::Error("最多只有三个Buff _" + std::to_string(index));
    return false;
  }
  // The gift is taken before the list is touched, so an empty queue leaves everything as it was.
  const auto gift = PopBuff(kind);
  if (!gift) return false;
  engine::Log::Info("--------PopBuff(type)--" + std::to_string(curBuffData.size()));
  // An index past the end means append: with one gift in force, index 2 creates an entry at
  // position 1. A smaller index overwrites the entry there.
  if (index >= curBuffData.size()) {
    curBuffData.push_back(std::make_shared<BuffHeadData>());
    index = curBuffData.size() - 1;
  }
  engine::Log::Info("--------curBuffData[index]--");
  auto& entry = curBuffData[index];
  entry->time = kBuffSeconds;
  entry->type = kind;
  entry->pid = gift->pid;
  // Finished look-ups are discarded before each new one, or the handle list would grow with every
  // gift.
  std::erase_if(m_lookups, [](const engine::RoutineHandle& h) { return h.IsFinished(); });
  m_lookups.push_back(engine::StartRoutine(GetPlayerIconAndName(entry, gift->pid)));
  engine::Log::Info("--------Send(XPlayerFrameCmd--");
  using P2 = XGame::XPlayerFrameCmd;
  using P6 = XGame::XPlayerFrame5Cmd;
  switch (kind) {
    case EBuffType::ZhuFu:
      P2::Ins().Send(P2::EType::ZhuFu, P2::EAction::Create, gift->id);
      P6::Ins().Send(P6::EType::ZhuFu);
      break;
    case EBuffType::ZuZhou:
      P2::Ins().Send(P2::EType::ZuZhou, P2::EAction::Create, gift->id);
      P6::Ins().Send(P6::EType::ZuZhou);
      break;
    default:  // ChiBang: the only other kind with a queue
      P2::Ins().Send(P2::EType::ChiBang, P2::EAction::Create, gift->id);
      P6::Ins().Send(P6::EType::JiaSu);
      break;
  }
  return true;
}

// The weak pointer lets a gift leave the list while its look-up waits; a shared one would keep the
// entry alive.
engine::Routine XBuffModel::GetPlayerIconAndName(std::weak_ptr<BuffHeadData> entry, std::int32_t pid) {
  engine::Log::Info("----GetPlayerIconAndName");
  // 200 checks at 0.1 s give up after about 20 seconds, and the name and avatar then stay empty.
  for (int check = 0; check < 200; ++check) {
    if (entry.expired()) co_return;
    auto* user = XGame::XUserModel::Ins();
    if (const auto* info = user ? user->GetPlayerInfo(pid) : nullptr) {
      if (auto held = entry.lock()) {
        held->name = info->Nick();
        held->icon = info->Avatar();
      }
      co_return;
    }
    if (user) {
      // Asked again on each round until the sender's info is there; a missing user model just uses
      // up a check.
      user->WantPlayerInfo(pid);
      user->WantPlayerIcon(pid);
    }
    co_await engine::WaitForSeconds{0.1};
  }
}

void XBuffModel::FrameSync(const std::vector<XGame::XServerData::FrameState::SceneData::BuffData>& buffs) {
  std::size_t n = buffs.size();
  if (n > kMaxBuffs) {
    engine::Log::Warning(engine::text::Format("<live> a frame with {0} gifts: only the first {1} are kept", n, kMaxBuffs));
    n = kMaxBuffs;
  }
  auto* user = XGame::XUserModel::Ins();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& buff = buffs[i];
    // A new entry starts without name and avatar; the branch below fills them on a later frame,
    // once the entry exists.
    if (i >= curBuffData.size()) {
      auto entry = std::make_shared<BuffHeadData>();
      entry->type = static_cast<EBuffType>(buff.type);
      entry->time = buff.time;
      entry->pid = buff.pid;
      curBuffData.push_back(std::move(entry));
    } else {
      auto& entry = *curBuffData[i];
      entry.type = static_cast<EBuffType>(buff.type);
      entry.time = buff.time;
      entry.pid = buff.pid;
      if (const auto* info = user ? user->GetPlayerInfo(buff.pid) : nullptr) {
        entry.icon = info->Avatar();
        entry.name = info->Nick();
      } else {
        if (user) user->WantPlayerInfo(buff.pid);
        // The entry may have belonged to another sender in the frame before, so the old name and
        // avatar must not stay beside the new pid.
        entry.icon.clear();
        entry.name.clear();
      }
    }
    if (user && !user->GetPlayerIcon(buff.pid)) user->WantPlayerIcon(buff.pid);
  }
  // The loop has already made the list at least n long, so this only cuts surplus entries and
  // never adds null ones.
  curBuffData.resize(n);
}

void XBuffModel::Strike() {
  isTriggerSwear = true;
  XGame::LiveHooks::Frame().AddTeJi(kSwearTeJi, 1.0f, false);
}

void XBuffModel::CheckSwear() {
  bool seen = false;
  for (const auto& entry : curBuffData) {
    if (entry->type != EBuffType::ZuZhou) continue;
    seen = true;
    const float s = lastSwearSecond;
    const float t = entry->time;
    // A strike needs the time to cross a mark between two updates. A first curse at 30 strikes
    // because the last time starts at infinity; 20.01 to 19.99 strikes, 19.99 to 19.97 doesn't. A
    // jump from 25 to 9 passes two marks but strikes once.
    const bool strike = (s <= 0 && t <= 30) || (s > 30 && t <= 30) || (s > 20 && t <= 20) || (s > 10 && t <= 10) ||
                        (s > 0 && t <= 0);
    if (strike) {
      Strike();
    } else {
      isTriggerSwear = false;
    }
    lastSwearSecond = t;
  }
  if (!seen) {
    // On the streamer's client an expired curse is erased before this check, so its end shows as a
    // curse that was there last time and is now gone.
    if (lastFrameHasSwear) {
      Strike();
    } else {
      isTriggerSwear = false;
    }
  }
  // Stored last, because the test above needs the value from the previous update.
  lastFrameHasSwear = seen;
}
