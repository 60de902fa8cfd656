/*
 * Keeps the window table in one function-local static and fills it by assignment, so the rows keep
 * their addresses for as long as the table exists.
 */
#include "ludo/room/lobby/AudioMainDef.h"

namespace Tessaro::TrevikGame {

namespace {

AudioMainDef::WINS& Table() {
  static AudioMainDef::WINS table;
  return table;
}

}  // namespace

// A repeated call writes the same texts into the same rows, so pointers to rows stay valid.
bool AudioMainDef::WINS::init() {
  WINS& t = Table();
  t.GAMESET = {"", "WinAudioGameSet", "notify_event_audio_gameset"};
  t.SHOPLIST = {"", "WinAudioShopList", "notify_event_audio_shoplist"};
  t.SHOPDETAIL = {"", "WinAudioShopDetail", "notify_event_audio_shopdetail"};
  t.GAMEPROP = {"", "WinAudioGameProp", "notify_event_audio_gameprop"};
  t.BADGESPLIT = {"", "layer_GetBadgeResult", "notify_event_audio_badgeresult"};
  t.AUDIORULE = {"", "layer_audiorule", "notify_event_audio_rule"};
  s_inited = true;
  return true;
}

const AudioMainDef::WINS& AudioMainDef::WINS::get() {
  if (!s_inited) init();
  return Table();
}

}  // namespace Tessaro::TrevikGame
