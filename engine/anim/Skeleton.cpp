/*
 * Plays named, timed animations and raises an event whenever one reaches its end.
 * SkeletonData::FromDocument turns a JSON document into clips that carry just a name and a length.
 * SetAnimation picks one of them by name, and AdvanceAll, connected to the player loop when the
 * first view awakes, moves the views' clocks on through Advance. State and track are separate:
 * Initialize decides whether a view may play, while ClearTrack resets what plays and bumps
 * generation_, by which a running Advance notices that a handler switched animations.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// At most this many loops of one animation complete in one step.
constexpr int kMaxLoopsPerStep = 1000;
// Times closer than this to the end count as having reached it.
constexpr double kReach = 1e-6;

// The list is a function-local static, so it is built on first use. It holds Refs, which turn
// empty when a view is destroyed; AdvanceAll then removes them.
std::vector<Ref<SkeletonView>>& Views() {
  static std::vector<Ref<SkeletonView>> list;
  return list;
}

void EnsureDriven() {
  static bool driven = false;
  if (driven) return;
  driven = true;
  PlayerLoop::stage(PlayerLoop::Stage::AfterUpdate).Connect([] { SkeletonView::AdvanceAll(Time::deltaTime()); }).Release();
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::FromDocument(const nlohmann::json& document) {
  if (!document.is_object()) throw std::invalid_argument("skeleton data: the document is not an object");
  auto data = std::make_shared<SkeletonData>();
  if (auto n = document.find("name"); n != document.end()) {
    if (!n->is_string()) throw std::invalid_argument("skeleton data: \"name\" is not a text");
    data->name_ = n->get<std::string>();
  }
  const std::string what = "skeleton data '" + data->name_ + "'";
  auto list = document.find("animations");
  if (list == document.end()) return data;
  if (!list->is_array()) throw std::invalid_argument(what + ": \"animations\" is not a list");
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& a = (*list)[i];
    const std::string at = what + ": animation " + std::to_string(i);
    if (!a.is_object()) throw std::invalid_argument(at + " is not an object");
    auto name = a.find("name");
    if (name == a.end() || !name->is_string() || name->get<std::string>().empty()) {
      throw std::invalid_argument(at + ": \"name\" is not a text");
    }
    auto duration = a.find("duration");
    // The type is tested before get<double>, which would otherwise throw the JSON library's own
    // error instead of the message below.
    if (duration == a.end() || !duration->is_number() || !std::isfinite(duration->get<double>()) ||
        !(duration->get<double>() > 0)) {
      throw std::invalid_argument(at + " (" + name->get<std::string>() + "): \"duration\" is not a number above 0");
    }
    // The data under construction is searched itself, so a duplicate is found against the entries
    // already added.
    if (data->FindAnimation(name->get<std::string>())) {
      throw std::invalid_argument(at + ": \"" + name->get<std::string>() + "\" is listed twice");
    }
    Clip::Parts parts;
    parts.name = name->get<std::string>();
    parts.length = duration->get<float>();
    data->animations_.push_back(Clip::Create(std::move(parts)));
  }
  return data;
}

std::shared_ptr<const Clip> SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& clip : animations_) {
    if (clip->name() == name) return clip;
  }
  return nullptr;
}

void SkeletonView::Awake() {
  EnsureDriven();
  Initialize(false);
}

// Nothing here takes a disabled view out of the list; AdvanceAll passes over it, and the search
// keeps enabling it again from listing it twice, which would step it twice per frame.
void SkeletonView::OnEnable() {
  // A view added at run time is stepped from the frame it exists on.
  if (std::find_if(Views().begin(), Views().end(), [this](const Ref<SkeletonView>& v) { return v.get() == this; }) ==
      Views().end()) {
    Views().emplace_back(this);
  }
}

// Without overwrite, an existing state and its track stay as they are, so Awake does not undo an
// Initialize made earlier. Losing the data always clears both.
void SkeletonView::Initialize(bool overwrite) {
  if (!skeletonData) {
    hasState_ = false;
  } else if (overwrite || !hasState_) {
    hasState_ = true;
  } else {
    return;
  }
  ClearTrack();
}

void SkeletonView::ClearTrack() {
  current_ = nullptr;
  name_.clear();
  loop_ = playing_ = false;
  time_ = start_ = end_ = 0;
  ++generation_;
}

// The key, not the message, decides what counts as a repeat; its prefixes keep track, state and
// name warnings apart.
void SkeletonView::Warn(const std::string& key, const std::string& message) {
  if (warned_.insert(key).second) Log::Warning("SkeletonView on '" + objectName() + "': " + message);
}

bool SkeletonView::SetAnimation(int trackIndex, std::string_view name, bool loop) {
  if (trackIndex != 0) {
    Warn("track/" + std::to_string(trackIndex), "only track 0 plays; track " + std::to_string(trackIndex) + " asked for");
    return false;
  }
  if (!hasState_) {
    Warn("state", "no animation state to play '" + std::string(name) + "'");
    return false;
  }
  std::shared_ptr<const Clip> clip = skeletonData->FindAnimation(name);
  if (!clip) {
    Warn("name/" + std::string(name), "the skeleton data '" + skeletonData->name() + "' has no animation '" +
                                          std::string(name) + "'");
    return false;
  }
  // Reached only after the checks passed, so a refused call leaves the current animation running.
  ClearTrack();
  current_ = std::move(clip);
  name_ = std::string(name);
  loop_ = loop;
  playing_ = true;
  end_ = current_->length();
  return true;
}

bool SkeletonView::SetTimeSegment(float start, float end) {
  if (!current_) return false;
  double length = current_->length();
  double s = std::clamp<double>(start, 0, length);
  double e = std::clamp<double>(end, 0, length);
  // For a length of 1.2, asking for 0.4 to 5 gives 0.4 to 1.2, while 2 to 5 collapses to 1.2 to
  // 1.2 and is refused. The negated test refuses NaN as well.
  if (!(e > s)) return false;
  start_ = s;
  end_ = e;
  time_ = std::clamp(time_, start_, end_);
  if (time_ < start_ + kReach) time_ = start_;
  return true;
}

void SkeletonView::Advance(double delta) {
  if (!playing_ || !current_) return;
  double step = delta * timeScale;
  if (!(step > 0)) return;
  time_ += step;
  const unsigned long long playing = generation_;
  Ref<SkeletonView> self(this);
  // For a looping animation of length 1 at 0.9, a step of 2.3 leads to 3.2, then 2.2, 1.2 and 0.2,
  // raising the event three times. The loop cap also ends the step for a segment shorter than
  // kReach, where start_ itself already counts as the end.
  for (int loops = 0; playing_ && time_ >= end_ - kReach; ++loops) {
    if (!loop_) {
      time_ = end_;
      playing_ = false;
    } else {
      time_ = loops + 1 >= kMaxLoopsPerStep ? start_ : time_ - (end_ - start_);
      // A time accepted within kReach of the end can land just before the start after the
      // subtraction.
      if (time_ < start_) time_ = start_;
    }
    // The time and playing_ are settled before the event, so handlers read the new state. The name
    // is copied because a handler may change name_ while the event still refers to it.
    std::string name = name_;
    complete_.Raise(*this, name);
    if (!self || generation_ != playing) return;  // another animation plays now
    if (loops + 1 >= kMaxLoopsPerStep) break;
  }
}

void SkeletonView::AdvanceAll(double deltaSeconds) {
  // Handlers may create views, which adds to the list, so the step walks a copy; such views are
  // first stepped in the next pass.
  std::vector<Ref<SkeletonView>> views = Views();
  for (const Ref<SkeletonView>& ref : views) {
    SkeletonView* v = ref.get();
    if (v && v->isActiveAndEnabled() && !v->IsDestroyPending()) v->Advance(deltaSeconds);
  }
  std::erase_if(Views(), [](const Ref<SkeletonView>& v) { return !v; });
}

[[maybe_unused]] static const bool kSkeletonKind =
    (Assets::RegisterDocumentKind<const SkeletonData>("skeleton",
                                                      [](const nlohmann::json& doc) { return SkeletonData::FromDocument(doc); }),
     true);

}  // namespace engine

TREVIK_REGISTER_COMPONENT(
    engine::SkeletonView, "SkeletonView",
    .Reference<std::shared_ptr<const engine::SkeletonData>>(
        "skeletonData",
        [](engine::SkeletonView& v, std::shared_ptr<const engine::SkeletonData> data) {
          v.skeletonData = std::move(data);
          // Before Awake only the data is stored, and Awake then builds the state. Afterwards new
          // data replaces the state and stops the current animation.
          if (v.awoken()) v.Initialize(true);
        },
        [](const engine::SkeletonView& v) { return v.skeletonData; })
    .Field("timeScale", &engine::SkeletonView::timeScale));
