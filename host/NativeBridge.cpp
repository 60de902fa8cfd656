/*
 * Carries avatar data, settings and scene requests between the host app and the module. Pulls
 * fetch a buffer from a host export, parse it and store the message; pushes serialise a stored
 * message into a temporary buffer for one export call. Host callbacks may arrive on a host thread,
 * so they use the locked host slots and hand scene loads and customization notices to the
 * main-thread queue. Text messages reach the same functions through the handle component that
 * Initialize creates. Reset clears the stored data and connections at quit, so that a later start
 * begins afresh.
 */
#include "host/NativeBridge.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/HostExport.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/ProcessWide.h"
#include "host/GameCenterBridgeDelegate.h"
#include "host/GameUtils.h"
#include "host/Initialization.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/LuAvatarResources.h"
#include "host/SceneLoaderManager.h"
#include "host/TrevikThread.h"
#include "host/avatar_messages/messages.h"

namespace Lumo {
namespace {

using engine::Log;

// Data without a lock of its own, unlike the host slots below, so callbacks that run on a host
// thread must not touch it.
struct MainState {
  std::shared_ptr<norbrix::AvatarCustomizationData> user;
  std::shared_ptr<norbrix::AvatarLiveInfo> local;
  std::shared_ptr<norbrix::AvatarCustomizationData> others;
  engine::Connections connections;
  engine::Ref<NativeBridge_Handle> instance;
};
// Reached from destructors too: what the world still holds at the end of a process that ends
// without the module's quit (a generator run putting the user's data back) finds an empty
// state once the process's end has destroyed this one.
MainState& m() { return engine::StaticRegistry<MainState>::Instance(); }

// Host-slot holders, read and written from host threads and the main thread, also while the
// process ends: never destroyed.
struct Slots {
  // Guards both arrays. It is held just long enough to copy or replace a pointer, never while
  // parsing or calling the host.
  std::mutex lock;
  std::array<NativeBridge::CustomizationPtr, NativeBridge::kHostSlots> customization;
  std::array<NativeBridge::LiveInfoPtr, NativeBridge::kHostSlots> live;
};
Slots& slots() { return engine::ProcessWide<Slots>::Instance(); }

// Indexes come from the host and are checked here before they are cast to size_t, where a negative
// one would become huge.
bool ValidSlot(int index) { return index >= 0 && index < NativeBridge::kHostSlots; }

// Used for log lines about data that failed to parse; null or an empty length gives empty text.
std::string Hex(const unsigned char* data, int length) {
  if (!data || length < 1) return {};
  return GameUtils::ByteArrayToString(std::span<const uint8_t>(data, static_cast<size_t>(length)));
}

template <class Msg>
std::string Text(const Msg& msg) {
  return Norbrix::ToText(msg);
}

// Hands a serialised message to a host export in a buffer of our own, freed after the call.
template <class F>
void PushToHost(const Norbrix::Bytes& bytes, F&& call) {
  // The memory comes from the host allocator and must go back through HostFree, not delete.
  auto* buffer = static_cast<unsigned char*>(engine::HostAlloc(bytes.size()));
  if (!buffer) throw std::bad_alloc();
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  // The guard frees the buffer when the call returns and also when the export throws, so the host
  // must copy what it wants to keep.
  struct Free {
    unsigned char* p;
    ~Free() { engine::HostFree(p); }
  } guard{buffer};
  call(buffer, static_cast<int>(bytes.size()));
}

// Log forwarding: every main-thread line goes to the host with its UTC time in front.
thread_local bool t_forwarding = false;
// Set at the first failed forward and cleared by Initialize, so each start can warn once.
bool g_forwardFailed = false;

std::string UtcStamp() {
  using namespace std::chrono;
  auto now = engine::Time::UtcNow();
  std::time_t t = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // The remainder is negative for a time before 1970; adding 1000 brings it back to 0..999, so -1
  // becomes 999.
  if (ms < 0) ms += 1000;
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%04d/%02d/%02d %02d:%02d:%02d.%03d]", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return buf;
}

void ForwardLog(const std::string& content, const std::string& stackTrace, engine::LogType) {
  if (t_forwarding) return;  // the host logged back into us from inside OnLogPrint
  // The flag is per thread, so forwarding on one thread does not silence another. It is still up
  // when the warning below is logged, so that line cannot start another forward on this thread.
  t_forwarding = true;
  try {
    // One stamp serves both lines, so a message and its stack trace carry the same time.
    std::string stamp = UtcStamp();
    LuAvatarBridgeDelegate::OnLogPrint(stamp + content);
    if (!stackTrace.empty()) LuAvatarBridgeDelegate::OnLogPrint(stamp + stackTrace);
  } catch (const std::exception& e) {
    // A host without OnLogPrint: said once, on stderr only, not once per line.
    if (!g_forwardFailed) {
      g_forwardFailed = true;
      engine::Log::Warning(std::string("log forwarding to the host is off: ") + e.what());
    }
  }
  t_forwarding = false;
}

// Reads a whole decimal number with optional blanks around it: " 30 " gives 30, while "30fps", an
// empty text and a number outside int give nothing.
std::optional<int> ParseInt(const std::string& text) {
  try {
    size_t used = 0;
    std::string trimmed = text;
    // Skips leading blanks itself and throws when there are no digits or the value does not fit a
    // long; the catch turns both into no value.
    long v = std::stol(trimmed, &used, 10);
    while (used < trimmed.size() && std::isspace(static_cast<unsigned char>(trimmed[used]))) ++used;
    // A long can be wider than an int, so the range is checked before the cast. Characters left
    // over after the number refuse the text.
    if (used != trimmed.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}

// Accepts only the two words, in any letter case and with blanks around them: " True" gives true,
// while "1" and "yes" give nothing.
std::optional<bool> ParseBool(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  std::string t = text.substr(b, e - b + 1);
  for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "true") return true;
  if (t == "false") return false;
  return std::nullopt;
}

// Fills a new message, so a throw during parsing leaves what the caller already holds untouched.
template <class Msg>
std::shared_ptr<Msg> Parse(const unsigned char* data, int length) {
  auto msg = std::make_shared<Msg>();
  // A negative length counts as 0 instead of turning into a huge size.
  Norbrix::ParseBytesInto(std::span(data, length > 0 ? static_cast<size_t>(length) : 0), *msg);
  return msg;
}

// The host's registrations: plain functions for the life of the process.
extern "C" void LoadGameTrampoline(const char* a, const char* b, const char* c) { NativeBridge::LoadGame(a, b, c); }
// The trampolines have the C signatures of the ABI and pass their arguments on unchecked; null
// pointers and bad indexes are dealt with in the functions they call.
extern "C" void HostCustomizationTrampoline(const unsigned char* d, int l, int i) {
  NativeBridge::OnHostCustomizationDataUpdate(d, l, i);
}
extern "C" void SetHostLiveTrampoline(int i) { NativeBridge::OnNativeSetHostLiveData(i); }
extern "C" void ReceiveTrampoline(int t, const unsigned char* d, int l) { NativeBridge::GeneralMessageRecieve(t, d, l); }
extern "C" unsigned char* SendTrampoline(int t, int* l) { return NativeBridge::GeneralMessageSend(t, l); }

}  // namespace

// Atomic, since host callbacks may read a flag while the main thread changes it. Reset puts the
// same start values back.
std::atomic<bool> NativeBridge::IsLiveCameraEnable{true};
std::atomic<bool> NativeBridge::IsFrameCallbackEnable{false};
std::atomic<bool> NativeBridge::IsMultihostLiving{false};

// These three return the stored pointer by reference, so a caller can replace or clear the message
// as well as read it.
std::shared_ptr<norbrix::AvatarCustomizationData>& NativeBridge::UserCustomizationData() { return m().user; }
std::shared_ptr<norbrix::AvatarLiveInfo>& NativeBridge::LocalAvatarLiveInfo() { return m().local; }
std::shared_ptr<norbrix::AvatarCustomizationData>& NativeBridge::OthersCustomizationData() { return m().others; }

// Copies the pointer under the lock. The caller can keep using that message after another thread
// has put a new one into the slot. A bad index gives null, just as an empty slot does.
NativeBridge::CustomizationPtr NativeBridge::HostCustomizationData(int slot) {
  if (!ValidSlot(slot)) return nullptr;
  std::lock_guard lock(slots().lock);
  return slots().customization[static_cast<size_t>(slot)];
}
// Null empties the slot; a bad index is ignored without a word, so callers that want an error
// logged check the index first.
void NativeBridge::SetHostCustomizationData(int slot, CustomizationPtr data) {
  if (!ValidSlot(slot)) return;
  std::lock_guard lock(slots().lock);
  slots().customization[static_cast<size_t>(slot)] = std::move(data);
}
NativeBridge::LiveInfoPtr NativeBridge::HostAvatarLiveInfo(int slot) {
  if (!ValidSlot(slot)) return nullptr;
  std::lock_guard lock(slots().lock);
  return slots().live[static_cast<size_t>(slot)];
}
void NativeBridge::SetHostAvatarLiveInfo(int slot, LiveInfoPtr info) {
  if (!ValidSlot(slot)) return;
  std::lock_guard lock(slots().lock);
  slots().live[static_cast<size_t>(slot)] = std::move(info);
}

namespace {
// The notices, reached from destructors too (the world's teardown at the end of a process that
// ends without the module's quit), and one raised on a host's thread: never destroyed.
struct Notices {
  // Carries the new customization, which is null when the host cleared the slot, and the slot's
  // index.
  engine::Event<NativeBridge::CustomizationPtr, int> HostCustomizationDataUpdateEvent;
  engine::Event<bool> OnCameraEnable;
  engine::Event<> OnUserGenderSwitch;
  engine::Event<> OnCustomizationDataUpdate;
  engine::Event<int> OnNativeSetHostLiveInfoEvent;
};
}  // namespace

engine::Event<NativeBridge::CustomizationPtr, int>& NativeBridge::HostCustomizationDataUpdateEvent() {
  return engine::ProcessWide<Notices>::Instance().HostCustomizationDataUpdateEvent;
}
engine::Event<bool>& NativeBridge::OnCameraEnable() {
  return engine::ProcessWide<Notices>::Instance().OnCameraEnable;
}
engine::Event<>& NativeBridge::OnUserGenderSwitch() {
  return engine::ProcessWide<Notices>::Instance().OnUserGenderSwitch;
}
engine::Event<>& NativeBridge::OnCustomizationDataUpdate() {
  return engine::ProcessWide<Notices>::Instance().OnCustomizationDataUpdate;
}
engine::Event<int>& NativeBridge::OnNativeSetHostLiveInfoEvent() {
  return engine::ProcessWide<Notices>::Instance().OnNativeSetHostLiveInfoEvent;
}

// ---- start-up ----------------------------------------------------------------------------

void NativeBridge::Initialize() {
  auto& c = m().connections;
  // Drops the connections of an earlier start; otherwise each log line would be forwarded twice
  // after a second one.
  c.Clear();
  // Connected before the other steps, so that their log lines reach the host too.
  c += engine::Log::messageReceived().Connect(ForwardLog);
  g_forwardFailed = false;
  LuAvatarBridgeDelegate::Initialize();
  GameCenterBridgeDelegate::Initialize();

  auto* go = engine::GameObject::Create("NativeBridge");
  auto* handle = go->AddComponent<NativeBridge_Handle>();
  c += handle->OnUpdate().Connect([] {});
  // Both components are looked up by name, so this code does not need their types. One that is not
  // registered is skipped.
  if (auto* prepare = engine::ComponentRegistry::Find("PrepareResources")) prepare->add(*go);
  if (auto* controller = engine::ComponentRegistry::Find("GameGlobalController")) controller->add(*go);
  IsLiveCameraEnable = true;

  // The registrations run in this order and the first failure ends them. The error is logged and
  // start-up goes on.
  try {
    GameCenterBridgeDelegate::RegisterLoadGameListener(&LoadGameTrampoline);
    LuAvatarBridgeDelegate::SetHostCustomizationDataUpdateCallback(&HostCustomizationTrampoline);
    LuAvatarBridgeDelegate::TrevikRegisterSetHostLiveInfoListener(&SetHostLiveTrampoline);
    LuAvatarBridgeDelegate::TrevikRegisterGeneralRecieveMessageCallback(&ReceiveTrampoline);
    LuAvatarBridgeDelegate::TrevikRegisterGeneralMessageSendCallback(&SendTrampoline);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }

  // Held in the same connection set as the log handler, so Reset disconnects it as well.
  c += engine::SceneManager::activeSceneChanged().Connect([](engine::Scene from, engine::Scene to) {
    Log::Info("Active scene changed from " + from.name() + " to " + to.name());
    TryClearAvatarLiveInfo();
  });
}

// Connections go first, so no handler of this set runs against half-cleared data. The handle's own
// pointer is not cleared here but in its OnDestroy.
void NativeBridge::Reset() {
  m().connections.Clear();
  m().user.reset();
  m().local.reset();
  m().others.reset();
  {
    // Host threads may be reading the slots at this moment, so both arrays are emptied under one
    // lock.
    std::lock_guard lock(slots().lock);
    slots().customization = {};
    slots().live = {};
  }
  IsLiveCameraEnable = true;
  IsFrameCallbackEnable = false;
  IsMultihostLiving = false;
}

// ---- pulls -------------------------------------------------------------------------------

void NativeBridge::LoadUserAvatarCustomizationFromNative() {
  Log::Info("LoadUserAvatarCustomizationFromNative");
  int length = 0;
  unsigned char* data = nullptr;
  // A host that fails to answer is treated like one without data, and the data already held stays
  // in use.
  try {
    data = LuAvatarBridgeDelegate::GetUserAvatarCustomizationData(length);
  } catch (...) {
    length = 0;
  }
  // An empty answer does not clear the user's data, whereas it does clear a host slot.
  if (length < 1 || !data) return;
  try {
    // A face list that is too short is filled with zeros to 155 entries: 100 received entries get
    // 55 more. A longer list is left as it is.
    auto parsed = Parse<norbrix::AvatarCustomizationData>(data, length);
    while (parsed->facecustomization_size() < 155) parsed->add_facecustomization(0.0f);
    // Overwrites whatever version the host's data carried with the one now in use.
    parsed->set_resourceversioncode(LuAvatarResources::ResourcesVersionCode());
    // Stored only once the message is complete, so a parse error leaves the previous data in
    // place.
    m().user = parsed;
    Log::Info("LoadUserAvatarCustomizationFromNative UserCustomizationData = " + Text(*parsed));
  } catch (const std::exception& e) {
    Log::Info(std::string("LoadUserAvatarCustomizationFromNative Error = ") + e.what() + ". data = " +
              Hex(data, length));
  }
}

// Returns the data now held, which after an empty answer or a parse error is the earlier one and
// may be null. The export is called outside the try, so its failure reaches the caller.
std::shared_ptr<norbrix::AvatarCustomizationData> NativeBridge::LoadOthersAvatarCustomizationFromNative() {
  int length = 0;
  unsigned char* data = LuAvatarBridgeDelegate::GetOthersAvatarCustomizationData(length);
  if (length > 0 && data) {
    try {
      // Parse finishes before the assignment, so a throw keeps the old pointer.
      m().others = Parse<norbrix::AvatarCustomizationData>(data, length);
      Log::Info("LoadOthersAvatarCustomizationFromNative OthersCustomizationData = " + Text(*m().others));
    } catch (const std::exception& e) {
      Log::Info(std::string("LoadOthersAvatarCustomizationFromNative Error = ") + e.what() + ". data = " +
                Hex(data, length));
    }
  }
  return m().others;
}

namespace {
// Copies a host slot's customization under the host's lock; the lock is released on every
// path. Returns the bytes (empty when the host has none).
std::vector<unsigned char> CopyHostSlot(int slot) {
  // Taken before the guard exists: if locking throws, there is nothing to unlock.
  LuAvatarBridgeDelegate::LockHostCustomizationData(slot);
  struct Unlock {
    int slot;
    // A destructor must not let an exception out, as that would end the process, so a failed
    // unlock is only logged.
    ~Unlock() {
      try {
        LuAvatarBridgeDelegate::UnlockHostCustomizationData(slot);
      } catch (const std::exception& e) {
        engine::Log::Exception(e);
      }
    }
  } unlock{slot};
  int length = 0;
  unsigned char* data = LuAvatarBridgeDelegate::GetHostAvatarCustomizationData(length, slot);
  if (length < 1 || !data) return {};
  // The copy is complete before the guard's destructor unlocks the slot. Parsing then works on our
  // own bytes, outside the host's lock.
  return std::vector<unsigned char>(data, data + length);
}
}  // namespace

// Refreshes one slot and returns its message. Data that cannot be parsed throws to the caller and
// leaves the slot as it was, whereas the loop over all slots below logs the error and moves on.
NativeBridge::CustomizationPtr NativeBridge::GetHostAvatarCustomizationFromNative(int slot) {
  if (!ValidSlot(slot)) {
    Log::Error("GetHostAvatarCustomizationFromNative: no host slot " + std::to_string(slot));
    return nullptr;
  }
  std::vector<unsigned char> bytes = CopyHostSlot(slot);
  if (bytes.empty()) {
    Log::Info("GetHostAvatarCustomizationFromNative index = " + std::to_string(slot) + " dataLength = 0 ");
    // The host has no data for this slot, so the old avatar must not linger in it.
    SetHostCustomizationData(slot, nullptr);
    return nullptr;
  }
  CustomizationPtr parsed = Parse<norbrix::AvatarCustomizationData>(bytes.data(), static_cast<int>(bytes.size()));
  SetHostCustomizationData(slot, parsed);
  Log::Info("GetHostAvatarCustomizationFromNative index = " + std::to_string(slot) +
            " HostCustomizationData = " + Text(*parsed));
  return parsed;
}

void NativeBridge::ReadHostAvatarCustomizationFromNative() {
  for (int slot = 0; slot < kHostSlots; ++slot) {
    std::vector<unsigned char> bytes = CopyHostSlot(slot);
    if (bytes.empty()) {
      Log::Info("LoadCurrentHostAvatarCustomizationFromNative index = " + std::to_string(slot) + " dataLength = 0 ");
      SetHostCustomizationData(slot, nullptr);
      // An empty slot does not end the loop; later slots may still hold data.
      continue;
    }
    try {
      CustomizationPtr parsed =
          Parse<norbrix::AvatarCustomizationData>(bytes.data(), static_cast<int>(bytes.size()));
      SetHostCustomizationData(slot, parsed);
      Log::Info("LoadCurrentHostAvatarCustomizationFromNative index = " + std::to_string(slot) +
                " HostCustomizationData = " + Text(*parsed));
    } catch (const std::exception& e) {
      // Only this slot is given up: it keeps its earlier data, and the bytes are logged as hex for
      // diagnosis.
      Log::Info(std::string("LoadCurrentHostAvatarCustomizationFromNative Error = ") + e.what() + ". data = " +
                Hex(bytes.data(), static_cast<int>(bytes.size())));
    }
  }
}

// Pulls one slot's live info. An empty answer clears the slot, while a parse error is logged and
// keeps what was there.
NativeBridge::LiveInfoPtr NativeBridge::GetHostAvatarLiveInfoFromNative(int slot) {
  if (!ValidSlot(slot)) return nullptr;
  int length = 0;
  unsigned char* data = LuAvatarBridgeDelegate::GetHostAvatarLiveInfo(length, slot);
  if (length < 1 || !data) {
    SetHostAvatarLiveInfo(slot, nullptr);
    return nullptr;
  }
  // This one buffer is ours: the host allocated it with the C allocator.
  struct Free {
    unsigned char* p;
    // Runs on each way out below, also when parsing throws.
    ~Free() { engine::HostFree(p); }
  } guard{data};
  try {
    SetHostAvatarLiveInfo(slot, Parse<norbrix::AvatarLiveInfo>(data, length));
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  // Read back from the slot, so after a parse error the caller gets the earlier info, or null if
  // there was none.
  return HostAvatarLiveInfo(slot);
}

void NativeBridge::ReadHostAvatarLiveInfoFromNative() {
  for (int slot = 0; slot < kHostSlots; ++slot) GetHostAvatarLiveInfoFromNative(slot);
}

std::shared_ptr<norbrix::AvatarLiveInfo> NativeBridge::GetLocalAvatarLiveInfoFromNative() {
  int length = 0;
  unsigned char* data = LuAvatarBridgeDelegate::GetLocalAvatarLiveInfo(length);
  if (length < 1 || !data) {
    // No data from the host means no local live info, so the old one is dropped here, unlike the
    // user's customization.
    m().local.reset();
    return nullptr;
  }
  try {
    // Parsed first and assigned after, so an error returns the info held before.
    m().local = Parse<norbrix::AvatarLiveInfo>(data, length);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  return m().local;
}

// Pulls everything first and raises the notice last, so that handlers find the new data already in
// place.
void NativeBridge::FetchCustomizationData() {
  Log::Info("FetchCustomizationData");
  LoadUserAvatarCustomizationFromNative();
  ReadHostAvatarCustomizationFromNative();
  LoadOthersAvatarCustomizationFromNative();
  NotifyCustomizationDataUpdate();
}

// ---- pushes ------------------------------------------------------------------------------

void NativeBridge::SetLocalUserAvatarLiveInfoToNative() {
  // Null with length 0 tells the host that there is no live info; nothing is serialised.
  if (!m().local) {
    LuAvatarBridgeDelegate::SetLocalAvatarLiveInfo(nullptr, 0);
    return;
  }
  // The buffer lives for this one call only and is freed as soon as the export returns.
  PushToHost(Norbrix::SerializeForWire(*m().local),
             [](const unsigned char* b, int l) { LuAvatarBridgeDelegate::SetLocalAvatarLiveInfo(b, l); });
}

// Same steps as SetLocalUserAvatarLiveInfoToNative, but the bytes go to the host's separate export
// for info to send.
void NativeBridge::SetLocalUserAvatarLiveInfoSendToNative() {
  if (!m().local) {
    LuAvatarBridgeDelegate::SetLocalAvatarLiveInfoToSend(nullptr, 0);
    return;
  }
  PushToHost(Norbrix::SerializeForWire(*m().local),
             [](const unsigned char* b, int l) { LuAvatarBridgeDelegate::SetLocalAvatarLiveInfoToSend(b, l); });
}

void NativeBridge::SaveUserAvatarCustomization() {
  // Without data the host gets neither the bytes nor the saved notice.
  if (!m().user) {
    Log::Info("SaveUserAvatarCustomization UserCustomizationData = null");
    return;
  }
  Log::Info("SaveUserAvatarCustomization UserCustomizationData = " + Text(*m().user));
  PushToHost(Norbrix::SerializeForWire(*m().user),
             [](const unsigned char* b, int l) { LuAvatarBridgeDelegate::SetUserAvatarCustomizationData(b, l); });
  // Sent after the data, so the host already has the new customization when it hears of the save.
  // If the push throws, the notice is not sent.
  LuAvatarBridgeDelegate::UserAvatarCustomizationSaved(static_cast<int>(m().user->gender()));
}

// Host errors are swallowed because this runs inside the scene-change handler; the local copy is
// cleared whether or not the host took part.
void NativeBridge::TryClearAvatarLiveInfo() {
  try {
    LuAvatarBridgeDelegate::ClearAvatarLiveInfo();
  } catch (...) {
  }
  m().local.reset();
}

void NativeBridge::NotifyCustomizationDataUpdate() {
  Log::Info("OnCustomizationDataUpdate?.Invoke()");
  OnCustomizationDataUpdate().Raise();
}

// ---- settings and requests ---------------------------------------------------------------

void NativeBridge::SetTargetFrameRate(const std::string& text) {
  Log::Info("SetTargetFrameRate frameRate = " + text);
  auto v = ParseInt(text);
  // Text that is no number, or a rate the settings do not accept, leaves the current rate
  // unchanged.
  if (v && engine::ApplicationSettings::IsTargetFrameRate(*v)) engine::Settings::application().targetFrameRate = *v;
}

void NativeBridge::SetQualityLevel(const std::string& text) {
  Log::Info("SetQualityLevel " + text);
  if (auto v = ParseInt(text)) engine::Settings::SetQualityLevel(*v);
}

void NativeBridge::SetLiveCameraEnable(const std::string& text) {
  if (auto v = ParseBool(text)) {
    // The flag changes before the event is raised, so a handler that reads it sees the same value
    // as its argument.
    IsLiveCameraEnable = *v;
    OnCameraEnable().Raise(*v);
  }
}

void NativeBridge::SetFrameCallbackEnable(const std::string& text) {
  // No event goes with this flag; code that depends on it has to read it.
  if (auto v = ParseBool(text)) IsFrameCallbackEnable = *v;
}

void NativeBridge::SetContentCatalogUrl(const std::string& text) {
  Log::Info("SetContentCatalogUrl " + text);
  // While the loader manager is not enabled the request is dropped, not kept for later. The scene
  // requests below follow the same rule.
  if (SceneLoaderManager::Enabled()) SceneLoaderManager::UpdateAvatarCatalog(text);
}

void NativeBridge::ResetResourceVersionCode() {
  LuAvatarResources::ResetResourceVersionCode();
  Log::Info("ResetResourceVersionCode set ContentCatalogDownloadTask to null");
}

void NativeBridge::AddResourcesDomain(const std::string& domain) {
  // An empty domain keeps the current base. A new one counts from the next URL on, since the URLs
  // are built at each call.
  if (!domain.empty()) LuAvatarResources::ResoucesDomain() = domain;
}

void NativeBridge::DownloadResource(const std::string& address) {
  // In the background; the handle releases itself and nobody waits for the outcome.
  engine::ContentSystem::DownloadDependenciesAsync(address, true);
}

void NativeBridge::SetAvatarDriveSource(const std::string& text) { Log::Info("SetAvatarDriveSource " + text); }

// The form used by the "LoadScene" message, which carries no mode.
void NativeBridge::LoadScene(const std::string& sceneName) { LoadScene(sceneName, engine::LoadSceneMode::Single); }

void NativeBridge::LoadScene(const std::string& sceneName, engine::LoadSceneMode mode) {
  Log::Info("LoadSceneDebug NativeBridge.LoadScene(" + sceneName + ")");
  if (SceneLoaderManager::Enabled()) SceneLoaderManager::LoadAvatarScene(sceneName, mode);
}

// Calls the loader at once, while LoadGame, which the host may call on its own thread, goes
// through the update queue.
void NativeBridge::LoadGameFromMessage(const std::string& gameName, const std::string& gameContentCatalog,
                                       const std::string& gameEntryScene) {
  Log::Info("OnLoadGame from message " + gameName + " " + gameContentCatalog + " " + gameEntryScene);
  if (SceneLoaderManager::Enabled()) SceneLoaderManager::LoadGameScene(gameName, gameContentCatalog, gameEntryScene);
}

void NativeBridge::UnloadCurrentScene() {
  Log::Info("UnloadCurrentScene");
  if (SceneLoaderManager::Enabled()) SceneLoaderManager::UnloadCurrentScene();
}

bool NativeBridge::SetRenderingResolution(int width, int height) {
  // Both values are checked before either is stored, so a refused size cannot leave a new width
  // beside an old height.
  if (!engine::ScreenSettings::IsScreenSize(width, height)) return false;
  auto& screen = engine::Settings::screen();
  screen.width = width;
  screen.height = height;
  return true;
}

// A coroutine that outlives its caller's frame, so the path is taken by value; a reference could
// dangle after the first wait.
engine::Routine NativeBridge::ScreenCapture(std::string photoPath) {
  Log::Info("ScreenCapture to " + photoPath);
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    Log::Error("ScreenCapture failed. Main camera doesn't exist");
    co_return;
  }
  int width = camera->pixelWidth(), height = camera->pixelHeight();
  // The picture is width x height x 4 bytes: only of a size a display has.
  if (!engine::ScreenSettings::IsScreenSize(width, height)) {
    Log::Error("ScreenCapture failed. The camera's size " + std::to_string(width) + " x " + std::to_string(height) +
               " is no screen size");
    co_return;
  }
  // Waits until the frame has been drawn; reading earlier could pick up an unfinished picture.
  co_await engine::EndOfFrame{};
  engine::Texture2D texture(width, height);
  texture.ReadPixels(0, 0, 0, 0);
  texture.Apply();
  // The host hears of the capture only once the picture is written; on failure there is just the
  // log line.
  if (!engine::WriteAllBytes(photoPath, texture.EncodeToPNG())) {
    Log::Error("ScreenCapture failed. Could not write " + photoPath);
    co_return;
  }
  LuAvatarBridgeDelegate::ScreenCaptureSaved(photoPath);
}

// The reverse of GameUtils::ByteArrayToString, which also accepts upper-case digits. Empty text
// gives an empty list, while an odd length or a character that is no hex digit gives nothing at
// all.
std::optional<std::vector<uint8_t>> NativeBridge::StringToByteArray(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(hex.size() / 2);
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Marks a character that is no hex digit; a value of 0 would be taken for the digit '0'.
    return -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "3C" gives 3 * 16 + 12 = 60.
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// ---- host callbacks ----------------------------------------------------------------------

void NativeBridge::LoadGame(const char* gameName, const char* gameContentCatalog, const char* gameEntryScene) {
  // The host's text is valid only during the call and may be null, from which a std::string cannot
  // be built, so it is copied here with null as empty text.
  std::string name = gameName ? gameName : "", catalog = gameContentCatalog ? gameContentCatalog : "",
              entry = gameEntryScene ? gameEntryScene : "";
  Log::Info("OnLoadGame " + name + " " + catalog + " " + entry);
  // Host thread: the loader's run is read once, atomically. A request that races with quit
  // is dropped on the main thread rather than carried into the next run.
  const uint64_t session = SceneLoaderManager::Session();
  // Session 0 is taken as no loader run, so there is nobody to hand the request to.
  if (session == 0) return;
  // Captures by value, because this function has returned by the time the queue runs the action.
  TrevikThread::executeInUpdate([=] {
    // Compares with the session read at the call: a request made in session 3 is dropped if
    // session 4 is running by now.
    if (SceneLoaderManager::Session() != session) return;
    SceneLoaderManager::LoadGameScene(name, catalog, entry);
  });
}

// Stores the host's new data in the slot on the calling thread, then raises the notice at the next
// update on the main thread.
void NativeBridge::OnHostCustomizationDataUpdate(const unsigned char* data, int dataLength, int index) {
  Log::Info("OnHostCustomizationDataUpdate dataLength = " + std::to_string(dataLength));
  if (!ValidSlot(index)) {
    Log::Error("OnHostCustomizationDataUpdate: no host slot " + std::to_string(index));
    return;
  }
  if (dataLength < 1 || !data) {
    // Clearing a slot still leads to the notice below, with a null value, so listeners learn that
    // the data is gone.
    SetHostCustomizationData(index, nullptr);
  } else {
    try {
      SetHostCustomizationData(index, Parse<norbrix::AvatarCustomizationData>(data, dataLength));
    } catch (const std::exception& e) {
      // The slot keeps what it held and nothing is shown again: the host hears that its
      // data was not applied.
      Log::Exception(e);
      TrevikThread::executeInUpdate([] { LuAvatarBridgeDelegate::OnAvatarCustomizationDataUpdate(false); });
      return;
    }
  }
  // The pointer is fetched now and travels with the action, so the handlers do not depend on what
  // the slot holds when the queue runs.
  CustomizationPtr value = HostCustomizationData(index);
  TrevikThread::executeInUpdate([value, index] { HostCustomizationDataUpdateEvent().Raise(value, index); });
}

void NativeBridge::OnNativeSetHostLiveData(int index) {
  // A host's thread: from the process's end on, what the handlers reach may be gone.
  if (engine::ProcessWide<Notices>::Ended()) return;
  // The handlers run on the calling thread before the host's call returns, unlike those of the
  // customization notice, which are queued.
  OnNativeSetHostLiveInfoEvent().Raise(index);
}

void NativeBridge::GeneralMessageRecieve(int type, const unsigned char* data, int length) {
  Log::Info("GeneralMessageRecieve type = " + std::to_string(type) + " length = " + std::to_string(length));
  std::vector<unsigned char> bytes;
  // Copies the message, since the host's buffer need not outlive the call. Null or an empty length
  // leaves the copy empty.
  if (data && length > 0) bytes.assign(data, data + length);
  // Other message types are logged above and otherwise ignored.
  if (type != static_cast<int>(GeneralMessageType::UnionAvatarLiveInfo)) return;
  try {
    norbrix::UnionAvatarLiveInfo message;
    Norbrix::ParseBytesInto(bytes, message);
    // The bound is worked out anew for each slot, because the multi-host flag and the local host
    // index can change while the loop runs.
    for (int slot = 0;; ++slot) {
      int count = kHostSlots;
      if (IsMultihostLiving) {
        int local = LuAvatarBridgeDelegate::GetLocalHostIndex();
        if (!ValidSlot(local)) {
          Log::Error("GeneralMessageRecieve: the host reports local host slot " + std::to_string(local));
          return;
        }
        // With several hosts live, a local index other than 0 takes only slot 0 of the message:
        // index 1 stops the loop after one entry, index 0 goes through all slots.
        if (local != 0) count = 1;
      }
      if (slot >= count) break;
      const norbrix::AvatarLiveInfo* entry = Norbrix::At(message.hostavatarliveinfos(), slot);
      // A message with too few entries is an error, not an end of the list. Slots already passed
      // to the host stay there, and the catch below logs the shortage.
      if (!entry) {
        throw std::out_of_range("GeneralMessageRecieve: " + std::to_string(message.hostavatarliveinfos_size()) +
                                " entries, slot " + std::to_string(slot) + " missing");
      }
      // Each entry goes to the host under its position in the message, which GeneralMessageSend
      // keeps equal to the slot number.
      PushToHost(Norbrix::SerializeForWire(*entry),
                 [slot](const unsigned char* b, int l) { LuAvatarBridgeDelegate::SetHostAvatarLiveInfo(b, l, slot); });
    }
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

unsigned char* NativeBridge::GeneralMessageSend(int type, int* length) {
  // Zeroed first, so each path that returns null also reports length 0.
  if (length) *length = 0;
  if (type != static_cast<int>(GeneralMessageType::UnionAvatarLiveInfo) || !length) return nullptr;
  norbrix::UnionAvatarLiveInfo message;
  for (int slot = 0; slot < kHostSlots; ++slot) {
    // Slots are locked one at a time, so the message holds each slot as it was when its turn came.
    LiveInfoPtr info = HostAvatarLiveInfo(slot);
    // An entry is added for an empty slot too. Without it the info of slot 1 would move to
    // position 0 whenever slot 0 is empty, and the receiver goes by position.
    auto* entry = message.add_hostavatarliveinfos();
    // Copied, because the message owns its entries while the stored info stays shared with other
    // readers.
    if (info) *entry = *info;
  }
  Norbrix::Bytes bytes = Norbrix::SerializeForWire(message);
  // Not freed here: on success the buffer passes to the host that asked for it, which is why it
  // comes from the host allocator.
  auto* buffer = static_cast<unsigned char*>(engine::HostAlloc(bytes.size()));
  if (!buffer) return nullptr;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  *length = static_cast<int>(bytes.size());
  return buffer;
}

// ---- the handle component ----------------------------------------------------------------

NativeBridge_Handle* NativeBridge_Handle::Instance() { return m().instance.get(); }

void NativeBridge_Handle::Awake() {
  // A second handle destroys its own object and returns before registering anything, so messages
  // are handled by one handle only.
  if (m().instance && m().instance.get() != this) {
    engine::World::Destroy(gameObject());
    return;
  }
  // The handle has to survive Single-mode scene loads, or the host's messages would lose their
  // receiver.
  engine::World::DontDestroyOnLoad(gameObject());
  m().instance = this;

  // Needs this handle itself, because the capture is a coroutine and has to be started on a
  // component. The other handlers call static functions and capture nothing.
  RegisterMessage("ScreenCapture", [this](const std::string& path) { StartCoroutine(NativeBridge::ScreenCapture(path)); });
  RegisterMessage("SetAvatarDriveSource", [](const std::string& a) { NativeBridge::SetAvatarDriveSource(a); });
  RegisterMessage("ResetResourceVersionCode", [] { NativeBridge::ResetResourceVersionCode(); });
  // The message name is spelled differently from the method. Senders match it as text, so it must
  // stay as it is.
  RegisterMessage("AddResoucesDomain", [](const std::string& a) { NativeBridge::AddResourcesDomain(a); });
  RegisterMessage("DownloadResource", [](const std::string& a) { NativeBridge::DownloadResource(a); });
  RegisterMessage("SetLiveCameraEnable", [](const std::string& a) { NativeBridge::SetLiveCameraEnable(a); });
  RegisterMessage("SetFrameCallbackEnable", [](const std::string& a) { NativeBridge::SetFrameCallbackEnable(a); });
  RegisterMessage("FetchCustomizationData", [] { NativeBridge::FetchCustomizationData(); });
  RegisterMessage("NotifyCustomizationDataUpdate", [] { NativeBridge::NotifyCustomizationDataUpdate(); });
  RegisterMessage("LoadScene", [](const std::string& name) {
    // Put off to the update queue with a copy of the name, so the scene does not change while the
    // message is still being handled.
    TrevikThread::executeInUpdate([name] { NativeBridge::LoadScene(name); });
  });
  RegisterMessage("LoadGame", [](const std::string& json) {
    auto doc = engine::ParseJson(json);
    if (!doc || !doc->is_object()) {
      Log::Error("LoadGame: the argument is not a JSON object: " + json);
      return;
    }
    // A missing key becomes empty text and is passed on as such; the loader is still called.
    NativeBridge::LoadGameFromMessage(doc->value("gameName", ""), doc->value("gameContentCatalog", ""),
                                      doc->value("gameEntryScene", ""));
  });
  RegisterMessage("UnloadCurrentScene", [] { NativeBridge::UnloadCurrentScene(); });
  RegisterMessage("SetContentCatalogUrl", [](const std::string& a) { NativeBridge::SetContentCatalogUrl(a); });
  RegisterMessage("SaveUserAvatarCustomization", [] { NativeBridge::SaveUserAvatarCustomization(); });
  RegisterMessage("SetQualityLevel", [](const std::string& a) { NativeBridge::SetQualityLevel(a); });
  RegisterMessage("SetTargetFrameRate", [](const std::string& a) { NativeBridge::SetTargetFrameRate(a); });
  RegisterMessage("SetRenderingResolution", [](const std::string& json) {
    auto doc = engine::ParseJson(json);
    std::optional<int> width, height;
    if (doc && doc->is_object()) {
      auto integer = [&](const char* key) {
        auto it = doc->find(key);
        // Takes whole JSON numbers only: 1280 is accepted, while 1280.5, "1280" in quotes or a
        // missing key gives nothing, and the request is refused.
        return it != doc->end() && it->is_number_integer() ? engine::JsonInteger<int>(*it) : std::nullopt;
      };
      width = integer("width");
      height = integer("height");
    }
    // A size no display has is refused as a malformed one is; the size stays.
    if (!width || !height || !NativeBridge::SetRenderingResolution(*width, *height)) {
      Log::Error("SetRenderingResolution: expected {\"width\", \"height\"}: " + json);
    }
  });
}

// Passes the engine's update call on to whoever connected to OnUpdate.
void NativeBridge_Handle::Update() { onUpdate_.Raise(); }

void NativeBridge_Handle::OnApplicationPause(bool paused) {
  Log::Info(std::string("NativeBridge OnApplicationPause ") + (paused ? "True" : "False"));
}

void NativeBridge_Handle::OnDestroy() {
  // A duplicate destroyed from Awake is not the stored instance and must leave the pointer to the
  // real handle alone.
  if (m().instance.get() == this) m().instance.reset();
}

TREVIK_REGISTER_COMPONENT(NativeBridge_Handle, "NativeBridge_Handle");

namespace {
// Exists for its initialiser, which runs while the module loads and puts Initialize into the
// start-up slot before BeforeSceneLoad needs it.
[[maybe_unused]] const bool g_registered = [] {
  Initialization::SetNativeBridgeInitialize(&NativeBridge::Initialize);
  return true;
}();
}  // namespace

}  // namespace Lumo

TREVIK_ON_QUIT(LumoNativeBridgeReset, 0) { Lumo::NativeBridge::Reset(); }
