/*
 * Replays a decided race against the server clock. A phase 2 update makes the view call
 * HorseStart, which loads the model, places the horses and compares the elapsed time with the
 * model's limits to choose between start clips, mid-race positions, the pop-up or nothing. The
 * sixth clip to end sends HORSE_START_COMPLETE, which puts the field on the ticker; from then on
 * one race clock moves the horses and the layer. A horse at its full distance runs out on a tween,
 * and the sixth to leave sends HORSE_COMPLETE, which clears the field and opens the pop-up. The
 * counters and isRaceing live in the shared HorseModel.
 */
#include "betting_b/horse/race/HorseField.h"

#include <algorithm>
#include <cmath>

#include "betting_b/common/Easing.h"
#include "betting_b/common/Egret.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/horse/race/PopupWin.h"
#include "engine/core/Numbers.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::horse {

namespace ui = engine::ui;

// removeAll walks this list, so a signal left out of it would keep its listeners.
std::array<Signal*, 10> HorseEvents::all() {
  return {&HORSEFIRST,           &HORSE_POSCHANGE,   &HORSE_TALK,        &HORSE_START,      &HORSE_COMPLETE,
          &HORSE_START_COMPLETE, &HORSE_START_FRAME, &HORSE_CLEAR_FIELD, &HORSE_POP_RESULT, &HORSE_CLOSE_UP};
}

void HorseEvents::removeAll() {
  for (Signal* s : all()) s->removeAll();
}

namespace race {

// --- Horse ---

bool Horse::initData(std::int64_t, const DynValue& moveData) {
  // initHorse gets here only after the model has accepted the ranking, so "index" and "time" are
  // known to convert.
  _moveData = moveData;
  _row = moveData.Get("index").AsInt32();
  _moveDis = HorseModel::HORSEFIELDWIDTH;
  _moveTime = moveData.Get("time").AsInt32();
  const DynValue easing = moveData.Get("easing");
  // Without a curve name the optional stays empty; the ranking check has already logged that this
  // horse runs linearly.
  _easingFun = easing.IsText() ? std::optional<std::string>(easing.AsText()) : std::nullopt;
  _canMove = true;
  SetVisible(true);
  if (!_heroBox) {
    _heroBox = std::make_shared<ui::Component>();
    AddChild(_heroBox);
  }
  // Row 3 gives "mc_saima_saimaloop003". A pooled horse keeps the clip of the row it first had,
  // which stays right because the pool hands its horses out in the same order after a full clear.
  const std::string clip = "mc_saima_saimaloop00" + std::to_string(_row);
  if (!_horseAnim || _horseAnim->isDisposed()) {
    _horseSwf = parts_.getSwf ? parts_.getSwf(kSheet, 24) : nullptr;
    _horseAnim = _horseSwf ? _horseSwf->createMovie(clip) : nullptr;
    if (!_horseAnim) {
      parts_.context.log("race not shown: no clip \"" + clip + "\" in \"" + kSheet + "\"", engine::LogType::Error);
      return false;
    }
    _horseAnim->SetScale(1.2f, 1.2f);
    _horseAnim->gotoAndPlay(_horseAnim->totalFrames() - 1);
    _horseAnim->SetVisible(false);
  }
  if (!_horseAnim->parent()) {
    _heroBox->AddChild(_horseAnim);
    _horseAnim->SetX(0);
  }
  _horseAnim->stop(true);
  return true;
}

// Persistent until the handler removes it: the clip only reports its end to persistent listeners.
void Horse::listenComplete() {
  // The horse is the key, so the off calls in startMoveComplete and destory match this listener
  // although they build a new lambda.
  _horseAnim->on(EgretEvent::COMPLETE, Listener::Keyed(this, [this] { startMoveComplete(); }));
}

// Starts the run-up for a viewer who is in time for it. The frame is held inside the clip: 96 in a
// clip of 90 frames becomes 89.
void Horse::moveStart(int startFrame) {
  _horseAnim->SetVisible(true);
  startFrame = std::min(startFrame, _horseAnim->totalFrames() - 1);
  initPosition(0);
  _horseAnim->loop = false;
  _horseAnim->gotoAndPlay(startFrame);
  _horseAnim->SetX(static_cast<float>(parts_.model.HORSE_STARTPOS));
  listenComplete();
  // initPosition does not report the new x, so the return to 0 is sent by hand; otherwise the
  // progress marker would stay where the last race left it.
  parts_.events.HORSE_POSCHANGE.dispatch(_row, 0.0);
  parts_.context.log("this.x:" + DisplayText(DynValue(static_cast<double>(x()))) + "this.row:" + std::to_string(_row));
}

// For a viewer who joins after the start sequence: the horse stands where its curve has it at
// `startTime`, and the clip plays from its last frame, so that its COMPLETE still counts towards
// the six that set the race clock going.
void Horse::moveHero(std::int64_t startTime) {
  _horseAnim->SetVisible(true);
  initPosition(startTime);
  _horseAnim->loop = false;
  _horseAnim->SetX(static_cast<float>(parts_.model.HORSE_STARTPOS));
  listenComplete();
  _horseAnim->gotoAndPlay(_horseAnim->totalFrames() - 1);
  parts_.context.log("this.x:" + DisplayText(DynValue(static_cast<double>(x()))) + "this.row:" + std::to_string(_row));
}

// Taking the listener off makes a clip count once per race. The count is shared by the six horses
// and goes back to 0 in HorseModel::init; without that reset the comparison with HORSE_MAX would
// not be met again.
void Horse::startMoveComplete() {
  _horseAnim->off(EgretEvent::COMPLETE, Listener::Keyed(this, [this] { startMoveComplete(); }));
  if (++parts_.model.horseStartCompleteIndex == HorseModel::HORSE_MAX) parts_.events.HORSE_START_COMPLETE.dispatch();
}

void Horse::onPosChange() { parts_.events.HORSE_POSCHANGE.dispatch(_row, static_cast<double>(x())); }

// `_canMove` falls first, so that later ticks leave x to the tween that moveEnd makes.
// BaseLayer::update sets x to the full distance and reports it after this returns.
void Horse::moveComplete(std::int64_t) {
  _canMove = false;
  parts_.context.log("horse move complete:" + std::to_string(_row) +
                     "HorseModel.championObj.index:" + DisplayText(parts_.model.championObj.Get("index")));
  moveEnd();
}

// Runs the horse out past the finish, to x = 4500 + 500 = 5000 in 600 ms, then takes it off the
// layer and counts it. Earlier tweens of the horse are dropped first, so that two do not pull at
// the same x.
void Horse::moveEnd() {
  parts_.context.log("---------- stop " + std::to_string(parts_.model.horseMoveEndIndex));
  EgretTween::removeTweens(this);
  // The callback holds the horse weakly and tests it, so it does nothing for a horse that is gone
  // by then.
  std::weak_ptr<Horse> weak = std::static_pointer_cast<Horse>(shared_from_this());
  Value to = Value::object();
  to["x"] = HorseModel::HORSEFIELDWIDTH + 500;
  EgretTween::get(parts_.context.timer(), shared_from_this(), parts_.tweenMovesY)->to(to, 600)->call([weak] {
    auto self = weak.lock();
    if (!self) return;
    HorseModel& model = self->parts_.model;
    self->parts_.context.log("---------- stop>>> " + std::to_string(model.horseMoveEndIndex));
    if (self->_horseAnim) self->_horseAnim->stop(true);
    if (!self->parent()) return;  // the field was cleared meanwhile
    self->RemoveFromParent();
    // HORSE_COMPLETE goes out when the count reaches six, not when the winner arrives; the slower
    // horses are still running until then.
    if (++model.horseMoveEndIndex == HorseModel::HORSE_MAX) {
      self->parts_.context.log("************HORSE_COMPLETE******");
      self->parts_.events.HORSE_COMPLETE.dispatch();
    }
  });
}

// The listener goes before the clip is disposed, since its lambda holds a raw pointer to this
// horse.
void Horse::destory() {
  if (_horseAnim) {
    _horseAnim->off(EgretEvent::COMPLETE, Listener::Keyed(this, [this] { startMoveComplete(); }));
    _horseAnim->Dispose();
    _horseAnim.reset();
  }
  RemoveFromParent();
  Dispose();
}

// --- HorseLayer ---

void HorseLayer::initData(std::int64_t startTime) {
  // The layer runs on the champion's time, so the scroll ends as the winner finishes.
  const DynValue champion = parts_.model.championObj;
  const std::int64_t time = champion.Get("time").AsInt64();
  _moveData = DynValue::Object();
  _moveData.Set("time", DynValue(time));
  _moveData.Set("easing", DynValue("heroLayerEasing"));
  // Negative, so the layer scrolls left: a width of 640 and a HORSE_STARTPOS of 200 give 640 -
  // 4500 - 200 - 100 = -4160. The winner's clip then stands at -4160 + 4500 + 200 = 540 in the
  // field, 100 short of the width; HORSE_STARTPOS cancels out.
  _moveDis = parts_.context.uiLayer().ACTUAL_WIDTH() - HorseModel::HORSEFIELDWIDTH - parts_.model.HORSE_STARTPOS - 100;
  _moveTime = time;
  _easingFun = "heroLayerEasing";
  _canMove = true;
  SetVisible(true);
  initPosition(startTime);
}

// --- HorseField ---

HorseField::HorseField(RaceParts parts) : parts_(std::move(parts)) {
  _horseLayer = std::make_shared<HorseLayer>(parts_);
  _horseLayer->SetTouchable(false);
  AddChild(_horseLayer);
  LifeToken alive = life_.token();
  parts_.events.HORSE_START_COMPLETE.add(SignalListener::Keyed(this, [this] { horseStartComplete(); }), 0, alive);
  parts_.events.HORSE_COMPLETE.add(SignalListener::Keyed(this, [this] { hoseComplete(); }), 0, alive);
}

// The ticker's list holds a callback into this object and must not outlive it.
HorseField::~HorseField() { parts_.ticks.unregister(TickCallback(this, &HorseField::update), this); }

bool HorseField::ticking() const {
  // The const_cast serves only to build a callback that compares equal to the registered one;
  // nothing is called through it.
  const TickCallback mine(const_cast<HorseField*>(this), &HorseField::update);
  return std::find(parts_.ticks.func_list.begin(), parts_.ticks.func_list.end(), mine) != parts_.ticks.func_list.end();
}

// A horse without a parent is free, and adding it to the layer takes it. The pool grows only when
// no horse is free, so later races reuse the first six with their clips.
std::shared_ptr<Horse> HorseField::getHorseFromPoll() {
  std::shared_ptr<Horse> horse;
  for (const auto& h : _horseArr) {
    if (!h->parent()) {
      horse = h;
      break;
    }
  }
  if (!horse) {
    horse = std::make_shared<Horse>(parts_);
    _horseArr.push_back(horse);
  }
  if (!horse->parent()) _horseLayer->AddChild(horse);
  return horse;
}

bool HorseField::initHorse() {
  // isRaceing is set before anything can fail; on false the caller has to run clearHorse, which
  // resets it and takes off the horses already placed.
  HorseModel& model = parts_.model;
  model.isRaceing = true;
  const bool shows = model.init();
  parts_.context.log("phaseData : " + MaskedDataText(model.phaseData));
  if (!shows) return false;
  // The lanes lie 40 apart, from -200 for horse 1 to 0 for horse 6. The field sits at its holder's
  // height, so the last lane is on the holder's bottom edge.
  float y = -200;
  for (std::int32_t index = 1; index <= HorseModel::HORSE_MAX; ++index, y += 40) {
    std::shared_ptr<Horse> horse = getHorseFromPoll();
    if (!horse->initData(0, model.getHeroDataByIndex(index))) return false;
    horse->SetXY(0, y);
  }
  // Time 0 returns before the curve is read, so the layer is back at x = 0 whatever move the
  // previous race left in its fields.
  _horseLayer->initPosition(0);
  return true;
}

std::optional<std::int64_t> HorseField::elapsedSinceStart() const {
  const DynValue start = parts_.model.phaseData.Get("startTime");
  std::int64_t startTime = 0;
  try {
    startTime = start.AsInt64();
  } catch (const DynValueError& e) {
    parts_.context.log(std::string("race not shown: \"startTime\" ") + e.what(), engine::LogType::Error);
    return std::nullopt;
  }
  // Saturating, so that an extreme "startTime" ends at the type's limit and does not overflow. A
  // clock of 100000 and a start of 97000 give 3000.
  const std::int64_t elapsed = engine::SaturatingSub(parts_.context.socket().getServerTime(), startTime);
  if (elapsed < 0) {
    parts_.context.log("race not shown: its \"startTime\" is " + std::to_string(engine::SaturatingSub<std::int64_t>(0, elapsed)) +
                           " ms ahead of the server clock",
                       engine::LogType::Error);
    return std::nullopt;
  }
  return elapsed;
}

// Chooses by elapsed time. With a total of 25000 and a start sequence of 6000: 3000 plays the
// start clips from frame 72, 8000 puts the horses at 2000 on the race clock, 19000 goes straight
// to the pop-up, and 25000 shows nothing. initHorse must run first, because it loads "startTime"
// and both limits into the model.
void HorseField::HorseStart() {
  HorseModel& model = parts_.model;
  const bool placed = initHorse();
  const std::optional<std::int64_t> elapsed = placed ? elapsedSinceStart() : std::nullopt;
  if (!elapsed) {
    clearHorse();
    return;
  }
  _startGameTime = *elapsed;
  parts_.context.log("startTime:" + std::to_string(_startGameTime));
  if (_startGameTime >= model.HORSE_TOTALTIME) {
    // The whole game phase is over by the clock: nothing left to show of this race.
    parts_.context.log("race not shown: it started " + std::to_string(_startGameTime) + " ms ago", engine::LogType::Error);
    clearHorse();
    return;
  }
  // Too late to show the run: the clock is still moved to race time (19000 - 6000 = 13000) before
  // the result opens.
  if (_startGameTime >= model.HORSE_TOTALTIME - model.HORSE_STARTTIME) {
    _startGameTime = _gameTime = _startGameTime - model.HORSE_STARTTIME;
    popSucess();
    return;
  }
  // Whole seconds times 24 frames: 4500 ms gives 4 and so frame 96, not 108.
  const std::int32_t startFrame =
      engine::SaturatingMul<std::int32_t>(engine::CheckedCast<std::int32_t>(_startGameTime / 1000).value_or(INT32_MAX), 24);
  parts_.context.log("---->startFrame:" + std::to_string(startFrame));
  // Sent before `_startGameTime` is rebased below, since playBgByFrame needs the time since the
  // sequence began.
  parts_.events.HORSE_START_FRAME.dispatch(startFrame, _startGameTime);
  if (_startGameTime < model.HORSE_STARTTIME) {
    // The race clock starts from 0 once the clips have ended, however much of the sequence was
    // missed.
    _startGameTime = 0;
    parts_.context.log("---->moveStart   gogogogogogogogogo");
    // Walks a copy, so the loop stays valid if something called from it changes `_horseArr`.
    for (const auto& horse : std::vector<std::shared_ptr<Horse>>(_horseArr)) horse->moveStart(startFrame);
  } else {
    _startGameTime -= model.HORSE_STARTTIME;
    parts_.context.log("---->moveHero    gogogogogogogogogo");
    for (const auto& horse : std::vector<std::shared_ptr<Horse>>(_horseArr)) horse->moveHero(_startGameTime);
  }
  if (parts_.playSound) {
    // "mati" is for viewers present in the first second, as startFrame is 0 only below 1000 ms.
    if (startFrame == 0) parts_.playSound("mati");
    parts_.playSound("huanhu");
  }
}

void HorseField::horseStartComplete() { startMoveHorse(); }

void HorseField::startMoveHorse() {
  // Runs when the sixth start clip has ended. `_startGameTime` is 0 after moveStart, or the time
  // already run after moveHero.
  _gameTime = _startGameTime;
  _horseLayer->initData(std::max<std::int64_t>(0, _gameTime));
  parts_.context.log("---------- stop startMoveHorse");
  // Unregistering first keeps a single entry on the ticker; with two, the clock would run at
  // double speed.
  parts_.ticks.unregister(TickCallback(this, &HorseField::update), this);
  parts_.ticks.register_(TickCallback(this, &HorseField::update), this);
}

// Horses and layer get the same clock value, which keeps the scroll in step with the runners.
// Fractions of a ms are dropped: a delta of 16.7 adds 16.
void HorseField::update(double delta) {
  _gameTime += static_cast<std::int64_t>(delta);
  for (const auto& horse : std::vector<std::shared_ptr<Horse>>(_horseArr)) horse->update(_gameTime);
  _horseLayer->update(_gameTime);
}

void HorseField::hoseComplete() {
  parts_.context.log("******hoseComplete*******");
  popSucess();
}

// Ends the race, both after the sixth horse has left and for a late joiner. The field is cleared
// in either case, but the pop-up opens only while the phase is still 2, as it may have changed
// during the run.
void HorseField::popSucess() {
  parts_.context.log("******popSucess*******");
  parts_.context.log("this._gameTime:" + std::to_string(_gameTime));
  parts_.context.log("---------- stop popSucess");
  parts_.ticks.unregister(TickCallback(this, &HorseField::update), this);
  clearHorse();
  if (parts_.data.phase != 2) return;
  parts_.context.log("---------- stop show popup win");
  std::shared_ptr<PopupWin> popup = PopupWin::Create(parts_);
  if (!popup) return;
  // Kept in the model so that HorseFieldView::clear can hide it.
  parts_.model.popResult = parts_.context.uiLayer().popup(popup, std::nullopt);
}

// The horses lose their parent but stay in `_horseArr`, which is what frees them for
// getHorseFromPoll. Running it twice does no harm.
void HorseField::clearHorse() {
  _horseLayer->RemoveChildren();
  parts_.model.isRaceing = false;
  parts_.context.log("---------- stop clearHorse");
  parts_.ticks.unregister(TickCallback(this, &HorseField::update), this);
}

// Emptying the list makes a second call do nothing; the view calls this from both destory and its
// destructor.
void HorseField::destoryHorse() {
  for (const auto& horse : _horseArr) horse->destory();
  _horseArr.clear();
}

}  // namespace race

// --- the module ---

void HorseFieldModel::init() { registerService(ServiceDef::PHASE); }

// The phase in the shared Data decides, not the message, whose content is not read here.
void HorseFieldModel::update(const DynValue&, const std::string& service, const DynValue&) {
  context_.log("message from server " + service);
  if (data_.phase == 2) {
    active();
  } else {
    deactive();
  }
}

HorseFieldView::~HorseFieldView() {
  if (_horseField) _horseField->destoryHorse();
}

// May be null when the path is not in the view, so callers test the result.
ui::Node* HorseFieldView::child(std::initializer_list<std::string_view> path) const { return FieldPath(_view.get(), path); }

void HorseFieldView::setView(const ui::NodePtr& view) {
  if (!view) return;
  _view = view;
  parts_.context.log("--------------1");
  auto* holder = dynamic_cast<ui::Component*>(child({"n81", "maxunhuan01"}));
  // The field is made once and kept if a view is set again.
  if (!_horseField && holder) {
    parts_.context.log("--------------2");
    _horseField = std::make_shared<race::HorseField>(parts_);
    holder->AddChild(_horseField);
    _horseField->SetY(holder->height());
  }
  auto* bgHolder = dynamic_cast<ui::Component*>(child({"n81", "bg_lock02"}));
  std::shared_ptr<Swf> sheet = parts_.getSwf ? parts_.getSwf(kBackgroundSheet, 24) : nullptr;
  if (!_bgMoviesSLE2) _bgMoviesSLE2 = sheet ? sheet->createMovie(kBackgroundClip) : nullptr;
  if (_bgMoviesSLE2 && bgHolder) {
    bgHolder->AddChild(_bgMoviesSLE2);
    const UILayer& layer = parts_.context.uiLayer();
    // Width and height are stretched separately, with 640 by 580 as scale 1: a layer of 1280 by
    // 870 gives 2 and 1.5.
    _bgMoviesSLE2->SetScale(static_cast<float>(layer.ACTUAL_WIDTH()) / 640, static_cast<float>(layer.ACTUAL_HEIGHT()) / 580);
    _bgMoviesSLE2->loop = false;
    _bgMoviesSLE2->stop(true);
  } else {
    parts_.context.log(std::string("no race background: no clip \"") + kBackgroundClip + "\" in \"" + kBackgroundSheet + "\"",
                       engine::LogType::Warning);
  }
  if (auto* speaker = child({"n81", "jieshuoyuan"})) speaker->SetVisible(false);
  // The listeners capture `this`, so they are added with the view's life token.
  LifeToken alive = life_.token();
  parts_.events.HORSE_POSCHANGE.add(
      SignalListener::Keyed(this, [this](std::int32_t row, double x) { posChange(row, static_cast<float>(x)); }), 0, alive);
  parts_.events.HORSE_START_FRAME.add(
      SignalListener::Keyed(this, [this](std::int32_t frame, std::int64_t elapsed) { playBgByFrame(frame, elapsed); }), 0, alive);
  parts_.events.HORSE_START_COMPLETE.add(SignalListener::Keyed(this, [this] { horseStartComplete(); }), 0, alive);
}

void HorseFieldView::update(const std::string&) {
  if (parts_.data.phase != 2) return;
  if (auto* scene = child({"n81"})) scene->SetVisible(true);
  if (auto* c1 = ControllerOf(_view.get(), "c1")) c1->SetSelectedIndex(1);
  startHorse();
}

void HorseFieldView::startHorse() {
  parts_.context.log(std::string("startHorse isRaceing :") + (parts_.model.isRaceing ? "true" : "false"));
  // A phase update that arrives during a race must not restart it; isRaceing stays true until
  // clearHorse or clear.
  if (parts_.model.isRaceing || !_horseField) return;
  // Frees horses still on the layer, so that the pool does not grow beyond six.
  _horseField->clearHorse();
  _horseField->HorseStart();
}

// Scales the course to the strip. For a strip 606 wide the marker has 606 - 100 - 6 = 500 to
// travel, so a horse at 2250 of 4500 puts it at 250. Row 1 is the child "n90", row 6 "n95".
void HorseFieldView::posChange(std::int32_t row, float x) {
  auto* strip = dynamic_cast<ui::Component*>(child({"n81", "n75", "n89"}));
  if (!strip) return;
  if (ui::NodePtr marker = strip->GetChild("n" + std::to_string(row + 89)))
    marker->SetX((strip->width() - HorseModel::HOSRE_FIRST_POST_MOVE_DIS - 6) / HorseModel::HORSEFIELDWIDTH * x);
}

void HorseFieldView::playBgByFrame(std::int32_t startFrame, std::int64_t elapsed) {
  if (_bgMoviesSLE2) {
    _bgMoviesSLE2->stop(true);
    _bgMoviesSLE2->gotoAndPlayWithLable("loop", startFrame);
  }
  if (auto* lock = child({"n81", "bg_lock03"})) lock->SetVisible(false);
  if (startFrame != 0) parts_.context.log("----->startFrame:" + std::to_string(startFrame));
  for (const char* name : {"n75", "jieshuoyuan", "bg2_jpg"}) {
    if (auto* n = child({"n81", name})) n->SetVisible(true);
  }
  // The start sequence is already over, so there is no slide left to play.
  if (elapsed > parts_.model.HORSE_STARTTIME) {
    horseStartComplete();
    return;
  }
  ui::Node* strip = child({"n81", "n75", "n89"});
  if (!strip) return;
  // The strip takes 3000 ms to reach x = 100. A late viewer gets it where the curve has it now,
  // capped at 100, and the tween covers the rest: 1200 ms elapsed leaves 1.8 s.
  const float x = std::min(Easing::getPosX(elapsed, 3000, 100, std::optional<std::string>("easing1")), 100.0f);
  strip->SetX(x);
  parts_.context.log("on game playBgByFrame n89 pos x : " + DisplayText(DynValue(static_cast<double>(x))));
  parts_.context.log("on game playBgByFrame time : " + std::to_string(3000 - elapsed));
  if (elapsed >= 3000) return;  // already in place
  // The callback needs two guards: the weak pointer for the strip and the life token for this
  // view, whose `parts_` it reads.
  std::weak_ptr<ui::Node> weak = strip->shared_from_this();
  ui::UiTweens::Move(strip, {100.0f, strip->y()}, static_cast<float>(3000 - elapsed) / 1000.0f)->OnComplete([this, weak, alive = life_.token()] {
    auto n = weak.lock();
    if (alive.alive() && n) parts_.context.log("on game playBgByFrame finish n89 pos x : " + DisplayText(DynValue(static_cast<double>(n->x()))));
  });
}

// Kills the strip's tween so that it stops sliding once the horses run; also called directly by
// playBgByFrame for late viewers.
void HorseFieldView::horseStartComplete() {
  parts_.context.log("***************horseComplete*******************");
  ui::Node* strip = child({"n81", "n75", "n89"});
  if (!strip) return;
  ui::UiTweens::Kill(strip);
  parts_.context.log("on game horseStartComplete n89 pos x : " + DisplayText(DynValue(static_cast<double>(strip->x()))));
}

void HorseFieldView::clear() {
  parts_.model.isRaceing = false;
  if (_bgMoviesSLE2) _bgMoviesSLE2->stop(true);
  if (_horseField) _horseField->clearHorse();
  if (parts_.model.popResult) {
    parts_.context.log("---------- stop close popup win");
    parts_.model.popResult->hide();
  }
  if (_bgMoviesSLE2) _bgMoviesSLE2->gotoAndStop(0);
}

void HorseFieldView::destory() {
  ModViewBase::destory();
  // The field itself stays, without horses, until the view is destroyed.
  if (_horseField) _horseField->destoryHorse();
  if (_bgMoviesSLE2) _bgMoviesSLE2->Dispose();
  _bgMoviesSLE2.reset();
}

// Both halves share one Data, so the phase that activates the module is the one the view's update
// tests.
HorseField::HorseField(const RaceParts& parts) {
  setModel(std::make_unique<HorseFieldModel>(parts.context, parts.data));
  setView(std::make_unique<HorseFieldView>(parts));
}

}  // namespace betting_b::horse
