// The audio player of the entry scene against sound files built by mkcontent on the loopback
// server: path resolution (common, a game's folder, a registered bundle), the music channel's
// track, failed loads, the switches and their stored volumes, silent mode, and the default
// click sound given after a scene launch.

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

class SoundApp : public IApp {
 public:
  void clearData() override {}
  void initGame(const Hashtable&) override {}
  Boxed getMsgType(const std::string&) override { return 0; }
  std::vector<std::string> getCacheEvents() override { return {}; }
  std::string getBundleName() override { return "Ludo"; }
};
[[maybe_unused]] const bool kApps = [] {
  cc::Methods<SoundApp>::base<IApp>();
  return true;
}();

const char* const kSounds[] = {"Common/Sound/roll.mp3", "Games/audiopk/Sound/roll.mp3", "Games/Ludo/Sound/roll.mp3",
                               "Common/Sound/bgm.mp3", "Games/Ludo/Sound/bgm.mp3"};

class AudioTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    cfg::isPlatTrelk = false;  // no host request in the way
    AppFactory::setMaker("Ludo", [this] { return &app; });
  }
  void TearDown() override {
    AppFactory::setMaker("Ludo", nullptr);
    ShellFixture::TearDown();
  }

  // The sound files, each holding its own address after an MP3 tag, and a scene whose
  // "Canvas" holds buttons side by side: "b1" plain, "b2" inactive, "b3" with an audio source
  // of its own.
  void ServeContent() {
    nlohmann::json sounds = nlohmann::json::array();
    for (const char* address : kSounds) {
      std::string file = std::string(address);
      for (char& c : file) c = c == '/' ? '_' : c;
      sounds.push_back({{"address", address}, {"file", file}});
      engine::test::WriteText(assets / "sound" / file, std::string("ID3") + address);
    }
    auto button = [](const char* name, float x, bool active, bool ownSound) {
      nlohmann::json components = {
          {{"type", "engine.CanvasPlacement"}, {"fields", {{"anchoredPosition", {x, 0}}}}},
          {{"type", "engine.CanvasImage"}},
          {{"type", "engine.CanvasButton"}}};
      if (ownSound) components.push_back({{"type", "AudioSource"}});
      return nlohmann::json{{"name", name}, {"active", active}, {"components", components}};
    };
    nlohmann::json canvas = {
        {"name", "Canvas"},
        {"components",
         {{{"type", "engine.CanvasRoot"}}, {{"type", "engine.CanvasPlacement"}, {"fields", {{"sizeDelta", {1080, 1920}}}}}}},
        {"children", {button("b1", -200, true, false), button("b2", 0, false, false), button("b3", 200, true, true)}}};
    engine::test::WriteText(assets / "scenes" / "ClickUI.json",
                            nlohmann::json{{"name", "ClickUI"}, {"objects", {canvas}}}.dump());
    nlohmann::json content = {
        {"id", "demo"},
        {"bundles",
         {{{"name", "sound"}, {"assets", sounds}},
          {{"name", "scenes"}, {"assets", {{{"address", "ClickUI"}, {"file", "ClickUI.json"}, {"type", "scene"}}}}}}}};
    engine::test::WriteText(assets / "content.json", content.dump());
    Build();
    Serve();
    LoadCatalog();
  }

  AudioManager* Start() {
    ServeContent();
    BuildLaunch();
    RunFrames(1);
    return AudioManager::getInstance();
  }
  static std::string Name(const engine::AudioClipPtr& clip) {
    return clip ? std::string(clip->data.begin() + 3, clip->data.end()) : std::string("none");
  }
  // What the effect channel played last, after the load had time to finish.
  std::string LastEffect(AudioManager* a, int before) {
    RunUntil([&] { return a->effectSource()->oneShotCount() > before; });
    const auto& shots = a->effectSource()->oneShots();
    return shots.empty() || static_cast<int>(shots.size()) == before ? "none" : Name(shots.back());
  }

  SoundApp app;
};

TEST_F(AudioTest, SoundNamesResolveToCommonAGamesFolderOrARegisteredBundle) {
  AudioManager* a = Start();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(log.Contains("AudioManager init start"));
  a->playSound("roll", "", false, nullptr);
  EXPECT_EQ(LastEffect(a, 0), "Common/Sound/roll.mp3");
  a->playSound("roll", "audiopk", false, nullptr);
  EXPECT_EQ(LastEffect(a, 1), "Games/audiopk/Sound/roll.mp3");
  EXPECT_EQ(AudioManager::resolve("roll", "audiopk").path, "Games/audiopk/Sound/roll.mp3");

  BundleManager::getInstance()->loadBundle("Ludo", nullptr);
  EXPECT_EQ(AudioManager::resolve("roll", "audiopk").path, "Sound/roll.mp3");
  EXPECT_EQ(AudioManager::resolve("roll", "audiopk").bundle, "Ludo");
  a->playSound("roll", "audiopk", true, nullptr);
  EXPECT_EQ(LastEffect(a, 2), "Games/Ludo/Sound/roll.mp3");
  EXPECT_TRUE(a->effectSource()->loop);

  int code = 0;
  a->playSound("nosuch", "", false, [&](int c) { code = c; });
  ASSERT_TRUE(RunUntil([&] { return code != 0; }));
  EXPECT_EQ(code, -1);
}

TEST_F(AudioTest, TheMusicTrackPlaysOnceAgainAfterStopAndAFailedLoadForgetsThePath) {
  AudioManager* a = Start();
  a->playMusic("bgm", "", true, nullptr);
  ASSERT_TRUE(RunUntil([&] { return a->bgmAudioID() > 0; }));
  engine::AudioSource* music = a->musicSource();
  EXPECT_EQ(Name(music->clip), "Common/Sound/bgm.mp3");
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->playCount(), 1);
  a->playMusic("bgm", "", true, nullptr);
  RunFrames(10);
  EXPECT_EQ(music->playCount(), 1);  // the playing track is not restarted

  a->stopMusic();
  EXPECT_FALSE(a->isMusicPlaying());
  EXPECT_EQ(a->bgmAudioID(), -1);
  EXPECT_TRUE(Lines("AudioManager stopMusic music.volume==1").size() == 1u);
  a->playMusic("bgm", "", true, nullptr);
  ASSERT_TRUE(RunUntil([&] { return a->isMusicPlaying(); }));
  EXPECT_EQ(music->playCount(), 2);

  a->stopMusic();
  std::vector<int> codes;
  a->playMusic("nosuch", "", false, [&](int c) { codes.push_back(c); });
  ASSERT_TRUE(RunUntil([&] { return !codes.empty(); }));
  EXPECT_EQ(codes, (std::vector<int>{-1}));
  EXPECT_FALSE(a->bgmUrl().has_value());
  a->playMusic("nosuch", "", false, [&](int c) { codes.push_back(c); });  // asked for again: loads again
  ASSERT_TRUE(RunUntil([&] { return codes.size() == 2; }));
}

TEST_F(AudioTest, SwitchesRestoreTheVolumeKeepTheFirstRestoreAndStoreTheirValue) {
  AudioManager* a = Start();
  a->playMusic("bgm", "", true, nullptr);
  ASSERT_TRUE(RunUntil([&] { return a->bgmAudioID() > 0; }));
  engine::AudioSource* music = a->musicSource();
  a->switchMusic(false);
  EXPECT_TRUE(music->paused());
  EXPECT_EQ(music->volume, 0.0f);
  EXPECT_EQ(LocalDB::getInt("cfg_music_vol", -1), 0);
  a->switchMusic(false);  // twice: the first restore volume stays
  a->switchMusic(true);
  EXPECT_EQ(a->getMusicVolume(), 1);
  EXPECT_EQ(music->volume, 1.0f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(LocalDB::getInt("cfg_music_vol", -1), 1);
  EXPECT_TRUE(log.Contains("switchMusic on:False,this.mBgmVolume:1,this.mBgmAudioID:1,this.mBgmUrl:Common/Sound/bgm.mp3"));

  a->playSound("roll", "", true, nullptr);
  ASSERT_EQ(LastEffect(a, 0), "Common/Sound/roll.mp3");
  a->switchSound(false);
  EXPECT_EQ(a->getSoundVolume(), 0);
  EXPECT_EQ(LocalDB::getInt("cfg_sound_vol", -1), 0);
  a->playSound("roll", "", false, nullptr);
  RunFrames(20);
  EXPECT_EQ(a->effectSource()->oneShotCount(), 1);  // nothing starts at volume 0
  a->switchSound(true);
  EXPECT_EQ(a->getSoundVolume(), 1);
  a->effectSource()->Play();
  a->setSoundVolume(0);
  EXPECT_FALSE(a->effectSource()->isPlaying());  // every sounding effect stops
  EXPECT_EQ(LocalDB::getInt("cfg_sound_vol", -1), 0);
}

TEST_F(AudioTest, AStoredMusicVolumeOfZeroStartsOffAndSwitchingOnReloadsTheRememberedPath) {
  LocalDB::setInt("cfg_music_vol", 0);
  AudioManager* a = Start();
  EXPECT_EQ(a->getMusicVolume(), 0);
  a->playMusic("bgm", "", true, nullptr);
  RunFrames(10);
  EXPECT_FALSE(a->isMusicPlaying());
  a->switchMusic(true);
  EXPECT_EQ(a->getMusicVolume(), 1);

  EXPECT_FALSE(a->bgmUrl().has_value());  // nothing was asked for at volume 0
  RunFrames(10);
  EXPECT_EQ(a->musicSource()->playCount(), 0);

  // Switched off and on while the track still loads: the remembered path is loaded again
  // through the resource loader.
  a->playMusic("bgm", "", false, nullptr);
  a->switchMusic(false);
  a->switchMusic(true);
  EXPECT_TRUE(log.Contains("switchMusic resources.load this.mBgmUrl===Common/Sound/bgm.mp3"));
  ASSERT_TRUE(RunUntil([&] { return a->musicSource()->playCount() == 2; }));

  // A bundle's path goes to the resource loader too, where it is no address: only the
  // bundle's own load plays.
  a->stopMusic();
  BundleManager::getInstance()->loadBundle("Ludo", nullptr);
  a->playMusic("bgm", "audiopk", false, nullptr);
  a->switchMusic(false);
  a->switchMusic(true);
  EXPECT_TRUE(log.Contains("switchMusic resources.load this.mBgmUrl===Sound/bgm.mp3"));
  ASSERT_TRUE(RunUntil([&] { return a->musicSource()->playCount() == 3; }));
  RunFrames(30);
  EXPECT_EQ(a->musicSource()->playCount(), 3);
  EXPECT_EQ(Name(a->musicSource()->clip), "Games/Ludo/Sound/bgm.mp3");
}

TEST_F(AudioTest, SilentModeStartsNothingAndTheSwitchesChangeNeitherStateNorStore) {
  LocalDB::setBool("cfg_audio_silent", true);
  AudioManager* a = Start();
  EXPECT_TRUE(a->isSilent());
  a->playMusic("bgm", "", true, nullptr);
  a->playSound("roll", "", false, nullptr);
  RunFrames(20);
  EXPECT_FALSE(a->isMusicPlaying());
  EXPECT_EQ(a->effectSource()->oneShotCount(), 0);
  a->switchMusic(false);
  a->switchSound(false);
  EXPECT_EQ(a->getMusicVolume(), 1);
  EXPECT_EQ(a->getSoundVolume(), 1);
  EXPECT_EQ(LocalDB::getInt("cfg_music_vol", -1), 1);
  EXPECT_EQ(LocalDB::getInt("cfg_sound_vol", -1), 1);
  EXPECT_TRUE(Lines("switchMusic on:").empty());
}

TEST_F(AudioTest, AfterASceneLaunchButtonsWithoutTheirOwnSoundClickWithTheDefaultClip) {
  AudioManager* a = Start();
  auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"click", {'I', 'D', '3'}});
  for (bool withClip : {false, true}) {
    SCOPED_TRACE(withClip);
    a->mDefaultClickAudioClip = withClip ? clip : nullptr;
    bool shown = false;
    cc::director::preloadScene("ClickUI", {}, nullptr, [&] { cc::director::loadScene("ClickUI", [&] { shown = true; }); });
    ASSERT_TRUE(RunUntil([&] { return shown; }));
    engine::GameObject* canvas = nullptr;
    for (engine::GameObject* r : engine::SceneManager::GetSceneByName("ClickUI").GetRootGameObjects()) {
      if (r->name() == "Canvas") canvas = r;
    }
    ASSERT_NE(canvas, nullptr);
    // The scene is loaded here without the manager, which hides the launch's loading view
    // once it shows a scene; hidden the same way, as it would lie over the middle button.
    if (engine::GameObject* launch = engine::GameObject::Find("GameLaunch")) {
      if (engine::GameObject* loading = launch->FindInChildren("loadingHalf")) loading->SetActive(false);
    }
    if (!engine::CanvasInput::current()) engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    int before = a->effectSource()->oneShotCount();
    // A finger on each, the inactive one once it is shown.
    canvas->FindInChildren("b2")->SetActive(true);
    for (const char* name : {"b1", "b2", "b3"}) {
      ASSERT_TRUE(engine::test::TapCanvas(canvas->FindInChildren(name))) << name;
    }
    EXPECT_EQ(a->effectSource()->oneShotCount() - before, withClip ? 2 : 0);
    if (withClip) {
      EXPECT_EQ(a->effectSource()->oneShots().back(), clip);
      EXPECT_TRUE(log.Contains("checkAddDefaultClickClip"));
    }
  }
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
