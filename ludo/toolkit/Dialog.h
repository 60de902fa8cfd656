#pragma once
// The entry every caller uses for tips and confirm pop-ups: `show` makes a `TipPop`, numbers it
// with a running odd tag, draws it above its siblings and keeps it until it closes; `hide`
// closes one by tag, `clear` all of one type or all at once (without callbacks).
//
//   Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("12"), [](std::int32_t result) { ... });
//   Dialog::show(Dialog::TYPE_TIP, Boxed(JsonValue::parse(R"({"langid":"1002","langnums":[3,5]})")));
//   Dialog::clear(Dialog::TYPE_NET_TIMEOUT);
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "ludo/toolkit/TipPop.h"

namespace Tessaro::TrevikGame {

class Dialog {
 public:
  static constexpr std::int32_t TYPE_TIP = TipPop::TYPE_DIALOG_TIP;
  static constexpr std::int32_t TYPE_TIP_NOBTN = TipPop::TYPE_DIALOG_TIP_NOBTN;
  static constexpr std::int32_t TYPE_ONE_BTN = TipPop::TYPE_DIALOG_ONE_BTN;
  static constexpr std::int32_t TYPE_TWO_BTN = TipPop::TYPE_DIALOG_TWO_BTN;
  static constexpr std::int32_t TYPE_NET_TIMEOUT = TipPop::TYPE_DIALOG_NET_TIMEOUT;
  static constexpr std::int32_t TYPE_GAMEBACK = TipPop::TYPE_DIALOG_GAMEBACK;
  static constexpr std::int32_t TYPE_VIPROOMBACK_TWOBTN = TipPop::TYPE_DIALOG_VIPROOMBACK_TWOBTN;
  static constexpr std::int32_t TYPE_VIPROOMBACK_THREEBTN = TipPop::TYPE_DIALOG_VIPROOMBACK_THREEBTN;
  static constexpr std::int32_t TYPE_GAMEBACK_THREEBTN = TipPop::TYPE_DIALOG_GAMEBACK_THREEBTN;
  static constexpr std::int32_t TYPE_AUDIO_NETTIP = TipPop::TYPE_DIALOG_AUDIO_NETTIP;
  static constexpr std::int32_t TYPE_AUDIO_GIFT = TipPop::TYPE_DIALOG_AUDIO_GIFT;
  static constexpr std::int32_t TYPE_AUDIO_GIFT_F = TipPop::TYPE_DIALOG_AUDIO_GIFT_F;
  static constexpr std::int32_t TYPE_TIP_NOBTN_TEST = TipPop::TYPE_DIALOG_TIP_NOBTN_TEST;

  // The running tag: the last one given (tags are odd; after 9999999 comes 1).
  static inline std::int32_t sTag = 1;
  static inline std::map<std::int32_t, std::shared_ptr<TipPop>> dialogs;

  // info: none, a text, a JSON text, or a JSON object {"langid": key, "langnums": numbers}
  // (anything else shows the empty text). delay: the time-out of types 0 and 1 in seconds.
  static std::shared_ptr<TipPop> show(std::int32_t dType, const Boxed& info = {}, DialogCallback callBack = nullptr,
                                      std::int32_t delay = 0);
  static void hide(std::int32_t tag, bool uncall = false);
  // Closes without callbacks every open pop-up of the type, or every one for -1 (and empties
  // the table).
  static void clear(std::int32_t dtype);
  static void init(const engine::Ref<engine::GameObject>& prefab);
};

}  // namespace Tessaro::TrevikGame
