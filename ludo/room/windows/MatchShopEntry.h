#pragma once
// What the entries of the match's face and prop windows share: the icon picture loaded into
// the entry, the payment panel ("zhifu/zhifu" with the currency signs "gold" and "zuan", and
// the price text "zhifu/txt_zhifu"), and the match event they send.
//
//   MatchShopEntry::showPrice(entry, record);            // sign by "costid", price "costn"
//   MatchShopEntry::send(screen, "face", payload);       // "audiopk.face"
//
// Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

namespace MatchShopEntry {

// Hides the entry's child `icon`, loads the picture at the content address and, when it
// arrives and the picture is still there, shows it on the child and activates it.
void loadIcon(engine::GameObject* entry, const std::string& icon, const std::string& address);
// Shows the payment panel with the sign of the record's "costid" (1 gold, 2 diamonds; no
// change without one) and the price "costn" ("0" without it).
void showPrice(engine::GameObject* entry, const JsonValue& record);
// Hides the payment panel; the price text reads "X" (the user holds the item).
void showHeld(engine::GameObject* entry);
// The match event prefix of the screen ("audiopk." without one) + name, sent without the wait
// view.
void send(const LudoAudioGameUI* screen, const std::string& name, const JsonValue& payload);

}  // namespace MatchShopEntry

}  // namespace Tessaro::TrevikGame
