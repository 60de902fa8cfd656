// Number and text utilities, the pop-up base, the confirm dialog and the floating tip.
#include <cstdio>
#include <fstream>
#include <random>

#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/LocaleManager.h"
#include "betting_a/common/Notification.h"
#include "betting_a/common/PlatformUserInfo.h"
#include "betting_a/common/Tips.h"
#include "betting_a/common/Utils.h"
#include "betting_a/common/tests/DialogPackage.h"
#include "betting_a/common/tests/FrameFixture.h"
#include "engine/ui/TestSupport.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;
using fa::Utils;

// Covers number formatting, text filling and merging as plain calls, then the pop-ups on a
// simulated stage. ProbePopup and the notification's actions append to one `order` list held by
// the fixture, so a test compares the whole sequence of a close, not just its parts.
// PopupTest::SetUp fixes an 800 by 750 root, and the expected positions and heights follow from
// that size. Time passes only where a test runs frames, which is how the life of a tip is
// measured.
TEST(UtilsTest, ShortNumbersFollowTheTable) {
  struct Case {
    double value;
    const char* text;
  };
  // The value is floored first, so 999.999 gives 999 and -1500.5 gives -1501; negative numbers get
  // no unit. More than two decimals are rounded half to even: 12.345 becomes 12.34 and 12.355
  // becomes 12.36. The unit is chosen before rounding, hence 1000.00K for 999999, and T is the
  // last unit, hence 5000T. Trailing zeros appear only after rounding: 1.20M, but 1.5K.
  for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{999.99, "999"}, Case{999.999, "999"}, Case{1000, "1K"},
                 Case{1500, "1.5K"}, Case{12345, "12.34K"}, Case{12355, "12.36K"}, Case{1234567, "1.23M"},
                 Case{1200001, "1.20M"}, Case{2500000000, "2.5B"}, Case{1e15, "1000T"}, Case{5e15, "5000T"},
                 Case{-1500.5, "-1501"}, Case{1999, "2.00K"}, Case{1994.9, "1.99K"}, Case{999999, "1000.00K"},
                 Case{1e12, "1T"}}) {
    EXPECT_EQ(Utils::FormatNumber(c.value), c.text) << c.value;
  }
  // The second form keeps the decimals that the first one rounds away.
  EXPECT_EQ(Utils::FormatNumber2(1234567), "1.234567M");
  EXPECT_EQ(Utils::FormatNumber2(1500), "1.5K");
  EXPECT_EQ(Utils::FormatNumber2(999), "999");
}

// The same rule written with python's decimal module (15 significant digits, ROUND_HALF_EVEN).
TEST(UtilsTest, ShortNumbersAgreeWithPythonDecimalRounding) {
  // The fixed seed keeps the values the same from run to run, so a failure can be repeated.
  std::mt19937_64 rng(42);
  std::vector<double> values;
  // Fourteen lengths with 25 draws each and two values per draw make 700 numbers.
  for (int digits = 3; digits <= 16; ++digits) {
    for (int i = 0; i < 25; ++i) {
      double v = std::floor(std::uniform_real_distribution<double>(0, 1)(rng) * std::pow(10.0, digits));
      values.push_back(v);
      // A value whose quotient ends in a 5 at the third decimal (a tie).
      values.push_back(std::floor(v / 10) * 10 + 5);
    }
  }
  std::filesystem::path input = std::filesystem::temp_directory_path() / "fama_format_input.json";
  {
    // The inner block closes the stream, so the text is on disk before python opens it. The script
    // file below is written the same way.
    std::ofstream out(input);
    out << fa::Json(values).dump();
  }
  // Formatting with 15 digits turns a double close to 12.345 into exactly 12.345, so that ties are
  // real ties. The division goes on from the unrounded quotient, and each output line holds the
  // rounded and the unrounded text separated by a space.
  const char* script =
      "import json,math,sys\n"
      "from decimal import Decimal, ROUND_HALF_EVEN\n"
      "units=['K','M','B','T']\n"
      "def dec(x): return Decimal(format(x,'.15g'))\n"
      "def fmt(v, two):\n"
      "  f=math.floor(v); text=str(int(f)); b=f/1000; i=0\n"
      "  while b>=1 and i<4:\n"
      "    d=dec(b)\n"
      "    if two and d.as_tuple().exponent < -2: d=d.quantize(Decimal('0.01'), rounding=ROUND_HALF_EVEN)\n"
      "    text=format(d,'f')+units[i]; i+=1; b=b/1000\n"
      "  return text\n"
      "for v in json.load(open(sys.argv[1])): print(fmt(v,True)+' '+fmt(v,False))\n";
  std::filesystem::path py = std::filesystem::temp_directory_path() / "fama_format.py";
  {
    std::ofstream out(py);
    out << script;
  }
  // popen succeeds even when python3 is not installed, because the shell itself starts. In that
  // case no lines arrive and the count after the loop fails.
  FILE* p = popen(("python3 '" + py.string() + "' '" + input.string() + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[256];
  size_t i = 0;
  // The bound on `i` keeps surplus output from reading past the end of `values`.
  while (fgets(line, sizeof line, p) && i < values.size()) {
    std::string s(line);
    // For a line of nothing but line ends the search gives npos, and npos + 1 is 0, so the whole
    // line is erased.
    s.erase(s.find_last_not_of("\r\n") + 1);
    std::string two = s.substr(0, s.find(' ')), all = s.substr(s.find(' ') + 1);
    EXPECT_EQ(Utils::FormatNumber(values[i]), two) << values[i];
    EXPECT_EQ(Utils::FormatNumber2(values[i]), all) << values[i];
    ++i;
  }
  pclose(p);
  EXPECT_EQ(i, values.size());
}

class TextTest : public FrameTest {};

TEST_F(TextTest, PlaceholdersAreFilledInTurnAndAMissingKeyAnswersItself) {
  game->locale().data = std::map<std::string, std::string>{{"phase_bet", "bet {1}s, {1} left, {2}"}, {"plain", "P"}};
  // The first argument fills both {1} marks before the second is placed, so the "{1}" brought in
  // by the second stays as text.
  EXPECT_EQ(Utils::lang(*game, "phase_bet", 3, "{1}"), "bet 3s, 3 left, {1}");
  EXPECT_EQ(Utils::lang(*game, "phase_bet", "{2}", "x"), "bet xs, x left, x");  // each step on the last result
  // Arguments without a placeholder are ignored.
  EXPECT_EQ(Utils::lang(*game, "plain", 1, 2), "P");
  EXPECT_EQ(Utils::lang(*game, "missing_key"), "missing_key");
  // Unlike the texts, addresses count from {0}; a mark without a value stays as it is.
  EXPECT_EQ(Utils::relpaceUrl("https://h/{0}/rule?g={0}&x={1}", "dice"), "https://h/dice/rule?g=dice&x={1}");
  EXPECT_TRUE(Utils::isEmptyStr(std::optional<std::string>()));
  EXPECT_TRUE(Utils::isEmptyStr(""));
  EXPECT_FALSE(Utils::isEmptyStr(" "));
}

TEST(UtilsTest, AMergeKeepsKnownValuesOverNullsAndAppendsLists) {
  fa::PlatformUserInfo older;
  older.code = "c1";
  older.roomId = "r1";
  older.env = "1";
  fa::PlatformUserInfo newer;
  newer.code = std::nullopt;
  newer.roomId = "";
  newer.language = "ja";
  // With 0 as the last argument the newer null leaves "c1" standing. An empty string is a value,
  // so it does replace "r1".
  auto merged = Utils::simpleMerge(older, newer, 0);
  EXPECT_EQ(merged.code, "c1");
  EXPECT_EQ(merged.roomId, "");
  EXPECT_EQ(merged.env, "1");
  EXPECT_EQ(merged.language, "ja");
  // With 1 the newer null wins and the code is lost.
  EXPECT_EQ(Utils::simpleMerge(older, newer, 1).code, std::nullopt);

  fa::Json a = fa::Json::parse(R"({"o":{"x":1,"y":2},"l":[1],"k":"v"})");
  // Objects are merged key by key and lists are joined. A null is still written for a key that was
  // absent, as "z" and "n" show.
  Utils::MergeInto(a, fa::Json::parse(R"({"o":{"y":3,"z":null},"l":[2,3],"n":null})"), 0);
  EXPECT_EQ(a.dump(), R"({"o":{"x":1,"y":3,"z":null},"l":[1,2,3],"k":"v","n":null})");
  EXPECT_EQ(fa::Colors::alpha({0.1f, 0.2f, 0.3f, 1.0f}, 0.5f), glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
  // An empty range answers its lower end; otherwise the upper end is excluded, so the draws below
  // run from -3 to 4.
  EXPECT_EQ(Utils::randInt(4, 4), 4);
  for (int i = 0; i < 50; ++i) {
    int v = Utils::randInt(-3, 5);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 5);
  }
}

// ----- pop-ups

struct Probe {
  int value = 0;
};

// Records the order in which a close runs its steps. The list belongs to the test and is only
// pointed to, so it must outlive the pop-up.
class ProbePopup : public fa::PopupBase<Probe> {
 public:
  ProbePopup(fa::Game& game, const std::string& com, fa::PopupType type, std::vector<std::string>* order,
             bool keepOpen = false)
      : PopupBase(game, game.profile().name, com, Probe{7}), order_(order) {
    fa::PopupOptions o;
    o.type = type;
    o.disableCloseWhenClickOutside = keepOpen;
    setOptions(o);
    onClose = [this] { order_->push_back("onClose"); };
    _sub = [this] { order_->push_back("sub"); };
  }
  int creates = 0;

 protected:
  void OnCreate() override { ++creates; }
  void OnHide() override {
    // The base runs first, so the entry tells whether the backdrop is still there once its work is
    // done.
    PopupBase::OnHide();
    order_->push_back(backdrop() ? "backdrop kept" : "backdrop gone");
  }
  std::vector<std::string>* order_;
};

class PopupTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Screen and design size are equal, so the tests can work out positions directly in root
    // units.
    engine::Settings::screen().width = 800;
    engine::Settings::screen().height = 750;
    ui::Root::Instance()->SetContentScaleFactor(800, 750);
    AddDialogPackage("teenpatti");
  }
  ui::Root* root() { return ui::Root::Instance(); }
  std::vector<std::string> order;
};

TEST_F(PopupTest, AWindowPopupIsCentredOnItsBackdropAndATouchOnTheBackdropHidesIt) {
  auto p = std::make_shared<ProbePopup>(*game, "通用提示", fa::PopupType::window, &order);
  p->Show();
  ASSERT_TRUE(p->contentPane());
  EXPECT_EQ(p->contentPane()->size(), glm::vec2(500, 400));
  // Centred on the root: (800 - 500) / 2 = 150 and (750 - 400) / 2 = 175.
  EXPECT_EQ(p->contentPane()->xy(), glm::vec2(150, 175));
  ui::Graph* backdrop = p->backdrop();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(p->GetChildAt(0).get(), backdrop);
  EXPECT_EQ(backdrop->size(), glm::vec2(800, 750));
  EXPECT_EQ(backdrop->fillColor(), ui::Color::Black());
  EXPECT_EQ(backdrop->lineColor(), ui::Color::Black());
  EXPECT_FLOAT_EQ(backdrop->alpha(), 0.75f);
  // The content is offset by the centring, yet the backdrop starts at the root's own corner and so
  // covers the full area.
  EXPECT_EQ(backdrop->LocalToRoot({0, 0}), glm::vec2(0, 0));
  EXPECT_EQ(p->content().value, 7);

  // The tap disposes of the backdrop and leaves the raw pointer dangling, so its end is checked
  // through a weak pointer taken beforehand.
  std::weak_ptr<ui::Node> watch = backdrop->weak_from_this();
  EXPECT_TRUE(engine::test::TapAt(backdrop, {5, 5}));  // beside the content
  EXPECT_FALSE(p->onStage());
  EXPECT_EQ(order, (std::vector<std::string>{"onClose", "sub", "backdrop gone"}));
  EXPECT_TRUE(watch.expired());  // taken off and disposed
  EXPECT_EQ(p->creates, 1);
  p->Hide();  // not showing: nothing more
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(PopupTest, ABackdropThatDoesNotCloseStillCoversTheRoot) {
  auto p = std::make_shared<ProbePopup>(*game, "通用提示", fa::PopupType::window, &order, true);
  p->Show();
  ASSERT_NE(p->backdrop(), nullptr);
  EXPECT_EQ(p->backdrop()->size(), glm::vec2(800, 750));
  // The tap still lands on the backdrop, which keeps it from what lies below, but no close step is
  // recorded.
  EXPECT_TRUE(engine::test::TapAt(p->backdrop(), {5, 5}));  // beside the content
  EXPECT_TRUE(p->onStage());
  EXPECT_TRUE(order.empty());
}

TEST_F(PopupTest, DisplayAndPopupTypesHaveNoBackdropAndBigContentGoesNegative) {
  auto shown = std::make_shared<ProbePopup>(*game, "飘字", fa::PopupType::display, &order);
  shown->Show();
  EXPECT_EQ(shown->backdrop(), nullptr);
  EXPECT_EQ(root()->GetChildAt(root()->numChildren() - 1).get(), shown.get());
  EXPECT_EQ(shown->contentPane()->xy(), glm::vec2(200, 335));
  auto huge = std::make_shared<ProbePopup>(*game, "Huge", fa::PopupType::display, &order);
  huge->Show();
  // Content of 1000 by 900 is centred without clamping: (800 - 1000) / 2 = -100 and (750 - 900) /
  // 2 = -75.
  EXPECT_EQ(huge->contentPane()->xy(), glm::vec2(-100, -75));
  huge->Hide();
  // Drops the entries of the huge pop-up, so the final list covers just the two that are hidden
  // later.
  order.clear();
  auto popped = std::make_shared<ProbePopup>(*game, "飘字", fa::PopupType::popup, &order);
  popped->Show();
  EXPECT_EQ(popped->backdrop(), nullptr);
  EXPECT_TRUE(root()->IsPopupShowing(popped.get()));
  popped->Hide();
  shown->Hide();
  EXPECT_EQ(root()->numChildren(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"onClose", "sub", "backdrop gone", "onClose", "sub", "backdrop gone"}));
}

// Opens notifications whose two actions write to `order`, and reaches into the dialog by the node
// names of its design. The helpers return raw pointers, valid while the notification keeps its
// content.
class NotificationTest : public PopupTest {
 protected:
  std::shared_ptr<fa::Notification> Show(fa::NotificationParams params, bool withActions = true) {
    std::function<void()> confirm, cancel;
    if (withActions) {
      confirm = [this] { order.push_back("confirm"); };
      cancel = [this] { order.push_back("cancel"); };
    }
    auto n = std::make_shared<fa::Notification>(*game, std::move(params), confirm, cancel);
    n->Show();
    return n;
  }
  static ui::Component* Box(fa::Notification& n) { return n.contentPane()->GetChild<ui::Component>("n22").get(); }
  static ui::TextField* Message(fa::Notification& n) { return Box(n)->GetChild<ui::TextField>("n10").get(); }
  static ui::Button* Button(fa::Notification& n, const char* name) {
    return n.contentPane()->GetChild<ui::Button>(name).get();
  }
};

TEST_F(NotificationTest, TheMessageBoxGrowsWithTheTextUpToSixTenthsOfTheRoot) {
  struct Case {
    int lines;
    float fontSize;
    float box, y;
  };
  // Heights follow the text: lines of the design's font without spacing.
  for (Case c : {Case{1, 100, 150, 30}, Case{3, 100, 310, 5}, Case{5, 100, 450, 5}, Case{1, 145, 155, 5},
                 Case{1, 144, 150, 8}}) {
    std::string text = "x";
    for (int i = 1; i < c.lines; ++i) text += "\nx";
    fa::NotificationParams params;
    params.content = text;
    fa::Profile profile = TestProfile(fa::GameKind::TeenPatti);
    profile.name = "font" + std::to_string(static_cast<int>(c.fontSize));
    // Packages are found by name, so each font size has its own, and a size that comes up again
    // reuses the one already added.
    if (!ui::Package::GetByName(profile.name)) AddDialogPackage(profile.name, c.fontSize);
    fa::Game sized(profile);
    auto n = std::make_shared<fa::Notification>(sized, params, nullptr, nullptr);
    n->Show();
    EXPECT_FLOAT_EQ(Message(*n)->height(), c.fontSize * c.lines);
    EXPECT_FLOAT_EQ(Box(*n)->height(), c.box) << c.lines;
    EXPECT_FLOAT_EQ(Message(*n)->y(), c.y) << c.lines;
    EXPECT_TRUE(Message(*n)->wordWrap());
    EXPECT_EQ(Message(*n)->align(), ui::AlignType::Left);
    n->Hide();
  }
}

// An unset label falls back to the locale text. isCancel selects page 1 of the controller "c1",
// while page 0 hides the cancel button.
TEST_F(NotificationTest, LabelsDefaultToTheOkAndCancelTexts) {
  game->locale().data = std::map<std::string, std::string>{{"ok", "OK!"}, {"cancel", "No"}};
  fa::NotificationParams params;
  params.title = "tips";
  params.isCancel = true;
  auto n = Show(params);
  EXPECT_EQ(n->contentPane()->GetChild<ui::TextField>("n7")->text(), "tips");
  EXPECT_EQ(Button(*n, "n20")->title(), "OK!");
  EXPECT_EQ(Button(*n, "n21")->title(), "No");
  EXPECT_EQ(n->contentPane()->GetController("c1")->selectedIndex(), 1);
  n->Hide();
  params.confirm = "Buy";
  params.isCancel = false;
  auto one = Show(params);
  EXPECT_EQ(Button(*one, "n20")->title(), "Buy");
  EXPECT_EQ(one->contentPane()->GetController("c1")->selectedIndex(), 0);
  EXPECT_FALSE(Button(*one, "n21")->IsVisibleInTree());
}

TEST_F(NotificationTest, TheCancelActionRunsAtEveryClose) {
  struct Case {
    const char* how;
    std::vector<std::string> expected;
  };
  // A button runs its own action and the close then runs cancel, so the cancel button gives it
  // twice. An action passed as cancel has to bear both a second run and a run after confirm.
  for (const Case& c : std::vector<Case>{{"confirm", {"confirm", "cancel"}},
                                         {"cancel", {"cancel", "cancel"}},
                                         {"backdrop", {"cancel"}},
                                         {"removed", {"cancel"}}}) {
    order.clear();
    fa::NotificationParams params;
    params.isCancel = true;
    auto n = Show(params);
    std::string how = c.how;
    if (how == "confirm") {
      EXPECT_TRUE(engine::test::Tap(Button(*n, "n20")));
    } else if (how == "cancel") {
      EXPECT_TRUE(engine::test::Tap(Button(*n, "n21")));
    } else if (how == "backdrop") {
      EXPECT_TRUE(engine::test::TapAt(n->backdrop(), {5, 5}));  // beside the dialog
    }
    // Taken off the root from outside, without a tap or a call to Hide, the dialog still runs the
    // cancel action.
    if (how == "removed") root()->RemoveChildren();
    EXPECT_EQ(order, c.expected) << how;
    EXPECT_FALSE(n->onStage());
  }
  // Without actions the buttons only close.
  fa::NotificationParams params;
  auto n = Show(params, false);
  EXPECT_TRUE(engine::test::Tap(Button(*n, "n20")));
  EXPECT_FALSE(n->onStage());
}

TEST_F(PopupTest, TipsStackAndEachGoesTwoSecondsAfterItsShowing) {
  auto first = std::make_shared<fa::Tips>(*game, "first tip");
  first->Show();
  EXPECT_TRUE(first->contentPane()->GetChild<ui::TextField>("n49")->wordWrap());
  EXPECT_EQ(first->contentPane()->GetChild<ui::TextField>("n49")->text(), "first tip");
  engine::test::RunFrames(30, 1.0 / 30);  // 1 s
  auto second = std::make_shared<fa::Tips>(*game, "first tip");
  second->Show();
  EXPECT_EQ(root()->numChildren(), 2);
  EXPECT_EQ(root()->GetChildAt(1).get(), second.get());
  EXPECT_EQ(second->contentPane()->xy(), first->contentPane()->xy());
  // The first tip is now 62 / 30 = 2.07 s old and gone, the second only 1.07 s; the next 30 frames
  // bring the second past its two seconds.
  engine::test::RunFrames(32, 1.0 / 30);
  EXPECT_FALSE(first->onStage());
  EXPECT_TRUE(second->onStage());
  engine::test::RunFrames(30, 1.0 / 30);
  EXPECT_FALSE(second->onStage());
}

TEST_F(PopupTest, ATipReleasedWithinItsTwoSecondsNeverHidesAgain) {
  std::weak_ptr<ui::Node> watch;
  {
    auto tip = std::make_shared<fa::Tips>(*game, "t");
    tip->Show();
    // Past this block the test no longer holds the tip, so the weak pointer shows whether the root
    // or a timer still does.
    watch = tip;
  }
  engine::test::RunFrames(10);
  // The release: the timers go, then the views.
  game->heartbeat().RemoveAll();
  root()->RemoveChildren();
  EXPECT_TRUE(watch.expired());
  // The heartbeat runs again so that a timer left behind would get its chance to fire.
  game->heartbeat().Start();
  engine::test::RunFrames(120);
  EXPECT_EQ(game->heartbeat().count(), 0u);
}

}  // namespace
}  // namespace fama_test
