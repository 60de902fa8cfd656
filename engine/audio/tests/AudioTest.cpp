#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioChannels.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"

using namespace engine;

TEST(AudioTest, SourcesKeepWhatWasStartedAndWhen) {
  test::ResetEngine();
  auto* go = GameObject::Create("sound");
  auto* src = go->AddComponent<AudioSource>();
  auto clip = std::make_shared<AudioClip>(AudioClip{"bet", {}});
  src->clip = clip;
  EXPECT_FALSE(src->isPlaying());
  test::RunLongFrames(3, 0.5);
  src->PlayDelayed(0.3);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_DOUBLE_EQ(src->startTime(), 1.5 + 0.3);
  src->Play();
  EXPECT_DOUBLE_EQ(src->startTime(), 1.5);
  src->PlayOneShot(clip);
  src->PlayOneShot(nullptr);
  EXPECT_EQ(src->playCount(), 2);
  EXPECT_EQ(src->oneShotCount(), 1);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  World::DestroyAll();
}

TEST(AudioTest, ClipsAreToldApartFromOtherFilesByTheirFirstBytes) {
  using namespace std::string_literals;
  auto bytes = [](std::string s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  EXPECT_TRUE(AudioClip::LooksLikeAudio(bytes("RIFF\x24\x08\x00\x00WAVEfmt "s)));
  EXPECT_TRUE(AudioClip::LooksLikeAudio(bytes("OggS\x00\x02"s)));
  EXPECT_TRUE(AudioClip::LooksLikeAudio(bytes("ID3\x04")));
  EXPECT_TRUE(AudioClip::LooksLikeAudio({0xFF, 0xFB, 0x90}));
  EXPECT_FALSE(AudioClip::LooksLikeAudio(bytes("RIFF\x24\x08\x00\x00AVI "s)));
  EXPECT_FALSE(AudioClip::LooksLikeAudio(bytes("{\"a\":1}")));
  EXPECT_FALSE(AudioClip::LooksLikeAudio({0x89, 'P', 'N', 'G'}));
  EXPECT_FALSE(AudioClip::LooksLikeAudio({}));
}

TEST(AudioTest, ScenesMakeSourcesWithTheirVolumeAndLoop) {
  test::ResetEngine();
  auto* go = Instantiate(nlohmann::json::parse(
      R"({"name":"music","components":[{"type":"AudioSource","fields":{"volume":0.5,"loop":true}}]})"));
  auto* src = go->GetComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_FLOAT_EQ(src->volume, 0.5f);
  EXPECT_TRUE(src->loop);
  World::DestroyAll();
}

namespace {
// A WAV file: its format chunk at `byteRate`, then `dataBytes` of samples (the data chunk's
// size says `declared`, when given).
std::vector<uint8_t> Wav(uint32_t byteRate, uint32_t dataBytes, std::optional<uint32_t> declared = std::nullopt) {
  auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto text = [](std::vector<uint8_t>& b, const char* s) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(s[i]));
  };
  std::vector<uint8_t> b;
  text(b, "RIFF");
  put32(b, 36 + dataBytes);
  text(b, "WAVE");
  text(b, "fmt ");
  put32(b, 16);
  b.insert(b.end(), {1, 0, 1, 0});  // PCM, mono
  put32(b, byteRate / 2);          // sample rate
  put32(b, byteRate);
  b.insert(b.end(), {2, 0, 16, 0});
  text(b, "data");
  put32(b, declared.value_or(dataBytes));
  b.resize(b.size() + dataBytes);
  return b;
}
}  // namespace

TEST(AudioTest, AClipsLengthComesFromItsWavHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    double length;
  };
  std::vector<uint8_t> noFormat = Wav(1000, 10);
  std::memcpy(noFormat.data() + 12, "junk", 4);
  const Case cases[] = {
      {"one second", Wav(88200, 88200), 1.0},
      {"a quarter", Wav(1000, 250), 0.25},
      {"data cut short", Wav(1000, 100, 100000), 0.1},
      {"no byte rate", Wav(0, 100), 0.0},
      {"no format chunk", noFormat, 0.0},
      {"an Ogg file", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0.0},
      {"nothing", {}, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ((AudioClip{"c", c.bytes}.length()), c.length) << c.what;
}

// Positioned sources fade linearly between their distances from the listener; flat ones do
// not fade; a half blend keeps half.
TEST(AudioTest, PositionedSourcesFadeWithDistanceFromTheListener) {
  test::ResetEngine();
  AudioListener::position() = {0, 0, 5};
  auto* go = GameObject::Create("effect");
  auto* src = go->AddComponent<AudioSource>();
  src->volume = 0.8f;
  src->rolloffMode = AudioRolloffMode::Linear;
  src->minDistance = 10;
  src->maxDistance = 100;
  struct Case {
    float blend, x, expected;
  };
  const Case cases[] = {{0, 500, 0.8f},  {1, 0, 0.8f},   {1, 10, 0.8f},   {1, 55, 0.4f},
                        {1, 100, 0.0f},  {1, 400, 0.0f}, {0.5f, 55, 0.6f}, {0.5f, 400, 0.4f}};
  for (const auto& c : cases) {
    src->spatialBlend = c.blend;
    go->transform().SetPosition({c.x, 0, 5});
    EXPECT_NEAR(src->EffectiveVolume(), c.expected, 1e-5) << c.blend << " at " << c.x;
  }
  src->mute = true;
  EXPECT_EQ(src->EffectiveVolume(), 0.0f);
  AudioListener::position() = {0, 0, 0};
  World::DestroyAll();
}

// --- Channels

namespace {

class AudioChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    AudioChannels::Reset();
    // Clips of a quarter and of a whole second; anything else is not there.
    AudioChannels::SetClipLoader([this](const std::string& address) -> AudioClipPtr {
      ++loads[address];
      if (address == "short") return std::make_shared<AudioClip>(AudioClip{address, Wav(1000, 250)});
      if (address == "long") return std::make_shared<AudioClip>(AudioClip{address, Wav(1000, 1000)});
      return nullptr;
    });
  }
  void TearDown() override {
    AudioChannels::Reset();
    World::DestroyAll();
  }
  // Play options that write "begin <tag>" and "end <tag>" into `calls`.
  AudioPlayOptions Noted(std::string tag, bool loop = false, float volume = 1.0f) {
    AudioPlayOptions o;
    o.loop = loop;
    o.volume = volume;
    o.onBegin = [this, tag] { calls.push_back("begin " + tag); };
    o.onEnd = [this, tag] { calls.push_back("end " + tag); };
    return o;
  }
  std::map<std::string, int> loads;
  std::vector<std::string> calls;
};

}  // namespace

// A player sounds at the channel's volume × its own; a switched-off channel mutes what plays
// and refuses new plays.
TEST_F(AudioChannelsTest, PlayersFollowTheirChannelsVolumeAndSwitch) {
  AudioChannel& music = AudioChannels::Get("music");
  EXPECT_EQ(&AudioChannels::Get("music"), &music);
  music.SetVolume(0.5f);
  AudioPlayerPtr player = music.Play("long", Noted("a", true, 0.8f));
  ASSERT_NE(player, nullptr);
  AudioSource* source = player->source();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->gameObject()->name(), "AudioChannel music");
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->clip, player->clip());
  EXPECT_FLOAT_EQ(source->volume, 0.4f);
  player->SetVolume(0.2f);
  EXPECT_FLOAT_EQ(source->volume, 0.1f);
  music.SetVolume(1);
  EXPECT_FLOAT_EQ(source->volume, 0.2f);

  music.SetOn(false);
  EXPECT_TRUE(source->mute);
  EXPECT_EQ(music.Play("short", Noted("b")), nullptr);
  EXPECT_EQ(music.players().size(), 1u);
  music.SetOn(true);
  EXPECT_FALSE(source->mute);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin a"}));
  // Channels are apart.
  AudioChannels::Get("sound").SetOn(false);
  EXPECT_FALSE(source->mute);
}

// A clip that does not loop ends once its length has played;
// time stands while the listener or the source is paused; each player ends once.
TEST_F(AudioChannelsTest, PlayersEndOnceWhenTheirClipIsOverOrTheyAreStopped) {
  AudioChannel& sound = AudioChannels::Get("sound");
  AudioPlayerPtr once = sound.Play("short", Noted("once"));
  AudioPlayerPtr looped = sound.Play("short", Noted("loop", true));
  AudioPlayerPtr stopped = sound.Play("long", Noted("stopped"));
  ASSERT_TRUE(once && looped && stopped);
  Ref<AudioSource> onceSource = once->source();
  test::RunFrames(2, 0.1);
  EXPECT_TRUE(once->isPlaying());
  Settings::audio().pause = true;
  test::RunFrames(5, 0.1);
  Settings::audio().pause = false;
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->played(), 0.2, 1e-9);
  test::RunFrames(1, 0.1);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->source(), nullptr);
  EXPECT_FALSE(onceSource);  // its source is gone with it
  stopped->Stop();
  stopped->Stop();
  once->Stop();
  test::RunFrames(20, 0.1);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_EQ(sound.players(), (std::vector<AudioPlayerPtr>{looped}));
  sound.Stop();
  EXPECT_FALSE(looped->isPlaying());
  EXPECT_EQ(calls, (std::vector<std::string>{"begin once", "begin loop", "begin stopped", "end once", "end stopped",
                                             "end loop"}));
}

// On an exclusive channel a play ends the one before it (its end callback first); a player
// whose source is destroyed by others ends at the next frame.
TEST_F(AudioChannelsTest, AnExclusiveChannelKeepsOnePlayer) {
  AudioChannel& voice = AudioChannels::Get("voice");
  voice.SetExclusive(true);
  AudioPlayerPtr first = voice.Play("long", Noted("first"));
  AudioPlayerPtr second = voice.Play("long", Noted("second"));
  EXPECT_FALSE(first->isPlaying());
  EXPECT_EQ(voice.players(), (std::vector<AudioPlayerPtr>{second}));
  World::Destroy(second->source());
  test::RunFrames(2, 0.01);
  EXPECT_FALSE(second->isPlaying());
  EXPECT_EQ(calls, (std::vector<std::string>{"begin first", "end first", "begin second", "end second"}));
  // Its object is made again when the channel's one was destroyed.
  World::DestroyAll();
  ASSERT_NE(voice.Play("short"), nullptr);
  EXPECT_TRUE(voice.players().front()->source()->isPlaying());
}

// Retained clips are loaded once and kept; others are loaded at every play; a missing clip
// plays nothing, with a warning.
TEST_F(AudioChannelsTest, RetainedClipsAreLoadedOnce) {
  test::LogCapture log;
  EXPECT_TRUE(AudioChannels::Retain("short"));
  EXPECT_TRUE(AudioChannels::Retain("short"));
  EXPECT_TRUE(AudioChannels::IsRetained("short"));
  EXPECT_FALSE(AudioChannels::Retain("missing"));
  EXPECT_FALSE(AudioChannels::IsRetained("missing"));
  AudioChannel& sound = AudioChannels::Get("sound");
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(sound.Play("short"), nullptr);
    ASSERT_NE(sound.Play("long"), nullptr);
  }
  EXPECT_EQ(sound.Play("missing", Noted("missing")), nullptr);
  EXPECT_EQ(loads, (std::map<std::string, int>{{"short", 1}, {"long", 3}, {"missing", 2}}));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(log.Count(LogType::Warning), 2u);
  EXPECT_TRUE(log.Contains("AudioChannel sound: no clip at missing"));
}
