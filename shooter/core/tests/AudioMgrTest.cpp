// The battle's sound manager over clips served by the content system: the play limit, the
// volumes it follows, the music fade and the lives of its effect objects.

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace {

using engine::test::WriteText;
using XGame::AudioMgr;
using XGame::GameData;
using XGame::testing::Wav;

// Each test gets its own content catalog and one manager on a live object. GameData is static, so
// it is reset both before and after a test; a volume set in one test would otherwise still hold in
// the next.
class AudioMgrTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    engine::Prefs::Load(root.string());
    GameData::ResetForTesting();
    // The addresses are lower case with an audio/ prefix, while the tests ask for names such as
    // Shot. The manager maps one to the other: BattleMusic1 ends up as the clip
    // audio/battlemusic1.
    WriteText(assets / "content.json", R"({ "id": "demo", "bundles": [ { "name": "audio", "assets": [
        { "address": "audio/shot", "file": "shot.wav", "type": "bytes" },
        { "address": "audio/boom", "file": "boom.wav", "type": "bytes" },
        { "address": "audio/hum", "file": "hum.wav", "type": "bytes" },
        { "address": "audio/battlemusic1", "file": "music1.wav", "type": "bytes" },
        { "address": "audio/battlemusic2", "file": "music2.wav", "type": "bytes" } ] } ] })");
    // The argument is the clip's length in seconds. The lifetime checks rest on these values, so
    // changing one means changing the frame counts of the tests too.
    WriteText(assets / "audio" / "shot.wav", Wav(0.25));
    WriteText(assets / "audio" / "boom.wav", Wav(0.5));
    WriteText(assets / "audio" / "hum.wav", Wav(1));
    WriteText(assets / "audio" / "music1.wav", Wav(2));
    WriteText(assets / "audio" / "music2.wav", Wav(2));
    Build();
    Serve();
    LoadCatalog();
    // The world owns the manager through its game object; this raw pointer is good until TearDown
    // destroys the world.
    manager = engine::GameObject::Create("BattleMgr")->AddComponent<AudioMgr>();
  }
  void TearDown() override {
    engine::World::DestroyAll();
    GameData::ResetForTesting();
    ContentFixture::TearDown();
  }
  static void Step(int frames, double dt) { engine::test::RunFrames(frames, dt); }
  AudioMgr* manager = nullptr;
};

// A refused start shows as a null return, so the list of results records the limit. The starts of
// Shot fall at 0, 0.04, 0.08 and 0.2 s: two pass, the one at 0.08 is refused, and at 0.2 two more
// pass before the next refusal.
TEST_F(AudioMgrTest, OneClipStartsAtMostTwiceInAWindowOfATenthOfASecond) {
  ASSERT_EQ(AudioMgr::Ins(), manager);
  std::vector<bool> played;
  auto play = [&](const char* clip) { played.push_back(manager->Play2DEffect(clip, 1.0f) != nullptr); };
  play("Shot");
  Step(1, 0.04);
  play("Shot");
  play("Boom");  // another clip, its own window
  Step(1, 0.04);
  play("Shot");  // the third within 0.1 s: silent
  Step(1, 0.12);
  play("Shot");  // 0.2 s after the first: a new window
  play("Shot");
  play("Shot");
  EXPECT_EQ(played, (std::vector<bool>{true, true, true, false, true, true, false}));
  // Loops do not count against the limit: six starts in one frame succeed, straight after Shot was
  // refused as a one-time effect.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(manager->PlayLoopEffect("Shot", nullptr, 0, 1.0f), nullptr);
    EXPECT_NE(manager->PlayLoopUIEffect("Shot", nullptr, 0, 1.0f), nullptr);
  }
  EXPECT_EQ(manager->Play2DEffect("Missing", 1.0f), nullptr);
}

// Effect objects live for their clip's length, also when the music is stopped meanwhile.
TEST_F(AudioMgrTest, EffectObjectsLiveForTheirClipsLength) {
  // A Ref turns false once its object is destroyed, which lets the test ask about objects that may
  // be gone.
  engine::Ref<engine::GameObject> shot = manager->Play2DEffect("Shot", 0.5f);
  engine::Ref<engine::GameObject> boom = manager->PlayEffectAt("Boom", {55, 0, 0}, 1.0f);
  ASSERT_TRUE(shot && boom);
  auto* boomSource = boom->GetComponent<engine::AudioSource>();
  EXPECT_EQ(shot->GetComponent<engine::AudioSource>()->volume, 0.5f);
  EXPECT_EQ(boomSource->spatialBlend, 1.0f);
  // The distance is 55, so the falloff takes (55 - 10) / (100 - 10) = 0.5 of the full volume 1.
  EXPECT_NEAR(boomSource->EffectiveVolume(), 0.5f, 1e-5);  // halfway from 10 to 100
  manager->StopMusic();
  // At 0.4 s Shot (0.25 s) is over and Boom (0.5 s) is not; two more frames reach 0.6 s and end
  // Boom as well.
  Step(4, 0.1);
  EXPECT_FALSE(shot);
  EXPECT_TRUE(boom);
  Step(2, 0.1);
  EXPECT_FALSE(boom);
}

TEST_F(AudioMgrTest, TrackedLoopsFollowTheEffectVolume) {
  auto* parent = engine::GameObject::Create("Ship");
  engine::Ref<engine::GameObject> hum = manager->Play2DLoopEffect("Hum", parent, 0, 0.5f);
  engine::Ref<engine::GameObject> timed = manager->PlayLoopEffect("Boom", parent, 0.3f, 0.8f);
  ASSERT_TRUE(hum && timed);
  auto* source = hum->GetComponent<engine::AudioSource>();
  EXPECT_EQ(manager->loopAudios.size(), 2u);
  // The setting reaches running loops only when the manager's next frame runs, hence a Step before
  // each check. At 0 the loop is paused, not ended, so it can go on when the volume returns.
  GameData::EffectVolume(0);
  Step(1, 0.1);
  EXPECT_TRUE(source->paused());
  GameData::EffectVolume(0.5f);
  Step(1, 0.1);
  EXPECT_FALSE(source->paused());
  // The loop's own volume 0.5 times the setting 0.5. The product starts from the remembered
  // original volume, so having been at 0 loses nothing.
  EXPECT_FLOAT_EQ(source->volume, 0.25f);
  Step(3, 0.1);
  EXPECT_FALSE(timed);  // its duration is over: untracked and destroyed
  EXPECT_EQ(manager->loopAudios.size(), 1u);
  // Three seconds is three times the length of Hum, so the object's life does not hang on the clip
  // as a one-time effect's does.
  Step(30, 0.1);
  EXPECT_TRUE(hum);  // duration 0: lives with its parent
  engine::World::Destroy(parent);
  Step(1, 0.1);
  EXPECT_FALSE(hum);
  EXPECT_TRUE(manager->loopAudios.empty());  // untracked with its carrier
  EXPECT_TRUE(manager->audioOriginVolumes.empty());
  // One more frame with nothing tracked, after the entries were removed.
  Step(1, 0.1);
}

// A loop of duration 0 ends with its carrier: switched off (a pooled carrier given back) it
// stops and goes; destroyed, it is no longer tracked. Carriers by the hundred leave nothing.
TEST_F(AudioMgrTest, ALoopEndsWithItsCarrier) {
  // The pools are static, so they are emptied before and after the test.
  XGame::GameBehaviour::Clear();
  engine::Ref<engine::GameObject> shotTemplate = engine::GameObject::Create("Shot");
  XGame::GameBehaviour::PoolInit(shotTemplate, 10);
  engine::Ref<engine::GameObject> first;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    engine::GameObject* shot = XGame::GameBehaviour::Instantiate(shotTemplate);
    if (round == 1) first = shot;
    // The pool hands out the same object in each round. A loop left over from an earlier round
    // would therefore show up as a second source in the count below.
    EXPECT_EQ(shot, first.get());
    engine::Ref<engine::GameObject> hum = manager->Play2DLoopEffect("Hum", shot, 0, 1.0f);
    ASSERT_TRUE(hum);
    auto* source = hum->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(shot->GetComponentsInChildren<engine::AudioSource>(true).size(), 1u);
    XGame::GameBehaviour::Destroy(shot);  // back to its pool
    // The sound stops at once, while its object goes with the next frame. The raw source pointer
    // must be read before that Step.
    EXPECT_FALSE(source->isPlaying());
    Step(1, 0.2);
    EXPECT_FALSE(hum);
    EXPECT_TRUE(manager->loopAudios.empty());
  }
  for (int i = 0; i < 500; ++i) {
    auto* carrier = engine::GameObject::Create("Carrier");
    ASSERT_NE(manager->PlayLoopEffect("Hum", carrier, 0, 1.0f), nullptr);
    engine::World::Destroy(carrier);
  }
  // Destroyed carriers stay in the list until a frame runs; that single frame then has to remove
  // all 500 entries.
  EXPECT_EQ(manager->loopAudios.size(), 500u);
  Step(1, 0.1);
  EXPECT_TRUE(manager->loopAudios.empty());
  EXPECT_TRUE(manager->audioOriginVolumes.empty());
  XGame::GameBehaviour::Clear();
}

// Music fades out over 0.5 s, changes clip and fades in over 0.5 s, frame by frame.
TEST_F(AudioMgrTest, MusicFadesOutAndIn) {
  GameData::MusicVolume(1.0f);
  // This frame brings the music source to volume 1, the value the fade has to start from.
  Step(1, 0.1);
  manager->PlayMusic("BattleMusic1");
  std::vector<float> volumes{manager->musicAudio->volume};
  for (int i = 0; i < 10; ++i) {
    // A frame of 0.125 s is a quarter of a 0.5 s fade, so the volume moves by 0.25: four frames
    // down, four up and two at rest.
    Step(1, 0.125);
    volumes.push_back(manager->musicAudio->volume);
  }
  std::vector<float> expected{1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
  ASSERT_EQ(volumes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(volumes[i], expected[i], 1e-5) << i;
  EXPECT_TRUE(manager->musicAudio->isPlaying());
  ASSERT_TRUE(manager->musicAudio->clip);
  EXPECT_EQ(manager->musicAudio->clip->name, "audio/battlemusic1");

  manager->PlayMusic("BattleMusic2");
  Step(2, 0.125);
  manager->StopMusic();
  float stopped = manager->musicAudio->volume;
  // The fade had 0.75 s left, 0.25 out and 0.5 in. These six frames cover all of it, so a fade
  // still running would have moved the volume.
  Step(6, 0.125);
  EXPECT_FALSE(manager->musicAudio->isPlaying());
  EXPECT_EQ(manager->musicAudio->volume, stopped);  // the fade ended with it
}

TEST_F(AudioMgrTest, ASecondManagerDestroysItsOwnObjectAndTheManagerFollowsTheMainVolume) {
  engine::Ref<engine::GameObject> second = engine::GameObject::Create("Another");
  second->AddComponent<AudioMgr>();
  Step(1, 0.1);
  EXPECT_FALSE(second);
  EXPECT_EQ(AudioMgr::Ins(), manager);
  // MainVolume returns a reference that is written directly; the manager carries the value over to
  // the engine's settings in its next frame.
  GameData::MainVolume() = 0.3f;
  Step(1, 0.1);
  EXPECT_EQ(engine::Settings::audio().volume, 0.3f);
}

}  // namespace
