#pragma once
// The language managers of the Ludo game, the UI text table and the text-setting functions.
//
//   LangManager::getInstance()->loadDatingLang([](int code) { ... });   // 0 when ready
//   LangManager::getInstance()->getLocalString("dating_pub_tip_12");    // the key when missing
//   LangTool::setUIText(label, "1001", {3, 5});                          // "%a/%b" -> "3/5"
//
// Languages are held by short code ("zh", "en", "ar", "pt"); the local store keeps the long
// code under LangDef::LOCAL_LANGNAME. Texts come from "Common/Lang/" files of the content
// (Part of the shared data file "dating_info.json", which brings the UI text table
// "dating_data", and one "dating_lang_" + code + ".json" per language), fonts from
// "Common/Font/lang/" + code + ".ttf". Load failures surface only as callback codes
// (LangDef); a file whose content cannot be read is logged and counts as failed. Main thread
// only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/IApp.h"
#include "ludo/toolkit/XlsxDataManager.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame {

class LangManager {
 public:
  using LoadCallback = std::function<void(std::int32_t code)>;

  static LangManager* getInstance();
  static void delInstance();

  // Drops the table and the language (the font stays).
  void clear();
  const std::optional<std::string>& getLang() const { return langName; }
  std::shared_ptr<const cc::Font> getFont() const { return langFont; }
  bool isARLang() const;
  // A new language and its table; the director notice "notify_change_lang" follows. Nothing
  // when the language is the current one.
  void setLang(const std::string& name, XlsxData* table);
  // Loads "dating_lang_" + code; callback(0) on success, (1) when the file did not load.
  void changeLang(const std::string& shortCode, LoadCallback callback);
  // The start-up load: the shared data file, the stored language (zh-CN when none, then
  // stored), its font. callback(2) when the data file fails; nothing when the language file
  // fails; callback(0) after the font, loaded or not.
  void loadDatingLang(LoadCallback callback);
  // The key's text in the current language ("\\n" becomes a line feed); the key itself when
  // the table has none; the empty text for no key.
  std::string getLocalString(const std::optional<std::string>& key, const Boxed& opt = {}) const;

  std::optional<std::string> langName;
  std::shared_ptr<const cc::Font> langFont;
  XlsxData* data = nullptr;
};

// The texts a downloaded game bundle carries: "Lang/" + json name + "_info.json" (its tables)
// and "Lang/" + json name + "_lang_" + code + ".json", from inside the bundle, where the json
// name is the bundle app's language file base name (none: no files, the language alone).
class BDLangManager {
 public:
  using LoadCallback = LangManager::LoadCallback;

  static BDLangManager* getInstance();
  static void delInstance();

  void clear();
  const std::string& getBundleName() const { return m_bundleName; }
  IApp* getBundleApp() const { return m_bundleApp; }
  const std::optional<std::string>& getLang() const { return langName; }
  // Always sets both; the director notice "notify_change_bundle_lang" follows.
  void setLang(const std::string& name, XlsxData* table);
  // callback(2) when the info file fails, else the result of changeLang.
  void loadBundleLang(const std::string& bundlename, LoadCallback callback);
  // callback(0) on success or without language files, (1) when the file did not load.
  void changeLang(const std::string& shortCode, LoadCallback callback);
  // The key's text ("\\n" becomes a line feed); the key when missing or without a table (a
  // warning); empty for no key.
  std::string getLocalString(const std::optional<std::string>& key) const;

  std::optional<std::string> langName;
  XlsxData* data = nullptr;
  std::string m_bundleName;
  IApp* m_bundleApp = nullptr;
};

class UIText {
 public:
  // Reads the table "dating_data" once, when created.
  static UIText* getInstance();
  static void delInstance();
  // The current language's text of the key in cell 0 of the id's row; empty when none.
  std::string getText(const std::string& id, const Boxed& opt = {}) const;

  XlsxData* uiData = nullptr;
};

class LangTool {
 public:
  static std::string getUITextById(const std::string& uuid);
  // The text of the id on the node (through its UILangComp when it has one, else the id
  // itself), then the numbers into its placeholders.
  static void setUIText(const engine::Ref<engine::GameObject>& textNode, const std::string& uuid,
                        const std::vector<Boxed>& nums = {});
  // Hides the node, and after 0.01 s fills "%a", "%b", "%c" with the first three numbers
  // (every occurrence), re-orders the text for Arabic (TextFixer) and shows it again.
  static void replaceText(const engine::Ref<engine::GameObject>& textNode, const std::vector<Boxed>& nums);
};

// Replaces every "\n" pair of characters with a line feed.
std::string UnescapeLineFeeds(std::string text);

}  // namespace Tessaro::TrevikGame
