/*
 * Runs start-up steps in order, each handing control on by calling done. SequenceInit gives a step
 * its advance action through handle; the step's done calls that action, which brings doNext to the
 * following step and at last to the completion. Steps name no step when they report, so the
 * chain's place rests on `_current` alone. The concrete steps set the locale before the texts step
 * reads it, so their order matters.
 */
#include "betting_b/common/InitSequence.h"

#include <algorithm>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ResourceManager.h"
#include "betting_b/common/UILayer.h"
#include "engine/core/Log.h"
#include "engine/ui/Root.h"

namespace betting_b {

std::unique_ptr<SequenceInit> BaseInit::sequence(GameContext& context) {
  // The flag that lets the texts step answer more than once also makes the chain forget its
  // completion, so a repeated answer does not run it twice.
  return std::make_unique<SequenceInit>(context, context.profile().startup.textsEachCall);
}

void BaseInit::handle(Advance cb) {
  _cb = std::move(cb);
  handler_do();
}

void BaseInit::done() {
  if (_cb) {
    Advance cb = _cb;  // the chain may go on to this step again inside
    cb(nullptr);
  }
}

// Without its advance action a step that ends later reports to nobody.
void BaseInit::dispose() {
  _cb = nullptr;
  _supportedPlatforms.reset();
}

bool BaseInit::isSupported(const std::string& platform) const {
  if (!_supportedPlatforms) return true;
  return std::find(_supportedPlatforms->begin(), _supportedPlatforms->end(), platform) != _supportedPlatforms->end();
}

SequenceInit::SequenceInit(GameContext& context, bool forgetsCompletion)
    : context_(context), forgetsCompletion_(forgetsCompletion) {}

SequenceInit& SequenceInit::add(BaseInitPtr inst) {
  _queue.push_back(std::move(inst));
  return *this;
}

SequenceInit& SequenceInit::remove(const BaseInitPtr& inst) {
  auto found = std::find(_queue.begin(), _queue.end(), inst);
  if (found != _queue.end()) _queue.erase(found);
  return *this;
}

SequenceInit& SequenceInit::done(std::function<void()> onComplete) {
  _onComplete = std::move(onComplete);
  return *this;
}

void SequenceInit::doing() {
  context_.log("[Init]初始化队列 -- 开始!");
  doNext(nullptr);
}

void SequenceInit::dispose() {
  for (const BaseInitPtr& step : _queue) step->dispose();
  _queue.clear();
}

// Null stands for the current step, or for the start when there is none. With steps A, B, C and B
// current, null gives C; after C, or for a step no longer queued, the result is null and the chain
// completes.
BaseInit* SequenceInit::getNext(BaseInit* inst) const {
  if (_queue.empty()) return nullptr;
  if (!inst) inst = _current;
  if (!inst) return _queue.front().get();
  for (std::size_t i = 0; i < _queue.size(); ++i) {
    if (_queue[i].get() == inst) return i + 1 < _queue.size() ? _queue[i + 1].get() : nullptr;
  }
  return nullptr;
}

void SequenceInit::doNext(BaseInit* inst) {
  if (BaseInit* next = getNext(inst)) {
    // Set before handle, because a step may end inside that call and the nested doNext then finds
    // its place by `_current`.
    _current = next;
    std::weak_ptr<int> alive = alive_;
    next->handle([this, alive](BaseInit* from) {
      if (!alive.expired()) doNext(from);
    });
    return;
  }
  context_.log("[Init]初始化队列 -- 完成!");
  std::function<void()> complete = _onComplete;
  // Reset before the completion runs, so a chain started again from inside it begins at its first
  // step. The local copy lets the stored action be cleared first.
  _current = nullptr;
  if (forgetsCompletion_) _onComplete = nullptr;
  if (complete) complete();
}

void DetermineLocale::handler_do() {
  LocaleModel& locale = context_.locale();
  locale.locale(context_.qeGame().language);
  // A language without texts falls back to the default, so the package branch and text direction
  // below follow the locale really in use.
  if (!locale.hasLang(locale.locale())) locale.locale(std::string(LocaleModel::DEFAULT_LOCALE));
  const std::string chosen = *locale.locale();
  engine::ui::Toolkit::config().packageBranch = chosen;
  engine::ui::Toolkit::config().rightToLeftText = chosen == LocaleModel::ar_EG;
  done();
}

void DetermineLocale::done() {
  context_.log("determine locale:" + context_.locale().locale().value_or(""));
  BaseInit::done();
}

void AddedToStage::handler_do() {
  context_.uiLayer().init();
  done();
}

std::string LoadGameResource::textsKey(const GameProfile& profile, const std::string& locale) {
  return std::string(profile.startup.assetPrefix) + profile.startup.textsKey + locale + ".json";
}

void LoadGameResource::handler_do() {
  const std::string locale = context_.locale().locale().value_or("");
  context_.log("load lang text " + locale);
  // Keeps this step alive until the load answers, even if the chain drops it. It needs the step to
  // be owned by a shared_ptr.
  std::shared_ptr<BaseInit> self = shared_from_this();
  context_.resources().load<std::string>(
      textsKey(context_.profile(), locale),
      [self](bool failed, const std::string& text) { static_cast<LoadGameResource&>(*self).onTexts(failed, text); });
}

void LoadGameResource::onTexts(bool failed, const std::string& text) {
  const bool eachCall = context_.profile().startup.textsEachCall;
  if (!eachCall) {
    // Without `textsEachCall` only the first answer counts; a second would advance the chain
    // again.
    if (answered_) return;
    answered_ = true;
  }
  DynValue table;
  if (!failed) {
    try {
      table = DynValue::Parse(text);
    } catch (const DynValueError&) {
      failed = true;  // a table that is not JSON counts as a failed load
    }
  }
  if (!failed) {
    context_.locale().init(table);
    context_.errorTable().initActionMap();
  } else if (eachCall) {
    engine::Log::Info("err : True");
  } else {
    context_.log("load game resource err : True");
  }
  // Reached after a failure too, so missing texts do not hold up the start; the locale and error
  // tables are then left as they were.
  done();
}

void LoadGameResource::done() {
  context_.log("resource load complete");
  BaseInit::done();
}

}  // namespace betting_b
