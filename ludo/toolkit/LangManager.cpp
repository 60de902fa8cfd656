/*
 * Loads language tables and fonts, keeps the current language for the game and for a downloaded
 * bundle, and puts translated text on nodes. Both loads are chains of callbacks: the info file,
 * then the stored language code, then that language's table, and for the game also its font. A
 * text lookup goes from an id through the UI table to a key, and from the key through the current
 * table to the text. Without a table, lookups by key return the key itself.
 */
#include "ludo/toolkit/LangManager.h"

#include <exception>

#include "engine/canvas/CanvasText.h"
#include "engine/routine/Unhandled.h"
#include "ludo/toolkit/LangDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/TextFixer.h"
#include "ludo/toolkit/UILangComp.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/console.h"
#include "ludo/toolkit/u_hierarchy_helper.h"

namespace Tessaro::TrevikGame {
namespace {

std::unique_ptr<LangManager>& LangInstance() {
  static std::unique_ptr<LangManager> instance;
  return instance;
}
std::unique_ptr<BDLangManager>& BundleInstance() {
  static std::unique_ptr<BDLangManager> instance;
  return instance;
}
std::unique_ptr<UIText>& TextInstance() {
  static std::unique_ptr<UIText> instance;
  return instance;
}

// Looks the code up in LANGNAMES by exact match, so "en-US" gives "en", while "en" or an unlisted
// code gives the empty string.
std::string ShortCode(std::string_view longCode) {
  for (const auto& [code, shortCode] : LangDef::LANGNAMES) {
    if (code == longCode) return std::string(shortCode);
  }
  return {};
}

// Adds a loaded file to the table store; a file that cannot be read is logged and counts as
// not loaded.
bool AddFile(const std::string& text, const std::string& fileName) {
  // Nothing thrown by addFile may leave this function: it runs inside load callbacks, which turn
  // false into a failure code for their caller.
  try {
    XlsxDataManager::getInstance()->addFile(text, fileName);
    return true;
  } catch (...) {
    Logger::info("LangManager addFile " + fileName + " failed: " + engine::DescribeException(std::current_exception()));
    return false;
  }
}

void Call(const LangManager::LoadCallback& callback, std::int32_t code) {
  if (callback) callback(code);
}

}  // namespace

// Works in one pass: a backslash followed by n becomes a line feed and the index skips the n;
// other backslashes stay, also one at the very end. The six stored characters ab\ncd shrink to
// five.
std::string UnescapeLineFeeds(std::string text) {
  if (text.find('\\') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---- LangManager -------------------------------------------------------------------------

LangManager* LangManager::getInstance() {
  if (!LangInstance()) LangInstance() = std::make_unique<LangManager>();
  return LangInstance().get();
}

void LangManager::delInstance() {
  if (LangInstance()) LangInstance()->clear();
  LangInstance().reset();
}

// The table is not freed here, only let go of. The language must be reset along with it, because
// setLang ignores a name equal to langName and would leave data null when the same language is
// loaded again.
void LangManager::clear() {
  Logger::info("LangManager clear");
  data = nullptr;
  langName.reset();
}

bool LangManager::isARLang() const { return langName && *langName == ShortCode(LangDef::LANG_AR); }

void LangManager::setLang(const std::string& name, XlsxData* table) {
  if (langName && *langName == name) return;
  data = table;
  langName = name;
  cc::director::emit("notify_change_lang");
}

// The file name doubles as the table name: "en" loads dating_lang_en.json, AddFile stores it as
// dating_lang_en, and get finds it by that name.
void LangManager::changeLang(const std::string& shortCode, LoadCallback callback) {
  const std::string fileName = std::string("dating_lang_") + shortCode;
  console::time(fileName + "加载");
  cc::resources::load<cc::TextAsset>(
      "Common/Lang/" + fileName + ".json",
      [fileName, shortCode, callback](bool error, std::shared_ptr<const cc::TextAsset> asset) {
        if (error || !asset || !AddFile(asset->text, fileName)) {
          Call(callback, LangDef::LANG_LOAD_FAIL);
          return;
        }
        console::timeEnd(fileName + "加载");
        // The instance is fetched here instead of capturing this, so a manager deleted while the
        // file was loading is not touched; a new one is created and receives the language.
        auto* self = LangManager::getInstance();
        self->setLang(shortCode, XlsxDataManager::getInstance()->get(fileName));
        Call(callback, LangDef::LANG_LOAD_OK);
      });
}

// The loads are nested in each other's callbacks, so each starts only after the one before has
// succeeded: info file, language table, font.
void LangManager::loadDatingLang(LoadCallback callback) {
  const std::string info = "dating_info";
  console::time(info + "加载");
  cc::resources::load<cc::TextAsset>(
      "Common/Lang/" + info + ".json", [info, callback](bool error, std::shared_ptr<const cc::TextAsset> asset) {
        if (error || !asset || !AddFile(asset->text, "")) {
          Call(callback, LangDef::LANG_ENCODE_LOAD_FAIL);
          return;
        }
        console::timeEnd(info + "加载");
        std::string code = LocalDB::getString(LangDef::LOCAL_LANGNAME);
        if (code.empty()) {
          code = LangDef::LANG_ZH;
          LocalDB::setString(LangDef::LOCAL_LANGNAME, code);
        }
        Logger::info("loadDatingLang curLangName===" + code);
        const std::string shortCode = ShortCode(code);
        LangManager::getInstance()->changeLang(shortCode, [shortCode, callback](std::int32_t result) {
          if (result != LangDef::LANG_LOAD_OK) return;
          const std::string watch = "多语言字体 " + shortCode + " 加载";
          console::time(watch);
          cc::resources::load<cc::Font>(
              "Common/Font/lang/" + shortCode + ".ttf",
              [watch, shortCode, callback](bool fontError, std::shared_ptr<const cc::Font> font) {
                if (!fontError && font) {
                  console::timeEnd(watch);
                  Logger::info("load font " + shortCode + " ok !!!");
                  // Stored before the callback runs, so the caller can use getFont at once. When
                  // the font fails, the earlier one stays and the result is still success.
                  LangManager::getInstance()->langFont = std::move(font);
                }
                Call(callback, LangDef::LANG_LOAD_OK);
              });
        });
      });
}

std::string LangManager::getLocalString(const std::optional<std::string>& key, const Boxed&) const {
  if (!data) {
    Logger::info("LangManager getLocalString this.data == null langID  " + key.value_or(""));
    return key.value_or("");
  }
  if (!key) {
    Logger::info("LangManager getLocalString langID == null ");
    return {};
  }
  JsonValue text = data->getValue(*key);
  if (text.isEmpty()) return *key;
  return UnescapeLineFeeds(text.toText());
}

// ---- BDLangManager -----------------------------------------------------------------------

BDLangManager* BDLangManager::getInstance() {
  if (!BundleInstance()) BundleInstance() = std::make_unique<BDLangManager>();
  return BundleInstance().get();
}

void BDLangManager::delInstance() {
  if (BundleInstance()) BundleInstance()->clear();
  BundleInstance().reset();
}

void BDLangManager::clear() {
  Logger::info("BDLangManager clear");
  langName.reset();
  data = nullptr;
}

// Unlike LangManager::setLang there is no early return for the same name: another bundle can bring
// a different table for the same language.
void BDLangManager::setLang(const std::string& name, XlsxData* table) {
  langName = name;
  data = table;
  cc::director::emit("notify_change_bundle_lang");
}

namespace {
// Without a shell hook the load fails at once: done runs before this returns, with error set, and
// the caller reports its own failure code, 2 for the info file or 1 for the language file.
void LoadBundleText(const std::string& bundle, const std::string& path,
                    std::function<void(bool, std::shared_ptr<const std::string>)> done) {
  if (!cc::ShellHooks::loadBundleText) {
    done(true, nullptr);
    return;
  }
  cc::ShellHooks::loadBundleText(bundle, path, std::move(done));
}
}  // namespace

void BDLangManager::loadBundleLang(const std::string& bundlename, LoadCallback callback) {
  m_bundleName = bundlename;
  Logger::info("loadBundleLang this.m_bundleName===" + bundlename);
  m_bundleApp = cc::ShellHooks::appOfBundle ? cc::ShellHooks::appOfBundle(bundlename) : nullptr;
  const std::string jsonName = m_bundleApp ? m_bundleApp->getLangJsonName() : std::string();
  // The second half of the load, shared by the path with an info file and the one without. The
  // zh-CN default is used but not stored here.
  auto language = [callback] {
    std::string code = LocalDB::getString(LangDef::LOCAL_LANGNAME);
    if (code.empty()) code = LangDef::LANG_ZH;
    Logger::info("loadBundleLang curLangName===" + code);
    BDLangManager::getInstance()->changeLang(ShortCode(code), callback);
  };
  if (jsonName.empty()) {
    language();
    return;
  }
  const std::string info = jsonName + "_info";
  console::time(info + "加载");
  LoadBundleText(bundlename, "Lang/" + info + ".json",
                 [info, callback, language](bool error, std::shared_ptr<const std::string> text) {
                   if (error || !text || !AddFile(*text, "")) {
                     Call(callback, LangDef::LANG_ENCODE_LOAD_FAIL);
                     return;
                   }
                   console::timeEnd(info + "加载");
                   language();
                 });
}

void BDLangManager::changeLang(const std::string& shortCode, LoadCallback callback) {
  const std::string jsonName = m_bundleApp ? m_bundleApp->getLangJsonName() : std::string();
  // A bundle without language files still gets its language and the notice, but no table, so
  // getLocalString then returns the keys.
  if (jsonName.empty()) {
    setLang(shortCode, nullptr);
    Call(callback, LangDef::LANG_LOAD_OK);
    return;
  }
  const std::string fileName = jsonName + "_lang_" + shortCode;
  console::time(fileName + "加载");
  LoadBundleText(m_bundleName, "Lang/" + fileName + ".json",
                 [fileName, shortCode, callback](bool error, std::shared_ptr<const std::string> text) {
                   if (error || !text || !AddFile(*text, fileName)) {
                     Call(callback, LangDef::LANG_LOAD_FAIL);
                     return;
                   }
                   console::timeEnd(fileName + "加载");
                   BDLangManager::getInstance()->setLang(shortCode, XlsxDataManager::getInstance()->get(fileName));
                   Call(callback, LangDef::LANG_LOAD_OK);
                 });
}

std::string BDLangManager::getLocalString(const std::optional<std::string>& key) const {
  if (!data) {
    console::warn("BDLangManager is not init localString langID  " + key.value_or(""));
    return key.value_or("");
  }
  if (!key || key->empty()) return {};
  JsonValue text = data->getValue(*key);
  if (text.isEmpty()) return *key;
  return UnescapeLineFeeds(text.toText());
}

// ---- UIText ------------------------------------------------------------------------------

UIText* UIText::getInstance() {
  // The table pointer is looked up once, at creation. The info file has to be loaded by then; if
  // it is not, uiData stays null and getText returns the empty string until delInstance and a new
  // getInstance.
  if (!TextInstance()) {
    TextInstance() = std::make_unique<UIText>();
    auto& tables = XlsxDataManager::getInstance()->dataMap;
    auto it = tables.find(LangDef::LANG_TABLENAME);
    TextInstance()->uiData = it == tables.end() ? nullptr : &it->second;
  }
  return TextInstance().get();
}

void UIText::delInstance() { TextInstance().reset(); }

// Two lookups: id "1001" may have "dating_pub_tip_12" in cell 0, and that key is then translated.
// An empty cell gives the empty string, but a key without a translation comes back as the key.
std::string UIText::getText(const std::string& id, const Boxed&) const {
  std::string key;
  if (uiData) {
    JsonValue cell = uiData->getValue(id, 0);
    if (cell.isEmpty()) return {};
    key = cell.toText();
  }
  if (key.empty()) return {};
  return LangManager::getInstance()->getLocalString(key);
}

// ---- LangTool ----------------------------------------------------------------------------

std::string LangTool::getUITextById(const std::string& uuid) { return UIText::getInstance()->getText(uuid); }

void LangTool::setUIText(const engine::Ref<engine::GameObject>& textNode, const std::string& uuid,
                         const std::vector<Boxed>& nums) {
  engine::GameObject& node = engine::RequireObject(textNode, "setUIText");
  auto* lang = node.GetComponent<UILangComp>();
  if (lang) {
    lang->setText(uuid);
  } else if (auto* text = node.GetComponent<engine::CanvasText>()) {
    text->text = uuid;
  }
  // With numbers, replaceText does the Arabic fix and clears m_isConvert itself, after the
  // placeholders are filled; going on here would run the fix on text that still holds "%a".
  if (!nums.empty()) {
    replaceText(textNode, nums);
    return;
  }
  if (lang) {
    if (LangManager::getInstance()->isARLang()) {
      if (auto* text = node.GetComponent<engine::CanvasText>()) TextFixer::getInstance()->FixText(*text);
    }
    lang->m_isConvert = false;
  }
}

void LangTool::replaceText(const engine::Ref<engine::GameObject>& textNode, const std::vector<Boxed>& nums) {
  engine::GameObject& node = engine::RequireObject(textNode, "replaceText");
  SceneNodeExtension::opacity(&node, 0);
  auto* scheduler = u_hierarchy_helper::getOrAddComponent<timer>(&node);
  engine::Ref<engine::GameObject> ref(&node);
  scheduler->scheduleOnce(
      [ref, nums](float) {
        engine::GameObject* n = ref.get();
        if (!n) return;
        if (auto* text = n->GetComponent<engine::CanvasText>()) {
          static constexpr const char* kPlaceholders[] = {"%a", "%b", "%c"};
          for (size_t i = 0; i < nums.size() && i < 3; ++i) {
            const std::string value = nums[i].toText();
            const std::string mark = kPlaceholders[i];
            // The search goes on behind the inserted value, so a value that contains the mark
            // itself cannot loop forever. "%a/%b" with 3 and 5 becomes "3/%b", then "3/5"; a
            // fourth number is ignored.
            for (size_t at = text->text.find(mark); at != std::string::npos; at = text->text.find(mark, at + value.size())) {
              text->text.replace(at, mark.size(), value);
            }
          }
        }
        if (LangManager::getInstance()->isARLang()) {
          if (auto* text = n->GetComponent<engine::CanvasText>()) TextFixer::getInstance()->FixText(*text);
        }
        if (auto* lang = n->GetComponent<UILangComp>()) lang->m_isConvert = false;
        SceneNodeExtension::opacity(n, 255);
      },
      0.01f);
}

}  // namespace Tessaro::TrevikGame
