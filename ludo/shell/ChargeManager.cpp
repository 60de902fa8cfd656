/*
 * Asks the host to open its wallet and spreads the answer to the places that show a balance. The
 * request goes out through SdkManager, and Answered checks the result and both amounts before it
 * writes to Player. It then sends the new amounts to the host as refreshWallet and emits
 * notify_update_playerinfo for the screens. After a successful top-up the result callback runs
 * last, so it finds Player already updated.
 */
#include "ludo/shell/ChargeManager.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/JSON.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// Holds the one instance in a function-local static; delInstance empties it, and a later
// getInstance makes a new one.
std::unique_ptr<ChargeManager>& Instance() {
  static std::unique_ptr<ChargeManager> instance;
  return instance;
}

void Log(const std::string& line) { Logger::info(Boxed(line)); }

bool IsWhole(const JsonValue& v) { return v.isInt() || v.isLong(); }

// A balance as the wallet sends it: a whole number, or one written as decimal text ("250").
std::optional<std::int64_t> Balance(const JsonValue& v) {
  if (IsWhole(v)) return v.asLong();
  if (!v.isString()) return std::nullopt;
  const std::string& text = v.asString();
  std::int64_t value = 0;
  // Parsing stops at the first character that is no digit, so the end check turns away "250 " and
  // "2.5", and ec turns away a number too large for 64 bits. A leading minus is accepted, a
  // leading plus is not.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

JsonValue Code(std::int32_t code) {
  JsonValue r = JsonValue::object();
  r.set("code", code);
  return r;
}

JsonValue Entry(std::int32_t type, JsonValue value) {
  JsonValue e = JsonValue::object();
  e.set("type", type);
  e.set("value", std::move(value));
  return e;
}

// Reads the amount back from Player without creating one; no player, or a value that is not a
// whole number, counts as 0.
std::int64_t Amount(const char* key) {
  JsonValue v = Player::current() ? Player::current()->getInfoBykey(key) : JsonValue();
  return IsWhole(v) ? v.asLong() : 0;
}

}  // namespace

ChargeManager* ChargeManager::getInstance() {
  if (!Instance()) Instance() = std::make_unique<ChargeManager>();
  return Instance().get();
}

void ChargeManager::delInstance() { Instance().reset(); }

ChargeManager* ChargeManager::current() { return Instance().get(); }

void ChargeManager::doTrelkCharge(std::int32_t buytype, ResultCallback resultcallback) {
  Log("ChargeManager doTrelkCharge buytype===" + std::to_string(buytype));
  if (!cfg::isPlatTrelk) return;
  const bool membership = buytype == GameDef::BUYTYPE_GVP;
  if (!membership) Log("doTrelkCharge buytype:" + std::to_string(buytype));
  JsonValue params = JsonValue::object();
  params.set("type", buytype);
  SdkManager::getInstance()->request("openWallet", params,
                                     [membership, callback = std::move(resultcallback)](const JsonValue& answer) {
                                       Answered(answer, membership, callback);
                                     });
}

void ChargeManager::Answered(const JsonValue& answer, bool membership, const ResultCallback& callback) {
  auto done = [&callback](const JsonValue& result) {
    if (callback) callback(result);
  };
  if (!membership) Log("doTrelkCharge args:" + JSON::stringify(answer).value_or(""));
  // An answer that is no object leaves an empty result here, which fails the boolean check below.
  const JsonValue result = answer.isObject() ? answer.get("result") : JsonValue();
  if (!result.isBoolean()) {
    Log("ChargeManager wallet answer without a result: " + JSON::stringify(answer).value_or(""));
    return done(Code(0));
  }
  if (!result.asBool()) return done(Code(0));
  // Both amounts are read before either is stored: with coin "250" and diamond "x" the top-up
  // fails and the player's gold stays as it was. An empty amount is no failure and leaves that
  // balance alone.
  std::optional<std::int64_t> coin, diamond;
  for (const auto& [name, out] : {std::pair{"coin", &coin}, std::pair{"diamond", &diamond}}) {
    const JsonValue value = answer.get(name);
    if (value.isEmpty()) continue;
    *out = Balance(value);
    if (!*out) {
      Log(std::string("ChargeManager wallet answer with a ") + name + " that is not a whole number: " + value.toJson());
      return done(Code(0));
    }
  }
  if (!membership) Dialog::show(Dialog::TYPE_TIP, Boxed("55"));
  Player* player = Player::getInstance();
  JsonValue balance = JsonValue::array();
  if (coin) {
    player->setInfoBykey("gold", Boxed(*coin));
    // Player gets the number, the wallet entry gets it as text: 250 is sent as "250".
    balance.add(Entry(GameDef::BUYTYPE_GOLD, std::to_string(*coin)));
  }
  if (diamond) {
    player->setInfoBykey("roomcard", Boxed(*diamond));
    balance.add(Entry(GameDef::BUYTYPE_ROOMCARD, std::to_string(*diamond)));
  }
  if (membership) {
    // These values go on as they came, without the whole-number check.
    for (const auto& [key, type] : {std::pair{"gvp", GameDef::BUYTYPE_GVP}, std::pair{"mvp", GameDef::BUYTYPE_MVP}}) {
      JsonValue value = answer.get(key);
      if (value.isEmpty()) continue;
      player->setInfoBykey(key, Boxed(value));
      balance.add(Entry(type, value));
    }
  }
  if (balance.count() > 0) {
    JsonValue wallet = JsonValue::object();
    wallet.set("balance", balance);
    SdkManager::getInstance()->request("refreshWallet", wallet, nullptr);
    JsonValue update = JsonValue::object();
    // Both amounts are sent even when the answer held just one: with coin 250 and no diamond,
    // roomcard is what Player already holds.
    update.set("gold", Amount("gold"));
    update.set("roomcard", Amount("roomcard"));
    JsonValue args = JsonValue::object();
    args.set("info_update", update);
    cc::director::emit("notify_update_playerinfo", args);
  }
  JsonValue ok = Code(1);
  ok.set("args", answer);
  done(ok);
}

}  // namespace Tessaro::TrevikGame
