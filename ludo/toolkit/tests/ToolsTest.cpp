// The general tools: versions, time texts, digests and ids, angles, JSON tests, nick
// shortening and the canned tweens.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "engine/ui/TextMetrics.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/EaseType.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/ui_tween.h"

namespace Tessaro::TrevikGame {
namespace {

// Versions, clock, language and text metrics are process-wide state, so the fixture resets the
// engine before each test and undoes after it what a test may have set. A setting left behind
// would leak into the next test, whichever order they run in.
class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    Logger::_option = {true, true, "LogTrevikLudo"};
  }
  void TearDown() override {
    Logger::_option = {};
    // Two tests install a fixed clock through a lambda; passing null takes it out again so that
    // later tests don't read a frozen time.
    engine::Time::SetUtcClock(nullptr);
    engine::ui::TextMetrics::Reset();
    // The nick test switches this singleton to Arabic, which changes the side a nick is cut on.
    // Deleting the instance makes the next test start from a fresh one.
    LangManager::delInstance();
    engine::World::DestroyAll();
  }
  engine::test::LogCapture log;
};

TEST_F(ToolsTest, VersionsCompareByTheirNumericParts) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  for (const Case& c : {Case{"1.2.10", "1.2.9", 1}, Case{"1.2", "1.2.0", -1}, Case{"1.2.0", "1.2", 0},
                        Case{"2.0", "1.9", 1}, Case{"1.0", "1.3", -3}, Case{"3", "3", 0}}) {
    EXPECT_EQ(Tools::VersionCompare(c.a, c.b), c.result) << c.a << " vs " << c.b;
  }
  EXPECT_TRUE(log.Contains("VersionCompare: version A is 1.2.10, version B is 1.2.9"));
  // A part must be a number as a whole: "1.2a" is refused although it begins with a valid 2, and
  // an empty text or an empty part is refused too. The caller has to expect an exception here, not
  // a result.
  for (const char* bad : {"1.x", "1..2", "1.2a", ""}) EXPECT_THROW(Tools::VersionCompare(bad, "1.2"), std::invalid_argument) << bad;
}

// The text shows fewer units as the time grows: 3700 s is 1 h 1 min 40 s and the 40 s are dropped,
// 90000 s is 1 d 1 h 0 min. A whole day is just "1d", and zero gives an empty text.
TEST_F(ToolsTest, CountDownTextsAndDayStarts) {
  const std::vector<std::pair<int, std::string>> cases{{0, ""},        {5, "05s"},  {65, "01m:05s"},
                                                        {3700, "01h:01m"}, {86400, "1d"}, {90000, "1d:01h:00m"},
                                                        {600, "10m:00s"}};
  for (const auto& [secs, text] : cases) EXPECT_EQ(Tools::converTowTimeStr(secs), text) << secs;
  // 90061 = 86400 + 3600 + 60 + 1. The form without a day field carries the day into the hours, 24
  // + 1 = 25; the next one splits it off.
  EXPECT_EQ(Tools::converTimerToHour(90061).toJson(), R"({"h":25,"m":1,"s":1})");
  EXPECT_EQ(Tools::converTimeBySec(90061).toJson(), R"({"d":1,"h":1,"m":1,"s":1})");
  // Every second of one UTC+8 day: 2024-03-01 00:00 +08:00 is 1709222400.
  const int dayStart = 1709222400;
  // The first second, the one after it, noon and the last second (86399) fall on the same day
  // start; one second later a new day begins.
  for (int t : {dayStart, dayStart + 1, dayStart + 43200, dayStart + 86399}) EXPECT_EQ(Tools::zero(t), dayStart) << t;
  EXPECT_EQ(Tools::zero(dayStart + 86400), dayStart + 86400);
  // Midnight at UTC+8 is not a multiple of 86400 in UTC seconds. It becomes one once the 8 hours,
  // 28800 s, are added, which confirms the constant itself.
  EXPECT_EQ((dayStart + 28800) % 86400, 0);
  // The clock stands at 999 ms past the second, so rounding instead of cutting down would give
  // dayStart + 1.
  engine::Time::SetUtcClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1709222400999)); });
  EXPECT_EQ(Tools::getTimeSecs(), dayStart);
}

// The cases come from a file with one case a line: the text, a tab, then the expected digest. The
// line is split at its first tab, so a text can't contain one.
TEST_F(ToolsTest, DigestsMatchPythonsAndTheDeviceIdIsTheDigestOfItsParts) {
  std::ifstream in(TREVIK_MD5_TEXTS);
  ASSERT_TRUE(in);
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(Tools::Md5Sum(line.substr(0, tab)), line.substr(tab + 1)) << line.substr(0, tab);
    ++cases;
  }
  // Without this an empty file would pass, since the loop would have checked nothing.
  EXPECT_GT(cases, 0);
  engine::Time::SetUtcClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123)); });
  // Seeding, drawing and seeding again lets the test learn the number that getRandMacId will draw
  // next. The id can then be rebuilt from "mac", that number as text and the clock in
  // milliseconds.
  engine::Random::Shared().Seed(9);
  const float draw = engine::Random::Shared().Value();
  engine::Random::Shared().Seed(9);
  const std::string id = Tools::getRandMacId();
  EXPECT_EQ(id, Tools::Md5Sum("mac" + engine::text::ToText(static_cast<double>(draw)) + "1700000000123"));
  EXPECT_EQ(id.size(), 32u);
  // The clock is fixed, so just the next random draw can make the second id differ.
  EXPECT_NE(Tools::getRandMacId(), id);
}

// The angle is in degrees and points from the second point to the first: (2,0) seen from (1,0)
// lies along +x and gives 0. Straight left gives 180, not -180.
TEST_F(ToolsTest, AnglesJsonTestsCopiesAndShuffles) {
  EXPECT_FLOAT_EQ(Tools::getAngle(0, 1, 0, 0), 90);
  EXPECT_FLOAT_EQ(Tools::getAngle(0, -1, 0, 0), -90);
  EXPECT_FLOAT_EQ(Tools::getAngle(-1, 0, 0, 0), 180);
  EXPECT_FLOAT_EQ(Tools::getAngle(2, 0, 1, 0), 0);

  const char* text = R"({"a":[1,{"b":2}],"c":"x"})";
  EXPECT_TRUE(Tools::Equal(JsonValue::parse(text), JsonValue::parse(text)));
  // Key order doesn't matter for objects, but the kind of number does: 1 and 1.0 are different
  // below.
  EXPECT_TRUE(Tools::Equal(JsonValue::parse(R"({"c":"x","a":[1,{"b":2}]})"), JsonValue::parse(text)));
  EXPECT_FALSE(Tools::Equal(JsonValue::parse("[1]"), JsonValue::parse("[1.0]")));
  EXPECT_FALSE(Tools::Equal(Boxed("same"), Boxed("same")));  // not JSON values: not the same object
  auto* go = engine::GameObject::Create("n");
  EXPECT_TRUE(Tools::Equal(Boxed(go), Boxed(go)));
  EXPECT_TRUE(Tools::Equal(Boxed(), Boxed()));
  EXPECT_FALSE(Tools::isMap(JsonValue::parse("[]")));
  EXPECT_TRUE(Tools::isMap(JsonValue::parse("{}")));
  EXPECT_FALSE(Tools::isMap(Boxed(3)));
  // Text that looks like a JSON object is still text; it isn't parsed to find out.
  EXPECT_FALSE(Tools::isMap(Boxed("{}")));
  EXPECT_TRUE(Tools::isMap(Hashtable{}));
  EXPECT_TRUE(Tools::isArray(JsonValue::parse("[]")));
  EXPECT_FALSE(Tools::isArray(JsonValue::parse("{}")));

  JsonValue original = JsonValue::parse(text);
  JsonValue copy = Tools::clone(original);
  // The change is made two levels down, inside an object within an array. A shallow copy would
  // share that object and the original would show 3 as well.
  copy.get("a").at(1).set("b", 3);
  EXPECT_EQ(original.toJson(), text);
  EXPECT_EQ(copy.get("a").at(1).get("b").asInt(), 3);

  std::vector<int> empty;
  EXPECT_TRUE(Tools::fisherYatesShuffle(empty).empty());
  std::vector<int> cards{1, 2, 3, 4, 5, 6, 7, 8};
  // The seed is fixed because a shuffle may by chance return the original order, which would make
  // the last check fail now and then.
  engine::Random::Shared().Seed(3);
  auto shuffled = cards;
  Tools::fisherYatesShuffle(shuffled);
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), cards.begin()));
  EXPECT_NE(shuffled, cards);
  EXPECT_TRUE(Tools::checkChineseString("ab飞c"));
  // Arabic letters also take several bytes in UTF-8, so the test can't simply look for bytes
  // outside ASCII.
  EXPECT_FALSE(Tools::checkChineseString("abc لودو"));
}

// Target for the calls by name. Its methods differ in argument count and kind and in result: a
// text, a number, and nothing but an exception.
struct Greeter {
  virtual ~Greeter() = default;
  std::string greet(std::string name) { return "hi " + name; }
  std::int32_t add(std::int32_t a, std::int32_t b) { return a + b; }
  void fail(std::int32_t) { throw std::runtime_error("broken"); }
};

TEST_F(ToolsTest, CallsByNameGiveNothingForWhatIsNotThere) {
  // A static local is initialised once per process, so running this test repeatedly doesn't
  // register the methods again.
  static const bool registered = [] {
    cc::Methods<Greeter>::add("greet", &Greeter::greet);
    cc::Methods<Greeter>::add("add", &Greeter::add);
    cc::Methods<Greeter>::add("fail", &Greeter::fail);
    return true;
  }();
  (void)registered;
  Greeter g;
  EXPECT_EQ(Tools::SafeCallFunc(&g, "greet", "Ann").toText(), "hi Ann");
  EXPECT_EQ(Tools::SafeCallFunc(&g, "add", 2, 3).toText(), "5");
  EXPECT_TRUE(Tools::SafeCallFunc(&g, "missing", 1).isEmpty());
  // The cast gives the null pointer a type, which the template needs to know the class. An unknown
  // name, a null target and an empty name each give an empty result instead of an exception.
  EXPECT_TRUE(Tools::SafeCallFunc(static_cast<Greeter*>(nullptr), "greet", "Ann").isEmpty());
  EXPECT_TRUE(Tools::SafeCallFunc(&g, "", 1).isEmpty());
  EXPECT_THROW(Tools::SafeCallFunc(&g, "fail", 1), cc::InvocationError);  // the method's error reaches the caller
}

// The limit is a count times the font size: 2 at size 10 is 20. Letters are kept up to and
// including the one that reaches it, then two dots are added, so the result may be wider than the
// limit.
TEST_F(ToolsTest, NicksAreCutWhereTheirWidthReachesTheLimit) {
  auto* text = engine::GameObject::Create("nick")->AddComponent<engine::CanvasText>();
  text->font = "nick";
  text->fontSize = 10;
  engine::ui::TextMetrics::SetDefaultAdvance("nick", 0.5f, 1.0f);  // 5 per Latin letter at size 10
  text->text = "abc";
  EXPECT_EQ(Tools::formatNick(*text, 2), "abc");  // 15 < 20
  text->text = "abcdef";
  EXPECT_EQ(Tools::formatNick(*text, 2), "abcd..");  // the fourth letter reaches 20
  text->text = "飞行棋好";
  // A Chinese character is a full 10 wide here, so the second one already reaches 20.
  EXPECT_EQ(Tools::formatNick(*text, 2), "飞行..");
  LangManager::getInstance()->setLang("ar", nullptr);
  text->text = "abcdef";
  // In Arabic the cut is on the other side: the dots come first and the last four letters stay.
  EXPECT_EQ(Tools::formatNick(*text, 2), "..cdef");
  // The overload for a plain string has no font to measure with and returns its text unchanged,
  // even with a limit of 1.
  EXPECT_EQ(Tools::formatNick(std::string("whatever"), 1), "whatever");
}

TEST_F(ToolsTest, CannedTweensPopHoldAndSlide) {
  // A mirrored node pops in mirrored: 0.3 sx, then 1.02 sx with the out-back curve, then sx.
  auto* pop = engine::GameObject::Create("pop");
  // Just the sign of the scale survives: x = -2 gives sx = -1, so the pop starts at -0.3 and ends
  // at -1, not at -2. The depth scale ends at 0.
  pop->transform().SetLocalScale({-2, 2, 1});
  pop->AddComponent<engine::CanvasImage>()->color.a = 0;
  Tools::doPopAction(pop, true);
  EXPECT_EQ(pop->transform().localScale(), glm::vec3(-0.3f, 0.3f, 1));
  engine::test::RunFrames(2, 0.05);
  EXPECT_EQ(pop->GetComponent<ui_tween_scale>()->ease_func, cc::EaseType::BackOut);
  EXPECT_FLOAT_EQ(pop->GetComponent<ui_tween_scale>()->to.x, -1.02f);
  engine::test::RunFrames(10, 0.05);
  EXPECT_EQ(pop->transform().localScale(), glm::vec3(-1, 1, 0));
  EXPECT_FLOAT_EQ(pop->GetComponent<engine::CanvasImage>()->color.a, 1);
  int closed = 0;
  // Closing fades the image back to 0 and calls the callback once; eight frames are 0.4 s.
  Tools::doPopAction(pop, false, [&] { ++closed; });
  engine::test::RunFrames(8, 0.05);
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(pop->GetComponent<engine::CanvasImage>()->color.a, 0);

  // The bubble: 0.2 → 1.1 → 1, held, then hidden.
  auto* bubble = engine::GameObject::Create("bubble");
  bubble->SetActive(false);
  Tools::doTweenAction(bubble, 1.0f);
  EXPECT_TRUE(bubble->activeSelf());
  EXPECT_FLOAT_EQ(bubble->transform().localScale().x, 0.2f);
  // Six frames, 0.3 s, finish the growing; the 22 after them bring the time to 1.4 s, past the 1 s
  // hold.
  engine::test::RunFrames(6, 0.05);
  EXPECT_FLOAT_EQ(bubble->transform().localScale().x, 1);
  EXPECT_TRUE(bubble->activeSelf());
  engine::test::RunFrames(22, 0.05);
  EXPECT_FALSE(bubble->activeSelf());

  // The slide starts one screen width to the right, transparent, and is back after 0.5 s.
  engine::Settings::screen().width = 1080;
  auto* slide = engine::GameObject::Create("slide");
  slide->transform().SetLocalPosition({10, 20, 0});
  auto* image = slide->AddComponent<engine::CanvasImage>();
  int shown = 0;
  Tools::doMoveAction(slide, true, [&] { ++shown; });
  EXPECT_EQ(slide->transform().localPosition(), glm::vec3(1090, 20, 0));
  EXPECT_FLOAT_EQ(image->color.a, 0);
  // Nine frames are 0.45 s, short of the 0.5 s slide, so the callback must still wait; three more
  // reach 0.6 s.
  engine::test::RunFrames(9, 0.05);
  EXPECT_EQ(shown, 0);
  engine::test::RunFrames(3, 0.05);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(slide->transform().localPosition(), glm::vec3(10, 20, 0));
  EXPECT_FLOAT_EQ(image->color.a, 1);
  Tools::doPopAction(nullptr, true);  // nothing for a missing node
}

}  // namespace
}  // namespace Tessaro::TrevikGame
