// The table store, the language managers and the text functions, against the sample language
// files of the Ludo content built by mkcontent and served by the loopback server.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasTextInput.h"
#include "engine/core/World.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/ArabicShaper.h"
#include "engine/text/Base64.h"
#include "ludo/toolkit/LangDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/TextFixer.h"
#include "ludo/toolkit/UILangComp.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/XlsxDataManager.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {
namespace {

namespace fs = std::filesystem;
using cc::director;

// Reads in binary mode so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error here.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test an empty table store and a captured log. The store reference is bound when the
// fixture is constructed, before SetUp, so nothing may use it once TearDown has called
// delInstance.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    engine::Prefs::DeleteAll();  // no language stored by an earlier test
    // Tests look for logged messages, so the options are set before each one and put back to their
    // defaults afterwards.
    Logger::_option = {true, true, "LogTrevikLudo"};
  }
  void TearDown() override {
    XlsxDataManager::delInstance();
    Logger::_option = {};
  }
  XlsxDataManager& store = *XlsxDataManager::getInstance();
  engine::test::LogCapture log;
};

// A file of type 1 carries several named tables, so its file name may be empty; a file of type 2
// is one table and is stored under the file name. In both cases a name that is already stored
// keeps its first table.
TEST_F(TableTest, CodedTemplateFilesAddEachTableOnceAndRowsAnswerByCell) {
  // The sample shared data file: Base64 (written by Python) of a file of two tables.
  store.addFile(ReadFile(fs::path(LUDO_ASSETS) / "common_lang" / "Lang" / "dating_info.json"), "");
  XlsxData* rows = store.get("dating_data");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->type, XlsxType::DATA);
  // For a DATA table, getValue takes a row id and a cell index, and a missing row or cell gives
  // the empty reference. The type 2 tables below are read by key alone.
  EXPECT_EQ(rows->getValue("1001", 0).asString(), "dating_ui_title");
  EXPECT_EQ(rows->getValue("1002", 1).asString(), "x");
  EXPECT_TRUE(rows->getValue("1002", 2).isEmpty());  // index 2 on a row of two cells
  EXPECT_TRUE(rows->getValue("9999", 0).isEmpty());  // a negative row number
  EXPECT_TRUE(rows->getValue("4242", 0).isEmpty());
  EXPECT_EQ(store.get("dating_rules")->getValue("max_seats").asInt(), 4);

  // The same names again (a plain "json"-wrapped file): the first tables stay.
  store.addFile(R"({"json": {"data": {"type": 1, "data": {"dating_rules": {"type": 2, "data": {"max_seats": 9}},
                                                            "extra": {"type": 2, "data": {"k": "v"}}}}}})",
                "");
  // The second file offers 9 for max_seats, yet 4 remains, while "extra" from that same file is
  // added. Duplicates are skipped table by table, not file by file.
  EXPECT_EQ(store.get("dating_rules")->getValue("max_seats").asInt(), 4);
  EXPECT_EQ(store.get("extra")->getValue("k").asString(), "v");
  // One table under its file name, kept once.
  store.addFile(R"({"data": {"type": 2, "data": {"a": 1}}})", "one");
  store.addFile(R"({"data": {"type": 2, "data": {"a": 2}}})", "one");
  EXPECT_EQ(store.get("one")->getValue("a").asInt(), 1);
  store.addFile(R"({"data": {"type": 2, "data": {}}})", "");
  EXPECT_TRUE(log.Contains("不是合成表，fileName 不能为空 "));
  // Absent content is only logged, with the file name in the message, whereas unreadable content
  // throws.
  store.addFile(std::nullopt, "gone");
  EXPECT_TRUE(log.Contains("XlsxDataManager addFile gone is null"));

  // A name with a slash is refused on both lookup and adding, while an unknown but well-formed
  // name gives nullptr and a log line.
  EXPECT_THROW(store.get("a/b"), std::invalid_argument);
  EXPECT_THROW(store.addFile(R"({"data": {"type": 2, "data": {}}})", "a/b"), std::invalid_argument);
  EXPECT_EQ(store.get("nothing"), nullptr);
  EXPECT_TRUE(log.Contains("XlsxDataManager get nothing error !!! key ==nothing"));
}

// Each stage has its own error: the JSON reader, the Base64 decoder when isEncode is set, and the
// kind check on type.
TEST_F(TableTest, BadFilesRaiseTheReadersErrorAndAddNothing) {
  EXPECT_THROW(store.addFile("{not json", "x"), JsonParseError);
  EXPECT_THROW(store.addFile(R"({"isEncode": true, "data": "@@@"})", "x"), engine::text::Base64Error);
  EXPECT_THROW(store.addFile(R"({"data": {"type": "big", "data": {}}})", "x"), JsonKindError);
  // The table "ok" is valid and comes before "bad", yet the store must stay empty: a combined file
  // is added entirely or not at all.
  EXPECT_THROW(store.addFile(R"({"data": {"type": 1, "data": {"ok": {"type": 2, "data": {}}, "bad": {"type": []}}}})", ""),
               JsonKindError);
  EXPECT_TRUE(store.dataMap.empty());
}

// Runs the language manager against real served content. notices counts the "notify_change_lang"
// events, which lets tests tell an actual change of language from an ignored one.
class LangTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    engine::GameObject::Create("timer")->AddComponent<timer>();
    director::on("notify_change_lang", director::Listener([this](const Boxed&) { ++notices; }));
  }
  void TearDown() override {
    // The listener captures this fixture, so it is removed before anything else is taken down.
    director::removeEvents();
    UIText::delInstance();
    LangManager::delInstance();
    XlsxDataManager::delInstance();
    timer::clear();
    timer::delInstance();
    Logger::_option = {};
    ContentFixture::TearDown();
  }
  // The sample language files under their addresses; without the font unless asked.
  void Content(bool withFont, bool withInfo = true, bool withLang = true) {
    using engine::test::WriteText;
    std::string assetsList;
    // Writes one asset file and appends its entry to the manifest text, with a comma before every
    // entry but the first.
    auto add = [&](const std::string& address, const std::string& file, const std::string& text) {
      if (!assetsList.empty()) assetsList += ",";
      assetsList += R"({ "address": ")" + address + R"(", "file": ")" + file + R"(" })";
      WriteText(assets / "lang" / file, text);
    };
    const fs::path sample = fs::path(LUDO_ASSETS) / "common_lang" / "Lang";
    if (withInfo) add("Common/Lang/dating_info.json", "dating_info.json", ReadFile(sample / "dating_info.json"));
    for (const char* code : {"zh", "en", "ar", "pt"}) {
      // withLang leaves out only the Chinese file, the language the start-up falls back to when
      // none is stored. The other languages stay available.
      if (!withLang && std::string(code) == "zh") continue;
      const std::string file = std::string("dating_lang_") + code + ".json";
      add("Common/Lang/" + file, file, ReadFile(sample / file));
    }
    if (withFont) add("Common/Font/lang/zh.ttf", "zh.ttf", "FONTDATA");
    WriteText(assets / "content.json", R"({ "id": "ludo", "bundles": [ { "name": "lang", "assets": [ )" + assetsList + " ] } ] }");
    // The order matters: the asset files and content.json must be on disk before the build, and
    // the catalog is loaded from the server once it is running.
    Build();
    Serve();
    LoadCatalog();
  }
  // Waits for the first result, then runs five more frames so that a second callback would also
  // land in codes. Comparing the result with a one-element vector therefore checks that the
  // callback came once.
  std::vector<int> LoadAtStart() {
    std::vector<int> codes;
    LangManager::getInstance()->loadDatingLang([&](int code) { codes.push_back(code); });
    RunUntil([&] { return !codes.empty(); });
    engine::test::RunFrames(5);
    return codes;
  }
  int notices = 0;
};

// With an empty stored name the manager picks and stores "zh-CN", but reports the short code "zh"
// through getLang. One complete start raises one notice.
TEST_F(LangTest, StartUpStoresChineseAndLoadsDataLanguageAndFont) {
  Content(true);
  LocalDB::setString(LangDef::LOCAL_LANGNAME, "");
  EXPECT_EQ(LoadAtStart(), std::vector<int>{0});
  EXPECT_EQ(LocalDB::getString(LangDef::LOCAL_LANGNAME), "zh-CN");
  auto* lang = LangManager::getInstance();
  EXPECT_EQ(lang->getLang(), "zh");
  ASSERT_NE(lang->getFont(), nullptr);
  EXPECT_TRUE(log.Contains("load font zh ok !!!"));
  EXPECT_TRUE(log.Contains("loadDatingLang curLangName===zh-CN"));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(lang->getLocalString("dating_ui_title"), "飞行棋");
  EXPECT_EQ(lang->getLocalString("dating_multi"), "a\nb");
  EXPECT_EQ(lang->getLocalString("no_such_key"), "no_such_key");
  EXPECT_EQ(lang->getLocalString(std::nullopt), "");
  // An id is resolved in two steps: row 1001 of the data table gives the key dating_ui_title, and
  // the language table gives its text. A key without a translation is returned itself, and an
  // unknown id gives an empty string.
  EXPECT_EQ(UIText::getInstance()->getText("1001"), "飞行棋");
  EXPECT_EQ(LangTool::getUITextById("1003"), "dating_ui_missing");  // the key, missing in the language
  EXPECT_EQ(UIText::getInstance()->getText("4242"), "");

  // The current code again: no notice, the table stays. Back to a language loaded before: its
  // first table.
  XlsxData* zh = lang->data;
  // Passing nullptr here shows that setting the current code returns without touching the table;
  // otherwise data would be lost.
  lang->setLang("zh", nullptr);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(lang->data, zh);
  std::vector<int> codes;
  lang->changeLang("ar", [&](int c) { codes.push_back(c); });
  RunUntil([&] { return !codes.empty(); });
  EXPECT_TRUE(lang->isARLang());
  EXPECT_EQ(lang->getLocalString("dating_ui_title"), "لودو");
  lang->changeLang("zh", [&](int c) { codes.push_back(c); });
  RunUntil([&] { return codes.size() == 2; });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(lang->data, zh);
  // One notice from the start, one for "ar" and one for the return to "zh" make 3; the repeated
  // setLang added none.
  EXPECT_EQ(notices, 3);
}

TEST_F(LangTest, AMissingFileEndsTheStartUpAsThePartSays) {
  {
    SCOPED_TRACE("no font: still 0");
    Content(false);
    // The font is optional: the start still reports 0 and sets the language, leaving getFont null.
    EXPECT_EQ(LoadAtStart(), std::vector<int>{0});
    EXPECT_EQ(LangManager::getInstance()->getFont(), nullptr);
    EXPECT_EQ(LangManager::getInstance()->getLang(), "zh");
  }
}

TEST_F(LangTest, MissingDataFileGivesTwo) {
  Content(false, false);
  EXPECT_EQ(LoadAtStart(), std::vector<int>{LangDef::LANG_ENCODE_LOAD_FAIL});
}

// Unlike a missing data file, a missing language file produces no code at all, so there is nothing
// to wait for. The test runs a fixed 60 frames and then checks that no callback came and no
// language was set.
TEST_F(LangTest, MissingLanguageFileStopsWithoutCallingBack) {
  Content(true, true, false);
  std::vector<int> codes;
  LangManager::getInstance()->loadDatingLang([&](int code) { codes.push_back(code); });
  engine::test::RunFrames(60);
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(LangManager::getInstance()->getLang().has_value());
}

// Nothing has been loaded, so the key comes back as its own text and the lookup is logged.
TEST_F(LangTest, LookupsWithoutATableGiveTheKey) {
  auto* lang = LangManager::getInstance();
  EXPECT_EQ(lang->getLocalString("dating_ui_title"), "dating_ui_title");
  EXPECT_TRUE(log.Contains("LangManager getLocalString this.data == null langID  dating_ui_title"));
}

// Text with numbers is put in raw and made transparent, then filled by a timer and shown. The
// timer component created in SetUp must be running frames for this to finish.
TEST_F(LangTest, PlaceholdersAreFilledAfterAHundredthOfASecond) {
  engine::GameObject* label = engine::GameObject::Create("label");
  auto* text = label->AddComponent<engine::CanvasText>();
  LangTool::setUIText(label, "%a/%b %a", {3, 5, 7, 9});
  EXPECT_FLOAT_EQ(text->color.a, 0);  // hidden at once
  EXPECT_EQ(text->text, "%a/%b %a");
  // 0.005 seconds is short of the 0.01 second delay, so the raw text must still be there.
  engine::test::RunFrames(1, 0.005);
  EXPECT_EQ(text->text, "%a/%b %a");
  engine::test::RunFrames(2, 0.01);
  // %a takes the first number and %b the second, at each place they occur: "%a/%b %a" with 3 and 5
  // gives "3/5 3". The 7 has no placeholder in the text.
  EXPECT_EQ(text->text, "3/5 3");  // written twice, filled twice; the fourth number ignored
  EXPECT_FLOAT_EQ(text->color.a, 1);
  // No numbers: the id itself, shown.
  LangTool::setUIText(label, "plain");
  EXPECT_EQ(text->text, "plain");
  // In Arabic the filled text is shaped and re-ordered by the fixer.
  LangManager::getInstance()->setLang("ar", nullptr);
  LangTool::setUIText(label, "%a سلام", {3});
  engine::test::RunFrames(2, 0.01);
  // The expected value shapes the already filled string, which fixes the order: numbers first,
  // then shaping. Shaping first could move the placeholder.
  EXPECT_EQ(text->text, engine::text::ShapeArabic("3 سلام"));
}

// The scene components over tables added directly from the sample files.
class LangCompTest : public TableTest {
 protected:
  // The base SetUp resets the engine, so the timer object has to be created after it.
  void SetUp() override {
    TableTest::SetUp();
    engine::GameObject::Create("timer")->AddComponent<timer>();
    const fs::path sample = fs::path(LUDO_ASSETS) / "common_lang" / "Lang";
    store.addFile(ReadFile(sample / "dating_info.json"), "");
    for (const char* code : {"zh", "ar"}) {
      const std::string name = std::string("dating_lang_") + code;
      // Each language file is a single table and needs a name; Use looks it up again under this
      // same name.
      store.addFile(ReadFile(sample / (name + ".json")), name);
    }
  }
  void TearDown() override {
    // Events are cut off first, so no component is notified while the managers it reads are being
    // removed. The base TearDown comes last because it drops the store.
    director::removeEvents();
    UIText::delInstance();
    TextFixer::delInstance();
    LangManager::delInstance();
    timer::clear();
    timer::delInstance();
    engine::World::DestroyAll();
    TableTest::TearDown();
  }
  // Switches language with a table that is already in the store, so no loading is involved. A
  // change of code raises the notice that makes live components read their text again.
  void Use(const std::string& code) { LangManager::getInstance()->setLang(code, store.get("dating_lang_" + code)); }
  // Builds a text object whose component wakes with its id already set. The text "before" is a
  // marker: if it survives, the component wrote nothing.
  engine::GameObject* Label(const std::string& id, engine::CanvasTextAlignment alignment = engine::CanvasTextAlignment::UpperLeft) {
    auto* go = engine::GameObject::Create("label");
    auto* text = go->AddComponent<engine::CanvasText>();
    text->text = "before";
    text->alignment = alignment;
    go->GetComponent<engine::CanvasPlacement>()->SetSizeDelta({400, 100});
    go->SetActive(false);  // the component wakes with its settings
    go->AddComponent<UILangComp>()->uiID = id;
    go->SetActive(true);
    return go;
  }
};

// The title is created in Chinese and kept across the switch, which tests the notice. The
// alignment labels are created after the switch, which tests waking up in Arabic.
TEST_F(LangCompTest, TextsFollowTheLanguageAndArabicMirrorsLeftAlignments) {
  Use("zh");
  engine::GameObject* title = Label("1001");
  auto* text = title->GetComponent<engine::CanvasText>();
  EXPECT_EQ(text->text, "飞行棋");
  EXPECT_EQ(Label("4242")->GetComponent<engine::CanvasText>()->text, "before");  // no text: left as it was
  Use("ar");  // the notice re-reads the id
  EXPECT_EQ(text->text, engine::text::ShapeArabic("لودو"));

  using A = engine::CanvasTextAlignment;
  // Left alignments turn into the right alignment of the same height; centred and right ones are
  // left alone.
  const std::vector<std::pair<A, A>> cases{{A::MiddleLeft, A::MiddleRight}, {A::LowerLeft, A::LowerRight},
                                           {A::UpperLeft, A::UpperRight}, {A::MiddleCenter, A::MiddleCenter},
                                           {A::UpperRight, A::UpperRight}};
  for (auto [from, to] : cases) {
    EXPECT_EQ(Label("1001", from)->GetComponent<engine::CanvasText>()->alignment, to) << static_cast<int>(from);
  }
}

// The flag protects a text whose numbers are still pending: a language change in that window is
// logged and skipped, so the fill works on the text it started from.
TEST_F(LangCompTest, AConversionInProgressIgnoresLanguageChanges) {
  // In Arabic a text set through LangTool stays "being converted" until its numbers are in.
  Use("ar");
  engine::GameObject* score = Label("1001");
  auto* lang = score->GetComponent<UILangComp>();
  auto* text = score->GetComponent<engine::CanvasText>();
  LangTool::setUIText(score, "1002", {3, 5});
  EXPECT_TRUE(lang->m_isConvert);
  EXPECT_EQ(text->text, "%a/%b");
  // The language really changes to Chinese here, but the label keeps its raw text until the timer
  // fills it.
  Use("zh");
  EXPECT_TRUE(log.Contains("UILangComp setText isConvert true!!!"));
  EXPECT_EQ(text->text, "%a/%b");
  engine::test::RunFrames(2, 0.01);
  EXPECT_EQ(text->text, "3/5");
  EXPECT_FALSE(lang->m_isConvert);
  // In other languages the flag is cleared at once.
  LangTool::setUIText(score, "1002", {1, 2});
  EXPECT_FALSE(lang->m_isConvert);
}

// The component sits on the input object, which has no text component of its own, so text and font
// must travel through the input to its shown text and its placeholder.
TEST_F(LangCompTest, TheLanguageFontReachesTextInputAndPlaceholder) {
  auto font = std::make_shared<cc::Font>();
  font->name = "Common/Font/lang/zh.ttf";
  // The font is set by hand before the language, since this fixture loads no content. Only its
  // name is compared.
  LangManager::getInstance()->langFont = font;
  Use("zh");
  auto* go = engine::GameObject::Create("field");
  auto* shown = engine::GameObject::Create("text", go)->AddComponent<engine::CanvasText>();
  auto* hint = engine::GameObject::Create("hint", go)->AddComponent<engine::CanvasText>();
  go->SetActive(false);
  auto* input = go->AddComponent<engine::CanvasTextInput>();
  input->textComponent = shown;
  input->placeholder = hint;
  go->AddComponent<UILangComp>()->uiID = "1001";
  go->SetActive(true);
  EXPECT_EQ(input->text(), "飞行棋");
  EXPECT_EQ(shown->text, "飞行棋");
  EXPECT_EQ(shown->font, font->name);
  EXPECT_EQ(hint->font, font->name);
}

// Listed nodes are mirrored whatever isFatherType says; that setting only decides whether the
// component's own object is mirrored too.
TEST_F(LangCompTest, ArabicMirrorsTheListedNodesAndTheOwnOneWhenAsked) {
  for (IsFatherType father : {IsFatherType::Yes, IsFatherType::No}) {
    Use("ar");
    auto* self = engine::GameObject::Create("self");
    auto* other = engine::GameObject::Create("other");
    other->transform().SetLocalScale({2, 1, 1});
    self->SetActive(false);
    auto* special = self->AddComponent<ARSpecial>();
    special->isFatherType = father;
    // The null entry checks that an empty slot in the list is skipped.
    special->specialNode = {other, nullptr};
    self->SetActive(true);
    EXPECT_EQ(self->transform().localScale().x, father == IsFatherType::Yes ? -1 : 1);
    // Mirroring negates the existing x scale and does not overwrite it with -1, so a node scaled
    // by 2 ends at -2.
    EXPECT_EQ(other->transform().localScale(), glm::vec3(-2, 1, 1));
  }
  // Outside Arabic nothing is flipped, even when the own node is asked for.
  Use("zh");
  auto* plain = engine::GameObject::Create("plain");
  plain->SetActive(false);
  plain->AddComponent<ARSpecial>()->isFatherType = IsFatherType::Yes;
  plain->SetActive(true);
  EXPECT_EQ(plain->transform().localScale().x, 1);
}

// The bundle language manager and the image components over stand-in bundle loaders.
class BundleApp : public IApp {
 public:
  // Base name of the bundle's language files: "ludo" leads to ludo_info.json and
  // ludo_lang_en.json. When it is empty, the manager requests no language files.
  std::string jsonName;
  void clearData() override {}
  void initGame(const Hashtable&) override {}
  Boxed getMsgType(const std::string&) override { return {}; }
  std::vector<std::string> getCacheEvents() override { return {}; }
  std::string getLangJsonName() override { return jsonName; }
  std::string getBundleName() override { return "Ludo"; }
};

// Replaces the shell's bundle loaders with local ones. Text is answered at once from files,
// pictures are held until a test delivers them, and asked records each request in order.
class BundleLangTest : public LangCompTest {
 protected:
  void SetUp() override {
    LangCompTest::SetUp();
    cc::ShellHooks::appOfBundle = [this](const std::string& bundle) -> IApp* { return bundle == "Ludo" ? &app : nullptr; };
    cc::ShellHooks::loadBundleText = [this](const std::string& bundle, const std::string& path,
                                            std::function<void(bool, std::shared_ptr<const std::string>)> done) {
      asked.push_back(bundle + ":" + path);
      auto it = files.find(path);
      // The first callback argument is true on failure, so an unknown path reports an error with
      // no data.
      if (it == files.end()) return done(true, nullptr);
      done(false, std::make_shared<const std::string>(it->second));
    };
    cc::ShellHooks::loadBundleSprite = [this](const std::string& bundle, const std::string& path,
                                              std::function<void(bool, std::shared_ptr<const engine::Sprite>)> done) {
      asked.push_back(bundle + ":" + path);
      // Keeping the callback lets a test look at the state between request and arrival, and
      // deliver a picture late.
      pictures.push_back(std::move(done));
    };
    director::on("notify_change_bundle_lang", director::Listener([this](const Boxed&) { ++bundleNotices; }));
  }
  void TearDown() override {
    // The hooks are global and capture this fixture, so they must be cleared before it goes away.
    cc::ShellHooks::appOfBundle = nullptr;
    cc::ShellHooks::loadBundleText = nullptr;
    cc::ShellHooks::loadBundleSprite = nullptr;
    BDLangManager::delInstance();
    LangCompTest::TearDown();
  }
  // Returns the codes without running any frames, which works only because the text hook calls
  // back before it returns.
  std::vector<int> Load(const std::string& bundle) {
    std::vector<int> codes;
    BDLangManager::getInstance()->loadBundleLang(bundle, [&](int c) { codes.push_back(c); });
    return codes;
  }
  BundleApp app;
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
  std::vector<std::function<void(bool, std::shared_ptr<const engine::Sprite>)>> pictures;
  int bundleNotices = 0;
};

// The bundle's data file is requested before its language file, and the stored name "en-US" is
// shortened to "en" for the file name.
TEST_F(BundleLangTest, BundleTextsLoadFromTheBundleInTheStoredLanguage) {
  app.jsonName = "ludo";
  files["Lang/ludo_info.json"] = R"({"data": {"type": 1, "data": {"ludo_rules": {"type": 2, "data": {"seats": 4}}}}})";
  // In this raw literal the JSON holds an escaped backslash followed by n, so the reader yields
  // those two characters. The lookup below returns a real line break in their place.
  files["Lang/ludo_lang_en.json"] = R"({"data": {"type": 2, "data": {"ludo_win": "You win\\nagain"}}})";
  LocalDB::setString(LangDef::LOCAL_LANGNAME, "en-US");
  EXPECT_EQ(Load("Ludo"), std::vector<int>{0});
  EXPECT_EQ(asked, (std::vector<std::string>{"Ludo:Lang/ludo_info.json", "Ludo:Lang/ludo_lang_en.json"}));
  auto* bd = BDLangManager::getInstance();
  EXPECT_EQ(bd->getBundleName(), "Ludo");
  EXPECT_EQ(bd->getBundleApp(), &app);
  EXPECT_EQ(bd->getLang(), "en");
  EXPECT_EQ(bd->getLocalString("ludo_win"), "You win\nagain");
  EXPECT_EQ(bd->getLocalString("ludo_lose"), "ludo_lose");
  EXPECT_EQ(bd->getLocalString(""), "");
  EXPECT_EQ(store.get("ludo_rules")->getValue("seats").asInt(), 4);
  EXPECT_EQ(bundleNotices, 1);
  bd->setLang("en", bd->data);  // always notifies
  EXPECT_EQ(bundleNotices, 2);
  std::vector<int> codes;
  bd->changeLang("pt", [&](int c) { codes.push_back(c); });
  // A missing language file reports 1 here, and a missing data file reports 2 below, so callers
  // can tell which one failed.
  EXPECT_EQ(codes, std::vector<int>{1});  // no such file in the bundle

  files.erase("Lang/ludo_info.json");
  EXPECT_EQ(Load("Ludo"), std::vector<int>{2});
}

// An empty jsonName counts as success: code 0 without a single request. The fallback language is
// used but not written to the stored setting, unlike in the common start-up.
TEST_F(BundleLangTest, ABundleWithoutLanguageFilesOnlySetsTheLanguage) {
  LocalDB::setString(LangDef::LOCAL_LANGNAME, "");
  EXPECT_EQ(Load("Ludo"), std::vector<int>{0});
  EXPECT_TRUE(asked.empty());
  auto* bd = BDLangManager::getInstance();
  EXPECT_EQ(bd->getLang(), "zh");  // the default, not stored
  EXPECT_EQ(LocalDB::getString(LangDef::LOCAL_LANGNAME), "");
  EXPECT_EQ(bd->getLocalString("ludo_win"), "ludo_win");
  EXPECT_TRUE(log.Contains("BDLangManager is not init localString langID  ludo_win"));
}

TEST_F(BundleLangTest, ImageComponentsClearThePictureThenLoadTheLanguagesOne) {
  app.jsonName = "";
  // Sets both the bundle name and the language, from which the image component builds its path,
  // such as Texture/lang/zh/flag.png for the id "flag".
  Load("Ludo");  // language "zh"
  auto* go = engine::GameObject::Create("flag");
  auto* image = go->AddComponent<engine::CanvasImage>();
  engine::Texture2D pixels(2, 2);
  image->sprite = engine::Sprite::Whole("old", std::make_shared<const engine::Texture2D>(pixels));
  go->SetActive(false);
  go->AddComponent<BDLangImgComp>()->setUIID("flag");
  go->SetActive(true);
  // Clearing first means a picture of the previous language is not shown while the new one loads.
  EXPECT_EQ(image->sprite, nullptr);  // cleared before the load
  ASSERT_EQ(asked, (std::vector<std::string>{"Ludo:Texture/lang/zh/flag.png"}));
  auto fresh = engine::Sprite::Whole("new", std::make_shared<const engine::Texture2D>(pixels));
  pictures.back()(false, fresh);
  EXPECT_EQ(image->sprite, fresh);
  // With no language files to fetch, the change goes straight to the notice, so the new request is
  // already recorded on the next lines.
  BDLangManager::getInstance()->changeLang("ar", nullptr);  // the notice loads again
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_EQ(asked.back(), "Ludo:Texture/lang/ar/flag.png");
  // A picture that arrives after the component is gone is dropped.
  auto late = pictures.back();
  engine::World::DestroyImmediate(go->GetComponent<BDLangImgComp>());
  // Delivers the pending picture after its component was destroyed; the callback must notice this
  // and not touch the component.
  late(false, fresh);

  // The common image component: cleared, then the load from the content (none here: empty).
  auto* other = engine::GameObject::Create("other");
  auto* otherImage = other->AddComponent<engine::CanvasImage>();
  otherImage->sprite = fresh;
  // Even without an id the old picture is cleared, so no image from before stays visible.
  other->AddComponent<UILangImgComp>()->setUIID(std::nullopt);
  EXPECT_EQ(otherImage->sprite, nullptr);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
