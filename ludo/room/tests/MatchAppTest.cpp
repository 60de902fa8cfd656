// The match app against the match bundle served on loopback: the events it holds back, its
// message type and table lookups, the path builders, the asset cache and the loaders, its
// component lookup, sounds and music, its life through the bundle registry; and the match
// constants.

#include "engine/canvas/CanvasGraphic.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchFixture.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

// Adds nothing to MatchFixture; it only gives the tests below a suite name of their own.
class MatchAppTest : public MatchFixture {};

TEST_F(MatchAppTest, TheAppHoldsBackTheMatchEventsAndKeepsItsGameId) {
  Ludo* app = Ludo::getInstance();
  EXPECT_EQ(BundleManager::getInstance()->getAppByGameId("audiopk"), app);
  EXPECT_EQ(AppFactory::getInstance("Ludo"), app);
  EXPECT_EQ(app->getBundleName(), "Ludo");

  // The events are compared as a vector further down, so their order is part of what is fixed
  // here, not only their names.
  const auto& list = app->cacheEvents();
  ASSERT_EQ(list->size(), 26u);
  const std::vector<std::string> expected{
      "audiopk.join",     "audiopk.getlongtitude", "audiopk.agree",   "audiopk.apply",    "audiopk.ready",
      "audiopk.result",   "audiopk.movestart",     "audiopk.roll",    "audiopk.move",     "audiopk.marry",
      "audiopk.start",    "audiopk.rollstart",     "audiopk.quit",    "audiopk.offline",  "audiopk.online",
      "audiopk.dismiss",  "audiopk.speak",         "audiopk.message", "audiopk.action",   "audiopk.syncinfo",
      "audiopk.auto",     "audiopk.pushprop",      "audiopk.face",    "audiopk.destorydesk",
      "audiopk.watchquit", "audiopk.watchjoin"};
  EXPECT_EQ(*list, expected);
  EXPECT_EQ(app->getCacheEvents(), expected);
  EXPECT_EQ(app->cacheEvents().get(), list.get());  // the same list object

  // An empty id gets the same type as "audiopk", and asking for it must not change the app's own
  // id, which the gameId check after it confirms.
  EXPECT_EQ(app->getMsgType("audiopk").toText(), "0");
  EXPECT_EQ(app->getMsgType("").toText(), "0");
  EXPECT_EQ(app->gameId(), "audiopk");

  // These two throw instead of returning something empty, so a caller cannot mistake them for a
  // missing setting. The three string lookups after them do answer, with an empty string.
  EXPECT_THROW(app->getConfig(), AppNotImplemented);
  EXPECT_THROW(app->getGameRule(Boxed()), AppNotImplemented);
  EXPECT_EQ(app->getSpeakRes(1, 3), "");
  EXPECT_EQ(app->getLangJsonName(), "");
  EXPECT_EQ(app->getLangTableName(), "");
}

TEST_F(MatchAppTest, SkinIdsComeFromTheFirstEntryOfTheTypeOrTheDefault) {
  // The list mixes good and odd entries on purpose: two of type 1, a zero id ahead of a real one
  // for type 3, a type that is no number, and an id written as a string.
  const JsonValue items = JsonValue::parse(
      R"([{"type":1,"itemid":10002},{"type":1,"itemid":10005},{"type":3,"itemid":0},{"type":3,"itemid":30004},
          {"type":"x","itemid":7},{"type":2,"itemid":"20003"}])");
  struct Case {
    JsonValue list;
    std::int32_t type, id;
  };
  // Type 1 gives 10002 because the first match wins over 10005. Type 3 meets itemid 0 first and
  // falls back to 30001, although 30004 follows. Type 2 is found behind the entry with type "x",
  // and its string id is read as the number 20003. Types 4 and 5 have no entry and get their
  // defaults, while 6 and 0 have no default and give 0. A null list or an object instead of an
  // array also leads to the default.
  for (const Case& c : std::vector<Case>{{items, 1, 10002},
                                         {items, 3, 30001},  // itemid 0 ends the walk
                                         {items, 2, 20003},
                                         {items, 4, 40001},
                                         {items, 5, 50001},
                                         {items, 6, 0},
                                         {items, 0, 0},
                                         {JsonValue(), 2, 20001},
                                         {JsonValue::parse("{}"), 3, 30001}}) {
    EXPECT_EQ(Ludo::getItemIdByType(c.list, c.type), c.id) << "type " << c.type;
  }
}

TEST_F(MatchAppTest, PathsOfTheMatchBundle) {
  // The arguments are the dice number and then the skin id, but the path names them the other way
  // round: (3, 10002) becomes touzi_10002_3. The path carries neither the bundle folder nor an
  // extension; the sprite name checked in the loader test has both.
  EXPECT_EQ(Ludo::getDicePathById(3, 10002), "Texture/other/touzi_10002_3");
  EXPECT_EQ(Ludo::getChessPathById(2, 20001), "Texture/other/chess_20001_2");
  // The first argument leaves no trace in the path; with the same skin id the result has the same
  // form as that of getPeopleSkeletonDataPathById.
  EXPECT_EQ(Ludo::getChessSkeletonPathById(4, 20003), "Spine/people/20003/20003_SkeletonData");
  EXPECT_EQ(Ludo::getPeopleSkeletonDataPathById(20001), "Spine/people/20001/20001_SkeletonData");
  EXPECT_EQ(Ludo::getChatPathById(50002), "Texture/other/chatbox_50002");
  EXPECT_EQ(Ludo::getAudioChessBoardPathById(30004), "Texture/audiobig/30004/chessboard");
  // Only the second and third arguments reach the path: 2 ends the file name, 30004 names the
  // folder, and the 9 does not appear.
  EXPECT_EQ(Ludo::getAudioPlayerBgPathById(9, 2, 30004), "Texture/audiobig/30004/chessbg_2");
  EXPECT_EQ(Ludo::getInitChessPathById(20001, "chess"), "Prefab/20001_chess");
}

TEST_F(MatchAppTest, TheCacheServesALoadedAssetAtOnceAndKeepsNothingOfAFailedLoad) {
  Ludo* app = Ludo::getInstance();
  auto first = Load<cc::Template>("Prefab/audio_tuoguan.prefab");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->document["name"], "audio_tuoguan");
  // The cache key is the path exactly as it was asked for, with its extension.
  EXPECT_EQ(app->resMap()->count("Prefab/audio_tuoguan.prefab"), 1u);
  std::shared_ptr<const cc::Template> again;
  // No frame runs between this call and the check, so a callback that came later would leave the
  // pointer null. Comparing the pointers proves it is the same object and not an equal copy.
  app->loadResource<cc::Template>("Prefab/audio_tuoguan.prefab", [&](auto t) { again = t; });
  EXPECT_EQ(again, first);  // before returning, the same asset

  int calls = 0;
  // A failed load never calls back, so code that waits for this callback alone would wait forever.
  // The thirty frames give a late call time to show up before the count is checked.
  app->loadResource<cc::Template>("Prefab/nosuch.prefab", [&](auto) { ++calls; });
  RunFrames(30);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(app->resMap()->count("Prefab/nosuch.prefab"), 0u);

  // Without a cache a load still arrives, and is not kept.
  app->unloadResource();
  // Unloading removes the map itself and does not just empty it, so resMap() has to be tested for
  // null before it is used.
  EXPECT_EQ(app->resMap(), nullptr);
  auto uncached = Load<cc::Template>("Prefab/audio_tuoguan.prefab");
  EXPECT_TRUE(uncached);
  EXPECT_EQ(app->resMap(), nullptr);

  // The bundle registry's release drops the app; the next one is new and initialised.
  const size_t inits = Lines("Ludo initGame").size();
  BundleManager::getInstance()->releaseBundle("Ludo", false);
  EXPECT_EQ(Lines("Ludo clearData").size(), 1u);
  // current() only looks, while getInstance() makes a new app when there is none; asking
  // getInstance() here would hide that the old one is gone.
  EXPECT_EQ(Ludo::current(), nullptr);
  Ludo* fresh = Ludo::getInstance();
  // The count is taken relative to the one before the release, because the app used so far has
  // logged its own initialisation.
  EXPECT_EQ(Lines("Ludo initGame").size(), inits + 1);
  ASSERT_NE(fresh->resMap(), nullptr);
  EXPECT_TRUE(fresh->resMap()->empty());
  EXPECT_EQ(fresh->getBundleName(), "Ludo");
}

TEST_F(MatchAppTest, LoadersFillTheirTargetUnlessItWasDestroyedMeanwhile) {
  Ludo* app = Ludo::getInstance();
  auto* a = engine::GameObject::Create("dice_a")->AddComponent<engine::CanvasImage>();
  auto* b = engine::GameObject::Create("dice_b")->AddComponent<engine::CanvasImage>();
  // Both callbacks raise the same counter, so a final value of 1 means that only the image still
  // alive was served.
  int shown = 0;
  app->setSpriteFrameByPath(a, Ludo::getDicePathById(3, 10002), [&] { ++shown; });
  app->setSpriteFrameByPath(b, Ludo::getDicePathById(3, 10002), [&] { ++shown; });
  // The load for this image is still under way. The loader has to notice that its target is gone,
  // leave it alone and skip its callback.
  engine::World::Destroy(b->gameObject());
  ASSERT_TRUE(RunUntil([&] { return shown > 0; }));
  // The wait above ends at the first callback; these frames give a second one the chance to arrive
  // and be counted.
  RunFrames(10);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(a->spriteName(), "Games/Ludo/Texture/other/touzi_10002_3.png");

  auto* live = engine::GameObject::Create("ske_a")->AddComponent<engine::SkeletonView>();
  auto* gone = engine::GameObject::Create("ske_b")->AddComponent<engine::SkeletonView>();
  int set = 0;
  app->setPeopleSkeletonDataPath(live, Ludo::getPeopleSkeletonDataPathById(20001), [&] { ++set; });
  app->setPeopleSkeletonDataPath(gone, Ludo::getPeopleSkeletonDataPathById(20001), [&] { ++set; });
  // The same rule for skeletons: of two requests for one path, the one whose view is destroyed
  // before the load ends must stay silent.
  engine::World::Destroy(gone->gameObject());
  ASSERT_TRUE(RunUntil([&] { return set > 0; }));
  RunFrames(10);
  EXPECT_EQ(set, 1);
  ASSERT_TRUE(live->skeletonData);
  EXPECT_EQ(live->skeletonData->name(), "20001_SkeletonData");
  EXPECT_FLOAT_EQ(live->skeletonData->FindAnimation("win_static_blue")->length(), 1.2f);

  std::shared_ptr<const cc::Template> token;
  // This loader is given the path without ".prefab", unlike loadResource, which is called with the
  // full file name.
  app->setInitChessPath("Prefab/audio_chess", [&](std::shared_ptr<const cc::Template> t) { token = t; });
  EXPECT_EQ(Lines("Ludo setInitChessPath:Prefab/audio_chess").size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return token != nullptr; }));
  // A yard template that does not load is told as none (its caller goes on without it).
  bool told = false;
  // The variable still holds the template of the load before, so finding it null afterwards proves
  // that the callback really passed null.
  app->setInitChessPath("Prefab/nosuch", [&](std::shared_ptr<const cc::Template> t) {
    told = true;
    token = t;
  });
  int none = 0;
  // The skeleton loader differs from the template loader on failure: it does not call back at all,
  // so the counter stays 0.
  app->setPeopleSkeletonDataPath(live, "Spine/people/1/1_SkeletonData", [&] { ++none; });
  ASSERT_TRUE(RunUntil([&] { return told; }));
  EXPECT_FALSE(token);
  RunFrames(30);
  EXPECT_EQ(none, 0);
}

TEST_F(MatchAppTest, BadSkeletonDataPlaysNothingAndLogsOnce) {
  Ludo* app = Ludo::getInstance();
  // Refused data: the load logs why, the view keeps what it had.
  auto* view = engine::GameObject::Create("ske")->AddComponent<engine::SkeletonView>();
  int set = 0;
  app->setPeopleSkeletonDataPath(view, Ludo::getPeopleSkeletonDataPathById(29001), [&] { ++set; });
  // The callback never comes for refused data, so the log line is the only sign that the load has
  // finished.
  ASSERT_TRUE(RunUntil([&] { return log.Contains("is not a number above 0"); }));
  RunFrames(10);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(log.CountContaining("is not a number above 0"), 1u);
  EXPECT_FALSE(view->skeletonData);

  // Data without animations, and a name the data lacks: nothing plays, one warning each.
  app->setPeopleSkeletonDataPath(view, Ludo::getPeopleSkeletonDataPathById(29002), [&] { ++set; });
  // Data without animations counts as loaded, so here the callback does arrive and the counter
  // goes from 0 to 1.
  ASSERT_TRUE(RunUntil([&] { return set == 1; }));
  view->Initialize(true);
  // Asked twice for the same name, the view refuses both times but warns only the first time, so a
  // repeated request does not flood the log.
  EXPECT_FALSE(view->SetAnimation(0, "static_red", true));
  EXPECT_FALSE(view->SetAnimation(0, "static_red", true));
  EXPECT_EQ(log.CountContaining("has no animation 'static_red'"), 1u);
  EXPECT_FALSE(view->isPlaying());
}

TEST_F(MatchAppTest, ScriptsByWindowNumberAndSoundsOfTheMatchBundle) {
  Ludo* app = Ludo::getInstance();
  auto prefab = Load<cc::Template>("Prefab/audio_chess.prefab");
  ASSERT_TRUE(prefab);
  engine::GameObject* token = prefab->Instantiate();
  // The window number is an index into LudoDef::SCRIPTS(): 1 is "AudioChess", 0 is "Chess". The
  // list has nine names, 0 to 8, so -1 and 9 lie just outside it and give null.
  engine::Component* script = Ludo::getScript(token, 1);
  ASSERT_NE(script, nullptr);
  EXPECT_NE(dynamic_cast<AudioChess*>(script), nullptr);
  EXPECT_EQ(Ludo::getScript(token, 0), nullptr);  // no "Chess" on it
  EXPECT_EQ(Ludo::getScript(token, -1), nullptr);
  EXPECT_EQ(Ludo::getScript(token, 9), nullptr);
  // The reference is taken while the object still exists. After the destroy the raw pointer must
  // not be used, but the reference can still be passed on, and the lookup answers null.
  engine::Ref<engine::GameObject> gone(token);
  engine::World::Destroy(token);
  RunFrames(1);
  EXPECT_EQ(Ludo::getScript(gone, 1), nullptr);

  AudioManager* audio = AudioManager::getInstance();
  ASSERT_NE(audio, nullptr);
  app->playSound("roll");
  // A sound is loaded first and then played as a one-shot, so it has to be waited for and is found
  // in the one-shot list of the effect source.
  ASSERT_TRUE(RunUntil([&] { return audio->effectSource()->oneShotCount() > 0; }));
  EXPECT_EQ(audio->effectSource()->oneShots().back()->name, "Games/Ludo/Sound/roll.mp3");
  EXPECT_FALSE(audio->effectSource()->loop);
  EXPECT_EQ(audio->effectSource()->oneShotCount(), 1);
  // Music goes to a source of its own, as the looping clip, so it does not replace the sound
  // effects.
  app->playMusic("bgmusic");
  ASSERT_TRUE(RunUntil([&] { return audio->isMusicPlaying(); }));
  EXPECT_EQ(audio->musicSource()->clip->name, "Games/Ludo/Sound/bgmusic.mp3");
  EXPECT_TRUE(audio->musicSource()->loop);
}

TEST(LudoDefTest, TheMatchConstants) {
  EXPECT_FLOAT_EQ(LudoDef::ROLL_TIME, 9.5f);
  EXPECT_FLOAT_EQ(LudoDef::REROLL_TIME, 2);
  EXPECT_FLOAT_EQ(LudoDef::PLANE_WAITTIME, 6.0f);
  EXPECT_FLOAT_EQ(LudoDef::CHESS_OFFSET, 25);
  EXPECT_EQ(LudoDef::ZINDEX_AUDIOCHESS_INIT, 80);
  EXPECT_FLOAT_EQ(LudoDef::ACTION_UFO_TIME, 1.5f);
  EXPECT_FLOAT_EQ(LudoDef::SCENE_SCALE_VALUE, 3.0f);
  EXPECT_EQ(LudoDef::MSGTYPE_AUDIOPKROOM, 0);

  const auto& badges = LudoDef::BadgeType();
  // These types have an empty key; the table must still hold an entry for each of them, because it
  // is read by index.
  for (int n : {0, 1, 20, 21, 22, 23, 24}) EXPECT_EQ(badges[n], "") << n;
  const std::vector<std::pair<int, std::string>> keyed{
      {2, "dating_medal_3"},  {3, "dating_medal_4"},  {4, "dating_medal_6"},  {5, "dating_medal_9"},
      {6, "dating_medal_10"}, {7, "dating_medal_12"}, {8, "dating_medal_13"}, {9, "dating_medal_1"},
      {10, "dating_medal_1"}, {11, "dating_medal_2"}, {14, "dating_medal_2"}, {15, "dating_medal_5"},
      {17, "dating_medal_5"}, {18, "dating_medal_7"}, {19, "dating_medal_7"}, {25, "dating_medal_8"},
      {26, "dating_medal_8"}};
  // Several types share a key, as 9 and 10 or 18 and 19 do, so a key cannot be turned back into
  // one type.
  for (const auto& [n, key] : keyed) EXPECT_EQ(badges[n], key) << n;
  EXPECT_EQ(badges[static_cast<int>(LudoDef::BADGES_TYPE::transfer_damage)], "dating_medal_8");

  const std::array<std::string, 9> scripts{"Chess",      "AudioChess",  "Shaizi",      "WinLevelUp",        "WinGameSet",
                                           "WinSoundSet", "WinSetScore", "WinGameProp", "WinAudioGameResult"};
  // The order matters as much as the names, since Ludo::getScript finds a script by its position
  // in this list.
  EXPECT_EQ(LudoDef::SCRIPTS(), scripts);
  // Colours are counted from 1, and the number after the fourth gives an empty string.
  EXPECT_EQ(LudoDef::ColourOf(1), "red");
  EXPECT_EQ(LudoDef::ColourOf(4), "blue");
  EXPECT_EQ(LudoDef::ColourOf(5), "");
  // Keys and values are strings here, while the path builders take the ids as numbers.
  EXPECT_EQ(LudoDef::qizi_map_match().at("20004"), "30009");
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
