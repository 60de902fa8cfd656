#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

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
  test::RunFrames(3, 0.5);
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
  auto text = [](std::vector<uint8_t>& b, const char* s) { b.insert(b.end(), s, s + 4); };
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
