#include <gtest/gtest.h>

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
