/*
 * Plays the winner clip once over the screen and closes the window when it completes. Create lets
 * a pop-up come into being only with a horse number in range and a clip in hand, and onUpdate
 * relies on that by using ani_ unchecked. The COMPLETE listener added there leads to playComplete,
 * which hides the window; OnHide then drops the listener and the clip. Since ani_ is null from
 * then on, one instance serves one showing.
 */
#include "betting_b/horse/race/PopupWin.h"

#include "betting_b/common/Egret.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/UILayer.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse {

namespace ui = engine::ui;

std::shared_ptr<PopupWin> PopupWin::Create(const RaceParts& parts) {
  std::int32_t index = 0;
  try {
    index = parts.model.championObj.Get("index").AsInt32();
  } catch (const DynValueError&) {
    index = 0;
  }
  // Horse numbers start at 1, so the 0 set for an unreadable index fails here together with
  // numbers above HORSE_MAX.
  if (index < 1 || index > HorseModel::HORSE_MAX) {
    parts.context.log("no winner pop-up: the race has no champion", engine::LogType::Error);
    return nullptr;
  }
  std::shared_ptr<Swf> sheet = parts.getSwf ? parts.getSwf(kSheet, 24) : nullptr;
  std::shared_ptr<SwfMovieClip> ani = sheet ? sheet->createMovie(kClip) : nullptr;
  if (!ani) {
    parts.context.log(std::string("no winner pop-up: no clip \"") + kClip + "\" in \"" + kSheet + "\"", engine::LogType::Error);
    return nullptr;
  }
  ani->stop(true);
  return std::make_shared<PopupWin>(parts, index, std::move(ani));
}

PopupWin::PopupWin(const RaceParts& parts, std::int32_t index, std::shared_ptr<SwfMovieClip> ani)
    : BasePopup(parts.context, "wheel", "Popup_win", 0.7f, true), parts_(parts), index_(index), ani_(std::move(ani)) {}

namespace {

std::shared_ptr<ui::TextField> Caption(const std::string& text) {
  auto field = std::make_shared<ui::TextField>();
  ui::TextFormat format = field->textFormat();
  format.color = ui::Color(255, 255, 255);
  format.size = 40;
  field->SetTextFormat(format);
  field->SetText(text);
  field->SetSize(40, 40);
  // Centres the text on the sprite's origin: a text 120 wide starts at -60. The width is measured
  // after format and text are set, as both change it.
  field->SetX(-0.5f * field->textWidth());
  return field;
}

}  // namespace

void PopupWin::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  parts_.context.log("PopupWin" + parts_.data.phaseEntry(2).Write());
  if (parts_.playSound) parts_.playSound("huanhu");
  const float scale = static_cast<float>(parts_.context.uiLayer().ACTUAL_WIDTH()) / kDesignWidth;
  ani_->SetScale(scale, scale);
  // Keeps the scaled clip centred in the design height: at a width of 375 the scale is 0.5, the
  // clip is 400 high and starts at 200, leaving 200 below it.
  ani_->SetY((1 - scale) * kDesignHeight * 0.5f);
  if (auto win = view() ? view()->GetChild<ui::Component>("win") : nullptr) win->AddChild(ani_);
  ani_->loop = false;
  ani_->play();
  SwfSprite* horse = ani_->getSprite("ma");
  SwfSprite* caption = ani_->getSprite("tfWin");
  SwfSprite* name = ani_->getSprite("horseName");
  LocaleModel& locale = parts_.context.locale();
  if (caption) caption->AddChild(Caption(locale.getString("horse_round_win")));
  const DynValue entry = parts_.config.gethrnameById(index_);
  const DynValue key = entry.Get("name");
  if (name) name->AddChild(Caption(locale.getString(key.IsText() ? key.AsText() : "")));
  if (horse) {
    auto badge = std::make_shared<ui::Loader>();
    badge->SetUrl("ui://wheel/" + std::to_string(index_) + "hao");
    badge->SetXY(-214.8f, -114.00001f);
    badge->SetScale(1.2f, 1.2f);
    horse->AddChild(badge);
  }
  ani_->on(EgretEvent::COMPLETE, Listener::Keyed(this, [this] { playComplete(); }));
}

void PopupWin::playComplete() { hide(); }

void PopupWin::OnHide() {
  BasePopup::OnHide();
  // A repeated call ends here, because the first one resets ani_.
  if (!ani_) return;
  // The lambda is a new object, so the key `this` has to be the one used in onUpdate for the
  // listener to be found.
  ani_->off(EgretEvent::COMPLETE, Listener::Keyed(this, [this] { playComplete(); }));
  ani_->stop(true);
  ani_->RemoveFromParent();
  ani_->Dispose();
  ani_.reset();
}

}  // namespace betting_b::horse
