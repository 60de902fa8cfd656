/*
 * Exercises UIHelper and the hooks around it: translating designed texts, adding items, checking
 * balances, formatting numbers, reporting unlocks, and covering or clearing the UI on a scene
 * change. The fixture builds on ScreenTest, whose lists (calls, toasts, sounds, log) record what
 * the helper asked of its neighbours; they accumulate, so a test that compares whole lists over
 * several steps has to clear them in between. Server traffic needs Connect first; replies then
 * come either from Script, which answers by message type, or from Push, which delivers one by
 * hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioChannels.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/ui/Package.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {


// A small centred window that stands under the cover in the live room test. Its content pane gives
// that test something to probe for touches.
class HookWindowForCover : public WindowBase {
 protected:
  void OnInit() override {
    auto content = std::make_shared<ui::Component>();
    content->SetSize(200, 200);
    SetContentPane(content);
    Center();
  }
};

class UIHelperTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Texts("English", {{"ok", "OK"}, {"cancel", "Cancel"}, {"gold_not_enough", "No gold"}, {"title_key", "Big"},
                      {"data_err", "Data error"}});
    // Starting amounts for the item tests. The five pack keys differ from one another, as do the
    // four tokens, so an amount added to the wrong one of them would show up in the expected sums.
    user().gold = 100;
    user().gem = 7;
    user().energy = 5;
    user().power = 40;
    user().chickenPackKey = 1;
    user().superChickenPackKey = 2;
    user().equipmentPackKey = 3;
    user().superEquipmentPackKey = 4;
    user().skinPackKey = 5;
    user().equipmentToken = {10, 20, 30, 40};
  }
  void TearDown() override {
    // A room set by a test must not stay in LiveHooks for the next one.
    LiveHooks::SetRoom(nullptr);
    ScreenTest::TearDown();
  }
  // Looks the model up on each call instead of caching a pointer. The result is dereferenced
  // unchecked, so a UserDataModel must be registered by then.
  static UserDataModel& user() { return *MainContainer::Instance().Resolve<UserDataModel>(); }

  // Music on both players: the sound helper's music channel and the battle's audio manager.
  AudioMgr* PlayMusic() {
    SoundHelper::StopMusic();  // the helper sets its channels up, then clips come from here
    engine::AudioChannels::SetClipLoader(
        [](const std::string& address) { return std::make_shared<engine::AudioClip>(engine::AudioClip{address, {}}); });
    SoundHelper::PlayMusic("Music1");
    auto* audio = engine::GameObject::Create("Audio")->AddComponent<AudioMgr>();
    audio->musicAudio->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"BattleMusic1", {}});
    audio->musicAudio->Play();
    // Both players must really be running here; otherwise MusicStopped would be true from the
    // start and the tests that use it would prove nothing.
    EXPECT_FALSE(engine::AudioChannels::Get(SoundHelper::kMusicChannel).players().empty());
    EXPECT_TRUE(audio->musicAudio->isPlaying());
    return audio;
  }
  static bool MusicStopped(const AudioMgr* audio) {
    return engine::AudioChannels::Get(SoundHelper::kMusicChannel).players().empty() && !audio->musicAudio->isPlaying();
  }

  // A tree built from an outline text.
  ui::Ptr<ui::Component> Tree(const std::string& components, const std::string& top) {
    // The caller supplies just the component list; this wraps it into a package named T. A top
    // object that is not a component comes back as null.
    ui::Package::Add(PackageOutline::Read(R"({"package": "T", "components": )" + components + "}"));
    return std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("T", top));
  }
};

TEST_F(UIHelperTest, DesignedTextsTranslateTextFieldsNamedChildrenAndWindowFrames) {
  ExpectError("GetRecordById");  // a key the table lacks shows the key itself
  auto tree = Tree(R"([
      {"name": "Top", "children": [
        {"name": "a", "kind": "text", "data": "ok"},
        {"name": "b", "kind": "component", "item": "Pair", "data": "left:ok\nright:cancel:extra"},
        {"name": "frame", "kind": "component", "item": "Frame", "data": "title_key"},
        {"name": "c", "kind": "component", "item": "Nest"},
        {"name": "g", "kind": "graph", "data": "ok"},
        {"name": "miss", "kind": "text", "data": "no_such_key"}]},
      {"name": "Pair", "children": [["left", "text"], ["right", "text"]]},
      {"name": "Frame", "children": [["title", "text"], {"name": "inner", "kind": "text", "data": "ok"}]},
      {"name": "Nest", "children": [{"name": "frame", "kind": "component", "item": "Frame", "data": "title_key"}]}])",
                   "Top");
  ASSERT_NE(tree, nullptr);
  // The flag turns the frame rule on for the direct children of the top: a child named frame takes
  // its whole data as the key of its title. Other components hold lines of child:key, so "left:ok"
  // puts the text of ok into the child left.
  UIHelper::RecursiveSetLanguage(tree.get(), true);
  EXPECT_EQ(Text(tree.get(), "a"), "OK");
  EXPECT_EQ(Text(tree.get(), "b.left"), "OK");
  EXPECT_EQ(Text(tree.get(), "b.right"), "Cancel");  // two colons: the first two parts
  EXPECT_EQ(Text(tree.get(), "frame.title"), "Big");  // the whole data as one key
  EXPECT_EQ(Text(tree.get(), "frame.inner"), "");     // the frame's children are not visited
  // Below the top the frame rule is off: the nested frame's children are visited.
  EXPECT_EQ(Text(tree.get(), "c.frame.title"), "");
  EXPECT_EQ(Text(tree.get(), "c.frame.inner"), "OK");
  EXPECT_EQ(Text(tree.get(), "miss"), "no_such_key");

  // A page's pass (no frame rule) visits the top frame too.
  auto page = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("T", "Top"));
  // The page is a fresh copy, because the first tree already carries translated texts.
  UIHelper::RecursiveSetLanguage(page.get(), false);
  // Without the frame rule "title_key" is read as a child:key line; it has no colon, so the title
  // stays empty.
  EXPECT_EQ(Text(page.get(), "frame.title"), "");
  EXPECT_EQ(Text(page.get(), "frame.inner"), "OK");
}

TEST_F(UIHelperTest, MalformedDesignedDataIsSkippedWithOneWarningPerObject) {
  auto tree = Tree(R"([{"name": "Top", "children": [
        {"name": "t", "kind": "text", "data": "x:ok"},
        {"name": "p", "kind": "component", "item": "Pair", "data": "left:ok\nbroken\n:ok\nright:\nright:cancel"}]},
      {"name": "Pair", "children": [["left", "text"], ["right", "text"]]}])",
                   "Top");
  // Counted after the tree is built, so that warnings from loading the outline do not distort the
  // difference.
  const auto before = log.Count(engine::LogType::Warning);
  UIHelper::RecursiveSetLanguage(tree.get(), false);
  // One warning is for t, whose data has a colon although a text field takes a bare key. The other
  // is for p as a whole, even though three of its lines are malformed.
  EXPECT_EQ(log.Count(engine::LogType::Warning), before + 2);
  EXPECT_EQ(Text(tree.get(), "t"), "");
  EXPECT_EQ(Text(tree.get(), "p.left"), "OK");
  // The line "right:" has no key and is skipped without harming the valid line after it.
  EXPECT_EQ(Text(tree.get(), "p.right"), "Cancel");
}

TEST_F(UIHelperTest, AddingAnItemSendsTheCommandOfItsKindWithTheValueNow) {
  std::vector<std::string> seen;
  auto& bus = MainContainer::Instance().Bus();
  auto c1 = bus.Subscribe<ChickenChangeEvent>([&](ChickenChangeEvent&) { seen.push_back("chicken"); });
  auto c2 = bus.Subscribe<CaptainChangeEvent>([&](CaptainChangeEvent&) { seen.push_back("captain"); });
  auto c3 = bus.Subscribe<ChangeEquipmentEvent>([&](ChangeEquipmentEvent&) { seen.push_back("equipment"); });
  // One row per item type. A null read means that no amount is checked, and a null event means
  // that none of the three subscribed events may arrive.
  struct Case {
    int type;
    std::function<std::int64_t()> read;
    std::int64_t after;  // -1: nothing read
    const char* event;
  };
  const Case cases[] = {
      {1, [] { return user().gold; }, 103, nullptr},
      {2, [] { return user().gem; }, 10, nullptr},
      {5, [] { return std::int64_t{user().energy}; }, 8, nullptr},
      {11, [] { return user().power; }, 43, nullptr},
      {6, [] { return std::int64_t{user().chickenPackKey}; }, 4, nullptr},
      {7, [] { return std::int64_t{user().superChickenPackKey}; }, 5, nullptr},
      {8, [] { return std::int64_t{user().equipmentPackKey}; }, 6, nullptr},
      {9, [] { return std::int64_t{user().superEquipmentPackKey}; }, 7, nullptr},
      {15, [] { return std::int64_t{user().skinPackKey}; }, 8, nullptr},
      {18, [] { return std::int64_t{user().equipmentToken[0]}; }, 13, nullptr},
      {21, [] { return std::int64_t{user().equipmentToken[3]}; }, 43, nullptr},
      {10, nullptr, -1, "chicken"},
      {17, nullptr, -1, "chicken"},
      {13, nullptr, -1, "captain"},
      {16, nullptr, -1, "equipment"},
  };
  // Each row adds 3 once to the amounts from SetUp. Token types map onto the array by offset: type
  // 18 is index 0 and type 21 is index 3, so the last token goes from 40 to 43.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    seen.clear();
    UIHelper::AddItemDataByType(c.type, 3);
    if (c.read) {
      EXPECT_EQ(c.read(), c.after);
    }
    EXPECT_EQ(seen, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
  }
  // The pack keys leave the next free times alone.
  EXPECT_FALSE(user().nextFreeChickPackTime.has_value());
  // Adding a key is not the same as opening a free pack, so the optional times must stay unset.
  EXPECT_FALSE(user().nextFreeSkinPackTime.has_value());
  // Types without an effect send nothing.
  const UserDataModel before = user();
  seen.clear();
  // Covers the gaps between the known types as well as values below and above them; the copy taken
  // before shows that gold and tokens did not move.
  for (int type : {0, 3, 4, 12, 14, 22, -1}) UIHelper::AddItemDataByType(type, 9);
  EXPECT_EQ(user().gold, before.gold);
  EXPECT_EQ(user().equipmentToken, before.equipmentToken);
  EXPECT_TRUE(seen.empty());

  // With an object to fly from, gold, energy and gems animate to the new value first.
  auto from = std::make_shared<ui::Component>();
  // The flight is told the final amount, not the gain: gold stood at 103 after the loop, so adding
  // 2 is recorded as 105.
  UIHelper::AddItemDataWithAnim(1, 2, from.get());
  UIHelper::AddItemDataWithAnim(7, 1, from.get());
  // Without a source object there is no flight, and the gems go straight from 10 to 11. The pack
  // key above does not fly either, although it has a source.
  UIHelper::AddItemDataWithAnim(2, 1, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"fly 1 105"}));
  EXPECT_EQ(user().gold, 105);
  EXPECT_EQ(user().gem, 11);
}

TEST_F(UIHelperTest, ChecksTipWithTheErrorSoundOrOpenTheEnergyWindow) {
  // An amount equal to the balance is enough; one more than the balance fails.
  EXPECT_TRUE(UIHelper::CheckGold(100));
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(UIHelper::CheckGold(101));
  EXPECT_EQ(toasts, (std::vector<std::string>{"No gold"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Error"}));
  EXPECT_TRUE(UIHelper::CheckEnergy(5));
  EXPECT_FALSE(UIHelper::CheckEnergy(6));
  // Missing energy leads to the window where more can be had, while missing gold just gives a
  // toast and a sound.
  EXPECT_EQ(calls.back(), "AddEnergyWindow");
}

TEST_F(UIHelperTest, SystemsUnlockStrictlyAfterTheirConditionAndInReviewAllButHardMode) {
  Rows<Config::unlock_sys>({"id: 3 unlock_condition: 4", "id: 15 unlock_condition: 100"});
  // The condition must be exceeded, not merely met: with a condition of 4, level index 4 is still
  // locked and 5 is open.
  user().curLevelIndex = 4;
  EXPECT_FALSE(UIHelper::SysHasUnlock(3));
  user().curLevelIndex = 5;
  EXPECT_TRUE(UIHelper::SysHasUnlock(3));
  // Level index 1 meets neither condition, so system 3 can be open below only because of the audit
  // flag. System 15 stays locked even then.
  user().curLevelIndex = 1;
  GameData::IsIosAudit() = true;
  EXPECT_TRUE(UIHelper::SysHasUnlock(3));
  EXPECT_FALSE(UIHelper::SysHasUnlock(15));
  // The flag is static and would otherwise carry over into later tests.
  GameData::IsIosAudit() = false;
}

TEST_F(UIHelperTest, UnlockSystemAsksOnlyForSystemsNotReportedYet) {
  Connect();
  user().hasUnlockSys = {3};
  // System 3 is already in the list, so the routine ends on its first run without sending
  // anything.
  auto known = engine::StartRoutine(UIHelper::UnlockSystem(3));
  EXPECT_TRUE(known.IsFinished());
  auto fresh = engine::StartRoutine(UIHelper::UnlockSystem(5));
  // The id is noted before the reply arrives, which is what stops a second call from asking again.
  EXPECT_EQ(user().hasUnlockSys, (std::vector<int>{3, 5}));
  const auto frames = FramesUntil("UnlockFightR");
  ASSERT_EQ(frames.size(), 1u);  // one request, for 5 only
  EXPECT_EQ(ProtocDecode("UnlockFightR", frames.back()["plain"].get<std::string>()), "fightId: 5\n");
  // The routine waits for the reply, so it stays unfinished until UnlockFightA is pushed.
  EXPECT_FALSE(fresh.IsFinished());
  Push("UnlockFightA");
  EXPECT_TRUE(fresh.IsFinished());
}

// Requests of one type must not overlap: the log text checked near the end says that the previous
// request of the same kind has not been answered yet. The routines are therefore started together
// but have to send in turn.
TEST_F(UIHelperTest, SeveralUnlocksGoOneAfterAnotherEachAwaited) {
  Script("UnlockFightR", "UnlockFightA");
  Connect();
  user().hasUnlockSys = {};
  std::vector<engine::RoutineHandle> reports;
  for (const int id : {5, 6, 8}) reports.push_back(engine::StartRoutine(UIHelper::UnlockSystem(id)));
  // System 6 was marked by the loop above, so this routine adds neither a mark nor a fourth
  // request.
  reports.push_back(engine::StartRoutine(UIHelper::UnlockSystem(6)));  // asked twice: once
  EXPECT_EQ(user().hasUnlockSys, (std::vector<int>{5, 6, 8}));  // marked at once
  // The requests must leave in the order in which the routines were started.
  for (const int id : {5, 6, 8}) EXPECT_EQ(Sent<Msg::UnlockFightR>().fightid(), id);
  EXPECT_TRUE(Pump([&] { return std::all_of(reports.begin(), reports.end(), [](auto& r) { return r.IsFinished(); }); }));
  // None ended the wait of the one before it.
  EXPECT_FALSE(log.Contains("上一个同类请求尚未收到回复"));
  // Sorting a copy leaves the model alone and makes the check independent of order; a lost or
  // doubled id would still show.
  auto marks = user().hasUnlockSys;
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(marks, (std::vector<int>{5, 6, 8}));
}

TEST_F(UIHelperTest, AScriptedServerAnswersTheRoutinesOfTheScreensByType) {
  // Pairs the request type with its reply type, so pumping alone completes the routine and no Push
  // is needed.
  Script("UnlockFightR", "UnlockFightA");
  Connect();
  EXPECT_TRUE(Linked());
  auto unlock = engine::StartRoutine(UIHelper::UnlockSystem(8));
  EXPECT_TRUE(Pump([&] { return unlock.IsFinished(); }));
  DropLink();
  EXPECT_FALSE(Linked());
  UIHelper::DataErrTips();  // the disconnect notice covers a failure without a link
  EXPECT_TRUE(toasts.empty());
}

TEST_F(UIHelperTest, AFailedRequestTipsOnlyWhileTheLinkIsUp) {
  // There is no connection yet, so the call must stay silent; the same call after Connect gives
  // both the sound and the toast.
  UIHelper::DataErrTips();
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(toasts.empty());
  Connect();
  UIHelper::DataErrTips();
  EXPECT_EQ(sounds, (std::vector<std::string>{"Error"}));
  EXPECT_EQ(toasts, (std::vector<std::string>{"Data error"}));
}

TEST_F(UIHelperTest, NumberTexts) {
  // Whole numbers are cut, not rounded: 1999 gives 1K and 999999 gives 999K. Negative values are
  // not shortened.
  const std::map<std::int64_t, std::string> ints = {
      {999, "999"}, {1000, "1K"}, {1999, "1K"}, {999999, "999K"}, {1000000, "1M"}, {1000000000, "1G"}, {-5, "-5"}};
  for (const auto& [value, text] : ints) EXPECT_EQ(UIHelper::GetString(value), text) << value;
  // Floating values are rounded after the unit is chosen, so 999999.0 becomes 1000K rather than
  // 1M, and 2500.0 goes up to 3K.
  const std::map<double, std::string> floats = {
      {1999.0, "2K"}, {2500.0, "3K"}, {999999.0, "1000K"}, {999.5, "999.5"}, {-5000.0, "-5000"}};
  for (const auto& [value, text] : floats) EXPECT_EQ(UIHelper::GetString(value), text) << value;
  // This form keeps more digits before it changes unit: 99999 stays whole, and 9999999999 is still
  // 9999M, with G appearing at 10000000000. Here too the rest is cut off.
  const std::map<std::int64_t, std::string> forms = {{99999, "99999"},       {100000, "100K"},
                                                     {12345678, "12M"},      {10000000, "10M"},
                                                     {10000000000, "10G"},   {9999999999, "9999M"},
                                                     {-100000, "-100000"}};
  for (const auto& [value, text] : forms) EXPECT_EQ(UIHelper::GetFormValueStr(value), text) << value;
  // The int32 and float forms of the screens.
  EXPECT_EQ(UIHelper::GetString(1999), "1K");
  EXPECT_EQ(UIHelper::GetString(1999.0f), "2K");
  // The float must be formatted as a float; widened to double first, 0.1f would show extra digits.
  EXPECT_EQ(UIHelper::GetString(0.1f), "0.1");
}

TEST_F(UIHelperTest, AnAdIsNeverShownTheCallbackGetsRewardFirst) {
  std::vector<std::string> order;
  // Packs both arguments into one number, so "task 11" below means id 1 with a count of 1.
  UiNeighbours::updateTask.Bind([&](int id, int num) { order.push_back("task " + std::to_string(id * 10 + num)); });
  const bool shown = UIHelper::ShowAd([&](UIHelper::EAdCallbackType t) { order.push_back("cb " + std::to_string(int(t))); },
                                      StatisticalHelper::EAdType::Gift, true, "gift", 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(order, (std::vector<std::string>{"cb 0", "task 11"}));
  UiNeighbours::skipAd.Bind([] { return true; });
  order.clear();
  // With skipAd answering true the result turns to false, yet the callback still runs, and still
  // comes first. Only the front is compared, since the task hook is bound as before and may add an
  // entry.
  EXPECT_FALSE(UIHelper::ShowAd([&](UIHelper::EAdCallbackType) { order.push_back("cb"); },
                                StatisticalHelper::EAdType::Gift, true, "", 0));
  EXPECT_EQ(order.front(), "cb");
}

TEST_F(UIHelperTest, TheLoadingMaskStopsTheMusicOfBothPlayers) {
  const AudioMgr* audio = PlayMusic();
  UIHelper::ShowLoadingMask({});
  EXPECT_TRUE(MusicStopped(audio));
  // Without an audio manager only the helper's music plays and stops.
  engine::World::DestroyAll();
  // From here on the audio pointer must not be used, because its object has been destroyed. The
  // check after this frame makes sure that the helper really runs without an audio manager.
  engine::test::RunFrames(1);
  ASSERT_EQ(AudioMgr::Ins(), nullptr);
  SoundHelper::PlayMusic("Music1");
  ASSERT_FALSE(engine::AudioChannels::Get(SoundHelper::kMusicChannel).players().empty());
  UIHelper::ShowLoadingMask({});
  EXPECT_TRUE(engine::AudioChannels::Get(SoundHelper::kMusicChannel).players().empty());
}

TEST_F(UIHelperTest, ASceneChangeClearsTheWholeUiAndUnlocks) {
  // Time is stopped as in a paused game, so the later check for 1.0 shows that the change sets it
  // running again.
  engine::Time::SetTimeScale(0);
  auto loose = std::make_shared<ui::Component>();
  root()->AddChild(loose);
  UIHelper::ShowLoadingMask({});
  // A minimal package with a single component, enough for the form manager to create and show a
  // page that the change then has to remove.
  ui::Package::Add(PackageOutline::Read(R"({"package": "S", "components": [{"name": "MenuUI"}]})"));
  struct Page : UIFormBase {};
  UIFormMgr::Instance().AddUIForm<Page>("S", "MenuUI", root(), false)->DoShow();
  auto main = std::make_shared<ui::Component>();
  root()->AddChild(main);
  UIHelper::SetMainUI(main);
  // Leaves the UI locked beforehand, so that a touchable root at the end means the change released
  // it.
  UIHelper::Lock(false);
  const AudioMgr* audio = PlayMusic();
  UIHelper::ClearUIByChangeScene();
  EXPECT_TRUE(MusicStopped(audio));
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_TRUE(log.Contains("stage == null?  : False"));
  EXPECT_TRUE(loose->isDisposed());
  EXPECT_TRUE(main->isDisposed());
  EXPECT_TRUE(UIFormMgr::Instance().mForms.empty());
  EXPECT_EQ(UIFormMgr::Instance().MainUI(), nullptr);
  // Nothing may remain on the root, whether it came from a window, a form, the main UI or a plain
  // AddChild.
  EXPECT_EQ(root()->numChildren(), 0);
  EXPECT_TRUE(root()->touchable());
}

TEST_F(UIHelperTest, BackMainClearsTheHudAndCoversTowardsTheRoomOfTheEnvironment) {
  FakeRoom room;
  // Environment 0 leads to the test room, while 1 and 2 lead to the regular one. Time is stopped
  // again in each round, so each BackMain has to restore it itself.
  for (int env : {0, 1, 2}) {
    SCOPED_TRACE(env);
    room.env = env;
    calls.clear();
    engine::Time::SetTimeScale(0);
    UIHelper::BackMain();
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"GamePlayUIMgr.Clear"}));
    auto* mask = dynamic_cast<LoadingMaskWindow*>(Top());
    ASSERT_NE(mask, nullptr);
    // The cast throws if the mask carries another type of data, so it also checks that the scene
    // data was handed over.
    const auto& data = std::any_cast<const ChangeSceneDate&>(mask->mData);
    EXPECT_EQ(data.type, 2);
    EXPECT_EQ(data.homeScene, env == 0 ? "Scenes/test_room" : "Scenes/room");
  }
}

TEST_F(UIHelperTest, TheLiveRoomReachesTheLauncherAndTheTextsThroughTheUiHook) {
  LiveHooks::Ui().BackGameLauncher();
  // The order matters: the world is released before the launcher scene is loaded.
  EXPECT_EQ(calls, (std::vector<std::string>{"XWorldMgr.ReleaseWorld", "scene GameLauncher single"}));
  EXPECT_EQ(LiveHooks::Ui().GetString("ok"), "OK");
}

TEST_F(UIHelperTest, TheLiveRoomsCoverIsAPlainMaskAboveEverythingUntilHidden) {
  // Opened before the cover, so there is a window below it that must lose its touches and be on
  // top again afterwards.
  auto* prompt = Open<HookWindowForCover>();
  std::unique_ptr<ICover> cover = LiveHooks::Cover().ShowCover();
  ASSERT_NE(cover, nullptr);
  auto* mask = dynamic_cast<LoadingMaskWindow*>(Top());
  ASSERT_NE(mask, nullptr);
  EXPECT_TRUE(mask->isShowing());
  EXPECT_EQ(mask->sortingOrder(), LoadingMaskWindow::kSortingOrder);
  // Unlike the mask opened by BackMain, this one has no scene data. The window manager does not
  // know it either, so the cover object is what controls it.
  EXPECT_FALSE(mask->mData.has_value());
  EXPECT_EQ(WindowMgr::Instance().GetWindow<LoadingMaskWindow>(), nullptr);
  EXPECT_FALSE(Reaches(prompt->contentPane()));  // the cover takes the touches
  // Keeps the mask alive so that isShowing can still be asked after the cover has let go of it.
  auto held = mask->SharedAs<LoadingMaskWindow>();
  cover->Hide();
  // Hiding takes real time, so the state is read half a second later.
  RealSeconds(0.5);
  EXPECT_FALSE(held->isShowing());
  EXPECT_EQ(Top(), prompt);
  cover->Hide();  // once only
  cover.reset();

  // A cover dropped while it is up comes down with it.
  cover = LiveHooks::Cover().ShowCover();
  held = dynamic_cast<LoadingMaskWindow*>(Top())->SharedAs<LoadingMaskWindow>();
  // Destroying the cover without calling Hide must also take the mask down, or it would go on
  // blocking the screen.
  cover.reset();
  RealSeconds(0.5);
  EXPECT_FALSE(held->isShowing());
}

TEST_F(UIHelperTest, HostAndLiveRoomCallsAreRecordedWithTheirScriptedAnswers) {
  ScriptHost("isMyFriend", R"({"result":true})");
  ScriptLive("pkgame.useitems", R"({"itemid":3})");
  ScriptLiveError("pkgame.useFreeItem", 2007);
  std::vector<std::string> got;
  // Answers and error codes go into one list, which also shows the order in which the callbacks
  // came.
  auto answer = [&](const std::string& json) { got.push_back(json); };
  auto error = [&](int code) { got.push_back(std::to_string(code)); };
  UiNeighbours::callHost("isMyFriend", R"({"openId":"o1"})", answer);
  UiNeighbours::callHost("clearScreen", "", answer);
  UiNeighbours::sendLiveRequest("pkgame.useitems", R"({"costtype":2})", answer, error);
  UiNeighbours::sendLiveRequest("pkgame.useFreeItem", "{}", answer, error);
  UiNeighbours::sendLiveRequest("kaca", "{}", answer, error);
  // Each call is recorded with its arguments whether or not a reply was scripted. clearScreen and
  // kaca have no script, so they add nothing to the answers.
  EXPECT_EQ(calls, (std::vector<std::string>{R"(host isMyFriend {"openId":"o1"})", "host clearScreen ",
                                             R"(live pkgame.useitems {"costtype":2})", "live pkgame.useFreeItem {}",
                                             "live kaca {}"}));
  EXPECT_EQ(got, (std::vector<std::string>{R"({"result":true})", R"({"itemid":3})", "2007"}));
}

TEST_F(UIHelperTest, LoadingTheUiResourcesSetsTheFontAndAddsTheCommonAndLobbyPackages) {
  auto load = engine::StartRoutine(UIHelper::LoadUIRes(false));
  // A single frame must be enough for the loading routine to finish.
  Frame(1);
  EXPECT_TRUE(load.IsFinished());
  EXPECT_EQ(ui::Toolkit::config().defaultFont, "Fonts/Alibaba-PuHuiTi-Bold");
  for (const char* name : {"Common", "Main", "Menu", "Shop", "ChooseRole", "Talent"}) {
    EXPECT_NE(ui::Package::GetByName(name), nullptr) << name;
  }
}

TEST_F(UIHelperTest, TheToolkitIsSetUpForTheDesignResolution) {
  EXPECT_EQ(ui::Toolkit::config().modalLayerColor, ui::Color(255, 255, 255, 0));
  EXPECT_TRUE(ui::Toolkit::config().enhancedTextOutline);
  EXPECT_TRUE(ui::Toolkit::config().tooltipsWin.empty());
  // The root is as wide as the 750 of the design, so nothing is scaled and positions in the tests
  // can be written in design units.
  EXPECT_EQ(ui::Root::contentScaleFactor(), 1.0f);
  EXPECT_EQ(root()->width(), 750);
}

}  // namespace
}  // namespace XGame::testing
