/*
 * Helpers shared by the shell's screens: switching apps, drawing pictures into images, completing
 * item data, reading toggles, and checking times, rewards and versions. An app switch is a chain
 * of asynchronous steps, in which a failed bundle or text load ends the chain before the scene
 * changes. Picture loads also finish later, so the target image is tested again when the sprite
 * arrives. Items pass through checkItemDetail first, which writes the details that DrawItem reads
 * for several item types. The stored game mode links swithUI, which writes it, with the audio
 * check and the room report, which read it.
 */
#include "ludo/shell/GameUtil.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Numbers.h"
#include "ludo/shell/BundleManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/HttpCmd.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/JSON.h"
#include "ludo/toolkit/LangDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/resources.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// LocalDB key of the game mode. swithUI writes it; isAudioPKGame and reportChangeGameRoom read it,
// with 0 standing for nothing stored.
constexpr const char* kModeKey = "game_trelk_mode";
constexpr const char* kIconFolder = "Common/Texture/gameicon";
constexpr const char* kShopFolder = "Games/LuShop/Texture/shop";

void Log(const std::string& line) { Logger::info(Boxed(line)); }

std::string SceneName() { return Manager::current() ? Manager::current()->getSceneName() : std::string(); }

std::string OneLine(const JsonValue& value) { return JSON::stringify(value).value_or(""); }

// The size test must come first: with a tail longer than the text the unsigned subtraction would
// wrap around.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Shows the sprite when the image is still there and tells the callback.
void Show(const GameUtil::ImageRef& image, const std::shared_ptr<const engine::Sprite>& sprite,
          const GameUtil::DrawCallback& callback) {
  // The image may have been destroyed while the picture was loading. In that case nothing is drawn
  // and the callback does not run.
  if (!image || !sprite) return;
  image->sprite = sprite;
  if (callback) callback(image->gameObject());
}

// A picture of the content by address, shown when it loads; the log lines of a named load.
void LoadPicture(const GameUtil::ImageRef& image, const std::string& address, GameUtil::DrawCallback callback,
                 std::function<void(bool ok)> logged = nullptr) {
  cc::resources::load<engine::Sprite>(
      address, [image, callback = std::move(callback), logged = std::move(logged)](
                   bool error, std::shared_ptr<const engine::Sprite> sprite) {
        // The logger hears of both outcomes, the draw callback of a success alone. An answer
        // without an error but with no sprite counts as a failure.
        const bool ok = !error && sprite;
        if (logged) logged(ok);
        if (ok) Show(image, sprite, callback);
      });
}

// An empty value becomes an empty string, so that it can go straight into a lookup key or a
// picture path.
std::string Text(const JsonValue& value) { return value.isEmpty() ? std::string() : value.toText(); }

// The whole-number index of an attribute table; none outside it.
const std::string* AttEntry(const std::vector<std::string>& table, const JsonValue& id) {
  std::int32_t index = -1;
  try {
    index = cc::toInt32(id);
  } catch (const std::exception&) {
    return nullptr;
  }
  // The negative test comes before the cast, which would turn -1 into a huge index. For a table of
  // 3 entries the ids 0 to 2 are valid and 3 gives null, as does an id that does not convert to a
  // number.
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

// A missing group gives an empty list, so the loops of the callers need no null test of their own.
std::vector<engine::CanvasToggle*> TogglesBelow(const engine::Ref<engine::CanvasToggleGroup>& group) {
  if (!group) return {};
  return group->gameObject()->GetComponentsInChildren<engine::CanvasToggle>();
}

}  // namespace

// ----- app switching and lookups

void GameUtil::swithUI(const std::string& gameid, const JsonValue& uidata, bool netcache, bool clearplaying) {
  // Looks the app up, loads its bundle, then its texts, and changes the scene last. The function
  // returns before the loads have to be finished, so the lambdas hold copies of the names and of
  // uidata. An unknown gameid stops here, before the playing state or the cache is touched.
  const GameDef::GNAMES::info* entry = GameDef::GNAMES::get(gameid);
  if (!entry) {
    Log("GameUtil swithUI no app " + gameid);
    return;
  }
  if (clearplaying) NetData::setPlaying({});
  // Closed at once, before the bundle load; the cache is opened again below with the event list of
  // the new app.
  if (netcache) MsgCache::getInstance()->closeCache();
  if (gameid == GameDef::GIDS::audiomain || gameid == GameDef::GIDS::audiopk) {
    // Both audio apps store the mode of audiopk, so isAudioPKGame is true after a switch to either
    // one. A switch to another app leaves the stored mode as it was.
    const GameDef::GNAMES::info* match = GameDef::GNAMES::get(GameDef::GIDS::audiopk);
    LocalDB::setInt(kModeKey, match->trelkgmode);
    if (gameid == GameDef::GIDS::audiopk && cfg::isPlatTrelk) {
      JsonValue could = JsonValue::object();
      could.set("could", false);
      SdkManager::getInstance()->request("couldChangeRoomType", could, nullptr);
    }
  }
  const std::string bundle = entry->bdname;
  const std::string scene = entry->scname;
  BundleManager::getInstance()->loadBundle(bundle, [gameid, bundle, scene, uidata](const Boxed& error,
                                                                                  std::shared_ptr<Bundle>) {
    if (!error.isEmpty()) {
      Log("GameUtil swithUI " + gameid + " bundle " + bundle + " failed: " + error.toText());
      return;
    }
    if (IApp* app = BundleManager::getInstance()->getAppByBundleName(bundle)) {
      if (!uidata.isEmpty() && uidata.isObject()) {
        JsonValue data = uidata;  // the caller's value, filled in place
        // A msgtype given by the caller wins; the app's own is filled in when there is none. As
        // data is the caller's value, the addition also reaches changeUI through uidata.
        if (data.get("msgtype").isEmpty()) cc::set(data, "msgtype", app->getMsgType(gameid));
        JsonValue type = uidata.get("type");
        if (type.isString() && type.asString() == "create") {
          // A uidata whose type is the string "create" announces the new game to the app before
          // its scene is shown.
          Tools::SafeCallFunc(app, "preCreateGameOk", Boxed(gameid), Boxed(uidata.get("args")));
        }
      }
      Tools::SafeCallFunc(app, "setDeskBgIdx", app->getMsgType(""));
      // Opening comes before the texts load and the scene changes, so the cache already has the
      // new app's events during that time.
      MsgCache::getInstance()->openCache(app->getCacheEvents());
    }
    // The login check ends as soon as the bundle is there, and so even when the text load below
    // fails.
    if (loginFlow.checkLoginFinish) loginFlow.checkLoginFinish();
    BDLangManager::getInstance()->loadBundleLang(bundle, [gameid, scene, uidata](std::int32_t code) {
      if (code != LangDef::LANG_LOAD_OK) {
        Log("GameUtil swithUI " + gameid + " texts failed: " + std::to_string(code));
        return;
      }
      Manager::getInstance()->changeUI(scene, uidata);
    });
  });
}

const GameDef::GNAMES::info* GameUtil::getGameInfosByScene(const std::string& scname) {
  for (const auto& e : GameDef::GNAMES::getList()) {
    if (e.scname == scname) return &e;
  }
  return nullptr;
}

// Should several apps share a mode, the first one in list order is returned; null when there is
// none.
const GameDef::GNAMES::info* GameUtil::getGameInfosByTrelkgmode(std::int32_t mode) {
  for (const auto& e : GameDef::GNAMES::getList()) {
    if (e.trelkgmode == mode) return &e;
  }
  return nullptr;
}

bool GameUtil::isAudioPKGame() {
  return LocalDB::getInt(kModeKey, 0) == GameDef::GNAMES::get(GameDef::GIDS::audiopk)->trelkgmode;
}

// The socket is released before the login check starts. current() is used so that a socket is not
// created just to be released.
void GameUtil::changeToLogin() {
  if (NetSocket* socket = NetSocket::current()) socket->release();
  if (loginFlow.checkLogin) {
    loginFlow.checkLogin();
  } else {
    Log("GameUtil changeToLogin: no login check installed");
  }
}

// ----- pictures

void GameUtil::DrawHead(const ImageRef& image, const std::string& url, DrawCallback callback, bool) {
  const std::string text = HttpUtility::UrlDecode(url);
  if (!image || text.empty()) return;
  if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) {
    cc::resources::loadRemoteSprite(text, [image, text, callback](bool error, std::shared_ptr<const engine::Sprite> sprite) {
      if (!error && sprite) return Show(image, sprite, callback);
      Log("DrawHead remote url==" + text + " fail !!!");
      // A vanished image ends the chain here, which saves the fallback downloads.
      if (!image) return;
      // This test keeps the retries finite. When "a.jpg" fails, "a_100_100.jpg" is tried; when
      // that fails too, the default head is drawn. An address such as "a.gif" has no small variant
      // and goes to the default head directly. The fallback calls do not carry the callback, so it
      // reports the first address alone.
      if (text.find("_100_100") != std::string::npos) return DrawHead(image, "defaulthead");
      const std::string small = getNewRemoteUrl(text);
      DrawHead(image, small != text ? small : std::string("defaulthead"));
    });
    return;
  }
  Log("DrawHead player_avatar==" + text);
  // The default heads lie outside the icon folder and load without the callback.
  if (text == "defaulthead" || text == "audio_defaulthead") {
    LoadPicture(image, "Common/Texture/" + text + ".png", nullptr, [text](bool ok) {
      Log("DrawHead load1 " + text + (ok ? " ok !!!" : " fail !!!"));
    });
    return;
  }
  LoadPicture(image, std::string(kIconFolder) + "/" + text + ".png", std::move(callback), [text](bool ok) {
    Log("DrawHead load2 " + text + (ok ? " ok !!!" : " fail !!!"));
  });
}

// Puts "_100_100" before the extension: "face.png" becomes "face_100_100.png". An address with
// another ending, including one with a query after the extension, comes back unchanged, which
// DrawHead takes as the sign that there is no smaller picture.
std::string GameUtil::getNewRemoteUrl(const std::string& url) {
  std::string variant;
  for (const char* type : {".jpg", ".png"}) {
    if (EndsWith(url, type)) {
      variant = url;
      variant.insert(url.find(type), "_100_100");
      break;
    }
  }
  Log("getNewRemoteUrl:" + variant);
  return variant.empty() ? url : variant;
}

void GameUtil::DrawNickFrame(const std::optional<std::string>& nickFrameUrl,
                             const engine::Ref<engine::GameObject>& nodNickFrame) {
  if (!nodNickFrame) return;
  auto* image = nodNickFrame->GetComponent<engine::CanvasImage>();
  if (!image) return;
  // An address of 10 bytes or fewer counts as no frame. The image is disabled, not cleared, so it
  // keeps its last sprite.
  if (!nickFrameUrl || nickFrameUrl->size() <= 10) {
    image->SetEnabled(false);
    return;
  }
  // An earlier call without a frame may have disabled the image.
  image->SetEnabled(true);
  DrawHead(image, *nickFrameUrl);
  engine::Transform* nickAt = nodNickFrame->transform().Find("nick");
  engine::GameObject* nick = nickAt ? nickAt->gameObject() : nullptr;
  auto* label = nick ? nick->GetComponent<engine::CanvasText>() : nullptr;
  auto* placement = nodNickFrame->GetComponent<engine::CanvasPlacement>();
  if (!label || !placement) return;
  // The frame must hold the nickname plus 80 units. With a frame 200 wide, a label of 150 asks for
  // 230 and widens it, while a label of 100 asks for 180 and changes nothing. The frame is not
  // narrowed again for a shorter name.
  const float wanted = label->preferredWidth() + 80.0f;
  if (placement->size().x < wanted) placement->SetSizeDelta({wanted, placement->sizeDelta().y});
}

// The item type decides where the picture name comes from and which folder holds it. Types 2, 4, 5
// and 6 read data's details, so checkItemDetail has to run before; without an object there,
// nothing is drawn.
void GameUtil::DrawItem(const ImageRef& image, const JsonValue& data, DrawCallback callback) {
  if (!image || data.isEmpty() || !data.isObject()) return;
  // The prefix selects another file of the same icon and applies to types 1 and 3.
  const std::string prefix = cc::check(data, "itemscale") ? "120_" : "";
  std::int32_t type = 0;
  try {
    type = cc::toInt32(data.get("itemtype"));
  } catch (const std::exception&) {
    return;
  }
  switch (type) {
    case 1:
      // For type 1 the itemid is an index into the name table; an id outside it draws nothing.
      if (const std::string* name = AttEntry(GameDef::ATT_NAMES, data.get("itemid"))) {
        LoadPicture(image, std::string(kIconFolder) + "/" + prefix + *name + ".png", std::move(callback));
      }
      return;
    case 3:
      LoadPicture(image, std::string(kIconFolder) + "/" + prefix + Text(data.get("itemid")) + ".png", std::move(callback));
      return;
    case 4:
    // These icons go through DrawHead, so they may be remote addresses as well as names in the
    // icon folder.
    case 5: {
      JsonValue details = data.get("details");
      if (details.isObject()) DrawHead(image, Text(details.get("icon")), std::move(callback));
      return;
    }
    case 2:
    case 6: {
      JsonValue details = data.get("details");
      if (details.isObject()) {
        LoadPicture(image, std::string(kShopFolder) + "/" + Text(details.get("icon")) + ".png", std::move(callback));
      }
      return;
    }
    default: return;
  }
}

// The first character of the product id selects the pattern: "103" gives "touzi_103_0" and "305"
// gives "chessboard_305_x". An empty id or another first character gives an empty name.
std::string GameUtil::ShopIconName(const std::string& p) {
  if (p.empty()) return {};
  switch (p[0]) {
    case '1': return "touzi_" + p + "_0";
    case '2': return "chess_" + p;
    case '3': return "chessboard_" + p + "_x";
    case '4': return "head_" + p;
    case '5': return "chatbox_" + p;
    default: return {};
  }
}

void GameUtil::checkItemDetail(const JsonValue& item) {
  if (item.isEmpty() || !item.isObject()) return;
  JsonValue data = item;  // the caller's value, filled in place
  // Old details are cleared first, so an item whose type cannot be read or is unknown does not
  // keep the details of an earlier call.
  data.set("details", JsonValue::uninitialised());
  const JsonValue id = data.get("itemid");
  const std::string key = Text(id);
  std::int32_t type = 0;
  try {
    type = cc::toInt32(data.get("itemtype"));
  } catch (const std::exception&) {
    return;
  }
  Global* global = Global::getInstance();
  JsonValue details;
  std::string icon;
  switch (type) {
    case 1: {
      JsonValue d = JsonValue::object();
      // A table without an entry for the id leaves its field out, so the details may be an empty
      // object.
      const std::string* name = AttEntry(GameDef::ATT_NAMECN, id);
      const std::string* content = AttEntry(GameDef::ATT_DETAIL, id);
      if (name) d.set("name", *name);
      if (content) d.set("content", *content);
      data.set("details", d);
      return;
    }
    case 2:
      details = global->getStoreInfo(key);
      icon = ShopIconName(key);
      break;
    // Types 3, 4 and 5 store the record as it was found; the icon and expiry steps at the end
    // serve types 2 and 6.
    case 3: data.set("details", global->getPropPoolInfo(key)); return;
    case 4: data.set("details", global->getLuItemInfo(key)); return;
    case 5: data.set("details", global->getLumoItemInfo(key)); return;
    case 6: {
      std::int32_t chip = 0;
      try {
        chip = cc::toInt32(id);
      } catch (const std::exception&) {
        // details is still empty at this point, so an unreadable chip id ends in the error branch
        // below and is logged.
        break;
      }
      // A chip reaches its shop record in two steps: the chip id gives the pool record, whose
      // productid is the key of the store record and the source of the icon name. The pool record
      // stays on the item as chipdetails.
      JsonValue chipdetails = global->getChipPoolInfoByChipId(chip);
      data.set("chipdetails", chipdetails);
      const std::string product = chipdetails.isObject() ? Text(chipdetails.get("productid")) : std::string();
      details = global->getStoreInfo(product);
      icon = ShopIconName(product);
      break;
    }
    default: return;
  }
  if (details.isEmpty() || !details.isObject()) {
    data.set("details", details);
    Log("checkItemDetail data error===" + OneLine(data));
    return;
  }
  details.set("icon", JsonValue(icon));
  JsonValue own = data.get("expires");
  bool ownCounts = false;
  try {
    // The item's own expires counts from 1 upwards; otherwise the store's value is used. With 30
    // in the store, an item with 7 gets 7 and an item with 0 gets 30. A value that does not
    // convert is treated like a missing one.
    ownCounts = !own.isEmpty() && cc::toInt32(own) >= 1;
  } catch (const std::exception&) {
  }
  details.set("expire", ownCounts ? own : details.get("expires"));
  data.set("details", details);
}

// ----- toggle groups

std::int32_t GameUtil::getToggerCheck(const engine::Ref<engine::CanvasToggleGroup>& group) {
  // The answer is 1 when no toggle is on or none that is on has digits in its name. The loop does
  // not stop at a match, so with several toggles on, the last one with a usable number wins.
  std::int32_t result = 1;
  for (engine::CanvasToggle* t : TogglesBelow(group)) {
    if (!t->isOn()) continue;
    std::string digits;
    // Digits are gathered from the whole name: "toggle3" gives 3, but "tab2_10" gives 210. The
    // unsigned char matters, since isdigit is undefined for negative values.
    for (unsigned char c : t->gameObject()->name()) {
      if (std::isdigit(c)) digits.push_back(static_cast<char>(c));
    }
    if (digits.empty()) continue;
    try {
      result = std::stoi(digits);
    } catch (const std::exception&) {
      // A number too large for an int is logged and the result found so far stands.
      Log("getToggerCheck digits out of range: " + t->gameObject()->name());
    }
  }
  return result;
}

bool GameUtil::setToggerCheck(const engine::Ref<engine::CanvasToggleGroup>& group, std::int32_t idx,
                              const std::optional<std::string>& pre) {
  // The full name must match, so prefix "toggle" with index 2 finds "toggle2" and not "toggle20".
  // When nothing matches, the group stays as it is and the result is false.
  const std::string name = pre.value_or("toggle") + std::to_string(idx);
  for (engine::CanvasToggle* t : TogglesBelow(group)) {
    Logger::debug(Boxed(t->gameObject()->name()));
    if (t->gameObject()->name() == name) {
      t->SetIsOn(true);
      return true;
    }
  }
  return false;
}

bool GameUtil::setToggerCheckByName(const engine::Ref<engine::CanvasToggleGroup>& group,
                                    const std::optional<std::string>& pre) {
  const std::string name = pre.value_or("toggle");
  for (engine::CanvasToggle* t : TogglesBelow(group)) {
    if (t->gameObject()->name() == name) {
      t->SetIsOn(true);
      return true;
    }
  }
  return false;
}

// ----- time, rewards, text keys

std::int32_t GameUtil::surplusVipTime() {
  // Without a player, or with a viptime that is empty, unreadable or not positive, no days are
  // left.
  Player* player = Player::current();
  JsonValue vip = player ? player->getInfoBykey("viptime") : JsonValue();
  std::int32_t viptime = 0;
  try {
    viptime = vip.isEmpty() ? 0 : cc::toInt32(vip);
  } catch (const std::exception&) {
    return 0;
  }
  if (viptime <= 0) return 0;
  // The subtraction is done in 64 bits and saturates, so extreme times cannot wrap around. Whole
  // days are counted: a difference of 259200 seconds gives 3, one below 86400 gives 0.
  const std::int64_t left = engine::SaturatingSub<std::int64_t>(Tools::zero(viptime), Tools::zero(NetSocket::serverNow()));
  return left > 0 ? static_cast<std::int32_t>(left / 86400) : 0;
}

// A time of 0 or less means no membership, and the end time itself is already outside it.
bool GameUtil::isGVP(std::int32_t gvptime) { return gvptime >= 1 && NetSocket::serverNow() < gvptime; }

JsonValue GameUtil::seatPlayers(const JsonValue& players, const std::string& list) {
  // A value that is not an array, or one that fits the seats, is handed back as it came. A longer
  // list is cut by copying its first rows into a new array, so the caller's list keeps its length.
  if (!players.isArray() || players.count() <= kSeats) return players;
  engine::RowLimit rows{list, kSeats};
  const std::size_t kept = rows.of(players.count(), "[ludo] ");
  JsonValue out = JsonValue::array();
  for (std::size_t i = 0; i < kept; ++i) out.add(players.at(i));
  return out;
}

bool GameUtil::isRewardOk(const JsonValue& reward) {
  if (reward.isEmpty()) return false;
  if (!reward.isObject()) return false;
  JsonValue info = reward.get("info");
  // Either part is enough: an info that is a map, or an item array with at least one entry. A
  // reward with no info and an empty item array is not ok.
  if (!info.isEmpty() && Tools::isMap(Boxed(info))) return true;
  JsonValue item = reward.get("item");
  return !item.isEmpty() && item.isArray() && item.count() > 0;
}

namespace {
// first is the value that belongs to the first key. For gametype the keys start at 1, so 2 gives
// position 1, "dating_hall_label_4". A value outside the table throws std::out_of_range naming the
// kind and the value, which callers must expect.
std::string Key(const std::vector<const char*>& keys, std::int32_t first, std::int32_t value, const char* what) {
  const std::int32_t at = value - first;
  if (at < 0 || static_cast<std::size_t>(at) >= keys.size()) {
    throw std::out_of_range(std::string(what) + " " + std::to_string(value));
  }
  return keys[static_cast<std::size_t>(at)];
}
}  // namespace

std::string GameUtil::getLangIdByGameType(std::int32_t gametype) {
  return Key({"dating_hall_label_3", "dating_hall_label_4", "dating_hall_label_5"}, 1, gametype, "gametype");
}

std::string GameUtil::getLangIdByGameProp(std::int32_t gameprop) {
  return Key({"dating_pub_tip_110", "dating_hall_label_36"}, 0, gameprop, "gameprop");
}

std::string GameUtil::getLangIdByGameReroll(std::int32_t reroll) {
  return Key({"dating_pub_tip_111", "dating_bp_tip_3"}, 0, reroll, "reroll");
}

// ----- versions and host reports

namespace {
// The member of the version records equal to ver; none when there is none.
bool KnownVersion(const JsonValue& ver) {
  const JsonValue& records = GameDef::APK_VERS;
  if (records.isEmpty() || !records.isObject()) return false;
  for (const auto& [name, record] : records.members()) {
    // The record's content is compared, not its name, so an equal copy of a record is recognised
    // too.
    if (Tools::Equal(Boxed(record), Boxed(ver))) return true;
  }
  return false;
}
std::string VersionOf(const JsonValue& ver) {
  return ver.isObject() ? Text(ver.get("version")) : std::string();
}
}  // namespace

// True unless the check is switched on, ver is one of the known records and the app is older than
// it. In that case the tip opens and false is returned at once; the callback runs later, from the
// dialog's answer, and in no other case.
bool GameUtil::isNewVersion(const JsonValue& ver, std::function<void()> callback) {
  bool result = true;
  const std::string cur = Player::getInstance()->getTrelkAppVer();
  Log("isNewVersion curApkVer==" + cur);
  if (cfg::isCheckTrelkApkVer && KnownVersion(ver) && Tools::VersionCompare(cur, VersionOf(ver)) < 0) {
    Dialog::show(Dialog::TYPE_TIP_NOBTN, Boxed("99"), [callback](std::int32_t) {
      if (callback) callback();
    });
    result = false;
  }
  Log(std::string("isNewVersion isnew:") + (result ? "True" : "False"));
  return result;
}

// The default is the opposite of isNewVersion: with the check switched off or an unknown record
// this returns false, where isNewVersion returns true. No dialog opens here.
bool GameUtil::isNeedVersion(const JsonValue& ver, std::function<void()>) {
  bool result = false;
  const std::string cur = Player::getInstance()->getTrelkAppVer();
  Log("isNeedVersion curApkVer==" + cur + ",needApkVer==" + VersionOf(ver));
  if (cfg::isCheckTrelkApkVer && KnownVersion(ver) && Tools::VersionCompare(cur, VersionOf(ver)) >= 0) result = true;
  Log(std::string("isNeedVersion isneed:") + (result ? "True" : "False"));
  return result;
}

void GameUtil::reportGameInvite(const std::string& roomId, const std::string& inviteOpenId, std::int32_t roomType) {
  Log(SceneName() + " gameInvite roomId:" + roomId + ",inviteOpenId:" + inviteOpenId +
      ",roomType:" + std::to_string(roomType));
}

void GameUtil::reportChangeGameRoom(const std::string& gameid, const JsonValue& gameplay) {
  const std::int32_t mode = LocalDB::getInt(kModeKey, 0);
  if (!cfg::isPlatTrelk) return;
  JsonValue params = JsonValue::object();
  if (gameid == GameDef::GIDS::audiopk) params.set("gameType", 4);
  params.set("type", 2);
  if (!gameplay.isEmpty() && gameplay.isObject() && gameid == GameDef::GIDS::audiopk) {
    Player* player = Player::current();
    JsonValue openid = player ? player->getInfoBykey("openid") : JsonValue();
    JsonValue creator = gameplay.get("creator");
    // Type 2 is the normal case; it becomes 3 when the local player is the creator of the audiopk
    // room. Both ids must be present, so two missing ones do not count as equal.
    if (!creator.isEmpty() && !openid.isEmpty() && Tools::Equal(Boxed(creator), Boxed(openid))) params.set("type", 3);
    params.set("roomId", gameplay.get("roomid"));
    params.set("openId", creator);
  }
  Log("reportChangeGameRoom gameMode:" + std::to_string(mode) + ",params:" + OneLine(params));
  std::string method = "openLiveRoom";
  // The stored mode is tested first: mode 8 gives "changeGameRoom" even for the creator. In other
  // modes the creator's type 3 gives "liveStart", and the rest keep "openLiveRoom".
  if (mode == 8) {
    method = "changeGameRoom";
  } else if (cc::check(params, "type", 3)) {
    method = "liveStart";
  }
  SdkManager::getInstance()->request(method, params, [method](const JsonValue&) {
    Log(SceneName() + " " + method + " callback ok");
  });
}

}  // namespace Tessaro::TrevikGame
