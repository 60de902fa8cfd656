/*
 * Carries the start of the game from the host's configuration to the first scene. On the Trelk
 * platform onInit asks the host for its settings and configResult stores them in Player, LocalDB
 * and the audio volumes; elsewhere that step is left out. Both paths meet in loadLocalLang, which
 * settles the language name and loads the texts, and its callback then picks the scene. The later
 * steps read back what the earlier ones stored, so their order matters.
 */
#include "ludo/shell/Instance.h"

#include <optional>
#include <string>

#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LangDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {

namespace {

// None stands for a missing field, an empty one or a record that is no object. Two records lacking
// the same field therefore compare equal, while a field present in just one of them counts as a
// change.
std::optional<std::string> TextOf(const JsonValue& info, const char* key) {
  if (info.isEmpty() || !info.isObject()) return std::nullopt;
  JsonValue v = info.get(key);
  if (v.isEmpty()) return std::nullopt;
  return v.toText();
}

// A present text field to a local text key; one of another kind is skipped with a log line.
void StoreText(const JsonValue& infos, const char* field, const char* key) {
  JsonValue v = infos.get(field);
  // A missing field leaves the value from an earlier start in place.
  if (v.isEmpty()) return;
  if (!v.isString()) {
    console::warn(Boxed(std::string("Instance configResult ") + field + " skipped, not a text: " + v.toJson()));
    return;
  }
  LocalDB::setString(key, v.asString());
}

// A present whole-number field to a local integer key.
void StoreInt(const JsonValue& infos, const char* field, const char* key) {
  JsonValue v = infos.get(field);
  if (v.isEmpty()) return;
  if (!v.isInt()) {
    console::warn(Boxed(std::string("Instance configResult ") + field + " skipped, not a 32-bit integer: " +
                        v.toJson()));
    return;
  }
  LocalDB::setInt(key, v.asInt());
}

}  // namespace

void Instance::onInit(Manager*) {
  if (cfg::isPlatTrelk) {
    // The answer arrives through a callback that holds this, so the Instance must outlive the
    // request.
    SdkManager::getInstance()->request("getGameConfigs", JsonValue::object(),
                                       [this](const JsonValue& infos) { configResult(infos); });
    return;
  }
  loadLocalLang();
}

void Instance::configResult(const JsonValue& infos) {
  if (infos.isEmpty()) return;
  if (!infos.isObject()) {
    console::warn(Boxed("Instance configResult not an object: " + infos.toJson()));
    return;
  }
  JsonValue old;
  // An unreadable record counts as none: old stays empty, the comparison is skipped and the stored
  // token is kept.
  try {
    old = LocalDB::getObject(GameDef::LOCAL_TRELK_INFOS);
  } catch (const JsonError& e) {
    console::warn(Boxed(std::string("Instance oldTrelkInfos unreadable: ") + e.what()));
  }
  if (!old.isEmpty()) {
    Logger::info(Boxed("Instance oldTrelkInfos ===" + old.toJson()));
    if (TextOf(old, "openId") != TextOf(infos, "openId") || TextOf(old, "avatar") != TextOf(infos, "avatar") ||
        TextOf(old, "username") != TextOf(infos, "username")) {
      // The key ends in the previous openId, so with "u1" stored and "u2" arriving the token of
      // "u1" goes. A new avatar or username under the same openId removes it too.
      LocalDB::remove(std::string(GameDef::LOCAL_TOKEN) + "_" + TextOf(old, "openId").value_or(""));
      Logger::info("Instance remove oldtoken !!!");
    }
  }
  // Has to come before loadLocalLang, which takes the language from Player.
  Player::getInstance()->setTrelkInfo(infos);
  if (!cfg::isProtocolTest) StoreInt(infos, "gameMode", GameDef::LOCAL_TRELK_GAMEMODE);
  StoreText(infos, "openId", GameDef::LOCAL_OPENID);
  StoreText(infos, "appv", GameDef::LOCAL_TRELK_APPVER);
  StoreText(infos, "roomId", GameDef::LOCAL_TRELK_INVITE_ROOMID);
  StoreText(infos, "os", GameDef::LOCAL_TRELK_OS);
  StoreInt(infos, "env", GameDef::LOCAL_TRELK_ENV);
  if (AudioManager* audio = AudioManager::getInstance()) {
    audio->setMusicVolume(cc::check(infos, "bgMusicSwitch") ? 1 : 0);
    audio->setSoundVolume(cc::check(infos, "dynamicMusicSwitch") ? 1 : 0);
  }
  loadLocalLang();
}

// The host's language wins, with English in place of an unsupported one. Without it a name already
// stored is kept, and only an empty one gets the platform's default.
void Instance::loadLocalLang() {
  std::string current = LocalDB::getString(LangDef::LOCAL_LANGNAME, "");
  Logger::info(Boxed("Instance loadLocalLang curLangName===" + current));
  NetModel::initServerList();
  JsonValue language = Player::current() ? Player::current()->getTrelkInfoBykey("language") : JsonValue();
  if (!language.isEmpty()) {
    std::string lang = language.toText();
    Logger::info(Boxed("Instance loadLocalLang newLangName===" + lang));
    LocalDB::setString(LangDef::LOCAL_LANGNAME, LangDef::isSupported(lang) ? lang : LangDef::LANG_EN);
  } else if (current.empty()) {
    LocalDB::setString(LangDef::LOCAL_LANGNAME, cfg::isPlatTrelk ? LangDef::LANG_EN : LangDef::LANG_ZH);
  }
  LangManager::getInstance()->loadDatingLang([](std::int32_t code) { startFirstScene(code); });
}

void Instance::startFirstScene(std::int32_t code) {
  if (code != LangDef::LANG_LOAD_OK) return;
  Manager* manager = Manager::current();
  if (!manager) return;
  std::string scene = AssetsManager::getInstance() ? AssetsManager::getInstance()->getRunScene().value_or("") : "";
  const GameDef::GNAMES::info* entry = GameUtil::getGameInfosByScene(scene);
  const std::int32_t mode = LocalDB::getInt(GameDef::LOCAL_TRELK_GAMEMODE, 0);
  Logger::info(Boxed("Instance startscene1=======" + scene + ",gameMode=======" + std::to_string(mode) +
                     ",cfg.isProtocolTest====" + Boxed(cfg::isProtocolTest).toText()));
  if (!cfg::isProtocolTest) {
    constexpr std::int32_t kMatchHostMode = 8;
    // Mode 8 is tested before the table lookup and leads to the voice-room lobby; a mode the table
    // does not know keeps the run scene. scene and entry change together, since entry decides
    // below how the scene is opened.
    if (mode == kMatchHostMode) {
      scene = "AudioMainUI";
      entry = GameUtil::getGameInfosByScene(scene);
    } else if (const GameDef::GNAMES::info* byMode = GameUtil::getGameInfosByTrelkgmode(mode)) {
      scene = byMode->scname;
      entry = byMode;
    }
  }
  Logger::info(Boxed("Instance startscene2=======" + scene));
  if (cfg::isPlatTrelk) {
    // A missing "gameState" counts as 0.
    const JsonValue infos = Player::current() ? Player::current()->getTrelkAllInfo() : JsonValue();
    const bool running = infos.isObject() && cc::check(infos, "gameState", 1);
    // A running game goes through the login check (the login flow), which ends the choice.
    if (scene == "MainUI") {
      if (!running) manager->changeUI("MainUI");
      return;
    }
    // With mode 8 and gameState 1 nothing is opened here; with gameState 0 the choice goes on to
    // the app switch or changeUI below.
    if (scene == "AudioMainUI" && running) return;
  }
  // An app in a bundle is entered through the app switch; a scene of no app directly.
  if (entry && !entry->bdname.empty()) return GameUtil::swithUI(entry->gamename, {}, true, false);
  manager->changeUI(scene);
}

}  // namespace Tessaro::TrevikGame
