// The UI's sound player over cues served by the content system and the shipped settings
// table (music rate 0.8): cues by name, the held looping cues, the music and its volume, the
// sound switch and the voice that turns the rest down while it plays.

#include <string>
#include <vector>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace {

using engine::AudioChannels;
using engine::AudioPlayerPtr;
using engine::test::WriteText;
using XGame::testing::Wav;
using XGame::CfgMgr;
using XGame::GameData;
using XGame::SoundHelper;

constexpr float kRate = 0.8f;  // musice_rate of the shipped settings row

class SoundHelperTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    engine::Prefs::Load(root.string());
    GameData::ResetForTesting();
    SoundHelper::ResetForTesting();
    CfgMgr::ResetForTesting();
    CfgMgr::Dependencies deps;
    deps.persistentDataPath = root.string();
    deps.appVersion = "1.0";
    deps.loadAsset = CfgMgr::FolderAssetLoader(CfgMgr::ShippedAssetsFolder());
    CfgMgr::SetDependencies(std::move(deps));

    const std::vector<std::string> cues = {
        "Button_on", "Button_off", "Error", "InterfaceChange", "GoldGet", "Reward", "BattleOverWin", "Settlement",
        "win", "lose", "HenAttack", "SSAttack", "GuanAttack", "LeiAttack", "BattleOverAddExp", "event_wait",
        "Music1", "Music2", "guide"};
    std::string list;
    for (const auto& cue : cues) {
      list += std::string(list.empty() ? "" : ",") + R"({ "address": "Resources/Audio/)" + cue + R"(", "file": ")" +
              cue + R"(.wav", "type": "bytes" })";
      WriteText(assets / "audio" / (cue + ".wav"), Wav(cue == "guide" ? 0.5 : 0.25));
    }
    WriteText(assets / "content.json", R"({ "id": "demo", "bundles": [ { "name": "audio", "assets": [)" + list + "] } ] }");
    Build();
    Serve();
    LoadCatalog();
  }
  void TearDown() override {
    SoundHelper::ResetForTesting();
    CfgMgr::ResetForTesting();
    GameData::ResetForTesting();
    ContentFixture::TearDown();
  }
  static engine::AudioChannel& Channel(std::string_view name) { return AudioChannels::Get(name); }
  // The cues playing on a channel, oldest first.
  static std::vector<std::string> Playing(std::string_view channel) {
    std::vector<std::string> cues;
    for (const auto& p : Channel(channel).players()) cues.push_back(p->address().substr(SoundHelper::SOUND_PATH.size()));
    return cues;
  }
  static AudioPlayerPtr Newest(std::string_view channel) {
    const auto& players = Channel(channel).players();
    return players.empty() ? nullptr : players.back();
  }
  static void Step(int frames, double dt) { engine::test::RunFrames(frames, dt); }
};

TEST_F(SoundHelperTest, CuesPlayOnceByTheirNamesOnTheSoundChannel) {
  engine::test::LogCapture log;
  struct Case {
    const char* what;
    void (*play)();
    const char* cue;  // null: nothing plays
  };
  const Case cases[] = {
      {"PlaySound", [] { SoundHelper::PlaySound(SoundHelper::GET_GOLD); }, "GoldGet"},
      {"button", [] { SoundHelper::PlayBtnOnSound(); }, "Button_on"},
      {"error", [] { SoundHelper::PlayErrSound(); }, "Error"},
      {"reward", [] { SoundHelper::PlayRewardSound(); }, "Reward"},
      {"battle over, won", [] { SoundHelper::PlayBattleOverSound(true); }, "BattleOverWin"},
      {"battle over, lost", [] { SoundHelper::PlayBattleOverSound(false); }, "Settlement"},
      {"settlement, won", [] { SoundHelper::PlayBattleSettlementSound(true); }, "win"},
      {"settlement, lost", [] { SoundHelper::PlayBattleSettlementSound(false); }, "lose"},
      {"captain 1", [] { SoundHelper::PlayCaptainEquipSound(1); }, "HenAttack"},
      {"captain 2", [] { SoundHelper::PlayCaptainEquipSound(2); }, "SSAttack"},
      {"captain 3", [] { SoundHelper::PlayCaptainEquipSound(3); }, "GuanAttack"},
      {"captain 4", [] { SoundHelper::PlayCaptainEquipSound(4); }, "LeiAttack"},
      {"captain 0", [] { SoundHelper::PlayCaptainEquipSound(0); }, nullptr},
      {"captain 5", [] { SoundHelper::PlayCaptainEquipSound(5); }, nullptr},
      {"captain -1", [] { SoundHelper::PlayCaptainEquipSound(-1); }, nullptr},
  };
  for (const auto& c : cases) {
    c.play();
    EXPECT_EQ(Playing(SoundHelper::kSoundChannel), c.cue ? std::vector<std::string>{c.cue} : std::vector<std::string>{})
        << c.what;
    if (AudioPlayerPtr p = Newest(SoundHelper::kSoundChannel)) {
      EXPECT_FALSE(p->loop()) << c.what;
      EXPECT_TRUE(p->source()->isPlaying()) << c.what;
    }
    Step(3, 0.1);  // each cue is over after a quarter of a second
    EXPECT_TRUE(Playing(SoundHelper::kSoundChannel).empty()) << c.what;
  }
  EXPECT_TRUE(Playing(SoundHelper::kMusicChannel).empty());
  EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error), 0u);
  SoundHelper::PlaySound("Missing");
  EXPECT_TRUE(Playing(SoundHelper::kSoundChannel).empty());
  EXPECT_TRUE(log.Contains("Resources/Audio/Missing"));
}

// Init keeps the four interface cues: every play of one is the same clip, while other cues
// are loaded for each play.
TEST_F(SoundHelperTest, InitKeepsTheInterfaceCues) {
  SoundHelper::Init();
  for (const char* cue : {"Button_on", "Button_off", "Error", "InterfaceChange"}) {
    EXPECT_TRUE(AudioChannels::IsRetained(std::string("Resources/Audio/") + cue)) << cue;
  }
  SoundHelper::PlayBtnOnSound();
  SoundHelper::PlayBtnOnSound();
  SoundHelper::PlayRewardSound();
  SoundHelper::PlayRewardSound();
  const auto& players = Channel(SoundHelper::kSoundChannel).players();
  ASSERT_EQ(players.size(), 4u);
  EXPECT_EQ(players[0]->clip(), players[1]->clip());
  EXPECT_NE(players[2]->clip(), players[3]->clip());
}

// The two looping cues loop until they are stopped through their held players; a second
// start replaces the first, so no loop is left without a holder.
TEST_F(SoundHelperTest, HeldLoopingCuesLoopUntilStopped) {
  struct Case {
    AudioPlayerPtr& held;
    void (*play)();
    void (*stop)();
    const char* cue;
  };
  const Case cases[] = {
      {SoundHelper::mEventWaitSound, SoundHelper::PlayEventWaitSound, SoundHelper::StopEventWaitSound, "event_wait"},
      {SoundHelper::mBattleOverAddExpSound, SoundHelper::PlayBattleOverAddExpSound,
       SoundHelper::StopBattleOverAddExpSound, "BattleOverAddExp"},
  };
  for (const auto& c : cases) {
    c.stop();  // nothing held: nothing happens
    c.play();
    AudioPlayerPtr first = c.held;
    ASSERT_NE(first, nullptr) << c.cue;
    EXPECT_TRUE(first->loop());
    Step(10, 0.1);
    EXPECT_TRUE(first->isPlaying()) << c.cue;
    c.play();
    EXPECT_FALSE(first->isPlaying()) << c.cue;
    EXPECT_EQ(Playing(SoundHelper::kSoundChannel), std::vector<std::string>{c.cue});
    AudioPlayerPtr second = c.held;
    c.stop();
    EXPECT_FALSE(second->isPlaying()) << c.cue;
    EXPECT_EQ(c.held, nullptr) << c.cue;
    EXPECT_TRUE(Playing(SoundHelper::kSoundChannel).empty()) << c.cue;
  }
}

// The music loops at the store's music volume × the rate, follows the store's setter, is
// replaced by the next music and obeys the music switch.
TEST_F(SoundHelperTest, TheMusicLoopsAtTheStoresVolumeTimesTheRate) {
  EXPECT_FLOAT_EQ(SoundHelper::MusicRate(), kRate);
  SoundHelper::PlayMusic(1);
  EXPECT_EQ(Playing(SoundHelper::kMusicChannel), std::vector<std::string>{"Music1"});
  AudioPlayerPtr music = Newest(SoundHelper::kMusicChannel);
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->source()->volume, kRate);
  GameData::MusicVolume(0.5f);
  EXPECT_FLOAT_EQ(music->source()->volume, 0.5f * kRate);
  Step(10, 0.1);
  SoundHelper::PlayMusic("Music2");
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(Playing(SoundHelper::kMusicChannel), std::vector<std::string>{"Music2"});
  EXPECT_FLOAT_EQ(Newest(SoundHelper::kMusicChannel)->volume(), 0.5f * kRate);
  SoundHelper::StopMusic();
  EXPECT_TRUE(Playing(SoundHelper::kMusicChannel).empty());
  Channel(SoundHelper::kMusicChannel).SetOn(false);
  SoundHelper::PlayMusic(1);
  EXPECT_TRUE(Playing(SoundHelper::kMusicChannel).empty());
}

// Anything but exactly 1 switches the cues and the voice off (the store's UI volume setter
// too); the music plays on.
TEST_F(SoundHelperTest, ASoundVolumeOtherThanOneSwitchesSoundAndVoiceOff) {
  SoundHelper::PlayMusic(1);
  for (float volume : {0.5f, 0.0f, 0.99f}) {
    SoundHelper::SetSoundVolume(volume);
    EXPECT_FALSE(Channel(SoundHelper::kSoundChannel).on()) << volume;
    EXPECT_FALSE(Channel(SoundHelper::kVoiceChannel).on()) << volume;
    SoundHelper::PlaySound(SoundHelper::GET_GOLD);
    SoundHelper::PlayVoice("guide");
    EXPECT_TRUE(Playing(SoundHelper::kSoundChannel).empty()) << volume;
    EXPECT_TRUE(Playing(SoundHelper::kVoiceChannel).empty()) << volume;
    EXPECT_EQ(GameData::MusicVolume(), 1.0f) << volume;  // no voice, no ducking
    SoundHelper::SetSoundVolume(1);
    EXPECT_TRUE(Channel(SoundHelper::kSoundChannel).on());
    EXPECT_TRUE(Channel(SoundHelper::kVoiceChannel).on());
  }
  GameData::UIVolume(0.5f);
  EXPECT_FALSE(Channel(SoundHelper::kSoundChannel).on());
  EXPECT_TRUE(Newest(SoundHelper::kMusicChannel)->source()->isPlaying());
  EXPECT_FALSE(Newest(SoundHelper::kMusicChannel)->source()->mute);
}

// While a voice plays the cues are silent and the music is at 0.01 for this run; when it ends,
// or is stopped, both are back at 1 (nothing stored). A music volume of 0 stays 0.
TEST_F(SoundHelperTest, AVoiceTurnsTheCuesAndTheMusicDownWhileItPlays) {
  SoundHelper::PlayMusic(1);
  AudioPlayerPtr music = Newest(SoundHelper::kMusicChannel);
  SoundHelper::PlayVoice("guide");
  EXPECT_EQ(Playing(SoundHelper::kVoiceChannel), std::vector<std::string>{"guide"});
  EXPECT_EQ(Channel(SoundHelper::kSoundChannel).volume(), 0.0f);
  EXPECT_EQ(GameData::MusicVolume(), 0.01f);
  EXPECT_FLOAT_EQ(music->source()->volume, 0.01f * kRate);
  SoundHelper::PlaySound(SoundHelper::GET_GOLD);
  EXPECT_EQ(Newest(SoundHelper::kSoundChannel)->source()->volume, 0.0f);
  // A second voice replaces the first and keeps the rest down.
  Step(2, 0.1);
  SoundHelper::PlayVoice("guide");
  EXPECT_EQ(Channel(SoundHelper::kVoiceChannel).players().size(), 1u);
  EXPECT_EQ(GameData::MusicVolume(), 0.01f);
  EXPECT_EQ(Channel(SoundHelper::kSoundChannel).volume(), 0.0f);
  Step(4, 0.1);
  EXPECT_EQ(GameData::MusicVolume(), 0.01f);
  Step(2, 0.1);  // the second voice is over
  EXPECT_TRUE(Playing(SoundHelper::kVoiceChannel).empty());
  EXPECT_EQ(Channel(SoundHelper::kSoundChannel).volume(), 1.0f);
  EXPECT_EQ(GameData::MusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(music->source()->volume, kRate);
  EXPECT_EQ(engine::Prefs::GetFloat("music_volume", -1), -1.0f);

  SoundHelper::PlayVoice("guide");
  SoundHelper::StopVoice();
  EXPECT_EQ(GameData::MusicVolume(), 1.0f);
  EXPECT_EQ(Channel(SoundHelper::kSoundChannel).volume(), 1.0f);

  GameData::MusicVolume(0);
  SoundHelper::PlayVoice("guide");
  EXPECT_EQ(GameData::MusicVolume(), 0.0f);
  EXPECT_EQ(Channel(SoundHelper::kSoundChannel).volume(), 0.0f);
  SoundHelper::StopVoice();
  EXPECT_EQ(GameData::MusicVolume(), 0.0f);
  EXPECT_EQ(Channel(SoundHelper::kSoundChannel).volume(), 1.0f);
}

}  // namespace
