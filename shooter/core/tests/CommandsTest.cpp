// The command container, its event bus, the change commands and the battle data model.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "shooter/config/config.pb.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/EventBus.h"
#include "shooter/core/data/EventData.h"  // the records that travel with events compile here
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/tests/DataTestSupport.h"

namespace XGame {
namespace {

using engine::LogType;
using std::chrono::seconds;

class CommandsTest : public testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // BattleModelFromTheStartFightAnswer relies on these rows: chapter 1 shows ads and chapter 2
    // does not.
    Table<Config::level_config>(
        "records { chapter: 1 max_level: 5 show_ad: 1 } records { chapter: 2 max_level: 5 show_ad: 0 }");
    StartStore();
  }

  static MainContainer& Container() { return MainContainer::Instance(); }
  static EventBus& Bus() { return Container().Bus(); }
  static UserDataModel& User() { return *Container().Resolve<UserDataModel>(); }
  // Commands of all types travel as the one event type CommandBase. They go by reference, so a
  // test can keep a command, change a field and send it again.
  static void Send(CommandBase& command) { Bus().Publish<CommandBase>(command); }
  // Sends a command of type C with the parameters `set` gives it.
  template <class C, class Set>
  static void Send(Set set) {
    // A new command for each call, so fields that `set` leaves alone have their default values.
    C command;
    set(command);
    Send(command);
  }

  // Notes every publication of E under `name` in `heard`.
  template <class E>
  void Hear(const std::string& name) {
    // The name is captured by copy, because the parameter may refer to a temporary string that is
    // gone when the event comes.
    connections_ += Bus().Subscribe<E>([this, name](const E&) { heard.push_back(name); });
  }

  std::vector<std::string> heard;

 private:
  // Declared after `heard`, so it is destroyed before the vector that the listeners write to.
  engine::Connections connections_;
};

TEST_F(CommandsTest, TheContainerHoldsOneInstancePerType) {
  // It starts with the user model only.
  const UserDataModel& user = User();
  EXPECT_EQ(user.playerLv, 1);
  EXPECT_EQ(user.curLevelIndex, 1);
  EXPECT_EQ(user.curLevelProgress, 1);
  EXPECT_EQ(user.gold, 0);
  EXPECT_EQ(Container().Resolve<BattleDataModel>(), nullptr);

  // The container takes ownership and returns a reference. `first` is good only until the next
  // Register of this type, which is why the later checks go through Resolve again.
  BattleDataModel& first = Container().Register(std::make_unique<BattleDataModel>());
  first.adTimes = 2;
  EXPECT_EQ(Container().Resolve<BattleDataModel>(), &first);
  Container().Register(std::make_unique<BattleDataModel>());  // a new battle replaces it
  EXPECT_EQ(Container().Resolve<BattleDataModel>()->adTimes, 0);
  // Unregister tells whether there was anything to remove: non-null the first time, null the
  // second.
  EXPECT_NE(Container().Unregister<BattleDataModel>(), nullptr);
  EXPECT_EQ(Container().Resolve<BattleDataModel>(), nullptr);
  EXPECT_EQ(Container().Unregister<BattleDataModel>(), nullptr);
  // A null instance is refused with an exception instead of being stored.
  EXPECT_THROW(Container().Register(std::unique_ptr<BattleDataModel>()), std::invalid_argument);
  // The user model is still the same object: registering and removing another type leaves it in
  // place.
  EXPECT_EQ(&User(), &user);
}

// Uses a bus of its own, so the subscriber counts hold only what is subscribed here. The results
// are read straight after Publish, with no frame in between.
TEST_F(CommandsTest, PublishingIsSynchronousAndSurvivesItsListeners) {
  EventBus bus;
  std::vector<std::string> calls;
  // Declared ahead of its listener so that the lambda can capture it and disconnect itself in the
  // middle of a publication.
  engine::Connection self;
  const auto thrower = bus.Subscribe<UpdateGoldUIEvent>([&](const UpdateGoldUIEvent&) {
    calls.push_back("thrower");
    // The failing listener is subscribed first on purpose: the exception must be logged and the
    // listeners after it must still run.
    throw std::runtime_error("listener failed");
  });
  self = bus.Subscribe<UpdateGoldUIEvent>([&](const UpdateGoldUIEvent& e) {
    calls.push_back("once " + std::to_string(e.curValue));
    self.Disconnect();
  });
  // This listener takes the event by non-const reference; the bus accepts both forms.
  const auto last = bus.Subscribe<UpdateGoldUIEvent>([&](UpdateGoldUIEvent& e) {
    calls.push_back("last " + std::to_string(e.curValue));
  });
  const auto other = bus.Subscribe<UpdateGemUIEvent>([&](const UpdateGemUIEvent&) { calls.push_back("gem"); });

  bus.Publish(UpdateGoldUIEvent{.curValue = 5});
  EXPECT_EQ(calls, (std::vector<std::string>{"thrower", "once 5", "last 5"}));
  EXPECT_EQ(log.CountContaining("listener failed"), 1u);
  calls.clear();
  UpdateGoldUIEvent gold{.curValue = 6};
  bus.Publish(gold);
  EXPECT_EQ(calls, (std::vector<std::string>{"thrower", "last 6"}));
  // Three were subscribed and one disconnected itself. The throwing listener stays subscribed, and
  // the gem listener belongs to another event type.
  EXPECT_EQ(bus.SubscriberCount<UpdateGoldUIEvent>(), 2u);

  // An event without payload made by type; a type nobody hears.
  calls.clear();
  bus.Publish<UpdateGemUIEvent>();
  bus.Publish<UpdatePowerUIEvent>();
  EXPECT_EQ(calls, (std::vector<std::string>{"gem"}));
}

TEST_F(CommandsTest, ValueCommandsWriteTheModelBeforeTheirListenersRun) {
  std::vector<std::string> seen;
  // The listener reads the model as well as the event, so the test sees that the new value is
  // already stored when the event arrives. The returned connection is kept in a variable for the
  // length of the test.
  auto gold = Bus().Subscribe<UpdateGoldUIEvent>([&](const UpdateGoldUIEvent& e) {
    seen.push_back("gold " + std::to_string(e.curValue) + " model " + std::to_string(User().gold));
  });
  auto exp = Bus().Subscribe<UpdateExpUIEvent>([&](const UpdateExpUIEvent& e) {
    seen.push_back("exp " + std::to_string(e.curExp) + " lv " + std::to_string(e.curLv));
  });
  auto gem = Bus().Subscribe<UpdateGemUIEvent>([&](const UpdateGemUIEvent& e) { seen.push_back("gem " + std::to_string(e.curValue)); });
  auto energy = Bus().Subscribe<UpdateEnergyUIEvent>([&](const UpdateEnergyUIEvent& e) {
    seen.push_back("energy " + std::to_string(e.curValue));
  });
  Hear<UpdatePowerUIEvent>("power");
  Hear<CaptainChangeEvent>("captain");
  Hear<UpdateOnHookGoldUIEvent>("on-hook gold");
  Hear<UpdateRewardLvUIEvent>("reward level");

  GoldChangeCommand goldCommand;
  // Larger than 2^32 = 4294967296, so a cut to 32 bits anywhere between command, model and event
  // would show as another number.
  goldCommand.newValue = 5000000000;
  Send(goldCommand);
  // A sender that adds reads the model again right after the send.
  goldCommand.newValue = User().gold + 1;
  Send(goldCommand);
  Send<GemChangeCommand>([](auto& c) { c.newValue = 30; });
  Send<EnergyChangeCommand>([](auto& c) { c.newValue = 12; });
  Send<PowerChangeCommand>([](auto& c) { c.newValue = 77; });
  Send<ExpChangeCommand>([](auto& c) {
    c.exp = 40;
    c.lv = 3;
  });
  Send<CaptainChangeCommand>([](auto& c) { c.curId = 4; });
  Send<OnHookGoldChangeCommand>([](auto& c) { c.gold = 9; });
  RewardLvChangeCommand rewardLv;
  // This command carries no value: a send raises the index by one, so two sends end at 2 with two
  // events.
  Send(rewardLv);
  Send(rewardLv);

  EXPECT_EQ(seen, (std::vector<std::string>{"gold 5000000000 model 5000000000", "gold 5000000001 model 5000000001",
                                            "gem 30", "energy 12", "exp 40 lv 3"}));
  // `heard` and `seen` are separate lists, so the order is checked within each but not between
  // them.
  EXPECT_EQ(heard, (std::vector<std::string>{"power", "captain", "on-hook gold", "reward level", "reward level"}));
  const UserDataModel& user = User();
  EXPECT_EQ(user.gem, 30);
  EXPECT_EQ(user.energy, 12);
  EXPECT_EQ(user.power, 77);
  EXPECT_EQ(user.playerExp, 40);
  EXPECT_EQ(user.playerLv, 3);
  EXPECT_EQ(user.curCaptainId, 4);
  EXPECT_EQ(user.onHookGoldPerMin, 9);
  EXPECT_EQ(user.curRewardLvIndex, 2);
}

TEST_F(CommandsTest, KeyAndTimeCommands) {
  Hear<UpdateChickPackKeyUIEvent>("chick pack");
  Hear<UpdateSeniorChickPackKeyUIEvent>("senior chick pack");
  Hear<UpdateEquipmentPackKeyUIEvent>("equipment pack");
  Hear<UpdateSeniorEquipmentPackKeyUIEvent>("senior equipment pack");
  Hear<UpdateSkinPackKeyUIEvent>("skin pack");
  Hear<UpdateGiftUIEvent>("gift");
  Hear<UpdateNewSignUIEvent>("new sign");
  Hear<UpdateOnHookUIEvent>("on hook");
  Hear<UpdateAdEnergyUIEvent>("ad energy");
  UserDataModel& user = User();
  // A time in the past differs from every time the commands below write, so an untouched field can
  // be told from a written one. The exact comparisons with Now() need a clock that stands still
  // between send and check.
  const Moment earlier = ServerTime::Now() - seconds(500);
  user.nextFreeChickPackTime = user.nextFreeEquipmentPackTime = user.nextFreeSuperEquipmentPackTime =
      user.nextFreeSkinPackTime = earlier;
  user.nextNewSignTime = earlier;
  user.newSignIndex = 2;

  // Without a next free time only the key changes.
  ChickPackKeyChangeCommand chick;
  chick.newValue = 3;
  Send(chick);
  EXPECT_EQ(user.chickenPackKey, 3);
  EXPECT_EQ(user.nextFreeChickPackTime, earlier);
  // The value is a number of seconds from now, not a point in time. The command still holds the
  // key count 3 from the first send.
  chick.nextFreeTime = 30;
  Send(chick);
  EXPECT_EQ(user.nextFreeChickPackTime, ServerTime::Now() + seconds(30));

  SeniorChickPackKeyChangeCommand seniorChick;
  seniorChick.newValue = 4;
  seniorChick.nextFreeTime = 30;  // not used
  Send(seniorChick);
  EXPECT_EQ(user.superChickenPackKey, 4);
  EXPECT_EQ(user.nextFreeChickPackTime, ServerTime::Now() + seconds(30));

  Send<EquipmentPackKeyChangeCommand>([](auto& c) {
    c.newValue = 5;
    c.nextFreeTime = 40;
  });
  // The server's seconds stay 64-bit: a time past 2^31 s is not cut to a past one.
  Send<SeniorEquipmentPackKeyChangeCommand>([](auto& c) { c.nextFreeTime = 2147483648LL + 5; });
  EXPECT_EQ(user.nextFreeSuperEquipmentPackTime, ServerTime::Now() + seconds(2147483648LL + 5));
  // Put back to the old time so that the next send, which gives only a key count, can be seen to
  // leave it alone.
  user.nextFreeSuperEquipmentPackTime = earlier;
  Send<SeniorEquipmentPackKeyChangeCommand>([](auto& c) { c.newValue = 6; });
  Send<SkinPackKeyChangeCommand>([](auto& c) {
    c.newValue = 7;
    // Zero is a given time and not a missing one: the next free time becomes now, where a command
    // without the field would leave `earlier` in place.
    c.nextFreeTime = 0;
  });
  EXPECT_EQ(user.equipmentPackKey, 5);
  EXPECT_EQ(user.nextFreeEquipmentPackTime, ServerTime::Now() + seconds(40));
  EXPECT_EQ(user.superEquipmentPackKey, 6);
  EXPECT_EQ(user.nextFreeSuperEquipmentPackTime, earlier);
  EXPECT_EQ(user.skinPackKey, 7);
  EXPECT_EQ(user.nextFreeSkinPackTime, ServerTime::Now());

  // A sign-in change without a value change changes nothing and still tells the screens.
  NewSignChangeCommand sign;
  sign.curNexSignIndex = 5;
  sign.nextSignTime = 60;
  // The other two fields are filled in, so only this flag keeps them from being written.
  sign.valueChange = false;
  Send(sign);
  EXPECT_EQ(user.newSignIndex, 2);
  EXPECT_EQ(user.nextNewSignTime, earlier);
  sign.valueChange = true;
  Send(sign);
  EXPECT_EQ(user.newSignIndex, 5);
  EXPECT_EQ(user.nextNewSignTime, ServerTime::Now() + seconds(60));

  // 2^32 seconds: cut to 32 bits this would be 0 and the gift would be due now.
  Send<GiftRemainingChangeCommand>([](auto& c) { c.nextGiftTime = 4294967296LL; });
  EXPECT_EQ(user.nextGiftTime, ServerTime::Now() + seconds(4294967296LL));
  Send<GiftRemainingChangeCommand>([](auto& c) {
    c.curGiftIndex = 2;
    c.nextGiftTime = 90;
  });
  // Negative seconds are allowed for this time, as the start lies in the past; the ban on values
  // below 0 concerns totals and counts.
  Send<OnHookChangeCommand>([](auto& c) { c.onHookStartTime = -120; });
  Send<AdEnergyChangeCommand>([](auto& c) {
    c.newValue = 1;
    c.nextAdTime = 300;
  });
  EXPECT_EQ(user.curGiftIndex, 2);
  EXPECT_EQ(user.nextGiftTime, ServerTime::Now() + seconds(90));
  EXPECT_EQ(user.onHookStartTime, ServerTime::Now() - seconds(120));
  EXPECT_EQ(user.addEnergyRemaining, 1);
  EXPECT_EQ(user.nextAdAddEnergyTime, ServerTime::Now() + seconds(300));

  // One event for each send, in the order of sending, including the sign-in change that wrote
  // nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"chick pack", "chick pack", "senior chick pack", "equipment pack",
                                             "senior equipment pack", "senior equipment pack", "skin pack",
                                             "new sign", "new sign", "gift", "gift", "on hook", "ad energy"}));
}

// Types count from 1 while the list counts from 0: type 1 is the first entry and type 4 the last.
// Both 0 and 5 fall outside.
TEST_F(CommandsTest, EquipmentTokenCommandChangesTheTokenOfItsType) {
  Hear<UpdateEquipmentTokenUIEvent>("token");
  EquipmentTokenChangeCommand token;
  token.type = 1;
  token.newValue = 8;
  Send(token);  // a model never parsed holds no tokens
  EXPECT_EQ(log.CountContaining("EquipmentTokenChangeCommand: there is no equipment token 1 (0 held)"), 1u);
  // Parsing an empty player message gives the model four tokens at 0, so the same command now
  // finds its entry.
  User().Parse(Msg::Player());
  Send(token);
  token.type = 4;
  token.newValue = 2;
  Send(token);
  token.type = 5;
  Send(token);
  token.type = 0;
  Send(token);
  EXPECT_EQ(User().equipmentToken, (std::vector<int>{8, 0, 0, 2}));
  EXPECT_EQ(heard, (std::vector<std::string>{"token", "token"}));
  // The three refusals are the send before Parse and those with types 5 and 0; none of them
  // published an event.
  EXPECT_EQ(log.CountContaining("EquipmentTokenChangeCommand:"), 3u);
}

// No field holds a total or count below 0: each such command changes nothing, publishes
// nothing and says so; one at the type's end is taken.
TEST_F(CommandsTest, ATotalOrCountBelowZeroChangesNothingAndPublishesNothing) {
  User().Parse(Msg::Player());
  UserDataModel& u = User();
  // The fields start above 0, so a command that clamped its value to 0 instead of refusing it
  // would show as a change.
  u.gold = 5, u.gem = 6, u.energy = 7, u.power = 8, u.chickenPackKey = 9, u.superChickenPackKey = 10;
  u.equipmentPackKey = 11, u.superEquipmentPackKey = 12, u.skinPackKey = 13, u.equipmentToken = {1, 2, 3, 4};
  u.playerExp = 14, u.playerLv = 2, u.onHookGoldPerMin = 15, u.addEnergyRemaining = 16, u.curGiftIndex = 1, u.newSignIndex = 2;
  Hear<UpdateGoldUIEvent>("gold");
  Hear<UpdateGemUIEvent>("gem");
  Hear<UpdateEnergyUIEvent>("energy");
  Hear<UpdatePowerUIEvent>("power");
  Hear<UpdateChickPackKeyUIEvent>("keys");
  Hear<UpdateSeniorChickPackKeyUIEvent>("keys");
  Hear<UpdateEquipmentPackKeyUIEvent>("keys");
  Hear<UpdateSeniorEquipmentPackKeyUIEvent>("keys");
  Hear<UpdateSkinPackKeyUIEvent>("keys");
  Hear<UpdateEquipmentTokenUIEvent>("token");
  Hear<UpdateExpUIEvent>("exp");
  Hear<UpdateOnHookGoldUIEvent>("idle gold");
  Hear<UpdateAdEnergyUIEvent>("ad energy");
  Hear<UpdateGiftUIEvent>("gift");
  Hear<UpdateNewSignUIEvent>("sign");
  // Tries the value just below the limit and the far end of the 32-bit range.
  for (const std::int64_t below : {std::int64_t{-1}, std::int64_t{std::numeric_limits<std::int32_t>::min()}}) {
    const int low = static_cast<int>(below);
    Send<GoldChangeCommand>([&](auto& c) { c.newValue = below; });
    // The low 32 bits of the 64-bit minimum are all 0. A check made after narrowing to 32 bits
    // would take this for a valid count of 0.
    Send<GemChangeCommand>([&](auto& c) { c.newValue = std::numeric_limits<std::int64_t>::min(); });
    Send<EnergyChangeCommand>([&](auto& c) { c.newValue = low; });
    Send<PowerChangeCommand>([&](auto& c) { c.newValue = below; });
    Send<ChickPackKeyChangeCommand>([&](auto& c) { c.newValue = low; });
    Send<SeniorChickPackKeyChangeCommand>([&](auto& c) { c.newValue = low; });
    Send<EquipmentPackKeyChangeCommand>([&](auto& c) { c.newValue = low; });
    Send<SeniorEquipmentPackKeyChangeCommand>([&](auto& c) { c.newValue = low; });
    Send<SkinPackKeyChangeCommand>([&](auto& c) { c.newValue = low; });
    Send<EquipmentTokenChangeCommand>([&](auto& c) { c.type = 2, c.newValue = low; });
    // This command has two values, and one below 0 refuses both. Here the valid level 3 must not
    // be stored, and in the next send the valid exp 3 must not be.
    Send<ExpChangeCommand>([&](auto& c) { c.exp = low, c.lv = 3; });
    Send<ExpChangeCommand>([&](auto& c) { c.exp = 3, c.lv = low; });
    Send<OnHookGoldChangeCommand>([&](auto& c) { c.gold = low; });
    Send<AdEnergyChangeCommand>([&](auto& c) { c.newValue = low; });
    Send<GiftRemainingChangeCommand>([&](auto& c) { c.curGiftIndex = low; });
    Send<NewSignChangeCommand>([&](auto& c) { c.curNexSignIndex = low; });
  }
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(u.gold, 5);
  EXPECT_EQ(u.gem, 6);
  EXPECT_EQ(u.energy, 7);
  EXPECT_EQ(u.power, 8);
  EXPECT_EQ((std::vector<int>{u.chickenPackKey, u.superChickenPackKey, u.equipmentPackKey, u.superEquipmentPackKey,
                              u.skinPackKey}),
            (std::vector<int>{9, 10, 11, 12, 13}));
  EXPECT_EQ(u.equipmentToken, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(u.playerExp, 14);
  EXPECT_EQ(u.playerLv, 2);
  EXPECT_EQ(u.onHookGoldPerMin, 15);
  EXPECT_EQ(u.addEnergyRemaining, 16);
  EXPECT_EQ(u.curGiftIndex, 1);
  EXPECT_EQ(u.newSignIndex, 2);
  // Sixteen commands in each of two rounds, with one message for each.
  EXPECT_EQ(log.CountContaining("is below 0; nothing changes"), 32u);

  // The type's top is held; the reward count stays at its top.
  Send<GoldChangeCommand>([](auto& c) { c.newValue = std::numeric_limits<std::int64_t>::max(); });
  Send<EnergyChangeCommand>([](auto& c) { c.newValue = std::numeric_limits<int>::max(); });
  EXPECT_EQ(u.gold, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(u.energy, std::numeric_limits<int>::max());
  // One more would overflow the int, so the command must leave the index where it is.
  u.curRewardLvIndex = std::numeric_limits<int>::max();
  RewardLvChangeCommand more;
  Send(more);
  EXPECT_EQ(u.curRewardLvIndex, std::numeric_limits<int>::max());
}

TEST_F(CommandsTest, BattleCommandsNeedTheBattleModel) {
  std::vector<int> battleGold;
  // Pushes the event's value and then the model's, so {120, 120} means the model was written
  // first. The listener can dereference Resolve because the command is dropped, and nothing
  // published, while no battle model exists.
  auto gold = Bus().Subscribe<UpdateBattleGoldUIEvent>([&](const UpdateBattleGoldUIEvent& e) {
    battleGold.push_back(e.curValue);
    battleGold.push_back(Container().Resolve<BattleDataModel>()->gold());
  });
  Hear<UpdateLucyAdTimesEvent>("lucky ads");

  // Outside a battle they are dropped.
  BattleGoldChangeCommand goldCommand;
  goldCommand.newValue = 120;
  Send(goldCommand);
  LucyAdTimesChangeCommand ads;
  Send(ads);
  EXPECT_TRUE(battleGold.empty());
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(log.CountContaining("MainContainer: a command for the BattleDataModel was sent while none is registered"),
            2u);

  BattleDataModel& battle = Container().Register(std::make_unique<BattleDataModel>());
  // One ad is left: the first send takes it to 0 and the second stays there, yet both tell the
  // screens.
  battle.adTimes = 1;
  Send(goldCommand);
  EXPECT_EQ(battleGold, (std::vector<int>{120, 120}));
  EXPECT_EQ(battle.gold(), 120);
  Send(ads);
  EXPECT_EQ(battle.adTimes, 0);
  Send(ads);
  EXPECT_EQ(battle.adTimes, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"lucky ads", "lucky ads"}));
}

// The amount is the sum of realGold and randNum, a random part from 0 to 9999. With a part of 345,
// an amount of 12345 is held as 12000 and 345, and reading adds them up again.
TEST_F(CommandsTest, BattleGoldIsHeldInTwoParts) {
  BattleDataModel battle;
  for (int value : {12345, 0, 9999, -7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() + 3}) {
    SCOPED_TRACE(value);
    battle.gold(value);
    EXPECT_EQ(battle.gold(), value);
    EXPECT_GE(battle.randNum, 0);
    EXPECT_LE(battle.randNum, 9999);
    EXPECT_EQ(battle.realGold, value - battle.randNum);
  }
  // The random part changes from write to write.
  std::set<int> parts;
  // A single repeat may happen by chance, so twenty writes of the same amount are made and only
  // two different parts are asked for.
  for (int i = 0; i < 20; ++i) {
    battle.gold(500);
    parts.insert(battle.randNum);
  }
  EXPECT_GT(parts.size(), 1u);
}

TEST_F(CommandsTest, BattleModelFromTheStartFightAnswer) {
  // The gold saved from an earlier battle. Parse takes it over when the battle is continued, while
  // a new battle starts at 0.
  GameData::BattleGold(640);
  Msg::StartFightA answer;
  // The rebirths are taken from the answer in all cases, but the ad count only when the chapter's
  // row allows ads; otherwise it is 0.
  answer.set_leftreborntimes(2);
  answer.set_luckydrawadtimes(3);
  struct Case {
    int chapter;
    bool isContinue;
    int adTimes;
    int gold;
  };
  const Case cases[] = {
      {1, false, 3, 0},  // show_ad 1
      {1, true, 3, 640},
      {2, true, 0, 640},  // show_ad 0
      {0, false, 0, 0},   // no chapter set
      {7, false, 0, 0},   // no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter);
    // The chapter comes from GameData and not from the answer, so it must be set before Parse. The
    // accessor returns a reference.
    GameData::Chapter() = c.chapter;
    BattleDataModel battle;
    battle.Parse(answer, c.isContinue);
    EXPECT_EQ(battle.rebirthRemaining, 2);
    EXPECT_EQ(battle.adTimes, c.adTimes);
    EXPECT_EQ(battle.gold(), c.gold);
  }
  // Chapter 7 is looked up in one case and has no row: Parse logs this once and goes on without
  // ads.
  EXPECT_EQ(log.CountContaining("GetRecordById 7 = null"), 1u);
}

}  // namespace
}  // namespace XGame
