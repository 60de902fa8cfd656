/*
 * Shows one pop-up dialog built from a template that all pop-ups share, and reports how it was
 * closed. show works only when the template is already there, while IEshow starts or joins its
 * load and waits; both then create an instance and hand it to present, which picks the child for
 * the dialog type, fills in the text, binds the buttons and starts animations or timers. Taps and
 * timeouts store a result and close through Dialog by tag; hide passes that result to the callback
 * and destroys the object. Listeners, timers and the waiting routine hold weak pointers, so none
 * of them keeps a closed pop-up alive.
 */
#include "ludo/toolkit/TipPop.h"

#include <charconv>
#include <utility>

#include "engine/canvas/CanvasText.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/EaseType.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/console.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {
namespace {

constexpr std::int32_t kPointerUp = 3;

// The one load of the template in flight; every waiting pop-up watches it.
struct TemplateLoad {
  // Set on success and on failure alike, since it is what ends the wait; failed has a meaning only
  // once this is true.
  bool done = false;
  bool failed = false;
};
// Null while no load is under way. Waiting routines hold their own shared pointer, so clearing
// this slot does not disturb them.
std::shared_ptr<TemplateLoad>& PendingLoad() {
  static std::shared_ptr<TemplateLoad> load;
  return load;
}

std::shared_ptr<TemplateLoad> StartTemplateLoad() {
  std::shared_ptr<TemplateLoad>& pending = PendingLoad();
  if (pending) return pending;
  auto load = std::make_shared<TemplateLoad>();
  // Recorded before the request goes out: if the callback ran at once, it would find its own load
  // here and clear it, rather than leave a finished load in the slot. For the same reason the
  // function returns load and not the slot.
  pending = load;
  cc::resources::load<cc::Template>(TipPop::kTemplateAddress,
                                    [load](bool error, std::shared_ptr<const cc::Template> asset) {
                                      // A repeated callback for the same load changes nothing.
                                      if (load->done) return;
                                      load->done = true;
                                      // After dropPendingLoad a newer load may occupy the slot; a
                                      // late answer to the old one must not clear it.
                                      if (PendingLoad() == load) PendingLoad().reset();
                                      if (error || !asset) {
                                        load->failed = true;
                                        return;
                                      }
                                      // A template that was supplied while the load ran is kept,
                                      // and the loaded one is dropped.
                                      if (!TipPop::templateLoaded()) TipPop::mPrebDocument = std::move(asset);
                                    });
  return load;
}

// A whole-text decimal integer.
std::optional<long long> WholeInteger(const std::string& text) {
  long long n = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return n;
}

}  // namespace

// Indexed by the dialog type, so the order must follow the TYPE_ constants, and the size is the
// limit that show and IEshow check. Repeated names let several types share one child of the
// template.
const std::vector<std::string> TipPop::m_names{"lay_tip",     "lay_tip_nobtn",    "one_btn",  "two_btn",
                                               "timeout",     "gameback",         "viproomback", "viproomback",
                                               "gameback",    "audio_lay_nettip", "gift",     "gift",
                                               "lay_tip_nobtn_test"};

// The first template wins: a later prefab is ignored while one is loaded. The second argument is
// not used.
void TipPop::createData(const engine::Ref<engine::GameObject>& prefab, const std::function<void()>&) {
  if (!templateLoaded() && prefab) mPrebInstance = prefab;
}

// Only lets the next pop-up start a fresh load. The old request still runs to its end, and
// routines already waiting on it still see it finish.
void TipPop::dropPendingLoad() { PendingLoad().reset(); }

void TipPop::forgetTemplate() {
  mPrebInstance = nullptr;
  mPrebDocument.reset();
  PendingLoad().reset();
}

std::string TipPop::toString() const {
  return "TipPop{tag:" + std::to_string(mTag) + ",type:" + std::to_string(m_type) + "}";
}

// Accepts a JSON object with "langid" and "langnums", a JSON string or a plain string; anything
// else gives an empty message. A "langid" that is not a string also gives an empty one.
void TipPop::prepareMessage(const TipPopParams& params) {
  m_type = params.dType;
  std::string message;
  if (const auto* json = params.info.getIf<JsonValue>()) {
    if (json->isObject()) {
      JsonValue id = json->get("langid");
      message = id.isString() ? id.asString() : std::string();
      JsonValue nums = json->get("langnums");
      m_langNums = nums.isEmpty() || nums.isUninitialised() ? JsonValue() : nums;
    } else if (json->isString()) {
      message = json->asString();
    }
  } else if (const auto* text = params.info.getIf<std::string>()) {
    message = *text;
  }
  m_info = UnescapeLineFeeds(std::move(message));
}

// A prefab held in a scene comes before the loaded document. The result is null when the pop-up's
// own object is gone or there is no template, and both callers then stop.
engine::GameObject* TipPop::instantiateTemplate() {
  engine::GameObject* self = mInstance.get();
  if (!self) return nullptr;
  if (engine::GameObject* prefab = mPrebInstance.get()) {
    engine::GameObject* copy = cc::instantiate(prefab);
    if (copy) {
      copy->SetParent(self, false);
      copy->SetActive(true);  // a template kept in a scene is usually inactive
    }
    return copy;
  }
  return mPrebDocument ? mPrebDocument->Instantiate(self) : nullptr;
}

// The parameters are taken by value because the routine outlives the call that started it, so a
// reference could dangle after the first wait.
engine::Routine TipPop::IEshow(std::weak_ptr<TipPop> weak, TipPopParams params) {
  std::shared_ptr<TipPop> pop = weak.lock();
  if (!pop) co_return;
  pop->prepareMessage(params);
  if (pop->m_type < 0 || pop->m_type >= static_cast<std::int32_t>(m_names.size())) co_return;
  if (cc::ShellHooks::hideLoading) cc::ShellHooks::hideLoading(pop->m_info);
  if (!templateLoaded()) {
    std::shared_ptr<TemplateLoad> load = StartTemplateLoad();
    pop.reset();  // a pop-up closed while it waits ends the routine
    while (!load->done) {
      co_await engine::NextFrame{};
      // The pop-up can be closed during any frame of the wait, so this is tested after each one,
      // before anything else is touched.
      if (weak.expired()) co_return;
    }
    if (load->failed) {
      console::error(Boxed(std::string("TipPop template load failed: ") + kTemplateAddress));
      co_return;
    }
    pop = weak.lock();
    if (!pop) co_return;
  }
  engine::GameObject* instance = pop->instantiateTemplate();
  if (!instance) co_return;
  pop->present(*instance, params);
}

// Never starts a load: false means that the type is out of range or that no instance could be
// made.
bool TipPop::show(const TipPopParams& params) {
  prepareMessage(params);
  if (m_type < 0 || m_type >= static_cast<std::int32_t>(m_names.size())) return false;
  if (cc::ShellHooks::hideLoading) cc::ShellHooks::hideLoading(m_info);
  engine::GameObject* instance = instantiateTemplate();
  if (!instance) return false;
  present(*instance, params);
  return true;
}

void TipPop::present(engine::GameObject& instance, const TipPopParams& params) {
  const std::string& name = m_names[static_cast<std::size_t>(m_type)];
  // The table entry for the net tip already carries the prefix; the others get it here, so "gift"
  // becomes "audio_gift".
  const std::string childName = m_type == TYPE_DIALOG_AUDIO_NETTIP ? name : "audio_" + name;
  m_pop = SceneNodeExtension::getChildByName(&instance, childName);
  // The template may lack a child for this type. m_pop then stays null, and the steps below test
  // for it.
  if (engine::GameObject* child = m_pop.get()) {
    child->SetActive(true);
    SceneNodeExtension::opacity(child, 255);
  }
  m_callBack = params.callBack;
  m_popBg = SceneNodeExtension::getChildByName(&instance, "bg_d");
  if (engine::GameObject* bg = m_popBg.get()) {
    SceneNodeExtension::opacity(bg, 122);
    // Only these types can be cancelled by a tap on the backdrop; for the others it gets no
    // listener here.
    if (m_type == TYPE_DIALOG_TIP || m_type == TYPE_DIALOG_TIP_NOBTN || m_type == TYPE_DIALOG_ONE_BTN ||
        m_type == TYPE_DIALOG_TIP_NOBTN_TEST) {
      std::weak_ptr<TipPop> weak = weak_from_this();
      SceneNodeExtension::on(bg, kPointerUp, PointerCallback([weak](const engine::PointerData& data) {
                               if (auto pop = weak.lock()) pop->BTNClicked(data, RESULT_CANCEL);
                             }));
    }
  }
  engine::GameObject* child = m_pop.get();
  const bool bgText = m_type == TYPE_DIALOG_TIP || m_type == TYPE_DIALOG_AUDIO_NETTIP;
  if (engine::GameObject* textNode = child ? cc::find(bgText ? "bg/txt" : "txt", child) : nullptr) setText(*textNode);

  switch (m_type) {
    case TYPE_DIALOG_TIP:
      // The delay is in seconds and the timer in milliseconds: 3 gives 3000, while zero or less
      // falls back to 1000.
      closeAfter(params.delay > 0 ? params.delay * 1000 : 1000);
      if (child) {
        cc::tween(child)->to(0.1f, {{"scale", 1}})->easing(cc::EaseType::BackOut)->start();
      }
      if (engine::GameObject* bg = m_popBg.get()) bg->SetActive(false);
      break;
    case TYPE_DIALOG_TIP_NOBTN:
      openAnimation();
      closeAfter(params.delay > 0 ? params.delay * 1000 : 2000);
      break;
    case TYPE_DIALOG_ONE_BTN:
    case TYPE_DIALOG_AUDIO_GIFT:
    case TYPE_DIALOG_AUDIO_GIFT_F:
      bindUp("button", RESULT_OK);
      if (m_type != TYPE_DIALOG_ONE_BTN && child) {
        if (engine::GameObject* title = cc::find("title", child)) {
          LangTool::setUIText(title, m_type == TYPE_DIALOG_AUDIO_GIFT ? "dating_audiolog_tip_2" : "dating_audiolog_tip_1");
        }
        if (engine::GameObject* textNode = cc::find("txt", child)) {
          // Replaces what setText wrote to the same node: the two gift types show the message as
          // it is, without a language lookup.
          if (auto* text = textNode->GetComponent<engine::CanvasText>()) text->text = m_info;
        }
      }
      openAnimation();
      break;
    case TYPE_DIALOG_TWO_BTN:
    case TYPE_DIALOG_GAMEBACK:
    case TYPE_DIALOG_VIPROOMBACK_TWOBTN:
    case TYPE_DIALOG_VIPROOMBACK_THREEBTN:
    case TYPE_DIALOG_GAMEBACK_THREEBTN:
      bindUp("button_1", RESULT_OK);
      bindUp("button_2", RESULT_CANCEL);
      if (m_type == TYPE_DIALOG_VIPROOMBACK_TWOBTN) {
        // Types can share one child, so the third button is switched off or on explicitly rather
        // than left as the template has it.
        if (engine::GameObject* third = child ? cc::find("button_3", child) : nullptr) third->SetActive(false);
      } else if (m_type == TYPE_DIALOG_VIPROOMBACK_THREEBTN || m_type == TYPE_DIALOG_GAMEBACK_THREEBTN) {
        if (engine::GameObject* third = child ? cc::find("button_3", child) : nullptr) third->SetActive(true);
        bindUp("button_3", RESULT_CLOSE);
      }
      openAnimation();
      break;
    case TYPE_DIALOG_AUDIO_NETTIP:
      if (engine::GameObject* bg = m_popBg.get()) SceneNodeExtension::opacity(bg, 0);
      openAnimation();
      break;
    default:  // the time-out veil and the test tip: no animation
      break;
  }
  m_isShow = true;
}

// With languages off the message is shown as it is. Otherwise it serves as a language key, with
// numbers to fill in when there are some; without numbers, a text that checkChineseString accepts
// is shown directly.
void TipPop::setText(engine::GameObject& textNode) {
  Logger::info(Boxed("TipPop this.m_info====" + m_info));
  if (!cfg::isLangOpen) {
    if (auto* text = textNode.GetComponent<engine::CanvasText>()) text->text = m_info;
    return;
  }
  std::string key = m_info;
  // Whole numbers from 1 up are short for a key: "7" becomes "dating_pub_tip_7", while "0" and
  // "-3" stay as they are.
  if (auto n = WholeInteger(m_info); n && *n >= 1) key = "dating_pub_tip_" + std::to_string(*n);
  if (!m_langNums.isEmpty()) {
    std::vector<Boxed> nums;
    if (m_langNums.isArray()) {
      for (const JsonValue& n : m_langNums.elements()) nums.emplace_back(n);
    } else {
      // A single value is treated as a list of one.
      nums.emplace_back(m_langNums);
    }
    LangTool::setUIText(&textNode, key, nums);
  } else if (Tools::checkChineseString(key)) {
    if (auto* text = textNode.GetComponent<engine::CanvasText>()) text->text = key;
  } else {
    LangTool::setUIText(&textNode, key);
  }
}

// A button that the child does not have is skipped, so one call pattern serves layouts with
// different buttons.
void TipPop::bindUp(const char* name, std::int32_t result) {
  engine::GameObject* child = m_pop.get();
  engine::GameObject* button = child ? cc::find(name, child) : nullptr;
  if (!button) return;
  std::weak_ptr<TipPop> weak = weak_from_this();
  SceneNodeExtension::on(button, kPointerUp, PointerCallback([weak, result](const engine::PointerData& data) {
                           if (auto pop = weak.lock()) pop->BTNClicked(data, result);
                         }));
}

// The timer is not cancelled when the pop-up closes early; it then finds the weak pointer expired,
// or closes by tag again if the object still lives.
void TipPop::closeAfter(std::int32_t ms) {
  std::weak_ptr<TipPop> weak = weak_from_this();
  timer::delay(TimerCallback([weak](float) {
                 auto pop = weak.lock();
                 if (!pop) return;  // closed earlier
                 // A tap may already have stored a result while the closing animation runs; the
                 // timeout must not overwrite it.
                 if (!pop->m_result) pop->m_result = RESULT_CANCEL;
                 pop->destroy2();
               }),
               ms);
}

void TipPop::openAnimation() {
  engine::GameObject* child = m_pop.get();
  if (!child) return;
  // A tween still running on the child would go on writing the same scale, so it is stopped first.
  // The child then grows from 0.3 to 1.1 in 0.2 s and settles at 1 in another 0.1 s.
  cc::Tween::stopAllByTarget(Boxed(child));
  child->transform().SetLocalScale(glm::vec3(0.3f));
  cc::tween(child)
      ->to(0.2f, {{"scale", 1.1f}, {"opacity", 255}})
      ->easing(cc::EaseType::BackOut)
      ->to(0.1f, {{"scale", 1}})
      ->start();
}

// The done callback is the last step of the tween, so the object is destroyed only after the 0.2 s
// shrink has played.
void TipPop::closeAnimation(std::function<void()> done) {
  engine::GameObject* child = m_pop.get();
  if (!child) return;
  cc::Tween::stopAllByTarget(Boxed(child));
  cc::tween(child)
      ->to(0.2f, {{"scale", 0.3f}, {"opacity", 0}})
      ->easing(cc::EaseType::BackIn)
      ->call(std::move(done))
      ->start();
}

void TipPop::BTNClicked(const engine::PointerData& data, std::int32_t result) {
  if (data.cancelled) return;  // the system took the touch: the player chose nothing
  // Stored before the animation starts, because hide reads it only later; a second tap meanwhile
  // replaces it.
  m_result = result;
  std::weak_ptr<TipPop> weak = weak_from_this();
  closeAnimation([weak] {
    if (auto pop = weak.lock()) pop->destroy2();
  });
}

void TipPop::destroy2() { Dialog::hide(mTag, false); }

bool TipPop::hide(bool uncallback) {
  // Nothing happens before present has finished or on a second call, so the callback cannot be run
  // twice for one showing.
  if (!m_isShow) return false;
  // Cleared before the callback, so a callback that closes the same pop-up again returns at once.
  m_isShow = false;
  if (!uncallback && m_callBack) {
    // Moved to a local first, so the callback can set or clear m_callBack without destroying the
    // function that is running.
    DialogCallback callback = std::move(m_callBack);
    m_callBack = nullptr;
    // Closing without any choice counts as a cancel.
    callback(m_result.value_or(RESULT_CANCEL));
  }
  if (engine::GameObject* bg = m_popBg.get()) SceneNodeExtension::off(bg, kPointerUp, nullptr);
  if (engine::GameObject* child = m_pop.get()) {
    for (const char* name : {"button_1", "button_2", "button_3"}) {
      if (engine::GameObject* button = cc::find(name, child)) SceneNodeExtension::off(button, kPointerUp, nullptr);
    }
  }
  m_result.reset();
  m_info.clear();
  m_pop = nullptr;
  if (engine::GameObject* self = mInstance.get()) {
    // Destruction waits for the end of the frame; detaching first takes the object out of its
    // parent's children at once.
    self->SetParent(nullptr, true);
    engine::World::Destroy(self);
  }
  return true;
}

}  // namespace Tessaro::TrevikGame
