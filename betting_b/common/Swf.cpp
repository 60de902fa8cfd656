/*
 * Builds display objects from symbol data and plays the movie clips among them. Swf finds a symbol
 * by section and name and makes its parts through Create, which may nest; one shared Creation
 * record limits the depth and number of objects of the whole creation. A clip's objects are made
 * in advance and kept in pools by symbol, so showing a frame only picks, places and orders them.
 * Time runs from TickerComponent::Update through SwfTicks and Swf::OnTick to
 * SwfUpdateManager::update, which advances the playing clips. The manager refers to clips weakly,
 * and play() and stop() only queue changes that its next frame step carries out.
 */
#include "betting_b/common/Swf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Json.h"

namespace betting_b {

namespace ui = engine::ui;

namespace {

// Record positions: numbers and texts read as 0 and "" when absent or of another kind.
double Num(const Value& record, std::size_t i) {
  if (!record.is_array() || i >= record.size() || !record[i].is_number()) return 0;
  return record[i].get<double>();
}
float F(const Value& record, std::size_t i) { return static_cast<float>(Num(record, i)); }
// A whole number of a record (a frame): past int's range it stops at the range's end.
int Whole(const Value& record, std::size_t i) { return engine::SaturatingCast<int>(Num(record, i)); }
std::string Str(const Value& record, std::size_t i) {
  if (!record.is_array() || i >= record.size() || !record[i].is_string()) return {};
  return record[i].get<std::string>();
}

// Objects of these types get a width and height instead of a scale. In a frame record that moves
// the blend name from position 11 to 13.
bool IsSized(const std::string& type) { return type == Swf::dataKey_Scale9 || type == Swf::dataKey_ShapeImg; }

// A skew angle that counts as none: 0, or a full turn in radians.
bool NoSkew(double angle) { return angle == 0 || static_cast<float>(angle) == 6.2831855f; }

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// The blend mode a name stands for; none for the names that leave an object as it is.
std::optional<ui::BlendMode> BlendOf(const std::string& name) {
  if (name == "normal") return ui::BlendMode::Normal;
  if (name == "add") return ui::BlendMode::Add;
  return std::nullopt;
}

}  // namespace

// ----- SwfBlendMode

void SwfBlendMode::setBlendMode(ui::Node& display, const std::string& blendMode) {
  if (auto mode = BlendOf(blendMode)) display.SetBlendMode(*mode);
}

// ----- SwfUpdateManager

std::shared_ptr<SwfUpdateManager> SwfUpdateManager::createSwfUpdateManager(int fps, bool fractionalTime) {
  std::shared_ptr<SwfUpdateManager> manager(new SwfUpdateManager(fractionalTime));
  manager->setFps(fps);
  return manager;
}

// At 24 frames a second the step is 41.66 ms with fractional time and 41 ms without, where the
// division is between whole numbers. With fps 0 the two modes are opposites: an infinite step is
// never reached, so the clips stand still, while a step of 0 lets every update() advance them.
void SwfUpdateManager::setFps(int fps) {
  fps_ = fps;
  if (fractional_) {
    fpsTime_ = fps == 0 ? std::numeric_limits<double>::infinity() : 1000.0 / fps;
  } else {
    fpsTime_ = fps == 0 ? 0 : static_cast<double>(1000 / fps);
  }
}

// Only queued, as is a removal: a clip may play or stop from inside update(), while animations_ is
// being walked.
void SwfUpdateManager::addSwfAnimation(const std::shared_ptr<ISwfAnimation>& animation) { addQueue_.push_back(animation); }

void SwfUpdateManager::removeSwfAnimation(const std::shared_ptr<ISwfAnimation>& animation) {
  removeQueue_.push_back(animation);
}

// The clips keep their own isPlay_, but they stand still until play() queues them again.
void SwfUpdateManager::clearQueue(SwfUpdateManager& updateManager) {
  updateManager.animations_.clear();
  updateManager.addQueue_.clear();
  updateManager.removeQueue_.clear();
  updateManager.currentTime_ = 0;
}

bool SwfUpdateManager::holds(const ISwfAnimation* animation) const {
  return std::any_of(animations_.begin(), animations_.end(),
                     [&](const auto& a) { return a.lock().get() == animation; });
}

// Makes at most one frame step per call. With a step of 40 ms and nothing saved up, a call with 50
// advances one frame and keeps 10; a call with 100 would leave 60, more than a step, so the
// remainder is dropped and the clips do not race to catch up.
void SwfUpdateManager::update(double time) {
  currentTime_ += fractional_ ? time : std::trunc(time);
  if (currentTime_ < fpsTime_) return;
  const double rest = currentTime_ - fpsTime_;
  currentTime_ = rest > fpsTime_ ? 0 : rest;

  std::vector<std::weak_ptr<ISwfAnimation>> removals;
  // Removals go before additions, so a clip stopped and then played between two steps ends up
  // listed. One played and then stopped is listed too, but its update() returns at once while
  // isPlay_ is false.
  removals.swap(removeQueue_);
  for (const auto& r : removals) {
    auto gone = r.lock();
    if (!gone) continue;
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a.lock() == gone; });
    if (it != animations_.end()) animations_.erase(it);
  }
  std::vector<std::weak_ptr<ISwfAnimation>> additions;
  additions.swap(addQueue_);
  for (const auto& a : additions) {
    auto added = a.lock();
    // play() queues the clip at each call; without this check a clip played twice would advance
    // two frames per step.
    if (added && !holds(added.get())) animations_.push_back(added);
  }
  // Clips that have gone are dropped; the rest advance in order.
  std::erase_if(animations_, [](const auto& a) { return a.expired(); });
  const std::size_t count = animations_.size();
  // The size is asked again each time because a clip's handler may clear the manager during the
  // walk. The locked pointer keeps the clip alive until its update() returns.
  for (std::size_t i = 0; i < count && i < animations_.size(); ++i) {
    if (auto clip = animations_[i].lock()) clip->update();
  }
}

// ----- ticks

void SwfTicks::register_(TickCallback func, const void*) {
  // Without tickerIgnoresRepeat a callback registered twice is called twice per tick, and each
  // unregister() takes one registration away.
  if (profile_.tickerIgnoresRepeat && std::find(func_list.begin(), func_list.end(), func) != func_list.end()) return;
  func_list.push_back(std::move(func));
}

void SwfTicks::unregister(const TickCallback& func, const void*) {
  auto it = std::find(func_list.begin(), func_list.end(), func);
  if (it != func_list.end()) func_list.erase(it);
}

void SwfTicks::tick(double frameSeconds) {
  if (func_list.empty()) return;
  // Whole milliseconds are rounded up: a frame of 0.0165 s counts as 17 ms, with fractional time
  // as 16.5.
  const double ms = profile_.fractionalTime ? frameSeconds * 1000 : std::ceil(frameSeconds * 1000);
  // The walk goes over a copy, since a callback may change func_list. One registered during the
  // walk is first called at the next tick.
  const std::vector<TickCallback> copy = func_list;
  for (const auto& f : copy) f(ms);
}

void TickerComponent::Awake() { instance_ = this; }

void TickerComponent::Update() { ticks_.tick(engine::Time::deltaTime()); }

void TickerComponent::OnDestroy() {
  if (clearsOnDestroy_) ticks_.clearAll();
  // Another ticker may have taken the place in its Awake(); it must stay there when this one goes.
  if (instance_.get() == this) instance_ = nullptr;
}

// ----- SwfSprite

template <class T>
T* SwfSprite::Typed(const std::string& name) {
  // A missing child gives null. The result is a plain pointer that does not keep the child alive.
  ui::NodePtr child = GetChild(name);
  return child ? child->As<T>() : nullptr;
}

ui::TextField* SwfSprite::getTextField(const std::string& name) { return Typed<ui::TextField>(name); }
SwfMovieClip* SwfSprite::getMovie(const std::string& name) { return Typed<SwfMovieClip>(name); }
SwfSprite* SwfSprite::getSprite(const std::string& name) { return Typed<SwfSprite>(name); }
ui::Image* SwfSprite::getImage(const std::string& name) { return Typed<ui::Image>(name); }

// ----- SwfMovieClip

SwfMovieClip::SwfMovieClip(Value frames, Value labels, SwfPools displayObjects, std::shared_ptr<SwfUpdateManager> owner,
                           Value frameEvents)
    : owner_(std::move(owner)),
      frames_(frames.is_array() ? std::move(frames) : Value::array()),
      labels_(labels.is_array() ? std::move(labels) : Value::array()),
      frameEvents_(frameEvents.is_array() ? std::move(frameEvents) : Value()),
      displayObjects_(std::move(displayObjects)) {
  // Frame bounds are inclusive, so a clip without frames ends at -1.
  endFrame_ = totalFrames() - 1;
}

std::shared_ptr<SwfMovieClip> SwfMovieClip::Create(Value frames, Value labels, SwfPools displayObjects,
                                                   std::shared_ptr<SwfUpdateManager> owner, Value frameEvents) {
  auto clip = std::make_shared<SwfMovieClip>(std::move(frames), std::move(labels), std::move(displayObjects),
                                             std::move(owner), std::move(frameEvents));
  // Showing and playing need the clip to be owned by a shared_ptr already, so they are done here
  // and not in the constructor. The event of frame 0 is emitted by this call before the caller has
  // the clip; the first update() shows frame 0 again and emits it again.
  clip->setCurrentFrame(0);
  clip->play();
  return clip;
}

std::shared_ptr<SwfMovieClip> SwfMovieClip::self() { return SharedAs<SwfMovieClip>(); }

// Reads a frame's records once and keeps them for later showings. The caller must have checked
// that the frame is in range. Null means the frame is not a list, which differs from a list
// without records: that one is a valid, empty picture.
const std::vector<SwfMovieClip::FrameRecord>* SwfMovieClip::Records(int frame) {
  // Sized in full at the first use, so pointers handed out stay good while a handler shows another
  // frame of this clip.
  if (records_.size() != frames_.size()) records_.resize(frames_.size());
  FrameRecords& slot = records_[static_cast<std::size_t>(frame)];
  if (slot.read) return slot.list ? &slot.records : nullptr;
  slot.read = true;
  const Value& records = frames_[static_cast<std::size_t>(frame)];
  if (!records.is_array()) return nullptr;
  slot.list = true;
  slot.records.reserve(records.size());
  for (const Value& record : records) {
    FrameRecord r;
    const std::string symbol = Str(record, 0);
    // The position within the symbol's pool: 2 picks the third object made for it.
    const double index = Num(record, 10);
    for (std::size_t p = 0; p < displayObjects_.size(); ++p) {
      if (displayObjects_[p].first != symbol) continue;
      const auto& pool = displayObjects_[p].second;
      // Compared as a double before the cast, since a negative or huge number has no valid size_t.
      // A record outside the pool stays "not found" and is passed over when the frame is shown.
      if (index >= 0 && index < static_cast<double>(pool.size())) {
        r.pool = p;
        r.object = static_cast<std::size_t>(index);
        r.found = true;
      }
      break;
    }
    r.alpha = F(record, 8);
    r.name = Str(record, 9);
    r.x = F(record, 2);
    r.y = F(record, 3);
    if (IsSized(Str(record, 1))) {
      r.shape = FrameRecord::Shape::Sized;
      r.a = F(record, 11);
      r.b = F(record, 12);
      r.blend = BlendOf(Str(record, 13));
    } else {
      r.blend = BlendOf(Str(record, 11));
      const double sx = Num(record, 4), sy = Num(record, 5), kx = Num(record, 6), ky = Num(record, 7);
      // Turns scale and skew, given in degrees here, into the four matrix values. With scales of 1
      // and both skews at 90 they come out as 0, 1, -1, 0, a quarter turn.
      if (!NoSkew(kx) || !NoSkew(ky)) {
        const double rx = kx * kRadiansPerDegree, ry = ky * kRadiansPerDegree;
        r.shape = FrameRecord::Shape::Transform;
        r.a = static_cast<float>(sx * std::cos(ry));
        r.b = static_cast<float>(sx * std::sin(ry));
        r.c = static_cast<float>(-sy * std::sin(rx));
        r.d = static_cast<float>(sy * std::cos(rx));
      } else {
        // The same four fields mean other things here: a and b hold the skew, c and d the scale.
        // The shape tells setCurrentFrame how to read them.
        r.shape = FrameRecord::Shape::Skew;
        r.a = static_cast<float>(kx);
        r.b = static_cast<float>(ky);
        r.c = static_cast<float>(sx);
        r.d = static_cast<float>(sy);
      }
    }
    slot.records.push_back(std::move(r));
  }
  return &slot.records;
}

// None once the pools are gone (a handler of the frame's changes disposed the clip).
ui::Node* SwfMovieClip::PoolObject(const FrameRecord& record) const {
  if (!record.found || record.pool >= displayObjects_.size()) return nullptr;
  const auto& pool = displayObjects_[record.pool].second;
  return record.object < pool.size() ? pool[record.object].get() : nullptr;
}

// Shows one frame by making its objects the first children, in record order, and hiding the
// others. Each setter that may run a handler is followed by a disposal check before the object or
// the records are used again.
void SwfMovieClip::setCurrentFrame(int frame) {
  if (isDisposed()) return;
  // Set even when the frame turns out not to exist; the picture then stays as it was.
  currentFrame_ = frame;
  const std::vector<FrameRecord>* records = frame < 0 || frame >= totalFrames() ? nullptr : Records(frame);
  if (!records) {
    engine::Log::Warning("swf movie clip: no frame " + std::to_string(frame));
    return;
  }
  // A handler of a change below may dispose this clip, which lets its objects go, or drop the
  // last reference to it: the showing then ends there.
  const auto keep = weak_from_this().lock();
  // Counts the children placed so far and is the index of the next one. A record without an object
  // takes no place, so the order has no gaps.
  int shown = 0;
  for (const FrameRecord& record : *records) {
    ui::Node* object = PoolObject(record);
    if (!object) continue;
    object->SetAlpha(record.alpha);
    object->SetName(record.name);
    object->SetPosition(record.x, record.y, object->z());
    if (isDisposed()) return;
    switch (record.shape) {
      case FrameRecord::Shape::Sized:
        object->SetSize(record.a, record.b, true);
        if (isDisposed()) return;
        break;
      case FrameRecord::Shape::Transform:
        object->SetTransform(record.a, record.b, record.c, record.d);
        break;
      case FrameRecord::Shape::Skew:
        object->SetSkew(record.a, record.b);
        object->SetScale(record.c, record.d);
        break;
    }
    if (record.blend) object->SetBlendMode(*record.blend);
    // Moved only when it is not in place already, so a frame costs one step per record.
    const auto& kids = children();
    if (shown >= numChildren() || kids[static_cast<std::size_t>(shown)].get() != object) {
      if (object->parent() == this) {
        SetChildIndex(object, shown);
      } else {
        AddChildAt(object->shared_from_this(), shown);
      }
      if (isDisposed()) return;
    }
    object->SetVisible(true);
    ++shown;
  }
  // Objects this frame does not use stay in the tree, hidden, so a later frame can bring them back
  // without adding them again.
  for (int i = shown; i < numChildren(); ++i) children()[static_cast<std::size_t>(i)]->SetVisible(false);
  if (frameEvents_.is_array() && static_cast<std::size_t>(currentFrame_) < frameEvents_.size() &&
      frameEvents_[static_cast<std::size_t>(currentFrame_)].is_string()) {
    // Comes last, so that a handler sees the finished frame and may move the clip elsewhere.
    emit(frameEvents_[static_cast<std::size_t>(currentFrame_)].get<std::string>());
  }
}

// Starts this clip and the clips nested in its pools, including those the current frame does not
// show.
void SwfMovieClip::play() {
  if (isDisposed()) return;
  isPlay_ = true;
  if (owner_) owner_->addSwfAnimation(self());
  for (auto& [name, pool] : displayObjects_) {
    // A prefix test: only pools whose symbol begins with "mc" are searched for nested clips.
    if (name.rfind("mc", 0) != 0) continue;
    for (auto& object : pool) {
      // A pool may hold null objects, for symbols the data lacks.
      if (auto* clip = object ? object->TryAs<SwfMovieClip>() : nullptr) clip->play();
    }
  }
}

// Without stopChild the nested clips play on inside the halted one. A disposed clip is not queued
// for removal, because Dispose() has done that.
void SwfMovieClip::stop(bool stopChild) {
  isPlay_ = false;
  if (owner_ && !isDisposed()) owner_->removeSwfAnimation(self());
  if (!stopChild) return;
  for (auto& [name, pool] : displayObjects_) {
    if (name.rfind("mc", 0) != 0) continue;
    for (auto& object : pool) {
      if (auto* clip = object ? object->TryAs<SwfMovieClip>() : nullptr) clip->stop(true);
    }
  }
}

// A label entry is [name, first frame, last frame]. The first entry of a name wins, and the
// pointer leads into labels_.
const Value* SwfMovieClip::getLabelData(const std::string& label) const {
  for (const Value& entry : labels_) {
    if (Str(entry, 0) == label) return &entry;
  }
  return nullptr;
}

// A number opens the range up to the clip's last frame; a label limits it to the label's own
// frames. A target that cannot be found leaves position and range unchanged, and a value that is
// neither number nor string shows the current frame again.
void SwfMovieClip::goTo(const Value& frame) {
  if (frame.is_number()) {
    const std::optional<int> n = engine::JsonInteger<int>(frame);
    if (!n) {
      engine::Log::Warning("swf movie clip: no frame " + engine::WriteJson(frame));
      return;
    }
    // startFrame_ is also where a loop returns: starting at 5 in a clip of 10 frames repeats 5 to
    // 9, not 0 to 9.
    startFrame_ = currentFrame_ = *n;
    endFrame_ = totalFrames() - 1;
  } else if (frame.is_string()) {
    const Value* label = getLabelData(frame.get<std::string>());
    if (!label) {
      engine::Log::Warning("swf movie clip: no label " + frame.get<std::string>());
      return;
    }
    currentLabel_ = frame.get<std::string>();
    startFrame_ = currentFrame_ = Whole(*label, 1);
    endFrame_ = Whole(*label, 2);
  }
  setCurrentFrame(currentFrame_);
}

// The frame is counted from the start of the clip, not of the label, and a value that is not a
// number means the label's first frame.
void SwfMovieClip::goToFrameWithLable(const std::string& lable, const Value& frame) {
  const Value* label = getLabelData(lable);
  if (!label) {
    engine::Log::Warning("swf movie clip: no label " + lable);
    return;
  }
  const int s = Whole(*label, 1), e = Whole(*label, 2);
  currentLabel_ = lable;
  int f = s;
  if (frame.is_number()) {
    // A frame past int's range lies past the label's ends: it is clamped like any other.
    const int n = engine::JsonInteger<int>(frame).value_or(frame.get<double>() < 0 ? s : e);
    // For a label from 10 to 20, frame 5 becomes 10, 15 stays and 25 becomes 20.
    f = n < s ? s : (n > e ? e : n);
  }
  // A loop then repeats from the chosen frame to the label's end, here 15 to 20, not from the
  // label's start.
  startFrame_ = currentFrame_ = f;
  endFrame_ = e;
  setCurrentFrame(f);
}

void SwfMovieClip::gotoAndStop(const Value& frame, bool stopChild) {
  goTo(frame);
  stop(stopChild);
}

void SwfMovieClip::gotoAndPlay(const Value& frame) {
  // When the target is not found, goTo() only logs it and the clip plays on from where it is.
  goTo(frame);
  play();
}

void SwfMovieClip::gotoAndPlayWithLable(const std::string& lable, const Value& frame) {
  // Checked before the jump because goToFrameWithLable() returns nothing to tell a failure by, and
  // play() would start the clip anyway.
  if (!getLabelData(lable)) {
    engine::Log::Warning("swf movie clip: no label " + lable);
    return;
  }
  goToFrameWithLable(lable, frame);
  play();
}

std::vector<std::string> SwfMovieClip::labels() const {
  std::vector<std::string> out;
  for (const Value& entry : labels_) out.push_back(Str(entry, 0));
  return out;
}

bool SwfMovieClip::hasLabel(const std::string& label) const { return getLabelData(label) != nullptr; }

// Shows currentFrame_ and then moves it on, so between steps it is one ahead of the picture. In a
// loop over frames 0 to 2, three steps show 0, 1 and 2; the fourth finds 3 past the end, emits
// "complete" and shows 0; the fifth shows 0 once more before moving on.
void SwfMovieClip::update() {
  if (!isPlay_ || isDisposed()) return;
  if (currentFrame_ <= endFrame_) {
    setCurrentFrame(currentFrame_);
    ++currentFrame_;
    return;
  }
  // A range of a single frame ends even when looping; otherwise it would emit "complete" at every
  // second step.
  const bool stops = !loop || startFrame_ == endFrame_;
  // Stopped before the event, so that a handler which starts the clip again is not undone.
  if (stops) stop(false);
  if (hasListeners("complete")) emit("complete");
  // Reads startFrame_ after the event, so a jump made by the handler is kept. If the handler
  // disposed the clip, the call returns at once.
  if (!stops) setCurrentFrame(startFrame_);
}

void SwfMovieClip::Dispose() {
  if (isDisposed()) return;
  if (owner_) owner_->removeSwfAnimation(self());
  isPlay_ = false;
  SwfPools pools;
  // The pools are emptied first, so that a setCurrentFrame() still under way finds no objects.
  // They are disposed one by one below because those not shown yet have no parent to do it.
  pools.swap(displayObjects_);
  SwfSprite::Dispose();
  for (auto& [name, pool] : pools) {
    for (auto& object : pool) {
      if (object) object->Dispose();
    }
  }
}

// ----- SwfAssetManager

void SwfAssetManager::addSpriteSheet(const std::string&, const engine::SpriteSheet& spriteSheep) {
  for (const auto& sprite : spriteSheep) {
    // Sprites of all sheets share one set of names; a later sprite replaces an earlier one of the
    // same name.
    if (sprite) sprites_[sprite->name()] = sprite;
  }
}

std::shared_ptr<const engine::Sprite> SwfAssetManager::getSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

// Gives a new Image at each call but makes the texture for a name once, so all images of a name
// share it. Null when no sheet has the sprite.
std::shared_ptr<ui::Image> SwfAssetManager::createBitmap(const std::string& name) {
  ui::TexturePtr texture;
  if (auto it = textures_.find(name); it != textures_.end()) {
    texture = it->second;
  } else {
    auto sprite = getSprite(name);
    if (!sprite) return nullptr;
    // Two textures are built: this one stands for the whole sheet, the one below for the sprite's
    // rectangle in it. The sheet is known either by a content name or by its pixels.
    auto sheet = std::make_shared<ui::Texture>();
    if (auto* content = std::get_if<std::shared_ptr<const engine::Texture>>(&sprite->source())) {
      sheet->name = (*content)->name;
    } else {
      sheet->pixels = std::get<std::shared_ptr<const engine::Texture2D>>(sprite->source());
    }
    sheet->width = sprite->textureSize().x;
    sheet->height = sprite->textureSize().y;
    texture = std::make_shared<ui::Texture>();
    texture->name = name;
    texture->width = static_cast<int>(sprite->rect().z);
    texture->height = static_cast<int>(sprite->rect().w);
    texture->atlas = std::move(sheet);
    texture->region = sprite->rect();
    texture->offset = sprite->pivot();
    textures_[name] = texture;
  }
  auto image = std::make_shared<ui::Image>();
  image->SetTexture(texture);
  return image;
}

// ----- Swf

Swf::Swf(Value swfData, Value jsonData, std::shared_ptr<SwfAssetManager> assetManager, SwfTicks& ticks, int fps,
         bool fractionalTime)
    : swfData_(std::move(swfData)),
      jsonData_(std::move(jsonData)),
      assetManager_(std::move(assetManager)),
      updateManager_(SwfUpdateManager::createSwfUpdateManager(fps, fractionalTime)),
      ticks_(ticks) {}

std::shared_ptr<Swf> Swf::Create(Value swfData, Value jsonData, std::shared_ptr<SwfAssetManager> assetManager,
                                 SwfTicks& ticks, int fps, bool fractionalTime) {
  auto swf = std::make_shared<Swf>(std::move(swfData), std::move(jsonData), std::move(assetManager), ticks, fps,
                                   fractionalTime);
  swf->addUpdateEventListener();
  return swf;
}

// The tick list is held by reference and called here, so it must outlive every Swf registered with
// it.
Swf::~Swf() { removeUpdateEventListener(); }

void Swf::OnTick(double time) { updateManager_->update(time); }

void Swf::addUpdateEventListener() { ticks_.register_(TickCallback(this, &Swf::OnTick), this); }

// The callback is built anew; it matches the registered one because it compares equal for the same
// object and method.
void Swf::removeUpdateEventListener() { ticks_.unregister(TickCallback(this, &Swf::OnTick), this); }

void Swf::clearUpdateQueue() { SwfUpdateManager::clearQueue(*updateManager_); }

// Null when any level is missing or of the wrong kind. The pointer leads into swfData_ and lives
// no longer than this Swf.
const Value* Swf::Section(const char* key, const std::string& name) const {
  if (!swfData_.is_object()) return nullptr;
  auto section = swfData_.find(key);
  if (section == swfData_.end() || !section->is_object()) return nullptr;
  auto entry = section->find(name);
  return entry == section->end() ? nullptr : &*entry;
}

const Value& Swf::getMovieData() const {
  // Static, so that a reference can be returned even when there is no such section.
  static const Value kNone;
  if (!swfData_.is_object()) return kNone;
  auto section = swfData_.find(dataKey_MovieClip);
  return section == swfData_.end() ? kNone : *section;
}

// One sprite or movie clip being made, inside the creation asked for from outside (which it
// may be): `ok` is false when it nests too deep or the creation is refused; `stands` tells the
// outermost one at its end whether what it made may be handed out. Each display object counts
// once: the outermost one here, every other where the record or pool that makes it names it.
class Swf::Nesting {
 public:
  Nesting(Swf& swf, const std::string& name) : swf_(swf) {
    Creation& c = swf_.creation_;
    const bool outermost = c.depth++ == 0;
    // A creation asked for from outside starts with a fresh count and no refusal left over from
    // the one before.
    if (outermost) c = Creation{1, 0, name, false};
    // Once refused, the whole creation stays refused and the levels unwind without further log
    // lines.
    if (c.depth > kMaxNesting && !c.refused) {
      c.refused = true;
      engine::Log::Error("swf: " + c.name + " nests its symbols deeper than " + std::to_string(kMaxNesting) + " at " +
                         name + "; it is not made");
    }
    ok = !c.refused && (!outermost || swf_.Count(1, name));
  }
  // Runs on an exception too, such as the one from Create for an unknown type, so the depth is
  // back at 0 for the next creation.
  ~Nesting() { --swf_.creation_.depth; }
  bool stands() const { return !swf_.creation_.refused; }
  bool ok = false;

 private:
  Swf& swf_;
};

bool Swf::Count(double n, const std::string& symbol) {
  Creation& c = creation_;
  if (c.refused) return false;
  // Written as !(n >= 0) so that NaN is refused as well. The limit is checked in double, before
  // the cast, so a huge count cannot overflow int.
  if (!(n >= 0) || n > static_cast<double>(kMaxObjectsPerCreation - c.made)) {
    c.refused = true;
    engine::Log::Error("swf: " + c.name + " makes more than " + std::to_string(kMaxObjectsPerCreation) +
                       " display objects (at " + symbol + "); it is not made");
    return false;
  }
  c.made += static_cast<int>(n);
  return true;
}

// Data is the record that places the object, or null for a pool object, which gets its place from
// frame records later. An unknown type throws, whereas a missing symbol gives null.
ui::NodePtr Swf::Create(const std::string& type, const std::string& name, const Value* data) {
  if (type == dataKey_Sprite) return createSprite(name, data);
  if (type == dataKey_MovieClip) return createMovie(name, data);
  if (type == dataKey_Image) return createImage(name, data);
  if (type == dataKey_Scale9) return createS9Image(name, data);
  if (type == dataKey_ShapeImg) return createShapeImage(name, data);
  if (type == dataKey_TextField) return createTextField(name, data);
  throw std::invalid_argument("swf: no creation operation for the type \"" + type + "\" of " + name);
}

std::shared_ptr<SwfSprite> Swf::createSprite(const std::string& name, const Value* data) {
  const Value* entry = Section(dataKey_Sprite, name);
  if (!entry || !entry->is_array()) {
    engine::Log::Warning("swf: no sprite " + name);
    return nullptr;
  }
  Nesting nesting(*this, name);
  if (!nesting.ok) return nullptr;
  auto sprite = std::make_shared<SwfSprite>();
  for (const Value& record : *entry) {
    if (!Count(1, name)) return nullptr;
    const std::string type = Str(record, 1);
    ui::NodePtr child = Create(type, Str(record, 0), &record);
    // A symbol the data lacks leaves a gap, and the rest of the sprite is still made.
    if (!child) continue;
    child->SetName(Str(record, 9));
    child->SetPosition(F(record, 2), F(record, 3), child->z());
    // Sized objects got their width and height from the record when they were made.
    if (!IsSized(type)) child->SetScale(F(record, 4), F(record, 5));
    child->SetSkew(F(record, 6), F(record, 7));
    child->SetAlpha(F(record, 8));
    sprite->AddChild(child);
  }
  // A refusal deep inside the last record shows up here only as a null child, so it has to be
  // asked for before the sprite is handed out.
  if (!nesting.stands()) return nullptr;
  if (data) SwfBlendMode::setBlendMode(*sprite, Str(*data, 11));
  return sprite;
}

// Makes every object the clip may ever show, as counted in "objCount" by symbol as [type, count],
// and then the clip over those pools. The clip comes back showing frame 0 and already playing.
std::shared_ptr<SwfMovieClip> Swf::createMovie(const std::string& name, const Value* data) {
  const Value* entry = Section(dataKey_MovieClip, name);
  if (!entry) return nullptr;
  if (!entry->is_object()) {
    engine::Log::Warning("swf: the movie clip " + name + " is not an object");
    return nullptr;
  }
  Nesting nesting(*this, name);
  if (!nesting.ok) return nullptr;
  SwfPools pools;
  if (auto counts = entry->find("objCount"); counts != entry->end() && counts->is_object()) {
    for (const auto& [symbol, info] : counts->items()) {
      const std::string type = Str(info, 0);
      // A count of 2.9 makes two objects, and -1 makes none.
      const double count = std::max(0.0, std::floor(Num(info, 1)));  // none below 0
      // The whole pool is counted before its first object is made, so an excessive number costs no
      // work.
      if (!Count(count, symbol)) return nullptr;
      std::vector<ui::NodePtr> pool;
      for (int i = 0; i < static_cast<int>(count); ++i) {
        // A null keeps its place in the pool and is skipped when a frame is shown.
        pool.push_back(Create(type, symbol, nullptr));  // none for a symbol the data lacks
        if (!nesting.stands()) return nullptr;
      }
      pools.emplace_back(symbol, std::move(pool));
    }
  }
  auto field = [&](const char* key) {
    auto it = entry->find(key);
    return it == entry->end() ? Value() : *it;
  };
  auto clip = SwfMovieClip::Create(field("frames"), field("labels"), std::move(pools), updateManager_,
                                   field("frameEvents"));
  // Anything but a boolean leaves the clip's own default.
  if (auto loop = entry->find("loop"); loop != entry->end() && loop->is_boolean()) clip->loop = loop->get<bool>();
  if (data) SwfBlendMode::setBlendMode(*clip, Str(*data, 11));
  return clip;
}

std::shared_ptr<ui::Image> Swf::createImage(const std::string& name, const Value* data) {
  const Value* entry = Section(dataKey_Image, name);
  if (!entry) return nullptr;
  auto image = assetManager_ ? assetManager_->createBitmap(name) : nullptr;
  if (!image) {
    engine::Log::Info("empty bitmap name : " + name);
    // An empty image stands in for a missing bitmap, so a parent still gets a child with the name
    // and position. The scale-9 and shape images below give null instead.
    image = std::make_shared<ui::Image>();
  }
  // The offsets from the sheet's own data, taken off the pivot below; 0 when there are none.
  double offX = 0, offY = 0;
  if (jsonData_.is_object()) {
    if (auto frames = jsonData_.find("frames"); frames != jsonData_.end() && frames->is_object()) {
      if (auto frame = frames->find(name); frame != frames->end() && frame->is_object()) {
        offX = frame->value("offX", 0.0);
        offY = frame->value("offY", 0.0);
      }
    }
  }
  const float w = image->width(), h = image->height();
  // The pivot is a fraction of the size: 30 with an offset of 10 on a width of 100 gives 0.2. An
  // image without a size, such as the empty one above, would divide by zero.
  if (w > 0 && h > 0) {
    image->SetPivot(static_cast<float>((Num(*entry, 0) - offX) / w), static_cast<float>((Num(*entry, 1) - offY) / h));
  }
  if (data) SwfBlendMode::setBlendMode(*image, Str(*data, 11));
  return image;
}

std::shared_ptr<ui::Image> Swf::createS9Image(const std::string& name, const Value* data) {
  const Value* entry = Section(dataKey_Scale9, name);
  auto image = entry && assetManager_ ? assetManager_->createBitmap(name) : nullptr;
  if (!image) {
    engine::Log::Warning("swf: no scale-9 image " + name);
    return nullptr;
  }
  // The symbol's entry holds the four numbers of the grid; the size comes from the placing record,
  // if there is one.
  image->SetScale9Grid(glm::vec4(F(*entry, 0), F(*entry, 1), F(*entry, 2), F(*entry, 3)));
  if (data) {
    image->SetSize(F(*data, 10), F(*data, 11), true);
    SwfBlendMode::setBlendMode(*image, Str(*data, 13));
  }
  return image;
}

// Looks for no entry in the symbol data: the bitmap's name alone decides whether the image exists.
std::shared_ptr<ui::Image> Swf::createShapeImage(const std::string& name, const Value* data) {
  auto image = assetManager_ ? assetManager_->createBitmap(name) : nullptr;
  if (!image) {
    engine::Log::Warning("swf: no shape image " + name);
    return nullptr;
  }
  if (data) {
    image->SetSize(F(*data, 10), F(*data, 11), true);
    SwfBlendMode::setBlendMode(*image, Str(*data, 13));
  }
  return image;
}

std::shared_ptr<ui::TextField> Swf::createTextField(const std::string&, const Value* data) {
  auto field = std::make_shared<ui::TextField>();
  // Without a record, as in a clip's pool, the field keeps its defaults and has no text set.
  if (data) {
    field->SetAutoSize(ui::AutoSizeType::None);  // the record gives the field's box
    field->SetSize(F(*data, 10), F(*data, 11), true);
    field->SetText(Str(*data, 18));
    SwfBlendMode::setBlendMode(*field, Str(*data, 20));
  }
  return field;
}

}  // namespace betting_b
