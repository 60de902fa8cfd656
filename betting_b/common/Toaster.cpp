/*
 * Shows short messages one at a time and recycles the toast objects. Creating one ends the current
 * toast, takes an idle toast or makes one, and lists it as showing. `show` then starts the fade
 * and the rise, and the end of the rise, or `hide`, returns it to the pool.
 */
#include "betting_b/common/Toaster.h"

#include <algorithm>

#include "betting_b/common/UILayer.h"
#include "engine/ui/Root.h"
#include "engine/ui/UiTweens.h"

namespace betting_b {

namespace ui = engine::ui;

Toaster::Toaster(GameContext& ctx) : ctx_(ctx), text_(std::make_shared<ui::TextField>()) {
  ui::TextFormat format = text_->textFormat();
  format.size = 35;
  text_->SetTextFormat(format);
  text_->SetAlign(ui::AlignType::Center);
  text_->SetAutoSize(ui::AutoSizeType::Height);
  // The layer's width is 0 until its init, which must therefore run before the first toast is
  // made.
  text_->SetWidth(static_cast<float>(ctx.uiLayer().ACTUAL_WIDTH()));
}

ToasterPtr Toaster::create(GameContext& ctx, std::string content) {
  ToastPool& pool = ctx.toasts();
  // Done before the pool is asked, so that the toast ended here can be the one reused.
  if (pool.current) pool.current->hide();
  ToasterPtr toast = getCurrent(ctx);
  pool.TOASTERS_SHOWING.push_back(toast);
  toast->setContent(std::move(content));
  toast->setColor(ui::Color::White());
  toast->setStrokeColor(ui::Color::Black());
  pool.current = toast;
  return toast;
}

ToasterPtr Toaster::getCurrent(GameContext& ctx) {
  ToastPool& pool = ctx.toasts();
  if (pool.TOASTERS_POOL.empty()) return std::make_shared<Toaster>(ctx);
  ToasterPtr toast = pool.TOASTERS_POOL.front();
  pool.TOASTERS_POOL.pop_front();
  return toast;
}

ToasterPtr Toaster::setPosY(float value) {
  text_->SetY(value);
  return shared_from_this();
}

ToasterPtr Toaster::setSize(int value) {
  text_->SetFontSize(static_cast<float>(value));
  return shared_from_this();
}

ToasterPtr Toaster::setContent(std::string value) {
  content_ = std::move(value);
  text_->SetText(content_);
  return shared_from_this();
}

ToasterPtr Toaster::setColor(ui::Color value) {
  text_->SetColor(value);
  return shared_from_this();
}

ToasterPtr Toaster::setStrokeColor(ui::Color value) {
  text_->SetStroke(2);
  text_->SetStrokeColor(value);
  return shared_from_this();
}

void Toaster::show() {
  ui::Root* root = ui::Root::Instance();
  // A y of 0 stands for not set: on a root 800 high the text starts at 400 and rises to 200.
  // Setting 0 outright centres it too.
  if (text_->y() == 0) text_->SetY(root->height() / 2);
  ui::UiTweens::Fade(text_.get(), 0, kFadeSeconds)->SetDelay(kHoldSeconds);
  ui::UiTweens::Move(text_.get(), {text_->x(), text_->y() - kRise}, kFadeSeconds)
      ->SetDelay(kHoldSeconds)
      ->OnComplete([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->onHide();
      });
  root->AddChild(text_);
}

bool Toaster::taken() const {
  const auto& showing = ctx_.toasts().TOASTERS_SHOWING;
  return std::any_of(showing.begin(), showing.end(), [this](const ToasterPtr& t) { return t.get() == this; });
}

void Toaster::hide() {
  if (!taken()) return;
  ui::UiTweens::Kill(text_.get(), false);
  onHide();
}

void Toaster::onHide() {
  if (!taken()) return;
  // Keeps the toast alive between leaving the showing list and joining the pool.
  auto keep = shared_from_this();
  text_->SetY(0);
  text_->RemoveFromParent();
  content_.clear();
  text_->SetText("");
  // The fade has taken the alpha down, and a reused toast would otherwise stay invisible.
  text_->SetAlpha(1);
  ToastPool& pool = ctx_.toasts();
  pool.TOASTERS_SHOWING.erase(std::find(pool.TOASTERS_SHOWING.begin(), pool.TOASTERS_SHOWING.end(), keep));
  pool.TOASTERS_POOL.push_back(keep);
}

}  // namespace betting_b
