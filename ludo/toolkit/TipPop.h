#pragma once
// One tip or confirm pop-up: a node wrapper that copies the shared pop-up template under its
// own object, activates the template child of its type ("audio_" + the type's name), fills in
// the message (a language key while language lookup is on), binds the buttons and the
// background on pointer-up, plays its open and close animations, closes itself after a time-out
// where its type has one and reports the pressed button to the caller's callback as a result
// number. Pop-ups are made, numbered and closed by `Dialog` (Dialog.h). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/CanvasInput.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame {

// What a pop-up reports to its caller: one of the TipPop::RESULT_ numbers.
using DialogCallback = std::function<void(std::int32_t result)>;

// The show parameters: "dType", "info", "callBack" and "delay" (whole seconds; 0: the type's
// default).
struct TipPopParams {
  std::int32_t dType = 0;
  Boxed info;
  DialogCallback callBack;
  std::int32_t delay = 0;
};

class TipPop : public cc::Node, public std::enable_shared_from_this<TipPop> {
 public:
  static constexpr std::int32_t RESULT_OK = 0;
  static constexpr std::int32_t RESULT_CANCEL = 1;
  static constexpr std::int32_t RESULT_CLOSE = 2;

  static constexpr std::int32_t TYPE_DIALOG_TIP = 0;
  static constexpr std::int32_t TYPE_DIALOG_TIP_NOBTN = 1;
  static constexpr std::int32_t TYPE_DIALOG_ONE_BTN = 2;
  static constexpr std::int32_t TYPE_DIALOG_TWO_BTN = 3;
  static constexpr std::int32_t TYPE_DIALOG_NET_TIMEOUT = 4;
  static constexpr std::int32_t TYPE_DIALOG_GAMEBACK = 5;
  static constexpr std::int32_t TYPE_DIALOG_VIPROOMBACK_TWOBTN = 6;
  static constexpr std::int32_t TYPE_DIALOG_VIPROOMBACK_THREEBTN = 7;
  static constexpr std::int32_t TYPE_DIALOG_GAMEBACK_THREEBTN = 8;
  static constexpr std::int32_t TYPE_DIALOG_AUDIO_NETTIP = 9;
  static constexpr std::int32_t TYPE_DIALOG_AUDIO_GIFT = 10;
  static constexpr std::int32_t TYPE_DIALOG_AUDIO_GIFT_F = 11;
  static constexpr std::int32_t TYPE_DIALOG_TIP_NOBTN_TEST = 12;

  // Template child names by type.
  static const std::vector<std::string> m_names;
  // The content address of the shared template.
  static constexpr const char* kTemplateAddress = "Games/Common/Prefab/Dialog.prefab";

  // The shared template: a scene object given to `createData`, or the document loaded from
  // the content on first need. Kept until `forgetTemplate`.
  static inline engine::Ref<engine::GameObject> mPrebInstance;
  static inline std::shared_ptr<const cc::Template> mPrebDocument;

  std::int32_t m_type = -1;
  std::string m_info;
  JsonValue m_langNums;
  engine::Ref<engine::GameObject> m_pop;
  engine::Ref<engine::GameObject> m_popBg;
  DialogCallback m_callBack;
  std::optional<std::int32_t> m_result;
  bool m_isShow = false;
  std::int32_t mTag = 0;

  std::int32_t Tag() const { return mTag; }
  void Tag(std::int32_t tag) { mTag = tag; }
  std::int32_t Type() const { return m_type; }

  // Shows the pop-up, first waiting (one frame at a time) for the template while none is
  // loaded. The routine holds the pop-up weakly: one closed meanwhile ends it.
  static engine::Routine IEshow(std::weak_ptr<TipPop> pop, TipPopParams params);
  // The same at once with a loaded template; false when the type has no template name or no
  // copy could be made.
  bool show(const TipPopParams& params);
  // Every button and background tap: keeps the result and plays the close animation, which
  // then closes the pop-up through `Dialog`.
  void BTNClicked(const engine::PointerData& event, std::int32_t result);
  void destroy2();
  // True when the pop-up was shown and is now gone; the callback hears the result unless
  // uncallback.
  bool hide(bool uncallback);

  static bool templateLoaded() { return static_cast<bool>(mPrebInstance) || mPrebDocument != nullptr; }
  // Sets the template when none is set and the object is live; the callback is not used.
  static void createData(const engine::Ref<engine::GameObject>& prefab, const std::function<void()>& callback);
  // Forgets a template load still on its way (its answer may never come, as after a scene
  // switch): the next pop-up that needs the template loads it afresh.
  static void dropPendingLoad();
  // Forgets the template, so the next pop-up loads it again.
  static void forgetTemplate();

  std::string toString() const;

 private:
  void prepareMessage(const TipPopParams& params);
  // Steps 5 to 9 of a show on a fresh copy of the template.
  void present(engine::GameObject& instance, const TipPopParams& params);
  void setText(engine::GameObject& textNode);
  void bindUp(const char* name, std::int32_t result);
  void openAnimation();
  void closeAnimation(std::function<void()> done);
  void closeAfter(std::int32_t ms);
  engine::GameObject* instantiateTemplate();
};

}  // namespace Tessaro::TrevikGame
