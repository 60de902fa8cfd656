// Tip and confirm pop-ups over the game's own pop-up template, served as content on loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasText.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/TextFixer.h"
#include "ludo/toolkit/XlsxDataManager.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {
namespace {

namespace fs = std::filesystem;
using engine::test::WriteText;

// The UI text table (id to language key) and the English texts.
constexpr const char* kTables = R"({ "data": { "type": 1, "data": {
  "dating_data": { "type": 0, "index": { "lang": 0 },
    "data": [ ["dating_pub_tip_12"], ["dating_pub_tip_0"], ["dating_hello"], ["dating_score"],
              ["dating_audiolog_tip_1"], ["dating_audiolog_tip_2"] ],
    "key": { "dating_pub_tip_12": 0, "0": 1, "hello": 2, "score": 3,
             "dating_audiolog_tip_1": 4, "dating_audiolog_tip_2": 5 } },
  "dating_lang_en": { "type": 2, "data": {
    "dating_pub_tip_12": "Network error", "dating_pub_tip_0": "Zero", "dating_hello": "Hello",
    "dating_score": "%a/%b", "dating_audiolog_tip_1": "Gift sent", "dating_audiolog_tip_2": "Gift received" } } } } })";

// Fixture that gives each test a timer, a root node, English texts and a served catalog. The
// dialog list, the tag counter, the template and the hooks are static and outlive a test, so
// TearDown has to put them all back.
class DialogTest : public engine::test::ContentFixture {
 protected:
  // The order matters: the language table is added before LangManager takes it, and the content is
  // written, built and served before the catalog is loaded from it. withTemplate is read here, so
  // a derived fixture must set it before calling this.
  void SetUp() override {
    ContentFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    engine::GameObject::Create("timer")->AddComponent<timer>();
    root = engine::GameObject::Create("root");
    cc::ShellHooks::rootNode = [this] { return root.get(); };
    cc::ShellHooks::hideLoading = [this](const std::string& name) { loadingHidden.push_back(name); };
    XlsxDataManager::getInstance()->addFile(std::string(kTables), "");
    LangManager::getInstance()->setLang("en", XlsxDataManager::getInstance()->get("dating_lang_en"));
    WriteContent(withTemplate);
    Build();
    Serve();
    LoadCatalog();
  }
  // The root and loading hooks capture this fixture, so they must be gone before it is destroyed.
  // Resetting the tag to 1 is what lets the next test expect 3 for its first pop-up, and
  // forgetting the template makes that pop-up wait for a load again.
  void TearDown() override {
    Dialog::clear(-1);
    Dialog::sTag = 1;
    TipPop::forgetTemplate();
    cfg::isLangOpen = true;
    cc::ShellHooks::rootNode = nullptr;
    cc::ShellHooks::hideLoading = nullptr;
    cc::director::removeEvents();
    UIText::delInstance();
    TextFixer::delInstance();
    LangManager::delInstance();
    XlsxDataManager::delInstance();
    timer::clear();
    timer::delInstance();
    Logger::_option = {};
    ContentFixture::TearDown();
  }

  // Without the prefab the bundle lists another file in its place, so the catalog still loads and
  // just the template's address is unknown. The template file is written in both cases but is then
  // not listed.
  void WriteContent(bool withPrefab) {
    const std::string prefab = R"({ "address": "Games/Common/Prefab/Dialog.prefab", "file": "Dialog.prefab.json" })";
    WriteText(assets / "content.json", std::string(R"({ "id": "ludo", "bundles": [ { "name": "prefab", "assets": [ )") +
                                           (withPrefab ? prefab : R"({ "address": "other", "file": "other.txt" })") +
                                           " ] } ] }");
    WriteText(assets / "prefab" / "other.txt", "x");
    WriteText(assets / "prefab" / "Dialog.prefab.json",
              engine::test::ReadText(fs::path(LUDO_ASSETS) / "common_prefab" / "Prefab" / "Dialog.prefab.json"));
  }

  // Loads the template through a first pop-up, then closes it and resets the tags.
  void LoadTemplate() {
    // A failed ASSERT in this helper leaves the helper alone, not the test that called it. After
    // it, pop-ups show within the call to show, and tags start from 3 again.
    auto first = Dialog::show(Dialog::TYPE_NET_TIMEOUT);
    ASSERT_TRUE(RunUntil([&] { return first->m_isShow; }));
    Dialog::clear(-1);
    Dialog::sTag = 1;
    loadingHidden.clear();
  }

  static engine::GameObject* Child(const std::shared_ptr<TipPop>& pop, const std::string& path) {
    return pop->m_pop ? cc::find(path, pop->m_pop) : nullptr;
  }
  // A missing node or text component gives "<no text>", which keeps it apart from a pop-up whose
  // text is really empty.
  static std::string Text(const std::shared_ptr<TipPop>& pop, const std::string& path = "txt") {
    engine::GameObject* node = Child(pop, path);
    auto* text = node ? node->GetComponent<engine::CanvasText>() : nullptr;
    return text ? text->text : "<no text>";
  }
  // Hands a release event straight to the node's trigger, with no press before it and no hit test.
  // A node without a trigger fails the test.
  static void Press(engine::GameObject* node) {
    ASSERT_NE(node, nullptr);
    auto* trigger = node->GetComponent<engine::CanvasPointerTrigger>();
    ASSERT_NE(trigger, nullptr) << node->name();
    engine::PointerData up;
    up.kind = engine::PointerEventKind::Release;
    trigger->OnPointerEvent(up);
  }
  // Open means registered under its tag, which starts with show and may hold long before m_isShow
  // turns true, since that needs the template.
  static bool Open(const std::shared_ptr<TipPop>& pop) { return Dialog::dialogs.count(pop->Tag()) > 0; }
  // Runs frames of 0.05 s for the given seconds.
  static void Run(double seconds) { engine::test::RunFrames(static_cast<int>(seconds / 0.05 + 0.5), 0.05); }

  bool withTemplate = true;
  engine::Ref<engine::GameObject> root;
  std::vector<std::string> loadingHidden;
  engine::test::LogCapture log;
};

TEST_F(DialogTest, TheFirstPopUpWaitsForTheTemplateThenTagsRunOddAndPopUpsSitAboveTheGame) {
  auto first = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("hello"));
  // The counter moves from 1 in steps of 2, so the first three pop-ups get 3, 5 and 7.
  EXPECT_EQ(first->Tag(), 3);
  EXPECT_FALSE(first->m_isShow);  // the template is on its way
  EXPECT_TRUE(Open(first));
  ASSERT_TRUE(RunUntil([&] { return first->m_isShow; }));
  EXPECT_EQ(first->m_pop->name(), "audio_two_btn");

  auto second = Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("hello"));
  EXPECT_TRUE(second->m_isShow);  // at once now
  EXPECT_EQ(second->Tag(), 5);
  auto nettip = Dialog::show(Dialog::TYPE_AUDIO_NETTIP, Boxed("hello"));
  EXPECT_EQ(nettip->Tag(), 7);
  EXPECT_EQ(nettip->m_pop->name(), "audio_lay_nettip");
  EXPECT_FLOAT_EQ(SceneNodeExtension::getOpacity(nettip->m_popBg), 0.0f);

  for (const auto& pop : {first, second}) {
    EXPECT_EQ(pop->zIndex(), 999);
    EXPECT_EQ(pop->mInstance->transform().parent(), &root->transform());
    EXPECT_TRUE(pop->m_pop->activeSelf());
    EXPECT_FLOAT_EQ(SceneNodeExtension::getOpacity(pop->m_popBg), 122.0f / 255.0f);
    // Two steps up from the type's child: first the template's instance, then the object that the
    // pop-up owns and that hangs under the root.
    EXPECT_EQ(pop->m_pop->transform().parent()->parent()->gameObject(), pop->mInstance.get());
  }
  // Only the child of the type is active.
  engine::GameObject* instance = second->m_pop->transform().parent()->gameObject();
  int active = 0;
  // The background bg_d sits beside the children of the types and is left out of the count, so the
  // sum must be exactly the one child of this type.
  for (const auto& c : instance->children()) active += c->activeSelf() && c->name() != "bg_d";
  EXPECT_EQ(active, 1);
  // One call for each pop-up, with the message as it was passed: "hello" is the key, not the
  // translated "Hello".
  EXPECT_EQ(loadingHidden, (std::vector<std::string>{"hello", "hello", "hello"}));

  // At this value the counter starts over: the next tag is 1 instead of 10000001, and then the
  // steps of 2 go on.
  Dialog::sTag = 9999999;
  EXPECT_EQ(Dialog::show(Dialog::TYPE_TIP)->Tag(), 1);
  EXPECT_EQ(Dialog::show(Dialog::TYPE_TIP)->Tag(), 3);
}

class DialogWithoutTemplateTest : public DialogTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, because that is where the content is written according to this
    // flag.
    withTemplate = false;
    DialogTest::SetUp();
  }
};

TEST_F(DialogWithoutTemplateTest, AFailedTemplateLoadEndsTheWaitWithAnErrorAndThePopUpStaysUntilClearedAll) {
  auto pop = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("hello"));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("TipPop template load failed: Games/Common/Prefab/Dialog.prefab"); }));
  Run(0.5);
  EXPECT_FALSE(pop->m_isShow);
  EXPECT_TRUE(Open(pop));
  // Clearing by type passes over a pop-up that was never shown, even when the type matches; -1
  // takes it too.
  Dialog::clear(Dialog::TYPE_TWO_BTN);  // it never agreed to close
  EXPECT_TRUE(Open(pop));
  // A second reference to the object, kept to see it destroyed: it tests false once the object is
  // gone, which is checked after one more frame.
  engine::Ref<engine::GameObject> object = pop->mInstance;
  Dialog::clear(-1);
  EXPECT_TRUE(Dialog::dialogs.empty());
  engine::test::RunFrames(1);
  EXPECT_FALSE(object);
}

TEST_F(DialogTest, ALoadThatNeverAnswersIsDroppedWithItsLastWaiter) {
  bool running = false;  // released: the load answers nobody
  // The hook refers to a local variable, so it must be unset before the test returns; TearDown
  // does not do that.
  cc::ShellHooks::gameRunning = [&] { return running; };
  auto lost = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("hello"));
  Run(1);
  EXPECT_FALSE(lost->m_isShow);
  running = true;
  // Closing the last waiter also gives up the unanswered load. Otherwise the next pop-up would
  // join that load and wait for good.
  Dialog::clear(-1);
  auto next = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("hello"));
  // EXPECT and not ASSERT: after a failure the test still has to reach the line that unsets the
  // hook.
  EXPECT_TRUE(RunUntil([&] { return next->m_isShow; }));
  cc::ShellHooks::gameRunning = nullptr;
}

TEST_F(DialogTest, TipsCloseThemselvesAfterTheirTimeOut) {
  LoadTemplate();
  struct Case {
    std::int32_t type, delay;
    double stays;
  };
  // A delay of 0 takes the type's own time, 1 s for TYPE_TIP and 2 s for TYPE_TIP_NOBTN; another
  // delay replaces it, as 3 does here.
  for (const Case& c : std::vector<Case>{{Dialog::TYPE_TIP, 0, 1}, {Dialog::TYPE_TIP, 3, 3}, {Dialog::TYPE_TIP_NOBTN, 0, 2}}) {
    std::vector<std::int32_t> results;
    auto pop = Dialog::show(c.type, Boxed("hello"), [&](std::int32_t r) { results.push_back(r); }, c.delay);
    ASSERT_TRUE(pop->m_isShow);
    engine::Ref<engine::GameObject> child = pop->m_pop;
    // Brackets the closing time. For 1 s, 18 frames of 0.05 s reach 0.9 s with the tip still open,
    // and 4 more reach 1.1 s with it closed and RESULT_CANCEL reported.
    Run(c.stays - 0.1);
    EXPECT_TRUE(Open(pop)) << c.type << "/" << c.delay;
    EXPECT_TRUE(results.empty());
    Run(0.2);
    EXPECT_FALSE(Open(pop)) << c.type << "/" << c.delay;
    EXPECT_EQ(results, std::vector<std::int32_t>{TipPop::RESULT_CANCEL});
  }
  EXPECT_FALSE(Dialog::show(Dialog::TYPE_TIP, Boxed("hello"))->m_popBg->activeSelf());  // a tip has no veil
}

TEST_F(DialogTest, ABackgroundTapClosesATipBeforeItsTimeOutWhichThenDoesNothing) {
  LoadTemplate();
  std::vector<std::int32_t> results;
  auto pop = Dialog::show(Dialog::TYPE_TIP_NOBTN, Boxed("hello"), [&](std::int32_t r) { results.push_back(r); });
  Run(0.5);
  Press(pop->m_popBg.get());
  Run(0.3);
  EXPECT_FALSE(Open(pop));
  EXPECT_EQ(results, std::vector<std::int32_t>{TipPop::RESULT_CANCEL});
  auto later = Dialog::show(Dialog::TYPE_NET_TIMEOUT);
  // The tap came at 0.5 s and this run ends at 2.8 s, well past the 2 s when the tip would have
  // timed out. That moment must neither report a second result nor close the pop-up opened since.
  Run(2);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_TRUE(Open(later));
}

TEST_F(DialogTest, ButtonsReportTheirResultsAfterTheCloseAnimation) {
  LoadTemplate();
  std::vector<std::int32_t> results;
  auto record = [&](std::int32_t r) { results.push_back(r); };

  auto two = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("hello"), record);
  EXPECT_EQ(two->m_popBg->GetComponent<engine::CanvasPointerTrigger>(), nullptr);  // no background tap
  Run(0.3);
  Press(Child(two, "button_1"));
  // The close animation takes more than 0.1 s and is over by 0.3 s. Until it ends the pop-up stays
  // registered and the callback is not called.
  Run(0.1);
  EXPECT_TRUE(results.empty());  // still closing
  EXPECT_TRUE(Open(two));
  Run(0.2);
  EXPECT_EQ(results, std::vector<std::int32_t>{TipPop::RESULT_OK});
  EXPECT_FALSE(Open(two));
  EXPECT_FALSE(two->mInstance);

  results.clear();
  auto three = Dialog::show(Dialog::TYPE_VIPROOMBACK_THREEBTN, Boxed("hello"), record);
  EXPECT_TRUE(Child(three, "button_3")->activeSelf());
  auto twoBtn = Dialog::show(Dialog::TYPE_VIPROOMBACK_TWOBTN, Boxed("hello"), record);
  // Both VIP room types use the same template child, audio_viproomback; the two-button type
  // differs by hiding button_3.
  EXPECT_FALSE(Child(twoBtn, "button_3")->activeSelf());
  EXPECT_EQ(twoBtn->m_pop.get(), twoBtn->m_pop->transform().parent()->gameObject()->FindInChildren("audio_viproomback"));
  Press(Child(three, "button_3"));
  Press(Child(twoBtn, "button_2"));
  Run(0.3);
  // The results follow the order of the presses: button_3 gives RESULT_CLOSE and button_2
  // RESULT_CANCEL, while button_1 gave RESULT_OK above.
  EXPECT_EQ(results, (std::vector<std::int32_t>{TipPop::RESULT_CLOSE, TipPop::RESULT_CANCEL}));

  results.clear();
  auto one = Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("hello"), record);
  Dialog::hide(one->Tag(), true);
  EXPECT_FALSE(Open(one));
  Dialog::hide(one->Tag(), true);  // no longer open: nothing
  auto gift = Dialog::show(Dialog::TYPE_AUDIO_GIFT, Boxed("hello"), record);
  Dialog::hide(gift->Tag());  // a caller's close without a press
  // No frame has run since the list was emptied, so this one RESULT_CANCEL is all that the three
  // hide calls report within the calls themselves.
  EXPECT_EQ(results, std::vector<std::int32_t>{TipPop::RESULT_CANCEL});
}

TEST_F(DialogTest, ClearClosesOneTypeOrEverythingWithoutCallbacks) {
  LoadTemplate();
  int calls = 0;
  auto count = [&](std::int32_t) { ++calls; };
  auto veil1 = Dialog::show(Dialog::TYPE_NET_TIMEOUT, {}, count);
  auto veil2 = Dialog::show(Dialog::TYPE_NET_TIMEOUT, {}, count);
  auto question = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("hello"), count);
  // A type number without a pop-up of its own: it gets a tag and is registered but never shown, so
  // it stays until everything is cleared.
  auto unknown = Dialog::show(13, Boxed("hello"), count);
  EXPECT_FALSE(unknown->m_isShow);
  EXPECT_TRUE(Open(unknown));
  Dialog::clear(Dialog::TYPE_NET_TIMEOUT);
  EXPECT_FALSE(Open(veil1));
  EXPECT_FALSE(Open(veil2));
  EXPECT_TRUE(Open(question));
  EXPECT_TRUE(Open(unknown));
  Dialog::clear(-1);
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_FALSE(question->m_isShow);
  EXPECT_EQ(calls, 0);
}

TEST_F(DialogTest, MessagesAreLanguageKeysUnlessChineseAndFillTheirPlaceholders) {
  LoadTemplate();
  struct Case {
    Boxed info;
    std::string shown;
  };
  // A message leads to a language key and from there to the text: "12" to dating_pub_tip_12 to
  // "Network error". With langnums the placeholders are filled in order, so "%a/%b" with 3 and 5
  // becomes "3/5". Chinese text is shown unchanged, and a bare JSON number gives an empty text.
  const std::vector<Case> cases{
      {Boxed("12"), "Network error"},
      {Boxed(JsonValue("12")), "Network error"},
      {Boxed("0"), "Zero"},  // the key "0" itself (tip keys start at 1)
      {Boxed("hello"), "Hello"},
      {Boxed("你好12"), "你好12"},
      {Boxed(JsonValue::parse(R"({"langid":"score","langnums":[3,5]})")), "3/5"},
      {Boxed(JsonValue::parse("5")), ""},
  };
  for (const Case& c : cases) {
    auto pop = Dialog::show(Dialog::TYPE_ONE_BTN, c.info);
    Run(0.1);
    EXPECT_EQ(Text(pop), c.shown) << c.info.toText();
  }
  EXPECT_TRUE(log.Contains("TipPop this.m_info====你好12"));
  auto zero = Dialog::show(Dialog::TYPE_TIP, Boxed("0"));
  EXPECT_EQ(Text(zero, "bg/txt"), "Zero");

  // In the gift pop-ups the title comes from the language table, while the message skips it:
  // "hello" stays in lower case here, where the one-button type showed "Hello".
  auto received = Dialog::show(Dialog::TYPE_AUDIO_GIFT, Boxed("hello"));
  EXPECT_EQ(Text(received, "title"), "Gift received");
  EXPECT_EQ(Text(received), "hello");  // shown as it is
  EXPECT_EQ(Text(Dialog::show(Dialog::TYPE_AUDIO_GIFT_F, Boxed("12")), "title"), "Gift sent");

  // With languages off, "12" is shown as it stands, and a backslash followed by n becomes a real
  // line break. TearDown switches languages on again for the next test.
  cfg::isLangOpen = false;
  EXPECT_EQ(Text(Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("12"))), "12");
  EXPECT_EQ(Text(Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("a\\nb"))), "a\nb");
  EXPECT_EQ(Text(Dialog::show(Dialog::TYPE_TWO_BTN, Boxed(JsonValue::parse("[1]")))), "");
  EXPECT_EQ(loadingHidden.back(), "");
}

}  // namespace
}  // namespace Tessaro::TrevikGame
