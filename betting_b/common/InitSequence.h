#pragma once
// The family-B init chain: steps that report their own end, run one after another in the
// order they were added, then one completion action. Every game runs DetermineLocale (the
// text locale, the UI toolkit's package branch and right-to-left flag), AddedToStage (the UI
// layers) and LoadGameResource (the texts table and the error table).
//
//   GameContext& ctx = qel::greedy::Context();
//   std::unique_ptr<SequenceInit> chain = BaseInit::sequence(ctx);
//   chain->add(std::make_shared<DetermineLocale>(ctx))
//       .add(std::make_shared<AddedToStage>(ctx))
//       .add(std::make_shared<LoadGameResource>(ctx))
//       .done([this] { determinScene(); })
//       .doing();
//
// Steps that end at once run nested inside `doing`; the completion runs inside the texts
// load's callback. A finished chain started again (or advanced by a late step) runs from its
// first step; in the horse race it then finishes without its completion, which it forgets
// once run. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"

namespace betting_b {

class SequenceInit;

class BaseInit : public std::enable_shared_from_this<BaseInit> {
 public:
  using Advance = std::function<void(BaseInit*)>;

  explicit BaseInit(GameContext& context) : context_(context) {}
  virtual ~BaseInit() = default;

  // A new, empty chain of the game (on every call).
  static std::unique_ptr<SequenceInit> sequence(GameContext& context);

  // Keeps the chain's advance action and runs the body.
  void handle(Advance cb);
  // The body; the base completes at once.
  virtual void handler_do() { done(); }
  // Reports the end to the chain (always with no step named).
  virtual void done();
  void dispose();

 protected:
  bool isSupported(const std::string& platform) const;
  void handler_web() {}
  void handler_native() {}
  void handler_ingore() { done(); }

  GameContext& context_;

 private:
  Advance _cb;
  std::optional<std::vector<std::string>> _supportedPlatforms = std::vector<std::string>{};
};
using BaseInitPtr = std::shared_ptr<BaseInit>;

class SequenceInit {
 public:
  // `forgetsCompletion`: the completion is cleared right after it ran (the horse race).
  SequenceInit(GameContext& context, bool forgetsCompletion);

  SequenceInit& add(BaseInitPtr inst);
  SequenceInit& remove(const BaseInitPtr& inst);
  SequenceInit& done(std::function<void()> onComplete);
  void doing();
  void dispose();

  BaseInit* current() const { return _current; }
  const std::vector<BaseInitPtr>& queue() const { return _queue; }

 private:
  void doNext(BaseInit* inst);
  BaseInit* getNext(BaseInit* inst) const;

  GameContext& context_;
  bool forgetsCompletion_;
  std::vector<BaseInitPtr> _queue;
  std::function<void()> _onComplete;
  BaseInit* _current = nullptr;
  // Ends with the chain: a step that reports after the chain went advances nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class DetermineLocale final : public BaseInit {
 public:
  using BaseInit::BaseInit;
  void handler_do() override;
  void done() override;
};

class AddedToStage final : public BaseInit {
 public:
  using BaseInit::BaseInit;
  void handler_do() override;
};

class LoadGameResource final : public BaseInit {
 public:
  using BaseInit::BaseInit;
  void handler_do() override;
  void done() override;
  // The texts key of the locale: prefix, "lang/translate." (the phoenix slot
  // "lang/translation."), the locale, ".json".
  static std::string textsKey(const GameProfile& profile, const std::string& locale);

 private:
  void onTexts(bool failed, const std::string& text);
  bool answered_ = false;
};

}  // namespace betting_b
