// The user's avatar as the host dresses it in one session, replayed through the session mutation
// harness: the user's customisation handed over as bytes (items, makeup, face values, colours),
// replaced by a second one, an item used and a makeup colour set as the host's JSON texts, then
// the user's data replaced by a third. Every member of every message is mutated in turn and
// what must hold is checked after each: the worn items, the makeup layers, the item objects and
// the loads in flight keep their limits, the numbers the avatar takes from members are theirs,
// and the session goes on to the replaced data shown. Two content loads are steps of their own
// (the first data's glasses, the used hat): the loopback server holds their bundles until the
// step comes, and a late run delivers them after the user's data was replaced and shown, where
// they must leave what the avatar wears and the user's data alone. Content comes from a catalog
// that mkcontent builds and the loopback server serves; the makeup steps are recorded by a
// stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "avatar/component/DataAssets.h"
#include "avatar/component/LuAvatar.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/tests/AvatarTemplates.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/routine/MainThread.h"
#include "host/NativeBridge.h"
#include "host/fakehost/FakeHostCalls.h"
#include "tests/session/Harness.h"

namespace engine::test::wardrobe_session {
namespace {

using namespace Lumo;
using nlohmann::json;
using MakeupType = FaceMakeup::FaceMakeupType;
using Norbrix::AvatarCustomizationData;
namespace session = trevik::session;

constexpr int64_t kNow = 1'800'000'000'000;

class TestMakeup : public FaceMakeup {
 public:
  static std::shared_ptr<TestMakeup> FromDocument(const json& doc) {
    auto makeup = std::make_shared<TestMakeup>();
    makeup->Type = document::Enum<MakeupType>(document::Member(doc, "Type"), kTypeNames, "Type");
    return makeup;
  }
};

// The makeup goes into its slot as the real code puts it; the face is not composited.
class SessionAvatar : public LuAvatarImplementation {
 public:
  using LuAvatarImplementation::LuAvatarImplementation;
  Task<bool> MakeupFace(std::shared_ptr<const FaceMakeup> makeup, std::string address, DataAssetHandle<FaceMakeup> handle,
                        int64_t, bool, Lumo::detail::UserDataRef) override {
    auto type = std::dynamic_pointer_cast<const TestMakeup>(makeup)->Type;
    m_currentMakeup.Set(type, {address, makeup, handle});
    return Task<bool>::FromResult(true);
  }
};

json Wearable(const std::string& name, const char* type, const std::string& tmpl = "tmpl_static") {
  return {{"kind", "WearableItemConfig"}, {"name", name}, {"Type", type}, {"Template", tmpl},
          {"Gender", "Female"}, {"BodyOcclusionMask", 0}, {"isHighHeel", false}, {"highHeelBlendShapeValue", 0}};
}
json Makeup(const std::string& name, const char* type) { return {{"kind", "TestFaceMakeup"}, {"name", name}, {"Type", type}}; }

std::map<std::string, json> Assets() {
  std::map<std::string, json> assets = {
      {"f_hair", Wearable("f_hair", "Hair")},       {"hair_x", Wearable("hair_x", "Hair")},
      {"f_top", Wearable("f_top", "UpperCloth")},   {"top_a", Wearable("top_a", "UpperCloth")},
      {"f_bottom", Wearable("f_bottom", "LowerCloth")}, {"bottom_a", Wearable("bottom_a", "LowerCloth")},
      {"hat_key", Wearable("hat_a", "Hat")},        {"glasses_a", Wearable("glasses_a", "Glasses")},
      {"f_brow", Makeup("f_brow", "Eyebrow")},      {"brow_x", Makeup("brow_x", "Eyebrow")},
      {"cheek_x", Makeup("cheek_x", "Cheek")},
  };
  json config = avatar_test::DefaultConfigDocument();
  config["FemaleConfig"]["DefaultWearables"] =
      json::parse(R"([["Hair", "f_hair"], ["UpperCloth", "f_top"], ["LowerCloth", "f_bottom"]])");
  config["FemaleConfig"]["DefaultFaceMakeups"] = json::parse(R"([["Eyebrow", "f_brow"]])");
  assets["DefaultAvatarConfig"] = config;
  return assets;
}

// The data the session begins with: the defaults and glasses.
AvatarCustomizationData GlassesData() {
  AvatarCustomizationData data;
  data.set_gender(Norbrix::Gender::Female);
  data.set_height(1.2f);
  data.set_skincolor(0xFFC0A080u);
  data.set_livescene("room_g");
  Norbrix::WearableInfo info;
  info.set_key("glasses_a");
  info.set_type(norbrix::Glasses);
  (*data.mutable_wearableitems())[static_cast<int32_t>(norbrix::Glasses)] = info;
  return data;
}

AvatarCustomizationData UserData(bool second) {
  AvatarCustomizationData data;
  data.set_gender(Norbrix::Gender::Female);
  data.set_height(second ? 1.05f : 1.1f);
  data.set_skincolor(second ? 0xFF806040u : 0xFFE0C0A0u);
  data.set_haircolor(0xFF202020u);
  data.set_eyecolor(0xFF3060A0u);
  data.set_resourceversioncode(7);
  data.set_livescene("room_a");
  for (int i = 0; i < 4; ++i) data.add_facecustomization(second ? 0.5f : 0.25f * static_cast<float>(i));
  auto wear = [&](Norbrix::WearableType type, const char* key, int64_t expiry) {
    Norbrix::WearableInfo info;
    info.set_key(key);
    info.set_type(type);
    info.set_expiredtime(expiry);
    (*data.mutable_wearableitems())[static_cast<int32_t>(type)] = info;
  };
  auto makeup = [&](Norbrix::FaceMakeupType type, const char* key) {
    Norbrix::FaceMakeupInfo info;
    info.set_key(key);
    info.set_type(type);
    (*data.mutable_facemakup())[static_cast<int32_t>(type)] = info;
  };
  if (second) {
    wear(norbrix::LowerCloth, "bottom_a", 0);
    wear(norbrix::Glasses, "glasses_a", 0);
    makeup(norbrix::Eyebrow, "brow_x");
  } else {
    wear(norbrix::Hair, "hair_x", 0);
    wear(norbrix::UpperCloth, "top_a", kNow + 60'000);
    makeup(norbrix::Cheek, "cheek_x");
    (*data.mutable_customfacemakeupcolors())[static_cast<int32_t>(norbrix::Cheek)] = 0xFFFF8080u;
    (*data.mutable_sceneitems())[0].set_key("backdrop_a");
  }
  return data;
}

constexpr const char* kUserData = "user data";
// A load step's route is the bundle it waits for.
constexpr const char* kGlassesLoad = "b_glasses_a";
constexpr const char* kHatLoad = "b_hat_key";

class WardrobeSession : public session::Adapter {
 public:
  explicit WardrobeSession(std::function<void()> make) : make_(std::move(make)) {
    probes().List("worn items", [this] { return impl ? impl->m_currentWearings.size() : 0; });
    probes().List("makeup layers", [this] { return impl ? impl->m_currentMakeup.size() : 0; });
    probes().List("item objects", [this] { return avatar ? avatar->WearableItemRoot->children().size() : 0; });
    probes().List("queued loads", [] { return static_cast<std::size_t>(ContentSystem::PendingOperations()); });
    probes().List("host reports per message", [this] { return fakehost::CallsWithoutLog().size() - reportsBefore_; });
    // A makeup colour's slot, taken from the member that names it.
    probes().Number("cheek colour", [this] { return Colour(static_cast<int32_t>(norbrix::Cheek)); },
                    {"customFacemakeupColors[*", {"SetFaceMakeupColor", "color"}}, 0, 0xFFFFFFFFll);
    probes().State("user data", [] {
      const auto& user = NativeBridge::UserCustomizationData();
      if (!user) return std::string("none");
      std::string text = std::string(user->livescene()) + " " + std::to_string(user->skincolor());
      for (const auto& [type, worn] : std::map<int32_t, Norbrix::WearableInfo>(user->wearableitems().begin(),
                                                                                user->wearableitems().end()))
        text += " " + std::to_string(type) + ":" + worn.key();
      return text;
    });
    // What the avatar wears and its makeup layers, by slot (not in the order the loads ended).
    probes().State("worn", [this] {
      std::map<std::string, std::string> slots;
      if (!impl) return std::string();
      for (const auto& [type, worn] : impl->m_currentWearings) slots[std::to_string(static_cast<int>(type))] = worn.address;
      for (const auto& [type, applied] : impl->m_currentMakeup)
        slots["makeup " + std::to_string(static_cast<int>(type))] = applied.address;
      std::string text;
      for (const auto& [slot, address] : slots) text += " " + slot + ":" + address;
      return text;
    });
  }

  // The server that serves the content, the path it sees for a bundle, and how a bundle leaves
  // the content cache.
  void Serve(LoopbackHttpServer* server, std::function<std::string(const std::string&)> path,
             std::function<void(const std::string&)> uncache) {
    server_ = server;
    path_ = std::move(path);
    uncache_ = std::move(uncache);
  }

  void Start() override {
    make_();
    impl = std::dynamic_pointer_cast<SessionAvatar>(avatar->implementation);
    // The first load step's bundle is held from the start.
    loads_ = 0;
    Hold();
  }
  void Stop() override {
    // What is still held comes, and the shows under way end, before the avatar goes.
    server_->Resume();
    FramesUntil([] { return ContentSystem::PendingOperations() == 0 && MainThread::Pending() == 0; });
    shows_.clear();
    World::DestroyAll();
    PlayerLoop::RunFrame(0.02);
    avatar = nullptr;
    impl.reset();
    NativeBridge::UserCustomizationData() = nullptr;
    // The next run downloads the held bundles again.
    for (const char* bundle : kLoads) uncache_(bundle);
  }
  void Advance(std::int64_t) override { session::Frame(0.02); }

  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    reportsBefore_ = fakehost::CallsWithoutLog().size();
    if (!avatar) return session::Delivery::NotAsked;
    if (step.kind == session::Kind::Load) {
      // The held bundle comes, and what waited for it goes on; the next load step's is held.
      if (loads_ >= std::size(kLoads) || step.route != kLoads[loads_] || !server_->Held(path_(step.route)))
        return session::Delivery::NotAsked;
      server_->Resume(path_(step.route));
      ++loads_;
      Hold();
      Settle();
    } else if (step.route == kUserData) {
      // The host's way in: the user's bytes read from the host, then the avatar shows them.
      FakeAvatar_SetUserData(reinterpret_cast<const unsigned char*>(payload.data()), static_cast<int>(payload.size()));
      NativeBridge::LoadUserAvatarCustomizationFromNative();
      shows_.push_back(avatar->ApplyCustomizationData());
      Settle();
    } else {
      avatar->ReceiveMessage(step.route, payload);
      Settle();
    }
    return session::Delivery::Applied;
  }

  // A load delivered late: after the user's data that asked for it (or was shown when the hat
  // was used) was replaced by the next and shown. What the avatar wears and the user's data
  // are that replacement's.
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    if (replay.session().steps[held].kind != session::Kind::Load) return std::nullopt;
    while (replay.next() < replay.session().steps.size()) {
      const bool data = replay.session().steps[replay.next()].route == kUserData;
      if (!replay.Step()) break;
      if (data) return std::vector<std::string>{"worn", "user data"};
    }
    return std::nullopt;
  }

  std::optional<std::int64_t> Colour(int32_t type) const {
    if (!impl || !impl->currentAvatarCustomizationData) return std::nullopt;
    const uint32_t* c = Norbrix::Find(impl->currentAvatarCustomizationData->customfacemakeupcolors(), type);
    return c ? std::optional<std::int64_t>(*c) : std::nullopt;
  }

  // Frames until the avatar has done what it can: every load ended but the one held, whose
  // asset load and bundle download wait.
  void Settle() {
    bool framed = false;
    FramesUntil([&] {
      if (!framed) return !(framed = true);
      if (MainThread::Pending() != 0) return false;
      const std::size_t pending = ContentSystem::PendingOperations();
      if (pending == 0) return true;
      return loads_ < std::size(kLoads) && server_->Held(path_(kLoads[loads_])) && pending <= kHeldOperations;
    });
  }

  LuAvatar* avatar = nullptr;
  std::shared_ptr<SessionAvatar> impl;

 private:
  static constexpr const char* kLoads[] = {kGlassesLoad, kHatLoad};  // the load steps, in order
  static constexpr std::size_t kHeldOperations = 2;  // a held item's asset load and its bundle's

  void Hold() {
    if (loads_ < std::size(kLoads)) server_->HoldAfter(path_(kLoads[loads_]), 10);
  }

  std::function<void()> make_;
  std::size_t reportsBefore_ = 0;
  LoopbackHttpServer* server_ = nullptr;
  std::function<std::string(const std::string&)> path_;
  std::function<void(const std::string&)> uncache_;
  std::size_t loads_ = 0;    // the load steps delivered
  std::vector<Task<>> shows_;  // the shows begun, some waiting for a held load
};

class WardrobeSessionTest : public ContentFixture, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    DataAssets::RegisterKind<TestMakeup>("TestFaceMakeup");
    Time::SetUtcClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(kNow)); });
    FakeHost_Reset();
    NativeBridge::UserCustomizationData() = nullptr;
    json bundles = json::array();
    for (const auto& [key, doc] : Assets()) {
      bundles.push_back({{"name", "b_" + key}, {"assets", json::array({{{"address", key}, {"file", key + ".json"}}})}});
      WriteText(assets / ("b_" + key) / (key + ".json"), doc.dump());
    }
    bundles.push_back({{"name", "templates"}, {"assets", json::array({{{"address", "tmpl_static"}, {"file", "static.prefab.json"}}})}});
    WriteText(assets / "templates" / "static.prefab.json",
              avatar_test::Node("Static", json::array(), json::array({{{"type", "Lumo.StaticItem"}}})).dump());
    WriteText(assets / "content.json", json{{"id", "avatar"}, {"bundles", bundles}}.dump());
    Build("avatar");
    Serve();
    auto handle = ContentSystem::LoadContentCatalogAsync(server->Url("/avatar/catalog.json"));
    ASSERT_TRUE(Finish(handle));
    ContentSystem::Release(handle);
  }
  void TearDown() override {
    World::DestroyAll();
    RunFrames(1);
    DefaultAvatarConfig::Release();
    NativeBridge::UserCustomizationData() = nullptr;
    Time::SetUtcClock(nullptr);
    ContentFixture::TearDown();
  }

  // The user's avatar, woken with its configuration loaded, showing the start's data.
  void MakeAvatar(WardrobeSession& game) {
    json doc = avatar_test::AvatarDocument();
    doc["active"] = false;
    auto& fields = doc["components"][1]["fields"];
    fields["customizationSource"] = static_cast<int>(CustomizationSource::LocalUser);
    doc["children"][0]["components"][0] = avatar_test::SkinnedModel({"Armature/Hips"}, 3, 2);
    doc["children"][1]["components"][0] = avatar_test::SkinnedModel({"HeadRig/Neck"}, 2, 60);
    GameObject* object = Instantiate(doc);
    game.avatar = object->GetComponent<LuAvatar>();
    auto impl = std::make_shared<SessionAvatar>(game.avatar);
    game.avatar->implementation = impl;
    impl->Wake();
    game.avatar->isInited = true;
    auto start = std::make_shared<AvatarCustomizationData>();
    start->set_gender(Norbrix::Gender::Female);
    impl->currentAvatarCustomizationData = start;
    object->SetActive(true);
    FramesUntil([&] { return impl->defaultAvatarConfig != nullptr; });
    FramesUntil([] { return ContentSystem::PendingOperations() == 0 && MainThread::Pending() == 0; });
    FakeHost_Reset();
  }

  session::Session Record() {
    session::Recorder recorder("user avatar dressing");
    recorder.Protobuf(session::Kind::Host, kUserData, GlassesData());
    recorder.Add({.kind = session::Kind::Load, .route = kGlassesLoad, .format = session::Format::None});
    recorder.Protobuf(session::Kind::Host, kUserData, UserData(false));
    recorder.Json(session::Kind::Host, "UseAvatarItem", R"({"key":"hat_key","expiredTime":"1800000090000"})");
    recorder.Add({.kind = session::Kind::Load, .route = kHatLoad, .format = session::Format::None});
    recorder.Json(session::Kind::Host, "SetFaceMakeupColor", R"({"type":"Cheek","color":"FF40A040"})");
    recorder.Protobuf(session::Kind::Host, kUserData, UserData(true));
    return recorder.Take();
  }
};

TEST_P(WardrobeSessionTest, EveryMemberOfTheHostsDataMutatedKeepsWhatMustHold) {
  WardrobeSession game([&] { MakeAvatar(game); });
  game.Serve(
      server.get(), [this](const std::string& bundle) { return "/avatar/" + BundleFile(bundle); },
      [this](const std::string& bundle) {
        std::filesystem::remove(cache / "bundles" / (BundleInfo(bundle)["hash"].get<std::string>() + ".bundle"));
      });
  ASSERT_FALSE(HasFailure());
  session::Options options;
  options.toEnd = true;
  options.listsToEnd = true;
  options.shard = GetParam();
  options.shards = 3;
  game.probes().Goal([&] {
    // The user's avatar shows the user's data as it is at the end, whatever came before.
    return game.impl && game.impl->currentAvatarCustomizationData == NativeBridge::UserCustomizationData();
  });
  const session::Session recorded = Record();
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.Passed()) << report.Text();
}

INSTANTIATE_TEST_SUITE_P(Shares, WardrobeSessionTest, ::testing::Range<std::size_t>(0, 3));

}  // namespace
}  // namespace engine::test::wardrobe_session
