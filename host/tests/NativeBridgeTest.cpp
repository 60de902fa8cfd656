/*
 * Runs the module against a fake host and checks what crosses the border between them in both
 * directions. Tests place protobuf bytes on the host side, fire host callbacks, some from other
 * threads, or send named string messages; then they run a frame where the work is deferred and
 * compare NativeBridge's state, the log and the recorded host calls. Much of it concerns ownership
 * and threads: who frees a buffer, what must be copied during a callback, and what waits for the
 * main thread. The fixture starts and quits the module around each test, except for the last,
 * which does so itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "host/LuAvatarResources.h"
#include "host/NativeBridge.h"
#include "host/SceneLoaderManager.h"
#include "host/avatar_messages/messages.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"

using namespace engine;
using namespace Lumo;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> HostLog() { return fakehost::Calls(); }

// Gives the arguments of the calls to one host function, several joined by "|" and byte buffers
// written as hex, as in "2001|2".
std::vector<std::string> HostCalls(const std::string& name) { return fakehost::ArgumentsOf(name); }

std::string Bytes(const google::protobuf::Message& m) { return m.SerializeAsString(); }

// Runs a shell command and returns what it prints. popen with "r" gives one direction, so the
// input goes through a temporary file. A failed popen gives -1 and fails the test just as a
// non-zero exit does, but the text is still returned for the caller's own checks.
std::string RunCommand(const std::string& cmd, const std::string& input) {
  fs::path in = fs::temp_directory_path() / ("nb-in-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, which flushes the file before the
  // command reads it.
  std::ofstream(in, std::ios::binary) << input;
  std::string full = cmd + " < '" + in.string() + "'";
  FILE* p = popen(full.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = p ? pclose(p) : -1;
  fs::remove(in);
  EXPECT_EQ(rc, 0) << full;
  return out;
}

// Expects whole, valid hex text, as the result is dereferenced directly. Refused input has to be
// tested on StringToByteArray itself.
std::vector<uint8_t> FromHex(const std::string& hex) { return *NativeBridge::StringToByteArray(hex); }

class NativeBridgeTest : public ::testing::Test {
 protected:
  // The fake host's data is process-wide, so every source is emptied, all four slots included,
  // before the module starts. The call log is cleared ahead of trevik_start as well, which leaves
  // the start-up registrations in it.
  void SetUp() override {
    FakeHost_Reset();
    FakeAvatar_SetUserData(nullptr, 0);
    FakeAvatar_SetOthersData(nullptr, 0);
    FakeAvatar_SetLocalLiveInfo(nullptr, 0);
    for (int i = 0; i < 4; ++i) {
      FakeAvatar_SetHostData(i, nullptr, 0);
      FakeAvatar_SetHostLiveInfo(i, nullptr, 0);
    }
    FakeAvatar_SetLocalHostIndex(0);
    base = fs::temp_directory_path() / ("nativebridge-" + std::to_string(::getpid()));
    fs::remove_all(base);
    ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0);
  }
  // The module lets go of its files and callbacks before its directories are removed.
  void TearDown() override {
    trevik_quit();
    fs::remove_all(base);
  }
  fs::path base;
  test::LogCapture log;
};

TEST_F(NativeBridgeTest, InitializeBuildsThePersistentObjectAndRegistersTheCallbacksInOrder) {
  auto* go = GameObject::Find("NativeBridge");
  ASSERT_NE(go, nullptr);
  EXPECT_NE(go->GetComponent<NativeBridge_Handle>(), nullptr);
  EXPECT_EQ(go->scene(), World::DontDestroyOnLoadScene());
  EXPECT_TRUE(NativeBridge::IsLiveCameraEnable);
  std::vector<std::string> regs;
  // Walks the host log in order and keeps the five names with the argument 1, so calls from other
  // parts of the module may lie in between without disturbing the comparison.
  for (auto& e : HostLog()) {
    for (const char* name : {"RegisterLoadGameListener", "SetHostCustomizationDataUpdateCallback",
                             "TrevikRegisterSetHostLiveInfoListener", "TrevikRegisterGeneralRecieveMessageCallback",
                             "TrevikRegisterGeneralMessageSendCallback"}) {
      if (e == std::string(name) + "(1)") regs.push_back(name);
    }
  }
  EXPECT_EQ(regs, (std::vector<std::string>{"RegisterLoadGameListener", "SetHostCustomizationDataUpdateCallback",
                                            "TrevikRegisterSetHostLiveInfoListener",
                                            "TrevikRegisterGeneralRecieveMessageCallback",
                                            "TrevikRegisterGeneralMessageSendCallback"}));
  EXPECT_TRUE(log.Contains("LuAvatarBridge initialized"));
  EXPECT_TRUE(log.Contains("GameCenterBridge initialized"));
}

TEST_F(NativeBridgeTest, MainThreadLinesAreForwardedWithTheirUtcTime) {
  // 1767225600123 milliseconds after the epoch is 2026/01/01 00:00:00.123 UTC. A fixed clock makes
  // the stamp in front of each forwarded line predictable.
  Time::SetUtcClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123)); });
  FakeHost_Reset();
  Log::Info("hello host");
  // One exception becomes two host lines, its message and its stack, each with a stamp of its own.
  Log::Exception(std::runtime_error("bad"), "at Foo()");
  // The line of the worker thread has to be absent below: three entries, none of them from here.
  std::thread other([] { Log::Info("from a worker"); });
  other.join();
  Time::SetUtcClock(nullptr);
  EXPECT_EQ(HostCalls("OnLogPrint"), (std::vector<std::string>{"[2026/01/01 00:00:00.123]hello host",
                                                              "[2026/01/01 00:00:00.123]bad",
                                                              "[2026/01/01 00:00:00.123]at Foo()"}));
}

TEST_F(NativeBridgeTest, UserDataIsPaddedStampedAndKeptWhenTheHostHasNone) {
  norbrix::AvatarCustomizationData data;
  // 100 values arrive and 155 are stored: the list is filled up with zeros, so index 154 exists
  // and is 0.0. This lets readers index the full range even when the host sends an older, shorter
  // list.
  for (int i = 0; i < 100; ++i) data.add_facecustomization(0.5f);
  data.set_gender(norbrix::Male);
  std::string bytes = Bytes(data);
  FakeAvatar_SetUserData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The host's message carries no version code. The 200 found in the stored data is stamped on
  // while loading.
  LuAvatarResources::ResourcesVersionCode() = 200;
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  auto user = NativeBridge::UserCustomizationData();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->facecustomization_size(), 155);
  EXPECT_EQ(user->facecustomization(154), 0.0f);
  EXPECT_EQ(user->resourceversioncode(), 200u);

  // 160 values are above the padded length and all stay: padding extends a list but does not cut
  // one.
  for (int i = 0; i < 60; ++i) data.add_facecustomization(1.0f);
  bytes = Bytes(data);
  FakeAvatar_SetUserData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  EXPECT_EQ(NativeBridge::UserCustomizationData()->facecustomization_size(), 160);

  // Null with length 0 means the host has nothing, not that the user's data is to be cleared, so
  // the 160 values from before remain.
  FakeAvatar_SetUserData(nullptr, 0);
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  EXPECT_EQ(NativeBridge::UserCustomizationData()->facecustomization_size(), 160);

  // Bytes that do not parse are caught inside the load and logged together with their hex form,
  // 0a0501.
  const unsigned char broken[] = {0x0A, 0x05, 0x01};
  FakeAvatar_SetUserData(broken, 3);
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  EXPECT_TRUE(log.Contains("LoadUserAvatarCustomizationFromNative Error = "));
  EXPECT_TRUE(log.Contains(". data = 0a0501"));
}

TEST_F(NativeBridgeTest, HostSlotsAreCopiedUnderTheHostLockAndUnlockedOnEveryPath) {
  norbrix::AvatarCustomizationData data;
  data.set_haircolor(0xFF00FF00u);
  std::string bytes = Bytes(data);
  FakeAvatar_SetHostData(1, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  const unsigned char broken[] = {0xFF};
  FakeAvatar_SetHostData(2, broken, 1);
  // Clears the recorded calls but not the slot data set above, which the calls below still find.
  FakeHost_Reset();
  auto slot1 = NativeBridge::GetHostAvatarCustomizationFromNative(1);
  ASSERT_TRUE(slot1);
  EXPECT_EQ(slot1->haircolor(), 0xFF00FF00u);
  std::vector<std::string> calls;
  for (auto& e : HostLog()) {
    // The module's own log lines reach the host as OnLogPrint calls and would otherwise mix with
    // the three calls of interest. Their order is the point: the copy has to be made between lock
    // and unlock.
    if (e.rfind("OnLogPrint", 0) != 0) calls.push_back(e);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"LockHostCustomizationData(1)", "GetHostAvatarCustomizationData(1)",
                                             "UnlockHostCustomizationData(1)"}));
  // The parse error leaves this getter as an exception, yet slot 2 is unlocked by then. A slot
  // left locked would block the host's next write to it.
  EXPECT_THROW(NativeBridge::GetHostAvatarCustomizationFromNative(2), std::exception);
  EXPECT_EQ(FakeAvatar_HostSlotLocked(2), 0);
  // A slot without data gives a null pointer and a log line, which sets it apart from a slot with
  // bad bytes.
  EXPECT_EQ(NativeBridge::GetHostAvatarCustomizationFromNative(0), nullptr);
  EXPECT_TRUE(log.Contains("GetHostAvatarCustomizationFromNative index = 0 dataLength = 0 "));

  // Unlike the single getter, reading all slots catches the error of each slot by itself, which is
  // why slot 3 is still reported after slot 2 failed.
  NativeBridge::ReadHostAvatarCustomizationFromNative();  // carries on past slot 2's bad bytes
  EXPECT_TRUE(NativeBridge::HostCustomizationData(1));
  EXPECT_TRUE(log.Contains("LoadCurrentHostAvatarCustomizationFromNative Error = "));
  EXPECT_TRUE(log.Contains("LoadCurrentHostAvatarCustomizationFromNative index = 3 dataLength = 0 "));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FakeAvatar_HostSlotLocked(i), 0);
}

TEST_F(NativeBridgeTest, HostUpdatesArriveOnTheMainThreadInTheNextUpdate) {
  std::vector<std::pair<bool, int>> seen;
  // Records whether data came along and for which slot, since an update without data is an event
  // too.
  Connection c = NativeBridge::HostCustomizationDataUpdateEvent().Connect(
      [&](NativeBridge::CustomizationPtr d, int slot) { seen.emplace_back(d != nullptr, slot); });
  norbrix::AvatarCustomizationData data;
  data.set_gender(norbrix::Male);
  std::string bytes = Bytes(data);
  std::thread host([&] {
    // Stands for a host buffer that is valid during the call and not after it.
    std::vector<unsigned char> transient(bytes.begin(), bytes.end());
    FakeAvatar_FireHostCustomizationDataUpdate(transient.data(), static_cast<int>(transient.size()), 1);
    std::fill(transient.begin(), transient.end(), 0xEE);  // the host reuses its buffer at once
    FakeAvatar_FireHostCustomizationDataUpdate(nullptr, 0, 2);
    FakeAvatar_FireHostCustomizationDataUpdate(transient.data(), 1, 7);  // not a host slot
  });
  host.join();
  // Nothing is delivered on the host's thread, even though all three calls have returned.
  EXPECT_TRUE(seen.empty());
  trevik_frame(1.0 / 30);
  // Slot 2 is announced with a null pointer, while slot 7 raises no event and leaves a log line.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{true, 1}, {false, 2}}));
  // The gender can be right only if the bytes were copied during the callback, because the buffer
  // was filled with 0xEE before this frame.
  EXPECT_EQ(NativeBridge::HostCustomizationData(1)->gender(), norbrix::Male);
  EXPECT_TRUE(log.Contains("no host slot 7"));
}

TEST_F(NativeBridgeTest, GeneralMessagesCarryFourSlotsAndHandOverPerSlot) {
  // Starts at -1 so that a length the callback failed to write would show.
  int length = -1;
  unsigned char* buffer = FakeAvatar_FireGeneralMessageSend(1, &length);
  ASSERT_NE(buffer, nullptr);
  // Four slots without data still take two bytes each, 8 in all, so the receiver can tell slots by
  // position. The length is passed to the string because the zero bytes would end it early.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(length)),
            std::string("\x0a\x00\x0a\x00\x0a\x00\x0a\x00", 8));
  // The module allocates the reply and the caller frees it with free, here as on every other send
  // in these tests.
  free(buffer);
  EXPECT_EQ(FakeAvatar_FireGeneralMessageSend(0, &length), nullptr);
  EXPECT_EQ(length, 0);

  norbrix::UnionAvatarLiveInfo u;
  for (int i = 0; i < 4; ++i) u.add_hostavatarliveinfos()->set_camerafov(10.0f * static_cast<float>(i + 1));
  std::string bytes = Bytes(u);
  // Fires one message of type 1 and returns the hand-overs it caused. No frame is needed, as they
  // happen within the call. The reset clears the recorded calls, while the registered callbacks
  // and the local host index stay.
  auto fire = [&] {
    FakeHost_Reset();
    FakeAvatar_FireGeneralRecieveMessage(1, reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()));
    return HostCalls("SetHostAvatarLiveInfo");
  };
  EXPECT_EQ(fire().size(), 4u);
  // In a multi-host show the local host's index decides how much is handed over. With index 2 a
  // single slot goes through, number 0, which is the last argument of the call; with index 0 all
  // four do.
  NativeBridge::IsMultihostLiving = true;
  FakeAvatar_SetLocalHostIndex(2);
  auto one = fire();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].substr(one[0].rfind('|') + 1), "0");
  FakeAvatar_SetLocalHostIndex(0);
  EXPECT_EQ(fire().size(), 4u);
  // A static flag that would carry over into the checks below.
  NativeBridge::IsMultihostLiving = false;
  EXPECT_TRUE(log.Contains("GeneralMessageRecieve type = 1 length = " + std::to_string(bytes.size())));

  // The message holds two entries where four are read: slots 0 and 1 are handed over, then the
  // missing third ends in a logged exception instead of leaving the callback.
  norbrix::UnionAvatarLiveInfo two;
  two.add_hostavatarliveinfos();
  two.add_hostavatarliveinfos();
  bytes = Bytes(two);
  EXPECT_EQ(fire().size(), 2u);  // the slots before the missing one stay handed over
  EXPECT_GE(log.Count(LogType::Exception), 1u);

  // A live-info buffer the host hands over is the module's to free (ASan checks the free).
  norbrix::AvatarLiveInfo live;
  live.set_camerafov(60.0f);
  std::string lb = Bytes(live);
  FakeAvatar_SetHostLiveInfo(3, reinterpret_cast<const unsigned char*>(lb.data()), static_cast<int>(lb.size()));
  auto got = NativeBridge::GetHostAvatarLiveInfoFromNative(3);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->camerafov(), 60.0f);
  buffer = FakeAvatar_FireGeneralMessageSend(1, &length);
  // protoc decodes the bytes on its own from the schema, so an error shared by the module's writer
  // and reader could not hide.
  std::string decoded = RunCommand(std::string(PROTOC) + " --proto_path=" + AVATAR_PROTO_DIR +
                                       " --decode=norbrix.UnionAvatarLiveInfo LuAvatar.proto",
                                   std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(length)));
  free(buffer);
  EXPECT_NE(decoded.find("cameraFov: 60"), std::string::npos) << decoded;
  // Each slot prints one opening brace, so four of them mean that empty slots are sent along with
  // the filled one.
  EXPECT_EQ(std::count(decoded.begin(), decoded.end(), '{'), 4);
}

// Who owns which buffer, and what goes over when there is nothing to send. ASan and LSan
// watch the frees: the local live info stays the host's (a free here would be a double free in
// the stand-in), a host slot's live info is the module's (not freeing it leaks).
TEST_F(NativeBridgeTest, HostBuffersFollowTheirOwnershipAndEmptyDataTravelsAsNull) {
  norbrix::AvatarLiveInfo live;
  live.set_camerafov(60.0f);
  const std::string liveBytes = Bytes(live);
  // The host keeps this buffer after the module has read it, which is why the first case can read
  // it twice without setting it again.
  auto setLocal = [&] {
    FakeAvatar_SetLocalLiveInfo(reinterpret_cast<const unsigned char*>(liveBytes.data()),
                                static_cast<int>(liveBytes.size()));
  };
  norbrix::AvatarCustomizationData other;
  other.set_gender(norbrix::Male);
  const std::string otherBytes = Bytes(other);
  // One row per rule: arrange prepares the host or the module, act makes the calls under test,
  // calls is the complete list the host must have seen, and check looks at the result kept by the
  // module.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> act;
    std::vector<std::string> calls;
    std::function<void()> check;
  } cases[] = {
      {"the local live info is read twice from the host's own buffer", setLocal,
       [] {
         NativeBridge::GetLocalAvatarLiveInfoFromNative();
         NativeBridge::GetLocalAvatarLiveInfoFromNative();
       },
       {"GetLocalAvatarLiveInfo()", "GetLocalAvatarLiveInfo()"},
       [] {
         ASSERT_TRUE(NativeBridge::LocalAvatarLiveInfo());
         EXPECT_EQ(NativeBridge::LocalAvatarLiveInfo()->camerafov(), 60.0f);
       }},
      {"a host slot's live info is freed by the module",
       [&] {
         FakeAvatar_SetHostLiveInfo(2, reinterpret_cast<const unsigned char*>(liveBytes.data()),
                                    static_cast<int>(liveBytes.size()));
       },
       [] { NativeBridge::GetHostAvatarLiveInfoFromNative(2); }, {"GetHostAvatarLiveInfo(2)"},
       [] {
         ASSERT_TRUE(NativeBridge::HostAvatarLiveInfo(2));
         EXPECT_EQ(NativeBridge::HostAvatarLiveInfo(2)->camerafov(), 60.0f);
       }},
      {"without local live info both pushes send a null buffer and length 0",
       [] { NativeBridge::LocalAvatarLiveInfo().reset(); },
       [] {
         // Absent info must travel as null with length 0, while the empty message in the next case
         // gives a real buffer of length 0. The fake host writes the first as "(null)|0" and the
         // second as "|0", which keeps the two apart.
         NativeBridge::SetLocalUserAvatarLiveInfoToNative();
         NativeBridge::SetLocalUserAvatarLiveInfoSendToNative();
       },
       {"SetLocalAvatarLiveInfo((null)|0)", "SetLocalAvatarLiveInfoToSend((null)|0)"}, [] {}},
      {"empty local live info is a buffer of length 0, not a null one",
       [] { NativeBridge::LocalAvatarLiveInfo() = std::make_shared<norbrix::AvatarLiveInfo>(); },
       [] {
         NativeBridge::SetLocalUserAvatarLiveInfoToNative();
         NativeBridge::SetLocalUserAvatarLiveInfoSendToNative();
       },
       {"SetLocalAvatarLiveInfo(|0)", "SetLocalAvatarLiveInfoToSend(|0)"}, [] {}},
      {"local live info goes to both pushes", [] {
         auto info = std::make_shared<norbrix::AvatarLiveInfo>();
         info->set_camerafov(60.0f);
         NativeBridge::LocalAvatarLiveInfo() = info;
       },
       [] {
         // Both pushes carry the same payload: five bytes in hex, followed by the length 5.
         NativeBridge::SetLocalUserAvatarLiveInfoToNative();
         NativeBridge::SetLocalUserAvatarLiveInfoSendToNative();
       },
       {"SetLocalAvatarLiveInfo(3500007042|5)", "SetLocalAvatarLiveInfoToSend(3500007042|5)"}, [] {}},
      {"the other user's data is kept when the host returns length 0",
       [&] {
         // Loads the data once and then takes it away from the host, so that act is the second
         // load, the one that finds nothing.
         FakeAvatar_SetOthersData(reinterpret_cast<const unsigned char*>(otherBytes.data()),
                                  static_cast<int>(otherBytes.size()));
         NativeBridge::LoadOthersAvatarCustomizationFromNative();
         FakeAvatar_SetOthersData(nullptr, 0);
       },
       [] { NativeBridge::LoadOthersAvatarCustomizationFromNative(); }, {"GetOthersAvatarCustomizationData()"},
       [] {
         ASSERT_TRUE(NativeBridge::OthersCustomizationData());
         EXPECT_EQ(NativeBridge::OthersCustomizationData()->gender(), norbrix::Male);
       }},
  };
  // The rows share one module run and go in table order, so each arrange has to set whatever its
  // row depends on. The reset comes after arrange; otherwise the load made there would count as
  // one of the expected calls.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    FakeHost_Reset();
    c.act();
    EXPECT_EQ(fakehost::CallsWithoutLog(), c.calls);
    c.check();
  }
}

TEST_F(NativeBridgeTest, StringMessagesFollowTheirArguments) {
  trevik_frame(1.0 / 30);
  std::vector<bool> camera;
  Connection c = NativeBridge::OnCameraEnable().Connect([&](bool v) { camera.push_back(v); });
  // "yes" is neither true nor false and is ignored, while "FALSE" is accepted despite its
  // capitals. The handler therefore fires once, with false.
  trevik_send_message("NativeBridge", "SetLiveCameraEnable", "yes");
  trevik_send_message("NativeBridge", "SetLiveCameraEnable", "FALSE");
  trevik_send_message("NativeBridge", "SetTargetFrameRate", "abc");
  trevik_send_message("NativeBridge", "SetTargetFrameRate", "45");
  trevik_send_message("NativeBridge", "SetRenderingResolution", R"({"width":720,"height":1280})");
  trevik_send_message("NativeBridge", "SetRenderingResolution", "not json");
  // Cut down to an int, the width would be 1: refused instead.
  trevik_send_message("NativeBridge", "SetRenderingResolution", R"({"width":4294967297,"height":720})");
  trevik_send_message("NativeBridge", "LoadGame", "{broken");
  trevik_send_message("NativeBridge", "AddResoucesDomain", "https://cdn-b.test");
  trevik_frame(1.0 / 30);
  EXPECT_EQ(camera, std::vector<bool>{false});
  EXPECT_FALSE(NativeBridge::IsLiveCameraEnable);
  EXPECT_TRUE(log.Contains("SetTargetFrameRate frameRate = abc"));
  EXPECT_EQ(Settings::application().targetFrameRate, 45);
  // The refused message also held height 720, and the height is still 1280: width and height are
  // taken together or not at all.
  EXPECT_EQ(Settings::screen().width, 720);
  EXPECT_EQ(Settings::screen().height, 1280);
  EXPECT_TRUE(log.Contains("SetRenderingResolution: expected"));
  EXPECT_TRUE(log.Contains("LoadGame: the argument is not a JSON object"));
  EXPECT_EQ(LuAvatarResources::ResoucesDomain(), "https://cdn-b.test");

  // The avatar scene request is queued once more, for the update phase of the frame that
  // delivers the message.
  trevik_send_message("NativeBridge", "LoadScene", "AvatarLiveShow");
  trevik_frame(1.0 / 30);
  EXPECT_TRUE(log.Contains("LoadSceneDebug NativeBridge.LoadScene(AvatarLiveShow)"));
  EXPECT_TRUE(log.Contains("Request load avatar: scene=AvatarLiveShow, mode=Single"));

  trevik_send_message("NativeBridge", "LoadGame",
                      R"({"gameName":"ludo","gameContentCatalog":"http://127.0.0.1:1/c.json","gameEntryScene":"E"})");
  // One frame is enough for both steps, delivering the message and passing the request on to the
  // loader.
  trevik_frame(1.0 / 30);
  EXPECT_TRUE(log.Contains("OnLoadGame from message ludo http://127.0.0.1:1/c.json E"));
  EXPECT_TRUE(log.Contains("Request load game: name=ludo"));
}

// Every message of the host that carries a number, each number at 0, -1, the limits of its
// type, the edges of its range, a fraction and a text: what is taken is stored, what is not
// leaves the earlier value. Every message the handle answers is listed here, with its numbers
// or among those without, so a new one cannot go unchecked.
TEST_F(NativeBridgeTest, NumbersInHostMessagesAreTakenOnlyInTheirRange) {
  trevik_frame(1.0 / 30);
  // The value as a whole number, when it is one (not a fraction, not a text).
  auto whole = [](const std::string& v) -> std::optional<long long> {
    size_t used = 0;
    try {
      long long n = std::stoll(v, &used);
      if (used == v.size()) return n;
    } catch (...) {
    }
    return std::nullopt;
  };
  auto within = [&](const std::string& v, long long low, long long high) {
    auto n = whole(v);
    return n && *n >= low && *n <= high;
  };
  // A row describes one number in one message: argument wraps a value into the message text,
  // stored reads the setting back, and expected gives the value that should be there afterwards,
  // from the value sent and the one before.
  struct Member {
    std::string message, member;
    std::vector<std::string> values;
    std::function<std::string(const std::string&)> argument;
    std::function<long long()> stored;
    std::function<long long(const std::string&, long long before)> expected;
    std::string refusedLine;  // logged for each refused value (empty: none)
  };
  const std::vector<std::string> ints = {"0", "-1", "-2147483648", "2147483647", "2.5", "\"720\"", "abc"};
  // Puts the common values in front of the row's own edge values, so every integer row meets the
  // type limits, a fraction and two texts.
  auto plus = [&](std::vector<std::string> more) {
    more.insert(more.begin(), ints.begin(), ints.end());
    return more;
  };
  const std::vector<Member> members = {
      {"SetRenderingResolution", "width", plus({"1", "16384", "16385", "4294967297"}),
       [](const std::string& v) { return R"({"width":)" + v + R"(,"height":720})"; },
       [] { return static_cast<long long>(Settings::screen().width); },
       [&](const std::string& v, long long before) { return within(v, 1, 16384) ? *whole(v) : before; },
       R"(SetRenderingResolution: expected {"width", "height"}: )"},
      {"SetRenderingResolution", "height", plus({"1", "16384", "16385"}),
       [](const std::string& v) { return R"({"width":720,"height":)" + v + "}"; },
       [] { return static_cast<long long>(Settings::screen().height); },
       [&](const std::string& v, long long before) { return within(v, 1, 16384) ? *whole(v) : before; },
       R"(SetRenderingResolution: expected {"width", "height"}: )"},
      {"SetTargetFrameRate", "frame rate", plus({"1", "1000", "1001", "-2"}), [](const std::string& v) { return v; },
       [] { return static_cast<long long>(Settings::application().targetFrameRate); },
       [&](const std::string& v, long long before) {
         // -1 is accepted besides 1 to 1000, while its neighbours 0 and -2 leave the earlier rate
         // in place.
         return within(v, 1, 1000) || v == "-1" ? *whole(v) : before;
       },
       ""},
      {"SetQualityLevel", "quality level", plus({"5", "6"}), [](const std::string& v) { return v; },
       [] { return static_cast<long long>(Settings::quality().level); },
       [&](const std::string& v, long long before) {
         auto n = whole(v);
         // This number is limited rather than refused: -1 gives 0 and 6 gives 5. Text and
         // fractions still leave the level alone.
         return n ? std::clamp<long long>(*n, 0, 5) : before;
       },
       ""},
      // A hexadecimal version code of at most eight digits that only grows.
      {"SetContentCatalogUrl", "resource version code", {"0", "-1", "a7.5", "zz", "100000000", "a8", "ffffffff"},
       [](const std::string& v) { return v; },
       [] { return static_cast<long long>(LuAvatarResources::ResourcesVersionCode()); },
       [](const std::string& v, long long before) {
         // -1 stands for refused and can never exceed the earlier code. "100000000" has nine
         // digits and is refused for its length; "a8" is 168; "ffffffff" is 4294967295, which is
         // why the arithmetic is done in long long.
         long long n = -1;
         if (v.size() <= 8 && v.find_first_not_of("0123456789abcdef") == std::string::npos) n = std::stoll(v, nullptr, 16);
         return n > before ? n : before;
       },
       ""},
  };
  const std::set<std::string> withoutNumbers = {
      "ScreenCapture",          "SetAvatarDriveSource",          "ResetResourceVersionCode", "AddResoucesDomain",
      "DownloadResource",       "SetLiveCameraEnable",           "SetFrameCallbackEnable",   "FetchCustomizationData",
      "NotifyCustomizationDataUpdate", "LoadScene",              "LoadGame",                 "UnloadCurrentScene",
      "SaveUserAvatarCustomization"};
  ASSERT_NE(NativeBridge_Handle::Instance(), nullptr);
  // Asks the running handle for its message names, so a newly added message fails here until it is
  // placed in one of the two lists.
  for (const std::string& name : NativeBridge_Handle::Instance()->MessageNames()) {
    bool listed = withoutNumbers.count(name) != 0;
    for (const auto& m : members) listed = listed || m.message == name;
    EXPECT_TRUE(listed) << "the message " << name << " is in neither list";
  }

  int sent = 0;
  for (const auto& m : members) {
    for (const auto& value : m.values) {
      SCOPED_TRACE(m.message + " " + m.member + " " + value);
      // Has to be read before sending: a refused value is expected to leave exactly this number.
      const long long before = m.stored();
      const long long expected = m.expected(value, before);
      const std::string argument = m.argument(value);
      // The counter makes each marker new to the log. Contains looks for fragments, and counting
      // upwards works with that: "numbers 12" cannot be found in the earlier "numbers 1", so the
      // wait ends on the marker just sent.
      trevik_send_message("NativeBridge", m.message.c_str(), argument.c_str());
      // Messages arrive in order: once the marker after it is handled, so is the message.
      const std::string marker = "numbers " + std::to_string(++sent);
      trevik_send_message("NativeBridge", "SetAvatarDriveSource", marker.c_str());
      ASSERT_TRUE(test::WaitUntil([&] { return log.Contains("SetAvatarDriveSource " + marker); },
                                  [] { trevik_frame(1.0 / 30); }));
      EXPECT_EQ(m.stored(), expected);
      if (!m.refusedLine.empty()) {
        // The searched text includes the whole argument, so a refusal logged for an earlier value
        // cannot satisfy it. The comparison works both ways: a value outside 1 to 16384 must be
        // logged and one inside must not.
        EXPECT_EQ(log.Contains(m.refusedLine + argument), !within(value, 1, 16384));
      }
    }
  }
}

TEST_F(NativeBridgeTest, WithTheLoaderDisabledRequestsOnlyLog) {
  SceneLoaderManager::Reset();  // Enabled back to false
  NativeBridge::LoadScene("AvatarLiveShow");
  NativeBridge::LoadGameFromMessage("g", "c", "e");
  NativeBridge::UnloadCurrentScene();
  NativeBridge::SetContentCatalogUrl("A8");
  // The bridge still logs what was asked, but no request line of the loader follows.
  EXPECT_TRUE(log.Contains("LoadSceneDebug NativeBridge.LoadScene(AvatarLiveShow)"));
  EXPECT_TRUE(log.Contains("SetContentCatalogUrl A8"));
  EXPECT_FALSE(log.Contains("Request load avatar"));
  EXPECT_FALSE(log.Contains("Request scene unload"));
  EXPECT_FALSE(log.Contains("Request update catalog"));
}

TEST_F(NativeBridgeTest, SavingSendsTheUserDataThenItsGender) {
  FakeHost_Reset();
  // Without user data there is nothing to send, and the host is not called.
  NativeBridge::SaveUserAvatarCustomization();
  EXPECT_EQ(FakeHost_CallCount("SetUserAvatarCustomizationData"), 0);
  auto user = std::make_shared<norbrix::AvatarCustomizationData>();
  user->set_gender(norbrix::Male);
  NativeBridge::UserCustomizationData() = user;
  NativeBridge::SaveUserAvatarCustomization();
  // The message as two bytes of hex with its length; the gender then goes to the host in a call of
  // its own.
  EXPECT_EQ(HostCalls("SetUserAvatarCustomizationData"), std::vector<std::string>{"2001|2"});
  EXPECT_EQ(HostCalls("UserAvatarCustomizationSaved"), std::vector<std::string>{"1"});
  NativeBridge::LocalAvatarLiveInfo() = std::make_shared<norbrix::AvatarLiveInfo>();
  NativeBridge::TryClearAvatarLiveInfo();
  EXPECT_FALSE(NativeBridge::LocalAvatarLiveInfo());
}

TEST_F(NativeBridgeTest, ScreenCaptureWritesAPngOfTheCameraSize) {
  std::string path = (base / "shot.png").string();
  // No camera has been created yet, so the capture has to fail with a log line.
  trevik_send_message("NativeBridge", "ScreenCapture", path.c_str());
  trevik_frame(1.0 / 30);
  EXPECT_TRUE(log.Contains("ScreenCapture failed. Main camera doesn't exist"));

  auto* camGo = GameObject::Create("Main Camera");
  // The capture looks for the main camera, so the object gets that tag as well as the component.
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = {1.0f, 0.0f, 0.0f, 1.0f};
  Settings::screen().width = 4;
  Settings::screen().height = 3;
  // A file already at the path must be replaced, not kept or appended to; the script below would
  // stumble over leftover bytes.
  std::ofstream(path) << "old";
  FakeHost_Reset();
  trevik_send_message("NativeBridge", "ScreenCapture", path.c_str());
  trevik_frame(1.0 / 30);
  EXPECT_EQ(HostCalls("ScreenCaptureSaved"), std::vector<std::string>{path});
  // Reads the picture without any of the module's code: signature, the checksum of each chunk,
  // then the unpacked image data.
  std::string check = RunCommand(
      "python3 -c \"import sys,struct,zlib\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n'\n"
      "p=8;idat=b''\n"
      "while p<len(d):\n"
      " n,=struct.unpack('>I',d[p:p+4]);t=d[p+4:p+8];b=d[p+8:p+8+n];c,=struct.unpack('>I',d[p+8+n:p+12+n])\n"
      " assert zlib.crc32(t+b)&0xffffffff==c\n"
      " if t==b'IHDR': w,h,bd,ct=struct.unpack('>IIBB',b[:10])\n"
      " if t==b'IDAT': idat+=b\n"
      " p+=12+n\n"
      "raw=zlib.decompress(idat)\n"
      "print(w,h,bd,ct,len(raw),raw[1:5].hex())\" '" + path + "'",
      "");
  // Width 4, height 3, 8 bits per channel, colour type 6 (RGBA). Each row is one filter byte plus
  // 4 pixels of 4 bytes, 17 in all, and three rows make 51. The first pixel, after the filter
  // byte, is ff0000ff, the camera's opaque red.
  EXPECT_EQ(check, "4 3 8 6 51 ff0000ff\n");

  // A picture is only ever of a size a display has.
  for (auto [width, height] : {std::pair{0, 3}, std::pair{4, 16385}}) {
    // Each pair breaks the range 1 to 16384 on one side: a width of 0, then a height of 16385. The
    // picture is refused before anything is reported to the host as saved.
    Settings::screen().width = width;
    Settings::screen().height = height;
    FakeHost_Reset();
    trevik_send_message("NativeBridge", "ScreenCapture", path.c_str());
    trevik_frame(1.0 / 30);
    EXPECT_TRUE(log.Contains("ScreenCapture failed. The camera's size " + std::to_string(width) + " x " +
                             std::to_string(height) + " is no screen size"));
    EXPECT_TRUE(HostCalls("ScreenCaptureSaved").empty());
  }
}

TEST_F(NativeBridgeTest, HexTextIsReadOnlyWhenWhole) {
  EXPECT_EQ(FromHex("0a1B"), (std::vector<uint8_t>{0x0a, 0x1b}));
  // Two digits make a byte, so an odd count is refused as a whole instead of yielding the bytes
  // that were complete.
  EXPECT_FALSE(NativeBridge::StringToByteArray("abc"));
  EXPECT_FALSE(NativeBridge::StringToByteArray("zz"));
  EXPECT_EQ(NativeBridge::StringToByteArray("")->size(), 0u);
}

}  // namespace

namespace {

// Three host threads work on the four slots while the main thread runs frames: one delivers 200
// customization updates, 50 per slot, one asks for 200 replies, and one sends 100 messages with
// live info. Meanwhile the main thread stores live info of its own in the same slots.
TEST_F(NativeBridgeTest, HostCallbacksFromThreeThreadsDuringFramesKeepSlotsWhole) {
  norbrix::AvatarCustomizationData data;
  data.set_gender(norbrix::Male);
  std::string bytes = Bytes(data);
  norbrix::UnionAvatarLiveInfo u;
  for (int i = 0; i < 4; ++i) u.add_hostavatarliveinfos()->set_camerafov(30.0f);
  std::string ub = Bytes(u);
  std::atomic<int> updates{0};
  Connection c = NativeBridge::HostCustomizationDataUpdateEvent().Connect([&](auto, int) { ++updates; });
  std::vector<std::thread> hosts;
  hosts.emplace_back([&] {
    for (int i = 0; i < 200; ++i) {
      FakeAvatar_FireHostCustomizationDataUpdate(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                 static_cast<int>(bytes.size()), i % 4);
    }
  });
  hosts.emplace_back([&] {
    for (int i = 0; i < 200; ++i) {
      int len = 0;
      unsigned char* b = FakeAvatar_FireGeneralMessageSend(1, &len);
      // Every reply belongs to the thread that asked for it, so it is freed here.
      free(b);
    }
  });
  hosts.emplace_back([&] {
    for (int i = 0; i < 100; ++i) {
      FakeAvatar_FireGeneralRecieveMessage(1, reinterpret_cast<const unsigned char*>(ub.data()),
                                           static_cast<int>(ub.size()));
    }
  });
  // Replacing the live info between frames makes the main thread write to slots that the other two
  // threads may be reading or filling at that moment.
  for (int f = 0; f < 20; ++f) {
    for (int slot = 0; slot < 4; ++slot) {
      auto live = std::make_shared<norbrix::AvatarLiveInfo>();
      live->set_camerafov(static_cast<float>(f));
      NativeBridge::SetHostAvatarLiveInfo(slot, live);
    }
    trevik_frame(1.0 / 30);
  }
  // The threads can outlast the 20 frames, so one more frame after the join delivers what is still
  // queued. Without it the count could stay below 200.
  for (auto& t : hosts) t.join();
  trevik_frame(1.0 / 30);
  // Exactly 200: updates for the same slot are neither merged nor lost.
  EXPECT_EQ(updates.load(), 200);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(NativeBridge::HostCustomizationData(slot)->gender(), norbrix::Male);
}

}  // namespace

namespace {

TEST_F(NativeBridgeTest, APreloadComponentAsksForItsSceneWhenItStarts) {
  auto* go = GameObject::Create("Preloader");
  auto* type = ComponentRegistry::Find("Preload");
  ASSERT_NE(type, nullptr);
  // The component is added through the registry and its field is set from text, by name, without
  // the test knowing the class.
  Component* c = type->add(*go);
  // Set before the first frame, because the component reads its scene name when it starts, and
  // that happens in the frame below.
  type->FindField("SceneToLoad")->set(*c, "AvatarLiveShow");
  trevik_frame(1.0 / 30);
  EXPECT_TRUE(log.Contains("LoadSceneDebug NativeBridge.LoadScene(AvatarLiveShow)"));
}

}  // namespace

namespace {

// The game-center load listener runs on the host's thread, which may call it while the module
// starts or quits. A request belongs to the run it was made in: handed over while the loader
// runs, dropped while it is off, and never carried into the next run.
TEST(NativeBridgeHostThreadTest, LoadGameFromAHostThreadDuringStartUpAndQuit) {
  fs::path base = fs::temp_directory_path() / ("nativebridge-race-" + std::to_string(::getpid()));
  fs::remove_all(base);
  test::LogCapture log;
  // An ASSERT inside a lambda leaves the lambda and not the test, so a failed start is recorded
  // while the code after it still runs.
  auto start = [&] { ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0); };
  auto fire = [] { FakeGameCenter_FireLoadGame("race", "http://127.0.0.1:1/race/catalog.json", "RaceMain"); };
  // Counts the loader's own lines. "OnLoadGame race", which the bridge logs for each call, does
  // not match.
  auto requests = [&] { return log.CountContaining("Request load game: name=race"); };

  // One full run in advance registers the listener with the host, and it stays registered after
  // quit. From then on the host thread can call at any time, also while no module is running.
  start();  // the listener is registered from here on
  trevik_quit();
  std::atomic<bool> stop{false};
  std::atomic<int> fired{0};
  std::thread host([&] {
    while (!stop.load()) {
      fire();
      fired.fetch_add(1);
      std::this_thread::yield();
    }
  });
  // Continues until there have been at least 30 runs and at least 200 calls, whichever takes
  // longer, so that a slow host thread still meets many starts and quits.
  for (int run = 0; run < 30 || fired.load() < 200; ++run) {
    start();
    trevik_frame(1.0 / 30);
    trevik_quit();
  }
  // The flag has to be set before the join, or the host loop would not end.
  stop = true;
  host.join();
  EXPECT_TRUE(log.Contains("OnLoadGame race http://127.0.0.1:1/race/catalog.json RaceMain"));

  // Whatever the host thread handed over as the last run quit stays behind.
  start();
  // Taken after the start and before the first frame, since a request left over from the last run
  // would be carried out in that frame.
  size_t before = requests();
  trevik_frame(1.0 / 30);
  EXPECT_EQ(requests(), before);
  // One request in a running loader is honoured in the next frame, on the main thread.
  std::thread([&] { fire(); }).join();
  trevik_frame(1.0 / 30);
  EXPECT_EQ(requests(), before + 1);
  trevik_quit();
  // And one while the loader is off only logs.
  std::thread([&] { fire(); }).join();
  // The call made while the module was off must not wait for this run: after a frame the count is
  // still one above the earlier value.
  start();
  trevik_frame(1.0 / 30);
  EXPECT_EQ(requests(), before + 1);
  trevik_quit();
  fs::remove_all(base);
}

}  // namespace
