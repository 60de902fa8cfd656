// The avatar live show of the demo, end to end through the module API: the demo's own content
// (built by mkcontent where the module finds the avatar catalog under its base) served on
// loopback, the stand-in host libraries, the demo's data files, touches through
// trevik_touch_point and the host's live-data notices from a thread of its own. The buffers
// the module hands over are read by protoc.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

#include "avatar/tests/AvatarContentFixture.h"
#include "host/avatar_messages/messages.h"
#include "host/avatar_messages/tests/Peers.h"

namespace avatar_test {
namespace {

const fs::path kDemo = AVATAR_DEMO_CONTENT;

std::string WireOf(const std::string& file, google::protobuf::Message& message) {
  Norbrix::ParseJsonInto(engine::test::ReadText(kDemo / "data" / file), message);
  return message.SerializeAsString();
}
const unsigned char* Raw(const std::string& b) { return reinterpret_cast<const unsigned char*>(b.data()); }

std::string Customization(const std::string& file) {
  Norbrix::AvatarCustomizationData d;
  return WireOf(file, d);
}
std::string Live(const std::string& file) {
  Norbrix::AvatarLiveInfo d;
  return WireOf(file, d);
}

// The buffer of a recorded call "Name(HEX|LENGTH)" read by protoc.
std::string Decoded(const std::string& arguments) {
  const std::string hex = arguments.substr(0, arguments.find('|'));
  return Norbrix::testing::ProtocDecode("AvatarLiveInfo", Norbrix::testing::FromHex(hex));
}

class DemoFlowTest : public AvatarContentTest {
 protected:
  void SetUp() override {
    root = engine::test::FreshFolder("avatar-demo");
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent("--catalog catalog_android_0000A7 " + kDemo.string() + " " +
                                             (root / "site/avatar/catalog/android").string(),
                                         &output),
              0)
        << output;
    server = std::make_unique<LoopbackHttpServer>(root / "site");
    FakeHost_Reset();
    FakeAvatar_SetOthersData(nullptr, 0);
    for (int slot = 0; slot < NativeBridge::kHostSlots; ++slot) FakeAvatar_SetHostData(slot, nullptr, 0);
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    ContentSystem::settings().cacheFolder = root / "cache/content";
  }

  bool WaitFor(const std::string& call, int after) {
    return RunUntil([&] { return FakeHost_CallCount(call.c_str()) > after; });
  }
  void Load(const char* scene) {
    const int before = FakeHost_CallCount("SceneLoadCompleted");
    FakeSceneBridge_FireLoadAvatarScene(scene);
    ASSERT_TRUE(WaitFor("SceneLoadCompleted", before)) << scene;
  }
  // The host's live-data notices of these slots, from the host's thread.
  static void FromHostThread(std::vector<int> slots) {
    std::thread host([&] {
      for (int slot : slots) FakeAvatar_FireSetHostLiveInfo(slot);
    });
    host.join();
  }
  static void Step(const std::vector<std::array<float, 3>>& fingers, int phase) {
    for (const auto& [id, x, y] : fingers) trevik_touch_point(static_cast<int>(id), phase, x, y);
    trevik_frame(1.0 / 30);
  }
};

TEST_F(DemoFlowTest, TheLiveShowsRunAsTheDemoPlaysThem) {
  trevik_send_message("NativeBridge", "AddResoucesDomain", server->Url().c_str());
  const std::string user = Customization("user.json");
  FakeAvatar_SetUserData(Raw(user), static_cast<int>(user.size()));
  const std::string local = Live("local-live.json");
  FakeAvatar_SetLocalLiveInfo(Raw(local), static_cast<int>(local.size()));

  // The streamer's show: the avatar dressed, the live info sent back each frame.
  Load("AvatarLiveShow");
  ASSERT_TRUE(WaitFor("OnAvatarCustomizationDataUpdate", 0));
  ASSERT_TRUE(WaitFor("SetLocalAvatarLiveInfo", 0));
  // A pinch (two fingers 300 px apart closing to 200), then a drag of one finger.
  for (int i = 0; i <= 10; ++i) {
    const float half = 150 - 5.0f * i;
    Step({{1, 540 - half, 900}, {2, 540 + half, 900}}, i == 0 ? 0 : (i == 10 ? 2 : 1));
  }
  ASSERT_TRUE(WaitFor("OnCameraZoom", 0));
  for (int i = 0; i <= 10; ++i) Step({{1, 540 + 20.0f * i, 1200}}, i == 0 ? 0 : (i == 10 ? 2 : 1));
  ASSERT_TRUE(WaitFor("OnAvatarRotate", 0));
  // The backdrop's own report (the avatar's dressing reports its items through the same call).
  trevik_send_message("AvatarSceneItems", "SetAvatarScene", "scene_beach");
  ASSERT_TRUE(RunUntil([] {
    const auto used = fakehost::ArgumentsOf("OnAvatarItemUsed");
    return std::find(used.begin(), used.end(), "scene_beach|1") != used.end();
  }));

  // A viewer's show of the main host: the camera follows the host's. (The tap on the host's
  // avatar is played by the host simulator's run of the demo.)
  const std::string host0 = Customization("host0.json");
  FakeAvatar_SetHostData(0, Raw(host0), static_cast<int>(host0.size()));
  const std::string hostLive = Live("host-live.json");
  FakeAvatar_SetHostLiveInfo(0, Raw(hostLive), static_cast<int>(hostLive.size()));
  FromHostThread({0});
  const int dressed = FakeHost_CallCount("OnAvatarCustomizationDataUpdate");
  Load("AvatarLiveAudience");
  ASSERT_TRUE(WaitFor("OnAvatarCustomizationDataUpdate", dressed));
  ASSERT_TRUE(RunUntilIdle(60));

  // Four hosts; the local one joins the live and the host thread tells of new live data.
  for (int slot = 1; slot < 4; ++slot) {
    const std::string d = Customization("host" + std::to_string(slot) + ".json");
    FakeAvatar_SetHostData(slot, Raw(d), static_cast<int>(d.size()));
  }
  Load("AvatarMultiHostLiveShow");
  ASSERT_TRUE(RunUntilIdle());
  trevik_send_message("MultiHost", "JoinLive", "");
  trevik_frame(1.0 / 30);
  FromHostThread({0, 1});
  ASSERT_TRUE(WaitFor("SetLocalAvatarLiveInfoToSend", 0));

  const int unloaded = FakeHost_CallCount("SceneUnloaded");
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(WaitFor("SceneUnloaded", unloaded));

  // The calls in the order the demo shows them (a load's completion and its avatar's dressing
  // may come in either order).
  const std::vector<std::string> expected = {
      "OnAvatarLoaded(1|0", "OnAvatarCustomizationDataUpdate(1", "SetLocalAvatarLiveInfo(",
      "OnCameraZoom", "OnAvatarRotate", "OnAvatarItemUsed(scene_beach|1", "SceneLoadCompleted",
      "SceneLoadCompleted", "SetLocalAvatarLiveInfoToSend(", "SceneUnloaded"};
  const auto calls = fakehost::CallsWithoutLog();
  size_t at = 0;
  for (const auto& call : calls) {
    if (at < expected.size() && call.rfind(expected[at], 0) == 0) ++at;
  }
  std::string seen;
  for (const auto& call : calls) seen += "\n  " + call.substr(0, 120);
  ASSERT_EQ(at, expected.size()) << "missing " << expected[std::min(at, expected.size() - 1)] << "; the calls:" << seen;

  // The streamer's live info carries the camera pose and the avatar's turn; the multi-host send
  // the local slot's live info with the main camera's.
  const std::string shown = Decoded(fakehost::ArgumentsOf("SetLocalAvatarLiveInfo").back());
  for (const char* field : {"faceExpressions", "cameraPosition {", "cameraRotation {", "avatarRotation {", "cameraFov:"}) {
    EXPECT_NE(shown.find(field), std::string::npos) << field << " in\n" << shown;
  }
  const std::string sent = Decoded(fakehost::ArgumentsOf("SetLocalAvatarLiveInfoToSend").back());
  for (const char* field : {"cameraPosition {", "cameraRotation {", "avatarRotation {", "cameraFov:"}) {
    EXPECT_NE(sent.find(field), std::string::npos) << field << " in\n" << sent;
  }
}

}  // namespace
}  // namespace avatar_test
